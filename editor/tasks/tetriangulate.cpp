/*
 * Runs the shared course of a triangulation: a derived task fills a list of lines, which are
 * inserted before the base element, and the base is then exchanged for a clone with the reference
 * plot type. Inserted positions are work nodes, so undo can unlink them and redo link them again,
 * while the original base waits in the removed list. The cell dialog can add and remove lines
 * through the same insertion path.
 */
#include "editor/tasks/tetriangulate.h"

#include <cmath>

#include "entities/eline.h"
#include "entities/entitylist.h"
#include "geometry/colordc.h"
#include "geometry/geomdefs.h"
#include "model/epattern.h"

IMPLEMENT_DYNAMIC(TETriangulate, TEModify)

TETriangulate::TETriangulate(ColorDC* dc, UINT mode, EPattern* pattern, CEntityList* originals,
                             const CPoint* start, CPatternView* view)
    : TEModify(dc, mode, pattern, originals, start), m_pView(view) {
  m_bRedraw = true;
}

void TETriangulate::Begin(CPoint& point) {
  CPoint p = point;
  if (m_pDC) p -= m_pDC->GetOrigin();
  EditTask::Begin(p);
}

bool TETriangulate::Confirm() {
  Removed();
  return true;
}

bool TETriangulate::ConfirmSelection(entity*& e, WORD value, WORD mask, WORD minKind, int checkCurrent,
                                     int collect) {
  // Nothing selected is a base of the dialog's length.
  EditTask::ConfirmSelection(e, value, mask, minKind, checkCurrent, collect);
  if (m_EvNodes.GetSize() > 1) return false;
  // A base with coinciding ends has no direction to build from.
  if (e && e->GetStartPt() == e->GetEndPt()) return false;
  ReadEventHitCodes();
  return true;
}

// With s (0, 0), e (4, 0), fromEnd 3 and fromStart 5, the angle at e is 90 degrees. The leg (-3,
// 0) turns to (0, -3), and the apex is (4, -3), 5 away from s.
point2d TETriangulate::Apex(const point2d& s, const point2d& e, double fromEnd, double fromStart) {
  const double base = s.DistanceTo(e);
  double atEnd = 0.0, atApex = 0.0, atStart = 0.0;
  Triangle(fromStart, base, fromEnd, &atEnd, &atApex, &atStart);
  point2d leg = (s - e).PointAtDistance(fromEnd);
  // Counter-clockwise from the end's view of the start: right of the way s to e.
  leg.Rotate(std::cos(atEnd), std::sin(atEnd));
  return e + leg;
}

void TETriangulate::BaseEnds(entity* base, double length, CEntityList& lines, point2d& s, point2d& e) {
  if (base) {
    s = base->GetStartPt();
    e = base->GetEndPt();
    return;
  }
  s = point2d();
  e = point2d(0.0, length);
  lines.AddTail(new ELine(e, s));
}

entity* TETriangulate::GetBaseElement() {
  return m_SavedPos && List().IsInList(m_SavedPos) ? List().GetEntityAt(m_SavedPos) : nullptr;
}

bool TETriangulate::TriangleApex(double fromEnd, double fromStart, point2d& apex) {
  entity* base = GetBaseElement();
  if (!base) return false;
  apex = Apex(base->GetStartPt(), base->GetEndPt(), fromEnd, fromStart);
  return true;
}

// Inserting each line just before the base keeps the lines in the order they were built. The -1
// hit code keeps the two event arrays the same length.
void TETriangulate::InsertLine(ELine* line) {
  const POSITION at = m_SavedPos && List().IsInList(m_SavedPos) ? m_SavedPos : nullptr;
  const POSITION pos = at ? List().InsertBefore(at, line) : List().AddTail(line);
  WorkNodes().Add(pos);
  m_EvNodes.Add(pos);
  m_EvHitCodes.Add(static_cast<UINT>(-1));
  DrawElement(line);
}

bool TETriangulate::RemoveLastAdded() {
  if (!m_pWorkArray || m_pWorkArray->GetSize() == 0) return false;
  const int last = m_pWorkArray->GetSize() - 1;
  const POSITION pos = static_cast<POSITION>((*m_pWorkArray)[last]);
  // The element is erased while its position still leads to it.
  EraseElement(List().GetEntityAt(pos));
  List().RemoveAt(pos);
  m_pWorkArray->RemoveAt(last);
  // Going backwards, a dropped node does not shift the indices still to be visited.
  for (int i = m_EvNodes.GetSize(); i-- > 0;)
    if (m_EvNodes[i] == pos) DropNode(i);
  return true;
}

bool TETriangulate::Continue(UINT flags, CPoint& point) {
  if (m_bStepped) return true;
  m_bStepped = true;
  EditTask::Continue(flags, point);
  if (!m_pPattern) return false;
  // The selection is cleared from the event nodes so that they hold the new lines only.
  m_EvNodes.RemoveAll();
  m_EvHitCodes.RemoveAll();
  entity* base = GetBaseElement();
  CEntityList lines;
  if (!BuildLines(base, lines)) {
    lines.DestroyAll();
    m_bCancel = true;
    return false;
  }
  while (!lines.IsEmpty()) InsertLine(static_cast<ELine*>(lines.RemoveHead()));
  // The clone takes the base's own position, so m_SavedPos stays valid for undo. Without a base
  // nothing is kept here, and SwapOne then does nothing.
  if (base) {
    entity* reference = base->Clone();
    reference->SetPlotType(BASE_PLOT_TYPE, false);
    List().SetAt(m_SavedPos, reference);
    KeepElement(base);
    m_pCurEnt = reference;
  }
  return true;
}

void TETriangulate::Undo(CDocument* doc) {
  EditTask::Redo(doc);
  // The order with the reference line in it, which redo puts back.
  KeepListOrder();
  SwapOne(m_SavedPos);
  UnlinkWorkNodes();
}

// The reference and the lines must be back in the list before the order is restored, since that
// looks elements up by pointer.
void TETriangulate::Redo(CDocument* doc) {
  EditTask::Redo(doc);
  SwapOne(m_SavedPos);
  RelinkWorkNodes();
  RestoreListOrder();
}
