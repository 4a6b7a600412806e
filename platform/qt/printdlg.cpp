/*
 * Asks for the print range and the name of the PDF file. The controls come from a table built in
 * code; OnInitDialog fills them from m_Info and m_strPathName, and OnOK writes both back only
 * after the name has passed its checks. Until then the caller's print info stays as it was.
 */
#include "platform/qt/printdlg.h"

#include <QFileInfo>

#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "platform/qt/qtconv.h"
#include "platform/uires.h"

namespace {

DialogRes PrintTable() {
  return DialogRes{"Print",
                   {DlgGroupBox("Print range"), DlgRadio(CPrintDialog::IDC_PRINT_ALL, "&All"),
                    DlgRadio(CPrintDialog::IDC_PRINT_SELECTION, "&Selection"), DlgEndGroup(),
                    DlgStatic("PDF &file:"), DlgEdit(CPrintDialog::IDC_PRINT_FILE).SameRow().Width(260),
                    DlgButton(CPrintDialog::IDC_PRINT_BROWSE, "&Browse...").SameRow(), DlgOK(), DlgCancel()}};
}

}  // namespace

BEGIN_MESSAGE_MAP(CPrintDialog, CDialog)
  ON_BN_CLICKED(IDC_PRINT_BROWSE, OnBrowse)
END_MESSAGE_MAP()

CPrintDialog::CPrintDialog(CPrintInfo& info, const char* fileName, CWnd* parent)
    : CDialog(PrintTable(), parent), m_Info(info), m_strPathName(fileName ? fileName : "") {}

BOOL CPrintDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  const bool selection = m_Info.PrintSelection();
  // The range form works because the two radio ids are consecutive; an id put between them would
  // join the group.
  CheckRadioButton(IDC_PRINT_ALL, IDC_PRINT_SELECTION, selection ? IDC_PRINT_SELECTION : IDC_PRINT_ALL);
  if (CWnd* choice = GetDlgItem(IDC_PRINT_SELECTION)) choice->EnableWindow(m_Info.CanPrintSelection());
  SetDlgItemText(IDC_PRINT_FILE, m_strPathName);
  return TRUE;
}

void CPrintDialog::OnBrowse() {
  CString name;
  GetDlgItemText(IDC_PRINT_FILE, name);
  CFileDialog dlg(FALSE, "pdf", name, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "PDF Files (*.pdf)|*.pdf||", this);
  dlg.m_ofn.lpstrTitle = "Print to PDF";
  if (dlg.DoModal() != IDOK) return;
  // Only the edit field changes here; the chosen name still has to go through OnOK like a typed
  // one.
  SetDlgItemText(IDC_PRINT_FILE, dlg.GetPathName());
}

void CPrintDialog::OnOK() {
  CString name;
  GetDlgItemText(IDC_PRINT_FILE, name);
  name.Trim();
  CWnd* edit = GetDlgItem(IDC_PRINT_FILE);
  if (name.IsEmpty()) {
    AfxMessageBox("Please enter the name of the PDF file to print to.", MB_OK | MB_ICONEXCLAMATION);
    if (edit) GotoDlgCtrl(edit);
    return;
  }
  QFileInfo file(FromCp1252(name));
  if (file.suffix().isEmpty()) {
    name += ".pdf";
    // The file info must follow the completed name, so that for "report" the question about
    // replacing is asked of "report.pdf". A name such as "a.txt" keeps its own extension.
    file = QFileInfo(FromCp1252(name));
  }
  if (file.exists() &&
      AfxMessageBox(name + " already exists.\nDo you want to replace it?", MB_YESNO | MB_ICONEXCLAMATION) != IDYES) {
    if (edit) GotoDlgCtrl(edit);
    return;
  }
  // The view's offer is checked again, so the flag is cleared whenever no selection can be
  // printed.
  if (GetCheckedRadioButton(IDC_PRINT_ALL, IDC_PRINT_SELECTION) == IDC_PRINT_SELECTION && m_Info.CanPrintSelection())
    m_Info.m_dwFlags |= PD_SELECTION;
  else
    m_Info.m_dwFlags &= ~PD_SELECTION;
  m_strPathName = name;
  EndDialog(IDOK);
}
