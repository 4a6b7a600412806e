/*
 * Removes a text from a pattern's element list and keeps it for undo. End, Undo and Redo all go
 * through Take, whose flag also decides who owns the text.
 */
#include "plugins/fit/tetextdelete.h"

#include "entities/entity.h"
#include "model/epattern.h"
#include "plugins/fit/fitview.h"

TETextDelete::TETextDelete(ColorDC* dc, FitView* view, EPattern* pattern, entity* text, bool redraw)
    : CTask(dc, 0), m_pView(view), m_pPattern(pattern), m_pText(text), m_bRedraw(redraw) {}

TETextDelete::~TETextDelete() {
  // After an undo the pattern's list holds the text again, so it is not deleted here.
  if (m_bOut) delete m_pText;
}

void TETextDelete::Take(bool out) {
  CEntityList& list = m_pPattern->GetEntList();
  if (out) {
    if (POSITION at = list.Find(m_pText)) list.RemoveAt(at);
    // The pattern must not keep as current an element that has left its list.
    if (m_pPattern->GetCurEnt() == m_pText) m_pPattern->SetCurEnt(nullptr);
  } else if (!list.Find(m_pText)) {
    list.AddTail(m_pText);
  }
  m_bOut = out;
  if (m_bRedraw && m_pView) m_pView->Redraw();
}

bool TETextDelete::End() {
  if (!m_pPattern || !m_pText || !m_pPattern->GetEntList().Find(m_pText)) return false;
  Take(true);
  return true;
}

void TETextDelete::Undo(CDocument* /*doc*/) { Take(false); }

void TETextDelete::Redo(CDocument* /*doc*/) { Take(true); }
