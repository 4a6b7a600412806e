// The "Import DXF" dialog (142): the file unit, inserts exploded or kept as patterns,
// and the AAMA-292 options. The options model (exchange/dxfoptions.h) holds the values
// and their rules; the window moves them between the model and its controls and
// writes the profile on OK, so the dialog shows the last choice the next time.
#pragma once

#include "controls/numedit.h"
#include "exchange/dxfoptions.h"
#include "platform/qt/dialog.h"

class CImportDxfDlg : public CDialog {
  DECLARE_DYNAMIC(CImportDxfDlg)
  DECLARE_MESSAGE_MAP()
 public:
  static constexpr UINT IDD = 142;

  // The options of the profile, over the model's defaults.
  explicit CImportDxfDlg(CWnd* parent = nullptr);
  // The options given (already loaded by the caller).
  CImportDxfDlg(const ImportDxfOptions& options, CWnd* parent);

  // The program's entry: shows the dialog over parent on the options; OK stores the
  // choice in the profile and hands it back in options (true); Cancel leaves both
  // alone (false).
  static bool Ask(CWnd* parent, ImportDxfOptions& options);

  BOOL OnInitDialog() override;
  void OnOK() override;

  const ImportDxfOptions& GetOptions() const { return m_Options; }

  ImportDxfOptions m_Options;
  CNumEdit m_NotchHeightEdit;
  CNumEdit m_ThinValueEdit;
  CNumEdit m_TextHeightEdit;

 protected:
  void OnAama();
  void OnInserts(UINT id);
  void OnUnit(UINT id);
  void OnNotchHeightLeft() { EditLeft(ImportDxfOptions::NOTCH_HEIGHT); }
  void OnThinValueLeft() { EditLeft(ImportDxfOptions::THIN_VALUE); }
  void OnTextHeightLeft() { EditLeft(ImportDxfOptions::TEXT_HEIGHT); }

 private:
  CNumEdit& Edit(ImportDxfOptions::Edit e);
  void EditLeft(ImportDxfOptions::Edit e);
  void ShowLengths();
  void ShowExtent();
  void EnableAamaControls();
};

// The same window behind the reader's hook (CDxfFile::ImportDialog): the lead installs
// one over the main frame.
class CImportDxfWindow : public IImportDxfDialog {
 public:
  explicit CImportDxfWindow(CWnd* parent = nullptr) : m_pParent(parent) {}
  int DoModal(ImportDxfOptions& options) override { return CImportDxfDlg::Ask(m_pParent, options) ? OK : CANCEL; }
  CWnd* m_pParent;
};
