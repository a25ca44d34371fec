// record_frames - the frames or the sound of the card's video as raw data,
// for bench/record_speed.sh to hand to plain ffmpeg: the very frames the
// recorder encodes (made by its own frame maker: 640 x 480 times the scale,
// RGB, at the given rate, the last screen kept to the end) on stdout, or the
// chip's sound as the recorder takes it (mono, 16-bit, at the chip's rate)
// into a file. The card runs on the simulated machine with its own files,
// the key half a second before the end, as the recorder runs it.
// Usage: record_frames frames SECONDS FPS SCALE > FRAMES.rgb
//        record_frames sound SECONDS FPS SOUND.raw
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "card/card.h"
#include "music/music.h"
#include "platform/backend.h"
#include "platform/platform.h"
#include "platform/sound/fm_synth.h"
#include "platform/start.h"
#include "record/card_frame.h"

namespace {

struct Dump {
  long frames = 0, totalFrames = 0;
  int scale = 2;
  int64_t samples = 0, totalSamples = 0;
  CardFrame frame;
  std::vector<uint8_t> rgb;
  std::FILE* sound = nullptr;
};
Dump dump;

void writeFrame() {
  makeCardFrame(reinterpret_cast<const uint8_t*>(&dump.frame), dump.rgb.data(),
                screenWidth * dump.scale, screenHeight * dump.scale);
  std::fwrite(dump.rgb.data(), 1, dump.rgb.size(), stdout);
  ++dump.frames;
}

void takeFrame(void*, double, const DisplayView& display) {
  if (dump.frames >= dump.totalFrames) return;
  describeFrame(display, dump.scale, dump.frame);
  writeFrame();
}

void takeSound(void*, const int16_t* samples, int count) {
  const int64_t used = std::min<int64_t>(count, dump.totalSamples - dump.samples);
  if (used <= 0) return;
  std::fwrite(samples, sizeof *samples, static_cast<size_t>(used), dump.sound);
  dump.samples += used;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fputs("usage: record_frames frames SECONDS FPS SCALE | sound SECONDS FPS FILE\n", stderr);
    return 2;
  }
  const std::string what = argv[1];
  const double seconds = std::atof(argv[2]);
  const int fps = std::atoi(argv[3]);
  dump.totalFrames = std::lround(seconds * fps);
  dump.totalSamples = std::llround(static_cast<double>(dump.totalFrames) / fps * fmSampleRate);
  PlatformOptions options;
  options.simulated = true;
  options.sim.keyTimes.push_back(seconds - 0.5);
  if (what == "frames") {
    dump.scale = std::atoi(argv[4]);
    dump.rgb.resize(static_cast<size_t>(screenWidth) * dump.scale * screenHeight * dump.scale * 3);
    options.sim.frames = FrameHook{0.0, 1.0 / fps, takeFrame, nullptr};
  } else {
    dump.sound = std::fopen(argv[4], "wb");
    if (!dump.sound) return 1;
    options.sim.audioSink = AudioSink{takeSound, nullptr};
  }
  static const SoundSteps sound = {[] { return static_cast<int>(initSound()); }, loadModule,
                                   stopMusic};
  std::string error;
  if (!platformStart("record_frames", options, true, nullptr, error)) {
    std::fprintf(stderr, "record_frames: %s\n", error.c_str());
    return 1;
  }
  platformStartAudio();
  runCard(&sound);
  platformStop();
  if (what == "frames") {
    describeFrame(platformDisplay(), dump.scale, dump.frame);
    while (dump.frames < dump.totalFrames) writeFrame();
  } else {
    std::fclose(dump.sound);
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
