#include "plugins/fit/tenotchreverse.h"

#include "entities/entity.h"

TENotchReverse::TENotchReverse(ColorDC* dc, entity* element) : CTask(dc, 0), m_pElement(element) {}

bool TENotchReverse::Confirm() { return m_pElement && !m_pElement->GetDynEntList().IsEmpty(); }

bool TENotchReverse::End() {
  if (!Confirm()) return false;
  m_pElement->GetDynEntList().Reverse();
  return true;
}

void TENotchReverse::Undo(CDocument* /*doc*/) { m_pElement->GetDynEntList().Reverse(); }

void TENotchReverse::Redo(CDocument* /*doc*/) { m_pElement->GetDynEntList().Reverse(); }
