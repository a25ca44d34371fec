// A card's own greeting: greeting.txt read and checked, its lines centred in
// the 60-cell field, shown with the built-in lines' timing, and the
// text cells drawing UTF-8 text with the font's glyphs.
// Test file labels: web
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "card/card.h"
#include "card/greeting_file.h"
#include "platform/pc/font8x16.h"
#include "platform/pc/screen.h"
#include "platform/platform.h"
#include "platform/start.h"
#include "platform/test_hooks.h"
#include "support/card_fixture.h"
#include "support/program_run.h"

namespace {

const uint8_t plainColours[16][3] = {{40, 40, 40}, {20, 30, 40}, {200, 10, 10}};

std::vector<uint8_t> bytesOf(const std::string& text) {
  return {text.begin(), text.end()};
}

// The characters of UTF-8 text.
std::u32string charactersOf(std::string_view text) {
  std::u32string characters;
  for (size_t pos = 0; pos < text.size();) characters += nextCharacter(text, pos);
  return characters;
}

std::string repeated(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

std::string parseError(const std::string& bytes) {
  static GreetingText text;
  std::string error;
  EXPECT_FALSE(parseGreeting(bytes, "greeting.txt", text, error)) << bytes;
  return error;
}

}  // namespace

TEST(GreetingFile, BadFilesAreOneLineNamingTheLineAndColumn) {
  struct Case {
    std::string bytes;
    std::string message;
  };
  const std::string tooMany = repeated("Ahoj\n", 99) + "\n\nnavic\n";
  const std::vector<Case> cases = {
      {"Ahoj\n\xE9 svete\n", "line 2, column 1: byte E9 is not UTF-8 text"},
      {"PF \xC0\xAF", "line 1, column 4: byte C0 is not UTF-8 text"},    // overlong '/'
      {"x\xED\xA0\x80", "line 1, column 2: byte ED is not UTF-8 text"},  // a surrogate
      {"rok \xC5", "line 1, column 5: byte C5 is not UTF-8 text"},       // cut short
      {"\xC5\xA0\xC5", "line 1, column 2: byte C5 is not UTF-8 text"},
      {"\xF4\x90\x80\x80", "line 1, column 1: byte F4 is not UTF-8 text"},  // above U+10FFFF
      {"ok\n\nparty \xF0\x9F\xAB\xA9",  // an emoji newer than the font
       "line 3, column 7: the card's font has no '\xF0\x9F\xAB\xA9' (U+1FAE9, Symbols and "
       "Pictographs Extended-A)"},
      {"a\x7F", "line 1, column 2: the control character U+007F cannot be shown"},
      {std::string("nul\0x", 5), "line 1, column 4: the control character U+0000 cannot be shown"},
      {"one\r\ntwo\rthree", "line 2, column 4: the control character U+000D cannot be shown"},
      {repeated("x", 61),
       "line 1, column 61: the line takes 61 cells, more than the 60-cell text field"},
      {"ok\n   " + repeated("\xC5\xA1", 61) + "   ",
       "line 2, column 64: the line takes 61 cells, more than the 60-cell text field"},
      {"", "holds no greeting text"},
      {"\xEF\xBB\xBF", "holds no greeting text"},
      {"\n   \r\n\n", "holds no greeting text"},
      {repeated("Ahoj\n", 100), "line 100: more than 99 greeting lines"},
      {tooMany, "line 102: more than 99 greeting lines"},
      {"Ahoj" + std::string(greetingFileLimit, ' '),
       "more than 1048576 bytes, too big for a greeting"},
  };
  for (const Case& c : cases) EXPECT_EQ(parseError(c.bytes), "greeting.txt: " + c.message);
}

TEST(GreetingFile, LinesAreCentredInTheFieldLikeTheBuiltInOnes) {
  struct Case {
    std::string line;
    int leading;  // blanks before the text; the rest of the 60 follow it
    std::string text;
  };
  const std::vector<Case> cases = {
      {"Ahoj", 28, "Ahoj"},
      {"abc", 28, "abc"},  // the odd blank goes to the right
      {"Šťastný nový rok!", 21, "Šťastný nový rok!"},
      {"   Καλή χρονιά   ", 24, "Καλή χρονιά"},
      {"С Новым годом!\r", 23, "С Новым годом!"},
      {repeated("ž", 60), 0, repeated("ž", 60)},
      {"  " + repeated("y", 60) + "    ", 0, repeated("y", 60)},
      {"", 30, ""},
  };
  for (const Case& c : cases) {
    static GreetingText text;
    std::string error;
    ASSERT_TRUE(parseGreeting("first\n" + c.line + "\nlast", "greeting.txt", text, error)) << error;
    ASSERT_EQ(text.lineCount, 3);
    const std::u32string shown = charactersOf(text.lines[1]);
    const std::u32string wanted = charactersOf(c.text);
    ASSERT_EQ(shown.size(), 60u) << c.line;
    EXPECT_EQ(shown.substr(static_cast<size_t>(c.leading), wanted.size()), wanted) << c.line;
    EXPECT_EQ(shown.find_first_not_of(U' '),
              wanted.empty() ? std::u32string::npos : static_cast<size_t>(c.leading))
        << c.line;
    EXPECT_EQ(
        std::count(shown.begin(), shown.end(), U' '),
        60 - std::count_if(wanted.begin(), wanted.end(), [](char32_t ch) { return ch != U' '; }))
        << c.line;
  }
}

TEST(GreetingFile, LineEndingsMarkAndTrailingBlankLinesAreNotTurns) {
  struct Case {
    std::string bytes;
    int lineCount;
  };
  const std::vector<Case> cases = {
      {"one", 1},
      {"one\n", 1},
      {"\xEF\xBB\xBFone\r\ntwo\r\n", 2},
      {"one\n\n\nfour\n\n \n", 4},  // blank lines between texts are turns
      {"\nsecond", 2},
      {repeated("Ahoj\n", 99) + "\n   \n", 99},
  };
  for (const Case& c : cases) {
    static GreetingText text;
    std::string error;
    EXPECT_TRUE(parseGreeting(c.bytes, "greeting.txt", text, error)) << error;
    EXPECT_EQ(text.lineCount, c.lineCount) << c.bytes;
  }
}

// A web page carries no bidirectional tables: larkpack gives it each line
// with right-to-left text laid out already, in a left-to-right override,
// which every build shows as written. Text still to be laid out is laid out
// by the programs, and refused by the page.
TEST(GreetingFile, LinesLaidOutForAPageAreShownAsWritten) {
  struct Case {
    std::string line;
    std::string shown;  // empty: refused by the page
    std::string refusal;
  };
  const std::vector<Case> cases = {
      {"\u202D\uFEE1\uFEFC\uFEB3 2027\u202C", "\uFEE1\uFEFC\uFEB3 2027", ""},
      {"\u202D!Happy \u05D4\u05E0\u05E9\u202C", "!Happy \u05D4\u05E0\u05E9", ""},
#ifdef __EMSCRIPTEN__
      {"\u05E9\u05E0\u05D4 2027", "",
       "line 1, column 1: '\u05E9' (U+05E9, Hebrew) needs the right-to-left layout, which larkpack "
       "gives a page's lines"},
#else
      {"\u05E9\u05E0\u05D4 2027", "2027 \u05D4\u05E0\u05E9", ""},
#endif
      {"Latin stays 2027", "Latin stays 2027", ""},
  };
  for (const Case& c : cases) {
    static GreetingText text;
    std::string error;
    const bool shown = parseGreeting(c.line, "greeting.txt", text, error);
    EXPECT_EQ(error, c.refusal.empty() ? "" : "greeting.txt: " + c.refusal) << c.line;
    if (!shown) continue;
    const std::string& field = text.lines[0];
    const size_t first = field.find_first_not_of(' ');
    EXPECT_EQ(field.substr(first, field.find_last_not_of(' ') - first + 1), c.shown);
  }
}

TEST(Font, HoldsTheLettersOfTheCardsLanguagesInOrder) {
  // Binary search needs every code once, in order.
  for (int i = 1; i < fontGlyphCount; ++i)
    ASSERT_LT(fontGlyphs[i - 1].code, fontGlyphs[i].code) << i;
  for (int i = 0; i < fontGlyphCount; ++i)
    EXPECT_EQ(findGlyph(fontGlyphs[i].code), fontGlyphs[i].rows) << i;
  const char* alphabets[] = {
      "!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`"
      "abcdefghijklmnopqrstuvwxyz{|}~",
      "áčďéěíňóřšťúůýžÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ ľĺôäŕĽĹÔÄŔ",  // Czech, Slovak
      "ąćęłńóśźżĄĆĘŁŃÓŚŹŻ äöüßÄÖÜ àâæçèêëîïœùûÿÀÂÆÇÈÊËÎÏŒÙÛŸ",
      "őűŐŰ ñ¡¿ ãõ ğış ăâîșțĂÂÎȘȚ åø ðþ",
      "αβγδεζηθικλμνξοπρσςτυφχψωάέήίόύώΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩ",
      "абвгдеёжзийклмнопрстуфхцчшщъыьэюяАБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ ґєіїҐЄІЇ",
      "–—‘’‚“”„…€",
  };
  for (const char* alphabet : alphabets)
    for (const char32_t c : charactersOf(alphabet))
      EXPECT_TRUE(glyphAvailable(c)) << "U+" << std::hex << static_cast<unsigned>(c);
  for (const char32_t c : {U'\t', U'\x7F', U'\x9F', U'\u0301', U'\u200B', U'\uE000', U'\U0001FAE9'})
    EXPECT_FALSE(glyphAvailable(c)) << static_cast<unsigned>(c);
  // Terminus for what it has, Unifont for the rest: narrow and wide glyphs.
  struct Width {
    char32_t c;
    int cells;
  };
  for (const Width& w : {Width{U'A', 1}, Width{U'─', 1}, Width{U'ա', 1}, Width{U'ა', 1},
                         Width{U'\uFEFB', 1}, Width{U'新', 2}, Width{U'あ', 2}, Width{U'한', 2},
                         Width{U'\u3000', 2}, Width{U'\U0001F389', 2}, Width{U'\U0001F062', 1}})
    EXPECT_EQ(glyphCells(w.c), w.cells) << static_cast<unsigned>(w.c);
  // Accented letters have glyphs of their own.
  EXPECT_NE(std::vector<uint8_t>(findGlyph(U'S'), findGlyph(U'S') + 16),
            std::vector<uint8_t>(findGlyph(U'Š'), findGlyph(U'Š') + 16));
}

TEST(Screen, PrintShowsEachCharacterInTheCellsOfItsGlyph) {
  struct Case {
    std::string text;
    std::u32string characters;  // 0: a blank cell
  };
  const std::vector<Case> cases = {
      {"Šť!", U"Šť!"},
      {"Жx", U"Жx"},
      {"a\xE9z", {U'a', 0, U'z'}},   // a byte that is not UTF-8: one blank cell
      {"\xE2\x82", {0, 0}},          // cut short: a blank cell per byte
      {"\xE6\x96\xB0.", U"新."},     // a wide glyph: two cells
      {"\xEE\x80\x80.", {0, U'.'}},  // a character the font lacks
      {"\xC0\xAF", {0, 0}},          // overlong
  };
  for (const Case& c : cases) {
    static Screen screen;
    screenFill(screen, 0, 0, 639, 479, 7);
    screen.textColour = 15;
    screen.cursorRow = 3;
    screen.cursorColumn = 10;
    screenPrint(screen, c.text);
    int x0 = 72;
    for (const char32_t ch : c.characters) {
      CellGlyph glyph{1, {}};
      ASSERT_TRUE(!ch || lookUpGlyph(ch, glyph)) << static_cast<unsigned>(ch);
      const int width = 8 * glyph.cells;
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < width; ++x) {
          const bool lit = (glyph.rows[y] >> (15 - x)) & 1;
          ASSERT_EQ(screen.pixels[32 + y][x0 + x], lit ? 15 : 0)
              << c.text << " at " << x0 + x << "," << y;
        }
      x0 += width;
    }
    EXPECT_EQ(screen.cursorColumn, 10 + (x0 - 72) / 8) << c.text;
    EXPECT_EQ(screen.pixels[32][x0], 7) << c.text;
  }
}

namespace {

std::vector<std::string> runTrace(double keyAt) {
  std::string trace;
  SimOptions options;
  options.keyTimes = {keyAt};
  options.traceSink = &trace;
  platformStartSim(options, false);
  runCard(nullptr);
  platformStop();
  return splitLines(trace);
}

std::string printOf(const std::string& field) {
  return "print \"" + field + "\"";
}

}  // namespace

// The own lines take the built-in lines' places: the same run, operation for
// operation and time for time, with other text in the prints; after the own
// lines comes one blank turn, then the first line again.
TEST(GreetingFile, OwnLinesRunInTheCircleWithTheBuiltInTiming) {
  CardFolder folder;
  folder.writeCard(plainColours);
  const std::vector<std::string> builtIn = runTrace(22);
  folder.write("greeting.txt", bytesOf("Šťastný nový rok!\nPF 2027\n"));
  const std::vector<std::string> own = runTrace(22);
  ASSERT_EQ(own.size(), builtIn.size());
  std::vector<std::string> prints;
  for (size_t i = 0; i < own.size(); ++i) {
    const bool print = afterTime(own[i]).rfind("print ", 0) == 0;
    EXPECT_EQ(print ? timeOf(own[i]) : 0, print ? timeOf(builtIn[i]) : 0) << own[i];
    if (print)
      prints.push_back(afterTime(own[i]));
    else
      EXPECT_EQ(own[i], builtIn[i]);
  }
  const std::string blank = printOf(std::string(60, ' '));
  const std::string first =
      printOf(std::string(21, ' ') + "Šťastný nový rok!" + std::string(22, ' '));
  const std::string second = printOf(std::string(26, ' ') + "PF 2027" + std::string(27, ' '));
  // 22 s hold four turns and the start of a fifth: line, erase, ...
  const std::vector<std::string> wanted = {first, blank, second, blank, blank,
                                           blank, first, blank,  second};
  ASSERT_GE(prints.size(), wanted.size());
  EXPECT_EQ(std::vector<std::string>(prints.begin(), prints.begin() + wanted.size()), wanted);
}

// Test labels: none (it runs larkmute)
TEST(GreetingFile, ABadFileEndsTheCardBeforeTheGraphicsMode) {
  CardFolder folder;
  folder.writeCard(plainColours);
  folder.write("greeting.txt", bytesOf("Ahoj\nNa zdrav\xED!\n"));
  const ProgramResult run = runProgram(programPath("larkmute"), {"--sim", "--trace", "trace.txt"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "larkmute: greeting.txt: line 2, column 9: byte ED is not UTF-8 text\n");
  const std::string trace = readText("trace.txt");
  EXPECT_EQ(trace.find("mode graphics"), std::string::npos) << trace;
  EXPECT_EQ(trace.find("print"), std::string::npos) << trace;
}
