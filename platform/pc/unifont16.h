// unifont16.h - the glyphs of the characters Terminus lacks: every other
// character of the Basic Multilingual Plane a text cell can show, and the
// emoji and other pictographs of U+1F000-U+1FAFF, from GNU Unifont. A narrow
// glyph (8 x 16) takes one cell, a wide one (16 x 16) two.
#pragma once

#include <cstdint>

// Sorted codes, and per code its 16 rows packed into 64-bit words, the top
// row in the high bits: two words of 8-pixel rows, or four of 16-pixel rows
// (bit 15 of a row the leftmost pixel).
extern const char16_t unifontNarrowCodes[];
extern const uint64_t unifontNarrowRows[][2];
extern const int unifontNarrowCount;
extern const char16_t unifontWideCodes[];
extern const uint64_t unifontWideRows[][4];
extern const int unifontWideCount;
extern const char32_t unifontUpperNarrowCodes[];
extern const uint64_t unifontUpperNarrowRows[][2];
extern const int unifontUpperNarrowCount;
extern const char32_t unifontUpperWideCodes[];
extern const uint64_t unifontUpperWideRows[][4];
extern const int unifontUpperWideCount;
