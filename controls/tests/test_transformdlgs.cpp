/*
 * Drives the move, rotate, length, fillet, scale, offset, point-at-distance, duplicate and
 * measuring dialogs through their controls and checks what a caller reads afterwards. For the
 * modal ones a step is queued with modals.Then before DoModal runs; it fills fields by control id
 * and presses a button, and the members and stored settings are compared once DoModal has
 * returned. The measuring bar is modeless, so its test calls UpdateInfo and reads the fields
 * directly. Settings saved by one dialog can be read by the next in the same test, so the order of
 * those blocks matters.
 */
#include <gtest/gtest.h>

#include "controls/tests/controlsupport.h"
#include "controls/transformdlgs.h"
#include "model/task.h"
#include "model/units.h"
#include "platform/settings.h"

namespace test_transformdlgs {
namespace {

using controltest::Text;
using controltest::Set;
using controltest::Enter;
using controltest::Enabled;
using controltest::Click;

class TransformDialogs : public controltest::DialogTest {};

}  // namespace

TEST_F(TransformDialogs, OkAndCancelGiveBackWhatEachDialogHolds) {
  // One row per dialog: what is typed, which button, and what the caller reads.
  CMoveDlg move(nullptr);
  move.m_strUnitLabel = "mm?";
  // The step has to be queued first, since DoModal does not return until the dialog has closed.
  modals.Then([](CWidgetWnd& d) {
    EXPECT_EQ(Text(d, 230), "mm?");
    Set(d, 941, "2.5");
    Set(d, 942, "-3");
    Click(d, 921, false);
    qt::ClickButton(d, IDOK);
  });
  EXPECT_EQ(move.DoModal(), IDOK);
  EXPECT_EQ(move.m_dX, 2.5);
  EXPECT_EQ(move.m_dY, -3);
  EXPECT_EQ(move.m_bShowPreset, 0);

  CRotateDlg rotate(nullptr);
  rotate.m_dDegrees = 45;
  modals.Then([](CWidgetWnd& d) {
    EXPECT_EQ(Text(d, 941), "45.000");
    Set(d, 941, "800");  // the range check refuses and keeps the dialog open
    qt::ClickButton(d, IDOK);
    Set(d, 941, "-90");
    qt::ClickButton(d, IDOK);
  });
  // The answer to the range message is set before DoModal, because the message appears while the
  // dialog is still running.
  boxes.Answer(IDOK);
  EXPECT_EQ(rotate.DoModal(), IDOK);
  EXPECT_EQ(rotate.m_dDegrees, -90);
  EXPECT_EQ(boxes.LastText(), "Please enter a number between -360 and 720.");

  CSetLenDlg len(nullptr);
  len.m_strCurrent = "12.000";
  modals.Then([](CWidgetWnd& d) {
    EXPECT_EQ(Text(d, 202), "12.000");
    // Zero is below the lower limit: OK still closes the dialog, and the limit 0.00001 is what the
    // caller gets.
    Set(d, 941, "0");
    qt::ClickButton(d, IDOK);
  });
  EXPECT_EQ(len.DoModal(), IDOK);
  EXPECT_EQ(len.m_dLength, 0.00001);

  CArcFilletDlg fillet(nullptr);
  fillet.m_strLabel = "Offset";
  fillet.m_strOKCaption = "&Set";
  modals.Then([](CWidgetWnd& d) {
    EXPECT_EQ(Text(d, 901), "Offset");
    EXPECT_EQ(Text(d, IDOK), "&Set");
    Set(d, 941, "0.75");
    // Cancel takes nothing from the edit, so the radius is still 0 below although 0.75 was typed.
    qt::ClickButton(d, IDCANCEL);
  });
  EXPECT_EQ(fillet.DoModal(), IDCANCEL);
  EXPECT_EQ(fillet.m_dRadius, 0);
}

TEST_F(TransformDialogs, ScaleFactorsAreHeldAndTheNewSizeFollows) {
  modals.Then([](CWidgetWnd& d) {
    // Enter stands here instead of Set because the handler for leaving the field has to run: it
    // holds 0 to 0.001 and 250 to 100 and rewrites the edit.
    Enter(d, 941, "0");
    EXPECT_EQ(Text(d, 941), "0.001");
    Enter(d, 941, "250");
    EXPECT_EQ(Text(d, 941), "100");
    Enter(d, 941, "1.5");
    Enter(d, 942, "2");
    // The size of 10 by 4 times the factors 1.5 and 2.
    EXPECT_EQ(Text(d, 1375), "15");
    EXPECT_EQ(Text(d, 1376), "8");
    qt::ClickButton(d, IDOK);
  });
  ScaleDlg dlg(nullptr, point2d(10, 4));
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_dXFactor, 1.5);
  EXPECT_EQ(dlg.m_dYFactor, 2);
  EXPECT_EQ(GetProfileString("User", "ScaleVal", "").str(), "1.5");
  EXPECT_EQ(GetProfileString("User", "ScaleValY", "").str(), "2");

  modals.Then([](CWidgetWnd& d) {
    CString title;
    d.GetWindowText(title);
    EXPECT_EQ(title.str(), "Scale Selected Entites");
    EXPECT_EQ(Text(d, 941), "1.5");  // remembered
    qt::ClickButton(d, IDCANCEL);
  });
  ScaleDlg entities(nullptr, 3.0, 1.0);
  EXPECT_EQ(entities.DoModal(), IDCANCEL);
}

TEST_F(TransformDialogs, OffsetWidthOfZeroAndTheSharedShowSetting) {
  modals.Then([](CWidgetWnd& d) {
    EXPECT_EQ(Text(d, 941), "0.500");
    Set(d, 941, "0");
    Click(d, 1071, false);
    qt::ClickButton(d, IDOK);
  });
  COffsetDlg dlg(nullptr);
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_dWidth, 0.00001);
  // Stored with nine significant digits in %g form, so the smallest width survives as 1e-05.
  EXPECT_EQ(GetProfileString("User", "Offset Width", "").str(), "1e-05");
  EXPECT_EQ(GetProfileInt("Dialogs", "OffsetDlgShow", 1), 0);
  const int before = modals.run;
  // The stored 0 makes DoModal answer IDOK without running a dialog, which the unchanged count
  // shows.
  COffsetDlg skipped(nullptr);
  EXPECT_EQ(skipped.DoModal(), IDOK);
  EXPECT_EQ(modals.run, before);

  modals.Then([](CWidgetWnd& d) {
    EXPECT_FALSE(d.IsDlgButtonChecked(921));  // the same setting
    // Above the tangent dialog's upper limit, so 1000 is taken.
    Set(d, 941, "2000");
    qt::ClickButton(d, IDOK);
  });
  CTangentOffsetDlg tangent(nullptr);
  EXPECT_EQ(tangent.DoModal(), IDOK);
  EXPECT_EQ(tangent.m_dRadius, 1000);
  EXPECT_EQ(GetProfileString("User", "Tangent Offset Width", "").str(), "1e+03");
}

TEST_F(TransformDialogs, PointAtDistanceFromPercentAndItsChecks) {
  modals.Then([](CWidgetWnd& d) {
    // 25 percent of the length 20.
    EXPECT_EQ(Text(d, 941), "5");
    EXPECT_EQ(Text(d, 903), "20 Total");
    EXPECT_EQ(Text(d, 921), "&Add multiple points every 5 Inches");
    Enter(d, 942, "150");
    // 150 is held to 100 percent, and the distance follows to the full length.
    EXPECT_EQ(Text(d, 942), "100.00000");
    EXPECT_EQ(Text(d, 941), "20");
    Click(d, 1144, false);  // the start off while the end is off: the end comes on
    EXPECT_TRUE(d.IsDlgButtonChecked(1145));
    Click(d, 1144, true);  // both on: multiple off and disabled
    EXPECT_FALSE(d.IsDlgButtonChecked(921));
    EXPECT_FALSE(Enabled(d, 921));
    qt::ClickButton(d, IDOK);
  });
  CPtAtDistDlg dlg(nullptr, 20, 3);
  dlg.m_dPercent = 25;
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_dDistance, 20);
  EXPECT_EQ(dlg.m_bFromStart, 1);
  EXPECT_EQ(dlg.m_bFromEnd, 1);

  modals.Then([](CWidgetWnd& d) {
    EXPECT_EQ(Text(d, 921), "Create new points every 0 Inches");
    qt::ClickButton(d, IDOK);
  });
  CPtAtDistDlg zero(nullptr, 20, 2);
  EXPECT_EQ(zero.DoModal(), IDCANCEL);  // a distance of 0 is no point
}

TEST_F(TransformDialogs, DuplicateOffsetOkRules) {
  modals.Then([](CWidgetWnd& d) {
    EXPECT_FALSE(Enabled(d, 1078));
    EXPECT_TRUE(Enabled(d, 1074));
    EXPECT_TRUE(Enabled(d, IDOK));
    Click(d, 1081, true);
    EXPECT_FALSE(Enabled(d, 1074));
    EXPECT_TRUE(Enabled(d, 1078));
    EXPECT_FALSE(Enabled(d, IDOK));  // 1 by 1
    // One row by two columns gives one copy besides the original, enough for OK.
    Set(d, 1079, "2");
    EXPECT_TRUE(Enabled(d, IDOK));
    Click(d, 1082, true);
    Set(d, 1084, "4");
    Set(d, 1083, "0");
    EXPECT_FALSE(Enabled(d, IDOK));
    // An angle beyond 360 is reset while it is typed, and OK stays off because the angle is then
    // zero.
    Set(d, 1083, "400");
    EXPECT_EQ(Text(d, 1083), "0.0");
    Set(d, 1083, "90");
    EXPECT_TRUE(Enabled(d, IDOK));
    qt::ClickButton(d, IDOK);
  });
  CDupOffsetDlg dlg(nullptr);
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_bPolar, 1);
  EXPECT_EQ(dlg.m_bArray, 0);
  EXPECT_EQ(dlg.m_nCopies, 4);
  EXPECT_EQ(dlg.m_dAngle, 90);
  // OK also reads the disabled array fields, so the column count typed earlier is still there
  // under the polar choice.
  EXPECT_EQ(dlg.m_nColumns, 2);
}

TEST_F(TransformDialogs, MeasuringBarShowsDeltasDistanceAndAngle) {
  CMeasDlg bar(point2d(0, 0), point2d(0, 0), nullptr);
  bar.UpdateInfo(point2d(3, 4));
  EXPECT_EQ(Text(bar, 1375), "3.000");
  EXPECT_EQ(Text(bar, 1376), "4.000");
  EXPECT_EQ(Text(bar, 1378), "5.000");
  EXPECT_EQ(Text(bar, 1379), std::string("53.13\xB0"));
  EXPECT_EQ(Text(bar, 344), "in");
  CMeasDlgBase* seam = &bar;  // what the measuring tool holds
  // The deltas are absolute while the angle keeps the direction, so three units to the left read
  // 3.000 and 180 degrees.
  seam->UpdateInfo(point2d(-3, 0));
  EXPECT_EQ(Text(bar, 1375), "3.000");
  EXPECT_EQ(Text(bar, 1379), std::string("180.00\xB0"));
}

}  // namespace test_transformdlgs
