// cmake --install into a fresh prefix: the programs, the card's files, the
// desktop entry with its icon drawn from the card's picture, and a man page
// for each program made from its --help; the installed programs carry no
// path of the source tree, and larkpack finds the installed card page.
// Test file labels: none
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "support/card_fixture.h"
#include "support/program_run.h"
#include "tools/convert/png_io.h"

namespace {

TEST(Install, PutsTheProgramsDesktopEntryIconAndManPages) {
  CardFolder folder;
  const std::string prefix = folder.path + "/usr";
  const ProgramResult run =
      runProgram(LARK_CMAKE, {"--install", LARK_BUILD_DIR, "--prefix", prefix, "--strip"}, {}, 60);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  for (const char* program : {"larkcard", "larkmute", "larkplay", "larkconvert"}) {
    SCOPED_TRACE(program);
    EXPECT_TRUE(std::filesystem::exists(prefix + "/bin/" + program));
    const std::string page = readText(prefix + "/share/man/man1/" + program + ".1");
    EXPECT_EQ(page.rfind(".TH ", 0), 0u) << page.substr(0, 80);
    EXPECT_NE(page.find(".SH NAME\n" + std::string(program) + " \\- "), std::string::npos);
    EXPECT_NE(page.find("\\-\\-help"), std::string::npos);  // the options, from --help
  }
  EXPECT_TRUE(std::filesystem::exists(prefix + "/share/larkcard/image.pal"));
  const std::string entry = readText(prefix + "/share/applications/larkcard.desktop");
  EXPECT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u);
  for (const char* line : {"\nType=Application\n", "\nExec=larkcard\n", "\nIcon=larkcard\n"})
    EXPECT_NE(entry.find(line), std::string::npos) << line;
  RgbImage icon;
  std::string error;
  ASSERT_TRUE(readPng(prefix + "/share/icons/hicolor/128x128/apps/larkcard.png", icon, error))
      << error;
  EXPECT_EQ(icon.width, 128);
  EXPECT_EQ(icon.height, 128);
  // Drawn from the picture: many colours, not a flat square.
  std::set<uint32_t> colours;
  for (size_t i = 0; i + 2 < icon.rgb.size(); i += 3)
    colours.insert(icon.rgb[i] << 16 | icon.rgb[i + 1] << 8 | icon.rgb[i + 2]);
  EXPECT_GT(colours.size(), 50u);

  // Nothing installed needs the source tree: no program holds its path (but
  // in a sanitizer's build, whose reports name the source files).
#ifndef LARK_SANITIZED
  const std::string sourceTree = std::filesystem::path(LARK_ASSETS).parent_path().string();
  for (const auto& program : std::filesystem::directory_iterator(prefix + "/bin")) {
    const std::string bytes = readText(program.path().string());
    EXPECT_GT(bytes.size(), 0u) << program.path();
    EXPECT_EQ(bytes.find(sourceTree), std::string::npos)
        << program.path() << " holds " << sourceTree;
  }
#endif

  // larkpack starts from the card page installed beside it (the web build's
  // install puts larkcard.html there).
  const std::string page =
      "<html><script id=\"lark-files\" type=\"application/json\"></script></html>";
  std::ofstream(prefix + "/share/larkcard/larkcard.html") << page;
  const ProgramResult pack =
      runProgram(prefix + "/bin/larkpack", {LARK_ASSETS, "-o", folder.path + "/card.html"}, {}, 60);
  EXPECT_EQ(pack.exitCode, 0) << pack.err;
  EXPECT_NE(readText(folder.path + "/card.html").find("image.pal"), std::string::npos);
  std::filesystem::remove(prefix + "/share/larkcard/larkcard.html");
  const ProgramResult none =
      runProgram(prefix + "/bin/larkpack", {LARK_ASSETS, "-o", folder.path + "/none.html"}, {}, 60);
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_NE(none.err.find("no card page"), std::string::npos) << none.err;
}

}  // namespace
