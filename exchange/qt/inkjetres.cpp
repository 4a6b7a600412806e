// The ink-jet road's dialog tables and pictures.
#include "exchange/qt/inkjetres.h"

#include <string>
#include <vector>

#include "exchange/qt/devicestatusdlg.h"
#include "exchange/qt/dernwickplotdlg.h"
#include "platform/uires.h"

namespace {

using D = CDernwickPlotDlg;
using S = CDeviceStatusDlg;

// The line to the device: plugged in, and apart.
const std::vector<std::string> kLineOn = {
    "                          ",
    "                          ",
    "                          ",
    "  kkkkkkkk      kkkkkkkk  ",
    "  kGGGGGGk      kGGGGGGk  ",
    "  kGGGGGGkggggggkGGGGGGk  ",
    "kkkGGGGGGk      kGGGGGGkkk",
    "  kGGGGGGkggggggkGGGGGGk  ",
    "  kGGGGGGk      kGGGGGGk  ",
    "  kkkkkkkk      kkkkkkkk  ",
    "                          ",
    "                          ",
    "                          ",
};
// Same 26 by 13 grid and same two plugs as kLineOn, so exchanging the pictures does not change the
// size of the control. The joining rows are broken in the middle, with 'rr' marks above and below
// the gap.
const std::vector<std::string> kLineOff = {
    "                          ",
    "                          ",
    "            rr            ",
    "  kkkkkkkk  rr  kkkkkkkk  ",
    "  kLLLLLLk      kLLLLLLk  ",
    "  kLLLLLLkDD  DDkLLLLLLk  ",
    "kkkLLLLLLk      kLLLLLLkkk",
    "  kLLLLLLkDD  DDkLLLLLLk  ",
    "  kLLLLLLk      kLLLLLLk  ",
    "  kkkkkkkk  rr  kkkkkkkk  ",
    "            rr            ",
    "                          ",
    "                          ",
};
// The lamp pictures share one 13 by 13 grid and the same 'k' ring, so a change of state alters the
// filling and nothing else. Keep the rows equally long when editing one.
const std::vector<std::string> kLampLit = {
    "     kkk     ",
    "   kkkkkkk   ",
    "  kkgggggkk  ",
    " kkgggggggkk ",
    " kggwwgggggk ",
    "kkggwwgggggkk",
    "kkgggggggggkk",
    "kkgggggggggkk",
    " kgggggggggk ",
    " kkgggggggkk ",
    "  kkgggggkk  ",
    "   kkkkkkk   ",
    "     kkk     ",
};
// The bright spot stays in rows 4 and 5, columns 4 and 5, counted from 0, but is drawn with 'G' on
// 'D'.
const std::vector<std::string> kLampDark = {
    "     kkk     ",
    "   kkkkkkk   ",
    "  kkDDDDDkk  ",
    " kkDDDDDDDkk ",
    " kDDGGDDDDDk ",
    "kkDDGGDDDDDkk",
    "kkDDDDDDDDDkk",
    "kkDDDDDDDDDkk",
    " kDDDDDDDDDk ",
    " kkDDDDDDDkk ",
    "  kkDDDDDkk  ",
    "   kkkkkkk   ",
    "     kkk     ",
};
// Error and Ink Fault show this one when they are on; when off they use kLampDark like the other
// lamps.
const std::vector<std::string> kWarningLit = {
    "     kkk     ",
    "   kkkkkkk   ",
    "  kkrrrrrkk  ",
    " kkrrrrrrrkk ",
    " krrwwrrrrrk ",
    "kkrrwwrrrrrkk",
    "kkrrrrrrrrrkk",
    "kkrrrrrrrrrkk",
    " krrrrrrrrrk ",
    " kkrrrrrrrkk ",
    "  kkrrrrrkk  ",
    "   kkkkkkk   ",
    "     kkk     ",
};
const std::vector<std::string> kLampSpare = {
    "     kkk     ",
    "   kkkkkkk   ",
    "  kkyyyyykk  ",
    " kkyyyyyyykk ",
    " kyywwyyyyyk ",
    "kkyywwyyyyykk",
    "kkyyyyyyyyykk",
    "kkyyyyyyyyykk",
    " kyyyyyyyyyk ",
    " kkyyyyyyykk ",
    "  kkyyyyykk  ",
    "   kkkkkkk   ",
    "     kkk     ",
};

// The lamps and the line picture are empty statics with ids of their own, since their bitmaps
// change with the device state while the window is open. Revision and memory start disabled and
// become usable once a device has answered. Plot is the default button, so Enter starts a plot.
DialogRes PlotDialog() {
  const UINT ro = DLG_READONLY;
  return DialogRes{
      "Plot to Dernwick Plotter",
      {
          DlgGroupBox("Status"),
          DlgStatic("", D::IDC_POWER), DlgStatic("Power").SameRow(),
          DlgStatic("", D::IDC_READY), DlgStatic("Ready").SameRow(),
          DlgStatic("", D::IDC_ON_LINE), DlgStatic("On-line").SameRow(),
          DlgStatic("", D::IDC_ERROR), DlgStatic("Error").SameRow(),
          DlgStatic("", D::IDC_INK_FAULT), DlgStatic("Ink Fault").SameRow(),
          DlgEndGroup(),
          DlgStatic("Width:"), DlgEdit(D::IDC_LINE_STATUS).Style(ro).Width(90).SameRow(),
          DlgStatic("", D::IDC_LINE_PICTURE).SameRow(),
          DlgEdit(D::IDC_MODEL).Style(ro).Width(120), DlgEdit(D::IDC_REVISION).Style(ro | DLG_DISABLED).SameRow(),
          DlgEdit(D::IDC_MEMORY).Style(ro | DLG_DISABLED).SameRow(),
          DlgCustom(D::IDC_PROGRESS, 320),
          DlgButton(D::IDC_SETTINGS, "Se&ttings"),
          DlgDefButton(IDOK, "Plot"),
          DlgCancel(),
      }};
}

// Every edit is read only, so the window can change nothing on the device. Its one button is the
// OK button under the caption Close, and it therefore ends the dialog with IDOK.
DialogRes StatusDialog() {
  const UINT ro = DLG_READONLY;
  return DialogRes{"Device Driver Status",
                   {
                       DlgStatic("Port:"), DlgEdit(S::IDC_PORT).Style(ro).SameRow(),
                       DlgStatic("Driver Type:").SameRow(), DlgEdit(S::IDC_DRIVER_TYPE).Style(ro).SameRow(),
                       DlgStatic("Port Delay (Normal):"), DlgEdit(S::IDC_PORT_DELAY_NORMAL).Style(ro).SameRow(),
                       DlgStatic("Port Delay (Strobe):").SameRow(), DlgEdit(S::IDC_PORT_DELAY_STROBE).Style(ro).SameRow(),
                       DlgStatic("Port Wait:"), DlgEdit(S::IDC_PORT_WAIT).Style(ro).SameRow(),
                       DlgStatic("Compression:").SameRow(), DlgEdit(S::IDC_COMPRESSION).Style(ro).SameRow(),
                       DlgStatic("Busy Delay:"), DlgEdit(S::IDC_BUSY_DELAY).Style(ro).SameRow(),
                       DlgStatic("Clock Delay:").SameRow(), DlgEdit(S::IDC_CLOCK_DELAY).Style(ro).SameRow(),
                       DlgStatic("Command Delay:"), DlgEdit(S::IDC_COMMAND_DELAY).Style(ro).SameRow(),
                       DlgOK("&Close"),
                   }};
}

// The module is a member with its own initialiser, so it exists before the constructor body adds
// to it. It has to live as long as dialogs may look up their tables, which is why the one object
// is a static.
struct InkJetUi {
  CUiResourceModule module{"QuillomarInkJet"};
  InkJetUi() {
    module.AddDialog(D::IDD, PlotDialog()).AddDialog(S::IDD, StatusDialog());
    // The ids come from the dialog class itself, so the number a picture is registered under and
    // the one the dialog asks for cannot drift apart.
    module.AddPicture(PictureKind::bitmap, D::IDB_LINE_ON, PictureRes(kLineOn))
        .AddPicture(PictureKind::bitmap, D::IDB_LINE_OFF, PictureRes(kLineOff))
        .AddPicture(PictureKind::bitmap, D::IDB_LAMP_LIT, PictureRes(kLampLit))
        .AddPicture(PictureKind::bitmap, D::IDB_LAMP_DARK, PictureRes(kLampDark))
        .AddPicture(PictureKind::bitmap, D::IDB_WARNING_LIT, PictureRes(kWarningLit))
        .AddPicture(PictureKind::bitmap, D::IDB_LAMP_SPARE, PictureRes(kLampSpare));
  }
};

}  // namespace

// The first call builds the object and later calls do nothing, so each dialog constructor may call
// this before handing its id to CDialog. It should not be called from another file's static
// initialiser: the picture vectors above are built during static initialisation too, and might
// still be empty then.
void RegisterInkJetResources() { static const InkJetUi ui; }
