/*
 * Keeps one running sample position and moves it on as samples are rendered and handed to the WAV
 * file and the sink. Music times become sample numbers through one rounding function, so writes,
 * queue ends and render targets fall on the same grid. A render towards a target is cut short
 * first by the queue's end, then by the limit.
 */
#include "platform/sound/audio_timeline.h"

#include <algorithm>
#include <cmath>

int64_t audioSampleAt(double seconds) {
  return std::llround(seconds * fmSampleRate);
}

bool audioOpen(AudioTimeline& timeline, bool withSynth, const std::string& wavPath,
               AudioSink sink) {
  timeline.position = 0;
  timeline.limit = -1;
  timeline.queueEnd = -1;
  timeline.sink = sink;
  timeline.wavPath = wavPath;
  // Replaces the pointer without freeing it, so an earlier timeline must be closed first. If the
  // file then fails to open, the synth still exists until audioClose.
  timeline.synth = withSynth ? fmSynthCreate() : nullptr;
  return wavPath.empty() || wavOpen(timeline.wav, wavPath.c_str(), fmSampleRate, 1);
}

bool audioClose(AudioTimeline& timeline) {
  // Having no file counts as success.
  const bool ok = !timeline.wav.file || wavClose(timeline.wav);
  if (timeline.synth) fmSynthDestroy(timeline.synth);
  timeline.synth = nullptr;
  timeline.sink = {};
  timeline.queueEnd = -1;
  return ok;
}

void audioAbandon(AudioTimeline& timeline) {
  wavAbandon(timeline.wav);
  audioClose(timeline);
}

std::string audioWavError(const AudioTimeline& timeline) {
  return timeline.wav.error.empty() ? "cannot write " + timeline.wavPath : timeline.wav.error;
}

bool audioKept(const AudioTimeline& timeline) {
  return timeline.wav.file || timeline.sink.take;
}

void audioWrite(AudioTimeline& timeline, double at, int reg, int value) {
  if (timeline.synth) fmSynthWrite(timeline.synth, audioSampleAt(at), reg, value);
}

// Without a synth, out is filled with zeros, as the caller's buffer may hold anything.
void audioRender(AudioTimeline& timeline, int16_t* out, int count) {
  if (timeline.synth)
    fmSynthRender(timeline.synth, out, count);
  else
    std::fill(out, out + count, int16_t{0});
  if (timeline.wav.file) wavWrite(timeline.wav, out, count);
  if (timeline.sink.take) timeline.sink.take(timeline.sink.context, out, count);
  timeline.position += count;
}

int64_t audioRenderUpTo(AudioTimeline& timeline, int64_t end) {
  if (timeline.limit >= 0) end = std::min(end, timeline.limit);
  int16_t chunk[4096];
  int64_t rendered = 0;
  // audioRender moves position, which is read again each round. From 1000 towards 10000 with a
  // limit of 6000, the chunks are 4096 and 904 and the result is 5000. An end already passed
  // renders nothing.
  for (int64_t at = timeline.position; at < end; at = timeline.position) {
    const auto count = static_cast<int>(std::min<int64_t>(std::size(chunk), end - at));
    audioRender(timeline, chunk, count);
    rendered += count;
  }
  return rendered;
}

double audioSeconds(const AudioTimeline& timeline) {
  return static_cast<double>(timeline.position.load()) / fmSampleRate;
}

void audioQueueChanged(AudioTimeline& timeline, bool pending, double end) {
  // Sample 0 is a valid end, so -1 stands for no pause.
  timeline.queueEnd = pending ? audioSampleAt(end) : -1;
}

bool audioQueuePending(const AudioTimeline& timeline) {
  return timeline.queueEnd >= 0;
}

int64_t audioRenderTowards(AudioTimeline& timeline, int64_t end) {
  // From 5000 towards 6024 with the pauses ending at 5300, only 300 samples are rendered. Further
  // calls give 0 until audioQueueChanged moves or clears that end.
  if (timeline.queueEnd >= 0) end = std::min(end, timeline.queueEnd);
  return audioRenderUpTo(timeline, end);
}
