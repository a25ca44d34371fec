#!/bin/sh
# CPU time of rendering a song to a WAV file: larkplay against Debian's
# openmpt123 and adplay (Nuked OPL3 emulator), per second of audio.
# Usage: [RUNS=3] bench/render_compare.sh SONG.s3m [LARKPLAY] [SECONDS]
#   LARKPLAY  the player to measure (default build/apps/larkplay)
#   SECONDS   audio rendered by larkplay and openmpt123 (default 600); adplay
#             stops where the song ends, so every figure is per second of audio.
# The effects module next to the song, when there is one, is given to larkplay.
# All three write 16-bit PCM at the chip's 49,716 Hz (adplay's Nuked output
# is stereo only). Ratios above 1 mean larkplay is faster; the goal is 2
# against openmpt123. Each figure is the least CPU of RUNS runs.
set -e
song=${1:?usage: render_compare.sh SONG.s3m [LARKPLAY] [SECONDS]}
here=$(cd "$(dirname "$0")/.." && pwd)
larkplay=${2:-$here/build/apps/larkplay}
seconds=${3:-600}
rate=49716

install_missing() {
  command -v "$1" >/dev/null && return
  if [ "$(id -u)" = 0 ]; then apt-get install -y "$2"; else sudo apt-get install -y "$2"; fi
}
install_missing openmpt123 openmpt123
install_missing adplay adplay

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$song" "$work/song.s3m"
effects=
[ -f "$(dirname "$song")/effects.s3m" ] && effects="--effects $(dirname "$song")/effects.s3m"

# cpu LABEL COMMAND...: user + system seconds of the command, the least of
# $runs runs (short renders are noisy).
runs=${RUNS:-3}
cpu() {
  label=$1
  shift
  best=
  i=0
  while [ $i -lt "$runs" ]; do
    /usr/bin/time -f "%U %S" -o "$work/time" "$@" >/dev/null 2>"$work/err" ||
      { echo "$label failed:" >&2; cat "$work/err" >&2; exit 1; }
    t=$(awk '{ print $1 + $2 }' "$work/time")
    best=$(awk -v t="$t" -v b="$best" 'BEGIN { print (b == "" || t < b) ? t : b }')
    i=$((i + 1))
  done
  echo "$best"
}
# audio FILE BYTES_PER_FRAME: seconds of audio in a WAV file.
audio() {
  awk -v b="$(stat -c %s "$1")" -v f="$2" -v r=$rate 'BEGIN { print (b - 44) / f / r }'
}

# shellcheck disable=SC2086
ours=$(cpu larkplay "$larkplay" "$work/song.s3m" $effects --seconds "$seconds" --wav "$work/ours.wav")
ours_audio=$(audio "$work/ours.wav" 2)
mpt=$(cd "$work" && cpu openmpt123 openmpt123 -q --render --end-time "$seconds" --repeat -1 \
  --samplerate $rate --channels 1 --no-float --force song.s3m)
mpt_audio=$(audio "$work/song.s3m.wav" 2)
ad=$(cpu adplay adplay -q -O disk -d "$work/adplay.wav" -e nuked -o --16bit --stereo -f $rate \
  "$work/song.s3m")
ad_audio=$(audio "$work/adplay.wav" 4)

awk -v o="$ours" -v oa="$ours_audio" -v m="$mpt" -v ma="$mpt_audio" -v a="$ad" -v aa="$ad_audio" '
BEGIN {
  printf "%-12s %9s %9s %12s\n", "renderer", "CPU s", "audio s", "ms CPU / s"
  printf "%-12s %9.2f %9.1f %12.2f\n", "larkplay", o, oa, 1000 * o / oa
  printf "%-12s %9.2f %9.1f %12.2f\n", "openmpt123", m, ma, 1000 * m / ma
  printf "%-12s %9.2f %9.1f %12.2f\n", "adplay", a, aa, 1000 * a / aa
  printf "CPU per second of audio, other / larkplay: openmpt123 %.2f, adplay %.2f\n",
    (m / ma) / (o / oa), (a / aa) / (o / oa)
  goal = (m / ma) / (o / oa) >= 2
  printf "goal, larkplay at least 2x faster than openmpt123: %s\n", goal ? "met" : "NOT met"
}'
