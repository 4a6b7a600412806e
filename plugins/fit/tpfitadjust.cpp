/*
 * Drags one element of a pattern with the mouse. Begin notes the grabbed part and the starting
 * point; each Continue erases the element, moves it by the step since the last point and draws it
 * again. The steps add up to a total, which Undo and Redo apply backwards or forwards. End
 * rebuilds the perimeter and redraws the view.
 */
#include "plugins/fit/tpfitadjust.h"

#include "entities/entity.h"
#include "entities/entitylist.h"
#include "geometry/colordc.h"
#include "model/epattern.h"
#include "platform/wnd.h"
#include "plugins/fit/fitview.h"

TPFitAdjust::TPFitAdjust(ColorDC* dc, FitView* view, EPattern* pattern, entity* element, CBitmap* bitmap)
    : PatTask(dc, view ? &view->Patterns() : nullptr, 0, bitmap), m_pView(view), m_pPattern(pattern),
      m_pElement(element) {}

// Maps a device point into the pattern's own coordinates by imposing its rotation and position for
// one conversion. Every impose needs its dispose, or later conversions would keep this placement.
// Without a transform the pixel values are returned.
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
  // Kept because the element's hit code may change before an undo; MoveElement sets it again
  // before each move.
  m_nHitCode = m_pElement->GetHitCode();
  m_Prev = m_Cur = Own(point);
  BkgndDCMake();
}

// The picture is the base's, of the source list: only the element is taken out of it.
void TPFitAdjust::TransferList(bool out) {
  CEntityList& elements = m_pPattern->GetEntList();
  if (out) {
    POSITION at = elements.Find(m_pElement);
    if (!at) return;
    m_posBefore = at;
    // Steps back to the element before this one, or to null if it was at the head, which the
    // return below treats as AddHead.
    elements.GetPrev(m_posBefore);
    elements.RemoveAt(at);
    m_bTakenOut = true;
    return;
  }
  // Makes a second call to put the element back harmless.
  if (!m_bTakenOut) return;
  // Back in its place: the perimeter is taken from the elements at the head of the list.
  if (m_posBefore) elements.InsertAfter(m_posBefore, m_pElement);
  else elements.AddHead(m_pElement);
  m_bTakenOut = false;
  m_pPattern->MakePerim();
}

void TPFitAdjust::ShowElement() {
  tfm2d* tfm = m_pDC ? m_pDC->GetTfm() : nullptr;
  if (!tfm) return;
  tfm->ImposeOrigin(m_pPattern->GetRotation(), m_pPattern->GetPosition());
  m_pElement->Show(*m_pDC, false);
  tfm->DisposeOrigin();
}

void TPFitAdjust::BkgndDCUpdate() {
  if (!m_pDC || !m_pDC->IsDCValid()) return;
  if (m_pDC->GetFast()) {
    // Exclusive-or outlines: drawn again, they are gone.
    if (m_bMoved) ShowElement();
    return;
  }
  CWnd* wnd = CWnd::GetCapture();
  if (!m_pBkgndDC || !wnd) return;
  CRect client;
  wnd->GetClientRect(&client);
  const CPoint org = m_pDC->GetOrigin();
  // Drawing coordinates count from the DC's origin, so it is subtracted: with origin (20, 10) the
  // client corner (0, 0) is drawn at (-20, -10).
  m_pDC->BitBlt(client.left - org.x, client.top - org.y, client.right, client.bottom, m_pBkgndDC.get(), -org.x,
                -org.y, SRCCOPY);
}

void TPFitAdjust::ShiftGears(bool fast) {
  if (!m_pDC || !m_pDC->IsDCValid() || m_pDC->GetFast() == fast) return;
  // Erases in the old mode before switching, since an exclusive-or outline must be erased the way
  // it was drawn.
  BkgndDCUpdate();
  m_pDC->SetFast(fast);
  if (m_bMoved) ShowElement();
}

void TPFitAdjust::MoveElement(point2d by, unsigned flags) {
  if (by.IsNull()) return;
  m_pElement->SetHitCode(m_nHitCode);
  m_pElement->Move(by, flags);
}

bool TPFitAdjust::Continue(UINT flags, CPoint& point) {
  m_Prev = m_Cur;
  // The origin is taken off here, as Own expects a point relative to it.
  m_Cur = Own(point - (m_pDC ? m_pDC->GetOrigin() : CPoint()));
  ShowCursor(CURSOR_MOVE);
  const point2d delta = m_Cur - m_Prev;
  m_nFlags = flags;
  // Steps of (1, 0) and (0.5, 2) make (1.5, 2), and Undo moves by (-1.5, -2).
  m_Total += delta;
  // True at the first move of a drag; the motion flag then keeps the mode from being switched
  // again.
  if (m_pDC && m_pDC->IsDCValid() && !m_pDC->IsInMotion()) {
    ShiftGears(true);
    m_pDC->SetInMotion(true);
  }
  // Must come before the move: a fast outline vanishes when redrawn at exactly its old place.
  BkgndDCUpdate();
  MoveElement(delta, flags);
  if (m_pDC && m_pDC->IsDCValid()) {
    m_pDC->Drawing();
    ShowElement();
    m_bMoved = true;
  }
  return true;
}

bool TPFitAdjust::End() {
  if (!m_pPattern) return false;
  m_pPattern->MakePerim();
  BkgndDCDestroy();
  if (m_pDC) m_pDC->SetInMotion(false);
  if (m_pView) m_pView->Redraw();
  // False when the steps cancel out, as there is then no net move to undo.
  return !m_Total.IsNull();
}

bool TPFitAdjust::Cancel() { return true; }

void TPFitAdjust::Undo(CDocument* /*doc*/) {
  // Uses the flags of the last Continue, and the perimeter must follow the moved element.
  MoveElement(-m_Total, m_nFlags);
  m_pPattern->MakePerim();
}

void TPFitAdjust::Redo(CDocument* /*doc*/) {
  MoveElement(m_Total, m_nFlags);
  m_pPattern->MakePerim();
}
