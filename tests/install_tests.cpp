// cmake --install into a fresh prefix: the programs, the card's files, the
// desktop entry with its icon drawn from the card's picture, and a man page
// for each program made from its --help.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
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
      runProgram(LARK_CMAKE, {"--install", LARK_BUILD_DIR, "--prefix", prefix}, {}, 60);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  for (const char* program : {"larkcard", "larkmute", "larkplay", "larkconvert"}) {
    SCOPED_TRACE(program);
    EXPECT_TRUE(std::filesystem::exists(prefix + "/bin/" + program));
    const std::string page = readText(prefix + "/share/man/man1/" + program + ".1");
    EXPECT_EQ(page.rfind(".TH ", 0), 0u) << page.substr(0, 80);
    EXPECT_NE(page.find(".SH NAME\n" + std::string(program) + " \\- "), std::string::npos);
    EXPECT_NE(page.find("\\-\\-help"), std::string::npos);  // the options, from --help
  }
  // The card's own files, and beside them the songs larkconvert --song finds.
  for (const char* file : {"image.pal", "screenh.dat", "screenl.dat", "adlib.s3m", "effects.s3m",
                           "jingle-bells.s3m", "merry-christmas.s3m", "jasmine-flower.s3m"})
    EXPECT_EQ(readText(prefix + "/share/larkcard/" + file),
              readText(std::string(LARK_ASSETS) + "/" + file))
        << file;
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
}

}  // namespace
