// The table view's resources: its pop-up menu and the profile keys of its settings.
#include "app/appids.h"
#include "app/views/materialview.h"
#include "platform/strings.h"
#include "platform/uires.h"

namespace {

// Both strings are profile keys of the table view. The object is at namespace scope, so they are
// registered during static initialisation, before a view can look one up.
const CStringModule viewStrings("MaterialView", {
                                                    {232, "inc rotate"},
                                                    {244, "duplicate offset"},
                                                });

// The member module is built before the constructor body runs, so AddMenu finds it ready. The menu
// resource has a single top entry, "&Copy", whose submenu is what pops up; its commands are only
// ids here.
struct ViewUi {
  CUiResourceModule module{"MaterialView"};
  ViewUi() {
    module.AddMenu(MaterialView::IDR_COPY_POPUP,
                   MenuRes{{MenuPopup("&Copy", {MenuCommand("&Undo", ID_EDIT_UNDO), MenuCommand("&Redo", ID_EDIT_REDO),
                                                MenuSeparator(), MenuCommand("Select &All", MaterialView::ID_SELECT_ALL),
                                                MenuCommand("&Duplicate", ID_DUPLICATE),
                                                MenuCommand("&Group Patterns", MaterialView::ID_GROUP),
                                                MenuCommand("U&ngroup Patterns", MaterialView::ID_UNGROUP),
                                                MenuSeparator(), MenuCommand("Plot at &Local Origin", 33110),
                                                MenuCommand("Plot at &Position", 33111), MenuSeparator(),
                                                MenuCommand("&Next Table", ID_NEXT_TABLE),
                                                MenuCommand("&Previous Table", ID_PREV_TABLE)})}});
  }
};

// Creating this one object adds the menu; nothing refers to it by name.
const ViewUi viewUi;

}  // namespace
