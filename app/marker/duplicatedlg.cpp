/*
 * Works out what the duplicate dialog shows and enables, without touching a window. Each event
 * updates the public fields and the one stored State, recomputes the quota text and the Duplicate
 * button through SetQuotaText, and returns a copy of that State. OnOK checks the entry last.
 */
#include "app/marker/duplicatedlg.h"

#include <algorithm>
#include <cmath>

#include "model/units.h"
#include "platform/cformat.h"

namespace {

constexpr double kFactorLimit = 1000000.0;
constexpr double kShownLimit = 9999.0;

CString Text(const char* fmt, int n) { return CString(cformat::Format(fmt, n)); }

}  // namespace

CDuplicateCopyDlgData::State CDuplicateCopyDlgData::OnOpen() {
  // The counts are not reset when the mode changes later, so switching back to the array keeps
  // them.
  rows = columns = 1;
  return OnMakeSingleCopy();
}

CDuplicateCopyDlgData::State CDuplicateCopyDlgData::OnMakeSingleCopy() {
  m_State.xEnabled = m_State.yEnabled = true;
  m_State.rowsEnabled = m_State.columnsEnabled = false;
  m_State.focus = IDC_X_FACTOR;
  m_State.selectFocusText = false;
  fillArray = false;
  SetQuotaText(Quota::Single);
  return m_State;
}

CDuplicateCopyDlgData::State CDuplicateCopyDlgData::OnFillArray() {
  m_State.xEnabled = m_State.yEnabled = false;
  m_State.rowsEnabled = m_State.columnsEnabled = true;
  m_State.focus = IDC_ROWS;
  m_State.selectFocusText = true;
  fillArray = true;
  SetQuotaText(Quota::ArrayColumns);
  return m_State;
}

CDuplicateCopyDlgData::State CDuplicateCopyDlgData::OnRowsChanged(int n) {
  rows = n;
  SetQuotaText(Quota::ArrayRows);
  return m_State;
}

CDuplicateCopyDlgData::State CDuplicateCopyDlgData::OnColumnsChanged(int n) {
  columns = n;
  SetQuotaText(Quota::ArrayColumns);
  return m_State;
}

void CDuplicateCopyDlgData::SetQuotaText(Quota kind) {
  const int q = copiesToMeetQuota;
  const int n = rows * columns;
  CString& text = m_State.quotaText;
  bool& enable = m_State.duplicateEnabled;
  // An unenforced quota never blocks duplicating, whatever the counts are.
  if (!quotaEnforced) {
    text = " ";
    enable = true;
    return;
  }
  switch (kind) {
    case Quota::Single:
      if (q <= 0) {
        text = "Copy quota has been met.";
        enable = false;
      } else {
        text = Text(q == 1 ? "%d copy will meet quota." : "%d copies will meet quota.", q);
        enable = true;
      }
      return;
    case Quota::ArrayColumns:
      // With 3 rows, 4 columns and 10 copies left, n is 12: the text reports 2 too many and the
      // button is disabled. Having none left with a 1 by 1 array also counts as exceeding, by 1;
      // the "met" text needs a product of 0 or less.
      if (n > q) {
        text = Text(n - q == 1 ? "Exceeds quota by %d copy." : "Exceeds quota by %d copies.", n - q);
        enable = false;
      } else if (q != 0) {
        text = Text("%d copies will meet quota.", q);
        enable = true;
      } else {
        text = "Copy quota has been met.";
        enable = false;
      }
      return;
    case Quota::ArrayRows:
      // The tests run in another order than for columns but enable the button in the same cases.
      if (q >= n && q != 0) {
        text = Text("%d copies will meet quota.", q);
        enable = true;
      } else if (n > q) {
        text = Text("Exceeds quota by %d copies.", n - q);
        enable = false;
      } else {
        text = "Copy quota has been met.";
        enable = false;
      }
      return;
  }
}

double CDuplicateCopyDlgData::LimitFactor(double inches) {
  // Tested first because clamp would pass NaN through; infinities become the limit.
  if (std::isnan(inches)) return 0.0;
  return std::clamp(inches, -kFactorLimit, kFactorLimit);
}

bool CDuplicateCopyDlgData::OnOK(const CUnits& units, int showPresetChecked, CString* message) {
  const double shown = units.InchesTo(xFactor);
  // Written as a negated range so that NaN, which fails both comparisons, is refused too. Exactly
  // 9999 passes.
  if (!(shown >= -kShownLimit && shown <= kShownLimit)) {
    if (message) *message = "Please enter a number between -9999 and 9999.";
    return false;
  }
  // Stored only once the entry is accepted, so a refused OK leaves the caller's setting alone.
  showPreset = showPresetChecked;
  return true;
}
