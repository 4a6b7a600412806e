// The two "Create Box Pattern" dialogs: the size typed or scanned in the user's unit,
// the checks of their fields and the offsets they remember.
#include <gtest/gtest.h>

#include <string>

#include "app/views/boxpattern.h"
#include "controls/tests/controlsupport.h"
#include "model/task.h"
#include "model/units.h"
#include "platform/settings.h"

namespace test_boxpattern {

using controltest::Click;
using controltest::Enabled;
using controltest::Enter;
using controltest::Set;
using controltest::Text;
using B = CBoxPatternDlg;

namespace {

// Runs the dialog through Ask with one scripted callback. The callback plays the user while Ask is
// blocked, so checks on the fields belong inside it and checks on the resulting spec after it.
class BoxDialogs : public controltest::DialogTest {
 protected:
  // The dialog run with the script; false on Cancel.
  bool Run(bool barcode, BoxPatternSpec& spec, qt::ScriptedModals::Script script) {
    // Queued before Ask, which does not return until the callback has closed the dialog.
    modals.Then(std::move(script));
    return CBoxPatternDlg::Ask(nullptr, barcode, spec);
  }
  // The default "(none)" tells a key that was not written from one holding an empty text.
  CString User(const char* key) { return Profile().GetString("User", key, "(none)"); }
};

}  // namespace

TEST_F(BoxDialogs, AScannedSizeReadsWithACommaOrBlanksInTheCurrentUnit) {
  CTaskManager::Units.m_nType = CUnits::MILLIMETERS;
  for (const char* scanned : {"40,60", "40 60"}) {
    BoxPatternSpec spec;
    ASSERT_TRUE(Run(true, spec, [&](CWidgetWnd& d) {
      EXPECT_EQ(d.GetWindowTextString(), "Create Box Pattern");
      EXPECT_EQ(Text(d, B::IDC_SIZE), "5.0,5.0");
      EXPECT_EQ(Text(d, B::IDC_UNIT_LENGTH), "mm");
      Enter(d, B::IDC_SIZE, scanned);
      qt::ClickButton(d, IDOK);
    })) << scanned;
    // The spec holds inches whatever the unit on screen: 40 mm is about 1.5748 and 60 mm about
    // 2.3622.
    EXPECT_NEAR(spec.length, 40 / 25.4, 1e-6) << scanned;
    EXPECT_NEAR(spec.height, 60 / 25.4, 1e-6) << scanned;
    // Cut and Reference unless chosen otherwise, and no name.
    EXPECT_EQ(spec.plotType, 1u);
    EXPECT_EQ(spec.namePlotType, 2u);
    EXPECT_TRUE(spec.name.IsEmpty());
  }
}

TEST_F(BoxDialogs, TheOrderHeightLengthSwapsTheNumbersAndIsRemembered) {
  BoxPatternSpec spec;
  ASSERT_TRUE(Run(true, spec, [](CWidgetWnd& d) {
    Click(d, B::IDC_ORDER_HEIGHT_LENGTH, true);
    // Enter pressed by the scanner before the field was left.
    controltest::Set(d, B::IDC_SIZE, "40,60");
    qt::ClickButton(d, IDOK);
  }));
  // The first number, 40, is now the height and the second, 60, the length. The unit is inches
  // here, so both come through unconverted.
  EXPECT_DOUBLE_EQ(spec.length, 60);
  EXPECT_DOUBLE_EQ(spec.height, 40);
  // The leading blank belongs to the key; without it the lookup would give "(none)".
  EXPECT_EQ(User(" box pat reverse length and height"), "1");
  // A second dialog shows that the choice was read back. Cancel makes Run return false, which is
  // why the result is compared with false.
  ASSERT_TRUE(Run(true, spec, [](CWidgetWnd& d) {
    EXPECT_TRUE(d.IsDlgButtonChecked(B::IDC_ORDER_HEIGHT_LENGTH));
    qt::ClickButton(d, IDCANCEL);
  }) == false);
}

TEST_F(BoxDialogs, ANameHeightBelowItsLimitIsRefused) {
  BoxPatternSpec spec;
  // A refused OK leaves the dialog open and the callback running, so it has to cancel the dialog
  // itself for Ask to return.
  EXPECT_FALSE(Run(false, spec, [&](CWidgetWnd& d) {
    Set(d, B::IDC_NAME, "Panel");
    Set(d, B::IDC_NAME_HEIGHT, "0.05");
    qt::ClickButton(d, IDOK);
    // Still open: the check named the field.
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.LastText().find("0.1"), std::string::npos);
    qt::ClickButton(d, IDCANCEL);
  }));
  boxes.unexpected = 0;  // the refusal's box took its default answer
}

TEST_F(BoxDialogs, TheTypedSizeNameAndPlotTypesComeBackInInches) {
  BoxPatternSpec spec;
  ASSERT_TRUE(Run(false, spec, [](CWidgetWnd& d) {
    EXPECT_EQ(Text(d, B::IDC_UNIT_HEIGHT), "in");
    Set(d, B::IDC_LENGTH, "10");
    Set(d, B::IDC_HEIGHT, "5");
    Set(d, B::IDC_NAME, "Cuff");
    Set(d, B::IDC_NAME_HEIGHT, "2");
    // Both plot types move off the defaults of 1 and 2 that the scanned-size test sees, so the
    // zeros below come from these clicks.
    Click(d, B::IDC_PAT_PLOT, true);
    Click(d, B::IDC_NAME_PLOT, true);
    qt::ClickButton(d, IDOK);
  }));
  EXPECT_DOUBLE_EQ(spec.length, 10);
  EXPECT_DOUBLE_EQ(spec.height, 5);
  EXPECT_EQ(spec.name, "Cuff");
  EXPECT_DOUBLE_EQ(spec.nameHeight, 2);
  EXPECT_EQ(spec.plotType, 0u);
  EXPECT_EQ(spec.namePlotType, 0u);
}

TEST_F(BoxDialogs, OffsetsAddToTheSizeAndAreRememberedAsLengthsNotAsTypedNumbers) {
  CTaskManager::Units.m_nType = CUnits::MILLIMETERS;
  BoxPatternSpec spec;
  ASSERT_TRUE(Run(false, spec, [](CWidgetWnd& d) {
    // Offsets are off at first, their fields disabled.
    EXPECT_FALSE(d.IsDlgButtonChecked(B::IDC_INCLUDE_OFFSETS));
    EXPECT_FALSE(Enabled(d, B::IDC_LENGTH_OFFSET));
    Click(d, B::IDC_INCLUDE_OFFSETS, true);
    EXPECT_TRUE(Enabled(d, B::IDC_LENGTH_OFFSET) && Enabled(d, B::IDC_HEIGHT_OFFSET));
    Set(d, B::IDC_LENGTH, "254");
    Set(d, B::IDC_HEIGHT, "127");
    Set(d, B::IDC_LENGTH_OFFSET, "25.4");
    Set(d, B::IDC_HEIGHT_OFFSET, "12.7");
    qt::ClickButton(d, IDOK);
  }));
  // 254 mm plus 25.4 mm is 279.4 mm, or 11 inches; 127 mm plus 12.7 mm is 139.7 mm, or 5.5 inches.
  EXPECT_NEAR(spec.length, 11.0, 1e-6);
  EXPECT_NEAR(spec.height, 5.5, 1e-6);
  EXPECT_EQ(User("box pat add offsets"), "1");
  // The offset typed as 25.4 mm is stored as 1 and the one typed as 12.7 mm as 0.5, so a later
  // change of unit does not alter what they mean.
  EXPECT_EQ(User("box pat offset length"), "1");
  EXPECT_EQ(User("box pat offset height"), "0.5");
  // In inches the same offsets show as inches.
  CTaskManager::Units.m_nType = CUnits::INCHES;
  // Nothing is typed this time: the fields show the stored offsets, and Cancel gives false.
  EXPECT_FALSE(Run(true, spec, [](CWidgetWnd& d) {
    EXPECT_TRUE(d.IsDlgButtonChecked(B::IDC_INCLUDE_OFFSETS));
    EXPECT_EQ(Text(d, B::IDC_LENGTH_OFFSET), "1");
    EXPECT_EQ(Text(d, B::IDC_HEIGHT_OFFSET), "0.5");
    EXPECT_EQ(Text(d, B::IDC_UNIT_LENGTH_OFFSET), "in");
    qt::ClickButton(d, IDCANCEL);
  }));
}

}  // namespace test_boxpattern
