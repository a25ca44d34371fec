#include "platform/live/window_fit.h"

#include <algorithm>

namespace {
constexpr int titleBarRoom = 40;  // pixels kept free above the window for its frame
}

WindowFit fitScreen(int windowWidth, int windowHeight) {
  const int w = std::max(windowWidth, 1), h = std::max(windowHeight, 1);
  const int scale = std::min(w / 640, h / 480);
  if (scale >= 1)
    return {(w - 640 * scale) / 2, (h - 480 * scale) / 2, 640 * scale, 480 * scale, scale};
  // Below 1x: as wide as fits with height three quarters of the width.
  const int width = std::max(1, std::min(w, h * 4 / 3));
  const int height = std::max(1, width * 3 / 4);
  return {(w - width) / 2, (h - height) / 2, width, height, 0};
}

int desktopScale(int usableWidth, int usableHeight) {
  int scale = 1;
  while (640 * (scale + 1) <= usableWidth && 480 * (scale + 1) <= usableHeight - titleBarRoom)
    ++scale;
  return scale;
}
