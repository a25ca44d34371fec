// The pattern stream: fetching the current order's pattern, stepping over
// rows, and decoding rows into the channels' cells.
// Test file labels: web
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "music/music.h"
#include "music/pattern_stream.h"
#include "music/sequencer.h"
#include "support/music_fixture.h"
#include "support/song_rows.h"

namespace {

using PatternStream = MusicTest;

// Puts junk into every row cell, so that clearing shows.
void fillCells() {
  for (ChannelState& ch : songTables.channels) {
    ch.note = 0x33;
    ch.instrument = 7;
    ch.volume = 9;
    ch.command = 4;
    ch.info = 0x11;
  }
}

bool cellsEmpty(const ChannelState& ch) {
  return ch.note == 255 && ch.instrument == 0 && ch.volume == 255 && ch.command == 0 &&
         ch.info == 0;
}

TEST(RowDecoder, DecodesTheExampleRow) {
  songTables = SongTables{};
  songTables.speed = 3;
  fillCells();
  const uint8_t bytes[] = {0x21, 0x42, 0x01, 0xC3, 0x20, 0x01, 0x06, 0x00, 0x81, 0x01, 0x09};
  int readPos = 1;
  decodeRow(bytes, readPos);
  EXPECT_EQ(readPos, 9);
  const ChannelState& one = songTables.channels[1];
  EXPECT_EQ(one.note, 0x42);
  EXPECT_EQ(one.instrument, 1);
  EXPECT_EQ(one.volume, 255);
  EXPECT_EQ(one.command, 0);
  const ChannelState& three = songTables.channels[3];
  EXPECT_EQ(three.note, 255);
  EXPECT_EQ(three.instrument, 0);
  EXPECT_EQ(three.volume, 32);
  EXPECT_EQ(three.command, 1);
  EXPECT_EQ(three.info, 6);
  EXPECT_EQ(songTables.speed, 6);
  for (int c = 0; c < 32; ++c) {
    if (c != 1 && c != 3) {
      EXPECT_TRUE(cellsEmpty(songTables.channels[c])) << c;
    }
  }
}

TEST(RowDecoder, EmptyBytesChangeNothing) {
  songTables = SongTables{};
  songTables.speed = 4;
  songTables.tempo = 99;
  fillCells();
  int readPos = 1;
  decodeRow({}, readPos);
  EXPECT_EQ(readPos, 1);
  EXPECT_EQ(songTables.speed, 4);
  EXPECT_EQ(songTables.tempo, 99);
  EXPECT_EQ(songTables.channels[0].note, 0x33);
  EXPECT_EQ(songTables.channels[31].info, 0x11);
}

TEST(RowDecoder, HighChannelsAndTempo) {
  songTables = SongTables{};
  songTables.speed = 5;
  fillCells();
  // Channel 12: note, instrument, volume and T 96h; channel 20: A00.
  const uint8_t bytes[] = {0xEC, 0x31, 0x02, 0x40, 0x14, 0x96, 0x94, 0x01, 0x00, 0x00};
  int readPos = 1;
  decodeRow(bytes, readPos);
  EXPECT_EQ(readPos, 11);
  const ChannelState& twelve = songTables.channels[12];
  EXPECT_EQ(twelve.note, 0x31);
  EXPECT_EQ(twelve.instrument, 2);
  EXPECT_EQ(twelve.volume, 64);
  EXPECT_EQ(twelve.command, 20);
  EXPECT_EQ(songTables.tempo, 0x96);
  EXPECT_EQ(songTables.channels[20].command, 1);
  EXPECT_EQ(songTables.speed, 5);  // A00 keeps the speed
  for (int c = 0; c <= 8; ++c) EXPECT_TRUE(cellsEmpty(songTables.channels[c])) << c;
}

TEST(RowDecoder, RowsPastTheBytesReadAsEmpty) {
  songTables = SongTables{};
  // A row without its end byte, then an entry cut off after its note byte.
  const uint8_t bytes[] = {0x22, 0x40, 0x01, 0x21, 0x50};
  int readPos = 1;
  fillCells();
  decodeRow(bytes, readPos);
  EXPECT_EQ(songTables.channels[2].note, 0x40);
  EXPECT_TRUE(cellsEmpty(songTables.channels[1]));  // the cut-off entry is dropped
  EXPECT_EQ(readPos, 6);
  fillCells();
  decodeRow(bytes, readPos);
  for (const ChannelState& ch : songTables.channels) EXPECT_TRUE(cellsEmpty(ch));
  EXPECT_EQ(readPos, 6);
}

TEST(RowDecoder, SkipRowJumpsOverEachEntrysData) {
  songTables = SongTables{};
  // Entries of 1, 3, 2, 3 and 6 bytes, then the end of the row.
  const uint8_t bytes[] = {0x05, 0x25, 0x10, 0x01, 0x45, 0x30, 0x85, 0x01, 0x02,
                           0xE5, 0x10, 0x01, 0x20, 0x04, 0x05, 0x00, 0x21};
  int readPos = 1;
  fillCells();
  skipRow(bytes, readPos);
  EXPECT_EQ(readPos, 17);
  EXPECT_EQ(songTables.channels[5].note, 0x33);  // nothing decoded
  skipRow(bytes, readPos);                       // runs past the end
  EXPECT_EQ(readPos, 18);
}

TEST_F(PatternStream, MarkersArePassedOverAndTheOrderListWraps) {
  S3mModule module = oneOrderModule({}, 1);
  module.orders = {0, 254, 1, 255, 255};
  module.patterns = {taggedPattern(1, {}, 2), taggedPattern(2, {}, 2)};
  startSong(module);
  const auto rows = playRows(6 * 64);
  // Pattern 1 follows pattern 0 within the same row start, and after the
  // end markers the song starts again.
  EXPECT_EQ(rows[0], (PlayedRow{1, 0}));
  EXPECT_EQ(rows[1], (PlayedRow{1, 1}));
  EXPECT_EQ(rows[64], (PlayedRow{2, 0}));
  EXPECT_EQ(rows[128], (PlayedRow{1, 0}));
  EXPECT_EQ(rows[192], (PlayedRow{2, 0}));
}

TEST_F(PatternStream, PatternsWithFewerRowsPlayOutAsEmptyRows) {
  S3mModule module = oneOrderModule({}, 1);
  module.orders = {0, 1};
  module.patterns = {taggedPattern(1, {}, 3), taggedPattern(2, {}, 3)};
  startSong(module);
  const auto rows = playRows(65);
  EXPECT_EQ(rows[2], (PlayedRow{1, 2}));
  EXPECT_EQ(rows[3], (PlayedRow{0, 0}));
  EXPECT_EQ(rows[63], (PlayedRow{0, 0}));
  EXPECT_EQ(rows[64], (PlayedRow{2, 0}));
}

TEST_F(PatternStream, SamePatternAgainIsNotReadFromTheFile) {
  S3mModule module = oneOrderModule({}, 1);
  module.orders = {0, 0, 1};
  module.patterns = {taggedPattern(1), taggedPattern(2)};
  startSong(module);
  playRows(1);
  std::filesystem::remove(songPath);  // any further read would fail
  const auto rows = playRows(64 + 64);
  EXPECT_EQ(rows[63], (PlayedRow{1, 0}));  // order 1: the held pattern from row 0
  EXPECT_EQ(rows[63 + 63], (PlayedRow{1, 63}));
  // Order 2's pattern is gone with the file: its rows play empty and the
  // song goes on.
  EXPECT_EQ(rows[127], (PlayedRow{0, 0}));
  EXPECT_EQ(songTables.currentOrder, 2);
  EXPECT_EQ(songTables.patternLength, 0);
}

TEST_F(PatternStream, BreakTargetRowIsDecodedFirst) {
  S3mModule module = oneOrderModule({}, 2);
  module.orders = {0, 1};
  module.patterns = {taggedPattern(1, {{2, 0, -1, 0, -1, s3mCommand('C'), 0x16}}),
                     taggedPattern(2)};
  startSong(module);
  const auto rows = playRows(4);  // ends on the first of row 16's two ticks
  EXPECT_EQ(rows[3], (PlayedRow{2, 16}));
  EXPECT_EQ(songTables.currentRow, 16);
}

TEST_F(PatternStream, LoopReentersTheHeldBytes) {
  S3mModule module = oneOrderModule({}, 1);
  module.patterns = {taggedPattern(
      1, {{8, 0, -1, 0, -1, s3mCommand('S'), 0xB0}, {10, 0, -1, 0, -1, s3mCommand('S'), 0xB1}})};
  startSong(module);
  playRows(1);
  std::filesystem::remove(songPath);
  const auto rows = playRows(14);
  EXPECT_EQ(rows[9], (PlayedRow{1, 10}));
  EXPECT_EQ(rows[10], (PlayedRow{1, 8}));  // rows 0 to 7 stepped over
  EXPECT_EQ(rows[12], (PlayedRow{1, 10}));
  EXPECT_EQ(rows[13], (PlayedRow{1, 11}));
}

TEST_F(PatternStream, SpeedCommandSetsTheLengthOfItsOwnRow) {
  S3mModule module = oneOrderModule({}, 6);
  module.patterns = {taggedPattern(1, {{1, 4, -1, 0, -1, s3mCommand('A'), 3}})};
  startSong(module);
  ticks(6);
  EXPECT_EQ(songTables.currentRow, 1);
  ticks(3);
  EXPECT_EQ(songTables.currentRow, 2);
}

TEST_F(PatternStream, LastPatternReachingPastTheEndTakesTheBytesThere) {
  S3mModule module = oneOrderModule({}, 1);
  module.patterns = {taggedPattern(1)};
  startSong(module);
  playRows(1);
  // L counts its own field: the read asks for two bytes past the file's end.
  EXPECT_EQ(songTables.patternLength, static_cast<int>(module.patterns[0].size()));
  EXPECT_EQ(playRows(63).back(), (PlayedRow{1, 63}));
}

TEST_F(PatternStream, HugeLengthIsClampedToTheHeldBytes) {
  S3mModule module = oneOrderModule({}, 1);
  module.patterns = {taggedPattern(1)};
  std::vector<uint8_t> bytes = buildS3m(module);
  const size_t pattern = static_cast<size_t>(bytes[0x65] | (bytes[0x66] << 8)) * 16;
  putWord(bytes, pattern, 0xFFFF);
  songPath = writeBytes("song.s3m", bytes);
  fillPeriodTable();
  loadModule(songPath.c_str());
  EXPECT_EQ(playRows(64).back(), (PlayedRow{1, 63}));
  EXPECT_EQ(songTables.patternLength, static_cast<int>(module.patterns[0].size()));
}

TEST_F(PatternStream, EmptyPatternPlaysSilentRows) {
  S3mModule module = oneOrderModule({}, 1);
  module.orders = {0, 1, 0};
  module.patterns = {taggedPattern(1, {{63, 0, s3mNote(4, 0), 1}}), {}};
  module.lengthCountsField = false;  // pattern 1 has L = 0
  startSong(module);
  const auto rows = playRows(64 + 64 + 1);
  EXPECT_EQ(releases(0), 1);  // row 63's note is not struck again by the empty rows
  EXPECT_EQ(rows[64], (PlayedRow{0, 0}));
  EXPECT_EQ(rows[128], (PlayedRow{1, 0}));
}

TEST_F(PatternStream, SongsWithoutPatternsAreSilentButKeepTheClock) {
  for (const std::vector<int>& orders : {std::vector<int>{}, std::vector<int>{254, 255, 254}}) {
    S3mModule module = oneOrderModule({{0, 0, s3mNote(4, 0), 1}}, 1);
    module.orders = orders;
    startSong(module);
    for (int k = 0; k < 100; ++k) EXPECT_TRUE(musicTick());
    EXPECT_EQ(writesTo(0xB0), 0) << orders.size();
    EXPECT_EQ(songTables.loadedPattern, -1);
  }
}

}  // namespace
