// Tool heads and blades, and their profile layout.
#include <gtest/gtest.h>

#include "platform/settings.h"
#include "plot/blades.h"
#include "plot/kalixdorvan.h"
#include "plotsupport.h"

namespace test_blades {
namespace {

// The base gives each test a new in-memory profile, so the tests can share the section name "P"
// without seeing each other's keys.
class Blades : public plottest::PlotTest {};

// A new plotter has one device, the pen with id 0, and four blades whose types equal their
// indexes. Numbers outside the known range, such as blade type 7 or device 9, are named as the pen
// instead of failing.
TEST_F(Blades, AFreshPlotterHasThePenAndFourBlades) {
  TvcDorvanPlotter p;
  ASSERT_EQ(p.GetDevices().GetSize(), 1);
  EXPECT_EQ(p.GetDevices()[0]->m_nId, 0);
  ASSERT_EQ(p.GetBlades().GetSize(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(p.GetBlades()[i]->m_nType, i);
  EXPECT_STREQ(BladeTypeName(BLADE_TANGENTIAL), "Tangential Blade");
  EXPECT_STREQ(BladeTypeName(7), "Pen");
  EXPECT_STREQ(Device(9).GetName(), "Pen");
  EXPECT_STREQ(Device(2).GetName(), "Device 2");
}

TEST_F(Blades, ChangeDistanceKeepsTwoDigits) {
  BladeArray blades;
  // Two significant digits turn 1234.5 into 1.2e+003, which reads back as 1200, so saving loses
  // precision. The exact text matters too: the exponent has three digits, and zero is written as
  // "0." with its point.
  blades[0]->m_dChangeDist = 1234.5;
  blades.SavePrefs("P");
  EXPECT_EQ(GetProfileString("P\\Blade1", "change dist", ""), CString("1.2e+003"));
  EXPECT_EQ(GetProfileString("P\\Blade1", "current dist", ""), CString("0."));
  BladeArray back;
  back.GetPrefs("P");
  EXPECT_EQ(back[0]->m_dChangeDist, 1200.0);
}

TEST_F(Blades, ReadingTakesAtLeastFourBlades) {
  // A stored count of 2 is raised to 4, and the keys of the fourth blade are still read. Blade
  // sections count from 1, so Blade4 fills index 3. A priority of 50 is cut to 10, and the nonzero
  // flag 3 reads as true.
  WriteProfileInt("P", "num blades", 2);
  WriteProfileString("P\\Blade4", "warning dist", "9");
  WriteProfileInt("P\\Blade3", "priority", 50);
  WriteProfileInt("P\\Blade2", "notify user", 3);
  BladeArray blades;
  blades.GetPrefs("P");
  ASSERT_EQ(blades.GetSize(), 4);
  EXPECT_EQ(blades[3]->m_dWarningDist, 9.0);
  EXPECT_EQ(blades[2]->m_nPriority, 10);
  EXPECT_TRUE(blades[1]->m_bNotifyUser);
  // The type is the position, not a stored value.
  EXPECT_EQ(blades[3]->m_nType, BLADE_NOTCH);
}

TEST_F(Blades, DamagedCountsAreBounded) {
  // A count read from the profile decides how many entries are made, so a damaged one must stop at
  // the array's maximum. Index 5, past the four known types, becomes a rolling blade.
  WriteProfileInt("P", "num blades", 1000000);
  WriteProfileInt("P", "num devices", 1000000);
  BladeArray blades;
  blades.GetPrefs("P");
  EXPECT_EQ(blades.GetSize(), BladeArray::kMaxBlades);
  EXPECT_EQ(blades[5]->m_nType, BLADE_ROLLING);
  DeviceArray devices;
  devices.GetPrefs("P");
  EXPECT_EQ(devices.GetSize(), DeviceArray::kMaxDevices);
}

TEST_F(Blades, DeviceOffsetsAreHeldBelowTwentyInches) {
  WriteProfileInt("P", "num devices", 3);
  // The limit is an upper one: 35 comes back as 20, but -35 passes unchanged. Device sections
  // carry the index itself, so Device1 is d[1], unlike the blade sections.
  WriteProfileString("P\\Device1", "xoffset", "35");
  WriteProfileString("P\\Device1", "yoffset", "-35");
  // Index 9 is held to 3, the last blade type. "00" reads as disabled, while Device1, which has no
  // such key, stays enabled.
  WriteProfileInt("P\\Device2", "blade index", 9);
  WriteProfileString("P\\Device2", "enabled", "00");
  DeviceArray d;
  d.GetPrefs("P");
  ASSERT_EQ(d.GetSize(), 3);
  EXPECT_EQ(d[1]->m_Offset.x, 20.0);
  EXPECT_EQ(d[1]->m_Offset.y, -35.0);
  EXPECT_EQ(d[2]->m_nBladeIndex, 3);
  EXPECT_FALSE(d[2]->m_bEnabled);
  EXPECT_TRUE(d[1]->m_bEnabled);
  EXPECT_EQ(d[2]->m_nId, 2);
}

TEST_F(Blades, DevicesRoundTripThroughTheProfile) {
  DeviceArray d;
  for (int i = 1; i < 4; ++i) d.Add(std::make_unique<Device>(i));
  d[1]->m_nBladeIndex = BLADE_TANGENTIAL;
  // These fractions are exact in binary and short in decimal, so the values read back can be
  // compared for equality without a tolerance.
  d[2]->m_Offset = point2d(1.25, -0.5);
  d[2]->m_bEnabled = false;
  d[3]->m_nHPGLPen = 4;
  d[3]->m_nOverUnderCutState = 1;
  d[3]->m_dOverUnderCut = -0.125;
  d.SavePrefs("P");
  EXPECT_EQ(GetProfileString("P\\Device2", "xoffset", ""), CString("1.25"));
  EXPECT_EQ(GetProfileString("P\\Device3", "overcut", ""), CString("-0.125"));
  EXPECT_EQ(GetProfileInt("P\\Device3", "id", -1), 3);
  DeviceArray back;
  back.GetPrefs("P");
  ASSERT_EQ(back.GetSize(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(back[i]->m_nBladeIndex, d[i]->m_nBladeIndex);
    EXPECT_EQ(back[i]->m_Offset, d[i]->m_Offset);
    EXPECT_EQ(back[i]->m_bEnabled, d[i]->m_bEnabled);
    EXPECT_EQ(back[i]->m_nHPGLPen, d[i]->m_nHPGLPen);
    EXPECT_EQ(back[i]->m_nOverUnderCutState, d[i]->m_nOverUnderCutState);
    EXPECT_EQ(back[i]->m_dOverUnderCut, d[i]->m_dOverUnderCut);
  }
}

TEST_F(Blades, TheHeadForABladeIsTheFirstEnabledOneAfterThePen) {
  DeviceArray d;
  const int blades[] = {BLADE_ROLLING, BLADE_TANGENTIAL, BLADE_TANGENTIAL};
  for (int i = 1; i < 4; ++i) {
    d.Add(std::make_unique<Device>(i));
    d[i]->m_nBladeIndex = blades[i - 1];
  }
  // Heads 2 and 3 both carry the tangential blade. With 2 disabled the search must go on to 3
  // instead of giving up, and a blade that no head carries answers -1.
  d[2]->m_bEnabled = false;
  EXPECT_EQ(d.GetIndexforBlade(BLADE_TANGENTIAL), 3);
  EXPECT_EQ(d.GetIndexforBlade(BLADE_ROLLING), 1);
  EXPECT_EQ(d.GetIndexforBlade(BLADE_PUNCH), -1);
  // The pen carries blade index 0 too, and is never answered.
  DeviceArray penOnly;
  EXPECT_EQ(penOnly.GetIndexforBlade(BLADE_ROLLING), -1);
}

TEST_F(Blades, AssignmentOnlyGrowsAndCopiesTheCuttingHeads) {
  DeviceArray src;
  for (int i = 1; i < 3; ++i) src.Add(std::make_unique<Device>(i));
  // The pen's entry is changed in the source to show that assignment leaves index 0 alone: the
  // target grows from one device to three, takes the punch at index 2 and keeps its own pen
  // offset.
  src[0]->m_Offset = point2d(5, 5);
  src[2]->m_nBladeIndex = BLADE_PUNCH;
  DeviceArray dst;
  dst = src;
  ASSERT_EQ(dst.GetSize(), 3);
  EXPECT_EQ(dst[0]->m_Offset, point2d());
  EXPECT_EQ(dst[2]->m_nBladeIndex, BLADE_PUNCH);

  BladeArray six;
  six.Add(std::make_unique<Blade>());
  six.Add(std::make_unique<Blade>());
  // The blade array likewise grows from four to six, but the 7 set here does not arrive: the
  // target's first blade keeps its 0.
  six[0]->m_dChangeDist = 7;
  BladeArray four;
  four = six;
  ASSERT_EQ(four.GetSize(), 6);
  EXPECT_EQ(four[0]->m_dChangeDist, 0.0);
  EXPECT_EQ(four[5]->m_nType, BLADE_ROLLING);
}

TEST_F(Blades, APlotterMadeFromAnotherTakesCopiesOfItsHeads) {
  TvcDorvanPlotter a;
  a.GetDevices().Add(std::make_unique<Device>(1));
  a.GetDevices()[1]->m_nBladeIndex = BLADE_PUNCH;
  TvcDorvanPlotter b(&a);
  ASSERT_EQ(b.GetDevices().GetSize(), 2);
  // The pointers must differ while the values agree. Each array owns its devices, so a shared one
  // would have two owners, and a change to one plotter's head would show in the other.
  EXPECT_NE(b.GetDevices()[1], a.GetDevices()[1]);
  EXPECT_EQ(b.GetDevices()[1]->m_nBladeIndex, BLADE_PUNCH);
}

}  // namespace

}  // namespace test_blades
