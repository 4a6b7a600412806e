/*
 * Runs the dialogs that create or set up arcs, button rows, darts, fonts, points, texts, notches
 * and names. The caller fills in the dialog's members or hands it an entity, a queued script works
 * the controls while DoModal is running, and the test then reads the entity, the members or the
 * profile defaults. Refused input brings up a message box and leaves the dialog open, so the
 * answer to the box has to be queued before DoModal as well.
 */
#include <gtest/gtest.h>

#include "controls/createdlgs.h"
#include "controls/tests/controlsupport.h"
#include "entities/buttons.h"
#include "entities/edart.h"
#include "entities/eline.h"
#include "entities/epoint.h"
#include "entities/etext.h"
#include "entities/notch.h"
#include "geometry/colordc.h"
#include "geometry/tfm2d.h"
#include "model/task.h"
#include "model/units.h"
#include "platform/settings.h"

namespace test_createdlgs {
namespace {

using controltest::Text;
using controltest::Set;
using controltest::Enter;
using controltest::Enabled;

class CreateDialogs : public controltest::DialogTest {};

}  // namespace

TEST_F(CreateDialogs, ArcTypeChecksTheStoredMethodAndReturnsTheChosenOne) {
  modals.Then([](CWidgetWnd& d) {
    EXPECT_TRUE(d.IsDlgButtonChecked(974));
    EXPECT_FALSE(d.IsDlgButtonChecked(971));
    d.CheckRadioButton(971, 974, 972);
    qt::ClickButton(d, IDOK);
  });
  CArcTypeDlg dlg(nullptr);
  // The method is an offset from radio 971: 3 checks 974, and picking 972 returns 1.
  dlg.m_nArcType = 3;
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_nArcType, 1);
}

TEST_F(CreateDialogs, ButtonsAreRefusedInOrderAndPlacedWhenThereIsRoom) {
  ELine owner(point2d(0, 0), point2d(10, 0));
  EButtons row(0, &owner);
  modals.Then([&](CWidgetWnd& d) {
    EXPECT_EQ(Text(d, 1003), "10.000");
    EXPECT_EQ(Text(d, 901), "in");
    Set(d, 1001, "3");
    // 4 from the start and 6 from the end use up the whole length of 10. Changing the start to 3
    // leaves 1 free, and the same three buttons are accepted.
    Set(d, 1097, "4");
    Set(d, 1098, "6");
    d.CheckRadioButton(1101, 1103, 1102);
    Set(d, 1106, "0.25");
    qt::ClickButton(d, IDOK);  // no space left: stays open
    EXPECT_TRUE(d.GetWidget()->isVisible());
    Set(d, 1097, "3");
    qt::ClickButton(d, IDOK);
  });
  boxes.Answer(IDOK);
  NewButtonDlg dlg(nullptr, nullptr, &row);
  // The element length is handed over separately from the owner line, so the two have to agree.
  dlg.m_dElemLength = 10;
  dlg.m_pOwner = &owner;
  EXPECT_EQ(dlg.DoModal(), IDOK);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.LastText(),
            "There is no space left between specified Distance from Start and Distance from End\n"
            "See Total Element Length value");
  EXPECT_EQ(row.GetNumButtons(), 3);
  EXPECT_EQ(row.GetDistanceFromStart(), 3);
  EXPECT_EQ(row.GetDistanceFromEnd(), 6);
  EXPECT_EQ(row.GetButtonStyle(), 1u);
  EXPECT_EQ(row.GetBtnRadius(), 0.25);
  EXPECT_EQ(row.GetHoles().GetCount(), 3);
}

TEST_F(CreateDialogs, ButtonMessagesEachInTurnAndAZeroCountStoresNoDistances) {
  // Each row trips one check and passes those before it, which fixes the order of the messages.
  // The limits for a length of 0.8 are inclusive: half of it is 0.4, so a radius of 0.5 is refused
  // while exactly 0.4 is accepted.
  struct Case {
    double length;
    const char* start;
    const char* end;
    int style;
    const char* radius;
    const char* message;  // null: accepted
  } cases[] = {
      {10, "11", "0", 1, "0.5", "Specified Distance from Start exceeds total element length"},
      {10, "1", "12", 1, "0.5", "Specified Distance from End exceeds total element length"},
      {10, "1", "1", 1, "0.005", "The radius for circle style buttons must be at least 0.010 in"},
      // The point style puts the radius at half an inch, more than half of 0.8.
      {0.8, "0.1", "0.1", 0, "0.4",
       "The radius for circle style buttons must not exceed half of the element length (0.400 in)"},
      {0.8, "0.1", "0.1", 1, "0.4", nullptr},
  };
  for (const Case& c : cases) {
    ELine owner(point2d(0, 0), point2d(c.length, 0));
    EButtons row(0, &owner);
    // Each case gets its own message box script, so LastText and shown speak for that case alone.
    platform::ScriptedMessageBoxes seen;
    seen.Answer(IDOK);
    modals.Then([&](CWidgetWnd& d) {
      Set(d, 1001, "2");
      // Checking the radio only sets its state. The click that follows runs the handler, which
      // opens or closes the radius field.
      d.CheckRadioButton(1101, 1103, 1101 + c.style);
      qt::ClickButton(d, 1101 + c.style);
      Set(d, 1097, c.start);
      Set(d, 1098, c.end);
      if (c.style == 1) Set(d, 1106, c.radius);
      EXPECT_EQ(Enabled(d, 1106), c.style == 1);
      qt::ClickButton(d, IDOK);
    });
    NewButtonDlg dlg(nullptr, nullptr, &row);
    dlg.m_dElemLength = c.length;
    dlg.m_pOwner = &owner;
    const INT_PTR r = dlg.DoModal();
    if (c.message) {
      EXPECT_EQ(r, IDCANCEL) << c.message;  // left open, then closed by the script
      EXPECT_EQ(seen.LastText(), c.message);
      // A refused entry must leave the row untouched, not half filled.
      EXPECT_EQ(row.GetNumButtons(), 0);
    } else {
      EXPECT_EQ(r, IDOK);
      EXPECT_TRUE(seen.shown.empty());
    }
  }
  ELine owner(point2d(0, 0), point2d(10, 0));
  EButtons row(0, &owner);
  modals.Then([](CWidgetWnd& d) {
    // A count of zero is accepted, but the typed distances 2 and 3 are stored as 0.
    Set(d, 1001, "0");
    Set(d, 1097, "2");
    Set(d, 1098, "3");
    qt::ClickButton(d, IDOK);
  });
  NewButtonDlg none(nullptr, nullptr, &row);
  none.m_dElemLength = 10;
  EXPECT_EQ(none.DoModal(), IDOK);
  EXPECT_EQ(row.GetDistanceFromStart(), 0);
  EXPECT_EQ(row.GetDistanceFromEnd(), 0);
}

TEST_F(CreateDialogs, DartDepthIsShownDepthLessBackoffAndTheDefaultsAreWritten) {
  EDart dart;
  modals.Then([](CWidgetWnd& d) {
    EXPECT_FALSE(Enabled(d, 1043));  // until a point at the apex is asked for
    qt::ClickButton(d, 922);
    EXPECT_TRUE(Enabled(d, 1043));
    Set(d, 941, "5");
    Set(d, 942, "1");
    // The second click switches the apex point off again, which is why the dart ends up without
    // one.
    qt::ClickButton(d, 922);
    qt::ClickButton(d, IDOK);
  });
  CNewDartDlg dlg(nullptr, &dart);
  EXPECT_EQ(dlg.DoModal(), IDOK);
  // The shown depth includes the backoff, so the dart gets 5 - 1 = 4, while the profile below
  // keeps the 5 as typed.
  EXPECT_EQ(dart.GetDepth(), 4);
  EXPECT_EQ(dart.GetAnchorDepth(), 1);
  EXPECT_EQ(dart.GetApexPoint(), nullptr);
  EXPECT_EQ(GetProfileString("User", "DartDepth", "").str(), "5");
  EXPECT_EQ(GetProfileString("User", "DartBackoffDepth", "").str(), "1");

  // Without a dart only the defaults change; the point labels are hidden.
  WriteProfileString("User", "DartDepth", "2.5");
  WriteProfileInt("User", "DartFoldDir", 0);
  modals.Then([](CWidgetWnd& d) {
    EXPECT_EQ(Text(d, 941), "2.5");
    EXPECT_FALSE(d.IsDlgButtonChecked(921));
    EXPECT_FALSE(d.GetDlgItem(901)->IsWindowVisible());
    EXPECT_EQ(Text(d, 905), "");
    EXPECT_EQ(Text(d, 907), "in");
    qt::ClickButton(d, IDCANCEL);
  });
  CNewDartDlg defaults(nullptr, nullptr);
  EXPECT_EQ(defaults.DoModal(), IDCANCEL);
  // Cancel must leave the stored default alone.
  EXPECT_EQ(GetProfileString("User", "DartDepth", "").str(), "2.5");
}

TEST_F(CreateDialogs, FontProportionsAndAHeightInMillimetres) {
  CTaskManager::Units.m_nType = CUnits::MILLIMETERS;
  for (double v : {1.0, 1.2}) {
    modals.Then([v](CWidgetWnd& d) {
      // A vertical scale of exactly 1 counts as proportional: box 1105 is checked and the scale
      // field 1107 is closed. 1.2 reverses both.
      EXPECT_EQ(d.IsDlgButtonChecked(1105) != 0, v == 1.0);
      EXPECT_EQ(Enabled(d, 1107), v != 1.0);
      EXPECT_FALSE(d.GetDlgItem(1104)->IsWindowVisible());
      Set(d, 1100, "ABC");
      // 127 millimetres is 5 inches. The field never loses focus before the click, so OK itself
      // has to read it.
      Set(d, 1103, "127");  // not left before OK
      qt::ClickButton(d, IDOK);
    });
    CNewFontDlg dlg(nullptr, "Font Element Defaults");
    dlg.m_dVScale = v;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_NEAR(dlg.m_dHeight, 5.0, 1e-6);
    EXPECT_EQ(dlg.m_LogFont.lfHeight, 200);
    EXPECT_EQ(dlg.m_LogFont.lfWeight, 700);  // the stored style, Bold
    EXPECT_EQ(dlg.m_dVScale, v);
  }
  EXPECT_EQ(GetProfileString("User", "FontHight", "").str(), "5.000");
  EXPECT_EQ(GetProfileString("User", "FontText", "").str(), "ABC");
  modals.Then([](CWidgetWnd& d) {
    Set(d, 1100, "");
    qt::ClickButton(d, IDOK);
    // The empty text is refused and the dialog stays open, so the script needs Cancel to get out.
    qt::ClickButton(d, IDCANCEL);
  });
  boxes.Answer(IDOK);
  CNewFontDlg empty(nullptr, "");
  EXPECT_EQ(empty.DoModal(), IDCANCEL);
  EXPECT_EQ(boxes.LastText(), "Please, enter Text");
}

TEST_F(CreateDialogs, PointAndTextWorkInUserCoordinatesAndTheTextMustNotBeEmpty) {
  tfm2d tfm;
  ColorDC dc(&tfm);
  // With the user origin at (1, 2) the point (3, 5) is shown as (2, 3). Typing 4 for x is turned
  // back into 4 + 1 = 5, and y stays at 5.
  dc.SetUsrOrigin(point2d(1, 2));
  EPoint point(point2d(3, 5));
  modals.Then([](CWidgetWnd& d) {
    EXPECT_EQ(Text(d, 1042), "2.000");  // seen from the user origin
    EXPECT_EQ(Text(d, 1043), "3.000");
    EXPECT_EQ(Text(d, 1376), "1.000");
    Enter(d, 1042, "4");
    Set(d, 1041, "AB");
    Set(d, 1379, "90");
    qt::ClickButton(d, IDOK);
  });
  CNewPointDlg pdlg(nullptr, &dc, &point);
  EXPECT_EQ(pdlg.DoModal(), IDOK);
  EXPECT_EQ(point.GetPosition(), point2d(5, 5));
  EXPECT_EQ(point.GetName().str(), "AB");
  EXPECT_NEAR(point.GetDegrees(), 90, 1e-9);

  EText text;
  text.SetText("Old");
  text.SetHeight(0.5);
  modals.Then([](CWidgetWnd& d) {
    Set(d, 1044, "");
    qt::ClickButton(d, IDOK);
    // The dialog must still be there after the message, so that the text can be corrected in
    // place.
    EXPECT_TRUE(d.GetWidget()->isVisible());
    Set(d, 1044, "Front");
    Set(d, 1376, "100");  // held to 36
    qt::ClickButton(d, IDOK);
  });
  boxes.Answer(IDOK);
  CNewTextDlg tdlg(nullptr, &dc, &text);
  EXPECT_EQ(tdlg.DoModal(), IDOK);
  EXPECT_EQ(boxes.LastText(), "Text must contain at least one character.");
  EXPECT_EQ(text.GetText().str(), "Front");
  EXPECT_EQ(text.GetHeight(), 36);
}

TEST_F(CreateDialogs, StringDialogPresetTextsAndLimits) {
  modals.Then([](CWidgetWnd& d) {
    CString title;
    d.GetWindowText(title);
    EXPECT_EQ(title.str(), "Label Defaults");
    EXPECT_EQ(Text(d, IDOK), "&Set");
    Set(d, 941, "Size");
    Set(d, 942, "0.01");  // below 0.15
    qt::ClickButton(d, IDOK);
  });
  CStringDlg dlg(nullptr);
  // The title and the OK caption are read when the dialog opens, so they are set before DoModal.
  dlg.m_strTitle = "Label Defaults";
  dlg.m_strOKCaption = "&Set";
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_strText.str(), "Size");
  // 0.01 is raised to the lower limit instead of being refused; no message appears.
  EXPECT_EQ(dlg.m_dHeight, 0.15);
}

TEST_F(CreateDialogs, FreeNotchKeepsItsPlaceWhenTheOtherEndIsChosen) {
  ELine owner(point2d(0, 0), point2d(10, 0));
  ENotch notch(3, &owner);
  modals.Then([&](CWidgetWnd& d) {
    EXPECT_EQ(Text(d, 1001), "3.000");
    EXPECT_EQ(Text(d, 1002), "7.000");
    EXPECT_TRUE(d.IsDlgButtonChecked(971));
    d.CheckRadioButton(971, 972, 972);
    // Switching the end changes the reference, not the place: 3 from the start becomes 7 from the
    // end, and both fields keep their texts.
    qt::ClickButton(d, 972);
    EXPECT_TRUE(notch.IsFromEnd());
    EXPECT_EQ(notch.GetDistance(), 7);
    EXPECT_EQ(Text(d, 1001), "3.000");
    EXPECT_EQ(Text(d, 1002), "7.000");
    qt::ClickButton(d, 972);  // already checked: nothing changes
    EXPECT_EQ(notch.GetDistance(), 7);
    // Typing into the start distance also turns the reference back to the start, and the other
    // field follows as 10 - 4 = 6.
    Enter(d, 1001, "4");
    EXPECT_FALSE(notch.IsFromEnd());
    EXPECT_EQ(notch.GetDistance(), 4);
    EXPECT_EQ(Text(d, 1002), "6.000");
    // Clearing this box stores 0 for the show setting, which the second dialog below relies on.
    d.CheckDlgButton(1000, 0);
    qt::ClickButton(d, IDOK);
  });
  FreeNotchDlg dlg(nullptr, nullptr, &notch);
  dlg.m_dElemLength = 10;
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(GetProfileInt("User", "Show New Notch Dlg", 1), 0);
  // No script is queued for the next dialog. The unchanged run count shows that DoModal returned
  // IDOK without opening anything.
  const int before = modals.run;
  FreeNotchDlg skipped(nullptr, nullptr, &notch);
  EXPECT_EQ(skipped.DoModal(), IDOK);  // the show setting is off
  EXPECT_EQ(modals.run, before);
}

TEST_F(CreateDialogs, PatternNameTitleAndName) {
  modals.Then([](CWidgetWnd& d) {
    CString title;
    d.GetWindowText(title);
    EXPECT_EQ(title.str(), "Exit Digitizer");
    EXPECT_EQ(Text(d, 941), "Sleeve");
    Set(d, 941, "Cuff");
    qt::ClickButton(d, IDOK);
  });
  CPatNameDlg dlg(nullptr);
  // The name set here fills the field, and the same member carries the edited name back after OK.
  dlg.m_strName = "Sleeve";
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_strName.str(), "Cuff");
}

}  // namespace test_createdlgs
