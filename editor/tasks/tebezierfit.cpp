/*
 * Fits a Bezier curve to the current element in Confirm and puts it in that element's node. The
 * drag step does nothing here, since the curve is complete once Confirm returns true. Redo builds
 * on Fit Arc's and then clears the curve's hit code.
 */
#include "editor/tasks/tebezierfit.h"

#include "entities/earc.h"
#include "entities/ebezier.h"
#include "entities/entitylist.h"
#include "entities/epoly.h"
#include "model/epattern.h"

IMPLEMENT_DYNAMIC(TEBezierFit, TEFitArc)

bool TEBezierFit::ConfirmSelection(entity*& e, WORD /*value*/, WORD /*mask*/, WORD /*minKind*/, int /*checkCurrent*/,
                                   int /*collect*/) {
  return EditTask::ConfirmSelection(e, FLAG_SELECTED, FLAG_SELECTED | FLAG_CLOSED, MIN_KIND, 1, 0);
}

bool TEBezierFit::Confirm() {
  // A repeated call succeeds at once, so a curve is not fitted over the curve.
  if (m_bReplaced) return true;
  CTask::WaitCursor wait;
  if (!m_pPattern || !m_pCurEnt || !m_SavedPos || !List().IsInList(m_SavedPos)) return false;
  entity* old = m_pCurEnt;
  // Selection goes by the closed flag; this test measures the ends, so an element not flagged
  // closed whose ends coincide is refused too.
  if (old->GetStartPt().DistanceTo(old->GetEndPt()) <= point2d::COMMON_POINT_TOL) return false;
  auto* curve = new EBezier(old);
  curve->GetDynEntList().CloneFrom(old->GetDynEntList(), curve);
  curve->SetPlotType(old->GetPlotType(), false);
  curve->SetSelected(true);
  curve->SetHitCode(FIRST_HANDLE);
  curve->SetPreHitCode();
  Replace(curve);
  m_pPattern->SetCurEnt(curve);
  return true;
}

void TEBezierFit::Redo(CDocument* doc) {
  TEFitArc::Redo(doc);
  if (m_pPattern && m_SavedPos && List().IsInList(m_SavedPos)) List().GetEntityAt(m_SavedPos)->SetHitCode(-1);
}

bool TEBezierFit::SetToolCursor(CView* /*view*/, CPoint& /*point*/, entity* e, int hitCode) {
  if (!e) {
    ShowCursor(hitCode < 0 ? CURSOR_NONE : CURSOR_CREATE);
    return true;
  }
  if (!e->IsSelected()) return false;
  const unsigned kind = KindOf(e);
  if ((kind == EPoly::TYPE_POLY || kind == EArc::TYPE_ARC) && e->GetStartPt() != e->GetEndPt()) {
    ShowCursor(CURSOR_FIT_CURVE);
    return true;
  }
  if (kind == EBezier::TYPE_BEZIER && hitCode >= 0) {
    ShowCursor(CURSOR_CREATE);
    return true;
  }
  return false;
}
