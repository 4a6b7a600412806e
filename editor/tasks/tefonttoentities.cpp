/*
 * Takes the nodes of the selected outline texts out of the pattern, then puts the outline elements
 * of each text in, one by one.
 */
#include "editor/tasks/tefonttoentities.h"

#include "entities/efont.h"
#include "entities/entitylist.h"
#include "entities/epoint.h"
#include "model/epattern.h"

IMPLEMENT_DYNAMIC(TEFontToEntities, TEReplaceElements)

bool TEFontToEntities::End() {
  if (m_bCancel || !m_pPattern) return false;
  const CPtrArray fonts = SelectedWhere([](entity* e) { return e->GetEntType() == EFont::TYPE_FONT; });
  TakeOut(fonts);
  for (int i = 0; i < fonts.GetSize(); ++i) {
    // Read after TakeOut: the loop relies on a node that was taken out still giving its text.
    const auto* font = static_cast<const EFont*>(List().GetEntityAt(static_cast<POSITION>(fonts[i])));
    CEntityList outlines;
    font->GetFontEnts(outlines, true);
    while (!outlines.IsEmpty()) {
      entity* e = outlines.RemoveHead();
      if (e->GetEntType() == CHandle::TYPE_HANDLE)
        delete e;
      else
        PutIn(e);
    }
  }
  ShowReplaced();
  return true;
}
