// The video writer on its own: small frames and tones in, files out,
// probed and decoded with Debian's ffprobe and ffmpeg.
// Test file labels: threads
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "record/video_writer.h"
#include "support/card_fixture.h"
#include "support/program_run.h"

namespace {

using Rgb = std::vector<uint8_t>;

// A w x h frame whose left half is one colour and right half another.
Rgb halves(int w, int h, uint32_t left, uint32_t right) {
  Rgb frame;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t c = x < w / 2 ? left : right;
      frame.insert(frame.end(), {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8),
                                 static_cast<uint8_t>(c)});
    }
  return frame;
}

std::string decodedFrames(const std::string& path) {
  const ProgramResult result =
      runProgram("/usr/bin/ffmpeg", {"-v", "error", "-y", "-i", path, "-fps_mode", "passthrough",
                                     "-f", "rawvideo", "-pix_fmt", "rgb24", "frames.raw"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  return readText("frames.raw");
}

double audioSeconds(const std::string& path) {
  const ProgramResult result =
      runProgram("/usr/bin/ffmpeg", {"-v", "error", "-y", "-i", path, "-f", "s16le", "sound.raw"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  return static_cast<double>(readRawSamples("sound.raw").size()) / 48000;
}

}  // namespace

// The encoder stores only what changed in a frame of the shared palette,
// found by comparing palette indices with the frame before: after a frame
// with a palette of its own, equal indices may stand for other colours.
TEST(VideoWriter, GifFramesKeepTheirColoursAcrossPaletteChanges) {
  CardFolder folder;
  constexpr uint32_t red = 0xFF0000, green = 0x00FF00, blue = 0x0000FF;
  const std::vector<Rgb> frames = {
      halves(8, 8, red, red),
      halves(8, 8, blue, red),   // blue is not shared: indices blue 0, red 1
      halves(8, 8, red, green),  // shared: red 0, green 1, the same indices
      halves(8, 8, green, green),
  };
  VideoSettings settings;
  settings.width = 8;
  settings.height = 8;
  settings.fps = 10;
  std::string error;
  VideoWriter* writer = videoOpen("x.gif", settings, error);
  ASSERT_NE(writer, nullptr) << error;
  videoShareColours(*writer, {red, green});
  for (const Rgb& frame : frames) ASSERT_TRUE(videoFrame(*writer, frame.data(), error)) << error;
  ASSERT_TRUE(videoFinish(writer, error)) << error;
  std::string wanted;
  for (const Rgb& frame : frames) wanted.append(frame.begin(), frame.end());
  EXPECT_TRUE(decodedFrames("x.gif") == wanted);
}

// The sound track is as long as the frames: filled with silence when the
// samples run out, cut where they go on.
TEST(VideoWriter, SoundTrackEndsWithTheLastFrame) {
  struct Case {
    const char* file;
    double soundSeconds;
  };
  const Case cases[] = {{"x.mp4", 0.3}, {"x.mp4", 3}, {"x.webm", 0.3}, {"x.webm", 3}};
  for (const Case& c : cases) {
    CardFolder folder;
    VideoSettings settings;
    settings.width = 64;
    settings.height = 48;
    settings.fps = 10;
    settings.sampleRate = 49716;
    std::string error;
    VideoWriter* writer = videoOpen(c.file, settings, error);
    ASSERT_NE(writer, nullptr) << error;
    const Rgb frame = halves(64, 48, 0x204060, 0xC0A080);
    std::vector<int16_t> tone(static_cast<size_t>(c.soundSeconds * 49716));
    for (size_t i = 0; i < tone.size(); ++i)
      tone[i] = static_cast<int16_t>(8000 * std::sin(static_cast<double>(i) * 0.05));
    ASSERT_TRUE(videoSound(*writer, tone.data(), static_cast<int>(tone.size()), error)) << error;
    for (int k = 0; k < 10; ++k) ASSERT_TRUE(videoFrame(*writer, frame.data(), error)) << error;
    ASSERT_TRUE(videoFinish(writer, error)) << error;
    // Whole audio frames: AAC's are 1024 samples, Opus's 960.
    EXPECT_NEAR(audioSeconds(c.file), 1.0, 0.025) << c.file << " " << c.soundSeconds;
    EXPECT_FALSE(std::filesystem::exists(std::string(c.file) + ".part"));
  }
}

// Frames made on the writer's workers come out in the order given: more
// frames than the pipeline holds at once, made from a three-byte
// description, in runs of two or three of one colour (a repeated frame is
// not made again but sent again), each run unlike the one before.
TEST(VideoWriter, FramesComeOutInTheOrderGiven) {
  constexpr int count = 40;
  const auto colourOf = [](int k) {
    const int run = k * 2 / 5;
    return Rgb{static_cast<uint8_t>(run * 53 % 256), static_cast<uint8_t>(run * 97 % 256),
               static_cast<uint8_t>(run * 29 % 256)};
  };
  const FrameMaker fill = [](const uint8_t* colour, uint8_t* rgb, int width, int height) {
    for (int i = 0; i < width * height; ++i) std::memcpy(rgb + 3 * i, colour, 3);
  };
  for (const char* file : {"x.mp4", "x.webm"}) {
    CardFolder folder;
    VideoSettings settings;
    settings.width = 64;
    settings.height = 48;
    settings.fps = 10;
    std::string error;
    VideoWriter* writer = videoOpen(file, settings, error);
    ASSERT_NE(writer, nullptr) << error;
    for (int k = 0; k < count; ++k) {
      const Rgb colour = colourOf(k);
      ASSERT_TRUE(videoFrameMade(*writer, colour.data(), colour.size(), fill, error)) << error;
    }
    ASSERT_TRUE(videoFinish(writer, error)) << error;
    const std::string frames = decodedFrames(file);
    ASSERT_EQ(frames.size(), static_cast<size_t>(count) * 64 * 48 * 3) << file;
    for (int k = 0; k < count; ++k) {
      const Rgb colour = colourOf(k);
      const size_t middle = (static_cast<size_t>(k) * 64 * 48 + 24 * 64 + 32) * 3;
      for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(static_cast<uint8_t>(frames[middle + c]), colour[c], 8)
            << file << " frame " << k << " component " << c;
    }
  }
}

// The sound track's gain scales every sample: a tone's level in the decoded
// file follows it.
TEST(VideoWriter, SoundGainScalesTheSoundTrack) {
  struct Case {
    double decibels;
    double ratio;  // of the decoded level to the tone's
  };
  const Case cases[] = {{0, 1}, {6.0206, 2}, {-12.0412, 0.25}};
  for (const Case& c : cases) {
    CardFolder folder;
    VideoSettings settings;
    settings.width = 64;
    settings.height = 48;
    settings.fps = 10;
    settings.sampleRate = 48000;
    std::string error;
    VideoWriter* writer = videoOpen("x.mp4", settings, error);
    ASSERT_NE(writer, nullptr) << error;
    videoSetSoundGain(*writer, c.decibels);
    std::vector<int16_t> tone(48000);
    for (size_t i = 0; i < tone.size(); ++i)
      tone[i] = static_cast<int16_t>(4000 * std::sin(static_cast<double>(i) * 0.05));
    ASSERT_TRUE(videoSound(*writer, tone.data(), static_cast<int>(tone.size()), error)) << error;
    const Rgb frame = halves(64, 48, 0x204060, 0xC0A080);
    for (int k = 0; k < 10; ++k) ASSERT_TRUE(videoFrame(*writer, frame.data(), error)) << error;
    ASSERT_TRUE(videoFinish(writer, error)) << error;
    audioSeconds("x.mp4");
    const std::vector<int16_t> decoded = readRawSamples("sound.raw");
    ASSERT_GT(decoded.size(), 40000u);
    // The level in the middle, away from the encoder's start and end.
    double sum = 0;
    for (size_t i = 10000; i < 40000; ++i) sum += static_cast<double>(decoded[i]) * decoded[i];
    const double level = std::sqrt(sum / 30000) / (4000 / std::sqrt(2.0));
    EXPECT_NEAR(level, c.ratio, 0.03 * c.ratio) << c.decibels << " dB";
  }
}
