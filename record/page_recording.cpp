// page_recording.cpp - the card run on the simulated machine for the maker's
// video, as larkcard --record runs it: a key half a second before the end,
// a frame every 1/fps seconds of virtual time, each screen pixel as a
// scale x scale block of its DAC colour, and the music's samples at the
// chip's rate. The frames are kept as palettes over the few screens the run
// draws, so that a whole run costs little memory; the page takes them one
// by one for its encoder.
#include <emscripten/emscripten.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "card/card.h"
#include "music/music.h"
#include "platform/backend.h"
#include "platform/pc/dac.h"
#include "platform/pc/screen.h"
#include "platform/platform.h"
#include "platform/recording_hooks.h"
#include "platform/sound/fm_synth.h"
#include "platform/start.h"

namespace {

using Screen8 = std::vector<uint8_t>;  // colour numbers, 640 x 480

struct Film {
  long totalFrames = 0;
  int64_t totalSamples = 0;
  std::vector<std::array<uint8_t, 48>> colours;  // per frame: 16 colours' RGB
  std::vector<int> screenOf;                     // per frame: its screen in screens
  std::vector<Screen8> screens;
  std::vector<int16_t> sound;
  std::vector<uint8_t> frame;  // the frame last asked for
  std::string error;
};

Film film;

void takeFrame(void*, double, const DisplayView& display) {
  if (static_cast<long>(film.colours.size()) >= film.totalFrames) return;
  std::array<uint8_t, 48> colours{};
  for (int k = 0; k < 16; ++k)
    for (int c = 0; c < 3; ++c) colours[3 * k + c] = dacLevel(display.dac->entries[k][c]);
  Screen8 pixels(static_cast<size_t>(screenWidth) * screenHeight);
  for (int y = 0; y < screenHeight; ++y)
    for (int x = 0; x < screenWidth; ++x)
      pixels[static_cast<size_t>(y) * screenWidth + x] = display.screen->pixels[y][x] & 15;
  if (film.screens.empty() || film.screens.back() != pixels) film.screens.push_back(pixels);
  film.colours.push_back(colours);
  film.screenOf.push_back(static_cast<int>(film.screens.size()) - 1);
}

void takeSound(void*, const int16_t* samples, int count) {
  const int64_t room = film.totalSamples - static_cast<int64_t>(film.sound.size());
  if (room > 0)
    film.sound.insert(film.sound.end(), samples, samples + std::min<int64_t>(count, room));
}

void onFault(const std::string& message) {
  film.error = message;
}

}  // namespace

extern "C" {

// The card in folder run for seconds at fps frames a second. False with
// makerVideoError when it cannot start.
EMSCRIPTEN_KEEPALIVE int makerRecord(const char* folder, double seconds, int fps) {
  static const SoundSteps sound = {[] { return static_cast<int>(initSound()); }, loadModule,
                                   stopMusic};
  film = Film{};
  film.totalFrames = std::max(1L, std::lround(seconds * fps));
  film.totalSamples = std::llround(static_cast<double>(film.totalFrames) / fps * fmSampleRate);
  if (chdir(folder) != 0) return film.error = std::string("no folder ") + folder, 0;
  PlatformOptions options;
  options.simulated = true;
  options.sim.keyTimes.push_back(std::max(0.0, seconds - 0.5));
  options.sim.frames = FrameHook{0.0, 1.0 / fps, takeFrame, nullptr};
  options.sim.audioSink = AudioSink{takeSound, nullptr};
  setPlatformFailHandler(onFault);
  bool started = platformStart("larkcard", options, true, nullptr, film.error);
  if (started) {
    platformStartAudio();
    runCard(&sound);
  }
  platformStop();
  chdir("/");
  if (!started) return 0;
  // A card that ended early shows its last screen to the end.
  while (!film.colours.empty() && static_cast<long>(film.colours.size()) < film.totalFrames) {
    film.colours.push_back(film.colours.back());
    film.screenOf.push_back(film.screenOf.back());
  }
  film.sound.resize(static_cast<size_t>(film.totalSamples), 0);
  return film.colours.empty() ? 0 : 1;
}

EMSCRIPTEN_KEEPALIVE const char* makerVideoError() {
  return film.error.c_str();
}

EMSCRIPTEN_KEEPALIVE int makerFrameCount() {
  return static_cast<int>(film.colours.size());
}

// Frame k as the video's I420 picture, each screen pixel a scale x scale
// block (scale even, so that every chroma sample lies in one screen pixel):
// the Y plane of (640 x scale) x (480 x scale) bytes, then the U and the V
// plane of a quarter of that each; BT.709 in the limited range, as larkcard
// --record writes its videos. Valid until the next call.
EMSCRIPTEN_KEEPALIVE const uint8_t* makerFrame(int k, int scale) {
  const std::array<uint8_t, 48>& colours = film.colours[static_cast<size_t>(k)];
  const Screen8& pixels = film.screens[static_cast<size_t>(film.screenOf[static_cast<size_t>(k)])];
  uint8_t ys[16], us[16], vs[16];
  for (int c = 0; c < 16; ++c) {
    const double r = colours[3 * c] / 255.0, g = colours[3 * c + 1] / 255.0,
                 b = colours[3 * c + 2] / 255.0;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    ys[c] = static_cast<uint8_t>(std::lround(16 + 219 * y));
    us[c] = static_cast<uint8_t>(std::lround(128 + 224 * (b - y) / 1.8556));
    vs[c] = static_cast<uint8_t>(std::lround(128 + 224 * (r - y) / 1.5748));
  }
  const size_t width = static_cast<size_t>(screenWidth) * scale;
  const size_t height = static_cast<size_t>(screenHeight) * scale;
  const size_t half = scale / 2;
  film.frame.resize(width * height * 3 / 2);
  uint8_t* yPlane = film.frame.data();
  uint8_t* uPlane = yPlane + width * height;
  uint8_t* vPlane = uPlane + width * height / 4;
  for (int sy = 0; sy < screenHeight; ++sy) {
    const uint8_t* in = pixels.data() + static_cast<size_t>(sy) * screenWidth;
    uint8_t* yRow = yPlane + static_cast<size_t>(sy) * scale * width;
    uint8_t* uRow = uPlane + static_cast<size_t>(sy) * half * (width / 2);
    uint8_t* vRow = vPlane + static_cast<size_t>(sy) * half * (width / 2);
    for (int sx = 0; sx < screenWidth; ++sx) {
      std::memset(yRow + static_cast<size_t>(sx) * scale, ys[in[sx]], static_cast<size_t>(scale));
      std::memset(uRow + static_cast<size_t>(sx) * half, us[in[sx]], half);
      std::memset(vRow + static_cast<size_t>(sx) * half, vs[in[sx]], half);
    }
    for (int i = 1; i < scale; ++i) std::memcpy(yRow + i * width, yRow, width);
    for (size_t i = 1; i < half; ++i) {
      std::memcpy(uRow + i * (width / 2), uRow, width / 2);
      std::memcpy(vRow + i * (width / 2), vRow, width / 2);
    }
  }
  return film.frame.data();
}

// The run's sound at the chip's rate, as many samples as fit the frames.
EMSCRIPTEN_KEEPALIVE const int16_t* makerSound() {
  return film.sound.data();
}
EMSCRIPTEN_KEEPALIVE int makerSoundCount() {
  return static_cast<int>(film.sound.size());
}
EMSCRIPTEN_KEEPALIVE int makerSoundRate() {
  return fmSampleRate;
}

}  // extern "C"
