// loudness.h - how loud a sound is, by libebur128's EBU R 128 meter (on the
// sound resampled to 48 kHz, as the video's encoders get it),
// and the one gain that brings a video's sound to the level phones and
// online video expect without changing its dynamics.
#pragma once

#include <cstdint>
#include <string>

// The level videos are brought to: integrated loudness in LUFS, and the
// highest true peak (dBTP) any gain may lead to.
constexpr double videoLoudness = -16;
constexpr double videoPeakCeiling = -1;

struct Loudness {
  bool silent = true;     // every sample 0, or nothing loud enough to measure
  double integrated = 0;  // LUFS
  double truePeak = 0;    // dBTP
};

// The meter, fed mono 16-bit samples at rate as they come; close gives
// the figures. Open and close are false (or null) with error when the
// meter cannot be set up or fails.
struct LoudnessMeter;
LoudnessMeter* loudnessMeterOpen(int rate, std::string& error);
void loudnessMeterAdd(LoudnessMeter& meter, const int16_t* samples, int count);
// Frees the meter.
bool loudnessMeterClose(LoudnessMeter* meter, Loudness& loudness, std::string& error);

// The gain in dB that brings loudness to videoLoudness, or less where the
// true peak would pass the ceiling less margin (dB kept free for the
// encoder's own overshoot of the peak); 0 for silence.
double videoGain(const Loudness& loudness, double margin);
