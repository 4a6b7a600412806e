// The core library's parameter dialogs, attribute bars and notch dialogs as tables of
// controls: creation, transform and offset, confirmation and shaping dialogs.
#include "platform/uires.h"

namespace {

// The label goes on the row of the control listed just before it, so it must directly follow the
// edit or value it belongs to. It starts as "in", and each one in a dialog has its own id, so one
// label can be reached without touching the others.
DlgControlRes Unit(int id) { return DlgStatic("in", id).SameRow(); }
// Listed by dialogs 1101, 1102, 210 and 270. Other dialogs give 921 to a different check box, such
// as the fold direction in 1121, so the number stands for this option only where Preset() is
// listed.
DlgControlRes Preset() { return DlgCheck(921, "Display &Preset with command"); }

// Keeps the resource module and the code that fills it together, so creating one object of this
// type adds the whole set of dialogs.
struct ParamDialogs {
  // Member initializers run before the constructor body, so the module exists by the first
  // AddDialog call.
  CUiResourceModule module{"TvcCore dialogs"};
  // Each call ties a dialog id to a title and a list of controls. List order matters, because
  // SameRow() places a control beside the one before it. A control id is unique only within its
  // dialog: 941 is the text in 1110 but Delta X in 1101.
  ParamDialogs() {
    // Creation dialogs.
    module.AddDialog(1111, DialogRes{"Arc Construction Preferences", {
        DlgRadio(971, "Start Point, End Point, &Point on arc"),
        DlgRadio(972, "Start Point, End Point, &Height"),
        DlgRadio(974, "Center, Start Point, &Sweep"),
        DlgOK(), DlgCancel()}});
    // Group() on the 1101 radio starts a second set, so choosing a style does not clear the Plot
    // or Cut choice above it. The Radius and Length edits start disabled, so code has to enable
    // them before the user can type there.
    module.AddDialog(149, DialogRes{"Create Buttons", {
        DlgStatic("Total Element Length:"), DlgStatic("0.000", 1003).SameRow(), Unit(901),
        DlgStatic("Number of Buttons:"), DlgEdit(1001).SameRow(),
        DlgStatic("Distance from Start:"), DlgEdit(1097).SameRow(), Unit(902),
        DlgStatic("Distance from End:"), DlgEdit(1098).SameRow(), Unit(903),
        DlgGroupBox("Plot Type"), DlgRadio(1099, "Plot"), DlgRadio(1100, "Cut").SameRow(), DlgEndGroup(),
        DlgGroupBox("Style"), DlgRadio(1101, "Point (drill)").Group(), DlgRadio(1102, "Circle").SameRow(),
        DlgRadio(1103, "Line").SameRow(), DlgEndGroup(),
        DlgStatic("Radius:"), DlgEdit(1106).SameRow().Style(DLG_DISABLED), Unit(1104),
        DlgStatic("Length:"), DlgEdit(1107).SameRow().Style(DLG_DISABLED), Unit(1105),
        DlgOK(), DlgCancel()}});
    // The statics 901 to 904 start empty, two for the start and two for the end, and take their
    // text at run time. The entries of combo 1043 follow the order of the editor's plot type
    // commands: Plot 0, Cut 1, Reference 2. Reordering them changes the index a choice yields.
    module.AddDialog(1121, DialogRes{"Create Dart", {
        DlgStatic("Start:", 1044), DlgStatic("", 901).SameRow(), DlgStatic("", 902).SameRow(), Unit(905),
        DlgStatic("End:", 1014), DlgStatic("", 903).SameRow(), DlgStatic("", 904).SameRow(), Unit(906),
        DlgCheck(921, "Fold &Counter-Clockwise"),
        DlgStatic("Depth:"), DlgEdit(941).SameRow().Range(0, 9999), Unit(907),
        DlgStatic("Backoff:"), DlgEdit(942).SameRow().Range(0, 9999), Unit(908),
        DlgCheck(922, "Add Point at Apex"), DlgCombo(1043, {"Plot", "Cut", "Reference"}).SameRow(),
        DlgOK(), DlgCancel()}});
    // The font combo 1102 is listed without entries and has to be filled at run time, while the
    // four styles are fixed here by position, from Normal at 0 to Bold Italic at 3. Check box 1104
    // is both hidden and disabled, so the user can neither see it nor reach it by keyboard.
    module.AddDialog(151, DialogRes{"New Font Element", {
        DlgStatic("Text:"), DlgEdit(1100).SameRow(),
        DlgCheck(1098, "Connect all curves"),
        DlgCheck(1104, "Make each letter an element").Style(DLG_HIDDEN | DLG_DISABLED),
        DlgStatic("Font:"), DlgCombo(1102).SameRow(),
        DlgStatic("Style:"), DlgCombo(1101, {"Normal", "Bold", "Italic", "Bold Italic"}).SameRow(),
        DlgStatic("Height:"), DlgEdit(1103).SameRow(), Unit(341),
        DlgGroupBox("Proportions"), DlgRadio(1105, "Font"), DlgRadio(1106, "Custom").SameRow(), DlgEndGroup(),
        DlgStatic("Horizontal scale:"), DlgEdit(1107).SameRow().Range(0, 10000),
        DlgStatic("Vertical scale:"), DlgEdit(1108).SameRow().Range(0, 10000),
        DlgOK(), DlgCancel()}});
    // Position, height, angle and unit use the same ids as in Create Text (1304). Only the text
    // field differs, 1041 here and 1044 there, so code shared by the two must take that id
    // separately.
    module.AddDialog(217, DialogRes{"Create Point", {
        DlgStatic("Two &Letter Designator"), DlgEdit(1041).SameRow(),
        DlgStatic("&X, Y"), DlgEdit(1042).SameRow(), DlgEdit(1043).SameRow(),
        DlgStatic("&Height"), DlgEdit(1376).SameRow(), Unit(230),
        DlgStatic("&Angle"), DlgEdit(1379).SameRow(),
        DlgOK(), DlgCancel()}});
    module.AddDialog(1304, DialogRes{"Create Text", {
        DlgStatic("&Text"), DlgEdit(1044).SameRow(),
        DlgStatic("&X, Y"), DlgEdit(1042).SameRow(), DlgEdit(1043).SameRow(),
        DlgStatic("&Height"), DlgEdit(1376).SameRow(), Unit(230),
        DlgStatic("&Angle"), DlgEdit(1379).SameRow(),
        DlgOK(), DlgCancel()}});
    // Text, height and angle are 941, 942 and 943 here, not the 1044, 1376 and 1379 of the Create
    // Text dialog, so the two cannot share field ids.
    module.AddDialog(1110, DialogRes{"Edit Text Attributes", {
        DlgStatic("&Text:"), DlgEdit(941).SameRow(),
        DlgStatic("&Height:"), DlgEdit(942).SameRow(), Unit(230),
        DlgStatic("&Angle:"), DlgEdit(943).SameRow(),
        DlgOK(), DlgCancel()}});
    // The radios have empty captions and a separate static as their visible label, so that label
    // and distance edit stand on the radio's row.
    module.AddDialog(184, DialogRes{"Create Notches", {
        DlgStatic("Total Element Length:"), DlgStatic("0.000", 1003).SameRow(),
        DlgRadio(971, ""), DlgStatic("Distance from Start:").SameRow(), DlgEdit(1001).SameRow(),
        DlgRadio(972, ""), DlgStatic("Distance from End:").SameRow(), DlgEdit(1002).SameRow(),
        DlgCheck(1000, "Confirn Notch location"), DlgButton(1085, "Properties"),
        DlgOK(), DlgCancel()}});
    module.AddDialog(1307, DialogRes{"Exit Digitizer", {
        DlgStatic("Pattern &Name"), DlgEdit(941).SameRow(),
        DlgOK(), DlgCancel()}});

    // Transform and offset dialogs.
    module.AddDialog(1101, DialogRes{"Incremental Move", {
        DlgStatic("Delta X:", 901), DlgEdit(941).SameRow(), Unit(230),
        DlgStatic("Delta Y:", 902), DlgEdit(942).SameRow(),
        DlgStatic("", 1032), Preset(), DlgOK(), DlgCancel()}});
    // The range runs from one full turn backwards to two full turns forwards.
    module.AddDialog(1102, DialogRes{"Incremental Rotate", {
        DlgStatic("Degrees:"), DlgEdit(941).SameRow().Range(-360, 720), Preset(), DlgOK(), DlgCancel()}});
    // The statics 1375 and 1376 start empty and show the resulting width and height, each with its
    // own unit label. The user can change only the two factors and the text option.
    module.AddDialog(1104, DialogRes{"Rescale Pattern", {
        DlgStatic("X Factor:"), DlgEdit(941).SameRow(), DlgStatic("New Width:").SameRow(),
        DlgStatic("", 1375).SameRow(), Unit(230),
        DlgStatic("Y Factor:"), DlgEdit(942).SameRow(), DlgStatic("New Height:").SameRow(),
        DlgStatic("", 1376).SameRow(), Unit(231),
        DlgCheck(921, "&Scale Text"), DlgOK(), DlgCancel()}});
    // A single factor serves both axes, so proportions are kept, and no resulting size is shown as
    // there is in 1104.
    module.AddDialog(1105, DialogRes{"Rescale Selected Patterns", {
        DlgStatic("Factor:"), DlgEdit(941).SameRow(), DlgCheck(921, "&Scale Text"), DlgOK(), DlgCancel()}});
    // The option to show this dialog again is check box 1071 here, not the 921 of Preset(), so
    // code that reads 921 would miss it.
    module.AddDialog(189, DialogRes{"Offset Element", {
        DlgStatic("Offset Width:"), DlgEdit(941).SameRow(), Unit(230),
        DlgCheck(1071, "Display this dialog with command"), DlgOK(), DlgCancel()}});
    module.AddDialog(210, DialogRes{"Arc Fillet", {
        DlgStatic("Radius:", 901), DlgEdit(941).SameRow(), Unit(230), Preset(), DlgOK(), DlgCancel()}});
    module.AddDialog(1201, DialogRes{"Set Length", {
        DlgStatic("Current Length:"), DlgStatic("", 202).SameRow(), Unit(230),
        DlgStatic("New Length:"), DlgEdit(941).SameRow(), Unit(231), DlgOK(), DlgCancel()}});
    // From Start and From End are check boxes, not radios, so the controls themselves do not make
    // them exclude each other.
    module.AddDialog(1206, DialogRes{"Add Point At Distance", {
        DlgStatic("&Distance:"), DlgEdit(941).SameRow(), Unit(341), DlgStatic("", 903).SameRow(),
        DlgStatic("&Percent:"), DlgEdit(942).SameRow(),
        DlgCheck(1144, "From Start"), DlgCheck(1145, "From End").SameRow(),
        DlgCheck(921, "&Add multiple points every "), DlgOK(), DlgCancel()}});
    // The radios 1080, 1081 and 1082 choose between one copy, an array and a polar array, and the
    // fields of each follow its radio. Counts begin at 1, so an array has at least one row and
    // column. Spacing may be negative, which lets the array grow the other way. Only the single
    // fields are limited: 999 by 999 would still be 998001 places.
    module.AddDialog(270, DialogRes{"Edit Duplicate Offset", {
        DlgRadio(1080, "&Make One Copy"),
        DlgStatic("Delta X:"), DlgEdit(1074).SameRow(), Unit(1075),
        DlgStatic("Delta Y:"), DlgEdit(1076).SameRow(), Unit(1077),
        DlgRadio(1081, "&Fill Array"),
        DlgStatic("&Rows"), DlgEdit(1078).SameRow().Range(1, 999),
        DlgStatic("&Columns").SameRow(), DlgEdit(1079).SameRow().Range(1, 999),
        DlgStatic("Row &Spacing"), DlgEdit(1085).SameRow().Range(-999, 999), Unit(1087),
        DlgStatic("Column S&pacing"), DlgEdit(1086).SameRow().Range(-999, 999), Unit(1088),
        DlgRadio(1082, "&Fill Polar Array"),
        DlgStatic("&Angle to Fill"), DlgEdit(1083).SameRow(),
        DlgStatic("&Number of Copies"), DlgEdit(1084).SameRow().Range(1, 999),
        Preset(), DlgOK(), DlgCancel()}});
    // There are no OK or Cancel buttons, as this dialog only shows values. Width(60) sets the
    // width of the value fields apart from their short starting text, leaving room for longer
    // numbers.
    module.AddDialog(1302, DialogRes{"Measure", {
        DlgStatic("dX:"), DlgStatic("0.000", 1375).SameRow().Width(60), Unit(230),
        DlgStatic("dY:").SameRow(), DlgStatic("0.000", 1376).SameRow().Width(60), Unit(231),
        DlgStatic("Dist:"), DlgStatic("0.000", 1378).SameRow().Width(60), Unit(232),
        DlgStatic("Angle:").SameRow(), DlgStatic("0.00", 1379).SameRow().Width(60), Unit(233),
        DlgStatic("", 344)}});

    // Confirmation, break and shaping dialogs.
    module.AddDialog(209, DialogRes{"Cancel Confirmation", {
        DlgStatic("Cancel Without Saving Changes?", 901),
        DlgCheck(921, "Don't Show this Message Again"),
        DlgDefButton(1, "&Yes"), DlgButton(2, "&No")}});
    module.AddDialog(1204, DialogRes{"Break Selected Entities Into New Pattern", {
        DlgStatic("New Pattern &Name"), DlgEdit(941).SameRow(),
        DlgCheck(921, "&Remove selected elements from current Pattern"),
        DlgGroupBox("Perimeter"), DlgRadio(971, "Use &Elements"), DlgRadio(972, "Use &Box").SameRow(), DlgEndGroup(),
        DlgOK(), DlgCancel()}});
    module.AddDialog(214, DialogRes{"Dart Transfer", {
        DlgStatic("% of dart to transfer"), DlgEdit(1024).SameRow(),
        DlgStatic("Backoff"), DlgEdit(1025).SameRow(), Unit(230),
        DlgOK(), DlgCancel()}});
    // Group() on 975 separates the fold pair from the style pair. Without it the four radios could
    // act as one set, and picking a fold would clear Box or Knife.
    module.AddDialog(1123, DialogRes{"Insert Pleat", {
        DlgGroupBox("Style"), DlgRadio(973, "Box"), DlgRadio(974, "Knife").SameRow(), DlgEndGroup(),
        DlgGroupBox("Fold"), DlgRadio(975, "Fold CW").Group(), DlgRadio(976, "Fold CCW").SameRow(), DlgEndGroup(),
        DlgStatic("Width at Start:"), DlgEdit(941).SameRow(), Unit(230),
        DlgStatic("Width at End:"), DlgEdit(942).SameRow(), Unit(231),
        DlgOK(), DlgCancel()}});
    // Spread and rotate are separate check boxes, so both can be on. The radios 971 and 972 only
    // choose how the rotation is given, and just the distance has a unit label.
    module.AddDialog(399, DialogRes{"Slash/Spread", {
        DlgStatic("", 1018),
        DlgCheck(921, "Slash and &Spread:"), DlgEdit(941).SameRow(), Unit(230),
        DlgCheck(922, "Slash and &Rotate:"),
        DlgRadio(971, "Degrees"), DlgEdit(942).SameRow(),
        DlgRadio(972, "Distance"), DlgEdit(943).SameRow(), Unit(231),
        DlgCheck(923, "Move elements on the right"),
        DlgOK(), DlgCancel()}});
    module.AddDialog(5, DialogRes{"Fill After...", {
        DlgStatic("Fill After"), DlgEdit(941).SameRow(), DlgStatic("Copy(s)").SameRow(),
        DlgOK(), DlgCancel()}});

    // Notch dialogs.
    module.AddDialog(725, DialogRes{"Style", {
        DlgGroupBox("Plot Type"), DlgRadio(1026, "Plot"), DlgRadio(1027, "Cut").SameRow(),
        DlgRadio(1029, "Cut 2").SameRow(), DlgEndGroup(),
        DlgRadio(1083, "Internal").Group(), DlgRadio(1084, "External").SameRow(),
        DlgGroupBox("Style"), DlgRadio(971, "Vee").Group(), DlgRadio(972, "Slit").SameRow(),
        DlgRadio(973, "Tee").SameRow(), DlgRadio(974, "Castle").SameRow(), DlgEndGroup()}});
    // Like the Style dialog 725, this one lists no OK or Cancel, so whatever shows it has to
    // provide the way to accept or close.
    module.AddDialog(141, DialogRes{"Size", {
        DlgStatic("Notch Depth:"), DlgEdit(941).SameRow(), Unit(230),
        DlgStatic("Notch Width:"), DlgEdit(942).SameRow(), Unit(231)}});
    module.AddDialog(105, DialogRes{"Notch Settings", {
        DlgCheck(921, "Make all notches the default notch when a file is opened"),
        DlgButton(1085, "&Properties"), DlgOK(), DlgCancel()}});
    // Both groups list minimum angle, maximum angle, minimum length and maximum length in that
    // order, so a V notch field is the slit field's id plus 4. For example, the maximum length is
    // 944 for slits and 948 for V notches.
    module.AddDialog(1203, DialogRes{"Break Notches Settings", {
        DlgGroupBox("Slit Notches"),
        DlgStatic("Minimum Angle:"), DlgEdit(941).SameRow(), DlgStatic("Maximum Angle:").SameRow(), DlgEdit(942).SameRow(),
        DlgStatic("Minimum Length:"), DlgEdit(943).SameRow(), DlgStatic("Maximum Length:").SameRow(), DlgEdit(944).SameRow(),
        DlgEndGroup(),
        DlgGroupBox(" V Notches"),
        DlgStatic("Minimum Angle:"), DlgEdit(945).SameRow(), DlgStatic("Maximum Angle:").SameRow(), DlgEdit(946).SameRow(),
        DlgStatic("Minimum Length:"), DlgEdit(947).SameRow(), DlgStatic("Maximum Length:").SameRow(), DlgEdit(948).SameRow(),
        DlgEndGroup(),
        DlgCheck(921, "Check for Slit Notches"), DlgCheck(922, "Check for V Notches"),
        DlgOK(), DlgCancel()}});
  }
};

// Creating this object runs the constructor above during static initialization. The order relative
// to objects in other source files is not fixed by the language, so the constructor should not
// come to depend on one of them.
const ParamDialogs paramDialogs;

}  // namespace
