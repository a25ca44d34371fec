// small_icon.h - the desktop icon at the sizes too small for the card's
// picture (below 64 pixels): the same night drawn again in a few bold
// shapes in the card's colours, a moon, two snowy peaks, a pine, a lit
// cottage, water and snow, each several pixels across even at 16 x 16.
#pragma once

#include "tools/convert/card_files.h"
#include "tools/convert/png_io.h"

// The icon, size x size pixels (16 to 63), in the palette's colours.
RgbImage drawSmallIcon(const CardPalette& palette, int size);
