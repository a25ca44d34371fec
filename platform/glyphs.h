// glyphs.h - what a tool that makes a web page needs of the text cells: a
// page carries Terminus and, in its glyph file, only the other glyphs its
// greeting needs, and it shows lines laid out already.
#pragma once

#include <cstdint>

// A glyph of one or two cells: 16 rows, bit 15 the leftmost pixel; a glyph
// of one cell uses bits 15-8.
struct CellGlyph {
  int cells = 0;
  uint16_t rows[16] = {};
};

// Terminus has the character: every page shows it without a glyph file.
bool terminusHas(char32_t code);
// The glyph the cells show for a character Terminus lacks (in the programs,
// from GNU Unifont; in a web page, from its glyph file); false when none.
bool extraGlyph(char32_t code, CellGlyph& glyph);
// Right-to-left letters and Arabic digits: the characters that make the
// bidirectional algorithm move anything.
bool isRightToLeft(char32_t c);

// The web page's glyph file: for each glyph three bytes of code (least
// significant first), one byte of cells (1 or 2), then 16 rows of one byte
// per cell, top row first, the leftmost pixel in the high bit; sorted by
// code.
constexpr const char* pageGlyphFileName = "greeting.glyphs";

// The web page's greeting as written, for its screen-reader text: UTF-8,
// one line for each line of its greeting.txt, the words in the order they
// are read (greeting.txt has them in the order they are drawn); only where
// some line is laid out right to left.
constexpr const char* pageSpokenFileName = "greeting.spoken";
