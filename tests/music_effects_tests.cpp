// Effect commands, tick by tick: volume slides, portamento, vibrato, the S
// sub-commands and the parameter memories.
// Test file labels: web
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "music/effects.h"
#include "music/music.h"
#include "music/sequencer.h"
#include "support/music_fixture.h"
#include "support/song_rows.h"

namespace {

// Plays small hand-built modules and checks what effect commands do to a channel after each
// sequencer tick. A test builds a module, hands it to startSong and steps it with sequencerTick or
// ticks, then reads the global songTables for volumes, periods and memories, or the captured FM
// writes for what reached the chip. State carries over from tick to tick, so the expected lists
// depend on order, and clearWrites has to come just before the ticks whose writes are counted.
constexpr int D = s3mCommand('D');
constexpr int E = s3mCommand('E');
constexpr int F = s3mCommand('F');
constexpr int H = s3mCommand('H');
constexpr int K = s3mCommand('K');
constexpr int S = s3mCommand('S');
constexpr int c7 = s3mNote(7, 0);  // period 214: neighbouring periods differ in F-number

class Effects : public MusicTest {
 protected:
  // The value after each of count sequencer ticks.
  std::vector<int> perTick(int count, const std::function<int()>& value) {
    std::vector<int> values;
    // The value is read after its tick, so element 0 already contains the work of the row's first
    // tick.
    for (int k = 0; k < count; ++k) {
      sequencerTick();
      values.push_back(value());
    }
    return values;
  }
  std::vector<int> volumes(int count, int c = 0) {
    return perTick(count, [c] { return songTables.channels[c].currentVolume; });
  }
  std::vector<int> periods(int count, int c = 0) {
    return perTick(count, [c] { return songTables.channels[c].currentPeriod; });
  }
};

// A note of instrument 1 at volume on channel 0, row 0, with a command.
S3mModule noteWith(int volume, int command, int info, int speed = 6,
                   std::vector<S3mCell> more = {}) {
  // Row, channel, note, instrument, volume, command and info, in that order; this cell goes in
  // ahead of the cells in more.
  more.insert(more.begin(), {0, 0, s3mNote(4, 0), 1, volume, command, info});
  return oneOrderModule(more, speed);
}

TEST_F(Effects, VolumeSlidesTickByTick) {
  struct Case {
    int volume, info;
    std::vector<int> expected;
  };
  // Each row lasts six ticks, so one list covers it exactly. The results stay within 0 to 64: 60
  // with 0x40 stops at 64, and 64 with 0x0F falls by 15 a tick to 4, then 0. 0xFF reaches 64 on
  // the first tick instead of adding 15.
  for (const auto& [volume, info, expected] : std::vector<Case>{
           {64, 0x04, {60, 56, 52, 48, 44, 40}},  // also on the tick that strikes
           {10, 0x40, {14, 18, 22, 26, 30, 34}},
           {60, 0x40, {64, 64, 64, 64, 64, 64}},
           {40, 0xF3, {37, 37, 37, 37, 37, 37}},  // fine down, once per row
           {40, 0x3F, {43, 43, 43, 43, 43, 43}},  // fine up
           {40, 0xF0, {40, 40, 40, 40, 40, 40}},
           {10, 0xFF, {64, 64, 64, 64, 64, 64}},
           {64, 0x0F, {49, 34, 19, 4, 0, 0}},
           {10, 0x35, {13, 16, 19, 22, 25, 28}},  // the low bits are ignored
       }) {
    startSong(noteWith(volume, D, info));
    EXPECT_EQ(volumes(6), expected) << std::hex << info;
  }
}

TEST_F(Effects, VolumeSlideIsSentEveryTick) {
  startSong(noteWith(40, D, 0xF0));
  sequencerTick();
  // Drops the writes of the striking tick, so the counts below come from the slide alone. 0xF0
  // leaves the volume at 40, yet both level registers are written again on each tick.
  clearWrites();
  ticks(2);
  EXPECT_EQ(writesTo(0x40), 2);
  EXPECT_EQ(writesTo(0x43), 2);
}

TEST_F(Effects, VolumeSlideMemoryIsSharedWithK) {
  startSong(noteWith(
      64, D, 0x04, 2,
      {{1, 0, -1, 0, -1, D, 0x00}, {2, 0, -1, 0, -1, K, 0x03}, {3, 0, -1, 0, -1, D, 0x00}}));
  // Two ticks per row: D04 gives 60, 56; D00 reuses 4 for 52, 48; K03 stores 3 for 45, 42; the
  // last D00 picks up that 3 for 39, 36.
  EXPECT_EQ(volumes(8), (std::vector<int>{60, 56, 52, 48, 45, 42, 39, 36}));
  EXPECT_EQ(songTables.channels[0].volumeSlideMemory, 3);
}

TEST_F(Effects, SlideWithoutAnInstrumentDoesNothing) {
  startSong(oneOrderModule({{0, 2, -1, 0, 30, D, 0x04}}));
  // The cell's volume of 30 is not taken over either, as the channel has had no instrument.
  EXPECT_EQ(volumes(6, 2), (std::vector<int>(6, 0)));
  EXPECT_TRUE(writes.empty());
}

TEST_F(Effects, PortamentoMovesThePeriodFourTimesTheParameter) {
  startSong(noteWith(64, E, 0x10, 3, {{1, 0, -1, 0, -1, F, 0x00}, {2, 0, -1, 0, -1, E, 0xF2}}));
  // 0x10 moves 16 x 4 = 64 a tick, up in period for E and down for F, whose 00 takes E's
  // parameter. 0xF2 has no fine meaning here: 242 x 4 = 968, and 1712 + 968 = 2680.
  EXPECT_EQ(periods(7), (std::vector<int>{1776, 1840, 1904, 1840, 1776, 1712, 2680}));
  EXPECT_EQ(songTables.channels[0].portamentoMemory, 0xF2);
  EXPECT_EQ(frequencyRegisters(0), frequencyOf(2680, 1));
}

TEST_F(Effects, PortamentoSaturatesAtTheSixteenBitLimits) {
  startSong(oneOrderModule({{0, 0, s3mNote(0, 0), 1, -1, E, 0xFF}}, 8));
  // The note starts at 27392 and gains 255 x 4 = 1020 a tick; 32492 + 1020 would be 33512, so it
  // is held at 32767.
  EXPECT_EQ(periods(8), (std::vector<int>{28412, 29432, 30452, 31472, 32492, 32767, 32767, 32767}));
  S3mModule down = oneOrderModule({{0, 0, s3mNote(4, 0), 1, -1, F, 0xFF}}, 40);
  startSong(down);
  const std::vector<int> values = periods(40);
  // This is -328: a slide passes through zero without stopping. Forty steps would reach -39088,
  // which is why the last value sits at the lower limit.
  EXPECT_EQ(values[1], 1712 - 2 * 1020);
  EXPECT_EQ(values.back(), -32768);
}

TEST_F(Effects, VibratoOffsetsFromAFreshStart) {
  startSong(oneOrderModule({{0, 0, c7, 1, -1, H, 0x48}}));
  // Waveform value x depth 8 / 32, rounded down, at positions 0, 4, 8 and so on: position 4 gives
  // 98 x 8 / 32 = 24. The position advances after use, so the one read back is a step ahead of the
  // one heard.
  const std::vector<int> offsets = {0, 24, 45, 59, 63, 59};
  for (size_t k = 0; k < offsets.size(); ++k) {
    sequencerTick();
    const ChannelState& ch = songTables.channels[0];
    EXPECT_EQ(ch.currentPeriod, 214);  // the period itself stays
    EXPECT_EQ(ch.vibratoPosition, 4 * static_cast<int>(k + 1));
    EXPECT_EQ(frequencyRegisters(0), frequencyOf(214 + offsets[k], 1)) << k;
  }
}

TEST_F(Effects, VibratoEndsOnThePlainPeriodAndRestartsFromZero) {
  startSong(oneOrderModule({{0, 0, c7, 1, -1, H, 0x48}, {2, 0, -1, 0, -1, H, 0x00}}, 2));
  ticks(2);
  EXPECT_EQ(songTables.channels[0].vibratoState, 2);
  // Leaves just the writes of row 1's first tick, where the plain period is sent once.
  clearWrites();
  sequencerTick();  // row 1: no vibrato
  EXPECT_EQ(songTables.channels[0].vibratoState, 0);
  EXPECT_EQ(writesTo(0xB0), 1);
  EXPECT_EQ(frequencyRegisters(0), frequencyOf(214, 1));
  ticks(2);  // row 2: H00 takes the memory and starts at position 0 again
  EXPECT_EQ(songTables.channels[0].vibratoPosition, 4);
  EXPECT_EQ(frequencyRegisters(0), frequencyOf(214, 1));
  sequencerTick();
  EXPECT_EQ(frequencyRegisters(0), frequencyOf(214 + 24, 1));
}

TEST_F(Effects, KGoesOnWithTheVibratoAndSlidesWithTheMemory) {
  startSong(oneOrderModule(
      {{0, 0, c7, 1, 64, D, 0x02}, {1, 0, -1, 0, -1, H, 0x48}, {2, 0, -1, 0, -1, K, 0x00}}, 3));
  // Row 0 slides 64 down to 58 in three ticks, and row 1 moves the vibrato to 3 x 4 = 12. K00 then
  // sounds position 12, 236 x 8 / 32 = 59.
  ticks(6);
  EXPECT_EQ(songTables.channels[0].vibratoPosition, 12);
  EXPECT_EQ(songTables.channels[0].currentVolume, 58);
  sequencerTick();  // K00: position 12 goes on, the slide takes memory 2
  EXPECT_EQ(songTables.channels[0].vibratoPosition, 16);
  EXPECT_EQ(songTables.channels[0].currentVolume, 56);
  EXPECT_EQ(frequencyRegisters(0), frequencyOf(214 + 59, 1));
  EXPECT_EQ(songTables.channels[0].vibratoMemory, 0x48);
}

TEST(VibratoWaveform, SineValuesAndTheReset) {
  const std::vector<int> quarter = {0,   25,  50,  74,  98,  120, 142, 162, 180,
                                    197, 212, 225, 236, 244, 250, 254, 255};
  for (int p = 0; p <= 16; ++p) {
    // vibratoWaveform takes its position by reference and may change it, so it needs a variable of
    // that exact type.
    auto position = static_cast<int16_t>(p);
    EXPECT_EQ(vibratoWaveform(position), quarter[static_cast<size_t>(p)]) << p;
    // The second quarter mirrors the first around 16, and the half from 32 on repeats the values
    // negated.
    position = static_cast<int16_t>(32 - p);
    EXPECT_EQ(vibratoWaveform(position), quarter[static_cast<size_t>(p)]) << 32 - p;
    position = static_cast<int16_t>(32 + p);
    EXPECT_EQ(vibratoWaveform(position), p == 0 ? 0 : -quarter[static_cast<size_t>(p)]);
  }
  for (const auto& [p, value] : std::vector<std::pair<int16_t, int>>{{48, -255}, {63, -25}}) {
    int16_t position = p;
    EXPECT_EQ(vibratoWaveform(position), value);
    EXPECT_EQ(position, p);
  }
  for (int p : {64, 65, 78}) {
    auto position = static_cast<int16_t>(p);
    EXPECT_EQ(vibratoWaveform(position), 0);
    EXPECT_EQ(position, 0);  // written back
  }
}

TEST_F(Effects, VibratoRateFiveCyclesInThirteenTicks) {
  startSong(oneOrderModule({{0, 0, c7, 1, -1, H, 0x51}}, 14));
  const std::vector<int> positions =
      perTick(14, [] { return songTables.channels[0].vibratoPosition; });
  // Position 65 is past the end of the wave, so tick 14 resets it to 0 and then adds 5. The row's
  // 14 ticks keep the command running throughout.
  EXPECT_EQ(positions, (std::vector<int>{5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 5}));
}

TEST_F(Effects, NoteCutReleasesOnItsTick) {
  startSong(noteWith(64, S, 0xC2));
  // Striking a note counts as one release, so the cut on tick 2 brings the total to 2.
  EXPECT_EQ(perTick(4, [this] { return releases(0); }), (std::vector<int>{1, 1, 2, 2}));
  startSong(noteWith(64, S, 0xC0));
  sequencerTick();
  EXPECT_EQ(releases(0), 2);  // struck and cut on tick 0
  EXPECT_EQ(writes.back(), (FmWrite{0x43, 0xFF}));
}

TEST_F(Effects, NoteDelayStrikesOnItsTick) {
  startSong(noteWith(64, S, 0xD2));
  // No release before tick 2 shows that the channel is left alone until the delayed strike.
  EXPECT_EQ(perTick(4, [this] { return releases(0); }), (std::vector<int>{0, 0, 1, 1}));
}

TEST_F(Effects, PatternDelayRepeatsTheRow) {
  std::vector<S3mCell> cells;
  for (int c = 0; c <= 8; ++c)
    if (c != 4) cells.push_back({0, c, s3mNote(4, 0), 1, 64});
  // Added last so that indexes 6 and 7 stay channels 7 and 8, shifted down by one because channel
  // 4 was skipped.
  cells.push_back({0, 4, -1, 0, -1, S, 0xE2});
  cells[6].command = D;  // channel 7: slides on every tick of every pass
  cells[6].info = 0x02;
  cells[7].command = D;  // channel 8: a fine slide, once per pass
  cells[7].info = 0xF2;
  startSong(oneOrderModule(cells, 3));
  ticks(8);
  EXPECT_EQ(songTables.currentRow, 0);
  sequencerTick();
  EXPECT_EQ(songTables.currentRow, 1);                        // three passes of three ticks
  for (int c : {0, 1, 2, 3}) EXPECT_EQ(releases(c), 2) << c;  // before channel 4 on pass 2
  for (int c : {5, 6, 7, 8}) EXPECT_EQ(releases(c), 1) << c;
  EXPECT_EQ(releases(4), 0);
  // The slide runs on all 3 x 3 = 9 ticks, ending at 46, while the fine slide acts once in each of
  // three passes and ends at 58.
  EXPECT_EQ(songTables.channels[7].currentVolume, 64 - 2 * 9);
  EXPECT_EQ(songTables.channels[8].currentVolume, 64 - 2 * 3);
  EXPECT_EQ(songTables.patternDelay, 0);
  EXPECT_EQ(songTables.patternDelayLength, 0);
}

TEST_F(Effects, FirstLoopCountOfARowIsKept) {
  S3mModule module = oneOrderModule({}, 1);
  module.patterns = {taggedPattern(
      1, {{0, 1, -1, 0, -1, S, 0xB2}, {0, 3, -1, 0, -1, S, 0xB3}, {0, 0, -1, 0, -1, S, 0xB0}})};
  startSong(module);
  // Row 0 plays once and repeats twice, following channel 1's count of 2; channel 3's count of 3
  // would have given a fourth pass.
  EXPECT_EQ(playRows(5), (std::vector<PlayedRow>{{1, 0}, {1, 0}, {1, 0}, {1, 1}, {1, 2}}));
}

}  // namespace
