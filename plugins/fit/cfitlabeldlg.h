// The fit label dialog: the text (several lines) and the letter height of a label in
// the fit view. A new label (empty text) starts with the height used last.
#pragma once

#include "controls/numedit.h"
#include "platform/qt/dialog.h"

class CFitLabelDlg : public CDialog {
  DECLARE_MESSAGE_MAP()
 public:
  static constexpr double MIN_HEIGHT = 0.01;
  static constexpr double MAX_HEIGHT = 16.0;
  static constexpr const char* kSection = "Fit";
  static constexpr const char* kKey = "FitLabelHeight";

  // A non-empty text edits that label at that height; an empty one is a new label
  // with the stored height.
  CFitLabelDlg(const CString& text, double height, CWnd* parent);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;

  // The height kept for new labels (inches).
  static double StoredHeight();

  CString m_strText;
  double m_dHeight;

 protected:
  void OnHeightLeft();

 private:
  CNumEdit m_HeightEdit;
};
