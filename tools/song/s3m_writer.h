// s3m_writer.h - the module records the song tools build, and the writer that
// lays them out as a Scream Tracker 3 module with AdLib melody instruments.
//
// The layout is in music/s3m_layout.h. The writer fills the header as
// trackers do: type 16, tracker version 1320h, sample format 2, global
// volume 64, master volume 30h (mono), ultra-click 16, no pan table, channel
// settings 16 + c for the AdLib melody channels in use; the instruments and
// then the patterns follow, each at a 16-byte boundary.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "music/s3m_layout.h"

// One cell of a pattern row, in the order the packed row stores its bytes.
struct SongCell {
  uint8_t note = noNote;      // octave in bits 4-7, semitone 0-11 in bits 0-3; 254 off
  uint8_t instrument = 0;     // 1-99, 0 = none
  uint8_t volume = noVolume;  // 0-64, 255 = none
  uint8_t command = 0;        // 1-26 for A-Z, 0 = none
  uint8_t info = 0;           // command parameter
};

struct SongPattern {
  SongCell cells[rowsPerPattern][channelCount];
};

// An AdLib melody instrument: its twelve register bytes in file order
// (20h, 23h, 40h, 43h, 60h, 63h, 80h, 83h, E0h, E3h, C0h of modulator and
// carrier, then one unused byte), default volume 0-64 and middle-C rate.
struct SongInstrument {
  std::string fileName;  // up to 12 characters, shown by trackers as the file
  std::string name;      // up to 27 characters
  uint8_t adlib[12] = {};
  uint8_t volume = 64;
  uint32_t c2spd = standardC2spd;
};

struct SongModule {
  std::string title;  // up to 27 characters
  uint8_t speed = 6;
  uint8_t tempo = 125;
  bool channelUsed[playedChannels] = {};    // which AdLib channels carry music
  std::vector<uint8_t> orders;              // pattern numbers and markers
  std::vector<SongInstrument> instruments;  // instrument 1 first
  std::vector<SongPattern> patterns;        // pattern 0 first
};

// packSongPattern - the pattern's packed rows (without the length field).
std::vector<uint8_t> packSongPattern(const SongPattern& pattern);

// writeS3m - the whole module file.
std::vector<uint8_t> writeS3m(const SongModule& module);
