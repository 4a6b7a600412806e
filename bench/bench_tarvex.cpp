// Translating generated jobs through the translator's flat interface into a host that
// takes every byte, fed in the serial control's chunks of 5000 bytes: an NC job (lines,
// arcs, cutter compensation, drills), an HP-GL job (polylines of the plot library's form,
// arcs, circles, pens) and a Velto job (the command text this library writes for the NC
// job); and the line building it rests on, ours against the C library's "%.*f" in the C
// locale.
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

// An HP-GL job of about `bytes` bytes: outlines as polylines over several lines, with the
// pens, arcs and circles of a cutting table's job.
std::string MakeHpglJob(std::size_t bytes) {
  std::mt19937 rng(43);
  std::uniform_int_distribution<int> coord(0, 60000), step(-400, 400), kind(0, 99), count(4, 24);
  std::string job = "IN;SP1;";
  char text[96];
  while (job.size() < bytes) {
    const int k = kind(rng);
    int x = coord(rng), y = coord(rng);
    if (k < 80) {
      std::snprintf(text, sizeof text, "PU%d, %d;\r\nPD", x, y);
      job += text;
      for (int i = 0, n = count(rng); i < n; ++i) {
        x += step(rng), y += step(rng);
        std::snprintf(text, sizeof text, "%d,%d%s", x, y, i + 1 < n ? ",\r\n" : ";\r\n");
        job += text;
      }
    } else if (k < 88) {
      std::snprintf(text, sizeof text, "PU%d,%d;PD;AA%d,%d,%d;\r\n", x, y, x + 500, y, k * 3 - 200);
      job += text;
    } else if (k < 94) {
      std::snprintf(text, sizeof text, "PU%d,%d;CI%d;\r\n", x, y, 100 + k);
      job += text;
    } else {
      std::snprintf(text, sizeof text, "PU;SP%d;\r\n", 1 + k % 3);
      job += text;
    }
  }
  return job + "PU;SP0;\r\n";
}

intptr_t TakeAll(TarvexHost*, const TarvexNotify* r) {
  if (r->subcode != TARVEX_OUTPUT_BYTES) return 0;
  benchmark::DoNotOptimize(r->data[0]);
  return r->count;
}

intptr_t Keep(TarvexHost* h, const TarvexNotify* r) {
  if (r->subcode != TARVEX_OUTPUT_BYTES) return 0;
  static_cast<std::string*>(h->user)->append(r->data, static_cast<std::size_t>(r->count));
  return r->count;
}

// One whole translation, fed as the control feeds it.
void Translate(const std::string& job, int fileType, TarvexHost& host) {
  TarvexContext* ctx = TarvexStart(1, &host, nullptr, fileType, "TOOLC_1 0.125\r\x04", 3);
  FeedJob(
      job, 5000, [&](char* buf, int* n) { return TarvexStep(ctx, buf, n); }, [](int) { return 0; },
      4 * job.size());
  TarvexEnd(ctx);
}

void Translate(const std::string& job, int fileType = TARVEX_FILE_NC) {
  TarvexHost host{TakeAll, nullptr, nullptr};
  Translate(job, fileType, host);
}

// The Velto job: this library's command text of the NC job, cut at a line near `bytes`.
std::string MakeVeltoJob(std::size_t bytes) {
  std::string text;
  TarvexHost host{Keep, nullptr, &text};
  Translate(MakeJob(bytes + bytes / 4), TARVEX_FILE_NC, host);
  text.resize(text.rfind('\r', bytes) + 1);
  return text + "end_plot\r";
}

void BM_TranslateNcJob(benchmark::State& state) {
  const std::string job = MakeJob(static_cast<std::size_t>(state.range(0)) << 20);
  for (auto _ : state) Translate(job);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(job.size()));
  state.SetComplexityN(static_cast<int64_t>(job.size()));
}
BENCHMARK(BM_TranslateNcJob)->Arg(1)->Arg(2)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

template <int FileType>
void BM_TranslateJob(benchmark::State& state) {
  const std::size_t bytes = static_cast<std::size_t>(state.range(0)) << 20;
  const std::string job = FileType == TARVEX_FILE_HPGL ? MakeHpglJob(bytes) : MakeVeltoJob(bytes);
  for (auto _ : state) Translate(job, FileType);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(job.size()));
}
BENCHMARK(BM_TranslateJob<TARVEX_FILE_HPGL>)->Name("BM_TranslateHpglJob")->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TranslateJob<TARVEX_FILE_VELTO>)->Name("BM_TranslateVeltoJob")->Arg(10)->Unit(benchmark::kMillisecond);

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
