// Greetings in the world's scripts: what the simulated machine's screenshot
// shows in the greeting row, cell by cell, against the glyphs of the font
// files themselves (GNU Unifont's unifont.hex read here, not the generated
// table; Terminus through its own table, which its generator test compares
// with the console fonts), and the lines the cells cannot show.
// Test file labels: none
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "card/greeting_file.h"
#include "platform/pc/font8x16.h"
#include "platform/platform.h"
#include "support/card_fixture.h"
#include "support/program_run.h"
#include "tools/convert/png_io.h"

namespace {

const char unifontHexPath[] = "/usr/share/unifont/unifont.hex";

// A glyph as the font file draws it: cells and 16 rows of 8 or 16 pixels.
struct SourceGlyph {
  int cells = 0;
  std::vector<unsigned> rows;  // bit (8 * cells - 1) the leftmost pixel
};

const std::map<char32_t, SourceGlyph>& unifontHex() {
  static std::map<char32_t, SourceGlyph> glyphs;
  if (!glyphs.empty()) return glyphs;
  std::ifstream in(unifontHexPath);
  std::string line;
  while (std::getline(in, line)) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    SourceGlyph glyph;
    const std::string bits = line.substr(colon + 1);
    glyph.cells = bits.size() == 64 ? 2 : 1;
    const size_t digits = static_cast<size_t>(2 * glyph.cells);
    for (size_t r = 0; r < 16; ++r)
      glyph.rows.push_back(
          static_cast<unsigned>(std::stoul(bits.substr(r * digits, digits), nullptr, 16)));
    glyphs[static_cast<char32_t>(std::stoul(line.substr(0, colon), nullptr, 16))] = glyph;
  }
  return glyphs;
}

// Terminus where it has the character (the card's look), else Unifont. The
// emoji come from Unifont's upper font through the generated table, which
// its generator test compares with what FreeType draws of that font.
SourceGlyph sourceGlyph(char32_t c) {
  if (const uint8_t* rows = findGlyph(c)) {
    SourceGlyph glyph{1, {}};
    for (int r = 0; r < 16; ++r) glyph.rows.push_back(rows[r]);
    return glyph;
  }
  if (c > 0xFFFF) {
    CellGlyph cell;
    if (!lookUpGlyph(c, cell)) return {};
    SourceGlyph glyph{cell.cells, {}};
    for (const uint16_t row : cell.rows)
      glyph.rows.push_back(cell.cells == 2 ? row : static_cast<unsigned>(row >> 8));
    return glyph;
  }
  const auto found = unifontHex().find(c);
  return found == unifontHex().end() ? SourceGlyph{} : found->second;
}

std::vector<uint8_t> bytesOf(const std::string& text) {
  return {text.begin(), text.end()};
}

// The screenshot's greeting row (row 3: pixel rows 32-47, columns 10-69)
// lit where it differs from the band's colour.
std::vector<std::vector<bool>> litRow(const RgbImage& shot) {
  std::vector<std::vector<bool>> lit(16, std::vector<bool>(480));
  const auto pixel = [&](int x, int y) {
    return &shot.rgb[(static_cast<size_t>(y) * 640 + x) * 3];
  };
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 480; ++x)
      lit[y][x] = !std::equal(pixel(72 + x, 32 + y), pixel(72 + x, 32 + y) + 3, pixel(0, 40));
  return lit;
}

// What the row must show: the glyphs of shown, in this order, centred by
// cells in the 60-cell field.
std::vector<std::vector<bool>> wantedRow(const std::u32string& shown, std::string& problem) {
  std::vector<SourceGlyph> glyphs;
  int cells = 0;
  for (const char32_t c : shown) {
    glyphs.push_back(sourceGlyph(c));
    if (glyphs.back().cells == 0) problem += "no source glyph for U+" + std::to_string(c) + " ";
    cells += glyphs.back().cells;
  }
  std::vector<std::vector<bool>> lit(16, std::vector<bool>(480));
  int x = (60 - cells) / 2 * 8;
  for (const SourceGlyph& glyph : glyphs) {
    const int width = 8 * glyph.cells;
    for (int y = 0; y < 16 && !glyph.rows.empty(); ++y)
      for (int i = 0; i < width; ++i)
        if (x + i < 480) lit[y][x + i] = (glyph.rows[y] >> (width - 1 - i)) & 1;
    x += width;
  }
  return lit;
}

}  // namespace

// Each line as written, and the characters the row must show from left to
// right: for right-to-left text the display order, Arabic letters in their
// joined forms (the presentation forms Unifont draws).
TEST(GreetingScripts, TheScreenshotShowsEachScriptsGlyphsInDisplayOrder) {
  if (unifontHex().empty()) GTEST_SKIP() << unifontHexPath << " is not installed (Debian unifont)";
  struct Case {
    const char* language;
    std::string line;
    std::u32string shown;
  };
  const std::vector<Case> cases = {
      {"Chinese", "新年快乐，万事如意！", U"新年快乐，万事如意！"},
      {"Japanese", "あけましておめでとう　今年もよろしく", U"あけましておめでとう　今年もよろしく"},
      {"Korean", "새해 복 많이 받으세요", U"새해 복 많이 받으세요"},
      // "A happy year 2027, peace": the paragraph runs right to left, the
      // number left to right inside it; lam-alef is one ligature, after
      // which (alef joins only the letter before it) meem stands alone.
      {"Arabic", "عام سعيد 2027 سلام",
       U"\uFEE1\uFEFC\uFEB3 2027 \uFEAA\uFEF4\uFECC\uFEB3 \uFEE1\uFE8E\uFECB"},
      // The Hebrew words in display order, the Latin ones as written; the
      // closing "!" belongs to the right-to-left line, so it ends it on
      // the left.
      {"Hebrew and Latin", "שנה טובה Happy New Year!", U"!Happy New Year הבוט הנש"},
      {"Hebrew in a Latin line", "Shana tova: שנה טובה", U"Shana tova: הבוט הנש"},
      {"Vietnamese", "Chúc mừng năm mới", U"Chúc mừng năm mới"},
      // The same words with their accents as separate marks (NFD).
      {"Vietnamese, decomposed", "Chu\u0301c m\u01B0\u0300ng na\u0306m mo\u031B\u0301i",
       U"Chúc mừng năm mới"},
      {"polytonic Greek", "Καλὴ χρονιά· εὐτυχισμένον ἔτος", U"Καλὴ χρονιά· εὐτυχισμένον ἔτος"},
      {"Armenian", "Շնորհավոր Նոր տարի", U"Շնորհավոր Նոր տարի"},
      {"Georgian", "გილოცავთ ახალ წელს", U"გილოცავთ ახალ წელს"},
      {"Amharic", "መልካም አዲስ ዓመት", U"መልካም አዲስ ዓመት"},
      {"Czech", "Šťastný nový rok 2027!", U"Šťastný nový rok 2027!"},
      // Emoji in two cells; the variation selector and the skin tone take none.
      {"emoji", "新年快乐 \U0001F409\U0001F9E7 \u2764\uFE0F \U0001F44D\U0001F3FD",
       U"新年快乐 \U0001F409\U0001F9E7 \u2764 \U0001F44D"},
  };
  CardFolder folder;
  const uint8_t colours[16][3] = {{40, 40, 40}, {20, 30, 40}, {200, 10, 10}};
  folder.writeCard(colours);
  for (const Case& c : cases) {
    folder.write("greeting.txt", bytesOf(c.line + "\n"));
    const ProgramResult run =
        runProgram(programPath("larkmute"), {"--sim", "--screenshot-at", "2.5", "shot.png"});
    ASSERT_EQ(run.exitCode, 0) << c.language << ": " << run.err;
    RgbImage shot;
    std::string error;
    ASSERT_TRUE(readPng("shot.png", shot, error)) << error;
    std::string problem;
    const auto wanted = wantedRow(c.shown, problem);
    ASSERT_EQ(problem, "") << c.language;
    const auto lit = litRow(shot);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 480; ++x)
        ASSERT_EQ(lit[y][x], wanted[y][x])
            << c.language << ": cell " << x / 8 + 10 << " pixel " << x % 8 << "," << y;
  }
}

namespace {

std::string parseError(const std::string& bytes) {
  static GreetingText text;
  std::string error;
  EXPECT_FALSE(parseGreeting(bytes, "greeting.txt", text, error)) << bytes;
  return error;
}

std::string utf16(const std::u16string& text, bool bigEndian) {
  std::string bytes;
  for (const char16_t unit : text) {
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  }
  return bytes;
}

std::string repeated(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

}  // namespace

TEST(GreetingScripts, WhatTheCellsCannotShowIsNamedByLineColumnCharacterAndBlock) {
  struct Case {
    std::string bytes;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"Ahoj\nनया साल मुबारक",
       "line 2, column 1: 'न' (U+0928, Devanagari) needs letter shaping that the card's text "
       "cells cannot do"},
      {"Happy new year: สวัสดีปีใหม่",
       "line 1, column 17: 'ส' (U+0E2A, Thai) needs letter shaping that the card's text cells "
       "cannot do"},
      {"ܫܢܬܐ ܚܕܬܐ",
       "line 1, column 1: 'ܫ' (U+072B, Syriac) needs joined letters that the card's text cells "
       "cannot draw"},
      // An emoji newer than the font.
      {"Happy 2027 \xF0\x9F\xAB\xA9",
       "line 1, column 12: the card's font has no '\xF0\x9F\xAB\xA9' (U+1FAE9, Symbols and "
       "Pictographs Extended-A)"},
      {"\xCC\x81 accent first",
       "line 1, column 1: '\u25CC\xCC\x81' (U+0301, Combining Diacritical Marks) is a combining "
       "mark with no letter it composes with, which the card's text cells cannot place"},
      {"\xEE\x80\x80",
       "line 1, column 1: the card's font has no '\xEE\x80\x80' (U+E000, Private "
       "Use Area)"},
      {repeated("新", 31),
       "line 1, column 31: the line takes 62 cells, more than the 60-cell text field"},
      {"  " + repeated("年", 29) + "abc",
       "line 1, column 34: the line takes 61 cells, more than the 60-cell text field"},
      {std::string("H\0a\0p\0p\0y\0", 10),
       "looks like UTF-16 without a byte-order mark; save it as UTF-8, or as UTF-16 with its "
       "byte-order mark"},
      {"\xFF\xFE" + utf16(u"ok\n", false) + "x",
       "line 2: the UTF-16 text ends in the middle of a character"},
      {"\xFE\xFF" + utf16(u"ok\n\xD83C", true),
       "line 2: the UTF-16 unit D83C is half a character without its other half"},
      {"a\x07", "line 1, column 2: the control character U+0007 cannot be shown"},
  };
  for (const Case& c : cases) EXPECT_EQ(parseError(c.bytes), "greeting.txt: " + c.message);
}

// Text as people's editors write it: UTF-16 with its mark, tabs, and
// invisible characters, which take no cell.
TEST(GreetingScripts, EditorsTextIsShownAsTheWordsItHolds) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string field;  // the first line as printed, blanks trimmed
  };
  const std::vector<Case> cases = {
      {"UTF-16, little endian", "\xFF\xFE" + utf16(u"新年 Šťastný\r\nx", false), "新年 Šťastný"},
      {"UTF-16, big endian", "\xFE\xFF" + utf16(u"\u05E9\u05E0\u05D4\n", true),
       "\u05D4\u05E0\u05E9"},
      {"a tab is one blank", "PF\t2027", "PF 2027"},
      {"zero-width space and joiner dropped", "新\u200B年\u200D好", "新年好"},
      {"a byte-order mark inside a line dropped", "Ahoj\uFEFF svete", "Ahoj svete"},
      {"a direction mark steers, then goes", "\u200F2027!", "!2027"},
      {"a variation selector after a heart dropped", "PF 2027 \u2764\uFE0F", "PF 2027 \u2764"},
  };
  for (const Case& c : cases) {
    static GreetingText text;
    std::string error;
    ASSERT_TRUE(parseGreeting(c.bytes, "greeting.txt", text, error)) << c.what << ": " << error;
    const std::string& field = text.lines[0];
    const size_t first = field.find_first_not_of(' ');
    ASSERT_NE(first, std::string::npos) << c.what;
    EXPECT_EQ(field.substr(first, field.find_last_not_of(' ') - first + 1), c.field) << c.what;
  }
}

// Centring counts cells: a wide character takes two.
TEST(GreetingScripts, WideCharactersTakeTwoCellsOfTheField) {
  struct Case {
    std::string line;
    int leading, trailing;
  };
  const std::vector<Case> cases = {
      {"新年快乐", 26, 26},       {"新年快乐!", 25, 26},
      {repeated("福", 30), 0, 0}, {"  " + repeated("福", 29) + "ab  ", 0, 0},
      {"한 해", 27, 28},
  };
  for (const Case& c : cases) {
    static GreetingText text;
    std::string error;
    ASSERT_TRUE(parseGreeting(c.line, "greeting.txt", text, error)) << error;
    const std::string& field = text.lines[0];
    const size_t start = c.line.find_first_not_of(' ');
    const std::string trimmed = c.line.substr(start, c.line.find_last_not_of(' ') - start + 1);
    EXPECT_EQ(field, std::string(static_cast<size_t>(c.leading), ' ') + trimmed +
                         std::string(static_cast<size_t>(c.trailing), ' '))
        << c.line;
  }
}
