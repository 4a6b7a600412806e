// The table view on markers of 1,000 and 5,000 copies of 50-point outlines at 10 pixels
// an inch (a 1600 by 601 window on a 60-inch material): a full redraw into the view's
// back buffer, and one frame of a drag (the moved outline taken off the picture and
// drawn at its new place). Goals: 16 ms and 4 ms. Two layouts: every copy in sight
// (small pieces packed on a 150-inch table: the worst case), and a long marker of
// 8 by 6 inch pieces of which the window shows the first 160 inches.
#include <benchmark/benchmark.h>

#include <QWidget>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "app/kestromdoc.h"
#include "bench/benchdesktop.h"
#include "app/views/materialview.h"
#include "entities/eline.h"
#include "entities/entitylist.h"
#include "model/copy.h"
#include "model/epattern.h"
#include "model/material.h"
#include "model/project.h"
#include "model/table.h"
#include "platform/qt/viewwnd.h"
#include "platform/vkeys.h"
#include "platform/winmsg.h"

namespace {

constexpr int kPoints = 50;

// A wavy closed outline of n straight edges round a w x h ellipse, centred.
EPattern* Piece(double w, double h, std::mt19937& rng) {
  std::uniform_real_distribution<double> wobble(0.85, 1.0);
  std::vector<point2d> pts;
  for (int i = 0; i < kPoints; ++i) {
    const double t = 6.28318530718 * i / kPoints, k = wobble(rng);
    pts.emplace_back(k * w / 2 * std::cos(t), k * h / 2 * std::sin(t));
  }
  CEntityList list;
  for (int i = 0; i < kPoints; ++i) list.AddTail(new ELine(pts[i], pts[(i + 1) % kPoints]));
  auto* p = new EPattern(list);
  p->SetClosed(true);
  p->MakePerim();
  return p;
}

using benchdesktop::TheDesktop;

// Copies in rows across the material and columns along a 150-inch table, 50 patterns
// taken in turn.
struct Marker {
  CKestromDoc doc;
  QWidget parent;
  MaterialView* view = nullptr;
  std::unique_ptr<CViewWnd> wnd;
  Copy* first = nullptr;

  Marker(int copies, bool inSight) {
    std::mt19937 rng(7);
    std::vector<EPattern*> patterns;
    const int rows = inSight ? (copies <= 1000 ? 20 : 45) : 8;
    const int columns = (copies + rows - 1) / rows;
    const double pitchY = 58.0 / rows, pitchX = inSight ? 148.0 / columns : 9.0;
    CTable::TableLength = inSight ? 150.0 : columns * pitchX + 10.0;
    for (int i = 0; i < 50; ++i) {
      patterns.push_back(Piece(pitchX * 0.9, pitchY * 0.9, rng));
      doc.m_Project.m_Patterns.AddTail(patterns.back());
    }
    Material* m = doc.m_Project.GetCurMaterial();
    m->m_Width = 60.0;
    CTable* table = m->GetCurTable();
    for (int i = 0; i < copies; ++i) {
      const point2d at(1.0 + pitchX * (0.5 + i / rows), -1.0 - pitchY * (0.5 + i % rows));
      auto* c = new Copy(at, angle(0.0), patterns[i % patterns.size()], false);
      c->UpdateData();
      table->AddCopy(c);
      if (!first) first = c;
    }
    view = new MaterialView;
    doc.AddView(view);
    wnd = std::make_unique<CViewWnd>(view, &parent);
    wnd->GetWidget()->resize(1600, 601);
    wnd->Resized(1600, 601);
    view->OnInitialUpdate();
    platform::DispatchPostedMessages();
    view->Fit();
    if (std::fabs(view->GetTransform().GetMatrix()[0] - 10.0) > 1e-9) std::abort();
  }
  ~Marker() {
    wnd.reset();
    doc.RemoveView(view);
    delete view;
  }
  void Redraw() {
    wnd->Invalidate();
    wnd->UpdateWindow();
  }
};

void BM_TableViewRedraw(benchmark::State& state) {
  TheDesktop();
  Marker marker(static_cast<int>(state.range(0)), state.range(1) != 0);
  marker.Redraw();
  for (auto _ : state) marker.Redraw();
  state.counters["copies"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_TableViewRedraw)
    ->ArgNames({"copies", "inSight"})
    ->Args({1000, 1})
    ->Args({5000, 1})
    ->Args({1000, 0})
    ->Args({5000, 0})
    ->Unit(benchmark::kMillisecond);

void BM_TableViewDragFrame(benchmark::State& state) {
  TheDesktop();
  Marker marker(static_cast<int>(state.range(0)), state.range(1) != 0);
  marker.Redraw();
  platform::ManualClock clock(1000);
  const CPoint at = marker.view->TableToClient(marker.first->GetPosition());
  marker.view->OnLButtonDown(MK_LBUTTON, at);
  clock.Advance(300);
  int dx = 1;
  marker.view->OnMouseMove(MK_LBUTTON, CPoint(at.x + dx, at.y));
  for (auto _ : state) {
    dx = dx == 1 ? 2 : 1;
    marker.view->OnMouseMove(MK_LBUTTON, CPoint(at.x + dx, at.y));
  }
  if (!marker.view->m_TaskManager.IsInTask() || !marker.view->m_TaskManager.IsConfirmed())
    state.SkipWithError("the drag did not start");
  marker.view->OnLButtonUp(MK_LBUTTON, CPoint(at.x + dx, at.y));
  state.counters["copies"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_TableViewDragFrame)
    ->ArgNames({"copies", "inSight"})
    ->Args({1000, 1})
    ->Args({5000, 1})
    ->Args({5000, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
