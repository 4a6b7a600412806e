// The tool-bar base of the program's, the core library's and the plug-ins' bars: the
// class library's tool bar with a left-button handler that a derived bar calls after
// its own test, and a paint handler.
#pragma once

#include "platform/qt/controlbar.h"

class CToolBarEx : public CToolBar {
  DECLARE_DYNAMIC(CToolBarEx)
 public:
  CToolBarEx();
  ~CToolBarEx() override;

 protected:
  // The bar's own handling of a press (the button under it is pressed).
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnRButtonDown(UINT flags, CPoint point) override;
  // The toolkit draws the bar; a derived bar routes its painting here.
  virtual void OnPaint() {}
};
