// The DAC ports and the screen: what the card relies on of the display.
// Test file labels: web
#include <gtest/gtest.h>

#include <vector>

#include "platform/pc/dac.h"
#include "platform/pc/screen.h"
#include "platform/platform.h"
#include "support/card_fixture.h"

TEST(Dac, WritesRunThroughEntriesKeepingSixBits) {
  Dac dac;
  dacPortOut(dac, dacWriteIndexPort, 255);
  for (int v : {0x41, 0x82, 0xFF, 7, 8, 9}) dacPortOut(dac, dacDataPort, v);
  EXPECT_EQ(dac.entries[255][0], 0x01);
  EXPECT_EQ(dac.entries[255][1], 0x02);
  EXPECT_EQ(dac.entries[255][2], 0x3F);
  // The index wraps from 255 to 0 after blue.
  EXPECT_EQ(dac.entries[0][0], 7);
  EXPECT_EQ(dac.entries[0][2], 9);
}

TEST(Dac, ReadsBackThreeComponentsPerEntryAndMoveOn) {
  Dac dac;
  dacPortOut(dac, dacWriteIndexPort, 12);
  for (int v : {10, 20, 30, 40, 50, 60}) dacPortOut(dac, dacDataPort, v);
  dacPortOut(dac, dacReadIndexPort, 12);
  std::vector<int> read;
  for (int i = 0; i < 6; ++i) read.push_back(dacPortIn(dac, dacDataPort));
  EXPECT_EQ(read, (std::vector<int>{10, 20, 30, 40, 50, 60}));
  // A write index set in between does not disturb reading.
  dacPortOut(dac, dacReadIndexPort, 13);
  dacPortOut(dac, dacWriteIndexPort, 0);
  EXPECT_EQ(dacPortIn(dac, dacDataPort), 40);
}

TEST(Dac, ShowsSixBitLevelsAsFullRange) {
  EXPECT_EQ(dacLevel(0), 0);
  EXPECT_EQ(dacLevel(63), 255);
  EXPECT_EQ(dacLevel(32), 130);
}

TEST(Screen, FillIsInclusiveAndClipped) {
  static Screen screen;
  screenClear(screen);
  screenFill(screen, 0, 460, 640, 480, 13);
  EXPECT_EQ(screen.pixels[459][0], 0);
  EXPECT_EQ(screen.pixels[460][0], 13);
  EXPECT_EQ(screen.pixels[479][639], 13);
  screenFill(screen, 5, 5, 5, 5, 3);
  EXPECT_EQ(screen.pixels[5][5], 3);
  EXPECT_EQ(screen.pixels[5][6], 0);
  screenFill(screen, -100, -100, -1, -1, 9);  // wholly outside: nothing
  EXPECT_EQ(screen.pixels[0][0], 0);
}

TEST(Screen, PlanarBlockDecodesBitsPerPlane) {
  static Screen screen;
  screenClear(screen);
  // Ten pixels wide (two bytes per plane), colour = x + y.
  const auto block = planarBlock(10, 3, [](int x, int y) { return (x + y) % 16; });
  const BlockSize size =
      screenDrawBlock(screen, 100, 50, block.data(), static_cast<long>(block.size()));
  EXPECT_EQ(size.width, 10);
  EXPECT_EQ(size.height, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 10; ++x) EXPECT_EQ(screen.pixels[50 + y][100 + x], (x + y) % 16);
  EXPECT_EQ(screen.pixels[50][110], 0);  // a small block covers only its own size
  EXPECT_EQ(screen.pixels[53][100], 0);
}

TEST(Screen, BlockIsClippedToScreenAndToItsBytes) {
  static Screen screen;
  screenClear(screen);
  const auto block = planarBlock(64, 40, [](int, int) { return 5; });
  screenDrawBlock(screen, 600, 460, block.data(), static_cast<long>(block.size()));
  EXPECT_EQ(screen.pixels[479][639], 5);
  EXPECT_EQ(screen.pixels[459][639], 0);
  screenDrawBlock(screen, -60, -30, block.data(), static_cast<long>(block.size()));
  EXPECT_EQ(screen.pixels[0][0], 5);
  EXPECT_EQ(screen.pixels[9][3], 5);
  EXPECT_EQ(screen.pixels[10][0], 0);
  // Only whole rows that the bytes hold are drawn: 2 rows of 32 bytes here.
  screenClear(screen);
  screenDrawBlock(screen, 0, 0, block.data(), 4 + 2 * 32 + 10);
  EXPECT_EQ(screen.pixels[1][0], 5);
  EXPECT_EQ(screen.pixels[2][0], 0);
  EXPECT_EQ(screenDrawBlock(screen, 0, 0, block.data(), 3).width, 0);
}

TEST(Screen, PrintDrawsWholeCellsWithColourZeroBehind) {
  static Screen screen;
  screenFill(screen, 0, 0, 639, 479, 7);
  screen.textColour = 15;
  screen.cursorRow = 3;
  screen.cursorColumn = 10;
  screenPrint(screen, "I ");
  int lit = 0;
  for (int y = 32; y < 48; ++y)
    for (int x = 72; x < 88; ++x) {
      EXPECT_TRUE(screen.pixels[y][x] == 0 || screen.pixels[y][x] == 15);
      lit += screen.pixels[y][x] == 15;
    }
  EXPECT_GT(lit, 8);                    // the I has pixels
  EXPECT_EQ(screen.pixels[31][72], 7);  // outside the cells untouched
  EXPECT_EQ(screen.pixels[40][88], 7);
  // Printing at the last row never scrolls the screen.
  screen.cursorRow = 30;
  screen.cursorColumn = 79;
  screenPrint(screen, "abcdef");
  EXPECT_EQ(screen.cursorRow, 31);
  EXPECT_EQ(screen.pixels[0][0], 7);
}
