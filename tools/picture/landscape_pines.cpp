// The pines of the card's picture: the far forest along the shore, pines on
// the bank and the two framing the picture.
#include "tools/picture/landscape_parts.h"
#include "tools/picture/picture_math.h"

namespace {

// One tier of branches: apex row, bottom row at the trunk, half-width at the
// bottom, and how far its tips droop below the bottom row.
struct Tier {
  double top, bottom, halfWidth, droop;
};

// Tier i of n of a pine whose crown spans rows crownTop..crownBottom.
Tier pineTier(double crownTop, double crownBottom, int i, int n, uint32_t seed) {
  const double span = crownBottom - crownTop;
  const double t0 = static_cast<double>(i) / n, t1 = static_cast<double>(i + 1) / n;
  const double vary = latticeValue(i, seed) - 0.5;
  Tier tier;
  tier.bottom = crownTop + span * (t1 * (0.75 + 0.25 * t1));
  tier.top = crownTop + span * (i == 0 ? 0.0 : t0 * (0.75 + 0.25 * t0) - 0.6 / n);
  const double spread = span > 120.0 ? 0.25 : 0.3;  // tall pines are slimmer
  tier.halfWidth = (2.0 + span * spread * t1) * (1.0 + 0.22 * vary);
  tier.droop = 1.0 + tier.halfWidth * 0.22;
  return tier;
}

// The colour of a tier at column offset dx (negative: left, away from the
// moon) and row y, or 0 where the tier leaves the pixel free. The upper edge
// runs from the apex out to the tips; the lower edge hangs in scallops, lowest
// at the tips; snow lies in clumps along the upper edge.
uint8_t tierInk(const Tier& tier, double dx, double y, double snowDepth, uint32_t seed) {
  const double reach = dx < 0 ? -dx : dx;
  if (reach > tier.halfWidth) return 0;
  const double edge = reach / tier.halfWidth;
  const double scallopWidth = 2.0 + tier.halfWidth * 0.22;
  const double scallop = waveSin(dx / scallopWidth * pi);
  const double tip = 1.5 * smoothNoise(dx * 0.45, seed) * edge;
  const double topRow =
      tier.top + (tier.bottom - tier.top) * edge * (1.25 - 0.35 * edge) * 0.8 + tip;
  const double bottomRow =
      tier.bottom + tier.droop * edge * edge - scallop * scallop * (0.6 + tier.droop * 0.35);
  if (y < topRow || y > bottomRow) return 0;
  const double depth = (y - topRow) / (bottomRow - topRow + 0.5);
  const double clump = snowDepth * (0.35 + 1.1 * smoothNoise(dx / (1.5 + snowDepth), seed + 7));
  if (y - topRow < clump) return dx > -0.5 ? snowBright : snowLit;
  if (y - topRow < clump + 1.0 && dx > 0.0) return snowShade;
  return dx / tier.halfWidth > 0.05 + 0.3 * depth ? pineLit : pineDark;
}

// Snow heaped round a trunk's foot: lit on the bank, in shade near the
// bottom edge.
void drawFootDrift(IndexedImage& image, double x, int baseY, double trunk) {
  const double halfWidth = trunk * 2.5 + 2.0, heap = 2.0 + trunk * 0.6;
  for (int px = static_cast<int>(x - halfWidth); px <= x + halfWidth; ++px) {
    const double across = (px + 0.5 - x) / halfWidth;
    const uint8_t snow = baseY > 370 ? snowShade : (across > -0.3 ? snowBright : snowLit);
    for (int y = static_cast<int>(baseY - heap * (1.0 - across * across)); y <= baseY; ++y)
      putInk(image, px, y, snow);
  }
}

}  // namespace

void drawPine(IndexedImage& image, double x, int baseY, int height, uint32_t seed) {
  const double crownTop = baseY - height;
  const double crownBottom = baseY - height * 0.08;
  const int tiers = height < 20 ? 3 : (height > 150 ? 11 : 3 + height / 18);
  const double snowDepth = 1.0 + height * 0.018;
  const double trunk = 0.6 + height * 0.02;
  for (int y = static_cast<int>(crownBottom) - 2; y <= baseY; ++y)
    for (int px = static_cast<int>(x - trunk); px <= x + trunk; ++px)
      putInk(image, px, y, height > 40 && px + 0.5 > x + trunk * 0.3 ? timber : pineDark);
  if (height > 40) drawFootDrift(image, x, baseY, trunk);
  // Tiers from the bottom up, so that each one's drooping tips lie over the
  // snow on the tier below.
  for (int i = tiers - 1; i >= 0; --i) {
    const Tier tier = pineTier(crownTop, crownBottom, i, tiers, seed);
    for (int y = static_cast<int>(tier.top); y <= tier.bottom + tier.droop + 1; ++y)
      for (int px = static_cast<int>(x - tier.halfWidth) - 1; px <= x + tier.halfWidth + 1; ++px) {
        const uint8_t ink = tierInk(tier, px + 0.5 - x, y + 0.5, snowDepth, seed + i);
        if (ink) putInk(image, px, y, ink);
      }
  }
}

// The far forest along the shore, two rows, back to front.
void drawFarForest(IndexedImage& image) {
  Prng prng;
  for (double x = -4.0; x < pictureWidth + 4; x += 3.0 + 5.0 * randomUnit(prng)) {
    const double grove = smoothNoise(x / 45.0, 5);  // taller stands and lower gaps
    const int height =
        8 + static_cast<int>(16.0 * grove * grove + 18.0 * randomUnit(prng) * randomUnit(prng));
    drawPine(image, x, static_cast<int>(farShoreY(x)) - 3, height, nextRandom(prng));
  }
  for (double x = -4.0; x < pictureWidth + 4; x += 4.0 + 7.0 * randomUnit(prng)) {
    const int height = 8 + static_cast<int>(16.0 * randomUnit(prng));
    drawPine(image, x, static_cast<int>(farShoreY(x)) + 1, height, nextRandom(prng));
  }
}

// Pines on the near bank behind the cottages.
void drawBankPines(IndexedImage& image) {
  // (column, foot row, height) of the grove behind the cottages
  constexpr int grove[][3] = {{40, 300, 84},  {70, 296, 66},  {100, 302, 78}, {128, 298, 60},
                              {150, 296, 72}, {176, 292, 58}, {204, 292, 50}, {226, 294, 66},
                              {250, 298, 80}, {58, 318, 70}};
  uint32_t seed = 14;
  for (const auto& pine : grove) drawPine(image, pine[0], pine[1], pine[2], seed++);
}

// Pines in front: two framing the picture, one by the water.
void drawNearPines(IndexedImage& image) {
  drawPine(image, 8, 394, 290, 11);
  drawPine(image, 604, 396, 330, 12);
  drawPine(image, 556, 386, 220, 13);
  drawPine(image, 286, 340, 64, 15);
}
