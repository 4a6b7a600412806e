#include "plugins/fit/cfitlabeldlg.h"

#include "controls/paramdlg.h"
#include "platform/cformat.h"
#include "platform/msgbox.h"
#include "platform/qt/ddx.h"
#include "platform/settings.h"
#include "platform/strings.h"
#include "plugins/fit/fitids.h"

BEGIN_MESSAGE_MAP(CFitLabelDlg, CDialog)
  ON_EN_KILLFOCUS(943, OnHeightLeft)
END_MESSAGE_MAP()

namespace {

constexpr UINT kOldSectionString = 57645;

}  // namespace

// The design kept the height under the section named by string 57645, which the
// program's own table holds for an unrelated text: it has a section of its own now,
// and a height stored the old way is taken over once.
double CFitLabelDlg::StoredHeight() {
  CString text = GetProfileString(kSection, kKey, "");
  if (text.IsEmpty()) {
    const CString old = LoadStringRes(kOldSectionString);
    if (!old.IsEmpty()) {
      text = GetProfileString(old.c_str(), kKey, "");
      if (!text.IsEmpty()) WriteProfileString(kSection, kKey, text.c_str());
    }
  }
  const double h = text.IsEmpty() ? 0.2 : cformat::ToDouble(text.c_str());
  return h >= MIN_HEIGHT && h <= MAX_HEIGHT ? h : 0.2;
}

CFitLabelDlg::CFitLabelDlg(const CString& text, double height, CWnd* parent)
    : CDialog(fitid::IDD_FIT_LABEL, parent), m_strText(text), m_dHeight(text.IsEmpty() ? StoredHeight() : height) {}

void CFitLabelDlg::DoDataExchange(CDataExchange* dx) { DDX_Text(dx, 941, m_strText); }

BOOL CFitLabelDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (!m_strText.IsEmpty()) SetWindowText("Edit Label");
  paramdlg::AttachNumEdit(*this, m_HeightEdit, 943, 0, "%.3f");
  paramdlg::ShowValue(m_HeightEdit, m_dHeight);
  paramdlg::SetUnitLabels(*this, {1033});
  return TRUE;
}

void CFitLabelDlg::OnHeightLeft() { paramdlg::TakeValue(m_HeightEdit, m_dHeight, MIN_HEIGHT, MAX_HEIGHT); }

void CFitLabelDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (!paramdlg::TakeOk(m_HeightEdit, m_dHeight, MIN_HEIGHT, MAX_HEIGHT)) return;
  if (m_strText.IsEmpty()) {
    AfxMessageBox("Please, enter label text", MB_OK);
    return;
  }
  WriteProfileString(kSection, kKey, cformat::Format("%.3f", m_dHeight).c_str());
  EndDialog(IDOK);
}
