// The "Table Efficiency" window: the report's rows, average and total shown, and the
// unit spin that wraps through inches, feet, yards and metres without touching the
// user's unit.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QRect>
#include <QToolButton>

#include <functional>
#include <string>
#include <vector>

#include "app/marker/tests/markerfixture.h"
#include "app/markerui/efficiencydlg.h"
#include "platform/qt/tests/qttestsupport.h"

namespace test_efficiencydlg {

using namespace markertest;

namespace {

using R = CEfficiencyReport;

// Each test opens the dialog on a material with three known tables. Most of the unit checks
// compare the window with a second report, filled independently for the expected unit, while the
// opening test pins the figures themselves.
class EfficiencyDialog : public MarkerTest {
 protected:
  void SetUp() override {
    MarkerTest::SetUp();
    saved = CTaskManager::Units.m_nType;
    material_.m_Name = "Denim";
    // A material starts with one table; two more.
    for (int i = 0; i < 2; ++i) material_.m_Tables.Add(new CTable);
    // Must come before the copies are placed, because On builds each of them from sq_.
    sq_ = Add(RectPattern(2, 2));
    // Table 1 empty, 2 overlapping, 3 clean.
    On(1, {2, -2});
    // The square is 2 wide and centred on its point. Here the copies span 1 to 3 and 1.5 to 3.5,
    // so they overlap and use a length of 3.5. On the third table they span 1 to 3 and 4 to 6,
    // which leaves a gap and uses 6.
    On(1, {2.5, -2});
    On(2, {2, -2});
    On(2, {5, -2});
  }
  void TearDown() override {
    CTaskManager::Units.m_nType = saved;
    material_.m_Tables.DestroyAll();  // before the patterns the copies use
    MarkerTest::TearDown();
  }
  // The table index counts from 0, while the list in the window counts from 1.
  void On(int table, point2d at) {
    auto* c = new Copy(at, angle(0.0), sq_, false);
    c->UpdateData();
    material_.m_Tables[table]->AddCopy(c);
  }
  void Run(const std::function<void(CWidgetWnd&)>& script) {
    qt::ScriptedModals modals;
    modals.Then(script);
    CEfficiencyDlg::Show(nullptr, &material_, tfm_);
    EXPECT_EQ(modals.unexpected, 0);
    // Without this a dialog that never opened would pass, since none of the script's checks would
    // have run.
    EXPECT_EQ(modals.run, 1);
  }
  // What the report itself gives for the unit.
  R Expected(int unit) {
    // A units object of its own, so the report can be filled for any unit without touching the
    // user's.
    CUnits u;
    u.m_nType = unit;
    R r(u);
    r.Fill(&material_, tfm_);
    return r;
  }

  static std::string Text(CWidgetWnd& d, int id) { return d.GetDlgItem(id)->GetWindowTextString().str(); }
  static std::vector<std::string> Rows(CWidgetWnd& d) {
    std::vector<std::string> rows;
    auto* list = static_cast<QListWidget*>(d.FindChildById(R::IDC_TABLE_LIST));
    for (int i = 0; i < list->count(); ++i) rows.push_back(list->item(i)->text().toStdString());
    return rows;
  }
  static std::vector<std::string> Rows(const R& r) {
    std::vector<std::string> rows;
    for (const CString& s : r.GetRows()) rows.push_back(s.str());
    return rows;
  }
  // Valid only for the efficiency dialog itself, since the cast is unchecked.
  static CSpinButtonCtrl& Spin(CWidgetWnd& d) { return static_cast<CEfficiencyDlg&>(d).m_Spin; }
  void ExpectShows(CWidgetWnd& d, int unit) {
    const R r = Expected(unit);
    EXPECT_EQ(Rows(d), Rows(r)) << unit;
    EXPECT_EQ(Text(d, R::IDC_UNIT_EDIT), r.GetUnitText().str());
    EXPECT_EQ(Text(d, R::IDC_UNIT_LABEL), r.GetUnitText().str());
    EXPECT_EQ(Text(d, R::IDC_AVERAGE), r.GetAverageText().str());
    EXPECT_EQ(Text(d, R::IDC_TOTAL_LENGTH), r.GetTotalLengthText().str());
    // The spin is compared too, so a window that refills its texts but leaves its spin position
    // behind is noticed.
    EXPECT_EQ(Spin(d).GetPos(), r.GetSpinPosition());
  }

  int saved = 0;
  EPattern* sq_ = nullptr;
};

}  // namespace

TEST_F(EfficiencyDialog, OpensOnTheMaterialsTablesInTheUsersUnit) {
  CTaskManager::Units.m_nType = CUnits::INCHES;
  Run([&](CWidgetWnd& d) {
    EXPECT_EQ(d.GetWidget()->windowTitle().toStdString(), "Table Efficiency");
    EXPECT_EQ(Text(d, R::IDC_MATERIAL), "Material: Denim");
    const std::vector<std::string> rows = {
        "    1               Empty",
        "    2                  3.8                    Yes                3.500",
        "    3                  2.2                   None                6.000",
    };
    EXPECT_EQ(Rows(d), rows);
    // The empty table is left out of the average: (3.8 + 2.2) / 2 is 3.0, while dividing by three
    // tables would give 2.0. The total is 3.5 + 6 = 9.5.
    EXPECT_EQ(Text(d, R::IDC_AVERAGE), "3.0");
    EXPECT_EQ(Text(d, R::IDC_TOTAL_LENGTH), "9.500");
    EXPECT_EQ(Text(d, R::IDC_UNIT_EDIT), "in");
    EXPECT_EQ(Text(d, R::IDC_UNIT_LABEL), "in");
    EXPECT_EQ(Spin(d).GetPos(), 1);
    // The unit and its spin stand by their label, not across the window.
    const QRect edit = d.FindChildById(R::IDC_UNIT_EDIT)->geometry();
    EXPECT_LT(edit.left(), d.GetWidget()->width() / 4);
    EXPECT_LT(d.FindChildById(R::IDC_UNIT_SPIN)->geometry().left() - edit.right(), 20);
  });
}

TEST_F(EfficiencyDialog, TheSpinStepsTheDialogsUnitAndRefillsWithoutChangingTheUsers) {
  CTaskManager::Units.m_nType = CUnits::METERS;
  Run([&](CWidgetWnd& d) {
    ExpectShows(d, CUnits::METERS);
    EXPECT_EQ(Spin(d).GetPos(), 4);
    Spin(d).UpButton()->click();  // up from metres wraps to inches
    ExpectShows(d, CUnits::INCHES);
    // A step hands the focus to OK, so the button just clicked does not keep it.
    EXPECT_EQ(d.GetWidget()->focusWidget(), d.FindChildById(IDOK));
    Spin(d).UpButton()->click();
    ExpectShows(d, CUnits::FEET);
    Spin(d).UpButton()->click();
    ExpectShows(d, CUnits::YARDS);
    // 9.5 / 36 = 0.2639, shown with three decimals.
    EXPECT_EQ(Text(d, R::IDC_TOTAL_LENGTH), "0.264");  // 9.5 inches in yards
    Spin(d).DownButton()->click();
    // From yards the three steps down go to feet, to inches and round to metres.
    Spin(d).DownButton()->click();
    Spin(d).DownButton()->click();  // down from inches wraps to metres
    ExpectShows(d, CUnits::METERS);
    // The arrow keys on the spin step it too.
    qttest::Key(d.FindChildById(R::IDC_UNIT_SPIN), Qt::Key_Down);
    ExpectShows(d, CUnits::YARDS);
  });
  // The dialog was stepped through several units, yet the user's own is still metres.
  EXPECT_EQ(CTaskManager::Units.m_nType, CUnits::METERS);
}

TEST_F(EfficiencyDialog, MillimetresShowTheSpinAtZeroAndAStepUpGivesInches) {
  CTaskManager::Units.m_nType = CUnits::MILLIMETERS;
  Run([&](CWidgetWnd& d) {
    ExpectShows(d, CUnits::MILLIMETERS);
    EXPECT_EQ(Text(d, R::IDC_UNIT_EDIT), "mm");
    EXPECT_EQ(Spin(d).GetPos(), 0);
    Spin(d).UpButton()->click();
    ExpectShows(d, CUnits::INCHES);
  });
  // Millimetres lie outside the cycle, which runs from metres straight to inches and back, so no
  // step returns to them. Trying the step down from position 0 takes a newly opened dialog.
  CTaskManager::Units.m_nType = CUnits::MILLIMETERS;
  Run([&](CWidgetWnd& d) {
    Spin(d).DownButton()->click();
    ExpectShows(d, CUnits::METERS);
  });
}

TEST_F(EfficiencyDialog, AMaterialWithoutTablesShowsAnEmptyList) {
  // With no tables there is nothing to divide by, so the average has to come out as a plain zero.
  material_.m_Tables.DestroyAll();
  Run([&](CWidgetWnd& d) {
    EXPECT_TRUE(Rows(d).empty());
    EXPECT_EQ(Text(d, R::IDC_AVERAGE), "0.0");
    EXPECT_EQ(Text(d, R::IDC_TOTAL_LENGTH), "0.000");
    qt::ClickButton(d, IDOK);
  });
}

}  // namespace test_efficiencydlg
