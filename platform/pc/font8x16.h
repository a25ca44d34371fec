// font8x16.h - the text glyphs, 8x16 pixels: printable ASCII, Latin-1, Latin
// Extended-A and -B, Greek, Cyrillic and the common punctuation.
#pragma once

#include <cstdint>

struct FontGlyph {
  char32_t code;     // Unicode character
  uint8_t rows[16];  // top row first; bit 7 is the leftmost pixel
};

// Sorted by code, each code once.
extern const FontGlyph fontGlyphs[];
extern const int fontGlyphCount;

// The glyph's rows, or nullptr when the font has no such character.
const uint8_t* findGlyph(char32_t code);
