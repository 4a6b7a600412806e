/*
 * Runs the font dialog on one outline text when the task ends and exchanges the text for what the
 * dialog settings give. The replacement is finished before the old element is taken out, because
 * its rotation, plot type and start point are read from the old one. TakeOut, PutIn and
 * ShowReplaced then carry out the exchange.
 */
#include "editor/tasks/tefontelement.h"

#include "controls/createdlgs.h"
#include "entities/efont.h"
#include "entities/entitylist.h"
#include "geometry/tfm2d.h"
#include "model/epattern.h"
#include "model/viewbase.h"
#include "platform/carray.h"

IMPLEMENT_DYNAMIC(TEFontElement, TEReplaceElements)

bool TEFontElement::End() {
  if (m_bCancel || !m_pPattern || !m_pFont) return false;
  // The node is looked up by the element's pointer, so a text that is no longer in the list
  // cancels the task before the dialog opens.
  const POSITION at = List().Find(static_cast<const CObject*>(static_cast<const entity*>(m_pFont)));
  if (!at) {
    m_bCancel = true;
    return false;
  }
  CNewFontDlg dlg(m_pView ? m_pView->GetWnd() : nullptr, CString("Edit Font Element"));
  dlg.m_strText = m_pFont->GetText();
  dlg.m_nStyle = m_pFont->GetFontStyle();
  dlg.m_strFace = m_pFont->GetFontFaceName();
  dlg.m_dHeight = m_pFont->GetHight();
  dlg.m_bConnect = m_pFont->IsBezConnected() ? 1 : 0;
  dlg.m_dHScale = m_pFont->GetHScaleFactor();
  dlg.m_dVScale = m_pFont->GetVScaleFactor();
  dlg.m_bPerLetterOption = 1;
  if (dlg.DoModal() != IDOK) {
    m_bCancel = true;
    return false;
  }
  const LOGFONT& was = m_pFont->GetLogFont();
  const bool changed = dlg.m_strText != m_pFont->GetText() || dlg.m_strFace != m_pFont->GetFontFaceName() ||
                       dlg.m_LogFont.lfWeight != was.lfWeight || dlg.m_LogFont.lfItalic != was.lfItalic ||
                       (dlg.m_bConnect != 0) != m_pFont->IsBezConnected() ||
                       dlg.m_dHScale != m_pFont->GetHScaleFactor() || dlg.m_dVScale != m_pFont->GetVScaleFactor();
  EFont* font = nullptr;
  if (changed) {
    font = new EFont(dlg.m_strText, dlg.m_dHeight, dlg.m_LogFont, m_pDC);
    if (m_pFont->GetRotation() != 0.0) {
      tfm2d turn(m_pFont->GetRotation(), 0.0, 0.0, 1.0, 1.0);
      font->XForm(turn, 0);
    }
    font->SetPlotType(m_pFont->GetPlotType(), false);
    if (dlg.m_dHScale != 1.0 || dlg.m_dVScale != 1.0) {
      font->Scale(dlg.m_dHScale, dlg.m_dVScale);
      font->SetHight(dlg.m_dHeight);
    }
  } else {
    font = static_cast<EFont*>(m_pFont->Clone());
    font->SetHight(dlg.m_dHeight);
  }
  // Comes after turning and scaling, so whatever those did to the position, the text starts where
  // the old one did.
  font->SetStartPt(m_pFont->GetStartPt());

  CArray<EFont*> made;
  // A single character has nothing to split. The array ends up with either the letters or the
  // whole text, so one loop below serves both.
  if (dlg.m_bPerLetter && dlg.m_strText.GetLength() > 1) font->SeparateLetters(made);
  // Letters without outlines make no element: the text stays whole.
  if (made.GetSize() > 0)
    delete font;
  else
    made.Add(font);
  CPtrArray old;
  old.Add(at);
  TakeOut(old);
  for (int i = 0; i < made.GetSize(); ++i) {
    if (dlg.m_bConnect) made[i]->JoinBeziers(m_pDC);
    made[i]->SetSelected(true);
    PutIn(made[i]);
  }
  ShowReplaced();
  return true;
}
