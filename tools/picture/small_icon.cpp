#include "tools/picture/small_icon.h"

#include <cmath>

#include "tools/picture/landscape.h"

namespace {

// Where each shape lies, in parts of the icon's side (u across, v down).
constexpr double horizon = 0.60;  // the foot of the mountains, the water's top
constexpr double shore = 0.73;    // the water's foot, the snow's top
constexpr double moonU = 0.74, moonV = 0.21, moonRadius = 0.115;
constexpr double peakU = 0.36, peakV = 0.17;    // the high peak
constexpr double peak2U = 0.80, peak2V = 0.36;  // the low one, behind the moon's light
constexpr double pineU = 0.21, pineTop = 0.36, pineFoot = 0.87, pineHalf = 0.15;
constexpr double starPlaces[][2] = {
    {0.12, 0.10}, {0.30, 0.05}, {0.52, 0.12}, {0.93, 0.08}, {0.60, 0.32}};

// The colour number at a point of the icon, the front shapes first.
// detail: the icon is large enough for the cottage and the moon's halo;
// stars: for stars a pixel or more across.
int colourAt(double u, double v, bool detail, bool stars) {
  // The pine: two tiers of needles, a trunk below.
  const double tier = v < 0.6 ? (v - pineTop) / (0.6 - pineTop) : (v - 0.5) / (pineFoot - 0.5);
  if (v >= pineTop && v < pineFoot && std::abs(u - pineU) < pineHalf * (0.35 + 0.65 * tier))
    return std::abs(u - pineU) < pineHalf * 0.25 * tier ? pineDark : pineLit;
  if (v >= pineFoot && v < 0.93 && std::abs(u - pineU) < 0.035) return timber;
  if (detail && u >= 0.52 && u < 0.72 && v >= 0.70 && v < 0.84) {         // the cottage
    if (v < 0.70 + (0.10 - std::abs(u - 0.62)) * 0.9) return snowBright;  // its snowy roof
    if (u >= 0.58 && u < 0.66 && v >= 0.75 && v < 0.81) return lamplight;
    if (v >= 0.75) return timber;
  }
  if (v >= shore) return v < shore + 0.05 ? snowLit : snowBright;
  if (v >= horizon) {  // the water, the moon's reflection a light streak
    if (std::abs(u - moonU) < 0.09 && std::fmod((v - horizon) * 40, 2.0) < 1.2) return waterLight;
    return v < horizon + 0.03 ? waterMid : waterDark;
  }
  // The peaks: lit on the moon's side, in shade on the other.
  const double high = peakV + std::abs(u - peakU) * 1.05;
  const double low = peak2V + std::abs(u - peak2U) * 1.0;
  if (v >= high && (v < low || high <= low)) return u >= peakU ? snowBright : snowLit;
  if (v >= low) return u >= peak2U ? snowLit : snowShade;
  const double moon = std::hypot(u - moonU, v - moonV);
  if (moon < moonRadius) return snowBright;
  if (detail && moon < moonRadius * 1.5) return moonHaze;
  if (stars)
    for (const auto& [su, sv] : starPlaces)
      if (std::abs(u - su) < 0.025 && std::abs(v - sv) < 0.025) return snowLit;
  return v < 0.42 ? skyHigh : skyLow;
}

uint8_t byteOf(int level) {
  return static_cast<uint8_t>((level * 255 + 31) / 63);
}

}  // namespace

RgbImage drawSmallIcon(const CardPalette& palette, int size) {
  constexpr int samples = 4;  // per pixel and axis: edges are blended, shapes stay bold
  const bool detail = size >= 24;
  RgbImage icon{size, size, {}};
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      int sum[3] = {0, 0, 0};
      for (int sy = 0; sy < samples; ++sy)
        for (int sx = 0; sx < samples; ++sx) {
          const double u = (x + (sx + 0.5) / samples) / size;
          const double v = (y + (sy + 0.5) / samples) / size;
          const CardColour& c = palette[static_cast<size_t>(colourAt(u, v, detail, size >= 32))];
          sum[0] += byteOf(c.red);
          sum[1] += byteOf(c.green);
          sum[2] += byteOf(c.blue);
        }
      for (const int s : sum)
        icon.rgb.push_back(static_cast<uint8_t>((s + samples * samples / 2) / (samples * samples)));
    }
  return icon;
}
