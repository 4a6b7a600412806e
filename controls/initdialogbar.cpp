/*
 * Creates the bar's window and controls through the base class and only then calls the virtual
 * OnInitDialogBar, since UpdateData needs controls to fill; a failed creation skips that step.
 */
#include "controls/initdialogbar.h"

IMPLEMENT_DYNAMIC(CInitDialogBar, CDialogBar)

CInitDialogBar::CInitDialogBar() = default;

BOOL CInitDialogBar::Create(CWnd* parent, const char* templateName, UINT style, UINT id) {
  if (!CDialogBar::Create(parent, templateName, style, id)) return FALSE;
  return OnInitDialogBar();
}

BOOL CInitDialogBar::Create(CWnd* parent, UINT templateId, UINT style, UINT id) {
  if (!CDialogBar::Create(parent, templateId, style, id)) return FALSE;
  return OnInitDialogBar();
}

BOOL CInitDialogBar::OnInitDialogBar() {
  UpdateData(FALSE);
  return TRUE;
}
