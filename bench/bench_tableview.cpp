// The table view on markers of 5,000 and 20,000 copies of 50-point outlines, on a
// 1600-pixel wide window fitted to a 60-inch material at 10 and at 5 pixels an inch:
// a full redraw into the view's back buffer, and one frame of a drag (the moved
// outline taken off the picture and drawn at its new place). Goals: a full redraw of
// 5,000 copies under 16 ms at every zoom, a drag frame under 4 ms, and no more cost
// per copy for 20,000. Two layouts: every copy in sight (small pieces packed along the
// part of the table the window shows: the worst case), and a long marker of 8 by 6
// inch pieces of which the window shows the first 160 or 320 inches.
//
// Beside the view's redraw, the literal one: every copy in sight drawing all its
// elements itself, as the view did before it laid copies down from pictures.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QWidget>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "app/kestromdoc.h"
#include "app/views/materialview.h"
#include "bench/benchdesktop.h"
#include "entities/eline.h"
#include "entities/entitylist.h"
#include "geometry/colordc.h"
#include "model/copy.h"
#include "model/epattern.h"
#include "model/material.h"
#include "model/project.h"
#include "model/table.h"
#include "platform/qt/qpainterdc.h"
#include "platform/qt/viewwnd.h"
#include "platform/vkeys.h"
#include "platform/winmsg.h"

namespace {

constexpr int kPoints = 50;
constexpr int kWidth = 1600;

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

// Copies in rows across the material and columns along the table, 50 patterns taken in
// turn, half of them turned half round.
struct Marker {
  CKestromDoc doc;
  QWidget parent;
  MaterialView* view = nullptr;
  std::unique_ptr<CViewWnd> wnd;
  Copy* first = nullptr;

  Marker(int copies, double zoom, bool inSight) {
    std::mt19937 rng(7);
    std::vector<EPattern*> patterns;
    const double shown = kWidth / zoom;  // inches in sight
    const double area = 58.0 * (shown - 10.0);
    const double pitch = inSight ? std::sqrt(area / copies) : 7.0;
    const int rows = inSight ? static_cast<int>(58.0 / pitch) : 8;
    const int columns = (copies + rows - 1) / rows;
    const double pitchY = 58.0 / rows, pitchX = inSight ? (shown - 10.0) / columns : 9.0;
    CTable::TableLength = inSight ? shown : columns * pitchX + 10.0;
    for (int i = 0; i < 50; ++i) {
      patterns.push_back(Piece(pitchX * 0.9, pitchY * 0.9, rng));
      doc.m_Project.m_Patterns.AddTail(patterns.back());
    }
    Material* m = doc.m_Project.GetCurMaterial();
    m->m_Width = 60.0;
    CTable* table = m->GetCurTable();
    for (int i = 0; i < copies; ++i) {
      const point2d at(1.0 + pitchX * (0.5 + i / rows), -1.0 - pitchY * (0.5 + i % rows));
      auto* c = new Copy(at, angle(i % 2 ? 3.14159265358979 : 0.0), patterns[i % patterns.size()], false);
      c->UpdateData();
      table->AddCopy(c);
      if (!first) first = c;
    }
    view = new MaterialView;
    doc.AddView(view);
    wnd = std::make_unique<CViewWnd>(view, &parent);
    // The client area (the window less its scroll bar) spans the material at the zoom.
    const int height = static_cast<int>(std::lround(60.0 * zoom)) + 1;
    wnd->GetWidget()->resize(kWidth, height);
    wnd->Resized(kWidth, height);
    view->OnInitialUpdate();
    for (int i = 0; i < 3; ++i) {
      CRect client;
      wnd->GetClientRect(&client);
      const int total = wnd->GetWidget()->height() + height - client.Height();
      wnd->GetWidget()->resize(kWidth, total);
      wnd->Resized(kWidth, total);
    }
    platform::DispatchPostedMessages();
    view->Fit();
    if (std::fabs(view->GetTransform().GetMatrix()[0] - zoom) > 1e-9) std::abort();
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
  // Every copy in sight draws itself on a picture of the window.
  void RedrawLiteral(QImage& picture) {
    QPainterDC out(&picture);
    out.SetBatchLines(true);
    CBrush ground(view->m_DC.GetColor(ColorDC::PEN_BKGND));
    const CRect all(0, 0, picture.width(), picture.height());
    out.FillRect(&all, &ground);
    view->m_DC.PrepDC(nullptr, nullptr, &out, false);
    view->m_DC.Painting();
    CTable* table = doc.m_Project.GetCurTable();
    for (POSITION pos = table->GetCopyList().GetTailPosition(); pos;) {
      Copy* c = table->GetCopyList().GetPrevCopy(pos);
      point2d min, max;
      c->MinMaxPts(min, max);
      const CPoint a = view->GetTransform().P2P(min);
      if (a.x > picture.width()) continue;
      c->Show(view->m_DC);
    }
    view->m_DC.FinishDC(nullptr);
  }
};

const std::vector<std::vector<int64_t>> kCases = {
    {5000, 10, 1}, {20000, 10, 1}, {5000, 5, 1}, {20000, 5, 1}, {5000, 10, 0}, {20000, 10, 0}};

void Cases(benchmark::internal::Benchmark* b) {
  b->ArgNames({"copies", "zoom", "inSight"});
  for (const auto& c : kCases) b->Args(c);
  b->Unit(benchmark::kMillisecond);
}

// The time per copy, which must not grow with the copies.
void Count(benchmark::State& state) {
  state.counters["per_copy"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                  benchmark::Counter::kIsIterationInvariantRate |
                                                      benchmark::Counter::kInvert);
}

void BM_TableViewRedraw(benchmark::State& state) {
  TheDesktop();
  Marker marker(static_cast<int>(state.range(0)), static_cast<double>(state.range(1)), state.range(2) != 0);
  marker.Redraw();
  for (auto _ : state) marker.Redraw();
  Count(state);
}
BENCHMARK(BM_TableViewRedraw)->Apply(Cases);

void BM_TableViewRedrawLiteral(benchmark::State& state) {
  TheDesktop();
  Marker marker(static_cast<int>(state.range(0)), static_cast<double>(state.range(1)), state.range(2) != 0);
  QImage picture = marker.wnd->GetBackBuffer().copy();
  for (auto _ : state) marker.RedrawLiteral(picture);
  Count(state);
}
BENCHMARK(BM_TableViewRedrawLiteral)->Apply(Cases);

void BM_TableViewDragFrame(benchmark::State& state) {
  TheDesktop();
  Marker marker(static_cast<int>(state.range(0)), static_cast<double>(state.range(1)), state.range(2) != 0);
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
}
BENCHMARK(BM_TableViewDragFrame)->Apply(Cases);

// The overlap marks the view sets after every change: the table's check of every copy.
void BM_TableOverlapMarks(benchmark::State& state) {
  TheDesktop();
  Marker marker(static_cast<int>(state.range(0)), static_cast<double>(state.range(1)), state.range(2) != 0);
  CTable* table = marker.doc.m_Project.GetCurTable();
  tfm2d unit;
  for (auto _ : state) benchmark::DoNotOptimize(table->CheckOverlap(0.25, unit));
  Count(state);
}
BENCHMARK(BM_TableOverlapMarks)->Apply(Cases);

}  // namespace

BENCHMARK_MAIN();
