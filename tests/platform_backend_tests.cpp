// The machine and its backend: what a backend is told through its table
// (the display after each change, the music queue's pauses), and the start-up
// order that lets a backend's first error line name the right program.
// Test file labels: web
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pc/machine.h"
#include "platform/platform.h"
#include "platform/player.h"
#include "platform/start.h"
#include "platform/test_hooks.h"

namespace {

// What a recording backend saw, on top of the simulated machine.
struct Seen {
  std::vector<bool> changes;                    // displayChanged's pixels flag, in order
  std::vector<int> pixelSeen;                   // the view's pixel (10, 20) at each change
  std::vector<int> redSeen;                     // the view's DAC entry 5 red at each change
  std::vector<std::pair<bool, double>> queued;  // musicQueued: pending, end
};

Seen seen;
Backend recording;

void recordDisplay(const DisplayView& display, bool pixels) {
  seen.changes.push_back(pixels);
  seen.pixelSeen.push_back(display.screen->pixels[20][10]);
  seen.redSeen.push_back(display.dac->entries[5][0]);
}

void recordQueue(const MusicQueue& queue) {
  seen.queued.emplace_back(queue.pending, queue.end);
}

void startRecording() {
  SimOptions options;
  options.defaultKey = false;
  platformStartSim(options, false);
  recording = *machine.backend;
  recording.display.changed = recordDisplay;
  recording.music.queued = recordQueue;
  machine.backend = &recording;
  seen = Seen{};
}

void writeEntry5(int red, int green, int blue) {
  portOut(dacWriteIndexPort, 5);
  portOut(dacDataPort, red);
  portOut(dacDataPort, green);
  portOut(dacDataPort, blue);
}

// Each display operation tells the backend once, after the change, with a
// view that already shows it; each DAC data write that changes a component
// tells it too, and one that changes nothing tells nothing.
TEST(BackendTable, DisplayChangesArriveWithTheChangedView) {
  startRecording();
  setGraphicsMode();
  fillRect(0, 0, 30, 30, 7);
  writeEntry5(0x11, 0x22, 0x33);
  writeEntry5(0x11, 0x22, 0x33);
  clearScreen();
  platformStop();
  const std::vector<bool> changes = {true, true, false, false, false, true};
  EXPECT_EQ(seen.changes, changes);
  const std::vector<int> pixels = {0, 7, 7, 7, 7, 0};
  EXPECT_EQ(seen.pixelSeen, pixels);
  ASSERT_EQ(seen.redSeen.size(), 6u);
  EXPECT_EQ(seen.redSeen[2], 0x11);
}

void noHandler() {}

// The backend learns of every queued pause and of the queue running out,
// with the end on the music timeline.
TEST(BackendTable, QueuedPausesAndTheirEndArriveThroughTheTable) {
  startRecording();
  setMusicHandler(noHandler);
  enableMusicEvent();
  const double start = machine.backend->music.now();
  playMusic("mbt255p=", 64);
  playMusic("mbt255p=", 32);
  const double end = start + musicPauseSeconds(255, 64) + musicPauseSeconds(255, 32);
  while (machine.backend->music.now() < end + 0.01) readClock();
  platformStop();
  ASSERT_EQ(seen.queued.size(), 3u);
  EXPECT_TRUE(seen.queued[0].first);
  EXPECT_NEAR(seen.queued[0].second, start + musicPauseSeconds(255, 64), 1e-9);
  EXPECT_TRUE(seen.queued[1].first);
  EXPECT_NEAR(seen.queued[1].second, end, 1e-9);
  EXPECT_FALSE(seen.queued[2].first);
}

// A table that fills nothing: every service of the machine still works,
// the clock reads 0, no key waits, the music never falls due and the
// player's controls answer "not reached".
TEST(BackendTable, AnEmptyTableDoesNothingAndAnswersNone) {
  static const Backend empty = {};
  machineReset("empty");
  machineAttach(&empty, true);
  portOut(fmIndexPort, 0x04);
  portOut(fmDataPort, 0x21);  // timer 1 started at chip time 0
  EXPECT_EQ(portIn(fmIndexPort) & 0xE0, 0x00) << "no chip time passes";
  setGraphicsMode();
  fillRect(0, 0, 640, 480, 3);
  portOut(dacWriteIndexPort, 3);
  portOut(dacDataPort, 63);
  printText("A");
  EXPECT_EQ(machine.screen.pixels[100][100], 3);
  EXPECT_EQ(readClock(), 0.0f);
  EXPECT_FALSE(takeKey());
  setMusicHandler(noHandler);
  enableMusicEvent();
  playMusic("mbt255p=", 64);
  for (int i = 0; i < 3; ++i) readClock();
  EXPECT_TRUE(machine.queue.pending) << "the music never falls due";
  EXPECT_FALSE(platformMusicQueueEmpty());
  EXPECT_EQ(platformMusicSeconds(), 0.0);
  platformRenderLimit(1.0);
  platformPauseAudio(true);
  EXPECT_FALSE(platformMusicLimitReached());
  setTextMode();
  machineReset("larktests");
}

// The backend is built after the machine knows its program: a line the
// backend prints while it starts names this run, not the one before it.
// Test labels: none (node's stderr cannot be read back from within)
TEST(StartUp, BackendErrorLinesNameTheProgramBeingStarted) {
  PlatformOptions options;
  options.simulated = true;
  options.bundledFiles = false;
  options.sim.defaultKey = false;
  std::string error;
  ASSERT_TRUE(platformStart("firstrun", options, true, nullptr, error)) << error;
  platformStop();
  options.sim.screenshots = {{0.0, "/nonexistent/folder/shot.png"}};
  testing::internal::CaptureStderr();
  const bool started = platformStart("secondrun", options, true, nullptr, error);
  platformStop();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(started);
  EXPECT_EQ(err,
            "secondrun: cannot write /nonexistent/folder/shot.png: No such file or directory\n");
}

}  // namespace
