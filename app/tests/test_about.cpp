/*
 * Tests of the small informational windows, driven without a user. A test queues a callback in
 * ScriptedModals and then opens the window; the callback reads the controls into locals and clicks
 * a button, so that the modal call returns and the locals can be compared. The component list is
 * also checked as plain strings, the serial control's menu through the menu resource, and the link
 * control with a swapped opener and a counted beep, for which no program is started.
 */
#include <gtest/gtest.h>

#include <QPlainTextEdit>

#include "app/aboutdlg.h"
#include "app/appids.h"
#include "platform/uires.h"
#include "app/tests/programfixture.h"
#include "platform/hooks.h"
#include "platform/qt/dialog.h"
#include "platform/qt/dlgctrls.h"

namespace test_about {

using apptest::Program;

TEST_F(Program, TheAboutBoxListsEveryComponentWithAVersionSorted) {
  std::vector<CString> lines = CAboutDlg::ComponentLines();
  ASSERT_EQ(lines.size(), 3u);
  // The name of 13 characters and one tab make 14, so Mid(14) below is the version alone. The two
  // DLL names have 14 characters and two tabs, hence 16.
  EXPECT_EQ(lines[0].Left(14), "Quillomar.exe\t");
  EXPECT_EQ(lines[1].Left(16), "TvcCoreDll.dll\t\t");
  EXPECT_EQ(lines[2].Left(16), "TvcPlotDll.dll\t\t");
  EXPECT_FALSE(lines[0].Mid(14).IsEmpty());

  // A listed plug-in without version information is left out.
  settings->WriteString("PlugIns", "Files", "TvcFitDll.dll");
  EXPECT_EQ(CAboutDlg::ComponentLines().size(), 3u);
}

TEST_F(Program, TheAboutBoxShowsItsTextsAndTheList) {
  qt::ScriptedModals modals;
  std::vector<CString> shown;
  CString caption;
  modals.Then([&](CWidgetWnd& dlg) {
    dlg.GetWindowText(caption);
    // An ASSERT in this callback leaves the callback alone, not the test, and so before the OK
    // click at its end.
    auto* list = dynamic_cast<CListBox*>(dlg.GetDlgItem(1060));
    ASSERT_NE(list, nullptr);
    for (int i = 0; i < list->GetCount(); ++i) {
      CString t;
      list->GetText(i, t);
      shown.push_back(t);
    }
    CString web, mail;
    dlg.GetDlgItemText(1001, web);
    dlg.GetDlgItemText(1002, mail);
    EXPECT_EQ(web, kMakerWeb);
    EXPECT_EQ(mail, kMakerMail);
    qt::ClickButton(dlg, IDOK);
  });
  CAboutDlg about;
  EXPECT_EQ(about.DoModal(), IDOK);
  EXPECT_EQ(caption, "About Quillomar 2000");
  EXPECT_EQ(shown, CAboutDlg::ComponentLines());
}

// Options > Serial Control: the serial control's machine tools and its about box.
TEST_F(Program, TheSerialControlsWindowsOpenFromTheOptionsMenu) {
  ASSERT_TRUE(Start({"-nologo"}));
  const MenuRes* menu = FindMenuRes(IDR_MAINFRAME);
  ASSERT_NE(menu, nullptr);
  // Read from the menu resource, not the live menu, so the pairs keep their resource order.
  std::vector<std::pair<std::string, UINT>> serial;
  for (const MenuItemRes& top : menu->items)
    if (top.text == "&Options")
      for (const MenuItemRes& item : top.items)
        if (item.text == "Serial &Control")
          for (const MenuItemRes& command : item.items) serial.emplace_back(command.text, command.id);
  EXPECT_EQ(serial, (std::vector<std::pair<std::string, UINT>>{{"&Machine Tools...", ID_SERIAL_MACHINE_TOOLS},
                                                               {"&About NWCComX Control...", ID_SERIAL_ABOUT}}));
  qt::ScriptedModals modals;
  std::vector<CString> captions;
  // One callback is queued for each of the two commands below; the order of the captions shows
  // which window opened first.
  for (int i = 0; i < 2; ++i)
    modals.Then([&](CWidgetWnd& dlg) {
      CString caption;
      dlg.GetWindowText(caption);
      captions.push_back(caption);
      qt::ClickButton(dlg, IDCANCEL);
    });
  Main()->SendMessage(WM_COMMAND, ID_SERIAL_MACHINE_TOOLS, 0);
  Main()->SendMessage(WM_COMMAND, ID_SERIAL_ABOUT, 0);
  EXPECT_EQ(captions, (std::vector<CString>{"Currently Installed Machine Tools", "About NWCComX Control"}));
  EXPECT_EQ(modals.unexpected, 0);
}

TEST(StaticLink, ALinkThatCannotBeOpenedBeepsAndStaysUnvisited) {
  // The opener lambda captures nothing, so what it writes to has static storage; it is cleared
  // because it outlives one run of the test.
  static std::vector<std::string> opened;
  opened.clear();
  CStaticLink::Opener before = CStaticLink::SetOpener([](const char* t) {
    opened.emplace_back(t);
    // True for texts that begin with "mailto:": the web address fails to open and the mail link
    // succeeds.
    return std::string(t).rfind("mailto:", 0) == 0;
  });
  int beeps = 0;
  platform::Hooks hooks;
  hooks.beep = [&](int) { ++beeps; };
  platform::ScopedHooks scoped(hooks);

  CStaticLink web;
  web.OnClicked("https://www.tavelcor.example");
  EXPECT_FALSE(web.m_bVisited);
  EXPECT_EQ(beeps, 1);
  CStaticLink mail;
  // With m_strLink set, that link is opened and not the clicked text; the web link above leaves it
  // unset.
  mail.m_strLink = "mailto:support@tavelcor.example";
  mail.OnClicked("support@tavelcor.example");
  EXPECT_TRUE(mail.m_bVisited);
  EXPECT_EQ(opened, (std::vector<std::string>{"https://www.tavelcor.example", "mailto:support@tavelcor.example"}));

  // The opener is static state, so the earlier one is put back for later tests.
  CStaticLink::SetOpener(before);
}

TEST_F(Program, HelpTopicsShowsTheWholeTextInAFieldOfManyLinesThatScrolls) {
  qt::ScriptedModals modals;
  std::string shown;
  bool manyLines = false, readOnly = false;
  modals.Then([&](CWidgetWnd& dlg) {
    CString text;
    dlg.GetDlgItemText(1000, text);
    shown = text.str();
    auto* field = qobject_cast<QPlainTextEdit*>(dlg.FindChildById(1000));
    // Taller than ten text lines: with a spacing of 15 pixels the field must exceed 150.
    manyLines = field && field->height() > 10 * field->fontMetrics().lineSpacing();
    readOnly = field && field->isReadOnly();
    qt::ClickButton(dlg, IDOK);
  });
  ShowHelpText(nullptr);
  EXPECT_EQ(shown, QuillomarHelpText());
  EXPECT_TRUE(manyLines);
  EXPECT_TRUE(readOnly);
}

}  // namespace test_about
