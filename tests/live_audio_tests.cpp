// The live machine's audio device over runs in one program: a run ends
// with the sound faded out and the device paused and left open (closing it
// would wait out SDL's drain), unless its driver writes a file, which only
// closing completes; the next start closes a device left open before it
// opens its own. SDL's dummy and disk drivers stand in for a sound card.
// Test file labels: threads
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/live/live_audio.h"
#include "platform/live/live_backend.h"
#include "support/card_fixture.h"
#include "support/program_run.h"

namespace {

TEST(LiveAudio, ARunEndsWithTheDeviceLeftOpenOrClosedAndTheNextStartClosesIt) {
  CardFolder folder;
  const std::string diskFile = folder.path + "/audio.raw";
  setenv("SDL_DISKAUDIOFILE", diskFile.c_str(), 1);
  struct Run {
    const char* driver;
    bool leftOpen;
  };
  // dummy twice: the second start closes the first run's device.
  const std::vector<Run> runs = {
      {"dummy", true}, {"dummy", true}, {"disk", false}, {"dummy", true}};
  LiveOptions options;
  options.window = false;
  for (const Run& run : runs) {
    SCOPED_TRACE(run.driver);
    setenv("SDL_AUDIODRIVER", run.driver, 1);
    bool fmPresent = false;
    std::string error;
    const Backend* backend = liveBackend("larktests", options, true, fmPresent, error);
    ASSERT_NE(backend, nullptr) << error;
    ASSERT_TRUE(fmPresent) << "no audio device opened";
    EXPECT_FALSE(liveAudioLeftOpen());
    // A tone on channel 0, so that the end has a sound to fade.
    for (const auto& [reg, value] : std::vector<std::pair<int, int>>{{0x20, 0x01},
                                                                     {0x23, 0x01},
                                                                     {0x40, 0x3F},
                                                                     {0x43, 0x00},
                                                                     {0x60, 0xF0},
                                                                     {0x63, 0xF0},
                                                                     {0x80, 0x00},
                                                                     {0x83, 0x00},
                                                                     {0xA0, 0x41},
                                                                     {0xB0, 0x32}})
      backend->music.fmSound(0, reg, value);
    backend->music.start();
    // The loop finds no music due yet, so the device plays.
    EXPECT_FALSE(backend->music.due(3600));
    for (int i = 0; i < 400 && backend->music.seconds() < 0.1; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GE(backend->music.seconds(), 0.1) << "the device took no samples";
    backend->stop(DisplayView{});
    EXPECT_EQ(liveAudioLeftOpen(), run.leftOpen);
    if (!run.leftOpen) {
      // Closed: the file holds the tone, faded to silence at its end.
      const std::vector<int16_t> samples = readRawSamples(diskFile);
      ASSERT_GE(samples.size(), 4971u);
      int loudest = 0;
      for (size_t i = 0; i < 4971; ++i) loudest = std::max(loudest, std::abs(samples[i]));
      EXPECT_GT(loudest, 1000) << "no tone in the file";
      EXPECT_EQ(samples.back(), 0) << "the file does not end in silence";
    }
  }
  liveAudioRelease();
  EXPECT_FALSE(liveAudioLeftOpen());
}

}  // namespace
