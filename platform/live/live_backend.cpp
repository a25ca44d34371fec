// live_backend.cpp - the card on a real machine, through SDL2: a window that
// shows the screen through the DAC, the keyboard, a steady clock and the FM
// synthesiser's sound on the audio device. SDL appears nowhere else.
#include "platform/live/live_backend.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <thread>

#include "platform/fm_synth.h"
#include "platform/screen_view.h"
#include "platform/wav_writer.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

// The card's loops poll without waiting; a clock reading is kept at least
// this far from the previous one, so polling costs little CPU while every
// timed step still comes within a fraction of a millisecond.
constexpr auto minimumReadingGap = std::chrono::microseconds(1000);
constexpr auto eventPumpGap = std::chrono::milliseconds(4);
constexpr int keyBufferSize = 15;  // what a PC keyboard buffer holds

struct Live {
  const char* program = "";
  LiveOptions options;
  DisplayView display{};      // what the window shows, as the machine last gave it
  bool queuePending = false;  // the music queue holds pauses, running out at queueEnd
  double queueEnd = 0;
  SDL_Window* window = nullptr;
  ScreenView view;
  ViewBox frame;  // what is still to be shown of the current frame
  int frameRow = 0;
  uint32_t frameColours[16] = {};
  bool clearBorders = true;
  SDL_AudioDeviceID audio = 0;
  SDL_AudioStream* resampler = nullptr;  // only when the device's rate is not the chip's
  WavWriter wav;                         // render mode: the samples go here, not to a device
  bool rendering = false;
  bool audioStarted = false;
  int64_t renderLimit = -1;  // render mode: samples at most (-1: no limit)
  FmSynth* synth = nullptr;
  std::atomic<int64_t> heard{0};  // samples handed to the device
  int lookahead = 0;              // samples: how far ahead of the device events are run
  SteadyClock::time_point start;
  SteadyClock::time_point lastReading;
  SteadyClock::time_point lastPump;
  SteadyClock::time_point lastPresent;
  std::chrono::nanoseconds frameGap{16'666'667};
  double midnightOffset = 0;  // seconds since local midnight at start
  int keysWaiting = 0;
  bool dirty = true;
};

Live live;

double elapsed() {
  return std::chrono::duration<double>(SteadyClock::now() - live.start).count();
}

double traceTime() {
  return live.midnightOffset + elapsed();
}

double secondsSinceMidnight() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec;
}

// A lone Shift, Ctrl, Alt or lock key never reaches a PC's keyboard buffer.
bool isModifierOnly(SDL_Scancode code) {
  switch (code) {
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
    case SDL_SCANCODE_LGUI:
    case SDL_SCANCODE_RGUI:
    case SDL_SCANCODE_CAPSLOCK:
    case SDL_SCANCODE_NUMLOCKCLEAR:
    case SDL_SCANCODE_SCROLLLOCK:
    case SDL_SCANCODE_MODE:
      return true;
    default:
      return false;
  }
}

void addKey() {
  if (live.keysWaiting < keyBufferSize) ++live.keysWaiting;
}

void handleEvent(const SDL_Event& event) {
  if (event.type == SDL_QUIT) addKey();  // the close button, or SIGINT / SIGTERM
  if (event.type == SDL_KEYDOWN && !isModifierOnly(event.key.keysym.scancode)) addKey();
  if (event.type == SDL_AUDIODEVICEREMOVED && !event.adevice.iscapture &&
      event.adevice.which == live.audio && live.audio) {
    // The music timeline stops with the device: the card goes on silently.
    std::fprintf(stderr, "%s: no sound: the audio device was removed\n", live.program);
    SDL_CloseAudioDevice(live.audio);
    live.audio = 0;
  }
  if (event.type == SDL_WINDOWEVENT) {  // shown, exposed, resized: everything again
    live.view.everything = true;
    live.clearBorders = true;
    live.dirty = true;
  }
}

// The window shows the screen at the largest whole scale that fits, centred
// on black, so every pixel is a square of the same size.
struct Placement {
  int scale, left, top;
};

Placement placement(const SDL_Surface* surface) {
  const int scale = std::max(1, std::min(surface->w / 640, surface->h / 480));
  return {scale, (surface->w - 640 * scale) / 2, (surface->h - 480 * scale) / 2};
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
      *out++ = colours[live.display.screen->pixels[y][x] & 15];
  for (int r = 1; r < at.scale && top + r < surface->h; ++r)
    std::memcpy(reinterpret_cast<uint8_t*>(first) + r * surface->pitch, first,
                static_cast<size_t>(width) * 4);
}

// Starts a frame: what changed since the last one (a DAC change only where
// its colours occur), to be shown strip by strip.
void startFrame(SDL_Surface* surface) {
  if (live.clearBorders) {
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_UpdateWindowSurface(live.window);
    live.clearBorders = false;
  }
  live.frame = viewDirtyRegion(live.view, *live.display.screen, *live.display.dac);
  live.frameRow = live.frame.y1;
  for (int k = 0; k < 16; ++k) {
    const uint8_t* e = live.display.dac->entries[k];
    live.frameColours[k] =
        SDL_MapRGB(surface->format, dacLevel(e[0]), dacLevel(e[1]), dacLevel(e[2]));
  }
}

// Shows the next strip of the frame. A whole screen at scale 2 takes a few
// milliseconds to hand to the display; in strips of about a millisecond each
// the card's steps, which come between clock reads, are never held up long.
void showStrip(SDL_Surface* surface) {
  const Placement at = placement(surface);
  const int rows = std::max(8, 240 / (at.scale * at.scale));
  const ViewBox& box = live.frame;
  const int last = std::min(box.y2, live.frameRow + rows - 1);
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  for (int y = live.frameRow; y <= last; ++y) drawScaledRow(surface, at, box, y, live.frameColours);
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  SDL_Rect rect{at.left + box.x1 * at.scale, at.top + live.frameRow * at.scale,
                (box.x2 - box.x1 + 1) * at.scale, (last - live.frameRow + 1) * at.scale};
  SDL_IntersectRect(&rect, &surface->clip_rect, &rect);
  SDL_UpdateWindowSurfaceRects(live.window, &rect, 1);
  live.frameRow = last + 1;
  if (live.frameRow > box.y2) live.frame = ViewBox{};
}

// Pumps the window's events now and then, and shows a changed screen at
// most once per display refresh. Called at clock reads and key polls, which
// come between the card's steps, so no step is split by a frame.
void serviceWindow() {
  const auto now = SteadyClock::now();
  if (now - live.lastPump >= eventPumpGap) {
    live.lastPump = now;
    SDL_Event event;
    while (SDL_PollEvent(&event)) handleEvent(event);
  }
  SDL_Surface* surface = SDL_GetWindowSurface(live.window);
  if (!surface || surface->format->BytesPerPixel != 4 || !live.display.screen) return;
  if (live.frame.empty() && live.dirty && now - live.lastPresent >= live.frameGap) {
    live.lastPresent = now;
    live.dirty = false;
    startFrame(surface);
  }
  if (!live.frame.empty()) showStrip(surface);
}

// The window is serviced at clock reads and key polls, which follow this.
void beforeOperation(const DisplayView& display) {
  live.display = display;
}

// A draw changed pixels: the whole screen is shown again; a DAC change only
// where its colours are.
void displayChanged(const DisplayView& display, bool pixels) {
  live.display = display;
  if (pixels) viewPixelsChanged(live.view);
  live.dirty = true;
}

void musicQueued(const MusicQueue& queue) {
  live.queuePending = queue.pending;
  live.queueEnd = queue.end;
}

// Render mode: each clock read renders the next stretch of audio instead of
// waiting, so the music runs as fast as the machine can compute it. The
// stretch stops at the sample where a queued pause runs out: the event's
// writes are stamped there, and pauses can be shorter than a stretch, so
// rendering past it would make them land late.
bool renderChunk() {
  if (!live.rendering || !live.audioStarted) return false;
  const int64_t heard = live.heard.load();
  int64_t count = 1024;
  if (live.renderLimit >= 0) count = std::min<int64_t>(count, live.renderLimit - heard);
  if (live.queuePending)
    count = std::min<int64_t>(count, std::llround(live.queueEnd * fmSampleRate) - heard);
  if (count <= 0) return true;
  int16_t chunk[1024];
  fmSynthRender(live.synth, chunk, static_cast<int>(count));
  wavWrite(live.wav, chunk, count);
  live.heard += count;
  return true;
}

float clockReading() {
  if (live.window) serviceWindow();
  if (renderChunk()) return static_cast<float>(traceTime());
  const auto due = live.lastReading + minimumReadingGap;
  if (SteadyClock::now() < due) std::this_thread::sleep_until(due);
  live.lastReading = SteadyClock::now();
  return static_cast<float>(traceTime());
}

bool keyWaiting() {
  if (live.window) serviceWindow();
  return live.keysWaiting > 0;
}
void consumeKey() {
  --live.keysWaiting;
}

// The music timeline is the audio device's: samples handed to it.
double musicNow() {
  if (!live.synth) return elapsed();
  return static_cast<double>(live.heard.load()) / fmSampleRate;
}

bool musicDue(double at) {
  if (!live.synth) return elapsed() >= at;
  return std::llround(at * fmSampleRate) <= live.heard.load() + live.lookahead;
}

void fmSound(double at, int reg, int value) {
  if (live.synth) fmSynthWrite(live.synth, std::llround(at * fmSampleRate), reg, value);
}

// The audio callback: the chip's samples at its own rate, resampled when the
// device runs at another.
void audioCallback(void*, Uint8* stream, int bytes) {
  auto* out = reinterpret_cast<int16_t*>(stream);
  const int frames = bytes / 2;
  if (!live.resampler) {
    fmSynthRender(live.synth, out, frames);
    live.heard += frames;
    return;
  }
  int16_t chunk[512];
  while (SDL_AudioStreamAvailable(live.resampler) < bytes) {
    fmSynthRender(live.synth, chunk, 512);
    live.heard += 512;
    SDL_AudioStreamPut(live.resampler, chunk, sizeof chunk);
  }
  SDL_AudioStreamGet(live.resampler, out, bytes);
}

bool openAudio(const char* program) {
  SDL_AudioSpec want{}, have{};
  want.freq = fmSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 1024;
  want.callback = audioCallback;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 ||
      !(live.audio =
            SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE))) {
    std::fprintf(stderr, "%s: no sound: cannot open an audio device (%s)\n", program,
                 SDL_GetError());
    return false;
  }
  if (have.freq != fmSampleRate)
    live.resampler = SDL_NewAudioStream(AUDIO_S16SYS, 1, fmSampleRate, AUDIO_S16SYS, 1, have.freq);
  live.synth = fmSynthCreate();
  live.lookahead = 3 * have.samples * fmSampleRate / have.freq;
  return true;  // paused until liveStartAudio: the music timeline starts at 0 there
}

bool openRender(const char* program) {
  if (!wavOpen(live.wav, live.options.renderPath.c_str(), fmSampleRate, 1)) {
    std::fprintf(stderr, "%s: cannot write %s\n", program, live.options.renderPath.c_str());
    return false;
  }
  live.synth = fmSynthCreate();
  live.rendering = true;
  live.lookahead = 0;  // events run when the render reaches them
  return true;
}

// The window's size: the largest whole scale of 640x480 that fits the desktop.
int fittingScale() {
  SDL_Rect usable{0, 0, 1280, 960};
  SDL_GetDisplayUsableBounds(0, &usable);
  int scale = 1;
  while (640 * (scale + 1) <= usable.w && 480 * (scale + 1) <= usable.h - 40) ++scale;
  return scale;
}

bool openWindow(const char* program, std::string& error) {
  // The window's own framebuffer (shared memory on X11): a GL renderer would
  // cost far more than the few pixels a frame changes.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return error = SDL_GetError(), false;
  const int scale = live.options.scale > 0 ? live.options.scale : fittingScale();
  const Uint32 flags =
      SDL_WINDOW_RESIZABLE | (live.options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  live.window = SDL_CreateWindow(program, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 640 * scale, 480 * scale, flags);
  if (!live.window) return error = SDL_GetError(), false;
  SDL_DisplayMode mode{};
  if (SDL_GetWindowDisplayMode(live.window, &mode) == 0 && mode.refresh_rate > 0)
    live.frameGap = std::chrono::nanoseconds(1'000'000'000 / mode.refresh_rate);
  return true;
}

void stop(const DisplayView&) {
  if (live.audio) SDL_CloseAudioDevice(live.audio);
  if (live.rendering && !wavClose(live.wav))
    std::fprintf(stderr, "%s: cannot write %s\n", live.program, live.options.renderPath.c_str());
  live.rendering = live.audioStarted = false;
  live.renderLimit = -1;
  live.heard = 0;
  live.queuePending = false;
  live.display = DisplayView{};
  if (live.resampler) SDL_FreeAudioStream(live.resampler);
  if (live.synth) fmSynthDestroy(live.synth);
  if (live.window) SDL_DestroyWindow(live.window);
  SDL_Quit();
  live.audio = 0;
  live.resampler = nullptr;
  live.synth = nullptr;
  live.window = nullptr;
}

// The audio starts (the music timeline's 0) here, after the engine's start.
void startAudio() {
  if (live.audioStarted) return;
  live.audioStarted = true;
  if (live.audio) SDL_PauseAudioDevice(live.audio, 0);
}

// Seconds of music handed to the device (or rendered).
double musicSeconds() {
  return static_cast<double>(live.heard.load()) / fmSampleRate;
}

// Render mode: no more than this much audio is rendered.
// Rounded up: the player stops once the music has reached the limit, which a
// rounded-down sample count never does.
void renderLimit(double seconds) {
  live.renderLimit = static_cast<int64_t>(std::ceil(seconds * fmSampleRate));
}

const Backend backend = {traceTime,       elapsed,        clockReading, keyWaiting,  consumeKey,
                         beforeOperation, displayChanged, musicNow,     musicDue,    musicQueued,
                         fmSound,         startAudio,     musicSeconds, renderLimit, stop};

}  // namespace

const Backend* liveBackend(const char* program, const LiveOptions& options, bool withSound,
                           bool& fmPresent, std::string& error) {
  live.program = program;
  live.options = options;
  live.start = live.lastReading = live.lastPump = live.lastPresent = SteadyClock::now();
  live.midnightOffset = secondsSinceMidnight();
  if (!options.window) SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (options.window && !openWindow(program, error)) {
    error = std::string("cannot open a window: ") + error;
    stop(DisplayView{});
    return nullptr;
  }
  fmPresent = false;
  if (withSound && options.noSound)
    std::fprintf(stderr, "%s: no sound: --no-sound given\n", program);
  else if (withSound && !options.renderPath.empty())
    fmPresent = openRender(program);
  else if (withSound)
    fmPresent = openAudio(program);
  return &backend;
}
