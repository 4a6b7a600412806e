/*
 * Edits the grading rule of a list of notches, starting from the first notch's values.
 * DoDataExchange carries the rule and amount between the controls and the members, and OnOK then
 * writes them to each notch. The rule exists in two forms, a radio index and style bits, which
 * must be kept in step.
 */
#include "plugins/grade/gradenotchproppage.h"

#include "controls/paramdlg.h"
#include "entities/notch.h"
#include "model/task.h"
#include "platform/qt/ddx.h"
#include "plugins/grade/gradeids.h"

using namespace gradeid;
using namespace paramdlg;

namespace {

// The three ids must stay consecutive, since the radio index is an offset from the first.
constexpr int kFirstRadio = IDC_RELATIVE;  // 971 to 973
constexpr int kLastRadio = IDC_TYPE_GRADE;

}  // namespace

BEGIN_MESSAGE_MAP(CGradeNotchPropPage, CPropertyPage)
  ON_BN_CLICKED(IDC_RELATIVE, OnRadio)
  ON_BN_CLICKED(IDC_ABSOLUTE, OnRadio)
  ON_BN_CLICKED(IDC_TYPE_GRADE, OnRadio)
  ON_MESSAGE(WM_NOTCH_MAKE_DEFAULT, OnMakeDefault)
END_MESSAGE_MAP()

CGradeNotchPropPage::CGradeNotchPropPage(CNotchList* notches) : CPropertyPage(IDD_NOTCH_GRADING), m_pNotches(notches) {
  if (m_pNotches && !m_pNotches->empty() && m_pNotches->front()) {
    const ENotch* first = m_pNotches->front();
    // A notch with no rule set is shown as RULE_DISTANCE.
    m_nMode = first->GetGradeRule() ? first->GetGradeRule() : ENotch::RULE_DISTANCE;
    m_dAmount = first->GetPerSizeInc();
  }
  // Style bits 16, 32 and 48 become radios 0, 1 and 2; DoDataExchange turns them back, for example
  // (2 + 1) * 16 = 48.
  m_nRadio = static_cast<int>(m_nMode / 16) - 1;
}

BOOL CGradeNotchPropPage::OnInitDialog() {
  // Attached first, because the base class's OnInitDialog runs the data exchange that fills this
  // field.
  AttachNumEdit(*this, m_Amount, IDC_NAME_EDIT);
  return CPropertyPage::OnInitDialog();
}

void CGradeNotchPropPage::DoDataExchange(CDataExchange* dx) {
  if (!dx->m_bSaveAndValidate) {
    CheckRadioButton(kFirstRadio, kLastRadio, kFirstRadio + m_nRadio);
  } else if (const int radio = GetCheckedRadioButton(kFirstRadio, kLastRadio)) {
    m_nRadio = radio - kFirstRadio;
  }
  const bool moveBy = m_nRadio == 2;
  if (CWnd* edit = GetDlgItem(IDC_NAME_EDIT)) edit->EnableWindow(moveBy);
  // The amount is read and range-checked only for the third radio, so text left in the disabled
  // field can't block OK.
  if (moveBy) {
    if (!dx->m_bSaveAndValidate) {
      ShowValue(m_Amount, m_dAmount);
    } else {
      dx->PrepareEditCtrl(IDC_NAME_EDIT);
      if (!TakeOk(m_Amount, m_dAmount, -10000, 10000)) dx->Fail();
    }
  }
  if (dx->m_bSaveAndValidate) m_nMode = static_cast<unsigned>(m_nRadio + 1) * 16;
}

void CGradeNotchPropPage::OnOK() {
  if (!UpdateData(TRUE) || !m_pNotches) return;
  for (ENotch* n : *m_pNotches) {
    if (!n) continue;
    // Replaces only the rule bits; the rest of each notch's style stays.
    n->SetStyle((n->GetStyle() & ~ENotch::RULE_MASK) | m_nMode);
    if (m_nMode == ENotch::RULE_MOVE_BY) n->SetPerSizeInc(m_dAmount);
  }
}

LRESULT CGradeNotchPropPage::OnMakeDefault(WPARAM, LPARAM) {
  if (!UpdateData(TRUE)) return 0;
  const unsigned stored = static_cast<unsigned>(ReadUserInt("Notch Style", 17));
  WriteUserInt("Notch Style", static_cast<int>((stored & ~ENotch::RULE_MASK) | m_nMode));
  if (m_nMode == ENotch::RULE_MOVE_BY) WriteUserDouble("Notch Per Size Inc", "%0.3g", m_dAmount);
  return 0;
}
