// native_glyphs.cpp - the programs carry all of Unifont's glyphs.
#include "platform/pc/font8x16.h"

bool extraGlyph(char32_t code, CellGlyph& glyph) {
  return unifontGlyph(code, glyph);
}
