#include "platform/live/live_input.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>

#include "platform/clock_step.h"
#include "platform/live/live_audio.h"
#include "platform/live/live_window.h"
#include "platform/steady_clock.h"

namespace {

using Clock = std::chrono::steady_clock;

// Clock readings are kept at least this far apart even where the reading's
// own step is finer (before about 02:16, when it is below a millisecond):
// every timed step of the card still comes within a fraction of a
// millisecond.
constexpr auto minimumReadingGap = std::chrono::microseconds(1000);
// Without a display connection to watch, or with nothing to show, events
// are still pumped at least this often (SDL's screen saver keep-alive, a
// removed audio device), seldom enough to cost few wakeups.
constexpr auto quietPumpGap = std::chrono::milliseconds(500);
constexpr int keyBufferSize = 15;  // what a PC keyboard buffer holds

struct Input {
  SteadyClock clock;
  Clock::time_point lastPump;
  Clock::time_point lastLook;  // the display connection last looked at for data
  int keysWaiting = 0;
  int wakeFd = -1;              // written by the audio thread when music falls due
  float lastValue = 0;          // the reading last returned
  bool lastChanged = true;      // and it differed from the one before
  bool lastWithinPass = false;  // and it was not the first since a key poll
  int readsThisPass = 0;        // clock reads since the last key poll
  bool musicPending = false;
  bool musicWakeArmed = false;  // the audio thread wakes the loop when music falls due
  double musicEnd = 0;          // music time at which the queued pauses run out
};

Input input;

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
  if (input.keysWaiting < keyBufferSize) ++input.keysWaiting;
}

// F11 and Alt+Enter, the desktop's keys for fullscreen (as F11 is in a
// browser); held down, they do not repeat.
bool isFullscreenKey(const SDL_KeyboardEvent& key) {
  const SDL_Scancode code = key.keysym.scancode;
  return code == SDL_SCANCODE_F11 ||
         ((key.keysym.mod & KMOD_ALT) != 0 &&
          (code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER));
}

// Change: any key ends the card, but for the desktop's fullscreen keys,
// which switch fullscreen on and off instead.
void handleEvent(const SDL_Event& event) {
  if (event.type == SDL_QUIT) addKey();  // the close button, or SIGINT / SIGTERM
  if (event.type == SDL_KEYDOWN && isFullscreenKey(event.key)) {
    if (!event.key.repeat) liveWindowToggleFullscreen();
  } else if (event.type == SDL_KEYDOWN && !isModifierOnly(event.key.keysym.scancode)) {
    addKey();
  }
  if (event.type == SDL_MOUSEBUTTONDOWN) addKey();  // a click counts as a key
  liveAudioEvent(event);
  liveWindowEvent(event);
}

void pumpEvents() {
  input.lastPump = Clock::now();
  SDL_Event event;
  while (SDL_PollEvent(&event)) handleEvent(event);
}

Clock::time_point atElapsed(double seconds) {
  return input.clock.start +
         std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// How often events are pumped at least: once per refresh without a display
// connection to watch, else now and then.
Clock::duration pumpGap() {
  if (liveWindowConnection() >= 0) return quietPumpGap;
  return std::chrono::duration_cast<Clock::duration>(liveWindowFrameGap());
}

// When the card may next see something new: the reading it waits to
// exceed (deadline), else its clock reading's next step; a music event
// falling due, a frame to show, events to pump.
Clock::time_point nextChange(double deadline) {
  auto until = input.clock.lastReading + minimumReadingGap;
  if (!std::isnan(deadline)) {
    // Rounded up, so that the reading taken on waking is above the deadline.
    until = std::max(until, atElapsed(firstReadingAbove(deadline) - input.clock.midnightOffset) +
                                std::chrono::microseconds(1));
  } else if (!(input.lastChanged && input.lastWithinPass)) {
    // A reading that changed, taken by a timer inside one of the card's
    // passes (after the pass's first read), has not been seen by the pass's
    // own first read: the next reading comes one gap later, not a step.
    until =
        std::max(until, atElapsed(nextReadingChange(input.lastValue) - input.clock.midnightOffset));
  }
  if (liveWindowIsOpen()) {
    until = std::min(until, liveWindowNextShow());
    until = std::min(until, input.lastPump + pumpGap());
  }
  // Music due before the gap ends cannot bring the reading forward: the
  // audio thread is asked for a wake only when the wait is longer.
  if (input.musicPending && until > input.clock.lastReading + minimumReadingGap) {
    input.musicWakeArmed = liveMusicWakeAt(input.musicEnd);
    if (!input.musicWakeArmed) until = std::min(until, atElapsed(input.musicEnd));
  }
  return until;
}

timespec monotonicTimespec(Clock::time_point at) {
  const auto ns =
      std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count();
  return {static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
}

// A wait that ends at the gap after the last reading: nothing that comes
// meanwhile could bring the reading forward, so the loop sleeps without
// watching the display or the audio thread (one wake, no poll set), and
// looks for what the display sent once a frame.
void sleepUntilGapEnd(Clock::time_point gapEnd) {
  const timespec at = monotonicTimespec(gapEnd);
  while (Clock::now() < gapEnd &&
         clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR)
    if (liveWindowIsOpen()) pumpEvents();  // SDL turns SIGINT and SIGTERM into a quit event
  if (!liveWindowIsOpen()) return;
  const auto now = Clock::now();
  if (now - input.lastPump >= pumpGap()) return pumpEvents();
  if (now - input.lastLook < liveWindowFrameGap()) return;
  input.lastLook = now;
  pollfd display{liveWindowConnection(), POLLIN, 0};
  if (display.fd >= 0 && poll(&display, 1, 0) > 0) pumpEvents();
}

// Waits until then, or until a key comes (events are pumped when the
// display sends some) or the audio thread wakes the loop; never less than
// the gap after the last reading, so that readings stay that far apart.
void waitUntil(Clock::time_point until) {
  const auto gapEnd = input.clock.lastReading + minimumReadingGap;
  if (until <= gapEnd && !input.musicWakeArmed) return sleepUntilGapEnd(gapEnd);
  until = std::max(until, gapEnd);
  for (auto now = Clock::now(); now < until; now = Clock::now()) {
    pollfd fds[2] = {{input.wakeFd, POLLIN, 0}, {liveWindowConnection(), POLLIN, 0}};
    const auto wait = std::chrono::duration_cast<std::chrono::nanoseconds>(until - now).count();
    const timespec timeout{static_cast<time_t>(wait / 1'000'000'000),
                           static_cast<long>(wait % 1'000'000'000)};
    const int ready = ppoll(fds, 2, &timeout, nullptr);
    if (ready == 0) break;
    uint64_t count = 0;
    const bool woken = (fds[0].revents & POLLIN) && read(input.wakeFd, &count, sizeof count) > 0;
    const int keys = input.keysWaiting;
    // Data from the display, or a signal (SDL turns SIGINT and SIGTERM into
    // a quit event when events are pumped).
    if (liveWindowIsOpen() && (ready < 0 || (fds[1].revents & POLLIN))) pumpEvents();
    // A key, music or a signal: the reading comes as soon as the gap allows.
    // Anything else (a frame's completion, an exposure) changes at most when
    // the next frame is due.
    if (woken || ready < 0 || input.keysWaiting != keys)
      until = gapEnd;
    else if (liveWindowIsOpen())
      until = std::max(gapEnd, std::min(until, liveWindowNextShow()));
  }
  if (input.musicWakeArmed) liveMusicWakeAt(-1);
  input.musicWakeArmed = false;
  if (liveWindowIsOpen() && Clock::now() - input.lastPump >= pumpGap()) pumpEvents();
}

}  // namespace

void liveInputStart() {
  liveInputStop();
  input = Input{};
  steadyStart(input.clock);
  input.lastPump = input.clock.start;
  input.wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

void liveInputStop() {
  if (input.wakeFd >= 0) close(input.wakeFd);
  input.wakeFd = -1;
}

double liveElapsed() {
  return steadyElapsed(input.clock);
}

double liveTimeOfDay() {
  return steadyTimeOfDay(input.clock);
}

void liveInputService() {
  // What the display sent while a frame was handed over is read now.
  if (liveWindowIsOpen() && liveWindowService() && liveWindowEventsWaiting()) pumpEvents();
}

float liveClockReading(double deadline) {
  liveInputService();
  // No music queued: nothing to write ahead before the device plays.
  if (!input.musicPending) liveAudioPlayHeld();
  waitUntil(nextChange(deadline));
  input.clock.lastReading = Clock::now();
  const auto reading = static_cast<float>(liveTimeOfDay());
  input.lastChanged = reading != input.lastValue;
  input.lastWithinPass = input.readsThisPass++ > 0;
  input.lastValue = reading;
  return reading;
}

bool liveKeyWaiting() {
  input.readsThisPass = 0;  // the card's loops poll the keyboard once a pass
  liveInputService();
  return input.keysWaiting > 0;
}

void liveConsumeKey() {
  --input.keysWaiting;
}

void liveInputCloseRequested() {
  addKey();
}

void liveInputMusicQueued(bool pending, double end) {
  input.musicPending = pending;
  input.musicEnd = end;
}

void liveInputWake() {
  const uint64_t one = 1;
  if (input.wakeFd >= 0 && write(input.wakeFd, &one, sizeof one) < 0) return;
}
