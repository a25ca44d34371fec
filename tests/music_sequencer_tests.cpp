// The sequencer: the music clock's pauses, the trigger of row cells, and
// where the song goes at the end of each row.
// Test file labels: web
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "music/music.h"
#include "music/sequencer.h"
#include "platform/platform.h"
#include "support/music_fixture.h"
#include "support/song_rows.h"

namespace {

using Sequencer = MusicTest;

constexpr int C = s3mCommand('C');
constexpr int B = s3mCommand('B');
constexpr int S = s3mCommand('S');

// A song of tagged patterns (tags 1, 2, ...) with cells on the first, at
// speed 1, so that every tick plays a row.
S3mModule taggedSong(const std::vector<S3mCell>& cells, std::vector<int> orders, int patterns = 3) {
  // Tags start at 1 because an empty row is reported as {0, 0}, so no tagged row can pass for one.
  // Orders count patterns from 0: order entry 2 plays the pattern tagged 3.
  S3mModule module = oneOrderModule({}, 1);
  module.orders = std::move(orders);
  module.patterns.clear();
  for (int p = 0; p < patterns; ++p)
    module.patterns.push_back(taggedPattern(p + 1, p == 0 ? cells : std::vector<S3mCell>{}));
  return module;
}

std::vector<PlayedRow> rowsOf(int tag, int first, int last) {
  std::vector<PlayedRow> rows;
  for (int row = first; row <= last; ++row) rows.push_back({tag, row});
  return rows;
}

std::vector<PlayedRow> slice(const std::vector<PlayedRow>& rows, size_t from, size_t count) {
  return {rows.begin() + static_cast<long>(from), rows.begin() + static_cast<long>(from + count)};
}

TEST(PauseLength, FollowsTheTempoWithTheFractionCarried) {
  songTables = SongTables{};
  songTables.tempo = 125;
  // The exact value is 125 * 48 / 255 = 23.529. The first call returns 23 and carries 0.529; the
  // second has 24.059, so it returns 24 and carries 0.059. Without the carry every pause would be
  // 1/23 and the song would run slow.
  const std::vector<std::pair<int, double>> expected = {{23, 0.5294117647}, {24, 0.0588235294},
                                                        {23, 0.5882352941}, {24, 0.1176470588},
                                                        {23, 0.6470588235}, {24, 0.1764705882}};
  for (const auto& [length, fraction] : expected) {
    EXPECT_EQ(nextPauseLength(), length);
    EXPECT_NEAR(songTables.tickFraction, fraction, 1e-9);
  }
  struct Case {
    int tempo, length;
  };
  // Lengths stay within 1 to 64: tempo 5 works out at 0.94 and is raised to 1, tempo 400 at 75.3
  // and is cut to 64. Five calls show that clamping leaves no fraction to build up.
  for (const auto& [tempo, length] :
       std::vector<Case>{{255, 48}, {0, 1}, {1, 1}, {5, 1}, {400, 64}}) {
    songTables.tempo = static_cast<int16_t>(tempo);
    songTables.tickFraction = 0;
    for (int k = 0; k < 5; ++k) EXPECT_EQ(nextPauseLength(), length) << tempo;
    EXPECT_EQ(songTables.tickFraction, 0.0) << tempo;  // 48 exactly, or clamped
  }
}

// At tempo 125 a pause is 400/17 sixty-fourths on average: each run of 17
// events sums to exactly 400, the fraction back at 0 after every one (the
// 17th pause is 24, following another 24).
TEST(PauseLength, TempoOf125RepeatsEverySeventeenEvents) {
  songTables = SongTables{};
  songTables.tempo = 125;
  for (long k = 1; k <= 3 * 17; ++k) {
    // The difference of two running totals, each rounded down: event 2 is 47 - 23 = 24. The 17th
    // sum should be a whole 24, so a rounding error just below it would give 23.
    const long exact = k * 400 / 17 - (k - 1) * 400 / 17;
    ASSERT_EQ(nextPauseLength(), exact) << "event " << k;
  }
}

TEST_F(Sequencer, TickDoesNothingBeforeTheEngineStartsOrWithoutASong) {
  int observed = 0;
  static int* count = nullptr;
  count = &observed;
  musicTickObserver = [](int) { ++*count; };
  setMusicHandler(onMusicEvent);
  enableMusicEvent();
  songPath = writeModule("song.s3m", oneOrderModule({{0, 0, s3mNote(4, 0), 1}}));
  loadModule(songPath.c_str());
  clearWrites();
  EXPECT_FALSE(musicTick());    // period table still empty
  EXPECT_EQ(runClock(0.5), 0);  // and no pause was queued
  fillPeriodTable();
  songTables.songFileName.clear();
  EXPECT_FALSE(musicTick());
  EXPECT_EQ(observed, 0);
  EXPECT_TRUE(writes.empty());
  songTables.songFileName = songPath;
  EXPECT_TRUE(musicTick());
  EXPECT_EQ(observed, 1);
  EXPECT_GT(runClock(0.5), 5);  // the queued pause restarted the chain
}

TEST_F(Sequencer, ObserverSeesEachPauseBeforeTheTicks) {
  static std::vector<std::pair<int, int>> seen;
  seen.clear();
  // The observer runs before the event's two ticks, so it sees the countdown the previous event
  // left: 4, 2 and 0 at speed 6.
  musicTickObserver = [](int pause) { seen.push_back({pause, songTables.tickCountdown}); };
  startSong(oneOrderModule({}));
  for (int k = 0; k < 4; ++k) EXPECT_TRUE(musicTick());
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{23, 0}, {24, 4}, {23, 2}, {24, 0}}));
}

TEST_F(Sequencer, EventsComeAtThePausesQueued) {
  fillPeriodTable();
  setMusicHandler(onMusicEvent);
  enableMusicEvent();
  playMusic("mlmbt255p64");
  loadModule(writeModule("song.s3m", oneOrderModule({})).c_str());
  runClock(1.0);
  const auto events = linesWith(splitLines(trace), "event");
  ASSERT_GE(events.size(), 10u);
  // First the 1/64 pause, then 1/23, 1/24, ... at tempo 255.
  EXPECT_NEAR(timeOf(events[0]) - 1000.0, 240.0 / (255 * 64), 2e-3);
  // A whole note lasts 240 / tempo seconds, so 1/23 at tempo 255 is about 0.0409 s. That 255 comes
  // from the play string; the song's own tempo decides the 23 and 24.
  EXPECT_NEAR(timeOf(events[1]) - timeOf(events[0]), 240.0 / (255 * 23), 2e-3);
  EXPECT_NEAR(timeOf(events[2]) - timeOf(events[1]), 240.0 / (255 * 24), 2e-3);
}

TEST_F(Sequencer, SpeedSixRowLastsThreeEvents) {
  startSong(oneOrderModule({}));
  std::vector<int> countdowns;
  // The row moves on in the tick that brings the countdown to 0, not in the first tick of the next
  // row, so the third event already shows 0 with row 1.
  for (int k = 0; k < 6; ++k) {
    musicTick();
    countdowns.push_back(songTables.tickCountdown);
    countdowns.push_back(songTables.currentRow);
  }
  // Countdown after each event's two ticks, and the row: 4 0, 2 0, 0 1, ...
  EXPECT_EQ(countdowns, (std::vector<int>{4, 0, 2, 0, 0, 1, 4, 1, 2, 1, 0, 2}));
}

TEST_F(Sequencer, LastRowIsFollowedByTheNextOrder) {
  startSong(taggedSong({}, {0, 1}));
  const auto rows = playRows(64 * 2 + 1);
  EXPECT_EQ(slice(rows, 62, 3), (std::vector<PlayedRow>{{1, 62}, {1, 63}, {2, 0}}));
  EXPECT_EQ(rows[128], (PlayedRow{1, 0}));  // after the last order, the first again
}

TEST_F(Sequencer, PositionJumpPassesOverMarkers) {
  // Order 5 is the marker 254, so the jump lands on order 6, which plays the pattern tagged 3.
  startSong(taggedSong({{3, 6, -1, 0, -1, B, 5}}, {0, 1, 1, 1, 1, 254, 2}));
  const auto rows = playRows(6);
  EXPECT_EQ(slice(rows, 3, 3), (std::vector<PlayedRow>{{1, 3}, {3, 0}, {3, 1}}));
  EXPECT_EQ(songTables.currentOrder, 6);
}

TEST_F(Sequencer, BreakRowIsReadAsTwoDecimalDigits) {
  struct Case {
    int info, row;
  };
  // The high digit counts tens and the low one units, with no limit of 9: 1Ah is 1 * 10 + 10 = 20.
  // The break is on row 1, so the third row played is its target.
  for (const auto& [info, row] : std::vector<Case>{{0x32, 32}, {0x1A, 20}, {0x00, 0}}) {
    startSong(taggedSong({{1, 0, -1, 0, -1, C, info}}, {0, 1}));
    EXPECT_EQ(playRows(3)[2], (PlayedRow{2, row})) << info;
  }
}

TEST_F(Sequencer, JumpAndBreakCombineLaterChannelsWin) {
  startSong(taggedSong({{0, 3, -1, 0, -1, B, 2}, {0, 5, -1, 0, -1, C, 0x16}}, {0, 1, 2}));
  EXPECT_EQ(playRows(2)[1], (PlayedRow{3, 16}));
  startSong(taggedSong({{0, 2, -1, 0, -1, C, 0x10}, {0, 7, -1, 0, -1, C, 0x20}}, {0, 1}));
  EXPECT_EQ(playRows(2)[1], (PlayedRow{2, 20}));
  // Channel 4's B00 replaces channel 2's B01, so the song returns to order 0; had the first one
  // won, the row would be {2, 0}.
  startSong(taggedSong({{0, 2, -1, 0, -1, B, 1}, {0, 4, -1, 0, -1, B, 0}}, {0, 1}));
  EXPECT_EQ(playRows(2)[1], (PlayedRow{1, 0}));
}

TEST_F(Sequencer, ChannelsNineAndAboveAreNotSeen) {
  // Channels count from 0, so 9 is the first one the sequencer does not play. Its B01 would have
  // led to {2, 0}.
  startSong(taggedSong({{0, 9, s3mNote(4, 0), 1, -1, B, 1}, {0, 20, s3mNote(4, 0), 1}}, {0, 1}));
  EXPECT_EQ(playRows(2)[1], (PlayedRow{1, 1}));
  EXPECT_EQ(songTables.channels[20].note, 255);  // row 1 decoded over it
  for (int reg = 0xA0; reg <= 0xB8; ++reg) EXPECT_EQ(writesTo(reg), 0) << reg;
}

TEST_F(Sequencer, PatternLoopPlaysTheRowsAgain) {
  // The loop start belongs to the song, not to a channel: SB0 on channel 0 marks row 4, and SB2 on
  // channel 1 goes back there. The parameter counts repeats, so rows 4 to 10 play three times in
  // all.
  startSong(taggedSong(
      {{4, 0, -1, 0, -1, S, 0xB0}, {10, 1, -1, 0, -1, S, 0xB2}, {13, 1, -1, 0, -1, S, 0xB1}},
      {0, 1}));
  const auto rows = playRows(40);
  std::vector<PlayedRow> expected = rowsOf(1, 0, 10);
  for (int pass = 0; pass < 2; ++pass) {
    const auto again = rowsOf(1, 4, 10);
    expected.insert(expected.end(), again.begin(), again.end());
  }
  // The loop over, its start is the row after it: SB1 on row 13 goes back to 11.
  for (const auto& part : {rowsOf(1, 11, 13), rowsOf(1, 11, 13), rowsOf(1, 14, 15)})
    expected.insert(expected.end(), part.begin(), part.end());
  EXPECT_EQ(slice(rows, 0, expected.size()), expected);
}

TEST_F(Sequencer, BreakOnALoopsLastRowActsOnlyOnTheLastPass) {
  // No SB0 marks a start, so the loop goes back to row 0. On the first pass the loop wins over the
  // break on the same row; on the second it is used up, and C05 leads to row 5 of order 1.
  startSong(taggedSong({{2, 0, -1, 0, -1, S, 0xB1}, {2, 1, -1, 0, -1, C, 0x05}}, {0, 1}));
  const auto rows = playRows(7);
  EXPECT_EQ(rows, (std::vector<PlayedRow>{{1, 0}, {1, 1}, {1, 2}, {1, 0}, {1, 1}, {1, 2}, {2, 5}}));
}

TEST_F(Sequencer, NoteWithoutAnyInstrumentSoundsNothing) {
  startSong(oneOrderModule({{0, 0, s3mNote(4, 0), 0, 40}}));
  ticks(6);
  EXPECT_TRUE(writes.empty());
  EXPECT_EQ(songTables.channels[0].currentInstrument, 0);
}

TEST_F(Sequencer, InstrumentAndVolumeWithoutNoteSetLoudnessOnly) {
  startSong(oneOrderModule({{0, 0, -1, 1, 40}}));
  // With no note there is neither a release nor a key-on: only the level registers of voice 0's
  // two operators are written.
  sequencerTick();
  // Bytes 2 and 3 of instrument 1 are 12h and 13h; volume 40 makes both 23h.
  EXPECT_EQ(writes, (std::vector<FmWrite>{{0x40, 0x23}, {0x43, 0x23}}));
  EXPECT_EQ(songTables.channels[0].currentInstrument, 1);
  EXPECT_EQ(songTables.channels[0].currentVolume, 40);
}

TEST_F(Sequencer, NoteStrikesWithTheDefaultVolumeAndNoteOffReleases) {
  startSong(oneOrderModule({{0, 4, s3mNote(4, 0), 2}, {1, 4, 254, 0}}));
  sequencerTick();
  ASSERT_EQ(writes.size(), 3u + 13u);  // release, then the note
  EXPECT_EQ(writes[0], (FmWrite{0xB4, 0}));
  const ChannelState& ch = songTables.channels[4];
  EXPECT_EQ(ch.currentVolume, 32);  // instrument 2's default
  EXPECT_EQ(ch.currentPeriod, 1712);
  EXPECT_EQ(frequencyRegisters(4), (std::pair<int, int>{0x57, 0x31}));
  ticks(5);
  clearWrites();
  sequencerTick();  // row 1: note off
  EXPECT_EQ(writes, (std::vector<FmWrite>{{0xB4, 0}, {0x49, 0xFF}, {0x4C, 0xFF}}));
  EXPECT_EQ(ch.currentInstrument, 2);
}

TEST_F(Sequencer, NoteDelayedToTheRowsLengthIsNeverStruck) {
  // The delay is 3 ticks, but the row has only ticks 0 and 1. Four ticks take in row 1 as well, so
  // the note is not carried over either.
  startSong(oneOrderModule({{0, 1, s3mNote(4, 0), 1, -1, S, 0xD3}}, 2));
  ticks(4);
  EXPECT_EQ(releases(1), 0);
  EXPECT_EQ(writesTo(0xB1), 0);
}

TEST_F(Sequencer, InstrumentAbove100CountsAsNone) {
  // Instrument 150 leaves the channel's instrument 2 in place and the note is struck with it, one
  // octave up: 1712 / 2 = 856. Channel 1 has no earlier instrument to fall back on.
  startSong(oneOrderModule(
      {{0, 0, s3mNote(4, 0), 2}, {1, 0, s3mNote(5, 0), 150}, {0, 1, s3mNote(4, 0), 200}}, 1));
  ticks(2);
  EXPECT_EQ(songTables.channels[0].currentInstrument, 2);
  EXPECT_EQ(songTables.channels[0].currentPeriod, 856);  // row 1 played with instrument 2
  EXPECT_EQ(releases(0), 2);
  EXPECT_EQ(writesTo(0xB1), 0);  // a fresh channel: nothing to play
}

TEST_F(Sequencer, SemitonesTwelveToFifteenAreNoNote) {
  // The low four bits of a note are its semitone: 12 in the first odd cell and 13 in FDh, both
  // past the last one, 11.
  startSong(oneOrderModule(
      {{0, 0, s3mNote(4, 0), 1}, {1, 0, s3mNote(4, 12), 0, 20}, {2, 0, 0xFD, 0}}, 1));
  sequencerTick();
  clearWrites();
  ticks(2);
  EXPECT_EQ(releases(0), 0);  // the sounding note goes on
  EXPECT_EQ(writesTo(0xA0), 0);
  EXPECT_EQ(songTables.channels[0].currentVolume, 20);  // the volume still applies
  EXPECT_EQ(songTables.channels[0].currentPeriod, 1712);
}

TEST_F(Sequencer, SpeedZeroKeepsTheSpeed) {
  startSong(oneOrderModule({{1, 3, -1, 0, -1, s3mCommand('A'), 0}}, 3));
  ticks(3);
  EXPECT_EQ(songTables.currentRow, 1);
  ticks(3);
  EXPECT_EQ(songTables.speed, 3);
  EXPECT_EQ(songTables.currentRow, 2);
}

TEST_F(Sequencer, JumpPastTheOrderListGoesToOrderZero) {
  // Order 0 plays the pattern tagged 2 here, so {2, 0} after the jump cannot be mistaken for
  // pattern 0 starting over.
  startSong(taggedSong({{1, 0, -1, 0, -1, B, 7}}, {1, 0, 2}));
  const auto rows = playRows(64 + 3);
  EXPECT_EQ(rows[64 + 1], (PlayedRow{1, 1}));  // order 1 (pattern 0), row 1: the jump
  EXPECT_EQ(rows[64 + 2], (PlayedRow{2, 0}));  // order 0 again
}

TEST_F(Sequencer, BreakPastTheLastRowPlaysOneEmptyRow) {
  // 70h reads as row 70, while a pattern has rows 0 to 63. Row 71 does not follow: the song moves
  // to the next order.
  startSong(taggedSong({{1, 0, -1, 0, -1, C, 0x70}}, {0, 1, 2}));
  const auto rows = playRows(4);
  // Row 70 of order 1 lies past the pattern's bytes; order 2 follows it.
  EXPECT_EQ(rows, (std::vector<PlayedRow>{{1, 0}, {1, 1}, {0, 0}, {3, 0}}));
}

}  // namespace
