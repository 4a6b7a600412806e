// A notch on a selected element that can carry a seam: the click on the element gives
// its distance, the Create Notches dialog its shape; undone, the task keeps the notch.
#pragma once

#include "editor/tasks/teattach.h"

class CView;
class ENotch;

class TECreateNotch : public TEAttach {
  DECLARE_DYNAMIC(TECreateNotch)
 public:
  static constexpr int ID = 32846;
  static constexpr int CURSOR_NOTCH = 185;

  TECreateNotch(ColorDC* dc, UINT mode, EPattern* pattern) : TEAttach(dc, mode, pattern) {}
  // Frees the notch while the task holds it (before it was attached, after an undo).
  ~TECreateNotch() override;

  void Begin(CPoint& point) override;
  bool End() override;
  CString GetDescription() override { return CString("Create Notch"); }
  int GetTaskID() override { return ID; }
  void Undo(CDocument* doc) override;
  void Redo(CDocument* doc) override;

  static bool SetToolCursor(CView* view, CPoint& point, entity* e, int hitCode);

 private:
  ENotch* m_pNewNotch = nullptr;
  bool m_bOwnsNotch = false;
  int m_nNotchIndex = -1;
};
