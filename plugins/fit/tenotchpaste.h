// Pastes the copied notches onto the fit view's current element. Seams that are sewn
// together run in opposite directions, so each notch lands as far from the target's
// end as it stood from the start of what was copied; the clipboard's offset moves on
// by the target's length, and further pastes continue along the copied notches.
#pragma once

#include "plugins/fit/fitelementreplace.h"

class CNotchRulerDlg;

class TENotchPaste : public FitElementReplace {
 public:
  static constexpr int ID = 40009;

  TENotchPaste(ColorDC* dc, FitView* view, EPattern* pattern, entity* element);
  // Onto the seams of the chain of the given ruler (the ruler-chain form): the
  // clipboard's places run along the chain as its rulers show their seams; the
  // clipboard is used up.
  TENotchPaste(ColorDC* dc, FitView* view, CNotchRulerDlg& ruler);

  bool Confirm() override;
  bool End() override;
  CString GetDescription() override { return "Paste Notches"; }
  int GetTaskID() override { return ID; }

  // The number of notches the paste added.
  int GetPasted() const { return m_nPasted; }

 private:
  void PasteOntoElement();
  void PasteOntoChain();

  int m_nPasted = 0;
  bool m_bChain = false;
};
