// text.cpp - UTF-8 text for the text cells: the glyph of each character
// looked up in Terminus, then in the second source, and the character data
// the greeting's checks name.
#include <algorithm>
#include <cstring>

#include "platform/pc/font8x16.h"
#include "platform/pc/unicode_tables.h"
#include "platform/platform.h"

const uint8_t* findGlyph(char32_t code) {
  const FontGlyph* end = fontGlyphs + fontGlyphCount;
  const FontGlyph* found = std::lower_bound(
      fontGlyphs, end, code, [](const FontGlyph& glyph, char32_t c) { return glyph.code < c; });
  return found != end && found->code == code ? found->rows : nullptr;
}

bool terminusHas(char32_t code) {
  return findGlyph(code) != nullptr;
}

bool lookUpGlyph(char32_t code, CellGlyph& glyph) {
  if (const uint8_t* rows = findGlyph(code)) {
    glyph.cells = 1;
    for (int r = 0; r < 16; ++r) glyph.rows[r] = static_cast<uint16_t>(rows[r] << 8);
    return true;
  }
  return extraGlyph(code, glyph);
}

int glyphCells(char32_t character) {
  CellGlyph glyph;
  return lookUpGlyph(character, glyph) ? glyph.cells : 0;
}

bool glyphAvailable(char32_t character) {
  return glyphCells(character) > 0;
}

namespace {

// The last entry of starts (count of them) whose first character is at most
// c, or -1.
int lastStartingBy(const uint32_t* starts, int count, char32_t c) {
  const uint32_t* end = starts + count;
  const uint32_t* after = std::upper_bound(
      starts, end, c, [](char32_t x, uint32_t start) { return x < (start & 0xFFFFFF); });
  return static_cast<int>(after - starts) - 1;
}

}  // namespace

int unicodeBlockOf(char32_t c) {
  const int i = lastStartingBy(unicodeBlockStarts, unicodeBlockCount, c);
  return i >= 0 && c < (unicodeBlockStarts[i] & 0xFFFFFF) + 16u * unicodeBlockSpans[i] ? i : -1;
}

int characterRangeOf(char32_t c) {
  const int i = lastStartingBy(characterRangeStarts, characterRangeCount, c);
  return i >= 0 && c < (characterRangeStarts[i] & 0xFFFFFF) + characterRangeSpans[i] ? i : -1;
}

const char* unicodeBlockName(char32_t character) {
  const int block = unicodeBlockOf(character);
  if (block < 0) return "";
  const char* name = unicodeBlockNames;
  for (int i = 0; i < block; ++i) name += std::strlen(name) + 1;
  return name;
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
