// The "Duplicate Single Copy" window: its controls from the caller's data, the quota
// text and the enabling after each choice and entry, and the offset handed back.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>

#include <functional>
#include <string>

#include "app/markerui/duplicatecopydlg.h"
#include "model/task.h"
#include "platform/qt/tests/qttestsupport.h"

namespace test_duplicatecopydlg {
namespace {

using D = CDuplicateCopyDlgData;

// The unit is a static shared by the whole process and several tests change it, so it is saved
// before each test and put back after it. Each test builds its data with Quota and passes Run a
// script, which plays the user inside the modal dialog; what OK handed back is checked on the data
// once Run has returned.
class DuplicateDialog : public ::testing::Test {
 protected:
  void SetUp() override { saved = CTaskManager::Units.m_nType; }
  void TearDown() override { CTaskManager::Units.m_nType = saved; }

  // The data of a copy whose enforced quota still wants q copies.
  static D Quota(int q, bool enforced = true) {
    D d;
    d.copiesToMeetQuota = q;
    // With the flag at 0 the quota does not count at all, whatever q says: the text is blank and
    // Duplicate stays enabled.
    d.quotaEnforced = enforced ? 1 : 0;
    d.unitName = "in";
    return d;
  }
  // Runs the dialog on the data; true when it closed with "&Duplicate".
  bool Run(D& data, const std::function<void(CWidgetWnd&)>& script) {
    qt::ScriptedModals modals;
    // The script has to be queued before Ask, which returns only when the dialog has closed.
    // Checks inside a script run while the window is open; the caller's data is looked at
    // afterwards.
    modals.Then(script);
    const bool ok = CDuplicateCopyDlg::Ask(nullptr, data);
    EXPECT_EQ(modals.unexpected, 0);
    return ok;
  }

  static std::string Text(CWidgetWnd& d, int id) { return d.GetDlgItem(id)->GetWindowTextString().str(); }
  static bool Enabled(CWidgetWnd& d, int id) { return d.GetDlgItem(id)->IsWindowEnabled() != FALSE; }
  // The cast is unchecked, so the id must be that of a line edit.
  static QLineEdit* Line(CWidgetWnd& d, int id) { return static_cast<QLineEdit*>(d.FindChildById(id)); }
  static void Replace(CWidgetWnd& d, int id, const char* text) {
    QLineEdit* line = Line(d, id);
    // Selecting everything first makes the typed text replace the old number, where it would
    // otherwise be added to it.
    line->selectAll();
    qttest::Type(line, text);
  }
  static void Leave(CWidgetWnd& d, int id, const char* text) {
    QLineEdit* line = Line(d, id);
    // Focus enters and leaves around the typing because leaving the edit is what makes the dialog
    // limit and reformat the number. Replace alone shows the state while the user is still typing.
    qttest::FocusIn(line);
    Replace(d, id, text);
    qttest::FocusOut(line);
  }
  // Asks the dialog for its own focus child and not the application for its focus widget, so the
  // answer does not depend on the window being active, which offscreen it may not be.
  static QWidget* Focused(CWidgetWnd& d) { return d.GetWidget()->focusWidget(); }

  int saved = 0;
};

}  // namespace

TEST_F(DuplicateDialog, OpensOnASingleCopyWithTheCallersOffsetInTheUsersUnit) {
  CTaskManager::Units.m_nType = CUnits::MILLIMETERS;
  D data = Quota(3);
  // The data is in inches and the edits are in the user's unit: 1.0 shows as 25.400 mm and -0.5 as
  // -12.700 mm.
  data.xFactor = 1.0;
  data.yFactor = -0.5;
  data.unitName = "mm";
  data.showPreset = 1;
  data.rows = 4;  // left from before: the dialog starts again at 1 by 1
  Run(data, [](CWidgetWnd& d) {
    EXPECT_EQ(d.GetWidget()->windowTitle().toStdString(), "Duplicate Single Copy");
    EXPECT_TRUE(d.IsDlgButtonChecked(D::IDC_MAKE_SINGLE));
    EXPECT_FALSE(d.IsDlgButtonChecked(D::IDC_FILL_ARRAY));
    EXPECT_EQ(Text(d, D::IDC_X_FACTOR), "25.400");
    EXPECT_EQ(Text(d, D::IDC_Y_FACTOR), "-12.700");
    EXPECT_EQ(Text(d, D::IDC_X_UNIT), "mm");
    EXPECT_EQ(Text(d, D::IDC_Y_UNIT), "mm");
    EXPECT_EQ(Text(d, D::IDC_ROWS), "1");
    EXPECT_EQ(Text(d, D::IDC_COLUMNS), "1");
    EXPECT_TRUE(Enabled(d, D::IDC_X_FACTOR));
    EXPECT_TRUE(Enabled(d, D::IDC_Y_FACTOR));
    EXPECT_FALSE(Enabled(d, D::IDC_ROWS));
    EXPECT_FALSE(Enabled(d, D::IDC_COLUMNS));
    EXPECT_TRUE(d.IsDlgButtonChecked(D::IDC_SHOW_PRESET));
    EXPECT_EQ(Text(d, D::IDC_QUOTA_TEXT), "3 copies will meet quota.");
    EXPECT_TRUE(Enabled(d, IDOK));
    EXPECT_EQ(Text(d, IDOK), "&Duplicate");
    EXPECT_EQ(Focused(d), d.FindChildById(D::IDC_X_FACTOR));
    // The quota text is drawn red.
    EXPECT_EQ(d.FindChildById(D::IDC_QUOTA_TEXT)->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    // The alignment also carries vertical flags, so it is masked before the comparison.
    EXPECT_EQ(static_cast<QLabel*>(d.FindChildById(D::IDC_QUOTA_TEXT))->alignment() & Qt::AlignRight,
              Qt::AlignRight);
  });
}

TEST_F(DuplicateDialog, TheSingleCopyQuotaTextAndTheDuplicateButton) {
  const struct {
    int q;
    bool enforced;
    const char* text;
    bool enabled;
  } cases[] = {
      {0, true, "Copy quota has been met.", false}, {-2, true, "Copy quota has been met.", false},
      {1, true, "1 copy will meet quota.", true},   {2, true, "2 copies will meet quota.", true},
      {0, false, " ", true},                        // no quota: a blank text
  };
  // A need of 0 and one of -2 read the same, as a met quota, and both disable Duplicate. The need
  // is added to each failure message to tell which row failed.
  for (const auto& c : cases) {
    D data = Quota(c.q, c.enforced);
    Run(data, [&](CWidgetWnd& d) {
      EXPECT_EQ(Text(d, D::IDC_QUOTA_TEXT), c.text) << c.q;
      EXPECT_EQ(Enabled(d, IDOK), c.enabled) << c.q;
    });
  }
}

TEST_F(DuplicateDialog, FillArraySwapsTheEnabledEditsAndSelectsTheRows) {
  D data = Quota(5);
  EXPECT_TRUE(Run(data, [](CWidgetWnd& d) {
    qt::ClickButton(d, D::IDC_FILL_ARRAY);
    EXPECT_TRUE(d.IsDlgButtonChecked(D::IDC_FILL_ARRAY));
    EXPECT_FALSE(d.IsDlgButtonChecked(D::IDC_MAKE_SINGLE));
    EXPECT_FALSE(Enabled(d, D::IDC_X_FACTOR));
    EXPECT_FALSE(Enabled(d, D::IDC_Y_FACTOR));
    EXPECT_TRUE(Enabled(d, D::IDC_ROWS));
    EXPECT_TRUE(Enabled(d, D::IDC_COLUMNS));
    EXPECT_EQ(Focused(d), d.FindChildById(D::IDC_ROWS));
    // The 1 is selected along with the focus, so typing at once replaces it.
    EXPECT_EQ(Line(d, D::IDC_ROWS)->selectedText().toStdString(), "1");
    EXPECT_EQ(Text(d, D::IDC_QUOTA_TEXT), "5 copies will meet quota.");
    Replace(d, D::IDC_ROWS, "2");
    Replace(d, D::IDC_COLUMNS, "2");
    EXPECT_EQ(Focused(d), d.FindChildById(D::IDC_ROWS));  // typing moves no focus
    qt::ClickButton(d, IDOK);
  }));
  EXPECT_TRUE(data.fillArray);
  EXPECT_EQ(data.rows, 2);
  EXPECT_EQ(data.columns, 2);

  // Back to a single copy: the offset edits again, and no array.
  Run(data, [](CWidgetWnd& d) {
    // The same data goes in again, with fillArray still true from the first run, so the false
    // found afterwards was written by this OK.
    qt::ClickButton(d, D::IDC_FILL_ARRAY);
    qt::ClickButton(d, D::IDC_MAKE_SINGLE);
    EXPECT_TRUE(Enabled(d, D::IDC_X_FACTOR));
    EXPECT_FALSE(Enabled(d, D::IDC_ROWS));
    EXPECT_EQ(Focused(d), d.FindChildById(D::IDC_X_FACTOR));
    qt::ClickButton(d, IDOK);
  });
  EXPECT_FALSE(data.fillArray);
}

// Five copies still needed: 2 rows by 3 columns exceed the quota by one, and the text
// depends on which number came last.
TEST_F(DuplicateDialog, TheArrayQuotaTextFollowsTheLastNumberEntered) {
  D data = Quota(5);
  Run(data, [](CWidgetWnd& d) {
    qt::ClickButton(d, D::IDC_FILL_ARRAY);
    Replace(d, D::IDC_ROWS, "2");
    // Two rows by one column make 2 copies, fewer than the 5 still needed, so the text keeps
    // giving the need and not the size of the array.
    EXPECT_EQ(Text(d, D::IDC_QUOTA_TEXT), "5 copies will meet quota.");
    EXPECT_TRUE(Enabled(d, IDOK));
    // Now 2 by 3 makes 6, one more than 5. With the columns entered last the text uses the
    // singular.
    Replace(d, D::IDC_COLUMNS, "3");
    EXPECT_EQ(Text(d, D::IDC_QUOTA_TEXT), "Exceeds quota by 1 copy.");
    EXPECT_FALSE(Enabled(d, IDOK));
  });
  Run(data, [](CWidgetWnd& d) {
    // The first run closed without OK, so this dialog starts again at 1 by 1.
    qt::ClickButton(d, D::IDC_FILL_ARRAY);
    Replace(d, D::IDC_COLUMNS, "3");
    EXPECT_EQ(Text(d, D::IDC_QUOTA_TEXT), "5 copies will meet quota.");
    // The same 6 copies, but with the rows entered last the text says "copies" even for one. The
    // two wordings are expected exactly as they stand.
    Replace(d, D::IDC_ROWS, "2");
    EXPECT_EQ(Text(d, D::IDC_QUOTA_TEXT), "Exceeds quota by 1 copies.");
    EXPECT_FALSE(Enabled(d, IDOK));
    // 1 by 3 is 3 copies, within the quota again, so the button has to come back.
    Replace(d, D::IDC_ROWS, "1");
    EXPECT_EQ(Text(d, D::IDC_QUOTA_TEXT), "5 copies will meet quota.");
    EXPECT_TRUE(Enabled(d, IDOK));
  });
}

TEST_F(DuplicateDialog, RowsAndColumnsTakeTwoDigitsAndNothingElse) {
  // No quota is enforced, so an array of 15 by 12, 180 copies, does not disable Duplicate.
  D data = Quota(0, false);
  Run(data, [](CWidgetWnd& d) {
    qt::ClickButton(d, D::IDC_FILL_ARRAY);
    // The sign, the point and the letter are refused as they are typed, and the 1 and the 5
    // remain. In the next edit the third digit finds no room, so 123 stays at 12.
    Replace(d, D::IDC_ROWS, "-1.5x");
    EXPECT_EQ(Text(d, D::IDC_ROWS), "15");
    Replace(d, D::IDC_COLUMNS, "123");
    EXPECT_EQ(Text(d, D::IDC_COLUMNS), "12");
    qt::ClickButton(d, IDOK);
  });
  EXPECT_EQ(data.rows, 15);
  EXPECT_EQ(data.columns, 12);
}

TEST_F(DuplicateDialog, TheOffsetIsHeldWithinAMillionInchesAndHandedBackInInches) {
  CTaskManager::Units.m_nType = CUnits::MILLIMETERS;
  D data = Quota(0, false);
  EXPECT_TRUE(Run(data, [](CWidgetWnd& d) {
    Leave(d, D::IDC_X_FACTOR, "50.8");
    Leave(d, D::IDC_Y_FACTOR, "-25.4");
    qt::ClickButton(d, IDOK);
  }));
  // The expected value uses the conversion factor rounded to nine decimals: 50.8 mm gives
  // 2.0000000132 inches. EXPECT_DOUBLE_EQ would not accept a plain 2.0 here.
  EXPECT_DOUBLE_EQ(data.xFactor, 50.8 * 0.039370079);
  EXPECT_DOUBLE_EQ(data.yFactor, -25.4 * 0.039370079);

  CTaskManager::Units.m_nType = CUnits::INCHES;
  Run(data, [](CWidgetWnd& d) {
    // The limit acts as soon as the edit is left, before any OK. In inches no conversion comes in,
    // so the bound shows as exactly one million.
    Leave(d, D::IDC_Y_FACTOR, "-5000000");
    EXPECT_EQ(Text(d, D::IDC_Y_FACTOR), "-1000000.000");
  });
}

TEST_F(DuplicateDialog, AnXBeyond9999InTheUsersUnitKeepsTheDialogOpenWithTheRangeMessage) {
  platform::ScriptedMessageBoxes boxes;
  // One answer is queued, for the single message the test expects.
  boxes.Answer(IDOK);
  D data = Quota(0, false);
  data.showPreset = 0;
  EXPECT_TRUE(Run(data, [&](CWidgetWnd& d) {
    // 10000 lies far below the limit of a million inches, so leaving the edit accepts it. Only OK
    // applies the narrower range.
    Leave(d, D::IDC_X_FACTOR, "10000");
    qt::ClickButton(d, IDOK);
    // Inside the script a failed ASSERT returns from the lambda only, so the checks after Run are
    // still carried out.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.LastText(), "Please enter a number between -9999 and 9999.");
    EXPECT_EQ(Focused(d), d.FindChildById(D::IDC_X_FACTOR));
    // Still open: a fit number and the preset box, then Duplicate.
    Leave(d, D::IDC_X_FACTOR, "-9999");
    qt::ClickButton(d, D::IDC_SHOW_PRESET);
    qt::ClickButton(d, IDOK);
  }));
  EXPECT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.unexpected, 0);
  EXPECT_EQ(data.xFactor, -9999.0);
  EXPECT_EQ(data.showPreset, 1);
}

TEST_F(DuplicateDialog, AnOffsetTypedAndConfirmedWithEnterIsTaken) {
  D data = Quota(0, false);
  EXPECT_TRUE(Run(data, [](CWidgetWnd& d) {
    // setText changes the edit without any focus event, so OK has to read the number from the edit
    // itself and cannot rely on a value taken over when the edit was left.
    Line(d, D::IDC_X_FACTOR)->setText("3.5");  // no kill-focus before OK
    qt::ClickButton(d, IDOK);
  }));
  EXPECT_EQ(data.xFactor, 3.5);
}

TEST_F(DuplicateDialog, CancelLeavesTheCallersDataAsItWas) {
  D data = Quota(4);
  data.xFactor = 2.0;
  EXPECT_FALSE(Run(data, [](CWidgetWnd& d) {
    // Both the choice and the number of rows are changed before Cancel, so the checks below would
    // notice if either were written to the data early.
    qt::ClickButton(d, D::IDC_FILL_ARRAY);
    Leave(d, D::IDC_ROWS, "3");
    qt::ClickButton(d, IDCANCEL);
  }));
  EXPECT_FALSE(data.fillArray);
  EXPECT_EQ(data.rows, 1);
  EXPECT_EQ(data.xFactor, 2.0);
}

}  // namespace test_duplicatecopydlg
