/*
 * Gives the parameter dialogs their shared field handling, remembered settings and opening steps.
 * A dialog attaches its number fields with AttachNumEdit, fills them with ShowValue and reads them
 * back with TakeValue, which leaves the value alone when the text is empty or no number.
 * Conversion goes through the one shared CUnits object unless a caller passes its own. CParamDlg
 * puts the skip of a switched-off dialog and the optional texts on top of the positioned base.
 */
#include "controls/paramdlg.h"

#include <cmath>
#include <cstring>

#include "controls/angles.h"
#include "model/task.h"
#include "model/units.h"
#include "platform/cformat.h"
#include "platform/msgbox.h"
#include "platform/settings.h"
#include "platform/strings.h"
#include "res/tvccore_res.h"

IMPLEMENT_DYNAMIC(CParamDlg, CPosEDlg)

namespace paramdlg {

const char* const kNotANumber = "Please enter a number.";

CUnits& Units() { return CTaskManager::Units; }

void ApplyTitle(CWnd& dlg, const CString& title) {
  if (!title.IsEmpty()) dlg.SetWindowText(title);
}

void ApplyText(CWnd& dlg, int id, const CString& text) {
  if (text.IsEmpty()) return;
  if (CWnd* c = dlg.GetDlgItem(id)) c->SetWindowText(text);
}

namespace {
// Ids without a control are skipped. Unlike ApplyText, an empty text is written too.
void SetLabels(CWnd& dlg, std::initializer_list<int> ids, const CString& text) {
  for (int id : ids)
    if (CWnd* c = dlg.GetDlgItem(id)) c->SetWindowText(text);
}
}  // namespace

void SetUnitLabels(CWnd& dlg, std::initializer_list<int> ids) { SetLabels(dlg, ids, Units().AbbrUnitName()); }
void SetSmallUnitLabels(CWnd& dlg, std::initializer_list<int> ids) { SetLabels(dlg, ids, Units().SmallUnitName()); }

bool AttachNumEdit(CWnd& dlg, CNumEdit& edit, int id, unsigned flags, const char* format) {
  if (!dlg.GetDlgItem(id)) return false;
  // An edit that already has its widget is not subclassed again, so a repeated call just applies
  // the options. A flag left out does not switch an option off.
  if (!edit.GetWidget() && !edit.SubclassDlgItem(id, &dlg)) return false;
  if (flags & kNoMinus) edit.DisallowMinus();
  if (flags & kDegrees) edit.InDegrees();
  if (flags & kSmall) edit.UseSmallUnits();
  if (flags & kNoDecimal) edit.DisallowDecimal();
  if (format) edit.SetFormatString(format);
  return true;
}

namespace {
using angles::kRadToDeg;
}

void ShowValue(CNumEdit& edit, double value, const CUnits* units) {
  const CUnits& u = units ? *units : Units();
  double shown = value;
  // Degrees take precedence over the small unit and ignore units: pi/2 is shown as 90.
  if (edit.m_bInDegrees) shown = value * kRadToDeg;
  else if (edit.m_bUseSmallUnits) shown = u.InchesToSmall(value);
  else shown = u.InchesTo(value);
  edit.SetWindowValue(shown);
}

bool IsNumberText(const CString& text) {
  const char* p = text.c_str();
  double v = 0;
  if (!cformat::ScanFinite(p, v)) return false;
  // What the field itself adds (the degree sign) and blanks may follow the number.
  while (*p == ' ' || *p == '\t' || *p == static_cast<char>(0xB0)) ++p;
  // The degree sign may also stand as its two UTF-8 bytes.
  if (static_cast<unsigned char>(p[0]) == 0xC2 && static_cast<unsigned char>(p[1]) == 0xB0) p += 2;
  while (*p == ' ' || *p == '\t') ++p;
  // Any leftover refuses the text: "45x" stops at the x, while "45" with a degree sign and blanks
  // reaches the end.
  return *p == '\0';
}

Take TakeValue(CNumEdit& edit, double& value, double min, double max, CUnits* units) {
  CUnits* u = units ? units : &Units();
  CString text;
  if (!edit.GetWindowString(text)) {
    ShowValue(edit, value, u);
    return Take::unchanged;
  }
  // The number test is made with a point, so under a decimal comma "2,5" is tested as "2.5". Only
  // this copy is altered, not the field.
  if (CNumEdit::DecimalChar != '.') text.Replace(CNumEdit::DecimalChar, '.');
  if (!IsNumberText(text)) {
    ShowValue(edit, value, u);
    AfxMessageBox(kNotANumber, MB_OK | MB_ICONEXCLAMATION);
    return Take::refused;
  }
  return edit.Validate(value, min, max, u) ? Take::changed : Take::unchanged;
}

CString UserSection() { return LoadStringRes(IDS_SECTION_USER); }

double ReadUserDouble(const char* name, const char* def) {
  const CString s = GetProfileString(UserSection(), name, def);
  const double v = cformat::Atof(s);
  // A damaged value reads as the default rather than as a number nobody typed.
  if (!std::isfinite(v)) return cformat::Atof(def);
  return v;
}

// The format decides how much precision survives: 1.236 written with "%.2f" reads back as 1.24.
void WriteUserDouble(const char* name, const char* format, double value) {
  WriteProfileString(UserSection(), name, Format(format, value));
}

int ReadUserInt(const char* name, int def) { return GetProfileInt(UserSection(), name, def); }
void WriteUserInt(const char* name, int value) { WriteProfileInt(UserSection(), name, value); }

CString ReadUserString(const char* name, const char* def) { return GetProfileString(UserSection(), name, def); }
void WriteUserString(const char* name, const char* value) { WriteProfileString(UserSection(), name, value); }

CString Format(const char* format, double value) { return CString(cformat::Format(format, value).c_str()); }

}  // namespace paramdlg

CParamDlg::CParamDlg(UINT templateId, CWnd* parent) : CPosEDlg(templateId, parent, true) {}

INT_PTR CParamDlg::DoModal() {
  // No window is created here, so OnInitDialog does not run and the members stay as the caller
  // filled them.
  if (!IsShown()) return IDOK;
  return CPosEDlg::DoModal();
}

BOOL CParamDlg::OnInitDialog() {
  CPosEDlg::OnInitDialog();
  paramdlg::ApplyTitle(*this, m_strTitle);
  paramdlg::ApplyText(*this, IDOK, m_strOKCaption);
  return TRUE;
}
