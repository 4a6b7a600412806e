// The base of the triangulation tasks: lines built on a base element (the current
// element, or a base of the dialog's length when there is none) go in before it, and
// the base itself becomes a reference line. The AB-line dialog adds its lines through
// the task while it runs.
#pragma once

#include "controls/celldlgs2.h"
#include "editor/temodify.h"
#include "geometry/point2d.h"

class CPatternView;

class TETriangulate : public TEModify, public CTriCellTarget {
  DECLARE_DYNAMIC(TETriangulate)
 public:
  // The plot type the base element takes: a reference line.
  static constexpr unsigned BASE_PLOT_TYPE = 2;

  TETriangulate(ColorDC* dc, UINT mode, EPattern* pattern, CEntityList* originals = nullptr,
                const CPoint* start = nullptr, CPatternView* view = nullptr);

  // The press point is taken relative to the drawing origin.
  void Begin(CPoint& point) override;
  bool Confirm() override;
  // At most one element selected; a current element must have distinct ends.
  bool ConfirmSelection(entity*& e, WORD value, WORD mask, WORD minKind, int checkCurrent, int collect) override;
  bool Continue(UINT flags, CPoint& point) override;
  void Undo(CDocument* doc) override;
  void Redo(CDocument* doc) override;

  // The lines on the base element (null: none), into lines; false when the user
  // cancelled.
  virtual bool BuildLines(entity* base, CEntityList& lines) = 0;

  // What the cell dialog asks of the task.
  entity* GetBaseElement() override;
  bool TriangleApex(double fromEnd, double fromStart, point2d& apex) override;
  void InsertLine(ELine* line) override;
  bool RemoveLastAdded() override;

  // The apex at fromEnd from e and fromStart from s, right of the direction s to e. Sides
  // that make no triangle put it on the base line.
  static point2d Apex(const point2d& s, const point2d& e, double fromEnd, double fromStart);
  // The ends of the base: the base element's, or (0, 0) and (0, length) with a line
  // from the end to the start made for it.
  static void BaseEnds(entity* base, double length, CEntityList& lines, point2d& s, point2d& e);

 protected:
  CPatternView* m_pView;

 private:
  bool m_bStepped = false;
};
