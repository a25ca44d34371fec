#!/bin/sh
# The colours of made cards against ImageMagick's: for each photo in
# tests/data/photos, the mean CIEDE2000 difference between the picture as
# the card shows it and the photo cropped and scaled as larkconvert does,
# both blurred by a Gaussian of sigma 1 pixel (the eye's averaging of
# dither); beside it the same figure for ImageMagick's
# `convert CROP -dither FloydSteinberg -colors 11` on that crop. Lower is
# better.
# Usage: bench/colour_quality.sh [BUILD_DIR]   (default build/dev)
set -e
build=${1:-build/dev}
photos=$(dirname "$0")/../tests/data/photos
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tool="$build/bench/colour_difference"
printf '%-32s %10s %12s %7s\n' photo larkconvert ImageMagick ratio
for photo in "$photos"/*.jpg; do
  name=$(basename "$photo" .jpg)
  "$tool" crop "$photo" "$work/crop.png"
  "$build/tools/convert/larkconvert" --preview "$work/shown.png" "$photo" "$work/card" >/dev/null
  convert "$work/crop.png" -dither FloydSteinberg -colors 11 "$work/magick.png"
  ours=$("$tool" compare "$work/crop.png" "$work/shown.png")
  theirs=$("$tool" compare "$work/crop.png" "$work/magick.png")
  printf '%-32s %10s %12s %7s\n' "$name" "$ours" "$theirs" "$(echo "$ours / $theirs" | bc -l | cut -c1-4)"
done
