/*
 * Narrows the whole-pattern scale to selected elements: the start is refused when the list counts
 * none, and the transform is handed to the list instead of the whole pattern.
 */
#include "editor/tasks/tescaleselection.h"

#include "entities/entitylist.h"
#include "model/epattern.h"

IMPLEMENT_DYNAMIC(TEScaleSelection, TEScale)

bool TEScaleSelection::ConfirmSelection(entity*& e, WORD value, WORD mask, WORD minKind, int checkCurrent,
                                        int collect) {
  return TEScale::ConfirmSelection(e, value, mask, minKind, checkCurrent, collect) && List().CountSel(1) > 0;
}

bool TEScaleSelection::Scales(const entity* e) const { return e->IsSelected(); }

void TEScaleSelection::Transform(tfm2d& t, unsigned flags) { List().XForm(t, 0, flags); }
