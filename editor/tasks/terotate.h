// Turns the selection about the centre of its box (or about the handle pressed) while
// the right button is held: one degree a pixel of horizontal mouse travel, a tenth of
// that when Ctrl started it. With Shift each element turns about its own centre; with
// nothing selected the symmetry line turns. The fit editor builds it too.
#pragma once

#include "editor/temodify.h"

class CView;

class TERotate : public TEModify {
  DECLARE_DYNAMIC(TERotate)
 public:
  static constexpr int ID = 32802;
  static constexpr int CURSOR_ROTATE = 163;
  static constexpr double RADIANS_PER_PIXEL = 0.017453292519944;
  static constexpr double FINE_FACTOR = 0.1;

  TERotate(ColorDC* dc, UINT mode, EPattern* pattern, CEntityList* originals = nullptr, const CPoint* start = nullptr,
           CView* view = nullptr)
      : TEModify(dc, mode, pattern, originals, start), m_pView(view) {}

  // The press point is taken relative to the drawing context's origin.
  void Begin(CPoint& point) override;
  // Turns back by the total so far.
  bool Cancel() override;
  // Finds the centre.
  bool Confirm() override;
  bool ConfirmSelection(entity*& e, WORD value, WORD mask, WORD minKind, int checkCurrent, int collect) override;
  // True while the right button is held.
  bool Continue(UINT flags, CPoint& point) override;
  // False for a turn of exactly nothing.
  bool End() override;
  CString GetDescription() override { return CString("Rotate Entity"); }
  int GetTaskID() override { return ID; }
  void Undo(CDocument* doc) override;
  void Redo(CDocument* doc) override;

  // Turns the elements by rads more, drawn, with the total in the status line.
  void Rotate(double rads);

  double GetTotalAngle() const { return m_dTotal; }
  const point2d& GetCenter() const { return m_AccumMove; }

  // The rotation leaves the cursor to the tool.
  static bool SetToolCursor(CView* /*view*/, CPoint& /*point*/, entity* /*e*/, int /*hitCode*/) { return false; }

 protected:
  // The elements turned by rads about the centre, not drawn.
  void Turn(double rads, bool draw);
  void CenterOnBox();

  int m_nLastX = 0;
  double m_dTotal = 0.0;
  CView* m_pView;
};
