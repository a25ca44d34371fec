// makesong - compiles a text score to the card's S3M module.
//
//   makesong SCORE OUT.s3m
//
// Prints one summary line; a fault in the score is reported as
// "FILE:LINE: message" and the output file is left alone.
#include <cstdio>
#include <fstream>

#include "tools/song/engine_playback.h"
#include "tools/song/score.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: makesong SCORE OUT.s3m\n");
    return 2;
  }
  CompiledScore score;
  try {
    score = compileScoreFile(argv[1]);
  } catch (const ScoreError& error) {
    std::fprintf(stderr, "%s\n", formatScoreError(error).c_str());
    return 1;
  }
  std::vector<uint8_t> bytes = writeS3m(score.module);
  std::ofstream out(argv[2], std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "%s: cannot write\n", argv[2]);
    return 1;
  }
  const SongModule& m = score.module;
  std::printf("%s: %zu bytes, %zu instruments, %zu patterns, %zu orders", argv[2], bytes.size(),
              m.instruments.size(), m.patterns.size(), m.orders.size());
  if (!score.bank) {
    SongPlayback play = playSong(m, 600);
    size_t notes = 0;
    while (notes < play.notes.size() && play.notes[notes].event < play.loopEvent) ++notes;
    std::printf(", %zu notes, back at the start after %.1f s", notes, play.loopSeconds);
  }
  std::printf("\n");
  return 0;
}
