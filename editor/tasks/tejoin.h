// Joins the selected lines and polylines, and the selected Bezier curves, where their
// ends meet (within CPoly::JOIN_TOL). The joined elements stand in the nodes of the
// first of each chain; the originals and the absorbed elements are kept for undo.
#pragma once

#include "editor/temodify.h"

class TEJoin : public TEModify {
  DECLARE_DYNAMIC(TEJoin)
 public:
  static constexpr int ID = 32830;
  // What is joined.
  enum JoinMode { LINES_AND_POLYLINES = 0, BEZIERS = 1, EVERYTHING = 2 };

  TEJoin(ColorDC* dc, UINT mode, EPattern* pattern, CEntityList* originals, const CPoint* start, int joinMode)
      : TEModify(dc, mode, pattern, originals, start), m_nJoinMode(joinMode) {}

  // Lines and polylines first, then curves, as the join mode asks.
  bool ConfirmSelection(entity*& e, WORD value, WORD mask, WORD minKind, int checkCurrent, int collect) override;
  bool Confirm() override;
  // A join that joins nothing cancels itself.
  bool Continue(UINT flags, CPoint& point) override;
  CString GetDescription() override { return CString("Join"); }
  int GetTaskID() override { return ID; }
  void Undo(CDocument* doc) override;
  void Redo(CDocument* doc) override;

  bool FoundPolys() const { return m_bFoundPolys; }
  bool FoundBeziers() const { return m_bFoundBeziers; }

 private:
  int m_nJoinMode;
  bool m_bFoundPolys = false;
  bool m_bFoundBeziers = false;
  int m_nPolys = 0;
  // The joined elements are back to what they were.
  bool m_bUndone = false;
  // The nodes of the event nodes that hold joined elements; the absorbed elements got
  // nodes of their own at the first undo (the work nodes).
  int m_nJoined = 0;
  bool m_bAbsorbedLinked = false;
};
