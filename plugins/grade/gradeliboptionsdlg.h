// The question the grader asks as it opens: open an existing library, create a new
// one, or grade without one; the names of the libraries the selected patterns were
// graded with before are listed.
#pragma once

#include <vector>

#include "platform/cstring.h"
#include "platform/qt/dialog.h"

class CGradeLibOptionsDlg : public CDialog {
  DECLARE_MESSAGE_MAP()
 public:
  enum Result { OPEN_LIBRARY = 0, NEW_LIBRARY = 1, NO_LIBRARY = 2 };

  CGradeLibOptionsDlg(CWnd* owner, std::vector<CString> names);
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  // The names listed, each once (a name that a listed one starts with is left out).
  const std::vector<CString>& Listed() const { return m_Listed; }

  int m_nResult = NO_LIBRARY;

 protected:
  void OnNewLibrary();

 private:
  std::vector<CString> m_Names;
  std::vector<CString> m_Listed;
};
