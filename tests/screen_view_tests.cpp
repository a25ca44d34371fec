// What the window draws again: exactly the pixels whose colour changed, and
// where the screen goes in windows of any size.
// Test file labels: none
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/live/window_fit.h"
#include "platform/pc/screen_view.h"

namespace {

struct Colour {
  uint8_t r, g, b;
  bool operator==(const Colour&) const = default;
};

// A presenter that draws only the spans it is given: after each frame it
// must show what the screen through the DAC shows, having drawn no pixel
// whose colour stayed.
struct Presenter {
  ScreenView view;
  std::vector<ViewSpan> spans;
  std::vector<Colour> shown = std::vector<Colour>(640 * 480);
  long drawn = 0, unchangedDrawn = 0;

  static Colour colourOf(const Screen& s, const Dac& d, int x, int y) {
    const uint8_t* e = d.entries[s.pixels[y][x] & 15];
    return {e[0], e[1], e[2]};
  }
  void frame(const Screen& screen, const Dac& dac) {
    drawn = unchangedDrawn = 0;
    viewChangedSpans(view, screen, dac, spans);
    std::vector<bool> drawnHere(640 * 480);
    for (const ViewSpan& s : spans) {
      ASSERT_TRUE(s.y >= 0 && s.y < 480 && s.x1 >= 0 && s.x1 <= s.x2 && s.x2 < 640);
      for (int x = s.x1; x <= s.x2; ++x) {
        ASSERT_FALSE(drawnHere[static_cast<size_t>(s.y * 640 + x)]) << "a pixel in two spans";
        drawnHere[static_cast<size_t>(s.y * 640 + x)] = true;
        const Colour now = colourOf(screen, dac, x, s.y);
        unchangedDrawn += shown[s.y * 640 + x] == now;
        shown[s.y * 640 + x] = now;
        ++drawn;
      }
    }
  }
  long wrongPixels(const Screen& screen, const Dac& dac) const {
    long wrong = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) wrong += !(shown[y * 640 + x] == colourOf(screen, dac, x, y));
    return wrong;
  }
};

void setEntry(Dac& dac, int k, int r, int g, int b) {
  dac.entries[k][0] = static_cast<uint8_t>(r);
  dac.entries[k][1] = static_cast<uint8_t>(g);
  dac.entries[k][2] = static_cast<uint8_t>(b);
}

TEST(ScreenView, DrawsExactlyThePixelsWhoseColourChanged) {
  struct Step {
    bool pixels;  // the step changed pixel indices (as the machine reports it)
    std::function<void(Screen&, Dac&, ScreenView&)> change;
    long expectDrawn;  // pixels drawn in this frame (-1: any)
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
  };
  // Entries 3 and 5 show the same colour; the screen is stripes of 40 x 30
  // pixels of indices (x / 40 + y / 30) % 16: each index covers 1200 pixels
  // per occurrence, 30 occurrences.
  const long perIndex = 640 * 480 / 16;
  const std::vector<Case> cases = {
      {"an entry changes: its pixels",
       {{false, [](Screen&, Dac& d, ScreenView&) { setEntry(d, 7, 1, 2, 3); }, perIndex}}},
      {"an entry written with its own value: nothing",
       {{false, [](Screen&, Dac& d, ScreenView&) { setEntry(d, 7, 7, 14, 21); }, 0}}},
      {"pixels change to an index of the same colour: nothing",
       {{true, [](Screen& s, Dac&, ScreenView&) { screenFill(s, 120, 0, 159, 29, 5); }, 0}}},
      {"pixels change colour: only those",
       {{true, [](Screen& s, Dac&, ScreenView&) { screenFill(s, 10, 10, 19, 12, 9); }, 30}}},
      {"pixels and another entry in one frame",
       {{true,
         [](Screen& s, Dac& d, ScreenView&) {
           screenFill(s, 0, 0, 3, 0, 1);
           setEntry(d, 2, 0, 0, 0);
         },
         4 + perIndex}}},
      {"an entry of pixels drawn in the last frame",
       {{true, [](Screen& s, Dac&, ScreenView&) { screenFill(s, 600, 470, 639, 479, 11); }, -1},
        {false, [](Screen&, Dac& d, ScreenView&) { setEntry(d, 11, 63, 0, 0); }, perIndex + 400}}},
      {"pixels changed and changed back before a frame: nothing",
       {{true,
         [](Screen& s, Dac&, ScreenView&) {
           const uint8_t keep = s.pixels[100][100];
           s.pixels[100][100] = 15;
           s.pixels[100][100] = keep;
         },
         0}}},
      {"the window shown again: every pixel",
       {{false, [](Screen&, Dac&, ScreenView& v) { viewShowEverything(v); }, 640 * 480}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    static Screen screen;
    Dac dac;
    for (int k = 0; k < 16; ++k) setEntry(dac, k, k, 2 * k, 3 * k);
    setEntry(dac, 5, 3, 6, 9);  // the colour of entry 3
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        screen.pixels[y][x] = static_cast<uint8_t>((x / 40 + y / 30) % 16);
    Presenter presenter;
    presenter.frame(screen, dac);
    EXPECT_EQ(presenter.drawn, 640 * 480) << "the first frame draws everything";
    for (const Step& step : c.steps) {
      step.change(screen, dac, presenter.view);
      if (step.pixels) viewPixelsChanged(presenter.view);
      presenter.frame(screen, dac);
      EXPECT_EQ(presenter.wrongPixels(screen, dac), 0);
      if (step.expectDrawn >= 0) {
        EXPECT_EQ(presenter.drawn, step.expectDrawn);
      }
      if (step.expectDrawn != 640 * 480) {
        EXPECT_EQ(presenter.unchangedDrawn, 0) << "pixels drawn that kept their colour";
      }
    }
  }
}

TEST(WindowFit, WholeScaleCentredOrStretchedOrShrunkKeepingTheShape) {
  struct Case {
    int w, h;
    bool wholeOnly;
    WindowFit fit;
  };
  const std::vector<Case> cases = {
      // A whole scale that fills 85 % of the height or more, centred.
      {640, 480, false, {0, 0, 640, 480, 1, 1}},
      {1280, 960, false, {0, 0, 1280, 960, 2, 2}},
      {1400, 1000, false, {60, 20, 1280, 960, 2, 2}},
      {3000, 500, false, {1180, 10, 640, 480, 1, 1}},
      {1920, 1080, false, {320, 60, 1280, 960, 2, 2}},
      {1280, 564, false, {320, 42, 640, 480, 1, 1}},
      // Less: the full height at 4:3, enlarged by the next whole scale first.
      {1366, 768, false, {171, 0, 1024, 768, 0, 2}},
      {1440, 900, false, {120, 0, 1200, 900, 0, 2}},
      {1600, 900, false, {200, 0, 1200, 900, 0, 2}},
      {1279, 959, false, {0, 0, 1279, 959, 0, 2}},
      {1280, 566, false, {262, 0, 755, 566, 0, 2}},
      {800, 1300, false, {0, 350, 800, 600, 0, 2}},  // a tall window: the full width
      // Whole scales only: as before, the rest black.
      {1366, 768, true, {363, 144, 640, 480, 1, 1}},
      {1279, 959, true, {319, 239, 640, 480, 1, 1}},
      // Smaller than the screen: shrunk, the largest 4:3 that fits.
      {400, 240, false, {40, 0, 320, 240, 0, 1}},
      {320, 400, false, {0, 80, 320, 240, 0, 1}},
      {639, 480, false, {0, 0, 639, 479, 0, 1}},
      {640, 479, true, {0, 0, 639, 479, 0, 1}},
      {1, 1, false, {0, 0, 1, 1, 0, 1}},
  };
  for (const Case& c : cases) {
    const WindowFit f = fitScreen(c.w, c.h, c.wholeOnly);
    EXPECT_EQ(std::vector<int>({f.left, f.top, f.width, f.height, f.scale, f.prescale}),
              std::vector<int>(
                  {c.fit.left, c.fit.top, c.fit.width, c.fit.height, c.fit.scale, c.fit.prescale}))
        << c.w << "x" << c.h << (c.wholeOnly ? " whole scales only" : "");
  }
}

TEST(WindowFit, DesktopScaleLeavesRoomForTheTitleBar) {
  struct Case {
    int w, h, scale;
  };
  for (const Case& c : std::vector<Case>{{1280, 1024, 2},
                                         {1280, 999, 1},
                                         {1920, 1080, 2},
                                         {2560, 1440, 2},
                                         {3840, 2160, 4},
                                         {800, 600, 1},
                                         {0, 0, 1}})
    EXPECT_EQ(desktopScale(c.w, c.h), c.scale) << c.w << "x" << c.h;
}

}  // namespace
