// Adds a vertex where the press lands on the current polyline or Bezier curve, or
// deletes the vertex pressed. A line pressed in add mode becomes a two-point polyline
// first, which is what undo gives back. Undo and redo swap the element with its copy.
#pragma once

#include "editor/temodify.h"

class CView;

class TEAddDeletePoint : public TEModify {
  DECLARE_DYNAMIC(TEAddDeletePoint)
 public:
  static constexpr int ID_ADD = 32836;
  static constexpr int ID_DELETE = 32834;
  // The fewest vertices a polyline keeps, open and closed, and nodes a Bezier curve.
  static constexpr int MIN_OPEN_POINTS = 2;
  static constexpr int MIN_CLOSED_POINTS = 4;
  static constexpr int MIN_BEZIER_NODES = 2;
  // Cursors of the add/delete tool: nothing to do, add, delete.
  static constexpr int CURSOR_NONE = 160;
  static constexpr int CURSOR_DELETE = 161;
  static constexpr int CURSOR_ADD = 162;
  // Points added along an element stop short of its end by this much (inches), and no
  // more than this many are made in one go.
  static constexpr double END_CLEARANCE = 0.1;
  static constexpr int MAX_POINTS_AT_ONCE = 100000;

  TEAddDeletePoint(ColorDC* dc, UINT mode, EPattern* pattern, CEntityList* originals, const CPoint* start,
                   bool add);
  ~TEAddDeletePoint() override;

  bool ConfirmSelection(entity*& e, WORD value, WORD mask, WORD minKind, int checkCurrent, int collect) override;
  bool Confirm() override;
  // One step at the press point: add where no vertex was hit, else delete.
  bool Continue(UINT flags, CPoint& point) override;
  // False when nothing changed: a converted line goes back as it was.
  bool End() override;
  CString GetDescription() override;
  int GetTaskID() override { return m_bAdd ? ID_ADD : ID_DELETE; }
  void Undo(CDocument* doc) override;
  void Redo(CDocument* doc) override;

  // The add-point operation of a registered task: one more vertex on the current
  // element, all in the same undo step. False when the point found no place.
  bool AddPoint(const point2d& p);

  // How many points go along an element of length L every d inches (the integer part
  // of (L - END_CLEARANCE) / d), and how many every p percent (of 100 / p). A step of
  // 0, a negative or a non-number one makes none.
  static int CountAtDistance(double length, double distance);
  static int CountAtPercent(double percent);

  static bool SetToolCursor(CView* view, CPoint& point, entity* e, int hitCode);

 private:
  bool AddTo(entity* e, point2d p);
  bool DeleteFrom(entity* e);

  bool m_bAdd;
  bool m_bStepped = false;
  // The line a polyline replaced in add mode, until the task is known to change it.
  entity* m_pLine = nullptr;
};
