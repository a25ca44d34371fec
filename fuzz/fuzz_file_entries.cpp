// fuzz_file_entries.cpp - the fuzz entries for what people hand in as files:
// a greeting, a whole card folder, a photo. Apart from fuzz_entries.cpp
// because they reach the tools' code (the card page, the modules' check,
// the picture reader), which the browser build's tests do not have.
#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

#include "apps/song_file.h"
#include "card/card.h"
#include "card/greeting_file.h"
#include "fuzz/fuzz_entries.h"
#include "music/music.h"
#include "music/song_tables.h"
#include "platform/pc/files.h"
#include "platform/start.h"
#include "platform/test_hooks.h"
#include "tools/convert/picture_reader.h"
#include "tools/pack/card_page.h"

namespace {

struct CardFault {
  std::string message;
};
[[noreturn]] void throwFault(const std::string& message) {
  throw CardFault{message};
}

std::string_view asText(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace

bool fuzzGreeting(const uint8_t* data, size_t size) {
  static GreetingText text;
  // The static text still holds the last input's greeting, so it is cleared before parsing.
  text = GreetingText{};
  std::string error;
  if (parseGreeting(asText(data, size), greetingFileName, text, error))
    return text.lineCount >= 1 && text.lineCount <= greetingMaxLines && error.empty();
  // A refusal must explain itself: an empty error fails the test for the leading file name.
  return error.rfind(std::string(greetingFileName) + ": ", 0) == 0 &&
         error.find('\n') == std::string::npos;
}

// The order is part of the input layout: the lengths follow it, fuzzFolder takes the modules by
// index 3 and 4, and the last file gets no length.
const char* const folderFileNames[folderFileCount] = {"image.pal", "screenh.dat", "screenl.dat",
                                                      "adlib.s3m", "effects.s3m", "greeting.txt"};

// Fewer than 10 bytes give six empty files. With lengths 3, 0, 0, 0, 0 and five bytes after them,
// image.pal takes three, the next four files are empty and greeting.txt takes two.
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
    // Advancing by the part's size, not by wanted, stays within the view: a length of 300 over 5
    // bytes takes 5 and leaves the later files empty.
    rest.remove_prefix(part.size());
    files.bytes[k] = std::string(part);
  }
  return files;
}

// greeting.txt gets no length here; the other files come back whole from fuzzFolderSplit up to
// 65535 bytes each.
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
  SimOptions options;
  options.defaultKey = false;
  options.keyTimes = {1.0};
  options.step = 1.0 / 256.0;
  platformStartSim(options, true);
  clearMemoryFiles();
  songTables = SongTables{};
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
    // A faulty module is no failure in itself; only the form of its message is judged.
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
  // A fault leaves runCard midway, so the music is stopped here whichever way the card ended.
  stopMusic();
  platformStop();
  clearMemoryFiles();
  const auto names = [&line](std::string_view file) { return line.rfind(file, 0) == 0; };
  // A stop that names a module is not accepted: only the picture files and the greeting may end
  // the card early.
  const bool ended = line.empty() || names("image.pal: ") || names("screenh.dat: ") ||
                     names("screenl.dat: ") || names("greeting.txt: ");
  return good && ended && line.find('\n') == std::string::npos;
}

bool fuzzPhoto(const uint8_t* data, size_t size) {
  // A stream over the bytes themselves: nothing touches the disk.
  std::FILE* file = size ? fmemopen(const_cast<uint8_t*>(data), size, "rb") : nullptr;
  // An empty input, or a stream that did not open, leaves nothing to judge.
  if (!file) return true;
  int width = 0, height = 0, nextRow = 0;
  bool inOrder = true;
  const PictureSize sized = [&](int w, int h, int, std::string&) {
    width = w, height = h;
    return true;
  };
  const PictureRow row = [&](int y, const uint8_t* rgb) {
    // For rows 0, 1, 3 the 3 meets a count of 2, and inOrder stays false from then on.
    inOrder = inOrder && y == nextRow++ && rgb != nullptr;
  };
  std::string error;
  const bool read = readPictureStream(file, "photo", sized, row, error, fuzzPhotoBudget);
  std::fclose(file);
  if (!read) return error.rfind("photo: ", 0) == 0 && error.find('\n') == std::string::npos;
  // Widened before multiplying, since 70000 x 70000 does not fit a 32-bit int; 1024 x 1024 is
  // exactly the budget and passes.
  const uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
  // The row count catches rows missing at the end, which the order alone cannot show.
  return inOrder && width > 0 && height > 0 && pixels <= fuzzPhotoBudget && nextRow == height;
}
