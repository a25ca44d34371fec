#include "music/module_file.h"

#include <algorithm>
#include <cstring>

#include "platform/platform.h"

// Whatever the file holds, nothing outside its bytes is read. A
// field that reaches past the end takes the bytes that are there; the rest,
// and anything before the start, reads as 0.
long readModuleBytes(const ModuleFile& file, long offset, uint8_t* dest, long count) {
  std::memset(dest, 0, static_cast<size_t>(std::max(count, 0L)));
  if (count <= 0 || offset < 0 || offset >= file.length) return 0;
  const long inFile = std::min(count, file.length - offset);
  seekFile(file.handle, offset);
  return readFile(file.handle, dest, inFile);
}

int readModuleByte(const ModuleFile& file, long offset) {
  uint8_t byte = 0;
  readModuleBytes(file, offset, &byte, 1);
  return byte;
}

int16_t readModuleWord(const ModuleFile& file, long offset) {
  uint8_t bytes[2] = {};
  readModuleBytes(file, offset, bytes, 2);
  return static_cast<int16_t>(bytes[0] | (bytes[1] << 8));
}
