// A notch on a selected element that can carry a seam: the click on the element gives
// its distance, the Create Notches dialog its shape; undone, the task keeps the notch.
#pragma once

#include "editor/tenew.h"

class CView;
class ENotch;

class TECreateNotch : public TENew {
  DECLARE_DYNAMIC(TECreateNotch)
 public:
  static constexpr int ID = 32846;
  static constexpr int CURSOR_NOTCH = 185;

  TECreateNotch(ColorDC* dc, UINT mode, EPattern* pattern) : TENew(dc, mode, pattern) {}
  // Frees the notch while the task holds it (before it was attached, after an undo).
  ~TECreateNotch() override;

  // A click off the element, on one not selected or one that carries no seam cancels.
  void Begin(CPoint& point) override;
  // True while the right button is held.
  bool Continue(UINT flags, CPoint& point) override;
  bool End() override;
  CString GetDescription() override { return CString("Create Notch"); }
  int GetTaskID() override { return ID; }
  bool InMode() override { return false; }
  void Undo(CDocument* doc) override;
  void Redo(CDocument* doc) override;

  static bool SetToolCursor(CView* view, CPoint& point, entity* e, int hitCode);

 private:
  // The owner, when it is still in the pattern.
  entity* Owner() const;

  ENotch* m_pNewNotch = nullptr;
  bool m_bOwnsNotch = false;
  POSITION m_OwnerPos = nullptr;
  int m_nNotchIndex = -1;
};
