/*
 * Asks for a text and height, adds the new label to the fit view's patterns, and takes it out or
 * puts it back on undo and redo. m_bInView records whether the view's list holds the label.
 */
#include "plugins/fit/tplabelinsert.h"

#include "geometry/tfm2d.h"
#include "plugins/fit/cfitlabeldlg.h"
#include "plugins/fit/fitlabelpattern.h"
#include "plugins/fit/fitview.h"

TPLabelInsert::TPLabelInsert(ColorDC* dc, FitView* view) : CTask(dc, 0), m_pView(view) {}

TPLabelInsert::~TPLabelInsert() {
  // A label that is in the list is left to the view; an undone one belongs to the task.
  if (!m_bInView) delete m_pLabel;
}

bool TPLabelInsert::End() {
  // A repeated call opens no second dialog.
  if (m_pLabel || !m_pView) return m_pLabel != nullptr;
  CFitLabelDlg dlg("", CFitLabelPattern::DEFAULT_HEIGHT, m_pView->GetViewWnd());
  if (dlg.DoModal() != IDOK) return false;
  const point2d at = m_pView->m_pTfm ? m_pView->m_pTfm->P2P(m_At) : point2d(m_At.x, m_At.y);
  m_pLabel = new CFitLabelPattern(dlg.m_strText, at, dlg.m_dHeight);
  m_pView->Patterns().AddTail(m_pLabel);
  m_bInView = true;
  m_pView->Redraw();
  return true;
}

void TPLabelInsert::Undo(CDocument* /*doc*/) {
  if (POSITION at = m_pView->Patterns().Find(m_pLabel)) m_pView->Patterns().RemoveAt(at);
  if (m_pView->m_pCurPattern == m_pLabel) m_pView->m_pCurPattern = nullptr;
  m_bInView = false;
}

void TPLabelInsert::Redo(CDocument* /*doc*/) {
  if (!m_pView->Patterns().Find(m_pLabel)) m_pView->Patterns().AddTail(m_pLabel);
  m_bInView = true;
}
