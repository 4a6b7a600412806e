// Dialog tables of the core library: the material library, the revision history, the
// pattern property pages, the tolerance, grid, cell and seam dialogs.
#include <vector>

#include "platform/uires.h"

namespace {

// Describes each dialog as plain data and registers it under a dialog number. A table function
// returns a fresh DialogRes, a title and then the controls in layout order; SameRow keeps a
// control on the row of the one before it, so moving an entry also changes the layout. The
// constructor of Dialogs2Ui calls the table functions once, and the static object dialogs2Ui runs
// that constructor during static initialization. Control ids count only within their own dialog:
// 941 is an edit in several tables and stands for a different value in each.
DialogRes MaterialLibrary() {
  // Two columns are woven together row by row, the project's part first and the library's joined
  // to it by SameRow. The settings row holds the same four controls twice: 1011, 1043, 1013, 1040
  // and then 1012, 1044, 1014, 1041. Two buttons read New Material, so only the ids 1024 and 1021
  // tell them apart.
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

// The statics with an empty text and an id (1064, 1065, 1066) hold places for text that the table
// does not supply. The comment edit has no SameRow, so its 280 wide multi-line box starts a row of
// its own below the label.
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

// Like the other property pages here it has no OK or Cancel, since a property sheet supplies those
// for its pages. Each measure takes two blank statics, one for the number and one after it, such
// as 1012 and 341 for the area.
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

// The two sets of radio buttons must stay independent. Group() on 974 starts the second set, so
// choosing one of 974 to 978 leaves the choice between 971 and 972 alone; without it all seven
// would act as one set.
DialogRes PatternRotation() {
  // The space after \xb1 is needed: a hex escape swallows every hex digit that follows, so
  // "\xb145" would be read as one oversized character. In the Western Windows code page the bytes
  // are the plus-minus and degree signs.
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

// Here the first set of radio buttons is 971 to 973 and Group() opens the second at 974. The
// rotation page uses the same numbers for other choices, so code for one page cannot be reused on
// the other by id.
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

// A track bar with its edit and the unit after it.
void SliderRow(std::vector<DlgControlRes>& c, const char* label, int slider, int edit, const char* unit) {
  // Appends exactly four controls to the caller's list. The label has no SameRow and so opens a
  // row, the slider goes below it, and the edit and unit follow the slider. Label and unit are
  // given no id here, so their text is settled by the call.
  c.push_back(DlgStatic(label));
  c.push_back(DlgCustom(slider, 200));
  c.push_back(DlgEdit(edit).SameRow().Width(60));
  c.push_back(DlgStatic(unit).SameRow());
}

// The table is built in steps rather than as one list because SliderRow appends to d.controls,
// which therefore starts empty.
DialogRes EditorTolerances() {
  DialogRes d{"Editor Tolerances", {}};
  // The edit's id cannot be worked out from the slider's: 1046 goes with 1092, a distance of 46,
  // but 1048 goes with 1095, a distance of 47. Both are passed for that reason.
  SliderRow(d.controls, "&Perimeter Sort Tolerance:", 1046, 1092, "in");
  SliderRow(d.controls, "&Join Tolerance:", 1047, 1093, "in");
  SliderRow(d.controls, "&Snap To Distance:", 1048, 1095, "pixels");
  SliderRow(d.controls, "Seam &Truncation:", 1049, 1096, "seam widths");
  // OK and Cancel are pushed after the rows because the list order is the layout order.
  d.controls.push_back(DlgOK());
  d.controls.push_back(DlgCancel());
  return d;
}

// Slider and edit pair up as 1045 with 1090 and 1070 with 1091, again with no fixed distance
// between them.
DialogRes CurveDeviation() {
  DialogRes d{"Curve Deviation", {}};
  SliderRow(d.controls, "&Curve Fit Deviation:", 1045, 1090, "in");
  SliderRow(d.controls, "&Nesting Perimeter Deviation:", 1070, 1091, "in");
  d.controls.push_back(DlgCheck(1071, "Display this dialog with command"));
  d.controls.push_back(DlgOK());
  d.controls.push_back(DlgCancel());
  return d;
}

// Static 230 is blank and has an id, so the unit can be filled in at run time, unlike the fixed
// units that SliderRow adds.
DialogRes PointThinning() {
  return DialogRes{"Point Thinning Optimization",
                   {DlgStatic("&Maximum Error:"), DlgEdit(941).SameRow(), DlgStatic("", 230).SameRow(),
                    DlgCheck(921, "Display &Preset with command"), DlgOK(), DlgCancel()}};
}

// The ids run without a gap from 1134 to 1143 in the order shown, ten boxes in all; a new kind of
// point needs an id outside that run.
DialogRes SnapTo() {
  return DialogRes{"Snap To...",
                   {DlgCheck(1134, "Any Point"), DlgCheck(1135, "Mid Points"), DlgCheck(1136, "End Points"),
                    DlgCheck(1137, "Start Points"), DlgCheck(1138, "Center Points"),
                    DlgCheck(1139, "Intersection Points"), DlgCheck(1140, "Guide Points"),
                    DlgCheck(1141, "Perpendiculars"), DlgCheck(1142, "Tangents"), DlgCheck(1143, "Other Elements"),
                    DlgOK(), DlgCancel()}};
}

// The ids do not follow the order on screen: 326 sits between 922 and 923, 929 comes before 928,
// and 935 before 934. Code that handles these boxes should go by id and not by position.
DialogRes Criteria() {
  return DialogRes{"Select Elements By Criteria",
                   {
                       DlgGroupBox("Plot Type"),
                       DlgCheck(921, "Plot"), DlgCheck(922, "Cutter 1").SameRow(),
                       DlgCheck(326, "Cuttter 2").SameRow(), DlgCheck(923, "Reference").SameRow(),
                       DlgEndGroup(),
                       DlgGroupBox("Element Type"),
                       DlgCheck(924, "Point"), DlgCheck(925, "Text").SameRow(), DlgCheck(926, "Line").SameRow(),
                       DlgCheck(927, "Arc/Circle").SameRow(), DlgCheck(929, "Polyline"),
                       DlgCheck(928, "Bezier").SameRow(), DlgCheck(936, "Ellipse").SameRow(),
                       DlgCheck(930, "Spline (Curves)").SameRow(),
                       DlgEndGroup(),
                       DlgGroupBox("Location"),
                       DlgCheck(931, "Elements outside the Perimeter"), DlgCheck(932, "Elements inside the Perimeter"),
                       DlgCheck(935, "Elements that are part of the Perimeter"),
                       DlgCheck(934, "Elements that cross over the Perimeter"),
                       DlgEndGroup(),
                       DlgOK(), DlgCancel(),
                   }};
}

DialogRes DrillToCircle() {
  return DialogRes{"Convert Drill Holes to Circles",
                   {DlgStatic("Circle &Radius:"), DlgEdit(1106).SameRow(), DlgStatic("", 1097).SameRow(), DlgOK(),
                    DlgCancel()}};
}

// Each edit is paired with the blank unit static after it, 941 with 230 and 942 with 231; the seam
// presets use the same pairs.
DialogRes GridDistances() {
  return DialogRes{"Set Grid Distances",
                   {DlgStatic("&X Distance:"), DlgEdit(941).SameRow(), DlgStatic("", 230).SameRow(),
                    DlgStatic("&Y Distance:"), DlgEdit(942).SameRow(), DlgStatic("", 231).SameRow(), DlgOK(),
                    DlgCancel()}};
}

// Columns comes first on screen but has the higher id, 944, while Rows has 943. The slider here is
// 1092 and its edit 1093, whereas in the editor tolerances 1092 is itself an edit.
DialogRes NestArray() {
  return DialogRes{"Pattern Nest Array",
                   {
                       DlgStatic("&Columns:"), DlgEdit(944).SameRow(),
                       DlgStatic("&Rows:"), DlgEdit(943).SameRow(),
                       DlgGroupBox("Original Size"),
                       DlgStatic("Height:"), DlgStatic("", 911).SameRow(),
                       DlgStatic("Width:"), DlgStatic("", 912).SameRow(),
                       DlgEndGroup(),
                       DlgGroupBox("New Size"),
                       DlgStatic("Height:"), DlgStatic("", 909).SameRow(),
                       DlgStatic("Width:"), DlgStatic("", 910).SameRow(),
                       DlgEndGroup(),
                       DlgStatic("Line Removal &Tolerance:"), DlgCustom(1092, 200), DlgEdit(1093).SameRow(),
                       DlgOK(), DlgCancel(),
                   }};
}

// Only the captions of the two closing buttons change to Set and Cancel; they are still made as
// the OK and Cancel buttons.
DialogRes SeamPresets() {
  return DialogRes{"Seam Width Button Presets",
                   {DlgStatic("Seam Button &1"), DlgEdit(941).SameRow(), DlgStatic("", 230).SameRow(),
                    DlgStatic("Seam Button &2"), DlgEdit(942).SameRow(), DlgStatic("", 231).SameRow(),
                    DlgOK("&Set"), DlgCancel("&Cancel")}};
}

DialogRes TrapezoidCell() {
  return DialogRes{"Trapezoid Cell",
                   {
                       DlgCustom(1019, 160),
                       DlgStatic("", 1023).Width(180),
                       DlgStatic("&Top:"), DlgEdit(941).SameRow(),
                       DlgStatic("&Left:"), DlgEdit(942).SameRow(),
                       DlgStatic("&Uphill Diagonal:"), DlgEdit(943).SameRow(),
                       DlgStatic("&Downhill Diagonal:"), DlgEdit(944).SameRow(),
                       DlgStatic("&Right:"), DlgEdit(945).SameRow(),
                       DlgStatic("&Bottom:"), DlgEdit(946).SameRow(),
                       DlgOK(), DlgCancel(),
                   }};
}

// The member module is initialized before the constructor body runs, so it is ready for the
// AddDialog calls.
struct Dialogs2Ui {
  CUiResourceModule module{"TvcCore dialogs"};
  Dialogs2Ui() {
    // These numbers are a separate series from the control ids inside the tables, and callers open
    // a dialog by them, so a changed number must change at its callers too.
    module.AddDialog(182, MaterialLibrary());
    module.AddDialog(106, PatternGeneral());
    module.AddDialog(107, PatternRotation());
    module.AddDialog(108, PatternFill());
    module.AddDialog(109, PatternQuotas());
    module.AddDialog(237, RevisionHistory());
    module.AddDialog(218, EditorTolerances());
    module.AddDialog(242, CurveDeviation());
    module.AddDialog(1107, PointThinning());
    module.AddDialog(335, SnapTo());
    module.AddDialog(1108, Criteria());
    module.AddDialog(150, DrillToCircle());
    module.AddDialog(1205, GridDistances());
    module.AddDialog(118, NestArray());
    module.AddDialog(1103, SeamPresets());
    module.AddDialog(208, TrapezoidCell());
    module.AddDialog(239, RevisionInfo());
  }
};

// Nothing uses this object by name; it exists for what its constructor does, and removing it would
// leave the dialogs unregistered. The order of static initialization between source files is not
// fixed, so other static objects cannot count on these tables.
const Dialogs2Ui dialogs2Ui;

}  // namespace
