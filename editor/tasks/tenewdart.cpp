/*
 * Draws a dart with the mouse handling of the line task, then lets a dialog decide whether it is
 * kept.
 */
#include "editor/tasks/tenewdart.h"

#include "controls/createdlgs.h"
#include "entities/edart.h"
#include "platform/msgbox.h"

IMPLEMENT_DYNAMIC(TENewDart, TENewLine)

entity* TENewDart::MakeElement(const point2d& at) {
  auto* dart = new EDart;
  dart->SetStartPt(at);
  dart->SetEndPt(at);
  return dart;
}

bool TENewDart::End() {
  // TENewLine::End is passed over, as it would append the dart before the dialog is answered.
  TENew::End();
  bool made = false;
  if (!m_bCancel) {
    CNewDartDlg dlg(nullptr, static_cast<EDart*>(m_pCurEnt));
    if (dlg.DoModal() == IDOK) {
      AppendCreated();
      m_pCurEnt->SetHitCode(-1);
      made = true;
    } else {
      DropNewElement();
    }
  }
  SetCreationPrompt("First Pt");
  return made;
}
