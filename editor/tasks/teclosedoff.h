// Opens the selected closed elements (TEClosedOn closes the open ones). Undo swaps the
// copies back and drops them; redo runs the step again.
#pragma once

#include "editor/temodify.h"

class TEClosedOff : public TEModify {
  DECLARE_DYNAMIC(TEClosedOff)
 public:
  static constexpr int ID = 32940;

  TEClosedOff(ColorDC* dc, UINT mode, EPattern* pattern, CEntityList* originals = nullptr,
              const CPoint* start = nullptr)
      : TEModify(dc, mode, pattern, originals, start) {}

  bool ConfirmSelection(entity*& e, WORD value, WORD mask, WORD minKind, int checkCurrent, int collect) override;
  bool Continue(UINT flags, CPoint& point) override;
  CString GetDescription() override { return CString("Closed Off"); }
  int GetTaskID() override { return ID; }
  void Undo(CDocument* doc) override;
  void Redo(CDocument* doc) override;

 protected:
  // What the step makes of the elements.
  virtual bool Closes() const { return false; }

 private:
  // The step: copies kept, the elements opened or closed.
  void Apply();
};
