// A button row on a selected element that can carry a seam, set in the Create
// Buttons dialog; it replaces the element's row (or, with no buttons, takes it off).
// Undo and redo swap the element's row with the one the task keeps.
#pragma once

#include "editor/tasks/teattach.h"

class CView;
class EButtons;

class TECreateButtons : public TEAttach {
  DECLARE_DYNAMIC(TECreateButtons)
 public:
  static constexpr int ID = 32848;
  static constexpr int CURSOR_NO_ELEMENT = 224;
  static constexpr int CURSOR_SELECTED = 159;

  TECreateButtons(ColorDC* dc, UINT mode, EPattern* pattern) : TEAttach(dc, mode, pattern) {}
  ~TECreateButtons() override;

  void Begin(CPoint& point) override;
  bool End() override;
  CString GetDescription() override { return CString("Create Buttons"); }
  int GetTaskID() override { return ID; }
  void Undo(CDocument* doc) override;
  void Redo(CDocument* doc) override;

  static bool SetToolCursor(CView* view, CPoint& point, entity* e, int hitCode);

 private:
  // The element's row and the kept one change places.
  void SwapRows();

  EButtons* m_pNewRow = nullptr;     // owned until it is handed to the element
  EButtons* m_pStoredRow = nullptr;  // owned
};
