/*
 * Swaps elements of patterns for edited copies and back, for the notch tasks built on it. Begin
 * checks the elements and clones them, a derived task changes the clones, for instance through
 * PlaceOnCopy, and PutCopyInPlace exchanges the pairs. Undo and Redo repeat the exchange in either
 * direction, and m_bCopyInPlace records which side the destructor must delete.
 */
#include "plugins/fit/fitelementreplace.h"

#include "entities/dynentity.h"
#include "entities/entity.h"
#include "entities/notch.h"
#include "model/epattern.h"
#include "plugins/fit/fitview.h"

FitElementReplace::FitElementReplace(ColorDC* dc, FitView* view, EPattern* pattern, entity* element)
    : CTask(dc, 0), m_pView(view), m_Replaced{Replacement{pattern, element}}, m_bSingle(true) {}

FitElementReplace::FitElementReplace(ColorDC* dc, FitView* view, std::vector<Replacement> chain)
    : CTask(dc, 0), m_pView(view), m_Replaced(std::move(chain)), m_bSingle(false) {}

// Deletes the side that is out of the patterns. Before Begin the copies are null, and deleting
// them does nothing.
FitElementReplace::~FitElementReplace() {
  for (Replacement& r : m_Replaced) {
    if (m_bCopyInPlace) delete r.element;
    else delete r.copy;
  }
}

void FitElementReplace::Begin(CPoint& /*point*/) {
  bool found = !m_Replaced.empty();
  // The whole chain is checked before the first clone is made, so one missing element cancels the
  // task with no copies.
  for (const Replacement& r : m_Replaced)
    found = found && r.pattern && r.element && r.pattern->GetEntList().Find(r.element);
  if (!found) {
    m_bCancel = true;
    return;
  }
  for (Replacement& r : m_Replaced) r.copy = r.element->Clone();
}

// The list position is kept, so the order of the pattern's elements survives. The view's current
// element and rulers follow the swap, or they would point to the element taken out.
void FitElementReplace::Exchange(const Replacement& r, entity* out, entity* in) {
  if (!r.pattern || !out || !in) return;
  POSITION at = r.pattern->GetEntList().Find(out);
  if (!at) return;
  r.pattern->GetEntList().SetAt(at, in);
  if (m_pView) {
    if (m_pView->m_pCurEntity == out) m_pView->m_pCurEntity = in;
    m_pView->ReplaceRulerElement(out, in);
  }
}

void FitElementReplace::PutCopyInPlace() {
  for (const Replacement& r : m_Replaced) Exchange(r, r.element, r.copy);
  // A single copy becomes current even if its element was not; in a chain the current element just
  // follows its own swap.
  if (m_pView && m_bSingle) m_pView->m_pCurEntity = GetCopy();
  m_bCopyInPlace = true;
}

void FitElementReplace::Undo(CDocument* /*doc*/) {
  for (const Replacement& r : m_Replaced) Exchange(r, r.copy, r.element);
  m_bCopyInPlace = false;
}

void FitElementReplace::Redo(CDocument* /*doc*/) {
  for (const Replacement& r : m_Replaced) Exchange(r, r.element, r.copy);
  m_bCopyInPlace = true;
}

int FitElementReplace::PlaceOnCopy(const Replacement& r, CDynamicEntityList& notches, double offset) {
  const double a = r.copy->GetLength();
  int placed = 0;
  for (POSITION pos = notches.GetHeadPosition(); pos;) {
    auto* notch = dynamic_cast<ENotch*>(static_cast<CDynamicEntity*>(notches.GetNext(pos)));
    if (!notch) continue;
    // With an offset of 2 and a copy 10 long, a notch at 5 lands at 3, one at 12 lands at 10, and
    // one at 13 is skipped.
    const double d = notch->GetDistance() - offset;
    if (d < 0.0 || d > a) continue;
    auto* clone = dynamic_cast<ENotch*>(notch->Clone(r.copy));
    if (!clone) continue;
    clone->SetDistance(d);
    clone->SetFromEnd(r.reversed);
    r.copy->GetDynEntList().AddTail(clone);
    clone->Update(r.copy);
    ++placed;
  }
  return placed;
}
