#include "platform/live/live_window.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/live/live_input.h"
#include "platform/live/live_x11.h"
#include "platform/live/window_fit.h"
#include "platform/pc/screen_view.h"
#include "platform/platform.h"

namespace {

using Clock = std::chrono::steady_clock;

// A frame is drawn in pieces of about this many window pixels, one per
// clock read, so the card's steps, which come between reads, are never held
// up long by a whole screen at a large scale.
constexpr long stripPixels = 150'000;
constexpr int bandRows = 16;  // screen rows per rectangle handed to the display

struct Window {
  SDL_Window* window = nullptr;
  DisplayView display{};  // what the window shows, as the machine last gave it
  ScreenView view;
  std::vector<ViewSpan> spans;  // the current frame's pixels still to be drawn
  size_t nextSpan = 0;
  uint32_t frameColours[16] = {};
  SDL_Surface* shrunk = nullptr;  // below 1x: the screen at 1x, stretched into the window
  bool clearBorders = true;
  bool dirty = true;
  bool gone = false;  // destroyed from outside
  int connection = -1;
  Clock::time_point lastPresent;
  std::chrono::nanoseconds frameGap{16'666'667};
};

Window win;

bool framePending() {
  return win.nextSpan < win.spans.size();
}

// A span of screen pixels drawn at a whole scale into the surface at fit.
void drawSpan(SDL_Surface* surface, const WindowFit& fit, const ViewSpan& span) {
  const int scale = std::max(fit.scale, 1);
  const int top = fit.top + span.y * scale;
  const int left = fit.left + span.x1 * scale;
  const int width = (span.x2 - span.x1 + 1) * scale;
  if (top < 0 || left < 0 || left + width > surface->w || top + scale > surface->h) return;
  auto* first =
      reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + top * surface->pitch) +
      left;
  uint32_t* out = first;
  const uint8_t* row = win.display.screen->pixels[span.y];
  for (int x = span.x1; x <= span.x2; ++x)
    for (int i = 0; i < scale; ++i) *out++ = win.frameColours[row[x] & 15];
  for (int r = 1; r < scale; ++r)
    std::memcpy(reinterpret_cast<uint8_t*>(first) + r * surface->pitch, first,
                static_cast<size_t>(width) * 4);
}

// Starts a frame: the pixels whose colour changed since the last one.
void startFrame(SDL_Surface* surface) {
  if (win.clearBorders) {
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_UpdateWindowSurface(win.window);
    viewShowEverything(win.view);
    win.clearBorders = false;
  }
  viewChangedSpans(win.view, *win.display.screen, *win.display.dac, win.spans);
  win.nextSpan = 0;
  for (int k = 0; k < 16; ++k) {
    const uint8_t* e = win.display.dac->entries[k];
    win.frameColours[k] =
        SDL_MapRGB(surface->format, dacLevel(e[0]), dacLevel(e[1]), dacLevel(e[2]));
  }
}

// Below 1x the screen is kept at 1x and stretched smoothly into the window.
void showShrunk(SDL_Surface* surface, const WindowFit& fit) {
  if (!win.shrunk || win.shrunk->format->format != surface->format->format) {
    if (win.shrunk) SDL_FreeSurface(win.shrunk);
    win.shrunk =
        SDL_CreateRGBSurfaceWithFormat(0, screenWidth, screenHeight, 32, surface->format->format);
  }
  if (!win.shrunk) return;
  const WindowFit whole{0, 0, screenWidth, screenHeight, 1};
  for (; win.nextSpan < win.spans.size(); ++win.nextSpan)
    drawSpan(win.shrunk, whole, win.spans[win.nextSpan]);
  SDL_Rect to{fit.left, fit.top, fit.width, fit.height};
  SDL_SoftStretchLinear(win.shrunk, nullptr, surface, &to);
  SDL_UpdateWindowSurfaceRects(win.window, &to, 1);
}

// Draws the next strip of the frame's spans and hands it to the display,
// one rectangle per band of rows that changed.
void showStrip(SDL_Surface* surface) {
  const WindowFit fit = fitScreen(surface->w, surface->h);
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  if (fit.scale == 0) {
    showShrunk(surface, fit);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return;
  }
  ViewSpan bands[screenHeight / bandRows];  // each band's extent: y the first row, x1..x2
  for (ViewSpan& b : bands) b = {-1, screenWidth, -1};
  int lastRow[screenHeight / bandRows] = {};
  for (long budget = stripPixels; framePending() && budget > 0;) {
    const ViewSpan& span = win.spans[win.nextSpan++];
    drawSpan(surface, fit, span);
    budget -= (span.x2 - span.x1 + 1) * fit.scale * fit.scale;
    ViewSpan& b = bands[span.y / bandRows];
    if (b.y < 0 || span.y < b.y) b.y = span.y;
    lastRow[span.y / bandRows] = std::max<int>(lastRow[span.y / bandRows], span.y);
    b.x1 = std::min(b.x1, span.x1);
    b.x2 = std::max(b.x2, span.x2);
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  SDL_Rect rects[screenHeight / bandRows];
  int count = 0;
  for (int i = 0; i < screenHeight / bandRows; ++i)
    if (bands[i].y >= 0)
      rects[count++] = {fit.left + bands[i].x1 * fit.scale, fit.top + bands[i].y * fit.scale,
                        (bands[i].x2 - bands[i].x1 + 1) * fit.scale,
                        (lastRow[i] - bands[i].y + 1) * fit.scale};
  if (count > 0) SDL_UpdateWindowSurfaceRects(win.window, rects, count);
}

// The video drivers that show a window a person can see, in SDL's order.
// SDL would fall back to its offscreen driver, where the card would run
// unseen with no way to end it; the Wayland library, asked without a
// session, complains on stderr.
bool initVideo(std::string& error) {
  if (std::getenv("SDL_VIDEODRIVER")) {  // chosen by the user (or a test)
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    return error = SDL_GetError(), false;
  }
  const bool waylandSession = std::getenv("WAYLAND_DISPLAY") || std::getenv("XDG_RUNTIME_DIR");
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const std::string name = SDL_GetVideoDriver(i);
    if (name == "offscreen" || name == "dummy" || name == "evdev") continue;
    if (name == "wayland" && !waylandSession) continue;
    if (name == "x11" && !std::getenv("DISPLAY")) continue;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, name.c_str());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
  }
  const char* display = std::getenv("DISPLAY");
  error = display ? std::string("no display answers at DISPLAY=") + display
                  : std::string("no display (DISPLAY is not set)");
  error += "; --sim runs the card without one";
  return false;
}

// The window's scale: the largest whole one that fits the desktop, or the
// one asked for when it fits.
int windowScale(const char* program, const LiveOptions& options) {
  SDL_Rect usable{0, 0, 2 * screenWidth, 2 * screenHeight};
  SDL_GetDisplayUsableBounds(0, &usable);
  const int fits = desktopScale(usable.w, usable.h);
  if (options.scale <= 0) return fits;
  if (options.scale > fits && !options.fullscreen) {
    std::fprintf(stderr, "%s: --scale %d does not fit the desktop (%dx%d): using %d\n", program,
                 options.scale, usable.w, usable.h, fits);
    return fits;
  }
  return options.scale;
}

// Destroyed from outside: as the close button, and nothing more is drawn.
void windowGone() {
  win.gone = true;
  liveInputCloseRequested();
}

}  // namespace

bool liveWindowOpen(const char* program, const LiveOptions& options, std::string& error) {
  win = Window{};
  win.lastPresent = Clock::now();
  // The window's own framebuffer (shared memory on X11): a GL renderer would
  // cost far more than the few pixels a frame changes.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (!initVideo(error)) return false;
  const int scale = windowScale(program, options);
  const Uint32 flags =
      SDL_WINDOW_RESIZABLE | (options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  win.window = SDL_CreateWindow(program, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                screenWidth * scale, screenHeight * scale, flags);
  if (!win.window) return error = SDL_GetError(), false;
  SDL_DisplayMode mode{};
  if (SDL_GetWindowDisplayMode(win.window, &mode) == 0 && mode.refresh_rate > 0)
    win.frameGap = std::chrono::nanoseconds(1'000'000'000 / mode.refresh_rate);
  win.connection = x11Watch(win.window, windowGone);
  return true;
}

void liveWindowClose() {
  if (win.shrunk) SDL_FreeSurface(win.shrunk);
  win.shrunk = nullptr;
  if (win.window) SDL_DestroyWindow(win.window);
  x11Settle();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  x11Unwatch();
  win.window = nullptr;
  win.display = DisplayView{};
  win.spans.clear();
  win.nextSpan = 0;
  win.connection = -1;
}

bool liveWindowIsOpen() {
  return win.window != nullptr;
}

int liveWindowConnection() {
  return win.gone ? -1 : win.connection;
}

bool liveWindowEventsWaiting() {
  return win.connection < 0 || x11EventsWaiting();
}

void liveWindowSee(const DisplayView& display) {
  win.display = display;
}

// A draw changed pixels: their rows are compared at the next frame; a DAC
// change shows only where its colours are.
void liveWindowChanged(const DisplayView& display, bool pixels) {
  win.display = display;
  if (pixels) viewPixelsChanged(win.view);
  win.dirty = true;
}

void liveWindowEvent(const SDL_Event& event) {
  x11Event(event);
  if (event.type != SDL_WINDOWEVENT) return;
  viewShowEverything(win.view);
  win.spans.clear();
  win.nextSpan = 0;
  win.clearBorders = true;
  win.dirty = true;
}

bool liveWindowService() {
  if (win.gone || !win.display.screen || (!framePending() && !win.dirty)) return false;
  const auto now = Clock::now();
  if (!framePending() && now - win.lastPresent < win.frameGap) return false;
  SDL_Surface* surface = SDL_GetWindowSurface(win.window);
  if (!surface || surface->format->BytesPerPixel != 4) return false;
  if (!framePending()) {
    win.lastPresent = now;
    win.dirty = false;
    startFrame(surface);
  }
  if (framePending()) showStrip(surface);
  return true;
}

Clock::time_point liveWindowNextShow() {
  if (win.gone || !win.window) return Clock::time_point::max();
  if (framePending()) return Clock::now();
  if (win.dirty) return win.lastPresent + win.frameGap;
  return Clock::time_point::max();
}

std::chrono::nanoseconds liveWindowFrameGap() {
  return win.frameGap;
}
