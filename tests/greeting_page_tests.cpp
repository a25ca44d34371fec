// A greeting made ready for a web page: laid out, so that the page (which
// has no bidirectional tables) shows the lines the programs show, and with
// a glyph file of exactly the characters Terminus lacks.
// Test file labels: none
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "card/greeting_file.h"
#include "platform/pc/font8x16.h"
#include "platform/platform.h"
#include "tools/pack/greeting_page.h"

namespace {

std::u32string charactersOf(std::string_view text) {
  std::u32string characters;
  for (size_t pos = 0; pos < text.size();) characters += nextCharacter(text, pos);
  return characters;
}

// The glyph file's characters and cells, in file order; empty with a
// problem when the file is malformed.
struct FileGlyph {
  char32_t code;
  CellGlyph glyph;
};
std::vector<FileGlyph> glyphsOf(const std::string& file) {
  std::vector<FileGlyph> glyphs;
  const auto at = [&](size_t i) {
    return static_cast<unsigned>(static_cast<unsigned char>(file[i]));
  };
  for (size_t i = 0; i + 4 <= file.size();) {
    FileGlyph g{at(i) | at(i + 1) << 8 | at(i + 2) << 16, {}};
    g.glyph.cells = static_cast<int>(at(i + 3));
    i += 4;
    for (int r = 0; r < 16; ++r, i += static_cast<size_t>(g.glyph.cells))
      g.glyph.rows[r] = static_cast<uint16_t>(at(i) << 8 | (g.glyph.cells == 2 ? at(i + 1) : 0));
    glyphs.push_back(g);
  }
  return glyphs;
}

}  // namespace

TEST(GreetingPage, ThePagesLinesAreTheProgramsLinesAndTheGlyphsAreThoseTerminusLacks) {
  // Each greeting with its lines as written for screen readers: given only
  // where a line is drawn in another order than it is read; composed,
  // without invisible characters or blanks at the ends, a tab a blank.
  const std::vector<std::pair<std::string, std::string>> greetings = {
      {"Šťastný nový rok!\nPF 2027\n", ""},
      {"新年快乐，万事如意！\n\nあけましておめでとう\n새해 복 많이 받으세요\n", ""},
      {"عام سعيد 2027 سلام\nשנה טובה Happy New Year!\n(٢٠٢٧)\n",
       "عام سعيد 2027 سلام\nשנה טובה Happy New Year!\n(٢٠٢٧)\n"},
      {" \u05E9\u05DC\u05D5\u05DD\tS\u030Ct\u030Castny\u0301\u200B!  \n\nok\n",
       "\u05E9\u05DC\u05D5\u05DD Šťastný!\n\nok\n"},
      {"Chu\xCC\x81"
       "c m\xC6\xB0\xCC\x80"
       "ng na\xCC\x86"
       "m mo\xCC\x9B\xCC\x81"
       "i\tvui\n",
       ""},
  };
  for (const auto& [bytes, spoken] : greetings) {
    PageGreeting page;
    std::string error;
    ASSERT_TRUE(pageGreeting(bytes, "greeting.txt", page, error)) << error;
    EXPECT_EQ(page.spoken, spoken) << bytes;
    static GreetingText direct, fromPage;
    ASSERT_TRUE(parseGreeting(bytes, "greeting.txt", direct, error)) << error;
    ASSERT_TRUE(parseGreeting(page.text, "greeting.txt", fromPage, error)) << error;
    ASSERT_EQ(fromPage.lineCount, direct.lineCount) << bytes;
    for (int i = 0; i < direct.lineCount; ++i)
      EXPECT_EQ(fromPage.lines[i], direct.lines[i]) << bytes << " line " << i + 1;
    // Every line that holds right-to-left text is a left-to-right override,
    // which the page leaves as written; no other line is.
    for (size_t start = 0; start < page.text.size();) {
      const size_t end = page.text.find('\n', start);
      const std::string line = page.text.substr(start, end - start);
      bool rtl = false;
      for (const char32_t c : charactersOf(line))
        rtl = rtl || (c >= 0x590 && c <= 0x8FF) || (c >= 0xFB1D && c <= 0xFDFF) ||
              (c >= 0xFE70 && c <= 0xFEFF);
      EXPECT_EQ(line.rfind("\u202D", 0) == 0, rtl) << line;
      start = end + 1;
    }
    std::set<char32_t> needed;
    for (int i = 0; i < direct.lineCount; ++i)
      for (const char32_t c : charactersOf(direct.lines[i]))
        if (!findGlyph(c)) needed.insert(c);
    std::set<char32_t> given;
    char32_t last = 0;
    for (const FileGlyph& g : glyphsOf(page.glyphs)) {
      EXPECT_GT(g.code, last) << "sorted, each once";
      last = g.code;
      given.insert(g.code);
      CellGlyph expected;
      ASSERT_TRUE(unifontGlyph(g.code, expected));
      EXPECT_EQ(g.glyph.cells, expected.cells);
      for (int r = 0; r < 16; ++r) EXPECT_EQ(g.glyph.rows[r], expected.rows[r]);
    }
    EXPECT_EQ(given, needed) << bytes;
  }
}

TEST(GreetingPage, AGreetingTheCardRefusesGetsTheCardsMessage) {
  PageGreeting page;
  std::string error;
  EXPECT_FALSE(pageGreeting("ok\nสวัสดีปีใหม่\n", "greeting.txt", page, error));
  EXPECT_EQ(error,
            "greeting.txt: line 2, column 1: 'ส' (U+0E2A, Thai) needs letter shaping that the "
            "card's text cells cannot do");
  EXPECT_EQ(page.text, "");
  EXPECT_EQ(page.glyphs, "");
}
