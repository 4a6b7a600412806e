/*
 * Checks CUnits, which converts lengths between inches and a chosen unit, names that unit and
 * keeps the choice in the settings. One table holds the expected factors and names for each type,
 * including two unknown types, and a single loop runs every conversion against it. The preference
 * tests install settings kept in memory before each test and replace them with empty ones
 * afterwards.
 */
#include <gtest/gtest.h>

#include <memory>

#include "model/task.h"
#include "model/units.h"
#include "platform/settings.h"

namespace test_units {
namespace {

// Writes the type directly and unchecked, so that unknown types such as 5 and -1 can be made too.
CUnits Unit(int type) {
  CUnits u;
  u.m_nType = type;
  return u;
}

struct UnitRow {
  int type;
  const char *name, *abbr, *small, *tiny;
  double to, from;  // factors of InchesTo and InchesFrom
  double small_, tiny_;  // factors of InchesToSmall and InchesToTiny
};

// The factors are the stored constants, so the products are compared exactly.
const UnitRow kUnits[] = {
    {0, "Inches", "in", "in", "in", 1, 1, 1, 1},
    {1, "Meters", "M", "mm", "cm", 0.0254, 39.370079, 25.4, 2.54},
    {2, "mm", "mm", "mm", "cm", 25.4, 0.039370079, 25.4, 2.54},
    {3, "Feet", "ft", "in", "in", 0.08333333, 12, 1, 1},
    {4, "Yards", "yds", "in", "in", 0.02777777778, 36, 1, 1},
    // Unknown units convert nothing and have no name, but the tiny unit is inches.
    {5, "", "", "", "in", 1, 1, 1, 1},
    {-1, "", "", "", "in", 1, 1, 1, 1},
};

TEST(Units, EachUnitConvertsByItsStoredFactorsAndNamesItself) {
  for (const UnitRow& r : kUnits) {
    SCOPED_TRACE(r.type);
    const CUnits u = Unit(r.type);
    const double v = 7.3;
    EXPECT_EQ(u.InchesTo(v), v * r.to);
    EXPECT_EQ(u.InchesFrom(v), v * r.from);
    EXPECT_EQ(u.InchesToSmall(v), v * r.small_);
    // The way back has its own stored factor and is not a division by 25.4. A factor of 1 in the
    // table means that the small unit is the inch itself, or unknown, and the value comes back
    // unchanged.
    EXPECT_EQ(u.InchesFromSmall(v), r.small_ == 1 ? v : v * 0.039370079);
    EXPECT_EQ(u.InchesToTiny(v), v * r.tiny_);
    EXPECT_EQ(u.InchesFromTiny(v), r.tiny_ == 1 ? v : v * 0.39370079);
    EXPECT_STREQ(u.UnitName(), r.name);
    EXPECT_STREQ(u.AbbrUnitName(), r.abbr);
    EXPECT_STREQ(u.SmallUnitName(), r.small);
    EXPECT_STREQ(u.TinyUnitName(), r.tiny);
  }
}

TEST(Units, FeetAndYardsDoNotRoundTrip) {
  const CUnits feet = Unit(CUnits::FEET);
  EXPECT_DOUBLE_EQ(feet.InchesTo(12), 0.99999996);
  // The stored factors are rounded: 12 inches become 0.99999996 feet, and 12 times that is
  // 11.99999952.
  EXPECT_NE(feet.InchesFrom(feet.InchesTo(12)), 12.0);
  EXPECT_EQ(feet.InchesFrom(1), 12.0);
  const CUnits yards = Unit(CUnits::YARDS);
  EXPECT_DOUBLE_EQ(yards.InchesTo(36), 1.00000000008);
}

TEST(Units, MetresUseMillimetresAndCentimetresForShortLengths) {
  const CUnits m = Unit(CUnits::METERS);
  EXPECT_DOUBLE_EQ(m.InchesTo(1), 0.0254);
  EXPECT_DOUBLE_EQ(m.InchesToSmall(1), 25.4);
  EXPECT_DOUBLE_EQ(m.InchesToTiny(1), 2.54);
  EXPECT_STREQ(m.TinyUnitName(), "cm");
}

// The runtime class has a name but no creation function, so code that creates objects from class
// names cannot make a CUnits.
TEST(Units, NewObjectsStartInInchesAndCannotBeCreatedByName) {
  const CUnits u;
  EXPECT_EQ(u.m_nType, CUnits::INCHES);
  EXPECT_STREQ(u.GetRuntimeClass()->m_lpszClassName, "CUnits");
  EXPECT_EQ(u.GetRuntimeClass()->m_pfnCreateObject, nullptr);
}

class UnitPrefs : public ::testing::Test {
 protected:
  void SetUp() override { SetProfile(settings_); }
  void TearDown() override { SetProfile(std::make_shared<MemorySettings>()); }
  std::shared_ptr<MemorySettings> settings_ = std::make_shared<MemorySettings>();
};

TEST_F(UnitPrefs, StoredUnitIsReadAndWrittenUnderUnitsType) {
  CUnits u = Unit(CUnits::YARDS);
  u.SavePrefs();
  // YARDS is type 4; the number is stored as text, and an integer written under the same key is
  // read back below.
  EXPECT_EQ(settings_->GetString("Units", "type", ""), "4");
  settings_->WriteInt("Units", "type", 2);
  u.GetPrefs();
  EXPECT_EQ(u.m_nType, CUnits::MILLIMETERS);
}

// The known types run from 0 to 4, so 5 and -1 are the nearest values outside at either end.
TEST_F(UnitPrefs, StoredUnitOutsideTheKnownOnesKeepsThePreviousUnit) {
  for (int stored : {5, -1}) {
    settings_->WriteInt("Units", "type", stored);
    CUnits u = Unit(CUnits::FEET);
    u.GetPrefs();
    EXPECT_EQ(u.m_nType, CUnits::FEET) << stored;
  }
}

// Unlike a stored value out of range, an absent one does not keep the previous unit: FEET becomes
// INCHES.
TEST_F(UnitPrefs, NoStoredUnitMeansInches) {
  CUnits u = Unit(CUnits::FEET);
  u.GetPrefs();
  EXPECT_EQ(u.m_nType, CUnits::INCHES);
}

}  // namespace

}  // namespace test_units
