// The "Break Gerber Notches" dialog (309) that a Gerber import asks with: which V
// notches, slit notches and corners the reader separates, and within which limits.
// The options model (exchange/gerberoptions.h) holds the values and their rules; the
// window moves them between the model and its controls.
#pragma once

#include "controls/numedit.h"
#include "exchange/gerberoptions.h"
#include "platform/qt/dialog.h"

class CBreakGerberNotchesDlg : public CDialog {
  DECLARE_DYNAMIC(CBreakGerberNotchesDlg)
  DECLARE_MESSAGE_MAP()
 public:
  static constexpr UINT IDD = 309;

  CBreakGerberNotchesDlg(const BreakGerberNotchesOptions& options, CWnd* parent);

  BOOL OnInitDialog() override;
  void OnOK() override;

  BreakGerberNotchesOptions m_Options;

 protected:
  void OnClicked(UINT id);

 private:
  void EnableGroups();
  CNumEdit m_Edits[10];
};

// The same window behind the reader's hook (CGerberFile::NotchesDialog).
class CBreakGerberNotchesWindow : public IBreakGerberNotchesDialog {
 public:
  explicit CBreakGerberNotchesWindow(CWnd* parent = nullptr) : m_pParent(parent) {}
  int DoModal(BreakGerberNotchesOptions& options) override;
  CWnd* m_pParent;
};
