// The plot library's window tables: the job's status window (template 185).
#include "platform/uires.h"

namespace {

// A control starts a new row unless SameRow() sets it beside the one before it. The ids here have
// to match the message map and the enum of the dialog code, which find controls by number. Buttons
// 1 and 2 are the standard IDOK and IDCANCEL, so they arrive in OnOK and OnCancel.
DialogRes StatusWindow() {
  return DialogRes{
      "Plot",
      {
          // No id on this frame: the edit inside must notify the window, not the frame.
          DlgGroupBox(" Material Requirements"),
          DlgStatic("Name:"), DlgStatic("", 1023).SameRow().Width(160),
          DlgStatic("Width:"), DlgStatic("", 1031).SameRow(), DlgStatic("", 231).SameRow(),
          DlgStatic("Table: 1 of 1", 1021),
          DlgStatic("Table: 1 of ", 1069).Style(DLG_HIDDEN), DlgEdit(941).SameRow().Width(40).Style(DLG_HIDDEN),
          DlgCustom(1065, 20).SameRow().Style(DLG_HIDDEN),
          DlgStatic("Material Used:"), DlgStatic("Width").SameRow(), DlgStatic("Length").SameRow(),
          DlgStatic(""), DlgStatic("", 1017).SameRow(), DlgStatic("", 1018).SameRow(), DlgStatic("", 230).SameRow(),
          DlgStatic("Next Material:"), DlgStatic("", 910).SameRow(),
          DlgEndGroup(),
          DlgGroupBox("At Table Completion"),
          DlgCheck(921, "Home"),
          DlgStatic("Cut Off Material:"), DlgCheck(922, "Left").SameRow(), DlgCheck(923, "Right").SameRow(),
          DlgEndGroup(),
          DlgGroupBox("Framing"),
          DlgStatic("Enabled"), DlgStatic("", 1027).SameRow(),
          DlgStatic("Frame", 1070), DlgStatic("0", 1029).SameRow(), DlgStatic("of", 1071).SameRow(),
          DlgStatic("0", 1030).SameRow(),
          DlgEndGroup(),
          DlgGroupBox("User Origin", 901),
          DlgStatic("Cur:", 902), DlgStatic("0.0, 0.0", 1019).SameRow(),
          DlgStatic("Max:", 903), DlgStatic("0.0, 0.0", 1020).SameRow(),
          DlgEndGroup(),
          DlgGroupBox("Plotter"),
          DlgStatic("Command:"), DlgList(1032).Width(320),
          DlgStatic("Mode:"), DlgStatic("Unknown", 1039).SameRow(),
          DlgStatic("Status:"), DlgList(1033).Width(320),
          DlgStatic("Reason:"), DlgStatic("", 1044).SameRow(),
          DlgEndGroup(),
          DlgCheck(924, "Close Dialog \nAfter Plotting"),
          DlgDefButton(1, "&Start"),
          DlgButton(2, "&Cancel"),
      }};
}

struct PlotUi {
  CUiResourceModule module{"TvcPlot"};
  // The number has to equal PlotterStatusDlg::IDD, which the dialog passes to Create.
  PlotUi() { module.AddDialog(185, StatusWindow()); }
};

// Constructing this object is what registers the table, during static initialisation. No other
// code refers to it by name, so a linker that takes this from a static library may drop the whole
// object unless told to keep it.
const PlotUi plotUi;

}  // namespace
