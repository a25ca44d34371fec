/*
 * Finds what to redraw by comparing the screen and DAC with copies of what was last shown. Rows
 * with unchanged indices take their spans from cached runs of the changed DAC entries; other rows
 * are compared pixel by pixel. Each call updates the copies, so the caller must draw the spans it
 * gets: the next call will not repeat them. Changed indices go unnoticed unless one of the two
 * flag setters was called first.
 */
#include "platform/pc/screen_view.h"

#include <cstring>

void viewPixelsChanged(ScreenView& view) {
  view.pixelsChanged = true;
}

void viewShowEverything(ScreenView& view) {
  view.everything = true;
}

namespace {

// Reads shownPixels, not the new screen, so the runs describe the indices last shown.
void findRuns(ScreenView& view, int band) {
  for (auto& runs : view.runs[band]) runs.clear();
  for (int y = band * viewBandRows; y < (band + 1) * viewBandRows; ++y) {
    const uint8_t* row = view.shownPixels[y];
    for (int x = 0; x < 640;) {
      int end = x;
      while (end + 1 < 640 && row[end + 1] == row[x]) ++end;
      view.runs[band][row[x] & 15].push_back(
          {static_cast<int16_t>(y), static_cast<int16_t>(x), static_cast<int16_t>(end)});
      x = end + 1;
    }
  }
  view.bandFound[band] = true;
}

bool sameColour(const uint8_t a[3], const uint8_t b[3]) {
  return std::memcmp(a, b, 3) == 0;
}

// The spans of row y whose colour differs between the shown row and the new
// one, each pixel judged by its old index in the old DAC and its new index in
// the new one.
void rowSpans(const ScreenView& view, const Screen& screen, const Dac& dac, int y,
              std::vector<ViewSpan>& spans) {
  const uint8_t* before = view.shownPixels[y];
  const uint8_t* now = screen.pixels[y];
  int start = -1;
  // Runs one step past the row, where differs is false, so a span reaching the right edge is
  // closed: at x = 640 it ends at 639.
  for (int x = 0; x <= 640; ++x) {
    const bool differs =
        x < 640 && !sameColour(view.shownDac[before[x] & 15], dac.entries[now[x] & 15]);
    if (differs && start < 0) start = x;
    if (!differs && start >= 0) {
      spans.push_back(
          {static_cast<int16_t>(y), static_cast<int16_t>(start), static_cast<int16_t>(x - 1)});
      start = -1;
    }
  }
}

}  // namespace

void viewChangedSpans(ScreenView& view, const Screen& screen, const Dac& dac,
                      std::vector<ViewSpan>& spans) {
  spans.clear();
  if (view.everything) {
    for (int y = 0; y < 480; ++y) spans.push_back({static_cast<int16_t>(y), 0, 639});
    std::memcpy(view.shownPixels, screen.pixels, sizeof view.shownPixels);
    std::memcpy(view.shownDac, dac.entries, sizeof view.shownDac);
    view.everything = view.pixelsChanged = false;
    // shownPixels was replaced as a whole, so no band's cached runs can be kept.
    std::memset(view.bandFound, 0, sizeof view.bandFound);
    return;
  }
  bool rowDiffers[480] = {};
  if (view.pixelsChanged)
    for (int y = 0; y < 480; ++y)
      rowDiffers[y] = std::memcmp(view.shownPixels[y], screen.pixels[y], 640) != 0;
  // Rows whose indices stayed: the runs of the entries that changed.
  bool entryChanged[16] = {};
  bool anyEntry = false;
  for (int k = 0; k < 16; ++k)
    anyEntry |= entryChanged[k] = !sameColour(view.shownDac[k], dac.entries[k]);
  if (anyEntry)
    for (int band = 0; band < viewBands; ++band) {
      // Runs are found only once a DAC entry changes. A band may still hold old runs of rows that
      // differ now; the rowDiffers test below drops those.
      if (!view.bandFound[band]) findRuns(view, band);
      for (int k = 0; k < 16; ++k)
        if (entryChanged[k])
          for (const ViewSpan& run : view.runs[band][k])
            if (!rowDiffers[run.y]) spans.push_back(run);
    }
  // Rows whose indices changed: pixel by pixel.
  for (int y = 0; y < 480; ++y) {
    if (!rowDiffers[y]) continue;
    // Needs the old row and the old DAC, so both copies must come after it; otherwise changes
    // would compare as equal and be lost.
    rowSpans(view, screen, dac, y, spans);
    std::memcpy(view.shownPixels[y], screen.pixels[y], 640);
    // One changed row invalidates its whole band: row 40 clears band 2, rows 32 to 47.
    view.bandFound[y / viewBandRows] = false;
  }
  std::memcpy(view.shownDac, dac.entries, sizeof view.shownDac);
  view.pixelsChanged = false;
}
