/*
 * Records a notch's distance at Begin and again at End, the change itself being made outside the
 * task; Undo and Redo write either value back through Place.
 */
#include "plugins/fit/tenotchmove.h"

#include "entities/notch.h"
#include "plugins/fit/fitview.h"

TENotchMove::TENotchMove(ColorDC* dc, ENotch* notch, FitView* view) : CTask(dc, 0), m_pNotch(notch), m_pView(view) {}

void TENotchMove::Begin(CPoint& /*point*/) {
  if (!m_pNotch) {
    m_bCancel = true;
    return;
  }
  m_dOld = m_dNew = m_pNotch->GetDistance();
}

bool TENotchMove::End() {
  if (!m_pNotch) return false;
  m_dNew = m_pNotch->GetDistance();
  // A notch ending where it began counts as no move: 2.0 to 2.5 answers true, 2.0 to 2.0 false.
  return m_dNew != m_dOld;
}

void TENotchMove::Place(double distance) {
  m_pNotch->SetDistance(distance);
  m_pNotch->Update(nullptr);
  if (m_pView) {
    m_pView->RefreshRulers();
    m_pView->Redraw();
  }
}

void TENotchMove::Undo(CDocument* /*doc*/) { Place(m_dOld); }

void TENotchMove::Redo(CDocument* /*doc*/) { Place(m_dNew); }
