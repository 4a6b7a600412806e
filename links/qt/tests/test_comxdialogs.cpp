// The serial control's windows, offscreen: the machine-tool chooser with its adding and
// changing, the property page through the control's setters, the about box.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QWidget>

#include "links/comxwindows.h"
#include "links/machinetool.h"
#include "links/nwccomxctrl.h"
#include "links/qt/comxdialogs.h"
#include "platform/msgbox.h"
#include "platform/qt/dlgctrls.h"
#include "platform/qt/tests/qttestsupport.h"
#include "platform/settings.h"

namespace test_comxdialogs {

using namespace nwccomx;

// As the library's loading does (a test program that names nothing of it need not load it).
const bool installed = (InstallComXWindows(), true);

// Puts an empty in-memory store in place of the profile for one test and swaps in another empty
// one at its end, so entries written by one test cannot turn up in the next.
struct Profiled {
  Profiled() { SetProfile(profile); }
  ~Profiled() { SetProfile(std::make_shared<MemorySettings>()); }
  void Add(int index, const char* id, const char* port, const char* baud, const char* parity) {
    // The three zeros are fixed, so index must stay a single digit: 2 gives MachineTool\0002,
    // while 10 would give the five digits 00010.
    const std::string s = "MachineTool\\000" + std::to_string(index);
    profile->WriteString(s.c_str(), "MachineID", id);
    profile->WriteString(s.c_str(), "AttachedTo", port);
    profile->WriteString(s.c_str(), "Baud", baud);
    profile->WriteString(s.c_str(), "Parity", parity);
  }
  // Initialised before the constructor's body runs, although it stands last, so SetProfile gets a
  // live store; tests read back through it what the dialogs saved.
  std::shared_ptr<MemorySettings> profile = std::make_shared<MemorySettings>();
};

// A control of the dialog, or of a sheet's page.
CWnd* Field(CWidgetWnd& d, int id) {
  // A sheet's fields belong to its page, so the lookup goes through the active one.
  if (auto* sheet = dynamic_cast<CPropertySheet*>(&d)) return sheet->GetActivePage()->GetDlgItem(id);
  return d.GetDlgItem(id);
}

// A null window gives an empty text, so a missing control fails the comparison instead of crashing
// the test.
std::string Text(CWnd* w) {
  CString text;
  if (w) w->GetWindowText(text);
  return text.str();
}

// Id 206 is IDC_BAUD as well, so the cast decides: anything but a list box gives null, which Items
// turns into an empty list.
CListBox* List(CWidgetWnd& d) { return dynamic_cast<CListBox*>(d.GetDlgItem(IDC_MACHINE_LIST)); }

std::vector<std::string> Items(CWidgetWnd& d) {
  std::vector<std::string> items;
  CListBox* list = List(d);
  for (int i = 0; list && i < list->GetCount(); ++i) {
    CString text;
    list->GetText(i, text);
    items.push_back(text.str());
  }
  return items;
}

TEST(MachineToolChooser, ListsTheEntriesLastFirstAndGivesThePickedOne) {
  Profiled p;
  p.Add(0, "Cutter A", "COM2", "19200", "0");
  p.Add(1, "Router", "COM1", "9600", "2");
  p.Add(2, "Plotter", "COM3", "9600", "0");
  qt::ScriptedModals modals;
  std::vector<std::string> shown;
  // Scripts are queued ahead because SelectConnection does not return until its dialog has closed.
  modals.Then([&](CWidgetWnd& d) {
    EXPECT_EQ(Text(&d), "Currently Installed Machine Tools");
    shown = Items(d);
    EXPECT_EQ(List(d)->GetCurSel(), 0);
    qttest::Picture(d.GetWidget(), "machinetools");
    // Row 2 is the entry added first: the rows are Plotter, Router, Cutter A.
    List(d)->SetCurSel(2);
    qt::ClickButton(d, IDOK);
  });
  CNWCComXCtrl control;
  EXPECT_EQ(control.SelectConnection(), "Cutter A");
  EXPECT_EQ(shown, (std::vector<std::string>{"Plotter", "Router", "Cutter A"}));
  modals.Then([](CWidgetWnd& d) { qt::ClickButton(d, IDCANCEL); });
  EXPECT_EQ(control.SelectConnection(), "");
  EXPECT_EQ(modals.unexpected, 0);
}

TEST(MachineToolChooser, ADoubleClickActsAsOk) {
  Profiled p;
  p.Add(0, "Cutter A", "COM2", "19200", "0");
  qt::ScriptedModals modals;
  modals.Then([](CWidgetWnd& d) {
    QListWidget* list = List(d)->GetListWidget();
    emit list->itemDoubleClicked(list->item(0));
  });
  CNWCComXCtrl control;
  EXPECT_EQ(control.SelectConnection(), "Cutter A");
}

TEST(MachineToolChooser, AddsAConnectionWithThePropertyPage) {
  Profiled p;
  p.Add(0, "Router", "COM1", "9600", "0");
  qt::ScriptedModals modals;
  platform::ScriptedMessageBoxes boxes;
  std::vector<std::string> after;
  // The chooser's script runs the dialogs Add opens, in their order, inside its click.
  modals.Then([&](CWidgetWnd& d) {
    qt::ClickButton(d, IDC_ADD);
    // The click returns after the name and property windows have closed, so this list already
    // holds the new connection. OK then gives it without the script selecting a row, which shows
    // that adding also selects.
    after = Items(d);
    qt::ClickButton(d, IDOK);
  });
  modals.Then([](CWidgetWnd& d) {
    d.GetDlgItem(IDC_NAME)->SetWindowText("Cutter B");
    qt::ClickButton(d, IDOK);
  });
  // The page refuses a fifth port with the control's own message, then takes port 2.
  modals.Then([](CWidgetWnd& d) {
    Field(d, IDC_PORT)->SetWindowText("5");
    // A refused OK leaves the page open, so the same window can be given the corrected port.
    qt::ClickButton(d, IDOK);
    Field(d, IDC_PORT)->SetWindowText("2");
    Field(d, IDC_BAUD)->SetWindowText("38400");
    Field(d, IDC_PARITY)->SetWindowText("1");
    qt::ClickButton(d, IDOK);
  });
  boxes.Answer(IDOK);
  CNWCComXCtrl control;
  EXPECT_EQ(control.SelectConnection(), "Cutter B");
  EXPECT_EQ(boxes.LastText(), "Invalid port number.");
  EXPECT_EQ(after, (std::vector<std::string>{"Cutter B", "Router"}));
  MachineToolEntry entry;
  // The lower-case name checks that the lookup ignores case.
  ASSERT_TRUE(ReadMachineTool("cutter b", entry));
  EXPECT_EQ(entry.port, 2);
  EXPECT_EQ(entry.baud, 38400);
  EXPECT_EQ(entry.parity, 1);
  // The new entry takes the index after Router's 0000, and port 2 is stored as COM2.
  EXPECT_EQ(p.profile->GetString("MachineTool\\0001", "AttachedTo", ""), "COM2");
}

TEST(MachineToolChooser, ChangesTheSelectedConnection) {
  Profiled p;
  p.Add(0, "Router", "COM1", "9600", "0");
  qt::ScriptedModals modals;
  modals.Then([](CWidgetWnd& d) {
    qt::ClickButton(d, IDC_PROPERTIES);
    // Cancel closes only the chooser: the page's OK has already stored the new baud rate, so the
    // result is empty while the entry reads 19200.
    qt::ClickButton(d, IDCANCEL);
  });
  modals.Then([](CWidgetWnd& d) {
    EXPECT_EQ(Text(Field(d, IDC_PORT)), "1");
    EXPECT_EQ(Text(Field(d, IDC_BAUD)), "9600");
    Field(d, IDC_BAUD)->SetWindowText("19200");
    qt::ClickButton(d, IDOK);
  });
  CNWCComXCtrl control;
  EXPECT_EQ(control.SelectConnection(), "");
  EXPECT_EQ(modals.unexpected, 0);
  EXPECT_EQ(p.profile->GetInt("MachineTool\\0000", "Baud", 0), 19200);
}

TEST(PropertyPage, ShowsAndSetsTheControlsSettings) {
  qt::ScriptedModals modals;
  modals.Then([](CWidgetWnd& d) {
    EXPECT_EQ(Text(&d), "NWCComX Control Properties");
    EXPECT_EQ(Text(Field(d, IDC_PORT)), "3");
    qttest::Picture(d.GetWidget(), "propertypage");
    Field(d, IDC_PARITY)->SetWindowText("2");
    qt::ClickButton(d, IDOK);
  });
  CNWCComXCtrl control;
  control.SetPort(3);
  EXPECT_TRUE(control.ShowPropertyPage());
  EXPECT_EQ(control.GetParity(), 2);
  // Accepting the page with only Parity edited must leave Port at 3.
  EXPECT_EQ(control.GetPort(), 3);
}

TEST(AboutBox, ShowsTheControlsVersion) {
  qt::ScriptedModals modals;
  std::string version, caption;
  modals.Then([&](CWidgetWnd& d) {
    caption = Text(&d);
    version = Text(d.GetDlgItem(IDC_VERSION));
    qttest::Picture(d.GetWidget(), "aboutbox");
    qt::ClickButton(d, IDOK);
  });
  CNWCComXCtrl control;
  control.AboutBox();
  EXPECT_EQ(caption, "About NWCComX Control");
  // Fixed text: a new version number of the control has to be entered here too.
  EXPECT_EQ(version, "Version 1.23");
  EXPECT_EQ(modals.unexpected, 0);
}

}  // namespace test_comxdialogs
