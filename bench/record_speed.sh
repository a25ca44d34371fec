#!/bin/sh
# How fast the card records as a video, against plain ffmpeg encoding the
# same raw frames with the same settings, side by side in one run: 60 s of
# 1280 x 960 at 60 fps, MP4 with sound (the card's own files and music).
# ffmpeg gets the recorder's very frames as raw RGB through a pipe (from
# record_frames, which runs the card as the recorder does) and the chip's
# sound from a file, and converts and encodes them as the recorder does
# (BT.709 limited range by nearest-pixel conversion, x264 veryfast crf 10,
# the recorder's thread count, AAC 128 kbit/s). Each side runs ROUNDS times,
# in turns; prints every time, the medians, their ratio (the goal: at most
# 1.2), the load, and whether the two H.264 streams are the same bits.
# Exits 1 when the goal is missed.
# Usage: bench/record_speed.sh [LARKCARD] [RECORD_FRAMES] [SECONDS] [ROUNDS]
#   (default build/release/apps/larkcard, build/dev/bench/record_frames, 60, 3)
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
program=$(realpath "${1:-$here/build/release/apps/larkcard}")
frames=$(realpath "${2:-$here/build/dev/bench/record_frames}")
seconds=${3:-60}
rounds=${4:-3}
# The recorder's encoder threads: as many as the machine has, at most 6.
threads=$(nproc)
[ "$threads" -gt 6 ] && threads=6
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cd "$out"  # no card files here: the card uses its own
"$frames" sound "$seconds" 60 sound.raw
peer() {
  "$frames" frames "$seconds" 60 2 | ffmpeg -v error -y \
    -f rawvideo -pix_fmt rgb24 -s 1280x960 -r 60 -i - \
    -f s16le -ar 49716 -ac 1 -i sound.raw -map 0:v -map 1:a \
    -sws_flags neighbor -vf scale=out_color_matrix=bt709:out_range=tv,format=yuv420p \
    -c:v libx264 -preset veryfast -crf 10 -threads "$threads" -g 120 \
    -color_primaries bt709 -color_trc bt709 -colorspace bt709 -color_range tv \
    -c:a aac -b:a 128k -ar 48000 -movflags +faststart peer.mp4
}
ours() {
  "$program" --record card.mp4 --seconds "$seconds" --scale 2 --fps 60
}
wall() {  # wall seconds of a shell function
  start=$(date +%s.%N)
  "$@"
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.2f", b - a }'
}
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
r=1
while [ "$r" -le "$rounds" ]; do
  a=$(wall ours)
  b=$(wall peer)
  echo "round $r: recorder ${a} s, ffmpeg ${b} s"
  echo "$a" >> ours.txt
  echo "$b" >> peer.txt
  r=$((r + 1))
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
mine=$(median ours.txt)
theirs=$(median peer.txt)
h264() { ffmpeg -v error -i "$1" -map 0:v -c copy -f hash -hash sha256 - | cut -d= -f2; }
ourHash=$(h264 card.mp4)
peerHash=$(h264 peer.mp4)
size=$(stat -c %s card.mp4)
echo "card.mp4: ${size} bytes; H.264 sha256 ${ourHash}"
if [ "$ourHash" = "$peerHash" ]; then echo "ffmpeg's H.264 stream: the same bits"; else echo "ffmpeg's H.264 stream: differs (${peerHash})"; fi
awk -v a="$mine" -v b="$theirs" 'BEGIN { r = a / b; printf "median: recorder %.2f s, ffmpeg %.2f s, ratio %.2f (goal at most 1.2)\n", a, b, r; exit r > 1.2 }'
