// The ink-jet raster of a marker table on a 72-inch material: the sample shirt's pieces
// laid over the table, 500 copies on 400 inches and 1,000 on 800 (the same density).
// The active edge list against the literal scan (every listed edge on every line),
// which is timed on short tables only; and the spool file written whole.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "exchange/spoolraster.h"
#include "geometry/pointline.h"
#include "model/material.h"
#include "model/project.h"
#include "model/table.h"
#include "platform/settings.h"
#include "samples/shirtproject.h"

namespace {

constexpr double kWidth = 72.0;

// The shirt's patterns, copies laid in columns over length inches, 1.25 copies an inch.
struct Marker {
  CProject project;
  CTable* table = nullptr;
  CPtrArray edges;
  double length;

  explicit Marker(double inches) : length(inches) {
    SetProfile(std::make_shared<MemorySettings>());
    shirt::Build(project);
    table = project.GetCurTable();
    table->DestroyAll();
    const int copies = static_cast<int>(inches * 1.25);
    const int kinds = project.m_Patterns.GetCount();
    for (int i = 0; i < copies; ++i) {
      EPattern* p = project.m_Patterns.PartPtr(i % kinds);
      const double x = (i / 5) * (inches - 25) / (copies / 5.0) + 0.5;
      // The pieces stand up to 29.5 inches above their origin: all of them on the material.
      const double y = -31.0 - (i % 5) * 10.0;
      shirt::Place(*table, p, point2d(x, y), (i % 2) == 1);
    }
    CollectSpoolEdges(*table, kWidth, edges);
  }
  ~Marker() { DeleteSpoolEdges(edges); }
  int LastLine() const { return SpoolLastLine(length); }
};

Marker& MarkerOf(double inches) {
  static std::unique_ptr<Marker> markers[4];
  const int i = inches == 25 ? 0 : inches == 50 ? 1 : inches == 400 ? 2 : 3;
  if (!markers[i]) markers[i] = std::make_unique<Marker>(inches);
  return *markers[i];
}

template <bool literal>
void Raster(benchmark::State& state) {
  Marker& m = MarkerOf(static_cast<double>(state.range(0)));
  const int lineBytes = SpoolLineBytes(kWidth);
  unsigned checksum = 0;
  auto sink = [&](const BYTE* bitmap, int n) { checksum += bitmap[n / 2] + bitmap[0]; };
  for (auto _ : state) {
    if (literal)
      RasterSpoolLinesLiteral(m.edges, lineBytes, m.LastLine(), sink);
    else
      RasterSpoolLines(m.edges, lineBytes, m.LastLine(), sink);
    benchmark::DoNotOptimize(checksum);
  }
  state.counters["edges"] = m.edges.GetSize();
  state.counters["lines"] = m.LastLine() + 1;
}

void BM_SpoolRasterActiveEdges(benchmark::State& state) { Raster<false>(state); }
void BM_SpoolRasterLiteral(benchmark::State& state) { Raster<true>(state); }

// The whole command: the copies to edges, and the spool file written (the edges go with it).
void BM_SpoolFileWritten(benchmark::State& state) {
  Marker& m = MarkerOf(static_cast<double>(state.range(0)));
  const std::string path = "/tmp/qm_bench_spool_" + std::to_string(::getpid()) + ".og";
  for (auto _ : state) {
    CPtrArray edges;
    CollectSpoolEdges(*m.table, kWidth, edges);
    if (!WriteSpoolFile(path, edges, SpoolLineBytes(kWidth), m.LastLine())) state.SkipWithError("not written");
  }
  std::remove(path.c_str());
}

}  // namespace

BENCHMARK(BM_SpoolRasterActiveEdges)->Arg(25)->Arg(50)->Arg(400)->Arg(800)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpoolRasterLiteral)->Arg(25)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpoolFileWritten)->Arg(400)->Arg(800)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
