#include <gtest/gtest.h>

#include <QLineEdit>

#include <cmath>
#include <string>

#include "controls/numedit.h"
#include "controls/tests/controlsupport.h"
#include "model/task.h"
#include "model/units.h"
#include "platform/qt/dialog.h"

namespace test_numedit {
namespace {

// A dialog with one number field, validated when the field is left, as the parameter
// dialogs do it.
class NumberDlg : public CDialog {
  DECLARE_MESSAGE_MAP()
 public:
  NumberDlg() : CDialog(DialogRes{"Number", {DlgEdit(941), DlgEdit(942), DlgOK()}}) {}
  CNumEdit edit;
  double value = 0;
  double min = -10000, max = 10000;
  int changes = 0;
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    edit.SubclassDlgItem(941, this);
    return TRUE;
  }

 protected:
  void OnLeave() { changes += edit.Validate(value, min, max, &CTaskManager::Units) ? 1 : 0; }
};
BEGIN_MESSAGE_MAP(NumberDlg, CDialog)
  ON_EN_KILLFOCUS(941, OnLeave)
END_MESSAGE_MAP()

class NumEdit : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = CTaskManager::Units.m_nType;
    ASSERT_TRUE(dlg.Create(DialogRes{"Number", {DlgEdit(941), DlgEdit(942), DlgOK()}}));
    line = dlg.edit.GetLineEdit();
    ASSERT_NE(line, nullptr);
  }
  void TearDown() override {
    dlg.DestroyWindow();
    CTaskManager::Units.m_nType = saved;
  }
  // Types into the field as keys, then leaves it.
  void TypeAndLeave(const char* text) {
    dlg.edit.SetWindowText("");
    qttest::FocusIn(line);
    qttest::Type(line, text);
    qttest::FocusOut(line);
  }
  std::string Text() const { return dlg.edit.GetWindowTextString().str(); }

  int saved = 0;
  NumberDlg dlg;
  QLineEdit* line = nullptr;
};

}  // namespace

TEST_F(NumEdit, ALengthTypedInMillimetresIsStoredInInchesAndShownAgain) {
  CTaskManager::Units.m_nType = CUnits::MILLIMETERS;
  TypeAndLeave("25.4");
  EXPECT_NEAR(dlg.value, 1.0000000066, 1e-12);
  EXPECT_EQ(dlg.value, 25.4 * 0.039370079);
  EXPECT_EQ(Text(), "25.400");
  EXPECT_EQ(dlg.changes, 1);
}

TEST_F(NumEdit, AnAngleInDegreesLosesWholeTurnsAndShowsTheDegreeSign) {
  dlg.edit.InDegrees();
  dlg.min = -6.28318530718;
  dlg.max = 6.28318530718;
  TypeAndLeave("450");
  EXPECT_NEAR(dlg.value, 1.5707963, 1e-7);
  EXPECT_EQ(Text(), "90.000\xB0");
  // A negative angle gains turns and keeps its sign; an endless one is no turn.
  TypeAndLeave("-400");
  EXPECT_NEAR(dlg.value, -40 * 0.017453292519944003, 1e-12);
  dlg.edit.SetWindowText("1e309");  // not typed (the filter drops the e), but pasted
  dlg.edit.Validate(dlg.value, dlg.min, dlg.max, &CTaskManager::Units);
  EXPECT_EQ(dlg.value, 0.0);
}

TEST_F(NumEdit, MinusOnlyMakesAValueNegativeAndTheDecimalIsTypedOnce) {
  dlg.edit.SetWindowText("5");
  dlg.edit.SetSel(1, 1);
  qttest::Type(line, "-");
  qttest::Type(line, "-");
  EXPECT_EQ(Text(), "-5");
  dlg.edit.SetWindowText("1.5");
  dlg.edit.SetSel(0, 0);
  qttest::Type(line, ".");
  EXPECT_EQ(Text(), "1.5");
  EXPECT_EQ(line->cursorPosition(), 2);  // just after the point
  // A digit typed at the start of a negative value goes after the minus.
  dlg.edit.SetWindowText("-5");
  dlg.edit.SetSel(0, 0);
  qttest::Type(line, "3");
  EXPECT_EQ(Text(), "-35");
  // Letters and other characters are dropped; the editing keys pass.
  qttest::Type(line, "a/");
  EXPECT_EQ(Text(), "-35");
  dlg.edit.SetSel(0, -1);
  qttest::Key(line, Qt::Key_X, Qt::ControlModifier);  // cut (character 24)
  EXPECT_EQ(Text(), "");
  dlg.edit.DisallowMinus();
  dlg.edit.DisallowDecimal();
  qttest::Type(line, "-1.2");
  EXPECT_EQ(Text(), "12");
  dlg.edit.EnableAlphanumeric(1);
  qttest::Type(line, "ab");
  EXPECT_EQ(Text(), "12ab");
}

TEST_F(NumEdit, ValidateLeavesAnEqualUnclampedEntryAloneAndRewritesAClampedOne) {
  CTaskManager::Units.m_nType = CUnits::INCHES;
  struct Case {
    const char* text;
    double before;
    bool changed;
    double after;
    const char* shown;
  } cases[] = {
      {"1.0", 1.0, false, 1.0, "1.0"},        // equal, not clamped: text untouched
      {"20000", 10000, false, 10000, "10000.000"},  // equal after clamping: rewritten
      {"-20000", 5, true, -10000, "-10000.000"},
      {"", 2.5, false, 2.5, "2.500"},          // empty: the current value shown
      {"x", 1, true, 0, "0.000"},              // no number reads as 0
      {"nan", 1, true, 0, "0.000"},
  };
  for (const Case& c : cases) {
    dlg.value = c.before;
    dlg.edit.SetWindowText(c.text);
    EXPECT_EQ(dlg.edit.Validate(dlg.value, dlg.min, dlg.max, &CTaskManager::Units), c.changed) << c.text;
    EXPECT_EQ(dlg.value, c.after) << c.text;
    EXPECT_EQ(Text(), c.shown) << c.text;
  }
  // Without units nothing happens.
  dlg.edit.SetWindowText("7");
  EXPECT_FALSE(dlg.edit.Validate(dlg.value, dlg.min, dlg.max, nullptr));
  EXPECT_EQ(Text(), "7");
  // Small units are millimetres for the metric units.
  CTaskManager::Units.m_nType = CUnits::METERS;
  dlg.edit.UseSmallUnits();
  dlg.edit.SetWindowText("2.54");
  EXPECT_TRUE(dlg.edit.Validate(dlg.value, dlg.min, dlg.max, &CTaskManager::Units));
  EXPECT_EQ(dlg.value, 2.54 * 0.039370079);
}

TEST_F(NumEdit, DisplayTextsFollowTheFormatAndFlags) {
  EXPECT_EQ(dlg.edit.GetValueString(2.0), "2.000");
  dlg.edit.SetFormatString("%.1f");
  EXPECT_EQ(dlg.edit.GetValueString(2.25), "2.2");
  dlg.edit.SetFormatString("%s");  // not a number's format: kept as it was
  dlg.edit.SetFormatString("%.3f %.3f");
  EXPECT_EQ(dlg.edit.GetValueString(2.25), "2.2");
  dlg.edit.DisallowDecimal();
  EXPECT_EQ(dlg.edit.GetValueString(2.5), "3");
  EXPECT_EQ(dlg.edit.GetValueString(-2.5), "-2");
  double v = -1;
  dlg.edit.SetWindowText("");
  EXPECT_FALSE(dlg.edit.GetWindowValue(v));
  dlg.edit.SetWindowText("12abc");
  EXPECT_TRUE(dlg.edit.GetWindowValue(v));
  EXPECT_EQ(v, 12.0);
}

namespace {

// A window holding controls that is no dialog (as the status tool bar is).
class Host : public CWidgetWnd {
 public:
  bool Make(const DialogRes& res) {
    auto* w = new QWidget;
    AttachWidget(w, true);
    CreateControls(w, res);
    return true;
  }
};

class PointField : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = CTaskManager::Units.m_nType;
    CTaskManager::Units.m_nType = CUnits::INCHES;
    ASSERT_TRUE(host.Make(DialogRes{"Point", {DlgEdit(941)}}));
    ASSERT_TRUE(edit.SubclassDlgItem(941, &host));
    line = edit.GetLineEdit();
  }
  void TearDown() override {
    host.DestroyWindow();
    CTaskManager::Units.m_nType = saved;
  }
  std::string Text() const { return edit.GetWindowTextString().str(); }

  controltest::EntryApp app;
  int saved = 0;
  Host host;
  CPt2dEdit edit;
  QLineEdit* line = nullptr;
};

}  // namespace

TEST_F(PointField, EnterIssuesAPointOnlyWhenTheModeHasItsNumbers) {
  edit.SetWindowText("3");
  qttest::Key(line, Qt::Key_Return);
  EXPECT_TRUE(app.entries.empty());  // point mode wants two numbers
  edit.SetWindowText("3, 4.5");
  qttest::Key(line, Qt::Key_Return);
  ASSERT_EQ(app.entries.size(), 1u);
  EXPECT_EQ(app.entries[0].x, 3.0);
  EXPECT_EQ(app.entries[0].y, 4.5);
  EXPECT_EQ(line->selectedText(), QString("3, 4.5"));  // all selected afterwards
  app.entries.clear();
  edit.SetMode(CPt2dEdit::P2D_VALUE);
  EXPECT_EQ(Text(), " 0.00000");
  edit.SetWindowText("3");
  qttest::Key(line, Qt::Key_Return);
  ASSERT_EQ(app.entries.size(), 1u);
  EXPECT_EQ(app.entries[0].x, 3.0);
  EXPECT_EQ(app.entries[0].y, 3.0);
  EXPECT_EQ(app.entries[0].type, 'A');
  qttest::Key(line, Qt::Key_Escape);
  ASSERT_EQ(app.entries.size(), 2u);
  EXPECT_EQ(app.entries[1].x, 0.0);
  EXPECT_EQ(app.entries[1].y, 0.0);
  EXPECT_EQ(app.entries[1].type, 27);
}

TEST_F(PointField, MinusAndPlusWorkOnTheCoordinateUnderTheCaret) {
  edit.SetWindowText("1.000, 2.000");
  edit.SetSel(9, 9);  // in y
  qttest::Type(line, "-");
  EXPECT_EQ(Text(), "1.000, -2.000");
  edit.SetSel(2, 2);  // in x: no minus there
  qttest::Type(line, "+");
  EXPECT_EQ(Text(), "1.000, -2.000");
  edit.SetSel(10, 10);
  qttest::Type(line, "+");
  EXPECT_EQ(Text(), "1.000, 2.000");
  edit.SetSel(2, 2);
  qttest::Type(line, "-");
  EXPECT_EQ(Text(), "-1.000, 2.000");
  // A second decimal point only moves the caret after the one there.
  edit.SetSel(0, 0);
  qttest::Type(line, ".");
  EXPECT_EQ(Text(), "-1.000, 2.000");
  EXPECT_EQ(line->cursorPosition(), 3);
  // A blank without a comma puts the separator in; with one, jumps to the other number.
  edit.SetWindowText("3");
  edit.SetSel(1, 1);
  qttest::Type(line, " ");
  EXPECT_EQ(Text(), "3 , ");
  edit.SetWindowText("1.000, 2.000");
  edit.SetSel(1, 1);
  qttest::Type(line, ",");
  EXPECT_EQ(line->cursorPosition(), 7);
  qttest::Type(line, ",");
  EXPECT_EQ(line->cursorPosition(), 0);
}

TEST_F(PointField, TextsThatWouldNotFitAreNotShown) {
  edit.SetPoint(point2d(1.5, -2.25));
  EXPECT_EQ(Text(), "1.500, -2.250");
  edit.SetPoint(point2d(1e20, 1e20));  // more than 30 characters
  EXPECT_EQ(Text(), "1.500, -2.250");
  edit.SetValue(12.5);
  EXPECT_EQ(Text(), " 12.50000");
  edit.SetPoint(point2d(1, 1));  // single-value mode: no point shown
  EXPECT_EQ(Text(), " 12.50000");
  edit.SetValue(1e15);  // 23 characters or more
  EXPECT_EQ(Text(), " 12.50000");
  // Trimming a single value of a point's remains.
  edit.SetWindowText("4.5, 6");
  edit.ReformatCtrl();
  EXPECT_EQ(Text(), "4.");
  point2d p;
  int type = 0;
  edit.SetWindowText("");
  EXPECT_EQ(edit.GetPoint(p, type), -1);
  edit.SetWindowText("junk");
  EXPECT_EQ(edit.GetPoint(p, type), 0);
  edit.SetWindowText("7 , inf");
  EXPECT_EQ(edit.GetPoint(p, type), 1);
  EXPECT_EQ(p.y, 7.0);
}

}  // namespace test_numedit
