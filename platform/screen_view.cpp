/*
 * Narrows a repaint to the box around the pixels whose DAC entries differ from the copy kept at
 * the last call. A pixel change asks for the full screen instead and only marks the colour boxes
 * stale, so the scan of the screen waits until a later DAC change needs it.
 */
#include "platform/screen_view.h"

#include <algorithm>
#include <cstring>

void viewPixelsChanged(ScreenView& view) {
  view.everything = true;
  view.boxesStale = true;
}

static void findColourBoxes(ScreenView& view, const Screen& screen) {
  // Back to empty first: the scan below only ever widens a box.
  for (ViewBox& box : view.colourBox) box = ViewBox{};
  for (int y = 0; y < screenHeight; ++y)
    for (int x = 0; x < screenWidth; ++x) {
      ViewBox& box = view.colourBox[screen.pixels[y][x] & 15];
      box.x1 = std::min(box.x1, x);
      box.x2 = std::max(box.x2, x);
      box.y1 = std::min(box.y1, y);
      box.y2 = std::max(box.y2, y);
    }
  view.boxesStale = false;
}

static void join(ViewBox& into, const ViewBox& box) {
  if (box.empty()) return;
  into.x1 = std::min(into.x1, box.x1);
  into.y1 = std::min(into.y1, box.y1);
  into.x2 = std::max(into.x2, box.x2);
  into.y2 = std::max(into.y2, box.y2);
}

ViewBox viewDirtyRegion(ScreenView& view, const Screen& screen, const Dac& dac) {
  ViewBox region;
  if (view.everything) {
    region = ViewBox{0, 0, 639, 479};
  } else {
    if (view.boxesStale) findColourBoxes(view, screen);
    for (int k = 0; k < 16; ++k)
      if (std::memcmp(view.shown[k], dac.entries[k], 3) != 0) join(region, view.colourBox[k]);
  }
  // Leaves boxesStale alone: after a full update the boxes are still unknown.
  view.everything = false;
  std::memcpy(view.shown, dac.entries, sizeof view.shown);
  return region;
}
