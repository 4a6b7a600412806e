/*
 * Slices a pattern from left to right: its elements go into a working list, and each cut leaves
 * the left parts in the current strip and feeds the right parts to the next one. A strip is then
 * named, has its cut edges closed, is centred and is handed to the caller's list. Cut places and
 * elements must share one coordinate system, so the edges are added after the places are shifted
 * and before the strip is centred.
 */
#include "app/marker/patternslicer.h"

#include <cmath>
#include <memory>

#include "app/marker/slicelineset.h"
#include "entities/eline.h"
#include "entities/entitylist.h"
#include "entities/etext.h"
#include "geometry/angle.h"
#include "model/epattern.h"
#include "model/patternlist.h"
#include "platform/carray.h"
#include "platform/msgbox.h"

namespace {

constexpr unsigned kRoundTripFlag = 0x400;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kShortestGap = 0.00001;

ELine* NewLine(point2d a, point2d b, unsigned plotType, bool roundTrip) {
  auto* l = new ELine(a, b);
  l->SetPlotType(plotType, false);
  l->SetRoundTrip(roundTrip);
  return l;
}

}  // namespace

CPatternSlicer::CPatternSlicer(const CSliceLineSet& lines, double minLabelHeight)
    : m_Lines(lines), m_dMinLabelHeight(minLabelHeight), m_X(lines.Positions()) {}

EPattern* CPatternSlicer::CutAtLine(EPattern& current, CEntityList& elements, double x, bool last) {
  CEntityList& into = current.GetEntList();
  // The last strip takes everything left without dividing it, including what lies beyond the last
  // line.
  if (last) {
    while (!elements.IsEmpty()) into.AddTail(elements.RemoveHead());
    return nullptr;
  }
  // Returning no next strip here ends the loop in Slice after current has been handled.
  if (elements.IsEmpty()) return nullptr;
  // The copy must be made before current receives its parts: Slice passes current with an empty
  // element list, so the next strip starts empty too.
  auto* next = new EPattern(current);
  CEntityList& beyond = next->GetEntList();
  for (POSITION pos = elements.GetHeadPosition(); pos;) {
    const POSITION here = pos;
    entity* e = elements.GetNextEntity(pos);
    entity *left = nullptr, *right = nullptr, *rest = nullptr;
    e->Divide(left, right, rest, x);
    // A kind that cannot be cut goes whole to the side of its middle: nothing is lost.
    if (!left && !right && !rest) {
      // The comparison is strict, so an uncuttable element from 0 to 10 with the cut at 5 goes to
      // the right.
      point2d lo, hi;
      e->MinMaxPts(lo, hi);
      ((lo.x + hi.x) / 2.0 < x ? left : right) = e->Clone();
    }
    if (left) into.AddTail(left);
    if (right) beyond.AddTail(right);
    // The remainder becomes the next element visited, so one that crosses the cut several times is
    // divided again until nothing is left over.
    if (rest) pos = elements.InsertAfter(here, rest);
  }
  // The originals are deleted and the parts beyond the cut take their place as input for the next
  // line.
  elements.DestroyAll();
  while (!beyond.IsEmpty()) elements.AddTail(beyond.RemoveHead());
  return next;
}

int CPatternSlicer::Slice(EPattern* work, const point2d& position, PatternList& pieces) {
  // Holds work from the first statement on; with fewer than two lines the loop never runs, work is
  // deleted and 0 is returned.
  std::unique_ptr<EPattern> owned(work);
  work->SetSeamsClosed(false);
  work->GetPerim().SetEmpty();
  // The lines were placed on the centred pattern: they follow it if it moves.
  const point2d shift = work->CenterPat();
  std::vector<double> x = m_X;
  for (double& v : x) v += shift.x;
  // AddSliceEdges reads its cut places from m_X, so the shifted ones must be stored before the
  // loop.
  m_X = x;
  // Subtracting the shift cancels the centring: with position 10 and shift -3, a point at 5 moves
  // to 2 but still lies at 13 + 2 = 15.
  work->SetPosition(position - shift);
  work->SetRotation(angle(0.0));
  work->SetName(work->GetName() + "-");
  const bool byElements = work->IsClosed();
  if (!byElements) AfxMessageBox(kBoxPerimeter, MB_OK | MB_ICONINFORMATION);

  CEntityList rest;
  CEntityList& own = work->GetEntList();
  while (!own.IsEmpty()) rest.AddTail(own.RemoveHead());

  int made = 0;
  const int last = static_cast<int>(x.size()) - 1;
  std::unique_ptr<EPattern> current = std::move(owned);
  // Strip i lies between lines i-1 and i, so three lines give at most two strips.
  for (int i = 1; i <= last && current; ++i) {
    // The cut comes before the renaming because the next strip copies the name: from "A-" come
    // "A-1" and "A-2", where copying "A-1" would give "A-12".
    std::unique_ptr<EPattern> next(CutAtLine(*current, rest, x[static_cast<size_t>(i)], i == last));
    CString name = current->GetName();
    name.Format("%s%d", current->GetName().c_str(), i);
    current->SetName(name);
    if (current->GetEntList().IsEmpty()) {
      // An empty strip is deleted when current is replaced below, yet its number is used up, so 1
      // and 3 may appear without 2.
      AfxMessageBox(kSliceError, MB_OK);
    } else {
      if (byElements) AddSliceEdges(*current, i);
      current->SetPosition(current->GetPosition() - current->CenterPat());
      if (current->IsClosed()) {
        POSITION end = nullptr;
        CEntityList& list = current->GetEntList();
        if (list.OrderPerimeter(end, current->GetPerimOrderOption())) {
          current->SetClosed(true);
          list.UpdateSeamClosures(true, current->GetPerimOrderOption());
        }
      }
      current->MakePerim();
      pieces.AddTail(current.release());
      ++made;
    }
    current = std::move(next);
  }
  // Elements remain here only if the loop never ran, since the last cut empties the list.
  rest.DestroyAll();
  return made;
}

int CPatternSlicer::RemoveDuplicateLines(EPattern& piece, double x) const {
  CEntityList& list = piece.GetEntList();
  int removed = 0;
  for (unsigned kind : {5u, 3u}) {
    for (POSITION pos = list.GetTailPosition(); pos;) {
      // The walk has already stepped past this entry when it is removed, so pos stays valid.
      const POSITION here = pos;
      entity* e = list.GetPrevEntity(pos);
      if (!e || e->GetEntType() != kind) continue;
      point2d lo, hi;
      e->MinMaxPts(lo, hi);
      const double d = m_Lines.m_dDupDistance;
      // The element must be nearly vertical as well as near the cut: with distance 0.5 and x 10,
      // one from 10.02 to 10.08 goes, while one from 9.9 to 10.1 is 0.2 wide and stays.
      if (hi.x - lo.x <= 0.1 && std::fabs(e->GetStartPt().x - x) < d && std::fabs(e->GetEndPt().x - x) < d) {
        list.RemoveAt(here);
        delete e;
        ++removed;
      }
    }
  }
  return removed;
}

void CPatternSlicer::AddSliceEdges(EPattern& piece, int i) {
  if (i <= 0 || i >= static_cast<int>(m_X.size())) return;
  const double x0 = m_X[static_cast<size_t>(i - 1)], x1 = m_X[static_cast<size_t>(i)];
  const double middle = x0 + (x1 - x0) / 2.0;
  if (m_Lines.m_bRemoveDups) RemoveDuplicateLines(piece, x1);

  CEntityList& list = piece.GetEntList();
  CPtrArray path;
  list.GetNodes(path, kRoundTripFlag, kRoundTripFlag);
  // Gap lines are inserted into path during the loop, so the count taken beforehand bounds the
  // steps.
  const int times = path.GetSize();
  int from = 0;
  for (int step = 0; step < times && from < path.GetSize(); ++step) {
    CPtrArray group;
    int closed = 0;
    int next = list.GetNextSeamGroup(path, from, group, closed);
    if (closed || group.GetSize() == 0) {
      from = next;
      continue;
    }
    const POSITION before = static_cast<POSITION>(group[group.GetSize() - 1]);
    // The last group is followed by the first element of the path, which closes the outline.
    const POSITION following = static_cast<POSITION>(path[next < path.GetSize() ? next : 0]);
    point2d a = list.GetEntityAt(before)->GetEndPt();
    point2d b = list.GetEntityAt(following)->GetStartPt();
    if (a.CloseEnough(b, CEntityList::PERIM_PT_TOL)) {
      from = next;
      continue;
    }

    // The end of the group decides the side: between cuts at 0 and 60, an end at 59.98 is beyond
    // the middle of 30, so the gap line stands at 60.
    const bool left = a.x < middle;
    const double at = left ? x0 : x1;
    const double width = left ? m_Lines.m_dLeftSeamWidth : m_Lines.m_dRightSeamWidth;
    const int sidePlot = left ? m_Lines.m_nLeftPlotType : m_Lines.m_nRightPlotType;
    const bool addName = (left ? m_Lines.m_bLeftAddName : m_Lines.m_bRightAddName) != 0;
    const CString& label = left ? m_Lines.m_strLeftLabel : m_Lines.m_strRightLabel;
    const double rads = left ? kHalfPi : -kHalfPi;
    const int placement = left ? m_Lines.m_nLeftPlacement : m_Lines.m_nRightPlacement;
    a.x = b.x = at;

    // For piece "A-1", label "L" and strip 1 the text is "A-1 L 1", or "L 1" without the name.
    CString text = addName ? piece.GetName() + " " + label : label;
    CString number;
    number.Format(" %d", i);
    text += number;

    const unsigned slicePlot = m_Lines.m_wSlicePlotType;
    ELine* gap = NewLine(a, b, slicePlot == 2 ? 2u : static_cast<unsigned>(sidePlot), width == 0.0);
    const POSITION gapPos = list.InsertAfter(before, gap);
    path.InsertAt(next, gapPos);
    // Steps over the gap line just inserted, so the next round starts at the following group.
    ++next;

    if (a.DistanceTo(b) > kShortestGap) {
      if (width > 0.0) {
        line parallel;
        gap->Expand(parallel, width, 0, 0);
        // Each insertion lands directly after before and pushes the earlier ones back, so the list
        // ends up in the reverse of this order, with the gap line last.
        list.InsertAfter(before, NewLine(a, parallel.start, 1, true));
        list.InsertAfter(before, NewLine(parallel.start, parallel.end, slicePlot, true));
        list.InsertAfter(before, NewLine(parallel.end, b, 1, true));
      }
      const bool low = width < m_dMinLabelHeight;
      const double height = low ? m_dMinLabelHeight : width;
      point2d centre = a.Center(b);
      // A label higher than the seam is moved into the strip by its own height: with width 0 and
      // minimum 0.2 it shifts by 0.2, right on the left edge and left on the right edge.
      if (low) centre.x += left ? height : -height;
      auto* mark = new EText(centre, text.c_str(), height, rads, rads);
      // The text runs along the vertical edge, so its length counts in y: length 4 and height 1
      // give 2.2, and under a top at 50 the centre is 47.8.
      const double c = mark->GetLength() / 2.0 + 0.2 * height;
      if (placement == CSliceLineSet::PLACE_TOP)
        centre.y = std::fmax(a.y, b.y) - c;
      else if (placement == CSliceLineSet::PLACE_BOTTOM)
        centre.y = std::fmin(a.y, b.y) + c;
      mark->SetPosition(centre);
      mark->SetPlotType(sidePlot == 1 ? 2u : static_cast<unsigned>(sidePlot), false);
      list.AddTail(mark);
    }
    from = next;
  }
}
