// larkconvert: a user's picture made into card files that keep the colour
// roles, scaled to cover the frame, and one-line errors for bad input.
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "support/card_fixture.h"
#include "support/program_run.h"
#include "tools/convert/card_files.h"
#include "tools/convert/convert.h"
#include "tools/convert/picture_reader.h"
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

// Bad input ends the tool with one line: status 1 for a file it cannot use,
// naming the file and what is wrong with it, 2 for a wrong command line.
TEST(Convert, BadInputGivesOneLine) {
  CardFolder folder;
  const std::string& f = folder.path;
  const std::string picture = writePicture(f, "scene.png", lakeScene());
  const std::string wrongMask =
      writePicture(f, "small.png", RgbImage{64, 48, std::vector<uint8_t>(64 * 48 * 3, 255)});
  writePicture(f, "tiny.png", RgbImage{63, 40, std::vector<uint8_t>(63 * 40 * 3, 255)});
  writePicture(f, "flat.png", RgbImage{64, 39, std::vector<uint8_t>(64 * 39 * 3, 255)});
  folder.write("notes.png", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g', '\n'});
  Bytes cut;
  std::string error;
  ASSERT_TRUE(readFileBytes(picture, cut, error));
  cut.resize(cut.size() / 2);
  folder.write("cut.png", cut);
  const RgbImage scene = lakeScene();
  ASSERT_TRUE(writeJpeg(f + "/scene.jpg", scene.width, scene.height, scene.rgb.data(), 90, error));
  ASSERT_TRUE(readFileBytes(f + "/scene.jpg", cut, error));
  cut.resize(cut.size() / 2);
  folder.write("cut.jpg", cut);
  const std::string& p = picture;
  const std::string out = f + "/card";
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;  // after "larkconvert: "; empty: any one line
  };
  const Case cases[] = {
      {{f + "/missing.png", out}, 1, f + "/missing.png: No such file or directory"},
      {{f + "/notes.png", out}, 1, f + "/notes.png: not a PNG or JPEG picture"},
      {{f + "/cut.png", out}, 1, f + "/cut.png: the PNG file is damaged or cut short (Read Error)"},
      {{f + "/cut.jpg", out},
       1,
       f + "/cut.jpg: the JPEG file is damaged or cut short (Premature end of JPEG file)"},
      {{f + "/tiny.png", out},
       1,
       f + "/tiny.png: the picture is 63 x 40; a card needs at least 64 x 40"},
      {{f + "/flat.png", out},
       1,
       f + "/flat.png: the picture is 64 x 39; a card needs at least 64 x 40"},
      {{"--mask", wrongMask, p, out}, 1, wrongMask + ": the mask is 64 x 48, the picture 64 x 40"},
      {{"--mask", f + "/missing.png", p, out}, 1, f + "/missing.png: No such file or directory"},
      {{p, f + "/notes.png/card"},
       1,
       "cannot make the folder " + f + "/notes.png/card: Not a directory"},
      {{"--greeting", f + "/missing.txt", out}, 1, ""},
      {{"--greeting", f + "/cut.png", p, out}, 1, ""},  // not text
      {{p}, 2, "a picture and an output folder are needed (try --help)"},
      {{"--frobnicate", p, out}, 2, "unknown option --frobnicate (try --help)"},
      {{p, out, "more"}, 2, "unexpected argument more (try --help)"},
  };
  for (const Case& c : cases) {
    const std::string arguments = testing::PrintToString(c.args);
    const ProgramResult run = runConvert(c.args);
    EXPECT_EQ(run.exitCode, c.status) << arguments;
    if (!c.message.empty()) {
      EXPECT_EQ(run.err, "larkconvert: " + c.message + "\n");
    }
    EXPECT_EQ(run.err.rfind("larkconvert: ", 0), 0u) << arguments << ": " << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << arguments << ": " << run.err;
    EXPECT_FALSE(std::filesystem::exists(out)) << arguments;
  }
}

// A picture read a row at a time from its file is scaled exactly as the
// whole picture is; a JPEG of it comes out close; transparency is white.
TEST(Convert, PicturesFromPngAndJpegFiles) {
  CardFolder folder;
  const RgbImage scene = lakeScene();
  const FloatImage whole = coverPicture(scene);
  const std::string png = writePicture(folder.path, "scene.png", scene);
  std::string error;
  FloatImage rows;
  int width = 0, height = 0;
  ASSERT_TRUE(coverPictureFile(png, rows, width, height, error)) << error;
  EXPECT_EQ(width, 64);
  EXPECT_EQ(height, 40);
  EXPECT_EQ(rows.values, whole.values);
  const std::string jpeg = folder.path + "/scene.jpg";
  ASSERT_TRUE(writeJpeg(jpeg, scene.width, scene.height, scene.rgb.data(), 95, error));
  ASSERT_TRUE(coverPictureFile(jpeg, rows, width, height, error)) << error;
  ASSERT_EQ(rows.values.size(), whole.values.size());
  double difference = 0;
  for (size_t i = 0; i < rows.values.size(); ++i)
    difference += std::fabs(rows.values[i] - whole.values[i]);
  EXPECT_LT(difference / static_cast<double>(rows.values.size()), 0.03);
  // Half transparent black over white is mid grey; fully transparent, white.
  png_image rgba;
  std::memset(&rgba, 0, sizeof rgba);
  rgba.version = PNG_IMAGE_VERSION;
  rgba.width = 64, rgba.height = 40, rgba.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> pixels(64 * 40 * 4, 0);
  for (size_t i = 0; i < 64 * 20; ++i) pixels[4 * i + 3] = 128;  // the top half
  const std::string clear = folder.path + "/clear.png";
  ASSERT_TRUE(png_image_write_to_file(&rgba, clear.c_str(), 0, pixels.data(), 0, nullptr));
  ASSERT_TRUE(coverPictureFile(clear, rows, width, height, error)) << error;
  EXPECT_NEAR(rows.values[3 * (10 * 640 + 320)], 127 / 255.0f, 0.01);
  EXPECT_NEAR(rows.values[3 * (390 * 640 + 320)], 1.0f, 1e-6);
}

// The output folder is made when it is missing, with the folders above it.
TEST(Convert, ToolMakesTheOutputFolder) {
  CardFolder folder;
  const std::string picture = writePicture(folder.path, "scene.png", lakeScene());
  const std::string card = folder.path + "/cards/new";
  const ProgramResult run = runConvert({picture, card});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  for (const char* name : {"image.pal", "screenh.dat", "screenl.dat"})
    EXPECT_TRUE(std::filesystem::exists(card + "/" + name)) << name;
}

// The greeting is checked before any file is written, and copied as it is.
TEST(Convert, ToolPutsTheGreetingInTheCardFolder) {
  CardFolder folder;
  const std::string picture = writePicture(folder.path, "scene.png", lakeScene());
  const std::string text = "Šťastný nový rok!\r\nPF 2027\n";
  folder.write("mine.txt", Bytes(text.begin(), text.end()));
  folder.write("bad.txt", {'o', 'k', '\n', 'x', '\a', 'y', '\n'});
  const std::string card = folder.path + "/card";
  std::filesystem::create_directory(card);
  ProgramResult run = runConvert({"--greeting", folder.path + "/bad.txt", picture, card});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err,
            "larkconvert: " + folder.path +
                "/bad.txt: line 2, column 2: the control character U+0007 cannot be shown\n");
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
  EXPECT_EQ(run.out.rfind("Usage: larkconvert", 0), 0u) << run.out;
  EXPECT_NE(run.out.find("--mask"), std::string::npos);
  EXPECT_NE(run.out.find("--greeting"), std::string::npos);
}
