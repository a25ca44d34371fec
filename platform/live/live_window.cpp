#include "platform/live/live_window.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>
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
  // A stretched picture: the screen at a whole scale, and a band of the
  // window's picture stretched from it before it is copied in.
  SDL_Surface* source = nullptr;
  SDL_Surface* band = nullptr;
  bool integerScale = false;  // a larger window shows whole scales only
  bool managed = true;        // a window manager carries out fullscreen requests
  bool fullscreen = false;
  SDL_Rect windowed{};  // without a window manager: the window before fullscreen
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

// A surface of the window's format, replaced when its size or format is not
// the one asked for.
bool surfaceFor(SDL_Surface*& kept, int width, int height, const SDL_Surface* like) {
  if (kept &&
      (kept->w != width || kept->h != height || kept->format->format != like->format->format)) {
    SDL_FreeSurface(kept);
    kept = nullptr;
  }
  if (!kept) {
    kept = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, like->format->format);
    if (kept) SDL_SetSurfaceBlendMode(kept, SDL_BLENDMODE_NONE);  // copied, never blended
  }
  return kept != nullptr;
}

// Stretches screen rows first to last from the source into the window. The
// stretch is done on whole blocks (q window rows made from p source rows,
// q/p the stretch's ratio in lowest terms) with a block more on each side,
// so that every row kept is sampled as a stretch of the whole picture
// samples it; the extra rows are dropped. Returns the window rows drawn.
SDL_Rect stretchRows(SDL_Surface* surface, const WindowFit& fit, int first, int last) {
  const int sourceHeight = win.source->h, height = fit.height;
  const int common = std::gcd(sourceHeight, height);
  const int p = sourceHeight / common, q = height / common;
  const long from = static_cast<long>(first) * fit.prescale, to = (last + 1L) * fit.prescale;
  const int keepFrom = static_cast<int>(std::max(0L, from * height / sourceHeight - 1));
  const int keepTo =
      static_cast<int>(std::min<long>(height, (to * height + sourceHeight - 1) / sourceHeight + 1));
  const int blockFrom = std::max(0, (keepFrom / q - 1) * q);
  const int blockTo = std::min(height, ((keepTo + q - 1) / q + 1) * q);
  SDL_Rect sourceRows{0, blockFrom / q * p, win.source->w, (blockTo - blockFrom) / q * p};
  SDL_Rect stretched{0, 0, fit.width, blockTo - blockFrom};
  SDL_Rect kept{0, keepFrom - blockFrom, fit.width, keepTo - keepFrom};
  SDL_Rect shown{fit.left, fit.top + keepFrom, fit.width, keepTo - keepFrom};
  if (SDL_SoftStretchLinear(win.source, &sourceRows, win.band, &stretched) == 0)
    SDL_BlitSurface(win.band, &kept, surface, &shown);
  return shown;
}

// A picture larger or smaller than a whole scale: the next strip of spans
// drawn into the source at its whole scale (1 when shrunk), then the rows
// they changed stretched into the window, each run of changed bands at once.
void showStretched(SDL_Surface* surface, const WindowFit& fit) {
  if (!surfaceFor(win.source, screenWidth * fit.prescale, screenHeight * fit.prescale, surface) ||
      !surfaceFor(win.band, fit.width, fit.height, surface)) {
    win.nextSpan = win.spans.size();
    return;
  }
  const WindowFit whole{0, 0, win.source->w, win.source->h, fit.prescale, fit.prescale};
  constexpr int bands = screenHeight / bandRows;
  int firstRow[bands], lastRow[bands];
  std::fill(firstRow, firstRow + bands, -1);
  // A band costs its whole width stretched, a span its pixels drawn.
  const long bandCost = static_cast<long>(fit.width) * fit.height * bandRows / screenHeight;
  for (long budget = stripPixels; framePending() && budget > 0;) {
    const ViewSpan& span = win.spans[win.nextSpan++];
    drawSpan(win.source, whole, span);
    const int b = span.y / bandRows;
    if (firstRow[b] < 0) firstRow[b] = lastRow[b] = span.y, budget -= bandCost;
    firstRow[b] = std::min<int>(firstRow[b], span.y);
    lastRow[b] = std::max<int>(lastRow[b], span.y);
    budget -= (span.x2 - span.x1 + 1) * fit.prescale * fit.prescale;
  }
  SDL_Rect rects[bands];
  int count = 0;
  for (int b = 0; b < bands; ++b) {
    if (firstRow[b] < 0) continue;
    int end = b;
    while (end + 1 < bands && firstRow[end + 1] >= 0) ++end;
    rects[count++] = stretchRows(surface, fit, firstRow[b], lastRow[end]);
    b = end;
  }
  if (count > 0) SDL_UpdateWindowSurfaceRects(win.window, rects, count);
}

// Draws the next strip of the frame's spans and hands it to the display,
// one rectangle per band of rows that changed.
void showStrip(SDL_Surface* surface) {
  const WindowFit fit = fitScreen(surface->w, surface->h, win.integerScale);
  if (fit.scale == 0) return showStretched(surface, fit);
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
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

// Fullscreen on or off. A window manager carries out the request; without
// one nothing would (the window would keep its size while the picture was
// laid out for the screen's), so the window itself is laid over the whole
// display (with no window manager, it has no frame), and goes back where it
// was.
void setFullscreen(bool on) {
  if (win.managed) {
    SDL_SetWindowFullscreen(win.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    win.fullscreen = on;
    return;
  }
  if (on == win.fullscreen) return;
  win.fullscreen = on;
  if (on) {
    SDL_GetWindowPosition(win.window, &win.windowed.x, &win.windowed.y);
    SDL_GetWindowSize(win.window, &win.windowed.w, &win.windowed.h);
    SDL_Rect bounds{0, 0, win.windowed.w, win.windowed.h};
    SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(win.window)), &bounds);
    SDL_SetWindowPosition(win.window, bounds.x, bounds.y);
    SDL_SetWindowSize(win.window, bounds.w, bounds.h);
  } else {
    SDL_SetWindowSize(win.window, win.windowed.w, win.windowed.h);
    SDL_SetWindowPosition(win.window, win.windowed.x, win.windowed.y);
  }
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
  win.integerScale = options.integerScale;
  // Hidden until it is fullscreen, when asked, so that it shows at its size at once.
  win.window =
      SDL_CreateWindow(program, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, screenWidth * scale,
                       screenHeight * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
  if (!win.window) return error = SDL_GetError(), false;
  win.managed = !x11Unmanaged(win.window);
  if (options.fullscreen) setFullscreen(true);
  SDL_ShowWindow(win.window);
  SDL_DisplayMode mode{};
  if (SDL_GetWindowDisplayMode(win.window, &mode) == 0 && mode.refresh_rate > 0)
    win.frameGap = std::chrono::nanoseconds(1'000'000'000 / mode.refresh_rate);
  win.connection = x11Watch(win.window, windowGone);
  return true;
}

void liveWindowClose() {
  for (SDL_Surface** kept : {&win.source, &win.band}) {
    if (*kept) SDL_FreeSurface(*kept);
    *kept = nullptr;
  }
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

void liveWindowToggleFullscreen() {
  if (!win.window || win.gone) return;
  const bool on =
      win.managed ? (SDL_GetWindowFlags(win.window) & SDL_WINDOW_FULLSCREEN) == 0 : !win.fullscreen;
  setFullscreen(on);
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
