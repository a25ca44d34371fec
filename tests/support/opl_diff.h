// opl_diff.h - the YM3812 core against the reference generator, sample for
// sample, on streams of sample-stamped register writes: from the music
// engine playing a module, or from a random generator that reaches every
// register.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct StampedWrite {
  int64_t at;  // sample the write lands before
  int reg;
  int value;
};

struct CoreDiff {
  int64_t samples = 0;      // compared
  int64_t differing = 0;    // samples that differ
  int64_t first = -1;       // first differing sample, -1 when none
  std::string firstReport;  // both values, the writes before it, the sounding operators
  double peakDb = -200;     // largest difference, dB below full scale
  double rmsDb = -200;      // RMS of the difference, dB below full scale
};

// Both cores from reset over samples samples, each given every write of the
// stream as a YM3812 is (01h included: the core keeps the wave-select rule,
// the reference's adaptation to an OPL2 keeps it in front of the OPL3).
// The core renders each stretch between writes in one call, or with bySample
// a sample per call; a difference reports the core's state at the stretch's end.
CoreDiff compareCores(const std::vector<StampedWrite>& writes, int64_t samples,
                      bool bySample = false);

// The engine on the simulated machine playing songPath with effectsPath loaded
// for its sound effects, musicTick after musicTick, until the song has come
// back to an earlier order (its loop) and played extraSeconds more, or until
// maxSeconds. Returns the writes and sets seconds to the length covered.
std::vector<StampedWrite> engineWrites(const std::string& songPath, const std::string& effectsPath,
                                       double extraSeconds, double maxSeconds, double& seconds,
                                       bool& looped);

// A random stream of count writes over every register an OPL2 has (rhythm
// keys, both BDh depths, waveforms with 01h toggled, feedback, KSR and KSL,
// key-on in attack and release, F-number changes, bursts on one sample, and
// now and then any register at all).
std::vector<StampedWrite> randomWrites(uint32_t seed, int count, int64_t& samples);
