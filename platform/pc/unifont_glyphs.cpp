// unifont_glyphs.cpp - GNU Unifont's glyphs as the second glyph source, for
// the programs that carry the whole table.
#include <algorithm>

#include "platform/pc/font8x16.h"
#include "platform/pc/unifont16.h"

namespace {

// Finds a character by binary search in sorted code tables and unpacks its 16 rows into the
// caller's glyph. Codes above 0xFFFF go to the upper tables, the rest to the 16-bit ones, narrow
// before wide. On a miss the glyph is left untouched.
template <int words, typename Code>
bool findIn(const Code* codes, const uint64_t (*rows)[words], int count, char32_t code,
            CellGlyph& glyph) {
  // The cast below would cut a larger code to a different character: 0x1F600 would be searched as
  // 0xF600 among 16-bit codes.
  if (code > static_cast<Code>(-1)) return false;
  const Code* end = codes + count;
  const Code* found = std::lower_bound(codes, end, static_cast<Code>(code));
  if (found == end || *found != code) return false;
  const uint64_t* packed = rows[found - codes];
  constexpr int rowBits = 64 / (16 / words);  // 8 or 16
  constexpr int rowsPerWord = 64 / rowBits;
  glyph.cells = rowBits / 8;
  for (int r = 0; r < 16; ++r) {
    const uint64_t word = packed[r / rowsPerWord];
    // The top row sits highest: narrow row 9 is in word 1 at shift 64 - 8 * 2 = 48.
    const int shift = 64 - rowBits * (r % rowsPerWord + 1);
    const auto bits = static_cast<uint16_t>((word >> shift) & ((1u << rowBits) - 1));
    // Narrow rows move to the high byte, so bit 15 is the leftmost pixel at either width.
    glyph.rows[r] = static_cast<uint16_t>(rowBits == 8 ? bits << 8 : bits);
  }
  return true;
}

}  // namespace

bool unifontGlyph(char32_t code, CellGlyph& glyph) {
  if (code > 0xFFFF)
    return findIn<2>(unifontUpperNarrowCodes, unifontUpperNarrowRows, unifontUpperNarrowCount, code,
                     glyph) ||
           findIn<4>(unifontUpperWideCodes, unifontUpperWideRows, unifontUpperWideCount, code,
                     glyph);
  return findIn<2>(unifontNarrowCodes, unifontNarrowRows, unifontNarrowCount, code, glyph) ||
         findIn<4>(unifontWideCodes, unifontWideRows, unifontWideCount, code, glyph);
}
