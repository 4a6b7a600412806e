// The base of the fit notch tasks that change an element by working on a copy of it:
// when the task succeeds the copy takes the element's place in its pattern (and
// becomes the fit view's current element); undo puts the element back, redo the copy.
// The task owns whichever of the two is out of the pattern.
#pragma once

#include "model/task.h"

class entity;
class EPattern;
class FitView;

class FitElementReplace : public CTask {
 public:
  // view may be null (no current element to keep, no rulers to refresh).
  FitElementReplace(ColorDC* dc, FitView* view, EPattern* pattern, entity* element);
  ~FitElementReplace() override;

  // Finds the element and makes the copy; without the element the task cancels itself.
  void Begin(CPoint& point) override;
  bool Cancel() override { return true; }
  bool Confirm() override { return true; }
  bool Continue(UINT /*flags*/, CPoint& /*point*/) override { return false; }
  void InitTask() override {}
  void Undo(CDocument* doc) override;
  void Redo(CDocument* doc) override;

  entity* GetElement() const { return m_pElement; }
  entity* GetCopy() const { return m_pCopy; }

 protected:
  // Puts the copy in the element's place.
  void PutCopyInPlace();

  FitView* m_pView;
  EPattern* m_pPattern;
  entity* m_pElement;
  entity* m_pCopy = nullptr;
  bool m_bCopyInPlace = false;

 private:
  void Exchange(entity* out, entity* in);
};
