/*
 * Turns greeting bytes into the three texts of a PageGreeting. The card's parser lays the lines
 * out first; the loop over them then builds the text and gathers the characters Terminus lacks,
 * and the glyph records are written from that set at the end.
 */
#include "tools/pack/greeting_page.h"

#include <algorithm>
#include <set>

#include "card/greeting_file.h"
#include "platform/glyphs.h"
#include "platform/platform.h"

namespace {

constexpr std::string_view leftToRightOverride = "\u202D";
constexpr std::string_view popDirectional = "\u202C";

std::u32string charactersOf(std::string_view text) {
  std::u32string characters;
  // nextCharacter moves pos on itself, so the loop has no step of its own.
  for (size_t pos = 0; pos < text.size();) characters += nextCharacter(text, pos);
  return characters;
}

// One record: the code in three bytes, lowest first, the cell count, then the rows, high byte
// first. U+4E2D in two cells starts 2D 4E 00 02; a one-cell glyph has one byte per row.
void appendGlyph(std::string& file, char32_t code, const CellGlyph& glyph) {
  file += static_cast<char>(code & 0xFF);
  file += static_cast<char>((code >> 8) & 0xFF);
  file += static_cast<char>((code >> 16) & 0xFF);
  file += static_cast<char>(glyph.cells);
  for (const uint16_t row : glyph.rows) {
    file += static_cast<char>(row >> 8);
    if (glyph.cells == 2) file += static_cast<char>(row & 0xFF);
  }
}

}  // namespace

bool pageGreeting(std::string_view greetingBytes, std::string_view fileName, PageGreeting& page,
                  std::string& error) {
  static GreetingText greeting;
  page = PageGreeting{};
  std::string written;
  if (!parseGreeting(greetingBytes, fileName, greeting, error, &written)) return false;
  // A set, so each glyph is written once and in character order.
  std::set<char32_t> needed;
  bool laidOut = false;
  for (int i = 0; i < greeting.lineCount; ++i) {
    const std::string& field = greeting.lines[i];
    // A line of spaces only becomes empty but still gets its newline, which keeps the line numbers
    // in step.
    const size_t first = field.find_first_not_of(' ');
    const std::string text = first == std::string::npos
                                 ? ""
                                 : field.substr(first, field.find_last_not_of(' ') - first + 1);
    const std::u32string characters = charactersOf(text);
    const bool rightToLeft = std::any_of(characters.begin(), characters.end(), isRightToLeft);
    if (rightToLeft)
      page.text.append(leftToRightOverride).append(text).append(popDirectional);
    else
      page.text += text;
    page.text += '\n';
    laidOut = laidOut || rightToLeft;
    for (const char32_t c : characters)
      if (!terminusHas(c)) needed.insert(c);
  }
  // The lines as written, but the blank ones after the last (the file's
  // lines after its lineCount).
  if (laidOut) {
    size_t end = 0;
    for (int i = 0; i < greeting.lineCount; ++i) end = written.find('\n', end) + 1;
    page.spoken = written.substr(0, end);
  }
  for (const char32_t c : needed) {
    CellGlyph glyph;
    // On this failure page.text is already filled, so page counts only when the result is true.
    if (!extraGlyph(c, glyph))
      return error = std::string(fileName) + ": no glyph to give the page", false;
    appendGlyph(page.glyphs, c, glyph);
  }
  return true;
}
