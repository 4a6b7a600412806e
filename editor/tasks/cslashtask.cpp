/*
 * Drags a line across the pattern, breaks the elements it crosses and transforms those on its left
 * as one group. Each Continue moves the line's end, and the one carrying FLAG_FIX_POINT runs the
 * cut: fit the line, split, ask the dialog, collect the elements to move, move them. The line's
 * direction is shared state throughout, because it decides which side is left. m_Moved holds list
 * positions rather than elements, so a transform must run while the cut pieces occupy those
 * positions; this fixes the order of steps in undo and redo.
 */
#include "editor/tasks/cslashtask.h"

#include <cmath>

#include "controls/confirmdlgs.h"
#include "entities/eline.h"
#include "entities/entitylist.h"
#include "geometry/colordc.h"
#include "model/epattern.h"
#include "platform/msgbox.h"
#include "platform/vkeys.h"

IMPLEMENT_DYNAMIC(CSlashTask, TEBreakEntity)

CSlashTask::CSlashTask(ColorDC* dc, UINT mode, EPattern* pattern, CEntityList* originals, const CPoint* start)
    : TEBreakEntity(dc, mode, pattern, originals, start, nullptr), m_pSlash(new ELine) {
  // The cutter of the base class and m_pSlash are the same object, which this class's destructor
  // deletes.
  m_pCutter = m_pSlash;
}

CSlashTask::~CSlashTask() { delete m_pSlash; }

bool CSlashTask::StartAt(CPoint& point) {
  CPoint p = point;
  if (m_pDC) p -= m_pDC->GetOrigin();
  m_StartPt = m_CurPt = ToInches(p);
  m_StartDevPt = p;
  InitTask();
  InitSnap();
  ShowCursor(CURSOR_CREATE);
  m_SnapPt = m_StartPt;
  if (m_nMode & MK_CONTROL) {
    SnapMove(MK_CONTROL);
    if (m_bSnapped) m_StartPt = m_CurPt = m_SnapPt;
    m_nMode &= ~MK_CONTROL;
  }
  if (!ConfirmSelection(m_pCurEnt, FLAG_SELECTED, FLAG_SELECTED, 0, 0, 1)) {
    m_bCancel = true;
    return false;
  }
  ReportEventStatus(this, m_bSnapped, nullptr);
  return true;
}

void CSlashTask::StartLine() {
  // The line starts with no length. The hit code of 1 set below matters, since FollowMouse snaps
  // only while the code is 0 or more.
  m_pSlash->start = m_pSlash->end = m_SnapPt;
  m_pSlash->SetSelected(true);
  ShowSlash(true);
  m_pSlash->SetHitCode(1);
}

void CSlashTask::Begin(CPoint& point) {
  if (StartAt(point)) StartLine();
}

bool CSlashTask::ConfirmSelection(entity*& e, WORD value, WORD mask, WORD minKind, int checkCurrent,
                                  int collect) {
  const bool ok = EditTask::ConfirmSelection(e, value, mask, minKind, checkCurrent, collect);
  ReadEventHitCodes();
  return ok;
}

void CSlashTask::ShowSlash(bool draw) {
  if (!m_pDC) return;
  if (draw)
    m_pDC->Drawing();
  else
    m_pDC->Erasing();
  m_pSlash->Show(*m_pDC, true);
}

void CSlashTask::FollowMouse(UINT flags, CPoint& point) {
  m_PrevPt = m_CurPt;
  m_CurPt = ToInches(point);
  if (!ConstrainMousePt(flags)) ShowCursor(CURSOR_CREATE);
  if (m_pSlash->GetHitCode() >= 0) SnapMove(flags);
  SetSnapCursor(flags);
  // The line is erased at its old end before the end moves; the other way round the old image
  // would stay on the screen.
  ShowSlash(false);
  m_pSlash->SetEndPt(LineEnd(m_SnapPt));
  ShowSlash(true);
}

bool CSlashTask::Continue(UINT flags, CPoint& point) {
  FollowMouse(flags, point);
  if (!(flags & FLAG_FIX_POINT)) return true;
  return Slash();
}

bool CSlashTask::OnLine(const point2d& p) const { return m_pSlash->DistanceTo(p) <= ON_LINE; }

void CSlashTask::FitSlashLine() {
  point2d lo, hi;
  m_pPattern->MinMaxPts(lo, hi);
  lo -= m_pPattern->GetPosition();
  hi -= m_pPattern->GetPosition();
  lo -= FIT_MARGIN;
  hi += FIT_MARGIN;
  const point2d before = m_pSlash->end - m_pSlash->start;
  m_pSlash->FitInRect(lo, hi);
  const point2d after = m_pSlash->end - m_pSlash->start;
  // Compared to a ten-thousandth, a 0 counting as positive.
  auto positive = [](double v) { return std::trunc(v * 10000.0) >= 0.0; };
  // Fitting may exchange the ends, which would swap left and right. If before.x is 5 and after.x
  // is -12, the signs differ and the line is turned back. A component of -0.00005 truncates to 0
  // and still counts as positive.
  if (positive(before.x) != positive(after.x) || positive(before.y) != positive(after.y)) m_pSlash->Reverse();
}

int CSlashTask::SplitAtSlash() {
  Removed();
  int count = 0;
  // The index advances only for nodes that stay, as a dropped node lets the next one slide into
  // its place. A crossed element counts only if IsRoundTrip holds; one that merely touches the
  // line counts whatever its kind.
  for (int i = 0; i < m_EvNodes.GetSize();) {
    entity* e = NodeElement(i);
    const POSITION pos = static_cast<POSITION>(m_EvNodes[i]);
    if (e == m_pSlash) {
      DropNode(i);
      continue;
    }
    CPoly crossings;
    if (e->Intersect(m_pSlash, 1, crossings) > 1) {
      m_BreakPts.Append(crossings);
      const bool perimeter = e->IsRoundTrip();
      if (BreakAtPoints(pos, crossings) == 0) {
        DropNode(i);
        continue;
      }
      if (perimeter) ++count;
    } else if (OnLine(e->GetStartPt()) || OnLine(e->GetEndPt())) {
      // Touching the line with an end: it stays whole and is kept as it was.
      List().SetAt(pos, e->Clone());
      KeepBroken(pos, e);
      ++count;
    } else {
      DropNode(i);
      continue;
    }
    ++i;
  }
  EndCut();
  return count;
}

bool CSlashTask::TakeTouching(bool collectEnds) {
  if (collectEnds) m_BreakPts.SetSize(0);
  bool found = false;
  for (POSITION pos = List().GetHeadPosition(); pos;) {
    const POSITION here = pos;
    entity* e = List().GetNextEntity(pos);
    const point2d s = e->GetStartPt(), end = e->GetEndPt();
    const bool atStart = OnLine(s);
    if (!atStart && !OnLine(end)) continue;
    // An element with both ends on the line contributes just its start. Collecting goes on through
    // the whole list, though only the first element found is taken as the cut.
    if (collectEnds) m_BreakPts.Add(atStart ? s : end);
    if (found) continue;
    List().SetAt(here, e->Clone());
    KeepBroken(here, e);
    m_EvNodes.Add(here);
    ReadEventHitCodes();
    DeselectCutter();
    m_nSplits = 1;
    m_bCancel = false;
    found = true;
    if (!collectEnds) break;
  }
  return found;
}

void CSlashTask::FindMoved() {
  const point2d a = m_pSlash->start;
  const point2d n = m_pSlash->end - a;
  // The sign of the cross product gives the side. For a line from (0,0) to (0,10), the point
  // (-1,5) gives 0*5 - 10*(-1) = 10, so it is left.
  auto left = [&](const point2d& p) { return n.x * (p - a).y - n.y * (p - a).x > 0.0; };
  m_Moved.RemoveAll();
  for (POSITION pos = List().GetHeadPosition(); pos;) {
    const POSITION here = pos;
    entity* e = List().GetNextEntity(pos);
    const point2d s = e->GetStartPt(), end = e->GetEndPt();
    const bool sOn = OnLine(s), eOn = OnLine(end);
    if (e->IsSelected()) {
      if (sOn) m_BreakPts.Add(s);
      if (eOn) m_BreakPts.Add(end);
    }
    // A point left of the line is not on it; an element along the line stays.
    const bool sLeft = left(s), eLeft = left(end);
    const bool sOnly = sOn && !sLeft, eOnly = eOn && !eLeft;
    // An element moves when both ends are left, or one is left and the other on the line. The
    // whole list is walked, so unselected elements move too.
    if (((sLeft || sOnly) && eLeft) || (eOnly && sLeft)) m_Moved.Add(here);
  }
}

bool CSlashTask::NearestAndFarthest(const point2d& p, point2d& nearest, point2d& farthest) const {
  // Both distances are squared. If every point coincides with p, farthest is never assigned and
  // keeps the caller's value.
  double nearest2 = 100000000.0, farthest2 = 0.0;
  for (int i = 0; i < m_BreakPts.GetSize(); ++i) {
    const double d = p.DistanceToSquared(m_BreakPts[i]);
    if (d < nearest2) {
      nearest2 = d;
      nearest = m_BreakPts[i];
    }
    if (d > farthest2) {
      farthest2 = d;
      farthest = m_BreakPts[i];
    }
  }
  return m_BreakPts.GetSize() > 0;
}

void CSlashTask::XFormMoved(tfm2d& t) {
  for (int i = 0; i < m_Moved.GetSize(); ++i)
    if (entity* e = List().GetEntityAt(static_cast<POSITION>(m_Moved[i]))) e->XForm(t, 0);
  m_bRedraw = true;
}

void CSlashTask::MoveBy(const tfm2d& forward, const tfm2d& back) {
  m_Tfm = forward;
  m_Back = back;
  m_bTransformed = true;
  XFormMoved(m_Tfm);
  m_bMoved = true;
}

bool CSlashTask::Refuse(const char* text, UINT icon) {
  AfxMessageBox(text, MB_OK | icon);
  m_bCancel = true;
  return false;
}

// The result is false on success as well as on refusal; m_bCancel tells the two apart.
bool CSlashTask::Slash() {
  FitSlashLine();
  int count = SplitAtSlash();
  if (m_bCancel && TakeTouching(false)) ++count;
  if (m_bCancel || count < 2) return Refuse(kNoCrossing, MB_ICONINFORMATION);
  CSlashDlg dlg(nullptr, true);
  if (dlg.DoModal() != IDOK) {
    m_bCancel = true;
    return false;
  }
  // Reversing the line makes the right side its left, so the steps below serve both choices. It
  // has to precede FindMoved, which reads the direction.
  if (dlg.m_bMoveRight) m_pSlash->Reverse();
  FindMoved();
  point2d hinge;
  double turn = 0.0;
  if (dlg.m_bRotate) {
    // The end of the line as it was drawn.
    const point2d drawnEnd = dlg.m_bMoveRight ? m_pSlash->start : m_pSlash->end;
    point2d nearest;
    NearestAndFarthest(drawnEnd, nearest, hinge);
    // Mode 0 takes the value as the angle itself. Otherwise it is an opening width: 2 at a
    // distance of 10 from the hinge gives 2*atan(0.1), about 0.199 radians. When hinge and nearest
    // coincide the turn stays 0, which avoids a division by zero.
    if (dlg.m_nRotateMode == 0)
      turn = dlg.m_dRotation;
    else if (hinge != nearest)
      turn = 2.0 * std::atan(dlg.m_dRotation / (2.0 * hinge.DistanceTo(nearest)));
    if (dlg.m_bMoveRight) turn = -turn;
  }
  point2d spread;
  if (dlg.m_bSpread) {
    const point2d n = m_pSlash->end - m_pSlash->start;
    spread = point2d(-n.y, n.x).PointAtDistance(dlg.m_dSpread);
  }
  // The hinge goes to the origin, the turn is applied, and the hinge returns shifted by the
  // spread. With hinge (3,4) and spread (-1,0) the hinge lands on (2,4); the second transform
  // undoes these steps in reverse and brings it back to (3,4).
  tfm2d forward(0.0, -hinge.x, -hinge.y, 1.0, 1.0);
  forward.Rotate(turn);
  forward.Translate(hinge.x + spread.x, hinge.y + spread.y);
  tfm2d back(0.0, -hinge.x - spread.x, -hinge.y - spread.y, 1.0, 1.0);
  back.Rotate(-turn);
  back.Translate(hinge.x, hinge.y);
  MoveBy(forward, back);
  return false;
}

void CSlashTask::Undo(CDocument* doc) {
  // The elements move back first, while the list still holds the cut pieces that were moved. Redo
  // cuts first and then moves, for the same reason.
  if (m_bMoved) {
    XFormMoved(m_Back);
    m_bMoved = false;
  }
  TEBreakEntity::Undo(doc);
}

void CSlashTask::Redo(CDocument* doc) {
  TEBreakEntity::Redo(doc);
  // A task cancelled before MoveBy has no transform to apply, and m_bMoved prevents applying one
  // twice.
  if (m_bTransformed && !m_bMoved) {
    XFormMoved(m_Tfm);
    m_bMoved = true;
  }
}
