// The greeting check's cost at its largest: 99 lines of Chinese, each the
// full 60 cells (30 wide characters), checked, composed, laid out and
// centred as the card does at its start; and the same with Arabic, which
// goes through the bidirectional layout and the joining. The goal is well
// under 50 ms for the whole file.
#include <benchmark/benchmark.h>

#include <string>

#include "card/greeting_file.h"

namespace {

std::string greetingOf(const std::string& line) {
  std::string file;
  for (int i = 0; i < greetingMaxLines; ++i) file += line + "\n";
  return file;
}

void checkGreeting(benchmark::State& state, const std::string& file) {
  static GreetingText text;
  std::string error;
  for (auto _ : state) {
    if (!parseGreeting(file, "greeting.txt", text, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(text.lines[0].data());
  }
  state.counters["lines"] = text.lineCount;
}

void chineseGreeting(benchmark::State& state) {
  checkGreeting(state, greetingOf("新年快乐，万事如意，身体健康，阖家幸福，心想事成，岁岁平安！"));
}
BENCHMARK(chineseGreeting)->Unit(benchmark::kMillisecond);

void arabicGreeting(benchmark::State& state) {
  checkGreeting(state, greetingOf("كل عام وأنتم بخير، سنة سعيدة 2027 مليئة بالسلام والفرح والصحة"));
}
BENCHMARK(arabicGreeting)->Unit(benchmark::kMillisecond);

}  // namespace
