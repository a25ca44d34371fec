// s3m_builder.h - tiny S3M modules built in code for the music engine's
// tests: header, orders, AdLib instruments and packed patterns, laid out as a
// tracker writes them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "music/s3m_layout.h"

struct S3mInstrument {
  std::array<uint8_t, 12> adlib{};  // AdLib register bytes in file order
  int defaultVolume = 64;
  long c2spd = standardC2spd;  // the whole 32-bit field
};

// One entry of a packed row. note -1 with an instrument writes note 255;
// volume -1 and command 0 leave their bytes out.
struct S3mCell {
  int row = 0;
  int channel = 0;
  int note = -1;
  int instrument = 0;
  int volume = -1;
  int command = 0;
  int info = 0;
};

// Note byte for octave and semitone.
constexpr int s3mNote(int octave, int semitone) {
  return noteByte(octave, semitone);
}
// Command number of a letter.
constexpr int s3mCommand(char letter) {
  return commandNumber(letter);
}

// Packed rows 0..rows-1 holding the cells (in the order given within a row).
std::vector<uint8_t> packPattern(const std::vector<S3mCell>& cells, int rows = 64);

struct S3mModule {
  int speed = 6;
  int tempo = 125;
  std::vector<int> orders;
  std::vector<S3mInstrument> instruments;
  std::vector<std::vector<uint8_t>> patterns;  // packed rows of pattern 0, 1, ...
  // Trackers count the length field itself in L; false writes the bare
  // length of the packed rows.
  bool lengthCountsField = true;
};

std::vector<uint8_t> buildS3m(const S3mModule& module);

// Little-endian stores into a byte image, growing it as needed.
void putByte(std::vector<uint8_t>& bytes, size_t offset, int value);
void putWord(std::vector<uint8_t>& bytes, size_t offset, int value);

// A pattern of 64 rows whose row 0 holds one note on channel 0.
std::vector<uint8_t> singleNotePattern(int note, int instrument, int volume = -1, int command = 0,
                                       int info = 0);
