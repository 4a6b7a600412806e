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

DialogRes RevisionHistory() {
  return DialogRes{"Revision History",
                   {DlgStatic("Pattern Name: ", 1063), DlgCustom(1060, 360), DlgButton(1018, "&Details")}};
}

DialogRes RevisionInfo() {
  return DialogRes{"Edit Revision Info",
                   {
                       DlgStatic("", 1064),
                       DlgStatic("Version:"), DlgStatic("", 1065).SameRow(),
                       DlgStatic("Date:"), DlgStatic("", 1066).SameRow(),
                       DlgStatic("&User:"), DlgEdit(329).SameRow(),
                       DlgStatic("&Comment:"), DlgEdit(1067).Style(DLG_MULTILINE).Width(280),
                       DlgCheck(921, "&Show this Dialog"),
                       DlgOK(), DlgCancel(),
                   }};
}

DialogRes PatternGeneral() {
  return DialogRes{"General",
                   {
                       DlgStatic("&Name:"), DlgEdit(1000).SameRow(),
                       DlgStatic("Area:"), DlgStatic("", 1012).SameRow(), DlgStatic("", 341).SameRow(),
                       DlgStatic("Perimeter:"), DlgStatic("", 1009).SameRow(), DlgStatic("", 231).SameRow(),
                       DlgGroupBox("Copies Made"),
                       DlgStatic("All Tables"), DlgStatic("", 1014).SameRow(),
                       DlgStatic("This Table", 910), DlgStatic("", 1013).SameRow(),
                       DlgEndGroup(),
                   }};
}

DialogRes PatternRotation() {
  return DialogRes{"Rotation",
                   {
                       DlgGroupBox("Initial Copy Rotation"),
                       DlgRadio(971, "Zero Degrees"), DlgRadio(972, "Pattern Rotation"),
                       DlgEndGroup(),
                       DlgGroupBox("Rotation Constraint"),
                       DlgRadio(974, "No Constraint").Group(), DlgRadio(975, "\xb1 45\xb0"),
                       DlgRadio(976, "\xb1 90\xb0"), DlgRadio(977, "\xb1 180\xb0"),
                       DlgRadio(978, "No Rotation Allowed"),
                       DlgEndGroup(),
                       DlgCheck(921, "Add Tilt"), DlgEdit(942).SameRow(),
                   }};
}

DialogRes PatternFill() {
  return DialogRes{"Fill Colors",
                   {
                       DlgGroupBox("Pattern Fill"),
                       DlgRadio(971, "No Fill"), DlgRadio(972, "Selected Color"), DlgRadio(973, "Material Color"),
                       DlgButton(991, "Select Color"), DlgStatic("", 1033).SameRow().Width(32),
                       DlgEndGroup(),
                       DlgGroupBox("Copy Fill"),
                       DlgRadio(974, "No Fill").Group(), DlgRadio(975, "Selected Color"),
                       DlgButton(992, "Select Color"), DlgStatic("", 1034).SameRow().Width(32),
                       DlgEndGroup(),
                   }};
}

DialogRes PatternQuotas() {
  return DialogRes{"Quotas",
                   {
                       DlgStatic("Quota &Multiplier:"), DlgEdit(941).SameRow(),
                       DlgStatic("&Copies Required:"), DlgEdit(1015).SameRow(),
                       DlgCheck(1017, "Don't Exceed Quota"),
                   }};
}

struct Dialogs2Ui {
  CUiResourceModule module{"TvcCore dialogs"};
  Dialogs2Ui() {
    module.AddDialog(182, MaterialLibrary());
    module.AddDialog(106, PatternGeneral());
    module.AddDialog(107, PatternRotation());
    module.AddDialog(108, PatternFill());
    module.AddDialog(109, PatternQuotas());
    module.AddDialog(237, RevisionHistory());
    module.AddDialog(239, RevisionInfo());
  }
};

const Dialogs2Ui dialogs2Ui;

}  // namespace
