#include "platform/sim/sim_backend.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/run_status.h"
#include "platform/sim/png_writer.h"
#include "platform/sound/audio_timeline.h"

namespace {

constexpr double pcTimerStep = 65536.0 / 1193182.0;  // one system timer tick, s

struct Sim {
  const char* program = "";
  SimOptions options;
  double t = 0;  // virtual time, seconds since midnight
  size_t nextKey = 0;
  std::vector<bool> shotTaken;
  long nextFrame = 0;  // k of the next frame of options.frames
  AudioTimeline audio;
};

Sim sim;

double elapsed() {
  return sim.t - sim.options.start;
}
double traceTime() {
  return sim.t;
}

// Virtual time moves by reads alone, so a deadline changes nothing.
float clockReading(double) {
  const double reading = sim.options.coarse ? std::floor(sim.t / pcTimerStep) * pcTimerStep : sim.t;
  sim.t += sim.options.step;
  return static_cast<float>(reading);
}

bool keyWaiting() {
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
    sim.shotTaken[i] = true;
    std::string error;
    if (!writeScreenPng(path.c_str(), *display.screen, *display.dac, error)) {
      std::fprintf(stderr, "%s: %s\n", sim.program, error.c_str());
      platformNoteFault();
    }
  }
}

// Frames up to the present moment (before the operation that follows).
void takeFrames(const DisplayView& display) {
  const FrameHook& hook = sim.options.frames;
  if (!hook.take || hook.every <= 0) return;
  for (;;) {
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
double musicNow() {
  return elapsed();
}
bool musicDue(double at) {
  return elapsed() >= at;
}

// The sound is rendered lazily, up to each write's sample before the write
// is queued; without a generator (or with nowhere to keep the sound) the
// writes go nowhere.
void fmSound(double at, int reg, int value) {
  if (!sim.audio.synth || !audioKept(sim.audio)) return;
  audioRenderUpTo(sim.audio, audioSampleAt(at));
  audioWrite(sim.audio, at, reg, value);
}

// The sound ends with the run, at the present virtual moment.
// A run that failed writes no pending screenshot and no WAV file.
void stop(const DisplayView& display) {
  if (platformRunFailed()) {
    audioAbandon(sim.audio);
    return;
  }
  takeScreenshots(display, true);
  takeFrames(display);
  if (audioKept(sim.audio)) audioRenderUpTo(sim.audio, audioSampleAt(elapsed()));
  if (!audioClose(sim.audio)) {
    std::fprintf(stderr, "%s: %s\n", sim.program, audioWavError(sim.audio).c_str());
    platformNoteFault();
  }
}

// The audio timeline is virtual time itself: it runs from the start and has
// nothing to start; the player's controls are the render's and the live
// machine's.
const Backend backend = {
    .clock = {.reading = clockReading, .traceTime = traceTime, .chipTime = elapsed},
    .input = {.keyWaiting = keyWaiting, .consumeKey = consumeKey},
    .display = {.beforeOperation = beforeOperation},
    .music = {.now = musicNow, .due = musicDue, .fmSound = fmSound, .seconds = elapsed},
    .stop = stop,
};

}  // namespace

bool simTraceWanted() {
  if (sim.options.traceWindows.empty()) return true;
  const double at = elapsed();
  return std::any_of(sim.options.traceWindows.begin(), sim.options.traceWindows.end(),
                     [at](const auto& window) { return at >= window.first && at < window.second; });
}

const Backend* simBackend(const char* program, const SimOptions& options, bool withFm,
                          std::string& error) {
  audioClose(sim.audio);
  sim.nextKey = 0;
  sim.nextFrame = 0;
  sim.program = program;
  sim.options = options;
  if (sim.options.keyTimes.empty() && sim.options.defaultKey) sim.options.keyTimes.push_back(60.0);
  std::stable_sort(sim.options.keyTimes.begin(), sim.options.keyTimes.end());
  sim.t = options.start;
  sim.shotTaken.assign(options.screenshots.size(), false);
  // With --no-fm the run's audio is silence, written all the same.
  const bool sound = withFm && (!options.wavPath.empty() || options.audioSink.take);
  if (!audioOpen(sim.audio, sound && !options.noFm, sound ? options.wavPath : std::string(),
                 sound ? options.audioSink : AudioSink{})) {
    error = audioWavError(sim.audio);
    audioClose(sim.audio);
    return nullptr;
  }
  return &backend;
}
