// recording_hooks.h - what a recorder of a run plugs in: the rendered
// samples as they come off the audio timeline, and (on the simulated
// machine) the display at given virtual moments.
#pragma once

#include <cstdint>

struct DisplayView;

// Receives every sample the audio timeline renders, in order, at the chip's
// rate (mono). Samples are rendered lazily: up to the latest register write
// while the run goes on, the rest when it stops.
struct AudioSink {
  void (*take)(void* context, const int16_t* samples, int count) = nullptr;
  void* context = nullptr;
};

// Frames at the virtual moments first + k * every (seconds since start,
// k = 0, 1, ...; every > 0), each handed over when the run reaches it, with
// the display as it is then. A run that ends stops the frames.
struct FrameHook {
  double first = 0;
  double every = 0;
  void (*take)(void* context, double at, const DisplayView& display) = nullptr;
  void* context = nullptr;
};

// The display as it is now (after a run: as the run left it).
DisplayView platformDisplay();
