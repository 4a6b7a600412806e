// Flips the selection about the centre of its box: horizontally (mirrored in the
// horizontal line through the centre) or vertically (in the vertical one). The flip is
// its own inverse, so undo and redo flip again about the same centre.
#pragma once

#include "editor/temodify.h"

class TEFlip : public TEModify {
  DECLARE_DYNAMIC(TEFlip)
 public:
  static constexpr int ID = 32899;

  TEFlip(ColorDC* dc, UINT mode, EPattern* pattern, CEntityList* originals, const CPoint* start, bool horizontal)
      : TEModify(dc, mode, pattern, originals, start), m_bHorizontal(horizontal) {}

  bool Continue(UINT flags, CPoint& point) override;
  CString GetDescription() override { return CString(m_bHorizontal ? "Flip Horizontal" : "Flip Vertical"); }
  int GetTaskID() override { return ID; }
  void Undo(CDocument* doc) override;
  void Redo(CDocument* doc) override;

  const point2d& GetCenter() const { return m_AccumMove; }

 private:
  void Flip();

  bool m_bHorizontal;
  bool m_bStepped = false;
};
