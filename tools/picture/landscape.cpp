#include "tools/picture/landscape.h"

#include <cmath>

#include "tools/picture/landscape_parts.h"
#include "tools/picture/picture_math.h"

namespace {

// The scene's light comes from the moon, high on the right.
constexpr double moonX = 452.0, moonY = 66.0, moonRadius = 18.0;

// Sky ramp, darkest first: position 0-3 along these colours.
constexpr uint8_t skyRamp[4] = {skyTop, skyHigh, skyLow, moonHaze};

// Sky ramp position at a pixel: colour 0 at the top (it meets the band above
// the picture), lighter toward the horizon, and a halo round the moon that
// brightens to colour 3 at its disc.
double skyPosition(int x, int y) {
  const double u = clamp01((y - 6.0) / 200.0);
  double p = 2.1 * u * u * (1.5 - 0.5 * u);
  const double dx = x + 0.5 - moonX, dy = (y + 0.5 - moonY) * 1.1;
  const double d = std::sqrt(dx * dx + dy * dy);
  const double t = (d > moonRadius ? d - moonRadius : 0.0) / (moonRadius * 1.3);
  const double halo = 1.0 / (1.0 + t * t * 1.6);
  if (p < 2.95) p += halo * (2.95 - p) * smoothstep(4.0, 36.0, y);  // clear of the top row
  return p;
}

void drawSky(IndexedImage& image) {
  for (int y = 0; y < 270; ++y)
    for (int x = 0; x < pictureWidth; ++x)
      putInk(image, x, y, ditherRamp(skyRamp, 4, skyPosition(x, y) / 3.0, x, y));
}

// Stars: scattered by the fixed random sequence over the dark upper sky.
void drawStars(IndexedImage& image) {
  Prng prng;
  for (int n = 0; n < 240; ++n) {
    const int x = 2 + static_cast<int>(randomUnit(prng) * 636);
    const int y = 2 + static_cast<int>(randomUnit(prng) * 170);
    const double kind = randomUnit(prng);
    const double dx = x - moonX, dy = y - moonY;
    if (skyPosition(x, y) > 1.05 || dx * dx + dy * dy < 60.0 * 60.0) continue;
    bool crowded = false;
    for (int j = -2; j <= 2; ++j)
      for (int i = -2; i <= 2; ++i)
        if (inkAt(image, x + i, y + j) == snowLit || inkAt(image, x + i, y + j) == snowBright)
          crowded = true;
    if (crowded) continue;
    if (kind < 0.06) {  // a bright star with short rays
      putInk(image, x, y, snowBright);
      for (const int d : {-1, 1}) {
        putInk(image, x + d, y, snowLit);
        putInk(image, x, y + d, snowLit);
      }
    } else {
      putInk(image, x, y, kind < 0.3 ? snowBright : (kind < 0.75 ? snowLit : snowShade));
    }
  }
}

// The full moon with soft grey seas on it.
void drawMoon(IndexedImage& image) {
  for (int y = static_cast<int>(moonY - moonRadius - 2); y <= moonY + moonRadius + 2; ++y)
    for (int x = static_cast<int>(moonX - moonRadius - 2); x <= moonX + moonRadius + 2; ++x) {
      const double dx = x + 0.5 - moonX, dy = y + 0.5 - moonY;
      const double d2 = dx * dx + dy * dy;
      if (d2 > moonRadius * moonRadius) continue;
      const double sea = smoothNoise2(x / 7.0, y / 6.0, 0x51u) * 0.9 +
                         0.55 * smoothstep(moonRadius * 0.2, -moonRadius * 0.8, dx + dy * 0.3);
      putInk(image, x, y, dither2(snowBright, snowLit, smoothstep(0.55, 0.95, sea), x, y));
    }
}

}  // namespace

CardPalette landscapePalette() {
  // DAC levels 0-63 {red, green, blue}, one row per colour number.
  CardPalette palette = {{
      {11, 12, 14},  //  0 sky at the top, the band behind the greeting
      {14, 17, 26},  //  1 night blue
      {24, 24, 36},  //  2 lavender near the horizon
      {31, 32, 45},  //  3 haze round the moon
      {4, 10, 11},   //  4 pine needles in shade, darkest ink
      {10, 21, 19},  //  5 pine needles in moonlight
      {24, 14, 9},   //  6 timber
      {30, 40, 54},  //  7 water, light
      {62, 47, 20},  //  8 lamplight
      {56, 59, 63},  //  9 snow in full moonlight, the moon
      {40, 45, 55},  // 10 snow, lit
      {15, 24, 38},  // 11 water, middle
      {8, 13, 25},   // 12 water, dark
      {27, 31, 44},  // 13 snow in shade, the band below the picture
      {10, 12, 21},  // 14 mountains in shade
      {11, 12, 14},  // 15 the greeting's colour; the card copies colour 0 here
  }};
  return palette;
}

IndexedImage drawLandscape() {
  IndexedImage image = makeIndexedImage(pictureWidth, pictureHeight, skyTop);
  drawSky(image);
  drawStars(image);
  drawMoon(image);
  drawMountains(image);
  drawLake(image, moonX);
  drawFarForest(image);
  drawForeground(image);
  drawBankPines(image);
  drawCottages(image);
  drawFence(image);
  drawNearPines(image);
  return image;
}
