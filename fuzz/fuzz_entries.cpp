/*
 * Runs one fuzz input through the music code or the card and tells whether the outcome kept the
 * rules. Each run begins with startMachine, which resets the memory files and the shared
 * songTables, and ends by stopping the platform. Module bytes are played from memory files,
 * pattern bytes are copied straight into songTables, and picture bytes are first split into three
 * files. The music runs judge by songTablesConsistent between ticks; the picture run judges by the
 * fault line that throwFault carries out of runCard.
 */
#include "fuzz/fuzz_entries.h"

#include <algorithm>
#include <span>
#include <string_view>

#include "card/card.h"
#include "music/music.h"
#include "music/pattern_stream.h"
#include "music/sequencer.h"
#include "platform/pc/files.h"
#include "platform/start.h"
#include "platform/test_hooks.h"

namespace {

constexpr int eventsWhole = 200;  // music events on the file as it was given
constexpr int eventsHalf = 150;   // after it was cut to half its length
constexpr int eventsGone = 50;    // after it was removed
constexpr int rowTicks = 1200;    // sequencer ticks over a held pattern: 64 rows and loops
constexpr int decodedRows = 80;   // rows decoded straight from the bytes: past the 64th too

const char* const effectsName = "fuzz-effects.s3m";
const char* const songName = "fuzz-song.s3m";

// The thrown form of platformFail, so that one input's fault ends only its run.
struct CardFault {
  std::string message;
};
[[noreturn]] void throwFault(const std::string& message) {
  throw CardFault{message};
}

// songTables and the memory files outlive a run, so without this reset an input's result could
// depend on the one before it. The music runs pass 1e9 as the key time, far beyond what they play.
void startMachine(double keyAt, double step) {
  SimOptions options;
  options.defaultKey = false;
  options.keyTimes = {keyAt};
  options.step = step;
  platformStartSim(options, true);
  clearMemoryFiles();
  songTables = SongTables{};
}

std::string_view asText(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// A failed check is remembered while the remaining events still run.
bool playEvents(int count) {
  bool consistent = true;
  for (int k = 0; k < count; ++k) {
    musicTick();
    consistent = consistent && songTablesConsistent();
  }
  return consistent;
}

}  // namespace

bool songTablesConsistent() {
  const SongTables& s = songTables;
  // With no orders the bound is still 1, so currentOrder 0 passes in an empty song.
  const int orders = std::max<int>(s.orderCount, 1);
  const bool loaded = !s.songFileName.empty();
  // rowReadPos counts from 1 and may stand one past the last byte: a pattern of 10 bytes allows 1
  // to 11.
  return s.orderCount >= 0 && s.orderCount <= maxOrders && s.instrumentCount >= 0 &&
         s.instrumentCount <= maxInstruments && s.currentOrder >= 0 && s.currentOrder < orders &&
         s.patternLength >= 0 && s.patternLength <= maxPatternBytes && s.rowReadPos >= 1 &&
         s.rowReadPos <= s.patternLength + 1 && s.tickCountdown >= 0 && (!loaded || s.speed > 0) &&
         s.currentRow >= 0 && s.rowsToSkip >= 0 && s.loopCount >= 0 && s.patternDelay >= 0;
}

bool fuzzModule(const uint8_t* data, size_t size) {
  startMachine(1e9, 1.0 / 1024.0);
  const std::string_view bytes = asText(data, size);
  putMemoryFile(effectsName, bytes);
  putMemoryFile(songName, bytes);
  bool consistent = initSound(effectsName) == 1 && playEvents(eventsWhole / 4);
  loadModule(songName);
  // playEvents stands first so that the events run even when an earlier stage has failed.
  consistent = playEvents(eventsWhole) && consistent;
  putMemoryFile(songName, bytes.substr(0, size / 2));
  consistent = playEvents(eventsHalf) && consistent;
  removeMemoryFile(songName);
  consistent = playEvents(eventsGone) && consistent;
  stopMusic();
  platformStop();
  clearMemoryFiles();
  return consistent;
}

PictureFiles fuzzPictureSplit(const uint8_t* data, size_t size) {
  PictureFiles files;
  if (size < 4) return files;
  std::string_view rest = asText(data + 4, size - 4);
  // A length beyond the rest is cut: with lengths 3 and 2 over the four bytes abcd, palette gets
  // abc, upper gets d and lower stays empty.
  const auto take = [&rest](size_t length) {
    const std::string_view part = rest.substr(0, std::min(length, rest.size()));
    rest.remove_prefix(part.size());
    return std::string(part);
  };
  files.palette = take(static_cast<size_t>(data[0] | (data[1] << 8)));
  files.upper = take(static_cast<size_t>(data[2] | (data[3] << 8)));
  files.lower = std::string(rest);
  return files;
}

// The inverse of fuzzPictureSplit while palette and upper hold at most 65535 bytes each, the most
// a 16-bit length can tell.
std::string fuzzPictureJoin(const PictureFiles& files) {
  std::string joined;
  for (const std::string* part : {&files.palette, &files.upper}) {
    joined += static_cast<char>(part->size() & 0xFF);
    joined += static_cast<char>((part->size() >> 8) & 0xFF);
  }
  return joined + files.palette + files.upper + files.lower;
}

bool fuzzPicture(const uint8_t* data, size_t size, std::string* message) {
  // A step of 1/256 s: the fades, a few water steps and the first text
  // colour steps within a second.
  startMachine(1.0, 1.0 / 256.0);
  const PictureFiles files = fuzzPictureSplit(data, size);
  putMemoryFile("image.pal", files.palette);
  putMemoryFile("screenh.dat", files.upper);
  putMemoryFile("screenl.dat", files.lower);
  setPlatformFailHandler(throwFault);
  std::string line;
  try {
    runCard(nullptr);
  } catch (const CardFault& fault) {
    line = fault.message;
  }
  // Nothing below catches a CardFault, so throwFault is taken out before the platform is stopped.
  setPlatformFailHandler(nullptr);
  platformStop();
  clearMemoryFiles();
  if (message) *message = line;
  const auto names = [&line](std::string_view file) { return line.rfind(file, 0) == 0; };
  return line.empty() || names("image.pal: ") || names("screenh.dat: ") || names("screenl.dat: ");
}

bool fuzzRows(const uint8_t* data, size_t size) {
  startMachine(1e9, 1.0 / 1024.0);
  SongTables& song = songTables;
  const std::span<const uint8_t> bytes(data, std::min<size_t>(size, maxPatternBytes));
  for (int pos = 1, row = 0; row < decodedRows; ++row) decodeRow(bytes, pos);
  for (int pos = 1, row = 0; row < decodedRows; ++row) skipRow(bytes, pos);
  // The held pattern of a one-order song whose file is never read again:
  // order 0 names pattern 0, which is already held.
  fillPeriodTable();
  for (int i = 1; i <= maxInstruments; ++i) {
    // At instrument 100 the first value reaches 13700, well inside int16_t.
    song.instrumentTable[i] = {static_cast<int16_t>(4000 + 97 * i), static_cast<int16_t>(i % 65)};
    for (int b = 0; b < adlibByteCount; ++b) song.adlibParams[i][b] = static_cast<uint8_t>(i + b);
  }
  song.orderCount = 1;
  // orderList is indexed from 1, so order 0 is entry 1.
  song.orderList[1] = 0;
  song.speed = 6;
  song.tempo = 125;
  std::copy(bytes.begin(), bytes.end(), song.patternData);
  song.patternLength = static_cast<int>(bytes.size());
  song.loadedPattern = 0;
  song.patternPending = false;
  bool consistent = true;
  for (int k = 0; k < rowTicks; ++k) {
    sequencerTick();
    consistent = consistent && songTablesConsistent();
  }
  platformStop();
  return consistent;
}
