/*
 * Exercises the confirmation, break pattern, dart transfer, pleat, slash, fill quota and notch
 * dialogs from scripts. A test may first seed profile entries, then queues a script, builds the
 * dialog and calls DoModal, and finally compares the result, the dialog's members and what was
 * written back. The script has to be queued before DoModal, which runs it and returns only once
 * the dialog has closed.
 */
#include <gtest/gtest.h>

#include "controls/confirmdlgs.h"
#include "controls/notchdlgs.h"
#include "controls/tests/controlsupport.h"
#include "entities/eline.h"
#include "entities/notch.h"
#include "model/task.h"
#include "model/units.h"
#include "platform/settings.h"

namespace test_confirmdlgs {
namespace {

using controltest::Text;
using controltest::Set;
using controltest::Enter;
using controltest::Enabled;
using controltest::Click;

class ShapingDialogs : public controltest::DialogTest {};

}  // namespace

TEST_F(ShapingDialogs, ConfirmationYesNoAndLibraryMode) {
  modals.Then([](CWidgetWnd& d) {
    EXPECT_EQ(Text(d, 901), "Cancel Without Saving Changes?");
    EXPECT_EQ(Text(d, IDOK), "&Yes");
    Click(d, 921, true);
    qt::ClickButton(d, IDOK);
  });
  CConfirmDlg yes(nullptr, false);
  EXPECT_EQ(yes.DoModal(), IDOK);
  EXPECT_EQ(yes.m_bDontShow, 1);
  modals.Then([](CWidgetWnd& d) {
    EXPECT_EQ(Text(d, 901), "Exit without saving Library?");
    // Library mode changes the question and also hides the box that would suppress it next time.
    EXPECT_FALSE(d.GetDlgItem(921)->IsWindowVisible());
    qt::ClickButton(d, IDCANCEL);
  });
  CConfirmDlg library(nullptr, true);
  EXPECT_EQ(library.DoModal(), IDCANCEL);
}

TEST_F(ShapingDialogs, BreakPatternRemembersItsChoices) {
  WriteProfileInt("User", "use box perim on copy to new part", 0);
  modals.Then([](CWidgetWnd& d) {
    EXPECT_TRUE(d.IsDlgButtonChecked(971));
    EXPECT_EQ(Text(d, 941), "Back");
    // One hundred characters go in and 79 come out, so the name is cut without a message.
    Set(d, 941, std::string(100, 'x').c_str());
    // The stored perimeter choice is the radio's offset from 971, so 972 gives 1.
    d.CheckRadioButton(971, 972, 972);
    Click(d, 921, true);
    qt::ClickButton(d, IDOK);
  });
  CBreakPatternDlg dlg(nullptr, "Back");
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_strName.GetLength(), 79);
  EXPECT_EQ(dlg.m_nPerimeter, 1);
  EXPECT_EQ(GetProfileInt("User", "use box perim on copy to new part", 0), 1);
  EXPECT_EQ(GetProfileInt("User", "remove entities on copy new part", 0), 1);
}

TEST_F(ShapingDialogs, DartTransferPercentIsHeldAndWritten) {
  modals.Then([](CWidgetWnd& d) {
    EXPECT_EQ(Text(d, 1024), "50.000");
    // Zero is below the lower limit and is raised to 0.5 on leaving the field.
    Enter(d, 1024, "0");
    EXPECT_EQ(Text(d, 1024), "0.500");
    // Typed as keystrokes instead of being set as text, because the minus has to be refused as it
    // is entered.
    qttest::Type(d.FindChildById(1025), "-");  // minus is refused
    EXPECT_EQ(Text(d, 1025).find('-'), std::string::npos);
    qt::ClickButton(d, IDOK);
  });
  CDartRotDlg dlg(nullptr);
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_dPercent, 0.5);
  EXPECT_EQ(GetProfileString("User", "DartRotPercent", "").str(), "0.500");
  EXPECT_EQ(GetProfileString("User", "DartRotBackoff", "").str(), "1.000");
}

TEST_F(ShapingDialogs, PleatFoldRadiosFollowTheStyle) {
  modals.Then([](CWidgetWnd& d) {
    EXPECT_TRUE(d.IsDlgButtonChecked(974));  // knife by default
    EXPECT_TRUE(Enabled(d, 975));
    // Style 973 has no use for the fold radios 975 and 976, so they close; going back to 974 opens
    // them again.
    Click(d, 973, true);
    EXPECT_FALSE(Enabled(d, 975));
    EXPECT_FALSE(Enabled(d, 976));
    Click(d, 974, true);
    EXPECT_TRUE(Enabled(d, 976));
    Set(d, 941, "1.25");
    qt::ClickButton(d, IDOK);
  });
  CPleatDlg dlg(nullptr);
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_dStartWidth, 1.25);
  EXPECT_EQ(GetProfileString("User", "PleatStartWidth", "").str(), "1.250");
  // The style is saved as the offset from 973, so 974 is stored as 1.
  EXPECT_EQ(GetProfileInt("User", "PleatStyle", 0), 1);
}

TEST_F(ShapingDialogs, SlashEnablingAndItsPackedSettings) {
  // The setting packs several choices into bits. 6 is 4 + 2: the 4 stands for radio 972 and the 2
  // for box 922. Box 921 starts clear.
  WriteProfileInt("User", "Slash Settings", 6);
  modals.Then([](CWidgetWnd& d) {
    EXPECT_FALSE(d.IsDlgButtonChecked(921));
    EXPECT_TRUE(d.IsDlgButtonChecked(972));
    EXPECT_FALSE(Enabled(d, 941));
    EXPECT_FALSE(Enabled(d, 942));
    EXPECT_TRUE(Enabled(d, 943));
    EXPECT_TRUE(Enabled(d, IDOK));
    Click(d, 922, false);
    // With 921 and 922 both off there is nothing left to do, so OK closes, and so does the mode
    // radio 972.
    EXPECT_FALSE(Enabled(d, IDOK));
    EXPECT_FALSE(Enabled(d, 972));
    Click(d, 921, true);
    Click(d, 923, true);
    EXPECT_TRUE(Enabled(d, IDOK));
    qt::ClickButton(d, IDOK);
  });
  CSlashDlg dlg(nullptr, true);
  EXPECT_EQ(dlg.DoModal(), IDOK);
  // Clearing 922 drops the 2, boxes 921 and 923 supply the 1 and the 8, and 972 keeps its 4, which
  // makes 13.
  EXPECT_EQ(GetProfileInt("User", "Slash Settings", 0), 8 + 4 + 1);
  EXPECT_EQ(GetProfileString("User", "Slash Rot Deg", "").str(), "0.523599");

  // Without degrees the distance mode is forced.
  WriteProfileInt("User", "Slash Settings", 2);
  modals.Then([](CWidgetWnd& d) {
    EXPECT_FALSE(Enabled(d, 971));
    EXPECT_TRUE(Enabled(d, 943));
    qt::ClickButton(d, IDCANCEL);
  });
  CSlashDlg nodeg(nullptr, false);
  EXPECT_EQ(nodeg.DoModal(), IDCANCEL);
}

TEST_F(ShapingDialogs, FillQuotaCutsToAWholeNumber) {
  modals.Then([](CWidgetWnd& d) {
    EXPECT_EQ(Text(d, 941), "2");
    // The fraction is dropped, not rounded: 3.7 becomes 3, not 4.
    Enter(d, 941, "3.7");
    EXPECT_EQ(Text(d, 941), "3");
    qt::ClickButton(d, IDOK);
  });
  CFillQuotaDlg dlg(nullptr);
  dlg.m_nCount = 2;
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_nCount, 3);
}

TEST_F(ShapingDialogs, BreakNotchLimitsStayInDegreesAndInches) {
  CTaskManager::Units.m_nType = CUnits::MILLIMETERS;
  modals.Then([](CWidgetWnd& d) {
    EXPECT_EQ(Text(d, 941), "45.0");
    EXPECT_EQ(Text(d, 943), "1.270");  // 0.05 inch in millimetres
    Enter(d, 941, "50");
    qt::ClickButton(d, IDOK);
  });
  CNotchDlg dlg(nullptr);
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_dAMinAng, 50);
  EXPECT_EQ(GetProfileString("User", "NotchAMinAng", "").str(), "50.000000");
  // The field showed 0.05 * 25.4 = 1.27, but the profile keeps inches whatever the display unit
  // is.
  EXPECT_EQ(GetProfileString("User", "NotchAMinLen", "").str(), "0.050000");
}

TEST_F(ShapingDialogs, NotchSheetAppliesToEveryNotchAndMakeDefaultMergesTheShape) {
  ELine owner(point2d(0, 0), point2d(10, 0));
  ENotch a(2, &owner), b(5, &owner);
  CNotchList list{&a, &b};
  WriteProfileInt("User", "Notch Style", 0x21);  // proportional grading, vee
  modals.Then([](CWidgetWnd& d) {
    auto& sheet = dynamic_cast<CNotchPropertySheet&>(d);
    ASSERT_NE(sheet.GetDlgItem(IDC_MAKE_DEFAULT), nullptr);
    // Each page is made active before its controls are touched.
    sheet.SetActivePage(0);
    sheet.m_pStylePage->CheckRadioButton(971, 974, 974);
    sheet.SetActivePage(1);
    sheet.m_pSizePage->GetDlgItem(941)->SetWindowText("0.5");
    qt::ClickButton(sheet, IDC_MAKE_DEFAULT);
    qt::ClickButton(sheet, IDOK);
  });
  CNotchPropertySheet sheet("Notch Properties", nullptr, 0, &list);
  EXPECT_EQ(sheet.DoModal(), IDOK);
  // Only the shape part of the stored style is replaced: 974 is shape 4, and the 0x20 for the
  // grading is kept, so 0x21 becomes 0x24.
  EXPECT_EQ(GetProfileInt("User", "Notch Style", 0), 0x24);
  EXPECT_EQ(GetProfileString("User", "Notch Depth", "").str(), "0.5");
  // Both notches take the shape and depth, although the pages were filled in only once.
  for (ENotch* n : list) {
    EXPECT_EQ(n->GetShape(), 4u);
    EXPECT_EQ(n->GetDepth(), 0.5);
  }
}

TEST_F(ShapingDialogs, NotchSettingsOverride) {
  modals.Then([](CWidgetWnd& d) {
    EXPECT_FALSE(d.IsDlgButtonChecked(921));
    Click(d, 921, true);
    qt::ClickButton(d, IDOK);
  });
  NotchStyleDlg dlg(nullptr);
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(GetProfileInt("User", "Notch Override to Def", 0), 1);
}

}  // namespace test_confirmdlgs
