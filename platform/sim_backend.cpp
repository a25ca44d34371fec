/*
 * Runs the machine on virtual time: a clock reading returns the present moment and then moves it
 * on by a fixed step, and keys, screenshots, frames and sound are judged against that moment. The
 * state sits in one static record, which simBackend sets up before it hands out the function
 * table. Sound is rendered lazily, up to each register write and at last up to the moment of stop.
 */
#include "platform/sim_backend.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/fm_synth.h"
#include "platform/png_writer.h"
#include "platform/wav_writer.h"

namespace {

constexpr double pcTimerStep = 65536.0 / 1193182.0;  // one system timer tick, s

struct Sim {
  const char* program = "";
  SimOptions options;
  double t = 0;  // virtual time, seconds since midnight
  size_t nextKey = 0;
  std::vector<bool> shotTaken;
  long nextFrame = 0;    // k of the next frame of options.frames
  int64_t rendered = 0;  // samples rendered so far
  FmSynth* synth = nullptr;
  WavWriter wav;
};

Sim sim;

double elapsed() {
  return sim.t - sim.options.start;
}
double traceTime() {
  return sim.t;
}

float clockReading() {
  // Coarse readings are rounded down to a timer tick of about 0.0549 s: t = 1000 is 18206.5 ticks
  // and reads as 18206 ticks, about 999.972. Only the reading is rounded; t itself keeps its full
  // precision.
  const double reading = sim.options.coarse ? std::floor(sim.t / pcTimerStep) * pcTimerStep : sim.t;
  sim.t += sim.options.step;
  return static_cast<float>(reading);
}

bool keyWaiting() {
  // Only the next key is looked at, so keyTimes must be in ascending order.
  return sim.nextKey < sim.options.keyTimes.size() &&
         elapsed() >= sim.options.keyTimes[sim.nextKey];
}

void consumeKey() {
  ++sim.nextKey;
}

void takeScreenshots(const DisplayView& display, bool all) {
  for (size_t i = 0; i < sim.options.screenshots.size(); ++i) {
    const auto& [at, path] = sim.options.screenshots[i];
    if (sim.shotTaken[i] || (!all && elapsed() < at)) continue;
    // Marked before the write, so a screenshot that fails is reported once and not tried again.
    sim.shotTaken[i] = true;
    if (!writeScreenPng(path.c_str(), *display.screen, *display.dac))
      std::fprintf(stderr, "%s: cannot write screenshot %s\n", sim.program, path.c_str());
  }
}

// Frames up to the present moment (before the operation that follows).
void takeFrames(const DisplayView& display) {
  const FrameHook& hook = sim.options.frames;
  // An interval of zero or less would keep the loop below from ever reaching a future frame.
  if (!hook.take || hook.every <= 0) return;
  for (;;) {
    // Computed from the frame number, so rounding errors do not add up: first = 0.5 and every =
    // 0.25 put frame 2 at 1.0. One call may deliver several frames if time has moved past more
    // than one.
    const double at = hook.first + static_cast<double>(sim.nextFrame) * hook.every;
    if (elapsed() < at) return;
    ++sim.nextFrame;
    hook.take(hook.context, at, display);
  }
}

void beforeOperation(const DisplayView& display) {
  takeScreenshots(display, false);
  takeFrames(display);
}
void displayChanged(const DisplayView&, bool) {}
void musicQueued(const MusicQueue&) {}
double musicNow() {
  return elapsed();
}
bool musicDue(double at) {
  return elapsed() >= at;
}

// Whether rendered sound goes anywhere.
bool soundKept() {
  return sim.wav.file || sim.options.audioSink.take;
}

// Renders the audio up to sample position end; without a synthesiser the
// machine is silent.
void renderUpTo(int64_t end) {
  // Starts as zeros, which are what is written when there is no synth to fill it.
  int16_t buffer[4096] = {};
  while (soundKept() && sim.rendered < end) {
    // 10000 samples go out as 4096, 4096 and 1808.
    const auto count = static_cast<int>(std::min<int64_t>(4096, end - sim.rendered));
    if (sim.synth) fmSynthRender(sim.synth, buffer, count);
    if (sim.wav.file) wavWrite(sim.wav, buffer, count);
    const AudioSink& sink = sim.options.audioSink;
    if (sink.take) sink.take(sink.context, buffer, count);
    sim.rendered += count;
  }
}

int64_t sampleAt(double seconds) {
  return std::llround(seconds * fmSampleRate);
}

void fmSound(double at, int reg, int value) {
  if (!sim.synth) return;
  // The sound before the write is rendered first, so the write is heard from its own sample on.
  renderUpTo(sampleAt(at));
  fmSynthWrite(sim.synth, sampleAt(at), reg, value);
}

// The audio timeline is virtual time itself: it runs from the start.
void startAudio() {}
void renderLimit(double) {}

void stop(const DisplayView& display) {
  takeScreenshots(display, true);
  takeFrames(display);
  // Brings the sound up to the present moment; this must come before the file is closed and the
  // synth destroyed.
  renderUpTo(sampleAt(elapsed()));
  if (sim.wav.file) {
    if (!wavClose(sim.wav))
      std::fprintf(stderr, "%s: cannot write %s\n", sim.program, sim.options.wavPath.c_str());
  }
  if (sim.synth) fmSynthDestroy(sim.synth);
  sim.synth = nullptr;
}

// The entries are matched by position, so their order must follow the members of Backend. elapsed
// fills two of them.
const Backend backend = {traceTime,       elapsed,        clockReading, keyWaiting,  consumeKey,
                         beforeOperation, displayChanged, musicNow,     musicDue,    musicQueued,
                         fmSound,         startAudio,     elapsed,      renderLimit, stop};

}  // namespace

bool simTraceWanted() {
  if (sim.options.traceWindows.empty()) return true;
  const double at = elapsed();
  // The end is exclusive: with windows 1 to 2 and 2 to 3, the moment 2 belongs to the second
  // alone.
  return std::any_of(sim.options.traceWindows.begin(), sim.options.traceWindows.end(),
                     [at](const auto& window) { return at >= window.first && at < window.second; });
}

const Backend* simBackend(const char* program, const SimOptions& options, bool withFm) {
  // Freed before the reset below, which would lose the pointer.
  if (sim.synth) fmSynthDestroy(sim.synth);
  sim = Sim{};
  sim.program = program;
  sim.options = options;
  if (sim.options.keyTimes.empty() && sim.options.defaultKey) sim.options.keyTimes.push_back(60.0);
  std::stable_sort(sim.options.keyTimes.begin(), sim.options.keyTimes.end());
  sim.t = options.start;
  sim.shotTaken.assign(options.screenshots.size(), false);
  // With --no-fm the run's audio is silence, written all the same.
  if (!withFm) sim.options.audioSink = AudioSink{};
  if (withFm && !options.wavPath.empty() &&
      !wavOpen(sim.wav, options.wavPath.c_str(), fmSampleRate, 1))
    std::fprintf(stderr, "%s: cannot write %s\n", sim.program, options.wavPath.c_str());
  // Must follow the opening of the file and the clearing of the sink, since soundKept looks at
  // both. With noFm the synth stays null and renderUpTo writes silence.
  if (soundKept() && !options.noFm) sim.synth = fmSynthCreate();
  return &backend;
}
