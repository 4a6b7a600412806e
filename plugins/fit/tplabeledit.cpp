/*
 * Edits a label's text and height through a modal dialog, keeping the old and new pairs so that
 * Undo and Redo reapply one of them without the dialog.
 */
#include "plugins/fit/tplabeledit.h"

#include "plugins/fit/cfitlabeldlg.h"
#include "plugins/fit/fitlabelpattern.h"
#include "plugins/fit/fitview.h"

TPLabelEdit::TPLabelEdit(ColorDC* dc, FitView* view, CFitLabelPattern* label)
    : CTask(dc, 0), m_pView(view), m_pLabel(label) {}

void TPLabelEdit::Apply(const CString& text, double height) {
  m_pLabel->SetHeight(height);
  m_pLabel->SetText(text);
  if (m_pView) m_pView->Redraw();
}

bool TPLabelEdit::End() {
  if (!m_pLabel) return false;
  // A repeated End must not open the dialog again.
  if (m_bEdited) return true;
  CFitLabelDlg dlg(m_pLabel->GetText(), m_pLabel->GetHeight(), m_pView ? m_pView->GetViewWnd() : nullptr);
  if (dlg.DoModal() != IDOK) return false;
  // The old values have to be read before Apply overwrites them; a dismissed dialog has returned
  // above with the label unchanged.
  m_strOld = m_pLabel->GetText();
  m_dOld = m_pLabel->GetHeight();
  m_strNew = dlg.m_strText;
  m_dNew = dlg.m_dHeight;
  Apply(m_strNew, m_dNew);
  m_bEdited = true;
  return true;
}

void TPLabelEdit::Undo(CDocument* /*doc*/) { Apply(m_strOld, m_dOld); }

void TPLabelEdit::Redo(CDocument* /*doc*/) { Apply(m_strNew, m_dNew); }
