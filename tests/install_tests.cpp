// cmake --install into a fresh prefix: the programs, the card's files, the
// desktop entry with its icon in every size drawn from the card's picture,
// and a manual for each program, made from its --help by help2man, that man
// reads without a warning; the installed programs carry no path of the
// source tree, and larkpack finds the installed card page.
// Test file labels: none
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/card_fixture.h"
#include "support/program_run.h"
#include "tools/convert/png_io.h"

namespace {

// One cmake --install for every test of this file.
class Install : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder = new CardFolder;
    prefix = folder->path + "/usr";
    const ProgramResult run = runProgram(
        LARK_CMAKE, {"--install", LARK_BUILD_DIR, "--prefix", prefix, "--strip"}, {}, 60);
    installed = run.exitCode == 0;
    problem = run.err;
  }
  static void TearDownTestSuite() {
    delete folder;
    folder = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(installed) << problem; }
  static CardFolder* folder;
  static std::string prefix, problem;
  static bool installed;
};
CardFolder* Install::folder = nullptr;
std::string Install::prefix, Install::problem;
bool Install::installed = false;

// A manual's source: where each of its sections starts.
size_t sectionAt(const std::string& page, const std::string& name) {
  const std::string quoted = name.find(' ') == std::string::npos ? name : '"' + name + '"';
  return page.find("\n.SH " + quoted + "\n");
}

// The long options --help names, from its option lines.
std::set<std::string> helpOptions(const std::string& help) {
  std::set<std::string> options;
  const std::regex option("^ +(?:-h, )?(--[a-z][a-z-]*)");
  for (const std::string& line : splitLines(help)) {
    std::smatch match;
    if (std::regex_search(line, match, option)) options.insert(match[1]);
  }
  return options;
}

// UTF-8 characters: the bytes that do not continue one.
size_t columns(const std::string& line) {
  return static_cast<size_t>(std::count_if(
      line.begin(), line.end(), [](char c) { return (static_cast<uint8_t>(c) & 0xC0) != 0x80; }));
}

struct Manual {
  const char* program;
  std::vector<std::string> mentions;  // in the FILES section
};

TEST_F(Install, EveryProgramHasAManualThatReadsCleanly) {
  const std::vector<std::string> sections = {"NAME",        "SYNOPSIS", "DESCRIPTION", "OPTIONS",
                                             "EXIT STATUS", "FILES",    "EXAMPLES",    "SEE ALSO"};
  const std::vector<Manual> manuals = {
      {"larkcard",
       {"image.pal", "screenh.dat", "adlib.s3m", "effects.s3m", "greeting.txt", "/share/larkcard"}},
      {"larkmute", {"image.pal", "screenl.dat", "greeting.txt", "/share/larkcard"}},
      {"larkplay", {"effects.s3m", "/share/larkcard"}},
      {"larkconvert", {"greeting.txt", "image.pal", "/share/larkcard"}},
      {"larkpack", {"greeting.txt", "larkcard.html"}},
      {"makesong", {"song.score"}},
  };
  for (const Manual& m : manuals) {
    SCOPED_TRACE(m.program);
    const std::string binary = prefix + "/bin/" + m.program;
    ASSERT_TRUE(std::filesystem::exists(binary));
    const std::string path = prefix + "/share/man/man1/" + m.program + ".1";
    const std::string page = readText(path);
    ASSERT_FALSE(page.empty());
    EXPECT_NE(page.find(".SH NAME\n" + std::string(m.program) + " \\- "), std::string::npos);
    size_t previous = 0;
    for (const std::string& section : sections) {
      const size_t at = sectionAt(page, section);
      ASSERT_NE(at, std::string::npos) << section;
      EXPECT_GT(at, previous) << section << " out of order";
      previous = at;
    }
    const std::string files = page.substr(sectionAt(page, "FILES"));
    for (const std::string& mention : m.mentions)
      EXPECT_NE(files.find(mention), std::string::npos) << mention;
    // Every option --help names is in the manual's OPTIONS, and the help's
    // own lines never show where they would repeat the manual's sections.
    const ProgramResult help = runProgram(binary, {"--help"});
    const std::set<std::string> options = helpOptions(help.out);
    EXPECT_GE(options.size(), 2u) << help.out;
    const size_t optionsAt = sectionAt(page, "OPTIONS");
    const std::string optionText =
        page.substr(optionsAt, sectionAt(page, "EXIT STATUS") - optionsAt);
    for (std::string option : options) {
      option = std::regex_replace(option, std::regex("-"), "\\-");
      EXPECT_NE(optionText.find("\\fB" + option + "\\fR"), std::string::npos) << option;
    }
    EXPECT_EQ(page.find("Exit status:"), std::string::npos);
    // man formats it at 80 columns without a warning, every line fitting.
    const ProgramResult shown =
        runProgram("/bin/sh", {"-c", "man --warnings -l \"$0\"", path},
                   {"MANWIDTH=80", "MANPAGER=cat", "PAGER=cat", "LC_ALL=C.UTF-8"});
    EXPECT_EQ(shown.exitCode, 0);
    EXPECT_EQ(shown.err, "");
    const auto lines = splitLines(shown.out);
    EXPECT_GT(lines.size(), 40u);
    for (const std::string& line : lines) EXPECT_LE(columns(line), 80u) << line;
  }
}

// The card's own files, and beside them the songs larkconvert --song finds.
TEST_F(Install, TheCardsFilesAndTheFurtherSongs) {
  for (const char* file : {"image.pal", "screenh.dat", "screenl.dat", "adlib.s3m", "effects.s3m",
                           "jingle-bells.s3m", "merry-christmas.s3m", "jasmine-flower.s3m"})
    EXPECT_EQ(readText(prefix + "/share/larkcard/" + file),
              readText(std::string(LARK_ASSETS) + "/" + file))
        << file;
}

TEST_F(Install, DesktopEntryAndTheIconInEverySize) {
  EXPECT_TRUE(std::filesystem::exists(prefix + "/share/larkcard/image.pal"));
  const std::string entry = readText(prefix + "/share/applications/larkcard.desktop");
  EXPECT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u);
  for (const char* line : {"\nType=Application\n", "\nExec=larkcard\n", "\nIcon=larkcard\n"})
    EXPECT_NE(entry.find(line), std::string::npos) << line;
  for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
    SCOPED_TRACE(size);
    const std::string side = std::to_string(size);
    RgbImage icon;
    std::string error;
    ASSERT_TRUE(readPng(prefix + "/share/icons/hicolor/" + side + "x" + side + "/apps/larkcard.png",
                        icon, error))
        << error;
    EXPECT_EQ(icon.width, size);
    EXPECT_EQ(icon.height, size);
    // Drawn from the picture: many colours, not a flat square (the small
    // ones drawn for their size in fewer).
    std::set<uint32_t> colours;
    for (size_t i = 0; i + 2 < icon.rgb.size(); i += 3)
      colours.insert(icon.rgb[i] << 16 | icon.rgb[i + 1] << 8 | icon.rgb[i + 2]);
    EXPECT_GT(colours.size(), size >= 64 ? 50u : 6u);
  }
}

// Nothing installed needs the source tree: no program holds its path (but
// in a sanitizer's build, whose reports name the source files). larkpack
// starts from the card page installed beside it (the web build's install
// puts larkcard.html there), and says so when there is none.
TEST_F(Install, ProgramsHoldNoSourcePathAndLarkpackFindsTheInstalledPage) {
#ifndef LARK_SANITIZED
  const std::string sourceTree = std::filesystem::path(LARK_ASSETS).parent_path().string();
  for (const auto& program : std::filesystem::directory_iterator(prefix + "/bin")) {
    const std::string bytes = readText(program.path().string());
    EXPECT_GT(bytes.size(), 0u) << program.path();
    EXPECT_EQ(bytes.find(sourceTree), std::string::npos)
        << program.path() << " holds " << sourceTree;
  }
#endif
  const std::string page =
      "<html><script id=\"lark-files\" type=\"application/json\"></script></html>";
  const std::string installedPage = prefix + "/share/larkcard/larkcard.html";
  std::ofstream(installedPage) << page;
  const ProgramResult pack = runProgram(prefix + "/bin/larkpack",
                                        {LARK_ASSETS, "-o", folder->path + "/card.html"}, {}, 60);
  EXPECT_EQ(pack.exitCode, 0) << pack.err;
  EXPECT_NE(readText(folder->path + "/card.html").find("image.pal"), std::string::npos);
  std::filesystem::remove(installedPage);
  const ProgramResult none = runProgram(prefix + "/bin/larkpack",
                                        {LARK_ASSETS, "-o", folder->path + "/none.html"}, {}, 60);
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_NE(none.err.find("no card page"), std::string::npos) << none.err;
}

}  // namespace
