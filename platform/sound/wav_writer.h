// wav_writer.h - 16-bit PCM WAV files, written as samples arrive; the header's
// sizes are filled in on close.
#pragma once

#include <cstdint>
#include <cstdio>

struct WavWriter {
  std::FILE* file = nullptr;
  int64_t frames = 0;
  int channels = 1;
  bool ok = true;  // false once a write failed; wavClose reports it
};

// The header's sizes are 32 bits: a file holds at most 4 GiB of samples.
bool wavOpen(WavWriter& wav, const char* path, int rate, int channels);
// frames of interleaved samples (channels per frame).
void wavWrite(WavWriter& wav, const int16_t* samples, int64_t frames);
// Fills in the sizes and closes; false when any write failed.
bool wavClose(WavWriter& wav);
