/*
 * Shows the state of the active editor in one status bar whose panes are laid out anew for each
 * editor. The Activate methods describe a layout as a table and pass it to Switch, which rebuilds
 * the panes. The setters format a value and send it through Show, which measures the text and
 * writes it to the pane found through m_Index. Several setters share a pane, so the last call
 * wins. The location text is saved when an editor layout comes in and put back with the main one.
 */
#include "controls/krstatusbar.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "geometry/geomdefs.h"
#include "model/task.h"
#include "platform/cmdtarget.h"
#include "platform/qt/frame.h"

IMPLEMENT_DYNAMIC(CKRStatusBar, CStatusBar)

namespace {

constexpr UINT B = SBPS_NORMAL;     // bordered
constexpr UINT P = SBPS_NOBORDERS;  // plain
constexpr UINT PD = SBPS_NOBORDERS | SBPS_DISABLED;
constexpr char kDegreeSign = static_cast<char>(0xB0);

// The longest texts the setters put in the panes: a name, a count, an angle, a length
// of seven digits, an efficiency and a location.
constexpr const char* kName = "Multiple Selection";
constexpr const char* kCount = "9999/9999";
constexpr const char* kAngle = " -359.9\xB0";
constexpr const char* kLength = "9999.999";
constexpr const char* kEfficiency = "100.0%";
constexpr const char* kLocation = "-9999.999,-9999.999";

}  // namespace

CKRStatusBar::CKRStatusBar() {
  m_szText[0] = '\0';
  SetIndicatorIndicies(kPanes);
}

void CKRStatusBar::SetIndicatorIndicies(int count) {
  for (int i = 0; i < kPanes; ++i) {
    // An index beyond count falls back to pane 0, so m_Index always names an existing pane. The
    // measured sizes belong to the old layout and are cleared.
    m_Index[i] = i < count ? i : 0;
    m_Sizes[i] = CSize();
  }
}

void CKRStatusBar::GetTextBox(const char* text, CSize& size) { size = MeasureText(text); }

void CKRStatusBar::PreserveMouseLoc() {
  m_strSavedLocation = GetPaneText(m_Index[ind_location]);
  m_bLocationSaved = true;
}

void CKRStatusBar::RestoreMouseLoc() {
  // Each saved text is restored once; activating the main layout again without an editor in
  // between leaves the pane alone.
  if (!m_bLocationSaved) return;
  SetPaneText(m_Index[ind_location], m_strSavedLocation);
  m_bLocationSaved = false;
}

BOOL CKRStatusBar::Switch(const UINT* ids, const PaneSpec* specs, int count, bool main) {
  // The location must be read before SetIndicators replaces the panes and their texts, and for the
  // same reason it can be restored only after the new ones are set up.
  if (!main) PreserveMouseLoc();
  const BOOL set = SetIndicators(ids, kPanes);
  SetIndicatorIndicies(kPanes);
  for (int i = 0; i < count; ++i) {
    const PaneSpec& spec = specs[i];
    int width = spec.width;
    // The table gives a minimum width: 90 becomes 110 if the longest text measures 110 in the
    // current font. Without a longest text, the one the pane was just created with is measured. A
    // width of 0 is left alone, which keeps an unused pane closed.
    if (width > 0) {
      const CString longest = spec.longest ? CString(spec.longest) : GetPaneText(m_Index[spec.pane]);
      width = std::max<int>(width, MeasureText(longest).cx);
    }
    // This also sets the pane's id, which can differ from the one it was created with: pane 4 of
    // the edit layout is created from 1261 and ends up as 1266.
    SetPaneInfo(m_Index[spec.pane], spec.id, spec.style, width);
  }
  if (main) RestoreMouseLoc();
  // The widths have changed, so the frame has to lay out its bars again.
  if (CFrameWnd* frame = GetDockingFrame()) frame->RecalcLayout();
  return main ? set : TRUE;
}

BOOL CKRStatusBar::ActivateMainIndicators() {
  static const UINT ids[kPanes] = {0, 1263, 1264, 1265, 1266, 1267, 1261, 1251, 1268, 1269, 192};
  static const PaneSpec specs[] = {{1, 1263, B, 90, kName},       {2, 1264, P, 37},
                                   {3, 1265, B, 50, kCount},      {4, 1266, P, 20},
                                   {5, 1267, B, 40, kAngle},      {6, 1261, P, 20},
                                   {7, 1251, B, 50, kLength},     {8, 1268, P, 22},
                                   {9, 1269, B, 32, kEfficiency}, {10, 192, B, 100, kLocation}};
  return Switch(ids, specs, 10, true);
}

BOOL CKRStatusBar::ActivateEditIndicators() {
  static const UINT ids[kPanes] = {0, 1263, 1260, 1250, 1261, 1251, 346, 345, 344, 343, 192};
  static const PaneSpec specs[] = {{1, 1263, B, 90, kName},  {2, 1260, P, 32}, {3, 1250, B, 17, "9999"},
                                   {4, 1266, P, 20},         {5, 1251, B, 45, kLength}, {6, 346, P, 35},
                                   {7, 345, B, 45, kLength}, {8, 344, P, 35}, {9, 343, B, 45, kLength},
                                   {10, 192, B, 100, kLocation}};
  return Switch(ids, specs, 10, false);
}

BOOL CKRStatusBar::ActivateFitIndicators() {
  static const UINT ids[kPanes] = {0, 1263, 0, 0, 1261, 1251, 0, 0, 0, 0, 192};
  // Unused panes are kept at width 0 rather than left out, so that a pane's index means the same
  // place in each layout.
  static const PaneSpec specs[] = {{1, 1263, B, 90, kName}, {2, 0, P, 0},  {3, 0, P, 0},  {4, 1259, P, 28},
                                   {5, 1251, B, 45, kLength}, {6, 0, PD, 0}, {7, 0, PD, 0}, {8, 0, PD, 0},
                                   {9, 0, PD, 0},    {10, 192, B, 100, kLocation}};
  return Switch(ids, specs, 10, false);
}

BOOL CKRStatusBar::ActivateGraderIndicators() {
  static const UINT ids[kPanes] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  // With no longest text given, pane 1 is at least 120 wide, or as wide as its own initial text.
  static const PaneSpec specs[] = {{1, 0, B, 120}, {2, 0, P, 0}, {3, 0, P, 0}, {4, 0, P, 0}, {5, 0, P, 0},
                                   {6, 0, P, 0},   {7, 0, P, 0}, {8, 0, P, 0}, {9, 0, P, 0}, {10, 0, P, 0}};
  return Switch(ids, specs, 10, false);
}

BOOL CKRStatusBar::ActivateSlicerIndicators() {
  static const UINT ids[kPanes] = {0, 0, 0, 0, 708, 709, 701, 702, 703, 704, 1270};
  // Panes 5 and 7 have no entry and keep what SetIndicators gave them; the count passed to Switch
  // is that of the entries, not of the panes.
  static const PaneSpec specs[] = {{1, 0, P, 0},    {2, 0, P, 0},    {3, 0, P, 0},   {4, 708, P, 37},
                                   {6, 701, P, 60}, {8, 703, P, 40}, {9, 704, B, 35}, {10, 1270, P, 5}};
  return Switch(ids, specs, 8, false);
}

BOOL CKRStatusBar::ActivateDigitizerIndicators() {
  static const UINT ids[kPanes] = {0, 0, 0, 0, 0, 192, 344, 343, 346, 345, 1270};
  static const PaneSpec specs[] = {{1, 0, P, 0},    {2, 0, P, 0},    {3, 0, P, 0},
                                   {4, 0, P, 0},    {6, 344, P, 37}, {8, 346, P, 60},
                                   {10, 1270, P, 5}};
  return Switch(ids, specs, 7, false);
}

void CKRStatusBar::UpdatePane(ind_id pane, CCmdUI* ui) {
  // m_szText is one buffer for all panes and holds the text of the last Show, so call this right
  // after the setter of the same pane.
  GetTextBox(m_szText, m_Sizes[pane]);
  if (ui) ui->SetText(m_szText);
}

void CKRStatusBar::Show(ind_id pane, const char* text) {
  std::strncpy(m_szText, text ? text : "", kTextMax);
  // strncpy writes no terminator when the text fills the limit, so it is added here; longer texts
  // are cut and a null one shows as empty.
  m_szText[kTextMax] = '\0';
  GetTextBox(m_szText, m_Sizes[pane]);
  SetPaneText(m_Index[pane], m_szText);
}

void CKRStatusBar::UpdateCurrentLocation(point2d location) {
  CString s;
  s.Format("%.3f,%.3f", CTaskManager::Units.InchesTo(location.x), CTaskManager::Units.InchesTo(location.y));
  Show(ind_location, s);
}

void CKRStatusBar::SetPatternName(CString name) { Show(ind_pattern, name); }

void CKRStatusBar::SetCopyCount(int placed, int required) {
  CString s;
  // With both counts zero the pane is blank; 0 placed of 5 still shows as 0/5.
  if (placed != 0 || required != 0) s.Format("%d/%d", placed, required);
  Show(ind_copies, s);
}

void CKRStatusBar::SetSelected(int count) {
  CString s;
  s.Format("%d", count);
  Show(ind_copies, s);
}

void CKRStatusBar::SetNestLength(point2d* length) {
  // Null leaves the old text standing. Only the x extent is shown, converted from inches.
  if (!length) return;
  CString s;
  s.Format("%.3f", CTaskManager::Units.InchesTo(length->x));
  Show(ind_length, s);
}

void CKRStatusBar::SetEfficiency(double efficiency, int notAvailable) {
  CString s;
  // A missing value takes precedence over the number; otherwise a negative efficiency is the
  // signal for OOB.
  if (notAvailable) s = "N/A";
  else if (efficiency >= 0) s.Format("%.1f%%", efficiency);
  else s = "OOB";
  Show(ind_efficiency, s);
}

void CKRStatusBar::SetLength(double length) {
  CString s;
  // This goes into the rotation pane and is printed as given, unlike SetNestLength, so the caller
  // must already have converted it to the user's unit.
  s.Format("%.3f", length);
  Show(ind_rotation, s);
}

void CKRStatusBar::SetRotation(angle rotation, int show) {
  CString s(" ");
  if (show) {
    // The angle is brought to within one turn either way by steps of two turns, so the sign can
    // change: 7 radians becomes -5.566 and shows as -318.9 degrees. A step twice the limit cannot
    // overshoot the other bound, so the two loops do not undo each other.
    double r = ReduceTurns(rotation.rads, 12.56637061436);
    while (r > 6.28318530718) r -= 12.56637061436;
    while (r < -6.28318530718) r += 12.56637061436;
    s.Format(" %.1f", r * 57.29577951308);
    s += kDegreeSign;
    if (s.GetLength() > 20) s = s.Left(20);
  }
  Show(ind_rotation, s);
}

// Shares its pane with the nest length, as SetRWidth does with the efficiency.
void CKRStatusBar::SetLWidth(CString text) { Show(ind_length, text); }

void CKRStatusBar::SetRWidth(CString text) { Show(ind_efficiency, text); }

void CKRStatusBar::ResizePane(ind_id pane) {
  const int index = m_Index[pane];
  // The width is that of the last text shown in the pane, so call this after a setter; a change of
  // layout resets it to 0. The pane keeps its id but becomes bordered.
  SetPaneInfo(index, GetItemID(index), SBPS_NORMAL, m_Sizes[pane].cx);
}
