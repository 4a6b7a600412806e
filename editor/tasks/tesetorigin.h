// Moves the user origin (the point the typed and shown coordinates count from) to
// where the mouse is dragged, snapping with Ctrl; a point guide marks it on the way.
// Undo puts the origin back, redo moves it again.
#pragma once

#include "editor/temodify.h"

class TESetOrigin : public TEModify {
  DECLARE_DYNAMIC(TESetOrigin)
 public:
  static constexpr int ID = 32979;
  static constexpr int CURSOR_MOVE = 155;

  TESetOrigin(ColorDC* dc, UINT mode, EPattern* pattern, CEntityList* originals = nullptr,
              const CPoint* start = nullptr)
      : TEModify(dc, mode, pattern, originals, start) {}

  // The press point (relative to the drawing context's origin) starts the drag.
  void Begin(CPoint& point) override;
  // Puts the origin back.
  bool Cancel() override;
  // Needs no selection.
  bool ConfirmSelection(entity*& e, WORD value, WORD mask, WORD minKind, int checkCurrent, int collect) override;
  bool Continue(UINT flags, CPoint& point) override;
  // False when the origin is where it was.
  bool End() override;
  CString GetDescription() override { return CString("Set Origin"); }
  int GetTaskID() override { return ID; }
  void Undo(CDocument* doc) override;
  void Redo(CDocument* doc) override;

 private:
  void SetOrigin(const point2d& p);
  // The mark at the origin, drawn or taken off (exclusive-or).
  void ShowMark();

  point2d m_OldOrigin;
  point2d m_NewOrigin;
  bool m_bMoved = false;
  bool m_bMarked = false;
};
