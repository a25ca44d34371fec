#include "platform/live/live_input.h"

#include <chrono>

#include "platform/live/live_audio.h"
#include "platform/live/live_window.h"
#include "platform/steady_clock.h"

namespace {

constexpr auto eventPumpGap = std::chrono::milliseconds(4);
constexpr int keyBufferSize = 15;  // what a PC keyboard buffer holds

struct Input {
  SteadyClock clock;
  std::chrono::steady_clock::time_point lastPump;
  int keysWaiting = 0;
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

void handleEvent(const SDL_Event& event) {
  if (event.type == SDL_QUIT) addKey();  // the close button, or SIGINT / SIGTERM
  if (event.type == SDL_KEYDOWN && !isModifierOnly(event.key.keysym.scancode)) addKey();
  liveAudioEvent(event);
  liveWindowEvent(event);
}

}  // namespace

void liveInputStart() {
  input = Input{};
  steadyStart(input.clock);
  input.lastPump = input.clock.start;
}

double liveElapsed() {
  return steadyElapsed(input.clock);
}

double liveTimeOfDay() {
  return steadyTimeOfDay(input.clock);
}

void liveInputService() {
  if (!liveWindowIsOpen()) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - input.lastPump >= eventPumpGap) {
    input.lastPump = now;
    SDL_Event event;
    while (SDL_PollEvent(&event)) handleEvent(event);
  }
  liveWindowService();
}

float liveClockReading() {
  liveInputService();
  return static_cast<float>(steadyPacedReading(input.clock));
}

bool liveKeyWaiting() {
  liveInputService();
  return input.keysWaiting > 0;
}

void liveConsumeKey() {
  --input.keysWaiting;
}
