// Drags the selection (or, on a handle, only the parts hit) by the mouse; with Ctrl
// the step snaps and whole elements move. With nothing selected the pattern's
// symmetry line moves. Undo and redo move back and forth by the total.
#pragma once

#include "editor/temodify.h"

class CView;

class TEMove : public TEModify {
  DECLARE_DYNAMIC(TEMove)
 public:
  static constexpr int ID = 32801;
  static constexpr int CURSOR_MOVE = 155;

  // view: the view the tool started it from; kept for the tool, not used here.
  TEMove(ColorDC* dc, UINT mode, EPattern* pattern, CEntityList* originals = nullptr, const CPoint* start = nullptr,
         CView* view = nullptr)
      : TEModify(dc, mode, pattern, originals, start), m_pView(view) {}

  // Moves back by the total so far.
  bool Cancel() override;
  bool Confirm() override;
  bool ConfirmSelection(entity*& e, WORD value, WORD mask, WORD minKind, int checkCurrent, int collect) override;
  bool Continue(UINT flags, CPoint& point) override;
  // False for a move of exactly nothing.
  bool End() override;
  CString GetDescription() override { return CString("Move Entity"); }
  int GetTaskID() override { return ID; }
  void Undo(CDocument* doc) override;
  void Redo(CDocument* doc) override;

  const point2d& GetTotalMove() const { return m_AccumMove; }
  CView* GetView() const { return m_pView; }

 protected:
  CView* m_pView;
};
