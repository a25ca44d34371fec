#include "fuzz/fuzz_entries.h"

#include <algorithm>
#include <span>
#include <string_view>
#include <vector>

#include "apps/song_file.h"
#include "card/card.h"
#include "card/greeting_file.h"
#include "music/music.h"
#include "music/pattern_stream.h"
#include "music/sequencer.h"
#include "platform/pc/files.h"
#include "platform/startup.h"
#include "tools/convert/picture_reader.h"
#include "tools/pack/card_page.h"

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
  const int orders = std::max<int>(s.orderCount, 1);
  const bool loaded = !s.songFileName.empty();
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
    song.instrumentTable[i] = {static_cast<int16_t>(4000 + 97 * i), static_cast<int16_t>(i % 65)};
    for (int b = 0; b < adlibByteCount; ++b) song.adlibParams[i][b] = static_cast<uint8_t>(i + b);
  }
  song.orderCount = 1;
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

bool fuzzGreeting(const uint8_t* data, size_t size) {
  static GreetingText text;
  text = GreetingText{};
  std::string error;
  if (parseGreeting(asText(data, size), greetingFileName, text, error))
    return text.lineCount >= 1 && text.lineCount <= greetingMaxLines && error.empty();
  return error.rfind(std::string(greetingFileName) + ": ", 0) == 0 &&
         error.find('\n') == std::string::npos;
}

const char* const folderFileNames[folderFileCount] = {"image.pal", "screenh.dat", "screenl.dat",
                                                      "adlib.s3m", "effects.s3m", "greeting.txt"};

FolderFiles fuzzFolderSplit(const uint8_t* data, size_t size) {
  FolderFiles files;
  constexpr size_t head = 2 * (folderFileCount - 1);
  if (size < head) return files;
  std::string_view rest = asText(data + head, size - head);
  for (int k = 0; k < folderFileCount; ++k) {
    const size_t wanted = k + 1 < folderFileCount
                              ? static_cast<size_t>(data[2 * k] | (data[2 * k + 1] << 8))
                              : rest.size();
    const std::string_view part = rest.substr(0, std::min(wanted, rest.size()));
    rest.remove_prefix(part.size());
    files.bytes[k] = std::string(part);
  }
  return files;
}

std::string fuzzFolderJoin(const FolderFiles& files) {
  std::string joined;
  for (int k = 0; k + 1 < folderFileCount; ++k) {
    joined += static_cast<char>(files.bytes[k].size() & 0xFF);
    joined += static_cast<char>((files.bytes[k].size() >> 8) & 0xFF);
  }
  for (const std::string& bytes : files.bytes) joined += bytes;
  return joined;
}

bool fuzzFolder(const uint8_t* data, size_t size) {
  startMachine(1.0, 1.0 / 256.0);
  const FolderFiles files = fuzzFolderSplit(data, size);
  std::vector<CardFile> page;
  for (int k = 0; k < folderFileCount; ++k) {
    putMemoryFile(folderFileNames[k], files.bytes[k]);
    page.emplace_back(folderFileNames[k], files.bytes[k]);
  }
  bool good = true;
  // What the card tells of its modules: one line, naming the module.
  for (const bool song : {true, false}) {
    const std::string name = song ? "adlib.s3m" : "effects.s3m";
    const std::string fault = cardModuleFault(files.bytes[song ? 3 : 4], name, song);
    good = good && (fault.empty() || (fault.find(name) != std::string::npos &&
                                      fault.find('\n') == std::string::npos));
  }
  std::string html = "<p><script id=\"lark-files\" type=\"application/json\">{}</script></p>";
  good = fillCardPage(html, page) && html.size() > 60 && good;
  setPlatformFailHandler(throwFault);
  std::string line;
  try {
    static const SoundSteps sound = {[] { return static_cast<int>(initSound()); }, loadModule,
                                     stopMusic};
    runCard(&sound);
  } catch (const CardFault& fault) {
    line = fault.message;
  }
  setPlatformFailHandler(nullptr);
  stopMusic();
  platformStop();
  clearMemoryFiles();
  const auto names = [&line](std::string_view file) { return line.rfind(file, 0) == 0; };
  const bool ended = line.empty() || names("image.pal: ") || names("screenh.dat: ") ||
                     names("screenl.dat: ") || names("greeting.txt: ");
  return good && ended && line.find('\n') == std::string::npos;
}

bool fuzzPhoto(const uint8_t* data, size_t size) {
  // A stream over the bytes themselves: nothing touches the disk.
  std::FILE* file = size ? fmemopen(const_cast<uint8_t*>(data), size, "rb") : nullptr;
  if (!file) return true;
  int width = 0, height = 0, nextRow = 0;
  bool inOrder = true;
  const PictureSize sized = [&](int w, int h, std::string&) {
    width = w, height = h;
    return true;
  };
  const PictureRow row = [&](int y, const uint8_t* rgb) {
    inOrder = inOrder && y == nextRow++ && rgb != nullptr;
  };
  std::string error;
  const bool read = readPictureStream(file, "photo", sized, row, error, fuzzPhotoBudget);
  std::fclose(file);
  if (!read) return error.rfind("photo: ", 0) == 0 && error.find('\n') == std::string::npos;
  const uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
  return inOrder && width > 0 && height > 0 && pixels <= fuzzPhotoBudget && nextRow == height;
}
