// The engine tick by tick against reviewed traces: a few tiny songs, each
// showing one rule, traced as one line per tick per sounding channel (the
// order and row playing, note, instrument, volume, period, and the F-number
// and block the chip holds). The traces in tests/golden/ticks
// were read line by line against the rules; LARK_REGEN_GOLDEN=1 rewrites
// them instead (tools/scripts/regen-golden.sh).
// Test file labels: none
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "music/music.h"
#include "music/sequencer.h"
#include "music/song_tables.h"
#include "platform/test_hooks.h"
#include "support/card_fixture.h"
#include "support/music_fixture.h"
#include "support/program_run.h"

namespace {

constexpr int B = s3mCommand('B');
constexpr int C = s3mCommand('C');
constexpr int D = s3mCommand('D');
constexpr int E = s3mCommand('E');
constexpr int F = s3mCommand('F');
constexpr int H = s3mCommand('H');
constexpr int S = s3mCommand('S');

struct TraceSong {
  const char* name;  // the trace is tests/golden/ticks/NAME.trace
  S3mModule module;
  int ticks;
};

// Two patterns played as orders 0, 1.
S3mModule twoOrderModule(const std::vector<S3mCell>& first, const std::vector<S3mCell>& second,
                         int speed) {
  S3mModule module = oneOrderModule(first, speed);
  module.orders = {0, 1};
  module.patterns.push_back(packPattern(second));
  return module;
}

const std::vector<TraceSong>& traceSongs() {
  static const std::vector<TraceSong> songs = {
      // D04 down 4 and D40 up 4 on every tick of their rows, DF2 fine down
      // 2 and D2F fine up 2 once on the row's first tick, D00 the memory.
      {"volume_slide",
       oneOrderModule({{0, 0, s3mNote(5, 0), 1, 40, D, 0x04},
                       {1, 0, -1, 0, -1, D, 0x40},
                       {2, 0, -1, 0, -1, D, 0xF2},
                       {3, 0, -1, 0, -1, D, 0x2F},
                       {4, 0, -1, 0, -1, D, 0x00}},
                      3),
       15},
      // E02 and F05: 4 period units per step of the parameter on every
      // tick; E00 takes the memory both share (F's 05). Channel 1 stays.
      {"portamento",
       oneOrderModule({{0, 0, s3mNote(5, 0), 1, -1, E, 0x02},
                       {1, 0, -1, 0, -1, F, 0x05},
                       {2, 0, -1, 0, -1, E, 0x00},
                       {0, 1, s3mNote(3, 7), 2}},
                      3),
       9},
      // H48: the chip's pitch swings round the plain period (depth 8 x
      // sine / 32, 4 phase steps a tick); H00 goes on with the memory; a
      // row without it restores the plain pitch.
      {"vibrato",
       oneOrderModule({{0, 0, s3mNote(4, 9), 1, -1, H, 0x48},
                       {1, 0, -1, 0, -1, H, 0x00},
                       {2, 0, -1, 0, -1, 0, 0}},
                      3),
       9},
      // SB0 / SB1 play rows 0-1 twice, C02 breaks to row 2 of the next
      // order, B00 there jumps back to order 0.
      {"loop_and_break",
       twoOrderModule({{0, 0, s3mNote(5, 0), 1, -1, S, 0xB0},
                       {1, 0, s3mNote(5, 2), 1, -1, S, 0xB1},
                       {2, 0, s3mNote(5, 4), 1, -1, C, 0x02}},
                      {{0, 1, s3mNote(3, 0), 2}, {2, 1, s3mNote(3, 5), 2, -1, B, 0x00}}, 2),
       18},
      // SD2 strikes at the row's tick 2, SC1 cuts at its tick 1, SE1 plays
      // its row once more, a note off releases.
      {"delay_cut_repeat",
       oneOrderModule({{0, 0, s3mNote(5, 0), 1, -1, S, 0xD2},
                       {1, 0, s3mNote(5, 7), 1, -1, S, 0xC1},
                       {2, 0, s3mNote(4, 0), 2, -1, S, 0xE1},
                       {3, 0, 254, 0}},
                      3),
       15},
  };
  return songs;
}

std::string noteName(int note) {
  static const char* const names[12] = {"C-", "C#", "D-", "D#", "E-", "F-",
                                        "F#", "G-", "G#", "A-", "A#", "B-"};
  if (note == noNote) return "...";
  if (note == noteOff) return "^^^";
  if (noteSemitone(note) > 11) return "???";
  return names[noteSemitone(note)] + std::to_string(noteOctave(note));
}

// The order and row the sequencer decoded last: the one playing.
MusicPosition playing;
void onRow() {
  playing = musicPosition();
}

class TickTrace : public MusicTest {
 protected:
  void TearDown() override {
    musicRowObserver = nullptr;
    MusicTest::TearDown();
  }

  // After each tick, a line for every channel whose FM voice is keyed on.
  std::string traceOf(const TraceSong& song) {
    startSong(song.module);
    musicRowObserver = onRow;
    std::string text = "# tick order row channel note instrument volume period F-number block\n";
    for (int tick = 1; tick <= song.ticks; ++tick) {
      sequencerTick();
      for (int c = 0; c < playedChannels; ++c) {
        const int keyBlock = fmRegisters()[0xB0 + c];
        if ((keyBlock & 0x20) == 0) continue;
        const ChannelState& ch = songTables.channels[c];
        const int fNumber = fmRegisters()[0xA0 + c] | (keyBlock & 3) << 8;
        char line[96];
        std::snprintf(line, sizeof line, "%3d %2d %2d %d %s %3d %2d %5d f%03d b%d\n", tick,
                      playing.order, playing.row, c, noteName(ch.note).c_str(),
                      ch.currentInstrument, ch.currentVolume, ch.currentPeriod, fNumber,
                      keyBlock >> 2 & 7);
        text += line;
      }
    }
    return text;
  }
};

TEST_F(TickTrace, EachRulesTraceIsTheReviewedOne) {
  const bool regenerate = std::getenv("LARK_REGEN_GOLDEN") != nullptr;
  for (const TraceSong& song : traceSongs()) {
    SCOPED_TRACE(song.name);
    const std::string text = traceOf(song);
    const std::string golden = std::string(LARK_GOLDEN_DIR) + "/ticks/" + song.name + ".trace";
    if (regenerate) {
      std::ofstream(golden, std::ios::binary) << text;
      continue;
    }
    const std::vector<std::string> lines = splitLines(text);
    const std::vector<std::string> expected = splitLines(readText(golden));
    ASSERT_FALSE(expected.empty()) << "no reviewed trace " << golden;
    for (size_t k = 0; k < std::min(lines.size(), expected.size()); ++k)
      ASSERT_EQ(lines[k], expected[k]) << "line " << k + 1;
    ASSERT_EQ(lines.size(), expected.size());
  }
  if (regenerate) GTEST_SKIP() << "wrote the traces";
}

}  // namespace
