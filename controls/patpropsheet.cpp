/*
 * Builds the property sheet through which patterns are named, rotated, tilted, filled and given
 * quotas. On opening, the list pages ask Shared for the value common to the patterns and fill
 * their controls from it. Their handlers record a choice and raise a changed flag, and OnApply
 * writes the flagged fields to the list through ForEach and then clears the flags. The general
 * page differs: it edits a single pattern and writes the name without a flag. The pages keep plain
 * pointers to their patterns, material and table, so these must live as long as a page can still
 * use them.
 */
#include "controls/patpropsheet.h"

#include <QWidget>

#include <cmath>
#include <cstdlib>

#include "controls/colorchooser.h"
#include "controls/revhistory.h"
#include "model/epattern.h"
#include "model/material.h"
#include "model/patternlist.h"
#include "model/table.h"
#include "model/task.h"
#include "model/units.h"
#include "platform/document.h"
#include "platform/msgbox.h"
#include "platform/strings.h"

// Dynamic creation needs a default constructor, which the pages get from their null default
// arguments; this is why their methods have to cope with a missing pattern, list, material or
// document. The sheet has no such constructor and is only DYNAMIC.
IMPLEMENT_DYNCREATE(PatPropGeneral, CPropertyPage)
IMPLEMENT_DYNCREATE(PatRotationProp, CPropertyPage)
IMPLEMENT_DYNCREATE(PatternPropFillColor, CPropertyPage)
IMPLEMENT_DYNCREATE(PatPropQuotaMult, CPropertyPage)
IMPLEMENT_DYNAMIC(PatternPropDlg, CDynamicPropertySheet)

namespace {

// The patterns of a list in order.
template <class F>
void ForEach(PatternList* list, F f) {
  // A page created without a list ends here and changes nothing.
  if (!list) return;
  // The loop has no step of its own because GetNextPattern moves pos on. A null entry is skipped,
  // so f gets a real pattern.
  for (POSITION pos = list->GetHeadPosition(); pos;)
    if (EPattern* p = list->GetNextPattern(pos)) f(p);
}

// The value all patterns share, or false.
template <class G>
bool Shared(PatternList* list, G get, decltype(get(nullptr))& out) {
  // An empty list leaves first true, so the result is false and out is untouched. With values 2,
  // 2, 3 the result is also false, but out already holds 2; callers must therefore test the result
  // before they use out.
  bool first = true, same = true;
  ForEach(list, [&](EPattern* p) {
    auto v = get(p);
    if (first) out = v;
    else if (!(v == out)) same = false;
    first = false;
  });
  return !first && same;
}

CString Num(const char* format, double v) {
  CString s;
  s.Format(format, v);
  return s;
}

constexpr double kRadPerDegree = 3.14159265358979323846 / 180.0;

}  // namespace

// General

BEGIN_MESSAGE_MAP(PatPropGeneral, CPropertyPage)
  ON_EN_CHANGE(1000, OnNameChanged)
END_MESSAGE_MAP()

PatPropGeneral::PatPropGeneral(EPattern* pattern, CTable* table)
    : CPropertyPage(IDD), m_pPattern(pattern), m_pTable(table) {}

BOOL PatPropGeneral::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  if (!m_pPattern) return TRUE;
  CUnits& u = CTaskManager::Units;
  m_Name = m_pPattern->GetName();
  SetDlgItemText(1000, m_Name);
  // The area is in square inches, so the length conversion is applied twice. In centimetres an
  // area of 10 becomes 25.4 and then 64.516.
  SetDlgItemText(1012, Num("%g", u.InchesTo(u.InchesTo(m_pPattern->GetArea()))));
  SetDlgItemText(1009, Num("%g", u.InchesTo(m_pPattern->GetPerim().Length())));
  CString n;
  n.Format("%d", m_pPattern->GetCopiesMade());
  SetDlgItemText(1014, n);
  if (m_pTable) {
    n.Format("%d", m_pTable->CountCopies(m_pPattern, 0));
    SetDlgItemText(1013, n);
  } else {
    // Copies can be counted only on a table; without one the count and its companion control are
    // hidden rather than left blank.
    for (int id : {1013, 910})
      if (CWnd* w = GetDlgItem(id)) w->ShowWindow(SW_HIDE);
  }
  for (int id : {341, 231}) SetDlgItemText(id, u.AbbrUnitName());
  // Filling field 1000 may itself raise OnNameChanged, so the modified mark is cleared after the
  // filling and not before.
  SetModified(FALSE);
  return TRUE;
}

void PatPropGeneral::OnNameChanged() { SetModified(TRUE); }

BOOL PatPropGeneral::OnApply() {
  // Without a window there is no name field to read, and the pattern keeps its name.
  if (m_pPattern && GetWidget()) {
    GetDlgItemText(1000, m_Name);
    m_pPattern->SetName(m_Name);
  }
  SetModified(FALSE);
  return TRUE;
}

// Rotation

BEGIN_MESSAGE_MAP(PatRotationProp, CPropertyPage)
  ON_BN_CLICKED(971, OnZeroDegrees)
  ON_BN_CLICKED(972, OnPatternRotation)
  ON_BN_CLICKED(974, OnNoConstraint)
  ON_BN_CLICKED(975, On45)
  ON_BN_CLICKED(976, On90)
  ON_BN_CLICKED(977, On180)
  ON_BN_CLICKED(978, OnNoRotation)
  ON_BN_CLICKED(921, OnAddTilt)
  ON_EN_CHANGE(942, OnTiltChanged)
END_MESSAGE_MAP()

PatRotationProp::PatRotationProp(PatternList* patterns) : CPropertyPage(IDD), m_pPatterns(patterns) {}

BOOL PatRotationProp::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  // While this is set OnTiltChanged ignores the field, so filling it is not taken for an edit by
  // the user and m_fTilt is not overwritten.
  filling_ = true;
  m_TiltEdit.SubclassDlgItem(942, this);
  m_TiltEdit.DisallowMinus();
  m_TiltEdit.InDegrees(1);
  m_TiltEdit.EnableWindow(FALSE);

  bool initRot = false;
  const bool initShared = Shared(m_pPatterns, [](EPattern* p) { return p ? p->GetInitRotFromPattern() : false; }, initRot);
  int constraint = 0;
  const bool constraintShared = Shared(m_pPatterns, [](EPattern* p) { return p ? p->GetRotConstraint() : 0; }, constraint);
  float tilt = 0;
  m_bTiltShared = Shared(m_pPatterns, [](EPattern* p) { return p ? p->GetTilt() : 0.0f; }, tilt);
  // One pattern without a constraint is enough to lock the tilt for the whole selection, even when
  // the constraints differ.
  bool anyFree = false;
  ForEach(m_pPatterns, [&](EPattern* p) { anyFree |= p->GetRotConstraint() == 0; });

  m_fTilt = m_bTiltShared ? tilt : 0.0f;
  // Checked only for a common tilt other than zero. Differing tilts leave the box clear and
  // m_fTilt at 0, which is not written unless the tilt is edited.
  CheckDlgButton(921, m_bTiltShared && tilt != 0 ? 1 : 0);
  if (IsDlgButtonChecked(921) && m_bTiltShared) {
    m_TiltEdit.EnableWindow(TRUE);
    ShowTilt();
  }
  m_nConstraint = constraintShared ? constraint : -1;
  // The buttons 974 to 978 follow the constraint values 0 to 4, so constraint 2 checks 976, the
  // button of On90. A value outside that range checks none.
  if (constraintShared && constraint >= 0 && constraint <= 4) CheckDlgButton(974 + constraint, 1);
  // This comes after the tilt was shown and overrides it. Constraints 0 and 2 are not shared, yet
  // the 0 sets anyFree and the tilt is locked; constraints 1 and 2 leave it usable.
  if ((constraintShared && constraint == 0) || anyFree) {
    m_TiltEdit.SetWindowText("");
    if (CWnd* w = GetDlgItem(921)) w->EnableWindow(FALSE);
    m_TiltEdit.EnableWindow(FALSE);
  } else if (constraintShared) {
    m_fLimit = constraint == 3 ? 180.0f : constraint == 2 ? 90.0f : 45.0f;
  }
  m_nInitRot = initShared ? (initRot ? 1 : 0) : -1;
  if (initShared) CheckDlgButton(initRot ? 972 : 971, 1);
  filling_ = false;
  SetModified(FALSE);
  return TRUE;
}

void PatRotationProp::ShowTilt() { m_TiltEdit.SetWindowValue(m_fTilt * kRadPerDegree); }

// Undoes the lock that OnNoConstraint sets. The check box becomes usable in any case, the field
// only when the box is checked.
void PatRotationProp::EnableTilt() {
  if (CWnd* w = GetDlgItem(921)) w->EnableWindow(TRUE);
  m_TiltEdit.EnableWindow(IsDlgButtonChecked(921) ? TRUE : FALSE);
}

void PatRotationProp::OnZeroDegrees() {
  m_nInitRot = 0;
  m_bInitRotChanged = true;
  SetModified(TRUE);
}

void PatRotationProp::OnPatternRotation() {
  m_nInitRot = 1;
  m_bInitRotChanged = true;
  SetModified(TRUE);
}

// The tilt controls are locked but m_fTilt and its flag are left alone, so OnApply writes a tilt
// only if it was edited earlier.
void PatRotationProp::OnNoConstraint() {
  m_nConstraint = 0;
  if (CWnd* w = GetDlgItem(921)) w->EnableWindow(FALSE);
  m_TiltEdit.EnableWindow(FALSE);
  m_bConstraintChanged = true;
  SetModified(TRUE);
}

// The limit has no control of its own; it travels in m_fLimit until OnApply passes it to
// SetRotStep together with the constraint.
void PatRotationProp::SetConstraint(int c, float limit) {
  m_nConstraint = c;
  m_fLimit = limit;
  EnableTilt();
  m_bConstraintChanged = true;
  SetModified(TRUE);
}

void PatRotationProp::On45() { SetConstraint(1, 45.0f); }
void PatRotationProp::On90() { SetConstraint(2, 90.0f); }
void PatRotationProp::On180() { SetConstraint(3, 180.0f); }

// No rotation also implies zero degrees. The two radio buttons, m_nInitRot and its flag are set
// here directly, without relying on OnZeroDegrees being called, and both flags are raised so that
// OnApply writes both properties.
void PatRotationProp::OnNoRotation() {
  m_nConstraint = 4;
  m_nInitRot = 0;
  CheckDlgButton(971, 1);
  CheckDlgButton(972, 0);
  EnableTilt();
  m_bConstraintChanged = true;
  m_bInitRotChanged = true;
  SetModified(TRUE);
}

// Raises no flag itself: m_fTilt and m_bTiltChanged change only in OnTiltChanged, when the text of
// the field changes.
void PatRotationProp::OnAddTilt() {
  if (IsDlgButtonChecked(921)) {
    m_TiltEdit.EnableWindow(TRUE);
    ShowTilt();
  } else {
    m_TiltEdit.EnableWindow(FALSE);
    m_TiltEdit.SetWindowText("");
  }
}

void PatRotationProp::OnTiltChanged() {
  if (filling_) return;
  CString text;
  m_TiltEdit.GetWindowText(text);
  m_bTiltChanged = true;
  // atof stops at the first character that is not part of the number, so "12.5" followed by a
  // degree sign gives 12.5 and an empty field gives 0. With the box off the tilt counts as 0
  // whatever the text.
  m_fTilt = IsDlgButtonChecked(921) ? static_cast<float>(std::atof(text.c_str())) : 0.0f;
  SetModified(TRUE);
}

BOOL PatRotationProp::OnApply() {
  ForEach(m_pPatterns, [&](EPattern* p) {
    // The value -1 means the patterns differ and must not reach a pattern, hence the range test
    // beside the flag.
    if (m_bInitRotChanged && m_nInitRot >= 0) p->SetInitRotFromPattern(m_nInitRot == 1);
    if (m_bConstraintChanged && m_nConstraint >= 0) {
      p->SetRotConstraint(m_nConstraint);
      p->SetRotStep(m_fLimit);
    }
    if (m_bTiltChanged) p->SetTilt(m_fTilt);
  });
  // With the flags down, a second apply without new edits writes nothing.
  m_bInitRotChanged = m_bConstraintChanged = m_bTiltChanged = false;
  if (GetWidget() && IsDlgButtonChecked(921)) {
    // The tilt is shown again from the stored number; the guard keeps this from raising the
    // changed flag that was just cleared.
    filling_ = true;
    ShowTilt();
    filling_ = false;
  }
  SetModified(FALSE);
  return TRUE;
}

// Fill colours

BEGIN_MESSAGE_MAP(PatternPropFillColor, CPropertyPage)
  ON_BN_CLICKED(971, OnPatNoFill)
  ON_BN_CLICKED(972, OnPatSelected)
  ON_BN_CLICKED(973, OnPatMaterial)
  ON_BN_CLICKED(974, OnCopyNoFill)
  ON_BN_CLICKED(975, OnCopySelected)
  ON_BN_CLICKED(991, OnPatColor)
  ON_BN_CLICKED(992, OnCopyColor)
END_MESSAGE_MAP()

PatternPropFillColor::PatternPropFillColor(PatternList* patterns, Material* material, CDocument* document)
    : CPropertyPage(IDD), m_pPatterns(patterns), m_pMaterial(material), m_pDocument(document) {}

COLORREF PatternPropFillColor::SwatchColor(int id) const {
  QWidget* w = FindChildById(id);
  // Reads back the property that PaintSwatch stores. A missing control or a swatch never painted
  // gives 0.
  return w ? static_cast<COLORREF>(w->property("swatch").toUInt()) : 0;
}

void PatternPropFillColor::PaintSwatch(int id, COLORREF color, bool show) {
  CWnd* w = GetDlgItem(id);
  QWidget* q = FindChildById(id);
  if (!w || !q) return;
  w->ShowWindow(show ? SW_SHOW : SW_HIDE);
  // A hidden swatch keeps its last style and property, so SwatchColor still reports the earlier
  // colour.
  if (!show) return;
  CString style;
  // A COLORREF holds red in its lowest byte while the style sheet wants red first: 0x0000FF
  // becomes #ff0000.
  style.Format("background-color: #%02x%02x%02x;", GetRValue(color), GetGValue(color), GetBValue(color));
  q->setStyleSheet(QString::fromLatin1(style.c_str()));
  q->setProperty("swatch", static_cast<uint>(color));
  w->Invalidate();
}

BOOL PatternPropFillColor::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  int mode = 0;
  // Shared can put the first pattern's value into mode even when it returns false, so the result
  // decides between mode and -1.
  m_nPatMode = Shared(m_pPatterns, [](EPattern* p) { return p ? p->GetPatFillStyle() : 0; }, mode) ? mode : -1;
  m_nCopyMode = Shared(m_pPatterns, [](EPattern* p) { return p ? p->GetCopyFillStyle() : 0; }, mode) ? mode : -1;
  COLORREF c = 0;
  m_PatColor = Shared(m_pPatterns, [](EPattern* p) { return p ? p->GetPatFillColor() : COLORREF(0); }, c) ? c : 0;
  m_CopyColor = Shared(m_pPatterns, [](EPattern* p) { return p ? p->GetCopyFillColor() : COLORREF(0); }, c) ? c : 0;
  // Both swatches start hidden and both colour buttons disabled. A mode that is not shared skips
  // the SetPatMode or SetCopyMode call below and stays that way.
  PaintSwatch(1033, 0, false);
  PaintSwatch(1034, 0, false);
  for (int id : {991, 992})
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(FALSE);
  if (m_nPatMode >= 0 && m_nPatMode <= 2) {
    // The mode is the offset from the first radio button: pattern mode 1 checks 972, copy mode 1
    // checks 975.
    CheckDlgButton(971 + m_nPatMode, 1);
    SetPatMode(m_nPatMode);
  }
  if (m_nCopyMode >= 0 && m_nCopyMode <= 1) {
    CheckDlgButton(974 + m_nCopyMode, 1);
    SetCopyMode(m_nCopyMode);
  }
  SetModified(FALSE);
  return TRUE;
}

// Brings the colour button and swatch in line with the mode: 1 shows the chosen colour, 2 the
// material's, anything else none. m_PatColor is not changed by mode 2, so a return to mode 1 shows
// the earlier choice.
void PatternPropFillColor::SetPatMode(int mode) {
  m_nPatMode = mode;
  if (CWnd* w = GetDlgItem(991)) w->EnableWindow(mode == 1);
  if (mode == 1) PaintSwatch(1033, m_PatColor, true);
  else if (mode == 2) PaintSwatch(1033, m_pMaterial ? m_pMaterial->GetColor() : 0, true);
  else PaintSwatch(1033, 0, false);
}

void PatternPropFillColor::SetCopyMode(int mode) {
  m_nCopyMode = mode;
  if (CWnd* w = GetDlgItem(992)) w->EnableWindow(mode == 1);
  PaintSwatch(1034, m_CopyColor, mode == 1);
}

// SetPatMode and SetCopyMode raise no flag because OnInitDialog uses them too; the click handlers
// add it.
void PatternPropFillColor::OnPatNoFill() { SetPatMode(0), m_bPatModeChanged = true, SetModified(TRUE); }
void PatternPropFillColor::OnPatSelected() { SetPatMode(1), m_bPatModeChanged = true, SetModified(TRUE); }
void PatternPropFillColor::OnPatMaterial() { SetPatMode(2), m_bPatModeChanged = true, SetModified(TRUE); }
void PatternPropFillColor::OnCopyNoFill() { SetCopyMode(0), m_bCopyModeChanged = true, SetModified(TRUE); }
void PatternPropFillColor::OnCopySelected() { SetCopyMode(1), m_bCopyModeChanged = true, SetModified(TRUE); }

void PatternPropFillColor::OnPatColor() {
  // The chooser works on a copy, so cancelling leaves m_PatColor as it was.
  COLORREF c = m_PatColor;
  if (!ChooseColorDlg(this, c) || c == m_PatColor) return;
  m_PatColor = c;
  m_bPatColorChanged = true;
  PaintSwatch(1033, c, true);
  SetModified(TRUE);
}

void PatternPropFillColor::OnCopyColor() {
  COLORREF c = m_CopyColor;
  if (!ChooseColorDlg(this, c) || c == m_CopyColor) return;
  m_CopyColor = c;
  m_bCopyColorChanged = true;
  PaintSwatch(1034, c, true);
  SetModified(TRUE);
}

BOOL PatternPropFillColor::OnApply() {
  // Works from the members and not from the controls, so it needs no window.
  ForEach(m_pPatterns, [&](EPattern* p) {
    if (m_bPatModeChanged && m_nPatMode >= 0) p->SetPatFillStyle(m_nPatMode);
    if (m_bCopyModeChanged && m_nCopyMode >= 0) p->SetCopyFillStyle(m_nCopyMode);
    if (m_bPatColorChanged) p->SetPatFillColor(m_PatColor);
    if (m_bCopyColorChanged) p->SetCopyFillColor(m_CopyColor);
  });
  m_bPatModeChanged = m_bCopyModeChanged = m_bPatColorChanged = m_bCopyColorChanged = false;
  if (m_pDocument) m_pDocument->UpdateAllViews(nullptr);
  SetModified(FALSE);
  return TRUE;
}

// Quotas

BEGIN_MESSAGE_MAP(PatPropQuotaMult, CPropertyPage)
  ON_EN_CHANGE(941, OnMultChanged)
  ON_EN_CHANGE(1015, OnRequiredChanged)
  ON_BN_CLICKED(1017, OnExceedClicked)
END_MESSAGE_MAP()

PatPropQuotaMult::PatPropQuotaMult(PatternList* patterns) : CPropertyPage(IDD), m_pPatterns(patterns) {}

BOOL PatPropQuotaMult::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  filling_ = true;
  int v = 0;
  CString text;
  if (Shared(m_pPatterns, [](EPattern* p) { return p ? p->GetQuotaMultiplier() : 0; }, v)) text.Format("%d", v);
  SetDlgItemText(941, text);
  // Without this the multiplier's text would stay in place when the required copies are not
  // shared.
  text.Empty();
  if (Shared(m_pPatterns, [](EPattern* p) { return p ? p->GetCopiesRequired() : 0; }, v)) text.Format("%d", v);
  SetDlgItemText(1015, text);
  int exceed = 0;
  CheckDlgButton(1017, Shared(m_pPatterns, [](EPattern* p) { return p ? p->GetDoNotExceed() : 0; }, exceed) ? exceed : 0);
  filling_ = false;
  m_bMultChanged = m_bRequiredChanged = m_bExceedChanged = false;
  SetModified(FALSE);
  return TRUE;
}

// Only notes that the field was touched; the number is read in OnApply.
void PatPropQuotaMult::OnMultChanged() {
  if (filling_) return;
  m_bMultChanged = true;
  SetModified(TRUE);
}

void PatPropQuotaMult::OnRequiredChanged() {
  if (filling_) return;
  m_bRequiredChanged = true;
  SetModified(TRUE);
}

void PatPropQuotaMult::OnExceedClicked() {
  m_bExceedChanged = true;
  SetModified(TRUE);
}

BOOL PatPropQuotaMult::OnApply() {
  if (!GetWidget()) return TRUE;
  CString text;
  GetDlgItemText(941, text);
  // An empty field reads as 0, which matters only if its changed flag is up.
  const int mult = std::atoi(text.c_str());
  GetDlgItemText(1015, text);
  const int required = std::atoi(text.c_str());
  const bool exceed = IsDlgButtonChecked(1017) != 0;
  // The whole list is checked before anything is written, so a refusal leaves every pattern
  // unchanged.
  if (exceed) {
    // A field left alone counts with each pattern's own value: an empty field of a
    // multiple selection is not a zero.
    bool refused = false;
    ForEach(m_pPatterns, [&](EPattern* p) {
      // ForEach cannot be stopped early; this skips the remaining patterns after the first
      // refusal, so one message appears.
      if (refused) return;
      const int m = m_bMultChanged ? mult : p->GetQuotaMultiplier();
      const int r = m_bRequiredChanged ? required : p->GetCopiesRequired();
      // A multiplier of 0 or less does not count. Required 5 with multiplier 3 gives a quota of
      // 15, so 16 copies made are refused and 15 pass; with multiplier 0 the quota is 5.
      const int quota = m > 0 ? r * m : r;
      if (quota < p->GetCopiesMade()) {
        CString message;
        // The number shown is the required count before multiplication, which is why the note is
        // added when a multiplier is in play.
        message.Format("Can't set Quotas\\Copies Required property to %d:\nPattern %s already has %d copies", r,
                       p->GetName().c_str(), p->GetCopiesMade());
        if (m > 0) message += "\n(Note that Quota is being multiplied by value of Quota Multiplier property)";
        AfxMessageBox(message, MB_ICONWARNING);
        refused = true;
      }
    });
    // Returns before the flags are cleared, so the edits stay pending and can be corrected and
    // applied again.
    if (refused) return FALSE;
  }
  ForEach(m_pPatterns, [&](EPattern* p) {
    if (m_bMultChanged) p->SetQuotaMultiplier(mult);
    if (m_bRequiredChanged) p->SetCopiesRequired(required);
    if (m_bExceedChanged) p->SetDoNotExceed(exceed ? 1 : 0);
  });
  m_bMultChanged = m_bRequiredChanged = m_bExceedChanged = false;
  SetModified(FALSE);
  return TRUE;
}

// The sheet

PatternPropDlg::PatternPropDlg(UINT captionId, CWnd* parent, UINT selectPage, PatternList* patterns, CTable* table,
                               CView* view, CDocument* document, int mode, Material* material)
    : CDynamicPropertySheet(captionId, parent, selectPage), m_pView(view), m_pDocument(document) {
  // An empty or missing list gives null, which the general page accepts.
  EPattern* first = patterns && !patterns->IsEmpty() ? static_cast<EPattern*>(patterns->GetHead()) : nullptr;
  if (mode == 1) {
    AddPage(new PatPropGeneral(first, table));
    AddPage(new PatRotationProp(patterns));
    AddPage(new PatternPropFillColor(patterns, material, document));
    AddPage(new PatPropQuotaMult(patterns));
    AddPage(new CRevisionHistoryDlg(nullptr, first));
  } else {
    AddPage(new PatternPropFillColor(patterns, material, document));
    AddPage(new PatRotationProp(patterns));
    AddPage(new PatPropQuotaMult(patterns));
  }
  // Must be filled before LoadPagesFromDlls receives it. It is a member and not a local array, so
  // a page that keeps the pointer can use it while the sheet lives.
  m_Context[0] = table;
  m_Context[1] = material;
  CString name = "PatternProperties";
  LoadPagesFromDlls(patterns, m_Context, name);
}

// The view and document stay null here, so OnApplyNow redraws nothing unless the caller sets one
// of them.
PatternPropDlg::PatternPropDlg(const char* caption, CWnd* parent, UINT selectPage)
    : CDynamicPropertySheet(caption, parent, selectPage) {}

BOOL PatternPropDlg::OnInitDialog() {
  CDynamicPropertySheet::OnInitDialog();
  HidePropertySheetButtons(0, 0, 0, 1);
  AlignPropertySheetButtons(1, 1, 1, 2);
  return TRUE;
}

void PatternPropDlg::OnApplyNow() {
  if (CWnd* cancel = GetDlgItem(IDCANCEL)) cancel->SetWindowText("Close");
  if (CPropertyPage* page = GetActivePage()) page->UpdateData(TRUE);
  CDocument* doc = m_pDocument;
  // The document given to the sheet comes first; the view's own is the fallback.
  if (!doc && m_pView) doc = m_pView->GetDocument();
  if (doc) doc->UpdateAllViews(nullptr);
  for (int i = 0; i < GetPageCount(); ++i) GetPage(i)->SetModified(FALSE);
}
