// s3mdump - prints the structure of an S3M module with AdLib instruments: the
// header, the order list, every instrument's bytes and every pattern's size
// and row count; with --rows P also pattern P row by row, as the card's
// engine decodes it. Last, how the card's engine plays the module: the notes
// and the time until it comes back to its start.
//
//   s3mdump FILE [--rows P]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "music/pattern_stream.h"
#include "music/s3m_layout.h"
#include "music/song_tables.h"
#include "platform/io/last_handler.h"
#include "platform/io/read_file.h"
#include "tools/song/engine_playback.h"

namespace {

namespace L = moduleLayout;

// Loads a module into one shared buffer and prints it straight from the file's offsets, then has
// the card's engine play the same bytes. dump fills the buffer before it calls the printing
// helpers, which all read from it. Field reads go through at8, which gives 0 past the end, so a
// bad pointer or count prints zeros instead of reading outside the buffer. Pattern rows are read
// through a span that walkPattern clips to the file.
std::vector<uint8_t> bytes;
// A limit on music time: a song that has not come back to its start by then is reported as not
// coming back.
constexpr double playedSeconds = 600;

unsigned at8(size_t i) {
  return i < bytes.size() ? bytes[i] : 0;
}
// Low byte first: the bytes 20 13 read as 0x1320.
unsigned at16(size_t i) {
  return at8(i) | at8(i + 1) << 8;
}
std::string text(size_t i, size_t n) {
  std::string s;
  // Stops at the first zero byte or after n characters, so a field that fills its whole width
  // needs no terminator.
  for (size_t k = 0; k < n && at8(i + k) != 0; ++k) s += static_cast<char>(at8(i + k));
  return s;
}

std::string noteName(unsigned note) {
  static const char* names[12] = {"C-", "C#", "D-", "D#", "E-", "F-",
                                  "F#", "G-", "G#", "A-", "A#", "B-"};
  if (note == noNote) return "...";
  if (note == noteOff) return "^^^";
  // Keeps the index inside the twelve names. A valid byte such as 0x45 has octave 4 and semitone 5
  // and prints as "F-4".
  if (noteSemitone(note) > 11) return "???";
  return names[noteSemitone(note)] + std::to_string(noteOctave(note));
}

// Prints one row as the player decodes it, channel:note ins vol cmd for
// every channel whose cell holds something; returns the position after it.
void dumpRow(std::span<const uint8_t> packed, int& readPos, int row) {
  // The decoder leaves the cells in songTables.channels, where the loop below picks them up, and
  // moves readPos on to the next row.
  decodeRow(packed, readPos);
  std::printf("  %02d", row);
  for (int c = 0; c < channelCount; ++c) {
    const ChannelState& ch = songTables.channels[c];
    if (ch.note == noNote && ch.instrument == 0 && ch.volume == noVolume && ch.command == 0)
      continue;
    std::printf("  %d:", c);
    if (ch.note != noNote || ch.instrument != 0)
      std::printf("%s %02d", noteName(static_cast<unsigned>(ch.note)).c_str(), ch.instrument);
    if (ch.volume != noVolume) std::printf(" v%02d", ch.volume);
    if (ch.command != 0) std::printf(" %c%02X", commandLetter(ch.command), ch.info);
  }
  std::printf("\n");
}

// Counts the rows of a packed pattern as the player steps over them (a row
// cut off by the end counts); prints them when asked.
int walkPattern(size_t start, size_t end, bool print) {
  // A length field of 2 or less leaves no packed bytes and ends here. Past this test both limits
  // lie above start, so the subtraction below cannot wrap.
  if (start >= end || start >= bytes.size()) return 0;
  const std::span<const uint8_t> packed(bytes.data() + start, std::min(end, bytes.size()) - start);
  int rows = 0;
  // readPos counts from 1, so the last byte is at packed.size() and the test is <=.
  for (int readPos = 1; readPos <= static_cast<int>(packed.size()); ++rows) {
    if (print)
      dumpRow(packed, readPos, rows);
    else
      skipRow(packed, readPos);
  }
  return rows;
}

void dumpHeader(unsigned orders, unsigned instruments, unsigned patterns) {
  std::printf("title \"%s\" 1Ah=%02X type=%u signature=%s version=%04X format=%u\n",
              text(L::songName, 28).c_str(), at8(L::nameEnd), at8(L::fileType),
              text(L::signature, 4).c_str(), at16(L::trackerVersion), at16(L::sampleFormat));
  std::printf("orders=%u instruments=%u patterns=%u speed=%u tempo=%u global=%u master=%02X\n",
              orders, instruments, patterns, at8(L::initialSpeed), at8(L::initialTempo),
              at8(L::globalVolume), at8(L::masterVolume));
  std::printf("channels:");
  for (int c = 0; c < channelCount; ++c)
    if (at8(L::channelSettings + c) != L::unusedChannel)
      std::printf(" %d=%u", c, at8(L::channelSettings + c));
  std::printf("\norder list:");
  for (unsigned i = 0; i < orders; ++i) std::printf(" %u", at8(L::orderList + i));
  std::printf("\n");
}

const char usage[] =
    "Usage: s3mdump FILE [--rows PATTERN]\n"
    "Prints the structure of an S3M module: header, orders, instruments, patterns.\n"
    "\n"
    "Options:\n"
    "  --rows PATTERN  also pattern number PATTERN row by row\n"
    "  -h, --help      this text\n"
    "  --version       the program's version\n";

Parsed parse(int argc, char** argv, std::string& file, long& rowsOf, std::string& error) {
  CommandLine line = commandLine(argc, argv);
  // The first help option, version option or fault decides the outcome; arguments after it are not
  // looked at.
  while (nextArgument(line)) {
    if (isHelp(line)) return Parsed::help;
    if (isVersion(line)) return Parsed::version;
    bool ok = true;
    // The first plain argument becomes the file, the comma expression making ok true; a second one
    // is unexpected.
    if (!isOption(line))
      ok = file.empty() ? (file = line.arg, true) : unexpected(line);
    else if (line.arg == "--rows")
      ok = takeWhole(line, rowsOf, 0, 255);
    else
      ok = unexpected(line);
    if (!ok) return error = line.error, Parsed::wrong;
  }
  if (file.empty()) return error = "no module given", Parsed::wrong;
  return Parsed::run;
}

int dump(int argc, char** argv) {
  std::string file, error;
  // -1 equals no pattern number, so without --rows no pattern is printed row by row.
  long rowsOf = -1;
  const int status = parsedOutcome(parse(argc, argv, file, rowsOf, error), "s3mdump", usage, error);
  if (status >= 0) return status;
  std::string read;
  if (!readWholeFile(file, L::fileLimit, read, error)) {
    std::fprintf(stderr, "s3mdump: %s\n", error.c_str());
    return 1;
  }
  bytes.assign(read.begin(), read.end());
  // A file that ends before the order list cannot hold a whole header, so its counts would mean
  // nothing.
  if (bytes.size() < L::orderList) {
    std::fprintf(stderr, "s3mdump: %s is not a module\n", file.c_str());
    return 1;
  }
  unsigned orders = at16(L::orderCount), instruments = at16(L::instrumentCount),
           patterns = at16(L::patternCount);
  dumpHeader(orders, instruments, patterns);
  // The instrument pointers follow the order list, and the pattern pointers follow them: with 6
  // orders and 3 instruments the tables start at orderList + 6 and orderList + 12.
  size_t pointers = L::orderList + orders;
  for (unsigned i = 0; i < instruments; ++i) {
    // Parapointers count units of 16 bytes, so 0x0012 leads to offset 0x120.
    size_t base = size_t{at16(pointers + 2 * i)} * L::parapointerUnit;
    std::printf("instrument %2u at %05zX type=%u %-12s \"%s\" %s bytes", i + 1, base,
                at8(base + L::instrumentType), text(base + L::instrumentFileName, 12).c_str(),
                text(base + L::instrumentName, 28).c_str(),
                text(base + L::instrumentSignature, 4).c_str());
    for (int k = 0; k < adlibByteCount; ++k)
      std::printf(" %02X", at8(base + L::instrumentAdlib + static_cast<size_t>(k)));
    std::printf(" volume=%u c2spd=%u\n", at8(base + L::instrumentVolume),
                at16(base + L::instrumentC2spd));
  }
  pointers += 2 * instruments;
  for (unsigned p = 0; p < patterns; ++p) {
    size_t base = size_t{at16(pointers + 2 * p)} * L::parapointerUnit;
    unsigned length = at16(base);
    // The length counts its own two bytes, so the rows run from base + 2 to base + length: a
    // length of 72 means 70 packed bytes.
    int rows = walkPattern(base + 2, base + length, false);
    // The end-of-file remark allows for a reader that takes the length as the data size and so
    // reads two bytes further than the rows go.
    std::printf("pattern %2u at %05zX length=%u rows=%d%s\n", p, base, length, rows,
                base + length + 2 > bytes.size() ? " (runs past the end of the file)" : "");
    // The pattern is walked a second time because its row count must be known for the summary
    // line, which comes before the rows.
    if (static_cast<long>(p) == rowsOf) walkPattern(base + 2, base + length, true);
  }
  std::printf("file size %zu\n", bytes.size());
  // The module played on the card's engine, silently and at once.
  const SongPlayback play = playModuleFile(bytes, playedSeconds);
  // Tested first, since a module that plays no event also has loopEvent at -1 and would fall into
  // the next case.
  if (play.events == 0) {
    std::printf("played: not at all, the card's engine plays no event of it\n");
  } else if (play.loopEvent < 0) {
    std::printf("played: %zu notes in %.0f s without coming back to its start\n", play.notes.size(),
                playedSeconds);
  } else {
    // Counts one pass only: the notes are in event order, and those from the loop event on belong
    // to the repeat.
    size_t notes = 0;
    while (notes < play.notes.size() && play.notes[notes].event < play.loopEvent) ++notes;
    std::printf("played: %zu notes, back at order 0, row 0 after %.1f s (music event %d)\n", notes,
                play.loopSeconds, play.loopEvent);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return runMain("s3mdump", dump, argc, argv);
}
