// The tool-bar base of the program's, the core library's and the plug-ins' bars: the
// class library's tool bar with a left-button handler that a derived bar calls after
// its own test, a paint handler, and the customisation of which buttons show.
#pragma once

#include "platform/qt/controlbar.h"

class CToolBarEx : public CToolBar {
  DECLARE_DYNAMIC(CToolBarEx)
 public:
  CToolBarEx();
  ~CToolBarEx() override;

  // The bar's customisation: a dialog that shows and hides each of its buttons.
  // IDOK when something may have changed.
  int Customize();
  bool IsButtonShown(int index) const;
  void ShowButton(int index, bool show);

 protected:
  // The bar's own handling of a press (the button under it is pressed).
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnRButtonDown(UINT flags, CPoint point) override;
  // The toolkit draws the bar; a derived bar routes its painting here.
  virtual void OnPaint() {}
};
