/*
 * Builds S3M modules in memory for tests that need a known song. Each pattern starts as a sparse
 * list of cells, which packPattern turns into packed row bytes, and the module functions join
 * these with instruments and an order list. The result is still a structure, which buildS3m can
 * lay out as file bytes.
 */
#include "support/player_song.h"

namespace {

// Instrument bytes in file order: 20h 23h 40h 43h 60h 63h 80h 83h E0h E3h C0h.
S3mInstrument instrument(std::array<uint8_t, 12> adlib, int defaultVolume) {
  // Callers list eleven bytes, so the twelfth element of the array stays zero.
  S3mInstrument ins;
  ins.adlib = adlib;
  ins.defaultVolume = defaultVolume;
  return ins;
}

const S3mInstrument bell =
    instrument({0x21, 0x21, 0x1A, 0x00, 0xF4, 0xF3, 0x45, 0x36, 1, 0, 0x0A}, 64);
const S3mInstrument bass =
    instrument({0x01, 0x11, 0x4F, 0x00, 0xF1, 0xD2, 0x53, 0x74, 0, 2, 0x06}, 48);

constexpr int cmd(char letter) {
  return s3mCommand(letter);
}

// Cells are filled by position: row, channel, note, instrument, volume, command, info. Fields left
// off keep their defaults, so a cell that has a command but no volume must spell out the -1 before
// it.
std::vector<S3mCell> firstPattern() {
  return {
      {0, 0, s3mNote(5, 0), 1},
      {0, 1, s3mNote(3, 0), 2, 48},
      {0, 2, s3mNote(4, 7), 1, -1, cmd('H'), 0x46},
      {0, 8, -1, 0, -1, cmd('T'), 0xFF},
      {1, 2, -1, 0, -1, cmd('H'), 0x00},
      {2, 0, s3mNote(5, 4), 1, -1, cmd('D'), 0x04},
      {3, 0, -1, 0, -1, cmd('D'), 0x00},
      {4, 0, s3mNote(5, 7), 1},
      {4, 1, noteOff},
      {5, 2, -1, 0, -1, cmd('K'), 0x02},
      {6, 0, s3mNote(6, 0), 1, -1, cmd('E'), 0x10},
      {7, 0, -1, 0, -1, cmd('F'), 0x20},
      {8, 1, -1, 2, 20},
      {9, 3, s3mNote(4, 9), 2, -1, cmd('S'), 0xD2},
      {10, 4, s3mNote(4, 0), 1, -1, cmd('S'), 0xC1},
      {11, 5, s3mNote(5, 2), 71},
      {12, 0, s3mNote(5, 2), 1, 64},
      {12, 6, -1, 0, -1, cmd('A'), 2},
      {13, 5, s3mNote(4, 11), 72, 40},
      {14, 7, s3mNote(4, 4), 2},
      {14, 8, -1, 0, -1, cmd('C'), 0x02},
  };
}

// Play enters at row 2, through the C command with info 0x02 in row 14 of the first pattern, so
// the cells start there.
std::vector<S3mCell> secondPattern() {
  return {
      {2, 0, s3mNote(4, 0), 1},
      {2, 1, -1, 0, -1, cmd('T'), 0x7D},
      {3, 2, s3mNote(3, 7), 2, 32, cmd('S'), 0xB0},
      {4, 0, s3mNote(4, 2), 1},
      {5, 3, -1, 0, -1, cmd('S'), 0xB1},
      {6, 0, noteOff},
      {6, 1, -1, 0, -1, cmd('A'), 3},
      {8, 4, s3mNote(5, 5), 1, -1, cmd('S'), 0xE1},
      {10, 0, s3mNote(4, 7), 2, -1, cmd('B'), 0x00},
  };
}

}  // namespace

S3mModule playerSong() {
  S3mModule module;
  module.speed = 3;
  module.tempo = 255;
  module.orders = {0, 254, 1, 255};
  module.instruments = {bell, bass};
  module.patterns = {packPattern(firstPattern()), packPattern(secondPattern())};
  return module;
}

S3mModule playerEffects() {
  S3mModule module;
  module.orders = {255};
  module.instruments = {
      instrument({0x02, 0x01, 0x10, 0x05, 0xF8, 0xF6, 0x22, 0x23, 0, 0, 0x0C}, 56),
      instrument({0x11, 0x01, 0x8A, 0x40, 0xC2, 0xD3, 0x15, 0x45, 2, 1, 0x01}, 50)};
  module.instruments[1].c2spd = 16726;
  // No cells still gives 64 rows, each a single zero byte.
  module.patterns = {packPattern({})};
  return module;
}

S3mInstrument sineInstrument() {
  // Modulator: attack 0, so it never sounds; carrier: sustained, multiplier
  // 1, total level 0, attack 15, decay 0, sustain level 0.
  return instrument({0x21, 0x21, 0x3F, 0x00, 0x00, 0xF0, 0x0F, 0x0F, 0, 0, 0x00}, 64);
}
