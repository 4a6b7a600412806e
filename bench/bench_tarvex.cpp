// Translating a generated NC job (lines, arcs, cutter compensation, drills) through the
// translator's flat interface into a host that takes every byte, fed in the serial
// control's chunks of 5000 bytes; and the line building it rests on, ours against the
// C library's "%.*f" in the C locale.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <locale.h>
#include <random>
#include <string>

#include "translator/linetext.h"
#include "translator/tarvex.h"
#include "translator/tests/feeder.h"

namespace {

// A job of about `bytes` bytes, the same for every run.
std::string MakeJob(std::size_t bytes) {
  std::mt19937 rng(42);
  std::uniform_int_distribution<int> coord(-40000, 40000), kind(0, 99);
  std::string job = "G90\rM90\rG0 X0 Y0\rG1 F300\r";
  char block[96];
  bool compensating = false;
  while (job.size() < bytes) {
    const double x = coord(rng) / 1000.0, y = coord(rng) / 1000.0;
    const int k = kind(rng);
    if (k < 55) {
      std::snprintf(block, sizeof block, "G1 X%.3f Y%.3f\r", x, y);
    } else if (k < 70) {
      std::snprintf(block, sizeof block, "G%d X%.3f Y%.3f I%.3f J%.3f\r", k < 62 ? 2 : 3, x, y, coord(rng) / 4000.0,
                    coord(rng) / 4000.0);
    } else if (k < 78) {
      std::snprintf(block, sizeof block, "G0 X%.3f Y%.3f\r", x, y);
    } else if (k < 84) {
      std::snprintf(block, sizeof block, "G83 R0.1 Z-%.3f Q0.05 F20\r", (k - 77) / 10.0);
    } else if (k < 90) {
      std::snprintf(block, sizeof block, "%s\r", compensating ? "G40" : "G41 I0.0625");
      compensating = !compensating;
    } else if (k < 94) {
      std::snprintf(block, sizeof block, "N%d X%.3f\r", k, x);
    } else if (k < 96) {
      std::snprintf(block, sizeof block, "G1 X%.3f Y%.3f F%d\r", x, y, 100 + k);
    } else {
      std::snprintf(block, sizeof block, "// pass %d\r", k);
    }
    job += block;
  }
  job += "G40\rM2\r";
  return job;
}

intptr_t TakeAll(TarvexHost*, const TarvexNotify* r) {
  if (r->subcode != TARVEX_OUTPUT_BYTES) return 0;
  benchmark::DoNotOptimize(r->data[0]);
  return r->count;
}

// One whole translation, fed as the control feeds it.
void Translate(const std::string& job) {
  TarvexHost host{TakeAll, nullptr, nullptr};
  TarvexContext* ctx = TarvexStart(1, &host, nullptr, 1, "TOOLC_1 0.125\r\x04", 3);
  FeedJob(
      job, 5000, [&](char* buf, int* n) { return TarvexStep(ctx, buf, n); }, [](int) { return 0; },
      4 * job.size());
  TarvexEnd(ctx);
}

void BM_TranslateNcJob(benchmark::State& state) {
  const std::string job = MakeJob(static_cast<std::size_t>(state.range(0)) << 20);
  for (auto _ : state) Translate(job);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(job.size()));
  state.SetComplexityN(static_cast<int64_t>(job.size()));
}
BENCHMARK(BM_TranslateNcJob)->Arg(1)->Arg(2)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// The line of a move, built and cleaned as the emitter does.
void BM_LineOurs(benchmark::State& state) {
  std::mt19937 rng(1);
  std::uniform_real_distribution<double> v(-40, 40);
  LineText line;
  for (auto _ : state) {
    line.Clear();
    line.Num(v(rng), 3).Ch(' ').Num(v(rng), 3).Text(" AC\r");
    benchmark::DoNotOptimize(CleanNumbers(line.data(), line.size()));
  }
}
BENCHMARK(BM_LineOurs);

// The same line with snprintf under the C locale.
void BM_LineSnprintf(benchmark::State& state) {
  std::mt19937 rng(1);
  std::uniform_real_distribution<double> v(-40, 40);
  locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  char line[128];
  for (auto _ : state) {
    locale_t old = uselocale(c);
    const int n = std::snprintf(line, sizeof line, "%.*f %.*f AC\r", 3, v(rng), 3, v(rng));
    uselocale(old);
    benchmark::DoNotOptimize(CleanNumbers(line, static_cast<std::size_t>(n)));
  }
  freelocale(c);
}
BENCHMARK(BM_LineSnprintf);

}  // namespace

BENCHMARK_MAIN();
