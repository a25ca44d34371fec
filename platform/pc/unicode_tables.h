// unicode_tables.h - what the text cells need to know of a character beyond
// its glyph: its Unicode block (named in messages; some scripts are refused)
// and whether it is a control, an invisible format character, a combining
// mark, or a right-to-left letter or digit. Packed small, for the web page.
#pragma once

#include <cstdint>

enum class BlockScript : unsigned char {
  shown,    // one glyph per character, as written
  shaping,  // letters that change shape and order around each other
  joining,  // letters joined as Arabic's are, with no joined forms in the font
};

enum class CharacterClass : unsigned char { control, format, mark, rightToLeft };

// Sorted by first character, without overlaps. A start holds the first
// character in its low 24 bits and the BlockScript or CharacterClass above;
// a block's span counts columns of 16 characters, a range's characters.
// The block names follow each other, each ended by a NUL.
extern const uint32_t unicodeBlockStarts[];
extern const uint16_t unicodeBlockSpans[];
extern const char unicodeBlockNames[];
extern const int unicodeBlockCount;
extern const uint32_t characterRangeStarts[];
extern const uint16_t characterRangeSpans[];
extern const int characterRangeCount;

// The block or range holding c, or -1.
int unicodeBlockOf(char32_t c);
int characterRangeOf(char32_t c);
