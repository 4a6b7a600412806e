#include "plugins/fit/tpfitadjust.h"

#include "entities/entity.h"
#include "geometry/colordc.h"
#include "model/epattern.h"
#include "plugins/fit/fitview.h"

TPFitAdjust::TPFitAdjust(ColorDC* dc, FitView* view, EPattern* pattern, entity* element)
    : CTask(dc, 0), m_pView(view), m_pPattern(pattern), m_pElement(element) {}

point2d TPFitAdjust::Own(CPoint relative) const {
  tfm2d* tfm = m_pDC ? m_pDC->GetTfm() : nullptr;
  if (!tfm) return point2d(relative.x, relative.y);
  tfm->ImposeOrigin(m_pPattern->GetRotation(), m_pPattern->GetPosition());
  const point2d p = tfm->P2P(relative);
  tfm->DisposeOrigin();
  return p;
}

void TPFitAdjust::Begin(CPoint& point) {
  if (!m_pPattern || !m_pElement) {
    m_bCancel = true;
    return;
  }
  m_nHitCode = m_pElement->GetHitCode();
  m_Prev = m_Cur = Own(point);
}

void TPFitAdjust::MoveElement(point2d by, unsigned flags) {
  if (by.IsNull()) return;
  m_pElement->SetHitCode(m_nHitCode);
  m_pElement->Move(by, flags);
}

bool TPFitAdjust::Continue(UINT flags, CPoint& point) {
  m_Prev = m_Cur;
  m_Cur = Own(point - (m_pDC ? m_pDC->GetOrigin() : CPoint()));
  ShowCursor(CURSOR_MOVE);
  const point2d delta = m_Cur - m_Prev;
  m_nFlags = flags;
  m_Total += delta;
  MoveElement(delta, flags);
  if (m_pView) m_pView->Redraw();
  return true;
}

bool TPFitAdjust::End() {
  if (!m_pPattern) return false;
  m_pPattern->MakePerim();
  if (m_pView) m_pView->Redraw();
  return !m_Total.IsNull();
}

bool TPFitAdjust::Cancel() { return true; }

void TPFitAdjust::Undo(CDocument* /*doc*/) {
  MoveElement(-m_Total, m_nFlags);
  m_pPattern->MakePerim();
}

void TPFitAdjust::Redo(CDocument* /*doc*/) {
  MoveElement(m_Total, m_nFlags);
  m_pPattern->MakePerim();
}
