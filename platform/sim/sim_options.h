// sim_options.h - what a run on the simulated machine is given: its clock,
// its keys, what it writes (trace, screenshots, sound) and a recorder's hooks.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/recording_hooks.h"

struct SimOptions {
  double start = 1000.0;             // virtual seconds since midnight at start
  double step = 1.0 / 1024.0;        // virtual time added after each clock read
  bool coarse = false;               // readings on the PC timer grid (65536/1193182 s)
  std::vector<double> keyTimes;      // a key waits once t - start >= T (in order)
  bool defaultKey = true;            // no keyTimes: one key at T = 60
  bool noFm = false;                 // no synthesiser at the FM ports (status FFh)
  std::string tracePath;             // "" = no trace
  std::string* traceSink = nullptr;  // tests: trace lines appended here
  std::vector<std::pair<double, std::string>> screenshots;  // T, PNG path
  std::string wavPath;                                      // "" = no audio rendered
  // Trace only while FROM <= t - start < TO, for any window; none: all.
  std::vector<std::pair<double, double>> traceWindows;
  // A recorder's hooks: the display at given moments, the samples as they
  // are rendered (a sink renders the sound as --wav does, with or without it).
  FrameHook frames;
  AudioSink audioSink;
};
