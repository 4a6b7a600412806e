/*
 * Carries the DXF import choices between an options model and the window's controls. The dialog
 * works on its own copy, m_Options: OnInitDialog pushes it into the controls, and OnOK reads the
 * controls back, saves the profile and closes. In between, a change of unit and a length edit that
 * loses focus go into the model at once, and the inserts and AAMA-292 choices are copied whenever
 * the extent text is rebuilt. The plot choices and the remaining check boxes are read only on OK.
 */
#include "exchange/qt/importdxfdlg.h"

#include <QLabel>
#include <QWidget>

#include <initializer_list>
#include <iterator>

#include "platform/settings.h"

IMPLEMENT_DYNAMIC(CImportDxfDlg, CDialog)

namespace {

using O = ImportDxfOptions;

// Labels of the AAMA-292 rows and the unit labels beside the edits.
constexpr int IDC_INTERNAL_CUT_LABEL = 901;
constexpr int IDC_SEW_LABEL = 902;
constexpr int IDC_DRILL_LABEL = 903;
constexpr int IDC_NOTCH_LABEL = 904;
constexpr int IDC_TEXT_HEIGHT_LABEL = 905;
// The order must match the values arrays in OnInitDialog and OnOK, where the row index picks both
// the buttons and the option.
constexpr int kRowFirst[] = {O::IDC_INTERNAL_CUT_PLOT, O::IDC_SEW_PLOT, O::IDC_DRILL_PLOT, O::IDC_NOTCH_PLOT};
constexpr int kUnitLabels[] = {O::IDC_NOTCH_UNIT, O::IDC_THIN_UNIT, O::IDC_TEXT_UNIT};
constexpr const char* kColumns[] = {"Plot", "Cut", "Reference"};

// One row of plot choices: its label and three buttons under the column labels.
void ChoiceRow(std::vector<DlgControlRes>& c, const char* text, int label, int first) {
  // The label opens the row and the buttons join it. The three ids must be consecutive, since the
  // option value is the button's offset from first: 0 Plot, 1 Cut, 2 Reference.
  c.push_back(DlgStatic(text, label));
  for (int i = 0; i < 3; ++i) c.push_back(DlgRadio(first + i, "").SameRow());
}

const DialogRes& ImportDxfTable() {
  // Built on the first call and kept for the life of the program, so both constructors can pass on
  // the reference.
  static const DialogRes table = [] {
    std::vector<DlgControlRes> c = {
        DlgGroupBox("&Inserts"),
        DlgRadio(O::IDC_EXPLODE, "Explode"),
        DlgRadio(O::IDC_PATTERNS, "Patterns").SameRow(),
        DlgEndGroup(),
        DlgGroupBox("File &Units"),
        DlgRadio(O::IDC_INCHES, "Inches"),
        DlgRadio(O::IDC_INCHES + 1, "Meters").SameRow(),
        DlgRadio(O::IDC_INCHES + 2, "Millimeters").SameRow(),
        DlgRadio(O::IDC_FEET, "Feet").SameRow(),
        DlgStatic("", O::IDC_EXTENT),
        DlgEndGroup(),
        DlgGroupBox("&Apparel Manufacture's Data Exchange"),
        DlgCheck(O::IDC_AAMA, "Use AAMA-292 Data Format "),
        DlgCheck(O::IDC_FILE_NESTED, "File Already Nested"),
        DlgStatic(""),
    };
    // The empty static just before opens the header row and fills the label column, so the
    // captions stand over the buttons.
    for (const char* column : kColumns) c.push_back(DlgStatic(column).SameRow());
    ChoiceRow(c, "Internal Cut Lines", IDC_INTERNAL_CUT_LABEL, O::IDC_INTERNAL_CUT_PLOT);
    ChoiceRow(c, "Sew Lines", IDC_SEW_LABEL, O::IDC_SEW_PLOT);
    ChoiceRow(c, "Drill Holes", IDC_DRILL_LABEL, O::IDC_DRILL_PLOT);
    ChoiceRow(c, "Notches", IDC_NOTCH_LABEL, O::IDC_NOTCH_PLOT);
    for (const DlgControlRes& r : {
             DlgCheck(O::IDC_SET_NOTCH_HEIGHT, "Set Notch Height to:"),
             DlgEdit(O::IDC_NOTCH_HEIGHT).SameRow(),
             DlgStatic("", O::IDC_NOTCH_UNIT).SameRow(),
             DlgCheck(O::IDC_JOIN_LINES, "Join Lines"),
             DlgCheck(O::IDC_THIN_POINTS, "Thin Points to:"),
             DlgEdit(O::IDC_THIN_VALUE).SameRow(),
             DlgStatic("", O::IDC_THIN_UNIT).SameRow(),
             DlgStatic("Text Height:", IDC_TEXT_HEIGHT_LABEL),
             DlgEdit(O::IDC_TEXT_HEIGHT).SameRow(),
             DlgStatic("", O::IDC_TEXT_UNIT).SameRow(),
             DlgEndGroup(),
             DlgOK(),
             DlgCancel(),
         })
      c.push_back(r);
    return DialogRes{"Import DXF", std::move(c)};
  }();
  return table;
}

// The controls that follow the AAMA-292 box.
std::vector<int> AamaControls() {
  std::vector<int> ids = {IDC_INTERNAL_CUT_LABEL, IDC_SEW_LABEL, IDC_DRILL_LABEL, IDC_NOTCH_LABEL,
                          IDC_TEXT_HEIGHT_LABEL, O::IDC_NOTCH_HEIGHT, O::IDC_THIN_VALUE, O::IDC_TEXT_HEIGHT,
                          O::IDC_SET_NOTCH_HEIGHT, O::IDC_JOIN_LINES, O::IDC_THIN_POINTS, O::IDC_FILE_NESTED};
  ids.insert(ids.end(), std::begin(kUnitLabels), std::end(kUnitLabels));
  // Runs from the first button of the first row to the third of the Notches row (IDC_NOTCH_PLOT +
  // 2). An id in the range without a control does no harm, as EnableAamaControls passes over
  // missing windows.
  for (int id = O::IDC_INTERNAL_CUT_PLOT; id < O::IDC_NOTCH_PLOT + 3; ++id) ids.push_back(id);
  return ids;
}

}  // namespace

BEGIN_MESSAGE_MAP(CImportDxfDlg, CDialog)
  ON_BN_CLICKED(ImportDxfOptions::IDC_AAMA, OnAama)
  ON_COMMAND_RANGE(ImportDxfOptions::IDC_EXPLODE, ImportDxfOptions::IDC_PATTERNS, OnInserts)
  ON_COMMAND_RANGE(ImportDxfOptions::IDC_INCHES, ImportDxfOptions::IDC_FEET, OnUnit)
  ON_EN_KILLFOCUS(ImportDxfOptions::IDC_NOTCH_HEIGHT, OnNotchHeightLeft)
  ON_EN_KILLFOCUS(ImportDxfOptions::IDC_THIN_VALUE, OnThinValueLeft)
  ON_EN_KILLFOCUS(ImportDxfOptions::IDC_TEXT_HEIGHT, OnTextHeightLeft)
END_MESSAGE_MAP()

CImportDxfDlg::CImportDxfDlg(CWnd* parent) : CDialog(ImportDxfTable(), parent) { m_Options.Load(Profile()); }

CImportDxfDlg::CImportDxfDlg(const ImportDxfOptions& options, CWnd* parent)
    : CDialog(ImportDxfTable(), parent), m_Options(options) {}

bool CImportDxfDlg::Ask(CWnd* parent, ImportDxfOptions& options) {
  CImportDxfDlg dlg(options, parent);
  if (dlg.DoModal() != IDOK) return false;
  // Copied only after OK; since the dialog changed its own copy, Cancel has nothing to undo.
  options = dlg.GetOptions();
  return true;
}

CNumEdit& CImportDxfDlg::Edit(ImportDxfOptions::Edit e) {
  switch (e) {
    case ImportDxfOptions::NOTCH_HEIGHT: return m_NotchHeightEdit;
    case ImportDxfOptions::THIN_VALUE: return m_ThinValueEdit;
    // Covers TEXT_HEIGHT, and any other value as well.
    default: return m_TextHeightEdit;
  }
}

BOOL CImportDxfDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The edits are held by reference, so the loop attaches and sets up the dialog's own members.
  // This has to come before ShowLengths, which writes its texts through them.
  const struct {
    CNumEdit& edit;
    int id;
    const char* format;
  } edits[] = {{m_NotchHeightEdit, O::IDC_NOTCH_HEIGHT, "%.4f"},
               {m_ThinValueEdit, O::IDC_THIN_VALUE, "%.5f"},
               {m_TextHeightEdit, O::IDC_TEXT_HEIGHT, "%.3f"}};
  for (const auto& e : edits) {
    e.edit.SubclassDlgItem(e.id, this);
    e.edit.SetFormatString(e.format);
    e.edit.DisallowMinus();
    e.edit.UseSmallUnits();
  }
  // The unit is the offset from the Inches button: unit 2 checks Millimeters.
  CheckRadioButton(O::IDC_INCHES, O::IDC_FEET, O::IDC_INCHES + m_Options.GetUnit());
  ShowLengths();
  CheckRadioButton(O::IDC_EXPLODE, O::IDC_PATTERNS, m_Options.explode ? O::IDC_EXPLODE : O::IDC_PATTERNS);
  CheckDlgButton(O::IDC_AAMA, m_Options.aama ? 1 : 0);
  CheckDlgButton(O::IDC_SET_NOTCH_HEIGHT, m_Options.setNotchHeight ? 1 : 0);
  CheckDlgButton(O::IDC_JOIN_LINES, m_Options.joinLines ? 1 : 0);
  CheckDlgButton(O::IDC_THIN_POINTS, m_Options.thinPoints ? 1 : 0);
  CheckDlgButton(O::IDC_FILE_NESTED, m_Options.fileNested ? 1 : 0);
  // Same order as kRowFirst. A stored 1 for the sew lines checks IDC_SEW_PLOT + 1, the Cut column.
  const int values[] = {m_Options.plotInternalCutLines, m_Options.plotSewLines, m_Options.plotDrillHoles,
                        m_Options.plotNotches};
  for (int row = 0; row < 4; ++row)
    CheckRadioButton(kRowFirst[row], kRowFirst[row] + 2, kRowFirst[row] + values[row]);
  // This reads the AAMA-292 box back from the window, so the box must have been set by now.
  EnableAamaControls();
  // A message of why nothing can be read runs over several lines.
  if (auto* extent = qobject_cast<QLabel*>(FindChildById(O::IDC_EXTENT))) extent->setWordWrap(true);
  // Must follow the setting of the inserts and AAMA-292 buttons: it copies them into the model,
  // and unset buttons would overwrite both options with false.
  ShowExtent();
  return TRUE;
}

// What the file gives as the options stand now, in the unit chosen.
void CImportDxfDlg::ShowExtent() {
  // ExtentText works from the model, so the two choices are brought up to date there first.
  m_Options.aama = IsDlgButtonChecked(O::IDC_AAMA) != 0;
  m_Options.explode = IsDlgButtonChecked(O::IDC_EXPLODE) != 0;
  SetDlgItemText(O::IDC_EXTENT, m_Options.ExtentText());
}

void CImportDxfDlg::ShowLengths() {
  const CString unit = m_Options.UnitLabel();
  for (int id : kUnitLabels) SetDlgItemText(id, unit);
  // Replaces whatever stands in the edits, so a typed length not yet taken over by EditLeft is
  // lost here.
  for (auto e : {O::NOTCH_HEIGHT, O::THIN_VALUE, O::TEXT_HEIGHT}) Edit(e).SetWindowText(m_Options.EditText(e));
}

// The inserts choice and the AAMA-292 controls exclude each other. Only the enabling changes;
// checks and texts stay as they were.
void CImportDxfDlg::EnableAamaControls() {
  const bool aama = IsDlgButtonChecked(O::IDC_AAMA) != 0;
  for (int id : AamaControls())
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(aama);
  for (int id : {O::IDC_EXPLODE, O::IDC_PATTERNS})
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(!aama);
}

void CImportDxfDlg::OnAama() {
  EnableAamaControls();
  ShowExtent();
}

void CImportDxfDlg::OnInserts(UINT) { ShowExtent(); }

void CImportDxfDlg::OnUnit(UINT id) {
  // The button's offset is the unit, so Meters gives 1. Labels, lengths and extent are then
  // rewritten, since all are shown in the chosen unit.
  m_Options.SetUnit(static_cast<int>(id) - O::IDC_INCHES);
  ShowLengths();
  ShowExtent();
}

void CImportDxfDlg::EditLeft(ImportDxfOptions::Edit e) {
  CNumEdit& edit = Edit(e);
  // An edit not attached to a widget has no text to offer, and the stored length stays.
  if (!edit.GetWidget()) return;
  // The text goes through the model and back, so the edit ends up showing what the model kept
  // rather than what was typed.
  m_Options.Validate(e, edit.GetWindowTextString());
  edit.SetWindowText(m_Options.EditText(e));
}

void CImportDxfDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  // A length typed and confirmed with Enter never left its edit: it is held to its
  // range here as leaving would have done.
  for (auto e : {O::NOTCH_HEIGHT, O::THIN_VALUE, O::TEXT_HEIGHT}) EditLeft(e);
  // With no button checked the answer is 0, which is taken as unit 0, Inches.
  const int unit = GetCheckedRadioButton(O::IDC_INCHES, O::IDC_FEET);
  m_Options.SetUnit(unit ? unit - O::IDC_INCHES : 0);
  m_Options.explode = IsDlgButtonChecked(O::IDC_EXPLODE) != 0;
  m_Options.aama = IsDlgButtonChecked(O::IDC_AAMA) != 0;
  // With the box off its dependent controls are not read, so the earlier values of these options
  // stay in the model and are saved again.
  if (m_Options.aama) {
    int* values[] = {&m_Options.plotInternalCutLines, &m_Options.plotSewLines, &m_Options.plotDrillHoles,
                     &m_Options.plotNotches};
    for (int row = 0; row < 4; ++row) {
      // The offset is the value: the third button of the Notches row gives 2. A row with nothing
      // checked gives 0, Plot.
      const int checked = GetCheckedRadioButton(kRowFirst[row], kRowFirst[row] + 2);
      *values[row] = checked ? checked - kRowFirst[row] : 0;
    }
    m_Options.fileNested = IsDlgButtonChecked(O::IDC_FILE_NESTED) != 0;
    m_Options.setNotchHeight = IsDlgButtonChecked(O::IDC_SET_NOTCH_HEIGHT) != 0;
    m_Options.joinLines = IsDlgButtonChecked(O::IDC_JOIN_LINES) != 0;
    m_Options.thinPoints = IsDlgButtonChecked(O::IDC_THIN_POINTS) != 0;
  }
  m_Options.Save(Profile());
  EndDialog(IDOK);
}
