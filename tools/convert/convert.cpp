#include "tools/convert/convert.h"

#include <algorithm>
#include <cmath>

#include "tools/convert/band_colour.h"
#include "tools/convert/quantise.h"
#include "tools/convert/refine_dots.h"

namespace {

// Colour numbers the picture is drawn in outside the water: all but the
// water colours and the greeting's colour 15. 0 and 13 first (fixed roles).
constexpr uint8_t stillNumbers[12] = {0, 13, 1, 2, 3, 4, 5, 6, 8, 9, 10, 14};
constexpr uint8_t waterNumbers[3] = {12, 11, 7};  // dark, middle, light
// After the error diffusion the ten free inks are fitted once to its dots
// and the dots refined for them in two sweeps; a second fit, or more
// sweeps, gain a little more (a few percent) for time the card maker's page
// cannot spare on a large photo.
constexpr RefineSteps refineSteps{0, 1, 2};

Colour3 pixelColour(const FloatImage& picture, size_t i) {
  return {picture.values[3 * i], picture.values[3 * i + 1], picture.values[3 * i + 2]};
}

// The mean colour of rows [first, last) outside the water (all of them when
// they are all water).
Colour3 rowsMean(const FloatImage& picture, const std::vector<uint8_t>& water, int first,
                 int last) {
  std::vector<Colour3> dry, all;
  for (int y = first; y < last; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const size_t i = static_cast<size_t>(y) * picture.width + x;
      all.push_back(pixelColour(picture, i));
      if (water.empty() || !water[i]) dry.push_back(all.back());
    }
  return meanColour(dry.empty() ? all : dry);
}

// The colour 0 wanted from the mean of the top rows: brought close to grey
// and very dark, a frame for the picture and the greeting's background;
// legibleBandColour then picks the nearest colour 0 on which the greeting
// can be read. Those have no blue, so only a very dark band still looks
// neutral rather than brown.
Colour3 bandColour(const Colour3& top) {
  const float grey = std::clamp(luminance(top), 3.0f / 63, 8.0f / 63);
  const float tint = 3.0f / 63;  // at most this far from grey per component
  auto near = [&](float v) { return grey + std::clamp((v - luminance(top)) * 0.3f, -tint, tint); };
  return {near(top.r), near(top.g), near(top.b)};
}

// The DAC level whose colour the card shows (after its fade-in to 0.9)
// closest to v, an sRGB value 0-1; the light above what level 63 shows is
// out of reach.
uint8_t levelShowing(float v) {
  auto shown = [](uint8_t level) { return shownColour({level, 0, 0}).red / 255.0f; };
  uint8_t best = 0;
  for (uint8_t level = 1; level < 64; ++level)
    if (std::fabs(shown(level) - v) < std::fabs(shown(best) - v)) best = level;
  return best;
}

CardColour toLevels(const Colour3& c) {
  return {levelShowing(c.r), levelShowing(c.g), levelShowing(c.b)};
}

// A palette colour as the card shows it.
Colour3 fromLevels(const CardColour& c) {
  const ScreenColour s = shownColour(c);
  return {s.red / 255.0f, s.green / 255.0f, s.blue / 255.0f};
}

// The colour the palette shows nearest to c.
Colour3 shownInk(const Colour3& c) {
  return fromLevels(toLevels(c));
}

// Three water colours from the water's pixels: the means of its darkest,
// middle and lightest thirds, pulled apart when they lie too close together
// for the rotation to show.
void chooseWaterColours(std::vector<Colour3> pixels, Colour3 out[3]) {
  std::sort(pixels.begin(), pixels.end(),
            [](const Colour3& a, const Colour3& b) { return luminance(a) < luminance(b); });
  const size_t third = pixels.size() / 3;
  for (int k = 0; k < 3 && third == 0; ++k) out[k] = meanColour(pixels);  // a speck of water
  for (int k = 0; k < 3 && third > 0; ++k)
    out[k] = meanColour(std::vector<Colour3>(
        pixels.begin() + static_cast<long>(third * k),
        k == 2 ? pixels.end() : pixels.begin() + static_cast<long>(third * (k + 1))));
  const float gap = luminance(out[2]) - luminance(out[0]), wanted = 0.16f;
  if (gap >= wanted) return;
  const float push = (wanted - gap) / 2;
  for (int k = 0; k < 3; k += 2) {
    const float d = k == 0 ? -push : push;
    out[k] = {std::clamp(out[k].r + d, 0.0f, 1.0f), std::clamp(out[k].g + d, 0.0f, 1.0f),
              std::clamp(out[k].b + d, 0.0f, 1.0f)};
  }
}

// The lightest value the card shows (level 63 after the fade-in), sRGB 0-1.
float lightestShown() {
  return shownColour({63, 63, 63}).red / 255.0f;
}

}  // namespace

Colour3 withinShownLight(const Colour3& c, float top) {
  const float highest = std::max({c.r, c.g, c.b});
  if (highest <= top) return c;
  // Clipping each component alone turns a light sky grey or cyan; scaling
  // the whole colour down keeps its hue but darkens it. Most of the way to
  // the scaled colour lies closest to what the eye sees in the photo: the
  // eye forgives a highlight a little less light sooner than a changed hue.
  const float scale = top / highest, toScaled = 0.8f;
  auto mapped = [&](float v) {
    const float clipped = std::min(v, top);
    return clipped + toScaled * (v * scale - clipped);
  };
  return {mapped(c.r), mapped(c.g), mapped(c.b)};
}

void overWhite(const uint8_t* rgba, int count, uint8_t* rgb) {
  for (int x = 0; x < count; ++x, rgba += 4, rgb += 3)
    for (int c = 0; c < 3; ++c)
      rgb[c] = static_cast<uint8_t>((rgba[c] * rgba[3] + 255 * (255 - rgba[3]) + 127) / 255);
}

RgbImage rgbOverWhite(const uint8_t* rgba, int width, int height) {
  RgbImage image{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 3)};
  overWhite(rgba, width * height, image.rgb.data());
  return image;
}

FloatImage coverPicture(const RgbImage& file) {
  return srgbFromLinearImage(coverResize(linearFromRgb(file), pictureWidth, pictureHeight));
}

FloatImage orientPicture(const FloatImage& stored, int orientation) {
  const bool swap = orientation >= 5 && orientation <= 8;
  const int w = stored.width, h = stored.height, channels = stored.channels;
  FloatImage shown{swap ? h : w, swap ? w : h, channels, {}};
  shown.values.resize(stored.values.size());
  // Where each shown pixel (x, y) comes from in the stored rows.
  const bool flipX = orientation == 2 || orientation == 3 || orientation == 7 || orientation == 8;
  const bool flipY = orientation == 3 || orientation == 4 || orientation == 6 || orientation == 7;
  for (int y = 0; y < shown.height; ++y)
    for (int x = 0; x < shown.width; ++x) {
      int sx = swap ? y : x, sy = swap ? x : y;
      if (flipX) sx = w - 1 - sx;
      if (flipY) sy = h - 1 - sy;
      const float* from = &stored.values[(static_cast<size_t>(sy) * w + sx) * channels];
      float* to = &shown.values[(static_cast<size_t>(y) * shown.width + x) * channels];
      for (int c = 0; c < channels; ++c) to[c] = from[c];
    }
  return shown;
}

bool waterFromMask(const RgbImage& mask, int width, int height, std::vector<uint8_t>& water,
                   std::string& error) {
  if (mask.width != width || mask.height != height) {
    error = "the mask is " + std::to_string(mask.width) + " x " + std::to_string(mask.height) +
            ", the picture " + std::to_string(width) + " x " + std::to_string(height);
    return false;
  }
  FloatImage light{mask.width, mask.height, 1, {}};
  for (size_t i = 0; i < mask.rgb.size(); i += 3)
    light.values.push_back(
        luminance({mask.rgb[i] / 255.0f, mask.rgb[i + 1] / 255.0f, mask.rgb[i + 2] / 255.0f}));
  const FloatImage scaled = coverResize(light, pictureWidth, pictureHeight);
  water.clear();
  for (const float v : scaled.values) water.push_back(v > 0.5f ? 1 : 0);
  return true;
}

uint8_t rippleColour(int x, int y) {
  const double bandWidth0 = 1.5, growth = 4.5 / (pictureHeight - 1);  // band width in rows
  const double phase = std::log((bandWidth0 + growth * y) / bandWidth0) / growth;
  // The sway drifts only slowly with the row, so that going down the bands
  // always follow each other in order.
  const double twoPi = 6.283185307179586;
  const double sway = 0.6 * std::sin(twoPi * x / 97.0 + 0.05 * y) +
                      0.25 * std::sin(twoPi * x / 37.0 + 1.3 - 0.03 * y);
  const long band = static_cast<long>(std::floor(phase + sway));
  return waterNumbers[((band % 3) + 3) % 3];
}

namespace {

// Colours 0 and 13 for their bands and ten more for the dry part of the
// picture (median cut in Oklab, then k-means with 0 and 13 held); written
// into palette. Returns the twelve as the card shows them, in the order of
// stillNumbers.
std::vector<Colour3> chooseStillColours(const FloatImage& picture,
                                        const std::vector<Colour3>& pixels,
                                        const std::vector<uint8_t>& rippled, CardPalette& palette) {
  // Every second pixel of every second row is plenty to place the inks
  // roughly: they are fitted to the dots afterwards. All of them when the
  // dry part is too thin for that grid.
  std::vector<Oklab> dry;
  for (int step : {2, 1}) {
    for (int y = 0; y < picture.height; y += step)
      for (int x = 0; x < picture.width; x += step) {
        const size_t i = static_cast<size_t>(y) * picture.width + x;
        if (!rippled[i]) dry.push_back(oklabFromSrgb(pixels[i]));
      }
    if (!dry.empty()) break;
  }
  palette[0] = legibleBandColour(bandColour(rowsMean(picture, rippled, 0, 16)));
  palette[13] = toLevels(rowsMean(picture, rippled, picture.height - 8, picture.height));
  std::vector<Oklab> centres = {oklabFromSrgb(fromLevels(palette[0])),
                                oklabFromSrgb(fromLevels(palette[13]))};
  for (Oklab& c : dry) c = weighted(c);
  for (Oklab& c : centres) c = weighted(c);
  for (const Oklab& c : medianCut(dry, 10)) centres.push_back(c);
  while (centres.size() < 12) centres.push_back(centres.back());
  refineCentres(dry, centres, 2, 8);
  for (Oklab& c : centres) c.a /= chromaWeight, c.b /= chromaWeight;
  std::vector<Colour3> inks;
  for (size_t k = 0; k < 12; ++k) {
    if (k >= 2) palette[stillNumbers[k]] = toLevels(srgbFromOklab(centres[k]));
    inks.push_back(fromLevels(palette[stillNumbers[k]]));
  }
  return inks;
}

float nearestDistance(const Colour3& c, const Colour3* inks, size_t count) {
  float best = colourDistance(c, inks[0]);
  for (size_t k = 1; k < count; ++k) best = std::min(best, colourDistance(c, inks[k]));
  return best;
}

// The water colours 12, 11 and 7 from the water's pixels, written into
// palette. Water pixels far from every water colour but close to a still one
// (a bright reflection, a boat) are taken out of rippled and keep their own
// colour; the water colours are then chosen again without them.
void chooseWater(const std::vector<Colour3>& pixels, const std::vector<Colour3>& inks,
                 std::vector<uint8_t>& rippled, CardPalette& palette) {
  Colour3 water[3] = {inks[1], inks[1], inks[1]};  // no water: copies of colour 13, never shown
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<Colour3> wet;
    for (size_t i = 0; i < pixels.size(); ++i)
      if (rippled[i]) wet.push_back(pixels[i]);
    if (wet.empty()) break;
    chooseWaterColours(wet, water);
    for (size_t i = 0; pass == 0 && i < pixels.size(); ++i) {
      if (!rippled[i]) continue;
      const float toWater = nearestDistance(pixels[i], water, 3);
      if (toWater > 0.03f && nearestDistance(pixels[i], inks.data(), inks.size()) < 0.3f * toWater)
        rippled[i] = 0;
    }
  }
  for (int k = 0; k < 3; ++k) palette[waterNumbers[k]] = toLevels(water[k]);
}

}  // namespace

ConvertedCard convertPicture(const FloatImage& photo, const std::vector<uint8_t>& water) {
  const size_t count = static_cast<size_t>(photo.width) * photo.height;
  // Everything is chosen for the photo as the card can show it.
  FloatImage picture = photo;
  std::vector<Colour3> pixels(count);
  std::vector<uint8_t> rippled(count, 0), still(count, 0);
  const float top = lightestShown();
  for (size_t i = 0; i < count; ++i) {
    pixels[i] = withinShownLight(pixelColour(photo, i), top);
    picture.values[3 * i] = pixels[i].r, picture.values[3 * i + 1] = pixels[i].g;
    picture.values[3 * i + 2] = pixels[i].b;
    rippled[i] = !water.empty() && water[i];
  }
  ConvertedCard card;
  std::vector<Colour3> inks = chooseStillColours(picture, pixels, rippled, card.palette);
  chooseWater(pixels, inks, rippled, card.palette);
  card.palette[15] = card.palette[0];
  card.picture = makeIndexedImage(picture.width, picture.height, 0);
  for (size_t i = 0; i < count; ++i) still[i] = !rippled[i];
  diffuse(pixels, picture.width, picture.height, still, inks,
          std::vector<uint8_t>(stillNumbers, stillNumbers + 12), card.picture.pixels);
  refineDotsAndInks(pixels, picture.width, picture.height, still, inks, 2, shownInk,
                    std::vector<uint8_t>(stillNumbers, stillNumbers + 12), card.picture.pixels,
                    refineSteps);
  for (size_t k = 2; k < 12; ++k) card.palette[stillNumbers[k]] = toLevels(inks[k]);
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const size_t i = static_cast<size_t>(y) * picture.width + x;
      if (rippled[i]) card.picture.pixels[i] = rippleColour(x, y);
    }
  return card;
}
