/*
 * Runs small modeless bars that show one drawn element's numbers beside the editor and write edits
 * back to it. A constructor copies the element into members and then creates the window, whose
 * OnInitDialog attaches the edit fields and fills them from those members. Leaving a field reads
 * it through attrbar::Take into the working copy; except in the dart's bar, the element is then
 * erased, changed, redrawn, and loaded again so that the fields show what it accepted. Lines,
 * polylines and Beziers share the handlers of CLinDlg, which hand a complete new segment to each
 * class's own SetLine. Angles are held in radians.
 */
#include "controls/attrbars.h"

#include <QScrollBar>

#include <cmath>
#include <cstdio>

#include "controls/paramdlg.h"
#include "controls/treelistctrl.h"
#include "entities/earc.h"
#include "entities/ebezier.h"
#include "entities/edart.h"
#include "entities/eellipse.h"
#include "entities/eline.h"
#include "entities/epoint.h"
#include "entities/epoly.h"
#include "entities/etext.h"
#include "entities/seam.h"
#include "geometry/colordc.h"
#include "model/units.h"
#include "model/viewbase.h"
#include "platform/settings.h"
#include "platform/strings.h"
#include "res/tvccore_res.h"

using paramdlg::Units;

namespace attrbar {

// Draws or erases one element at once. A device context that is already valid is used as it stands
// and left open; otherwise one is prepared on the view's window and finished here. With neither a
// valid context nor a window, nothing happens.
void ShowEnt(entity* e, ColorDC* dc, CPatternView* view, bool draw) {
  if (!e || !dc) return;
  CWnd* wnd = view ? view->GetWnd() : nullptr;
  bool prepared = false;
  if (!dc->IsDCValid() && wnd) {
    dc->PrepDC(wnd, nullptr, nullptr, false);
    // Read back from the context, so that a preparation that failed is not finished below.
    prepared = dc->IsDCValid();
  }
  if (dc->IsDCValid()) {
    if (draw) dc->Drawing();
    else dc->Erasing();
    e->Show(*dc, true);
  }
  if (prepared) dc->FinishDC(wnd);
}

// Brings the element's seam to the given width: 0 removes it, an existing seam is changed in
// place, and a missing one is created. Elements that cannot carry a seam are left alone, so
// callers need not ask first.
void ApplySeam(entity* e, double width) {
  if (!e || !e->CanHaveSeam()) return;
  if (width == 0) {
    if (e->HasSeam() || e->GetSeam()) e->DestroySeam();
  } else if (e->HasSeam() && e->GetSeam()) {
    // The element and its seam object each take the width, so both are set before the seam is
    // invalidated.
    e->SetSeamWidth(width);
    e->GetSeam()->SetWidth(width);
    e->GetSeam()->Invalidate();
  } else {
    // Also reached when only one of HasSeam and GetSeam holds. The element's own seam flags are
    // passed on to the new seam.
    e->CreateSeam(width, e->GetSeamFlags());
  }
}

// Reads a field into value, which must come in holding the current number: text that cannot be
// read is replaced by it and value stays as it was. True means that the caller may apply the
// result.
bool Take(CNumEdit& edit, double& value, double min, double max) {
  CString text;
  if (!edit.GetWindowString(text)) {
    paramdlg::ShowValue(edit, value);
    return false;
  }
  // Only this copy of the text is changed, for the number check: with a decimal comma, "2,5" is
  // checked as "2.5". Validate below reads the field itself.
  if (CNumEdit::DecimalChar != '.') text.Replace(CNumEdit::DecimalChar, '.');
  if (!paramdlg::IsNumberText(text)) {
    // A bar applies as the user types: a slip must never become a 0.
    paramdlg::ShowValue(edit, value);
    return false;
  }
  return edit.Validate(value, min, max, &Units());
}

}  // namespace attrbar

namespace {

// The limit either way for coordinates and for a line's differences and length. Coordinates are
// tested as displayed, before they are turned back into inches.
constexpr double kCoord = 10000;

// Selects the whole text of a field, so that typing replaces it. An id that is not an edit field
// is ignored.
void SelectField(CWnd& bar, int id) {
  if (auto* e = dynamic_cast<CEdit*>(bar.GetDlgItem(id))) e->SetSel(0, -1);
}

// A bar is created modeless beside the editor: its frame is the parent and the view
// keeps the focus.
void OpenBar(CDialog& bar, UINT templateId, CPatternView* view) {
  CWnd* parent = nullptr;
  if (view && view->GetWnd()) parent = view->GetWnd()->GetParent();
  bar.Create(templateId, parent);
  // Shown without activation, and the focus is then handed to the view explicitly, since creating
  // the dialog may have moved it.
  bar.ShowWindow(SW_SHOWNOACTIVATE);
  if (view && view->GetWnd()) view->GetWnd()->SetFocus();
}

void FocusView(CPatternView* view) {
  if (view && view->GetWnd()) view->GetWnd()->SetFocus();
}

// Coordinates go out to a field through UsrX or UsrY and must come back through the matching InchX
// or InchY. Without a ColorDC all four pass the number through, so the pairs still agree.
double UsrX(ColorDC* dc, double x) { return dc ? dc->GetUsrX(x) : x; }
double UsrY(ColorDC* dc, double y) { return dc ? dc->GetUsrY(y) : y; }
double InchX(ColorDC* dc, double x) { return dc ? dc->GetInchX(x) : x; }
double InchY(ColorDC* dc, double y) { return dc ? dc->GetInchY(y) : y; }

// The angle of a vector in radians, from minus pi to pi. A zero vector is caught first because
// atan2 gives pi when dx is a negative zero.
double Direction(double dx, double dy) { return dx == 0 && dy == 0 ? 0.0 : std::atan2(dy, dx); }

// The segment a hit code names, as the polyline and Bezier bars choose it.
int SegmentFor(int code, int upper, bool closed) {
  // Turns a vertex number into the segment that starts there, with upper as the last vertex. For
  // upper 23, code 5 gives 5 and code 30 gives 22. Code 23 starts no segment, so it gives 22 on an
  // open element and 0 on a closed one. A negative code, meaning no hit, gives the first segment.
  if (code < 0) return 0;
  if (code == upper) return closed ? 0 : upper - 1;
  if (code > upper) return upper - 1;
  return code;
}

// The segment a scroll message moves to, given the one shown.
int ScrollTarget(UINT code, int pos, int shown, int upper) {
  // The target is not limited here: a page up from segment 3 gives -7. SegmentFor brings it into
  // range when the bar selects the segment.
  switch (code) {
    case SB_LINEUP: return shown - 1;
    case SB_LINEDOWN: return shown + 1;
    case SB_PAGEUP: return shown - 10;
    case SB_PAGEDOWN: return shown + 10;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: return pos;
    case SB_TOP: return 0;
    case SB_BOTTOM: return upper - 1;
    default: return shown;
  }
}

// The scroll bar in the custom area 332, wired to the bar's scroll handler.
template <class Bar>
void MakeScrollBar(Bar& bar) {
  auto* sb = new QScrollBar(Qt::Vertical);
  if (!qt::PlaceInCustomArea(&bar, 332, sb)) {
    // The scroll bar has no parent yet, so nothing else would delete it.
    delete sb;
    return;
  }
  QObject::connect(sb, &QScrollBar::actionTriggered, sb, [&bar, sb](int action) {
    // A drag of the slider has no case below and so keeps this code, which makes ScrollTarget use
    // the position itself.
    UINT code = SB_THUMBTRACK;
    switch (action) {
      case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
      case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
      case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
      case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
      case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
      case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
      default: break;
    }
    // The slider moves itself; the bar decides where the segment goes.
    const int pos = sb->sliderPosition();
    // Queued, so the bar answers after the slider has finished its own move and can then set it to
    // the segment really shown. With sb as the context, a call still waiting is dropped if the
    // scroll bar is destroyed.
    QMetaObject::invokeMethod(sb, [&bar, code, pos] { bar.OnVScroll(code, pos); }, Qt::QueuedConnection);
  });
}

// Shows the bar's range and position on the scroll bar. Signals are blocked meanwhile, so this is
// not reported as a move by the user.
void SyncScrollBar(CWidgetWnd& bar, const CSegBarScroll& s) {
  if (auto* sb = qobject_cast<QScrollBar*>(bar.FindChildById(332))) {
    const QSignalBlocker block(sb);
    sb->setRange(s.m_nMin, s.m_nMax);
    sb->setValue(s.m_nPos);
  }
}

void Label(CWidgetWnd& bar, int id, const char* format, int n) {
  CString s;
  s.Format(format, n);
  bar.SetDlgItemText(id, s);
}

}  // namespace

// CPntDlg

IMPLEMENT_DYNAMIC(CPntDlg, CPosEDlg)

CPntDlg::CPntDlg(EPoint* point, ColorDC* dc, CPatternView* view)
    : CPosEDlg(15, nullptr, true), m_pEnt(point), m_pDC(dc), m_pView(view) {
  // The window does not exist yet, so this only loads the members; Fill returns early and runs
  // again from OnInitDialog.
  LoadEntity();
  OpenBar(*this, 1118, view);
}

// The window is destroyed here, while the edit members attached to its controls still exist.
CPntDlg::~CPntDlg() { DestroyWindow(); }

// A null element never matches, even when the bar itself holds none.
bool CPntDlg::IsShowing(entity* e) const { return e && e == m_pEnt; }

// Copies the element into the members and refreshes the fields. It also runs after each change, so
// a value the element adjusted is shown as adjusted.
void CPntDlg::LoadEntity() {
  if (!m_pEnt) return;
  m_Pt = m_pEnt->GetPosition();
  m_Name = m_pEnt->GetName();
  // The element gives half its size but SetSize is handed the full one: a half size of 0.25 is
  // shown and written back as 0.5.
  m_dSize = 2.0 * m_pEnt->GetHalfSize();
  m_dAngle = m_pEnt->GetRads();
  Fill();
}

BOOL CPntDlg::OnInitDialog() {
  CPosEDlg::OnInitDialog();
  if (auto* name = dynamic_cast<CEdit*>(GetDlgItem(1041))) name->LimitText(2);
  paramdlg::AttachNumEdit(*this, m_X, 1042);
  paramdlg::AttachNumEdit(*this, m_Y, 1043);
  paramdlg::AttachNumEdit(*this, m_Size, 1376, paramdlg::kNoMinus);
  paramdlg::AttachNumEdit(*this, m_Ang, 1379, paramdlg::kDegrees);
  Fill();
  paramdlg::SetUnitLabels(*this, {230});
  return TRUE;
}

void CPntDlg::Fill() {
  if (!GetWidget()) return;
  SetDlgItemText(1041, m_Name);
  paramdlg::ShowValue(m_X, UsrX(m_pDC, m_Pt.x));
  paramdlg::ShowValue(m_Y, UsrY(m_pDC, m_Pt.y));
  paramdlg::ShowValue(m_Size, m_dSize);
  paramdlg::ShowValue(m_Ang, m_dAngle);
}

// The base handler is not called, so Enter leaves the bar open and returns the focus to the view.
// The field that loses the focus then runs its own handler.
void CPntDlg::OnOK() { FocusView(m_pView); }

// Writes all members to the point, whichever field changed, and selects the text of field next.
// The erase must come before the first setter, while the element still has the shape that is on
// the screen.
void CPntDlg::Apply(int next) {
  attrbar::ShowEnt(m_pEnt, m_pDC, m_pView, false);
  m_pEnt->SetPosition(m_Pt);
  m_pEnt->SetName(m_Name);
  m_pEnt->SetSize(m_dSize);
  // The member is in radians while this setter takes degrees: a quarter turn, 1.5708, goes in as
  // 90.
  m_pEnt->SetDegrees(m_dAngle * RAD_TO_DEG);
  attrbar::ShowEnt(m_pEnt, m_pDC, m_pView, true);
  LoadEntity();
  SelectField(*this, next);
}

void CPntDlg::OnName() {
  CString text;
  GetDlgItemText(1041, text);
  if (text.GetLength() > 2) text = text.Left(2);
  // An empty name is refused and the old one put back. An unchanged name returns below without a
  // redraw.
  if (text.IsEmpty()) {
    SetDlgItemText(1041, m_Name);
    return;
  }
  if (text == m_Name) return;
  m_Name = text;
  Apply(1042);
}

void CPntDlg::OnX() {
  // Starts as the value now displayed, so Take can restore it if the typed text is no number.
  // Unlike OnName, the number handlers do not compare old and new: an accepted value is written
  // even if it is the same.
  double v = UsrX(m_pDC, m_Pt.x);
  if (!attrbar::Take(m_X, v, -kCoord, kCoord)) return;
  m_Pt.x = InchX(m_pDC, v);
  Apply(1043);
}

void CPntDlg::OnY() {
  double v = UsrY(m_pDC, m_Pt.y);
  if (!attrbar::Take(m_Y, v, -kCoord, kCoord)) return;
  m_Pt.y = InchY(m_pDC, v);
  Apply(1376);
}

void CPntDlg::OnSize() {
  // Take writes straight into the member, which needs no conversion as the coordinates do.
  if (!attrbar::Take(m_Size, m_dSize, EText::MIN_HEIGHT, EText::MAX_HEIGHT)) return;
  Apply(1379);
}

void CPntDlg::OnAngle() {
  if (!attrbar::Take(m_Ang, m_dAngle, -attrbar::kTurn, attrbar::kTurn)) return;
  Apply(1041);
}

BEGIN_MESSAGE_MAP(CPntDlg, CPosEDlg)
  ON_EN_KILLFOCUS(1041, OnName)
  ON_EN_KILLFOCUS(1042, OnX)
  ON_EN_KILLFOCUS(1043, OnY)
  ON_EN_KILLFOCUS(1376, OnSize)
  ON_EN_KILLFOCUS(1379, OnAngle)
END_MESSAGE_MAP()

// CTxtDlg

IMPLEMENT_DYNAMIC(CTxtDlg, CPosEDlg)

CTxtDlg::CTxtDlg(EText* text, ColorDC* dc, CPatternView* view)
    : CPosEDlg(15, nullptr, true), m_pEnt(text), m_pDC(dc), m_pView(view) {
  LoadEntity();
  OpenBar(*this, 1117, view);
}

CTxtDlg::~CTxtDlg() { DestroyWindow(); }

bool CTxtDlg::IsShowing(entity* e) const { return e && e == m_pEnt; }

void CTxtDlg::LoadEntity() {
  if (!m_pEnt) return;
  m_Text = m_pEnt->GetText();
  m_Pt = m_pEnt->GetPosition();
  m_dAngle = m_pEnt->GetRotation().rads;
  m_dHeight = m_pEnt->GetHeight();
  Fill();
}

BOOL CTxtDlg::OnInitDialog() {
  CPosEDlg::OnInitDialog();
  if (auto* t = dynamic_cast<CEdit*>(GetDlgItem(941))) t->LimitText(255);
  paramdlg::AttachNumEdit(*this, m_X, 942);
  paramdlg::AttachNumEdit(*this, m_Y, 943);
  paramdlg::AttachNumEdit(*this, m_Height, 944, paramdlg::kNoMinus);
  paramdlg::AttachNumEdit(*this, m_Ang, 945, paramdlg::kDegrees);
  Fill();
  paramdlg::SetUnitLabels(*this, {230});
  return TRUE;
}

void CTxtDlg::Fill() {
  if (!GetWidget()) return;
  SetDlgItemText(941, m_Text);
  paramdlg::ShowValue(m_X, UsrX(m_pDC, m_Pt.x));
  paramdlg::ShowValue(m_Y, UsrY(m_pDC, m_Pt.y));
  paramdlg::ShowValue(m_Height, m_dHeight);
  paramdlg::ShowValue(m_Ang, m_dAngle);
}

void CTxtDlg::OnOK() { FocusView(m_pView); }

// As in the point's bar, all members are written between an erase and a redraw. The text is set
// only when it changed, since its width must then be calculated again.
void CTxtDlg::Apply(int next, bool textChanged) {
  attrbar::ShowEnt(m_pEnt, m_pDC, m_pView, false);
  m_pEnt->SetPosition(m_Pt);
  m_pEnt->SetHeight(m_dHeight);
  m_pEnt->SetRotation(m_dAngle);
  // Both angles get the one value shown, so a character angle that differed from the rotation is
  // lost on any edit in this bar.
  m_pEnt->SetCharAngle(m_dAngle);
  if (textChanged) {
    m_pEnt->SetText(m_Text);
    // Must follow SetText, so that the width belongs to the new string.
    m_pEnt->CalcWidth();
  }
  attrbar::ShowEnt(m_pEnt, m_pDC, m_pView, true);
  LoadEntity();
  SelectField(*this, next);
}

void CTxtDlg::OnText() {
  CString text;
  GetDlgItemText(941, text);
  if (text.GetLength() > 255) text = text.Left(255);
  // Empty text is refused, so a text element cannot be blanked from this bar.
  if (text.IsEmpty()) {
    SetDlgItemText(941, m_Text);
    return;
  }
  if (text == m_Text) return;
  m_Text = text;
  Apply(942, true);
}

void CTxtDlg::OnX() {
  double v = UsrX(m_pDC, m_Pt.x);
  if (!attrbar::Take(m_X, v, -kCoord, kCoord)) return;
  m_Pt.x = InchX(m_pDC, v);
  Apply(943, false);
}

void CTxtDlg::OnY() {
  double v = UsrY(m_pDC, m_Pt.y);
  if (!attrbar::Take(m_Y, v, -kCoord, kCoord)) return;
  m_Pt.y = InchY(m_pDC, v);
  Apply(944, false);
}

void CTxtDlg::OnHeight() {
  if (!attrbar::Take(m_Height, m_dHeight, EText::MIN_HEIGHT, EText::MAX_HEIGHT)) return;
  Apply(945, false);
}

void CTxtDlg::OnAngle() {
  if (!attrbar::Take(m_Ang, m_dAngle, -attrbar::kTurn, attrbar::kTurn)) return;
  Apply(941, false);
}

BEGIN_MESSAGE_MAP(CTxtDlg, CPosEDlg)
  ON_EN_KILLFOCUS(941, OnText)
  ON_EN_KILLFOCUS(942, OnX)
  ON_EN_KILLFOCUS(943, OnY)
  ON_EN_KILLFOCUS(944, OnHeight)
  ON_EN_KILLFOCUS(945, OnAngle)
END_MESSAGE_MAP()

// CArcDlg

IMPLEMENT_DYNAMIC(CArcDlg, CPosEDlg)

namespace {
// The settings key for this bar's own position, stored as "x,y".
constexpr const char* kArcPosKey = "arcdlg pos";
// Within this of a full turn, a sweep makes a full circle.
constexpr double kFullTurnSlack = 0.01;
}  // namespace

CArcDlg::CArcDlg(EArc* e, ColorDC* dc, CPatternView* view)
    : CPosEDlg(15, nullptr, true), m_pEnt(e), m_pDC(dc), m_pView(view) {
  LoadEntity();
  OpenBar(*this, 1115, view);
}

CArcDlg::~CArcDlg() {
  // Saved only if the window was ever created, and before it is destroyed. Without this test a bar
  // that never opened could overwrite the stored place.
  if (GetWidget()) {
    CString s;
    s.Format("%d,%d", m_LastPos.x, m_LastPos.y);
    WriteProfileString(LoadStringRes(IDS_SECTION_DIALOGS), kArcPosKey, s);
  }
  DestroyWindow();
}

bool CArcDlg::IsShowing(entity* e) const { return e && e == m_pEnt; }

void CArcDlg::LoadEntity() {
  if (!m_pEnt) return;
  // Copies only the arc part of the element: its centre, start and sweep. Apply assigns the same
  // part back, so the rest of the element is untouched by it.
  m_Arc = static_cast<const arc&>(*m_pEnt);
  // A width of 0 stands for no seam, which is also how ApplySeam reads it.
  m_dSeamWidth = m_pEnt->HasSeam() ? m_pEnt->GetSeamWidth() : 0.0;
  Fill();
}

BOOL CArcDlg::OnInitDialog() {
  CPosEDlg::OnInitDialog();
  // A place of its own, besides the base's.
  const CString s = GetProfileString(LoadStringRes(IDS_SECTION_DIALOGS), kArcPosKey, "0,0");
  int x = 0, y = 0;
  // Both numbers must be read and at least one be positive: "120,80" is used, while the default
  // "0,0" means no saved place and centres the window. The space in the format also matches no
  // space, as the saved text has none.
  if (std::sscanf(s.c_str(), "%d, %d", &x, &y) == 2 && (x > 0 || y > 0)) {
    SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Recorded here too, so that a bar that is never moved saves the same place again.
    m_LastPos = CPoint(x, y);
  } else {
    CenterWindow();
  }
  paramdlg::AttachNumEdit(*this, m_Cx, 941);
  paramdlg::AttachNumEdit(*this, m_Cy, 942);
  paramdlg::AttachNumEdit(*this, m_Start, 943, paramdlg::kDegrees);
  paramdlg::AttachNumEdit(*this, m_Sweep, 944, paramdlg::kDegrees);
  paramdlg::AttachNumEdit(*this, m_Radius, 945, paramdlg::kNoMinus);
  paramdlg::AttachNumEdit(*this, m_Seam, 946, paramdlg::kNoMinus);
  paramdlg::AttachNumEdit(*this, m_Offset, 947);
  Fill();
  paramdlg::SetUnitLabels(*this, {230});
  // Filling the fields can raise change messages. Cleared last, so that leaving an untouched field
  // does not count as an edit.
  m_bChanged = false;
  return TRUE;
}

void CArcDlg::Fill() {
  if (!GetWidget()) return;
  paramdlg::ShowValue(m_Cx, UsrX(m_pDC, m_Arc.center.x));
  paramdlg::ShowValue(m_Cy, UsrY(m_pDC, m_Arc.center.y));
  paramdlg::ShowValue(m_Start, m_Arc.GetStartRads());
  paramdlg::ShowValue(m_Sweep, m_Arc.GetSweepRads());
  paramdlg::ShowValue(m_Radius, m_Arc.GetRadius());
  paramdlg::ShowValue(m_Seam, m_dSeamWidth);
  // The offset is the distance from the arc's middle to the chord between its ends: a half circle
  // of radius 2 is 2 away.
  paramdlg::ShowValue(m_Offset, m_Arc.GetMidPt().DistanceTo(m_Arc.GetStartPt(), m_Arc.GetEndPt()));
}

void CArcDlg::OnOK() { FocusView(m_pView); }

void CArcDlg::OnWindowPosChanged(WINDOWPOS* pos) { m_LastPos = CPoint(pos->x, pos->y); }

void CArcDlg::Apply(int next) {
  attrbar::ShowEnt(m_pEnt, m_pDC, m_pView, false);
  static_cast<arc&>(*m_pEnt) = m_Arc;
  // The element keeps a closed flag besides the arc, and a new sweep may have opened or closed it.
  m_pEnt->SetClosed(m_Arc.IsClose() != 0);
  attrbar::ApplySeam(m_pEnt, m_dSeamWidth);
  attrbar::ShowEnt(m_pEnt, m_pDC, m_pView, true);
  LoadEntity();
  SelectField(*this, next);
}

// The flag is cleared after Apply because Apply reloads the fields, which can raise it again.
void CArcDlg::Handled(int next) {
  Apply(next);
  m_bChanged = false;
}

void CArcDlg::OnCenterX() {
  if (!m_bChanged) return;
  // Lowered before the field is read, so that one edit is handled once even if reading it causes
  // another loss of focus.
  m_bChanged = false;
  double v = UsrX(m_pDC, m_Arc.center.x);
  if (!attrbar::Take(m_Cx, v, -kCoord, kCoord)) return;
  m_Arc.center.x = InchX(m_pDC, v);
  Handled(942);
}

void CArcDlg::OnCenterY() {
  if (!m_bChanged) return;
  m_bChanged = false;
  double v = UsrY(m_pDC, m_Arc.center.y);
  if (!attrbar::Take(m_Cy, v, -kCoord, kCoord)) return;
  m_Arc.center.y = InchY(m_pDC, v);
  Handled(943);
}

void CArcDlg::OnStart() {
  if (!m_bChanged) return;
  m_bChanged = false;
  double a = m_Arc.GetStartRads();
  if (!attrbar::Take(m_Start, a, -attrbar::kTurn, attrbar::kTurn)) return;
  // A full circle always starts at angle 0.
  if (m_Arc.IsClose()) a = 0;
  // The start is stored as a vector of the radius's length, so the radius is read before that
  // vector is replaced: radius 2 at a quarter turn gives (0, 2).
  const double r = m_Arc.GetRadius();
  m_Arc.startVect = point2d(r * std::cos(a), r * std::sin(a));
  Handled(944);
}

void CArcDlg::OnSweep() {
  if (!m_bChanged) return;
  m_bChanged = false;
  double s = m_Arc.GetSweepRads();
  if (!attrbar::Take(m_Sweep, s, -attrbar::kTurn, attrbar::kTurn)) return;
  // Tested on the absolute value, so a full turn either way becomes the same full circle starting
  // at angle 0. 359.5 degrees is 0.0087 radians short and closes; 359 degrees is 0.0175 short and
  // stays an arc.
  if (std::fabs(std::fabs(s) - arc::CLOSEDARC) <= kFullTurnSlack) {
    const double r = m_Arc.GetRadius();
    m_Arc.startVect = point2d(r, 0);
    m_Arc.SetSweep(arc::CLOSEDARC);
  } else {
    m_Arc.SetSweep(s);
  }
  Handled(947);
}

void CArcDlg::OnRadius() {
  if (!m_bChanged) return;
  m_bChanged = false;
  double r = m_Arc.GetRadius();
  if (!attrbar::Take(m_Radius, r, circle::MIN_RADIUS, 1000000)) return;
  m_Arc.SetArcRadius(r);
  Handled(946);
}

void CArcDlg::OnOffset() {
  if (!m_bChanged) return;
  m_bChanged = false;
  const point2d p1 = m_Arc.GetStartPt(), p2 = m_Arc.GetEndPt();
  double h = m_Arc.GetMidPt().DistanceTo(p1, p2);
  if (!attrbar::Take(m_Offset, h, -9999.9, 9999.9)) return;
  // A full circle has no chord to stand on.
  if (m_Arc.IsClose() || p1.CloseEnough(p2, 1e-9)) {
    // Take accepted the number, but it cannot be used, so the field is set back to the real
    // offset.
    Fill();
    return;
  }
  // The ends were taken before the change and are passed as the chord, so the new height bends the
  // arc between the same two points.
  m_Arc.SetHeight(h, p1, p2);
  Handled(945);
}

void CArcDlg::OnSeam() {
  if (!m_bChanged) return;
  m_bChanged = false;
  // At most 36; a 0 makes ApplySeam remove the seam.
  if (!attrbar::Take(m_Seam, m_dSeamWidth, 0, 36)) return;
  Handled(941);
}

BEGIN_MESSAGE_MAP(CArcDlg, CPosEDlg)
  ON_EN_CHANGE(941, OnChange)
  ON_EN_CHANGE(942, OnChange)
  ON_EN_CHANGE(943, OnChange)
  ON_EN_CHANGE(944, OnChange)
  ON_EN_CHANGE(945, OnChange)
  ON_EN_CHANGE(946, OnChange)
  ON_EN_CHANGE(947, OnChange)
  ON_EN_KILLFOCUS(941, OnCenterX)
  ON_EN_KILLFOCUS(942, OnCenterY)
  ON_EN_KILLFOCUS(943, OnStart)
  ON_EN_KILLFOCUS(944, OnSweep)
  ON_EN_KILLFOCUS(945, OnRadius)
  ON_EN_KILLFOCUS(946, OnSeam)
  ON_EN_KILLFOCUS(947, OnOffset)
END_MESSAGE_MAP()

// CLinDlg

IMPLEMENT_DYNAMIC(CLinDlg, CPosEDlg)

CLinDlg::CLinDlg(ELine* e, ColorDC* dc, CPatternView* view) : CLinDlg(1114, e, dc, view) {
  // The constructor delegated to only stores its arguments. Loading comes next and the window
  // last, so OnInitDialog finds the line's values ready.
  LoadEntity();
  Open(1114);
}

CLinDlg::CLinDlg(UINT templateId, entity* e, ColorDC* dc, CPatternView* view)
    : CPosEDlg(15, nullptr, true), m_pEnt(e), m_pDC(dc), m_pView(view), m_nTemplate(templateId) {}

CLinDlg::~CLinDlg() { DestroyWindow(); }

// Called by each concrete class's constructor after it has chosen what to show. Were the window
// created in the shared base constructor, virtual calls from it would not yet reach the derived
// class.
void CLinDlg::Open(UINT templateId) { OpenBar(*this, templateId, m_pView); }

bool CLinDlg::IsShowing(entity* e) const { return e && e == m_pEnt; }

void CLinDlg::LoadEntity() {
  // The bar holds a plain entity because the derived bars show other types. For those the cast
  // fails and nothing is loaded here.
  auto* l = dynamic_cast<ELine*>(m_pEnt);
  if (!l) return;
  m_Line.Set(l->start, l->end);
  m_dX = m_Line.end.x - m_Line.start.x;
  m_dY = m_Line.end.y - m_Line.start.y;
  m_dSeamWidth = l->HasSeam() ? l->GetSeamWidth() : 0.0;
  UpdateControls();
}

BOOL CLinDlg::OnInitDialog() {
  CPosEDlg::OnInitDialog();
  // The order is tied to the control ids, since entry i is attached to 941 + i: entry 7 is the
  // angle in 948 and entry 8 the seam in 949.
  CNumEdit* edits[9] = {&m_X1, &m_Y1, &m_X2, &m_Y2, &m_DX, &m_DY, &m_Len, &m_Ang, &m_Seam};
  for (int i = 0; i < 9; ++i) {
    const unsigned flags = i == 7 ? paramdlg::kDegrees : i == 8 ? paramdlg::kNoMinus : 0u;
    paramdlg::AttachNumEdit(*this, *edits[i], 941 + i, flags);
  }
  UpdateControls();
  paramdlg::SetUnitLabels(*this, {230});
  // Filling the fields is no typing: the first leaving of 941 only clears the flag.
  m_bGuard941 = true;
  return TRUE;
}

void CLinDlg::FillLine() {
  if (!GetWidget()) return;
  paramdlg::ShowValue(m_X1, UsrX(m_pDC, m_Line.start.x));
  paramdlg::ShowValue(m_Y1, UsrY(m_pDC, m_Line.start.y));
  paramdlg::ShowValue(m_X2, UsrX(m_pDC, m_Line.end.x));
  paramdlg::ShowValue(m_Y2, UsrY(m_pDC, m_Line.end.y));
  paramdlg::ShowValue(m_DX, m_dX);
  paramdlg::ShowValue(m_DY, m_dY);
  paramdlg::ShowValue(m_Len, m_Line.Length());
  paramdlg::ShowValue(m_Ang, Direction(m_dX, m_dY));
  paramdlg::ShowValue(m_Seam, m_dSeamWidth);
}

void CLinDlg::UpdateControls() {
  m_bChanged = false;
  FillLine();
}

// The common end of this bar's edits: each handler works out both end points and the seam width
// and passes all three, so related fields cannot drift apart. Differences, length and angle follow
// from the points.
void CLinDlg::SetLine(const point2d& start, const point2d& end, double seamWidth) {
  auto* l = dynamic_cast<ELine*>(m_pEnt);
  if (!l) return;
  attrbar::ShowEnt(l, m_pDC, m_pView, false);
  m_Line.Set(start, end);
  m_dX = end.x - start.x;
  m_dY = end.y - start.y;
  m_dSeamWidth = seamWidth;
  l->SetStartPt(start);
  l->SetEndPt(end);
  attrbar::ApplySeam(l, seamWidth);
  attrbar::ShowEnt(l, m_pDC, m_pView, true);
  UpdateControls();
}

void CLinDlg::OnOK() { FocusView(m_pView); }

// SetLine has just refilled the fields, which can raise the changed flag, so it is cleared here
// again.
void CLinDlg::Handled(int next) {
  SelectField(*this, next);
  m_bChanged = false;
}

void CLinDlg::OnX1() {
  if (m_bGuard941) {
    m_bGuard941 = false;
    m_bChanged = false;
    return;
  }
  if (!m_bChanged) return;
  m_bChanged = false;
  double v = UsrX(m_pDC, m_Line.start.x);
  if (!attrbar::Take(m_X1, v, -kCoord, kCoord)) return;
  // Only the coordinate that was edited is converted back from the display; the others are passed
  // on as stored, with no rounding from their fields.
  SetLine(point2d(InchX(m_pDC, v), m_Line.start.y), m_Line.end, m_dSeamWidth);
  Handled(942);
}

void CLinDlg::OnY1() {
  if (!m_bChanged) return;
  m_bChanged = false;
  double v = UsrY(m_pDC, m_Line.start.y);
  if (!attrbar::Take(m_Y1, v, -kCoord, kCoord)) return;
  SetLine(point2d(m_Line.start.x, InchY(m_pDC, v)), m_Line.end, m_dSeamWidth);
  Handled(943);
}

void CLinDlg::OnX2() {
  if (!m_bChanged) return;
  m_bChanged = false;
  double v = UsrX(m_pDC, m_Line.end.x);
  if (!attrbar::Take(m_X2, v, -kCoord, kCoord)) return;
  SetLine(m_Line.start, point2d(InchX(m_pDC, v), m_Line.end.y), m_dSeamWidth);
  Handled(944);
}

void CLinDlg::OnY2() {
  if (!m_bChanged) return;
  m_bChanged = false;
  double v = UsrY(m_pDC, m_Line.end.y);
  if (!attrbar::Take(m_Y2, v, -kCoord, kCoord)) return;
  SetLine(m_Line.start, point2d(m_Line.end.x, InchY(m_pDC, v)), m_dSeamWidth);
  Handled(945);
}

void CLinDlg::OnDX() {
  if (!m_bChanged) return;
  m_bChanged = false;
  double v = m_dX;
  if (!attrbar::Take(m_DX, v, -kCoord, kCoord)) return;
  // The start stays and the end moves: with the start at x 2, a difference of 3 puts the end at x
  // 5 and leaves its y alone.
  SetLine(m_Line.start, point2d(m_Line.start.x + v, m_Line.end.y), m_dSeamWidth);
  Handled(946);
}

void CLinDlg::OnDY() {
  if (!m_bChanged) return;
  m_bChanged = false;
  double v = m_dY;
  if (!attrbar::Take(m_DY, v, -kCoord, kCoord)) return;
  SetLine(m_Line.start, point2d(m_Line.end.x, m_Line.start.y + v), m_dSeamWidth);
  Handled(947);
}

void CLinDlg::OnLen() {
  if (!m_bChanged) return;
  m_bChanged = false;
  double v = m_Line.Length();
  if (!attrbar::Take(m_Len, v, -kCoord, kCoord)) return;
  point2d end;
  // Length 0 draws the end onto the start, after which the line has no direction left.
  if (v == 0) {
    end = m_Line.start;
  } else if (m_Line.start == m_Line.end) {
    // No direction to keep: along the old angle, which is 0 for a point.
    end = m_Line.start + point2d(v, 0);
  } else {
    // The new end lies on the line from the start through the old end: from (0, 0) through (3, 4),
    // a length of 10 gives (6, 8).
    end = point2d(m_Line.start).PointAtDistance(m_Line.end, v);
  }
  SetLine(m_Line.start, end, m_dSeamWidth);
  Handled(948);
}

void CLinDlg::OnAng() {
  if (!m_bChanged) return;
  m_bChanged = false;
  double a = Direction(m_dX, m_dY);
  if (!attrbar::Take(m_Ang, a, -attrbar::kTurn, attrbar::kTurn)) return;
  // The length is kept and the line turns about its start: length 5 at a quarter turn ends 5 above
  // the start. A line of length 0 stays a point at any angle.
  const double len = m_Line.Length();
  SetLine(m_Line.start, m_Line.start + point2d(len * std::cos(a), len * std::sin(a)), m_dSeamWidth);
  Handled(949);
}

void CLinDlg::OnSeam() {
  if (!m_bChanged) return;
  m_bChanged = false;
  double w = m_dSeamWidth;
  if (!attrbar::Take(m_Seam, w, 0, 36)) return;
  // Both points are passed unchanged, so only the seam differs.
  SetLine(m_Line.start, m_Line.end, w);
  Handled(941);
}

BEGIN_MESSAGE_MAP(CLinDlg, CPosEDlg)
  ON_EN_CHANGE(941, OnChange)
  ON_EN_CHANGE(942, OnChange)
  ON_EN_CHANGE(943, OnChange)
  ON_EN_CHANGE(944, OnChange)
  ON_EN_CHANGE(945, OnChange)
  ON_EN_CHANGE(946, OnChange)
  ON_EN_CHANGE(947, OnChange)
  ON_EN_CHANGE(948, OnChange)
  ON_EN_CHANGE(949, OnChange)
  ON_EN_KILLFOCUS(941, OnX1)
  ON_EN_KILLFOCUS(942, OnY1)
  ON_EN_KILLFOCUS(943, OnX2)
  ON_EN_KILLFOCUS(944, OnY2)
  ON_EN_KILLFOCUS(945, OnDX)
  ON_EN_KILLFOCUS(946, OnDY)
  ON_EN_KILLFOCUS(947, OnLen)
  ON_EN_KILLFOCUS(948, OnAng)
  ON_EN_KILLFOCUS(949, OnSeam)
END_MESSAGE_MAP()

// CPolDlg

IMPLEMENT_DYNAMIC(CPolDlg, CLinDlg)

CPolDlg::CPolDlg(EPoly* e, ColorDC* dc, CPatternView* view) : CLinDlg(1116, e, dc, view) {
  // Runs before the window exists, so it only sets the segment and its values; OnInitDialog
  // repeats the range and the labels once there are controls.
  SelectSegment(e ? e->GetHitCode() : -1);
  Open(1116);
}

EPoly* CPolDlg::Poly() const { return dynamic_cast<EPoly*>(m_pEnt); }

BOOL CPolDlg::OnInitDialog() {
  // Made before the rest of the setup, so that SetScrollRange below can find it by its id.
  MakeScrollBar(*this);
  CLinDlg::OnInitDialog();
  SetScrollRange();
  SetLabels();
  return TRUE;
}

void CPolDlg::SetScrollRange() {
  EPoly* p = Poly();
  if (!p) return;
  const int n = p->GetCPoly().GetSize();
  m_Scroll.m_nMin = 0;
  // Kept at 0 or more, as an element of very few points would otherwise give a negative range.
  m_Scroll.m_nMax = std::max(0, p->IsClosed() ? n - 3 : n + 1 - 3);
  m_Scroll.m_nPos = std::max(0, m_nSeg);
  if (GetWidget()) SyncScrollBar(*this, m_Scroll);
}

void CPolDlg::SetLabels() {
  if (!GetWidget()) return;
  // Points are numbered from 1 for the user: segment 0 is labelled with points 1 and 2.
  Label(*this, 901, "X,Y-%d", m_nSeg + 1);
  Label(*this, 902, "X,Y-%d", m_nSeg + 2);
}

// Shows the segment that a hit code or scroll target names. Any number may be passed, because
// SegmentFor limits it.
void CPolDlg::SelectSegment(int hitCode) {
  EPoly* p = Poly();
  if (!p) return;
  m_nSeg = SegmentFor(hitCode, p->GetUpperBound(), p->IsClosed());
  SetScrollRange();
  SetLabels();
  LoadSegment();
}

void CPolDlg::LoadSegment() {
  EPoly* p = Poly();
  if (!p) return;
  const int n = p->GetCPoly().GetSize();
  // A single point has no segment, so the values already shown are left.
  if (n < 2) return;
  // The element may have lost points since the segment was chosen; the last remaining segment is
  // shown then.
  if (m_nSeg + 1 >= n) m_nSeg = n - 2;
  const int i = std::max(0, m_nSeg);
  m_Line.Set(p->GetAt(i), p->GetAt(i + 1));
  m_dX = m_Line.end.x - m_Line.start.x;
  m_dY = m_Line.end.y - m_Line.start.y;
  m_dSeamWidth = p->HasSeam() ? p->GetSeamWidth() : 0.0;
  UpdateControls();
}

void CPolDlg::UpdateControls() { CLinDlg::UpdateControls(); }

// Receives the edits made through the shared line handlers and writes them to the two vertices of
// the current segment.
void CPolDlg::SetLine(const point2d& start, const point2d& end, double seamWidth) {
  EPoly* p = Poly();
  // Both vertices must still exist, otherwise the edit is dropped without drawing anything.
  if (!p || m_nSeg < 0 || m_nSeg + 1 >= p->GetCPoly().GetSize()) return;
  attrbar::ShowEnt(p, m_pDC, m_pView, false);
  // Neighbouring segments share these vertices and so move along with them. Both are written
  // before the polyline is invalidated and its seam brought up to date.
  p->SetAt(m_nSeg, start);
  p->SetAt(m_nSeg + 1, end);
  p->Invalidate();
  m_dSeamWidth = seamWidth;
  attrbar::ApplySeam(p, seamWidth);
  attrbar::ShowEnt(p, m_pDC, m_pView, true);
  LoadSegment();
}

void CPolDlg::OnVScroll(UINT code, int pos) {
  EPoly* p = Poly();
  if (!p) return;
  // With upper 4 and segment 3 shown, a step down asks for 4: a closed polyline goes round to
  // segment 0, an open one stays at 3.
  SelectSegment(ScrollTarget(code, pos, m_nSeg, p->GetUpperBound()));
}

BEGIN_MESSAGE_MAP(CPolDlg, CLinDlg)
END_MESSAGE_MAP()

// CBezDlg

IMPLEMENT_DYNAMIC(CBezDlg, CLinDlg)

CBezDlg::CBezDlg(EBezier* e, ColorDC* dc, CPatternView* view) : CLinDlg(1303, e, dc, view) {
  // With true, the element's own hit code is used and the 0 is ignored.
  SelectSegment(0, true);
  Open(1303);
}

EBezier* CBezDlg::Bez() const { return dynamic_cast<EBezier*>(m_pEnt); }

BOOL CBezDlg::OnInitDialog() {
  MakeScrollBar(*this);
  // These must be attached before the shared setup, which ends in UpdateControls and so fills them
  // too. They only show the handles and take no input.
  for (int k = 0; k < 12; ++k) {
    paramdlg::AttachNumEdit(*this, m_Info[k], 951 + k, k == 7 || k == 11 ? paramdlg::kDegrees : 0u);
    m_Info[k].SetReadOnly(TRUE);
  }
  CLinDlg::OnInitDialog();
  SetScrollRange();
  SetLabels();
  return TRUE;
}

void CBezDlg::SetScrollRange() {
  EBezier* b = Bez();
  if (!b) return;
  const int n = b->GetCurve().GetSize();
  m_Scroll.m_nMin = 0;
  m_Scroll.m_nMax = std::max(0, b->IsClosed() ? n - 3 : n + 1 - 3);
  m_Scroll.m_nPos = std::max(0, m_nSeg);
  if (GetWidget()) SyncScrollBar(*this, m_Scroll);
}

void CBezDlg::SetLabels() {
  if (!GetWidget()) return;
  Label(*this, 901, "X,Y-%d", m_nSeg + 1);
  Label(*this, 902, "X,Y-%d", m_nSeg + 2);
  Label(*this, 906, "X,Y-%dV0", m_nSeg + 1);
  Label(*this, 907, "X,Y-%dV0", m_nSeg + 2);
  Label(*this, 911, "X,Y-%dV1", m_nSeg + 1);
  Label(*this, 912, "X,Y-%dV1", m_nSeg + 2);
}

void CBezDlg::SelectSegment(int hitCode, bool fromElement) {
  EBezier* b = Bez();
  if (!b) return;
  int code = fromElement ? b->GetHitCode() : hitCode;
  // The code packs the node in its low 12 bits and the handle in the next 4: 0x2005 is node 5,
  // handle 2. Negative codes are tested first, since masking -1 would give node 4095.
  int seg = code < 0 ? -1 : (code & 0xFFF);
  const int handle = code < 0 ? 0 : ((code >> 12) & 0xF);
  seg = SegmentFor(seg, b->GetSnapBound(), b->IsClosed());
  // Nothing is refilled for the same segment and handle, so text being typed survives a repeated
  // selection.
  if (seg == m_nSeg && handle == m_nHandle) return;
  m_nSeg = seg;
  m_nHandle = handle;
  SetScrollRange();
  SetLabels();
  LoadSegment();
}

void CBezDlg::LoadSegment() {
  EBezier* b = Bez();
  if (!b) return;
  const int n = b->GetCurve().GetSize();
  if (n < 2) return;
  if (m_nSeg + 1 >= n) m_nSeg = n - 2;
  const int i = std::max(0, m_nSeg);
  m_Nodes[0] = b->GetBezPt(i);
  m_Nodes[1] = b->GetBezPt(i + 1);
  m_Line.Set(m_Nodes[0].point, m_Nodes[1].point);
  m_dX = m_Line.end.x - m_Line.start.x;
  m_dY = m_Line.end.y - m_Line.start.y;
  m_dSeamWidth = b->HasSeam() ? b->GetSeamWidth() : 0.0;
  UpdateControls();
}

void CBezDlg::UpdateControls() {
  CLinDlg::UpdateControls();
  if (!GetWidget()) return;
  for (int k = 0; k < 2; ++k) {
    const bezpoint& node = m_Nodes[k];
    // The length and angle shown for a node are those of the vector from V0 to V1, not of either
    // handle alone.
    const point2d d = node.V1 - node.V0;
    // The slots are not in node order. The first node has V0 in 0 and 1, V1 in 2 and 3, length and
    // angle in 6 and 7; the second has V0 in 4 and 5, V1 in 8 and 9, length and angle in 10 and
    // 11.
    const int v0 = k == 0 ? 0 : 4, v1 = k == 0 ? 2 : 8, len = k == 0 ? 6 : 10;
    paramdlg::ShowValue(m_Info[v0], node.V0.x);
    paramdlg::ShowValue(m_Info[v0 + 1], node.V0.y);
    paramdlg::ShowValue(m_Info[v1], node.V1.x);
    paramdlg::ShowValue(m_Info[v1 + 1], node.V1.y);
    paramdlg::ShowValue(m_Info[len], std::hypot(d.x, d.y));
    paramdlg::ShowValue(m_Info[len + 1], Direction(d.x, d.y));
  }
  // Cleared again, because the handle fields were filled after the shared part had cleared it.
  m_bChanged = false;
}

// Moves the two nodes of the segment by the difference between new and old ends, instead of
// setting their points as the polyline's bar does.
void CBezDlg::SetLine(const point2d& start, const point2d& end, double seamWidth) {
  EBezier* b = Bez();
  if (!b || m_nSeg < 0 || m_nSeg + 1 >= b->GetCurve().GetSize()) return;
  const bool moved = start != m_Line.start || end != m_Line.end;
  if (!moved && seamWidth == m_dSeamWidth) return;
  attrbar::ShowEnt(b, m_pDC, m_pView, false);
  // Kept before m_Line is overwritten, since the moves are measured from them: a start going from
  // (1, 1) to (1, 3) moves by (0, 2).
  const point2d oldStart = m_Line.start, oldEnd = m_Line.end;
  m_Line.Set(start, end);
  point2d d1 = start - oldStart, d2 = end - oldEnd;
  // Move takes only an offset, so the hit code is set before each call to name the node meant.
  // Afterwards it is set to the bar's own code, or the element would be left pointing at the
  // second node.
  b->SetHitCode(m_nSeg);
  b->Move(d1, 0);
  b->SetHitCode(m_nSeg + 1);
  b->Move(d2, 0);
  b->SetHitCode(GetHitCode());
  m_dSeamWidth = seamWidth;
  attrbar::ApplySeam(b, seamWidth);
  attrbar::ShowEnt(b, m_pDC, m_pView, true);
  LoadSegment();
}

void CBezDlg::OnVScroll(UINT code, int pos) {
  EBezier* b = Bez();
  if (!b) return;
  // The handle bits are put back, so scrolling keeps the chosen handle. A target below 0 stays
  // negative after this and selects the first segment with handle 0.
  SelectSegment(ScrollTarget(code, pos, m_nSeg, b->GetSnapBound()) | (m_nHandle << 12));
}

BEGIN_MESSAGE_MAP(CBezDlg, CLinDlg)
END_MESSAGE_MAP()

// EllipseDlg

IMPLEMENT_DYNAMIC(EllipseDlg, CPosEDlg)

EllipseDlg::EllipseDlg(EEllipse* e, ColorDC* dc, CPatternView* view)
    : CPosEDlg(15, nullptr, true), m_pEnt(e), m_pDC(dc), m_pView(view) {
  LoadEntity();
  OpenBar(*this, 233, view);
}

EllipseDlg::~EllipseDlg() { DestroyWindow(); }

bool EllipseDlg::IsShowing(entity* e) const { return e && e == m_pEnt; }

void EllipseDlg::LoadEntity() {
  if (!m_pEnt) return;
  // Only the ellipse part is copied, and Apply writes only that part back, besides the seam.
  m_Ellipse = static_cast<const ellipse&>(*m_pEnt);
  m_dSeamWidth = m_pEnt->HasSeam() ? m_pEnt->GetSeamWidth() : 0.0;
  Fill();
}

BOOL EllipseDlg::OnInitDialog() {
  CPosEDlg::OnInitDialog();
  paramdlg::AttachNumEdit(*this, m_Cx, 941);
  paramdlg::AttachNumEdit(*this, m_Cy, 942);
  paramdlg::AttachNumEdit(*this, m_A, 943);
  paramdlg::AttachNumEdit(*this, m_B, 944);
  paramdlg::AttachNumEdit(*this, m_Rot, 945, paramdlg::kDegrees);
  paramdlg::AttachNumEdit(*this, m_Seam, 946, paramdlg::kNoMinus);
  Fill();
  paramdlg::SetUnitLabels(*this, {230, 231});
  m_bChanged = false;
  return TRUE;
}

void EllipseDlg::Fill() {
  if (!GetWidget()) return;
  paramdlg::ShowValue(m_Cx, UsrX(m_pDC, m_Ellipse.center.x));
  paramdlg::ShowValue(m_Cy, UsrY(m_pDC, m_Ellipse.center.y));
  // Stored as radii but shown as whole axes. The sign is dropped because the axis fields accept
  // negative numbers, which give a negative radius.
  paramdlg::ShowValue(m_A, 2 * std::fabs(m_Ellipse.radius1));
  paramdlg::ShowValue(m_B, 2 * std::fabs(m_Ellipse.radius2));
  paramdlg::ShowValue(m_Rot, m_Ellipse.rotation);
  paramdlg::ShowValue(m_Seam, m_dSeamWidth);
}

void EllipseDlg::OnOK() { FocusView(m_pView); }

void EllipseDlg::OnWindowPosChanged(WINDOWPOS* pos) { m_LastPos = CPoint(pos->x, pos->y); }

void EllipseDlg::Apply(int next) {
  attrbar::ShowEnt(m_pEnt, m_pDC, m_pView, false);
  static_cast<ellipse&>(*m_pEnt) = m_Ellipse;
  attrbar::ApplySeam(m_pEnt, m_dSeamWidth);
  attrbar::ShowEnt(m_pEnt, m_pDC, m_pView, true);
  LoadEntity();
  SelectField(*this, next);
  // Must come after LoadEntity, whose filling of the fields can raise the flag.
  m_bChanged = false;
}

void EllipseDlg::OnCenterX() {
  if (!m_bChanged) return;
  m_bChanged = false;
  double v = UsrX(m_pDC, m_Ellipse.center.x);
  if (!attrbar::Take(m_Cx, v, -kCoord, kCoord)) return;
  m_Ellipse.center.x = InchX(m_pDC, v);
  Apply(942);
}

void EllipseDlg::OnCenterY() {
  if (!m_bChanged) return;
  m_bChanged = false;
  double v = UsrY(m_pDC, m_Ellipse.center.y);
  if (!attrbar::Take(m_Cy, v, -kCoord, kCoord)) return;
  m_Ellipse.center.y = InchY(m_pDC, v);
  Apply(943);
}

void EllipseDlg::OnAxisA() {
  if (!m_bChanged) return;
  m_bChanged = false;
  double v = 0;
  // v starts at 0 and not at the current axis, so a refused text may leave 0 in the field; Fill
  // puts the real axis back. With radius 3, typing 6 changes nothing and typing 8 sets the radius
  // to 4.
  if (!attrbar::Take(m_A, v, -9999, 9999) || v / 2 == m_Ellipse.radius1) {
    Fill();
    return;
  }
  m_Ellipse.radius1 = v / 2;
  Apply(944);
}

void EllipseDlg::OnAxisB() {
  if (!m_bChanged) return;
  m_bChanged = false;
  double v = 0;
  if (!attrbar::Take(m_B, v, -9999, 9999) || v / 2 == m_Ellipse.radius2) {
    Fill();
    return;
  }
  m_Ellipse.radius2 = v / 2;
  Apply(945);
}

void EllipseDlg::OnRotation() {
  if (!m_bChanged) return;
  m_bChanged = false;
  double v = 0;
  // As with the axes, a refused or unchanged angle only restores the fields.
  if (!attrbar::Take(m_Rot, v, -attrbar::kTurn, attrbar::kTurn) || v == m_Ellipse.rotation) {
    Fill();
    return;
  }
  m_Ellipse.rotation = v;
  Apply(944);
}

BEGIN_MESSAGE_MAP(EllipseDlg, CPosEDlg)
  ON_EN_CHANGE(941, OnChange)
  ON_EN_CHANGE(942, OnChange)
  ON_EN_CHANGE(943, OnChange)
  ON_EN_CHANGE(944, OnChange)
  ON_EN_CHANGE(945, OnChange)
  ON_EN_CHANGE(946, OnChange)
  ON_EN_KILLFOCUS(941, OnCenterX)
  ON_EN_KILLFOCUS(942, OnCenterY)
  ON_EN_KILLFOCUS(943, OnAxisA)
  ON_EN_KILLFOCUS(944, OnAxisB)
  ON_EN_KILLFOCUS(945, OnRotation)
END_MESSAGE_MAP()

// CDartDlg

IMPLEMENT_DYNAMIC(CDartDlg, CPosEDlg)

CDartDlg::CDartDlg(EDart* e, ColorDC* dc, CPatternView* view)
    : CPosEDlg(15, nullptr, true), m_pEnt(e), m_pDC(dc), m_pView(view) {
  LoadEntity();
  OpenBar(*this, 1120, view);
}

CDartDlg::~CDartDlg() { DestroyWindow(); }

bool CDartDlg::IsShowing(entity* e) const { return e && e == m_pEnt; }

void CDartDlg::LoadEntity() {
  if (!m_pEnt) return;
  m_Start = m_pEnt->GetStartPt();
  m_End = m_pEnt->GetEndPt();
  m_dBackoff = m_pEnt->GetAnchorDepth();
  // The backoff is read first because the depth shown includes it: a dart of depth 3 with backoff
  // 0.5 shows 3.5.
  m_dDepth = m_pEnt->GetDepth() + m_dBackoff;
  m_bFold = m_pEnt->GetFoldDir();
  Fill();
}

BOOL CDartDlg::OnInitDialog() {
  CPosEDlg::OnInitDialog();
  paramdlg::AttachNumEdit(*this, m_Sx, 941);
  paramdlg::AttachNumEdit(*this, m_Sy, 942);
  paramdlg::AttachNumEdit(*this, m_Ex, 945);
  paramdlg::AttachNumEdit(*this, m_Ey, 946);
  paramdlg::AttachNumEdit(*this, m_Depth, 947, paramdlg::kNoMinus);
  paramdlg::AttachNumEdit(*this, m_Backoff, 948, paramdlg::kNoMinus);
  Fill();
  paramdlg::SetUnitLabels(*this, {230});
  m_bChanged = false;
  return TRUE;
}

void CDartDlg::Fill() {
  if (!GetWidget()) return;
  paramdlg::ShowValue(m_Sx, m_Start.x);
  paramdlg::ShowValue(m_Sy, m_Start.y);
  paramdlg::ShowValue(m_Ex, m_End.x);
  paramdlg::ShowValue(m_Ey, m_End.y);
  paramdlg::ShowValue(m_Depth, m_dDepth);
  paramdlg::ShowValue(m_Backoff, m_dBackoff);
  CheckDlgButton(921, m_bFold ? 1 : 0);
}

void CDartDlg::OnOK() { FocusView(m_pView); }

void CDartDlg::OnFold() {
  // A click on the check box is no change of text, so the flag is raised by hand; Save would
  // return at once without it.
  m_bChanged = true;
  Save();
}

// One handler for all fields: any edit reads every field again and writes the whole dart. The
// changed flag keeps a mere walk through the fields from doing so.
void CDartDlg::Save() {
  if (!m_bChanged || !m_pEnt) return;
  m_bChanged = false;
  // Taken before the depth, which is worked out from it. Raising the backoff from 0.5 to 1 under a
  // shown depth of 3.5 thus shortens the dart's own depth from 3 to 2.5.
  if (attrbar::Take(m_Backoff, m_dBackoff, 0, 1000)) {
    m_pEnt->SetBackoffDepth(m_dBackoff);
    m_pEnt->UpdateAnchorPt();
  }
  // The shown depth runs to the apex: the dart's own depth is that less the backoff.
  attrbar::Take(m_Depth, m_dDepth, 0, 1000);
  // Set even when the depth field was refused, as the backoff may have changed. A backoff larger
  // than the shown depth gives 0, not a negative depth.
  m_pEnt->SetDepth(std::max(0.0, m_dDepth - m_dBackoff));
  m_pEnt->UpdateFoldPt();
  // The single bar is needed: it reads both fields in every case, while a double one would skip y
  // whenever x was accepted. One good coordinate is enough to set the point.
  if (attrbar::Take(m_Sx, m_Start.x, -kCoord, kCoord) | attrbar::Take(m_Sy, m_Start.y, -kCoord, kCoord))
    m_pEnt->SetStartPt(m_Start);
  if (attrbar::Take(m_Ex, m_End.x, -kCoord, kCoord) | attrbar::Take(m_Ey, m_End.y, -kCoord, kCoord))
    m_pEnt->SetEndPt(m_End);
  m_bFold = IsDlgButtonChecked(921) != 0;
  m_pEnt->SetFoldDir(m_bFold);
  // The view is asked to repaint, where the other bars erase and redraw the element themselves.
  if (m_pView) m_pView->GetHost().Invalidate();
  LoadEntity();
  m_bChanged = false;
}

BEGIN_MESSAGE_MAP(CDartDlg, CPosEDlg)
  ON_EN_CHANGE(941, OnChange)
  ON_EN_CHANGE(942, OnChange)
  ON_EN_CHANGE(945, OnChange)
  ON_EN_CHANGE(946, OnChange)
  ON_EN_CHANGE(947, OnChange)
  ON_EN_CHANGE(948, OnChange)
  ON_EN_KILLFOCUS(941, Save)
  ON_EN_KILLFOCUS(942, Save)
  ON_EN_KILLFOCUS(945, Save)
  ON_EN_KILLFOCUS(946, Save)
  ON_EN_KILLFOCUS(947, Save)
  ON_EN_KILLFOCUS(948, Save)
  ON_BN_CLICKED(921, OnFold)
END_MESSAGE_MAP()
