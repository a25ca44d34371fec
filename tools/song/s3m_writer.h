// s3m_writer.h - the module records the song tools build, and the writer that
// lays them out as a Scream Tracker 3 module with AdLib melody instruments.
//
// File layout written, in file order (offsets from the start of the file):
//
//   0000  song name, 28 bytes, zero padded       001C  1Ah
//   001D  type 16                                 001E  2 bytes zero
//   0020  order count (even: padded with 255)     0022  instrument count
//   0024  pattern count                           0026  flags 0
//   0028  tracker version 1320h                   002A  sample format 2
//   002C  "SCRM"                                  0030  global volume 64
//   0031  initial speed                           0032  initial tempo
//   0033  master volume 30h (mono)                0034  ultra-click 16
//   0035  default panning 0 (no pan table)        0036  10 bytes zero
//   0040  32 channel settings: 16+c for AdLib melody channel c, 255 unused
//   0060  order list, then instrument parapointers, then pattern parapointers
//   then, each at a 16-byte boundary, the instrument headers and the patterns.
//
// A parapointer is a file offset divided by 16.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int s3mRows = 64;            // rows of every pattern
constexpr int s3mChannels = 32;        // tracker channels a row can address
constexpr int s3mAdlibChannels = 9;    // channels 0-8 sound on FM voices 0-8
constexpr uint8_t s3mNoNote = 255;     // empty note cell
constexpr uint8_t s3mNoteOff = 254;    // note off
constexpr uint8_t s3mNoVolume = 255;   // empty volume cell
constexpr uint8_t s3mEndMarker = 255;  // order list end marker
constexpr int s3mDefaultC2spd = 8363;  // middle-C rate that gives the standard periods

// One cell of a pattern row, in the order the packed row stores its bytes.
struct SongCell {
  uint8_t note = s3mNoNote;      // octave in bits 4-7, semitone 0-11 in bits 0-3; 254 off
  uint8_t instrument = 0;        // 1-99, 0 = none
  uint8_t volume = s3mNoVolume;  // 0-64, 255 = none
  uint8_t command = 0;           // 1-26 for A-Z, 0 = none
  uint8_t info = 0;              // command parameter
};

struct SongPattern {
  SongCell cells[s3mRows][s3mChannels];
};

// An AdLib melody instrument: its twelve register bytes in file order
// (20h, 23h, 40h, 43h, 60h, 63h, 80h, 83h, E0h, E3h, C0h of modulator and
// carrier, then one unused byte), default volume 0-64 and middle-C rate.
struct SongInstrument {
  std::string fileName;  // up to 12 characters, shown by trackers as the file
  std::string name;      // up to 27 characters
  uint8_t adlib[12] = {};
  uint8_t volume = 64;
  uint32_t c2spd = s3mDefaultC2spd;
};

struct SongModule {
  std::string title;  // up to 27 characters
  uint8_t speed = 6;
  uint8_t tempo = 125;
  bool channelUsed[s3mAdlibChannels] = {};  // which AdLib channels carry music
  std::vector<uint8_t> orders;              // pattern numbers and markers
  std::vector<SongInstrument> instruments;  // instrument 1 first
  std::vector<SongPattern> patterns;        // pattern 0 first
};

// packSongPattern - the pattern's packed rows (without the length field).
std::vector<uint8_t> packSongPattern(const SongPattern& pattern);

// writeS3m - the whole module file.
std::vector<uint8_t> writeS3m(const SongModule& module);
