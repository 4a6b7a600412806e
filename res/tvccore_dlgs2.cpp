// Dialog tables of the core library: the material library, the revision history, the
// pattern property pages, the tolerance, grid, cell and seam dialogs.
#include "platform/uires.h"

namespace {

DialogRes MaterialLibrary() {
  return DialogRes{"Material Library",
                   {
                       DlgStatic("Materials In Current Project:"),
                       DlgStatic("Materials In Library:").SameRow(),
                       DlgCustom(1047, 240),
                       DlgCustom(1048, 240).SameRow(),
                       DlgEdit(1011),
                       DlgCombo(1043, {"Solid", "Vertical Stripe", "Horizontal Stripe", "Plaid"}).SameRow(),
                       DlgButton(1013, "Select Color").SameRow(),
                       DlgStatic("", 1040).SameRow().Width(24),
                       DlgEdit(1012).SameRow(),
                       DlgCombo(1044, {"Solid", "Vertical Stripe", "Horizontal Stripe", "Plaid"}).SameRow(),
                       DlgButton(1014, "Select Color").SameRow(),
                       DlgStatic("", 1041).SameRow().Width(24),
                       DlgButton(1036, "<< Copy"),
                       DlgButton(1019, "Copy >>").SameRow(),
                       DlgButton(1024, "New Material"),
                       DlgButton(1021, "New Material").SameRow(),
                       DlgButton(1022, "New Group").SameRow(),
                       DlgButton(1037, "Make Default").SameRow(),
                       DlgButton(1023, "Import...").SameRow(),
                       DlgOK(),
                       DlgCancel(),
                   }};
}

struct Dialogs2Ui {
  CUiResourceModule module{"TvcCore dialogs"};
  Dialogs2Ui() {
    module.AddDialog(182, MaterialLibrary());
  }
};

const Dialogs2Ui dialogs2Ui;

}  // namespace
