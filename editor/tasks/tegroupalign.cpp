/*
 * On the first drag step, finds the angle from the current element's direction to a reference
 * direction and turns the event nodes by it. The centre in m_AccumMove and the angle in m_dTotal
 * are what cancel, undo and redo use to turn back or again.
 */
#include "editor/tasks/tegroupalign.h"

#include <cmath>

#include "entities/entitylist.h"
#include "geometry/colordc.h"
#include "model/epattern.h"
#include "platform/vkeys.h"

IMPLEMENT_DYNAMIC(TEGroupAlign, TEModify)

TEGroupAlign::TEGroupAlign(ColorDC* dc, UINT mode, EPattern* pattern, CEntityList* originals, const CPoint* start)
    : TEModify(dc, mode, pattern, originals, start), m_bToClicked((mode & MK_SHIFT) != 0) {}

void TEGroupAlign::Turn(double rads, bool draw) {
  tfm2d t = TurnAbout(m_AccumMove, rads);
  for (int i = 0; i < m_EvNodes.GetSize(); ++i) {
    entity* e = NodeElement(i);
    if (draw) EraseElement(e);
    e->XForm(t, TURN_FLAGS);
    if (draw) DrawElement(e);
  }
}

bool TEGroupAlign::Continue(UINT flags, CPoint& point) {
  EditTask::Continue(flags, point);
  if (m_bStepped || !m_pPattern || !m_pCurEnt) return false;
  m_bStepped = true;
  const point2d dir = m_pCurEnt->GetEndPt() - m_pCurEnt->GetStartPt();
  // An element whose ends coincide has no direction, so nothing turns and End returns false.
  if (dir.IsNull()) return false;
  point2d ref(1.0, 0.0);
  if (m_bToClicked && m_pDC && m_pDC->GetTfm()) {
    CPoint at = point;
    at -= m_pDC->GetOrigin();
    // The reference stays the x axis when no element is hit or the one hit has coinciding ends.
    if (entity* clicked = m_pPattern->OnEntity(at, *m_pDC->GetTfm())) {
      const point2d along = clicked->GetEndPt() - clicked->GetStartPt();
      if (!along.IsNull()) ref = along;
    }
  }
  point2d min, max;
  List().MinMaxNodes(m_EvNodes, min, max);
  m_AccumMove = min.Center(max);
  // For an element pointing along (0, 1) and the reference (1, 0), the step is 0 - pi/2: a quarter
  // turn onto the x axis.
  const double step = std::atan2(ref.y, ref.x) - std::atan2(dir.y, dir.x);
  m_dTotal += step;
  Turn(step, true);
  ReportTotalAngle(m_dTotal);
  SnapPtsChanged();
  return false;
}

bool TEGroupAlign::End() {
  EditTask::End();
  return m_dTotal != 0.0;
}

bool TEGroupAlign::Cancel() {
  m_bCancel = true;
  if (m_dTotal != 0.0) {
    Turn(-m_dTotal, true);
    // Cleared so that the End below finds nothing turned.
    m_dTotal = 0.0;
  }
  End();
  return true;
}

void TEGroupAlign::Undo(CDocument* doc) {
  CTask::WaitCursor wait;
  EditTask::Redo(doc);
  Turn(-m_dTotal, false);
}

void TEGroupAlign::Redo(CDocument* doc) {
  CTask::WaitCursor wait;
  EditTask::Redo(doc);
  Turn(m_dTotal, false);
}
