// The grader plug-in's entry points beyond the exported functions: the menu merging
// and the host tool-bar button, so tests reach them without loading the library.
#pragma once

class CMenu;
class CToolBarList;

namespace grade {

// Merges menu 308 ("&Grader..." under the host's "&Digitize with...") into the menu,
// once per menu: a menu that already holds the command is left alone.
void MergePatMenu(CMenu* hostMenu);
// Merges menu 1001 ("Re&move Grade Info") into the pattern pop-up, once per pop-up.
void MergePopupMenu(CMenu* hostPopup);
// The grader button on the first bar of the list titled "Tools"; true when added.
bool AddToolsButton(CToolBarList* bars);

}  // namespace grade
