/*
 * Cuts elements into pieces at a pressed vertex or at a set of points. Each path puts a copy in
 * the element's node, keeps the old element with KeepBroken and inserts the further pieces behind
 * the node. For points, the element first gets a vertex at each place to cut, and SplitAtPoints or
 * SplitAtHit then cuts there; arcs are cut directly. The removed list, m_Broken and the work array
 * together record what Undo and Redo swap and relink, so they must be kept in step.
 */
#include "editor/tasks/tebreak.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "entities/earc.h"
#include "entities/ebezier.h"
#include "entities/eellipse.h"
#include "entities/eline.h"
#include "entities/entitylist.h"
#include "entities/epoly.h"
#include "entities/seam.h"
#include "geometry/colordc.h"
#include "geometry/cpoly.h"
#include "model/epattern.h"

IMPLEMENT_DYNAMIC(TEBreak, TEModify)

bool TEBreak::CannotBreak(entity* e) {
  const unsigned kind = KindOf(e);
  return kind <= EArc::TYPE_ARC || kind == EEllipse::TYPE_ELLIPSE;
}

bool TEBreak::CanBreakAtPoints(entity* e) {
  switch (KindOf(e)) {
    case EArc::TYPE_ARC:
    case ELine::TYPE_LINE:
    case EPoly::TYPE_POLY:
    case EEllipse::TYPE_ELLIPSE:
    case EBezier::TYPE_BEZIER: return true;
    default: return false;
  }
}

bool TEBreak::ConfirmSelection(entity*& e, WORD value, WORD mask, WORD minKind, int checkCurrent, int collect) {
  const bool ok = EditTask::ConfirmSelection(e, value, mask, minKind, checkCurrent, collect);
  // Nodes that cannot be broken go first, so hit codes are read only for those that stay. When
  // checkCurrent is set, an empty node list is still accepted.
  DropNodesWhere(CannotBreak);
  ReadEventHitCodes();
  return ok && (checkCurrent || m_EvNodes.GetSize() > 0);
}

bool TEBreak::Confirm() {
  WorkNodes();
  Removed();
  return true;
}

int TEBreak::SplitAtHit(POSITION pos, entity* e) {
  if (!m_pPattern || !pos) return 0;
  // The hit code is carried over by hand because the split below depends on it. The node's former
  // element is not freed here, so a caller passing null must already have kept it, as Continue
  // does.
  if (!e) {
    entity* node = List().GetEntityAt(pos);
    e = node->Clone();
    e->SetHitCode(node->GetHitCode());
    List().SetAt(pos, e);
  }
  int changed = 0;
  if (auto* poly = dynamic_cast<EPoly*>(e)) {
    const bool wasClosed = poly->IsClosed();
    const int hit = poly->GetHitCode();
    entity* second = hit >= 0 ? poly->Split(hit) : nullptr;
    if (second) InsertPiece(pos, second);
    // A closed polyline cut at its first vertex is only opened; an open one there is
    // not changed at all.
    changed = second || (hit >= 0 && wasClosed) ? 1 : 0;
  } else if (auto* bez = dynamic_cast<EBezier*>(e)) {
    const int hit = bez->GetHitCode();
    // Only the low 12 bits are the node index: hit code 4099 splits at node 3.
    EBezier* second = hit >= 0 ? bez->Split(hit & 0x0FFF) : nullptr;
    if (second) {
      second->SetHitCode(-1);
      InsertPiece(pos, second);
      changed = 1;
    }
  }
  m_pPattern->UpdateSeamClosures();
  return changed;
}

int TEBreak::SplitAtPoints(POSITION pos, const CPoly& points) {
  // Positions of the pieces in order along the element. A new piece is inserted behind the one it
  // came from, so later points are searched for in both parts.
  std::vector<POSITION> pieces{pos};
  int splits = 0;
  for (int k = 0; k < points.GetSize(); ++k) {
    for (size_t n = 0; n < pieces.size(); ++n) {
      entity* piece = List().GetEntityAt(pieces[n]);
      int at = -1;
      if (auto* poly = dynamic_cast<EPoly*>(piece)) {
        // The first and last vertices are passed over, since a cut there would leave nothing on
        // one side. With five vertices only 1, 2 and 3 are tried.
        for (int j = 1; j < poly->GetUpperBound() && at < 0; ++j)
          if (poly->GetAt(j).DistanceTo(points[k]) <= VERTEX_MATCH) at = j;
      } else if (auto* bez = dynamic_cast<EBezier*>(piece)) {
        for (int j = 1; j < bez->GetSnapBound() && at < 0; ++j)
          if (bez->GetAt(j).DistanceTo(points[k]) <= VERTEX_MATCH) at = j;
      }
      if (at < 0) continue;
      piece->SetHitCode(at);
      piece->SetSelected(true);
      // SplitAtHit can report a change without adding a piece, as when a closed polyline is only
      // opened. The array's growth tells the cases apart, and the old size is the index of the new
      // piece.
      const int before = m_pWorkArray ? m_pWorkArray->GetSize() : 0;
      if (SplitAtHit(pieces[n], piece)) {
        ++splits;
        if (m_pWorkArray && m_pWorkArray->GetSize() > before)
          pieces.insert(pieces.begin() + static_cast<long>(n) + 1, static_cast<POSITION>((*m_pWorkArray)[before]));
      } else if (auto* bez = dynamic_cast<EBezier*>(piece)) {
        bez->DeleteAtX(at);
      }
      // A point cuts at most one piece; the search stops at the first piece with a matching
      // vertex.
      break;
    }
  }
  return splits;
}

int TEBreak::BreakArc(POSITION pos, const CPoly& points) {
  auto* old = dynamic_cast<EArc*>(List().GetEntityAt(pos));
  if (!old) return 0;
  const bool full = old->IsClosed();
  // A full circle needs two points to become two arcs. With one, the return comes before the node
  // or the removed list has changed.
  if (full && points.GetSize() < 2) return 0;
  auto* first = static_cast<EArc*>(old->Clone());
  first->SetHitCode(-1);
  List().SetAt(pos, first);
  KeepBroken(pos, old);
  // A piece cut off takes the notches that lie on it.
  auto cut = [&](EArc* piece) {
    piece->GetDynEntList().DestroyAll();
    piece->SetHitCode(-1);
    return piece;
  };
  if (full) {
    first->SetClosed(false);
    EArc* second = cut(static_cast<EArc*>(first->Clone()));
    second->SetClosed(false);
    first->BreakCircle(*second, points[0], points[1]);
    first->GetDynEntList().Divide(second);
    InsertPiece(pos, second);
    return 1;
  }
  // Nearest the start first; cut from the far end, so that each piece goes in right
  // after the element and the pieces stay in order along it.
  std::vector<point2d> along;
  for (int i = 0; i < points.GetSize(); ++i) along.push_back(points[i]);
  std::sort(along.begin(), along.end(), [&](const point2d& a, const point2d& b) {
    return std::fabs(old->GetRelativeRads(a)) < std::fabs(old->GetRelativeRads(b));
  });
  int splits = 0;
  // The copy in the node shrinks with each cut. For points at 0.2, 0.5 and 0.9 radians the cuts
  // run 0.9, 0.5, 0.2, and the node is followed by the pieces 0.2 to 0.5, 0.5 to 0.9 and 0.9 to
  // the end.
  for (size_t i = along.size(); i-- > 0;) {
    EArc* piece = cut(static_cast<EArc*>(first->Clone()));
    first->BreakAtPt(*piece, along[i]);
    first->GetDynEntList().Divide(piece);
    InsertPiece(pos, piece);
    ++splits;
  }
  return splits;
}

int TEBreak::BreakLine(POSITION pos, const CPoly& points) {
  auto* line = dynamic_cast<ELine*>(List().GetEntityAt(pos));
  if (!line) return 0;
  auto* poly = new EPoly(*line);
  poly->SetHitCode(-1);
  List().SetAt(pos, poly);
  KeepBroken(pos, line);
  // A point on segment i becomes vertex i + 1, between the segment's ends, so the vertices stay in
  // order along the line whatever the order of the points.
  for (int i = 0; i < points.GetSize(); ++i) poly->InsertAt(poly->GetCPoly().ClosestSeg(points[i]) + 1, points[i]);
  int splits = 0;
  POSITION at = pos;
  for (int i = 0; i < points.GetSize(); ++i) {
    entity* piece = List().GetEntityAt(at);
    // Vertex 1 is the next cut each time, because the remainder starts at the last one. Two points
    // give vertices 0 to 3: the first cut leaves 0-1 and 1-2-3, the second divides the latter into
    // 1-2 and 2-3.
    piece->SetHitCode(1);
    const int before = WorkNodes().GetSize();
    if (!SplitAtHit(at, piece) || WorkNodes().GetSize() == before) break;
    ++splits;
    at = static_cast<POSITION>(WorkNodes()[before]);
  }
  return splits;
}

int TEBreak::BreakPolyline(POSITION pos, const CPoly& points) {
  entity* old = List().GetEntityAt(pos);
  EPoly* poly = nullptr;
  if (auto* ellipse = dynamic_cast<EEllipse*>(old)) {
    CPoly outline;
    ellipse->GetPoly(outline, false);
    poly = new EPoly(outline);
    poly->entity::operator=(*ellipse);
    poly->SetClosed(false);
    poly->SetCurved(true);
    if (poly->HasSeam()) {
      // The ellipse's own outline does not fit a polyline: it gets one of its kind.
      poly->SetSeam(false);
      if (const seam* s = ellipse->GetSeam()) poly->CreateSeam(s->GetWidth(), s->GetFlags());
    }
  } else if (auto* source = dynamic_cast<EPoly*>(old)) {
    poly = static_cast<EPoly*>(source->Clone());
  }
  if (!poly) return 0;
  poly->SetHitCode(-1);
  List().SetAt(pos, poly);
  KeepBroken(pos, old);

  const double near = 2 * CPoly::JOIN_TOL;
  CPoly& pts = poly->GetCPoly();
  for (int k = 0; k < points.GetSize(); ++k) {
    const point2d& p = points[k];
    const int i = pts.ClosestSeg(p);
    if (i < 0 || i + 1 >= pts.GetSize()) continue;
    // A break point next to a vertex moves the vertex rather than make a sliver.
    if (p.DistanceTo(pts[i]) < near)
      pts[i] = p;
    else if (p.DistanceTo(pts[i + 1]) < near)
      pts[i + 1] = p;
    else
      pts.InsertAt(i + 1, p);
  }
  // The vertices were changed directly through the reference, so the polyline has to be told
  // before it is split.
  poly->Invalidate();
  const int before = WorkNodes().GetSize();
  const int splits = SplitAtPoints(pos, points);
  // Weeding waits until the cuts are made; done earlier it could take out the very vertices that
  // SplitAtPoints has to match. Only the node and the pieces added since before are weeded.
  if (poly->IsCurve()) {
    std::vector<POSITION> made{pos};
    for (int i = before; i < WorkNodes().GetSize(); ++i) made.push_back(static_cast<POSITION>(WorkNodes()[i]));
    for (POSITION at : made)
      if (auto* piece = dynamic_cast<EPoly*>(List().GetEntityAt(at))) {
        piece->GetCPoly().WeedPoints(CPoly::JOIN_TOL);
        piece->Invalidate();
      }
  }
  return splits;
}

int TEBreak::BreakBezier(POSITION pos, const CPoly& points) {
  auto* old = dynamic_cast<EBezier*>(List().GetEntityAt(pos));
  if (!old) return 0;
  auto* bez = static_cast<EBezier*>(old->Clone());
  bez->SetHitCode(-1);
  List().SetAt(pos, bez);
  KeepBroken(pos, old);
  CPoly fitted;
  for (int k = 0; k < points.GetSize(); ++k) {
    const int code = bez->FitIn(points[k]);
    if (code < 0) continue;
    const int i = code & 0x0FFF;
    const point2d at = bez->GetAt(i);
    if (i > 0 && i < bez->GetUpperBound() && at.DistanceTo(bez->GetAt(i - 1)) <= NODE_MATCH &&
        at.DistanceTo(bez->GetAt(i + 1)) <= NODE_MATCH) {
      bez->DeleteAtX(i);
      continue;
    }
    // The node's own place is collected rather than the requested point, so that SplitAtPoints
    // finds it within VERTEX_MATCH.
    fitted.Add(at);
  }
  return SplitAtPoints(pos, fitted);
}

int TEBreak::BreakAtPoints(POSITION pos, const CPoly& points) {
  if (!m_pPattern || !pos || !List().IsInList(pos) || points.GetSize() == 0) return 0;
  entity* e = List().GetEntityAt(pos);
  if (!CanBreakAtPoints(e)) return 0;
  int splits = 0;
  switch (KindOf(e)) {
    case ELine::TYPE_LINE: splits = BreakLine(pos, points); break;
    case EPoly::TYPE_POLY:
    case EEllipse::TYPE_ELLIPSE: splits = BreakPolyline(pos, points); break;
    case EBezier::TYPE_BEZIER: splits = BreakBezier(pos, points); break;
    default: splits = BreakArc(pos, points); break;
  }
  // Nothing cut: the element goes back as it was.
  if (splits == 0 && m_pRemoved && !m_pRemoved->IsEmpty() && m_pRemoved->GetHeadEntity() == e)
    ForgetBroken(pos);
  m_nSplits += splits;
  return splits;
}

// The two records run in opposite orders: after breaks at p1 and then p2, m_Broken holds p1, p2
// while the removed list starts with p2's element.
void TEBreak::KeepBroken(POSITION pos, entity* old) {
  KeepElement(old);
  m_Broken.Add(pos);
}

// Reverses the latest KeepBroken only, since it takes the list's head and the last position.
// BreakAtPoints first checks that the head is its own element, because a helper can return 0
// before it has kept anything.
void TEBreak::ForgetBroken(POSITION pos) {
  delete List().GetEntityAt(pos);
  List().SetAt(pos, m_pRemoved->RemoveHead());
  m_Broken.RemoveAt(m_Broken.GetSize() - 1);
}

void TEBreak::ShowBroken() {
  if (!m_pDC) return;
  EraseRemoved();
  m_pDC->Drawing();
  List().ShowNodes(*m_pDC, m_Broken);
  if (m_pWorkArray) List().ShowNodes(*m_pDC, *m_pWorkArray);
}

bool TEBreak::Continue(UINT flags, CPoint& point) {
  // The cut is made once, on the first drag step; later steps must not split the pieces again.
  if (m_bStepped) return false;
  m_bStepped = true;
  EditTask::Continue(flags, point);
  if (!m_pPattern || !m_SavedPos || !List().IsInList(m_SavedPos)) return false;
  entity* e = List().GetEntityAt(m_SavedPos);
  const unsigned kind = KindOf(e);
  if (kind == EPoly::TYPE_POLY || kind == EBezier::TYPE_BEZIER) {
    KeepBroken(m_SavedPos, e);
    m_nSplits = SplitAtHit(m_SavedPos, nullptr);
    if (m_nSplits) ShowBroken();
  }
  return false;
}

bool TEBreak::End() {
  EditTask::End();
  return m_nSplits > 0;
}

void TEBreak::Undo(CDocument* doc) {
  EditTask::Redo(doc);
  // The order is recorded while the pieces are still linked. Redo runs the other way: it relinks
  // the pieces, swaps the elements and restores the order last.
  KeepListOrder();
  UnlinkWorkNodes();
  if (m_pPattern && m_pRemoved) List().UndoNodes(m_Broken, *m_pRemoved);
  FollowSavedPos();
}

void TEBreak::Redo(CDocument* doc) {
  EditTask::Redo(doc);
  RelinkWorkNodes();
  if (m_pPattern && m_pRemoved) List().RedoNodes(m_Broken, *m_pRemoved);
  RestoreListOrder();
  FollowSavedPos();
}

bool TEBreak::SetToolCursor(CView* /*view*/, CPoint& /*point*/, entity* e, int hitCode) {
  const bool breakable = e && e->IsSelected() && hitCode >= 0 &&
                         (KindOf(e) == EPoly::TYPE_POLY || KindOf(e) == EBezier::TYPE_BEZIER);
  ShowCursor(breakable ? CURSOR_BREAK : CURSOR_NONE);
  return true;
}
