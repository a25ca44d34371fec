// s3m_writer.cpp - lays out a module record as a Scream Tracker 3 file.
#include "tools/song/s3m_writer.h"

#include <algorithm>
#include <stdexcept>

namespace {

namespace L = moduleLayout;

// Builds the whole module in one growing byte vector. writeS3m first makes room for the header,
// the order list and two pointer tables, then appends each instrument and pattern at a 16-byte
// boundary and fills in its table entry. The field writers store at given offsets and never grow
// the vector, so the space must exist before they are called. New space is zeroed, and fields that
// nobody writes stay 0.
constexpr uint16_t trackerVersion = 0x1320;

// Stores the low byte first, so 0x1320 becomes 20 13; bits above the sixteenth are dropped.
void put16(std::vector<uint8_t>& out, size_t at, unsigned value) {
  out[at] = static_cast<uint8_t>(value & 0xFF);
  out[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

void put32(std::vector<uint8_t>& out, size_t at, uint32_t value) {
  put16(out, at, value & 0xFFFF);
  put16(out, at + 2, value >> 16);
}

// Cuts the text at width and adds no terminator: a shorter text is ended by the zeros already in
// the file.
void putText(std::vector<uint8_t>& out, size_t at, const std::string& text, size_t width) {
  for (size_t i = 0; i < text.size() && i < width; ++i) out[at + i] = static_cast<uint8_t>(text[i]);
}

// Grows the file to the next 16-byte boundary and returns its parapointer.
unsigned alignParagraph(std::vector<uint8_t>& out) {
  // A size of 100 becomes 115 / 16 * 16 = 112, parapointer 7; a size already on a boundary stays
  // as it is.
  out.resize((out.size() + 15) / 16 * 16, 0);
  // The tables hold 16-bit parapointers, and put16 would silently cut a larger one to a wrong
  // place.
  if (out.size() / 16 > 0xFFFF) throw std::length_error("module too large for parapointers");
  return static_cast<unsigned>(out.size() / 16);
}

// orderCount is the padded length of the order list, which can be one more than
// module.orders.size().
void writeHeader(std::vector<uint8_t>& out, const SongModule& module, size_t orderCount) {
  putText(out, L::songName, module.title, 27);
  out[L::nameEnd] = 0x1A;
  out[L::fileType] = 16;
  put16(out, L::orderCount, static_cast<unsigned>(orderCount));
  put16(out, L::instrumentCount, static_cast<unsigned>(module.instruments.size()));
  put16(out, L::patternCount, static_cast<unsigned>(module.patterns.size()));
  put16(out, L::trackerVersion, trackerVersion);
  put16(out, L::sampleFormat, 2);
  putText(out, L::signature, "SCRM", 4);
  out[L::globalVolume] = 64;
  out[L::initialSpeed] = module.speed;
  out[L::initialTempo] = module.tempo;
  out[L::masterVolume] = 0x30;
  out[L::ultraClick] = 16;
  for (int c = 0; c < channelCount; ++c) {
    // The range test must come first: channelUsed has only playedChannels entries, while the loop
    // covers all the header's channels.
    bool used = c < playedChannels && module.channelUsed[c];
    out[L::channelSettings + c] =
        static_cast<uint8_t>(used ? L::adlibChannelBase + c : L::unusedChannel);
  }
}

void writeInstrument(std::vector<uint8_t>& out, size_t at, const SongInstrument& ins) {
  out[at + L::instrumentType] = L::adlibMelodyType;
  putText(out, at + L::instrumentFileName, ins.fileName, 12);
  std::copy(std::begin(ins.adlib), std::end(ins.adlib),
            out.begin() + static_cast<long>(at) + L::instrumentAdlib);
  out[at + L::instrumentVolume] = ins.volume;
  put32(out, at + L::instrumentC2spd, ins.c2spd);
  putText(out, at + L::instrumentName, ins.name, 27);
  putText(out, at + L::instrumentSignature, "SCRI", 4);
}

}  // namespace

std::vector<uint8_t> packSongPattern(const SongPattern& pattern) {
  std::vector<uint8_t> packed;
  for (const auto& row : pattern.cells) {
    for (int c = 0; c < channelCount; ++c) {
      const SongCell& cell = row[c];
      uint8_t what = static_cast<uint8_t>(c);
      // Note and instrument share one flag, so a cell with only an instrument also stores noNote
      // as its note byte.
      if (cell.note != noNote || cell.instrument != 0) what |= entryNoteBit;
      if (cell.volume != noVolume) what |= entryVolumeBit;
      if (cell.command != 0) what |= entryCommandBit;
      // No flag was set, so the cell is empty and takes no space. This also keeps channel 0 from
      // writing a bare 0, which would read as the end of the row.
      if (what == c) continue;
      packed.push_back(what);
      if (what & entryNoteBit) packed.insert(packed.end(), {cell.note, cell.instrument});
      if (what & entryVolumeBit) packed.push_back(cell.volume);
      if (what & entryCommandBit) packed.insert(packed.end(), {cell.command, cell.info});
    }
    // Every row ends with a 0 byte, so an empty row still takes one byte.
    packed.push_back(0);
  }
  return packed;
}

std::vector<uint8_t> writeS3m(const SongModule& module) {
  // Trackers expect an even order count; the end marker fills the gap.
  std::vector<uint8_t> orders = module.orders;
  if (orders.size() % 2 != 0) orders.push_back(orderEndMarker);
  size_t insCount = module.instruments.size();
  size_t patCount = module.patterns.size();

  // Each instrument and pattern gets a two-byte pointer after the orders; the entries are filled
  // in once the positions are known.
  std::vector<uint8_t> out(L::orderList + orders.size() + 2 * (insCount + patCount), 0);
  writeHeader(out, module, orders.size());
  std::copy(orders.begin(), orders.end(), out.begin() + L::orderList);
  size_t insPointers = L::orderList + orders.size();
  size_t patPointers = insPointers + 2 * insCount;

  for (size_t i = 0; i < insCount; ++i) {
    // Align before growing: the parapointer names the old end of the file, which is where the new
    // record starts.
    unsigned para = alignParagraph(out);
    put16(out, insPointers + 2 * i, para);
    out.resize(out.size() + L::instrumentHeaderSize, 0);
    writeInstrument(out, size_t{para} * L::parapointerUnit, module.instruments[i]);
  }
  for (size_t p = 0; p < patCount; ++p) {
    unsigned para = alignParagraph(out);
    put16(out, patPointers + 2 * p, para);
    std::vector<uint8_t> packed = packSongPattern(module.patterns[p]);
    // The length field counts itself, as trackers store it.
    size_t length = packed.size() + 2;
    out.resize(out.size() + 2, 0);
    put16(out, size_t{para} * L::parapointerUnit, static_cast<unsigned>(length));
    out.insert(out.end(), packed.begin(), packed.end());
  }
  // A reader that takes the length as the data size reads two bytes past the
  // last pattern: keep them inside the file.
  out.resize(out.size() + 2, 0);
  alignParagraph(out);
  return out;
}
