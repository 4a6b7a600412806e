// Breaks the current polyline or Bezier curve at the vertex pressed. The family's
// shared operation, BreakAtPoints, splits one element at a set of points; the other
// break tasks and the slash-and-spread task use it.
//
// The element as it was is kept in the removed list and a copy, cut, stands in its
// node; the pieces after it are inserted behind it. Undo unlinks the pieces and swaps
// the element back; the task frees the pieces when it goes while they are out.
#pragma once

#include "editor/temodify.h"

class CPoly;
class CView;

class TEBreak : public TEModify {
  DECLARE_DYNAMIC(TEBreak)
 public:
  static constexpr int ID = 32831;
  static constexpr int CURSOR_BREAK = 146;
  static constexpr int CURSOR_NONE = 234;
  // A vertex this close to a break point (inches) is the one the element is cut at.
  static constexpr double VERTEX_MATCH = 0.001;
  // A Bezier node fitted this close to both its neighbours adds nothing and goes.
  static constexpr double NODE_MATCH = 0.00001;

  TEBreak(ColorDC* dc, UINT mode, EPattern* pattern, CEntityList* originals = nullptr,
          const CPoint* start = nullptr)
      : TEModify(dc, mode, pattern, originals, start) {}

  bool ConfirmSelection(entity*& e, WORD value, WORD mask, WORD minKind, int checkCurrent, int collect) override;
  bool Confirm() override;
  bool Continue(UINT flags, CPoint& point) override;
  // False when nothing was split.
  bool End() override;
  CString GetDescription() override { return CString("Break"); }
  int GetTaskID() override { return ID; }
  void Undo(CDocument* doc) override;
  void Redo(CDocument* doc) override;

  // Splits the element at pos at the points: the element as it was goes to the head
  // of the removed list, the pieces replace it and follow it. The number of splits;
  // with none the element is left as it was.
  int BreakAtPoints(POSITION pos, const CPoly& points);
  // Splits the polyline or Bezier curve at pos at its hit vertex; without e the
  // node's element is first replaced by a copy (the caller keeps the element). The
  // second part goes in after pos. 1 when the element changed.
  int SplitAtHit(POSITION pos, entity* e);

  int GetSplits() const { return m_nSplits; }

  static bool SetToolCursor(CView* view, CPoint& point, entity* e, int hitCode);

 protected:
  // Kinds 0 to 4 and 8 have no vertices to break at; BreakAtPoints cuts arcs, lines,
  // polylines, Bezier curves and ellipses.
  static bool CannotBreak(entity* e);
  static bool CanBreakAtPoints(entity* e);
  // The old elements erased, the nodes and the pieces drawn.
  void ShowBroken();

  // The element at pos is kept as it was (it goes to the removed list's head, and pos
  // to the broken positions); ForgetBroken takes the last one back into its node.
  void KeepBroken(POSITION pos, entity* old);
  void ForgetBroken(POSITION pos);

  int m_nSplits = 0;
  bool m_bStepped = false;
  // The positions whose elements were replaced, in order: undo swaps each with its
  // old element, the first with the removed list's last.
  CPtrArray m_Broken;

 private:
  int BreakArc(POSITION pos, const CPoly& points);
  int BreakLine(POSITION pos, const CPoly& points);
  int BreakPolyline(POSITION pos, const CPoly& points);
  int BreakBezier(POSITION pos, const CPoly& points);
  // Each point's piece (from pos and the pieces made so far) is cut at the first inner
  // vertex on the point.
  int SplitAtPoints(POSITION pos, const CPoly& points);
};
