// The Plotter Setup sheet's caption and the tables of its five pages.
#include "platform/strings.h"
#include "platform/uires.h"

namespace {

// Control ids are unique only within one page: 1035 is the steps edit here and the working length
// on the Table Size page, and 921 is a check box on three pages. The combo lists the same seven
// names, in the same order, as HostTypeName in the setup model, so a type added or renamed there
// has to be changed here as well.
DialogRes ConfigPage() {
  return DialogRes{
      "Configuration",
      {
          DlgStatic("Plotter Type:"),
          DlgCombo(1001, {"Generic HP-GL/2", "Generic Gerber", "Tavelcor Kalix-Dorvan", "Tavelcor Dorvan Plus",
                          "Generic MicroVelto", "Generic Brellis", "Vellmark Cutting"})
              .SameRow()
              .Width(180),
          DlgStatic("Total Cutters:"), DlgStatic("0", 917).SameRow(),
          DlgStatic("Steps per Inch:"), DlgEdit(1035).SameRow().Width(80),
          DlgStatic("Output Scale:"), DlgEdit(1048).SameRow().Width(80), DlgStatic("%", 910).SameRow(),
          DlgGroupBox("Port"),
          DlgRadio(1009, "Comm Port 1"), DlgRadio(1010, "Comm Port 2").SameRow(),
          DlgRadio(1011, "Comm Port 3").SameRow(), DlgRadio(1012, "Comm Port 4").SameRow(),
          DlgRadio(1013, "File"), DlgRadio(1014, "Driver").SameRow(),
          DlgEndGroup(),
          DlgCheck(1015, "Silent Command Log"),
          DlgCheck(1016, "Use Default Log File:").Style(DLG_HIDDEN),
          DlgStatic("LogFile Name"),
          DlgEdit(1017).Width(260), DlgButton(1018, "Browse...").SameRow(),
          DlgCheck(921, "Hide Plotter Status Dialog ( Fastest )"),
          DlgButton(2005, "Import"),
      }};
}

// The ids have to match the enum in PlotOptionsDlg. The plot order buttons must stay consecutive
// from 971 to 973, because the page gets the order by subtracting the first id. The hidden
// controls still need their entries: the page attaches its edit to 1008 and writes unit names into
// 341 and 230. The doubled ampersand shows as a single one.
DialogRes OptionsPage() {
  return DialogRes{
      "Options",
      {
          DlgCheck(1013, "Home When Finished"),
          DlgCheck(1019, "Cut Off Material Left"),
          DlgCheck(1020, "Cut Off Material Right"),
          DlgGroupBox("Plot Order"),
          DlgRadio(971, "Plot Then Cut"),
          DlgRadio(972, "Plot && Cut Together"),
          DlgRadio(973, "Pause and Home After Pen Pass"),
          DlgEndGroup(),
          DlgCheck(1014, "Drill Holes Before Cutting"),
          DlgCheck(921, "Allow Element Reversal in  Plot Order Optimization"),
          // Over/under cut is set per head; the switch stays hidden.
          DlgCheck(1007, "Over/Under Cut:").Style(DLG_HIDDEN), DlgEdit(1008).SameRow().Style(DLG_HIDDEN),
          DlgStatic("", 341).SameRow().Style(DLG_HIDDEN), DlgStatic("", 230).SameRow().Style(DLG_HIDDEN),
      }};
}

// The blade combo starts without entries and the unit labels without text. The entity table gives
// each row two labels, an odd id for the tool and the next even one for the device. Its rows
// follow the order of kRowPlot to kRowNotch: Punch has row index 3, so its labels are 901 + 2 * 3
// = 907 and 908.
DialogRes DevicesPage() {
  return DialogRes{
      "Devices",
      {
          DlgStatic("Total Devices"), DlgEdit(1037).SameRow().Width(40), DlgCustom(1029, 20).SameRow(),
          DlgCustom(1004, 320),
          DlgStatic("Blade Type:"), DlgCombo(1009).SameRow().Width(150), DlgStatic("Pen", 1047).SameRow(),
          DlgStatic("Offset From Pen:"),
          DlgStatic("X"), DlgEdit(1050).SameRow().Width(70), DlgStatic("", 341).SameRow(),
          DlgStatic("Y").SameRow(), DlgEdit(1049).SameRow().Width(70), DlgStatic("", 231).SameRow(),
          DlgStatic("Map to HPGL Pen", 948), DlgEdit(945).SameRow().Width(40), DlgCustom(1065, 20).SameRow(),
          DlgCheck(931, "Over/UnderCut"), DlgEdit(1069).SameRow().Width(70), DlgStatic("", 232).SameRow(),
          DlgStatic("Tool Width", 1018), DlgEdit(946).SameRow().Width(70), DlgStatic("", 233).SameRow(),
          DlgGroupBox("Mapping"),
          DlgRadio(971, "Map Entity Cut Type to Blade (Cut1-Rolling Cut2-Tangential)"),
          DlgRadio(972, "Map Entity Cut Type to Device (Cut1-Device1 Cut2-Device2)"),
          DlgRadio(973, "Map All Entities to Pen"),
          DlgEndGroup(),
          DlgGroupBox("Entity Types"),
          DlgStatic("Enable"), DlgStatic("Tool").SameRow(), DlgStatic("Device").SameRow(),
          DlgCheck(921, "Plot"), DlgStatic("", 901).SameRow().Width(110), DlgStatic("", 902).SameRow().Width(80),
          DlgCheck(922, "Cut 1"), DlgStatic("", 903).SameRow().Width(110), DlgStatic("", 904).SameRow().Width(80),
          DlgCheck(923, "Cut 2"), DlgStatic("", 905).SameRow().Width(110), DlgStatic("", 906).SameRow().Width(80),
          DlgCheck(924, "Punch"), DlgStatic("", 907).SameRow().Width(110), DlgStatic("", 908).SameRow().Width(80),
          DlgCheck(925, "Notch"), DlgStatic("", 909).SameRow().Width(110), DlgStatic("", 910).SameRow().Width(80),
          DlgEndGroup(),
          DlgCheck(927, "Use Tangential Blade for Radii "), DlgStatic("Less Than").SameRow(),
          DlgEdit(942).SameRow().Width(60), DlgStatic("", 346).SameRow(),
          DlgCheck(928, "Use Notch Blade for Lines "), DlgStatic("Less Than").SameRow(),
          DlgEdit(943).SameRow().Width(60), DlgStatic("Greater Than").SameRow(), DlgEdit(944).SameRow().Width(60),
          DlgStatic("", 1070).SameRow(),
      }};
}

// The table carries no limits for the edits; SpeedsDlg applies them when a field is left. There
// are no unit labels to fill in either, as the speeds are not converted.
DialogRes SpeedsPage() {
  return DialogRes{
      "Speeds",
      {
          DlgGroupBox("Maximum Velocity"),
          DlgStatic("Curves"), DlgEdit(1040).SameRow().Width(70),
          DlgStatic("Text").SameRow(), DlgEdit(1041).SameRow().Width(70),
          DlgEndGroup(),
          DlgStatic("Maximum Acceleration:"), DlgEdit(1042).SameRow().Width(70),
          DlgCheck(1043, "Use Precision Speeds"),
          DlgCheck(1044, "Unlimited Speeds"),
      }};
}

// Each length is followed by an empty label that the page fills with the unit name when it opens.
// Label 1025 gets its text from RunFramingRule, which rewrites it whenever the maximum frame is
// worked out again. Label 233 is hidden, but the page sets its text along with 231.
DialogRes TableSizePage() {
  return DialogRes{
      "Table Size",
      {
          DlgStatic("Working Length:"), DlgEdit(1035).SameRow().Width(80), DlgStatic("", 341).SameRow(),
          DlgStatic("Actual Length:"), DlgEdit(1034).SameRow().Width(80), DlgStatic("", 230).SameRow(),
          DlgStatic("Width:"), DlgEdit(1033).SameRow().Width(80), DlgStatic("", 232).SameRow(),
          DlgCheck(1022, "Enable Framing"),
          DlgStatic("Frame Size:"), DlgEdit(1024).SameRow().Width(80), DlgStatic("", 344).SameRow(),
          DlgStatic("", 1025),
          DlgStatic("Align Line Length:"), DlgEdit(1026).SameRow().Width(80), DlgStatic("", 231).SameRow(),
          DlgStatic("", 233).Style(DLG_HIDDEN),
      }};
}

// Registration happens as a side effect of construction. Members are initialized in the order they
// are declared, so both modules exist before the constructor body adds the dialogs.
struct SetupUi {
  CStringModule strings{"TvcPlot", {{705, "Plotter Setup"}}};
  CUiResourceModule module{"TvcPlotSetup"};
  SetupUi() {
    // The numbers are the IDD values the page classes pass to their base: 175 for PlotOptionsDlg,
    // 179 for TableSizeDlg and 181 for SpeedsDlg. A number changed on one side only would leave
    // that page without its table.
    module.AddDialog(175, OptionsPage());
    module.AddDialog(177, DevicesPage());
    module.AddDialog(179, TableSizePage());
    module.AddDialog(180, ConfigPage());
    module.AddDialog(181, SpeedsPage());
  }
};

// Nothing reads this object, yet it must stay, since its constructor registers the caption and the
// pages during static initialization. The order of such initialization between source files is not
// fixed, so static objects elsewhere cannot count on the dialogs being there already.
const SetupUi setupUi;

}  // namespace
