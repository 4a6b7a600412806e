// The Grade Point dialog's values: relative and absolute display, the spreading of a
// value over the sizes, and what OK writes back into the points it was given.
#include <gtest/gtest.h>

#include <random>

#include <QTreeWidget>

#include "model/epattern.h"
#include "model/grinfo.h"
#include "plugins/grade/gradeids.h"
#include "plugins/grade/gradepointdlg.h"
#include "plugins/grade/gradepointmath.h"
#include "plugins/grade/tests/graderwindow.h"

namespace test_gradepointdlg {

using namespace gradeid;
using Values = std::vector<double>;

// One call of the spreading rule: relative picks EqualRelative or EqualAbsolute, selected is the
// row whose value is spread, base the row of the base size, both counted from 0.
struct EqualCase {
  const char* name;
  bool relative;
  Values rows;
  int selected, base;
  Values expected;
};

class Equal : public ::testing::TestWithParam<EqualCase> {};

TEST_P(Equal, SpreadsTheSelectedRowsValue) {
  const EqualCase& c = GetParam();
  // The spreading functions change the vector they are given, so they work on a copy and the case
  // itself stays as written.
  Values rows = c.rows;
  if (c.relative)
    gradept::EqualRelative(rows, c.selected, c.base);
  else
    gradept::EqualAbsolute(rows, c.selected, c.base);
  EXPECT_EQ(rows, c.expected);
}

// Absolute: the selected value grows linearly with the distance from the base, so 1 in row 4 with
// base 2 gives row i the value (i - 2) / 2, that is -1, -0.5, 0.5 and 1, while the base row keeps
// its 7. Relative: rows on the selected row's side of the base take its value and rows on the
// other side its negative, so 0.3 below the base becomes -0.3 above it. In both, whatever the
// other rows held before is overwritten.
INSTANTIATE_TEST_SUITE_P(
    Rows, Equal,
    ::testing::Values(
        EqualCase{"AbsoluteLinearFromTheBase", false, {9, 9, 7, 9, 1}, 4, 2, {-1, -0.5, 7, 0.5, 1}},
        // The base row selected: nothing to spread from (the linear rule would divide by 0).
        EqualCase{"AbsoluteFromTheBaseRowRefused", false, {1, 2, 3}, 1, 1, {1, 2, 3}},
        EqualCase{"RelativeRowBelowTheBase", true, {0.3, 5, 0, 5, 5}, 0, 2, {0.3, 0.3, 0, -0.3, -0.3}},
        EqualCase{"RelativeRowAboveTheBase", true, {5, 0, 0.2, 5}, 3, 1, {-5, 0, 5, 5}}),
    [](const ::testing::TestParamInfo<EqualCase>& i) { return std::string(i.param.name); });

// A relative row is its absolute value less that of the neighbour one step nearer the base: with
// base 0, the 0.5 of row 2 becomes 0.5 - 0.25 = 0.25. FromRelative adds the steps up again from
// the base outward, starting at the base value passed as its last argument.
TEST(RelativeDisplay, RowsAreTheStepsTowardTheBaseAndComeBackWhole) {
  EXPECT_EQ(gradept::ToRelative({0, 0.25, 0.5}, 0), (Values{0, 0.25, 0.25}));
  EXPECT_EQ(gradept::FromRelative({0, 0.25, 0.25}, 0, 0), (Values{0, 0.25, 0.5}));
  EXPECT_EQ(gradept::ToRelative({-1, 0, 2}, 1), (Values{-1, 0, 2}));
  // A base size whose own value is not 0 keeps every value through a round trip.
  std::mt19937 random(51);
  std::uniform_real_distribution<double> value(-3, 3);
  for (int run = 0; run < 500; ++run) {
    // Runs through 1 to 9 sizes, so the lone base row is covered too; the remainder below keeps
    // base within 0 to n - 1.
    const int n = 1 + run % 9;
    const int base = static_cast<int>(random() % static_cast<unsigned>(n));
    Values v(static_cast<std::size_t>(n));
    for (double& x : v) x = value(random);
    const Values back = gradept::FromRelative(gradept::ToRelative(v, base), base, v[static_cast<std::size_t>(base)]);
    // Subtracting and adding again may round in the last bits, hence a tolerance here where the
    // hand-picked values above compare exactly.
    for (int i = 0; i < n; ++i) EXPECT_NEAR(back[static_cast<std::size_t>(i)], v[static_cast<std::size_t>(i)], 1e-12);
  }
}

class GradePointDialog : public ::testing::Test {
 protected:
  // The settings go in before any dialog is built, so a dialog reads this test's own store. The
  // point is left with offsets for three sizes, the first of them untouched.
  void SetUp() override {
    settings = std::make_shared<MemorySettings>();
    SetProfile(settings);
    GRSizes sizes = graderwin::Sizes(3, 0);
    pattern.SetName("Front");
    pattern.GetSizes() = sizes;
    point.SetName("Neck");
    point.SetSize(3);
    // A third has no exact decimal form, so a value that went through the dialog's three-decimal
    // text would come back changed.
    point.GetOffsets()[1] = point2d(0.25, -1.0 / 3);
    point.GetOffsets()[2] = point2d(0.5, 0.1);
  }
  // The profile is shared by the whole program; a fresh one keeps this test's settings out of the
  // next test.
  void TearDown() override {
    SetProfile(std::make_shared<MemorySettings>());
    EXPECT_EQ(modals.unexpected, 0);
  }
  // Gives the cells as displayed, so comparisons against it are of rounded text and not of the
  // stored numbers.
  static std::vector<std::string> Column(GradePointDlg& d, int column) {
    std::vector<std::string> out;
    for (int i = 0; i < d.m_List.GetItemCount(); ++i) out.push_back(d.m_List.GetItemText(i, column).str());
    return out;
  }

  std::shared_ptr<MemorySettings> settings;
  EPattern pattern;
  GRInfo point;
  qt::ScriptedModals modals;
};

TEST_F(GradePointDialog, RelativeAndAbsoluteShowTheSameOffsetsAndOkKeepsThemToTheLastBit) {
  // The dialog writes into the points behind the pointers it gets. It is handed a copy, and the
  // untouched point serves as the reference afterwards.
  GRInfo copy(point);
  std::vector<GRInfoEnd*> points{&copy};
  std::vector<std::string> relative, absolute;
  bool typeHidden = false;
  // DoModal does not return until the dialog closes, so the script has to be queued beforehand; it
  // fills the locals by reference, and they are checked once the dialog is gone.
  modals.Then([&](CWidgetWnd& w) {
    auto& d = dynamic_cast<GradePointDlg&>(w);
    relative = Column(d, 1);
    typeHidden = !d.GetDlgItem(IDC_TYPE_ADJUST)->IsWindowVisible() && !d.GetDlgItem(IDC_POINT_TYPE)->IsWindowVisible();
    qt::ClickButton(d, IDC_ABSOLUTE);
    absolute = Column(d, 1);
    // Goes back to relative before OK, because the display in force then is the one expected in
    // the profile below.
    qt::ClickButton(d, IDC_RELATIVE);
    qt::ClickButton(d, IDOK);
  });
  GradePointDlg dlg(nullptr, points, &pattern);
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(relative, (std::vector<std::string>{"0.000", "0.250", "0.250"}));
  EXPECT_EQ(absolute, (std::vector<std::string>{"0.000", "0.250", "0.500"}));
  EXPECT_TRUE(typeHidden);
  // Exact comparison on purpose: with two switches of display and OK, -1/3 must not have turned
  // into -0.333.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(copy.GetOffsets()[i].x, point.GetOffsets()[i].x);
    EXPECT_EQ(copy.GetOffsets()[i].y, point.GetOffsets()[i].y);
  }
  // The default asked for is 0, so a 1 can only come from a stored setting.
  EXPECT_EQ(GetProfileInt("Grader", "GradePtDlg relative", 0), 1);
}

TEST_F(GradePointDialog, EqualXInAbsoluteDisplaySpreadsTheSelectedRowOverFiveSizes) {
  pattern.GetSizes() = graderwin::Sizes(5, 2);
  point.SetSize(5);
  point.GetOffsets()[4] = point2d(1.0, 0);
  // Written before the dialog is built, so that it opens in absolute display without a click on
  // the button.
  settings->WriteInt("Grader", "GradePtDlg relative", 0);
  std::vector<GRInfoEnd*> points{&point};
  modals.Then([&](CWidgetWnd& w) {
    auto& d = dynamic_cast<GradePointDlg&>(w);
    d.SelectRow(4);
    qt::ClickButton(d, IDC_EQUAL_X);
    qt::ClickButton(d, IDOK);
  });
  GradePointDlg dlg(nullptr, points, &pattern);
  ASSERT_EQ(dlg.DoModal(), IDOK);
  // The base size keeps its own value.
  const double expected[] = {-1, -0.5, 0.5, 0.5, 1};
  // Row 4 holds 1 at two steps from base 2, so the rows get -1, -0.5, 0.5 and 1; the 0.5 in row 2
  // is the offset set in SetUp.
  for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(point.GetOffsets()[i].x, expected[i]) << i;
}

TEST_F(GradePointDialog, ZeroAndFlipYLeaveLengthChangesAlone) {
  // With the length selected the dialog opens in length mode, where the name field stands for the
  // length's name: the new name lands there and the point stays "Neck".
  point.SetLengthSelected(true);
  point.GetLengthChanges()[1] = 0.125;
  point.GetLengthChanges()[2] = 0.375;
  std::vector<GRInfoEnd*> points{&point};
  modals.Then([&](CWidgetWnd& w) {
    auto& d = dynamic_cast<GradePointDlg&>(w);
    EXPECT_TRUE(d.IsLengthMode());
    qt::ClickButton(d, IDC_ZERO_Y);
    qt::ClickButton(d, IDC_FLIP_Y);
    d.SetDlgItemText(IDC_NAME_EDIT, "Side seam");
    qt::ClickButton(d, IDOK);
  });
  GradePointDlg dlg(nullptr, points, &pattern);
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(point.GetLengthChanges()[1], 0.125);
  EXPECT_EQ(point.GetLengthChanges()[2], 0.375);
  EXPECT_EQ(point.GetLengthName(), "Side seam");
  EXPECT_EQ(point.GetName(), "Neck");
}

TEST_F(GradePointDialog, AMouseClickOnARowOfValuesIsTakenAsTheListsClick) {
  std::vector<GRInfoEnd*> points{&point};
  bool clicked = false;
  modals.Then([&](CWidgetWnd& w) {
    auto& d = dynamic_cast<GradePointDlg&>(w);
    QTreeWidget* list = d.m_List.GetList();
    // A failed ASSERT inside the lambda leaves only the lambda, not the test around it.
    ASSERT_NE(list, nullptr);
    // As a press and release on the row deliver it (this once crashed the program).
    emit list->itemClicked(list->topLevelItem(2), 1);
    // Noted while the dialog is still open and checked after it has closed.
    clicked = d.m_List.m_nClickedItem == 2;
    qt::ClickButton(d, IDCANCEL);
  });
  GradePointDlg dlg(nullptr, points, &pattern);
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_TRUE(clicked);
}

}  // namespace test_gradepointdlg
