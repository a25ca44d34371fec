// live_backend.cpp - the card on a real machine, through SDL2: a window that
// shows the screen through the DAC, the keyboard, a steady clock and the FM
// synthesiser's sound on the audio device. SDL appears nowhere else.
#include "platform/live_backend.h"

#include <SDL.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>
#include <vector>

#include "platform/clock_step.h"
#include "platform/fm_synth.h"
#include "platform/live_x11.h"
#include "platform/screen_view.h"
#include "platform/sound_ramp.h"
#include "platform/wav_writer.h"
#include "platform/window_fit.h"

#ifdef LARK_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

namespace {

using SteadyClock = std::chrono::steady_clock;

// Clock readings are kept at least this far apart even where the reading's
// own step is finer (just after midnight), so polling costs little CPU while
// every timed step still comes within a fraction of a millisecond.
constexpr auto minimumReadingGap = std::chrono::microseconds(1000);
// Events are pumped when the display connection has data and after every
// frame; without a connection to watch, at least this often.
constexpr auto quietPumpGap = std::chrono::milliseconds(100);
constexpr int keyBufferSize = 15;  // what a PC keyboard buffer holds
// A frame is drawn in pieces of about this many window pixels, one per
// clock read, so the card's steps, which come between reads, are never held
// up long by a whole screen at a large scale.
constexpr long stripPixels = 150'000;
constexpr int bandRows = 16;  // screen rows per update rectangle
// The sound's fade to silence after the last register write.
constexpr int rampSamplesLength = fmSampleRate / 200;  // 5 ms
// The device's buffer: its length is also how long closing the device waits
// for the sound to drain (twice it), which the exit waits for.
constexpr int deviceBufferSamples = 256;

struct Live {
  LiveOptions options;
  SDL_Window* window = nullptr;
  ScreenView view;
  std::vector<ViewSpan> spans;  // what is still to be drawn of the current frame
  size_t nextSpan = 0;
  uint32_t frameColours[16] = {};
  bool clearBorders = true;
  SDL_Surface* shrunk = nullptr;  // below 1x: the screen at 1x, stretched into the window
  int displayFd = -1;             // the display connection, watched for events
  int wakeFd = -1;                // the audio thread wakes the loop when music falls due
  std::atomic<int64_t> wakeAtSample{INT64_MAX};
  SDL_AudioDeviceID audio = 0;
  SDL_AudioStream* resampler = nullptr;  // only when the device's rate is not the chip's
  WavWriter wav;                         // render mode: the samples go here, not to a device
  bool rendering = false;
  bool audioStarted = false;
  int64_t renderLimit = -1;  // render mode: samples at most (-1: no limit)
  FmSynth* synth = nullptr;
  std::atomic<int64_t> heard{0};  // samples handed to the device
  int64_t lastWriteAt = 0;        // the sample of the last register write
  SoundRamp ramp;                 // the fade at the end (guarded by the device lock)
  int lookahead = 0;              // samples: how far ahead of the device events are run
  SteadyClock::time_point start;
  SteadyClock::time_point lastReading;
  float lastValue = 0;          // the reading last returned
  bool lastChanged = true;      // and it differed from the one before
  bool lastWithinPass = false;  // and it was not the first since a key poll
  int readsThisPass = 0;        // clock reads since the last key poll
  SteadyClock::time_point lastPump;
  SteadyClock::time_point lastPresent;
  std::chrono::nanoseconds frameGap{16'666'667};
  double midnightOffset = 0;  // seconds since local midnight at start
  int keysWaiting = 0;
  bool dirty = true;
  bool windowGone = false;  // destroyed from outside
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

SteadyClock::time_point atElapsed(double seconds) {
  return live.start +
         std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(seconds));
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

// The window was destroyed from outside: as its close button.
void windowDestroyed() {
  if (!live.windowGone) addKey();
  live.windowGone = true;
}

void handleEvent(const SDL_Event& event) {
  if (event.type == SDL_QUIT) addKey();  // the close button, or SIGINT / SIGTERM
  if (event.type == SDL_KEYDOWN && !isModifierOnly(event.key.keysym.scancode)) addKey();
  if (event.type == SDL_MOUSEBUTTONDOWN) addKey();  // a click counts as a key
  if (event.type == SDL_AUDIODEVICEREMOVED && !event.adevice.iscapture &&
      event.adevice.which == live.audio && live.audio) {
    // The music timeline stops with the device: the card goes on silently.
    std::fprintf(stderr, "%s: no sound: the audio device was removed\n", machine.program);
    SDL_CloseAudioDevice(live.audio);
    live.audio = 0;
  }
  x11Event(event);
  if (event.type == SDL_WINDOWEVENT) {  // shown, exposed, resized: everything again
    viewShowEverything(live.view);
    live.spans.clear();
    live.clearBorders = true;
    live.dirty = true;
  }
}

void pumpEvents() {
  live.lastPump = SteadyClock::now();
  SDL_Event event;
  while (SDL_PollEvent(&event)) handleEvent(event);
}

// Frames ----------------------------------------------------------------------

// Draws a span of screen pixels at a whole scale into the surface at fit.
void drawSpan(SDL_Surface* surface, const WindowFit& fit, int scale, const ViewSpan& span) {
  const int top = fit.top + span.y * scale;
  const int left = fit.left + span.x1 * scale;
  const int width = (span.x2 - span.x1 + 1) * scale;
  if (top < 0 || left < 0 || left + width > surface->w || top + scale > surface->h) return;
  auto* first =
      reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + top * surface->pitch) +
      left;
  uint32_t* out = first;
  const uint8_t* row = machine.screen.pixels[span.y];
  for (int x = span.x1; x <= span.x2; ++x)
    for (int i = 0; i < scale; ++i) *out++ = live.frameColours[row[x] & 15];
  for (int r = 1; r < scale; ++r)
    std::memcpy(reinterpret_cast<uint8_t*>(first) + r * surface->pitch, first,
                static_cast<size_t>(width) * 4);
}

// Starts a frame: the pixels whose colour changed since the last one.
void startFrame(SDL_Surface* surface) {
  if (live.clearBorders) {
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_UpdateWindowSurface(live.window);
    viewShowEverything(live.view);
    live.clearBorders = false;
  }
  viewChangedSpans(live.view, machine.screen, machine.dac, live.spans);
  live.nextSpan = 0;
  for (int k = 0; k < 16; ++k) {
    const uint8_t* e = machine.dac.entries[k];
    live.frameColours[k] =
        SDL_MapRGB(surface->format, dacLevel(e[0]), dacLevel(e[1]), dacLevel(e[2]));
  }
}

// Below 1x the screen is kept at 1x and stretched smoothly into the window.
bool drawShrunk(SDL_Surface* surface, const WindowFit& fit) {
  if (!live.shrunk || live.shrunk->format->format != surface->format->format) {
    if (live.shrunk) SDL_FreeSurface(live.shrunk);
    live.shrunk = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 32, surface->format->format);
    if (!live.shrunk) return false;
  }
  const WindowFit whole{0, 0, 640, 480, 1};
  for (; live.nextSpan < live.spans.size(); ++live.nextSpan)
    drawSpan(live.shrunk, whole, 1, live.spans[live.nextSpan]);
  SDL_Rect to{fit.left, fit.top, fit.width, fit.height};
  SDL_SoftStretchLinear(live.shrunk, nullptr, surface, &to);
  SDL_UpdateWindowSurfaceRects(live.window, &to, 1);
  return true;
}

// Draws the next strip of the frame's spans and shows it, one rectangle per
// band of rows.
void showStrip(SDL_Surface* surface) {
  const WindowFit fit = fitScreen(surface->w, surface->h);
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  if (fit.scale == 0) {
    drawShrunk(surface, fit);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return;
  }
  SDL_Rect rects[480 / bandRows + 1];
  int count = 0;
  long budget = stripPixels;
  int band = -1;
  while (live.nextSpan < live.spans.size() && budget > 0) {
    const ViewSpan& span = live.spans[live.nextSpan++];
    drawSpan(surface, fit, fit.scale, span);
    budget -= (span.x2 - span.x1 + 1) * fit.scale * fit.scale;
    const SDL_Rect r{fit.left + span.x1 * fit.scale, fit.top + span.y * fit.scale,
                     (span.x2 - span.x1 + 1) * fit.scale, fit.scale};
    if (span.y / bandRows != band && count < static_cast<int>(std::size(rects))) {
      band = span.y / bandRows;
      rects[count++] = r;
    } else {
      SDL_UnionRect(&rects[count - 1], &r, &rects[count - 1]);
    }
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (count > 0) SDL_UpdateWindowSurfaceRects(live.window, rects, count);
}

bool framePending() {
  return live.nextSpan < live.spans.size();
}

// Shows a changed screen at most once per display refresh, strip by strip.
// Called at clock reads and key polls, which come between the card's steps,
// so no step is split by a frame.
void serviceWindow() {
  if (live.windowGone) return;
  const auto now = SteadyClock::now();
  if (!framePending() && !live.dirty) return;
  SDL_Surface* surface = SDL_GetWindowSurface(live.window);
  if (!surface || surface->format->BytesPerPixel != 4) return;
  if (!framePending()) {
    if (now - live.lastPresent < live.frameGap) return;
    live.lastPresent = now;
    live.dirty = false;
    startFrame(surface);
  }
  if (framePending()) showStrip(surface);
  // What the display sent while the frame was handed over is read now.
  pumpEvents();
}

bool musicDue(double at);

// Pacing -----------------------------------------------------------------------

// Waits until something the card can observe may have changed: its clock
// reading's next step, a music event falling due, a frame to show, or an
// event from the display (a key, the close button, a signal). Readings stay
// at least a gap apart.
void waitForChange() {
  const auto now = SteadyClock::now();
  // A reading that changed, taken by a timer inside one of the card's
  // passes (after the pass's first read), has not been seen by the pass's
  // own first read: the next reading comes one gap later, not a step.
  auto until = live.lastReading + minimumReadingGap;
  if (!(live.lastChanged && live.lastWithinPass))
    until = std::max(until, atElapsed(nextReadingChange(live.lastValue) - live.midnightOffset));
  if (live.window && !live.windowGone) {
    if (framePending()) until = std::min(until, live.lastReading + minimumReadingGap);
    if (live.dirty) until = std::min(until, live.lastPresent + live.frameGap);
    if (live.displayFd < 0) until = std::min(until, live.lastPump + live.frameGap);
    until = std::min(until, live.lastPump + quietPumpGap);
  }
  const MusicQueue& q = machine.queue;
  if (q.pending) {
    if (!live.synth || !live.audio)
      until = std::min(until, atElapsed(q.end));
    else {
      live.wakeAtSample = std::llround(q.end * fmSampleRate) - live.lookahead;
      // Due already, before the audio thread could see the mark.
      if (musicDue(q.end)) until = now;
    }
  }
  if (until > now) {
    pollfd fds[2] = {{live.wakeFd, POLLIN, 0}, {live.displayFd, POLLIN, 0}};
    const auto wait = std::chrono::duration_cast<std::chrono::nanoseconds>(until - now);
    const timespec timeout{static_cast<time_t>(wait.count() / 1'000'000'000),
                           static_cast<long>(wait.count() % 1'000'000'000)};
    const int ready = ppoll(fds, live.window ? 2 : 1, &timeout, nullptr);
    if (fds[0].revents & POLLIN) {
      uint64_t count = 0;
      if (read(live.wakeFd, &count, sizeof count) < 0) count = 0;
    }
    // Data from the display, or a signal (SDL turns SIGINT and SIGTERM
    // into a quit event when pumped).
    if (live.window && (ready < 0 || (fds[1].revents & POLLIN))) pumpEvents();
  }
  live.wakeAtSample = INT64_MAX;
  if (live.window && !live.windowGone && SteadyClock::now() - live.lastPump >= quietPumpGap)
    pumpEvents();
}

void beforeOperation() {}

// A draw changed pixels: their rows are compared at the next frame; a DAC
// change shows only where its colours are.
void displayChanged(bool pixels) {
  if (pixels) viewPixelsChanged(live.view);
  live.dirty = true;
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
  if (machine.queue.pending)
    count = std::min<int64_t>(count, std::llround(machine.queue.end * fmSampleRate) - heard);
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
  waitForChange();
  live.lastReading = SteadyClock::now();
  const float reading = static_cast<float>(traceTime());
  live.lastChanged = reading != live.lastValue;
  live.lastWithinPass = live.readsThisPass++ > 0;
  live.lastValue = reading;
  return reading;
}

bool keyWaiting() {
  live.readsThisPass = 0;  // the card's loops poll the keyboard once a pass
  if (live.window) serviceWindow();
  return live.keysWaiting > 0;
}
void consumeKey() {
  --live.keysWaiting;
}

// Sound --------------------------------------------------------------------------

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
  if (!live.synth) return;
  live.lastWriteAt = std::llround(at * fmSampleRate);
  fmSynthWrite(live.synth, live.lastWriteAt, reg, value);
}

// The chip's samples from the current position, faded at the end.
void renderSound(int16_t* out, int count) {
  const int64_t first = live.heard.load();
  fmSynthRender(live.synth, out, count);
  rampSamples(live.ramp, first, out, count);
  const int64_t heard = live.heard += count;
  if (heard + live.lookahead >= live.wakeAtSample.load()) {
    live.wakeAtSample = INT64_MAX;
    const uint64_t one = 1;
    if (write(live.wakeFd, &one, sizeof one) < 0) return;
  }
}

// The audio callback: the chip's samples at its own rate, resampled when the
// device runs at another.
void audioCallback(void*, Uint8* stream, int bytes) {
  auto* out = reinterpret_cast<int16_t*>(stream);
  if (!live.resampler) return renderSound(out, bytes / 2);
  int16_t chunk[512];
  while (SDL_AudioStreamAvailable(live.resampler) < bytes) {
    renderSound(chunk, 512);
    SDL_AudioStreamPut(live.resampler, chunk, sizeof chunk);
  }
  SDL_AudioStreamGet(live.resampler, out, bytes);
}

#ifdef LARK_HAVE_ALSA
// Without a sound card the ALSA library explains every failed step on
// stderr; the one line the card prints says it all.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}
#endif

void quietAudioLibrary(bool quiet) {
#ifdef LARK_HAVE_ALSA
  snd_lib_error_set_handler(quiet ? quietAlsa : nullptr);
#else
  (void)quiet;
#endif
}

bool openAudio(const char* program) {
  SDL_AudioSpec want{}, have{};
  want.freq = fmSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = deviceBufferSamples;
  want.callback = audioCallback;
  quietAudioLibrary(true);
  const bool opened = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 &&
                      (live.audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                                        SDL_AUDIO_ALLOW_FREQUENCY_CHANGE)) != 0;
  quietAudioLibrary(false);
  if (!opened) {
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

// The music ends: the samples after the last register write fade to
// silence, and the device is closed once the fade has been handed to it
// (closing lets what the device holds play out).
void closeAudio() {
  if (!live.audio) return;
  if (live.audioStarted && live.synth) {
    SDL_LockAudioDevice(live.audio);
    live.ramp = {std::max(live.heard.load(), live.lastWriteAt), rampSamplesLength};
    SDL_UnlockAudioDevice(live.audio);
    const auto giveUp = SteadyClock::now() + std::chrono::milliseconds(200);
    while (!rampFinished(live.ramp, live.heard.load()) &&
           SDL_GetAudioDeviceStatus(live.audio) == SDL_AUDIO_PLAYING && SteadyClock::now() < giveUp)
      std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  SDL_CloseAudioDevice(live.audio);
  live.audio = 0;
}

// Window ---------------------------------------------------------------------------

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

// The window's size: the largest whole scale of 640x480 that fits the
// desktop, or the one asked for when it fits.
int windowScale(const char* program) {
  SDL_Rect usable{0, 0, 1280, 1024};
  SDL_GetDisplayUsableBounds(0, &usable);
  const int fits = desktopScale(usable.w, usable.h);
  if (live.options.scale <= 0) return fits;
  if (live.options.scale > fits && !live.options.fullscreen) {
    std::fprintf(stderr, "%s: --scale %d does not fit the desktop (%dx%d): using %d\n", program,
                 live.options.scale, usable.w, usable.h, fits);
    return fits;
  }
  return live.options.scale;
}

bool openWindow(const char* program, std::string& error) {
  // The window's own framebuffer (shared memory on X11): a GL renderer would
  // cost far more than the few pixels a frame changes.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (!initVideo(error)) return false;
  const int scale = windowScale(program);
  const Uint32 flags =
      SDL_WINDOW_RESIZABLE | (live.options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  live.window = SDL_CreateWindow(program, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 640 * scale, 480 * scale, flags);
  if (!live.window) return error = SDL_GetError(), false;
  SDL_DisplayMode mode{};
  if (SDL_GetWindowDisplayMode(live.window, &mode) == 0 && mode.refresh_rate > 0)
    live.frameGap = std::chrono::nanoseconds(1'000'000'000 / mode.refresh_rate);
  live.displayFd = x11Watch(live.window, windowDestroyed);
  return true;
}

// The window and the display close while the sound fades and the device
// drains, so the exit waits for the longer of the two only.
void stop() {
  std::thread sound(closeAudio);
  if (live.shrunk) SDL_FreeSurface(live.shrunk);
  if (live.window) SDL_DestroyWindow(live.window);
  x11Settle();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  x11Unwatch();
  sound.join();
  if (live.rendering && !wavClose(live.wav))
    std::fprintf(stderr, "%s: cannot write %s\n", machine.program, live.options.renderPath.c_str());
  live.rendering = live.audioStarted = false;
  live.renderLimit = -1;
  live.heard = 0;
  live.ramp = SoundRamp{};
  live.lastWriteAt = 0;
  if (live.resampler) SDL_FreeAudioStream(live.resampler);
  if (live.synth) fmSynthDestroy(live.synth);
  SDL_Quit();
  if (live.wakeFd >= 0) close(live.wakeFd);
  live.resampler = nullptr;
  live.synth = nullptr;
  live.shrunk = nullptr;
  live.window = nullptr;
  live.displayFd = live.wakeFd = -1;
  live.windowGone = false;
  live.spans.clear();
  live.nextSpan = 0;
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
  live.wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (!options.window) SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (options.window && !openWindow(program, error)) {
    error = std::string("cannot open a window: ") + error;
    stop();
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

void liveStartAudio() {
  if (live.audioStarted) return;
  live.audioStarted = true;
  if (live.audio) SDL_PauseAudioDevice(live.audio, 0);
}

double liveMusicSeconds() {
  return static_cast<double>(live.heard.load()) / fmSampleRate;
}

void liveRenderLimit(double seconds) {
  live.renderLimit = std::llround(seconds * fmSampleRate);
}
