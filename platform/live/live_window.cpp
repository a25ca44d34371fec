#include "platform/live/live_window.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/platform.h"
#include "platform/screen_view.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Window {
  SDL_Window* window = nullptr;
  DisplayView display{};  // what the window shows, as the machine last gave it
  ScreenView view;
  ViewBox frame;  // what is still to be shown of the current frame
  int frameRow = 0;
  uint32_t frameColours[16] = {};
  bool clearBorders = true;
  bool dirty = true;
  Clock::time_point lastPresent;
  std::chrono::nanoseconds frameGap{16'666'667};
};

Window win;

// The window shows the screen at the largest whole scale that fits, centred
// on black, so every pixel is a square of the same size.
struct Placement {
  int scale, left, top;
};

Placement placement(const SDL_Surface* surface) {
  const int scale = std::max(1, std::min(surface->w / screenWidth, surface->h / screenHeight));
  return {scale, (surface->w - screenWidth * scale) / 2, (surface->h - screenHeight * scale) / 2};
}

// One screen row inside box, widened scale times and copied to its scale
// window rows (as far as the surface reaches).
void drawScaledRow(SDL_Surface* surface, const Placement& at, const ViewBox& box, int y,
                   const uint32_t* colours) {
  const int top = at.top + y * at.scale;
  const int left = at.left + box.x1 * at.scale;
  const int width = std::min((box.x2 - box.x1 + 1) * at.scale, surface->w - left);
  if (top < 0 || left < 0 || width <= 0) return;
  auto* first =
      reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + top * surface->pitch) +
      left;
  uint32_t* out = first;
  for (int x = box.x1; x <= box.x2 && out < first + width; ++x)
    for (int i = 0; i < at.scale && out < first + width; ++i)
      *out++ = colours[win.display.screen->pixels[y][x] & 15];
  for (int r = 1; r < at.scale && top + r < surface->h; ++r)
    std::memcpy(reinterpret_cast<uint8_t*>(first) + r * surface->pitch, first,
                static_cast<size_t>(width) * 4);
}

// Starts a frame: what changed since the last one (a DAC change only where
// its colours occur), to be shown strip by strip.
void startFrame(SDL_Surface* surface) {
  if (win.clearBorders) {
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_UpdateWindowSurface(win.window);
    win.clearBorders = false;
  }
  win.frame = viewDirtyRegion(win.view, *win.display.screen, *win.display.dac);
  win.frameRow = win.frame.y1;
  for (int k = 0; k < 16; ++k) {
    const uint8_t* e = win.display.dac->entries[k];
    win.frameColours[k] =
        SDL_MapRGB(surface->format, dacLevel(e[0]), dacLevel(e[1]), dacLevel(e[2]));
  }
}

// Shows the next strip of the frame. A whole screen at scale 2 takes a few
// milliseconds to hand to the display; in strips of about a millisecond each
// the card's steps, which come between clock reads, are never held up long.
void showStrip(SDL_Surface* surface) {
  const Placement at = placement(surface);
  const int rows = std::max(8, 240 / (at.scale * at.scale));
  const ViewBox& box = win.frame;
  const int last = std::min(box.y2, win.frameRow + rows - 1);
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  for (int y = win.frameRow; y <= last; ++y) drawScaledRow(surface, at, box, y, win.frameColours);
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  SDL_Rect rect{at.left + box.x1 * at.scale, at.top + win.frameRow * at.scale,
                (box.x2 - box.x1 + 1) * at.scale, (last - win.frameRow + 1) * at.scale};
  SDL_IntersectRect(&rect, &surface->clip_rect, &rect);
  SDL_UpdateWindowSurfaceRects(win.window, &rect, 1);
  win.frameRow = last + 1;
  if (win.frameRow > box.y2) win.frame = ViewBox{};
}

// The window's size: the largest whole scale of the screen that fits the
// desktop.
int fittingScale() {
  SDL_Rect usable{0, 0, 2 * screenWidth, 2 * screenHeight};
  SDL_GetDisplayUsableBounds(0, &usable);
  int scale = 1;
  while (screenWidth * (scale + 1) <= usable.w && screenHeight * (scale + 1) <= usable.h - 40)
    ++scale;
  return scale;
}

}  // namespace

bool liveWindowOpen(const char* program, const LiveOptions& options, std::string& error) {
  win = Window{};
  win.lastPresent = Clock::now();
  // The window's own framebuffer (shared memory on X11): a GL renderer would
  // cost far more than the few pixels a frame changes.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return error = SDL_GetError(), false;
  const int scale = options.scale > 0 ? options.scale : fittingScale();
  const Uint32 flags =
      SDL_WINDOW_RESIZABLE | (options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  win.window = SDL_CreateWindow(program, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                screenWidth * scale, screenHeight * scale, flags);
  if (!win.window) return error = SDL_GetError(), false;
  SDL_DisplayMode mode{};
  if (SDL_GetWindowDisplayMode(win.window, &mode) == 0 && mode.refresh_rate > 0)
    win.frameGap = std::chrono::nanoseconds(1'000'000'000 / mode.refresh_rate);
  return true;
}

void liveWindowClose() {
  if (win.window) SDL_DestroyWindow(win.window);
  win.window = nullptr;
  win.display = DisplayView{};
}

bool liveWindowIsOpen() {
  return win.window != nullptr;
}

void liveWindowSee(const DisplayView& display) {
  win.display = display;
}

// A draw changed pixels: the whole screen is shown again; a DAC change only
// where its colours are.
void liveWindowChanged(const DisplayView& display, bool pixels) {
  win.display = display;
  if (pixels) viewPixelsChanged(win.view);
  win.dirty = true;
}

void liveWindowEvent(const SDL_Event& event) {
  if (event.type != SDL_WINDOWEVENT) return;
  win.view.everything = true;
  win.clearBorders = true;
  win.dirty = true;
}

void liveWindowService() {
  SDL_Surface* surface = SDL_GetWindowSurface(win.window);
  if (!surface || surface->format->BytesPerPixel != 4 || !win.display.screen) return;
  const auto now = Clock::now();
  if (win.frame.empty() && win.dirty && now - win.lastPresent >= win.frameGap) {
    win.lastPresent = now;
    win.dirty = false;
    startFrame(surface);
  }
  if (!win.frame.empty()) showStrip(surface);
}
