// The base of the conversions that take elements out of the pattern and append others
// in their stead (drill holes to circles and back to points, outline text to its
// outlines, an outline text edited or resized). Their work is done in End; Begin and
// Continue do nothing. Undo takes the new elements out and links the old ones back
// where they were; redo the reverse. The nodes of both stay with the task, so the
// positions older tasks hold keep naming the same elements.
#pragma once

#include "editor/temodify.h"
#include "entities/entitylist.h"

class CPatternView;

class TEReplaceElements : public TEModify {
  DECLARE_DYNAMIC(TEReplaceElements)
 public:
  TEReplaceElements(ColorDC* dc, EPattern* pattern, CPatternView* view);
  // Frees the elements taken out while they are out.
  ~TEReplaceElements() override;

  void Begin(CPoint& /*point*/) override {}
  bool Cancel() override {
    m_bCancel = true;
    return true;
  }
  bool Confirm() override { return true; }
  bool Continue(UINT /*flags*/, CPoint& /*point*/) override { return true; }
  void InitTask() override {}
  void Undo(CDocument* doc) override;
  void Redo(CDocument* doc) override;

  bool IsUndone() const { return WorkNodesOut(); }

 protected:
  // The selected elements that answer true, in list order.
  template <class Pred>
  CPtrArray SelectedWhere(Pred pred) const {
    CPtrArray nodes;
    for (POSITION pos = List().GetHeadPosition(); pos;) {
      const POSITION here = pos;
      entity* e = List().GetNextEntity(pos);
      if (e && e->IsSelected() && pred(e)) nodes.Add(here);
    }
    return nodes;
  }
  // The elements of the nodes leave the pattern; the task holds them.
  void TakeOut(const CPtrArray& nodes);
  // A new element at the end of the pattern.
  void PutIn(entity* e);
  // The view shows the change (it is repainted whole).
  void ShowReplaced();

  CPatternView* m_pView;
  CPtrArray m_Out;  // the nodes taken out
};
