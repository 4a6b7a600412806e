/*
 * Moves the selected patterns by an offset worked out at each mouse step. Without a corner that is
 * the mouse travel; with one, SnappedOffset measures from where the corner stands to the mouse or
 * to a near corner of another pattern. Anchor resets that reference to the corner's real place
 * after each unsnapped step.
 */
#include "plugins/fit/tpfitmove.h"

#include <limits>

#include "entities/entity.h"
#include "entities/entitylist.h"
#include "geometry/colordc.h"
#include "model/epattern.h"
#include "model/viewbase.h"
#include "plugins/fit/fitpattern.h"

TPFitMove::TPFitMove(ColorDC* dc, PatternList* source, EPattern* grabbed, entity* corner, CBitmap* bitmap)
    : TPMove(dc, source, 0, bitmap), m_pGrabbed(grabbed), m_pCorner(corner) {}

void TPFitMove::Begin(CPoint& point) {
  TPMove::Begin(point);
  Anchor();
}

void TPFitMove::Anchor() {
  tfm2d* tfm = m_pDC ? m_pDC->GetTfm() : nullptr;
  m_dSnapDist = tfm ? tfm->D2D(CEntityList::SNAP_TO_DIST) : 0.0;
  m_bSnapped = false;
  m_SnapPt = m_CurPt;
  if (m_pCorner && m_pGrabbed) {
    m_AnchorPt = PlacedPoint(*m_pGrabbed, m_pCorner->GetStartPt());
    // The next step copies m_CurPt to m_PrevPt, so its offset runs from the corner, not from the
    // mouse.
    m_CurPt = m_AnchorPt;
  } else {
    m_AnchorPt = m_CurPt;
  }
  m_PrevPt = m_AnchorPt;
}

point2d TPFitMove::SnappedOffset() {
  point2d base;
  // While snapped, the corner stands on m_SnapPt. If the mouse then leaves the range of the other
  // corners, m_SnapPt is unchanged and this step's offset is zero; Anchor follows, and the next
  // step brings the corner to the mouse.
  if (m_bSnapped) {
    base = m_SnapPt;
  } else {
    base = m_PrevPt;
    m_SnapPt = m_CurPt;
  }
  double best = std::numeric_limits<double>::max();
  point2d nearest;
  if (m_pSourceList)
    for (POSITION pos = m_pSourceList->GetHeadPosition(); pos;) {
      EPattern* p = m_pSourceList->GetNextPattern(pos);
      // The moving patterns are no targets.
      if (!p || p == m_pGrabbed || m_WorkList.Find(p)) continue;
      for (POSITION e = p->GetEntList().GetHeadPosition(); e;) {
        entity* el = p->GetEntList().GetNextEntity(e);
        if (!el || !el->IsRoundTrip()) break;
        const point2d corner = PlacedPoint(*p, el->GetStartPt());
        const double d = corner.DistanceTo(m_CurPt);
        if (d < best) {
          best = d;
          nearest = corner;
        }
      }
    }
  m_bSnapped = best <= m_dSnapDist;
  // With the grabbed corner at x = 10, the mouse at 10.3, another corner at 10.5 and a snap
  // distance of 0.25, the gap of 0.2 is in range, so the offset is 0.5 rather than 0.3.
  if (m_bSnapped) m_SnapPt = nearest;
  return m_SnapPt - base;
}

bool TPFitMove::Continue(UINT /*flags*/, CPoint& point) {
  CViewHost::ClipCursor(nullptr);
  m_PrevPt = m_CurPt;
  CPoint relative = point;
  if (m_pDC) relative -= m_pDC->GetOrigin();
  m_CurPt = ToInches(relative);
  if (m_pDC && !m_pDC->IsInMotion()) {
    ShiftGears(true);
    m_pDC->SetInMotion(true);
  }
  point2d delta = m_CurPt - m_PrevPt;
  if (m_pCorner) {
    ShowCursor(CURSOR_CORNER);
    delta = SnappedOffset();
  } else {
    ShowCursor(CURSOR_MOVE);
  }
  m_TotalOffset += delta;
  Move(delta);
  if (m_pCorner && !m_bSnapped) Anchor();
  return true;
}
