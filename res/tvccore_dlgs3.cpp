// Dialog tables of the core library: the triangle cell and the seam end dialogs.
#include "platform/uires.h"

namespace {

// Builds two dialog tables and registers them as 207 and 143 in a module of their own, through the
// constructor of a static object that runs during static initialization. In the triangle table the
// ids do not follow the screen order: the base line is 943, though it stands above 941 and 942.
DialogRes TriangleCell() {
  return DialogRes{"Triangle Cell",
                   {
                       DlgStatic("Base Line Length:", 1022), DlgEdit(943).SameRow(),
                       DlgStatic("Distance From Start:", 1020), DlgEdit(941).SameRow(),
                       DlgStatic("Distance From End:", 1021), DlgEdit(942).SameRow(),
                       DlgButton(991, "&Next"),
                       DlgOK("&Done"), DlgCancel(),
                   }};
}

// The blank statics 901 and 910 follow the seam edits, while the truncation's unit is fixed text.
DialogRes SeamEnd() {
  return DialogRes{"Seam End Settings",
                   {
                       DlgCustom(1086, 200),
                       DlgCustom(1087, 280),
                       DlgStatic("Seam A:"), DlgEdit(941).SameRow(), DlgStatic("", 901).SameRow(),
                       DlgStatic("Truncate:"), DlgEdit(942).SameRow(), DlgStatic("seam widths").SameRow(),
                       DlgStatic("Seam B:"), DlgEdit(943).SameRow(), DlgStatic("", 910).SameRow(),
                       DlgOK(), DlgCancel(),
                   }};
}

struct Dialogs3Ui {
  CUiResourceModule module{"TvcCore dialogs 3"};
  Dialogs3Ui() {
    module.AddDialog(207, TriangleCell());
    module.AddDialog(143, SeamEnd());
  }
};

const Dialogs3Ui dialogs3Ui;

}  // namespace
