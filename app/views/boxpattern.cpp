/*
 * Shows the box dialogs and turns what was entered into a BoxPatternSpec. Ask runs one of them
 * modally: OnInitDialog fills the members from the user's settings, DoDataExchange moves values
 * between members and controls, and OnOK converts them to inches, adds the offsets, stores the
 * settings and closes. The members therefore change unit in OnOK, and GetSpec gives inches only
 * after it. The barcode dialog keeps this sequence, reads the size its own way and remembers one
 * more setting.
 */
#include "app/views/boxpattern.h"

#include "app/views/stripids.h"
#include "controls/paramdlg.h"
#include "model/units.h"
#include "platform/qt/ddx.h"
#include "platform/settings.h"
#include "platform/strings.h"

IMPLEMENT_DYNAMIC(CBoxPatternDlg, CDialog)
IMPLEMENT_DYNAMIC(CBoxPatternSizeDlg, CBoxPatternDlg)

using paramdlg::Units;

namespace {

// The offsets are kept in inches, written so that millimetres come back whole.
double ReadOffset(UINT key) { return paramdlg::ReadUserDouble(LoadStringRes(key), "0"); }
// Seven significant digits are enough for the round trip: 10 mm is stored as 0.3937008, and times
// 25.4 that is 10.0000003.
void WriteOffset(UINT key, double inches) { paramdlg::WriteUserDouble(LoadStringRes(key), "%.7g", inches); }

}  // namespace

BEGIN_MESSAGE_MAP(CBoxPatternDlg, CDialog)
  ON_BN_CLICKED(CBoxPatternDlg::IDC_INCLUDE_OFFSETS, OnIncludeOffsets)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CBoxPatternSizeDlg, CBoxPatternDlg)
  ON_EN_KILLFOCUS(CBoxPatternDlg::IDC_SIZE, OnSizeLeft)
END_MESSAGE_MAP()

CBoxPatternDlg::CBoxPatternDlg(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

// Both dialogs are constructed but only the chosen one is shown. On anything but OK spec keeps
// what the caller had in it.
bool CBoxPatternDlg::Ask(CWnd* parent, bool barcode, BoxPatternSpec& spec) {
  CBoxPatternSizeDlg scanned(parent);
  CBoxPatternDlg typed(parent);
  CBoxPatternDlg& dlg = barcode ? static_cast<CBoxPatternDlg&>(scanned) : typed;
  if (dlg.DoModal() != IDOK) return false;
  spec = dlg.GetSpec();
  return true;
}

BoxPatternSpec CBoxPatternDlg::GetSpec() const {
  BoxPatternSpec spec;
  spec.length = m_dLength;
  spec.height = m_dHeight;
  spec.plotType = m_nPlotType == 0 ? 0u : 1u;
  spec.name = m_strName;
  spec.nameHeight = m_dNameHeight;
  // The second choice is 2 here and not 1 as for the pattern, so the two radio indexes cannot
  // share one mapping.
  spec.namePlotType = m_nNamePlotType == 0 ? 0u : 2u;
  return spec;
}

// The members are set before CDialog::OnInitDialog, which puts them into the controls; unit labels
// and enabling come after it because they work on the controls themselves.
BOOL CBoxPatternDlg::OnInitDialog() {
  m_bIncludeOffsets = paramdlg::ReadUserInt(LoadStringRes(IDS_KEY_BOX_OFFSETS), 0) != 0 ? 1 : 0;
  m_dLengthOffset = Units().InchesTo(ReadOffset(IDS_KEY_BOX_OFFSET_LENGTH));
  m_dHeightOffset = Units().InchesTo(ReadOffset(IDS_KEY_BOX_OFFSET_HEIGHT));
  m_nPlotType = 1;
  m_nNamePlotType = 1;
  const BOOL result = CDialog::OnInitDialog();
  paramdlg::SetUnitLabels(*this, {IDC_UNIT_LENGTH, IDC_UNIT_HEIGHT, IDC_UNIT_LENGTH_OFFSET, IDC_UNIT_HEIGHT_OFFSET});
  EnableOffsets();
  return result;
}

void CBoxPatternDlg::ExchangeSize(CDataExchange* dx) {
  DDX_Text(dx, IDC_LENGTH, m_dLength);
  DDX_Text(dx, IDC_HEIGHT, m_dHeight);
}

void CBoxPatternDlg::DoDataExchange(CDataExchange* dx) {
  ExchangeSize(dx);
  DDX_Radio(dx, IDC_PAT_PLOT, m_nPlotType);
  DDX_Text(dx, IDC_NAME, m_strName);
  DDX_Radio(dx, IDC_NAME_PLOT, m_nNamePlotType);
  DDX_Text(dx, IDC_NAME_HEIGHT, m_dNameHeight);
  // Exchanged before the test below, so that on saving the early return goes by the check box as
  // it stands now.
  DDX_Check(dx, IDC_INCLUDE_OFFSETS, m_bIncludeOffsets);
  // Offsets left out are neither read nor checked: their fields are disabled.
  if (dx->m_bSaveAndValidate && !m_bIncludeOffsets) return;
  DDX_Text(dx, IDC_LENGTH_OFFSET, m_dLengthOffset);
  DDX_Text(dx, IDC_HEIGHT_OFFSET, m_dHeightOffset);
}

void CBoxPatternDlg::EnableOffsets() {
  for (int id : {IDC_LENGTH_OFFSET, IDC_HEIGHT_OFFSET})
    if (CWnd* c = GetDlgItem(id)) c->EnableWindow(m_bIncludeOffsets != 0);
}

// Reads just the check box instead of exchanging all the data, so a half-typed number in another
// field raises no complaint on a click.
void CBoxPatternDlg::OnIncludeOffsets() {
  m_bIncludeOffsets = IsDlgButtonChecked(IDC_INCLUDE_OFFSETS) ? 1 : 0;
  EnableOffsets();
}

void CBoxPatternDlg::WriteSettings() {
  paramdlg::WriteUserInt(LoadStringRes(IDS_KEY_BOX_OFFSETS), m_bIncludeOffsets);
  WriteOffset(IDS_KEY_BOX_OFFSET_LENGTH, m_dLengthOffset);
  WriteOffset(IDS_KEY_BOX_OFFSET_HEIGHT, m_dHeightOffset);
}

void CBoxPatternDlg::OnOK() {
  // When a field fails its check the dialog stays open with nothing converted yet. Past this point
  // the dialog always closes, so the conversion to inches happens once.
  if (!UpdateData(TRUE)) return;
  CUnits& u = Units();
  m_dLength = u.InchesFrom(m_dLength);
  m_dHeight = u.InchesFrom(m_dHeight);
  m_dNameHeight = u.InchesFrom(m_dNameHeight);
  // The offsets are converted even when they are not included, because WriteSettings stores them
  // in inches either way.
  m_dLengthOffset = u.InchesFrom(m_dLengthOffset);
  m_dHeightOffset = u.InchesFrom(m_dHeightOffset);
  // Both parts are in inches by now: a length of 100 mm with an offset of 10 mm gives 3.937 +
  // 0.394 = 4.331.
  if (m_bIncludeOffsets) {
    m_dLength += m_dLengthOffset;
    m_dHeight += m_dHeightOffset;
  }
  WriteSettings();
  EndDialog(IDOK);
}

// The barcode dialog

CBoxPatternSizeDlg::CBoxPatternSizeDlg(CWnd* parent) : CBoxPatternDlg(137, parent) {}

BOOL CBoxPatternSizeDlg::OnInitDialog() {
  // Set before the base call, which fills the radio buttons from m_nOrder.
  m_nOrder = paramdlg::ReadUserInt(LoadStringRes(IDS_KEY_BOX_REVERSE), 0) != 0 ? 1 : 0;
  return CBoxPatternDlg::OnInitDialog();
}

void CBoxPatternSizeDlg::ReadSize() {
  CString text;
  GetDlgItemText(IDC_SIZE, text);
  // The order comes from the button and not from m_nOrder, which is refreshed only by a data
  // exchange; leaving the field after switching the order thus uses the new one.
  ParseBoxSize(text, IsDlgButtonChecked(IDC_ORDER_HEIGHT_LENGTH) != 0, m_dLength, m_dHeight);
}

void CBoxPatternSizeDlg::OnSizeLeft() { ReadSize(); }

void CBoxPatternSizeDlg::ExchangeSize(CDataExchange* dx) {
  DDX_Radio(dx, IDC_ORDER_LENGTH_HEIGHT, m_nOrder);
  if (!dx->m_bSaveAndValidate) return;
  // A scanner may end with Enter before the text has left its field.
  ReadSize();
  // The numbers did not come through DDX_Text, so the edit is named here as the one a failed range
  // check goes back to. The limits apply in the user's unit, before offsets.
  dx->PrepareEditCtrl(IDC_SIZE);
  DDV_MinMaxDouble(dx, m_dLength, 0, 9999);
  DDV_MinMaxDouble(dx, m_dHeight, 0, 9999);
}

void CBoxPatternSizeDlg::WriteSettings() {
  CBoxPatternDlg::WriteSettings();
  paramdlg::WriteUserInt(LoadStringRes(IDS_KEY_BOX_REVERSE), m_nOrder);
}
