#include "apps/terminal_text.h"

#include <iconv.h>
#include <langinfo.h>
#include <sys/ioctl.h>

#include <clocale>
#include <cstdint>
#include <cwchar>
#include <string_view>

namespace {

// The PC's glyphs for code page 437's control bytes 00h-1Fh (00h blank),
// and 7Fh, as UTF-8.
const char* const controlGlyphs[32] = {" ", "☺", "☻", "♥", "♦", "♣", "♠", "•", "◘", "○", "◙",
                                       "♂", "♀", "♪", "♫", "☼", "►", "◄", "↕", "‼", "¶", "§",
                                       "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼"};
const char* const houseGlyph = "⌂";

// One character's bytes from one character set to the terminal's; empty
// when it cannot be written there.
std::string converted(const char* from, std::string_view bytes) {
  const std::string to = std::string(nl_langinfo(CODESET)) + "//TRANSLIT";
  const iconv_t convert = iconv_open(to.c_str(), from);
  if (convert == reinterpret_cast<iconv_t>(-1)) return "";
  std::string in(bytes);
  char out[32];
  char* inAt = in.data();
  char* outAt = out;
  size_t inLeft = in.size(), outLeft = sizeof out;
  const bool done = iconv(convert, &inAt, &inLeft, &outAt, &outLeft) != static_cast<size_t>(-1) &&
                    iconv(convert, nullptr, nullptr, &outAt, &outLeft) != static_cast<size_t>(-1);
  iconv_close(convert);
  return done ? std::string(out, static_cast<size_t>(outAt - out)) : "";
}

}  // namespace

void useTerminalCharset() {
  std::setlocale(LC_CTYPE, "");
}

std::string fromCodePage437(const std::string& bytes) {
  std::string text;
  for (const char c : bytes) {
    const auto byte = static_cast<uint8_t>(c);
    std::string shown;
    if (byte < 0x20 || byte == 0x7F)
      shown = converted("UTF-8", byte == 0x7F ? houseGlyph : controlGlyphs[byte]);
    else
      shown = converted("CP437", std::string_view(&c, 1));
    // A glyph the character set has no likeness of: a blank for the blank,
    // else '?'.
    if (shown.empty()) shown.push_back(byte == 0 ? ' ' : '?');
    text += shown;
  }
  return text;
}

// Each character's width as the terminal shows it; an undecodable byte
// counts as one column.
template <typename Visit>
void walkCharacters(const std::string& text, Visit visit) {
  std::mbstate_t state{};
  for (size_t at = 0; at < text.size();) {
    wchar_t wide = 0;
    size_t length = std::mbrtowc(&wide, text.data() + at, text.size() - at, &state);
    int columns = 1;
    if (length == static_cast<size_t>(-1) || length == static_cast<size_t>(-2) || length == 0) {
      length = 1;
      state = std::mbstate_t{};
    } else {
      columns = wcwidth(wide) < 0 ? 1 : wcwidth(wide);
    }
    if (!visit(at, length, columns)) return;
    at += length;
  }
}

int columnsOf(const std::string& text) {
  int columns = 0;
  walkCharacters(text, [&](size_t, size_t, int width) { return columns += width, true; });
  return columns;
}

std::string cutToColumns(const std::string& text, int columns) {
  size_t end = 0;
  int used = 0;
  walkCharacters(text, [&](size_t at, size_t length, int width) {
    if (used + width > columns) return false;
    used += width;
    end = at + length;
    return true;
  });
  return text.substr(0, end);
}

int terminalColumns(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return 80;
  return size.ws_col;
}
