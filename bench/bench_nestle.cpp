// The nesting moves on a marker of 1,000 copies of 50-point outlines: one step of a
// Nestle drag (what every mouse move costs) and one arrow push along a row, each with
// the indexed contact search and with the search over every copy as the rule is
// stated. The two are checked to leave the copies at the same positions.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "app/marker/markerids.h"
#include "app/marker/nestmovetask.h"
#include "app/marker/nestsettings.h"
#include "entities/eline.h"
#include "entities/entitylist.h"
#include "geometry/colordc.h"
#include "geometry/tfm2d.h"
#include "model/copy.h"
#include "model/epattern.h"
#include "model/material.h"
#include "model/patternlist.h"
#include "model/table.h"
#include "model/task.h"
#include "platform/hooks.h"
#include "platform/settings.h"

namespace {

constexpr int kCopies = 1000;
constexpr int kPoints = 50;

// A wavy closed outline of n straight edges round a w x h ellipse, centred.
EPattern* Piece(double w, double h, int n, std::mt19937& rng) {
  std::uniform_real_distribution<double> wobble(0.85, 1.0);
  std::vector<point2d> pts;
  for (int i = 0; i < n; ++i) {
    const double t = 6.28318530718 * i / n, k = wobble(rng);
    pts.emplace_back(k * w / 2 * std::cos(t), k * h / 2 * std::sin(t));
  }
  CEntityList list;
  for (int i = 0; i < n; ++i) list.AddTail(new ELine(pts[i], pts[(i + 1) % n]));
  auto* p = new EPattern(list);
  p->SetClosed(true);
  p->MakePerim();
  return p;
}

// Columns of copies across a 60-inch material, 0.4 inch apart; the last copy of the
// middle row stands 60 inches past the marker's end, free to be pushed back to it.
struct Marker {
  PatternList patterns;
  std::unique_ptr<CTable> table;
  Material material;
  tfm2d view{0.0, 0.0, 0.0, 8.0, -8.0};
  std::unique_ptr<ColorDC> dc;
  Copy* dragged = nullptr;
  Copy* pushed = nullptr;

  Marker() {
    auto profile = std::make_shared<MemorySettings>();
    profile->WriteString("Plotter", "working length", "600");
    SetProfile(profile);
    CTable::MaterialWidth = 60.0;
    LoadNestSettings();
    view.InvTfm();
    dc = std::make_unique<ColorDC>(&view);
    std::mt19937 rng(11);
    for (int k = 0; k < 12; ++k) patterns.AddTail(Piece(2.6 + 0.1 * k, 3.4 - 0.1 * k, kPoints, rng));
    table = std::make_unique<CTable>();
    const int rows = 16;
    const double pitchX = 3.9, pitchY = 60.0 / rows;
    for (int i = 0; i < kCopies; ++i) {
      const int row = i % rows, column = i / rows;
      EPattern* p = patterns.PartPtr(i % patterns.GetCount());
      point2d at(2.5 + column * pitchX, -pitchY / 2 - row * pitchY);
      if (i == kCopies - 1) at.x += 60.0;
      auto* c = new Copy(at, angle(0.0), p, false);
      c->UpdateData();
      table->AddCopy(c);
      if (column == 30 && row == 8) dragged = c;
      if (i == kCopies - 1) pushed = c;
    }
  }
  ~Marker() {
    dc.reset();
    table.reset();
    patterns.DestroyAll();
  }
  void SelectOnly(Copy* c) {
    for (POSITION pos = table->GetCopyList().GetHeadPosition(); pos;)
      table->GetCopyList().GetNextCopy(pos)->SetSelected(false);
    c->SetSelected(true);
  }
};

Marker& TheMarker() {
  static Marker m;
  return m;
}

// One mouse move of a Nestle drag: the cursor goes back and forth by a few pixels
// next to the neighbours, so every step runs the search near them.
void DragStep(benchmark::State& state, bool literal) {
  Marker& m = TheMarker();
  m.SelectOnly(m.dragged);
  DWORD tick = 0;
  platform::ScopedHooks hooks(platform::Hooks{nullptr, nullptr, nullptr, [&] { return tick; }, nullptr});
  CTaskManager manager;
  auto* task = new CNestMoveTask(m.dc.get(), &m.material, &m.table->GetCopyList(), 0, ID_NESTLE, 60.0,
                                 CTable::TableLength, m.table.get(), nullptr, false, false);
  task->UseLiteralSearch(literal);
  const point2d start = m.dragged->GetPosition();
  CPoint press = m.view.P2P(start);
  manager.BeginTask(task, press);
  CPoint confirm = press;
  manager.ContinueTask(0, confirm);
  int i = 0;
  for (auto _ : state) {
    // 3 pixels at 8 units an inch, alternately right and left, with a little drift up.
    const double dx = (i % 2 == 0 ? 3 : -3) / 8.0, dy = (i % 4 < 2 ? 1 : -1) / 8.0;
    CPoint p = m.view.P2P(m.dragged->GetPosition() + point2d(dx, dy));
    manager.ContinueTask(0, p);
    ++i;
  }
  manager.CancelTask();
  m.dragged->SetPosition(start);
  m.dragged->UpdateData();
}

// One arrow push of the free copy at the marker's end along its row, then back out.
void ArrowPush(benchmark::State& state, bool literal) {
  Marker& m = TheMarker();
  m.SelectOnly(m.pushed);
  const point2d start = m.pushed->GetPosition();
  CTaskManager manager;
  for (auto _ : state) {
    auto* task = new CArrowNestTask(m.dc.get(), &m.material, &m.table->GetCopyList(), false, 3, 60.0,
                                    CTable::TableLength, m.table.get());
    task->UseLiteralSearch(literal);
    CPoint p = m.view.P2P(start);
    manager.SingleStepTask(task, p);
    state.PauseTiming();
    m.pushed->SetPosition(start);
    m.pushed->UpdateData();
    state.ResumeTiming();
  }
}

// Both searches move the same copies to the same places.
void CheckSameResults() {
  Marker& m = TheMarker();
  point2d at[2];
  for (int literal = 0; literal < 2; ++literal) {
    m.SelectOnly(m.pushed);
    const point2d start = m.pushed->GetPosition();
    CTaskManager manager;
    auto* task = new CArrowNestTask(m.dc.get(), &m.material, &m.table->GetCopyList(), false, 3, 60.0,
                                    CTable::TableLength, m.table.get());
    task->UseLiteralSearch(literal != 0);
    CPoint p = m.view.P2P(start);
    manager.SingleStepTask(task, p);
    at[literal] = m.pushed->GetPosition();
    m.pushed->SetPosition(start);
    m.pushed->UpdateData();
  }
  std::printf("arrow push ends at (%.9f, %.9f) indexed, (%.9f, %.9f) literal: %s\n", at[0].x, at[0].y, at[1].x,
              at[1].y, at[0] == at[1] ? "identical" : "DIFFERENT");
}

void BM_DragStep_Indexed(benchmark::State& s) { DragStep(s, false); }
void BM_DragStep_Literal(benchmark::State& s) { DragStep(s, true); }
void BM_ArrowPush_Indexed(benchmark::State& s) { ArrowPush(s, false); }
void BM_ArrowPush_Literal(benchmark::State& s) { ArrowPush(s, true); }

BENCHMARK(BM_DragStep_Indexed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DragStep_Literal)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ArrowPush_Indexed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ArrowPush_Literal)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  CheckSameResults();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
