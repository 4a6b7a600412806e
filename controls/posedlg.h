// The base of the dialogs that open where the user last left them: each names its
// registry key, under which the top-left corner is kept in section "Dialogs" as
// "x, y" whenever the dialog moves; a stored "0,0" (or none) opens it centred.
#pragma once

#include "platform/qt/dialog.h"

class CPosEDlg : public CDialog {
  DECLARE_DYNAMIC(CPosEDlg)
 public:
  // releaseCapture: opening takes the mouse capture from whichever window holds it.
  CPosEDlg(UINT templateId, CWnd* parent, bool releaseCapture);
  CPosEDlg(const DialogRes& table, CWnd* parent, bool releaseCapture);

  INT_PTR DoModal() override { return CDialog::DoModal(); }
  // Places the dialog at the stored corner, or centres it; a dialog that would lie
  // wholly off every screen is brought back onto the nearest one.
  BOOL OnInitDialog() override;
  // The key of the dialog's position under "Dialogs"; never null.
  virtual const char* GetDlgPrefsName() = 0;

  int m_nLeft = 0;
  int m_nTop = 0;
  bool m_bReleaseCapture;

 protected:
  void GetTopLeftPos();
  // Remembers and stores a new position at once; an unchanged one writes nothing.
  void OnWindowPosChanged(WINDOWPOS* pos) override;
};
