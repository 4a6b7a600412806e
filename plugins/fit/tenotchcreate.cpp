/*
 * Makes a notch on the view's current element, lets a modal dialog edit it and appends it to the
 * element's list on OK. m_bOnElement tells who owns the notch: the list while true, this task
 * while false. End, Undo and Redo switch it whenever the notch changes hands.
 */
#include "plugins/fit/tenotchcreate.h"

#include "controls/createdlgs.h"
#include "entities/entity.h"
#include "entities/notch.h"
#include "plugins/fit/fitview.h"

TENotchCreate::TENotchCreate(ColorDC* dc, FitView* view)
    : CTask(dc, 0), m_pView(view), m_pPattern(view ? view->m_pCurPattern : nullptr) {}

TENotchCreate::~TENotchCreate() {
  // After an undo or a cancelled dialog no list holds the notch, so the task frees it.
  if (!m_bOnElement) delete m_pNotch;
}

void TENotchCreate::Begin(CPoint& /*point*/) {
  m_pElement = m_pView ? m_pView->m_pCurEntity : nullptr;
  if (!m_pElement || !m_pElement->CanHaveSeam() || !m_pElement->IsSelected()) {
    m_bCancel = true;
    return;
  }
  m_pNotch = new ENotch(m_pView->m_dNotchPosition, m_pElement, 0);
}

bool TENotchCreate::End() {
  if (!m_pNotch) return false;
  if (!m_bOnElement) {
    FreeNotchDlg dlg(m_pView, m_pDC, m_pNotch);
    dlg.m_dElemLength = m_pElement->GetLength();
    if (dlg.DoModal() != IDOK) {
      if (m_pView) m_pView->Redraw();
      return false;
    }
    m_pNotch->Update(m_pElement);
    m_pElement->GetDynEntList().AddTail(m_pNotch);
    m_bOnElement = true;
  }
  if (m_pView) m_pView->Redraw();
  return true;
}

void TENotchCreate::Undo(CDocument* /*doc*/) {
  if (!m_bOnElement) return;
  CDynamicEntityList& list = m_pElement->GetDynEntList();
  if (POSITION at = list.Find(m_pNotch)) list.RemoveAt(at);
  // The view must let go of the notch here, since the destructor deletes it if no redo follows.
  if (m_pView && m_pView->m_pCurNotch == m_pNotch) m_pView->m_pCurNotch = nullptr;
  m_bOnElement = false;
}

void TENotchCreate::Redo(CDocument* /*doc*/) {
  if (m_bOnElement) return;
  m_pElement->GetDynEntList().AddTail(m_pNotch);
  m_bOnElement = true;
}
