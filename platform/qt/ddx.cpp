/*
 * Moves values between a dialog's controls and its variables, in the direction that
 * m_bSaveAndValidate gives: true reads and checks the controls, false fills them. The DDX
 * functions find their control through PrepareCtrl or PrepareEditCtrl, which also record it as the
 * last one handled. The DDV functions take no control id, so a check has to follow the exchange of
 * its own control, before another is prepared. A rejected entry shows a message, puts the focus on
 * that last control and throws Failure, so the exchanges after it do not run.
 */
#include "platform/qt/ddx.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>

#include "platform/cformat.h"
#include "platform/msgbox.h"
#include "platform/qt/dlgctrls.h"
#include "platform/qt/qtconv.h"
#include "platform/qt/widgetwnd.h"

// The id is recorded even when no child has it. A null result makes the exchange functions leave
// both variable and dialog as they are.
QWidget* CDataExchange::PrepareCtrl(int id) {
  m_idLastControl = id;
  m_bEditLastControl = false;
  return m_pDlgWnd ? m_pDlgWnd->FindChildById(id) : nullptr;
}

// The flag is set after PrepareCtrl, which clears it; Fail then selects the text of a line edit so
// that typing replaces the bad entry.
QWidget* CDataExchange::PrepareEditCtrl(int id) {
  QWidget* w = PrepareCtrl(id);
  m_bEditLastControl = true;
  return w;
}

// The control is looked up again by its id, and the exception is thrown whether or not it is
// found.
void CDataExchange::Fail() {
  if (QWidget* w = m_pDlgWnd ? m_pDlgWnd->FindChildById(m_idLastControl) : nullptr) {
    w->setFocus(Qt::OtherFocusReason);
    if (auto* e = qobject_cast<QLineEdit*>(w); e && m_bEditLastControl) e->selectAll();
  }
  throw Failure{};
}

namespace {

// The message comes first, so that the focus is set once the box has closed. Callers rely on this
// not returning: they use the parsed value right after it.
[[noreturn]] void FailWith(CDataExchange* dx, const CString& text) {
  MessageBoxFor(dx->m_pDlgWnd, text, nullptr, MB_OK | MB_ICONEXCLAMATION);
  dx->Fail();
}

// A widget that is neither a line edit nor a combo box and has no CWidgetWnd gives an empty text,
// which the number parsers refuse.
CString TextOf(QWidget* w) {
  if (auto* e = qobject_cast<QLineEdit*>(w)) return ToCp1252(e->text());
  if (auto* c = qobject_cast<QComboBox*>(w)) return ToCp1252(c->currentText());
  if (CWidgetWnd* o = CWidgetWnd::FromWidget(w)) return o->GetWindowTextString();
  return CString();
}

void SetTextOf(QWidget* w, const CString& s) {
  if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(FromCp1252(s));
  else if (auto* c = qobject_cast<QComboBox*>(w); c && c->isEditable()) c->setEditText(FromCp1252(s));
  else if (CWidgetWnd* o = CWidgetWnd::FromWidget(w)) o->SetWindowText(s);
}

// The whole text, blanks around it aside, as an integer; false when it is none or
// does not fit.
bool ParseLong(const CString& text, long& out, long min, long max) {
  CString t = text;
  t.Trim();
  if (t.IsEmpty()) return false;
  // strtoll reports overflow only through errno and does not clear it on success, so an old ERANGE
  // would reject a good number.
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(t.c_str(), &end, 10);
  // Text left after the digits fails, as in "12a". The range is tested while the value is still a
  // long long: "3000000000" for an int is above 2147483647 and is refused before the cast could
  // change it.
  if (errno == ERANGE || !end || *end != '\0' || v < min || v > max) return false;
  out = static_cast<long>(v);
  return true;
}

// Like ParseLong, takes the whole trimmed text or nothing, and leaves out alone on failure.
// Infinities and NaN are refused too.
bool ParseDouble(const CString& text, double& out) {
  CString t = text;
  t.Trim();
  if (t.IsEmpty()) return false;
  const char* end = nullptr;
  const double v = cformat::ToDouble(t.c_str(), &end);
  if (!end || *end != '\0' || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// Null when the control has no entry in the dialog's table or its entry sets no range; the callers
// then skip the range check.
const DlgControlRes* RangeOf(CDataExchange* dx, int id) {
  const DlgControlRes* res = dx->m_pDlgWnd ? dx->m_pDlgWnd->FindControlRes(id) : nullptr;
  return res && res->HasRange() ? res : nullptr;
}

template <class T>
void IntegerText(CDataExchange* dx, int id, T& value, long min, long max, const char* fmt) {
  QWidget* w = dx->PrepareEditCtrl(id);
  if (!w) return;
  if (dx->m_bSaveAndValidate) {
    long v = 0;
    if (!ParseLong(TextOf(w), v, min, max)) FailWith(dx, "Please enter an integer.");
    value = static_cast<T>(v);
    // The limits are rounded inwards to whole numbers: a range of 0.5 to 9.5 accepts, and names in
    // its message, 1 to 9.
    if (const DlgControlRes* r = RangeOf(dx, id))
      DDV_MinMaxLong(dx, v, static_cast<long>(std::ceil(r->lo)), static_cast<long>(std::floor(r->hi)));
  } else {
    CString s;
    s.Format(fmt, value);
    SetTextOf(w, s);
  }
}

// DBL_DIG digits keep binary rounding out of the message: 0.1 is shown as 0.1, not
// 0.10000000000000001.
CString FormatNumber(double min) {
  CString s;
  s.Format("%.*g", DBL_DIG, min);
  return s;
}

}  // namespace

void DDX_Text(CDataExchange* dx, int id, CString& value) {
  QWidget* w = dx->PrepareEditCtrl(id);
  if (!w) return;
  if (dx->m_bSaveAndValidate) value = TextOf(w);
  else SetTextOf(w, value);
}

void DDX_Text(CDataExchange* dx, int id, int& value) { IntegerText(dx, id, value, INT_MIN, INT_MAX, "%d"); }
void DDX_Text(CDataExchange* dx, int id, UINT& value) { IntegerText(dx, id, value, 0, static_cast<long>(UINT_MAX), "%u"); }
void DDX_Text(CDataExchange* dx, int id, long& value) { IntegerText(dx, id, value, LONG_MIN, LONG_MAX, "%ld"); }

namespace {

// A floating value with the digits it is written with and the magnitude it can hold.
void FloatText(CDataExchange* dx, int id, double& value, int digits, double limit) {
  QWidget* w = dx->PrepareEditCtrl(id);
  if (!w) return;
  if (dx->m_bSaveAndValidate) {
    double v = 0;
    // The limit matters for float: "1e39" is a valid double but exceeds FLT_MAX, and has to fail
    // here, before the caller narrows it.
    if (!ParseDouble(TextOf(w), v) || std::fabs(v) > limit) FailWith(dx, "Please enter a number.");
    value = v;
    if (const DlgControlRes* r = RangeOf(dx, id)) DDV_MinMaxDouble(dx, v, r->lo, r->hi);
  } else {
    CString s;
    s.Format("%.*g", digits, value);
    SetTextOf(w, s);
  }
}

}  // namespace

void DDX_Text(CDataExchange* dx, int id, double& value) { FloatText(dx, id, value, DBL_DIG, DBL_MAX); }

// Goes through a double, but with FLT_DIG digits: 0.1f widened and written with 15 digits would
// read 0.100000001490116, with 6 it reads 0.1. When the dialog is being filled, the value comes
// back unchanged.
void DDX_Text(CDataExchange* dx, int id, float& value) {
  double d = value;
  FloatText(dx, id, d, FLT_DIG, FLT_MAX);
  value = static_cast<float>(d);
}

// A check box has three states: 0 clear, 1 checked, 2 partial. Other buttons know only 0 and 1,
// and any value but 0 checks them.
void DDX_Check(CDataExchange* dx, int id, int& value) {
  QWidget* w = dx->PrepareCtrl(id);
  if (auto* c = qobject_cast<QCheckBox*>(w)) {
    if (dx->m_bSaveAndValidate)
      value = c->checkState() == Qt::PartiallyChecked ? 2 : c->isChecked() ? 1 : 0;
    else
      c->setCheckState(value == 2 ? Qt::PartiallyChecked : value ? Qt::Checked : Qt::Unchecked);
  } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    if (dx->m_bSaveAndValidate) value = b->isChecked() ? 1 : 0;
    else qt::SetButtonChecked(b, value != 0);
  }
}

// The value is the position within the group that starts at id, not a control id. With no button
// checked it is saved as -1, and loading -1 clears them all.
void DDX_Radio(CDataExchange* dx, int id, int& value) {
  auto* first = qobject_cast<QAbstractButton*>(dx->PrepareCtrl(id));
  if (!first) return;
  const std::vector<QAbstractButton*> group = qt::RadioGroupOf(first);
  if (dx->m_bSaveAndValidate) {
    value = -1;
    for (std::size_t i = 0; i < group.size(); ++i)
      if (group[i]->isChecked()) value = static_cast<int>(i);
  } else {
    for (std::size_t i = 0; i < group.size(); ++i) qt::SetButtonChecked(group[i], static_cast<int>(i) == value);
  }
}

void DDX_CBIndex(CDataExchange* dx, int id, int& index) {
  auto* c = qobject_cast<QComboBox*>(dx->PrepareCtrl(id));
  if (!c) return;
  // An index outside the list, such as one kept from a longer list, clears the selection.
  if (dx->m_bSaveAndValidate) index = c->currentIndex();
  else c->setCurrentIndex(index >= 0 && index < c->count() ? index : -1);
}

void DDX_CBString(CDataExchange* dx, int id, CString& value) {
  auto* c = qobject_cast<QComboBox*>(dx->PrepareCtrl(id));
  if (!c) return;
  if (dx->m_bSaveAndValidate) {
    value = ToCp1252(c->currentText());
  } else if (c->isEditable()) {
    c->setEditText(FromCp1252(value));
  } else {
    // The first entry that starts with the text, as the class library selects it.
    const QString v = FromCp1252(value);
    // Case is ignored and the first match wins: "ab" selects "Abc" even if "AB" comes later.
    // Without a match the current selection stays.
    for (int i = 0; i < c->count(); ++i)
      if (c->itemText(i).startsWith(v, Qt::CaseInsensitive)) {
        c->setCurrentIndex(i);
        break;
      }
  }
}

void DDX_LBIndex(CDataExchange* dx, int id, int& index) {
  auto* l = qobject_cast<QListWidget*>(dx->PrepareCtrl(id));
  if (!l) return;
  if (dx->m_bSaveAndValidate) index = l->currentRow();
  else l->setCurrentRow(index);
}

// Attaches once: a control that already has its widget is skipped, so later exchanges in either
// direction do nothing here.
void DDX_Control(CDataExchange* dx, int id, CWidgetWnd& control) {
  if (control.GetWidget() || !dx->m_pDlgWnd) return;
  control.SubclassDlgItem(id, dx->m_pDlgWnd);
}

// Both bounds are allowed values. Nothing is checked while the dialog is being filled.
void DDV_MinMaxLong(CDataExchange* dx, long value, long min, long max) {
  if (!dx->m_bSaveAndValidate || (value >= min && value <= max)) return;
  CString text;
  text.Format("Please enter an integer between %ld and %ld.", min, max);
  FailWith(dx, text);
}

void DDV_MinMaxInt(CDataExchange* dx, int value, int min, int max) { DDV_MinMaxLong(dx, value, min, max); }

void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT min, UINT max) {
  if (!dx->m_bSaveAndValidate || (value >= min && value <= max)) return;
  CString text;
  text.Format("Please enter an integer between %u and %u.", min, max);
  FailWith(dx, text);
}

// The test asks for a value inside the range instead of one outside it, so NaN, for which both
// comparisons are false, is rejected.
void DDV_MinMaxDouble(CDataExchange* dx, double const& value, double min, double max) {
  if (!dx->m_bSaveAndValidate || (value >= min && value <= max)) return;
  FailWith(dx, "Please enter a number between " + FormatNumber(min) + " and " + FormatNumber(max) + ".");
}

void DDV_MinMaxFloat(CDataExchange* dx, float const& value, float min, float max) {
  const double v = value;
  DDV_MinMaxDouble(dx, v, min, max);
}

// A text of exactly count characters passes.
void DDV_MaxChars(CDataExchange* dx, CString const& value, int count) {
  if (!dx->m_bSaveAndValidate || value.GetLength() <= count) return;
  CString text;
  text.Format("Please enter no more than %d characters.", count);
  FailWith(dx, text);
}
