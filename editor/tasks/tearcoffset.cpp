#include "editor/tasks/tearcoffset.h"

#include "entities/earc.h"
#include "entities/entitylist.h"

IMPLEMENT_DYNAMIC(TEArcOffset, TEFitArc)

bool TEArcOffset::Continue(UINT flags, CPoint& point) {
  EditTask::Continue(flags, point);
  if (!m_bReplaced || m_bStepped || !m_pCurEnt) return false;
  m_bStepped = true;
  Bend(flags);
  entity* fitted = m_pCurEnt;
  const point2d s = fitted->GetStartPt(), e = fitted->GetEndPt();
  // A circle has no ends to span.
  if (s.DistanceTo(e) <= CLOSED_TOL) return false;
  auto* made = new EArc(s, e, 1.0);
  made->SetHeight(arc::DEF_OFFSET, s, e);
  TakeOver(*made, *fitted);
  made->SetClosed(false);
  made->SetSelected(true);
  made->SetHitCode(0);
  // The fitted arc was only a step on the way: it goes, and the node holds the new one.
  EraseElement(fitted);
  List().SetAt(m_SavedPos, made);
  m_pCurEnt = made;
  delete fitted;
  DrawElement(made);
  return false;
}
