// Drags one handle of a selected element of a fit pattern (or a whole text), in the
// pattern's own frame. The view without the element is kept as a picture while the
// drag lasts, and each step copies it back and draws the element over it.
#pragma once

#include "geometry/point2d.h"
#include "model/pattask.h"

class entity;
class EPattern;
class FitView;

class TPFitAdjust : public PatTask {
 public:
  static constexpr int ID = 32801;
  static constexpr int CURSOR_MOVE = 155;

  // The element's hit code says which handle is dragged.
  TPFitAdjust(ColorDC* dc, FitView* view, EPattern* pattern, entity* element, CBitmap* bitmap = nullptr);

  // point: device units relative to the drawing's scroll origin.
  void Begin(CPoint& point) override;
  bool Cancel() override;
  bool Confirm() override { return m_pPattern && m_pElement; }
  // point: device units in the window.
  bool Continue(UINT flags, CPoint& point) override;
  // False when nothing moved.
  bool End() override;
  CString GetDescription() override { return "Adjust Pattern"; }
  int GetTaskID() override { return ID; }
  void Undo(CDocument* doc) override;
  // out: the element leaves its pattern while the picture is drawn; !out: it goes back.
  void TransferList(bool out) override;
  // The picture back over the client area (or, in fast drawing, the element erased).
  void BkgndDCUpdate() override;
  void ShiftGears(bool fast) override;
  void Redo(CDocument* doc) override;

 private:
  // The device point relative to the scroll origin, in the pattern's coordinates.
  point2d Own(CPoint relative) const;
  void MoveElement(point2d by, unsigned flags);
  void ShowElement();

  FitView* m_pView;
  EPattern* m_pPattern;
  entity* m_pElement;
  int m_nHitCode = -1;
  point2d m_Total{0.0, 0.0};
  point2d m_Prev, m_Cur;
  unsigned m_nFlags = 0;
  bool m_bMoved = false;  // the element was drawn by a step
  bool m_bTakenOut = false;
  POSITION m_posBefore = nullptr;
};
