#include "apps/song_file.h"

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "music/s3m_layout.h"
#include "platform/io/read_file.h"

namespace {

namespace L = moduleLayout;

constexpr size_t headerSize = L::orderList;
constexpr int songInstruments = songInstrumentLimit;    // the rest are the effects module's
constexpr int sampleType = 1;                           // instrument types 2 to 7 are AdLib ones
constexpr int firstAdlibChannel = L::adlibChannelBase;  // channel settings A1..A9
constexpr int lastAdlibChannel = L::adlibChannelBase + playedChannels - 1;

struct Bytes {
  std::vector<uint8_t> data;
  unsigned at8(size_t i) const { return i < data.size() ? data[i] : 0; }
  unsigned at16(size_t i) const { return at8(i) | at8(i + 1) << 8; }
};

bool readBytes(const std::string& path, Bytes& bytes, std::string& fault) {
  std::string read;
  if (!readWholeFile(path, L::fileLimit, read, fault)) return fault = "cannot open " + fault, false;
  bytes.data.assign(read.begin(), read.end());
  return true;
}

bool isS3m(const Bytes& bytes) {
  return bytes.data.size() >= headerSize &&
         std::memcmp(bytes.data.data() + L::signature, "SCRM", 4) == 0;
}

// The instruments' and patterns' places all lie inside the file.
bool wholeFile(const Bytes& b, size_t orders, size_t instruments, size_t patterns) {
  const size_t size = b.data.size();
  const size_t pointers = headerSize + orders;
  if (pointers + 2 * (instruments + patterns) > size) return false;
  for (size_t i = 0; i < instruments; ++i) {
    const size_t at = L::parapointerUnit * static_cast<size_t>(b.at16(pointers + 2 * i));
    if (at != 0 && at + L::instrumentHeaderSize > size) return false;
  }
  for (size_t p = 0; p < patterns; ++p) {
    const size_t at =
        L::parapointerUnit * static_cast<size_t>(b.at16(pointers + 2 * (instruments + p)));
    if (at != 0 && (at + 2 > size || at + b.at16(at) > size)) return false;
  }
  return true;
}

// The instruments among the song's first 70 that are AdLib ones.
int adlibInstruments(const Bytes& b, size_t orders, size_t instruments) {
  int adlib = 0;
  for (size_t i = 0; i < instruments && i < songInstruments; ++i) {
    const size_t at = L::parapointerUnit * static_cast<size_t>(b.at16(headerSize + orders + 2 * i));
    if (at != 0 && b.at8(at + L::instrumentType) > sampleType) ++adlib;
  }
  return adlib;
}

// What is wrong with a module of these bytes; empty when nothing is. A
// song's first order must play unless only the card plays it (the card loads
// such a module and stays silent, as it always has).
std::string moduleFault(const Bytes& b, const std::string& path, bool song) {
  if (b.data.empty()) return path + " is empty";
  if (!isS3m(b)) return path + " is not an S3M module";
  const size_t orders = b.at16(L::orderCount), instruments = b.at16(L::instrumentCount),
               patterns = b.at16(L::patternCount);
  if (song && (orders == 0 || b.at8(headerSize) == orderEndMarker))
    return "nothing to play in " + path + ": its first order is the end marker";
  if (!wholeFile(b, orders, instruments, patterns))
    return path + " is cut short or damaged: its instruments or patterns lie past its end";
  if (adlibInstruments(b, orders, instruments) == 0)
    return path + " has no AdLib instruments (sample instruments are not played)";
  return "";
}

Bytes asBytes(std::string_view bytes) {
  return Bytes{std::vector<uint8_t>(bytes.begin(), bytes.end())};
}

}  // namespace

SongFile readSongFile(const std::string& path) {
  SongFile song;
  Bytes b;
  if (!readBytes(path, b, song.fault)) return song;
  song.fault = moduleFault(b, path, true);
  if (!song.fault.empty()) return song;
  for (size_t i = 0; i < 28 && b.at8(i) != 0; ++i) song.title += static_cast<char>(b.at8(i));
  while (!song.title.empty() && song.title.back() == ' ') song.title.pop_back();
  bool adlibChannel = false;
  for (size_t c = 0; c < channelCount; ++c) {
    const unsigned setting = b.at8(L::channelSettings + c);
    adlibChannel = adlibChannel || (setting >= firstAdlibChannel && setting <= lastAdlibChannel);
  }
  if (!adlibChannel)
    song.warning = path + " enables no AdLib channel; its channels 1 to 9 play on the FM voices";
  return song;
}

std::string effectsFault(const std::string& path) {
  Bytes b;
  std::string fault;
  if (!readBytes(path, b, fault)) return fault;
  return b.data.empty() ? path + " is empty" : isS3m(b) ? "" : path + " is not an S3M module";
}

std::string cardModuleFault(std::string_view bytes, const std::string& name, bool song) {
  (void)song;  // the song and the effects module are checked alike
  return moduleFault(asBytes(bytes), name, false);
}
