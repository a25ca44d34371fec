#!/bin/sh
# The colours of made cards against ImageMagick's: for each photo in
# tests/data/photos, the mean CIEDE2000 difference between the picture as
# the card shows it and the photo cropped and scaled as larkconvert does,
# both blurred by a Gaussian of sigma 1 pixel (the eye's averaging of
# dither); beside it the same figure for ImageMagick's
# `convert CROP -dither FloydSteinberg -colors 11` on that crop, and their
# ratio. Lower is better. The last column is the figure of the crop only
# brought within the light the card shows (its lightest level after the
# fade-in is 231 of 255, where ImageMagick's colours reach 255): what the
# card's light alone costs, part of larkconvert's figure and not of
# ImageMagick's.
# Usage: bench/colour_quality.sh [BUILD_DIR]   (default build/dev)
set -e
build=${1:-build/dev}
photos=$(dirname "$0")/../tests/data/photos
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tool="$build/bench/colour_difference"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-26s %11s %11s %6s %11s\n' photo larkconvert ImageMagick ratio 'light limit'
for photo in "$photos"/*.jpg; do
  name=$(basename "$photo" .jpg)
  "$tool" crop "$photo" "$work/crop.png"
  "$build/tools/convert/larkconvert" --preview "$work/shown.png" "$photo" "$work/card" >/dev/null
  convert "$work/crop.png" -dither FloydSteinberg -colors 11 "$work/magick.png"
  "$tool" within-light "$work/crop.png" "$work/light.png"
  ours=$("$tool" compare "$work/crop.png" "$work/shown.png")
  theirs=$("$tool" compare "$work/crop.png" "$work/magick.png")
  limit=$("$tool" compare "$work/crop.png" "$work/light.png")
  printf '%-26s %11s %11s %6s %11s\n' "$name" "$ours" "$theirs" \
    "$(echo "scale=3; $ours / $theirs" | bc | sed 's/^\./0./')" "$limit"
done
