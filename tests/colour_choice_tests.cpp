// The colour choices of a made card that must come out alike in larkconvert
// and in the maker's page: the band's contrast at its limit, the highlights
// brought within the card's light, and the dots refined as the eye sees
// them. Run by the desktop build and, compiled to wasm, by the web preset.
// Test file labels: web
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tools/convert/band_colour.h"
#include "tools/convert/convert.h"
#include "tools/convert/quantise.h"
#include "tools/convert/refine_dots.h"

namespace {

// The bands whose greeting contrast lies nearest to 4.5:1 from below and
// from above of all colour 0s, and the linear light of a few 8-bit values,
// as exact arithmetic (50 digits) gives them.
TEST(ColourChoice, BandContrastIsDecidedRightAtTheLimit) {
  struct Band {
    CardColour c0;
    double exact;
  };
  for (const Band& band :
       {Band{{36, 60, 37}, 4.4999712003189448}, Band{{18, 51, 7}, 4.5000353574324751},
        Band{{33, 54, 25}, 4.4999396048146964}}) {
    const double contrast = greetingContrast(band.c0);
    EXPECT_NEAR(contrast, band.exact, 1e-12) << int(band.c0.red) << " " << int(band.c0.green);
    EXPECT_EQ(contrast >= legibleContrast, band.exact >= 4.5);
  }
  struct Light {
    uint8_t value;
    double exact;
  };
  for (const Light& light :
       {Light{0, 0.0}, Light{10, 0.003035269835488375}, Light{11, 0.0033465357638991586},
        Light{128, 0.21586050011389915}, Light{231, 0.7991027380144087}, Light{255, 1.0}})
    EXPECT_NEAR(byteLight(light.value), light.exact, 1e-15) << int(light.value);
}

TEST(ColourChoice, HighlightsAreBroughtWithinTheShownLightKeepingTheirHue) {
  const float top = 231.0f / 255;
  // Within the light: unchanged, exactly.
  const Colour3 dim{0.2f, 0.5f, top};
  const Colour3 same = withinShownLight(dim, top);
  EXPECT_EQ(same.r, dim.r);
  EXPECT_EQ(same.g, dim.g);
  EXPECT_EQ(same.b, dim.b);
  const Colour3 white = withinShownLight({1, 1, 1}, top);
  EXPECT_FLOAT_EQ(white.r, top);
  EXPECT_FLOAT_EQ(white.b, top);
  // A light sky blue: clipped alone it would be (0.78, top, top), nearly
  // grey-cyan; brought down it stays as much bluer than green as green is
  // than red, within the light.
  const Colour3 sky = withinShownLight({0.78f, 0.88f, 1.0f}, top);
  EXPECT_FLOAT_EQ(sky.b, top);
  EXPECT_LT(sky.g, top - 0.05f);
  EXPECT_LT(sky.r, sky.g - 0.05f);
  EXPECT_GE(sky.r, 0.0f);
}

// A width x height picture, each pixel from colourAt(x, y).
template <class F>
std::vector<Colour3> picture(int width, int height, F colourAt) {
  std::vector<Colour3> pixels;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels.push_back(colourAt(x, y));
  return pixels;
}

struct Drawn {
  double diffused, refined;
  std::vector<uint8_t> dots;
};

Drawn draw(const std::vector<Colour3>& pixels, int width, int height,
           const std::vector<uint8_t>& choice, const std::vector<Colour3>& inks,
           const std::vector<uint8_t>& numbers) {
  Drawn drawn{0, 0, std::vector<uint8_t>(pixels.size(), 15)};
  diffuse(pixels, width, height, choice, inks, numbers, drawn.dots);
  drawn.diffused = blurredError(pixels, width, height, choice, inks, numbers, drawn.dots);
  refineDots(pixels, width, height, choice, inks, numbers, drawn.dots, 10);
  drawn.refined = blurredError(pixels, width, height, choice, inks, numbers, drawn.dots);
  return drawn;
}

TEST(ColourChoice, RefinedDotsLieCloserToThePhotoAsTheEyeBlursThem) {
  const int width = 96, height = 48;
  const std::vector<Colour3> inks = {{0, 0, 0}, {1, 1, 1}, {0.8f, 0.1f, 0.1f}, {0.1f, 0.3f, 0.8f}};
  const std::vector<uint8_t> numbers = {0, 1, 2, 3};
  // A dark-to-light ramp with a reddish and a bluish stripe; the right
  // quarter is left alone (water) and must keep its colour 7.
  const std::vector<Colour3> pixels = picture(width, height, [](int x, int y) {
    const float v = static_cast<float>(x) / 95.0f;
    if (y < 16) return Colour3{v, v, v};
    if (y < 32) return Colour3{0.3f + 0.5f * v, 0.2f, 0.2f};
    return Colour3{0.2f, 0.3f, 0.3f + 0.6f * v};
  });
  std::vector<uint8_t> choice(pixels.size(), 1);
  for (int y = 0; y < height; ++y)
    for (int x = 72; x < width; ++x) choice[static_cast<size_t>(y) * width + x] = 0;
  Drawn drawn = draw(pixels, width, height, choice, inks, numbers);
  EXPECT_LT(drawn.refined, 0.6 * drawn.diffused);
  for (size_t i = 0; i < pixels.size(); ++i) EXPECT_EQ(drawn.dots[i] == 15, choice[i] == 0) << i;
  // The ramp's dark end is black and its light end white, no specks of red
  // or blue in the grey.
  int specks = 0;
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 72; ++x) specks += drawn.dots[static_cast<size_t>(y) * width + x] >= 2;
  EXPECT_EQ(specks, 0);
}

TEST(ColourChoice, AFlatAreaInAnInksColourStaysThatInk) {
  const int width = 40, height = 30;
  const std::vector<Colour3> inks = {{0, 0, 0}, {0.9f, 0.9f, 0.9f}, {0.35f, 0.5f, 0.3f}};
  const std::vector<uint8_t> numbers = {0, 13, 4};
  const std::vector<Colour3> pixels = picture(width, height, [&](int, int) { return inks[2]; });
  const Drawn drawn =
      draw(pixels, width, height, std::vector<uint8_t>(pixels.size(), 1), inks, numbers);
  for (const uint8_t dot : drawn.dots) ASSERT_EQ(dot, 4);
  EXPECT_EQ(drawn.refined, 0.0);
}

// Inks far from the photo's two colours are fitted to them: the error
// falls far below what moving the dots alone reaches, the fixed inks stay,
// and every fitted ink is one the palette can hold (here steps of 1/16).
TEST(ColourChoice, FittedInksBringThePictureCloser) {
  const int width = 64, height = 32;
  const std::vector<Colour3> pixels = picture(width, height, [](int x, int) {
    return x < 32 ? Colour3{0.7f, 0.35f, 0.2f} : Colour3{0.25f, 0.45f, 0.7f};
  });
  const std::vector<uint8_t> choice(pixels.size(), 1), numbers = {0, 13, 1, 2};
  const std::vector<Colour3> start = {{0, 0, 0}, {1, 1, 1}, {0.5f, 0.5f, 0.5f}, {0.4f, 0.4f, 0.6f}};
  std::vector<uint8_t> dotsOnly(pixels.size(), 0);
  diffuse(pixels, width, height, choice, start, numbers, dotsOnly);
  std::vector<uint8_t> dots = dotsOnly;
  refineDots(pixels, width, height, choice, start, numbers, dotsOnly, 10);
  std::vector<Colour3> inks = start;
  auto sixteenths = [](const Colour3& c) {
    auto step = [](float v) { return std::round(v * 16) / 16; };
    return Colour3{step(c.r), step(c.g), step(c.b)};
  };
  refineDotsAndInks(pixels, width, height, choice, inks, 2, sixteenths, numbers, dots,
                    RefineSteps{0, 1, 6});
  EXPECT_LT(blurredError(pixels, width, height, choice, inks, numbers, dots),
            0.5 * blurredError(pixels, width, height, choice, start, numbers, dotsOnly));
  for (size_t k = 0; k < 2; ++k) {
    EXPECT_EQ(inks[k].r, start[k].r);
    EXPECT_EQ(inks[k].b, start[k].b);
  }
  for (size_t k = 2; k < 4; ++k)
    for (const float v : {inks[k].r, inks[k].g, inks[k].b}) EXPECT_EQ(v * 16, std::round(v * 16));
}

}  // namespace
