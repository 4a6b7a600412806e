// The marker table's error check on a marker of 1,000 copies: bounds and overlaps as a
// move's end runs them, the sweep against the check of every pair.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "entities/entitylist.h"
#include "entities/epoly.h"
#include "geometry/tfm2d.h"
#include "model/copy.h"
#include "model/epattern.h"
#include "model/patternlist.h"
#include "model/table.h"
#include "platform/settings.h"

namespace {

constexpr int kCopies = 1000;
constexpr int kKinds = 20;

// A closed outline of n points round a w x h ellipse, its origin at the centre.
EPattern* Piece(double w, double h, int n) {
  CPoly pts;
  for (int i = 0; i < n; ++i) {
    const double t = 6.28318530718 * i / n;
    pts.Add(point2d(w / 2 * std::cos(t), h / 2 * std::sin(t)));
  }
  pts.Add(pts[0]);
  auto* e = new EPoly(pts);
  e->SetClosed(true);
  CEntityList list;
  list.AddTail(e);
  auto* p = new EPattern(list);
  p->SetClosed(true);
  p->MakePerim();
  return p;
}

// Pieces packed in rows across a 60-inch material, about one in ten pushed into a
// neighbour, as a marker looks while it is being laid.
struct Marker {
  PatternList patterns;
  std::unique_ptr<CTable> table;
  tfm2d view{0.0, 0.0, 0.0, 4.0, -4.0};

  Marker() {
    auto profile = std::make_shared<MemorySettings>();
    profile->WriteString("Plotter", "working length", "600");
    SetProfile(profile);
    CTable::MaterialWidth = 60.0;
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> size(3.0, 9.0), unit(0.0, 1.0);
    for (int k = 0; k < kKinds; ++k) patterns.AddTail(Piece(size(rng), size(rng), 48));
    table = std::make_unique<CTable>();
    double x = 0.5, y = -0.5, column = 0.0;
    for (int i = 0; i < kCopies; ++i) {
      EPattern* p = patterns.PartPtr(i % kKinds);
      point2d lo, hi;
      p->GetEntList().MinMaxPts(lo, hi, false);
      const double w = hi.x - lo.x, h = hi.y - lo.y;
      if (y - h < -59.5) {
        x += column + 0.3;
        y = -0.5;
        column = 0.0;
      }
      const double push = unit(rng) < 0.1 ? 0.8 : 0.0;
      auto* c = new Copy(point2d(x + w / 2, y - h / 2 + push), angle(0.0), p, false);
      c->UpdateData();
      table->AddCopy(c);
      y -= h + 0.3;
      column = std::max(column, w);
    }
  }
  ~Marker() {
    table.reset();
    patterns.DestroyAll();
  }
};

Marker& TheMarker() {
  static Marker m;
  return m;
}

void Flagged(benchmark::State& state, CTable& t) {
  int n = 0;
  for (POSITION pos = t.GetCopyList().GetHeadPosition(); pos;)
    n += t.GetCopyList().GetNextCopy(pos)->IsOverlapping();
  state.counters["overlapping"] = n;
}

void BM_CheckErrors(benchmark::State& state) {
  Marker& m = TheMarker();
  for (auto _ : state) benchmark::DoNotOptimize(m.table->CheckErrors(1, 1, m.view));
  Flagged(state, *m.table);
}

// The same check with every pair of copies visited, as the rule is stated.
void BM_CheckErrorsAllPairs(benchmark::State& state) {
  Marker& m = TheMarker();
  const double spacing = CTable::ReadNestingSettings().interCopySpacing;
  for (auto _ : state) {
    m.table->CheckErrors(1, 0, m.view);
    benchmark::DoNotOptimize(m.table->CheckOverlapAllPairs(spacing, m.view));
  }
  Flagged(state, *m.table);
}

}  // namespace

BENCHMARK(BM_CheckErrors)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckErrorsAllPairs)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
