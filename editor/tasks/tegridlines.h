// A grid of lines over the view's window: vertical lines spacing x apart and horizontal
// lines spacing y apart, at odd multiples of half the spacing from the drawing origin.
// A spacing of 0 leaves that direction out; a spacing so fine that the grid would hold
// more than MAX_LINES lines is refused with a message.
#pragma once

#include "editor/tenew.h"
#include "geometry/point2d.h"
#include "platform/carray.h"

class TEGridLines : public TENew {
  DECLARE_DYNAMIC(TEGridLines)
 public:
  static constexpr int ID = 32838;
  static constexpr long MAX_LINES = 10000;

  // halfExtents: the drawing position of the middle of the view's window.
  TEGridLines(double spacingX, double spacingY, const point2d& halfExtents, ColorDC* dc, UINT mode,
              EPattern* pattern);
  // Frees the lines while they are out of the pattern.
  ~TEGridLines() override;

  bool Confirm() override;
  bool Continue(UINT flags, CPoint& point) override;
  // False when no line was made.
  bool End() override;
  CString GetDescription() override { return CString("Grid Lines"); }
  int GetTaskID() override { return ID; }
  bool InMode() override { return false; }
  void Undo(CDocument* doc) override;
  void Redo(CDocument* doc) override;

  // How many lines the grid would have (the vertical ones, then the horizontal ones
  // added), without making them.
  long CountLines() const;

 private:
  // The highest line's place: the largest odd multiple of half the spacing below the
  // extent (half the spacing when even the second is beyond it).
  static double FirstPlace(double spacing, double extent);
  void AddLine(const point2d& a, const point2d& b);

  double m_dSpacingX;
  double m_dSpacingY;
  point2d m_HalfExtents;
  point2d m_LineStart;
  point2d m_LineEnd;
  CPtrArray m_Lines;  // their nodes in the pattern
  bool m_bOut = false;
  bool m_bStepped = false;
};
