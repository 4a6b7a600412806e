/*
 * Drives the dialogs that edit tolerances, snapping, selection criteria, grids and seam widths,
 * and checks what OK and Cancel leave behind. Starting values come from the "User" profile
 * section, class-wide statics or constructor arguments; a lambda queued on ScriptedModals edits
 * the open dialog, and OK carries the result to statics, profile or caller. Tolerances and seam
 * widths are held in inches and shown in the current unit. Because the statics outlive a test, the
 * fixture saves and restores them.
 */
#include <gtest/gtest.h>

#include <QWidget>

#include "controls/griddlgs.h"
#include "controls/seamdefdlg.h"
#include "controls/tests/controlsupport.h"
#include "controls/tolerancedlgs.h"
#include "entities/eline.h"
#include "entities/entitylist.h"
#include "geometry/cpoly.h"
#include "geometry/splinepoly.h"
#include "model/task.h"
#include "model/units.h"
#include "platform/msgbox.h"
#include "platform/settings.h"

namespace test_tolerancedlgs {
namespace {

// Edits a field as a user would, with focus in, new text and focus out, because the dialogs clamp
// a value and update their bars and totals when the field loses focus.
void Leave(CWidgetWnd& d, int id, const char* text) {
  QWidget* w = d.FindChildById(id);
  ASSERT_NE(w, nullptr) << id;
  qttest::FocusIn(w);
  d.GetDlgItem(id)->SetWindowText(text);
  qttest::FocusOut(w);
}

CString Text(CWidgetWnd& d, int id) {
  CString s;
  d.GetDlgItemText(id, s);
  return s;
}

class ToleranceDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    Profile().DeleteSection("User");
    joinTol_ = CPoly::JOIN_TOL;
    perimTol_ = CEntityList::PERIM_PT_TOL;
    trunc_ = CPoly::TRUNCATE_AFTER_SEAMWIDTHS;
    snap_ = CEntityList::SNAP_TO_DIST;
    cvt_ = CSplinePoly::CURV_DEV_CVT;
    perim_ = CSplinePoly::CURV_DEV_PERIM;
    opt_ = CPoly::OPT_ERR;
  }
  void TearDown() override {
    CPoly::JOIN_TOL = joinTol_;
    CEntityList::PERIM_PT_TOL = perimTol_;
    CPoly::TRUNCATE_AFTER_SEAMWIDTHS = trunc_;
    CEntityList::SNAP_TO_DIST = snap_;
    CSplinePoly::CURV_DEV_CVT = cvt_;
    CSplinePoly::CURV_DEV_PERIM = perim_;
    CPoly::OPT_ERR = opt_;
    CTaskManager::Units.m_nType = CUnits::INCHES;
    Profile().DeleteSection("User");
  }
  double joinTol_, perimTol_, trunc_, cvt_, perim_, opt_;
  int snap_;
};

}  // namespace

TEST_F(ToleranceDialogs, StoredTolerancesOpenClampedAndOkWritesTheClassWideValues) {
  // Stored values go in before the dialog is built, as the constructor reads and clamps them. Bar
  // positions are thousandths: 0.0001 rises to 1 (0.001), 0.9 drops to 500 (0.5), 0.5 seam widths
  // rise to 1000 (1.0). The snap distance comes from its static as a plain whole number, 80 cut to
  // 50.
  WriteProfileString("User", "join tol", "0.0001");
  WriteProfileString("User", "perim sort", "0.9");
  WriteProfileString("User", "truncate seams", "0.5");
  CEntityList::SNAP_TO_DIST = 80;
  CEditorTolDlg dlg(nullptr);
  EXPECT_EQ(dlg.m_Join.pos, 1);
  EXPECT_EQ(dlg.m_PerimSort.pos, 500);
  EXPECT_EQ(dlg.m_Snap.pos, 50);
  qt::ScriptedModals modals;
  modals.Then([](CWidgetWnd& d) {
    auto& t = dynamic_cast<CEditorTolDlg&>(d);
    EXPECT_EQ(Text(d, 1093), "0.001");
    EXPECT_EQ(Text(d, 1096), "0.500");
    EXPECT_EQ(t.m_Truncate.ctrl.GetPos(), 1000);  // the bar's minimum
    Leave(d, 1093, "0.25");
    EXPECT_EQ(t.m_Join.ctrl.GetPos(), 250);
    t.m_PerimSort.ctrl.MoveTo(37);
    EXPECT_EQ(Text(d, 1092), "0.037");
    qt::ClickButton(d, IDOK);
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_DOUBLE_EQ(CPoly::JOIN_TOL, 0.25);
  EXPECT_EQ(GetProfileString("User", "join tol", ""), "0.25");
  EXPECT_DOUBLE_EQ(CEntityList::PERIM_PT_TOL, 0.037);
  // The script never moves this bar, but OK writes the clamped 1.0 over the stored 0.5.
  EXPECT_DOUBLE_EQ(CPoly::TRUNCATE_AFTER_SEAMWIDTHS, 1.0);
  EXPECT_EQ(GetProfileString("User", "truncate seams", ""), "1");
  EXPECT_EQ(CEntityList::SNAP_TO_DIST, 50);
  EXPECT_EQ(modals.unexpected, 0);
}

TEST_F(ToleranceDialogs, CancelLeavesTheToleranceAndTheSettings) {
  qt::ScriptedModals modals;
  modals.Then([](CWidgetWnd& d) {
    Leave(d, 1093, "0.3");
    qt::ClickButton(d, IDCANCEL);
  });
  CEditorTolDlg dlg(nullptr);
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_DOUBLE_EQ(CPoly::JOIN_TOL, joinTol_);
  EXPECT_EQ(GetProfileString("User", "join tol", "none"), "none");
}

TEST_F(ToleranceDialogs, CurveDeviationReachesTheNextFlatteningAndSurvivesARestart) {
  // A small deviation gives a curve of many points to compare with; at 0.4 the same four points
  // must flatten into fewer.
  CSplinePoly::CURV_DEV_CVT = 0.005;
  CPoly pts;
  for (point2d p : {point2d(0, 0), point2d(3, 4), point2d(6, -2), point2d(10, 1)}) pts.Add(p);
  CPoly fine;
  CSplinePoly(&pts, 0, CSplinePoly::CURV_DEV_CVT).GenCurve(fine);
  const int fineCount = fine.GetSize();
  qt::ScriptedModals modals;
  modals.Then([](CWidgetWnd& d) {
    Leave(d, 1090, "0.4");
    qt::ClickButton(d, IDOK);
  });
  CCurveDevDlg dlg(nullptr, false);
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_DOUBLE_EQ(CSplinePoly::CURV_DEV_CVT, 0.4);
  CPoly coarse;
  CSplinePoly(&pts, 0, CSplinePoly::CURV_DEV_CVT).GenCurve(coarse);
  EXPECT_LT(coarse.GetSize(), fineCount);
  // What start-up reads back.
  CSplinePoly::CURV_DEV_CVT = 0.005;
  // The static was put back to 0.005 first, so 0.4 can come only from the settings.
  CSplinePoly::ReadDefaults();
  EXPECT_DOUBLE_EQ(CSplinePoly::CURV_DEV_CVT, 0.4);
  EXPECT_EQ(GetProfileInt("User", "ShowDevDlg", -1), 1);
}

TEST_F(ToleranceDialogs, CurveDeviationWithItsShowSettingOffOpensOnlyWhenForced) {
  WriteProfileInt("User", "ShowDevDlg", 0);
  qt::ScriptedModals modals;
  CCurveDevDlg quiet(nullptr, false);
  // With the setting at 0 and no force, DoModal answers IDOK without opening, so a caller goes on
  // as if the user had accepted.
  EXPECT_EQ(quiet.DoModal(), IDOK);
  EXPECT_EQ(modals.run, 0);
  modals.Then([](CWidgetWnd& d) {
    EXPECT_EQ(d.IsDlgButtonChecked(1071), 0u);
    qt::ClickButton(d, IDCANCEL);
  });
  CCurveDevDlg forced(nullptr, true);
  EXPECT_EQ(forced.DoModal(), IDCANCEL);
  EXPECT_EQ(modals.unexpected, 0);
}

TEST_F(ToleranceDialogs, SnapMaskFromTheBoxes) {
  qt::ScriptedModals modals;
  modals.Then([](CWidgetWnd& d) {
    // Box 1135 + n stands for bit n of the mask: 6 is bits 1 and 2, so 1136 and 1137 start ticked.
    // Box 1134 ticks all nine, and loses its own tick when one of them is cleared.
    EXPECT_EQ(d.IsDlgButtonChecked(1136), 1u);
    EXPECT_EQ(d.IsDlgButtonChecked(1137), 1u);
    EXPECT_EQ(d.IsDlgButtonChecked(1135), 0u);
    d.CheckDlgButton(1134, 1);
    // CheckDlgButton changes the tick without telling the dialog, so the click message has to be
    // sent by hand.
    d.SendMessage(WM_COMMAND, MakeWParam(1134, BN_CLICKED), 0);
    for (int id = 1135; id <= 1143; ++id) EXPECT_EQ(d.IsDlgButtonChecked(id), 1u) << id;
    d.CheckDlgButton(1142, 0);
    d.SendMessage(WM_COMMAND, MakeWParam(1142, BN_CLICKED), 0);
    EXPECT_EQ(d.IsDlgButtonChecked(1134), 0u);
    qt::ClickButton(d, IDOK);
  });
  CSnapToDlg dlg(6, nullptr);
  ASSERT_EQ(dlg.DoModal(), IDOK);
  // Nine bits make 511; box 1142 is bit 7, worth 128, and 511 - 128 = 383.
  EXPECT_EQ(dlg.m_SnapMask, 383);
  CSnapToDlg any(-1, nullptr);
  EXPECT_EQ(any.m_Flags[0], 1);
}

TEST_F(ToleranceDialogs, CriteriaRefuseAnEmptyGroupInOrderAndStoreEachBox) {
  platform::ScriptedMessageBoxes boxes;
  boxes.Answer(IDOK).Answer(IDOK);
  qt::ScriptedModals modals;
  modals.Then([](CWidgetWnd& d) {
    // This empties the location group, and OK is refused. The second round empties the plot types
    // as well, and as their message then comes up, they are checked before the locations. One tick
    // in each group is enough to close.
    for (int id : {931, 932, 935, 934}) d.CheckDlgButton(id, 0);
    qt::ClickButton(d, IDOK);
    EXPECT_TRUE(d.GetWidget()->isVisible());
    for (int id : {921, 922, 326, 923}) d.CheckDlgButton(id, 0);
    qt::ClickButton(d, IDOK);
    d.CheckDlgButton(326, 1);
    d.CheckDlgButton(934, 1);
    qt::ClickButton(d, IDOK);
  });
  CCritDlg dlg(nullptr);
  ASSERT_EQ(dlg.DoModal(), IDOK);
  ASSERT_EQ(boxes.shown.size(), 2u);
  EXPECT_EQ(boxes.shown[0].text.str(), "Select at least one Location Criteria.");
  EXPECT_EQ(boxes.shown[1].text.str(), "Select at least one Entity Plot Type.");
  EXPECT_EQ(GetProfileInt("User", "select criteria cut2", -1), 1);
  EXPECT_EQ(GetProfileInt("User", "select criteria cut", -1), 0);
  EXPECT_EQ(GetProfileInt("User", "select cross perimeter", -1), 1);
  EXPECT_FALSE(dlg.m_bAllTypes);
  EXPECT_FALSE(dlg.m_bAllPlotTypes);
}

TEST_F(ToleranceDialogs, PointThinningInTheSmallUnit) {
  CTaskManager::Units.m_nType = CUnits::MILLIMETERS;
  WriteProfileString("User", "OptPtsVal", "0.05");
  qt::ScriptedModals modals;
  modals.Then([](CWidgetWnd& d) {
    // 0.05 inches are 1.27 mm; the 2.54 entered goes back as 0.1 inches, in the static and in the
    // profile alike.
    EXPECT_EQ(Text(d, 941), "1.27000");
    Leave(d, 941, "2.54");
    qt::ClickButton(d, IDOK);
  });
  COptDlg dlg(nullptr);
  // The constructor already loads the stored value into the static, before the dialog opens.
  EXPECT_DOUBLE_EQ(CPoly::OPT_ERR, 0.05);
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_NEAR(CPoly::OPT_ERR, 0.1, 1e-8);
  EXPECT_EQ(GetProfileString("User", "OptPtsVal", ""), "0.10000");
}

TEST_F(ToleranceDialogs, GridDistancesWriteOnlyWhatChanged) {
  qt::ScriptedModals modals;
  modals.Then([](CWidgetWnd& d) { qt::ClickButton(d, IDOK); });
  modals.Then([](CWidgetWnd& d) {
    // 1500 is cut to 1000 as soon as the field is left. Y is not edited, so OK writes no key for
    // it.
    Leave(d, 941, "1500");
    EXPECT_EQ(Text(d, 941), "1000.00");
    qt::ClickButton(d, IDOK);
  });
  CGridDlg first(nullptr);
  ASSERT_EQ(first.DoModal(), IDOK);
  EXPECT_EQ(GetProfileString("User", "GridXVal", "none"), "none");
  CGridDlg second(nullptr, point2d(3, 4));
  ASSERT_EQ(second.DoModal(), IDOK);
  EXPECT_EQ(GetProfileString("User", "GridXVal", ""), "1000.00");
  EXPECT_EQ(GetProfileString("User", "GridYVal", "none"), "none");
  EXPECT_TRUE(second.m_bWithOrigin);
}

TEST_F(ToleranceDialogs, NestArrayShowsTheResultingSizeAndGivesTheGridToTheArrayCommand) {
  // elements is declared before the two lines and so outlives them; RemoveAll empties it at the
  // end, before they go.
  CEntityList elements;
  ELine a(point2d(0, 0), point2d(10, 0)), b(point2d(10, 0), point2d(10, 20));
  elements.AddTail(&a);
  elements.AddTail(&b);
  qt::ScriptedModals modals;
  modals.Then([](CWidgetWnd& d) {
    EXPECT_EQ(Text(d, 912), "10.00 in");
    EXPECT_EQ(Text(d, 911), "20.00 in");
    // 944 is the column count and 943 the rows: 3 * 10 = 30 wide, 2 * 20 = 40 high. A count of 0
    // becomes 1, so 3 is entered again before OK.
    Leave(d, 944, "3");
    Leave(d, 943, "2");
    EXPECT_EQ(Text(d, 910), "30.00 in");
    EXPECT_EQ(Text(d, 909), "40.00 in");
    Leave(d, 944, "0");
    EXPECT_EQ(Text(d, 944), "1");
    Leave(d, 944, "3");
    dynamic_cast<CGridTableDlg&>(d).m_Slider.MoveTo(37);
    EXPECT_EQ(Text(d, 1093), "0.037");
    qt::ClickButton(d, IDOK);
  });
  // Each call of source opens one dialog; this second one is cancelled, and source then returns
  // false.
  modals.Then([](CWidgetWnd& d) { qt::ClickButton(d, IDCANCEL); });
  ArrayGridSource source = MakeGridTableSource(nullptr);
  ArrayGridValues values;
  ASSERT_TRUE(source(elements, values));
  EXPECT_EQ(values.columns, 3);
  EXPECT_EQ(values.rows, 2);
  EXPECT_DOUBLE_EQ(values.tolerance, 0.037);
  EXPECT_DOUBLE_EQ(values.columnWidth, 10);
  EXPECT_DOUBLE_EQ(values.rowHeight, 20);
  EXPECT_FALSE(source(elements, values));
  elements.RemoveAll();
  EXPECT_EQ(modals.unexpected, 0);
}

TEST_F(ToleranceDialogs, SeamPresetsInTheUsersUnit) {
  CTaskManager::Units.m_nType = CUnits::MILLIMETERS;
  double widths[2] = {0.25, 0.5};
  qt::ScriptedModals modals;
  modals.Then([](CWidgetWnd& d) {
    EXPECT_EQ(Text(d, 230), CTaskManager::Units.UnitName());
    // 25.4 mm give 1 inch. 2000 mm are 78.7 inches, which are cut to 36. Both land in the caller's
    // widths array on OK.
    Leave(d, 941, "25.4");
    Leave(d, 942, "2000");  // above 36 inches
    qt::ClickButton(d, IDOK);
  });
  modals.Then([](CWidgetWnd& d) {
    Leave(d, 941, "50.8");
    // The text is set without leaving the field, so it is still there when OK is pressed and
    // brings up the message box.
    d.GetDlgItem(942)->SetWindowText("wide");
    qt::ClickButton(d, IDOK);  // no number: refused, the dialog stays
    EXPECT_TRUE(d.GetWidget()->isVisible());
    qt::ClickButton(d, IDCANCEL);
  });
  CSeamDefDlg dlg(nullptr, widths);
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_NEAR(widths[0], 1.0, 1e-8);
  EXPECT_DOUBLE_EQ(widths[1], 36.0);
  EXPECT_EQ(GetProfileString("User", "seam width 1", ""), "1.0000");
  EXPECT_EQ(GetProfileString("User", "seam width 2", ""), "36.0000");
  platform::ScriptedMessageBoxes boxes;
  boxes.Answer(IDOK);
  CSeamDefDlg again(nullptr, widths);
  EXPECT_EQ(again.DoModal(), IDCANCEL);
  EXPECT_NEAR(widths[0], 1.0, 1e-8);
  EXPECT_EQ(boxes.shown.size(), 1u);
}

}  // namespace test_tolerancedlgs
