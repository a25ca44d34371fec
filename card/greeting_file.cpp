#include "card/greeting_file.h"

#include <cstdio>

#include "platform/platform.h"

namespace {

std::string hexCode(char32_t code, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, static_cast<unsigned>(code));
  return text;
}

std::string utf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// 'क' (Devanagari): the character itself as a person reads it, and its block.
// A combining mark is shown on a dotted circle, as code charts show it.
// Built by appending: g++ 12 at -O3 warns (-Wrestrict, wrongly) on a
// literal added in front of a temporary string here.
std::string describe(char32_t c, bool mark = false) {
  const std::string block = unicodeBlockName(c);
  std::string text = mark ? "'\u25CC" : "'";
  text += utf8(c);
  text += "' (U+";
  text += hexCode(c, 4);
  if (!block.empty()) text += ", " + block;
  text += ")";
  return text;
}

std::string faultText(const TextLine& line) {
  const char32_t c = line.character;
  switch (line.fault) {
    case TextFault::badByte:
      return "byte " + hexCode(c, 2) + " is not UTF-8 text";
    case TextFault::control:
      return "the control character U+" + hexCode(c, 4) + " cannot be shown";
    case TextFault::mark:
      return describe(c, true) +
             " is a combining mark with no letter it composes with, which the card's text cells "
             "cannot place";
    case TextFault::shaping:
      return describe(c) + " needs letter shaping that the card's text cells cannot do";
    case TextFault::joining:
      return describe(c) + " needs joined letters that the card's text cells cannot draw";
    case TextFault::noJoinedForm:
      return describe(c) + " has no joined form in the card's font";
    case TextFault::needsLayout:
      return describe(c) + " needs the right-to-left layout, which larkpack gives a page's lines";
    case TextFault::noGlyph:
    case TextFault::none:
      break;
  }
  return "the card's font has no " + describe(c);
}

bool isBlank(std::string_view line) {
  return line.find_first_not_of(' ') == std::string_view::npos;
}

// The cells from the first character that is not a blank to where the
// 61st cell starts: the column to name when a line is too long.
int overflowColumn(std::string_view line) {
  int column = 0, cells = 0;
  bool started = false;
  for (size_t pos = 0; pos < line.size();) {
    const char32_t c = nextCharacter(line, pos);
    ++column;
    started = started || c != U' ';
    if (started && (cells += glyphCells(c)) > greetingWidth) return column;
  }
  return 0;
}

// The text without the blanks at its ends.
std::string_view trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos
             ? std::string_view()
             : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// One line of the file, without its line ending: laid out for the cells,
// trimmed and centred into field; written (if any) gets its words as
// written.
bool parseLine(std::string_view line, const std::string& where, std::string& field,
               std::string* written, std::string& error) {
  TextLine laid;
  if (!layOutTextLine(line, laid)) {
    const std::string at =
        laid.column > 0 ? where + ", column " + std::to_string(laid.column) : where;
    return error = at + ": " + faultText(laid), false;
  }
  const std::string& shown = laid.shown;
  const std::string_view text = trimmed(shown);
  if (written) written->append(trimmed(laid.written)) += '\n';
  const int cells = laid.cells - static_cast<int>(shown.size() - text.size());
  if (cells > greetingWidth) {
    // The column counts in the order written, the line before its layout.
    std::string asTyped;
    for (size_t pos = 0; pos < line.size();) {
      const size_t start = pos;
      const char32_t c = nextCharacter(line, pos);
      asTyped += c == U'\t' ? std::string(" ") : std::string(line.substr(start, pos - start));
    }
    const int column = overflowColumn(asTyped);
    return error = where + (column > 0 ? ", column " + std::to_string(column) : "") +
                   ": the line takes " + std::to_string(cells) + " cells, more than the " +
                   std::to_string(greetingWidth) + "-cell text field",
           false;
  }
  const int leading = (greetingWidth - cells) / 2;
  field.assign(static_cast<size_t>(leading), ' ');
  field.append(text);
  field.append(static_cast<size_t>(greetingWidth - cells - leading), ' ');
  return true;
}

// UTF-16 text (after its byte-order mark) as UTF-8; false with error at an
// odd byte or a surrogate without its partner.
bool utf16ToUtf8(std::string_view bytes, bool bigEndian, const std::string& name, std::string& out,
                 std::string& error) {
  const auto unit = [&](size_t i) {
    const auto a = static_cast<unsigned char>(bytes[i]),
               b = static_cast<unsigned char>(bytes[i + 1]);
    return static_cast<char32_t>(bigEndian ? a << 8 | b : b << 8 | a);
  };
  int line = 1;
  for (size_t i = 0; i < bytes.size(); i += 2) {
    if (i + 1 >= bytes.size())
      return error = name + ": line " + std::to_string(line) +
                     ": the UTF-16 text ends in the middle of a character",
             false;
    char32_t c = unit(i);
    if (c >= 0xD800 && c <= 0xDBFF && i + 3 < bytes.size() && unit(i + 2) >= 0xDC00 &&
        unit(i + 2) <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
      i += 2;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      return error = name + ": line " + std::to_string(line) + ": the UTF-16 unit " +
                     hexCode(c, 4) + " is half a character without its other half",
             false;
    }
    if (c == U'\n') ++line;
    out += utf8(c);
  }
  return true;
}

// The file's text as UTF-8: UTF-8 with or without its byte-order mark, or
// UTF-16 with one (either byte order).
bool fileText(std::string_view bytes, const std::string& name, std::string& text,
              std::string& error) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return text = bytes.substr(3), true;
  if (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF")
    return utf16ToUtf8(bytes.substr(2), bytes[0] == '\xFE', name, text, error);
  // Every other NUL byte is what UTF-16 without its mark looks like.
  const size_t nul = bytes.find('\0');
  if (nul != std::string_view::npos && nul < 2 && bytes.size() >= 2 &&
      bytes.find('\0', nul + 1) != std::string_view::npos)
    return error = name +
                   ": looks like UTF-16 without a byte-order mark; save it as UTF-8, or as "
                   "UTF-16 with its byte-order mark",
           false;
  return text = bytes, true;
}

}  // namespace

bool parseGreeting(std::string_view bytes, std::string_view fileName, GreetingText& text,
                   std::string& error, std::string* written) {
  const std::string name(fileName);
  text = GreetingText{};
  if (static_cast<long>(bytes.size()) > greetingFileLimit)
    return error = name + ": more than " + std::to_string(greetingFileLimit) +
                   " bytes, too big for a greeting",
           false;
  std::string decoded;
  if (!fileText(bytes, name, decoded, error)) return false;
  std::string_view rest = decoded;
  // A final line ending ends the last line; blank lines after the last
  // line with text are dropped.
  int lineNumber = 0;
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string where = name + ": line " + std::to_string(++lineNumber);
    if (lineNumber > greetingMaxLines) {
      if (isBlank(line)) continue;
      return error = where + ": more than " + std::to_string(greetingMaxLines) + " greeting lines",
             false;
    }
    std::string& field = text.lines[lineNumber - 1];
    if (!parseLine(line, where, field, written, error)) return false;
    if (!isBlank(field)) text.lineCount = lineNumber;
  }
  if (text.lineCount == 0) return error = name + ": holds no greeting text", false;
  return true;
}
