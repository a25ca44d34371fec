// larkconvert: a user's picture made into card files that keep the colour
// roles, scaled to cover the frame, and one-line errors for bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "support/card_fixture.h"
#include "support/program_run.h"
#include "tools/convert/card_files.h"
#include "tools/convert/convert.h"
#include "tools/convert/png_io.h"

namespace {

bool isWater(int c) {
  return c == 12 || c == 11 || c == 7;
}

// A small picture like a lake scene: a saturated blue sky on top, a
// green-to-brown middle, water in the lower left, brown earth along the
// bottom. 64 x 40; the water is columns 0-31 of rows 20-35.
RgbImage lakeScene() {
  RgbImage image{64, 40, std::vector<uint8_t>(64 * 40 * 3)};
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 64; ++x) {
      uint8_t* p = &image.rgb[(static_cast<size_t>(y) * 64 + x) * 3];
      int r = 40 + 3 * x, g = 140 - 2 * y, b = 60;  // land
      if (y < 10) r = 30, g = 80, b = 230;          // sky
      if (x < 32 && y >= 20 && y < 36) r = 20, g = 60 + 2 * x, b = 120 + 3 * (y - 20);
      if (y >= 36) r = 120, g = 70, b = 30;  // earth along the bottom
      p[0] = static_cast<uint8_t>(r), p[1] = static_cast<uint8_t>(g),
      p[2] = static_cast<uint8_t>(b);
    }
  return image;
}

RgbImage lakeMask() {
  RgbImage mask{64, 40, std::vector<uint8_t>(64 * 40 * 3, 0)};
  for (int y = 20; y < 36; ++y)
    for (int x = 0; x < 32; ++x)
      for (int c = 0; c < 3; ++c) mask.rgb[(static_cast<size_t>(y) * 64 + x) * 3 + c] = 255;
  return mask;
}

ConvertedCard convertLake(bool withMask) {
  const RgbImage scene = lakeScene();
  std::vector<uint8_t> water;
  std::string error;
  if (withMask) {
    EXPECT_TRUE(waterFromMask(lakeMask(), scene.width, scene.height, water, error)) << error;
  }
  return convertPicture(coverPicture(scene), water);
}

ProgramResult runConvert(const std::vector<std::string>& args) {
  return runProgram(LARK_CONVERT, args);
}

std::string writePicture(const std::string& folder, const std::string& name,
                         const RgbImage& image) {
  std::string error;
  EXPECT_TRUE(writePng(folder + "/" + name, image, error)) << error;
  return folder + "/" + name;
}

}  // namespace

TEST(Convert, WaterColoursOnlyUnderTheMaskAndNoColour15) {
  const ConvertedCard card = convertLake(true);
  ASSERT_EQ(card.picture.width, 640);
  ASSERT_EQ(card.picture.height, 400);
  // The 64 x 40 scene scales by 10: the water is columns 0-319 of rows
  // 200-359. Pixels within a few of its edge may go either way.
  int counts[16] = {}, dryInWater = 0, waterOnLand = 0;
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 640; ++x) {
      const int c = pixelAt(card.picture, x, y);
      ++counts[c];
      const bool inside = x < 316 && y >= 204 && y < 356;
      const bool outside = x >= 324 || y < 196 || y >= 364;
      dryInWater += inside && !isWater(c);
      waterOnLand += outside && isWater(c);
    }
  EXPECT_EQ(dryInWater, 0);
  EXPECT_EQ(waterOnLand, 0);
  EXPECT_EQ(counts[15], 0);
  for (const int c : {12, 11, 7}) EXPECT_GT(counts[c], 10000) << c;
  // The three water colours differ, darkest in 12, lightest in 7.
  auto light = [&](int k) {
    const CardColour& c = card.palette[k];
    return 0.299 * c.red + 0.587 * c.green + 0.114 * c.blue;
  };
  EXPECT_LT(light(12), light(11));
  EXPECT_LT(light(11), light(7));
}

TEST(Convert, WithoutAMaskNoWaterColoursAppear) {
  const ConvertedCard card = convertLake(false);
  int water = 0;
  for (const uint8_t c : card.picture.pixels) water += isWater(c) || c == 15;
  EXPECT_EQ(water, 0);
}

TEST(Convert, BandColoursComeFromTheTopAndBottomRows) {
  const ConvertedCard card = convertLake(true);
  // Colour 0 from the blue sky, made nearly grey and not black, so that the
  // greeting starts close to it.
  const CardColour c0 = card.palette[0];
  const int c0Levels[3] = {c0.red, c0.green, c0.blue};
  EXPECT_LE(*std::max_element(c0Levels, c0Levels + 3) - *std::min_element(c0Levels, c0Levels + 3),
            6);
  EXPECT_GE(*std::min_element(c0Levels, c0Levels + 3), 6);
  EXPECT_LE(*std::max_element(c0Levels, c0Levels + 3), 24);
  EXPECT_GT(c0.blue, c0.red) << "keeps a hint of the sky's blue";
  // Colour 13 is the brown earth of the bottom rows (120, 70, 30 of 255).
  EXPECT_NEAR(card.palette[13].red, 30, 1);
  EXPECT_NEAR(card.palette[13].green, 17, 1);
  EXPECT_NEAR(card.palette[13].blue, 7, 1);
  EXPECT_EQ(pixelAt(card.picture, 320, 399), 13);
  EXPECT_EQ(card.palette[15].red, c0.red);
  EXPECT_EQ(card.palette[15].green, c0.green);
  EXPECT_EQ(card.palette[15].blue, c0.blue);
}

TEST(Convert, RipplesFollowTheRotationOrderDownward) {
  auto next = [](int c) { return c == 12 ? 11 : (c == 11 ? 7 : 12); };
  int forward = 0, other = 0;
  for (int y = 0; y + 1 < 400; ++y)
    for (int x = 0; x < 640; x += 3) {
      const int a = rippleColour(x, y), b = rippleColour(x, y + 1);
      if (a != b) (b == next(a) ? forward : other)++;
    }
  EXPECT_GT(forward, 10000);
  EXPECT_EQ(other, 0);
}

TEST(Convert, ScalingCoversTheFrameAroundTheCentre) {
  // Three stripes across the long side: only the middle one survives the crop.
  struct Case {
    int width, height;
    bool alongWidth;
  };
  for (const Case& c : {Case{20, 100, false}, Case{200, 10, true}}) {
    RgbImage image{c.width, c.height,
                   std::vector<uint8_t>(static_cast<size_t>(c.width) * c.height * 3)};
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        const int third = c.alongWidth ? x * 3 / c.width : y * 3 / c.height;
        image.rgb[(static_cast<size_t>(y) * c.width + x) * 3 + third] = 255;
      }
    const FloatImage cover = coverPicture(image);
    ASSERT_EQ(cover.width, 640);
    ASSERT_EQ(cover.height, 400);
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{639, 399}, std::pair{320, 200}}) {
      const float* p = &cover.values[(static_cast<size_t>(y) * 640 + x) * 3];
      EXPECT_LT(p[0], 0.02f) << c.width << "x" << c.height << " at " << x << "," << y;
      EXPECT_GT(p[1], 0.98f) << c.width << "x" << c.height << " at " << x << "," << y;
      EXPECT_LT(p[2], 0.02f) << c.width << "x" << c.height << " at " << x << "," << y;
    }
  }
}

TEST(Convert, ToolWritesTheThreeCardFiles) {
  CardFolder folder;
  const std::string picture = writePicture(folder.path, "scene.png", lakeScene());
  const std::string mask = writePicture(folder.path, "mask.png", lakeMask());
  const ProgramResult run =
      runConvert({"--mask", mask, picture, folder.path, "--preview", folder.path + "/shown.png"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::pair<const char*, size_t> files[] = {
      {"image.pal", 118}, {"screenh.dat", 64011}, {"screenl.dat", 64011}};
  for (const auto& [name, size] : files) {
    Bytes bytes;
    std::string error;
    ASSERT_TRUE(readFileBytes(folder.path + "/" + name, bytes, error)) << error;
    EXPECT_EQ(bytes.size(), size) << name;
  }
  RgbImage shown;
  std::string error;
  ASSERT_TRUE(readPng(folder.path + "/shown.png", shown, error)) << error;
  EXPECT_EQ(shown.width, 640);
  EXPECT_EQ(shown.height, 480);
}

TEST(Convert, BadInputGivesOneLineAndExitCode1) {
  CardFolder folder;
  const std::string picture = writePicture(folder.path, "scene.png", lakeScene());
  const std::string wrongMask =
      writePicture(folder.path, "small.png", RgbImage{8, 8, std::vector<uint8_t>(8 * 8 * 3, 255)});
  folder.write("notes.png", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g', '\n'});
  Bytes cut;
  std::string error;
  ASSERT_TRUE(readFileBytes(picture, cut, error));
  cut.resize(cut.size() / 2);
  folder.write("cut.png", cut);
  const std::string& p = picture;
  const std::string& out = folder.path;
  const std::vector<std::string> cases[] = {
      {folder.path + "/missing.png", out},  // no such file
      {folder.path + "/notes.png", out},    // not a PNG
      {folder.path + "/cut.png", out},      // cut short
      {"--mask", wrongMask, p, out},        // mask of another size
      {"--mask", folder.path + "/missing.png", p, out},
      {p, folder.path + "/no/such/folder"},              // output cannot be written
      {p},                                               // no output folder
      {"--frobnicate", p, out},                          // unknown option
      {"--greeting", folder.path + "/cut.png", p, out},  // not text
      {"--greeting", folder.path + "/missing.txt", out},
  };
  for (const std::vector<std::string>& args : cases) {
    const std::string arguments = testing::PrintToString(args);
    const ProgramResult run = runConvert(args);
    EXPECT_EQ(run.exitCode, 1) << arguments;
    EXPECT_EQ(run.err.rfind("larkconvert: ", 0), 0u) << arguments << ": " << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << arguments << ": " << run.err;
  }
}

// The greeting is checked before any file is written, and copied as it is.
TEST(Convert, ToolPutsTheGreetingInTheCardFolder) {
  CardFolder folder;
  const std::string picture = writePicture(folder.path, "scene.png", lakeScene());
  const std::string text = "Šťastný nový rok!\r\nPF 2027\n";
  folder.write("mine.txt", Bytes(text.begin(), text.end()));
  folder.write("bad.txt", {'o', 'k', '\n', 'x', '\t', 'y', '\n'});
  const std::string card = folder.path + "/card";
  std::filesystem::create_directory(card);
  ProgramResult run = runConvert({"--greeting", folder.path + "/bad.txt", picture, card});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "larkconvert: " + folder.path +
                         "/bad.txt: line 2, character 2: the card's font has no U+0009\n");
  EXPECT_TRUE(std::filesystem::is_empty(card));
  run = runConvert({"--greeting", folder.path + "/mine.txt", picture, card});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  Bytes copied;
  std::string error;
  ASSERT_TRUE(readFileBytes(card + "/greeting.txt", copied, error)) << error;
  EXPECT_EQ(std::string(copied.begin(), copied.end()), text);
  EXPECT_TRUE(std::filesystem::exists(card + "/image.pal"));
  // A greeting alone goes into a card folder that is already there.
  std::filesystem::remove(card + "/greeting.txt");
  run = runConvert({"--greeting", folder.path + "/mine.txt", card});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ASSERT_TRUE(readFileBytes(card + "/greeting.txt", copied, error)) << error;
  EXPECT_EQ(std::string(copied.begin(), copied.end()), text);
}

TEST(Convert, HelpDescribesTheUsage) {
  CardFolder folder;
  const ProgramResult run = runConvert({"--help"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out.rfind("usage: larkconvert", 0), 0u) << run.out;
  EXPECT_NE(run.out.find("--mask"), std::string::npos);
  EXPECT_NE(run.out.find("--greeting"), std::string::npos);
}
