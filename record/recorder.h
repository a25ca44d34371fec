// recorder.h - the card as a video: the card runs on the simulated machine
// (deterministic, faster than real time) while every frame's display and the
// music's sound go to a video file.
#pragma once

#include <string>

#include "platform/start.h"

// The default length shows the fade-in, three greeting lines and the exit
// fade, which starts half a second before the end.
constexpr double defaultRecordSeconds = 15;
constexpr double recordKeyBeforeEnd = 0.5;
constexpr double maxRecordSeconds = 86400;
// The encoders take frames up to 8192 pixels wide: 640 x 12 = 7680.
constexpr int maxRecordScale = 12;

struct RecordOptions {
  std::string path;  // "": no recording
  double seconds = defaultRecordSeconds;
  int fps = 0;  // 0: 60, or 20 for a GIF
};

// Takes --record FILE, --seconds S and --fps N out of argv (argc shrinks);
// false with error for a missing or bad value.
bool takeRecordOptions(int& argc, char** argv, RecordOptions& options, std::string& error);
std::string recordUsage(bool withSound);

// Runs the card (run) on the simulated machine with platform's options
// (--key-at, --sim-... and --scale, default 2) and writes the video. The file
// is checked before the card starts and written under a temporary name until
// it is complete; an interrupt (SIGINT, SIGTERM) gives it up. Returns the
// exit status; every failure is one line on stderr.
int recordCard(const char* program, const RecordOptions& options, PlatformOptions platform,
               bool withSound, void (*run)());
