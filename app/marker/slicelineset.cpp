/*
 * Keeps the lines at which a pattern is sliced as two parallel lists, places and locks, whose
 * first and last entries are the pattern's edges. Profile settings supply the spacing and the
 * slice limits, the spacing methods lay lines out from them, and a drag moves the selected line
 * while its neighbours give way up to the nearest locked ones. Lines and snap marker are drawn
 * with an XOR pen, so drawing twice in the same state erases: each visible change draws once
 * before and once after.
 */
#include "app/marker/slicelineset.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "entities/entity.h"
#include "entities/entitylist.h"
#include "geometry/colordc.h"
#include "geometry/tfm2d.h"
#include "model/epattern.h"
#include "platform/settings.h"

namespace {

constexpr const char* kSection = "Slicer";
// The set-up dialog's limits, which the profile's values are held to as well: a
// spacing of 0 read from a damaged profile would never reach the right edge.
constexpr double kLowestMinSlice = 1.0;
constexpr double kHighestMaxSlice = 1800.0;
// Places that differ by less than this are the same place: a line pulled onto its
// locked neighbour lands on it even when the sum of place and minimum rounds.
constexpr double kSamePlace = 1e-9;

double ReadNumber(const char* key, const char* def) { return std::atof(GetProfileString(kSection, key, def).c_str()); }

void WriteNumber(const char* key, double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%g", value);
  WriteProfileString(kSection, key, text);
}

double Within(double v, double lo, double hi) {
  // Infinity also gives the lower limit, not the upper. The clamp needs lo no greater than hi.
  if (!std::isfinite(v)) return lo;
  return std::clamp(v, lo, hi);
}

// The mask makes a negative number large before the cap: -1 becomes 65535 and then 2, whereas a
// placement of -1 becomes 0.
int SidePlotType(const char* key) { return std::min(GetProfileInt(kSection, key, 0) & 0xFFFF, 2); }
int ReadPlacement(const char* key) { return std::clamp(GetProfileInt(kSection, key, 0), 0, 2); }

}  // namespace

CSliceLineSet::CSliceLineSet() { LoadSlicerSettings(); }

void CSliceLineSet::LoadSlicerSettings() {
  char def[32];
  std::snprintf(def, sizeof def, "%g", kDefaultSpacing);
  m_dSpacing = ReadNumber("default slice", def);
  std::snprintf(def, sizeof def, "%g", kDefaultMinSlice);
  m_dMinSlice = ReadNumber("min slice", def);
  std::snprintf(def, sizeof def, "%g", kDefaultMaxSlice);
  m_dMaxSlice = ReadNumber("max slice", def);
  // The order matters, as each limit relies on the one before: stored values of minimum 40,
  // maximum 30 and spacing 50 all end up as 40.
  m_dMinSlice = Within(m_dMinSlice, kLowestMinSlice, kHighestMaxSlice);
  m_dMaxSlice = Within(m_dMaxSlice, m_dMinSlice, kHighestMaxSlice);
  m_dSpacing = Within(m_dSpacing, m_dMinSlice, m_dMaxSlice);
  m_dLeftSeamWidth = ReadNumber("L seam width", "1");
  m_dRightSeamWidth = ReadNumber("R seam width", "1");
  // Seam widths are only required to be finite; zero and negative numbers are kept as read.
  if (!std::isfinite(m_dLeftSeamWidth)) m_dLeftSeamWidth = kDefaultSeamWidth;
  if (!std::isfinite(m_dRightSeamWidth)) m_dRightSeamWidth = kDefaultSeamWidth;
  m_wSlicePlotType = static_cast<WORD>(GetProfileInt(kSection, "slice plot type", 1) & 0xFFFF);
  m_nRightPlotType = SidePlotType("R text plot type");
  m_nRightPlacement = ReadPlacement("R text placement");
  m_bRightAddName = GetProfileInt(kSection, "R add name", 0);
  m_nLeftPlotType = SidePlotType("L text plot type");
  m_nLeftPlacement = ReadPlacement("L text placement");
  m_bLeftAddName = GetProfileInt(kSection, "L add name", 0);
  m_bRemoveDups = GetProfileInt(kSection, "remove dup lines", 0);
  m_dDupDistance = Within(ReadNumber("duplicate line distance", "0.5"), 0.1, 1.0);
}

void CSliceLineSet::SaveSlicerSettings() const {
  WriteNumber("default slice", m_dSpacing);
  WriteNumber("min slice", m_dMinSlice);
  WriteNumber("max slice", m_dMaxSlice);
  WriteNumber("L seam width", m_dLeftSeamWidth);
  WriteNumber("R seam width", m_dRightSeamWidth);
  WriteProfileInt(kSection, "slice plot type", m_wSlicePlotType);
  // Written for the tools that read the profile; the slicer itself never reads them.
  WriteProfileInt(kSection, "Left PlotType", m_nLeftPlotType);
  WriteProfileInt(kSection, "Right PlotType", m_nRightPlotType);
  WriteProfileInt(kSection, "R text plot type", m_nRightPlotType);
  WriteProfileInt(kSection, "R text placement", m_nRightPlacement);
  WriteProfileInt(kSection, "R add name", m_bRightAddName);
  WriteProfileInt(kSection, "L text plot type", m_nLeftPlotType);
  WriteProfileInt(kSection, "L text placement", m_nLeftPlacement);
  WriteProfileInt(kSection, "L add name", m_bLeftAddName);
  WriteProfileInt(kSection, "remove dup lines", m_bRemoveDups);
  WriteNumber("duplicate line distance", m_dDupDistance);
}

// The lines

void CSliceLineSet::Insert(int index, double x, bool locked) {
  // Both lists change at the same index so they stay equally long. The selection is not adjusted
  // here; a caller that shifts the selected line must do it, and the same holds for Remove.
  m_Positions.insert(m_Positions.begin() + index, x);
  m_Locks.insert(m_Locks.begin() + index, locked ? 1 : 0);
}

void CSliceLineSet::Remove(int index) {
  m_Positions.erase(m_Positions.begin() + index);
  m_Locks.erase(m_Locks.begin() + index);
}

void CSliceLineSet::SetLines(const std::vector<double>& positions, const std::vector<BYTE>& locks) {
  m_Positions = positions;
  m_Locks = locks;
  // Places without a lock entry become unlocked, and surplus locks are dropped.
  m_Locks.resize(m_Positions.size(), 0);
  m_nSelected = -1;
}

void CSliceLineSet::ResetSpacing() {
  m_nSelected = -1;
  // Without a pattern the box from earlier is used again.
  if (m_pPattern) m_pPattern->GetEntList().MinMaxPts(m_BoxMin, m_BoxMax, false);
  m_Positions.clear();
  m_Locks.clear();
  Add(m_BoxMin.x, true);
  // A line is added only if a minimum slice still fits behind it. With a box from 0 to 100,
  // spacing 30 and minimum 20, lines come at 30 and 60 and the last slice is 40 wide; a line at 90
  // would leave only 10.
  for (double x = m_BoxMin.x; x <= m_BoxMax.x - (m_dSpacing + m_dMinSlice);) {
    x += m_dSpacing;
    Add(x, false);
  }
  Add(m_BoxMax.x, true);
}

void CSliceLineSet::RespaceFrom(bool right) {
  if (!InteriorSelected()) return;
  const int k = m_nSelected;
  if (right) {
    // The selected line and everything left of it stay; the rest is laid out anew up to the right
    // edge.
    m_Positions.resize(static_cast<size_t>(k) + 1);
    m_Locks.resize(static_cast<size_t>(k) + 1);
    for (double x = m_Positions[static_cast<size_t>(k)]; m_BoxMax.x - (m_dMinSlice + m_dSpacing) >= x;) {
      x += m_dSpacing;
      Add(x, false);
    }
    Add(m_BoxMax.x, true);
    return;
  }
  // Removing downwards keeps the remaining indices valid and leaves the selected line at index 1.
  for (int i = k - 1; i >= 1; --i) Remove(i);
  m_nSelected = 1;
  // New lines are laid from right to left, each inserted at 1, so the selected index grows with
  // them. With the line at 70, spacing 30, minimum 20 and the edge at 0, only 40 is added, as 10
  // is too close to the edge.
  for (double x = m_Positions[1] - m_dSpacing; x >= m_BoxMin.x + m_dMinSlice; x -= m_dSpacing) {
    Insert(1, x, false);
    ++m_nSelected;
  }
}

// Locks and selection

bool CSliceLineSet::IsLocked(int index) const {
  // The edges count as locked whatever is stored for them, which gives the searches for locked
  // neighbours a guaranteed stop.
  if (index == 0 || index == Count() - 1) return true;
  return index > 0 && index < Count() && m_Locks[static_cast<size_t>(index)] != 0;
}

void CSliceLineSet::ChangeLock(ColorDC& dc, int index, bool lock) {
  if (index <= 0 || index >= Count() - 1) return;
  if ((m_Locks[static_cast<size_t>(index)] != 0) == lock) return;
  // The colour and the padlock depend on the lock, so the line has to be erased before the flag
  // changes.
  DrawLine(dc, index);
  m_Locks[static_cast<size_t>(index)] = lock ? 1 : 0;
  DrawLine(dc, index);
}

int CSliceLineSet::LockedAfter(int index) const {
  for (int i = index + 1; i < Count(); ++i)
    if (IsLocked(i)) return i;
  return Count() - 1;
}

int CSliceLineSet::LockedBefore(int index) const {
  for (int i = index - 1; i > 0; --i)
    if (IsLocked(i)) return i;
  return 0;
}

bool CSliceLineSet::PickLine(ColorDC& dc, int deviceX) {
  tfm2d* tfm = dc.GetTfm();
  int best = -1;
  long bestDistance = 0;
  if (tfm) {
    // Measured on the screen: the line's place rounds as it is drawn.
    const long x = deviceX - dc.GetOrigin().x;
    for (int i = 0; i < Count(); ++i) {
      const long d = std::labs(tfm->P2P(point2d(Position(i), 0.0)).x - x);
      // Of two lines equally far away the one with the lower index wins, because only a smaller
      // distance replaces it.
      if (best < 0 || d < bestDistance) {
        best = i;
        bestDistance = d;
      }
    }
    if (bestDistance > kPickDistance) best = -1;
  }
  // A click too far from every line passes -1 and so clears the selection.
  SelectLine(dc, best);
  return best >= 0;
}

void CSliceLineSet::SelectLine(ColorDC& dc, int index) {
  if (index == m_nSelected) return;
  const int old = m_nSelected;
  auto valid = [this](int i) { return i >= 0 && i < Count(); };
  // Each line is taken away in its old colour and drawn again in its new one.
  if (valid(old)) DrawLine(dc, old);
  if (valid(index)) DrawLine(dc, index);
  m_nSelected = valid(index) ? index : -1;
  if (valid(old)) DrawLine(dc, old);
  if (valid(index)) DrawLine(dc, index);
}

// Dragging

void CSliceLineSet::BeginDrag(ColorDC& dc) {
  tfm2d* tfm = dc.GetTfm();
  // The radius is set once for the whole drag, so this must run before DragLine.
  m_dSnapRadius = tfm ? tfm->D2D(CEntityList::SNAP_TO_DIST) : 1.0;
  m_bSnapShown = 0;
}

void CSliceLineSet::ShowSnapMarker(ColorDC& dc, const point2d& at) {
  if (!dc.IsDCValid()) return;
  const int rop = dc.SetROP2(R2_XORPEN);
  dc.ShowControl(at);
  dc.SetROP2(rop);
}

void CSliceLineSet::HideSnapMarker(ColorDC& dc) {
  if (!m_bSnapShown) return;
  // m_SnapPt must still be the point the marker was drawn at, or the second drawing would add a
  // marker instead of erasing one.
  ShowSnapMarker(dc, m_SnapPt);
  m_bSnapShown = 0;
}

void CSliceLineSet::MoveLine(ColorDC& dc, int index, double x) {
  DrawLine(dc, index);
  m_Positions[static_cast<size_t>(index)] = x;
  DrawLine(dc, index);
}

bool CSliceLineSet::DragLine(const point2d& mouse, double d, UINT flags, ColorDC& dc) {
  // The result is true when the line went where it was asked, and false when a limit stopped it or
  // no movable line is selected.
  if (d == 0.0) return true;
  // k follows the dragged line through the insertions and removals below and becomes the selection
  // again at the end.
  int k = m_nSelected;
  if (k <= 0 || k >= Count() - 1 || IsLocked(k)) return false;
  m_bFreeMode = (flags & 4) ? 1 : 0;
  auto& x = m_Positions;
  const auto at = [](int i) { return static_cast<size_t>(i); };

  // Snapping to the pattern's points with Control.
  const bool wasShown = m_bSnapShown != 0;
  const point2d oldSnap = m_SnapPt;
  if (flags & 8) {
    point2d snap = wasShown ? m_SnapPt : point2d(x[at(k)], mouse.y);
    bool found = false;
    double best = 0.0;
    if (m_pPattern) {
      CEntityList& list = m_pPattern->GetEntList();
      for (POSITION pos = list.GetHeadPosition(); pos;) {
        entity* e = list.GetNextEntity(pos);
        if (!e) continue;
        for (int i = 0; i <= e->GetSnapBound(); ++i) {
          const point2d p = e->GetSnapPt(i);
          const double dist = p.DistanceTo(mouse);
          if (dist <= m_dSnapRadius && (!found || dist < best)) {
            found = true;
            best = dist;
            snap = p;
          }
        }
      }
    }
    if (found) {
      // The line already stands at this snap point, so moving the mouse within its radius changes
      // nothing.
      if (wasShown && snap == oldSnap) return true;
      if (wasShown) {
        ShowSnapMarker(dc, oldSnap);
        // A snapped line is taken to stand at the old snap point, so the step is measured from
        // there and not from the mouse.
        d = snap.x - oldSnap.x;
      } else {
        d = snap.x - x[at(k)];
      }
      m_SnapPt = snap;
      ShowSnapMarker(dc, snap);
      m_bSnapShown = 1;
    } else if (wasShown) {
      ShowSnapMarker(dc, oldSnap);
      m_bSnapShown = 0;
      // Leaving the snap brings the line back under the mouse: snapped at 50 with the mouse at 53,
      // it moves by 3.
      d = mouse.x - oldSnap.x;
    }
  } else if (wasShown) {
    d = mouse.x - m_SnapPt.x;
    HideSnapMarker(dc);
  }

  const double lo = m_dMinSlice, hi = m_dMaxSlice;
  const bool free = m_bFreeMode != 0;
  const double t = x[at(k)] + d;
  int n = LockedAfter(k);
  const int p = LockedBefore(k);
  bool limited = false;
  double now = t;
  const bool right = d >= 0.0;
  if (right) {
    // Outside free mode two limits apply: the lines up to the next locked one need a minimum slice
    // each, and those back to the previous locked one may be at most a maximum apart. With locked
    // lines at 0 and 100, one line between this and the right one, minimum 20 and maximum 50, the
    // limits are 60 and 50, so a drag to 70 stops at 50.
    const double g = free ? x[at(n)] - lo : std::min(x[at(n)] - (n - k) * lo, x[at(p)] + (k - p) * hi);
    if (g < t) {
      now = g;
      limited = true;
    }
  } else {
    const double g = free ? x[at(p)] + lo : std::max(x[at(p)] + (k - p) * lo, x[at(n)] - (n - k) * hi);
    if (g > t) {
      now = g;
      limited = true;
    }
  }
  if (free) {
    // In free mode a line one minimum away from a locked neighbour is put onto it, which marks it
    // for removal below: with a lock at 100 and minimum 20, a drag to 85 is held at 80 and then
    // set to 100.
    if (std::fabs(now - lo - x[at(p)]) < kSamePlace) {
      now = x[at(p)];
      limited = true;
    } else if (std::fabs(now + lo - x[at(n)]) < kSamePlace) {
      now = x[at(n)];
      limited = true;
    }
  }
  MoveLine(dc, k, now);

  // The neighbours keep between the minimum and the maximum slice of each other.
  const double ahead = right ? lo : hi, behind = right ? hi : lo;
  double s = now + ahead;
  for (int j = k + 1; j < n; ++j, s += ahead) {
    // The first line that already fits ends the chain. With this line at 50 and minimum 20, a
    // neighbour at 65 moves to 70, and one at 95 stays since it is past 90.
    if (right ? x[at(j)] >= s : x[at(j)] <= s) break;
    MoveLine(dc, j, s);
  }
  s = now - behind;
  for (int j = k - 1; j > p; --j, s -= behind) {
    if (right ? x[at(j)] >= s : x[at(j)] <= s) break;
    MoveLine(dc, j, s);
  }

  if (free) {
    if (right) {
      // Lines pushed onto the locked one go; the room left behind fills up again.
      while (n - 1 > p && x[at(n)] - lo < x[at(n - 1)]) {
        DrawLine(dc, n - 1);
        Remove(n - 1);
        --n;
      }
      // Fills the room at maximum distance, going back from the first line after the lock: with
      // the lock at 0, that line at 130, minimum 20 and maximum 50, lines come at 80 and 30.
      for (double v = x[at(p + 1)] - hi; v > x[at(p)] + lo; v -= hi) {
        Insert(p + 1, v, false);
        ++k;
        ++n;
        DrawLine(dc, p + 1);
      }
      // A gap still wider than the maximum is split one minimum from the lock: 65 becomes 20 and
      // 45.
      if (x[at(p)] + hi < x[at(p + 1)]) {
        Insert(p + 1, x[at(p)] + lo, false);
        ++k;
        ++n;
        DrawLine(dc, p + 1);
      }
    } else {
      while (p + 1 < n && x[at(p)] + lo > x[at(p + 1)]) {
        DrawLine(dc, p + 1);
        Remove(p + 1);
        // The removed line was at or before the dragged one, so k moves down along with n.
        --k;
        --n;
      }
      // The next place is taken from the line just inserted, which is now at n - 1.
      for (double v = x[at(n - 1)] + hi; v < x[at(n)] - lo; v = x[at(n - 1)] + hi) {
        Insert(n, v, false);
        DrawLine(dc, n);
        ++n;
      }
      if (x[at(n)] - hi > x[at(n - 1)]) {
        Insert(n, x[at(n)] - lo, false);
        DrawLine(dc, n);
        ++n;
      }
    }
  }
  // If the dragged line itself was removed, k now points at the locked line it was pushed onto.
  m_nSelected = std::clamp(k, 0, Count() - 1);
  return !limited;
}

// Drawing

void CSliceLineSet::LineRows(ColorDC& dc, int& top, int& bottom) const {
  tfm2d* tfm = dc.GetTfm();
  const CPoint a = tfm->P2P(point2d(0.0, m_BoxMax.y));
  const CPoint b = tfm->P2P(point2d(0.0, m_BoxMin.y));
  // Taking the lower and the higher row makes this work whichever way the transform runs in y; the
  // lines reach 5 units past the box.
  top = std::min(a.y, b.y) - 5;
  bottom = std::max(a.y, b.y) + 5;
}

void CSliceLineSet::DrawAll(ColorDC& dc) {
  for (int i = 0; i < Count(); ++i) DrawLine(dc, i);
}

void CSliceLineSet::DrawLine(ColorDC& dc, int index) {
  // LineRows uses the transform without a test, so it is checked here first.
  if (index < 0 || index >= Count() || !dc.IsDCValid() || !dc.GetTfm()) return;
  const bool selected = index == m_nSelected;
  const bool locked = IsLocked(index);
  COLORREF colour = locked ? RGB(210, 128, 128) : RGB(96, 160, 160);
  if (selected) colour = locked ? RGB(255, 196, 196) : RGB(190, 255, 255);
  CPen pen(PS_DASHDOTDOT, 1, colour);
  CPen* old = dc.SelectObject(&pen);
  // XOR lets a second identical call restore what was underneath, which every move and recolouring
  // relies on.
  const int rop = dc.SetROP2(R2_XORPEN);
  const int mode = dc.SetBkMode(TRANSPARENT);
  int top = 0, bottom = 0;
  LineRows(dc, top, bottom);
  const int x = dc.GetTfm()->P2P(point2d(Position(index), 0.0)).x;
  dc.Line(CPoint(x, top), CPoint(x, bottom));
  if (locked) {
    // A padlock, 15 units square, left of the line's top.
    const int l = x - 7, t = top - 20;
    const POINT body[5] = {{l, t + 6}, {l + 14, t + 6}, {l + 14, t + 14}, {l, t + 14}, {l, t + 6}};
    dc.Polyline(body, 5);
    const POINT shackle[4] = {{l + 3, t + 6}, {l + 3, t + 1}, {l + 11, t + 1}, {l + 11, t + 6}};
    dc.Polyline(shackle, 4);
  }
  dc.SetBkMode(mode);
  dc.SetROP2(rop);
  // The old pen must be back in the context before the local pen is destroyed on return.
  dc.SelectObject(old);
}
