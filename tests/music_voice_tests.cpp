// Voice output: base periods, note periods, and the registers a voice is
// programmed with.
// Test file labels: web
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "music/music.h"
#include "music/voice_output.h"
#include "support/music_fixture.h"

namespace {

class VoiceOutput : public MusicTest {
 protected:
  void SetUp() override {
    MusicTest::SetUp();
    fillPeriodTable();
    // Bytes 10h to 1Bh all differ, so a written value tells which instrument byte it came from.
    for (int k = 0; k < 12; ++k) songTables.adlibParams[1][k] = static_cast<uint8_t>(0x10 + k);
    // A c2spd of 8363 leaves the table's periods unscaled, which makes instrument 1 the neutral
    // case.
    songTables.instrumentTable[1] = {8363, 64};
  }
};

TEST(PeriodTable, TwelveSemitonesOfOctaveFour) {
  songTables = SongTables{};
  EXPECT_EQ(songTables.periodTable[0], 0);  // not started
  fillPeriodTable();
  // Each entry is 1712 / 2^(k/12), rounded to nearest: semitone 9 gives 1017.96, so 1018.
  const std::vector<int> expected = {1712, 1616, 1525, 1440, 1359, 1283,
                                     1211, 1143, 1078, 1018, 961,  907};
  EXPECT_EQ(std::vector<int>(songTables.periodTable, songTables.periodTable + 12), expected);
  // The tools' copy of the table is the one the engine computes.
  EXPECT_TRUE(std::equal(std::begin(basePeriods), std::end(basePeriods), songTables.periodTable));
}

TEST_F(VoiceOutput, NotePeriods) {
  songTables.instrumentTable[2].c2spd = 2 * 8363;
  songTables.instrumentTable[3].c2spd = 0;
  struct Case {
    int semitone, octave, instrument, period;
  };
  // Octave 4 is the table as it stands; each octave below doubles the period and each one above
  // halves it, so octave 0 gives 1712 * 16 = 27392. Twice the c2spd halves it too.
  for (const auto& [semitone, octave, instrument, period] : std::vector<Case>{
           {0, 4, 1, 1712},
           {9, 4, 1, 1018},
           {0, 0, 1, 27392},
           {11, 7, 1, 113},  // the remainder of the halving is dropped first
           {0, 3, 1, 3424},
           {0, 4, 2, 856},
           {5, 2, 3, 0},  // c2spd 0
       })
    EXPECT_EQ(notePeriod(semitone, octave, instrument), period)
        << semitone << " " << octave << " " << instrument;
}

TEST_F(VoiceOutput, NotePeriodOutsideTheTablesAndSixteenBits) {
  songTables.instrumentTable[2].c2spd = 1000;
  songTables.instrumentTable[3].c2spd = -1000;
  EXPECT_EQ(notePeriod(12, 4, 1), 0);  // no semitone 12
  EXPECT_EQ(notePeriod(15, 4, 1), 0);
  EXPECT_EQ(notePeriod(0, 4, 101), 0);  // no instrument 101
  EXPECT_EQ(notePeriod(0, 4, 0), 0);
  // Cut to sixteen bits, 229,079 would wrap to 32471 and look like a valid period, so the limit
  // must apply before narrowing.
  EXPECT_EQ(notePeriod(0, 0, 2), 32767);   // 229,079 saturated
  EXPECT_EQ(notePeriod(0, 0, 3), -32768);  // -229,079 saturated
  EXPECT_EQ(notePeriod(0, 4, 3), -14317);  // a negative c2spd, in range
}

TEST_F(VoiceOutput, PlayNoteWritesThirteenRegistersInOrder) {
  // Register B4h comes last because it holds the key-on bit: the operators, levels and low
  // frequency byte must be set before the voice sounds. At volume 64 the level bytes 12h and 13h
  // go out unchanged.
  playNote(4, operatorOffset[4], 1712, 1, 64);
  const std::vector<FmWrite> expected = {{0x29, 0x10}, {0x69, 0x14}, {0x89, 0x16}, {0xE9, 0x18 & 3},
                                         {0x2C, 0x11}, {0x6C, 0x15}, {0x8C, 0x17}, {0xEC, 0x19 & 3},
                                         {0xC4, 0x1A}, {0x49, 0x12}, {0x4C, 0x13}, {0xA4, 0x57},
                                         {0xB4, 0x31}};
  EXPECT_EQ(writes, expected);
}

TEST_F(VoiceOutput, PlayNoteFrequencyAndBlock) {
  struct Case {
    int period, a0, b0;
  };
  // In b0, 20h is key-on, the next three bits are the block and the lowest two the top of the
  // F-number: 31h means block 4 with F-number 157h. Halving the period raises only the block,
  // giving 35h.
  for (const auto& [period, a0, b0] : std::vector<Case>{
           {1712, 0x57, 0x31},
           {856, 0x57, 0x35},
           {27392, 0x58, 0x21},
           {144, 0xFE, 0x3D},
           {143, 0x01, 0x21},  // block 8 written as 0
           {113, 0x45, 0x21},  // B of octave 7: block 8 as well
           {0, 0x00, 0x20},    // keyed on, silent
           {-668, 0xF0, 0x21},
       }) {
    clearWrites();
    playNote(2, operatorOffset[2], period, 1, 64);
    ASSERT_EQ(writes.size(), 13u);
    EXPECT_EQ(writes[11], (FmWrite{0xA2, a0})) << period;
    EXPECT_EQ(writes[12], (FmWrite{0xB2, b0})) << period;
  }
}

TEST_F(VoiceOutput, PlayNoteWithoutAnInstrumentWritesNothing) {
  // Instruments run from 1 to 100, and each value here lies outside that range.
  for (int instrument : {0, -1, 101, 300}) playNote(0, 0, 1712, instrument, 64);
  EXPECT_TRUE(writes.empty());
}

TEST_F(VoiceOutput, VolumeScalesTotalLevelKeepingKeyScaleBits) {
  struct Case {
    int volume, level00, level14, level8A;
  };
  // The low six bits are attenuation, 0 loudest and 3Fh quietest, so lower volumes give larger
  // numbers. In 8Ah the key scale bit 80h stays set in every result, down to BFh.
  for (const auto& [volume, level00, level14, level8A] : std::vector<Case>{
           {64, 0x00, 0x14, 0x8A},
           {48, 0x10, 0x1E, 0x97},
           {32, 0x20, 0x29, 0xA4},
           {16, 0x30, 0x34, 0xB2},
           {1, 0x3F, 0x3F, 0xBF},
           {0, 0x3F, 0x3F, 0xBF},
       }) {
    for (const auto& [byte, level] : {std::pair{0x00, level00}, {0x14, level14}, {0x8A, level8A}}) {
      songTables.adlibParams[1][2] = static_cast<uint8_t>(byte);
      songTables.adlibParams[1][3] = static_cast<uint8_t>(byte);
      clearWrites();
      setVoiceVolume(operatorOffset[7], volume, 1);
      EXPECT_EQ(writes, (std::vector<FmWrite>{{0x51, level}, {0x54, level}}))
          << "volume " << volume << " byte " << byte;
    }
  }
}

TEST_F(VoiceOutput, VolumeAboveSixtyFourSpillsIntoKeyScaleBits) {
  songTables.adlibParams[1][2] = 0x00;
  songTables.adlibParams[1][3] = 0x3F;
  setVoiceVolume(0, 100, 1);
  // DDh is what -35 leaves in eight bits: the level has dropped below 0 and set the top two bits.
  // The second operator is already at 3Fh, with no loudness to scale.
  EXPECT_EQ(writes, (std::vector<FmWrite>{{0x40, 0xDD}, {0x43, 0x3F}}));
  clearWrites();
  setVoiceVolume(0, 64, 101);  // no instrument 101: nothing written
  EXPECT_TRUE(writes.empty());
}

TEST_F(VoiceOutput, ReleaseKeysOffAndAttenuatesBothOperators) {
  playNote(5, operatorOffset[5], 1712, 1, 64);
  clearWrites();
  releaseVoice(5, operatorOffset[5]);
  // Key-off only starts the release phase, so both levels go to FFh to silence what would still
  // ring.
  EXPECT_EQ(writes, (std::vector<FmWrite>{{0xB5, 0x00}, {0x4A, 0xFF}, {0x4D, 0xFF}}));
  clearWrites();
  releaseVoice(5, operatorOffset[5]);  // already silent: the same writes
  EXPECT_EQ(writes, (std::vector<FmWrite>{{0xB5, 0x00}, {0x4A, 0xFF}, {0x4D, 0xFF}}));
}

}  // namespace
