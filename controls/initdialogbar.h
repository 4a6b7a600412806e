// A dialog bar with a step of its own after it is made: OnInitDialogBar, which in the
// base moves the member data into the controls.
#pragma once

#include "platform/qt/controlbar.h"

class CInitDialogBar : public CDialogBar {
  DECLARE_DYNAMIC(CInitDialogBar)
 public:
  CInitDialogBar();
  // The bar, then OnInitDialogBar; true only when both succeed.
  BOOL Create(CWnd* parent, const char* templateName, UINT style, UINT id);
  BOOL Create(CWnd* parent, UINT templateId, UINT style, UINT id);
  virtual BOOL OnInitDialogBar();
};
