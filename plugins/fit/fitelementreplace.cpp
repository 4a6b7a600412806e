#include "plugins/fit/fitelementreplace.h"

#include "entities/entity.h"
#include "model/epattern.h"
#include "plugins/fit/fitview.h"

FitElementReplace::FitElementReplace(ColorDC* dc, FitView* view, EPattern* pattern, entity* element)
    : CTask(dc, 0), m_pView(view), m_pPattern(pattern), m_pElement(element) {}

FitElementReplace::~FitElementReplace() {
  if (m_bCopyInPlace) delete m_pElement;
  else delete m_pCopy;
}

void FitElementReplace::Begin(CPoint& /*point*/) {
  if (!m_pPattern || !m_pElement || !m_pPattern->GetEntList().Find(m_pElement)) {
    m_bCancel = true;
    return;
  }
  m_pCopy = m_pElement->Clone();
}

void FitElementReplace::Exchange(entity* out, entity* in) {
  if (!m_pPattern || !out || !in) return;
  POSITION at = m_pPattern->GetEntList().Find(out);
  if (!at) return;
  m_pPattern->GetEntList().SetAt(at, in);
  if (m_pView) {
    if (m_pView->m_pCurEntity == out) m_pView->m_pCurEntity = in;
    m_pView->ReplaceRulerElement(out, in);
  }
}

void FitElementReplace::PutCopyInPlace() {
  Exchange(m_pElement, m_pCopy);
  if (m_pView) m_pView->m_pCurEntity = m_pCopy;
  m_bCopyInPlace = true;
}

void FitElementReplace::Undo(CDocument* /*doc*/) {
  Exchange(m_pCopy, m_pElement);
  m_bCopyInPlace = false;
}

void FitElementReplace::Redo(CDocument* /*doc*/) {
  Exchange(m_pElement, m_pCopy);
  m_bCopyInPlace = true;
}
