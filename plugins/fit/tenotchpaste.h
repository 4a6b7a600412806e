// Pastes the copied notches onto the fit view's current element. Seams that are sewn
// together run in opposite directions, so each notch lands as far from the target's
// end as it stood from the start of what was copied; the clipboard's offset moves on
// by the target's length, and further pastes continue along the copied notches.
#pragma once

#include "plugins/fit/fitelementreplace.h"

class TENotchPaste : public FitElementReplace {
 public:
  static constexpr int ID = 40009;

  TENotchPaste(ColorDC* dc, FitView* view, EPattern* pattern, entity* element);
  // Onto the seam of a notch ruler (the ruler-chain form): the clipboard's places are
  // along the rulers as they show their seams; the clipboard is used up.
  TENotchPaste(ColorDC* dc, FitView* view, EPattern* pattern, entity* element, bool rulerReversed);

  bool Confirm() override;
  bool End() override;
  CString GetDescription() override { return "Paste Notches"; }
  int GetTaskID() override { return ID; }

  // The number of notches the paste added.
  int GetPasted() const { return m_nPasted; }

 private:
  bool PasteOntoElement(double a);
  bool PasteOntoRuler(double a);

  int m_nPasted = 0;
  bool m_bRuler = false;
  bool m_bRulerReversed = false;
};
