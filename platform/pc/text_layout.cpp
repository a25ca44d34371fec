// text_layout.cpp - one line of text for the text cells: checked character
// by character, composed, laid out in display order and measured in cells.
#include <algorithm>

#include "platform/pc/font8x16.h"
#include "platform/pc/text_layout.h"
#include "platform/pc/unicode_tables.h"
#include "platform/platform.h"

namespace {

// A table entry holds the class in its top byte and the first character in the low 24 bits. A
// character in no range belongs to no class.
bool isOfClass(char32_t c, CharacterClass kind) {
  const int range = characterRangeOf(c);
  return range >= 0 && static_cast<CharacterClass>(characterRangeStarts[range] >> 24) == kind;
}

BlockScript scriptOf(char32_t c) {
  // A character outside the listed blocks counts as shown, which leaves the decision to the glyph
  // check in faultOf.
  const int block = unicodeBlockOf(c);
  return block < 0 ? BlockScript::shown : static_cast<BlockScript>(unicodeBlockStarts[block] >> 24);
}

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // U+20AC becomes E2 82 AC: the top 4 bits, then two groups of 6.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Records the fault with a 1-based column counted in characters, not bytes. It returns false so
// that callers can pass the result straight on.
bool fail(TextLine& line, TextFault fault, size_t index, char32_t c) {
  line.fault = fault;
  line.column = static_cast<int>(index) + 1;
  line.character = c;
  return false;
}

// The raw line: UTF-8 with no control but the tab, which becomes a blank.
bool decodeRaw(std::string_view text, std::string& plain, TextLine& line) {
  size_t index = 0;
  for (size_t pos = 0; pos < text.size(); ++index) {
    const size_t start = pos;
    const char32_t c = nextCharacter(text, pos);
    // There is no code point to report here, so the fault carries the offending lead byte itself.
    if (c == notUtf8)
      return fail(line, TextFault::badByte, index, static_cast<unsigned char>(text[start]));
    // Must come before the control test, which would refuse the tab. The continue still counts it,
    // so a fault after one letter and a tab is at column 3.
    if (c == U'\t') {
      plain += ' ';
      continue;
    }
    if (isOfClass(c, CharacterClass::control)) return fail(line, TextFault::control, index, c);
    plain.append(text.substr(start, pos - start));
  }
  return true;
}

// What a composed character needs that the cells may not give.
TextFault faultOf(char32_t c) {
  // Format characters pass without a glyph because they are removed before anything is shown.
  if (isOfClass(c, CharacterClass::format)) return TextFault::none;
  // Composition has already merged the marks it could, such as e with U+0301, so this meets only
  // marks left on their own.
  if (isOfClass(c, CharacterClass::mark)) return TextFault::mark;
  if (scriptOf(c) == BlockScript::shaping) return TextFault::shaping;
  if (scriptOf(c) == BlockScript::joining) return TextFault::joining;
  if (glyphCells(c) == 0) return TextFault::noGlyph;
  return TextFault::none;
}

}  // namespace

bool isFormatCharacter(char32_t c) {
  return isOfClass(c, CharacterClass::format);
}

bool isRightToLeft(char32_t c) {
  return isOfClass(c, CharacterClass::rightToLeft);
}

// Each step relies on the one before: composing needs checked UTF-8, and the layout needs one
// entry per composed character. Columns of faults found after composing count composed characters.
// On failure, line may already hold part of its results.
bool layOutTextLine(std::string_view text, TextLine& line) {
  line = TextLine{};
  std::string plain;
  if (!decodeRaw(text, plain, line)) return false;
  const std::string composed = composeNfc(plain);
  Characters logical;
  for (size_t pos = 0; pos < composed.size();) logical.push_back(nextCharacter(composed, pos));
  for (size_t i = 0; i < logical.size(); ++i)
    if (const TextFault fault = faultOf(logical[i]); fault != TextFault::none)
      return fail(line, fault, i, logical[i]);
  Characters visual;
  // An empty line yields no fault, so logical is indexed only when it has characters.
  if (const BidiOutcome outcome = layOutBidi(logical, visual); outcome.fault != TextFault::none)
    return fail(line, outcome.fault, outcome.index, logical[outcome.index]);
  Characters kept;
  // written keeps the typed order and unjoined letters, whereas shown below holds display order
  // and joined forms.
  for (const char32_t c : logical)
    if (!isFormatCharacter(c)) kept.push_back(c), appendUtf8(line.written, c);
  Characters shown;
  for (const char32_t c : visual)
    if (!isFormatCharacter(c)) shown.push_back(c);
  // The second test is needed because a single right-to-left letter looks the same in both orders.
  line.laidOut = shown != kept || std::any_of(shown.begin(), shown.end(), isRightToLeft);
  for (const char32_t c : shown) {
    // Joined forms the font lacks are caught by the layout; this is what
    // is left of them.
    const int cells = glyphCells(c);
    // Positions in shown follow display order, so the fault gives column 1 rather than a typed
    // position.
    if (cells == 0) return fail(line, TextFault::noGlyph, 0, c);
    line.cells += cells;
    appendUtf8(line.shown, c);
  }
  return true;
}
