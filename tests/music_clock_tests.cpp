// The music clock over a long run: an hour of events, each delivered at the
// first clock read at which its pause has run out, and each event's register
// writes stamped where the nominal pauses (240 / (255 n) s each) put it.
// Test file labels: web
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "music/music.h"
#include "music/song_tables.h"
#include "platform/pc/machine.h"
#include "platform/platform.h"
#include "platform/sound/fm_synth.h"
#include "platform/start.h"
#include "platform/test_hooks.h"
#include "support/card_fixture.h"
#include "support/s3m_builder.h"

namespace {

constexpr double simStep = 1.0 / 128;

// What the run has seen so far, against the nominal timeline.
struct ClockCheck {
  std::array<long, 65> pauses{};  // pauses queued so far, by n
  double origin = 0;              // music time (s) at which the first pause was queued
  long double nominal = 0;        // origin + the pauses' nominal total: this event's due time
  double worstStamp = 0;          // samples: |write stamp - nominal position|
  double worstDrift = 0;          // samples: |music time of the write - nominal|
  double worstLate = 0;           // s: delivery after the due time
  double earliest = 0;            // s: delivery before it (never > 0)
  long events = 0;
  long writes = 0;
};

ClockCheck check;
Backend recording;

// The nominal time of all pauses counted so far: one product per length, so
// no rounding piles up over the hour.
long double nominalSeconds() {
  long double total = check.origin;
  for (int n = 1; n <= 64; ++n) total += check.pauses[n] * (240.0L / (255.0L * n));
  return total;
}

void onEvent(int pauseLength) {
  ++check.events;
  check.nominal = nominalSeconds();
  const double due = machine.handlerMusicTime;
  const double now = machine.backend->music.now();
  check.worstLate = std::max(check.worstLate, now - due);
  check.earliest = std::max(check.earliest, due - now);
  ++check.pauses[pauseLength];
}

// The tick's writes; those of the main flow (start-up, loads) are stamped
// at the current music time instead.
void onWrite(double at, int, int) {
  if (!machine.inHandler) return;
  ++check.writes;
  const double position = static_cast<double>(std::llround(at * fmSampleRate));
  const double exact = static_cast<double>(check.nominal * fmSampleRate);
  check.worstStamp = std::max(check.worstStamp, std::fabs(position - exact));
  check.worstDrift = std::max(check.worstDrift, std::fabs(at * fmSampleRate - exact));
}

// Speed 1, a note every fourth row and a new tempo every eighth, so the run
// meets many pause lengths and carried fractions, clamps included.
S3mModule tempoSong() {
  std::vector<S3mCell> cells;
  const int tempos[8] = {125, 32, 255, 99, 200, 3, 150, 61};
  for (int row = 0; row < 64; row += 4) cells.push_back({row, 0, s3mNote(4, row % 12), 1});
  for (int k = 0; k < 8; ++k) cells.push_back({8 * k, 1, -1, 0, -1, s3mCommand('T'), tempos[k]});
  S3mModule module;
  module.speed = 1;
  module.orders = {0};
  S3mInstrument ins;
  ins.adlib = {0x21, 0x21, 0x10, 0x00, 0xF4, 0xF4, 0x44, 0x44, 0, 0, 0x06};
  module.instruments = {ins};
  module.patterns = {packPattern(cells)};
  return module;
}

TEST(MusicClock, AnHourOfEventsStaysOnTheNominalPauses) {
  CardFolder folder;
  folder.write("song.s3m", buildS3m(tempoSong()));
  SimOptions options;
  options.step = simStep;
  options.defaultKey = false;
  platformStartSim(options, true);
  recording = *machine.backend;
  recording.music.fmSound = onWrite;
  machine.backend = &recording;
  check = ClockCheck{};
  songTables = SongTables{};
  musicTickObserver = onEvent;
  ASSERT_EQ(initSound("none.s3m"), 1);
  // initSound queued the first pause after detectFm's clock reads and read
  // the clock no more: the timeline starts at the present music time.
  check.origin = machine.backend->music.now();
  check.pauses[64] = 1;
  loadModule("song.s3m");
  while (machine.backend->music.now() < check.origin + 3600) readClock();
  musicTickObserver = nullptr;
  platformStop();

  std::printf(
      "%ld events, %ld writes; worst stamp %.3g samples, music time %.3g samples from "
      "the nominal position\n",
      check.events, check.writes, check.worstStamp, check.worstDrift);
  EXPECT_GT(check.events, 20000);
  for (const int n : {1, 6, 18, 23, 24, 37, 48}) EXPECT_GT(check.pauses[n], 0) << n;
  // Every write lands within one sample of where the nominal pauses put its
  // event, and each event came at the first clock read after it was due.
  EXPECT_LT(check.worstStamp, 1.0);
  EXPECT_LT(check.worstDrift, 0.01);
  EXPECT_LE(check.earliest, 0.0);
  EXPECT_LT(check.worstLate, simStep * 1.0001);
  // The last event falls in the last pause before the hour's end.
  const long double end = 3600.0L + check.origin;
  EXPECT_LE(check.nominal, end);
  EXPECT_GT(nominalSeconds(), end - simStep);
}

}  // namespace
