#include "plugins/grade/gradeliboptionsdlg.h"

#include <strings.h>

#include <QDialog>
#include <QLayout>

#include "platform/qt/dlgctrls.h"
#include "plugins/grade/gradeids.h"

using namespace gradeid;

BEGIN_MESSAGE_MAP(CGradeLibOptionsDlg, CDialog)
  ON_BN_CLICKED(IDC_BUTTON1, OnNewLibrary)
END_MESSAGE_MAP()

CGradeLibOptionsDlg::CGradeLibOptionsDlg(CWnd* owner, std::vector<CString> names)
    : CDialog(IDD_LIB_OPTIONS, owner), m_Names(std::move(names)) {}

BOOL CGradeLibOptionsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  auto* list = dynamic_cast<CListBox*>(GetDlgItem(IDC_LIST));
  if (!m_Names.empty()) {
    SetDlgItemText(IDC_TEXT1, "Selected patterns have been previously graded using:");
    SetDlgItemText(IDC_TEXT2, "You may: ");
    for (const CString& name : m_Names) {
      // The list box's prefix search ignores case.
      bool listed = false;
      for (const CString& l : m_Listed)
        if (l.GetLength() >= name.GetLength() && strncasecmp(l.c_str(), name.c_str(), name.GetLength()) == 0) listed = true;
      if (listed) continue;
      m_Listed.push_back(name);
      if (list) list->AddString(name);
    }
  } else {
    SetDlgItemText(IDC_TEXT1, "Selected patterns have not been previously graded.");
    SetDlgItemText(IDC_TEXT2, "You may: ");
    for (int id : {2, IDC_LIST})
      if (CWnd* w = GetDlgItem(id)) w->ShowWindow(SW_HIDE);
    // Shorter by what the list took. The rows keep the sizes they had with the list
    // until the layout is worked out again, so that comes first.
    if (QDialog* d = GetDialog()) {
      if (d->layout()) d->layout()->activate();
      d->adjustSize();
    }
  }
  return TRUE;
}

void CGradeLibOptionsDlg::OnOK() {
  m_nResult = OPEN_LIBRARY;
  EndDialog(IDOK);
}

void CGradeLibOptionsDlg::OnNewLibrary() {
  m_nResult = NEW_LIBRARY;
  EndDialog(IDOK);
}

// "Grade Without A Library", and the window's close box.
void CGradeLibOptionsDlg::OnCancel() {
  m_nResult = NO_LIBRARY;
  EndDialog(IDOK);
}
