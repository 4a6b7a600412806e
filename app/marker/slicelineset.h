// The vertical lines the slicer cuts a pattern along: their places and locks, the
// default spacing, how a dragged line pushes and pulls its neighbours between the
// locked ones, their exclusive-or drawing, and the slicer's settings (section
// "Slicer") that the set-up dialog edits. Places are inches, ascending from the
// pattern's left edge to its right edge; the first and last lines are always locked.
#pragma once

#include <vector>

#include "geometry/point2d.h"
#include "platform/cstring.h"
#include "platform/types.h"

class ColorDC;
class EPattern;

class CSliceLineSet {
 public:
  // The settings' defaults, inches.
  static constexpr double kDefaultSpacing = 60.0;
  static constexpr double kDefaultMinSlice = 1.0;
  static constexpr double kDefaultMaxSlice = 999.0;
  static constexpr double kDefaultSeamWidth = 1.0;
  static constexpr double kDefaultDupDistance = 0.5;
  // Placement of a cut's label and the plot type of its side.
  enum Placement { PLACE_CENTER = 0, PLACE_TOP = 1, PLACE_BOTTOM = 2 };
  enum SidePlot { SIDE_PLOT = 0, SIDE_CUT = 1, SIDE_REFERENCE = 2 };
  // A line is picked within this many device units.
  static constexpr int kPickDistance = 4;

  // The settings are read from the profile.
  CSliceLineSet();

  void LoadSlicerSettings();
  void SaveSlicerSettings() const;

  // The working pattern (not owned); its elements give the box and the snap points.
  void Bind(EPattern* pattern) { m_pPattern = pattern; }
  EPattern* GetPattern() const { return m_pPattern; }

  // Lines at the default spacing over the pattern's element box.
  void ResetSpacing();
  // From the selected interior line to the right edge (right) or to the left edge.
  void RespaceFrom(bool right);

  // Selects the line nearest to the device x (client units) when it lies within
  // kPickDistance; otherwise the selection is cleared. True when one was selected.
  bool PickLine(ColorDC& dc, int deviceX);
  bool IsLocked(int index) const;
  void ChangeLock(ColorDC& dc, int index, bool lock);
  void SelectLine(ColorDC& dc, int index);
  int LockedAfter(int index) const;
  int LockedBefore(int index) const;
  // One drag step of the selected line by dx inches (the mouse at mouse, inches):
  // Shift (4) is the free mode that removes and inserts lines, Control (8) snaps to
  // the pattern's points. False when a limit stopped the line.
  bool DragLine(const point2d& mouse, double dx, UINT flags, ColorDC& dc);
  // The snap distance becomes the elements' snap distance in inches; no marker.
  void BeginDrag(ColorDC& dc);
  void HideSnapMarker(ColorDC& dc);
  void DrawAll(ColorDC& dc);
  // Exclusive-or: drawing a line twice takes it away.
  void DrawLine(ColorDC& dc, int index);

  // The lines.
  int Count() const { return static_cast<int>(m_Positions.size()); }
  double Position(int index) const { return m_Positions[static_cast<size_t>(index)]; }
  const std::vector<double>& Positions() const { return m_Positions; }
  int GetSelected() const { return m_nSelected; }
  // Replaces the lines (places ascending, locks alongside); nothing is drawn.
  void SetLines(const std::vector<double>& positions, const std::vector<BYTE>& locks);
  // Whether the selection is an interior line, as the lock and respacing commands need.
  bool InteriorSelected() const { return m_nSelected > 0 && m_nSelected < Count() - 1; }

  point2d m_BoxMin{-1.0, -1.0};
  point2d m_BoxMax{1.0, 1.0};

  // The settings.
  double m_dSpacing = kDefaultSpacing;
  double m_dMinSlice = kDefaultMinSlice;
  double m_dMaxSlice = kDefaultMaxSlice;
  int m_bRemoveDups = 0;
  double m_dDupDistance = kDefaultDupDistance;
  int m_bLeftAddName = 0;
  int m_nLeftPlacement = PLACE_CENTER;
  int m_nLeftPlotType = SIDE_PLOT;
  CString m_strLeftLabel = " ";
  double m_dLeftSeamWidth = kDefaultSeamWidth;
  int m_bRightAddName = 0;
  int m_nRightPlacement = PLACE_CENTER;
  int m_nRightPlotType = SIDE_PLOT;
  CString m_strRightLabel = " ";
  double m_dRightSeamWidth = kDefaultSeamWidth;
  // 1 cut, 2 reference.
  WORD m_wSlicePlotType = 1;

 private:
  void Insert(int index, double x, bool locked);
  void Remove(int index);
  void Add(double x, bool locked) { Insert(Count(), x, locked); }
  // Erases, moves and draws one line.
  void MoveLine(ColorDC& dc, int index, double x);
  void ShowSnapMarker(ColorDC& dc, const point2d& at);
  // The device rows the lines run between.
  void LineRows(ColorDC& dc, int& top, int& bottom) const;

  EPattern* m_pPattern = nullptr;
  std::vector<BYTE> m_Locks;
  std::vector<double> m_Positions;
  int m_nSelected = -1;
  int m_bFreeMode = 0;
  point2d m_SnapPt{0.0, 0.0};
  double m_dSnapRadius = 1.0;
  int m_bSnapShown = 0;
};
