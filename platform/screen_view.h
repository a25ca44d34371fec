// screen_view.h - which part of a shown screen must be shown again. A DAC
// change only alters the pixels of the colours it touched, so the window is
// updated only inside the box where those colours occur.
#pragma once

#include <cstdint>

#include "platform/dac.h"
#include "platform/platform.h"
#include "platform/screen.h"

struct ViewBox {
  int x1 = screenWidth, y1 = screenHeight, x2 = -1, y2 = -1;  // inclusive; empty when x2 < x1
  bool empty() const { return x2 < x1 || y2 < y1; }
};

struct ScreenView {
  bool everything = true;     // pixels changed or the window needs it all
  bool boxesStale = true;     // colourBox must be found again
  uint8_t shown[16][3] = {};  // DAC entries 0-15 as last shown
  ViewBox colourBox[16];      // where each colour index occurs on the screen
};

// The pixels changed: the next region is the whole screen.
void viewPixelsChanged(ScreenView& view);
// The region that differs from what was last shown; records it as shown.
ViewBox viewDirtyRegion(ScreenView& view, const Screen& screen, const Dac& dac);
