// Duplicates the selection by the duplicate offset. The base of the tasks that add new
// elements made from the selection (arrays, offsets): they share the start, the look
// of what they add and the undo, which takes the new elements out of the pattern and
// puts them back in their nodes.
#pragma once

#include <vector>

#include "editor/temodify.h"
#include "geometry/point2d.h"

class TEDuplicate : public TEModify {
  DECLARE_DYNAMIC(TEDuplicate)
 public:
  static constexpr int ID = 32817;
  // The shift of every duplicate, inches; the duplicate command keeps it in the profile.
  static point2d DuplicateOffset;

  TEDuplicate(ColorDC* dc, UINT mode, EPattern* pattern, CEntityList* originals = nullptr,
              const CPoint* start = nullptr)
      : TEModify(dc, mode, pattern, originals, start) {}

  // The press point is the start; the screen cursor stays where it is.
  void Begin(CPoint& point) override { BeginAtPress(point); }
  bool Confirm() override;
  bool ConfirmSelection(entity*& e, WORD value, WORD mask, WORD minKind, int checkCurrent, int collect) override;
  bool Continue(UINT flags, CPoint& point) override;
  // False when nothing was added.
  bool End() override;
  CString GetDescription() override { return CString("Duplicate"); }
  int GetTaskID() override { return ID; }
  void Undo(CDocument* doc) override;
  void Redo(CDocument* doc) override;

  // Whether the new elements are in the pattern.
  bool IsIn() const { return m_bIn; }

  // What every added element is: selected, off the perimeter loop and joined to no
  // neighbour's seam.
  static void MakeNew(entity& e);

 protected:
  // One step only: the work of the first Continue.
  virtual void Make();
  // The originals leave the selection (they come back to it on undo).
  void DeselectSources();
  // The new elements go in before the current element, in their order (at the end
  // when there is none), and become the event nodes.
  void InsertBeforeCurrent(const std::vector<entity*>& made);
  // A new element at the end of the list, or after a given node.
  POSITION AddNew(entity* e, POSITION after = nullptr);
  // The event nodes become the nodes added; the new elements are in.
  void AddedAll();
  void Draw(entity* e);

  CPtrArray m_Sources;  // the selection the task started from
  bool m_bIn = false;

 private:
  bool m_bStepped = false;
};
