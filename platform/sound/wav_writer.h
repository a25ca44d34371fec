// wav_writer.h - 16-bit PCM WAV files, written as samples arrive; the header's
// sizes are filled in on close.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/io/write_file.h"

// The header's sizes are 32 bits and the RIFF size counts 36 header bytes
// besides the samples: no more sample bytes than this fit. A writer that
// reaches it fails rather than wrap the sizes around.
constexpr uint64_t wavDataLimit = 0xFFFFFFFFu - 36;
// Seconds of the chip's mono sound (49,716 Hz) that a WAV file holds, with a
// margin: 43,194 would fit.
constexpr double wavLongestSeconds = 43000;

// A WAV file being written: to a temporary file beside its name, which it
// replaces only once whole.
struct WavWriter {
  OutputFile out;
  std::FILE* file = nullptr;  // open while samples are written
  int64_t frames = 0;
  int channels = 1;
  bool ok = true;     // false once a write failed; wavClose reports it
  std::string error;  // why the file could not be written
};

bool wavOpen(WavWriter& wav, const char* path, int rate, int channels);
// frames of interleaved samples (channels per frame).
void wavWrite(WavWriter& wav, const int16_t* samples, int64_t frames);
// Fills in the sizes and puts the file in place; false (with error, the file
// not written and whatever was there kept) when any write failed.
bool wavClose(WavWriter& wav);
// Gives the file up: nothing is written at its name.
void wavAbandon(WavWriter& wav);
