// wav_writer.h - 16-bit PCM WAV files, written as samples arrive; the header's
// sizes are filled in on close.
#pragma once

#include <cstdint>
#include <cstdio>

struct WavWriter {
  std::FILE* file = nullptr;
  int64_t frames = 0;
  int channels = 1;
};

bool wavOpen(WavWriter& wav, const char* path, int rate, int channels);
void wavWrite(WavWriter& wav, const int16_t* samples, int64_t frames);
bool wavClose(WavWriter& wav);
