// Building the plot job of a marker table into a log file: 1,000 and 10,000 copies of
// 50-point outlines with notches, through the whole worker (copies cloned and taken
// into table coordinates, figures ordered, bounds checked, every line written), on a
// table long enough for the marker and cut into 144-inch frames. Beside it the
// copies' cutting order, ours against the copy list's own pass over every pair.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>

#include "entities/entitylist.h"
#include "entities/epoly.h"
#include "entities/notch.h"
#include "model/copy.h"
#include "model/epattern.h"
#include "model/material.h"
#include "model/patternlist.h"
#include "model/table.h"
#include "platform/settings.h"
#include "plot/copyorder.h"
#include "plot/kalixdorvan.h"
#include "plot/plotlist.h"

namespace {

constexpr int kKinds = 20;
constexpr int kPoints = 50;

// A closed outline of 50 points round a w x h ellipse, with four notches on it.
EPattern* Piece(double w, double h) {
  CPoly pts;
  for (int i = 0; i < kPoints; ++i) {
    const double t = 6.28318530718 * i / kPoints;
    pts.Add(point2d(w / 2 * std::cos(t), h / 2 * std::sin(t)));
  }
  pts.Add(pts[0]);
  auto* e = new EPoly(pts);
  e->SetClosed(true);
  const double length = e->GetLength();
  for (int k = 0; k < 4; ++k) {
    auto* n = new ENotch(length * (k + 0.5) / 4, e, ENotch::SLIT);
    n->SetPlotType(0);
    e->GetDynEntList().AddTail(n);
    n->Update(e);
  }
  CEntityList list;
  list.AddTail(e);
  auto* p = new EPattern(list);
  p->SetClosed(true);
  p->MakePerim();
  return p;
}

// Copies in columns across a 60-inch material, as long as the marker needs.
struct Marker {
  PatternList patterns;
  MaterialList materials;
  Material* material = nullptr;
  std::string log;

  explicit Marker(int copies) {
    SetProfile(std::make_shared<MemorySettings>());
    for (int k = 0; k < kKinds; ++k) patterns.AddTail(Piece(3.0 + k % 5, 2.5 + k % 4));
    material = new Material;
    materials.AddTail(material);
    CTable& table = *material->m_Tables[0];
    double x = 0.5, y = -0.5;
    for (int i = 0; i < copies; ++i) {
      EPattern* p = patterns.PartPtr(i % kKinds);
      if (y - 7.0 < -59.5) {
        x += 9.0;
        y = -0.5;
      }
      auto* c = new Copy(point2d(x + 4.5, y - 3.5), angle(0.0), p, false);
      c->UpdateData();
      table.AddCopy(c);
      y -= 7.5;
    }
    char name[] = "/tmp/plotjobbenchXXXXXX";
    const int fd = mkstemp(name);
    close(fd);
    log = name;
  }
  ~Marker() {
    std::remove(log.c_str());
    materials.DestroyAll();
    patterns.DestroyAll();
  }
};

void RunJobs(benchmark::State& state, bool framing) {
  Marker marker(static_cast<int>(state.range(0)));
  TvcDorvanPlotter plotter;
  plotter.SetStepsPerInch(1000);
  plotter.SetPort(LOG_FILE);
  plotter.SetLogFileName(marker.log.c_str());
  // A long marker is cut in frames; without framing the table must hold it whole.
  plotter.Settings().framing = framing;
  if (!framing) plotter.SetTableSize(point2d(1e6, 60.0));
  plotter.SetMaterialList(&marker.materials);
  plotter.SetJobMaterial(marker.material);
  plotter.SetJobTable(marker.material->m_Tables[0]);
  plotter.SetMaterialWidth(60.0);
  plotter.SetPlotMode(PLOT_CURRENT_TABLE);
  for (auto _ : state) {
    if (plotter.TVCOpenPlotter() != 0) state.SkipWithError("the log file cannot be made");
    PlotList(&plotter).Run();
    if (plotter.OutputFailed()) state.SkipWithError("the log file was not written");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_PlotJobToLogFile(benchmark::State& state) { RunJobs(state, false); }
BENCHMARK(BM_PlotJobToLogFile)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_PlotJobFramed(benchmark::State& state) { RunJobs(state, true); }
BENCHMARK(BM_PlotJobFramed)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_CopyOrder(benchmark::State& state) {
  Marker marker(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    CCopyArray order;
    plotorder::OrderCopies(marker.material->m_Tables[0]->GetCopyList(), 60.0, order);
    benchmark::DoNotOptimize(order.GetData());
  }
}
BENCHMARK(BM_CopyOrder)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_CopyOrderEveryPair(benchmark::State& state) {
  Marker marker(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    CCopyArray order;
    marker.material->m_Tables[0]->GetCopyList().SortByCopy(60.0, order);
    benchmark::DoNotOptimize(order.GetData());
  }
}
BENCHMARK(BM_CopyOrderEveryPair)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
