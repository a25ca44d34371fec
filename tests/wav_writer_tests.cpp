// WAV files as written: a 16-bit PCM header whose sizes match the data, and
// the samples back as they went in.
// Test file labels: web
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/sound/wav_writer.h"

namespace {

std::vector<uint8_t> readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The top byte is made unsigned before the shift, since a uint8_t promotes to int and a value of
// 80h or more would be shifted into the sign bit.
uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
int le16(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8;
}
std::string tag(const std::vector<uint8_t>& b, size_t at) {
  return std::string(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + 4));
}

// Each case writes a file, reads it back whole and checks every header field, then the samples.
// The case of 0 frames must still give a complete 44-byte header.
TEST(WavWriter, RoundTripsHeaderAndSamples) {
  struct Case {
    int rate;
    int channels;
    int frames;
  };
  for (const auto& [rate, channels, frames] :
       {Case{49716, 1, 1000}, Case{44100, 2, 333}, Case{8000, 1, 0}}) {
    SCOPED_TRACE(testing::Message() << rate << " Hz, " << channels << " channels");
    const std::string path = testing::TempDir() + "lark_wav_roundtrip.wav";
    std::vector<int16_t> samples(static_cast<size_t>(frames * channels));
    for (size_t i = 0; i < samples.size(); ++i)
      samples[i] = static_cast<int16_t>((i * 7919) % 65536 - 32768);  // both signs, both ends

    WavWriter wav;
    ASSERT_TRUE(wavOpen(wav, path.c_str(), rate, channels));
    // Written in uneven pieces, as audio arrives.
    int done = 0;
    // Each piece is capped at what is left: 1000 frames go in as 1, 100 and 899, and 0 frames as
    // three empty writes.
    for (const int piece : {1, 100, 1 << 20}) {
      const int n = std::min(piece, frames - done);
      // The offset counts samples, so it is scaled by the channels, while n counts frames.
      wavWrite(wav, samples.data() + done * channels, n);
      done += n;
    }
    EXPECT_EQ(wav.frames, frames);
    ASSERT_TRUE(wavClose(wav));
    EXPECT_EQ(wav.file, nullptr);

    const auto b = readAll(path);
    const uint32_t dataBytes = static_cast<uint32_t>(frames * channels * 2);
    // Stops here on a short file, as the reads below index into b unchecked. 333 stereo frames are
    // 1332 data bytes, a file of 1376.
    ASSERT_EQ(b.size(), 44 + dataBytes);
    EXPECT_EQ(tag(b, 0), "RIFF");
    // The RIFF size leaves out its own tag and size field: 44 - 8 = 36 header bytes and the data.
    EXPECT_EQ(le32(b, 4), 36 + dataBytes);
    EXPECT_EQ(tag(b, 8), "WAVE");
    EXPECT_EQ(tag(b, 12), "fmt ");
    EXPECT_EQ(le32(b, 16), 16u);
    EXPECT_EQ(le16(b, 20), 1);  // PCM
    EXPECT_EQ(le16(b, 22), channels);
    EXPECT_EQ(le32(b, 24), static_cast<uint32_t>(rate));
    EXPECT_EQ(le32(b, 28), static_cast<uint32_t>(rate * channels * 2));
    EXPECT_EQ(le16(b, 32), channels * 2);
    EXPECT_EQ(le16(b, 34), 16);
    EXPECT_EQ(tag(b, 36), "data");
    EXPECT_EQ(le32(b, 40), dataBytes);
    std::vector<int16_t> back(samples.size());
    // le16 gives 0 to 65535; the cast brings the sign back, so 8000h becomes -32768.
    for (size_t i = 0; i < back.size(); ++i) back[i] = static_cast<int16_t>(le16(b, 44 + 2 * i));
    EXPECT_EQ(back, samples);
    std::remove(path.c_str());
  }
}

// After a failed open the writer holds no file, and both a write of nothing and a close must cope
// with that, the close reporting failure.
TEST(WavWriter, FailsWhenTheFileCannotBeMade) {
  WavWriter wav;
  EXPECT_FALSE(wavOpen(wav, (testing::TempDir() + "no-such-dir/x.wav").c_str(), 49716, 1));
  EXPECT_EQ(wav.file, nullptr);
  wavWrite(wav, nullptr, 0);
  EXPECT_FALSE(wavClose(wav));
}

// A device in the file's place is never written to or replaced.
TEST(WavWriter, RefusesADevice) {
  struct stat before {};
  if (stat("/dev/full", &before) != 0) GTEST_SKIP() << "no /dev/full here";
  WavWriter wav;
  EXPECT_FALSE(wavOpen(wav, "/dev/full", 49716, 1));
  EXPECT_EQ(wav.error, "cannot write /dev/full: it is a device");
  EXPECT_FALSE(wavClose(wav));
  // Looked up again after the close: the path must still be a character device, not a regular file
  // put in its place.
  struct stat after {};
  ASSERT_EQ(stat("/dev/full", &after), 0);
  EXPECT_TRUE(S_ISCHR(after.st_mode));
}

}  // namespace
