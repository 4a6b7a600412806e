// Slash and spread: a line drawn across the pattern cuts the selected elements where
// it crosses them, and everything left of it (right of it, as the dialog says) turns
// about a hinge on the line, moves away from the line, or both. The pleat and the dart
// transfer are built on it: its line, its fitting of the line to the pattern, its
// cutting and its undo, which turns the moved elements back and the cut pieces out.
#pragma once

#include "editor/tasks/tebreakentity.h"
#include "geometry/tfm2d.h"

class ELine;

class CSlashTask : public TEBreakEntity {
  DECLARE_DYNAMIC(CSlashTask)
 public:
  static constexpr int ID = 33670;
  // Within this of the slash line a point lies on it, inches.
  static constexpr double ON_LINE = 0.01;
  // The fitted line reaches this far past the pattern's box, inches.
  static constexpr double FIT_MARGIN = 1.0;
  static constexpr const char* kNoCrossing = "Slash line does not intersect selected perimeter elements.";

  CSlashTask(ColorDC* dc, UINT mode, EPattern* pattern, CEntityList* originals = nullptr,
             const CPoint* start = nullptr);
  ~CSlashTask() override;

  // The line starts at the press point (snapped with Ctrl); nothing selected cancels.
  void Begin(CPoint& point) override;
  // The plain check: the selected elements.
  bool ConfirmSelection(entity*& e, WORD value, WORD mask, WORD minKind, int checkCurrent, int collect) override;
  // The line's end follows the mouse; the click that fixes it slashes.
  bool Continue(UINT flags, CPoint& point) override;
  CString GetDescription() override { return CString("Slash and Spread"); }
  int GetTaskID() override { return ID; }
  void Undo(CDocument* doc) override;
  void Redo(CDocument* doc) override;

  const ELine& GetSlashLine() const { return *m_pSlash; }
  const CPtrArray& GetMoved() const { return m_Moved; }
  const tfm2d& GetTransform() const { return m_Tfm; }

 protected:
  // Begin's first steps: the start (snapped with Ctrl) and the selection check; false
  // when nothing is selected (the task asks to be cancelled).
  bool StartAt(CPoint& point);
  // The line from the snapped position to itself, its end to follow the mouse.
  void StartLine();
  // The mouse step: the line's end goes to the (snapped) mouse point.
  void FollowMouse(UINT flags, CPoint& point);
  void ShowSlash(bool draw);
  // Where the line's end goes for a mouse step (the dart transfer snaps to darts).
  virtual point2d LineEnd(const point2d& snapped) { return snapped; }
  // The line reaches across the pattern's box and a margin, still running the way it
  // was drawn.
  void FitSlashLine();
  // Cuts the event nodes along the line; elements that only touch it with an end are
  // kept as they are and count too. The number of perimeter elements crossed or touched.
  int SplitAtSlash();
  // With nothing cut: the first element with an end on the line stands in as the cut
  // (kept as it was); with collectEnds the end of every such element goes to the point
  // list first. False when there is none.
  bool TakeTouching(bool collectEnds);
  // The selected elements' ends on the line go to the point list; the elements left
  // of the line (start to end) are the ones to move.
  void FindMoved();
  // The points of the point list nearest to and farthest from p; false when it is empty.
  bool NearestAndFarthest(const point2d& p, point2d& nearest, point2d& farthest) const;
  // The elements to move are moved, and undo will move them back.
  void MoveBy(const tfm2d& forward, const tfm2d& back);
  // A refused slash, pleat or transfer: the message, and the task cancels.
  bool Refuse(const char* text, UINT icon);
  bool OnLine(const point2d& p) const;

  ELine* m_pSlash;
  CPtrArray m_Moved;
  tfm2d m_Tfm;
  tfm2d m_Back;
  bool m_bTransformed = false;  // MoveBy ran
  bool m_bMoved = false;        // the transform is applied now

 private:
  // The dialog and the moves of the slash itself.
  bool Slash();
  void XFormMoved(tfm2d& t);
};
