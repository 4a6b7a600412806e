/*
 * Lets the dialog edit a copy of the element and puts that copy in place on OK, so Cancel leaves
 * the original as it was.
 */
#include "plugins/fit/tenotchprops.h"

#include "controls/notchlist.h"
#include "entities/dynentity.h"
#include "entities/entity.h"
#include "entities/notch.h"
#include "plugins/fit/fitview.h"

TENotchProps::TENotchProps(ColorDC* dc, FitView* view, EPattern* pattern, entity* element, ENotch* notch)
    : FitElementReplace(dc, view, pattern, element), m_pNotch(notch) {}

bool TENotchProps::End() {
  if (!GetCopy()) return false;
  // The current notch's counterpart on the copy, by its place in the list.
  ENotch* current = nullptr;
  if (m_pNotch) {
    CDynamicEntityList& from = GetElement()->GetDynEntList();
    CDynamicEntityList& to = GetCopy()->GetDynEntList();
    // The two lists are walked in step, which relies on the copy keeping the original's order.
    // Without a match, current stays null and the dialog opens with no current notch.
    for (POSITION a = from.GetHeadPosition(), b = to.GetHeadPosition(); a && b;) {
      CObject* mine = from.GetNext(a);
      CObject* theirs = to.GetNext(b);
      if (mine == m_pNotch) current = dynamic_cast<ENotch*>(theirs);
    }
  }
  EditNotchesDlg dlg(GetCopy(), current, m_pDC, nullptr);
  if (dlg.DoModal() != IDOK) return false;
  PutCopyInPlace();
  if (m_pView) m_pView->Redraw();
  return true;
}
