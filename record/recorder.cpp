#include "record/recorder.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "cli/command_line.h"
#include "platform/backend.h"
#include "platform/pc/dac.h"
#include "platform/pc/screen.h"
#include "platform/platform.h"
#include "platform/recording_hooks.h"
#include "platform/sound/fm_synth.h"
#include "record/card_frame.h"
#include "record/loudness.h"
#include "record/video_writer.h"

namespace {

constexpr int defaultFps = 60;
constexpr int defaultGifFps = 20;
constexpr int defaultScale = 2;

struct Recording {
  const char* program = "";
  std::string path;
  VideoWriter* writer = nullptr;
  int scale = defaultScale;
  int width = 0, height = 0;
  int fps = 0;
  long totalFrames = 0;
  long frames = 0;           // frames written
  int64_t totalSamples = 0;  // sound samples at the chip's rate that fit the video
  int64_t samples = 0;
  std::unique_ptr<CardFrame> frame;  // the last frame
  std::string error;                 // the first failure; the writer is gone then
  bool progress = false;
  int shownPercent = -1;
};

Recording recording;

void fail(const std::string& error) {
  if (!recording.error.empty()) return;
  recording.error = error;
  videoDiscard(recording.writer);
  recording.writer = nullptr;
}

// A card file fault ends the program: the partial video goes first.
void onPlatformFail(const std::string&) {
  videoDiscard(recording.writer);
  recording.writer = nullptr;
}

void showProgress() {
  if (!recording.progress) return;
  const int percent = static_cast<int>(100 * recording.frames / recording.totalFrames);
  if (percent == recording.shownPercent) return;
  recording.shownPercent = percent;
  char bar[41];
  std::memset(bar, '-', 40);
  std::memset(bar, '#', static_cast<size_t>(percent * 40 / 100));
  bar[40] = '\0';
  std::fprintf(stderr, "\r%s: recording %s [%s] %3d%%", recording.program, recording.path.c_str(),
               bar, percent);
  if (percent == 100) std::fputc('\n', stderr);
  std::fflush(stderr);
}

void writeFrame() {
  if (!recording.writer) return;
  std::string error;
  if (!videoFrameMade(*recording.writer, recording.frame.get(), sizeof(CardFrame), makeCardFrame,
                      error))
    return fail(error);
  ++recording.frames;
  showProgress();
}

void takeFrame(void*, double, const DisplayView& display) {
  if (recording.frames >= recording.totalFrames || !recording.writer) return;
  describeFrame(display, recording.scale, *recording.frame);
  writeFrame();
}

void takeSound(void*, const int16_t* samples, int count) {
  const int64_t room = recording.totalSamples - recording.samples;
  if (!recording.writer || room <= 0) return;
  const int used = static_cast<int>(std::min<int64_t>(count, room));
  recording.samples += used;
  std::string error;
  if (!videoSound(*recording.writer, samples, used, error)) fail(error);
}

// The sound of a first run of the card, as far as the video goes, is
// measured for the video's gain as it comes.
int64_t measuredSamples = 0;

void measureSound(void* meter, const int16_t* samples, int count) {
  const int64_t room = recording.totalSamples - measuredSamples;
  const int used = static_cast<int>(std::clamp<int64_t>(room, 0, count));
  measuredSamples += used;
  loudnessMeterAdd(*static_cast<LoudnessMeter*>(meter), samples, used);
}

// The colours of every frame, counted in how many frames each occurs: a
// first run of the card for a GIF's shared palette.
std::vector<std::pair<uint32_t, long>> colourCounts;

void countColours(void*, double at, const DisplayView& display) {
  if (at * recording.fps >= static_cast<double>(recording.totalFrames) - 0.5) return;
  bool present[16] = {};
  for (int y = 0; y < screenHeight; ++y)
    for (int x = 0; x < screenWidth; ++x) present[display.screen->pixels[y][x] & 15] = true;
  uint32_t seen[16];
  int distinct = 0;
  for (int k = 0; k < 16; ++k) {
    if (!present[k]) continue;
    const uint32_t colour = (uint32_t{dacLevel(display.dac->entries[k][0])} << 16) |
                            (uint32_t{dacLevel(display.dac->entries[k][1])} << 8) |
                            dacLevel(display.dac->entries[k][2]);
    if (std::find(seen, seen + distinct, colour) != seen + distinct) continue;
    seen[distinct++] = colour;
    auto found = std::find_if(colourCounts.begin(), colourCounts.end(),
                              [colour](const auto& entry) { return entry.first == colour; });
    if (found == colourCounts.end())
      colourCounts.emplace_back(colour, 1);
    else
      ++found->second;
  }
}

// A first run of the card with only these hooks: nothing traced, shown or
// written.
void firstRun(const char* program, const PlatformOptions& platform, bool withSound, void (*run)(),
              FrameHook frames, AudioSink sound) {
  PlatformOptions first = platform;
  first.sim.frames = frames;
  first.sim.audioSink = sound;
  first.sim.tracePath.clear();
  first.sim.traceSink = nullptr;
  first.sim.screenshots.clear();
  first.sim.wavPath.clear();
  std::string error;
  if (platformStart(program, first, withSound, nullptr, error)) run();
  platformStop();
}

// The song's file is where the card looks for it (after a run, which chose
// the folder).
bool songPresent() {
  const int handle = openFile("adlib.s3m");
  if (handle < 0) return false;
  closeFile(handle);
  return true;
}

// Room under the peak's ceiling for the encoder, which may lift the true
// peak of a loud song: found on the card's song and the corpus songs, AAC at
// 128 kbit/s up to a few tenths of a dB, Opus at 96 kbit/s about half a dB.
double peakMargin(VideoFormat format) {
  return format == VideoFormat::webm ? 0.5 : 0.3;
}

// The sound's gain: one for the whole video, from a first run's sound. A
// card that plays no sound says so.
void setSoundGain(const char* program, const PlatformOptions& platform, bool withSound,
                  void (*run)(), VideoFormat format) {
  std::string error;
  LoudnessMeter* meter = loudnessMeterOpen(fmSampleRate, error);
  if (!meter) return fail(error);
  measuredSamples = 0;
  firstRun(program, platform, withSound, run, FrameHook{}, AudioSink{measureSound, meter});
  Loudness loudness;
  if (!loudnessMeterClose(meter, loudness, error)) return fail(error);
  if (platformInterrupted()) return;
  if (loudness.silent && !platform.sim.noFm)
    std::fprintf(stderr, "%s: %s: the video is silent\n", program,
                 songPresent() ? "the song plays no sound in this time"
                               : "no music in this folder (adlib.s3m)");
  videoSetSoundGain(*recording.writer, videoGain(loudness, peakMargin(format)));
}

// The video's format and a GIF's rate come from the command line alone.
bool checkRecordOptions(const RecordOptions& options, std::string& error) {
  VideoFormat format;
  if (!videoFormatFor(options.path, format))
    return error =
               options.path + ": unknown kind of video (the name must end in .mp4, .webm or .gif)",
           false;
  // A GIF counts delays in hundredths of a second; browsers slow down any
  // delay under two.
  if (format == VideoFormat::gif && options.fps && (100 % options.fps || options.fps > 50))
    return error = "a GIF's frame rate must divide 100 and be at most 50 (50, 25, 20, 10, ...)",
           false;
  return true;
}

}  // namespace

std::string recordUsage(bool withSound) {
  char text[1024];
  std::snprintf(text, sizeof text,
                "\n"
                "The card as a video (run on the simulated machine, faster than real time):\n"
                "  --record FILE        write FILE.mp4 (H.264%s), FILE.webm (VP9%s) or\n"
                "                       FILE.gif (silent)\n"
                "  --seconds S          the video's length (default %g: the fade-in, three\n"
                "                       greeting lines and the exit fade, whose key comes\n"
                "                       %g s before the end unless --key-at says otherwise)\n"
                "  --fps N              frames per second (default %d; %d for a GIF, whose rate\n"
                "                       must divide 100, at most 50)\n"
                "  --scale N            each screen pixel as N x N video pixels, 1 to %d\n"
                "                       (default %d)\n",
                withSound ? "+AAC" : "", withSound ? "+Opus" : "", defaultRecordSeconds,
                recordKeyBeforeEnd, defaultFps, defaultGifFps, maxRecordScale, defaultScale);
  return text;
}

bool takeRecordOptions(int& argc, char** argv, RecordOptions& options, std::string& error) {
  CommandLine line = commandLine(argc, argv);
  int kept = 1;
  bool fpsGiven = false, secondsGiven = false;
  while (nextArgument(line)) {
    if (line.optionsEnded) {  // the rest, "--" with it, is the card's to refuse
      for (int i = line.next - 2; i < argc; ++i) argv[kept++] = line.argv[i];
      break;
    }
    double seconds = 0;
    long fps = 0;
    bool taken = true;
    if (line.arg == "--record") {
      taken = takeText(line, options.path);
    } else if (line.arg == "--seconds") {
      taken = takeNumber(line, seconds) && seconds > 0 && seconds <= maxRecordSeconds;
      if (!taken)
        line.error = "--seconds needs a number above 0, at most " +
                     std::to_string(static_cast<int>(maxRecordSeconds));
      options.seconds = seconds;
      secondsGiven = true;
    } else if (line.arg == "--fps") {
      taken = takeWhole(line, fps, 1, 240);
      fpsGiven = true;
      options.fps = static_cast<int>(fps);
    } else {
      argv[kept++] = line.argv[line.next - 1];
    }
    if (!taken) return error = line.error, false;
  }
  // Only a recording has a length and a frame rate; the live card ends on a key.
  if (options.path.empty() && (fpsGiven || secondsGiven))
    return needsAnother(line, fpsGiven ? "--fps" : "--seconds", "--record"), error = line.error,
                                                                             false;
  argc = kept;
  argv[argc] = nullptr;
  return options.path.empty() || checkRecordOptions(options, error);
}

int recordCard(const char* program, const RecordOptions& options, PlatformOptions platform,
               bool withSound, void (*run)()) {
  platformCatchInterrupts();
  recording = Recording{};
  recording.program = program;
  recording.path = options.path;
  VideoFormat format = VideoFormat::mp4;
  const bool known = videoFormatFor(options.path, format);
  const int fps = options.fps                  ? options.fps
                  : format == VideoFormat::gif ? defaultGifFps
                                               : defaultFps;
  recording.fps = fps;
  recording.scale = platform.live.scale ? platform.live.scale : defaultScale;
  recording.width = screenWidth * recording.scale;
  recording.height = screenHeight * recording.scale;
  recording.totalFrames = std::max(1L, std::lround(options.seconds * fps));
  recording.totalSamples =
      std::llround(static_cast<double>(recording.totalFrames) / fps * fmSampleRate);
  recording.frame = std::make_unique<CardFrame>();
  recording.progress = isatty(STDERR_FILENO);

  platform.simulated = true;
  SimOptions& sim = platform.sim;
  if (sim.keyTimes.empty())
    sim.keyTimes.push_back(std::max(0.0, options.seconds - recordKeyBeforeEnd));
  // Once the video is complete the card is ended too, whatever --key-at
  // asks for later: nothing after that moment is recorded.
  sim.keyTimes.push_back(options.seconds);
  std::string error;
  VideoSettings settings;
  settings.width = recording.width;
  settings.height = recording.height;
  settings.fps = fps;
  // --no-sound: the card runs as without a synthesiser, the video is silent.
  if (platform.live.noSound) sim.noFm = true;
  settings.sampleRate =
      withSound && !platform.live.noSound && known && format != VideoFormat::gif ? fmSampleRate : 0;
  recording.writer = videoOpen(options.path, settings, error);
  if (!recording.writer) {
    std::fprintf(stderr, "%s: %s\n", program, error.c_str());
    return 1;
  }
  setPlatformFailHandler(onPlatformFail);
  // A GIF's shared palette: the colours of a first run, the most used first.
  if (format == VideoFormat::gif) {
    colourCounts.clear();
    firstRun(program, platform, withSound, run, FrameHook{0.0, 1.0 / fps, countColours, nullptr},
             AudioSink{});
    std::stable_sort(colourCounts.begin(), colourCounts.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    std::vector<uint32_t> shared;
    for (const auto& [colour, frames] : colourCounts) shared.push_back(colour);
    videoShareColours(*recording.writer, shared);
  } else if (settings.sampleRate) {
    setSoundGain(program, platform, withSound, run, format);
  }
  sim.frames = FrameHook{0.0, 1.0 / fps, takeFrame, nullptr};
  if (settings.sampleRate) sim.audioSink = AudioSink{takeSound, nullptr};
  if (!recording.writer || platformInterrupted()) {
    // the first run failed or was stopped
  } else if (!platformStart(program, platform, withSound, nullptr, error)) {
    platformStop();
    fail(error);
  } else {
    platformStartAudio();
    run();
    platformStop();
  }
  // An interrupt ends the card as a key does; the video is given up.
  if (platformInterrupted()) {
    videoDiscard(recording.writer);
    if (recording.progress) std::fputc('\n', stderr);
    return exitInterrupted;
  }
  // A card that ended early shows its last screen to the end.
  if (recording.frames < recording.totalFrames)
    describeFrame(platformDisplay(), recording.scale, *recording.frame);
  while (recording.writer && recording.frames < recording.totalFrames) writeFrame();
  if (recording.writer) {
    VideoWriter* writer = recording.writer;
    recording.writer = nullptr;
    if (!videoFinish(writer, error)) fail(error);
  }
  setPlatformFailHandler(nullptr);
  if (!recording.error.empty()) {
    if (recording.progress && recording.shownPercent >= 0 && recording.shownPercent < 100)
      std::fputc('\n', stderr);
    std::fprintf(stderr, "%s: %s\n", program, recording.error.c_str());
    return 1;
  }
  return 0;
}
