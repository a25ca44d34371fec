// The audio timeline and a recorder's hooks on the simulated machine: the
// render limit caps every render, a sink hears exactly what the WAV file
// holds, and frames come at their moments with the display of that moment.
// Test file labels: none
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/pc/machine.h"
#include "platform/platform.h"
#include "platform/sound/audio_timeline.h"
#include "platform/start.h"
#include "platform/test_hooks.h"
#include "support/card_fixture.h"
#include "support/program_run.h"

namespace {

void keep(void* context, const int16_t* samples, int count) {
  auto* kept = static_cast<std::vector<int16_t>*>(context);
  kept->insert(kept->end(), samples, samples + count);
}

// A steady tone on voice 0: a silent modulator, a sustained carrier at full
// level, keyed on.
const int toneWrites[][2] = {{0x20, 0x21}, {0x23, 0x21}, {0x40, 0x3F}, {0x43, 0x00},
                             {0x60, 0x00}, {0x63, 0xF0}, {0x80, 0x0F}, {0x83, 0x0F},
                             {0xC0, 0x00}, {0xA0, 0x44}, {0xB0, 0x32}};

int loudest(const std::vector<int16_t>& samples, size_t from, size_t to) {
  int peak = 0;
  for (size_t i = from; i < std::min(to, samples.size()); ++i)
    peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
  return peak;
}

TEST(AudioTimeline, TheLimitCapsEveryRenderAndTheSinkHearsTheFile) {
  CardFolder folder;
  std::vector<int16_t> heard;
  AudioTimeline timeline;
  ASSERT_TRUE(audioOpen(timeline, true, "sound.wav", AudioSink{keep, &heard}));
  const double keyOn = 100.0 / fmSampleRate;
  for (const auto& [reg, value] : toneWrites)
    audioWrite(timeline, reg == 0xB0 ? keyOn : 0.0, reg, value);
  timeline.limit = 3000;
  EXPECT_EQ(audioRenderUpTo(timeline, 1000), 1000);
  EXPECT_EQ(audioRenderUpTo(timeline, 5000), 2000);
  EXPECT_EQ(audioRenderUpTo(timeline, 6000), 0);
  EXPECT_EQ(timeline.position, 3000);
  EXPECT_DOUBLE_EQ(audioSeconds(timeline), 3000.0 / fmSampleRate);
  ASSERT_TRUE(audioClose(timeline));
  EXPECT_EQ(readWavSamples("sound.wav"), heard);
  ASSERT_EQ(heard.size(), 3000u);
  EXPECT_EQ(loudest(heard, 0, 100), 0) << "the tone sounds before its key-on";
  EXPECT_GT(loudest(heard, 100, 3000), 1000);
}

// The tone played through the FM ports for a third of a second of virtual
// time, its sound kept as options say.
void playTone(SimOptions options) {
  options.defaultKey = false;
  platformStartSim(options, true);
  for (const auto& [reg, value] : toneWrites) {
    portOut(fmIndexPort, reg);
    portOut(fmDataPort, value);
  }
  while (machine.backend->music.now() < 1.0 / 3) readClock();
  platformStop();
}

// A render towards a sample stops where the queued pauses run out (the
// music event's writes land there), and goes on once the queue has moved
// or has nothing queued.
TEST(AudioTimeline, RenderingStopsWhereTheQueuedPausesRunOut) {
  AudioTimeline timeline;
  ASSERT_TRUE(audioOpen(timeline, false, ""));
  struct Step {
    bool pending;
    double queueEnd;  // seconds
    int64_t towards;  // samples
    int64_t reached;  // the position after the render
  };
  const int64_t endSample = audioSampleAt(0.1);
  const Step steps[] = {
      {true, 0.1, endSample + 500, endSample},  // stops at the queue's end
      {true, 0.1, endSample + 500, endSample},  // and stays there
      {true, 0.2, endSample + 500, endSample + 500},
      {false, 0.0, endSample + 9000, endSample + 9000},  // nothing queued: no stop
      {true, 0.05, endSample + 9500, endSample + 9000},  // an end behind: no render
  };
  for (const Step& step : steps) {
    audioQueueChanged(timeline, step.pending, step.queueEnd);
    EXPECT_EQ(audioQueuePending(timeline), step.pending);
    audioRenderTowards(timeline, step.towards);
    EXPECT_EQ(timeline.position, step.reached) << "towards " << step.towards;
  }
  audioClose(timeline);
  EXPECT_FALSE(audioQueuePending(timeline)) << "a closed timeline has nothing queued";
}

TEST(SimRecording, ASinkAloneHearsWhatTheWavFileHolds) {
  CardFolder folder;
  SimOptions toFile;
  toFile.wavPath = "tone.wav";
  playTone(toFile);
  std::vector<int16_t> heard;
  SimOptions toSink;
  toSink.audioSink = {keep, &heard};
  playTone(toSink);
  const std::vector<int16_t> written = readWavSamples("tone.wav");
  EXPECT_GE(written.size(), static_cast<size_t>(fmSampleRate / 3));
  EXPECT_GT(loudest(written, 0, written.size()), 1000);
  EXPECT_EQ(heard, written);
}

struct Frame {
  double at;
  int pixel;  // (10, 20) as the frame showed it
  int red;    // DAC entry 7's red
};

void keepFrame(void* context, double at, const DisplayView& display) {
  static_cast<std::vector<Frame>*>(context)->push_back(
      {at, display.screen->pixels[20][10], display.dac->entries[7][0]});
}

void waitUntil(double seconds) {
  while (machine.backend->music.now() < seconds) readClock();
}

// Each frame shows the display as it was at its moment: a fill made just
// after the moment is not in it yet. The run's end ends the frames.
TEST(SimRecording, FramesComeAtTheirMomentsWithTheDisplayOfThen) {
  std::vector<Frame> frames;
  SimOptions options;
  options.defaultKey = false;
  options.frames = {0.25, 0.5, keepFrame, &frames};
  platformStartSim(options, false);
  setGraphicsMode();
  waitUntil(0.75);
  fillRect(0, 0, 30, 30, 7);
  waitUntil(1.3);
  portOut(dacWriteIndexPort, 7);
  portOut(dacDataPort, 0x3F);
  waitUntil(1.8);
  platformStop();
  ASSERT_EQ(frames.size(), 4u);
  const int pixels[] = {0, 0, 7, 7};
  const double times[] = {0.25, 0.75, 1.25, 1.75};
  for (size_t i = 0; i < frames.size(); ++i) {
    EXPECT_DOUBLE_EQ(frames[i].at, times[i]);
    EXPECT_EQ(frames[i].pixel, pixels[i]) << "frame at " << times[i];
  }
  EXPECT_NE(frames[2].red, 0x3F);
  EXPECT_EQ(frames[3].red, 0x3F);
}

}  // namespace
