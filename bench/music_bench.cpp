// The music engine's cost per tick against the FM emulator's: the card's
// song played by musicTick on the simulated machine, its register writes
// stopping at the chip's ports (the engine alone), or rendered by the
// emulator for the length of each event's pause (the emulator alone).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

#include "music/music.h"
#include "platform/backend.h"
#include "platform/sound/fm_synth.h"
#include "platform/start.h"
#include "platform/test_hooks.h"

namespace {

const char* const songPath = LARK_ASSETS "/adlib.s3m";
constexpr int ticksPerEvent = 2;

// The engine started as the card starts it, then the card's song loaded.
void startSong() {
  SimOptions options;
  options.defaultKey = false;
  platformStartSim(options, true);
  songTables = SongTables{};
  initSound(LARK_ASSETS "/effects.s3m");
  loadModule(songPath);
}

// musicTick alone: two sequencer ticks and their writes through the FM
// ports, without a synthesiser behind them.
void engineTick(benchmark::State& state) {
  startSong();
  for (auto _ : state) benchmark::DoNotOptimize(musicTick());
  state.SetItemsProcessed(state.iterations() * ticksPerEvent);
  state.counters["time_per_tick"] = benchmark::Counter(
      static_cast<double>(state.iterations() * ticksPerEvent),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
  platformStop();
}
BENCHMARK(engineTick);

FmSynth* synth = nullptr;
Backend withSynth;

void toSynth(double at, int reg, int value) {
  fmSynthWrite(synth, std::llround(at * fmSampleRate), reg, value);
}

// The emulator alone: after each musicTick (not timed), the samples of its
// pause are rendered with its writes (timed).
void emulatorTick(benchmark::State& state) {
  startSong();
  synth = fmSynthCreate();
  withSynth = *platformBackend();
  withSynth.music.fmSound = toSynth;
  platformUseBackend(&withSynth);
  std::vector<int16_t> out(4096);
  int64_t samples = 0;
  double seconds = 0;
  for (auto _ : state) {
    musicTick();
    const auto begin = std::chrono::steady_clock::now();
    const int64_t end = std::llround(platformMusicQueueEnd() * fmSampleRate);
    while (fmSynthPosition(synth) < end) {
      const auto count = static_cast<int>(std::min<int64_t>(4096, end - fmSynthPosition(synth)));
      fmSynthRender(synth, out.data(), count);
      samples += count;
    }
    benchmark::DoNotOptimize(out.data());
    const double taken =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    state.SetIterationTime(taken);
    seconds += taken;
  }
  const auto ticks = static_cast<double>(state.iterations() * ticksPerEvent);
  state.SetItemsProcessed(state.iterations() * ticksPerEvent);
  state.counters["time_per_tick"] = seconds / ticks;
  state.counters["samples_per_tick"] = static_cast<double>(samples) / ticks;
  platformStop();
  fmSynthDestroy(synth);
}
BENCHMARK(emulatorTick)->UseManualTime();

}  // namespace
