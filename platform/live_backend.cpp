// live_backend.cpp - the card on a real machine, through SDL2: a window that
// shows the screen through the DAC, the keyboard, a steady clock and the FM
// synthesiser's sound on the audio device. SDL appears nowhere else.
#include "platform/live_backend.h"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <thread>

#include "platform/fm_synth.h"
#include "platform/png_writer.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

// The card's loops poll without waiting; a clock reading is kept at least
// this far from the previous one, so polling costs little CPU while every
// timed step still comes within a fraction of a millisecond.
constexpr auto minimumReadingGap = std::chrono::microseconds(500);
constexpr auto eventPumpGap = std::chrono::milliseconds(4);
constexpr int keyBufferSize = 15;  // what a PC keyboard buffer holds

struct Live {
  LiveOptions options;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  SDL_AudioDeviceID audio = 0;
  SDL_AudioStream* resampler = nullptr;  // only when the device's rate is not the chip's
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
  if (event.type == SDL_WINDOWEVENT) live.dirty = true;  // shown, exposed, resized
}

void present() {
  static uint8_t rgb[640 * 480 * 3];
  screenToRgb(machine.screen, machine.dac, rgb);
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(live.texture, nullptr, &pixels, &pitch) == 0) {
    for (int y = 0; y < 480; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch);
      const uint8_t* in = rgb + y * 640 * 3;
      for (int x = 0; x < 640; ++x, in += 3)
        row[x] = 0xFF000000u | (uint32_t(in[0]) << 16) | (uint32_t(in[1]) << 8) | in[2];
    }
    SDL_UnlockTexture(live.texture);
  }
  SDL_RenderClear(live.renderer);
  SDL_RenderCopy(live.renderer, live.texture, nullptr, nullptr);
  SDL_RenderPresent(live.renderer);
}

// Pumps the window's events now and then, and shows a changed screen at
// most once per display refresh.
void beforeOperation() {
  const auto now = SteadyClock::now();
  if (now - live.lastPump >= eventPumpGap) {
    live.lastPump = now;
    SDL_Event event;
    while (SDL_PollEvent(&event)) handleEvent(event);
  }
  if (live.dirty && now - live.lastPresent >= live.frameGap) {
    live.lastPresent = now;
    live.dirty = false;
    present();
  }
}

void displayChanged() {
  live.dirty = true;
}

float clockReading() {
  const auto due = live.lastReading + minimumReadingGap;
  if (SteadyClock::now() < due) std::this_thread::sleep_until(due);
  live.lastReading = SteadyClock::now();
  return static_cast<float>(traceTime());
}

bool keyWaiting() {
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
  SDL_PauseAudioDevice(live.audio, 0);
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
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return error = SDL_GetError(), false;
  const int scale = live.options.scale > 0 ? live.options.scale : fittingScale();
  const Uint32 flags =
      SDL_WINDOW_RESIZABLE | (live.options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  live.window = SDL_CreateWindow(program, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 640 * scale, 480 * scale, flags);
  if (!live.window) return error = SDL_GetError(), false;
  live.renderer = SDL_CreateRenderer(live.window, -1, 0);
  if (!live.renderer) return error = SDL_GetError(), false;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_RenderSetLogicalSize(live.renderer, 640, 480);  // keeps 4:3 with square pixels
  live.texture = SDL_CreateTexture(live.renderer, SDL_PIXELFORMAT_ARGB8888,
                                   SDL_TEXTUREACCESS_STREAMING, 640, 480);
  if (!live.texture) return error = SDL_GetError(), false;
  SDL_DisplayMode mode{};
  if (SDL_GetWindowDisplayMode(live.window, &mode) == 0 && mode.refresh_rate > 0)
    live.frameGap = std::chrono::nanoseconds(1'000'000'000 / mode.refresh_rate);
  return true;
}

void stop() {
  if (live.audio) SDL_CloseAudioDevice(live.audio);
  if (live.resampler) SDL_FreeAudioStream(live.resampler);
  if (live.synth) fmSynthDestroy(live.synth);
  if (live.texture) SDL_DestroyTexture(live.texture);
  if (live.renderer) SDL_DestroyRenderer(live.renderer);
  if (live.window) SDL_DestroyWindow(live.window);
  SDL_Quit();
  live.audio = 0;
  live.resampler = nullptr;
  live.synth = nullptr;
  live.texture = nullptr;
  live.renderer = nullptr;
  live.window = nullptr;
}

const Backend backend = {
    traceTime,      elapsed,  clockReading, keyWaiting, consumeKey, beforeOperation,
    displayChanged, musicNow, musicDue,     fmSound,    stop};

}  // namespace

const Backend* liveBackend(const char* program, const LiveOptions& options, bool withSound,
                           bool& fmPresent, std::string& error) {
  live.options = options;
  live.start = live.lastReading = live.lastPump = live.lastPresent = SteadyClock::now();
  live.midnightOffset = secondsSinceMidnight();
  if (!openWindow(program, error)) {
    error = std::string("cannot open a window: ") + error;
    stop();
    return nullptr;
  }
  fmPresent = false;
  if (withSound && options.noSound)
    std::fprintf(stderr, "%s: no sound: --no-sound given\n", program);
  else if (withSound)
    fmPresent = openAudio(program);
  return &backend;
}
