#include "tools/convert/band_colour.h"

#include <cmath>

namespace {

uint8_t shownLevel(int level) {
  return static_cast<uint8_t>(std::nearbyint(level * static_cast<double>(shownFactor)));
}

int dacValue(double value) {
  return static_cast<int>(std::nearbyint(value)) & 63;  // the low six bits of the low eight
}

// y with y^5 = c (0 < c <= 1) by Newton's steps down from 1, where they
// fall steadily until the root is reached.
double fifthRoot(double c) {
  double y = 1.0;
  for (int step = 0; step < 200; ++step) {
    const double y4 = (y * y) * (y * y), next = y - (y4 * y - c) / (5.0 * y4);
    if (!(next < y)) break;
    y = next;
  }
  return y;
}

// t^2.4 (0 < t <= 1) as t^2 times the fifth root of t^2, from +, -, * and /
// alone. Those every build rounds alike, where libm's pow may differ in its
// last bit between the native and the browser build; a contrast right at
// the limit, or two bands equally near the wanted colour, would then choose
// another band in larkconvert than in the maker's page.
double power12Over5(double t) {
  return (t * t) * fifthRoot(t * t);
}

struct ByteLight {
  double light[256];
};

// WCAG's linear light of each 8-bit value, the DAC levels' among them.
ByteLight makeByteLight() {
  ByteLight table{};
  for (int v = 0; v < 256; ++v) {
    const double s = v / 255.0;
    table.light[v] = s <= 0.03928 ? s / 12.92 : power12Over5((s + 0.055) / 1.055);
  }
  return table;
}

float srgbLight(float v) {
  const double s = std::fmin(std::fmax(v, 0.0f), 1.0f);
  return static_cast<float>(s <= 0.04045 ? s / 12.92 : power12Over5((s + 0.055) / 1.055));
}

}  // namespace

double byteLight(uint8_t v) {
  static const ByteLight table = makeByteLight();
  return table.light[v];
}

namespace {

double relativeLuminance(const ScreenColour& c) {
  return 0.2126 * byteLight(c.red) + 0.7152 * byteLight(c.green) + 0.0722 * byteLight(c.blue);
}

// The greeting's green and blue stay within 0-63 on every level they rise
// through, so that the fade never jumps from light to dark halfway.
bool fadeStaysInRange(const CardColour& c0) {
  const int top = 50 - c0.blue;
  return c0.green >= 2 && c0.red >= 2 && (c0.green - 2) + top / 2.0 <= 63.0 &&
         (c0.red - 2) + top / 1.5 < 63.5;
}

}  // namespace

ScreenColour shownColour(const CardColour& colour) {
  return {byteFromLevel(shownLevel(colour.red)), byteFromLevel(shownLevel(colour.green)),
          byteFromLevel(shownLevel(colour.blue))};
}

ScreenColour greetingColour(const CardColour& c0, int level) {
  // The DAC's red takes the band's blue, its blue the band's red.
  const int red = dacValue(c0.blue - 2);
  const int green = dacValue((c0.green - 2) + level / 2.0);
  const int blue = dacValue((c0.red - 2) + level / 1.5);
  return {byteFromLevel(red), byteFromLevel(green), byteFromLevel(blue)};
}

int greetingHoldLevel(const CardColour& c0) {
  const int limit = 50 - c0.blue;
  if (limit < 0) return -1;
  return limit % 2 == 0 ? limit : limit - 1;  // the rising levels are even
}

double contrastRatio(const ScreenColour& a, const ScreenColour& b) {
  const double la = relativeLuminance(a), lb = relativeLuminance(b);
  return (std::fmax(la, lb) + 0.05) / (std::fmin(la, lb) + 0.05);
}

double greetingContrast(const CardColour& c0) {
  const int hold = greetingHoldLevel(c0);
  if (hold < 0) return 1.0;
  const ScreenColour band = shownColour(c0);
  return std::fmin(contrastRatio(greetingColour(c0, hold), band),
                   contrastRatio(greetingColour(c0, 50 - c0.blue), band));
}

CardColour legibleBandColour(const Colour3& wanted) {
  const Oklab target =
      oklabFromLinear(srgbLight(wanted.r), srgbLight(wanted.g), srgbLight(wanted.b));
  CardColour best{};
  float bestDistance = 1e9f;
  for (int r = 2; r < 64; ++r)
    for (int g = 2; g < 64; ++g)
      for (int b = 0; b <= 50; ++b) {
        const CardColour c{static_cast<uint8_t>(r), static_cast<uint8_t>(g),
                           static_cast<uint8_t>(b)};
        const ScreenColour s = shownColour(c);
        const float d =
            oklabDistance(target, oklabFromLinear(static_cast<float>(byteLight(s.red)),
                                                  static_cast<float>(byteLight(s.green)),
                                                  static_cast<float>(byteLight(s.blue))));
        if (d >= bestDistance || !fadeStaysInRange(c) || greetingContrast(c) < legibleContrast)
          continue;
        best = c, bestDistance = d;
      }
  return best;
}
