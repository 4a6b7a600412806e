// Fills a polar array with copies of the selection turned about the user origin: count
// places in all over the angle (the selection is the first), or evenly round a whole
// number of turns.
#pragma once

#include "editor/tasks/teduplicate.h"

class TEFillPolarArray : public TEDuplicate {
  DECLARE_DYNAMIC(TEFillPolarArray)
 public:
  TEFillPolarArray(ColorDC* dc, UINT mode, EPattern* pattern, CEntityList* originals, const CPoint* start,
                   double degrees, int count)
      : TEDuplicate(dc, mode, pattern, originals, start), m_dDegrees(degrees), m_nCount(count) {}

  CString GetDescription() override { return CString("Fill Polar Array"); }

  // The turn between neighbouring places, radians: the last copy lies at the angle,
  // unless the angle is whole turns, which the copies share out evenly.
  static double Step(double degrees, int count);

 protected:
  void Make() override;

 private:
  double m_dDegrees;
  int m_nCount;
};
