/*
 * Lays out an S3mModule as the bytes of an S3M file. packPattern encodes cells into rows
 * beforehand, and buildS3m then writes the header, the order list, the pointer tables, the
 * instrument headers and the patterns. The image grows as putByte and putWord store past its end,
 * so the offsets computed along the way decide its final size.
 */
#include "support/s3m_builder.h"

#include "music/s3m_layout.h"

namespace {

namespace L = moduleLayout;

// Rounds up to a multiple of 16: 0x61 becomes 0x70, and 0x70 stays as it is.
size_t alignTo16(size_t offset) {
  return (offset + 15) & ~size_t{15};
}

void appendCell(std::vector<uint8_t>& out, const S3mCell& cell) {
  int what = cell.channel & entryChannelMask;
  // Note and instrument share one flag and are written as a pair, so either of them brings in both
  // bytes.
  const bool hasNote = cell.note >= 0 || cell.instrument > 0;
  if (hasNote) what |= entryNoteBit;
  // Volume 0 is a real value and is written, which is why absence is -1 here but 0 for a command.
  if (cell.volume >= 0) what |= entryVolumeBit;
  if (cell.command > 0) what |= entryCommandBit;
  out.push_back(static_cast<uint8_t>(what));
  if (hasNote) {
    out.push_back(static_cast<uint8_t>(cell.note >= 0 ? cell.note : noNote));
    out.push_back(static_cast<uint8_t>(cell.instrument));
  }
  if (cell.volume >= 0) out.push_back(static_cast<uint8_t>(cell.volume));
  if (cell.command > 0) {
    out.push_back(static_cast<uint8_t>(cell.command));
    out.push_back(static_cast<uint8_t>(cell.info));
  }
}

}  // namespace

void putByte(std::vector<uint8_t>& bytes, size_t offset, int value) {
  // The gap up to a distant offset is filled with zeros, so skipped fields read as 0.
  if (bytes.size() <= offset) bytes.resize(offset + 1, 0);
  bytes[offset] = static_cast<uint8_t>(value & 0xFF);
}

void putWord(std::vector<uint8_t>& bytes, size_t offset, int value) {
  putByte(bytes, offset, value);
  putByte(bytes, offset + 1, value >> 8);
}

std::vector<uint8_t> packPattern(const std::vector<S3mCell>& cells, int rows) {
  std::vector<uint8_t> out;
  for (int row = 0; row < rows; ++row) {
    for (const S3mCell& cell : cells)
      if (cell.row == row) appendCell(out, cell);
    // A zero byte ends the row. A cell on channel 0 with no note, instrument, volume or command
    // would also encode as zero and end its row early.
    out.push_back(0);
  }
  return out;
}

std::vector<uint8_t> singleNotePattern(int note, int instrument, int volume, int command,
                                       int info) {
  return packPattern({{0, 0, note, instrument, volume, command, info}});
}

std::vector<uint8_t> buildS3m(const S3mModule& module) {
  // The image starts as long as everything before the order list, so those header fields can be
  // set by plain index.
  std::vector<uint8_t> file(L::orderList, 0);
  const char name[] = "test module";
  for (size_t i = 0; i + 1 < sizeof name; ++i) file[i] = static_cast<uint8_t>(name[i]);
  file[L::nameEnd] = 0x1A;
  file[L::fileType] = 16;
  // Channels 1 to 9 are AdLib melody channels A1 to A9, the rest unused.
  for (size_t c = 0; c < channelCount; ++c)
    file[L::channelSettings + c] =
        static_cast<uint8_t>(c < playedChannels ? L::adlibChannelBase + c : L::unusedChannel);
  const size_t orderCount = module.orders.size();
  const size_t instrumentCount = module.instruments.size();
  const size_t patternCount = module.patterns.size();
  putWord(file, L::orderCount, static_cast<int>(orderCount));
  putWord(file, L::instrumentCount, static_cast<int>(instrumentCount));
  putWord(file, L::patternCount, static_cast<int>(patternCount));
  for (size_t i = 0; i < 4; ++i) file[L::signature + i] = static_cast<uint8_t>("SCRM"[i]);
  putByte(file, L::initialSpeed, module.speed);
  putByte(file, L::initialTempo, module.tempo);
  for (size_t k = 0; k < orderCount; ++k) putByte(file, L::orderList + k, module.orders[k]);
  // Both tables hold two-byte entries right after the orders. With 4 orders, 2 instruments and 2
  // patterns they start 4 and 8 bytes past the start of the order list and end at 12.
  const size_t instrumentPointers = L::orderList + orderCount;
  const size_t patternPointers = instrumentPointers + 2 * instrumentCount;
  size_t at = alignTo16(patternPointers + 2 * patternCount);
  for (size_t i = 0; i < instrumentCount; ++i, at += L::instrumentHeaderSize) {
    const S3mInstrument& ins = module.instruments[i];
    // The pointer is stored in units, not bytes, so a header that did not start on a whole unit
    // could not be found again.
    putWord(file, instrumentPointers + 2 * i, static_cast<int>(at / L::parapointerUnit));
    putByte(file, at + L::instrumentType, L::adlibMelodyType);
    for (size_t b = 0; b < adlibByteCount; ++b)
      putByte(file, at + L::instrumentAdlib + b, ins.adlib[b]);
    putByte(file, at + L::instrumentVolume, ins.defaultVolume);
    // The 32-bit field goes out as two words, low one first: 16726 is 0x4156, stored as 56 41 00
    // 00.
    putWord(file, at + L::instrumentC2spd, static_cast<int>(ins.c2spd & 0xFFFF));
    putWord(file, at + L::instrumentC2spd + 2, static_cast<int>((ins.c2spd >> 16) & 0xFFFF));
    for (size_t i2 = 0; i2 < 4; ++i2) putByte(file, at + L::instrumentSignature + i2, "SCRI"[i2]);
  }
  for (size_t p = 0; p < patternCount; ++p) {
    // Packed patterns vary in length, so each start is taken from the current end of the image.
    at = alignTo16(file.size());
    const std::vector<uint8_t>& rows = module.patterns[p];
    putWord(file, patternPointers + 2 * p, static_cast<int>(at / L::parapointerUnit));
    // An empty pattern of 64 rows packs to 64 bytes, so the field reads 66 when it counts itself
    // and 64 when it does not.
    putWord(file, at, static_cast<int>(rows.size() + (module.lengthCountsField ? 2 : 0)));
    for (size_t b = 0; b < rows.size(); ++b) putByte(file, at + 2 + b, rows[b]);
  }
  return file;
}
