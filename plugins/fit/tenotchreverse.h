// Turns notches round end for end: those of the fit view's current element in place,
// or (the ruler-chain form) those of the whole chain of a notch ruler, so that a notch
// that stood d along the chain then stands d from the chain's other end.
#pragma once

#include "plugins/fit/fitelementreplace.h"

class CNotchRulerDlg;

class TENotchReverse : public FitElementReplace {
 public:
  static constexpr int ID = 40006;

  TENotchReverse(ColorDC* dc, entity* element);
  TENotchReverse(ColorDC* dc, FitView* view, CNotchRulerDlg& ruler);

  void Begin(CPoint& point) override;
  bool Confirm() override;
  bool End() override;
  CString GetDescription() override { return "Reverse Notches"; }
  int GetTaskID() override { return ID; }
  void Undo(CDocument* doc) override;
  void Redo(CDocument* doc) override;

 private:
  entity* m_pSingle = nullptr;
  bool m_bChain = false;
};
