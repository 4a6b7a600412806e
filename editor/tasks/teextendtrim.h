// The undo record of the extend tool's edit: the tool registers the task, keeps a copy
// of the element it is about to extend or trim (KeepOriginal) and changes the element
// itself. Undo and redo swap the element with that copy.
#pragma once

#include "editor/temodify.h"

class CView;

class TEExtendTrim : public TEModify {
  DECLARE_DYNAMIC(TEExtendTrim)
 public:
  static constexpr int ID = 32861;
  static constexpr WORD MIN_KIND = 2;
  static constexpr int MAX_ELEMENTS = 3;
  static constexpr int CURSOR_NONE = 234;
  static constexpr int CURSOR_UNSELECTED = 235;

  TEExtendTrim(ColorDC* dc, UINT mode, EPattern* pattern, CEntityList* originals = nullptr,
               const CPoint* start = nullptr)
      : TEModify(dc, mode, pattern, originals, start) {}

  // At most three elements of a kind with ends.
  bool ConfirmSelection(entity*& e, WORD value, WORD mask, WORD minKind, int checkCurrent, int collect) override;
  bool Confirm() override;
  // The tool does the work.
  bool Continue(UINT /*flags*/, CPoint& /*point*/) override { return true; }
  // False when the tool changed nothing.
  bool End() override;
  CString GetDescription() override { return CString("Extend/Trim"); }
  int GetTaskID() override { return ID; }
  void Undo(CDocument* doc) override;
  void Redo(CDocument* doc) override { Undo(doc); }

  // A copy of the element at the saved position (the current element when the task
  // was registered), before the tool changes it. Once per task.
  void KeepOriginal();

  static bool SetToolCursor(CView* view, CPoint& point, entity* e, int hitCode);
};
