// module_file.h - the parts of an S3M module file that the engine reads, and
// reads of it that never leave the file's bytes (the layout is in
// s3m_layout.h; parapointers are taken as signed 16-bit values).
#pragma once

#include <cstdint>

#include "music/s3m_layout.h"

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
