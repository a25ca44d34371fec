// font8x16.h - the text cells' glyphs. Terminus gives every character it has
// (8 x 16, one cell); the other characters come from a second source: GNU
// Unifont's glyphs compiled in (8 x 16 in one cell, 16 x 16 in two), or in
// the web page only those its greeting needs, from the page's glyph file.
#pragma once

#include <cstdint>

#include "platform/glyphs.h"

struct FontGlyph {
  char32_t code;     // Unicode character
  uint8_t rows[16];  // top row first; bit 7 is the leftmost pixel
};

// Terminus, sorted by code, each code once.
extern const FontGlyph fontGlyphs[];
extern const int fontGlyphCount;

// The Terminus glyph's rows, or nullptr when Terminus has no such character.
const uint8_t* findGlyph(char32_t code);

// The glyph the cells show for code, from Terminus or the second source;
// false (glyph untouched) when neither has it.
bool lookUpGlyph(char32_t code, CellGlyph& glyph);
// GNU Unifont's glyph for code (not for the characters Terminus has).
bool unifontGlyph(char32_t code, CellGlyph& glyph);
