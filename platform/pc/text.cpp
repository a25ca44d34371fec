// text.cpp - UTF-8 text for the text cells: one cell per character, the
// glyph looked up in the font table.
#include <algorithm>

#include "platform/pc/font8x16.h"
#include "platform/platform.h"

const uint8_t* findGlyph(char32_t code) {
  const FontGlyph* end = fontGlyphs + fontGlyphCount;
  const FontGlyph* found = std::lower_bound(
      fontGlyphs, end, code, [](const FontGlyph& glyph, char32_t c) { return glyph.code < c; });
  return found != end && found->code == code ? found->rows : nullptr;
}

bool glyphAvailable(char32_t character) {
  return findGlyph(character) != nullptr;
}

// The shortest form only, no surrogates, nothing above U+10FFFF: anything
// else is not UTF-8 (and would let two byte strings show the same text).
char32_t nextCharacter(std::string_view text, size_t& pos) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  int extra = 0;
  char32_t code = 0;
  char32_t least = 0;
  if (lead < 0x80) {
    ++pos;
    return lead;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1, code = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2, code = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3, code = lead & 0x07, least = 0x10000;
  } else {
    ++pos;
    return notUtf8;
  }
  for (size_t i = 1; i <= static_cast<size_t>(extra); ++i) {
    if (pos + i >= text.size() || (byte(pos + i) & 0xC0) != 0x80) {
      ++pos;
      return notUtf8;
    }
    code = (code << 6) | (byte(pos + i) & 0x3F);
  }
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    ++pos;
    return notUtf8;
  }
  pos += static_cast<size_t>(extra) + 1;
  return code;
}
