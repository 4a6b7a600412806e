// Fills a rectangular array with copies of the selection: second count columns
// second step apart across, first count rows first step apart up, the selection itself
// standing in the first place.
#pragma once

#include "editor/tasks/teduplicate.h"

class TEFillRectArray : public TEDuplicate {
  DECLARE_DYNAMIC(TEFillRectArray)
 public:
  TEFillRectArray(ColorDC* dc, UINT mode, EPattern* pattern, CEntityList* originals, const CPoint* start,
                  double firstStep, double secondStep, int firstCount, int secondCount)
      : TEDuplicate(dc, mode, pattern, originals, start),
        m_dFirstStep(firstStep),
        m_dSecondStep(secondStep),
        m_nFirstCount(firstCount),
        m_nSecondCount(secondCount) {}

  CString GetDescription() override { return CString("Fill Rectangle Array"); }

 protected:
  void Make() override;

 private:
  double m_dFirstStep;
  double m_dSecondStep;
  int m_nFirstCount;
  int m_nSecondCount;
};
