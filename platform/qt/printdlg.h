// The print dialog of the print command: which part of the view to print (all of it,
// or only what is selected when the view offers that) and the PDF file the pages go to.
#pragma once

#include "platform/cstring.h"
#include "platform/document.h"
#include "platform/qt/dialog.h"

class CPrintDialog : public CDialog {
  DECLARE_MESSAGE_MAP()
 public:
  static constexpr int IDC_PRINT_ALL = 1056;
  static constexpr int IDC_PRINT_SELECTION = 1057;
  static constexpr int IDC_PRINT_FILE = 1152;
  static constexpr int IDC_PRINT_BROWSE = 1024;

  // The range goes into info on OK; "Selection" is there to choose only when the view
  // enabled it in info. fileName is the name first shown.
  CPrintDialog(CPrintInfo& info, const char* fileName, CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  // Refuses an empty file name, adds ".pdf" to a name without an extension, and asks
  // before an existing file is replaced.
  void OnOK() override;

  const CString& GetPathName() const { return m_strPathName; }

 protected:
  void OnBrowse();

 private:
  CPrintInfo& m_Info;
  CString m_strPathName;
};
