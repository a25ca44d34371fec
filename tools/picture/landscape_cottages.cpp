// The log cottages on the near bank, with lit windows and snow-laden roofs.
#include <cmath>

#include "tools/picture/landscape_parts.h"
#include "tools/picture/picture_math.h"

namespace {

// A log cottage seen from the front left: the gable end faces the viewer,
// the long side wall and its roof face the moon. Picture pixels.
struct Cottage {
  double x, ground;  // front wall's left edge, foot of the walls
  double width;      // front wall
  double wall;       // wall height
  double rise;       // gable apex above the wall top
  double depth;      // side wall's width on the picture
  double depthRise;  // how much the side wall rises toward the back
};

// Cottages left to right: one behind on the bank, one in front.
constexpr Cottage cottages[] = {{176, 297, 26, 13, 11, 30, 5}, {74, 327, 42, 21, 18, 46, 9}};

// True when (x, y) lies inside the convex polygon of n corners, either order.
bool insidePolygon(double x, double y, const double (*corner)[2], int n) {
  int sign = 0;
  for (int i = 0; i < n; ++i) {
    const double* a = corner[i];
    const double* b = corner[(i + 1) % n];
    const double cross = (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0]);
    const int s = cross > 0 ? 1 : (cross < 0 ? -1 : 0);
    if (s != 0 && sign != 0 && s != sign) return false;
    if (s != 0) sign = s;
  }
  return true;
}

// Wall colour: logs in rows of four pixels, the front in shade.
uint8_t logInk(double y, double ground, bool front) {
  const int row = static_cast<int>(ground - y) % 4;
  if (front) return row < 2 ? timber : pineDark;
  return row == 0 ? pineDark : timber;
}

// A lit window with its cross bar, or 0 outside it. (wx, wy): top left.
uint8_t windowInk(double x, double y, double wx, double wy, double w, double h) {
  if (x < wx || x >= wx + w || y < wy || y >= wy + h) return 0;
  if (x < wx + 1 || x >= wx + w - 1 || y < wy + 1 || y >= wy + h - 1) return timber;
  if (static_cast<int>(x - wx) == static_cast<int>(w / 2) ||
      static_cast<int>(y - wy) == static_cast<int>(h / 2))
    return timber;
  return lamplight;
}

// The front wall with gable, door and window; 0 outside it.
uint8_t frontInk(const Cottage& c, double x, double y) {
  const double right = c.x + c.width, top = c.ground - c.wall;
  const double gable[3][2] = {{c.x, top}, {c.x + c.width / 2, top - c.rise}, {right, top}};
  const bool wall = x >= c.x && x < right && y >= top && y < c.ground;
  if (!wall && !insidePolygon(x, y, gable, 3)) return 0;
  const double doorX = c.x + c.width * 0.18, doorW = c.width * 0.22;
  if (x >= doorX && x < doorX + doorW && y >= c.ground - c.wall * 0.72) {
    return x < doorX + 1 || x >= doorX + doorW - 1 || y < c.ground - c.wall * 0.72 + 1 ? timber
                                                                                       : pineDark;
  }
  if (uint8_t w =
          windowInk(x, y, c.x + c.width * 0.55, top + c.wall * 0.25, c.width * 0.28, c.wall * 0.4))
    return w;
  if (uint8_t w = windowInk(x, y, c.x + c.width / 2 - 2.5, top - c.rise * 0.55, 5, 5)) return w;
  return logInk(y, c.ground, true);
}

// The side wall with two windows, slanting back; 0 outside it.
uint8_t sideInk(const Cottage& c, double x, double y) {
  const double left = c.x + c.width;
  const double along = (x - left) / c.depth;
  if (along < 0.0 || along >= 1.0) return 0;
  const double lift = along * c.depthRise;
  const double top = c.ground - c.wall - lift, bottom = c.ground - lift;
  if (y < top || y >= bottom) return 0;
  for (const double at : {0.22, 0.62}) {
    // Windows stay upright, raised by the wall's rise at their middle.
    const double wx = left + c.depth * at, ww = std::floor(c.depth * 0.2);
    const double raise = std::floor((at + 0.1) * c.depthRise);
    if (uint8_t w = windowInk(x, y + raise, wx, c.ground - c.wall * 0.72, ww, c.wall * 0.4))
      return w;
  }
  return logInk(y + lift, c.ground, false);
}

// The snow-laden roof: the long slope facing the moon, thick snow along the
// gable's edges, the eave's shaded lip; 0 outside.
uint8_t roofInk(const Cottage& c, double x, double y) {
  const double top = c.ground - c.wall, right = c.x + c.width;
  const double apexX = c.x + c.width / 2, apexY = top - c.rise;
  const double back[2] = {c.depth + 3, -c.depthRise - 0.5};
  const double slope[4][2] = {{apexX, apexY - 2},
                              {right + 3, top + 1},
                              {right + 3 + back[0], top + 1 + back[1]},
                              {apexX + back[0], apexY - 2 + back[1]}};
  if (insidePolygon(x, y, slope, 4)) {
    // Position on the slope: u from the ridge (0) to the eave (1), v from
    // the gable end (0) to the back (1).
    const double e1x = slope[1][0] - slope[0][0], e1y = slope[1][1] - slope[0][1];
    const double px = x - slope[0][0], py = y - slope[0][1];
    const double det = e1x * back[1] - e1y * back[0];
    const double u = (px * back[1] - py * back[0]) / det;
    const double v = (e1x * py - e1y * px) / det;
    const bool outline = u < 1.2 / e1y || v > 1.0 - 1.2 / back[0];
    if (u > 1.0 - 1.6 / e1y || outline) return snowShade;  // the eave's lip, ridge and back
    return snowBright;
  }
  const double edge[4][2] = {
      {c.x - 3, top + 1}, {apexX, apexY - 3}, {apexX, apexY + 1}, {c.x - 3, top + 4}};
  return insidePolygon(x, y, edge, 4) ? snowLit : 0;
}

// Lamplight falling on the snow in front of a window whose sill is at
// (x, y) and which is width wide: warm dots in the snow, thinning outward.
void drawWindowGlow(IndexedImage& image, double x, double y, double width) {
  const double rx = width * 0.4 + 1.0, ry = 3.0;
  for (int py = static_cast<int>(y); py <= y + 2 * ry; ++py)
    for (int px = static_cast<int>(x - rx); px <= x + width + rx; ++px) {
      const double dx = (px + 0.5 - (x + width / 2)) / (rx + width / 2);
      const double dy = (py + 0.5 - (y + ry * 0.8)) / ry;
      const double f = 0.3 * (1.0 - (dx * dx + dy * dy));
      if (f > 0 && isSnow(inkAt(image, px, py)))
        putInk(image, px, py, dither2(inkAt(image, px, py), lamplight, f, px, py));
    }
}

// The chimney on the roof's back half, capped with snow.
void drawChimney(IndexedImage& image, const Cottage& c) {
  const double t = 0.7;
  const double x0 = c.x + c.width / 2 + c.depth * t + 2.0;
  const double roofTop = c.ground - c.wall - c.rise - c.depthRise * t;
  const int height = static_cast<int>(4 + c.rise * 0.45),
            width = static_cast<int>(3 + c.width * 0.06);
  for (int y = static_cast<int>(roofTop) - height; y <= roofTop + c.rise * 0.3; ++y)
    for (int x = static_cast<int>(x0); x < x0 + width; ++x) {
      const int fromTop = y - static_cast<int>(roofTop - height);
      putInk(image, x, y,
             fromTop < 2 ? snowBright : (x == static_cast<int>(x0) ? pineDark : mountainShade));
    }
  putInk(image, static_cast<int>(x0) - 1, static_cast<int>(roofTop) - height + 1, snowBright);
  putInk(image, static_cast<int>(x0) + width, static_cast<int>(roofTop) - height + 1, snowLit);
}

// Snow heaped against the walls' foot, and icicles under the long eave.
void drawDriftAndIcicles(IndexedImage& image, const Cottage& c) {
  const double right = c.x + c.width;
  for (int x = static_cast<int>(c.x) - 3; x <= right + c.depth + 3; ++x) {
    const double along = clamp01((x - right) / c.depth);
    const double foot = c.ground - along * c.depthRise;
    const double heap = 2.0 + 2.5 * smoothNoise(x / 5.0, 131);
    for (int y = static_cast<int>(foot - heap); y <= foot; ++y)
      putInk(image, x, y, x >= right ? snowBright : snowLit);
    if (x > right + 1 && x < right + c.depth && (x * 7) % 5 < 2) {
      const double eave = c.ground - c.wall - along * c.depthRise + 1.0;
      const int length = 1 + static_cast<int>(3.0 * latticeValue(x, 133));
      for (int k = 0; k < length; ++k) putInk(image, x, static_cast<int>(eave) + 1 + k, snowLit);
    }
  }
}

void drawCottage(IndexedImage& image, const Cottage& c) {
  const int x0 = static_cast<int>(c.x) - 4, x1 = static_cast<int>(c.x + c.width + c.depth) + 5;
  const int y0 = static_cast<int>(c.ground - c.wall - c.rise - c.depthRise) - 4;
  for (int y = y0; y <= c.ground; ++y)
    for (int x = x0; x <= x1; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      uint8_t ink = roofInk(c, px, py);
      if (!ink) ink = frontInk(c, px, py);
      if (!ink) ink = sideInk(c, px, py);
      if (ink) putInk(image, x, y, ink);
    }
  drawChimney(image, c);
  drawDriftAndIcicles(image, c);
  drawWindowGlow(image, c.x + c.width * 0.55, c.ground - 1, c.width * 0.28);
  for (const double at : {0.22, 0.62})
    drawWindowGlow(image, c.x + c.width + c.depth * at, c.ground - c.depthRise * (at + 0.1) - 1,
                   c.depth * 0.2);
}

}  // namespace

void drawCottages(IndexedImage& image) {
  for (const Cottage& c : cottages) drawCottage(image, c);
}

// A split-rail fence along the right of the path, posts capped with snow,
// larger toward the viewer.
void drawFence(IndexedImage& image) {
  constexpr double postRows[] = {338, 345, 353, 363, 375, 389};  // foot of each post
  double lastX = 0, lastTop = 0;
  for (size_t k = 0; k < sizeof postRows / sizeof postRows[0]; ++k) {
    const double foot = postRows[k], near = (foot - 330.0) / 60.0;
    const double x = pathCentre(foot) + pathHalfWidth(foot) + 5.0 + 10.0 * near;
    const int height = static_cast<int>(6 + 9 * near), width = static_cast<int>(2 + 2 * near);
    const double top = foot - height;
    for (int y = static_cast<int>(top); y <= foot; ++y)
      for (int px = static_cast<int>(x); px < x + width; ++px)
        putInk(image, px, y,
               y < top + 2 ? snowBright : (px == static_cast<int>(x) ? pineDark : timber));
    if (k > 0) {  // the rail from the previous post, snow along its top
      for (int px = static_cast<int>(lastX) + 1; px < x; ++px) {
        const double t = (px - lastX) / (x - lastX);
        const int rail = static_cast<int>(lastTop + (top - lastTop) * t + 3 + 2 * near);
        putInk(image, px, rail - 1, snowBright);
        putInk(image, px, rail, timber);
        putInk(image, px, rail + 1, pineDark);
      }
    }
    lastX = x + width - 1, lastTop = top;
  }
}
