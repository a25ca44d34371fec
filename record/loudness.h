// loudness.h - how loud a sound is, by FFmpeg's EBU R 128 meter (libavfilter's
// ebur128 on the sound resampled to 48 kHz, as the video's encoders get it),
// and the one gain that brings a video's sound to the level phones and
// online video expect without changing its dynamics.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The level videos are brought to: integrated loudness in LUFS, and the
// highest true peak (dBTP) any gain may lead to.
constexpr double videoLoudness = -16;
constexpr double videoPeakCeiling = -1;

struct Loudness {
  bool silent = true;     // every sample 0, or nothing loud enough to measure
  double integrated = 0;  // LUFS
  double truePeak = 0;    // dBTP
};

// Measures mono 16-bit samples at rate; false with error when FFmpeg's meter
// cannot be set up.
bool measureLoudness(const std::vector<int16_t>& samples, int rate, Loudness& loudness,
                     std::string& error);

// The gain in dB that brings loudness to videoLoudness, or less where the
// true peak would pass the ceiling less margin (dB kept free for the
// encoder's own overshoot of the peak); 0 for silence.
double videoGain(const Loudness& loudness, double margin);
