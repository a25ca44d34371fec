// larkcard run as a program on the simulated machine: the FM ports and the
// music events in its trace, the same trace and audio on every run, no
// synthesiser with --no-fm (and then the card's own lines are larkmute's),
// and the run's audio in virtual time equal to the player's render.
// Test file labels: none
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "music/music.h"
#include "platform/platform.h"
#include "platform/player.h"
#include "platform/start.h"
#include "platform/test_hooks.h"
#include "support/card_fixture.h"
#include "support/player_song.h"
#include "support/program_run.h"

namespace {

const std::string larkcard = programPath("larkcard");

const uint8_t colours[16][3] = {{0, 0, 0},      {10, 20, 30},   {40, 50, 60},    {70, 80, 90},
                                {100, 0, 0},    {0, 100, 0},    {0, 0, 100},     {5, 5, 5},
                                {60, 60, 0},    {0, 60, 60},    {60, 0, 60},     {200, 200, 200},
                                {150, 100, 50}, {50, 100, 150}, {255, 255, 255}, {1, 1, 1}};

// The card's files, its song (the player's test song) and effects module.
struct CardSongFolder : CardFolder {
  CardSongFolder() {
    writeCard(colours);
    write("adlib.s3m", buildS3m(playerSong()));
    write("effects.s3m", buildS3m(playerEffects()));
  }
};

std::vector<std::string> traceOf(const std::string& program, std::vector<std::string> args) {
  args.insert(args.end(), {"--trace", "trace.txt"});
  const ProgramResult run = runProgram(program, args);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  return splitLines(readText("trace.txt"));
}

bool isFmLine(const std::string& line) {
  const std::string op = afterTime(line);
  return op.rfind("out 388", 0) == 0 || op.rfind("out 389", 0) == 0 || op.rfind("in 388", 0) == 0;
}

// The lines of writeFmRegister(reg, value) as the ports see them, the status
// reads giving status.
std::vector<std::string> fmWrite(int reg, int value, const char* status = "00") {
  char index[16], data[16];
  std::snprintf(index, sizeof index, "out 388 %02x", reg);
  std::snprintf(data, sizeof data, "out 389 %02x", value);
  const std::string read = std::string("in 388 ") + status;
  return {index, read, data, read};
}

// detectFm's port accesses: timers stopped and flags cleared, status, timer
// 1 preset and started, two clock reads, status, stopped and cleared again.
// status is what the port reads throughout, raised what it reads once timer
// 1 has run out, until the mask of 04h = 60h clears the flag.
std::vector<std::string> detection(const char* status, const char* raised) {
  std::vector<std::string> lines;
  auto add = [&](const std::vector<std::string>& more) {
    lines.insert(lines.end(), more.begin(), more.end());
  };
  add(fmWrite(0x04, 0x60, status));
  add(fmWrite(0x04, 0x80, status));
  lines.push_back(std::string("in 388 ") + status);
  add(fmWrite(0x02, 0xFF, status));
  add(fmWrite(0x04, 0x21, status));
  lines.push_back(std::string("in 388 ") + raised);
  auto stop = fmWrite(0x04, 0x60, status);
  stop[1] = std::string("in 388 ") + raised;
  add(stop);
  add(fmWrite(0x04, 0x80, status));
  return lines;
}

std::vector<std::string> operations(const std::vector<std::string>& lines, size_t count) {
  std::vector<std::string> ops;
  for (size_t k = 0; k < std::min(count, lines.size()); ++k) ops.push_back(afterTime(lines[k]));
  return ops;
}

TEST(LarkcardSim, SameOptionsGiveTheSameTraceAndAudio) {
  CardSongFolder folder;
  const std::vector<std::string> args = {"--sim", "--key-at", "4", "--wav", "run.wav"};
  const auto first = traceOf(larkcard, args);
  const std::string firstAudio = readText("run.wav");
  const auto second = traceOf(larkcard, args);
  EXPECT_GT(first.size(), 1000u);
  EXPECT_EQ(first, second);
  EXPECT_EQ(readText("run.wav"), firstAudio);
  EXPECT_GT(firstAudio.size(), 44u + 2 * 4 * 49716);
}

// The trace shows detectFm on the ports, then the engine's start, and one
// event line per music event, each at the first clock read after its pause
// ran out; every tick's register writes follow its event line.
TEST(LarkcardSim, FmPortsAndMusicEventsAreTraced) {
  CardSongFolder folder;
  const auto lines = traceOf(larkcard, {"--sim", "--key-at", "3"});
  const auto detect = detection("00", "c0");
  EXPECT_EQ(operations(lines, detect.size()), detect);
  // The wait is two clock reads: the second status read comes 2 steps later.
  ASSERT_GT(lines.size(), detect.size());
  EXPECT_EQ(lines[20].substr(0, 11), "1000.001953");
  const auto events = linesWith(lines, "event");
  // Order 0 at tempo 255 gives 21 events of 1/48 after the first 1/64
  // pause, which was queued after the two reads (1/1024 s each).
  ASSERT_GT(events.size(), 21u);
  const double step = 1.0 / 1024;
  for (size_t k = 0; k < 21; ++k) {
    const double due = 2 * step + 240.0 / (255 * 64) + static_cast<double>(k) * 240.0 / (255 * 48);
    const double at = timeOf(events[k]) - 1000;
    EXPECT_GE(at, due - 1e-6) << "event " << k + 1;
    EXPECT_LT(at, due + step + 1e-6) << "event " << k + 1;
  }
  // From the first event on, FM accesses come in the handler only (right
  // after an event line), until the card's end: stopMusic silences the chip.
  std::vector<size_t> fm;
  for (size_t k = 0; k < lines.size(); ++k)
    if (isFmLine(lines[k])) fm.push_back(k);
  ASSERT_GT(fm.size(), 4u * 245);
  const size_t silence = fm[fm.size() - 4 * 245];
  for (int reg = 0; reg <= 0xF4; ++reg) {
    const auto expected = fmWrite(reg, 0);
    for (size_t i = 0; i < 4; ++i)
      EXPECT_EQ(afterTime(lines[fm[fm.size() - 4 * 245 + 4 * static_cast<size_t>(reg) + i]]),
                expected[i]);
  }
  size_t k = 0;
  while (afterTime(lines[k]) != "event") ++k;
  bool inTick = false;
  for (; k < silence; ++k) {
    if (afterTime(lines[k]) == "event")
      inTick = true;
    else if (!isFmLine(lines[k]))
      inTick = false;
    else
      EXPECT_TRUE(inTick) << "line " << k + 1 << ": " << lines[k];
  }
  for (k = silence; k < lines.size(); ++k) EXPECT_NE(afterTime(lines[k]), "event");
  EXPECT_EQ(afterTime(lines.back()), "mode text");
}

// With --no-fm nothing answers at the FM ports: detectFm reads FFh and fails,
// the engine touches the ports no more, no event comes, and the rest of the
// trace is larkmute's, shifted by detectFm's two clock reads.
TEST(LarkcardSim, NoFmRunsSilentAsTheMuteCard) {
  CardSongFolder folder;
  const double step = 1.0 / 1024;
  const auto card = traceOf(larkcard, {"--sim", "--no-fm", "--key-at", "9", "--wav", "run.wav"});
  const auto detect = detection("ff", "ff");
  EXPECT_EQ(operations(card, detect.size()), detect);
  std::vector<std::string> cardLines;
  std::copy_if(card.begin(), card.end(), std::back_inserter(cardLines),
               [](const std::string& line) { return !isFmLine(line); });
  EXPECT_EQ(card.size() - cardLines.size(), detect.size());
  EXPECT_TRUE(linesWith(card, "event").empty());
  char start[32], key[32];
  std::snprintf(start, sizeof start, "%.10f", 1000 + 2 * step);
  std::snprintf(key, sizeof key, "%.10f", 9 - 2 * step);
  const auto mute = traceOf(programPath("larkmute"), {"--sim-start", start, "--key-at", key});
  EXPECT_GT(mute.size(), 1000u);
  EXPECT_EQ(cardLines, mute);
  // The run's audio: silence as long as the run.
  const std::vector<int16_t> audio = readWavSamples("run.wav");
  EXPECT_EQ(static_cast<double>(audio.size()), std::round((timeOf(card.back()) - 1000) * 49716));
  EXPECT_TRUE(std::all_of(audio.begin(), audio.end(), [](int16_t s) { return s == 0; }));
}

// The engine's start and the song on a bare simulated machine, the clock
// read until seconds of music have passed; its audio.
std::vector<int16_t> engineAlone(double step, double seconds) {
  SimOptions options;
  options.step = step;
  options.defaultKey = false;
  options.wavPath = "alone.wav";
  platformStartSim(options, true);
  songTables = SongTables{};
  EXPECT_EQ(initSound(), 1);
  loadModule("adlib.s3m");
  while (platformMusicSeconds() < seconds) readClock();
  stopMusic();
  platformStop();
  return readWavSamples("alone.wav");
}

// --wav writes the run's audio in virtual time: as long as the run, the
// first note at the first event's sample, and the music as the engine plays
// it without the card around it (the card's own steps change nothing).
TEST(LarkcardSim, RunAudioFollowsVirtualTime) {
  CardSongFolder folder;
  const double step = 1.0 / 1024;
  const auto lines = traceOf(larkcard, {"--sim", "--key-at", "6", "--wav", "card.wav"});
  const std::vector<int16_t> card = readWavSamples("card.wav");
  EXPECT_NEAR(static_cast<double>(card.size()), (timeOf(lines.back()) - 1000) * 49716, 0.5);
  const auto sound = std::find_if(card.begin(), card.end(), [](int16_t s) { return s != 0; });
  EXPECT_EQ(sound - card.begin(), std::lround((2 * step + 240.0 / (255 * 64)) * 49716));
  const std::vector<int16_t> alone = engineAlone(step, 5);
  ASSERT_GE(alone.size(), 5u * 49716);
  ASSERT_GE(card.size(), alone.size());
  const auto [differs, _] = std::mismatch(alone.begin(), alone.end(), card.begin());
  EXPECT_EQ(differs - alone.begin(), static_cast<long>(alone.size())) << "first difference";
}

// Every load holds the music event; only a loaded song whose first order
// plays releases it. Without one the card runs silent: no event ever comes,
// and the ports see detectFm, the four silences of the start and the song
// load, and stopMusic's silence.
TEST(LarkcardSim, LoadsHoldTheEventUntilASongPlays) {
  S3mModule unplayable = playerSong();
  unplayable.orders = {255, 0};
  struct Case {
    const char* what;
    bool effects;
    int song;  // 0: no adlib.s3m, 1: the song, 2: first order 255
    bool events;
  };
  for (const Case& c : {Case{"no song", true, 0, false}, Case{"song ends at once", true, 2, false},
                        Case{"no effects module", false, 1, true}}) {
    SCOPED_TRACE(c.what);
    CardFolder folder;
    folder.writeCard(colours);
    if (c.effects) folder.write("effects.s3m", buildS3m(playerEffects()));
    if (c.song) folder.write("adlib.s3m", buildS3m(c.song == 1 ? playerSong() : unplayable));
    const auto lines = traceOf(larkcard, {"--sim", "--key-at", "2"});
    EXPECT_EQ(linesWith(lines, "event").empty(), !c.events);
    const long fmLines = std::count_if(lines.begin(), lines.end(), isFmLine);
    if (!c.events) {
      EXPECT_EQ(fmLines, 26 + 5 * 4 * 245);
    }
  }
}

}  // namespace
