#include "platform/live/window_fit.h"

#include <algorithm>

namespace {
constexpr int titleBarRoom = 40;  // pixels kept free above the window for its frame
// A whole scale that fills less of the window's height than this (in
// percent) leaves so much black that the picture is stretched instead.
constexpr int wholeScaleCover = 85;

// The largest 4:3 rectangle a w x h window holds, centred, at no scale.
WindowFit largestFourByThree(int w, int h) {
  int width = w, height = h;
  if (3 * w >= 4 * h)
    width = std::max(1, (8 * h + 3) / 6);  // 4h/3 rounded; no wider than w
  else
    height = std::max(1, (6 * w + 4) / 8);  // 3w/4 rounded; no taller than h
  return {(w - width) / 2, (h - height) / 2, width, height, 0, 1};
}
}  // namespace

WindowFit fitScreen(int windowWidth, int windowHeight, bool wholeScalesOnly) {
  const int w = std::max(windowWidth, 1), h = std::max(windowHeight, 1);
  const int scale = std::min(w / 640, h / 480);
  WindowFit largest = largestFourByThree(w, h);
  const bool fillsEnough = 100 * 480 * scale >= wholeScaleCover * largest.height;
  if (scale >= 1 && (wholeScalesOnly || fillsEnough))
    return {(w - 640 * scale) / 2, (h - 480 * scale) / 2, 640 * scale, 480 * scale, scale, scale};
  // Enlarged by the whole scale just above the size, then stepped down.
  largest.prescale = std::max(1, (largest.height + 479) / 480);
  return largest;
}

int desktopScale(int usableWidth, int usableHeight) {
  int scale = 1;
  while (640 * (scale + 1) <= usableWidth && 480 * (scale + 1) <= usableHeight - titleBarRoom)
    ++scale;
  return scale;
}
