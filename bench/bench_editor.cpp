// The pattern editor's view on a pattern of 2,000 elements (lines, 20-point polylines
// and arcs over a 40 by 30 inch sheet) in a 1600 by 900 window: a full redraw into the
// view's back buffer, beside the same outlines drawn straight with QPainter; and one
// frame of a drag of 200 selected elements (their outlines taken off the picture with
// exclusive-or and drawn at the new place), beside moving them and redrawing the whole
// view. Goals: 16 ms and 4 ms.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "bench/benchdesktop.h"
#include "editor/editorview.h"
#include "editor/edittask.h"
#include "entities/earc.h"
#include "entities/eline.h"
#include "entities/epoly.h"
#include "geometry/cpoly.h"
#include "model/docbase.h"
#include "platform/qt/viewwnd.h"
#include "platform/vkeys.h"
#include "platform/winmsg.h"

namespace {

using benchdesktop::TheDesktop;

// A drag as the editor's move tasks make one: each step takes the event nodes off the
// picture, moves them and draws them again.
class DragStep : public EditTask {
 public:
  DragStep(ColorDC* dc, EPattern* pattern) : EditTask(dc, 0, pattern) {}
  bool Confirm() override { return true; }
  bool Continue(UINT flags, CPoint& point) override {
    EditTask::Continue(flags, point);
    Move(m_CurPt - m_PrevPt, 0);
    return true;
  }
  CString GetDescription() override { return CString("Drag"); }
  int GetTaskID() override { return 1; }
};

struct Editor {
  CKestromDocBase doc{false};
  QWidget parent;
  CEditorView* view = nullptr;
  std::unique_ptr<CViewWnd> wnd;

  explicit Editor(int elements) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> x(-20, 20), y(-15, 15), step(-0.4, 0.4), r(0.2, 1.5), turn(0, 6.28);
    std::uniform_int_distribution<int> kind(0, 2);
    view = new CEditorView;
    CEntityList& list = view->m_Pattern.GetEntList();
    for (int i = 0; i < elements; ++i) {
      const point2d a(x(rng), y(rng));
      entity* e = nullptr;
      switch (kind(rng)) {
        case 0: e = new ELine(a, a + point2d(step(rng) * 5, step(rng) * 5)); break;
        case 1: {
          CPoly pts;
          point2d p = a;
          for (int k = 0; k < 20; ++k) {
            pts.Add(p);
            p += point2d(step(rng), step(rng));
          }
          e = new EPoly(pts);
          break;
        }
        default: e = new EArc(a, r(rng), turn(rng), turn(rng)); break;
      }
      e->SetSelected(i % 10 == 0);  // 200 of 2,000 selected
      list.AddTail(e);
    }
    doc.AddView(view);
    wnd = std::make_unique<CViewWnd>(view, &parent);
    wnd->GetWidget()->resize(1600, 900);
    wnd->Resized(1600, 900);
    view->OnInitialUpdate();
    platform::DispatchPostedMessages();
    view->OnZoomAll();
  }
  ~Editor() {
    view->m_TaskManager.CancelTask();
    wnd.reset();
    doc.RemoveView(view);
    delete view;
  }
  void Redraw() {
    wnd->Invalidate();
    wnd->UpdateWindow();
  }
};

void BM_EditorRedraw(benchmark::State& state) {
  TheDesktop();
  Editor editor(2000);
  editor.Redraw();
  for (auto _ : state) editor.Redraw();
  state.counters["elements"] = 2000;
}
BENCHMARK(BM_EditorRedraw)->Unit(benchmark::kMillisecond);

// The reference: the same outlines drawn straight onto an image of the window's size.
void BM_EditorRedrawQPainterReference(benchmark::State& state) {
  TheDesktop();
  Editor editor(2000);
  QImage image(1600, 900, QImage::Format_RGB32);
  std::vector<QPolygonF> outlines;
  const tfm2d& tfm = editor.view->m_Tfm;
  const CPoint origin = editor.view->m_DC.GetOrigin();
  CEntityList& list = editor.view->m_Pattern.GetEntList();
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    CPoly pts;
    list.GetNextEntity(pos)->GetPoly(pts, false);
    QPolygonF poly;
    for (int i = 0; i < pts.GetSize(); ++i) {
      const CPoint p = tfm.P2P(pts[i]);
      poly << QPointF(p.x + origin.x, p.y + origin.y);
    }
    outlines.push_back(poly);
  }
  for (auto _ : state) {
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::white, 1));
    for (const QPolygonF& p : outlines) painter.drawPolyline(p);
  }
  state.counters["elements"] = 2000;
}
BENCHMARK(BM_EditorRedrawQPainterReference)->Unit(benchmark::kMillisecond);

void BM_EditorDragFrame(benchmark::State& state) {
  TheDesktop();
  Editor editor(2000);
  editor.Redraw();
  CEditorView* view = editor.view;
  CPoint at(800, 450);
  view->PreEvents(&at);
  view->m_TaskManager.BeginTask(new DragStep(&view->m_DC, &view->m_Pattern), at);
  view->m_TaskManager.Confirm();
  if (!view->m_TaskManager.IsInTask() || view->Tasks().CurTask()->GetEventNodes().GetSize() != 200)
    state.SkipWithError("the drag did not take the 200 selected elements");
  int dx = 1;
  for (auto _ : state) {
    dx = -dx;
    CPoint p(at.x + dx, at.y);
    view->m_TaskManager.ContinueTask(MK_LBUTTON, p);
  }
  view->PostEvents();
  state.counters["moved"] = 200;
}
BENCHMARK(BM_EditorDragFrame)->Unit(benchmark::kMillisecond);

// The literal way: every step moves the elements and repaints the whole view.
void BM_EditorDragFrameFullRedraw(benchmark::State& state) {
  TheDesktop();
  Editor editor(2000);
  editor.Redraw();
  CEntityList& list = editor.view->m_Pattern.GetEntList();
  point2d step(0.01, 0);
  for (auto _ : state) {
    step.x = -step.x;
    for (POSITION pos = list.GetHeadPosition(); pos;)
      if (entity* e = list.GetNextEntity(pos); e->IsSelected()) e->Move(step, 0);
    editor.Redraw();
  }
  state.counters["moved"] = 200;
}
BENCHMARK(BM_EditorDragFrameFullRedraw)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
