/*
 * Sets the curve flag on the selected polylines in one step, erasing them in their old shape first
 * and drawing them in the new one. No copies are kept, as undo just sets the opposite flag.
 */
#include "editor/tasks/tesplinecurve.h"

#include "editor/tasks/tedeletepointsbyframe.h"
#include "entities/epoly.h"

IMPLEMENT_DYNAMIC(TESplineCurve, TEModify)

bool TESplineCurve::ConfirmSelection(entity*& e, WORD /*value*/, WORD /*mask*/, WORD /*minKind*/,
                                     int /*checkCurrent*/, int collect) {
  const WORD polyline = TEDeletePointsByFrame::SELECTED_POLYLINE;
  // The curve bit is in the mask both ways, so only polylines not yet in the wanted state match;
  // otherwise undo would also change those already in it.
  const bool ok = EditTask::ConfirmSelection(e, m_bOn ? polyline : polyline | FLAG_CURVE,
                                             TEDeletePointsByFrame::SELECTED_POLYLINE | FLAG_CURVE, 0, 0, collect);
  ReadEventHitCodes();
  return ok;
}

void TESplineCurve::SetCurve(bool on) {
  for (int i = 0; i < m_EvNodes.GetSize(); ++i)
    if (auto* poly = dynamic_cast<EPoly*>(NodeElement(i))) poly->SetCurve(on);
}

bool TESplineCurve::Continue(UINT flags, CPoint& point) {
  EditTask::Continue(flags, point);
  if (!m_pPattern) return false;
  EraseEventNodes();
  SetCurve(m_bOn);
  DrawEventNodes();
  return false;
}

void TESplineCurve::Undo(CDocument* doc) {
  EditTask::Redo(doc);
  SetCurve(!m_bOn);
}

void TESplineCurve::Redo(CDocument* doc) {
  EditTask::Redo(doc);
  SetCurve(m_bOn);
}
