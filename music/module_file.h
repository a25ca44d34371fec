// module_file.h - the parts of an S3M module file that the engine reads, and
// reads of it that never leave the file's bytes.
#pragma once

#include <cstdint>

// Module file layout (little-endian; a parapointer x 16 is a file offset, taken
// as a signed 16-bit value):
//
//   module header, from the start of the file
//     0x20  u16  order count          0x22  u16  instrument count
//     0x24  u16  pattern count (unused: patterns are reached through orders)
//     0x31  u8   initial speed        0x32  u8   initial tempo
//     0x60  u8   orders[order count]
//           u16  instrument parapointers[instrument count], instrument 1 first
//           u16  pattern parapointers, pattern 0 first
//   instrument header, from 16 x its parapointer
//     0x10  u8   AdLib register bytes 0..11
//     0x1C  u8   default volume       0x20  u16  middle-C rate, low half
//   packed pattern, from 16 x its parapointer
//     0     u16  length L             2     L bytes of packed rows
namespace moduleLayout {
constexpr long orderCount = 0x20;
constexpr long instrumentCount = 0x22;
constexpr long initialSpeed = 0x31;
constexpr long initialTempo = 0x32;
constexpr long orderList = 0x60;
constexpr long instrumentAdlib = 0x10;
constexpr long instrumentVolume = 0x1C;
constexpr long instrumentC2spd = 0x20;
constexpr long parapointerUnit = 16;
}  // namespace moduleLayout

// An open module file with the length it had when opened.
struct ModuleFile {
  int handle = -1;
  long length = 0;
};

// Reads count bytes at offset into dest. Bytes that are not in the file
// (before its start, past its end) read as 0. Returns how many came from the
// file.
long readModuleBytes(const ModuleFile& file, long offset, uint8_t* dest, long count);
int readModuleByte(const ModuleFile& file, long offset);
// A little-endian 16-bit field taken as a signed value.
int16_t readModuleWord(const ModuleFile& file, long offset);
// The file offset a parapointer stands for (negative with its top bit set).
constexpr long parapointerOffset(int16_t parapointer) {
  return moduleLayout::parapointerUnit * parapointer;
}
