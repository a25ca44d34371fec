// The FM synthesiser's sound: writes land on their sample, in order, across
// any split of the rendering and across threads; a voice sounds at the pitch
// its F-number and block give; the wave-select rule is heard.
// Test file labels: web
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

#include "platform/sound/fm_synth.h"
#include "ym3812/ym3812_ports.h"

namespace {

struct Write {
  int64_t at;
  int reg;
  int value;
};

struct SynthHandle {
  FmSynth* synth = fmSynthCreate();
  SynthHandle() = default;
  SynthHandle(const SynthHandle&) = delete;
  SynthHandle& operator=(const SynthHandle&) = delete;
  ~SynthHandle() { fmSynthDestroy(synth); }
};

// Voice v's operators: the modulator at this offset, the carrier 3 above.
constexpr int operatorOffset[9] = {0, 1, 2, 8, 9, 10, 16, 17, 18};

// A pure sine on voice v: the modulator never attacks (attack rate 0) so it
// stays silent, the carrier (multiplier 1, sustained, attack 15, total level
// 0) holds full level; FM connection, no feedback. Keyed on at 'on' (not at
// all when it is negative).
std::vector<Write> sineVoice(int v, int64_t at, int64_t on, int fnum, int block) {
  const int op = operatorOffset[v];
  std::vector<Write> writes{{at, 0x20 + op, 0x21}, {at, 0x23 + op, 0x21},
                            {at, 0x40 + op, 0x3F}, {at, 0x43 + op, 0x00},
                            {at, 0x60 + op, 0x00}, {at, 0x63 + op, 0xF0},
                            {at, 0x80 + op, 0x0F}, {at, 0x83 + op, 0x0F},
                            {at, 0xC0 + v, 0x00},  {at, 0xA0 + v, fnum & 0xFF}};
  if (on >= 0) writes.push_back({on, 0xB0 + v, 0x20 | (block << 2) | (fnum >> 8)});
  return writes;
}

void queue(FmSynth* synth, const std::vector<Write>& writes) {
  for (const auto& [at, reg, value] : writes) fmSynthWrite(synth, at, reg, value);
}

std::vector<int16_t> render(FmSynth* synth, int64_t count, int chunk) {
  std::vector<int16_t> out(static_cast<size_t>(count));
  for (int64_t done = 0; done < count;) {
    const int n = static_cast<int>(std::min<int64_t>(chunk, count - done));
    fmSynthRender(synth, out.data() + done, n);
    done += n;
  }
  return out;
}

int64_t firstSound(const std::vector<int16_t>& samples) {
  const auto it = std::find_if(samples.begin(), samples.end(), [](int16_t s) { return s != 0; });
  return it - samples.begin();
}

TEST(FmSynth, KeyOnSoundsFromItsSampleOnWhateverTheChunks) {
  for (const int64_t keyAt : {0, 1, 255, 256, 1000, 4097}) {
    for (const int chunk : {1, 7, 256, 4096}) {
      SCOPED_TRACE(testing::Message() << "key-on at " << keyAt << ", chunks of " << chunk);
      SynthHandle h;
      queue(h.synth, sineVoice(0, 0, keyAt, 343, 4));
      const auto out = render(h.synth, keyAt + 600, chunk);
      EXPECT_EQ(firstSound(out), keyAt);
      EXPECT_EQ(fmSynthPosition(h.synth), keyAt + 600);
    }
  }
}

TEST(FmSynth, LateWriteTakesEffectAtTheNextSample) {
  SynthHandle h;
  queue(h.synth, sineVoice(0, 0, -1, 343, 4));
  render(h.synth, 500, 500);
  fmSynthWrite(h.synth, 100, 0xB0, 0x31);  // stamped before the position
  const auto out = render(h.synth, 100, 100);
  EXPECT_NE(out[0], 0);
}

// Voice 0 sounding from sample 0, with the F-number writes given at sample 50.
std::vector<int16_t> repitched(std::initializer_list<int> fnums) {
  SynthHandle h;
  queue(h.synth, sineVoice(0, 0, 0, 343, 4));
  for (const int fnum : fnums) fmSynthWrite(h.synth, 50, 0xA0, fnum);
  return render(h.synth, 2000, 64);
}

TEST(FmSynth, WritesApplyInTheOrderQueued) {
  // Two writes to one register in one sample: the one queued last holds.
  const auto to30h = repitched({0x30});
  const auto toA0h = repitched({0xA0});
  ASSERT_NE(to30h, toA0h);
  EXPECT_EQ(repitched({0xA0, 0x30}), to30h);
  EXPECT_EQ(repitched({0x30, 0xA0}), toA0h);

  // A write queued behind a later-stamped one waits for it: the key-off at
  // 1000 comes first, so the key-on stamped 500 restarts the note at 1000.
  const auto keyedAt = [](std::initializer_list<Write> keys) {
    SynthHandle h;
    queue(h.synth, sineVoice(0, 0, 0, 343, 4));
    queue(h.synth, keys);
    return render(h.synth, 3000, 3000);
  };
  const auto restarted = keyedAt({{1000, 0xB0, 0x11}, {1000, 0xB0, 0x31}});
  const auto released = keyedAt({{1000, 0xB0, 0x11}});
  ASSERT_NE(restarted, released);
  EXPECT_EQ(keyedAt({{1000, 0xB0, 0x11}, {500, 0xB0, 0x31}}), restarted);
}

TEST(FmSynth, OnlyTheLowEightBitsOfARegisterReachTheChip) {
  // 1A0h/1B0h would be voice 9 in the OPL3's second bank; here they are
  // voice 0's A0h/B0h.
  SynthHandle plain;
  SynthHandle high;
  queue(plain.synth, sineVoice(0, 0, 0, 343, 4));
  auto writes = sineVoice(0, 0, 0, 343, 4);
  writes[writes.size() - 2].reg += 0x100;
  writes.back().reg += 0x100;
  queue(high.synth, writes);
  EXPECT_EQ(render(plain.synth, 2000, 2000), render(high.synth, 2000, 2000));
}

// A busy write stream: nine voices set up at 0, then every 997 samples a
// voice re-pitched and keyed on or off, and at sample 20011 a burst of 600
// writes in one sample, more than the synthesiser takes out in one go.
std::vector<Write> busyStream(int64_t length) {
  std::vector<Write> writes;
  for (int v = 0; v < 9; ++v) {
    const auto voice = sineVoice(v, 0, 0, 200 + 37 * v, 3 + v % 3);
    writes.insert(writes.end(), voice.begin(), voice.end());
  }
  int step = 0;
  for (int64_t at = 997; at < length; at += 997, ++step) {
    const int v = step % 9;
    writes.push_back({at, 0xA0 + v, (step * 53) & 0xFF});
    writes.push_back({at, 0xB0 + v, (step & 1 ? 0x20 : 0x00) | (step % 8) << 2 | 1});
    if (at == 20 * 997)
      for (int i = 0; i < 600; ++i) writes.push_back({20011, 0xA0 + i % 9, i & 0xFF});
  }
  return writes;
}

constexpr int64_t busyLength = 60000;

TEST(FmSynth, RenderingInAnySplitGivesTheSameSound) {
  const auto writes = busyStream(busyLength);
  SynthHandle whole;
  queue(whole.synth, writes);
  const auto expected = render(whole.synth, busyLength, busyLength);
  for (const int chunk : {1, 13, 256, 4096}) {
    SynthHandle split;
    queue(split.synth, writes);
    EXPECT_EQ(render(split.synth, busyLength, chunk), expected) << "chunks of " << chunk;
  }
}

// Test labels: threads (the browser build has no threads)
TEST(FmSynth, WritingAndRenderingOnTwoThreadsGivesTheSameSound) {
  const auto writes = busyStream(busyLength);
  SynthHandle reference;
  queue(reference.synth, writes);
  const auto expected = render(reference.synth, busyLength, busyLength);

  // The writer tells how far its writes are complete; the renderer never
  // renders past that, as an audio callback never passes the music clock.
  SynthHandle h;
  std::atomic<int64_t> queuedUntil{0};
  std::thread writer([&] {
    size_t i = 0;
    for (int64_t block = 500; block <= busyLength; block += 500) {
      while (i < writes.size() && writes[i].at < block) {
        fmSynthWrite(h.synth, writes[i].at, writes[i].reg, writes[i].value);
        ++i;
      }
      queuedUntil.store(block);
    }
  });
  std::vector<int16_t> out(busyLength);
  while (fmSynthPosition(h.synth) < busyLength) {
    const int64_t at = fmSynthPosition(h.synth);
    const auto n = static_cast<int>(std::min<int64_t>(700, queuedUntil.load() - at));
    if (n > 0)
      fmSynthRender(h.synth, out.data() + at, n);
    else
      std::this_thread::yield();
  }
  writer.join();
  EXPECT_EQ(out, expected);
}

// Rising zero crossings, linearly interpolated, over the samples from 'from':
// cycles per second.
double zeroCrossingFrequency(const std::vector<int16_t>& s, size_t from) {
  double first = -1;
  double last = -1;
  int crossings = 0;
  for (size_t i = from + 1; i < s.size(); ++i) {
    if (s[i - 1] < 0 && s[i] >= 0) {
      const double t = static_cast<double>(i - 1) + s[i - 1] / static_cast<double>(s[i - 1] - s[i]);
      if (first < 0) first = t;
      last = t;
      ++crossings;
    }
  }
  if (crossings < 2) return 0;
  return (crossings - 1) * fmSampleRate / (last - first);
}

TEST(FmSynth, VoiceSoundsAtTheFrequencyOfItsFNumberAndBlock) {
  struct PitchCase {
    int fnum;
    int block;
  };
  // F 343 block 4 is period 1712 (C of octave 4), about 260.2 Hz; 344/0 and
  // 510/7 are the lowest and highest notes the engine writes.
  for (const auto& [fnum, block] : {PitchCase{343, 4}, {344, 0}, {510, 7}, {257, 2}}) {
    SynthHandle h;
    queue(h.synth, sineVoice(0, 0, 0, fnum, block));
    const int64_t settle = fmSampleRate / 10;
    const auto out = render(h.synth, settle + 2 * fmSampleRate, 4096);
    const double expected = fnum * fmSampleRate / std::ldexp(1.0, 20 - block);
    const double measured = zeroCrossingFrequency(out, settle);
    ASSERT_GT(measured, 0) << fnum << "/" << block;
    const double cents = 1200 * std::log2(measured / expected);
    EXPECT_LT(std::fabs(cents), 0.1) << "F " << fnum << " block " << block << ": " << measured
                                     << " Hz for " << expected << " Hz";
    RecordProperty("cents_" + std::to_string(fnum) + "_" + std::to_string(block),
                   std::to_string(cents));
    EXPECT_GT(*std::max_element(out.begin() + settle, out.end()), 2000);
  }
  EXPECT_NEAR(343 * fmSampleRate / std::ldexp(1.0, 16), 260.2, 0.01);
}

// The chip's ports in front of the synthesiser, as the platform joins them.
struct PortsToSynth {
  SynthHandle h;
  Ym3812Ports chip;
  int64_t at = 0;
  PortsToSynth() { ym3812PortsReset(chip); }
  static void emit(void* context, int reg, int value) {
    auto* self = static_cast<PortsToSynth*>(context);
    fmSynthWrite(self->h.synth, self->at, reg, value);
  }
  void write(int reg, int value) {
    ym3812WriteIndex(chip, reg);
    ym3812WriteData(chip, value, 0, emit, this);
  }
};

TEST(FmSynth, WaveformIsHeardOnlyWhileWaveSelectIsOn) {
  PortsToSynth fm;
  for (const auto& [at, reg, value] : sineVoice(0, 0, 0, 343, 4)) fm.write(reg, value);
  fm.write(0xE3, 0x01);  // half sine on the carrier: no negative half
  const auto lowest = [](const std::vector<int16_t>& s) {
    return *std::min_element(s.begin() + 2, s.end());
  };
  EXPECT_LT(lowest(render(fm.h.synth, 2000, 512)), -2000) << "still a full sine";
  fm.at = 2000;
  fm.write(0x01, 0x20);
  EXPECT_GE(lowest(render(fm.h.synth, 2000, 512)), 0) << "half sine once enabled";
  fm.at = 4000;
  fm.write(0x01, 0x00);
  EXPECT_LT(lowest(render(fm.h.synth, 2000, 512)), -2000) << "full sine again";
}

}  // namespace
