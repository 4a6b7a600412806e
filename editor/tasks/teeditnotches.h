// Edits the notches of the first selected element in the notch dialog, which changes
// them in place; the element as it was is kept for undo.
#pragma once

#include "editor/temodify.h"

class CPatternView;

class TEEditNotches : public TEModify {
  DECLARE_DYNAMIC(TEEditNotches)
 public:
  static constexpr int ID = 33023;

  TEEditNotches(ColorDC* dc, UINT mode, EPattern* pattern, CEntityList* originals, const CPoint* start,
                CPatternView* view)
      : TEModify(dc, mode, pattern, originals, start), m_pView(view) {}

  void Begin(CPoint& point) override { BeginAtPress(point); }
  bool Confirm() override;
  // The first selected element only.
  bool ConfirmSelection(entity*& e, WORD value, WORD mask, WORD minKind, int checkCurrent, int collect) override;
  // Anything but OK in the dialog cancels the task.
  bool Continue(UINT flags, CPoint& point) override;
  CString GetDescription() override { return CString("Edit Notches"); }
  int GetTaskID() override { return ID; }
  void Undo(CDocument* doc) override;
  void Redo(CDocument* doc) override;

 private:
  CPatternView* m_pView;
  bool m_bStepped = false;
};
