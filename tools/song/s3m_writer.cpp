// s3m_writer.cpp - lays out a module record as a Scream Tracker 3 file.
#include "tools/song/s3m_writer.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Instrument header, 80 bytes at a parapointer (offsets from its start):
//   00 type 2 (AdLib melody)   01 file name, 12 bytes   0D 3 bytes zero
//   10 the 12 AdLib bytes      1C default volume        1D 3 bytes zero
//   20 middle-C rate, 32 bits  24 12 bytes zero         30 name, 28 bytes
//   4C "SCRI"
constexpr int instrumentHeaderSize = 0x50;
constexpr int moduleHeaderSize = 0x60;
constexpr uint16_t trackerVersion = 0x1320;
constexpr uint8_t adlibMelodyType = 2;
constexpr uint8_t adlibChannelBase = 16;  // channel setting of AdLib melody channel 0
constexpr uint8_t unusedChannel = 255;

void put16(std::vector<uint8_t>& out, size_t at, unsigned value) {
  out[at] = static_cast<uint8_t>(value & 0xFF);
  out[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

void put32(std::vector<uint8_t>& out, size_t at, uint32_t value) {
  put16(out, at, value & 0xFFFF);
  put16(out, at + 2, value >> 16);
}

void putText(std::vector<uint8_t>& out, size_t at, const std::string& text, size_t width) {
  for (size_t i = 0; i < text.size() && i < width; ++i) out[at + i] = static_cast<uint8_t>(text[i]);
}

// Grows the file to the next 16-byte boundary and returns its parapointer.
unsigned alignParagraph(std::vector<uint8_t>& out) {
  out.resize((out.size() + 15) / 16 * 16, 0);
  if (out.size() / 16 > 0xFFFF) throw std::length_error("module too large for parapointers");
  return static_cast<unsigned>(out.size() / 16);
}

void writeHeader(std::vector<uint8_t>& out, const SongModule& module, size_t orderCount) {
  putText(out, 0x00, module.title, 27);
  out[0x1C] = 0x1A;
  out[0x1D] = 16;
  put16(out, 0x20, static_cast<unsigned>(orderCount));
  put16(out, 0x22, static_cast<unsigned>(module.instruments.size()));
  put16(out, 0x24, static_cast<unsigned>(module.patterns.size()));
  put16(out, 0x28, trackerVersion);
  put16(out, 0x2A, 2);
  putText(out, 0x2C, "SCRM", 4);
  out[0x30] = 64;
  out[0x31] = module.speed;
  out[0x32] = module.tempo;
  out[0x33] = 0x30;
  out[0x34] = 16;
  for (int c = 0; c < s3mChannels; ++c) {
    bool used = c < s3mAdlibChannels && module.channelUsed[c];
    out[0x40 + c] = used ? static_cast<uint8_t>(adlibChannelBase + c) : unusedChannel;
  }
}

void writeInstrument(std::vector<uint8_t>& out, size_t at, const SongInstrument& ins) {
  out[at] = adlibMelodyType;
  putText(out, at + 0x01, ins.fileName, 12);
  std::copy(std::begin(ins.adlib), std::end(ins.adlib), out.begin() + static_cast<long>(at + 0x10));
  out[at + 0x1C] = ins.volume;
  put32(out, at + 0x20, ins.c2spd);
  putText(out, at + 0x30, ins.name, 27);
  putText(out, at + 0x4C, "SCRI", 4);
}

}  // namespace

std::vector<uint8_t> packSongPattern(const SongPattern& pattern) {
  std::vector<uint8_t> packed;
  for (const auto& row : pattern.cells) {
    for (int c = 0; c < s3mChannels; ++c) {
      const SongCell& cell = row[c];
      uint8_t what = static_cast<uint8_t>(c);
      if (cell.note != s3mNoNote || cell.instrument != 0) what |= 0x20;
      if (cell.volume != s3mNoVolume) what |= 0x40;
      if (cell.command != 0) what |= 0x80;
      if (what == c) continue;
      packed.push_back(what);
      if (what & 0x20) packed.insert(packed.end(), {cell.note, cell.instrument});
      if (what & 0x40) packed.push_back(cell.volume);
      if (what & 0x80) packed.insert(packed.end(), {cell.command, cell.info});
    }
    packed.push_back(0);
  }
  return packed;
}

std::vector<uint8_t> writeS3m(const SongModule& module) {
  // Trackers expect an even order count; the end marker fills the gap.
  std::vector<uint8_t> orders = module.orders;
  if (orders.size() % 2 != 0) orders.push_back(s3mEndMarker);
  size_t insCount = module.instruments.size();
  size_t patCount = module.patterns.size();

  std::vector<uint8_t> out(moduleHeaderSize + orders.size() + 2 * (insCount + patCount), 0);
  writeHeader(out, module, orders.size());
  std::copy(orders.begin(), orders.end(), out.begin() + moduleHeaderSize);
  size_t insPointers = moduleHeaderSize + orders.size();
  size_t patPointers = insPointers + 2 * insCount;

  for (size_t i = 0; i < insCount; ++i) {
    unsigned para = alignParagraph(out);
    put16(out, insPointers + 2 * i, para);
    out.resize(out.size() + instrumentHeaderSize, 0);
    writeInstrument(out, size_t{para} * 16, module.instruments[i]);
  }
  for (size_t p = 0; p < patCount; ++p) {
    unsigned para = alignParagraph(out);
    put16(out, patPointers + 2 * p, para);
    std::vector<uint8_t> packed = packSongPattern(module.patterns[p]);
    // The length field counts itself, as trackers store it.
    size_t length = packed.size() + 2;
    out.resize(out.size() + 2, 0);
    put16(out, size_t{para} * 16, static_cast<unsigned>(length));
    out.insert(out.end(), packed.begin(), packed.end());
  }
  // A reader that takes the length as the data size reads two bytes past the
  // last pattern: keep them inside the file.
  out.resize(out.size() + 2, 0);
  alignParagraph(out);
  return out;
}
