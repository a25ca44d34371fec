// The lake: ripples laid out in the three water colours, so that the card's
// rotation of colours 12 -> 11 -> 7 moves every ripple one band toward the
// viewer per step; the far forest's dark reflection and the moon's glitter
// are laid over them in still colours.
#include "tools/picture/landscape_parts.h"
#include "tools/picture/picture_math.h"

namespace {

// Rows of the vanishing line of the water plane, and ripple bands per unit
// of 1 / (row - vanishing row): bands are about 1 px wide at the far shore
// and 6 px at the near one, as seen in perspective.
constexpr double vanishingRow = 214.0;
constexpr double bandsPerDepth = 2200.0;

// Water colours in the order the bands lie from far to near.
constexpr uint8_t rippleInks[3] = {waterDark, waterMid, waterLight};

// The ripple band (0, 1, 2 into rippleInks) at a pixel: crests run across
// the lake, swaying with two waves whose length grows with nearness.
int rippleBand(int x, int y) {
  const double z = 1.0 / (y + 0.5 - vanishingRow);
  const double across = (x - 320.0) * z;
  double phase = -bandsPerDepth * z;
  phase += 0.75 * waveSin(6.2 * across + 310.0 * z);
  phase += 0.30 * waveSin(17.0 * across - 900.0 * z + 1.3);
  const long long band = static_cast<long long>(floorOf(phase));
  return static_cast<int>(((band % 3) + 3) % 3);
}

// How far the far forest's reflection reaches below the shore at column x.
double reflectionDepth(double x) {
  return 7.0 + 8.0 * smoothNoise(x / 9.0, 61);
}

// Moon glitter: a column under the moon widening toward the viewer, broken
// into short dashes along the light bands.
bool glitters(int x, int y, double moonX, double shore) {
  const double halfWidth = 3.0 + (y - shore) * 0.55;
  const double off = (x - moonX) / halfWidth;
  if (off < -1.0 || off > 1.0) return false;
  const double strength = 1.0 - off * off;
  return smoothNoise(x / 3.0 + y * 17.0, 71) < strength * 0.8;
}

}  // namespace

void drawLake(IndexedImage& image, double moonX) {
  for (int x = 0; x < pictureWidth; ++x) {
    const double far = farShoreY(x), near = nearShoreY(x);
    for (int y = static_cast<int>(far); y <= near; ++y) {
      if (y < far) continue;
      const int band = rippleBand(x, y);
      uint8_t ink = rippleInks[band];
      if (y - far < reflectionDepth(x) && band != 2)
        ink = pineDark;
      else if (band == 2 && glitters(x, y, moonX, far))
        ink = snowBright;
      putInk(image, x, y, ink);
    }
  }
}
