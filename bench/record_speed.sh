#!/bin/sh
# How fast the card records as a video: 60 s of 1280 x 960 at 60 fps, MP4
# with sound (the card's own files and music), under GNU time. The goal is
# at most 20 s of wall time (three times real time); prints the figures and
# the file's size, and exits 1 when the goal is missed.
# Usage: bench/record_speed.sh [LARKCARD] [SECONDS]
#   (default build/release/apps/larkcard, 60)
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$here/build/release/apps/larkcard}
seconds=${2:-60}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cd "$out"  # no card files here: the card uses its own
/usr/bin/time -f "%e %U %S %M" -o time.txt "$program" --record card.mp4 --seconds "$seconds" --scale 2 --fps 60
read -r elapsed user system memory < time.txt
size=$(stat -c %s card.mp4)
echo "recorded ${seconds} s of 1280x960 at 60 fps with sound in ${elapsed} s wall (user ${user} s, system ${system} s, peak ${memory} KB)"
echo "card.mp4: ${size} bytes ($(awk -v s="$size" -v t="$seconds" 'BEGIN { printf "%.2f Mbit/s", 8 * s / t / 1e6 }'))"
awk -v e="$elapsed" -v t="$seconds" 'BEGIN { limit = t / 3; if (e > limit) { printf "too slow: more than %.1f s\n", limit; exit 1 } printf "within %.1f s\n", limit }'
