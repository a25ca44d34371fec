#include "apps/song_file.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "music/s3m_layout.h"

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
  std::ifstream in(path, std::ios::binary);
  if (!in) return fault = "cannot open " + path + ": " + std::strerror(errno), false;
  bytes.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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

}  // namespace

SongFile readSongFile(const std::string& path) {
  SongFile song;
  Bytes b;
  if (!readBytes(path, b, song.fault)) return song;
  if (!isS3m(b)) return song.fault = path + " is not an S3M module", song;
  for (size_t i = 0; i < 28 && b.at8(i) != 0; ++i) song.title += static_cast<char>(b.at8(i));
  while (!song.title.empty() && song.title.back() == ' ') song.title.pop_back();
  const size_t orders = b.at16(L::orderCount), instruments = b.at16(L::instrumentCount),
               patterns = b.at16(L::patternCount);
  if (orders == 0 || b.at8(headerSize) == orderEndMarker)
    return song.fault = "nothing to play in " + path + ": its first order is the end marker", song;
  if (!wholeFile(b, orders, instruments, patterns))
    return song.fault = path +
                        " is cut short or damaged: its instruments or patterns lie past "
                        "its end",
           song;
  int adlib = 0;
  for (size_t i = 0; i < instruments && i < songInstruments; ++i) {
    const size_t at = L::parapointerUnit * static_cast<size_t>(b.at16(headerSize + orders + 2 * i));
    if (at != 0 && b.at8(at + L::instrumentType) > sampleType) ++adlib;
  }
  if (adlib == 0)
    return song.fault = path + " has no AdLib instruments (sample instruments are not played)",
           song;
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
  return isS3m(b) ? "" : path + " is not an S3M module";
}
