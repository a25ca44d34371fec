// unicode_tables.h - what the text cells need to know of a character beyond
// its glyph: its Unicode block (named in messages; some scripts are refused)
// and whether it is a control, an invisible format character, a combining
// mark, or a right-to-left letter or digit.
#pragma once

enum class BlockScript : unsigned char {
  shown,    // one glyph per character, as written
  shaping,  // letters that change shape and order around each other
  joining,  // letters joined as Arabic's are, with no joined forms in the font
};

struct UnicodeBlock {
  char32_t first, last;
  const char* name;
  BlockScript script;
};

enum class CharacterClass : unsigned char { control, format, mark, rightToLeft };

struct CharacterRange {
  char32_t first, last;
  CharacterClass kind;
};

// Both sorted by first, without overlaps.
extern const UnicodeBlock unicodeBlocks[];
extern const int unicodeBlockCount;
extern const CharacterRange characterRanges[];
extern const int characterRangeCount;
