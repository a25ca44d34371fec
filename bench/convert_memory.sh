#!/bin/sh
# larkconvert's peak memory on a 24-megapixel photo (6000 x 4000), as PNG and
# as JPEG, measured with GNU time. The card itself is 640 x 400, so the peak
# should stay near the decoder's own buffers and the picture scaled across
# (640 x 4000 values), far below the photo's size.
# Usage: bench/convert_memory.sh [BUILD_DIR]   (default build/dev)
set -e
build=${1:-build/dev}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/make_photo" 6000 4000 "$work/photo.png"
"$build/bench/make_photo" 6000 4000 "$work/photo.jpg"
for photo in photo.png photo.jpg; do
  /usr/bin/time -v "$build/tools/convert/larkconvert" "$work/$photo" "$work/card" 2>"$work/time.txt"
  rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time.txt")
  took=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/time.txt")
  echo "$photo: peak RSS $((rss / 1024)) MB, $took"
done
