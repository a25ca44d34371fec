// font8x16.h - the text cells' glyphs. Terminus gives every character it has
// (8 x 16, one cell); the other characters come from a second source: GNU
// Unifont's glyphs compiled in (8 x 16 in one cell, 16 x 16 in two), or in
// the web page only those its greeting needs, from the page's glyph file.
#pragma once

#include <cstdint>

struct FontGlyph {
  char32_t code;     // Unicode character
  uint8_t rows[16];  // top row first; bit 7 is the leftmost pixel
};

// Terminus, sorted by code, each code once.
extern const FontGlyph fontGlyphs[];
extern const int fontGlyphCount;

// The Terminus glyph's rows, or nullptr when Terminus has no such character.
const uint8_t* findGlyph(char32_t code);

// A glyph of one or two cells: 16 rows, bit 15 the leftmost pixel; a glyph
// of one cell uses bits 15-8.
struct CellGlyph {
  int cells = 0;
  uint16_t rows[16] = {};
};

// The glyph the cells show for code, from Terminus or the second source;
// false (glyph untouched) when neither has it.
bool lookUpGlyph(char32_t code, CellGlyph& glyph);
// The second source: compiled-in Unifont, or the web page's glyph file.
bool extraGlyph(char32_t code, CellGlyph& glyph);
// GNU Unifont's glyph for code (not for the characters Terminus has).
bool unifontGlyph(char32_t code, CellGlyph& glyph);

// The web page's glyph file: for each glyph three bytes of code (least
// significant first), one byte of cells (1 or 2), then 16 rows of one byte
// per cell, top row first, the leftmost pixel in the high bit.
constexpr const char* pageGlyphFileName = "greeting.glyphs";
