/*
 * Takes the current notch out of its element's list without deleting it, so that undo can put the
 * same object back. Take moves it either way, and m_bOff is true while the task owns it.
 */
#include "plugins/fit/tenotchdelete.h"

#include "entities/entity.h"
#include "entities/notch.h"
#include "plugins/fit/fitview.h"

TENotchDelete::TENotchDelete(ColorDC* dc, FitView* view) : CTask(dc, 0), m_pView(view) {}

TENotchDelete::~TENotchDelete() {
  if (m_bOff) delete m_pNotch;
}

void TENotchDelete::Begin(CPoint& /*point*/) {
  m_pElement = m_pView ? m_pView->m_pCurEntity : nullptr;
  m_pNotch = m_pView ? m_pView->m_pCurNotch : nullptr;
  if (!m_pElement || !m_pNotch || !m_pElement->GetDynEntList().Find(m_pNotch)) m_bCancel = true;
}

void TENotchDelete::Take(bool off) {
  CDynamicEntityList& list = m_pElement->GetDynEntList();
  if (off) {
    if (POSITION at = list.Find(m_pNotch)) list.RemoveAt(at);
    if (m_pView && m_pView->m_pCurNotch == m_pNotch) m_pView->m_pCurNotch = nullptr;
  } else {
    // The notch returns at the tail, not at its old index: deleting and restoring B in A, B, C
    // gives A, C, B.
    list.AddTail(m_pNotch);
  }
  m_bOff = off;
}

bool TENotchDelete::End() {
  if (!m_pNotch) return false;
  Take(true);
  if (m_pView) m_pView->Redraw();
  return true;
}

void TENotchDelete::Undo(CDocument* /*doc*/) {
  if (m_bOff) Take(false);
}

void TENotchDelete::Redo(CDocument* /*doc*/) {
  if (!m_bOff) Take(true);
}
