// The mountain range behind the lake, and the lake's shores.
#include "tools/picture/landscape_parts.h"
#include "tools/picture/picture_math.h"

namespace {

// A mountain peak: apex column and row, fall per pixel to either side, how far
// the ridge below the apex leans per row, and its noise layer.
struct Peak {
  double x, top, slopeLeft, slopeRight, lean;
  uint32_t seed;
};

// Peaks of the range behind the lake, left to right (picture pixels): the
// highest left of centre, a low saddle under the moon.
constexpr Peak peaks[] = {{-30, 186, 0.60, 0.55, 0.10, 101},  {84, 162, 0.62, 0.74, -0.10, 102},
                          {178, 136, 0.66, 0.62, 0.05, 103},  {268, 118, 0.74, 0.64, -0.08, 104},
                          {350, 152, 0.58, 0.72, 0.12, 105},  {440, 188, 0.55, 0.62, 0.00, 106},
                          {522, 160, 0.66, 0.58, -0.12, 107}, {606, 140, 0.70, 0.60, 0.08, 108},
                          {690, 166, 0.62, 0.60, 0.00, 109}};

double peakRow(const Peak& peak, double x) {
  const double dx = x - peak.x;
  const double fall = dx < 0 ? -dx * peak.slopeLeft : dx * peak.slopeRight;
  return peak.top + fall * (1.0 - fall / 400.0);  // flanks ease out toward the valley
}

// The peak whose flank forms the skyline at column x.
int skylinePeak(double x) {
  int best = 0;
  for (int i = 1; i < static_cast<int>(sizeof peaks / sizeof peaks[0]); ++i)
    if (peakRow(peaks[i], x) < peakRow(peaks[best], x)) best = i;
  return best;
}

double skylineY(double x) {
  return peakRow(peaks[skylinePeak(x)], x) + 9.0 * fractalNoise(x / 34.0, 7, 5) +
         7.0 * fractalNoise(x / 90.0, 8, 2);
}

// The peak a mountain pixel belongs to: the one whose apex it lies most
// steeply below, so faces of neighbouring peaks meet along slanting valleys.
int facePeak(int x, int y) {
  int best = -1;
  double bestAngle = 0.0;
  for (int i = 0; i < static_cast<int>(sizeof peaks / sizeof peaks[0]); ++i) {
    const double below = y - peaks[i].top + 10.0;
    if (below <= 0.0) continue;
    const double dx = x - peaks[i].x;
    const double angle = (dx < 0 ? -dx : dx) / below;
    if (best < 0 || angle < bestAngle) best = i, bestAngle = angle;
  }
  return best < 0 ? skylinePeak(x) : best;
}

// Colour of a mountain pixel. Spurs and gullies fan out from each apex: the
// terrain across the fan is a 1-D profile of the angle from the apex, and a
// face of it is lit when it turns toward the moon on the right. The main
// ridge splits the moonlit face from the shaded one; lower down the snow
// darkens into the shade of the valley.
uint8_t mountainInk(int x, int y, double skyline) {
  const Peak& peak = peaks[facePeak(x, y)];
  const double below = y - peak.top;
  const double angle = (x - peak.x) / (below + 30.0);
  const double ridge = peak.lean + 0.10 * fractalNoise(below / 30.0, peak.seed, 3);
  const double profileAt = angle * 2.3 + below / 90.0;
  const double turn = fractalNoise(profileAt + 0.03, peak.seed + 5, 3) -
                      fractalNoise(profileAt - 0.03, peak.seed + 5, 3);
  const double valley = smoothstep(180.0, 240.0, y + 16.0 * fractalNoise(x / 40.0, 9, 3));
  if (angle > ridge) {
    if (y - skyline < 1.5) return snowBright;
    const uint8_t litRamp[3] = {snowLit, snowShade, mountainShade};
    return ditherRamp(litRamp, 3, (turn < -0.02 ? 0.5 : 0.0) + valley * 0.5, x, y);
  }
  if (turn > 0.025) return dither2(snowShade, mountainShade, valley, x, y);
  return mountainShade;
}

}  // namespace

double farShoreY(double x) {
  return 263.0 + 5.0 * fractalNoise(x / 60.0, 31, 3);
}

double nearShoreY(double x) {
  const double depth = smoothstep(150.0, 330.0, x) * (62.0 + 14.0 * fractalNoise(x / 80.0, 41, 3));
  return farShoreY(x) + depth;
}

void drawMountains(IndexedImage& image) {
  for (int x = 0; x < pictureWidth; ++x) {
    const double skyline = skylineY(x);
    for (int y = static_cast<int>(skyline); y < 275; ++y)
      if (y >= skyline) putInk(image, x, y, mountainInk(x, y, skyline));
  }
}
