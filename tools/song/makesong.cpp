// makesong - compiles a text score to the card's S3M module.
//
//   makesong SCORE OUT.s3m
//
// Prints one summary line; a fault in the score is reported as
// "FILE:LINE: message" and the output file is left alone.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "platform/io/last_handler.h"
#include "platform/io/write_file.h"
#include "tools/song/engine_playback.h"
#include "tools/song/score.h"

namespace {
// Compiles a score into a module record, lays the record out in memory and only then writes the
// output file, so a fault in the score is found before OUT.s3m is touched. Unless the score is a
// bank, the record is then played on the card's engine to find the note count and loop time for
// the summary line.
const char usage[] =
    "Usage: makesong SCORE OUT.s3m\n"
    "Compiles a text score to an S3M module with AdLib instruments and prints one\n"
    "summary line; a fault in the score is reported as FILE:LINE: message and\n"
    "OUT.s3m is left alone.\n"
    "\n"
    "Options:\n"
    "  -h, --help  this text\n"
    "  --version   the program's version\n"
    "\n"
    "Exit status: 0 done, 1 failed, 2 wrong command line.\n";

int makeSong(int argc, char** argv) {
  std::vector<std::string> files;
  std::string error;
  const int status =
      parsedOutcome(plainArguments(argc, argv, 2, files, error), "makesong", usage, error);
  if (status >= 0) return status;
  const char* outPath = files[1].c_str();
  CompiledScore score;
  try {
    // Only score faults are caught here; the std::length_error that writeS3m throws for too large
    // a module passes on to the caller.
    score = compileScoreFile(files[0]);
  } catch (const ScoreError& fault) {
    std::fprintf(stderr, "%s\n", formatScoreError(fault).c_str());
    return 1;
  }
  std::vector<uint8_t> bytes = writeS3m(score.module);
  // The view carries an explicit size because a module contains zero bytes, which would end a C
  // string early.
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (!writeWholeFile(outPath, text, error)) {
    std::fprintf(stderr, "makesong: %s\n", error.c_str());
    return 1;
  }
  const SongModule& m = score.module;
  std::printf("%s: %zu bytes, %zu instruments, %zu patterns, %zu orders", outPath, bytes.size(),
              m.instruments.size(), m.patterns.size(), m.orders.size());
  if (!score.bank) {
    SongPlayback play = playSong(m, 600);
    // Notes are stored in the order of their events, so the count can stop at the loop event: with
    // loopEvent 40, the notes of events 1 to 39 count and the second pass does not.
    size_t notes = 0;
    while (notes < play.notes.size() && play.notes[notes].event < play.loopEvent) ++notes;
    std::printf(", %zu notes, back at the start after %.1f s", notes, play.loopSeconds);
  }
  std::printf("\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return runMain("makesong", makeSong, argc, argv);
}
