/*
 * Takes a label out of the view's pattern list and puts the same object back on undo. m_bOut tells
 * who holds it: while the label is out of the list, the destructor deletes it.
 */
#include "plugins/fit/tplabeldelete.h"

#include "plugins/fit/fitlabelpattern.h"
#include "plugins/fit/fitview.h"

TPLabelDelete::TPLabelDelete(ColorDC* dc, FitView* view, CFitLabelPattern* label)
    : CTask(dc, 0), m_pView(view), m_pLabel(label) {}

TPLabelDelete::~TPLabelDelete() {
  if (m_bOut) delete m_pLabel;
}

void TPLabelDelete::Take(bool out) {
  PatternList& list = m_pView->Patterns();
  if (out) {
    if (POSITION at = list.Find(m_pLabel)) list.RemoveAt(at);
    if (m_pView->m_pCurPattern == m_pLabel) m_pView->m_pCurPattern = nullptr;
  } else if (!list.Find(m_pLabel)) {
    // The label returns at the tail, not at its former place in the list.
    list.AddTail(m_pLabel);
  }
  m_bOut = out;
  m_pView->Redraw();
}

bool TPLabelDelete::End() {
  if (!m_pLabel || !m_pView || !m_pView->Patterns().Find(m_pLabel)) return false;
  Take(true);
  return true;
}

void TPLabelDelete::Undo(CDocument* /*doc*/) { Take(false); }

void TPLabelDelete::Redo(CDocument* /*doc*/) { Take(true); }
