// How fast a run record is verified: the race replayed alone, against the time the run took to
// drive. Each record given in TRAKVOLT_BENCH_RECORDS (colon-separated; default the golden
// record of the tests) is one benchmark; "x_real_time" is driving time over replay time, and
// "s_per_10_min" what a ten-minute run of the same kind takes to check.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "race/race_replay.h"

namespace {

std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Verify(benchmark::State& state, const std::string& path) {
  trakvolt::TImageList images;
  images.LoadArchive(std::string(TRAKVOLT_BUILD_DIR) + "/Data/Res/Res3.dxg");
  const std::vector<std::uint8_t> bytes = ReadFile(path);
  int ticks = 0;
  for (auto _ : state) {
    const trakvolt::ReplayOutcome outcome = trakvolt::VerifyRunBytes(bytes, images);
    if (!outcome.Verified()) {
      state.SkipWithError(trakvolt::OutcomeLine(outcome).c_str());
      return;
    }
    ticks = outcome.ticks;
    benchmark::DoNotOptimize(outcome.score);
  }
  const double driven_s = ticks * 0.030;
  state.counters["ticks"] = ticks;
  state.counters["x_real_time"] = benchmark::Counter(
      driven_s * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  // Seconds of checking per ten minutes of driving: the time of one replay times 600 s over
  // its driving time.
  state.counters["s_per_10_min"] =
      benchmark::Counter(driven_s / 600.0 * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

int Register() {
  const char* list = std::getenv("TRAKVOLT_BENCH_RECORDS");
  std::stringstream paths(list != nullptr ? list : TRAKVOLT_GOLDEN_RUN);
  for (std::string path; std::getline(paths, path, ':');)
    if (!path.empty())
      benchmark::RegisterBenchmark(("VerifyRun/" + path.substr(path.rfind('/') + 1)).c_str(),
                                   [path](benchmark::State& s) { Verify(s, path); })
          ->Unit(benchmark::kMillisecond);
  return 0;
}
const int registered = Register();

}  // namespace
