// live_floor - the least a live card can cost on this machine: a window
// that changes a small square at the card's rate of steps, through SDL's
// window framebuffer as the card's window does, and (with --sound) an audio
// device of the card's rate and buffer whose callback only fills silence.
// None of the card's code runs: bench/live_cpu.sh measures it beside the
// card, and what the card costs above it is its own drawing, music and
// bookkeeping.
//
// Usage: live_floor [--steps N] [--square PIXELS] [--sound [--buffer SAMPLES]]
// N steps a second (12: the card makes 12.5 in its steady part, its text
// fading in 20 ms steps and its water turning every 0.2 s); the square's
// side in window pixels (32; 0 changes nothing and only wakes); the device
// at 49716 Hz with a buffer of SAMPLES (1024). A key, once it is let go
// (xdotool's release would find no window otherwise), or closing the window
// ends it.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct FloorOptions {
  int steps = 12;
  int square = 32;
  bool sound = false;
  int buffer = 1024;
};

bool parse(int argc, char** argv, FloorOptions& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool valued = arg == "--steps" || arg == "--square" || arg == "--buffer";
    if (valued && i + 1 < argc) {
      const int value = std::atoi(argv[++i]);
      if (value < 0 || (value == 0 && arg != "--square")) return false;
      (arg == "--steps"    ? options.steps
       : arg == "--square" ? options.square
                           : options.buffer) = value;
    } else if (arg == "--sound") {
      options.sound = true;
    } else {
      return false;
    }
  }
  return true;
}

void silence(void*, Uint8* out, int length) {
  std::memset(out, 0, static_cast<size_t>(length));
}

SDL_AudioDeviceID openSound(const FloorOptions& options) {
  SDL_AudioSpec want{}, have{};
  want.freq = 49716;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = static_cast<Uint16>(options.buffer);
  want.callback = silence;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
  const SDL_AudioDeviceID device =
      SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device) SDL_PauseAudioDevice(device, 0);
  return device;
}

// Waits until the step due at `due` (SDL ticks); false when a key let go or
// the close button ends the run.
bool waitFor(Uint64 due) {
  for (;;) {
    SDL_Event event;
    const Uint64 now = SDL_GetTicks64();
    if (now >= due) return true;
    if (!SDL_WaitEventTimeout(&event, static_cast<int>(due - now))) return true;
    if (event.type == SDL_KEYUP || event.type == SDL_QUIT) return false;
  }
}

}  // namespace

int main(int argc, char** argv) {
  FloorOptions options;
  if (!parse(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: live_floor [--steps N] [--square PIXELS] [--sound [--buffer SAMPLES]]\n");
    return 2;
  }
  // The window's own framebuffer, as the card's window asks for.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "live_floor: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window =
      SDL_CreateWindow("live_floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 960, 0);
  if (!window) {
    std::fprintf(stderr, "live_floor: %s\n", SDL_GetError());
    return 1;
  }
  const SDL_AudioDeviceID device = options.sound ? openSound(options) : 0;
  if (options.sound && !device) {
    std::fprintf(stderr, "live_floor: no audio device (%s)\n", SDL_GetError());
    return 1;
  }
  const Uint64 start = SDL_GetTicks64();
  for (Uint64 step = 0;; ++step) {
    if (options.square > 0) {
      SDL_Surface* surface = SDL_GetWindowSurface(window);
      SDL_Rect square{100, 100, options.square, options.square};
      if (surface) {
        SDL_FillRect(surface, &square, step & 1 ? 0xFFFFFFu : 0x336699u);
        SDL_UpdateWindowSurfaceRects(window, &square, 1);
      }
    }
    if (!waitFor(start + (step + 1) * 1000 / static_cast<Uint64>(options.steps))) break;
  }
  if (device) SDL_CloseAudioDevice(device);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
