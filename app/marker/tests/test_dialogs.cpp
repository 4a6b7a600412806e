// The data of the marker workspace's dialogs: the nest settings, the duplicate dialog's
// quota texts, and the table efficiency report.
#include <gtest/gtest.h>

#include <string>

#include "app/marker/duplicatedlg.h"
#include "app/marker/efficiency.h"
#include "app/marker/nestsettings.h"
#include "app/marker/tests/markerfixture.h"
#include "model/units.h"

namespace test_dialogs {

using namespace markertest;

namespace {

// Nest settings

class NestSettings : public MarkerTest {};

// One stored text and the spacing that both settings must hold after it is loaded.
struct SpacingCase {
  const char* stored;
  double read;
};

// The first three checks run before this test stores anything, so they pin the values a test
// starts with. The loop then gives both spacings the same text, because they share one lower
// limit, 0.001, and one upper limit, 10.
TEST_F(NestSettings, SpacingsAreReadAsTextAndHeldToTheirLimits) {
  EXPECT_EQ(NestEdgeSpacing, 0.5);
  EXPECT_EQ(NestInterCopySpacing, 0.25);
  EXPECT_TRUE(NestCheckEdgeOOB);
  // "25" comes down to 10, while "9.5" lies inside and is kept. Zero, a negative number and text
  // without a number all come up to 0.001. "nan" has its own case because a NaN compares false
  // with both limits.
  for (const SpacingCase& c : {SpacingCase{"25", 10.0}, SpacingCase{"10", 10.0}, SpacingCase{"9.5", 9.5},
                               SpacingCase{"0", 0.001}, SpacingCase{"abc", 0.001}, SpacingCase{"-3", 0.001},
                               SpacingCase{"nan", 0.001}, SpacingCase{"0.3", 0.3}}) {
    profile_->WriteString("Nesting", "edge spacing", c.stored);
    profile_->WriteString("Nesting", "inter-copy spacing", c.stored);
    LoadNestSettings();
    EXPECT_EQ(NestEdgeSpacing, c.read) << c.stored;
    EXPECT_EQ(NestInterCopySpacing, c.read) << c.stored;
  }
}

TEST_F(NestSettings, TheCheckFlagIsOnOnlyForOne) {
  // "2" is the telling case: it is not zero and still reads as off, so the flag is not a plain
  // nonzero test.
  for (const auto& [stored, on] : {std::pair{"1", true}, std::pair{"0", false}, std::pair{"2", false}}) {
    profile_->WriteString("Nesting", "check edge space for oob", stored);
    LoadNestSettings();
    EXPECT_EQ(NestCheckEdgeOOB, on) << stored;
  }
}

TEST_F(NestSettings, SavingWritesShortNumbersAndTheDialogClampsItsEntries) {
  // The data starts as a copy of the current settings, and Apply carries it back to both the
  // profile and the settings.
  CNestSettingsData d = CNestSettingsData::FromSettings();
  d.edgeSpacing = 0.375;
  d.interCopySpacing = 12;
  d.checkEdgeOOB = false;
  d.Apply();
  EXPECT_EQ(profile_->GetString("Nesting", "edge spacing", ""), CString("0.375"));
  // The 12 entered above is held to the limit of 10 in the stored text as well as in the live
  // setting checked below.
  EXPECT_EQ(profile_->GetString("Nesting", "inter-copy spacing", ""), CString("10"));
  // The default of -1 tells a flag that was never written from one stored as 0.
  EXPECT_EQ(profile_->GetInt("Nesting", "check edge space for oob", -1), 0);
  EXPECT_EQ(NestInterCopySpacing, 10.0);
  EXPECT_EQ(CNestSettingsData::Limit(0.0001), 0.001);
  EXPECT_EQ(CNestSettingsData::Limit(2.5), 2.5);
}

TEST_F(NestSettings, TheDialogIsPlacedWhereItWasWhenEitherNumberIsPositive) {
  // With no entry in the profile there is no position at all, rather than a position of 0,0.
  EXPECT_FALSE(CNestSettingsData::ReadPosition().has_value());
  // "-5, 30" counts as placed because 30 is positive, while "-5,-3" has no positive number and
  // "junk" has no number.
  for (const auto& [stored, placed] : {std::pair{"120, 45", true}, std::pair{"-5, 30", true},
                                       std::pair{"0,0", false}, std::pair{"-5,-3", false}, std::pair{"junk", false}}) {
    profile_->WriteString("Dialogs", "nest pos", stored);
    EXPECT_EQ(CNestSettingsData::ReadPosition().has_value(), placed) << stored;
  }
  CNestSettingsData::WritePosition(CPoint(300, 200));
  // The position is written without a space after the comma, though the cases above show that one
  // is accepted on reading.
  EXPECT_EQ(profile_->GetString("Dialogs", "nest pos", ""), CString("300,200"));
  EXPECT_EQ(CNestSettingsData::ReadPosition()->x, 300);
}

// Duplicate dialog

TEST(DuplicateDialog, TheSingleCopyQuotaText) {
  // The dialog is tested without a window: the fields are set directly and each event method
  // returns the state its controls should show.
  CDuplicateCopyDlgData d;
  d.quotaEnforced = 1;
  // A count of zero or less means the quota is met and turns the Duplicate button off. One copy
  // has a singular text of its own.
  for (const auto& [q, text, enabled] :
       {std::tuple{0, "Copy quota has been met.", false}, std::tuple{-2, "Copy quota has been met.", false},
        std::tuple{1, "1 copy will meet quota.", true}, std::tuple{3, "3 copies will meet quota.", true}}) {
    d.copiesToMeetQuota = q;
    const auto s = d.OnOpen();
    EXPECT_EQ(s.quotaText, CString(text)) << q;
    EXPECT_EQ(s.duplicateEnabled, enabled) << q;
    // The dialog opens for a single copy, so the X entry is usable and the row entry is not.
    EXPECT_TRUE(s.xEnabled);
    EXPECT_FALSE(s.rowsEnabled);
  }
  d.quotaEnforced = 0;
  d.copiesToMeetQuota = 0;
  // Without enforcement the text is a single space, not an empty string, and a count of 0 no
  // longer turns the button off.
  EXPECT_EQ(d.OnOpen().quotaText, CString(" "));
  EXPECT_TRUE(d.GetState().duplicateEnabled);
}

// Both passes end with 2 x 3 = 6 copies against a quota of 5. The column entry words the excess as
// "1 copy" and the row entry as "1 copies", so the two texts must stay separate.
TEST(DuplicateDialog, AnArrayPastTheQuotaIsRefusedWithTheTextOfTheLastEntry) {
  CDuplicateCopyDlgData d;
  d.quotaEnforced = 1;
  d.copiesToMeetQuota = 5;
  auto s = d.OnFillArray();
  EXPECT_TRUE(d.fillArray);
  EXPECT_TRUE(s.rowsEnabled && s.columnsEnabled && !s.xEnabled);
  EXPECT_EQ(s.focus, CDuplicateCopyDlgData::IDC_ROWS);
  // The text names the whole quota of 5, not the 3 that would be left after two rows.
  EXPECT_EQ(d.OnRowsChanged(2).quotaText, CString("5 copies will meet quota."));
  s = d.OnColumnsChanged(3);
  EXPECT_EQ(s.quotaText, CString("Exceeds quota by 1 copy."));
  EXPECT_FALSE(s.duplicateEnabled);
  // The same numbers, columns first.
  d.OnOpen();
  // The 2 rows of the first pass must be gone by now. If they were still held, 3 columns would
  // make 6 and the next check would already report an excess.
  d.OnFillArray();
  EXPECT_EQ(d.OnColumnsChanged(3).quotaText, CString("5 copies will meet quota."));
  s = d.OnRowsChanged(2);
  EXPECT_EQ(s.quotaText, CString("Exceeds quota by 1 copies."));
  EXPECT_FALSE(s.duplicateEnabled);
  // The rows stay at 2 from the entry before, so 2 x 4 = 8 is 3 past the quota.
  EXPECT_EQ(d.OnColumnsChanged(4).quotaText, CString("Exceeds quota by 3 copies."));
  d.copiesToMeetQuota = 0;
  // A quota already met takes precedence over the array's own count, even with 0 columns.
  EXPECT_EQ(d.OnColumnsChanged(0).quotaText, CString("Copy quota has been met."));
  d.OnMakeSingleCopy();
  EXPECT_FALSE(d.fillArray);
}

// The factor is held in inches but checked in the unit shown. 500 therefore fails in millimeters,
// though as inches it lies well within 9999.
TEST(DuplicateDialog, OKRefusesAnXOutsideTheShownRange) {
  CDuplicateCopyDlgData d;
  CUnits inches, mm;
  mm.m_nType = CUnits::MILLIMETERS;
  CString message;
  d.xFactor = 100;
  // The second argument is the preset choice, and an accepted OK keeps it in showPreset.
  EXPECT_TRUE(d.OnOK(inches, 1, &message));
  EXPECT_EQ(d.showPreset, 1);
  d.xFactor = 500;  // 12,700 mm
  EXPECT_FALSE(d.OnOK(mm, 0, &message));
  EXPECT_EQ(message, CString("Please enter a number between -9999 and 9999."));
  d.xFactor = -10000;
  EXPECT_FALSE(d.OnOK(inches, 0, &message));
  // LimitFactor has a far wider limit than OK: it cuts 2e6 to 1e6, which OK would still refuse.
  EXPECT_EQ(CDuplicateCopyDlgData::LimitFactor(2e6), 1e6);
}

// Table efficiency

class Efficiency : public MarkerTest {
 protected:
  // The three tables added here follow the one the fixture provides, giving indexes 0 to 3 and
  // report rows numbered 1 to 4.
  void SetUp() override {
    MarkerTest::SetUp();
    material_.m_Name = "Denim";
    for (int i = 0; i < 3; ++i) material_.m_Tables.Add(new CTable);
    sq_ = Add(RectPattern(2, 2));
  }
  // Puts an unturned square on the table with the given zero-based index. The 2 x 2 square is
  // centred on the point, so a copy at x 5 reaches x 6 and one at x 0.5 begins at -0.5, off the
  // table.
  Copy* On(int table, point2d at) {
    auto* c = new Copy(at, angle(0.0), sq_, false);
    c->UpdateData();
    material_.m_Tables[table]->AddCopy(c);
    return c;
  }
  EPattern* sq_ = nullptr;
};

TEST_F(Efficiency, RowsForEmptyOverlappingCleanAndOutOfBoundsTables) {
  // Table 1 is empty; 2 overlaps; 3 is clean; 4 has a copy past the table's start.
  On(1, {2, -2});
  On(1, {2.5, -2});
  On(2, {2, -2});
  On(2, {5, -2});
  On(3, {0.5, -2});
  CEfficiencyReport report(CTaskManager::Units);
  report.Fill(&material_, tfm_);
  ASSERT_EQ(report.GetRows().size(), 4u);
  EXPECT_EQ(report.GetMaterialText(), CString("Material: Denim"));
  EXPECT_EQ(report.GetRows()[0], CString("    1               Empty"));
  EXPECT_EQ(report.GetRows()[1],
            CString("    2                  3.8                    Yes                3.500"));
  // Two squares cover 8 square inches, and 8 / (6 x 60) is 2.2 percent. The overlapping table
  // above gets 8 / (3.5 x 60) = 3.8 percent, so shared area is not deducted.
  EXPECT_EQ(report.GetRows()[2],
            CString("    3                  2.2                   None                6.000"));
  EXPECT_EQ(report.GetRows()[3], CString("    4             Out of Bounds       None                1.500"));
  // The empty table and the out of bounds one are left out, while the overlapping one counts. The
  // average is the plain mean of 3.8 and 2.2, and the total length is 3.5 + 6 without the 1.5 of
  // table 4.
  EXPECT_EQ(report.GetCounted(), 2);
  EXPECT_EQ(report.GetAverageText(), CString("3.0"));
  EXPECT_EQ(report.GetTotalLengthText(), CString("9.500"));
  EXPECT_EQ(report.GetUnitText(), CString("in"));
  // The checks leave their marks on the copies.
  EXPECT_TRUE(static_cast<Copy*>(material_.m_Tables[1]->GetCopyList().GetHead())->IsOverlapping());
  EXPECT_TRUE(static_cast<Copy*>(material_.m_Tables[3]->GetCopyList().GetHead())->IsOutOfBounds());
}

TEST_F(Efficiency, OneCleanTableAveragesItsOwnEfficiencyInTheChosenUnit) {
  On(0, {2, -2});
  On(0, {5, -2});
  CUnits feet;
  feet.m_nType = CUnits::FEET;
  CEfficiencyReport report(feet);
  report.Fill(&material_, tfm_);
  // Efficiency is a ratio, so it stays at 2.2 in feet, while the length of 6 inches becomes 0.500.
  // The three empty tables do not pull the average down.
  EXPECT_EQ(report.GetAverageText(), CString("2.2"));
  EXPECT_EQ(report.GetTotalLengthText(), CString("0.500"));
  EXPECT_EQ(report.GetUnitText(), CString("ft"));
  EXPECT_NEAR(report.GetAverage(), material_.m_Tables[0]->GetEfficiency(), 1e-12);
}

TEST_F(Efficiency, TheSpinWrapsThroughTheFourUnits) {
  CUnits u;
  u.m_nType = CUnits::METERS;
  CEfficiencyReport report(u);
  // Meters holds the last of the four positions, so one step up wraps round to inches and one step
  // down from there comes back.
  EXPECT_EQ(report.GetSpinPosition(), 4);
  report.Spin(1);
  EXPECT_EQ(report.GetUnits().m_nType, CUnits::INCHES);
  report.Spin(-1);
  EXPECT_EQ(report.GetUnits().m_nType, CUnits::METERS);
  report.Spin(-1);
  EXPECT_EQ(report.GetUnits().m_nType, CUnits::YARDS);
  // The user's own unit is not touched.
  EXPECT_EQ(u.m_nType, CUnits::METERS);
  CUnits mm;
  mm.m_nType = CUnits::MILLIMETERS;
  // Millimeters is not among the four units of the spin and gets position 0.
  EXPECT_EQ(CEfficiencyReport(mm).GetSpinPosition(), 0);
}

}  // namespace

}  // namespace test_dialogs
