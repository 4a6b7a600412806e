// The settings' number texts and the raw byte flags.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/settings.h"
#include "plot/numtext.h"
#include "plotsupport.h"

namespace test_numtext {
namespace {

using plottext::FormatSignificant;

// Checks how numbers become settings texts and how stored texts become numbers and flags again.
// The formatting tests call the formatter on plain values, with each row here giving a value, its
// count of significant digits and the expected text. The profile tests store raw strings first and
// then read them with a default or into a flag that already has a value.
struct SigCase {
  double value;
  int digits;
  const char* text;
};

// Decimal while the exponent is -1 .. digits - 1, zeros after the point dropped but
// the point kept; otherwise the exponent form with three exponent digits.
TEST(FormatSignificant, WritesTheSettingsTexts) {
  // 99.96 with two digits stays decimal as "100", although the rounded value has one digit more
  // than asked for. 3.25 is exact in binary and goes up to 3.3, where rounding half to even would
  // give 3.2.
  const SigCase cases[] = {
      {1234.5, 2, "1.2e+003"}, {-1234.5, 2, "-1.2e+003"}, {1200.0, 2, "1.2e+003"},
      {1000.0, 2, "1.e+003"},  {2.0, 6, "2."},            {20.0, 6, "20."},
      {0.5, 6, "0.5"},         {0.1, 6, "0.1"},           {0.0, 6, "0."},
      {-35.0, 6, "-35."},      {1697.38, 6, "1697.38"},   {123456.0, 6, "123456"},
      {1234567.0, 6, "1.23457e+006"}, {0.05, 6, "5.e-002"}, {0.0123, 2, "1.2e-002"},
      {12.0, 2, "12"},         {99.96, 2, "100"},     {3.25, 2, "3.3"},
      {1e-300, 6, "1.e-300"},  {1e300, 2, "1.e+300"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatSignificant(c.value, c.digits), c.text) << c.value << " " << c.digits;
}

// Every text reads back to the value rounded to its digits.
TEST(FormatSignificant, ReadsBackAsTheRoundedValue) {
  for (double v : {1234.5, 0.000123456, 98765.4321, -0.75, 1e7, 3.14159265}) {
    const double back = std::strtod(FormatSignificant(v, 6).c_str(), nullptr);
    // Rounding to six digits moves a value by at most 5e-6 of its size, so 1e-5 leaves some room.
    EXPECT_NEAR(back, v, std::fabs(v) * 1e-5) << v;
  }
}

class ProfileValues : public plottest::PlotTest {};

TEST_F(ProfileValues, NumbersFallBackOnTheirDefault) {
  WriteProfileString("S", "nan", "nan");
  WriteProfileString("S", "junk", "abc");
  // 1e999 is too large for a double, and such a text counts as unreadable, so the default is used.
  WriteProfileString("S", "inf", "1e999");
  WriteProfileString("S", "ok", "2.5e1");
  EXPECT_EQ(plottext::ReadNumber("S", "absent", "7"), 7.0);
  EXPECT_EQ(plottext::ReadNumber("S", "absent", ""), 0.0);
  EXPECT_EQ(plottext::ReadNumber("S", "nan", "3"), 3.0);
  EXPECT_EQ(plottext::ReadNumber("S", "junk", "3"), 3.0);
  EXPECT_EQ(plottext::ReadNumber("S", "inf", "3"), 3.0);
  EXPECT_EQ(plottext::ReadNumber("S", "ok", "3"), 25.0);
}

TEST_F(ProfileValues, ByteFlagsKeepTheirValueWhenAbsentOrEmpty) {
  bool flag = true;
  plottext::ReadByte("S", "absent", flag);
  EXPECT_TRUE(flag);
  WriteProfileString("S", "empty", "");
  plottext::ReadByte("S", "empty", flag);
  EXPECT_TRUE(flag);
  plottext::WriteByte("S", "b", false);
  EXPECT_EQ(GetProfileString("S", "b", "?"), CString("00"));
  plottext::ReadByte("S", "b", flag);
  EXPECT_FALSE(flag);
  // A text longer than one byte is accepted, and the flag need not be stored as exactly "01" to
  // read as true.
  WriteProfileString("S", "b", "ff01");
  plottext::ReadByte("S", "b", flag);
  EXPECT_TRUE(flag);
}

}  // namespace

}  // namespace test_numtext
