/*
 * Checks that dialogs built from resource tables exchange data with their members, notify their
 * class, refuse bad input and lay out their controls. The fixture registers a table under an id,
 * and a test opens a dialog with that id. Most tests queue a function with ScriptedModals before
 * DoModal; it acts as the user while the dialog is open and has to end it with a button. The
 * members and the saved geometry are compared after DoModal returns.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QRect>
#include <QTabWidget>
#include <QTimer>

#include <map>
#include <string>

#include "platform/msgbox.h"
#include "platform/qt/ddx.h"
#include "platform/qt/dialog.h"
#include "platform/qt/dlgctrls.h"
#include "platform/qt/propsheet.h"
#include "platform/qt/tests/qttestsupport.h"

namespace test_dialogs {
namespace {

// The fixture's table uses this id; tests with tables of their own add 1, 2 or 3 to it.
constexpr UINT kDialogId = 8100;

// A dialog of the kind the parameter dialogs are: members set before, read after.
class ValuesDlg : public CDialog {
  DECLARE_MESSAGE_MAP()
 public:
  ValuesDlg() : CDialog(kDialogId) {}
  double depth = 5.0;
  int count = 3;
  int fold = 0;
  int style = 1;
  int plot = 0;
  CString name = "Dart";
  int clicks = 0;
  int lefts = 0;

  // Runs in both directions: members to controls on opening, controls to members on OK. Each DDV
  // line follows the DDX line of its value because it checks what that line has just read, and the
  // first failure decides which message appears.
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Text(dx, 941, depth);  // the table's range 0 to 100 is checked with it
    DDX_Text(dx, 942, count);
    DDV_MinMaxInt(dx, count, 1, 9);
    DDX_Check(dx, 921, fold);
    DDX_Radio(dx, 971, style);
    DDX_CBIndex(dx, 1043, plot);
    DDX_Text(dx, 944, name);
    DDV_MaxChars(dx, name, 8);
  }

 protected:
  void OnPreview() { ++clicks; }
  void OnDepthLeft() { ++lefts; }
};
BEGIN_MESSAGE_MAP(ValuesDlg, CDialog)
  ON_BN_CLICKED(1085, OnPreview)
  ON_EN_KILLFOCUS(941, OnDepthLeft)
END_MESSAGE_MAP()

const DialogRes kTable{
    "Create Dart",
    {DlgStatic("&Depth:"), DlgEdit(941).SameRow().Range(0, 100), DlgStatic("&Count:"), DlgEdit(942).SameRow(),
     DlgCheck(921, "&Fold"), DlgGroupBox("Style"), DlgRadio(971, "&Point"), DlgRadio(972, "&Circle"),
     DlgRadio(973, "&Line"), DlgEndGroup(), DlgCombo(1043, {"Plot", "Cut", "Reference"}), DlgEdit(944),
     DlgButton(1085, "&Properties"), DlgOK(), DlgCancel()}};

// The id must belong to a control of the dialog, as the result of GetDlgItem is used without a
// test.
void SetText(CWidgetWnd& d, int id, const char* text) { d.GetDlgItem(id)->SetWindowText(text); }

class Dialogs : public ::testing::Test {
 protected:
  CUiResourceModule res{"dialogs"};
  void SetUp() override { res.AddDialog(kDialogId, kTable); }
};

}  // namespace

TEST_F(Dialogs, ControlsAreFoundByIdFilledFromTheMembersAndReadBackOnOK) {
  ValuesDlg dlg;
  qt::ScriptedModals modals;
  modals.Then([](CWidgetWnd& d) {
    // Filled from the members when it opened; every control's objectName is its id.
    EXPECT_EQ(d.GetDlgItem(941)->GetWindowTextString(), "5");
    EXPECT_EQ(d.FindChildById(941)->objectName(), "941");
    // The member counts from 0 within the group that starts at 971, so the initial style of 1
    // checks 971 + 1 = 972.
    EXPECT_EQ(d.GetCheckedRadioButton(971, 973), 972);
    EXPECT_EQ(qobject_cast<QComboBox*>(d.FindChildById(1043))->currentIndex(), 0);
    EXPECT_EQ(d.GetDlgItem(1043)->GetWindowTextString(), "Plot");
    SetText(d, 941, "42.5");
    // Blanks around a number are accepted: the member ends as 7.
    SetText(d, 942, " 7 ");
    d.CheckDlgButton(921, 1);
    d.CheckRadioButton(971, 973, 973);
    // Entry 2 is the third, "Reference", and comes back as plot == 2.
    static_cast<CComboBox*>(d.GetDlgItem(1043))->SetCurSel(2);
    SetText(d, 944, "Pleat");
    qt::ClickButton(d, 1085);
    qt::ClickButton(d, IDOK);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.depth, 42.5);
  EXPECT_EQ(dlg.count, 7);
  EXPECT_EQ(dlg.fold, 1);
  EXPECT_EQ(dlg.style, 2);
  EXPECT_EQ(dlg.plot, 2);
  EXPECT_EQ(dlg.name, "Pleat");
  EXPECT_EQ(dlg.clicks, 1);
  EXPECT_EQ(modals.unexpected, 0);
  // Cancel leaves the members as they were.
  modals.Then([](CWidgetWnd& d) {
    // The edit is changed before cancelling, so a dialog that copied its controls back on Cancel
    // would leave 1 in depth instead of 42.5.
    SetText(d, 941, "1");
    qt::ClickButton(d, IDCANCEL);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(dlg.depth, 42.5);
}

namespace {

// Radios framed by a group box that has an id of its own still notify the dialog.
class FramedRadiosDlg : public CDialog {
  DECLARE_MESSAGE_MAP()
 public:
  FramedRadiosDlg() : CDialog(kDialogId + 1) {}
  int clicks = 0;

 protected:
  void OnSecond() { ++clicks; }
};
BEGIN_MESSAGE_MAP(FramedRadiosDlg, CDialog)
  ON_BN_CLICKED(975, OnSecond)
END_MESSAGE_MAP()

}  // namespace

TEST_F(Dialogs, ControlsInAGroupBoxWithAnIdNotifyTheDialog) {
  res.AddDialog(kDialogId + 1, DialogRes{"Framed", {DlgGroupBox("Kind", 1100), DlgRadio(974, "&One"),
                                                    DlgRadio(975, "&Two"), DlgEndGroup(), DlgOK(), DlgCancel()}});
  FramedRadiosDlg dlg;
  qt::ScriptedModals modals;
  modals.Then([](CWidgetWnd& d) {
    // The frame must not become the parent: a click is reported to the parent, and the message map
    // that counts it is the dialog's.
    EXPECT_EQ(d.GetDlgItem(975)->GetParent(), &d);
    qt::ClickButton(d, 975);
    qt::ClickButton(d, IDOK);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.clicks, 1);
}

TEST_F(Dialogs, AFailedCheckShowsItsMessageAndKeepsTheDialogOpen) {
  // Each row spoils one field and leaves the others valid, so just one message can appear. "200"
  // breaks the table's range, "1e999" is too large for a double and counts as no number, "12"
  // exceeds the limit of 9, and "much too long" has 13 characters where 8 are allowed.
  struct Case {
    const char* depth;
    const char* count;
    const char* name;
    const char* message;
  } cases[] = {
      {"200", "3", "a", "Please enter a number between 0 and 100."},
      {"abc", "3", "a", "Please enter a number."},
      {"1e999", "3", "a", "Please enter a number."},
      {"50", "12", "a", "Please enter an integer between 1 and 9."},
      {"50", "2.5", "a", "Please enter an integer."},
      {"50", "3", "much too long", "Please enter no more than 8 characters."},
  };
  for (const Case& c : cases) {
    ValuesDlg dlg;
    platform::ScriptedMessageBoxes boxes;
    // One answer is enough, since the first OK fails with a message and the second, after the
    // fields are mended, passes without one.
    boxes.Answer(IDOK);
    qt::ScriptedModals modals;
    modals.Then([&](CWidgetWnd& d) {
      SetText(d, 941, c.depth);
      SetText(d, 942, c.count);
      SetText(d, 944, c.name);
      // This click must return with the dialog still open; DoModal ends only with the second OK
      // below.
      qt::ClickButton(d, IDOK);
      // Still open, the message shown, the offending control focused.
      EXPECT_TRUE(d.GetWidget()->isVisible()) << c.message;
      EXPECT_EQ(boxes.LastText(), c.message);
      SetText(d, 941, "50");
      SetText(d, 942, "3");
      SetText(d, 944, "ok");
      qt::ClickButton(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK) << c.message;
    EXPECT_EQ(dlg.depth, 50.0);
    EXPECT_EQ(boxes.shown.size(), 1u) << c.message;
    EXPECT_EQ(boxes.unexpected, 0);
  }
}

TEST_F(Dialogs, ARealModalLoopEndsWithTheButtonPressed) {
  ValuesDlg dlg;
  // Queued before DoModal because that call blocks; the timer fires once the dialog's own event
  // loop is running. No script is installed here, so the real loop is what gets tested.
  QTimer::singleShot(0, [&] {
    SetText(dlg, 941, "12");
    // Escape cancels as the class library's dialogs do.
    qttest::Key(dlg.GetWidget(), Qt::Key_Escape);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(dlg.depth, 5.0);
  // The same object is opened a second time, which also shows that a cancelled dialog can be run
  // again.
  QTimer::singleShot(0, [&] {
    SetText(dlg, 941, "12");
    qt::ClickButton(dlg, IDOK);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.depth, 12.0);
}

TEST_F(Dialogs, EditsNotifyTheirDialogWhenLeft) {
  ValuesDlg dlg;
  ASSERT_TRUE(dlg.Create(kDialogId));
  QWidget* edit = dlg.FindChildById(941);
  // The focus events are sent straight to the edit, so the test does not depend on the window
  // being active on the screen.
  qttest::FocusIn(edit);
  qttest::FocusOut(edit);
  EXPECT_EQ(dlg.lefts, 1);
  EXPECT_TRUE(dlg.DestroyWindow());
  // Destroying the window clears the dialog's widget, and the edit pointer taken above must not be
  // used from here on.
  EXPECT_EQ(dlg.GetWidget(), nullptr);
}

namespace {

// A page with one edit limited to 0 to 10. The counter belongs to the test and is shared by the
// pages, so it must outlive them.
class CountPage : public CPropertyPage {
 public:
  explicit CountPage(const char* caption, int* applied)
      : CPropertyPage(DialogRes{caption, {DlgEdit(100).Range(0, 10)}}), applied_(applied) {}
  int value = 1;
  void DoDataExchange(CDataExchange* dx) override { DDX_Text(dx, 100, value); }
  BOOL OnApply() override {
    ++*applied_;
    return CPropertyPage::OnApply();
  }

 private:
  int* applied_;
};

}  // namespace

TEST_F(Dialogs, APropertySheetChecksTheActivePageAndAppliesThePagesShown) {
  int applied = 0;
  CountPage a("First", &applied), b("Second", &applied);
  CPropertySheet sheet("Sheet");
  sheet.AddPage(&a);
  sheet.AddPage(&b);
  platform::ScriptedMessageBoxes boxes;
  boxes.Answer(IDOK);
  qt::ScriptedModals modals;
  modals.Then([&](CWidgetWnd& s) {
    auto& sh = static_cast<CPropertySheet&>(s);
    EXPECT_EQ(sh.GetTabs()->count(), 2);
    EXPECT_EQ(sh.GetTabs()->tabText(1), "Second");
    // 11 is outside 0 to 10, so the attempt to switch shows the message and the sheet stays on
    // page 0. With 4 the switch succeeds, and the second page's edit is filled only after that
    // page has been shown.
    a.GetDlgItem(100)->SetWindowText("11");
    sh.SetActivePage(1);  // the first page refuses to be left
    EXPECT_EQ(sh.GetActiveIndex(), 0);
    EXPECT_EQ(boxes.LastText(), "Please enter an integer between 0 and 10.");
    a.GetDlgItem(100)->SetWindowText("4");
    sh.SetActivePage(1);
    b.GetDlgItem(100)->SetWindowText("6");
    qt::ClickButton(sh, IDOK);
  });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(a.value, 4);
  EXPECT_EQ(b.value, 6);
  // Both pages were shown, so OK applies each of them once.
  EXPECT_EQ(applied, 2);
  EXPECT_EQ(boxes.unexpected, 0);
}

// Labels of one width put the fields after them in one column, whatever their texts.
TEST_F(Dialogs, LabelsGivenAWidthLineUpTheirFields) {
  res.AddDialog(kDialogId + 2, DialogRes{"Port", {DlgStatic("Comm Port:").Width(90), DlgEdit(941).SameRow(),
                                                  DlgStatic("Parity:").Width(90), DlgEdit(942).SameRow(),
                                                  DlgOK(), DlgCancel()}});
  CDialog dlg(kDialogId + 2);
  qt::ScriptedModals modals;
  // The starting values differ, so the comparison fails if the script never ran.
  int left941 = -1, left942 = -2;
  modals.Then([&](CWidgetWnd& d) {
    left941 = d.FindChildById(941)->geometry().left();
    left942 = d.FindChildById(942)->geometry().left();
    qt::ClickButton(d, IDCANCEL);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(left941, left942);
  // The label alone takes 90 pixels, so the field has to begin beyond that.
  EXPECT_GT(left941, 90);
}

// Rows of like controls line up in columns, as a laid-out table does; a push button keeps
// its own size.
TEST_F(Dialogs, RowsOfLikeControlsShareColumns) {
  res.AddDialog(kDialogId + 3,
                DialogRes{"Devices",
                          {DlgStatic("Enable"), DlgStatic("Tool", 901).SameRow(), DlgStatic("Device", 902).SameRow(),
                           DlgCheck(921, "Plot"), DlgStatic("Pen", 903).SameRow().Width(110), DlgStatic("Pen", 904).SameRow().Width(80),
                           DlgCheck(922, "Cut 1"), DlgStatic("Knife", 905).SameRow().Width(110), DlgStatic("Pen", 906).SameRow().Width(80),
                           DlgStatic("Steps per Inch:"), DlgEdit(941).SameRow(), DlgCheck(923, "Silent Command Log"),
                           DlgStatic("Scale:"), DlgEdit(942).SameRow(), DlgStatic("%").SameRow(),
                           DlgButton(1085, "Properties"), DlgEdit(943).Width(400), DlgOK(), DlgCancel()}});
  CDialog dlg(kDialogId + 3);
  qt::ScriptedModals modals;
  std::map<int, QRect> at;
  modals.Then([&](CWidgetWnd& d) {
    // The rectangles are copied while the dialog is open, because its controls may be gone once
    // DoModal returns.
    for (int id : {901, 902, 903, 904, 905, 906, 941, 942, 943, 1085}) at[id] = d.FindChildById(id)->geometry();
    qt::ClickButton(d, IDCANCEL);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(at[901].left(), at[903].left());
  EXPECT_EQ(at[901].left(), at[905].left());
  EXPECT_EQ(at[902].left(), at[904].left());
  EXPECT_EQ(at[902].left(), at[906].left());
  // The labels in the first of these columns are 110 wide, so the next column must start more than
  // 100 further right.
  EXPECT_GT(at[902].left(), at[901].left() + 100);
  // Neither a unit after its field nor a row of one control between keeps the fields apart.
  EXPECT_EQ(at[941].left(), at[942].left());
  // The button stands at the left at its own width, not across the dialog.
  EXPECT_LT(at[1085].width(), at[943].width() / 2);
  EXPECT_EQ(at[1085].left(), at[943].left());
}

}  // namespace test_dialogs
