// larkconvert: a user's picture made into card files that keep the colour
// roles, scaled to cover the frame, and one-line errors for bad input.
// Test file labels: none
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
#include "tools/convert/songs.h"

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
  // Colour 0 is a dark frame (how it lets the greeting be read is checked on
  // the card's screen below).
  const CardColour c0 = card.palette[0];
  EXPECT_LE(std::max({c0.red, c0.green, c0.blue}), 12);
  // Colour 13 is the brown earth of the bottom rows (120, 70, 30 of 255) as
  // the card shows it, at 0.9 of its levels: 120 / 255 x 63 / 0.9 = 33.
  EXPECT_NEAR(card.palette[13].red, 33, 1);
  EXPECT_NEAR(card.palette[13].green, 19, 1);
  EXPECT_NEAR(card.palette[13].blue, 8, 1);
  EXPECT_EQ(pixelAt(card.picture, 320, 399), 13);
  EXPECT_EQ(card.palette[15].red, c0.red);
  EXPECT_EQ(card.palette[15].green, c0.green);
  EXPECT_EQ(card.palette[15].blue, c0.blue);
}

// WCAG's contrast ratio of two 8-bit sRGB colours.
double wcagContrast(const uint8_t* a, const uint8_t* b) {
  auto luminance = [](const uint8_t* c) {
    double sum = 0;
    const double weight[3] = {0.2126, 0.7152, 0.0722};
    for (int k = 0; k < 3; ++k) {
      const double s = c[k] / 255.0;
      sum += weight[k] * (s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4));
    }
    return sum;
  };
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Whatever the picture, the greeting of a made card can be read: on the
// card's own screen, while the first line holds, its letters stand out from
// the band behind them by at least 4.5:1.
TEST(Convert, GreetingIsLegibleOnEveryPicture) {
  struct Case {
    const char* name;
    uint8_t top[3], rest[3];  // the picture's top quarter and the rest
  };
  const Case cases[] = {
      {"white", {255, 255, 255}, {255, 255, 255}},    {"black", {0, 0, 0}, {0, 0, 0}},
      {"mid grey", {128, 128, 128}, {128, 128, 128}}, {"blue sky", {40, 90, 230}, {30, 120, 40}},
      {"red", {230, 20, 20}, {200, 30, 30}},          {"yellow", {250, 240, 40}, {250, 220, 60}},
      {"dark blue", {0, 0, 90}, {0, 0, 60}},          {"pale sky", {200, 220, 255}, {90, 60, 30}},
  };
  CardFolder folder;
  const std::string text = "MMMM Happy New Year MMMM\n";
  folder.write("greeting.txt", Bytes(text.begin(), text.end()));
  for (const Case& c : cases) {
    RgbImage picture{160, 100, std::vector<uint8_t>(160 * 100 * 3)};
    for (size_t i = 0; i < 160 * 100; ++i)
      std::memcpy(&picture.rgb[3 * i], i < 160 * 25 ? c.top : c.rest, 3);
    const std::string path = writePicture(folder.path, "picture.png", picture);
    ASSERT_EQ(runConvert({path, folder.path}).exitCode, 0) << c.name;
    const ProgramResult run =
        runProgram(programPath("larkmute"), {"--sim", "--screenshot-at", "3", "shot.png"});
    ASSERT_EQ(run.exitCode, 0) << c.name << ": " << run.err;
    RgbImage shot;
    std::string error;
    ASSERT_TRUE(readPng(folder.path + "/shot.png", shot, error)) << error;
    const uint8_t* band = &shot.rgb[(2 * 640 + 2) * 3];
    // The letters: the pixels of the text row that differ from the band.
    double lowest = 99;
    int letters = 0;
    for (int y = 32; y < 48; ++y)
      for (int x = 72; x < 552; ++x) {
        const uint8_t* p = &shot.rgb[(static_cast<size_t>(y) * 640 + x) * 3];
        if (std::memcmp(p, band, 3) == 0) continue;
        ++letters;
        lowest = std::min(lowest, wcagContrast(p, band));
      }
    EXPECT_GT(letters, 300) << c.name << ": the line is shown";
    EXPECT_GE(lowest, 4.5) << c.name;
  }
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
  // Decoded elsewhere (the card maker has the browser's RGBA), the picture
  // is scaled to the same values.
  EXPECT_EQ(coverPicture(rgbOverWhite(pixels.data(), 64, 40)).values, rows.values);
}

// A JPEG stored on its side or mirrored, as cameras write them, is turned
// upright by its EXIF orientation tag, and so is its mask. The stored rows
// are laid out here from the tag's meaning (which side of the picture the
// first stored row and the first stored column show).
TEST(Convert, JpegOrientationTurnsThePictureAndTheMaskUpright) {
  enum Side { top, bottom, left, right };
  struct Case {
    int orientation;
    Side firstRow, firstColumn;
  };
  const Case cases[] = {{1, top, left}, {2, top, right}, {3, bottom, right}, {4, bottom, left},
                        {5, left, top}, {6, right, top}, {7, right, bottom}, {8, left, bottom}};
  // Shown upright: 96 x 60 (the card's shape, so nothing is cropped), its
  // quarters red, green (top right), blue (bottom left) and white.
  const int w = 96, h = 60;
  const uint8_t quarters[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
  auto shown = [&](int x, int y) { return quarters[(y >= h / 2) * 2 + (x >= w / 2)]; };
  CardFolder folder;
  for (const Case& c : cases) {
    const bool onSide = c.firstRow == left || c.firstRow == right;
    const int sw = onSide ? h : w, sh = onSide ? w : h;
    std::vector<uint8_t> stored(static_cast<size_t>(sw) * sh * 3), mask(stored.size());
    for (int sy = 0; sy < sh; ++sy)
      for (int sx = 0; sx < sw; ++sx) {
        int x = 0, y = 0;
        if (onSide) {
          x = c.firstRow == left ? sy : w - 1 - sy;
          y = c.firstColumn == top ? sx : h - 1 - sx;
        } else {
          y = c.firstRow == top ? sy : h - 1 - sy;
          x = c.firstColumn == left ? sx : w - 1 - sx;
        }
        const size_t i = (static_cast<size_t>(sy) * sw + sx) * 3;
        std::memcpy(&stored[i], shown(x, y), 3);
        std::memset(&mask[i], x < w / 2 && y < h / 2 ? 255 : 0, 3);
      }
    const std::string name = folder.path + "/turned" + std::to_string(c.orientation);
    std::string error;
    ASSERT_TRUE(writeJpeg(name + ".jpg", sw, sh, stored.data(), 95, error, c.orientation));
    ASSERT_TRUE(writeJpeg(name + "-mask.jpg", sw, sh, mask.data(), 95, error, c.orientation));
    FloatImage picture;
    int width = 0, height = 0;
    ASSERT_TRUE(coverPictureFile(name + ".jpg", picture, width, height, error)) << error;
    EXPECT_EQ(width, w) << "orientation " << c.orientation;
    EXPECT_EQ(height, h) << "orientation " << c.orientation;
    for (int q = 0; q < 4; ++q) {
      const int x = q % 2 ? 480 : 160, y = q / 2 ? 300 : 100;
      const float* p = &picture.values[(static_cast<size_t>(y) * 640 + x) * 3];
      for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(p[k] * 255, quarters[q][k], 12)
            << "orientation " << c.orientation << ", quarter " << q << ", component " << k;
    }
    std::vector<uint8_t> water;
    ASSERT_TRUE(waterFromMaskFile(name + "-mask.jpg", w, h, water, error)) << error;
    EXPECT_EQ(water[100 * 640 + 160], 1) << "orientation " << c.orientation;
    EXPECT_EQ(water[100 * 640 + 480] + water[300 * 640 + 160] + water[300 * 640 + 480], 0)
        << "orientation " << c.orientation;
  }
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

// One line on success says what the card holds; the song (the card's own by
// default) goes into the folder with the effects module, none makes the card
// silent; a greeting alone makes a missing folder, the card's own picture.
TEST(Convert, ToolSaysWhatItMadeAndPutsTheSong) {
  CardFolder folder;
  const std::string picture = writePicture(folder.path, "scene.png", lakeScene());
  const std::string mask = writePicture(folder.path, "mask.png", lakeMask());
  const std::string text = "PF 2027\nVeselé Vánoce\n";
  folder.write("mine.txt", Bytes(text.begin(), text.end()));
  const std::string card = folder.path + "/card", greeted = folder.path + "/cards/greeted";
  auto same = [](const std::string& a, const std::string& b) {
    return readText(a) == readText(b) && !readText(a).empty();
  };
  const std::string assets = LARK_ASSETS;
  ProgramResult run = runConvert({"--mask", mask, picture, card});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, card +
                         ": 15 colours, water: yes, greeting: the built-in 22 lines, "
                         "song: auld-lang-syne\n");
  EXPECT_TRUE(same(card + "/adlib.s3m", assets + "/adlib.s3m"));
  EXPECT_TRUE(same(card + "/effects.s3m", assets + "/effects.s3m"));
  run = runConvert({"--song", "none", "--greeting", folder.path + "/mine.txt", picture, card});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, card + ": 12 colours, water: no, greeting: 2 lines, song: none\n");
  EXPECT_FALSE(std::filesystem::exists(card + "/adlib.s3m"));
  EXPECT_FALSE(std::filesystem::exists(card + "/effects.s3m"));
  run = runConvert({"--greeting", folder.path + "/mine.txt", greeted});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, greeted +
                         ": the card's own picture, greeting: 2 lines, song: the card's "
                         "own, auld-lang-syne\n");
  EXPECT_TRUE(same(greeted + "/greeting.txt", folder.path + "/mine.txt"));
  EXPECT_FALSE(std::filesystem::exists(greeted + "/image.pal"));
  EXPECT_FALSE(std::filesystem::exists(greeted + "/adlib.s3m"));  // the card's own plays
  // Each further song by its name.
  for (const char* song : {"jingle-bells", "merry-christmas", "jasmine-flower"}) {
    run = runConvert({"--song", song, "--greeting", folder.path + "/mine.txt", greeted});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out,
              greeted + ": the card's own picture, greeting: 2 lines, song: " + song + "\n");
    EXPECT_TRUE(same(greeted + "/adlib.s3m", assets + "/" + song + ".s3m")) << song;
    EXPECT_TRUE(same(greeted + "/effects.s3m", assets + "/effects.s3m")) << song;
  }
  struct Wrong {
    std::vector<std::string> args;
    std::string message;
  };
  const Wrong wrong[] = {
      {{"--song", "polka", picture, card},
       "there is no song polka (the songs: auld-lang-syne, jingle-bells, merry-christmas, "
       "jasmine-flower, none) (try --help)"},
      {{"--song", "none", "--greeting", folder.path + "/mine.txt", greeted},
       "--song none needs a picture: a folder without one plays the card's own song (try "
       "--help)"},
  };
  for (const Wrong& w : wrong) {
    run = runConvert(w.args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, "larkconvert: " + w.message + "\n");
  }
}

TEST(Convert, HelpDescribesTheUsage) {
  CardFolder folder;
  const ProgramResult run = runConvert({"--help"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out.rfind("Usage: larkconvert", 0), 0u) << run.out;
  EXPECT_NE(run.out.find("--mask"), std::string::npos);
  EXPECT_NE(run.out.find("--greeting"), std::string::npos);
  for (const SongChoice& song : songChoices) EXPECT_NE(run.out.find(song.name), std::string::npos);
}

namespace {

Bytes textBytes(const std::string& text) {
  return {text.begin(), text.end()};
}

// Standard base64, as the card page carries its files.
std::string base64Of(const std::string& bytes) {
  static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    uint32_t v = 0;
    for (size_t k = 0; k < 3; ++k)
      v = v << 8 | (i + k < bytes.size() ? static_cast<uint8_t>(bytes[i + k]) : 0);
    for (size_t k = 0; k < 4; ++k)
      out += k <= bytes.size() - i ? digits[(v >> (18 - 6 * k)) & 63] : '=';
  }
  return out;
}

// The notes a trace's FM writes start (key-on in registers B0-B8).
int keyOnsIn(const std::vector<std::string>& lines) {
  int count = 0, reg = -1;
  for (const std::string& line : lines) {
    const std::string text = afterTime(line);
    if (text.rfind("out 388 ", 0) == 0) reg = std::stoi(text.substr(8), nullptr, 16);
    if (text.rfind("out 389 ", 0) == 0 && reg >= 0xB0 && reg <= 0xB8 &&
        (std::stoi(text.substr(8), nullptr, 16) & 0x20))
      ++count;
  }
  return count;
}

}  // namespace

// A folder holding only greeting.txt is a card: the card's own picture and
// song with those words, in both programs and in the page larkpack makes.
TEST(Convert, AFolderWithOnlyAGreetingIsTheCardsOwnPictureWithIt) {
  CardFolder folder;
  ASSERT_EQ(
      runProgram(programPath("larkmute"), {"--sim", "--screenshot-at", "3", "own.png"}).exitCode,
      0);
  folder.write("greeting.txt", textBytes("Veselé Vánoce\n"));
  const std::string line =
      "print \"" + std::string(23, ' ') + "Veselé Vánoce" + std::string(24, ' ') + "\"";
  for (const char* program : {"larkmute", "larkcard"}) {
    const ProgramResult run = runProgram(
        programPath(program),
        {"--sim", "--key-at", "8", "--trace", "trace.txt", "--screenshot-at", "30", "ignored.png"});
    ASSERT_EQ(run.exitCode, 0) << program << ": " << run.err;
    const std::vector<std::string> lines = splitLines(readText("trace.txt"));
    EXPECT_FALSE(linesWith(lines, line).empty()) << program << ": the folder's line is printed";
    EXPECT_TRUE(linesWith(lines, "print \"" + std::string(13, ' ') + "Preju").empty()) << program;
    EXPECT_EQ(keyOnsIn(lines) > 0, std::string(program) == "larkcard") << program;
  }
  // Apart from the greeting's row, the screen is the card's own.
  ASSERT_EQ(
      runProgram(programPath("larkmute"), {"--sim", "--screenshot-at", "3", "shot.png"}).exitCode,
      0);
  RgbImage ownShot, shot;
  std::string error;
  ASSERT_TRUE(readPng("own.png", ownShot, error)) << error;
  ASSERT_TRUE(readPng("shot.png", shot, error)) << error;
  ASSERT_EQ(shot.rgb.size(), ownShot.rgb.size());
  const size_t pictureStart = 60 * 640 * 3;
  EXPECT_TRUE(std::equal(shot.rgb.begin() + pictureStart, shot.rgb.end(),
                         ownShot.rgb.begin() + pictureStart));
  EXPECT_FALSE(std::equal(shot.rgb.begin(), shot.rgb.begin() + pictureStart, ownShot.rgb.begin()))
      << "the greeting's row shows other words";
  // The page: the card's own picture and song files with the folder's greeting.
  folder.write("page.html",
               textBytes("<html><script id=\"lark-files\" type=\"application/json\">{}</script>"));
  const ProgramResult pack =
      runProgram(LARK_LARKPACK, {".", "-o", "card.html", "--template", "page.html"});
  ASSERT_EQ(pack.exitCode, 0) << pack.err;
  const std::string page = readText("card.html");
  for (const char* name : {"image.pal", "screenh.dat", "screenl.dat", "adlib.s3m", "effects.s3m"})
    EXPECT_NE(page.find("\"" + std::string(name) + "\":\"" +
                        base64Of(readText(std::string(LARK_ASSETS) + "/" + name)) + "\""),
              std::string::npos)
        << name;
  EXPECT_NE(page.find("\"greeting.txt\":\"" + base64Of("Veselé Vánoce\n") + "\""),
            std::string::npos);
}
