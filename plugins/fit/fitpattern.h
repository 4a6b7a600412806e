// A working copy in the fit editor: a marker pattern drawn and hit-tested among
// several others lying side by side. Its outline for picking is grown a little beyond
// the seam line, corners of its perimeter can be grabbed, and it carries the element
// selection that the lengthening tasks hand to the proportional move.
#pragma once

#include "entities/entitylist.h"
#include "geometry/cpoly.h"
#include "model/epattern.h"

class FitPattern : public EPattern {
 public:
  // How far (inches at zoom 1) the picking outline stands outside the seam line.
  static constexpr double PICK_MARGIN = 0.2;
  // Side of the square in which a click hits a corner, pixels.
  static constexpr int CORNER_BOX = 8;

  FitPattern() = default;
  explicit FitPattern(const EPattern& source);

  // Only while selected: the first leading perimeter element whose start point lies in
  // the corner box about the device point.
  entity* CornerHitTest(CPoint point, tfm2d& tfm) override;
  entity* HandleHitTest(CPoint& point, tfm2d& tfm, int& code) override;
  void MakePerim() override;
  // A non-perimeter element under the point only becomes current; a perimeter element
  // is selected (alone, unless it was selected already).
  entity* Select(ColorDC& dc, CPoint& point) override;
  void SelToggle(ColorDC& dc, bool select, CView* view) override;
  // The element under the device point, in the pattern's frame, or null.
  entity* ElementAt(CPoint point, tfm2d& tfm);
  void Show(ColorDC& dc, bool showHandles) override;
  // The marker pattern's copies, placed on its tables while this working copy holds none.
  CString CopyLine() const override { return CopyLineOf(m_nPlacedCopies); }

  // The leading run of perimeter elements, in list order.
  template <class Fn>
  void ForEachPerimElement(Fn fn) {
    for (POSITION pos = m_EntList.GetHeadPosition(); pos;) {
      entity* e = m_EntList.GetNextEntity(pos);
      if (!e || !e->IsRoundTrip()) break;
      fn(e);
    }
  }

  CEntityList& GetSelectionList() { return m_SelList; }
  const CPoly& GetElementOutline() const { return m_ElementOutline; }
  double GetScale() const { return m_dScale; }
  void SetScale(double scale) { m_dScale = scale > 0 ? scale : 1.0; }

 protected:
  CEntityList m_SelList;
  CPoly m_ElementOutline;
  double m_dScale = 1.0;
  int m_nPlacedCopies = 0;
};

// The placed point of a pattern's own point: turned by its rotation, then offset.
point2d PlacedPoint(const EPattern& pattern, const point2d& own);
