/*
 * Places text at the press point; the drag changes nothing, and the element is made only in End,
 * from the dialog's answers.
 */
#include "editor/tasks/tenewfont.h"

#include "controls/createdlgs.h"
#include "entities/efont.h"
#include "model/epattern.h"
#include "platform/msgbox.h"

IMPLEMENT_DYNAMIC(TENewFont, TENew)

bool TENewFont::SetToolCursor(CView* /*view*/, CPoint& /*point*/, entity* /*e*/, int /*hitCode*/) {
  ShowCursor(CURSOR_FONT);
  return true;
}

void TENewFont::Begin(CPoint& point) { BeginFromView(point); }

bool TENewFont::End() {
  TENew::End();
  if (m_bCancel) return false;
  CNewFontDlg dlg(nullptr, CString("New Font Element"));
  if (dlg.DoModal() != IDOK || dlg.m_strText.IsEmpty()) {
    // An empty text counts as a cancel, and no element exists yet to be dropped.
    m_bCancel = true;
    return false;
  }
  auto* font = new EFont(dlg.m_strText, dlg.m_dHeight, dlg.m_LogFont, m_pDC);
  if (dlg.m_dHScale != 1.0 || dlg.m_dVScale != 1.0) {
    font->Scale(dlg.m_dHScale, dlg.m_dVScale);
    // The height asked for is set again after the scaling.
    font->SetHight(dlg.m_dHeight);
  }
  if (dlg.m_bConnect) font->JoinBeziers(m_pDC);
  font->SetStartPt(m_CurPt);
  SetNewElement(font);
  AppendCreated();
  DrawNew();
  return true;
}
