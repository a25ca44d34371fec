#include "platform/sim/render_backend.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/sound/audio_timeline.h"
#include "platform/startup.h"
#include "platform/steady_clock.h"

namespace {

constexpr int stretch = 1024;  // samples rendered per clock reading

struct Render {
  const char* program = "";
  SteadyClock clock;
  AudioTimeline audio;
  bool started = false;       // the engine has started: the timeline runs
  bool queuePending = false;  // the music queue holds pauses, running out at queueEnd
  double queueEnd = 0;
};

Render render;

double elapsed() {
  return steadyElapsed(render.clock);
}
double traceTime() {
  return steadyTimeOfDay(render.clock);
}

// The stretch stops at the sample where a queued pause runs out: the event's
// writes are stamped there, and pauses can be shorter than a stretch, so
// rendering past it would make them land late.
float clockReading() {
  if (!render.started) return static_cast<float>(steadyPacedReading(render.clock));
  int64_t end = render.audio.position + stretch;
  if (render.queuePending) end = std::min(end, audioSampleAt(render.queueEnd));
  audioRenderUpTo(render.audio, end);
  return static_cast<float>(traceTime());
}

bool keyWaiting() {
  return false;
}
void consumeKey() {}
void beforeOperation(const DisplayView&) {}
void displayChanged(const DisplayView&, bool) {}

double musicNow() {
  return audioSeconds(render.audio);
}
// Events run when the render reaches them.
bool musicDue(double at) {
  return audioSampleAt(at) <= render.audio.position;
}
void musicQueued(const MusicQueue& queue) {
  render.queuePending = queue.pending;
  render.queueEnd = queue.end;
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
void pauseAudio(bool) {}

void stop(const DisplayView&) {
  // A run that failed leaves no WAV file behind.
  if (platformRunFailed()) {
    audioAbandon(render.audio);
  } else if (!audioClose(render.audio)) {
    std::fprintf(stderr, "%s: %s\n", render.program, audioWavError(render.audio).c_str());
    platformNoteFault();
  }
  render.started = render.queuePending = false;
}

const Backend backend = {traceTime,         elapsed,        clockReading, keyWaiting,  consumeKey,
                         beforeOperation,   displayChanged, musicNow,     musicDue,    musicQueued,
                         fmSound,           startAudio,     musicNow,     renderLimit, stop,
                         musicLimitReached, pauseAudio};

}  // namespace

const Backend* renderBackend(const char* program, const std::string& path, std::string& error) {
  render.program = program;
  steadyStart(render.clock);
  render.started = render.queuePending = false;
  if (!audioOpen(render.audio, true, path)) {
    error = audioWavError(render.audio);
    audioClose(render.audio);
    return nullptr;
  }
  return &backend;
}
