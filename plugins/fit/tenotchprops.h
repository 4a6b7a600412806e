// Changes the notches of the fit view's current element in the Notch Properties
// dialog, on a copy of the element that takes its place on OK.
#pragma once

#include "plugins/fit/fitelementreplace.h"

class ENotch;

class TENotchProps : public FitElementReplace {
 public:
  static constexpr int ID = 40010;

  TENotchProps(ColorDC* dc, FitView* view, EPattern* pattern, entity* element, ENotch* notch);

  bool End() override;
  CString GetDescription() override { return "Change Notch Properties"; }
  int GetTaskID() override { return ID; }

 private:
  ENotch* m_pNotch;
};
