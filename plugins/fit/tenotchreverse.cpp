/*
 * Reverses notches in one of two ways, chosen by the constructor. The single form makes no copies
 * and flips the element's own list, so End, Undo and Redo are the same call. The chain form
 * gathers the notches of all its seams, mirrors their places, sets them out on the copies and
 * leaves undo to the base class.
 */
#include "plugins/fit/tenotchreverse.h"


#include "entities/dynentity.h"
#include "entities/entity.h"
#include "entities/notch.h"
#include "plugins/fit/notchruler.h"

TENotchReverse::TENotchReverse(ColorDC* dc, entity* element)
    : FitElementReplace(dc, nullptr, std::vector<Replacement>{}), m_pSingle(element) {}

TENotchReverse::TENotchReverse(ColorDC* dc, FitView* view, CNotchRulerDlg& ruler)
    : FitElementReplace(dc, view, notchruler::ChainElements(ruler)), m_bChain(true) {}

void TENotchReverse::Begin(CPoint& point) {
  if (m_bChain) FitElementReplace::Begin(point);
}

bool TENotchReverse::Confirm() {
  return m_bChain ? !m_Replaced.empty() : m_pSingle && !m_pSingle->GetDynEntList().IsEmpty();
}

bool TENotchReverse::End() {
  if (!Confirm()) return false;
  if (!m_bChain) {
    m_pSingle->GetDynEntList().Reverse();
    return true;
  }
  // Places along the chain as its rulers show it, turned round.
  CDynamicEntityList places;
  std::vector<entity*> elements;
  std::vector<bool> reversed;
  for (const Replacement& r : m_Replaced) {
    elements.push_back(r.element);
    reversed.push_back(r.reversed);
  }
  const double total = notchruler::CopyAlongChain(elements, reversed, places);
  // Mirrors each place about the chain's middle: on a chain 10 long, a notch at 2 goes to 8.
  for (POSITION pos = places.GetHeadPosition(); pos;)
    if (auto* notch = dynamic_cast<ENotch*>(static_cast<CDynamicEntity*>(places.GetNext(pos))))
      notch->SetDistance(total - notch->GetDistance());
  double offset = 0.0;
  for (const Replacement& r : m_Replaced) {
    // The copy's present notches must go first, or the mirrored ones would be added beside them.
    r.copy->GetDynEntList().DestroyAll();
    PlaceOnCopy(r, places, offset);
    offset += r.copy->GetLength();
  }
  // The gathered notches were a working set for this step and are freed here.
  places.DestroyAll();
  PutCopyInPlace();
  return true;
}

void TENotchReverse::Undo(CDocument* doc) {
  if (m_bChain) FitElementReplace::Undo(doc);
  else m_pSingle->GetDynEntList().Reverse();
}

void TENotchReverse::Redo(CDocument* doc) {
  if (m_bChain) FitElementReplace::Redo(doc);
  else m_pSingle->GetDynEntList().Reverse();
}
