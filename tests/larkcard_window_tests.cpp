// The live card's window as a person meets it, one row per case: with no
// display, closed or clicked from outside, shrunk and enlarged, fullscreen
// on a laptop's screen and switched by its keys, asked for a scale the
// desktop cannot hold; and its sound ending without a click or a library's
// noise. Window rows run on an Xvfb server of their own, with no window
// manager, and act with xdotool.
// Test file labels: none
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/card_fixture.h"
#include "support/live_session.h"
#include "support/player_song.h"
#include "support/program_run.h"

namespace {

// Entries 1 and 2 meet in a checkerboard at the right of the top band: a
// smooth shrink blends them, a whole scale keeps them apart.
const uint8_t colours[16][3] = {{0, 0, 0},      {252, 0, 0},    {0, 0, 252},     {60, 80, 100},
                                {100, 0, 0},    {0, 100, 0},    {0, 0, 100},     {5, 5, 5},
                                {60, 60, 0},    {0, 60, 60},    {60, 0, 60},     {200, 200, 200},
                                {150, 100, 50}, {50, 100, 150}, {252, 252, 252}, {1, 1, 1}};

// The top band (screen rows 60-259): stripes 40 pixels wide of entries 0-14,
// the last 40 columns the checkerboard; entries 7, 11 and 12 are the
// water's and change as the card runs.
int topBand(int x, int y) {
  return x >= 600 ? 1 + ((x + y) & 1) : x / 40;
}
int lowerBand(int, int y) {
  return (y / 20) % 15;
}
bool stripeIsStill(int k) {
  return k != 7 && k != 11 && k != 12;
}

struct LiveRun {
  std::string display;  // empty: no X server
  Background program;
  unsigned long window = 0;
  WindowImage before, image;
  std::string geometry;
  ProgramResult result;
  bool timedOut = false;
};

// Where DISPLAY points: nowhere, at a number no server answers at, or at
// an Xvfb server of the case's own.
enum class DisplayAt { unset, noServer, xvfb };

struct WindowCase {
  const char* name;
  const char* what;
  DisplayAt display;
  std::vector<std::string> args, env;
  std::function<void(LiveRun&)> act;  // what the person does; the card must end after it
  int exitCode;
  std::function<void(const LiveRun&)> check;
  int screenWidth = 1600, screenHeight = 1024;  // the X server's screen
};

// ctest lists a case by its name, not by its bytes.
void PrintTo(const WindowCase& c, std::ostream* out) {
  *out << c.name;
}

void sleepFor(double seconds) {
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// Entry 1 (full blue) at the fade-in's last step, 0.9 of its brightness:
// DAC level 57, shown as 231.
constexpr uint32_t fadedInBlue = 231;

// The window, once its picture shows the fade-in's last step (however long
// a loaded machine takes to get there).
void waitForWindow(LiveRun& run) {
  run.window = findWindow(run.display, "larkcard", 10);
  ASSERT_NE(run.window, 0u) << "no window";
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < until) {
    const WindowImage w = grabWindow(run.display, run.window);
    if (std::count(w.pixels.begin(), w.pixels.end(), fadedInBlue) > 100) return;
    sleepFor(0.05);
  }
  ADD_FAILURE() << "the fade-in never ended";
}

void pressKey(LiveRun& run) {
  xdotool(run.display, {"key", "--window", std::to_string(run.window), "space"});
}

// Where the picture lies in a resized window: its top left corner and the
// scale of its screen pixels.
struct Placement {
  int left, top;
  double scale;
};

// Whether the screen pixel (x, y) shows in w where the picture placed so
// puts it, with its colour in b (the window before the resize).
bool shownInPlace(const WindowImage& w, const WindowImage& b, Placement p, int x, int y) {
  const int left = p.left + static_cast<int>(p.scale * x);
  const int top = p.top + static_cast<int>(p.scale * y);
  return left < w.width && top < w.height && w.at(left, top) == b.at(x, y);
}

// Whether the whole picture has been drawn so: every still stripe of the
// top band, and the bottom rows (the card clears a resized window and draws
// its picture back in strips over several turns, top first).
bool pictureInPlace(const WindowImage& w, const WindowImage& b, Placement p) {
  for (int k = 0; k < 15; ++k)
    if (stripeIsStill(k) && !shownInPlace(w, b, p, 20 + 40 * k, 160)) return false;
  return shownInPlace(w, b, p, 320, 470);
}

// The window resized to width x height, grabbed once the card has drawn its
// picture there at placement p (a loaded machine may take a while to
// redraw; after 10 s the last grab is kept for the checks to judge).
void resizeAndGrab(LiveRun& run, int width, int height, Placement p) {
  waitForWindow(run);
  // The fade-in's last frame drawn to the bottom: two grabs agree.
  const auto settled = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  do {
    run.before = grabWindow(run.display, run.window);
    sleepFor(0.05);
  } while (!pictureInPlace(grabWindow(run.display, run.window), run.before, {0, 0, 1}) &&
           std::chrono::steady_clock::now() < settled);
  const std::string id = std::to_string(run.window);
  xdotool(run.display, {"windowmove", id, "0", "0"});
  xdotool(run.display, {"windowsize", id, std::to_string(width), std::to_string(height)});
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  do {
    sleepFor(0.05);
    run.image = grabWindow(run.display, run.window);
  } while (!(run.image.width == width && run.image.height == height &&
             pictureInPlace(run.image, run.before, p)) &&
           std::chrono::steady_clock::now() < until);
  pressKey(run);
}

void endsByItself(LiveRun&) {}

std::vector<std::string> traceLines() {
  return splitLines(readText("trace.txt"));
}

// Ended like the close button: the key was taken, the exit fade ran, the
// screen went back to text mode, and nothing was said.
void endedNormally(const LiveRun& run) {
  EXPECT_EQ(run.result.err, "");
  const auto lines = traceLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(linesWith(lines, "key").size(), 1u);
  EXPECT_EQ(afterTime(lines.back()), "mode text");
}

void saysOneLine(const LiveRun& run, const std::string& start) {
  EXPECT_FALSE(run.timedOut) << "it did not end by itself";
  const auto lines = splitLines(run.result.err);
  ASSERT_EQ(lines.size(), 1u) << run.result.err;
  EXPECT_EQ(lines[0].substr(0, start.size()), start) << lines[0];
}

bool channelsBetween(uint32_t c, uint32_t a, uint32_t b) {
  for (int shift : {0, 8, 16}) {
    const uint32_t v = c >> shift & 255, lo = std::min(a >> shift & 255, b >> shift & 255),
                   hi = std::max(a >> shift & 255, b >> shift & 255);
    if (v < lo || v > hi) return false;
  }
  return true;
}

// The picture in a shrunk window: black bars beside it, every stripe where
// it belongs at half size, the bottom row shown, the checkerboard blended.
void shrunkWithBars(const LiveRun& run) {
  endedNormally(run);
  const WindowImage& b = run.before;
  const WindowImage& w = run.image;
  ASSERT_EQ(b.width, 640);
  ASSERT_EQ(w.width, 400);
  ASSERT_EQ(w.height, 240);
  for (int y = 0; y < 240; ++y)
    for (int x : {0, 20, 39, 360, 380, 399}) ASSERT_EQ(w.at(x, y), 0u) << x << "," << y;
  for (int k = 0; k < 15; ++k) {
    if (!stripeIsStill(k)) continue;
    EXPECT_EQ(w.at(40 + 10 + 20 * k, 80), b.at(20 + 40 * k, 160)) << k;
  }
  EXPECT_EQ(w.at(200, 235), b.at(320, 470)) << "the bottom rows";
  const uint32_t blended = w.at(350, 80);
  EXPECT_NE(blended, b.at(600, 160));
  EXPECT_NE(blended, b.at(601, 160));
  EXPECT_TRUE(channelsBetween(blended, b.at(600, 160), b.at(601, 160))) << std::hex << blended;
}

// The picture in a larger window: the largest whole scale (2), centred,
// every screen pixel a 2x2 square, the checkerboard kept sharp.
void wholeScaleCentred(const LiveRun& run) {
  endedNormally(run);
  const WindowImage& b = run.before;
  const WindowImage& w = run.image;
  ASSERT_EQ(w.width, 1400);
  ASSERT_EQ(w.height, 1000);
  for (int y : {0, 19, 500, 980, 999}) {
    for (int x : {0, 59, 700, 1340, 1399}) {
      if (x >= 60 && x < 1340 && y >= 20 && y < 980) continue;
      ASSERT_EQ(w.at(x, y), 0u) << x << "," << y;
    }
  }
  for (int k = 0; k < 15; ++k) {
    if (!stripeIsStill(k)) continue;
    EXPECT_EQ(w.at(60 + 2 * (20 + 40 * k), 20 + 2 * 160), b.at(20 + 40 * k, 160)) << k;
  }
  for (int x = 600; x < 640; ++x) {
    const int left = 60 + 2 * x, top = 20 + 2 * 161;
    EXPECT_EQ(w.at(left, top), b.at(x, 161)) << x;
    EXPECT_EQ(w.at(left + 1, top + 1), b.at(x, 161)) << x;
  }
}

std::string geometryOf(LiveRun& run) {
  return xdotool(run.display, {"getwindowgeometry", "--shell", std::to_string(run.window)});
}

// The picture at 1x, then F11: fullscreen, grabbed; Alt+Enter: back to the
// window, whose geometry is kept; then a key ends the card.
void fullscreenByKeys(LiveRun& r) {
  waitForWindow(r);
  r.before = grabWindow(r.display, r.window);
  const std::string id = std::to_string(r.window);
  xdotool(r.display, {"key", "--window", id, "F11"});
  // Fullscreen once the whole screen is the window's and its picture is
  // drawn there down to the bottom row; back once the window has its own
  // size again.
  for (int tries = 0; tries < 200; ++tries) {
    sleepFor(0.05);
    r.image = grabWindow(r.display, r.window);
    if (r.image.width == 1366 && r.image.height == 768 && r.image.at(683, 767) != 0 &&
        std::count(r.image.pixels.begin(), r.image.pixels.end(), fadedInBlue) > 10000)
      break;
  }
  xdotool(r.display, {"key", "--window", id, "alt+Return"});
  for (int tries = 0; tries < 200; ++tries) {
    sleepFor(0.05);
    r.geometry = geometryOf(r);
    if (r.geometry.find("WIDTH=640\n") != std::string::npos) break;
  }
  pressKey(r);
}

// Every pixel outside the picture's rectangle is black.
void blackAround(const WindowImage& w, int left, int top, int width, int height) {
  for (int y = 0; y < w.height; y += 7)
    for (int x = 0; x < w.width; ++x) {
      if (x >= left && x < left + width && y >= top && y < top + height) continue;
      ASSERT_EQ(w.at(x, y), 0u) << x << "," << y;
    }
}

// Fullscreen on a 1366x768 screen: the picture 1024x768, the full height at
// 4:3, centred between black bars. Each screen pixel is enlarged to 2x2 and
// the whole stepped down smoothly once, so a pixel's colour is exact
// wherever the step down samples inside its enlarged block, and only its
// edges blend: in the checkerboard, many pixels keep one of the two colours
// exactly, and the rest lie between them.
void fillsTheHeightSharply(const LiveRun& run) {
  endedNormally(run);
  const WindowImage& b = run.before;
  const WindowImage& w = run.image;
  ASSERT_EQ(b.width, 640);
  ASSERT_EQ(w.width, 1366);
  ASSERT_EQ(w.height, 768);
  blackAround(w, 171, 0, 1024, 768);
  const auto at = [&](int x, int y) { return w.at(171 + x * 8 / 5, y * 8 / 5); };
  for (int x : {0, 320, 639}) EXPECT_EQ(w.at(171 + x * 8 / 5, 767), b.at(x, 470)) << "bottom row";
  for (int k = 0; k < 15; ++k) {
    if (!stripeIsStill(k)) continue;
    for (int x = 40 * k + 2; x < 40 * k + 38; x += 5) EXPECT_EQ(at(x, 160), b.at(x, 160)) << k;
  }
  const uint32_t one = b.at(600, 160), two = b.at(601, 160);
  ASSERT_NE(one, two);
  int exact = 0, blended = 0, checked = 0;
  for (int y = 100; y < 410; ++y)
    for (int x = 171 + 600 * 8 / 5 + 2; x < 171 + 1024 - 1; ++x, ++checked) {
      const uint32_t c = w.at(x, y);
      if (c == one || c == two)
        ++exact;
      else if (channelsBetween(c, one, two))
        ++blended;
      else
        ADD_FAILURE() << std::hex << c << " at " << std::dec << x << "," << y;
    }
  EXPECT_GT(exact, checked / 5) << "edges blurred: " << exact << " of " << checked << " exact";
  EXPECT_GT(blended, checked / 5) << "no smooth step: " << blended << " of " << checked;
  EXPECT_NE(run.geometry.find("WIDTH=640\nHEIGHT=480\n"), std::string::npos) << run.geometry;
}

// --fullscreen --integer-scale with no window manager: the window is laid
// over the whole screen, the picture at 1x in its middle, every pixel its
// own colour.
void wholeScaleFullscreen(const LiveRun& run) {
  endedNormally(run);
  const WindowImage& w = run.image;
  ASSERT_EQ(w.width, 1366);
  ASSERT_EQ(w.height, 768);
  EXPECT_NE(run.geometry.find("X=0\nY=0\n"), std::string::npos) << run.geometry;
  blackAround(w, 363, 144, 640, 480);
  for (int y = 144 + 61; y < 144 + 259; ++y)
    for (int x = 363 + 600; x < 363 + 639; ++x)
      ASSERT_NE(w.at(x, y), w.at(x + 1, y)) << x << "," << y;
  EXPECT_NE(w.at(363 + 20, 144 + 160), w.at(363 + 60, 144 + 160));
}

// The music's last samples: at most a straight fall to silence over the
// fade's 5 ms (249 samples), after sound that was still playing.
void fadesToSilence(const LiveRun&) {
  const std::vector<int16_t> s = readRawSamples("audio.raw");
  ASSERT_GT(s.size(), 49716u);
  size_t end = s.size();
  while (end > 0 && s[end - 1] == 0) --end;
  ASSERT_GT(end, 2000u) << "no sound at all";
  EXPECT_GT(s.size() - end, 0u) << "the sound ends away from zero";
  const int ramp = 249;
  int loudest = 0;
  for (size_t i = end - 1000; i < end - ramp; ++i) loudest = std::max(loudest, std::abs(s[i]));
  ASSERT_GT(loudest, 200) << "nothing was sounding before the end, so there was nothing to fade";
  for (int k = 0; k < ramp && end > static_cast<size_t>(k); ++k) {
    const double limit = 32768.0 * (k + 1) / ramp + 1;
    ASSERT_LE(std::abs(s[end - 1 - static_cast<size_t>(k)]), limit)
        << k << " samples before silence: a step, not a fade";
  }
}

// A zone whose local time is now half a minute past midnight, when the
// card's clock reading steps finer than the gap the live loop keeps between
// reads, so that every wait ends at that gap.
std::string justAfterMidnight() {
  const long behind = (std::time(nullptr) % 86400 - 30 + 86400) % 86400;  // local = UTC - behind
  char zone[32];
  std::snprintf(zone, sizeof zone, "TZ=LRK+%ld:%02ld:%02ld", behind / 3600, behind / 60 % 60,
                behind % 60);
  return zone;
}

const std::vector<WindowCase> windowCases = {
    {"NoDisplaySet",
     "DISPLAY unset: one line and exit 1 (no offscreen window)",
     DisplayAt::unset,
     {},
     {"WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "SDL_VIDEODRIVER"},
     endsByItself,
     1,
     [](const LiveRun& r) {
       saysOneLine(r, "larkcard: cannot open a window: no display (DISPLAY is not set)");
     }},
    {"DisplayWithNoServer",
     "DISPLAY naming no server: one line and exit 1",
     DisplayAt::noServer,
     {},
     {"WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "SDL_VIDEODRIVER"},
     endsByItself,
     1,
     [](const LiveRun& r) {
       saysOneLine(r, "larkcard: cannot open a window: no display answers at DISPLAY=" + r.display);
     }},
    {"DestroyedFromOutside",
     "the window destroyed by another program: the normal end, exit 0",
     DisplayAt::xvfb,
     {},
     {},
     [](LiveRun& r) {
       waitForWindow(r);
       xdotool(r.display, {"windowclose", std::to_string(r.window)});
     },
     0,
     endedNormally},
    {"MouseClick",
     "a mouse click counts as a key",
     DisplayAt::xvfb,
     {},
     {},
     [](LiveRun& r) {
       waitForWindow(r);
       xdotool(r.display,
               {"mousemove", "--window", std::to_string(r.window), "100", "100", "click", "1"});
     },
     0,
     endedNormally},
    {"KeyJustAfterMidnight",
     "a key just after midnight, when the loop sleeps a gap at a time: the normal end",
     DisplayAt::xvfb,
     {},
     {justAfterMidnight()},
     [](LiveRun& r) {
       waitForWindow(r);
       pressKey(r);
     },
     0,
     endedNormally},
    {"ShrunkBelowTheScreen",
     "a window shrunk to 400x240: the picture at 320x240 between black bars, smoothed",
     DisplayAt::xvfb,
     {"--scale", "1"},
     {},
     [](LiveRun& r) {
       resizeAndGrab(r, 400, 240, {40, 0, 0.5});
     },
     0,
     shrunkWithBars},
    {"EnlargedToAWholeScale",
     "a window enlarged to 1400x1000: the picture at scale 2, centred",
     DisplayAt::xvfb,
     {"--scale", "1"},
     {},
     [](LiveRun& r) {
       resizeAndGrab(r, 1400, 1000, {60, 20, 2});
     },
     0,
     wholeScaleCentred},
    {"FullscreenKeysFillTheHeightSharply",
     "F11 on a 1366x768 screen: the full height, pixels sharp; Alt+Enter back; neither ends it",
     DisplayAt::xvfb,
     {"--scale", "1"},
     {},
     fullscreenByKeys,
     0,
     fillsTheHeightSharply,
     1366,
     768},
    {"FullscreenWithoutAWindowManager",
     "--fullscreen --integer-scale: the whole screen, the picture at 1x in its middle",
     DisplayAt::xvfb,
     {"--fullscreen", "--integer-scale"},
     {},
     [](LiveRun& r) {
       waitForWindow(r);
       r.image = grabWindow(r.display, r.window);
       r.geometry = geometryOf(r);
       pressKey(r);
     },
     0,
     wholeScaleFullscreen,
     1366,
     768},
    {"ScaleLargerThanTheDesktop",
     "--scale 4 on a 1600x1024 desktop: a note, and the largest scale that fits",
     DisplayAt::xvfb,
     {"--scale", "4"},
     {},
     [](LiveRun& r) {
       r.window = findWindow(r.display, "larkcard", 10);
       r.geometry = xdotool(r.display, {"getwindowgeometry", "--shell", std::to_string(r.window)});
       pressKey(r);
     },
     0,
     [](const LiveRun& r) {
       EXPECT_EQ(r.result.err,
                 "larkcard: --scale 4 does not fit the desktop (1600x1024): using 2\n");
       EXPECT_NE(r.geometry.find("WIDTH=1280\nHEIGHT=960\n"), std::string::npos) << r.geometry;
     }},
    {"MusicFadesOut",
     "the music ends with a fade to silence, not a click",
     DisplayAt::xvfb,
     {},
     {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=audio.raw"},
     [](LiveRun& r) {
       waitForWindow(r);
       // More than a second of music played (the disk driver writes it out
       // as it plays).
       for (int tries = 0; tries < 200 && readRawSamples("audio.raw").size() < 49716 + 5000;
            ++tries)
         sleepFor(0.05);
       pressKey(r);
     },
     0,
     fadesToSilence},
    {"NoAudioDeviceQuietly",
     "no audio device: the card's one line, none of the sound library's",
     DisplayAt::xvfb,
     {},
     {"SDL_AUDIODRIVER=alsa", "AUDIODEV=larkcard-no-such-device"},
     [](LiveRun& r) {
       waitForWindow(r);
       pressKey(r);
     },
     0,
     [](const LiveRun& r) { saysOneLine(r, "larkcard: no sound: cannot open an audio device ("); }},
};

class LarkcardWindow : public testing::TestWithParam<WindowCase> {};

// Test labels: threads
TEST_P(LarkcardWindow, EndsAndShowsAsAPersonExpects) {
  const WindowCase& c = GetParam();
  SCOPED_TRACE(c.what);
  CardFolder folder;
  folder.write("image.pal", paletteRecord(colours));
  folder.write("screenh.dat", bandFile(640, 200, topBand));
  folder.write("screenl.dat", bandFile(640, 200, lowerBand));
  folder.write("adlib.s3m", buildS3m(playerSong()));
  folder.write("effects.s3m", buildS3m(playerEffects()));
  std::unique_ptr<XServer> server;
  std::unique_ptr<NoServer> noServer;
  std::vector<std::string> env = {"SDL_AUDIODRIVER=dummy",
                                  "LSAN_OPTIONS=print_suppressions=0:suppressions=" +
                                      std::string(LARK_TEST_DATA) + "/lsan-desktop.supp"};
  LiveRun run;
  if (c.display == DisplayAt::xvfb) {
    server = std::make_unique<XServer>(c.screenWidth, c.screenHeight);
    ASSERT_FALSE(server->display.empty()) << server->problem;
    run.display = server->display;
    env.push_back("SDL_VIDEODRIVER");
  } else if (c.display == DisplayAt::noServer) {
    noServer = std::make_unique<NoServer>();
    ASSERT_FALSE(noServer->display.empty()) << "no display number could be held";
    run.display = noServer->display;
  }
  env.push_back(run.display.empty() ? "DISPLAY" : "DISPLAY=" + run.display);
  env.insert(env.end(), c.env.begin(), c.env.end());
  std::vector<std::string> args = c.args;
  args.insert(args.end(), {"--trace", "trace.txt"});
  run.program = startProgram(programPath("larkcard"), args, env);
  ASSERT_GT(run.program.pid, 0);
  c.act(run);
  run.result = finishProgram(run.program, 10, &run.timedOut);
  EXPECT_FALSE(run.timedOut) << "it did not end";
  EXPECT_EQ(run.result.exitCode, c.exitCode) << run.result.err;
  c.check(run);
}

INSTANTIATE_TEST_SUITE_P(Cases, LarkcardWindow, testing::ValuesIn(windowCases),
                         [](const testing::TestParamInfo<WindowCase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
