// Module loading: where the header, orders and instruments are read, the
// music event held around the load, and inputs that are not well formed.
// Test file labels: web
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "fuzz/fuzz_entries.h"
#include "music/fm_access.h"
#include "music/music.h"
#include "music/sequencer.h"
#include "platform/platform.h"
#include "platform/test_hooks.h"
#include "support/music_fixture.h"

namespace {

class ModuleLoader : public MusicTest {
 protected:
  // The music clock as initSound starts it, without a module.
  void startClock() {
    fillPeriodTable();
    setMusicHandler(onMusicEvent);
    enableMusicEvent();
    playMusic("mlmbt255p64");
  }
};

// A module laid out by hand: order count 6, instrument count 4, instrument 1
// at parapointer 0x0010, pattern 0 at 0x0024.
std::vector<uint8_t> handmadeModule() {
  std::vector<uint8_t> file(0x300, 0);
  putWord(file, 0x20, 6);
  putWord(file, 0x22, 4);
  putWord(file, 0x24, 1);
  putByte(file, 0x31, 5);
  putByte(file, 0x32, 150);
  const int orders[6] = {0, 254, 0, 255, 0, 0};
  for (int k = 0; k < 6; ++k) putByte(file, 0x60 + static_cast<size_t>(k), orders[k]);
  const int pointers[4] = {0x10, 0x15, 0x1A, 0x1F};
  for (int i = 0; i < 4; ++i) putWord(file, 0x66 + 2 * static_cast<size_t>(i), pointers[i]);
  putWord(file, 0x6E, 0x24);  // pattern 0
  for (int b = 0; b < 12; ++b) putByte(file, 0x110 + static_cast<size_t>(b), 0xA0 + b);
  putByte(file, 0x11C, 48);
  putWord(file, 0x120, 8363);
  putWord(file, 0x122, 0x0001);  // upper half of the rate: not read
  putByte(file, 0x150 + 0x1C, 20);
  putWord(file, 0x150 + 0x20, 0);
  putWord(file, 0x1A0 + 0x20, 0x9000);  // read as signed: -28672
  putByte(file, 0x1F0 + 0x10, 0x77);
  const std::vector<uint8_t> rows = packPattern({{0, 2, s3mNote(4, 0), 1}}, 1);
  putWord(file, 0x240, static_cast<int>(rows.size()));
  for (size_t b = 0; b < rows.size(); ++b) putByte(file, 0x242 + b, rows[b]);
  return file;
}

TEST_F(ModuleLoader, ReadsHeaderOrdersAndInstrumentsAtTheirOffsets) {
  const std::string path = writeBytes("hand.s3m", handmadeModule());
  loadModule(path.c_str());
  const SongTables& song = songTables;
  EXPECT_EQ(song.songFileName, path);
  EXPECT_EQ(song.orderCount, 6);
  EXPECT_EQ(song.instrumentCount, 4);
  EXPECT_EQ(song.speed, 5);
  EXPECT_EQ(song.tempo, 150);
  EXPECT_EQ(std::vector<int>(song.orderList + 1, song.orderList + 7),
            (std::vector<int>{0, 254, 0, 255, 0, 0}));
  for (int b = 0; b < 12; ++b) EXPECT_EQ(song.adlibParams[1][b], 0xA0 + b);
  EXPECT_EQ(song.instrumentTable[1].defaultVolume, 48);
  EXPECT_EQ(song.instrumentTable[1].c2spd, 8363);
  EXPECT_EQ(song.instrumentTable[2].defaultVolume, 20);
  EXPECT_EQ(song.instrumentTable[2].c2spd, 0);
  EXPECT_EQ(song.instrumentTable[3].c2spd, -28672);
  EXPECT_EQ(song.adlibParams[4][0], 0x77);  // its parapointer read at 0x6C
  EXPECT_EQ(song.patternPointerBase, 0x6E);
  // The first row comes from the pattern whose parapointer sits at 0x6E.
  sequencerTick();
  EXPECT_EQ(song.channels[2].note, 0x40);
  EXPECT_EQ(song.channels[2].instrument, 1);
}

TEST_F(ModuleLoader, ResetsCellsAndPositionButNotMemoriesOrPatternDelay) {
  ChannelState& ch = songTables.channels[7];
  ch = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 2};
  songTables.currentOrder = 3;
  songTables.currentRow = 40;
  songTables.tickCountdown = 2;
  songTables.rowsToSkip = 5;
  songTables.loopCount = 2;
  songTables.loopStartRow = 7;
  songTables.loadedPattern = 4;
  songTables.patternDelay = 2;
  songTables.patternDelayLength = 3;
  songTables.tickFraction = 0.25;
  const std::string path = writeModule("m.s3m", oneOrderModule({}));
  loadModule(path.c_str());
  EXPECT_EQ(ch.note, 255);
  EXPECT_EQ(ch.instrument, 0);
  EXPECT_EQ(ch.volume, 255);
  EXPECT_EQ(ch.command, 0);
  EXPECT_EQ(ch.info, 0);
  EXPECT_EQ(ch.currentInstrument, 0);
  EXPECT_EQ(ch.currentVolume, 0);
  EXPECT_EQ(ch.volumeSlideMemory, 6);
  EXPECT_EQ(ch.portamentoMemory, 7);
  EXPECT_EQ(ch.vibratoMemory, 8);
  EXPECT_EQ(ch.currentPeriod, 11);
  EXPECT_EQ(ch.vibratoPosition, 12);
  EXPECT_EQ(ch.vibratoState, 2);
  const SongTables& song = songTables;
  EXPECT_EQ(song.currentOrder, 0);
  EXPECT_EQ(song.currentRow, 0);
  EXPECT_EQ(song.tickCountdown, 0);
  EXPECT_EQ(song.rowsToSkip, 0);
  EXPECT_EQ(song.loopCount, 0);
  EXPECT_EQ(song.loopStartRow, 0);
  EXPECT_EQ(song.loadedPattern, -1);
  EXPECT_TRUE(song.patternPending);
  EXPECT_EQ(song.patternDelay, 2);
  EXPECT_EQ(song.patternDelayLength, 3);
  EXPECT_EQ(song.tickFraction, 0.25);
}

TEST_F(ModuleLoader, LoadSilencesTheSynthesiser) {
  const std::string path = writeModule("m.s3m", oneOrderModule({}));
  writeFmRegister(0xB3, 0x31);
  clearWrites();
  loadModule(path.c_str());
  ASSERT_GE(writes.size(), 245u);
  EXPECT_EQ(writes.front(), (FmWrite{0x00, 0}));
  EXPECT_EQ(writes[244], (FmWrite{0xF4, 0}));
  EXPECT_EQ(fmRegisters()[0xB3], 0);
}

TEST_F(ModuleLoader, MissingOrEmptyFileLeavesNoSongAndTheTablesAsTheyWere) {
  S3mModule module = oneOrderModule({});
  module.orders = {0, 0, 0};
  const std::string path = writeModule("m.s3m", module);
  fillPeriodTable();
  loadModule(path.c_str());
  const std::string empty = writeBytes("empty.s3m", {});
  for (const std::string& name : {folder.path + "/absent.s3m", empty}) {
    loadModule(name.c_str());
    EXPECT_TRUE(songTables.songFileName.empty()) << name;
    EXPECT_EQ(songTables.orderCount, 3);
    EXPECT_EQ(songTables.instrumentCount, 2);
    EXPECT_EQ(songTables.adlibParams[2][0], 0x40);
    EXPECT_FALSE(musicTick());  // no song: nothing happens
  }
  loadModule(path.c_str());
  EXPECT_EQ(songTables.songFileName, path);
  EXPECT_TRUE(musicTick());
}

TEST_F(ModuleLoader, HeldEventIsDeliveredWhenALaterLoadResumes) {
  startClock();
  const std::string good = writeModule("good.s3m", oneOrderModule({}));
  loadModule(good.c_str());
  EXPECT_GT(runClock(0.5), 10);  // about every 20 ms at tempo 125
  loadModule((folder.path + "/absent.s3m").c_str());
  EXPECT_EQ(runClock(0.5), 0);  // held: the event that fell due waits
  loadModule(good.c_str());
  const size_t before = trace.size();
  readClock();
  EXPECT_NE(trace.find(" event\n", before), std::string::npos);  // delivered at once
  EXPECT_GT(runClock(0.5), 10);
  stopMusic();
  EXPECT_EQ(runClock(0.5), 0);  // disabled: dropped
}

TEST_F(ModuleLoader, FirstOrderEndMarkerLoadsButDoesNotPlay) {
  startClock();
  S3mModule module = oneOrderModule({{0, 0, s3mNote(4, 0), 1}});
  module.orders = {255, 0};
  const std::string path = writeModule("m.s3m", module);
  loadModule(path.c_str());
  EXPECT_EQ(songTables.songFileName, path);
  EXPECT_EQ(songTables.orderCount, 2);
  EXPECT_EQ(runClock(1.0), 0);
}

TEST_F(ModuleLoader, FirstOrderSkipMarkerPlays) {
  startClock();
  S3mModule module = oneOrderModule({{0, 3, s3mNote(5, 0), 1}});
  module.orders = {254, 0};
  loadModule(writeModule("m.s3m", module).c_str());
  clearWrites();
  EXPECT_GT(runClock(0.1), 0);
  EXPECT_EQ(songTables.currentOrder, 1);
  EXPECT_EQ(writesOf(0xB3, 0x00), 1);  // channel 3's note struck
}

TEST_F(ModuleLoader, CountsAboveTheTablesAreClampedAndTheFileStillFound) {
  S3mModule module;
  module.orders.assign(300, 1);
  module.orders[0] = 0;
  for (int i = 0; i < 120; ++i) module.instruments.push_back(testInstrument(i));
  module.patterns = {packPattern({{0, 0, s3mNote(4, 0), 100}}), packPattern({{0, 1, 0x50, 1}})};
  songTables.adlibParams[71][0] = 0xEE;  // a copied sound effect
  startSong(module);
  EXPECT_EQ(songTables.orderCount, 256);
  EXPECT_EQ(songTables.instrumentCount, 100);
  EXPECT_EQ(songTables.adlibParams[71][0], 70);  // overwritten by the song's instrument 71
  EXPECT_EQ(songTables.adlibParams[100][0], 99);
  // The pattern parapointers follow all 300 orders and 120 instruments.
  sequencerTick();
  EXPECT_EQ(songTables.channels[0].instrument, 100);
  EXPECT_EQ(releases(0), 1);
}

TEST_F(ModuleLoader, NegativeCountsCountAsNone) {
  std::vector<uint8_t> bytes = buildS3m(oneOrderModule({}));
  putWord(bytes, 0x20, 0x8000);
  putWord(bytes, 0x22, 0xFFFF);
  loadModule(writeBytes("m.s3m", bytes).c_str());
  EXPECT_EQ(songTables.orderCount, 0);
  EXPECT_EQ(songTables.instrumentCount, 0);
}

TEST_F(ModuleLoader, HeaderSpeedZeroIsTakenAsSix) {
  startSong(oneOrderModule({}, 0));
  EXPECT_EQ(songTables.speed, 6);
}

TEST_F(ModuleLoader, InstrumentsOutsideTheFileReadAsZeros) {
  S3mModule module = oneOrderModule({});
  module.instruments = {testInstrument(0x10, 40), testInstrument(0x20, 50), testInstrument(0x30)};
  std::vector<uint8_t> bytes = buildS3m(module);
  putWord(bytes, 0x61, 0x8010);  // instrument 1: top bit set
  putWord(bytes, 0x63, 0x7000);  // instrument 2: far past the end
  for (int i = 1; i <= 3; ++i) {
    songTables.instrumentTable[i] = {1234, 9};
    songTables.adlibParams[i][5] = 0x55;
  }
  loadModule(writeBytes("m.s3m", bytes).c_str());
  for (int i = 1; i <= 2; ++i) {
    EXPECT_EQ(songTables.instrumentTable[i].c2spd, 0) << i;
    EXPECT_EQ(songTables.instrumentTable[i].defaultVolume, 0) << i;
    EXPECT_EQ(songTables.adlibParams[i][5], 0) << i;
  }
  EXPECT_EQ(songTables.instrumentTable[3].c2spd, 8363);
}

// Modules with wild fields (and, in bad_input_tests.cpp, cut at every
// length) load and play without reading outside the file or writing outside
// the tables.
TEST_F(ModuleLoader, WildFieldsNeverLeaveTheFileOrTheTables) {
  const std::vector<uint8_t> base = buildS3m(oneOrderModule({{0, 0, s3mNote(4, 0), 1}}));
  struct Patch {
    size_t offset;
    int word;
  };
  for (const auto& [offset, word] : std::vector<Patch>{
           {0x20, 0x7FFF},  // orders far past the file
           {0x22, 0x7FFF},  // instruments far past the file
           {0x20, 0x0101},
           {0x61, 0xFFFF},  // instrument parapointer with the top bit set
           {0x65, 0x8000},  // pattern parapointer with the top bit set
           {0x65, 0x7FFF},  // pattern parapointer past the end
           {0x65, 0x0000},  // pattern read from the start of the file
       }) {
    std::vector<uint8_t> bytes = base;
    putWord(bytes, offset, word);
    songTables = SongTables{};
    fillPeriodTable();
    loadModule(writeBytes("wild.s3m", bytes).c_str());
    ASSERT_TRUE(songTablesConsistent()) << offset << " " << word << " after the load";
    for (int tick = 0; tick < 200; ++tick) {
      sequencerTick();
      ASSERT_TRUE(songTablesConsistent()) << offset << " " << word << " tick " << tick;
    }
  }
}

// A pattern parapointer of 0 is read like any other: the pattern's length
// field is the file's first two bytes, its rows the bytes after them.
TEST_F(ModuleLoader, PatternAtParapointerZeroIsReadFromTheFilesStart) {
  std::vector<uint8_t> bytes = buildS3m(oneOrderModule({{0, 0, s3mNote(4, 0), 1}}));
  const size_t patternPointer = 0x60 + 1 + 2 * 2;  // after one order and two instruments
  putWord(bytes, patternPointer, 0);
  putWord(bytes, 0, 40);  // the song name's first bytes, read as the length
  songTables = SongTables{};
  fillPeriodTable();
  loadModule(writeBytes("zero.s3m", bytes).c_str());
  sequencerTick();
  ASSERT_EQ(songTables.patternLength, 40);
  EXPECT_TRUE(std::equal(bytes.begin() + 2, bytes.begin() + 42, songTables.patternData));
}

// Fixed-seed corruptions of a module that uses every command the engine
// acts on: whatever the bytes say, loading and playing stays inside the file,
// the held pattern and the tables (the sanitizer build checks the reads).
TEST_F(ModuleLoader, CorruptedModulesPlayWithoutLeavingTheirBounds) {
  S3mModule module = oneOrderModule({{0, 0, s3mNote(4, 0), 1, 30, s3mCommand('D'), 0x04},
                                     {1, 1, s3mNote(2, 5), 2, -1, s3mCommand('E'), 0x20},
                                     {2, 2, s3mNote(6, 1), 1, -1, s3mCommand('K'), 0x00},
                                     {3, 3, -1, 0, -1, s3mCommand('S'), 0xB2},
                                     {4, 4, -1, 0, -1, s3mCommand('S'), 0xE1},
                                     {5, 5, -1, 0, -1, s3mCommand('B'), 0x01}},
                                    2);
  module.orders = {0, 254, 1, 255};
  module.patterns.push_back(packPattern({{0, 8, s3mNote(7, 11), 2, 64, s3mCommand('H'), 0x8F},
                                         {9, 6, -1, 0, -1, s3mCommand('C'), 0x99}}));
  const std::vector<uint8_t> original = buildS3m(module);
  std::mt19937 random(20240101);
  for (int round = 0; round < 400; ++round) {
    std::vector<uint8_t> bytes = original;
    const int changes = 1 + static_cast<int>(random() % 12);
    for (int k = 0; k < changes; ++k)
      bytes[random() % bytes.size()] = static_cast<uint8_t>(random());
    if (round % 4 == 3) bytes.resize(random() % bytes.size());
    songTables = SongTables{};
    fillPeriodTable();
    loadModule(writeBytes("corrupt.s3m", bytes).c_str());
    for (int tick = 0; tick < 400 && !HasFailure(); ++tick) {
      sequencerTick();
      EXPECT_TRUE(songTablesConsistent()) << "round " << round << " tick " << tick;
    }
    if (HasFailure()) break;
  }
}

}  // namespace
