// The two "Create Box Pattern" dialogs: the size as two numbers (136), or as one text a
// barcode scanner can type (137). Lengths are shown and typed in the user's unit and
// handed back in inches; the offsets, when included, are added to the size. The
// offsets are remembered in inches, so a change of unit shows the same offset.
#pragma once

#include "app/marker/boxpattern.h"
#include "platform/qt/dialog.h"

class CBoxPatternDlg : public CDialog {
  DECLARE_DYNAMIC(CBoxPatternDlg)
  DECLARE_MESSAGE_MAP()
 public:
  enum : int {
    IDC_LENGTH = 1013,
    IDC_HEIGHT = 1014,
    IDC_NAME = 1015,
    IDC_NAME_HEIGHT = 1016,
    IDC_SIZE = 1043,
    IDC_UNIT_LENGTH = 1045,
    IDC_UNIT_HEIGHT = 342,
    IDC_UNIT_LENGTH_OFFSET = 1130,
    IDC_UNIT_HEIGHT_OFFSET = 1131,
    IDC_INCLUDE_OFFSETS = 921,
    IDC_LENGTH_OFFSET = 941,
    IDC_HEIGHT_OFFSET = 942,
    IDC_ORDER_LENGTH_HEIGHT = 971,
    IDC_ORDER_HEIGHT_LENGTH = 972,
    IDC_PAT_PLOT = 2001,
    IDC_PAT_CUT = 2002,
    IDC_NAME_PLOT = 2003,
    IDC_NAME_REFERENCE = 2004,
  };

  explicit CBoxPatternDlg(CWnd* parent = nullptr) : CBoxPatternDlg(136, parent) {}

  // The dialog (the barcode one when asked); on OK spec holds the box in inches.
  static bool Ask(CWnd* parent, bool barcode, BoxPatternSpec& spec);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;

  // The user's unit while the dialog is open, inches after OK (offsets included).
  double m_dLength = 5.0;
  double m_dHeight = 5.0;
  double m_dNameHeight = 1.0;
  double m_dLengthOffset = 0.0;
  double m_dHeightOffset = 0.0;
  int m_nPlotType = 1;     // radio index: 0 Plot, 1 Cut
  int m_nNamePlotType = 1; // radio index: 0 Plot, 1 Reference
  CString m_strName;
  int m_bIncludeOffsets = 0;

  BoxPatternSpec GetSpec() const;

 protected:
  CBoxPatternDlg(UINT templateId, CWnd* parent);
  // The size controls: two edits here, the one text in the barcode dialog.
  virtual void ExchangeSize(CDataExchange* dx);
  virtual void WriteSettings();
  void OnIncludeOffsets();
  void EnableOffsets();
};

class CBoxPatternSizeDlg : public CBoxPatternDlg {
  DECLARE_DYNAMIC(CBoxPatternSizeDlg)
  DECLARE_MESSAGE_MAP()
 public:
  explicit CBoxPatternSizeDlg(CWnd* parent = nullptr);

  BOOL OnInitDialog() override;

  int m_nOrder = 0;  // 0 Length, Height; 1 Height, Length

 protected:
  void ExchangeSize(CDataExchange* dx) override;
  void WriteSettings() override;
  void OnSizeLeft();
  // Reads the text of the size edit into the length and height.
  void ReadSize();
};
