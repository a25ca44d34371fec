// The snowfield in front of the lake: soft drifts, a trodden path from the
// cottage door, and long moon shadows of trees outside the picture. It darkens
// toward the bottom edge and ends in colour 13, the band below the picture.
#include "tools/picture/landscape_parts.h"
#include "tools/picture/picture_math.h"

namespace {

constexpr uint8_t snowRamp[3] = {snowBright, snowLit, snowShade};

// Drift crests lie across the field, spaced evenly on the ground, so closer
// together toward the lake; a face turned toward the viewer is away from the
// moon behind the lake and lies in shade.
double driftShade(double x, double y) {
  const double ground = 2600.0 / (y - 214.0);
  const double sway = 2.2 * fractalNoise(x / 170.0, 83, 3) + x / 400.0;
  const double crest = waveSin(ground / 5.0 + sway);
  const double fine = waveSin(ground / 2.1 + 1.7 * sway + 0.6);
  return 0.2 * crest * (crest < 0 ? 0.6 : 1.0) + 0.07 * fine;
}

// Long shadows of trees standing to the right of the picture, falling toward
// the lower left. Each band: row where it leaves the right edge, rows it
// falls per column leftwards, width in rows.
struct ShadowBand {
  double rightRow, fall, width;
};
constexpr ShadowBand shadowBands[] = {{326, 0.10, 6}, {343, 0.13, 11}, {362, 0.09, 8}};

bool inTreeShadow(double x, double y) {
  for (const ShadowBand& band : shadowBands) {
    const double top = band.rightRow + (pictureWidth - x) * band.fall;
    const double ragged = 2.0 * fractalNoise(x / 7.0, 91 + static_cast<uint32_t>(band.rightRow), 2);
    if (y > top + ragged && y < top + band.width * (0.7 + (pictureWidth - x) / 900.0) - ragged)
      return true;
  }
  return false;
}

// A snowfield pixel below the shore.
uint8_t snowfieldInk(int x, int y, double shore) {
  const double px = x + 0.5, py = y + 0.5;
  if (y >= 396) return snowShade;
  double shade = 0.12 + 0.88 * smoothstep(shore + 6.0, 396.0, py) + driftShade(px, py);
  const double centre = pathCentre(py), half = pathHalfWidth(py);
  if (py > 327.0 && px > centre - half && px < centre + half) {
    const double across = (px - centre) / half;  // -1 at the left edge
    if (across < -0.7)
      shade = 0.0;  // the wall of the path facing the moon
    else if (across > 0.55)
      shade = 1.0;  // the wall facing away
    else
      shade *= 0.55;  // trodden snow, flatter and brighter
  }
  if (inTreeShadow(px, py)) shade = shade * 0.4 + 0.75;
  return ditherRamp(snowRamp, 3, shade, x, y);
}

}  // namespace

// The path from the front cottage's door toward the viewer: its centre and
// half-width at row y.
double pathCentre(double y) {
  const double t = smoothstep(327.0, 400.0, y);
  return 88.0 + 150.0 * t * t + 14.0 * waveSin(y / 19.0) * t;
}
double pathHalfWidth(double y) {
  return 3.0 + (y - 327.0) * 0.2;
}

void drawForeground(IndexedImage& image) {
  for (int x = 0; x < pictureWidth; ++x) {
    const double shore = nearShoreY(x);
    const bool water = shore - farShoreY(x) > 1.0;
    for (int y = static_cast<int>(shore) + 1; y < pictureHeight; ++y) {
      if (y < shore + 0.5) continue;
      const bool lip = water && y - shore < 2.0;  // the bank's edge over the water
      putInk(image, x, y, lip ? snowShade : snowfieldInk(x, y, shore));
    }
  }
}
