/*
 * Runs one TEMoveProp for each selected fit pattern with a current element and forwards the task
 * calls to them. Begin selects the current element and those meeting its ends, and keeps the moves
 * that did not cancel; Continue, End, Undo and Redo walk that list. Calls into a move are made
 * inside a LengthenFrame, so that the drawing transform matches the pattern being moved.
 */
#include "plugins/fit/tpfitlengthen.h"

#include <cmath>

#include "editor/tasks/temoveprop.h"
#include "entities/entity.h"
#include "entities/entitylist.h"
#include "geometry/colordc.h"
#include "plugins/fit/fitpattern.h"
#include "plugins/fit/fitview.h"

namespace {

// The drawing transform placed in a pattern's frame while the object lives.
class LengthenFrame {
 public:
  // The placement is read once here and taken off by the destructor, also when a loop continues
  // early, so the frames of successive patterns do not stack up.
  LengthenFrame(ColorDC* dc, EPattern* p) : tfm_(dc ? dc->GetTfm() : nullptr) {
    if (tfm_) tfm_->ImposeOrigin(p->GetRotation(), p->GetPosition());
  }
  ~LengthenFrame() {
    if (tfm_) tfm_->DisposeOrigin();
  }
  LengthenFrame(const LengthenFrame&) = delete;
  LengthenFrame& operator=(const LengthenFrame&) = delete;

 private:
  tfm2d* tfm_;
};

void SelectOnlyCurrent(EPattern* p) {
  entity* current = p->GetCurEnt();
  for (POSITION pos = p->GetEntList().GetHeadPosition(); pos;)
    if (entity* e = p->GetEntList().GetNextEntity(pos)) e->SetSelected(e == current);
}

}  // namespace

TPFitLengthen::TPFitLengthen(ColorDC* dc, FitView* view) : CTask(dc, 0), m_pView(view) {}

TPFitLengthen::~TPFitLengthen() = default;

void TPFitLengthen::Begin(CPoint& point) {
  if (!m_pView) return;
  for (POSITION pos = m_pView->Patterns().GetHeadPosition(); pos;) {
    auto* p = dynamic_cast<FitPattern*>(m_pView->Patterns().GetNextPattern(pos));
    if (!p || !p->IsSelected()) continue;
    entity* current = p->GetCurEnt();
    if (!current) continue;
    current->SetSelected(true);
    // The neighbours must be selected before the selection list is handed to the move, so that
    // they stretch with the current element.
    for (POSITION e = p->GetEntList().GetHeadPosition(); e;) {
      entity* other = p->GetEntList().GetNextEntity(e);
      if (other && other != current && other->EndPointsMeet(current, CEntityList::PERIM_PT_TOL))
        other->SetSelected(true);
    }
    LengthenFrame frame(m_pDC, p);
    auto move = std::make_unique<TEMoveProp>(m_pDC, 0, p, &p->GetSelectionList(), &point);
    // Begin takes its point by reference; the copy keeps a change made there from the next
    // pattern.
    CPoint at = point;
    move->Begin(at);
    if (move->m_bCancel) continue;
    m_Moves.push_back({p, std::move(move)});
  }
}

bool TPFitLengthen::Continue(UINT flags, CPoint& point) {
  for (Move& m : m_Moves) {
    LengthenFrame frame(m_pDC, m.pattern);
    m.task->Confirm();
    m.task->Continue(flags, point);
  }
  return true;
}

bool TPFitLengthen::End() {
  if (m_bEnded) return true;
  for (Move& m : m_Moves) {
    LengthenFrame frame(m_pDC, m.pattern);
    m.pattern->MakePerim();
    m.task->End();
    SelectOnlyCurrent(m.pattern);
  }
  m_bEnded = true;
  if (m_pView) m_pView->Redraw();
  return !m_Moves.empty();
}

bool TPFitLengthen::Cancel() {
  m_bCancel = true;
  // End finishes the moves first, since the loop below undoes finished moves. It also sets
  // m_bEnded, so a later End returns without finishing them twice.
  End();
  for (Move& m : m_Moves) {
    LengthenFrame frame(m_pDC, m.pattern);
    m.task->Undo(nullptr);
    m.pattern->MakePerim();
  }
  return true;
}

void TPFitLengthen::Undo(CDocument* doc) {
  for (Move& m : m_Moves) {
    LengthenFrame frame(m_pDC, m.pattern);
    m.task->Undo(doc);
    SelectOnlyCurrent(m.pattern);
    m.pattern->MakePerim();
  }
}

void TPFitLengthen::Redo(CDocument* doc) {
  for (Move& m : m_Moves) {
    LengthenFrame frame(m_pDC, m.pattern);
    m.task->Redo(doc);
    SelectOnlyCurrent(m.pattern);
    m.pattern->MakePerim();
  }
}

TPFitLengthenInc::TPFitLengthenInc(ColorDC* dc, FitView* view, point2d increment)
    : TPFitLengthen(dc, view), m_Increment(increment) {}

// The design took one mouse move out of the message queue first; nothing here queues
// one, so nothing is waited for.
bool TPFitLengthenInc::Continue(UINT /*flags*/, CPoint& /*point*/) {
  for (Move& m : m_Moves) {
    LengthenFrame frame(m_pDC, m.pattern);
    m.task->Confirm();
    // The increment is along the view's axes: in the pattern's own axes it is turned back.
    const angle& r = m.pattern->GetRotation();
    // With the pattern turned by 90 degrees (cosine 0, sine 1), an increment of (2, 0) becomes (0,
    // -2) here, which the pattern's rotation turns back into (2, 0) in the view.
    const point2d own(m_Increment.x * r.cosine + m_Increment.y * r.sine,
                      -m_Increment.x * r.sine + m_Increment.y * r.cosine);
    m.task->SetLength(point2d(0.0, 0.0), own);
  }
  return false;
}
