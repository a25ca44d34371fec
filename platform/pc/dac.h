// dac.h - the VGA DAC as its three ports show it.
//
//   3C8h write  write index: the entry the next data writes go to
//   3C7h write  read index: the entry the next data reads come from
//   3C9h write  red, green, blue of the write entry (low 6 bits kept);
//               after blue the write index moves to the next entry
//   3C9h read   red, green, blue of the read entry; after blue the read
//               index moves on
#pragma once

#include <cstdint>

struct Dac {
  uint8_t entries[256][3] = {};  // 6-bit red, green, blue
  int writeIndex = 0;
  int writeComponent = 0;  // 0 red, 1 green, 2 blue
  int readIndex = 0;
  int readComponent = 0;
};

// dacPortOut - true when an entry changed (the screen must be shown again).
bool dacPortOut(Dac& dac, int port, int value);
int dacPortIn(Dac& dac, int port);
// The standard text-mode colours a mode set loads into entries 0-15.
void dacLoadTextColours(Dac& dac);
// An 8-bit screen level of a 6-bit DAC value: (v << 2) | (v >> 4).
inline uint8_t dacLevel(uint8_t v) {
  return static_cast<uint8_t>((v << 2) | (v >> 4));
}
