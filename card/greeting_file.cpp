#include "card/greeting_file.h"

#include <cstdio>

#include "platform/platform.h"

namespace {

std::string hexByte(unsigned char byte) {
  char text[8];
  std::snprintf(text, sizeof text, "%02X", byte);
  return text;
}

// U+0161 'š'; control characters without the character itself.
std::string describe(char32_t code, std::string_view bytes) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(code));
  if (code < 0x20 || (code >= 0x7F && code < 0xA0)) return text;
  return std::string(text) + " '" + std::string(bytes) + "'";
}

bool isBlank(std::string_view line) {
  return line.find_first_not_of(' ') == std::string_view::npos;
}

// One line of the file, without its line ending: checked character by
// character, then trimmed and centred into field.
bool parseLine(std::string_view line, const std::string& where, std::string& field,
               std::string& error) {
  int characters = 0;
  for (size_t pos = 0; pos < line.size();) {
    const size_t start = pos;
    const char32_t code = nextCharacter(line, pos);
    const std::string at = where + ", character " + std::to_string(characters + 1) + ": ";
    if (code == notUtf8)
      return error = at + "byte " + hexByte(static_cast<unsigned char>(line[start])) +
                     " is not UTF-8 text",
             false;
    if (!glyphAvailable(code))
      return error =
                 at + "the card's font has no " + describe(code, line.substr(start, pos - start)),
             false;
    ++characters;
  }
  const size_t first = line.find_first_not_of(' ');
  const std::string_view text = first == std::string_view::npos
                                    ? std::string_view()
                                    : line.substr(first, line.find_last_not_of(' ') - first + 1);
  int length = 0;
  for (size_t pos = 0; pos < text.size(); ++length) {
    if (length == greetingWidth)
      return error = where + ", character " + std::to_string(first + greetingWidth + 1) +
                     ": the line is longer than the " + std::to_string(greetingWidth) +
                     "-character field",
             false;
    nextCharacter(text, pos);
  }
  const int leading = (greetingWidth - length) / 2;
  field.assign(static_cast<size_t>(leading), ' ');
  field.append(text);
  field.append(static_cast<size_t>(greetingWidth - length - leading), ' ');
  return true;
}

}  // namespace

bool parseGreeting(std::string_view bytes, std::string_view fileName, GreetingText& text,
                   std::string& error) {
  const std::string name(fileName);
  text = GreetingText{};
  if (static_cast<long>(bytes.size()) > greetingFileLimit)
    return error = name + ": more than " + std::to_string(greetingFileLimit) +
                   " bytes, too big for a greeting",
           false;
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  // A final line ending ends the last line; blank lines after the last
  // line with text are dropped.
  int lineNumber = 0;
  while (!bytes.empty()) {
    const size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string where = name + ": line " + std::to_string(++lineNumber);
    if (lineNumber > greetingMaxLines) {
      if (isBlank(line)) continue;
      return error = where + ": more than " + std::to_string(greetingMaxLines) + " greeting lines",
             false;
    }
    if (!parseLine(line, where, text.lines[lineNumber - 1], error)) return false;
    if (!isBlank(line)) text.lineCount = lineNumber;
  }
  if (text.lineCount == 0) return error = name + ": holds no greeting text", false;
  return true;
}
