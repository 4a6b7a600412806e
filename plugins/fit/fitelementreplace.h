// The base of the fit notch tasks that change elements by working on copies of them:
// when the task succeeds each copy takes its element's place in its pattern (a single
// copy also becomes the fit view's current element); undo puts the elements back, redo
// the copies. The task owns whichever of each pair is out of its pattern.
#pragma once

#include <vector>

#include "model/task.h"

class CDynamicEntityList;
class entity;
class EPattern;
class FitView;

class FitElementReplace : public CTask {
 public:
  // One element replaced by its copy.
  struct Replacement {
    EPattern* pattern = nullptr;
    entity* element = nullptr;
    entity* copy = nullptr;
    bool reversed = false;  // the element's ruler shows it from its end
  };

  // view may be null (no current element to keep, no rulers to refresh).
  FitElementReplace(ColorDC* dc, FitView* view, EPattern* pattern, entity* element);
  // The elements of a chain of rulers, in chain order.
  FitElementReplace(ColorDC* dc, FitView* view, std::vector<Replacement> chain);
  ~FitElementReplace() override;

  // Finds the elements and makes the copies; without an element the task cancels itself.
  void Begin(CPoint& point) override;
  bool Cancel() override { return true; }
  bool Confirm() override { return true; }
  bool Continue(UINT /*flags*/, CPoint& /*point*/) override { return false; }
  void InitTask() override {}
  void Undo(CDocument* doc) override;
  void Redo(CDocument* doc) override;

  entity* GetElement() const { return m_Replaced.empty() ? nullptr : m_Replaced.front().element; }
  entity* GetCopy() const { return m_Replaced.empty() ? nullptr : m_Replaced.front().copy; }

 protected:
  // Puts the copies in their elements' places.
  void PutCopyInPlace();
  // Clones onto r's copy of the notches whose place (their distance) less offset falls
  // on it, at that place along the ruler as it shows the seam (from the seam's end on
  // a reversed ruler); answers how many.
  static int PlaceOnCopy(const Replacement& r, CDynamicEntityList& notches, double offset);

  FitView* m_pView;
  std::vector<Replacement> m_Replaced;
  bool m_bCopyInPlace = false;

 private:
  void Exchange(const Replacement& r, entity* out, entity* in);
  bool m_bSingle;
};
