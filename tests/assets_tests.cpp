// The card's picture files: the layouts the tools write, and the committed
// pictures (assets/ and the test card) equal to what their tools make afresh.
// Test file labels: none
#include <gtest/gtest.h>

#include <string>

#include "support/card_fixture.h"
#include "support/program_run.h"
#include "tools/convert/card_files.h"
#include "tools/convert/png_io.h"
#include "tools/picture/test_card.h"

namespace {

Bytes fileBytes(const std::string& path) {
  Bytes bytes;
  std::string error;
  EXPECT_TRUE(readFileBytes(path, bytes, error)) << error;
  return bytes;
}

uint32_t le(const Bytes& bytes, size_t at, int size) {
  uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes.at(at + i);
  return value;
}

int runTool(const std::string& tool, const std::string& folder) {
  const ProgramResult run = runProgram(tool, {folder});
  EXPECT_EQ(run.err, "") << tool;
  return run.exitCode;
}

IndexedImage testCardPicture(int width, int height) {
  IndexedImage image = makeIndexedImage(width, height, 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.pixels[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(testCardColour(x, y));
  return image;
}

// Both band files of a card folder as one 640 x 400 picture.
IndexedImage cardPicture(const std::string& folder) {
  IndexedImage picture = makeIndexedImage(pictureWidth, pictureHeight, 0);
  for (int band = 0; band < 2; ++band) {
    IndexedImage part;
    std::string error;
    EXPECT_TRUE(imageFromBandFile(fileBytes(folder + (band ? "/screenl.dat" : "/screenh.dat")),
                                  part, error))
        << error;
    EXPECT_EQ(part.width, pictureWidth);
    EXPECT_EQ(part.height, bandRows);
    if (part.pixels.size() != static_cast<size_t>(pictureWidth) * bandRows) continue;
    std::copy(part.pixels.begin(), part.pixels.end(),
              picture.pixels.begin() + static_cast<long>(band) * pictureWidth * bandRows);
  }
  return picture;
}

}  // namespace

// --- The palette file -------------------------------------------------------

TEST(PaletteFile, HeaderIsThatOfA16ColourBmpOfThePicture) {
  CardPalette palette{};
  for (int k = 0; k < 16; ++k)
    palette[k] = {static_cast<uint8_t>(4 * k), static_cast<uint8_t>(63 - 4 * k),
                  static_cast<uint8_t>(3 * k)};
  const Bytes file = paletteFile(palette, 640, 400);
  ASSERT_EQ(file.size(), 118u);
  EXPECT_EQ(file[0], 'B');
  EXPECT_EQ(file[1], 'M');
  // {offset, size, value}: file size, reserved, pixel offset, info header
  // size, width, height, planes, bits per pixel, compression, pixel bytes,
  // colours used, colours important.
  const uint32_t fields[][3] = {{2, 4, 118 + 128000}, {6, 4, 0},       {10, 4, 118}, {14, 4, 40},
                                {18, 4, 640},         {22, 4, 400},    {26, 2, 1},   {28, 2, 4},
                                {30, 4, 0},           {34, 4, 128000}, {46, 4, 16},  {50, 4, 16}};
  for (const auto& [offset, size, value] : fields)
    EXPECT_EQ(le(file, offset, static_cast<int>(size)), value) << "offset " << offset;
  for (int k = 0; k < 16; ++k) {
    EXPECT_EQ(file[54 + 4 * k], byteFromLevel(palette[k].blue)) << k;
    EXPECT_EQ(file[55 + 4 * k], byteFromLevel(palette[k].green)) << k;
    EXPECT_EQ(file[56 + 4 * k], byteFromLevel(palette[k].red)) << k;
    EXPECT_EQ(file[57 + 4 * k], 0) << k;
  }
  EXPECT_EQ(paletteFromFile(file)[7].red, 28);
  EXPECT_EQ(paletteFromFile(file)[7].green, 35);
  EXPECT_EQ(paletteFromFile(file)[7].blue, 21);
}

TEST(PaletteFile, RowsOfAnOddWidthArePaddedToFourBytes) {
  // 9 pixels of 4 bits = 4.5 bytes, padded to 8; three rows.
  const Bytes file = paletteFile(CardPalette{}, 9, 3);
  EXPECT_EQ(le(file, 34, 4), 24u);
  EXPECT_EQ(le(file, 2, 4), 118u + 24u);
}

TEST(PaletteFile, EveryLevelSurvivesTheCardsDivisionByFour) {
  for (int level = 0; level < 64; ++level) EXPECT_EQ(byteFromLevel(level) / 4, level);
  EXPECT_EQ(byteFromLevel(63), 255);  // a BMP viewer shows the full range
  EXPECT_EQ(byteFromLevel(0), 0);
}

// --- The band files ---------------------------------------------------------

TEST(BandFile, HeaderAndLengthOfAFullBand) {
  const Bytes file = bandFile(testCardPicture(640, 400), 200, 200);
  ASSERT_EQ(file.size(), 7u + 64004u);
  EXPECT_EQ(file[0], 0xFD);
  EXPECT_EQ(le(file, 1, 2), 0xA000u);
  EXPECT_EQ(le(file, 3, 2), 0u);
  EXPECT_EQ(le(file, 5, 2), 64004u);
  EXPECT_EQ(le(file, 7, 2), 640u);
  EXPECT_EQ(le(file, 9, 2), 200u);
}

TEST(BandFile, FourPlanesPerRowLeftmostPixelInBitSeven) {
  // One row of 16 pixels, pixel x of colour x: plane p's bit for pixel x is
  // bit p of x.
  IndexedImage row = makeIndexedImage(16, 1, 0);
  for (int x = 0; x < 16; ++x) row.pixels[x] = static_cast<uint8_t>(x);
  const Bytes block = imageBlock(row, 0, 1);
  const Bytes expected = {16, 0, 1, 0, 0x55, 0x55, 0x33, 0x33, 0x0F, 0x0F, 0x00, 0xFF};
  EXPECT_EQ(block, expected);
}

TEST(BandFile, RoundTripKeepsEveryPixel) {
  // A width that is no multiple of 8, and a full band of the test card.
  for (const auto& [width, height, first] : {std::tuple{13, 5, 0}, std::tuple{640, 400, 200}}) {
    const IndexedImage image = testCardPicture(width, height);
    IndexedImage back;
    std::string error;
    const int rows = height - first;
    ASSERT_TRUE(imageFromBandFile(bandFile(image, first, rows), back, error)) << error;
    ASSERT_EQ(back.width, width);
    ASSERT_EQ(back.height, rows);
    EXPECT_TRUE(std::equal(back.pixels.begin(), back.pixels.end(),
                           image.pixels.begin() + static_cast<long>(first) * width));
  }
}

TEST(BandFile, DamagedFilesAreRefused) {
  const Bytes good = bandFile(testCardPicture(16, 4), 0, 4);
  Bytes wrongMark = good, cutShort = good, shortLength = good;
  wrongMark[0] = 0xFE;
  cutShort.pop_back();
  shortLength[5] = static_cast<uint8_t>(shortLength[5] - 1);
  for (const Bytes& file : {wrongMark, cutShort, shortLength, Bytes{}}) {
    IndexedImage image;
    std::string error;
    EXPECT_FALSE(imageFromBandFile(file, image, error));
    EXPECT_FALSE(error.empty());
  }
}

// --- The test card ----------------------------------------------------------

TEST(TestCard, CommittedFilesEqualAFreshRun) {
  CardFolder folder;
  ASSERT_EQ(runTool(LARK_MAKETESTPICTURE, folder.path), 0);
  for (const char* name : {"image.pal", "screenh.dat", "screenl.dat"})
    EXPECT_EQ(fileBytes(folder.path + "/" + name),
              fileBytes(std::string(LARK_TEST_DATA) + "/testcard/" + name))
        << name;
}

TEST(TestCard, PixelsAndColoursAreTheDocumentedOnes) {
  const std::string folder = std::string(LARK_TEST_DATA) + "/testcard";
  const IndexedImage picture = cardPicture(folder);
  int wrong = 0;
  for (int y = 0; y < pictureHeight; ++y)
    for (int x = 0; x < pictureWidth; ++x) wrong += pixelAt(picture, x, y) != testCardColour(x, y);
  EXPECT_EQ(wrong, 0);
  const Bytes pal = fileBytes(folder + "/image.pal");
  ASSERT_EQ(pal.size(), 118u);
  const CardPalette palette = paletteFromFile(pal);
  for (int k = 0; k < 16; ++k) {
    EXPECT_EQ(palette[k].red, testCardRed(k)) << k;
    EXPECT_EQ(palette[k].green, testCardGreen(k)) << k;
    EXPECT_EQ(palette[k].blue, testCardBlue(k)) << k;
    EXPECT_EQ(pal[54 + 4 * k] & 3, k & 3) << k;  // the low bits the card drops
  }
}

// --- The card's own picture -------------------------------------------------

TEST(Assets, CommittedFilesEqualAFreshDrawing) {
  CardFolder folder;
  ASSERT_EQ(runTool(LARK_MAKEPICTURE, folder.path), 0);
  for (const char* name : {"image.pal", "screenh.dat", "screenl.dat"})
    EXPECT_EQ(fileBytes(folder.path + "/" + name), fileBytes(std::string(LARK_ASSETS) + "/" + name))
        << name << " differs: run the assets target";
  RgbImage fresh, committed;
  std::string error;
  ASSERT_TRUE(readPng(folder.path + "/card.png", fresh, error)) << error;
  ASSERT_TRUE(readPng(std::string(LARK_ASSETS) + "/card.png", committed, error)) << error;
  EXPECT_EQ(fresh.width, 640);
  EXPECT_EQ(fresh.height, 480);
  EXPECT_TRUE(fresh.rgb == committed.rgb) << "card.png differs: run the assets target";
}

TEST(Assets, PictureKeepsTheColourRoles) {
  const IndexedImage picture = cardPicture(LARK_ASSETS);
  const CardPalette palette = paletteFromFile(fileBytes(std::string(LARK_ASSETS) + "/image.pal"));
  int counts[16] = {};
  int waterTop = pictureHeight, waterBottom = -1;
  for (int y = 0; y < pictureHeight; ++y)
    for (int x = 0; x < pictureWidth; ++x) {
      const int c = pixelAt(picture, x, y);
      ++counts[c];
      if (c == 12 || c == 11 || c == 7) waterTop = std::min(waterTop, y), waterBottom = y;
    }
  EXPECT_EQ(counts[15], 0) << "colour 15 is the greeting's";
  for (int x = 0; x < pictureWidth; ++x) {
    EXPECT_EQ(pixelAt(picture, x, 0), 0) << "the top row meets the band of colour 0";
    EXPECT_EQ(pixelAt(picture, x, pictureHeight - 1), 13) << "the bottom row meets colour 13";
  }
  // The water colours all appear, in the lake only (its rows 258-340).
  for (const int c : {12, 11, 7}) EXPECT_GT(counts[c], 3000) << c;
  EXPECT_GE(waterTop, 258);
  EXPECT_LE(waterBottom, 340);
  // Colour 0 is a dark grey-blue, not black: the greeting starts close to it.
  const int c0[3] = {palette[0].red, palette[0].green, palette[0].blue};
  EXPECT_LE(*std::max_element(c0, c0 + 3) - *std::min_element(c0, c0 + 3), 4);
  EXPECT_GE(*std::min_element(c0, c0 + 3), 6);
  EXPECT_LE(*std::max_element(c0, c0 + 3), 24);
}

TEST(Assets, RipplesLieInTheOrderTheRotationMoves) {
  // Going down, one water colour gives way to the next of 12 -> 11 -> 7 ->
  // 12, so each rotation step moves every ripple one band toward the viewer.
  const IndexedImage picture = cardPicture(LARK_ASSETS);
  auto next = [](int c) { return c == 12 ? 11 : (c == 11 ? 7 : 12); };
  auto water = [](int c) { return c == 12 || c == 11 || c == 7; };
  int forward = 0, other = 0;
  for (int y = 0; y + 1 < pictureHeight; ++y)
    for (int x = 0; x < pictureWidth; ++x) {
      const int a = pixelAt(picture, x, y), b = pixelAt(picture, x, y + 1);
      if (!water(a) || !water(b) || a == b) continue;
      (b == next(a) ? forward : other)++;
    }
  EXPECT_GT(forward, 2000);
  EXPECT_LT(other, forward / 50) << forward;
}
