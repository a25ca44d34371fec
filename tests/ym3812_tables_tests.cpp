// The YM3812 core's tables against values worked out by hand from the chip's
// documented formulas: the log-sine and exponent ROMs, the KSL table of the
// application manual, the multipliers and the envelope rates.
// Test file labels: web
#include <gtest/gtest.h>

#include "ym3812/ym3812.h"

namespace {

// -log2(sin((i + 0.5) * pi / 512)) * 256, rounded, worked out by hand:
// i = 0: sin(0.003068) -> 8.348 halvings -> 2137; i = 200: sin(1.2302) =
// 0.9425 -> 0.0854 -> 22; i = 255: sin(~pi/2) -> 0.
TEST(Ym3812Tables, LogSineAtItsEndsAndMiddle) {
  const struct {
    int index, value;
  } cases[] = {{0, 2137}, {1, 1731}, {2, 1543}, {127, 129}, {128, 127}, {200, 22}, {255, 0}};
  for (const auto& c : cases) EXPECT_EQ(ym3812LogSin(c.index), c.value) << "index " << c.index;
  for (int i = 1; i < 256; ++i) EXPECT_LE(ym3812LogSin(i), ym3812LogSin(i - 1)) << i;
}

// (2^(i/256) - 1) * 1024, rounded: 0 -> 0, 128 -> 0.41421 * 1024 = 424,
// 255 -> 0.99459 * 1024 = 1018.
TEST(Ym3812Tables, ExponentFractions) {
  const struct {
    int index, value;
  } cases[] = {{0, 0}, {1, 3}, {64, 194}, {128, 424}, {192, 698}, {255, 1018}};
  for (const auto& c : cases) EXPECT_EQ(ym3812Exp(c.index), c.value) << "index " << c.index;
}

// The manual's KSL attenuation at 6 dB/octave, in 0.1875 dB steps: the
// F-number's top four bits give the table's 0-64 x 0.75 dB above block 7,
// each block takes 6 dB (32 steps) off, never below 0; so F-number 3C0h at
// block 7 is 48 - 6 = 42 dB (224 steps).
TEST(Ym3812Tables, KeyScaleLevelByFnumberAndBlock) {
  const struct {
    int fnumHigh, block, steps;
  } cases[] = {{15, 7, 224}, {15, 0, 0}, {8, 7, 192}, {8, 4, 96},  {1, 7, 96},
               {1, 5, 32},   {1, 4, 0},  {0, 7, 0},   {4, 6, 128}, {15, 1, 32}};
  for (const auto& c : cases)
    EXPECT_EQ(ym3812KeyScaleLevel(c.fnumHigh, c.block), c.steps)
        << "F-number top bits " << c.fnumHigh << ", block " << c.block;
}

// MULT: 1/2, 1, 2, ..., 10, 10, 12, 12, 15, 15 (twice those values).
TEST(Ym3812Tables, Multipliers) {
  const int twice[16] = {1, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 20, 24, 24, 30, 30};
  for (int mult = 0; mult < 16; ++mult) EXPECT_EQ(ym3812Multiplier(mult), twice[mult]) << mult;
}

// Envelope steps summed over a long stretch: each rate octave doubles the
// speed, the four rates within an octave step 4, 5, 6 and 7 times in eight;
// rates 0-3 never move; 60-63 add 4 a sample.
TEST(Ym3812Tables, EnvelopeRatesDoublePerOctave) {
  auto stepsOver = [](int rate, uint32_t samples) {
    long total = 0;
    for (uint32_t clock = 0; clock < samples; ++clock) total += ym3812EnvelopeStep(rate, clock);
    return total;
  };
  const uint32_t span = 1u << 16;
  for (int rate = 0; rate < 4; ++rate) EXPECT_EQ(stepsOver(rate, span), 0) << rate;
  // Rate 4: one step every 2048 samples, at half of the chances.
  EXPECT_EQ(stepsOver(4, span), 16);
  for (int rate = 4; rate < 48; ++rate) {
    EXPECT_EQ(stepsOver(rate + 4, span), 2 * stepsOver(rate, span)) << rate;
    EXPECT_EQ(stepsOver(rate, span) * 4, stepsOver(rate & ~3, span) * (4 + (rate & 3))) << rate;
  }
  EXPECT_EQ(stepsOver(48, span), span / 2);
  EXPECT_EQ(stepsOver(52, span), span);
  for (int rate = 60; rate < 64; ++rate) EXPECT_EQ(stepsOver(rate, span), 4 * span) << rate;
}

}  // namespace
