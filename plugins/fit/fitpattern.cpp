/*
 * Gives a pattern its placed behaviour in the fit view: perimeter, hit tests, selection and
 * drawing. Elements keep the pattern's own coordinates, so the methods here that test or draw them
 * impose the pattern's rotation and position on the transform and must dispose of it before they
 * return. MakePerim yields two polygons, the element outline and a wider one around it for
 * picking.
 */
#include "plugins/fit/fitpattern.h"

#include "entities/edart.h"
#include "entities/entity.h"
#include "geometry/colordc.h"

// Rotates first, then shifts: at 90 degrees and position (10, 5), the own point (2, 1) becomes (9,
// 7).
point2d PlacedPoint(const EPattern& pattern, const point2d& own) {
  const angle& r = pattern.GetRotation();
  const point2d& at = pattern.GetPosition();
  return point2d(at.x + own.x * r.cosine - own.y * r.sine, at.y + own.x * r.sine + own.y * r.cosine);
}

FitPattern::FitPattern(const EPattern& source)
    : EPattern(source), m_dScale(1.0), m_nPlacedCopies(source.GetCopyList().GetCount()) {}

void FitPattern::MakePerim() {
  m_bSeamsClosed = UpdateSeamClosures() != 0;
  if (!m_bClosed) {
    MakePerimBox();
    m_ElementOutline = m_Perim;
    return;
  }
  CEntityList collected;
  ForEachPerimElement([&](entity* e) {
    // A dart contributes its parts in place of itself. They pass to collected, and parts is
    // emptied so that a single list holds them when DestroyAll runs.
    if (auto* dart = dynamic_cast<EDart*>(e)) {
      CEntityList parts;
      dart->GetDartEnts(parts);
      for (POSITION p = parts.GetHeadPosition(); p;) collected.AddTail(parts.GetNextEntity(p));
      parts.RemoveAll();
    } else {
      collected.AddTail(e->Clone());
    }
  });
  m_ElementOutline.RemoveAll();
  collected.CvtToPoly(m_ElementOutline);
  collected.DestroyAll();
  if (m_ElementOutline.GetSize() < 3) {
    // Nothing to pick by: the box keeps the pattern reachable.
    MakePerimBox();
    return;
  }
  CPoly grown;
  // Dividing by the scale keeps the margin constant once scaled: at scale 2 it is half as wide in
  // the pattern's own units. If growing leaves no polygon, the plain outline serves.
  m_ElementOutline.Expand(grown, PICK_MARGIN / m_dScale, 0, 0, true);
  m_Perim = grown.GetSize() >= 3 ? grown : m_ElementOutline;
}

entity* FitPattern::CornerHitTest(CPoint point, tfm2d& tfm) {
  // Corners can be hit just while selected, as Show draws their boxes only then.
  if (!m_bSelected) return nullptr;
  entity* hit = nullptr;
  tfm.ImposeOrigin(m_Rotation, m_Position);
  const int half = CORNER_BOX / 2;
  ForEachPerimElement([&](entity* e) {
    // The walk goes on after a hit, so this keeps the first corner found.
    if (hit) return;
    const CPoint c = tfm.P2P(e->GetStartPt());
    if (c.x >= point.x - half && c.x < point.x + half && c.y >= point.y - half && c.y < point.y + half) hit = e;
  });
  tfm.DisposeOrigin();
  return hit;
}

entity* FitPattern::HandleHitTest(CPoint& point, tfm2d& tfm, int& code) {
  tfm.ImposeOrigin(m_Rotation, m_Position);
  entity* e = EPattern::HandleHitTest(point, tfm, code);
  tfm.DisposeOrigin();
  return e;
}

entity* FitPattern::ElementAt(CPoint point, tfm2d& tfm) {
  tfm.ImposeOrigin(m_Rotation, m_Position);
  entity* e = m_EntList.MouseDown(point, tfm);
  tfm.DisposeOrigin();
  return e;
}

// Null does not mean that nothing was hit: an element that is not a round trip becomes current but
// is not returned. A hit on an unselected round trip deselects the others, one on a selected round
// trip leaves them, and a miss clears the selection and the current element.
entity* FitPattern::Select(ColorDC& dc, CPoint& point) {
  tfm2d* tfm = dc.GetTfm();
  if (!tfm) return nullptr;
  tfm->ImposeOrigin(m_Rotation, m_Position);
  entity* found = m_EntList.MouseDown(point, *tfm);
  entity* answer = nullptr;
  if (found && !found->IsRoundTrip()) {
    SetCurEnt(found);
  } else {
    if (found) {
      if (!found->IsSelected())
        for (POSITION pos = m_EntList.GetHeadPosition(); pos;)
          if (entity* e = m_EntList.GetNextEntity(pos); e != found && e->IsSelected()) e->SelToggle(dc, false);
      if (!found->IsSelected()) found->SelToggle(dc, true);
    } else {
      m_EntList.Deselect(dc);
    }
    SetCurEnt(found);
    answer = found;
  }
  tfm->DisposeOrigin();
  return answer;
}

void FitPattern::SelToggle(ColorDC& dc, bool select, CView* /*view*/) {
  if (select == m_bSelected) return;
  // The erasing pass must run with the old flag, so that it covers the corner boxes as they were
  // drawn; the painting pass then uses the new one.
  dc.Erasing();
  Show(dc, true);
  m_bSelected = select;
  if (!select)
    if (tfm2d* tfm = dc.GetTfm()) {
      tfm->ImposeOrigin(m_Rotation, m_Position);
      m_EntList.Deselect(dc);
      tfm->DisposeOrigin();
    }
  dc.Painting();
  Show(dc, true);
}

void FitPattern::Show(ColorDC& dc, bool showHandles) {
  // The base drawing comes before the origin is imposed here; the corner boxes after it are left
  // out in fast drawing.
  EPattern::Show(dc, true);
  tfm2d* tfm = dc.GetTfm();
  if (!tfm || dc.GetFast() || !m_bSelected || !showHandles) return;
  tfm->ImposeOrigin(m_Rotation, m_Position);
  const int half = CORNER_BOX / 2;
  ForEachPerimElement([&](entity* e) {
    const CPoint c = tfm->P2P(e->GetStartPt());
    dc.ShowHandle(CRect(c.x - half, c.y - half, c.x + half, c.y + half));
  });
  tfm->DisposeOrigin();
}
