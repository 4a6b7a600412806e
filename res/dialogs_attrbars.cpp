// The attribute bars and the Notch Properties dialog as tables of controls.
#include "platform/uires.h"

namespace {

// The unit label that follows a field on its row. The id is passed in because a dialog with two
// such labels needs two different ids.
DlgControlRes Unit(int id) { return DlgStatic("in", id).SameRow(); }

// The nine fields of a line, shared by the line, polyline and Bezier bars.
void LineRows(std::vector<DlgControlRes>& rows, const char* startLabel, const char* endLabel) {
  // The callers choose only the labels of the two points; the field ids 941 to 949 are the same in
  // the three bars, so code that handles one line field can serve them all. A row begins with its
  // label, and SameRow places each following control beside it.
  rows.push_back(DlgStatic(startLabel, 901));
  rows.push_back(DlgEdit(941).SameRow());
  rows.push_back(DlgEdit(942).SameRow());
  rows.push_back(Unit(230));
  rows.push_back(DlgStatic(endLabel, 902));
  rows.push_back(DlgEdit(943).SameRow());
  rows.push_back(DlgEdit(944).SameRow());
  rows.push_back(DlgStatic("d&X, dY"));
  rows.push_back(DlgEdit(945).SameRow());
  rows.push_back(DlgEdit(946).SameRow());
  rows.push_back(DlgStatic("&Len, Ang"));
  rows.push_back(DlgEdit(947).SameRow());
  rows.push_back(DlgEdit(948).SameRow());
  rows.push_back(DlgStatic("Seam &Width"));
  rows.push_back(DlgEdit(949).SameRow());
}

// The constructor registers every dialog under its number. The module is a member with its own
// initializer, so it exists before the constructor body adds to it.
struct AttrBarDialogs {
  CUiResourceModule module{"TvcCore attribute bars"};
  AttrBarDialogs() {
    module.AddDialog(1118, DialogRes{"Point Properties", {
        DlgStatic("Two &Letter Designator"), DlgEdit(1041).SameRow(),
        DlgStatic("&X, Y"), DlgEdit(1042).SameRow(), DlgEdit(1043).SameRow(), Unit(230),
        DlgStatic("&Height"), DlgEdit(1376).SameRow(),
        DlgStatic("&Angle"), DlgEdit(1379).SameRow()}});
    // Control ids are unique only within a dialog: 941 is the text here but the center's X in the
    // arc and ellipse bars. A field has to be looked up through its own dialog.
    module.AddDialog(1117, DialogRes{"Label Attributes", {
        DlgStatic("&Text"), DlgEdit(941).SameRow(),
        DlgStatic("&X, Y"), DlgEdit(942).SameRow(), DlgEdit(943).SameRow(), Unit(230),
        DlgStatic("&Height"), DlgEdit(944).SameRow(),
        DlgStatic("&Angle"), DlgEdit(945).SameRow()}});
    // Rows follow the order of this list and not the ids: the offset, 947, stands above the seam
    // width, 946.
    module.AddDialog(1115, DialogRes{"Arc Attributes", {
        DlgStatic("&Center X, Y"), DlgEdit(941).SameRow(), DlgEdit(942).SameRow(), Unit(230),
        DlgStatic("&Start, Sweep"), DlgEdit(943).SameRow(), DlgEdit(944).SameRow(),
        DlgStatic("&Radius"), DlgEdit(945).SameRow(),
        DlgStatic("&Offset"), DlgEdit(947).SameRow(),
        DlgStatic("Seam &Width"), DlgEdit(946).SameRow()}});
    {
      // Each of the three line bars builds its rows in a block of its own, so nothing carries over
      // from one bar to the next.
      std::vector<DlgControlRes> rows;
      LineRows(rows, "&Start X, Y", "&End X, Y");
      module.AddDialog(1114, DialogRes{"Line Attributes", rows});
    }
    {
      std::vector<DlgControlRes> rows;
      // These labels have no access key, unlike the start and end labels of the line bar.
      LineRows(rows, "X,Y-1", "X,Y-2");
      rows.push_back(DlgCustom(332, 16));
      module.AddDialog(1116, DialogRes{"Polyline Attributes", rows});
    }
    {
      std::vector<DlgControlRes> rows;
      LineRows(rows, "X,Y-1", "X,Y-2");
      // The rows below the shared line fields are read-only, so they display values and take no
      // input. Their ids do not run in row order: 957 and 958 come before 955 and 956, and the
      // last point uses 959 and 960.
      rows.push_back(DlgStatic("X,Y-1V0", 906));
      rows.push_back(DlgEdit(951).SameRow().Style(DLG_READONLY));
      rows.push_back(DlgEdit(952).SameRow().Style(DLG_READONLY));
      rows.push_back(DlgStatic("X,Y-1V1", 911));
      rows.push_back(DlgEdit(953).SameRow().Style(DLG_READONLY));
      rows.push_back(DlgEdit(954).SameRow().Style(DLG_READONLY));
      rows.push_back(DlgStatic("Len, Ang"));
      rows.push_back(DlgEdit(957).SameRow().Style(DLG_READONLY));
      rows.push_back(DlgEdit(958).SameRow().Style(DLG_READONLY));
      rows.push_back(DlgStatic("X,Y-2V0", 907));
      rows.push_back(DlgEdit(955).SameRow().Style(DLG_READONLY));
      rows.push_back(DlgEdit(956).SameRow().Style(DLG_READONLY));
      rows.push_back(DlgStatic("X,Y-2V1", 912));
      rows.push_back(DlgEdit(959).SameRow().Style(DLG_READONLY));
      rows.push_back(DlgEdit(960).SameRow().Style(DLG_READONLY));
      rows.push_back(DlgStatic("Len, Ang"));
      rows.push_back(DlgEdit(961).SameRow().Style(DLG_READONLY));
      rows.push_back(DlgEdit(962).SameRow().Style(DLG_READONLY));
      rows.push_back(DlgCustom(332, 16));
      module.AddDialog(1303, DialogRes{"Bezier Attributes", rows});
    }
    // The center and the A axis each have a unit label, so the second takes 231 to stay distinct
    // from 230.
    module.AddDialog(233, DialogRes{"Ellipse Attributes", {
        DlgStatic("&Center X, Y"), DlgEdit(941).SameRow(), DlgEdit(942).SameRow(), Unit(230),
        DlgStatic("&A Axis"), DlgEdit(943).SameRow(), Unit(231),
        DlgStatic("&B Axis"), DlgEdit(944).SameRow(),
        DlgStatic("&Rotation"), DlgEdit(945).SameRow(),
        DlgStatic("Seam &Width"), DlgEdit(946).SameRow()}});
    // The end point uses 945 and 946, directly after 941 and 942 for the start; 943 and 944 do not
    // occur in this dialog. The checkbox carries its own text and needs no label.
    module.AddDialog(1120, DialogRes{"Dart Attributes", {
        DlgStatic("Start:"), DlgEdit(941).SameRow(), DlgEdit(942).SameRow(), Unit(230),
        DlgStatic("End:"), DlgEdit(945).SameRow(), DlgEdit(946).SameRow(),
        DlgStatic("Depth:"), DlgEdit(947).SameRow(),
        DlgStatic("Backoff:"), DlgEdit(948).SameRow(),
        DlgCheck(921, "Fold &Counter-Clockwise")}});
    // Group begins a new set of radio buttons, at 1083 for the side, 974 for the style and 1092
    // for the grade rule, so a choice in one set does not clear another. The edit field 941 shares
    // a row with Move by, and the Per Size label after it has an id of its own, 1095. The two unit
    // labels again need separate ids.
    module.AddDialog(145, DialogRes{"Notch Properties", {
        DlgCustom(1060, 260),
        DlgCustom(1091, 260),
        DlgStatic("Plot Type", 903), DlgRadio(1026, "Plot").SameRow(), DlgRadio(1027, "Cut").SameRow(),
        DlgRadio(1029, "Cut 2").SameRow(),
        DlgRadio(1083, "Internal").Group(), DlgRadio(1084, "External").SameRow(),
        DlgStatic("Style", 904), DlgRadio(974, "Vee").SameRow().Group(), DlgRadio(975, "Slit").SameRow(),
        DlgRadio(976, "Tee").SameRow(), DlgRadio(977, "Castle").SameRow(),
        DlgStatic("Notch Depth:", 901), DlgEdit(942).SameRow(), Unit(230),
        DlgStatic("Notch Width:", 902), DlgEdit(943).SameRow(), Unit(231),
        DlgRadio(1092, "Distance from Start/End").Group(), DlgRadio(1093, "Proportional"), DlgRadio(1094, "Move by"),
        DlgEdit(941).SameRow(), DlgStatic("Per Size", 1095).SameRow(),
        DlgButton(991, "Add Notch"), DlgButton(992, "Delete Notch").SameRow(),
        DlgButton(993, "Reverse All").SameRow(), DlgButton(994, "Remove All").SameRow(),
        DlgOK(), DlgCancel()}});
  }
};

// Exists for the effect of its constructor, which registers the dialogs during static
// initialization, before main. Nothing refers to it by name, yet without it none of these dialogs
// would be registered. As a static object it keeps the module alive until the program ends.
const AttrBarDialogs attrBarDialogs;

}  // namespace
