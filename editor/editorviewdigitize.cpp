// The editor view's tablet commands and messages, handed to its digitizer.
#include "editor/editordigitizer.h"
#include "editor/editorview.h"

void CEditorView::OnDigitize() { m_pDigitizer->OnDigitize(); }
// The command asks for zoom with a fixed true; only the message form, OnDigitizeZoom, can pass
// false.
void CEditorView::OnZoomToTablet() { m_pDigitizer->DigitizerZoom(true); }
void CEditorView::OnDigitizerInfo() { m_pDigitizer->OnDigitizerInfo(); }
void CEditorView::OnUndoPoint() { m_pDigitizer->OnUndoPoint(); }
void CEditorView::OnToggleSelection() { m_pDigitizer->OnToggleSelection(); }
void CEditorView::OnUpdateDigitize(CCmdUI* ui) { m_pDigitizer->OnUpdateDigitize(ui); }
void CEditorView::OnUpdateZoomToTablet(CCmdUI* ui) { m_pDigitizer->OnUpdateZoom(ui); }
void CEditorView::OnUpdateDigitizerInfo(CCmdUI* ui) { m_pDigitizer->OnUpdateInfo(ui); }
void CEditorView::OnUpdateUndoPoint(CCmdUI* ui) { m_pDigitizer->OnUpdateUndoPoint(ui); }
void CEditorView::OnUpdateToggleSelection(CCmdUI* ui) { m_pDigitizer->OnUpdateToggleSelection(ui); }

// Both message parameters are ignored, and the constant 0 tells the sender nothing about the
// outcome.
LRESULT CEditorView::OnDigitizeStart(WPARAM, LPARAM) {
  m_pDigitizer->OnDigitize();
  return 0;
}

// wParam is reduced to a flag: 1 and 5 both reach DigitizerZoom as true, 0 as false.
LRESULT CEditorView::OnDigitizeZoom(WPARAM wParam, LPARAM) {
  m_pDigitizer->DigitizerZoom(wParam != 0);
  return 0;
}

// The sender receives the digitizer's own result here, not a constant 0.
LRESULT CEditorView::OnTabletPacket(WPARAM serial, LPARAM context) { return m_pDigitizer->OnPacket(serial, context); }
