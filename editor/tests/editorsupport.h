// What the editor's task tests share: a pattern seen at 100 device units an inch (y up,
// origin at device (0, 0)) through a drawing context that records onto a CRecordDC, the
// view's task manager, an application that keeps the prompts and modes tasks send and a
// main window that keeps their status lines, the cursors and beeps, scripted dialogs and
// message boxes, and the mouse gestures a tool makes.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "editor/edittask.h"
#include "editor/edittaskmanager.h"
#include "editor/tenew.h"
#include "entities/earc.h"
#include "entities/ebezier.h"
#include "entities/eline.h"
#include "entities/entitylist.h"
#include "entities/epoly.h"
#include "geometry/colordc.h"
#include "geometry/cpoly.h"
#include "geometry/tfm2d.h"
#include "model/appbase.h"
#include "model/epattern.h"
#include "model/guide.h"
#include "model/task.h"
#include "model/units.h"
#include "platform/hooks.h"
#include "platform/msgbox.h"
#include "platform/qt/dialog.h"
#include "platform/qt/tests/qttestsupport.h"
#include "platform/recorddc.h"
#include "platform/settings.h"
#include "platform/vkeys.h"
#include "platform/winmsg.h"
#include "platform/wnd.h"

namespace editortest {

// The application: keeps every creation prompt and mode a task sends.
class PromptApp : public CKestromAppBase {
 public:
  std::vector<std::string> prompts;
  std::vector<UINT> modes;
  BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override {
    if (code == CN_COMMAND && !handlerInfo && extra) {
      if (id == TENew::ID_CREATION_PROMPT) {
        prompts.emplace_back(static_cast<const char*>(extra));
        return TRUE;
      }
      if (id == TENew::ID_CREATION_MODE) {
        modes.push_back(*static_cast<const UINT*>(extra));
        return TRUE;
      }
    }
    return CKestromAppBase::OnCmdMsg(id, code, extra, handlerInfo);
  }
};

// The main window: keeps the status lines.
class StatusWnd : public CWnd {
 public:
  std::vector<std::string> status;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_SETMESSAGESTRING) {
      status.emplace_back(reinterpret_cast<const char*>(lParam));
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

inline bool Near(const point2d& a, const point2d& b, double tol = 1e-9) {
  return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol;
}

// The points as a point list.
inline CPoly Pts(std::initializer_list<point2d> pts) {
  CPoly poly;
  for (const point2d& p : pts) poly.Add(p);
  return poly;
}

// A two-node Bezier curve along the straight line from a to b.
inline EBezier* CurveAlong(const point2d& a, const point2d& b) {
  const ELine line(a, b);
  return new EBezier(&line);
}

// A face of the font package the build installs, for outline text.
inline LOGFONT OutlineFont(const char* face = "DejaVu Sans") {
  LOGFONT lf;
  lf.lfHeight = 200;
  std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return lf;
}

// What an element looks like, to compare a pattern before and after undo and redo:
// its kind, closed flag and points.
struct Shape {
  unsigned kind = 0;
  bool closed = false;
  std::vector<point2d> points;
};

inline Shape ShapeOf(const entity* e) {
  Shape s;
  s.kind = e->GetEntType();
  s.closed = e->IsClosed();
  CPoly poly;
  e->GetPoly(poly, false);
  for (int i = 0; i < poly.GetSize(); ++i) s.points.push_back(poly[i]);
  return s;
}

inline std::vector<Shape> Shapes(const CEntityList& list) {
  std::vector<Shape> out;
  for (POSITION pos = list.GetHeadPosition(); pos;) out.push_back(ShapeOf(list.GetNextEntity(pos)));
  return out;
}

// The same elements in the same order, every point within tol.
inline ::testing::AssertionResult SameShapes(const std::vector<Shape>& a, const std::vector<Shape>& b,
                                             double tol = 1e-9) {
  if (a.size() != b.size())
    return ::testing::AssertionFailure() << a.size() << " elements against " << b.size();
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].kind != b[i].kind || a[i].closed != b[i].closed || a[i].points.size() != b[i].points.size())
      return ::testing::AssertionFailure() << "element " << i << ": kind " << a[i].kind << "/" << b[i].kind
                                           << ", closed " << a[i].closed << "/" << b[i].closed << ", "
                                           << a[i].points.size() << "/" << b[i].points.size() << " points";
    for (size_t k = 0; k < a[i].points.size(); ++k)
      if (!Near(a[i].points[k], b[i].points[k], tol))
        return ::testing::AssertionFailure() << "element " << i << " point " << k << ": (" << a[i].points[k].x
                                             << ", " << a[i].points[k].y << ") against (" << b[i].points[k].x
                                             << ", " << b[i].points[k].y << ")";
  }
  return ::testing::AssertionSuccess();
}

// The elements of a list, in order.
inline std::vector<entity*> Elements(const CEntityList& list) {
  std::vector<entity*> out;
  for (POSITION pos = list.GetHeadPosition(); pos;) out.push_back(list.GetNextEntity(pos));
  return out;
}

class EditorTest : public ::testing::Test {
 protected:
  static constexpr double kScale = 100.0;  // device units an inch

  void SetUp() override {
    SetProfile(profile_);
    savedUnits_ = CTaskManager::Units.m_nType;
    CTaskManager::Units.m_nType = CUnits::INCHES;
    savedSnapDist_ = CEntityList::SNAP_TO_DIST;
    CEntityList::SNAP_TO_DIST = 20;  // 0.2 inch at this scale
    tfm_ = tfm2d(0.0, 0.0, 0.0, kScale, -kScale);
    tfm_.InvTfm();
    dc_ = std::make_unique<ColorDC>(&tfm_);
    dc_->PrepDC(nullptr, nullptr, &rec_, false);
    app_.m_pMainWnd = &main_;
    oldCursor_ = CTask::SetCursorFn(&EditorTest::NoteCursor);
    cursors().clear();
    hooks_ = std::make_unique<platform::ScopedHooks>(
        platform::Hooks{[this](int type) { beeps.push_back(type); }, nullptr, nullptr, [this] { return tick; }, nullptr});
    EditTaskManager::Guides.DestroyAll();
    guide::SetMinMax(point2d(-20.0, 20.0), point2d(20.0, -20.0));
    mgr_ = std::make_unique<EditTaskManager>();
  }
  void TearDown() override {
    mgr_.reset();
    EditTaskManager::Guides.DestroyAll();
    hooks_.reset();
    CTask::SetCursorFn(oldCursor_);
    app_.m_pMainWnd = nullptr;
    dc_->FinishDC(nullptr);
    dc_.reset();
    pattern_.GetEntList().DestroyAll();
    CEntityList::SNAP_TO_DIST = savedSnapDist_;
    CTaskManager::Units.m_nType = savedUnits_;
    SetProfile(std::make_shared<MemorySettings>());
    EXPECT_EQ(modals.unexpected, 0);
    EXPECT_EQ(boxes.unexpected, 0);
  }

  // Appends an element to the pattern, selected when asked.
  template <class E>
  E* Add(E* e, bool selected = false) {
    e->SetSelected(selected);
    pattern_.GetEntList().AddTail(e);
    return e;
  }
  CEntityList& List() { return pattern_.GetEntList(); }
  // A fresh start: the history goes first (its tasks hold nodes of the list).
  void ClearPattern() {
    mgr_.reset();
    List().DestroyAll();
    mgr_ = std::make_unique<EditTaskManager>();
  }
  // A line from a to b, appended.
  ELine* Line(const point2d& a, const point2d& b, bool selected = true) { return Add(new ELine(a, b), selected); }
  // A polyline through the points, appended.
  EPoly* AddPoly(std::initializer_list<point2d> pts, bool selected = true) { return Add(new EPoly(Pts(pts)), selected); }
  // The outline of a width by height box from the origin, counter-clockwise (bottom,
  // right, top, left), selected lines of the perimeter loop of a closed pattern.
  std::vector<ELine*> AddBox(double width, double height) {
    pattern_.SetClosed(true);
    const point2d c[4] = {{0.0, 0.0}, {width, 0.0}, {width, height}, {0.0, height}};
    std::vector<ELine*> sides;
    for (int i = 0; i < 4; ++i) {
      sides.push_back(Add(new ELine(c[i], c[(i + 1) % 4]), true));
      sides.back()->SetRoundTrip(true);
    }
    return sides;
  }
  int Count() const { return pattern_.GetEntList().GetCount(); }
  entity* At(int i) {
    POSITION pos = List().FindIndex(i);
    return pos ? List().GetEntityAt(pos) : nullptr;
  }

  CPoint Dev(const point2d& p) const { return tfm_.P2P(p); }

  // A tool's press: the task begins at the point and the start delay has passed.
  void Press(CTask* task, const point2d& at) {
    CPoint p = Dev(at);
    mgr_->BeginTask(task, p);
    if (mgr_->IsInTask()) mgr_->Confirm();
  }
  // A mouse move with these flags; a click that fixes a point adds FLAG_FIX_POINT.
  bool MoveTo(const point2d& at, UINT flags = 0) {
    CPoint p = Dev(at);
    return mgr_->ContinueTask(flags, p);
  }
  bool Click(const point2d& at, UINT flags = 0) { return MoveTo(at, flags | EditTask::FLAG_FIX_POINT); }
  bool Finish() { return mgr_->EndTask(); }
  // A tool's whole drag: the press, one move to the point, the release.
  bool Drag(CTask* task, const point2d& from, const point2d& to) {
    Press(task, from);
    MoveTo(to);
    return Finish();
  }
  // A menu command's single step at a point; the view's post-event step then ends a
  // task still running (Finish).
  void Step(CTask* task, const point2d& at = point2d()) {
    CPoint p = Dev(at);
    mgr_->SingleStepTask(task, p);
  }
  // Work done elsewhere recorded as the running task, as some tools and commands do.
  template <class T>
  T* Register(T* task) {
    CPoint none;
    mgr_->RegisterTask(task, none);
    return task;
  }
  // The element made the pattern's current one, selected, with a hit code.
  template <class E>
  E* Current(E* e, int hitCode = -1) {
    e->SetSelected(true);
    e->SetHitCode(hitCode);
    pattern_.SetCurEnt(e);
    return e;
  }
  // Undo, then redo of the last step: the pattern as before the task (to tol), then
  // as after it.
  void ExpectUndoRedo(const std::vector<Shape>& before, double tol = 1e-9) {
    const auto after = Shapes(List());
    ASSERT_TRUE(mgr_->CanUndo());
    mgr_->Undo(nullptr);
    EXPECT_TRUE(SameShapes(Shapes(List()), before, tol)) << "after undo";
    mgr_->Redo(nullptr);
    EXPECT_TRUE(SameShapes(Shapes(List()), after, tol)) << "after redo";
  }
  // A tool's cursor function over an element with a hit code, and the cursor it
  // shows (0: it leaves the cursor alone and answers false).
  using ToolCursorFn = bool (*)(CView*, CPoint&, entity*, int);
  struct CursorCase {
    ToolCursorFn fn;
    entity* e;
    int hit;
    int cursor;
  };
  void ExpectCursors(std::initializer_list<CursorCase> cases) {
    int n = 0;
    for (const CursorCase& c : cases) {
      cursors().clear();
      CPoint p;
      EXPECT_EQ(c.fn(nullptr, p, c.e, c.hit), c.cursor != 0) << "case " << n;
      if (c.cursor) {
        EXPECT_EQ(cursors(), std::vector<int>{c.cursor}) << "case " << n;
      } else {
        EXPECT_TRUE(cursors().empty()) << "case " << n;
      }
      ++n;
    }
  }
  // A typed point in the user's unit, as the point entry hands it on.
  int Type(double x, double y, int kind = 'A') { return mgr_->EnterFP(point2d(x, y), kind); }

  static std::vector<int>& cursors() {
    static std::vector<int> seen;
    return seen;
  }
  static void NoteCursor(int cursor) { cursors().push_back(cursor); }

  std::shared_ptr<MemorySettings> profile_ = std::make_shared<MemorySettings>();
  int savedUnits_ = 0;
  int savedSnapDist_ = 0;
  tfm2d tfm_;
  CRecordDC rec_;
  std::unique_ptr<ColorDC> dc_;
  EPattern pattern_;
  PromptApp app_;
  StatusWnd main_;
  CTask::CursorFn oldCursor_ = nullptr;
  std::vector<int> beeps;
  DWORD tick = 1000;
  std::unique_ptr<platform::ScopedHooks> hooks_;
  qt::ScriptedModals modals;
  platform::ScriptedMessageBoxes boxes;
  std::unique_ptr<EditTaskManager> mgr_;
};

// A task that only runs the base's steps: its drags move the event nodes by the
// snapped step, and undo and redo move them back and forth.
class MoveProbe : public EditTask {
 public:
  MoveProbe(ColorDC* dc, UINT mode, EPattern* pattern) : EditTask(dc, mode, pattern) {}
  bool Confirm() override {
    ReadEventHitCodes();
    return true;
  }
  bool Continue(UINT flags, CPoint& point) override {
    EditTask::Continue(flags, point);
    ConstrainMousePt(flags);
    const point2d step = SnapMove(flags);
    SetSnapCursor(flags);
    m_AccumMove += step;
    Move(step, 0);
    return true;
  }
  bool End() override {
    EditTask::End();
    return !m_AccumMove.IsNull();
  }
  void Undo(CDocument* doc) override {
    EditTask::Undo(doc);
    MoveEventNodes(point2d() - m_AccumMove, 0);
  }
  void Redo(CDocument* doc) override {
    EditTask::Redo(doc);
    MoveEventNodes(m_AccumMove, 0);
  }
  CString GetDescription() override { return CString("Probe Move"); }
  int GetTaskID() override { return 1; }
  const point2d& Total() const { return m_AccumMove; }
  using EditTask::m_CurPt;
};

// The smallest creation task: a line from the first point to the point that fixes its
// end, or to a typed point.
class LineProbe : public TENew {
 public:
  LineProbe(ColorDC* dc, UINT mode, EPattern* pattern, int id = 2) : TENew(dc, mode, pattern), id_(id) {}
  void Begin(CPoint& point) override {
    BeginFromView(point);
    SetNewElement(new ELine(m_SnapPt, m_SnapPt));
    m_pCurEnt->SetSelected(true);
  }
  bool Continue(UINT flags, CPoint& point) override {
    EditTask::Continue(flags, point);
    SnapMove(flags);
    m_pCurEnt->SetEndPt(m_SnapPt);
    return !(flags & FLAG_FIX_POINT);
  }
  bool End() override {
    TENew::End();
    if (m_bCancel || !m_pCurEnt) return false;
    AppendCreated();
    return true;
  }
  bool EnterFP(point2d value, int kind) override {
    TENew::EnterFP(value, kind);
    m_pCurEnt->SetEndPt(m_TypedTarget);
    return true;
  }
  bool InMode() override { return m_pCurEnt != nullptr; }
  CString GetDescription() override { return CString("Probe Line"); }
  int GetTaskID() override { return id_; }

 private:
  int id_;
};

// Random patterns for the snap oracle: lines, polylines and arcs over a sheet of the
// given size (inches), some selected, with the given number of guides.
inline void RandomPattern(EPattern& pattern, std::mt19937& rng, int elements, double size) {
  std::uniform_real_distribution<double> at(-size / 2, size / 2), step(-1.0, 1.0), r(0.05, 1.5);
  std::uniform_int_distribution<int> kind(0, 2), points(2, 40), coin(0, 9);
  for (int i = 0; i < elements; ++i) {
    const point2d a(at(rng), at(rng));
    entity* e = nullptr;
    switch (kind(rng)) {
      case 0: e = new ELine(a, a + point2d(step(rng), step(rng))); break;
      case 1: {
        CPoly pts;
        point2d p = a;
        for (int n = points(rng); n-- > 0;) {
          pts.Add(p);
          p += point2d(step(rng) * 0.3, step(rng) * 0.3);
        }
        e = new EPoly(pts);
        break;
      }
      default: e = new EArc(a, r(rng), step(rng) * 3.0, step(rng) * 6.0); break;
    }
    e->SetSelected(coin(rng) == 0);
    pattern.GetEntList().AddTail(e);
  }
}

inline void RandomGuides(CGuideArray& guides, std::mt19937& rng, int count, double size) {
  std::uniform_real_distribution<double> at(-size / 2, size / 2), turn(0.0, 3.14159265358979);
  std::uniform_int_distribution<int> kind(0, 2);
  for (int i = 0; i < count; ++i) {
    const point2d p(at(rng), at(rng));
    switch (kind(rng)) {
      case 0: guides.Add(new PtGuide(p)); break;
      case 1: guides.Add(new TangentGuide(p, turn(rng))); break;
      default: guides.Add(new DistGuide(p)); break;
    }
  }
}

}  // namespace editortest
