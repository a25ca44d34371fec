// The FM synthesiser's cost: both cores per second of audio with nine
// voices playing, the same through the write queue, and what queued writes
// add on top.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/sound/fm_synth.h"

#include "reference/reference_opl.h"
#include "ym3812/ym3812.h"

namespace {

constexpr int operatorOffset[9] = {0, 1, 2, 8, 9, 10, 16, 17, 18};  // voice -> modulator
constexpr int callbackFrames = 1024;  // samples per render, as an audio callback asks

// Nine sustained FM voices (modulator at some depth, feedback 3) on spread
// pitches: every operator of the chip busy.
template <typename Write>
void nineVoices(Write write) {
  for (int v = 0; v < 9; ++v) {
    const int op = operatorOffset[v];
    const int regs[][2] = {{0x20 + op, 0x21},       {0x23 + op, 0x21}, {0x40 + op, 0x10},
                           {0x43 + op, 0x00},       {0x60 + op, 0xF4}, {0x63 + op, 0xF4},
                           {0x80 + op, 0x22},       {0x83 + op, 0x22}, {0xC0 + v, 0x06},
                           {0xA0 + v, 0x57 + 9 * v}};
    for (const auto& [reg, value] : regs) write(reg, value);
    write(0xB0 + v, 0x31 + 4 * (v % 3));
  }
}

// The bare cores: the reference generator one sample per call, ours.
void referenceCoreSecond(benchmark::State& state) {
  ReferenceOpl* chip = referenceOplCreate();
  nineVoices([chip](int reg, int value) { referenceOplWrite(chip, reg, value); });
  int16_t sample = 0;
  for (auto _ : state) {
    for (int i = 0; i < fmSampleRate; ++i) sample = referenceOplSample(chip);
    benchmark::DoNotOptimize(sample);
  }
  state.SetItemsProcessed(state.iterations() * fmSampleRate);
  referenceOplDestroy(chip);
}
BENCHMARK(referenceCoreSecond)->Unit(benchmark::kMillisecond);

void ym3812CoreSecond(benchmark::State& state) {
  static Ym3812 chip;
  ym3812Reset(chip);
  nineVoices([](int reg, int value) { ym3812Write(chip, reg, value); });
  const int block = static_cast<int>(state.range(0));
  std::vector<int16_t> out(static_cast<size_t>(block));
  for (auto _ : state) {
    for (int done = 0; done < fmSampleRate; done += block)
      ym3812Render(chip, out.data(), std::min(block, fmSampleRate - done));
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * fmSampleRate);
}
// Ours a sample per call and a block of 1024 per call.
BENCHMARK(ym3812CoreSecond)->Arg(1)->Arg(1024)->Unit(benchmark::kMillisecond);

// One second of audio through fmSynthRender, in callback-sized pieces.
void synthSecond(benchmark::State& state) {
  FmSynth* synth = fmSynthCreate();
  nineVoices([synth](int reg, int value) { fmSynthWrite(synth, 0, reg, value); });
  std::vector<int16_t> out(callbackFrames);
  for (auto _ : state) {
    for (int done = 0; done < fmSampleRate; done += callbackFrames)
      fmSynthRender(synth, out.data(), std::min(callbackFrames, fmSampleRate - done));
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * fmSampleRate);
  fmSynthDestroy(synth);
}
BENCHMARK(synthSecond)->Unit(benchmark::kMillisecond);

// A callback's block with range(0) writes queued across it: the difference
// to the block without writes is the cost of queueing and applying them.
void blockWithWrites(benchmark::State& state) {
  FmSynth* synth = fmSynthCreate();
  nineVoices([synth](int reg, int value) { fmSynthWrite(synth, 0, reg, value); });
  std::vector<int16_t> out(callbackFrames);
  const auto writes = static_cast<int>(state.range(0));
  for (auto _ : state) {
    const int64_t at = fmSynthPosition(synth);
    for (int i = 0; i < writes; ++i)
      fmSynthWrite(synth, at + i * callbackFrames / writes, 0xA0 + i % 9, 0x40 + (i & 0x3F));
    fmSynthRender(synth, out.data(), callbackFrames);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * writes);
  fmSynthDestroy(synth);
}
BENCHMARK(blockWithWrites)->Arg(0)->Arg(16)->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond);

// fmSynthWrite alone: writes stamped at the render position, drained by a
// one-sample render every 1024 writes.
void queueWrite(benchmark::State& state) {
  FmSynth* synth = fmSynthCreate();
  int16_t sample;
  int pending = 0;
  for (auto _ : state) {
    fmSynthWrite(synth, fmSynthPosition(synth), 0xA0, pending & 0xFF);
    if (++pending == 1024) {
      fmSynthRender(synth, &sample, 1);
      pending = 0;
    }
  }
  state.SetItemsProcessed(state.iterations());
  fmSynthDestroy(synth);
}
BENCHMARK(queueWrite);

}  // namespace
