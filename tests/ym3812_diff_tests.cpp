// The YM3812 core against the reference generator, sample for sample: the
// card's song with its sound effects over its loop, real modules, and random
// register streams over every register. A failure names the first differing
// sample, the writes before it and the core's sounding operators.
// Test file labels: none
#include <gtest/gtest.h>

#include <string>

#include "support/card_fixture.h"
#include "support/opl_diff.h"
#include "support/player_song.h"

namespace {

void expectIdentical(const CoreDiff& diff, const std::string& what) {
  EXPECT_GT(diff.samples, 0) << what;
  EXPECT_EQ(diff.differing, 0) << what << ": " << diff.differing << " of " << diff.samples
                               << " samples differ (peak " << diff.peakDb << " dBFS, RMS "
                               << diff.rmsDb << " dBFS)\n"
                               << diff.firstReport;
}

// Engine writes of a song until past its loop; the stream must reach the loop.
void expectSongIdentical(const std::string& song, const std::string& effects, double maxSeconds,
                         bool mustLoop) {
  double seconds = 0;
  bool looped = false;
  const auto writes = engineWrites(song, effects, 5.0, maxSeconds, seconds, looped);
  if (mustLoop) {
    EXPECT_TRUE(looped) << song << " did not come back to an earlier order";
  }
  ASSERT_GT(writes.size(), 100u) << song;
  expectIdentical(compareCores(writes, static_cast<int64_t>(seconds * 49716)), song);
}

TEST(Ym3812Diff, TheCardsSongAndEffectsOverTheLoop) {
  expectSongIdentical(LARK_ASSETS "/adlib.s3m", LARK_ASSETS "/effects.s3m", 400, true);
}

TEST(Ym3812Diff, TheTestSongWithItsEffects) {
  CardFolder folder;
  folder.write("song.s3m", buildS3m(playerSong()));
  folder.write("effects.s3m", buildS3m(playerEffects()));
  expectSongIdentical(folder.path + "/song.s3m", folder.path + "/effects.s3m", 60, true);
}

// The modules of tests/data/corpus, each for up to a minute.
class CorpusDiff : public ::testing::TestWithParam<const char*> {};

TEST_P(CorpusDiff, MatchesTheReference) {
  expectSongIdentical(std::string(LARK_TEST_DATA) + "/corpus/" + GetParam(),
                      LARK_ASSETS "/effects.s3m", 60, false);
}

INSTANTIATE_TEST_SUITE_P(Modules, CorpusDiff,
                         ::testing::Values("adlibsp.s3m", "mpt_AdlibZeroVolumeNote.s3m",
                                           "mpt_NOP.s3m", "mpt_RetrigSlide.s3m",
                                           "mpt_TonePortamentoWithAdlibNote.s3m"));

// Random streams: every register, 01h toggled, rhythm mode.
class RandomDiff : public ::testing::TestWithParam<uint32_t> {};

void expectRandomIdentical(uint32_t seed, int writes, bool bySample = false) {
  int64_t samples = 0;
  const auto stream = randomWrites(seed, writes, samples);
  expectIdentical(compareCores(stream, samples, bySample),
                  "seed " + std::to_string(seed) + (bySample ? ", a sample per call" : ""));
}

TEST_P(RandomDiff, MatchesTheReference) {
  expectRandomIdentical(GetParam(), 3000);
}

// One sample per call takes the core's other path through its renderer.
TEST_P(RandomDiff, MatchesTheReferenceASamplePerCall) {
  expectRandomIdentical(GetParam(), 3000, true);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomDiff, ::testing::Range(1u, 13u));

// The long run (ctest label long, left out of the presets' runs): many more
// and longer streams, a few minutes of audio each.
// Test labels: long
TEST(Ym3812LongDiff, RandomStreams) {
  for (uint32_t seed = 1000; seed < 1040; ++seed) expectRandomIdentical(seed, 30000);
}

}  // namespace
