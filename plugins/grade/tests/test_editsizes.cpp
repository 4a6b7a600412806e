// Edit Sizes: the size rows of a library, and the values the grade points gain or lose
// as sizes are added, inserted or deleted.
#include <gtest/gtest.h>

#include <functional>

#include "model/grinfo.h"
#include "model/grlibrary.h"
#include "plugins/grade/editsizesdlg.h"
#include "plugins/grade/gradeids.h"
#include "plugins/grade/gradesizeops.h"
#include "plugins/grade/tests/graderwindow.h"

namespace test_editsizes {

using namespace gradeid;

// One edit made in the open dialog, with the size names, offsets and base index expected once OK
// has closed it.
struct SizeCase {
  const char* name;
  std::function<void(CEditSizesDlg&)> edit;
  std::vector<std::string> rows;
  std::vector<double> values;  // the point's X offsets after the edit
  int base;
};

// Starts each case from sizes S, M and L with M (index 1) as base, and one grade point with X
// offsets 0, 0.5 and 1.0.
class EditSizes : public ::testing::TestWithParam<SizeCase> {
 protected:
  void SetUp() override {
    SetProfile(std::make_shared<MemorySettings>());
    library.SetName("shirts");
    GRSizes& sizes = library.GetSizes();
    for (const char* s : {"S", "M", "L"}) sizes.Add(s);
    sizes.SetBaseSize(1);
    auto* pattern = new GRPattern;
    auto* point = new GRInfoEnd;
    point->SetSize(3);
    // Even steps of 0.5 make interpolated and extrapolated values easy to predict; Y mirrors X
    // with the opposite sign.
    for (int i = 0; i < 3; ++i) point->GetOffsets()[i] = point2d(0.5 * i, -0.5 * i);
    pattern->GetPoints().AddTail(point);
    library.AddPattern(pattern);
    // Keeps hold of the point inside the source library, so the test can check that editing the
    // copy leaves it with three values.
    this->point = point;
  }
  void TearDown() override { EXPECT_EQ(modals.unexpected, 0); }

  GRLibrary library;
  GRInfoEnd* point = nullptr;
  qt::ScriptedModals modals;
};

TEST_P(EditSizes, EveryPointKeepsOneValuePerSize) {
  const SizeCase& c = GetParam();
  GRLibrary edited;
  edited = library;
  POSITION first = edited.GetPatterns().GetHeadPosition();
  // Taken from the copy before the dialog opens, so the test relies on the edits changing this
  // point in place rather than replacing it.
  GRInfoEnd* p = static_cast<GRInfoEnd*>(edited.GetNextPattern(first)->GetPoints().GetHead());
  // Queued before DoModal, which does not return until the script has clicked OK.
  modals.Then([&](CWidgetWnd& w) {
    auto& d = dynamic_cast<CEditSizesDlg&>(w);
    c.edit(d);
    qt::ClickButton(d, IDOK);
  });
  CEditSizesDlg dlg(&library, &edited, nullptr, nullptr);
  ASSERT_EQ(dlg.DoModal(), IDOK);
  std::vector<std::string> rows;
  for (int i = 0; i < edited.GetSizes().GetSize(); ++i) rows.push_back(edited.GetSizes()[i].str());
  EXPECT_EQ(rows, c.rows);
  std::vector<double> values;
  for (int i = 0; i < p->GetOffsets().GetSize(); ++i) values.push_back(p->GetOffsets()[i].x);
  EXPECT_EQ(values, c.values);
  EXPECT_EQ(edited.GetSizes().GetBaseSize(), c.base);
  // The shown library is not the edited one.
  EXPECT_EQ(point->GetOffsets().GetSize(), 3);
}

// In the first case the added size continues the last step: 1.0 + (1.0 - 0.5) = 1.5. The base
// stays at 1 because nothing before it moved.
INSTANTIATE_TEST_SUITE_P(
    Edits, EditSizes,
    ::testing::Values(
        SizeCase{"AddExtrapolates", [](CEditSizesDlg& d) { qt::ClickButton(d, IDC_BUTTON1); },
                 {"S", "M", "L", "New Size"}, {0, 0.5, 1.0, 1.5}, 1},
        SizeCase{"InsertBeforeMTakesTheMiddle",
                 [](CEditSizesDlg& d) {
                   // The new value is halfway between S and M, (0 + 0.5) / 2 = 0.25. M moves down
                   // a row, so the base index goes from 1 to 2.
                   d.SelectRow(1);
                   qt::ClickButton(d, IDC_BUTTON2);
                 },
                 {"S", "New Size", "M", "L"}, {0, 0.25, 0.5, 1.0}, 2},
        SizeCase{"InsertBeforeSExtrapolatesBackwards",
                 [](CEditSizesDlg& d) {
                   // With no size before S, the first step is carried backwards: 0 - (0.5 - 0) =
                   // -0.5. The base index again follows M to 2.
                   d.SelectRow(0);
                   qt::ClickButton(d, IDC_BUTTON2);
                 },
                 {"New Size", "S", "M", "L"}, {-0.5, 0, 0.5, 1.0}, 2},
        SizeCase{"DeletingTheBaseRowChangesNothing",
                 [](CEditSizesDlg& d) {
                   // Row 1 is the base, which the other offsets are kept relative to by index, so
                   // the delete must leave rows, values and base as they were.
                   d.SelectRow(1);
                   qt::ClickButton(d, IDC_BUTTON3);
                 },
                 {"S", "M", "L"}, {0, 0.5, 1.0}, 1},
        SizeCase{"DeletingARowBelowTheBaseKeepsTheBaseSize",
                 [](CEditSizesDlg& d) {
                   // S goes together with its offset 0. M is still the base, but its index drops
                   // from 1 to 0.
                   d.SelectRow(0);
                   qt::ClickButton(d, IDC_BUTTON3);
                 },
                 {"M", "L"}, {0.5, 1.0}, 0},
        SizeCase{"RenamedRowAndLibrary",
                 [](CEditSizesDlg& d) {
                   // Renaming changes labels only; the offsets and the base index must survive it.
                   d.RenameRow(2, "XL");
                   d.SetDlgItemText(IDC_NAME_EDIT, "blouses");
                 },
                 {"S", "M", "XL"}, {0, 0.5, 1.0}, 1}),
    [](const ::testing::TestParamInfo<SizeCase>& i) { return std::string(i.param.name); });

// A single value gives no step to extrapolate from, so the new size gets zero instead of a copy of
// the 2 or the 3.
TEST(SizeOps, APointWithOneValueGetsZeroForAnAddedOrTopInsertedSize) {
  GRInfo added, inserted;
  for (GRInfo* p : {&added, &inserted}) {
    p->SetSize(1);
    p->GetOffsets()[0] = point2d(2, 2);
    p->GetLengthChanges()[0] = 3;
  }
  gradesizes::Add({&added});
  // Inserting at 0 shifts the existing values up, so the length change of 3 is expected at index 1
  // afterwards.
  gradesizes::Insert({&inserted}, 0);
  EXPECT_EQ(added.GetOffsets()[1].x, 0);
  EXPECT_EQ(added.GetLengthChanges()[1], 0);
  EXPECT_EQ(inserted.GetOffsets()[0].x, 0);
  EXPECT_EQ(inserted.GetLengthChanges()[0], 0);
  EXPECT_EQ(inserted.GetLengthChanges()[1], 3);
}

}  // namespace test_editsizes
