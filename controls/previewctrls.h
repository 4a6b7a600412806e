// Small live pictures beside the fields of the cell dialogs: the cell diagram, fitted
// into the control with y upwards. The control paints through its own transform and
// drawing context, on the screen or on any device context given (a recorder in tests).
#pragma once

#include <memory>
#include <vector>

#include "geometry/colordc.h"
#include "geometry/point2d.h"
#include "geometry/tfm2d.h"
#include "platform/qt/widgetwnd.h"

class entity;
class ELine;

class CPreviewStatic : public CWidgetWnd {
  DECLARE_DYNAMIC(CPreviewStatic)
 public:
  CPreviewStatic();
  ~CPreviewStatic() override;
  // Takes over the custom area of that id in parent's table.
  BOOL CreateOver(CWidgetWnd* parent, int id);

  // Fits the box (inches) into a client area: each side at least 2 inches, 0.94 of the
  // tighter scale, y upwards, the box's centre on the area's centre.
  void Fit(point2d min, point2d max, const CRect& client);
  // One painting pass on dc: the background colour, then the picture.
  void Paint(CDC* dc, const CRect& client);

  tfm2d m_Tfm;
  ColorDC m_DC;

 protected:
  // The picture's box in inches.
  virtual void GetBox(point2d& min, point2d& max) = 0;
  virtual void Draw(ColorDC& dc) = 0;
};

// The trapezoid cell's diagram: the 1.5-inch square with both diagonals, turned to the
// base element's direction when there is one.
class CEntPreviewStatic : public CPreviewStatic {
  DECLARE_DYNAMIC(CEntPreviewStatic)
 public:
  explicit CEntPreviewStatic(entity* base);
  ~CEntPreviewStatic() override;

  // Deselects every line, selects line index (none for -1) and redraws.
  void Highlight(int index);
  int GetHighlight() const { return m_nHighlight; }
  ELine* GetLine(int index) const;

  std::vector<std::unique_ptr<ELine>> m_Lines;
  bool m_bHasBase;
  int m_nHighlight = -1;

 protected:
  void GetBox(point2d& min, point2d& max) override;
  void Draw(ColorDC& dc) override;
};
