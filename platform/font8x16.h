// font8x16.h - the text glyphs: printable ASCII, 8x16 pixels.
#pragma once

#include <cstdint>

// Index: character code - 20h; 16 rows top first; bit 7 is the leftmost pixel.
extern const uint8_t font8x16[95][16];
