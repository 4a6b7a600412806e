// The base of the editor's modifying tasks: the undo schemes they share, and who owns
// an element in each state of a task.
//
// What is in the pattern belongs to the pattern. What a task took out belongs to the
// task and goes with it: the elements of its removed-elements list (the old versions
// after a change, the new ones after an undo), and the elements of the work array's
// nodes while those nodes are unlinked (pieces a task inserted, after an undo, or
// elements it deleted, before one). Nodes are swapped, unlinked and linked back, never
// freed while the task lives, so the positions older tasks of the history keep stay
// good whatever is undone and redone.
#pragma once

#include <vector>

#include "editor/edittask.h"
#include "geometry/tfm2d.h"

class TEModify : public EditTask {
  DECLARE_DYNAMIC(TEModify)
 public:
  TEModify(ColorDC* dc, UINT mode, EPattern* pattern, CEntityList* originals = nullptr,
           const CPoint* start = nullptr);
  // Frees the elements of unlinked work nodes; EditTask frees the removed list.
  ~TEModify() override;

  // Whether the task works on the pattern's symmetry line (nothing was selected).
  bool MovesSymmetryLine() const { return m_bSymmetryLine; }

 protected:
  // A Begin that leaves the screen cursor where it is: the press point is the start,
  // the selected elements are checked and the status line shows the task; with none
  // the task asks to be cancelled.
  void BeginAtPress(CPoint& point);

  CEntityList& List() const;
  // The removed-elements list, made on first use; the task owns what it holds.
  CEntityList& Removed();
  // The list and the elements it holds are freed (a re-run task after its undo).
  void DropRemoved();

  // A copy of e as it is now, kept at the head of the removed list. Kept node by node
  // in the order of the event nodes, the first node's copy ends up last, which is the
  // pairing UndoNodes and RedoNodes use.
  entity* KeepCopy(const entity& e);
  // The element itself is kept at the head (a copy took its place in the pattern).
  void KeepElement(entity* e);
  // The copy kept last is given up (its element did not change after all).
  void DropKeptCopy();

  // The current element is the one at the saved position again, as RestoreSelection
  // made it, once elements have changed places (or none, when it left the list).
  void FollowSavedPos();
  // Swap one: the removed list's head and the element at pos change places; undo and
  // redo are the same step. The element that comes in is returned (null: nothing).
  entity* SwapOne(POSITION pos);
  // Swap nodes between the event nodes and the removed list.
  void UndoSwapNodes();
  void RedoSwapNodes();

  // The work array: nodes the task inserted (InsertPiece) or took out of the list.
  CPtrArray& WorkNodes();
  POSITION InsertPiece(POSITION after, entity* piece);
  POSITION InsertPieceBefore(POSITION before, entity* piece);
  // A new element at the list's head or end, recorded as a work node.
  POSITION AddPiece(entity* piece, bool atHead);
  // Relink: the work nodes leave the list (the task owns their elements) or come back
  // at its end. Neither frees nor makes a node.
  void UnlinkWorkNodes();
  void RelinkWorkNodes();
  bool WorkNodesOut() const { return m_bWorkNodesOut; }
  // Undo and redo of a task that replaced the elements of its event nodes (swap nodes)
  // and inserted others (relink): the old elements swap back and the inserted ones
  // leave; redo links them again where they were and swaps forward. Each runs once
  // per state.
  void UndoReplaced();
  void RedoReplaced();
  // Relinked nodes come back at the list's end: the order of the elements is kept
  // while it is right and put back after the relink (by element, nodes unchanged).
  void KeepListOrder();
  void RestoreListOrder();

  // With nothing selected, moving and turning tasks work on a copy of the pattern's
  // first symmetry line, put in its node; the old line is kept for undo. False when the
  // pattern has none.
  bool TakeSymmetryLine();
  // Undo and redo of such a task: the copy and the kept line change places, and the
  // pattern's mirror transform follows the line now in the list.
  void SwapSymmetryLine();

  // Drawn or taken off the screen in the drawing context's current mode.
  void EraseElement(entity* e);
  void DrawElement(entity* e);
  // The elements of the removed list taken off the screen (the old looks).
  void EraseRemoved();
  // A changed element: its seam outline is marked for rebuilding and the view redrawn
  // whole when it has one, else the old look is erased and the new one drawn.
  void ShowChanged(entity* e, entity* old);
  // The elements of the event nodes.
  entity* NodeElement(int i) const;
  // Event node i leaves, with its hit code when they were read.
  void DropNode(int i);
  // The event nodes whose element answers true leave.
  template <class Pred>
  void DropNodesWhere(Pred pred) {
    for (int i = m_EvNodes.GetSize(); i-- > 0;)
      if (pred(NodeElement(i))) DropNode(i);
  }
  // The element's kind: the low four bits of its flag word.
  static unsigned KindOf(const entity* e);

  // An element made in place of old carries on what old carried: its flag word,
  // copies of its attached elements and a seam allowance of the same width and flags.
  static void TakeOver(entity& e, const entity& old);
  // Only the seam allowance, when old has one.
  static void CopySeam(entity& e, const entity& old);
  // The turn by rads about c.
  static tfm2d TurnAbout(const point2d& c, double rads);
  static constexpr double DEGREES_PER_RADIAN = 57.29577951308;
  // The status line: the task's text and a total turn in degrees, " %.2f".
  void ReportTotalAngle(double rads);

  bool m_bSymmetryLine = false;

 private:
  bool m_bWorkNodesOut = false;
  std::vector<const entity*> m_ListOrder;
};
