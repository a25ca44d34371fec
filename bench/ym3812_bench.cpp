// Our YM3812 core against the reference generator on the card's song: the
// CPU each takes per second of audio, side by side in one run. The song's
// register writes are taken once from the music engine on the simulated
// machine, each stamped with the sample of its music event.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

#include "reference/reference_opl.h"
#include "support/opl_diff.h"
#include "ym3812/ym3812.h"

namespace {

constexpr double songSeconds = 60;

// The card's song with its sound effects loaded, songSeconds of it.
const std::vector<StampedWrite>& songWrites() {
  static std::vector<StampedWrite> writes;
  if (!writes.empty()) return writes;
  double seconds = 0;
  bool looped = false;
  writes = engineWrites(LARK_ASSETS "/adlib.s3m", LARK_ASSETS "/effects.s3m", songSeconds,
                        songSeconds, seconds, looped);
  return writes;
}

constexpr int64_t songSamples = static_cast<int64_t>(songSeconds * ym3812SampleRate);

// render - the whole song through one core: writes land before the sample
// they are stamped with, samples are made in the blocks between writes.
template <typename Write, typename Render>
int64_t render(Write write, Render renderBlock) {
  const auto& writes = songWrites();
  std::vector<int16_t> out(4096);
  int64_t pos = 0;
  int64_t sum = 0;
  size_t next = 0;
  while (pos < songSamples) {
    for (; next < writes.size() && writes[next].at <= pos; ++next)
      write(writes[next].reg, writes[next].value);
    int64_t end = next < writes.size() ? std::min(writes[next].at, songSamples) : songSamples;
    end = std::min(end, pos + static_cast<int64_t>(out.size()));
    renderBlock(out.data(), static_cast<int>(end - pos));
    sum += out[0];
    pos = end;
  }
  return sum;
}

double referenceSong() {
  ReferenceOpl* chip = referenceOplCreate();
  const auto begin = std::chrono::steady_clock::now();
  benchmark::DoNotOptimize(
      render([chip](int reg, int value) { referenceOplWrite(chip, reg, value); },
             [chip](int16_t* out, int count) {
               for (int i = 0; i < count; ++i) out[i] = referenceOplSample(chip);
             }));
  const double taken =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  referenceOplDestroy(chip);
  return taken;
}

double ym3812Song() {
  static Ym3812 chip;
  ym3812Reset(chip);
  const auto begin = std::chrono::steady_clock::now();
  benchmark::DoNotOptimize(render([](int reg, int value) { ym3812Write(chip, reg, value); },
                                  [](int16_t* out, int count) { ym3812Render(chip, out, count); }));
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

// One run of the song per iteration; the counter is CPU per second of audio.
template <double (*Song)()>
void songOnCore(benchmark::State& state) {
  songWrites();
  double seconds = 0;
  for (auto _ : state) {
    const double taken = Song();
    state.SetIterationTime(taken);
    seconds += taken;
  }
  state.counters["ms_per_audio_second"] =
      1000 * seconds / (songSeconds * static_cast<double>(state.iterations()));
}
BENCHMARK_TEMPLATE(songOnCore, referenceSong)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(songOnCore, ym3812Song)->UseManualTime()->Unit(benchmark::kMillisecond);

// Both cores in turn on each iteration: the counter is how many times less
// CPU our core takes (the goal is at least 4).
void songSpeedup(benchmark::State& state) {
  songWrites();
  double reference = 0;
  double ours = 0;
  for (auto _ : state) {
    reference += referenceSong();
    ours += ym3812Song();
  }
  state.counters["reference_over_ym3812"] = reference / ours;
}
BENCHMARK(songSpeedup)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
