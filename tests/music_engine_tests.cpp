// The engine's start-up with the sound-effects module, the song that follows
// it, and shutdown.
// Test file labels: web
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "music/music.h"
#include "music/sequencer.h"
#include "platform/platform.h"
#include "platform/test_hooks.h"
#include "support/music_fixture.h"

namespace {

using Engine = MusicTest;

// A sound-effects module with count instruments (bytes 0xC0 + i..., default
// volume 10 + i, c2spd 1000 x i), silent, first order as given.
S3mModule effectsModule(int count, int firstOrder = 255) {
  S3mModule module;
  module.orders = {firstOrder};
  for (int i = 1; i <= count; ++i)
    module.instruments.push_back(testInstrument(0xC0 + i, 10 + i, 1000L * i));
  module.patterns = {packPattern({})};
  return module;
}

// Whether instrument to holds what instrument from of module held.
void expectInstrumentCopied(int from, int to) {
  EXPECT_EQ(std::memcmp(songTables.adlibParams[from], songTables.adlibParams[to], 12), 0) << to;
  EXPECT_EQ(songTables.instrumentTable[to].c2spd, songTables.instrumentTable[from].c2spd) << to;
  EXPECT_EQ(songTables.instrumentTable[to].defaultVolume,
            songTables.instrumentTable[from].defaultVolume)
      << to;
}

// Indexes in writes where a run of 245 zero writes to 00h..F4h starts.
std::vector<size_t> silences(const std::vector<FmWrite>& writes) {
  std::vector<size_t> starts;
  for (size_t at = 0; at + 245 <= writes.size(); ++at) {
    bool run = true;
    for (int reg = 0; reg <= 0xF4 && run; ++reg)
      run = writes[at + static_cast<size_t>(reg)] == FmWrite{reg, 0};
    if (run) starts.push_back(at);
  }
  return starts;
}

TEST_F(Engine, StartLoadsTheEffectsAndCopiesTheirInstruments) {
  writeModule("effects.s3m", effectsModule(3));
  EXPECT_EQ(initSound(), 1);
  EXPECT_EQ(songTables.periodTable[0], 1712);
  EXPECT_EQ(songTables.songFileName, "effects.s3m");
  for (int i = 1; i <= 3; ++i) expectInstrumentCopied(i, 70 + i);
  EXPECT_EQ(songTables.instrumentTable[73].c2spd, 3000);
  EXPECT_EQ(songTables.instrumentTable[74].c2spd, 0);
  // detectFm's six writes, then a silence at start, at the load and after it.
  EXPECT_EQ(silences(writes), (std::vector<size_t>{6, 6 + 245, 6 + 2 * 245}));
  EXPECT_EQ(writes.size(), 6u + 3 * 245);
}

TEST_F(Engine, PlayableEffectsModulePlaysUntilTheSongComes) {
  S3mModule effects = effectsModule(2, 0);
  effects.patterns = {packPattern({{0, 6, s3mNote(4, 0), 1}})};
  writeModule("effects.s3m", effects);
  ASSERT_EQ(initSound(), 1);
  clearWrites();
  EXPECT_GT(runClock(0.2), 4);
  EXPECT_EQ(releases(6), 1);  // the effects module's note
  const std::string song = writeModule("adlib.s3m", oneOrderModule({{0, 2, s3mNote(4, 0), 1}}));
  loadModule(song.c_str());
  clearWrites();
  EXPECT_GT(runClock(0.2), 4);
  EXPECT_EQ(releases(2), 1);
  EXPECT_EQ(releases(6), 0);
}

TEST_F(Engine, WithoutASynthesiserNothingStarts) {
  SimOptions options;
  options.defaultKey = false;
  options.noFm = true;
  options.traceSink = &trace;
  platformStartSim(options, true);
  writeModule("effects.s3m", effectsModule(3, 0));
  EXPECT_EQ(initSound(), -1);
  EXPECT_EQ(songTables.periodTable[0], 0);
  EXPECT_TRUE(songTables.songFileName.empty());
  EXPECT_EQ(songTables.instrumentCount, 0);
  const size_t afterDetect = trace.size();
  EXPECT_EQ(runClock(1.0), 0);
  EXPECT_FALSE(musicTick());
  EXPECT_EQ(trace.size(), afterDetect);  // not a port touched since
}

TEST_F(Engine, MissingEffectsModuleCopiesNothingAndTheSongStartsTheClock) {
  songTables.adlibParams[71][0] = 0x99;
  EXPECT_EQ(initSound(), 1);
  EXPECT_TRUE(songTables.songFileName.empty());
  EXPECT_EQ(songTables.adlibParams[71][0], 0x99);
  EXPECT_EQ(runClock(0.5), 0);  // held: the first pause's event waits
  const std::string song = writeModule("adlib.s3m", oneOrderModule({{0, 0, s3mNote(4, 0), 1}}));
  loadModule(song.c_str());
  EXPECT_GT(runClock(0.5), 10);
  EXPECT_GE(releases(0), 1);
}

TEST_F(Engine, SongInstrumentsAboveItsOwnPlayTheEffects) {
  writeModule("effects.s3m", effectsModule(3));
  ASSERT_EQ(initSound(), 1);
  S3mModule song = oneOrderModule({{0, 0, s3mNote(4, 0), 72}, {0, 1, s3mNote(4, 0), 80}}, 1);
  song.instruments.push_back(testInstrument(0x30));
  loadModule(writeModule("adlib.s3m", song).c_str());
  EXPECT_EQ(songTables.instrumentCount, 3);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(songTables.adlibParams[70 + i][0], 0xC0 + i);  // the song left them alone
  }
  clearWrites();
  sequencerTick();
  const ChannelState& zero = songTables.channels[0];
  EXPECT_EQ(zero.currentPeriod, 7159);  // 1712 x 8363 / 2000: instrument 72's c2spd
  EXPECT_EQ(zero.currentVolume, 12);    // its default volume
  EXPECT_EQ(fmRegisters()[0x20], 0xC2);
  // Instrument 80 has no module behind it: all zeros, c2spd 0, period 0.
  EXPECT_EQ(songTables.channels[1].currentPeriod, 0);
  EXPECT_EQ(frequencyRegisters(1), (std::pair<int, int>{0x00, 0x20}));
}

TEST_F(Engine, EffectsCopyStopsAtInstrument100) {
  writeModule("effects.s3m", effectsModule(35));
  ASSERT_EQ(initSound(), 1);
  expectInstrumentCopied(30, 100);
  expectInstrumentCopied(29, 99);
  EXPECT_EQ(songTables.instrumentTable[100].c2spd, 30000);
}

TEST_F(Engine, StopEndsTheEventsAndClearsTheSynthesiser) {
  writeModule("effects.s3m", effectsModule(1));
  ASSERT_EQ(initSound(), 1);
  loadModule(writeModule("adlib.s3m", oneOrderModule({{0, 0, s3mNote(4, 0), 1}})).c_str());
  EXPECT_GT(runClock(0.3), 5);
  ASSERT_NE(fmRegisters()[0xB0], 0);
  stopMusic();
  EXPECT_EQ(runClock(1.0), 0);
  for (int reg = 0; reg <= 0xF4; ++reg) EXPECT_EQ(fmRegisters()[reg], 0) << reg;
}

}  // namespace
