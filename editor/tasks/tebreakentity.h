// Breaks the selected elements where a cutting element crosses them.
#pragma once

#include "editor/tasks/tebreak.h"
#include "geometry/cpoly.h"

class TEBreakEntity : public TEBreak {
  DECLARE_DYNAMIC(TEBreakEntity)
 public:
  static constexpr int ID = 32832;

  TEBreakEntity(ColorDC* dc, UINT mode, EPattern* pattern, CEntityList* originals, const CPoint* start,
                entity* cutter)
      : TEBreak(dc, mode, pattern, originals, start), m_pCutter(cutter) {}

  // Every kind BreakAtPoints cuts: lines, arcs and ellipses too.
  bool ConfirmSelection(entity*& e, WORD value, WORD mask, WORD minKind, int checkCurrent, int collect) override;
  bool Continue(UINT flags, CPoint& point) override;
  bool End() override;
  CString GetDescription() override { return CString("Break Entity"); }
  int GetTaskID() override { return ID; }
  void Undo(CDocument* doc) override;
  void Redo(CDocument* doc) override;

  // Every break point found.
  const CPoly& GetBreakPoints() const { return m_BreakPts; }

  static bool SetToolCursor(CView* view, CPoint& point, entity* e, int hitCode);

 protected:
  // Each event node crossed by the cutter is broken where it crosses, the rest leave;
  // the crossings are collected. With nodes left the cutter is deselected and the
  // split count set, else the task asks to be cancelled. The nodes left.
  int SplitAtCutter();
  // The cut is made when nodes are left: the cutter is deselected and the split count
  // set; else the task asks to be cancelled.
  void EndCut();
  // The cutter as shown: deselected.
  void DeselectCutter();

  entity* m_pCutter;
  CPoly m_BreakPts;
};
