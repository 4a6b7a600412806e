/*
 * Puts a quota check in front of the move dialog. The constructor makes the check, OnInitDialog
 * turns a failure into a message and a disabled OK button, and MakeCopyDupSource wraps a whole
 * dialog run in a callable that carries the values in and out.
 */
#include "controls/copydupdlg.h"

#include <QPalette>
#include <QWidget>

#include "model/copy.h"
#include "platform/dc.h"


CCopyDupDlg::CCopyDupDlg(CWnd* parent, CCopyList* copies) : CMoveDlg(parent) {
  m_bQuotasAllow = CopyQuotasAllow(copies);
}

BOOL CCopyDupDlg::OnInitDialog() {
  CMoveDlg::OnInitDialog();
  if (QWidget* w = FindChildById(IDC_QUOTA_MESSAGE)) {
    QPalette p = w->palette();
    const long c = OnCtlColor(IDC_QUOTA_MESSAGE);
    p.setColor(QPalette::WindowText, QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
    w->setPalette(p);
  }
  if (!m_bQuotasAllow) {
    SetDlgItemText(IDC_QUOTA_MESSAGE, "Copy quotas have been met.");
    if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(FALSE);
  }
  return TRUE;
}

long CCopyDupDlg::OnCtlColor(int id) const { return id == IDC_QUOTA_MESSAGE ? static_cast<long>(kQuotaColor) : -1; }

// The callable keeps only the parent pointer, so the parent must outlive it. Cancelling returns
// false and leaves values unchanged.
CopyDupSource MakeCopyDupSource(CWnd* parent) {
  return [parent](CCopyList* copies, CopyDupValues& values) {
    CCopyDupDlg dlg(parent, copies);
    dlg.m_dX = values.offset.x;
    dlg.m_dY = values.offset.y;
    dlg.m_bShowPreset = values.showDialog;
    dlg.m_strUnitLabel = values.unitName;
    dlg.m_strTitle = values.caption;
    dlg.m_strCheckCaption = values.checkText;
    dlg.m_strOKCaption = values.okText;
    if (dlg.DoModal() != IDOK) return false;
    values.offset = point2d(dlg.m_dX, dlg.m_dY);
    values.showDialog = dlg.m_bShowPreset;
    return true;
  };
}
