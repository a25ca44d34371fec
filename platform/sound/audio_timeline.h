// audio_timeline.h - the music's sound as one timeline of samples at the
// chip's rate: register writes stamped with the sample they take effect at,
// the sound generator that renders them, and where the samples go (a WAV
// file, a sink, the caller's buffer). The simulated machine, the offline
// render and the audio device each drive one.
//
// Threads: writes come from the machine's thread; rendering may run on
// another (the audio device's), and the position may be read from either.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/recording_hooks.h"
#include "platform/sound/fm_synth.h"
#include "platform/sound/wav_writer.h"

struct AudioTimeline {
  FmSynth* synth = nullptr;  // null: the timeline is silence
  WavWriter wav;             // open: every rendered sample is written here
  std::string wavPath;
  AudioSink sink;                    // set: every rendered sample is handed here
  std::atomic<int64_t> position{0};  // samples rendered so far
  int64_t limit = -1;                // rendering stops here (samples; -1: no limit)
  int64_t queueEnd = -1;             // the queued pauses run out here (samples; -1: none)
};

// The sample at which music time seconds falls.
int64_t audioSampleAt(double seconds);

// A fresh timeline at sample 0: with a sound generator when withSynth, with a
// WAV file when wavPath is not empty. False when the file cannot be written
// (the timeline then has no file).
bool audioOpen(AudioTimeline& timeline, bool withSynth, const std::string& wavPath,
               AudioSink sink = {});
// Writes the WAV file's sizes and frees the generator; false when the file
// could not be written in full.
bool audioClose(AudioTimeline& timeline);
// As audioClose, but the WAV file is given up: nothing is written at its name.
void audioAbandon(AudioTimeline& timeline);
// Why the WAV file could not be written: "cannot write PATH: REASON".
std::string audioWavError(const AudioTimeline& timeline);
// Whether rendered samples go anywhere but the caller's buffer.
bool audioKept(const AudioTimeline& timeline);

// A register write taking effect at music time at.
void audioWrite(AudioTimeline& timeline, double at, int reg, int value);
// Renders the next count samples into out (count > 0) and hands them on.
void audioRender(AudioTimeline& timeline, int16_t* out, int count);
// Renders up to sample end, never past the limit; returns the samples
// rendered. The one stop rule: whoever drives the timeline names the end,
// the limit caps it.
int64_t audioRenderUpTo(AudioTimeline& timeline, int64_t end);
double audioSeconds(const AudioTimeline& timeline);

// The music queue's pauses now run out at music time end (pending), or none
// is queued.
void audioQueueChanged(AudioTimeline& timeline, bool pending, double end);
bool audioQueuePending(const AudioTimeline& timeline);
// Renders towards sample end, but never past the sample where the queued
// pauses run out: the music event's writes are stamped there, and must be
// written before the render passes it. Returns the samples rendered.
int64_t audioRenderTowards(AudioTimeline& timeline, int64_t end);
