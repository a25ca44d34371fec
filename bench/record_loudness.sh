#!/bin/sh
# How loud the card's videos are: the default recording (15 s) of the card's
# own song and of corpus songs (each as adlib.s3m beside the card's files),
# as MP4 and as WebM, measured by ffmpeg's EBU R 128 meter (ebur128 with
# true peak) on the decoded file. The goal is -16 +- 1 LUFS integrated with
# a true peak of at most -1 dBTP; a song whose true peak stands more than
# 15 dB above its loudness cannot have both from one gain, and is held at
# the peak's ceiling. Exits 1 when a file's true peak passes -1 dBTP.
# Usage: bench/record_loudness.sh [LARKCARD] [SONG.s3m...]
#   (default build/release/apps/larkcard; the card's song, adlibsp.s3m and
#   mpt_AdlibZeroVolumeNote.s3m)
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
program=$(realpath "${1:-$here/build/release/apps/larkcard}")
[ $# -gt 0 ] && shift
[ $# -eq 0 ] && set -- "$here/assets/adlib.s3m" "$here/tests/data/corpus/adlibsp.s3m" \
  "$here/tests/data/corpus/mpt_AdlibZeroVolumeNote.s3m"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
status=0
# integrated loudness and true peak of a file, as "I TP"
measure() {
  ffmpeg -nostats -hide_banner -i "$1" -af ebur128=peak=true -f null - 2>&1 |
    awk '/^ +I:/ { i = $2 } /^ +Peak:/ { p = $2 } END { print i, p }'
}
printf '%-34s %-5s %9s %9s %9s\n' song file "song LUFS" "LUFS" "dBTP"
for song in "$@"; do
  rm -rf "$out/card" && mkdir "$out/card"
  cp "$here/assets/image.pal" "$here/assets/screenh.dat" "$here/assets/screenl.dat" \
    "$here/assets/effects.s3m" "$out/card/"
  cp "$song" "$out/card/adlib.s3m"
  # the song as the chip plays it, for comparison
  (cd "$out/card" && "$program" --sim --key-at 14.5 --wav song.wav)
  read -r chip chipPeak <<END
$(measure "$out/card/song.wav")
END
  for kind in mp4 webm; do
    (cd "$out/card" && "$program" --record "card.$kind")
    read -r lufs peak <<END
$(measure "$out/card/card.$kind")
END
    printf '%-34s %-5s %9s %9s %9s\n' "$(basename "$song")" "$kind" "$chip" "$lufs" "$peak"
    awk -v p="$peak" 'BEGIN { exit !(p > -1) }' && { echo "  true peak above -1 dBTP"; status=1; }
    awk -v i="$lufs" 'BEGIN { exit !(i < -17 || i > -15) }' &&
      echo "  outside -16 +- 1 LUFS: one gain cannot lift it further without its peak passing -1 dBTP"
  done
done
exit $status
