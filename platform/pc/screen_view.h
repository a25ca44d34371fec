// screen_view.h - which pixels of a shown screen must be drawn again. A pixel
// is drawn again only when the colour it shows changed: its index changed to
// one of another colour, or the DAC entry of its index did. A DAC change
// alters just the pixels of the entries it touched, so those are found from
// runs of each colour kept while the pixels stay the same; the runs are kept
// per band of rows, so that drawing a line of text finds again only the
// runs of the bands it touched.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/pc/dac.h"
#include "platform/pc/screen.h"

// Pixels x1..x2 (inclusive) of row y.
struct ViewSpan {
  int16_t y, x1, x2;
};

constexpr int viewBandRows = 16;
constexpr int viewBands = screenHeight / viewBandRows;

struct ScreenView {
  bool everything = true;          // the window needs every pixel (shown, resized)
  bool pixelsChanged = true;       // some pixel indices may differ from shownPixels
  bool bandFound[viewBands] = {};  // the band's runs are those of shownPixels
  uint8_t shownDac[16][3] = {};
  uint8_t shownPixels[screenHeight][screenWidth] = {};
  std::vector<ViewSpan> runs[viewBands][16];  // each band's runs of each colour index
};

// Some pixel indices changed.
void viewPixelsChanged(ScreenView& view);
// Everything is to be drawn again (the window was shown or resized).
void viewShowEverything(ScreenView& view);
// Replaces spans with the pixels whose colour differs from what was last
// shown (every row when everything is due), each pixel in one span, in no
// particular order; records the screen as shown.
void viewChangedSpans(ScreenView& view, const Screen& screen, const Dac& dac,
                      std::vector<ViewSpan>& spans);
