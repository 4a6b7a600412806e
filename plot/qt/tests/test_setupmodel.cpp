// The Plotter Setup sheet's rules: log names on Linux paths, the old setup file, the
// tool-mapping table and the framing rule.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "plot/blades.h"
#include "plot/eplotter.h"
#include "plot/hpgl2.h"
#include "plot/qt/setupmodel.h"

namespace test_setupmodel {
namespace {

using namespace plotsetup;

TEST(SetupLogName, ExtensionsFollowTheHostTypeAndIgnoreDotsInFolders) {
  struct Case {
    const char* name;
    int host;
    const char* expected;
  } cases[] = {
      {"job", HOST_GERBER, "job.nc"},
      {"job", HOST_HPGL, "job.plt"},
      {"job", HOST_DORVAN_PLUS, "job.log"},
      {"/home/ann/cuts.2024/job", HOST_GERBER, "/home/ann/cuts.2024/job.nc"},
      {"/home/ann/job.txt", HOST_GERBER, "/home/ann/job.txt"},
      {"C:\\old.dir\\job", HOST_HPGL, "C:\\old.dir\\job.plt"},
      {"", HOST_HPGL, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(WithLogExtension(c.name, c.host).str(), c.expected) << c.name;
  // Here an existing extension is replaced, shirt.pat giving shirt.nc, where WithLogExtension
  // would have kept it.
  EXPECT_EQ(DefaultLogName("/home/ann/shirt.pat", HOST_GERBER).str(), "/home/ann/shirt.nc");
  EXPECT_EQ(DefaultLogName("/home/ann/v1.2/shirt", HOST_HPGL).str(), "/home/ann/v1.2/shirt.plt");
  EXPECT_EQ(FolderOf("/home/ann/job.nc").str(), "/home/ann/");
  EXPECT_EQ(FolderOf("job.nc").str(), "");
}

// Each test gets its own empty folder under /tmp. TearDown deletes plotter.dat and then the
// folder, and rmdir succeeds only on an empty one, so a test that creates anything else there has
// to remove it itself.
class PlotterDat : public ::testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/plotterdatXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    folder = dir;
  }
  void TearDown() override {
    std::remove((folder + "/plotter.dat").c_str());
    rmdir(folder.c_str());
  }
  void Write(const std::string& text) {
    std::FILE* f = std::fopen((folder + "/plotter.dat").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  std::string folder;
};

TEST_F(PlotterDat, StepsAndHeadOffsetsAreTakenFromTheOldSetup) {
  HpglPlotter p;
  p.GetDevices().Add(std::make_unique<Device>(1));
  p.GetDevices().Add(std::make_unique<Device>(2));
  // Starts away from zero, so that (0, 0) after the import shows the offset was written and not
  // merely left alone.
  p.GetDevices()[2]->m_Offset = point2d(7, 7);
  // Several spaces may stand between key and value. CUTTER_Y is absent and reads as 0, which makes
  // head 1's offset (1.5, 0).
  Write("STEPS_INCH   1016\nCUTTER_X 1.5\n");
  p.SetStepsPerInch(500);
  ASSERT_TRUE(ImportPlotterDat(p, (folder + "/").c_str()));
  EXPECT_EQ(p.GetStepsPerInch(), 1016);
  EXPECT_EQ(p.GetDevices()[1]->m_Offset, point2d(1.5, 0));
  // No CUTTER2 keys: head 2 sits on the pen.
  EXPECT_EQ(p.GetDevices()[2]->m_Offset, point2d(0, 0));
}

// The fifteen REM lines use up the limit, so the key on the sixteenth is not found.
// PlotterDatValue gives 0 for a missing key and for text that is no number alike, which is why an
// import that gets 0 for the steps keeps the plotter's 500.
TEST_F(PlotterDat, OnlyTheFirstFifteenWholeLinesCount) {
  std::string text;
  for (int i = 0; i < 15; ++i) text += "REM line\r\n";
  text += "STEPS_INCH 999\n";
  EXPECT_EQ(PlotterDatValue(text, "STEPS_INCH"), 0.0);
  EXPECT_EQ(PlotterDatValue("CUTTER_X 2.5", "CUTTER_X"), 0.0);  // no line feed: no line
  EXPECT_EQ(PlotterDatValue("CUTTER_X -2.5e1\r\n", "CUTTER_X"), -25.0);
  EXPECT_EQ(PlotterDatValue("CUTTER_X abc\n", "CUTTER_X"), 0.0);
  HpglPlotter p;
  p.SetStepsPerInch(500);
  EXPECT_FALSE(ImportPlotterDat(p, folder.c_str()));  // no file
  Write("CUTTER_X 1\n");
  ASSERT_TRUE(ImportPlotterDat(p, folder.c_str()));
  EXPECT_EQ(p.GetStepsPerInch(), 500);  // no steps value: the plotter's stays
}

TEST_F(PlotterDat, AFileFromAnywhereIsReadOnlyAsFarAsASetupGoes) {
  HpglPlotter p;
  p.GetDevices().Add(std::make_unique<Device>(1));
  p.GetDevices().Add(std::make_unique<Device>(2));
  p.SetStepsPerInch(500);
  // Values past every range, and a key beyond the first 5,000 bytes.
  std::string text = "STEPS_INCH 1e300\nCUTTER_X -1e300\nCUTTER_Y 35\n";
  // CUTTER2_X stands on the fifth line, well within the fifteen-line limit, so only the 6,000
  // bytes of padding before it can keep it from being read.
  text += std::string(6000, 'x') + "\nCUTTER2_X 3\n";
  Write(text);
  ASSERT_TRUE(ImportPlotterDat(p, folder.c_str()));
  EXPECT_EQ(p.GetStepsPerInch(), kMaxStepsPerInch);
  // Offsets are held to 20 inches either way: -1e300 becomes -20 and 35 becomes 20.
  EXPECT_EQ(p.GetDevices()[1]->m_Offset, point2d(-20, 20));
  EXPECT_EQ(p.GetDevices()[2]->m_Offset, point2d(0, 0));
  // A folder in its place is no file to read.
  std::remove((folder + "/plotter.dat").c_str());
  ASSERT_EQ(mkdir((folder + "/plotter.dat").c_str(), 0700), 0);
  CString error;
  EXPECT_FALSE(ImportPlotterDat(p, folder.c_str(), &error));
  EXPECT_EQ(error.str(), folder + "/plotter.dat is not a plotter setup file.");
  rmdir((folder + "/plotter.dat").c_str());
  // The refused import left the steps of the earlier one in place.
  EXPECT_EQ(p.GetStepsPerInch(), kMaxStepsPerInch);
}

// Ids count from 1 in list order, so the first blade listed is the one the mapping calls "Device
// 1".
struct Heads {
  DeviceArray devices;
  explicit Heads(std::initializer_list<BLADE_TYPE> blades) {
    int id = 1;
    for (BLADE_TYPE b : blades) {
      auto d = std::make_unique<Device>(id++);
      d->m_nBladeIndex = b;
      devices.Add(std::move(d));
    }
  }
};

TEST(SetupToolMap, EachMapTypeNamesTheToolAndHeadOfEveryRow) {
  Heads heads{BLADE_ROLLING, BLADE_TANGENTIAL};
  const ToolMapping byBlade = MapTools(heads.devices, MAP_BLADE);
  EXPECT_EQ(byBlade.rows[kRowPlot], (ToolRow{"Pen", "Pen"}));
  EXPECT_EQ(byBlade.rows[kRowCut1], (ToolRow{"Rolling Blade", "Device 1"}));
  EXPECT_EQ(byBlade.rows[kRowCut2], (ToolRow{"Tangential Blade", "Device 2"}));
  // No head carries a punch or notch tool, so both rows fall back to the tool and head of the
  // first cut row.
  EXPECT_EQ(byBlade.rows[kRowPunch], byBlade.rows[kRowCut1]);
  EXPECT_EQ(byBlade.rows[kRowNotch], byBlade.rows[kRowCut1]);
  EXPECT_TRUE(byBlade.tangentialOption);
  EXPECT_FALSE(byBlade.notchOption);

  const ToolMapping pen = MapTools(heads.devices, MAP_PEN);
  for (const ToolRow& r : pen.rows) EXPECT_EQ(r, (ToolRow{"Pen", "Pen"}));
  EXPECT_FALSE(pen.tangentialOption || pen.notchOption);

  const ToolMapping byHead = MapTools(heads.devices, MAP_DEVICE);
  EXPECT_EQ(byHead.rows[kRowCut1], (ToolRow{"Rolling Blade", "Device 1"}));
  EXPECT_EQ(byHead.rows[kRowCut2], (ToolRow{"Tangential Blade", "Device 2"}));

  // Without a rolling blade the tangential one serves the first cut row, and punch follows it.
  // Notch now has a tool of its own and no longer falls back.
  Heads tangentialOnly{BLADE_TANGENTIAL, BLADE_NOTCH};
  const ToolMapping t = MapTools(tangentialOnly.devices, MAP_BLADE);
  EXPECT_EQ(t.rows[kRowCut1], (ToolRow{"Tangential Blade", "Device 1"}));
  EXPECT_EQ(t.rows[kRowNotch], (ToolRow{"Notch", "Device 2"}));
  EXPECT_EQ(t.rows[kRowPunch], t.rows[kRowCut1]);
  EXPECT_TRUE(t.notchOption);

  Heads none{};
  const ToolMapping n = MapTools(none.devices, MAP_BLADE);
  EXPECT_EQ(n.rows[kRowCut1], (ToolRow{"None", "None"}));
  EXPECT_EQ(n.rows[kRowPunch], (ToolRow{"None", "None"}));
}

// A working length of 200 over an actual 144 turns framing on, and the frame of 300 is cut to 144
// - 2 = 142. For a table of 1.5 the same sum would be negative, so the largest distance is held at
// 0.
TEST(SetupTableSize, ALongerWorkingLengthFramesTheTable) {
  TableSize t;
  t.working = 200;
  t.actual = 144;
  t.frame = 300;
  ApplyFramingRule(t);
  EXPECT_TRUE(t.framing);
  EXPECT_EQ(t.frame, 142);
  EXPECT_FALSE(CanDisableFraming(t));
  t.working = 100;
  EXPECT_TRUE(CanDisableFraming(t));
  EXPECT_EQ(MaxFrameDistance(1.5), 0);
  EXPECT_EQ(Clamp(5, kMinStepsPerInch, kMaxStepsPerInch), kMinStepsPerInch);
  EXPECT_EQ(Clamp(150, kMinOutputScale, kMaxOutputScale), 100);
}

}  // namespace

}  // namespace test_setupmodel
