#include "platform/sim/render_backend.h"

#include <cmath>
#include <cstdio>

#include "platform/pc/music_queue.h"
#include "platform/run_status.h"
#include "platform/sound/audio_timeline.h"
#include "platform/steady_clock.h"

namespace {

constexpr int stretch = 1024;  // samples rendered per clock reading

struct Render {
  const char* program = "";
  SteadyClock clock;
  AudioTimeline audio;
  bool started = false;  // the engine has started: the timeline runs
};

Render render;

double elapsed() {
  return steadyElapsed(render.clock);
}
double traceTime() {
  return steadyTimeOfDay(render.clock);
}

// Each reading renders the next stretch, up to where a queued pause runs out
// at most (pauses can be shorter than a stretch).
float clockReading(double) {
  if (!render.started) return static_cast<float>(steadyPacedReading(render.clock));
  audioRenderTowards(render.audio, render.audio.position + stretch);
  return static_cast<float>(traceTime());
}

double musicNow() {
  return audioSeconds(render.audio);
}
// Events run when the render reaches them.
bool musicDue(double at) {
  return audioSampleAt(at) <= render.audio.position;
}
void musicQueued(const MusicQueue& queue) {
  audioQueueChanged(render.audio, queue.pending, queue.end);
}

void fmSound(double at, int reg, int value) {
  audioWrite(render.audio, at, reg, value);
}

void startAudio() {
  render.started = true;
}
// Rounded to the nearest sample once; the player's stop test compares the
// same sample count (musicLimitReached), so it never waits for a sample the
// render will not make.
void renderLimit(double seconds) {
  render.audio.limit = std::llround(seconds * fmSampleRate);
}
bool musicLimitReached() {
  return render.audio.limit >= 0 && render.audio.position >= render.audio.limit;
}

void stop(const DisplayView&) {
  // A run that failed leaves no WAV file behind.
  if (platformRunFailed()) {
    audioAbandon(render.audio);
  } else if (!audioClose(render.audio)) {
    std::fprintf(stderr, "%s: %s\n", render.program, audioWavError(render.audio).c_str());
    platformNoteFault();
  }
  render.started = false;
}

// No keys, no display, and a render that cannot pause.
const Backend backend = {
    .clock = {.reading = clockReading, .traceTime = traceTime, .chipTime = elapsed},
    .music = {.now = musicNow,
              .due = musicDue,
              .queued = musicQueued,
              .fmSound = fmSound,
              .start = startAudio,
              .seconds = musicNow},
    .player = {.renderLimit = renderLimit, .limitReached = musicLimitReached},
    .stop = stop,
};

}  // namespace

const Backend* renderBackend(const char* program, const std::string& path, std::string& error) {
  render.program = program;
  steadyStart(render.clock);
  render.started = false;
  if (!audioOpen(render.audio, true, path)) {
    error = audioWavError(render.audio);
    audioClose(render.audio);
    return nullptr;
  }
  return &backend;
}
