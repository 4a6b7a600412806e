/*
 * Cuts the pattern along the drawn line, opens the cut by twice the pleat widths and fills the gap
 * with folded copies of the perimeter. Pleat runs once the point is fixed: it splits, asks for the
 * widths, moves one side by a shift or a turn, then has AddFold mirror and trim the perimeter
 * elements at the cut and adds the fold lines. Cut points and perimeter elements must be found
 * before MoveBy, since the folds are built from the edge's old place and its image.
 */
#include "editor/tasks/cpleattask.h"

#include <algorithm>
#include <cmath>

#include "controls/confirmdlgs.h"
#include "entities/eline.h"
#include "entities/entitylist.h"
#include "entities/seam.h"
#include "geometry/angle.h"
#include "geometry/line.h"
#include "model/epattern.h"
#include "platform/msgbox.h"

IMPLEMENT_DYNAMIC(CPleatTask, CSlashTask)

void CPleatTask::MirrorAcrossLine(tfm2d& out, const line& l) {
  // The line is brought onto the x axis, y is negated and the steps are undone. For a line from
  // (0, 0) to (10, 0), the point (3, 4) becomes (-2, 4), then (-2, -4), then (3, -4).
  const point2d c = l.Center();
  const double a = angle(l.end - l.start).rads;
  out.SetRTS(0.0, -c.x, -c.y, 1.0, 1.0);
  out.Rotate(-a);
  out.Scale(1.0, -1.0);
  out.Rotate(a);
  out.Translate(c.x, c.y);
}

void CPleatTask::ReplaceByEndLine(entity*& e, double length, bool useStart) {
  line seg;
  if (useStart)
    e->GetStartLine(seg);
  else
    e->GetEndLine(seg);
  // Runs from seg.end back through seg.start for the given length, and is reversed at the end: a
  // segment from (0, 0) to (2, 0) with length 10 becomes (-8, 0) to (2, 0).
  auto* straight = new ELine(seg.end, seg.end + (seg.start - seg.end).PointAtDistance(length));
  straight->SetPUTFlags(e->GetPUTFlags());
  straight->SetSeam(false);
  if (e->HasSeam() && e->GetSeam()) straight->CreateSeam(e->GetSeam()->GetWidth(), 0);
  // Deleted only after its flags and seam width are copied; the caller's pointer then takes the
  // new line.
  delete e;
  e = straight;
  e->Reverse();
}

// Takes over p and q: on success both are trimmed at a common point, on failure both are deleted
// and set to null. AddFold passes p reversed, so p and q keep opposite parts, and one ends where
// the other begins.
bool CPleatTask::TrimAtFoldLine(entity*& p, entity*& q, const line& fold, bool keepSecond) {
  const ELine reach(fold.end.PointAtDistance(fold.start, FOLD_REACH), fold.start.PointAtDistance(fold.end, FOLD_REACH));
  CPoly crossings;
  p->Intersect(&reach, 1, crossings);
  // The elements may curve away from the fold, so straight extensions of their end segments get a
  // second try.
  if (crossings.GetSize() == 0) {
    ReplaceByEndLine(p, fold.Length(), keepSecond);
    ReplaceByEndLine(q, fold.Length(), keepSecond);
    p->Intersect(&reach, 1, crossings);
  }
  bool cut = false;
  point2d last;
  for (int i = 0; i < crossings.GetSize(); ++i) {
    entity* rest = nullptr;
    // An earlier cut may have removed the part holding this crossing; it is then skipped, and last
    // stays at the latest real cut.
    if (!p->BreakAtPoint(crossings[i], rest) || !rest) continue;
    cut = true;
    last = crossings[i];
    if (keepSecond) std::swap(p, rest);
    delete rest;
  }
  if (cut) {
    entity* rest = nullptr;
    if (q->BreakAtPoint(last, rest) && rest) {
      if (!keepSecond) std::swap(q, rest);
      delete rest;
      m_TrimPts.Add(last);
      return true;
    }
  }
  delete p;
  delete q;
  p = q = nullptr;
  return false;
}

void CPleatTask::AddPiece(entity* e) { WorkNodes().Add(List().AddTail(e)); }

void CPleatTask::AddFoldLine(const line& l) {
  auto* fold = new ELine(l.start, l.end);
  fold->SetPlotType(2, false);
  AddPiece(fold);
}

// Replaces the crossing that TrimAtFoldLine has just recorded, so call it only after an AddFold
// that succeeded.
void CPleatTask::SetLastTrimPt(const point2d& p) {
  if (m_TrimPts.GetSize() > 0) m_TrimPts[m_TrimPts.GetUpperBound()] = p;
}

bool CPleatTask::AddFold(entity* source, tfm2d& first, tfm2d& second, const line& fold, bool keepSecond,
                         entity*& folded) {
  // Works on clones, so the source stays as it is. The first mirror lays the copy back over the
  // gap, the second folds that copy again, and the reversal makes the two pieces run on as one
  // path.
  entity* a = source->Clone();
  a->SetHitCode(-1);
  a->XForm(first, 0);
  entity* b = a->Clone();
  b->XForm(second, 0);
  b->Reverse();
  if (!TrimAtFoldLine(b, a, fold, keepSecond)) return false;
  AddPiece(a);
  AddPiece(b);
  // Handed back so that Pleat can join its end to the neighbouring fold; the list already holds
  // it.
  folded = b;
  return true;
}

bool CPleatTask::Continue(UINT flags, CPoint& point) {
  FollowMouse(flags, point);
  if (!(flags & FLAG_FIX_POINT)) return true;
  return Pleat();
}

bool CPleatTask::Pleat() {
  FitSlashLine();
  SplitAtSlash();
  if (m_bCancel && !TakeTouching(true)) return Refuse(kNoCrossing, MB_ICONINFORMATION);
  CPleatDlg dlg(nullptr);
  if (dlg.DoModal() != IDOK) {
    m_bCancel = true;
    return false;
  }
  // A fold uses its width twice, so a width of 1.5 opens the cut by 3.
  const double wide = 2.0 * std::max(dlg.m_dStartWidth, dlg.m_dEndWidth);
  const double narrow = 2.0 * std::min(dlg.m_dStartWidth, dlg.m_dEndWidth);
  const bool taper = dlg.m_dStartWidth > dlg.m_dEndWidth;
  const point2d n = m_pSlash->end - m_pSlash->start;
  FindMoved();
  point2d c, d;
  // c is the cut point at the wide end and d the one at the narrow end.
  NearestAndFarthest(taper ? m_pSlash->start : m_pSlash->end, c, d);

  tfm2d forward, back;
  if (wide == narrow) {
    // Equal widths need no turn: the shift is at right angles to the line, so a line along (0, 10)
    // opened by 3 moves by (-3, 0).
    const point2d open = point2d(-n.y, n.x).PointAtDistance(wide);
    forward.SetRTS(0.0, open.x, open.y, 1.0, 1.0);
    back.SetRTS(0.0, -open.x, -open.y, 1.0, 1.0);
  } else {
    const double length = d.DistanceTo(c);
    // The opening's sine; beyond 1 no turn gives the two widths that far apart.
    const double sine = (wide - narrow) / (2.0 * length);
    if (!(length > 0.0) || !(sine <= 1.0)) return Refuse(kTooWide, MB_ICONINFORMATION);
    // Half the difference of the openings over the length is the sine of half the turn: openings 4
    // and 2 on a length of 10 give 0.1, a turn of about 0.2 radians.
    double turn = 2.0 * std::asin(sine);
    // A narrow end of zero width turns about d itself. Otherwise the centre lies past d: openings
    // 4 and 2 on a length of 10 put it 10 beyond, so c is twice as far away as d and opens twice
    // as wide.
    point2d apex = d;
    if (narrow > 0.0) apex = d + n.PointAtDistance((taper ? 1.0 : -1.0) * length / (wide / narrow - 1.0));
    // A wide start puts the centre at the line's other end, so the turn is reversed to open
    // towards the same side.
    if (taper) turn = -turn;
    forward.SetRTS(0.0, -apex.x, -apex.y, 1.0, 1.0);
    forward.Rotate(turn);
    forward.Translate(apex.x, apex.y);
    back.SetRTS(0.0, -apex.x, -apex.y, 1.0, 1.0);
    back.Rotate(-turn);
    back.Translate(apex.x, apex.y);
  }

  // The perimeter elements that start and end at the cut points, before they move.
  entity *startC = nullptr, *startD = nullptr, *endC = nullptr, *endD = nullptr;
  for (POSITION pos = List().GetHeadPosition(); pos;) {
    entity* e = List().GetNextEntity(pos);
    if (!e->CanHaveSeam() || KindOf(e) == KIND_SYMMETRY_LINE) continue;
    const point2d s = e->GetStartPt(), end = e->GetEndPt();
    if (!startC && s.DistanceTo(c) <= AT_CUT) startC = e;
    if (!startD && s.DistanceTo(d) <= AT_CUT) startD = e;
    if (!endC && end.DistanceTo(c) <= AT_CUT) endC = e;
    if (!endD && end.DistanceTo(d) <= AT_CUT) endD = e;
  }
  MoveBy(forward, back);

  const line cutEdge(c, d);
  line image;
  forward.L2L(cutEdge, image);
  // c to d runs the other way when tapered; swapping the edges keeps f on the same side of e in
  // that direction.
  const line e = taper ? image : cutEdge;
  const line f = taper ? cutEdge : image;
  const line g(e.start.Center(f.start), e.end.Center(f.end));
  tfm2d first, second;
  entity* folded = nullptr;
  if (dlg.m_nStyle == 1) {
    const bool ccw = dlg.m_nFold == 1;
    // With e at 0, f at -3 and g at -1.5, a point at 1 goes to -1 across e and then to -2 across
    // g.
    MirrorAcrossLine(first, ccw ? e : f);
    MirrorAcrossLine(second, g);
    if (startD && endD) {
      if (!AddFold(ccw ? startD : endD, first, second, g, ccw, folded)) return Refuse(kNoTrim, MB_ICONWARNING);
      SetLastTrimPt(g.end);
    }
    if (endC && startC) {
      if (!AddFold(ccw ? endC : startC, first, second, g, !ccw, folded)) return Refuse(kNoTrim, MB_ICONWARNING);
      SetLastTrimPt(g.start);
    }
    for (const line& l : {e, g, f}) AddFoldLine(l);
    return false;
  }
  // Two folds share the gap: with e at 0 and f at -4, g is at -2, and the folds turn at -1 and -3.
  const line toE(e.start.Center(g.start), e.end.Center(g.end));
  const line toF(f.start.Center(g.start), f.end.Center(g.end));
  entity *firstJoint = nullptr, *secondJoint = nullptr;
  MirrorAcrossLine(first, e);
  MirrorAcrossLine(second, toE);
  // Lines run from c to d, so a piece made at d takes the fold line's end as its trim point, and
  // one made at c takes its start.
  if (startD) {
    if (!AddFold(startD, first, second, toE, true, firstJoint)) return Refuse(kNoTrim, MB_ICONWARNING);
    SetLastTrimPt(toE.end);
  }
  if (endC) {
    if (!AddFold(endC, first, second, toE, false, secondJoint)) return Refuse(kNoTrim, MB_ICONWARNING);
    SetLastTrimPt(toE.start);
  }
  MirrorAcrossLine(first, f);
  MirrorAcrossLine(second, toF);
  // Each piece of the second fold meets the one of the first on its side; without that
  // piece it stays as trimmed.
  if (startC) {
    if (!AddFold(startC, first, second, toF, true, folded)) return Refuse(kNoTrim, MB_ICONWARNING);
    SetLastTrimPt(toF.start);
    if (secondJoint) folded->SetEndPt(secondJoint->GetStartPt());
  }
  if (endD) {
    if (!AddFold(endD, first, second, toF, false, folded)) return Refuse(kNoTrim, MB_ICONWARNING);
    SetLastTrimPt(toF.end);
    if (firstJoint) folded->SetStartPt(firstJoint->GetEndPt());
  }
  for (const line& l : {e, f, toE, toF}) AddFoldLine(l);
  return false;
}
