// The plotter's settings: reading with their limits, writing, the older sections the
// dialects move, and the settings summary "Plot.ini".
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "platform/settings.h"
#include "plot/brellisvellmark.h"
#include "plot/kalixdorvan.h"
#include "plotsupport.h"

namespace test_prefs {
namespace {

using plottest::ReadFile;

// Checks how a plotter's settings pass between the profile and the plotter object, and how the
// summary file is written from them. A test stores raw texts in the profile, lets a new plotter
// read them and looks at the values in force, or saves one plotter and reads the result into a
// second. The dialects read a section below the general one, so values are stored under either
// name. The profile outlives a single plotter, so a test that goes through several cases has to
// start each with a fresh one.
class Prefs : public plottest::PlotTest {
 protected:
  // The plotter after reading with one value stored in the dialect's section.
  template <class P = TvcKalixPlotter>
  std::unique_ptr<P> ReadWith(const char* section, const char* key, const char* value) {
    // The value has to be stored before the read, because the plotter looks at the profile only in
    // GetPrefs.
    WriteProfileString(section, key, value);
    auto p = std::make_unique<P>();
    CString s = "Plotter";
    p->GetPrefs(s);
    // The dialect works on a longer section name than the one passed in, and the caller's string
    // must come back unchanged.
    EXPECT_EQ(s, CString("Plotter"));
    return p;
  }
  static constexpr const char* kKalix = "Plotter\\Tavelcor Kalix-Dorvan";
};

TEST_F(Prefs, ValuesAreHeldToTheirRanges) {
  struct Case {
    const char* section;
    const char* key;
    const char* value;
    // This is a plain function pointer, so the lambdas below can be stored here only as long as
    // they capture nothing.
    double (*get)(const Plotter&);
    double expected;
  };
  auto spi = [](const Plotter& p) { return p.GetStepsPerInch(); };
  auto frame = [](const Plotter& p) { return p.Settings().frameLength; };
  auto scale = [](const Plotter& p) { return p.GetOutputScale(); };
  auto minX = [](const Plotter& p) { return p.Settings().minStartPos.x; };
  auto minY = [](const Plotter& p) { return p.Settings().minStartPos.y; };
  auto working = [](const Plotter& p) { return p.GetWorkingLength(); };
  auto width = [](const Plotter& p) { return p.GetTableWidth(); };
  auto accel = [](const Plotter& p) { return p.GetMaxAcceleration(); };
  auto text = [](const Plotter& p) { return p.GetMaxTextVelocity(); };
  auto align = [](const Plotter& p) { return p.Settings().alignLineLength; };
  // The answer is -1 when there is no second device, which avoids indexing past the list and
  // cannot be mistaken for the expected offset.
  auto xoffset = [](const Plotter& p) { return p.GetDevices().GetSize() > 1 ? p.GetDevices()[1]->m_Offset.x : -1.0; };
  // A value out of range moves to the nearest limit, as 80 steps per inch become 100 and a scale
  // of 250 becomes 100. A frame length of 0 is different: it gives the default 144, while 5 and
  // -20 are raised to the minimum of 12. A text that is not a number gives the default as well.
  const Case cases[] = {
      {kKalix, "steps per inch", "80", spi, 100},
      {kKalix, "steps per inch", "100", spi, 100},
      {kKalix, "steps per inch", "100.5", spi, 100.5},
      {kKalix, "steps per inch", "-1e308", spi, 100},
      {"Plotter", "frame length", "0", frame, 144},
      {"Plotter", "frame length", "5", frame, 12},
      {"Plotter", "frame length", "-20", frame, 12},
      {"Plotter", "frame length", "60", frame, 60},
      {kKalix, "scale factor", "250", scale, 100},
      {kKalix, "scale factor", "0", scale, 5},
      {kKalix, "scale factor", "50", scale, 50},
      {"Plotter", "min start pos x", "-3", minX, -1.9},
      {"Plotter", "min start pos x", "2", minX, 0},
      {"Plotter", "min start pos y", "-1", minY, -0.25},
      {"Plotter", "working length", "20", working, 36},
      {"Plotter", "table width", "10", width, 24},
      {kKalix, "max accel", "500", accel, 200},
      {kKalix, "max text vel", "0.5", text, 1},
      {"Plotter", "align line length", "31", align, 30},
      {"Plotter", "align line length", "nan", align, 0},
  };
  for (const auto& c : cases) {
    // Without a fresh profile the value stored by an earlier row would still be read in the later
    // ones.
    FreshProfile();
    auto p = ReadWith(c.section, c.key, c.value);
    EXPECT_EQ(c.get(*p), c.expected) << c.key << " = " << c.value;
  }
  // Nothing stored: the defaults of the table.
  FreshProfile();
  {
    TvcKalixPlotter p;
    CString s = "Plotter";
    p.GetPrefs(s);
    EXPECT_EQ(p.Settings().frameLength, 144.0);
    EXPECT_EQ(p.GetStepsPerInch(), 1016.0);
    EXPECT_EQ(p.GetMapDeviceState(), MAP_PEN);
    EXPECT_EQ(p.Settings().notchToolWidth, 0.25);
    EXPECT_EQ(p.Settings().tangRadius, 0.1);
  }
  FreshProfile();
  // The device count must be stored too, or the reading plotter has no second device to take the
  // offset. The stored 35 is then held to 20.
  WriteProfileInt(kKalix, "num devices", 2);
  EXPECT_EQ(xoffset(*ReadWith("Plotter\\Tavelcor Kalix-Dorvan\\Device1", "xoffset", "35")), 20.0);
}

TEST_F(Prefs, AScaleIsNeverBelowFivePercent) {
  TvcDorvanPlotter p;
  // The lower limit applies in the setter as well, not just when a stored value is read.
  p.SetOutputScale(2);
  EXPECT_EQ(p.GetOutputScale(), 5.0);
  p.SetOutputScale(80);
  EXPECT_EQ(p.GetOutputScale(), 80.0);
}

TEST_F(Prefs, TheDorvanSectionHasItsOwnStepsPerInch) {
  TvcDorvanPlotter d;
  CString s = "Plotter";
  d.GetPrefs(s);
  // Nothing is stored here, so both figures are defaults, and they differ between the two dialects
  // although the same general section name is passed in.
  EXPECT_EQ(d.GetStepsPerInch(), 1697.38);
  BrellisPlotter b;
  b.GetPrefs(s);
  EXPECT_EQ(b.GetStepsPerInch(), 1016.0);
}

TEST_F(Prefs, UnlimitedSpeedsKeepTheSpeedsInForce) {
  WriteProfileString(kKalix, "max accel", "50");
  WriteProfileString(kKalix, "max curve vel", "10");
  WriteProfileString(kKalix, "unlimited speeds", "01");
  TvcKalixPlotter p;
  // A stored acceleration is held to 200 at most, so 300 can only be the value set here, and the
  // result tells which of the two was used.
  p.SetMaxAccel(300);
  CString s = "Plotter";
  p.GetPrefs(s);  // speeds limited until the flag is read: the stored ones count
  EXPECT_EQ(p.GetMaxAcceleration(), 50.0);
  EXPECT_TRUE(p.Settings().unlimitedSpeeds);
  // The first read has set the unlimited flag on this same object, and that is what makes the
  // second read leave these speeds alone.
  p.SetMaxAccel(300);
  p.SetMaxCurveVel(77);
  p.GetPrefs(s);  // now unlimited: the stored speeds are ignored
  EXPECT_EQ(p.GetMaxAcceleration(), 300.0);
  EXPECT_EQ(p.GetMaxCurveVelocity(), 77.0);
}

TEST_F(Prefs, SavedSettingsReadBackTheSame) {
  TvcKalixPlotter a;
  PlotterSettings& s = a.Settings();
  // The numbers lie inside their limits, so reading must not alter them, and figures such as
  // 1234.5 and 96 differ from the defaults 1016 and 144, so a value that was never saved would
  // show.
  s.stepsPerInch = 1234.5;
  s.outputScale = 75;
  s.port = LOG_FILE;
  s.mapType = MAP_DEVICE;
  s.plotOrder = PLOT_PAUSE_AFTER_PEN;
  s.cutOffLeft = true;
  s.drillBeforeCut = false;
  s.framing = true;
  s.frameLength = 96;
  s.alignLineLength = 1.5;
  s.minStartPos = point2d(-1, -0.1);
  s.tableSize = point2d(200, 72);
  s.workingLength = 180;
  s.logFileName = "/tmp/job.log";
  s.cut2Enable = false;
  s.reverseElements = false;
  s.precisionSpeeds = true;
  s.hideStatusDlg = 1;
  s.notchToolWidth = 0.2;
  // A new plotter already has device 0, so the added one is found at index 1, and two devices are
  // expected after reading.
  a.GetDevices().Add(std::make_unique<Device>(1));
  a.GetDevices()[1]->m_nBladeIndex = BLADE_TANGENTIAL;
  CString section = "Plotter";
  a.SavePrefs(section);
  EXPECT_EQ(section, CString("Plotter"));
  // The key begins with a blank, which is part of its name.
  EXPECT_TRUE(profile->HasKey("Plotter", " box pat reverse length and height"));
  EXPECT_EQ(GetProfileInt(kKalix, "cutter type", 0), 2);

  // A second object is needed, because the first holds the values whether or not they were saved.
  TvcKalixPlotter b;
  b.GetPrefs(section);
  const PlotterSettings& t = b.Settings();
  EXPECT_EQ(t.stepsPerInch, 1234.5);
  EXPECT_EQ(t.outputScale, 75.0);
  EXPECT_EQ(t.port, LOG_FILE);
  EXPECT_EQ(t.mapType, MAP_DEVICE);
  EXPECT_EQ(t.plotOrder, PLOT_PAUSE_AFTER_PEN);
  EXPECT_TRUE(t.cutOffLeft);
  EXPECT_FALSE(t.drillBeforeCut);
  EXPECT_TRUE(t.framing);
  EXPECT_EQ(t.frameLength, 96.0);
  EXPECT_EQ(t.alignLineLength, 1.5);
  EXPECT_EQ(t.minStartPos, point2d(-1, -0.1));
  EXPECT_EQ(t.tableSize, point2d(200, 72));
  EXPECT_EQ(t.workingLength, 180.0);
  EXPECT_EQ(t.logFileName, CString("/tmp/job.log"));
  EXPECT_FALSE(t.cut2Enable);
  EXPECT_FALSE(t.reverseElements);
  EXPECT_TRUE(t.precisionSpeeds);
  EXPECT_EQ(t.hideStatusDlg, 1);
  EXPECT_EQ(t.notchToolWidth, 0.2);
  ASSERT_EQ(b.GetDevices().GetSize(), 2);
  EXPECT_EQ(b.GetDevices()[1]->m_nBladeIndex, BLADE_TANGENTIAL);
}

TEST_F(Prefs, TheHpglSectionKeepsItsMacroFlags) {
  // Only that section's name brings the five values.
  TvcKalixPlotter p;
  p.Settings().hpglPanelMacro = true;
  p.Settings().hpglVelocity = true;
  CString s = "Plotter\\Generic HP-GL/2";
  // The qualified call runs the base class's own version on the section named here, without the
  // Kalix dialect's version taking part. The read below is done the same way.
  p.Plotter::SavePrefs(s);
  // The panel flag is stored in the MACROS section below, the velocity flag in the section itself.
  EXPECT_EQ(GetProfileString("Plotter\\Generic HP-GL/2\\MACROS", "hpgl panel macro", ""), CString("01"));
  EXPECT_EQ(GetProfileString("Plotter\\Generic HP-GL/2", "hpgl set velocities", ""), CString("01"));
  TvcKalixPlotter q;
  s = "Plotter\\Generic HP-GL/2";
  q.Plotter::GetPrefs(s);
  EXPECT_TRUE(q.Settings().hpglPanelMacro);
  EXPECT_TRUE(q.Settings().hpglVelocity);
}

TEST_F(Prefs, AnOlderSectionIsMovedOnceAndWins) {
  WriteProfileString("Plotter\\Tavelcor Kalix", "steps per inch", "2000");
  WriteProfileInt("Plotter\\Tavelcor Kalix", "num devices", 2);
  WriteProfileInt("Plotter\\Tavelcor Kalix\\Device1", "blade index", 2);
  // Both sections hold a figure, 2000 in the older one and 1500 in the current one, so the result
  // shows which of them wins.
  WriteProfileString(kKalix, "steps per inch", "1500");
  TvcKalixPlotter p;
  CString s = "Plotter";
  p.GetPrefs(s);
  EXPECT_EQ(p.GetStepsPerInch(), 2000.0);
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0], "Detected old style registry key.  Quillomar will now convert and save to new style. \n");
  // The older keys must be gone, those of the device sections too, or the next read would move
  // them again over newer settings.
  EXPECT_TRUE(profile->GetKeys("Plotter\\Tavelcor Kalix").empty());
  EXPECT_FALSE(profile->HasKey("Plotter\\Tavelcor Kalix\\Device1", "blade index"));
  EXPECT_EQ(GetProfileString(kKalix, "steps per inch", ""), CString("2000"));
  EXPECT_EQ(GetProfileInt("Plotter\\Tavelcor Kalix-Dorvan\\Device1", "blade index", -1), 2);

  // This plotter finds nothing left to move, so the message count stays at one and the figure
  // comes from the current section.
  TvcKalixPlotter again;
  again.GetPrefs(s);
  EXPECT_EQ(messages().size(), 1u);
  EXPECT_EQ(again.GetStepsPerInch(), 2000.0);
}

TEST_F(Prefs, OneDorvanSectionServesBothHostTypes) {
  TvcDorvanPlotter plus;
  plus.SetStepsPerInch(999);
  CString s = "Plotter";
  plus.SavePrefs(s);
  TvcDorvanPlotter microVelto;
  // The two objects differ in the handshake setting, yet the second reads the 999 that the first
  // saved.
  microVelto.SetNoHandshake(true);
  microVelto.GetPrefs(s);
  EXPECT_EQ(microVelto.GetStepsPerInch(), 999.0);
}

class PlotIni : public Prefs {
 protected:
  std::string Write(Plotter& p) {
    // mkstemp writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char name[] = "/tmp/plotiniXXXXXX";
    const int fd = mkstemp(name);
    // Only the name is needed, since SavePlotterSetup is given the name and not the descriptor.
    close(fd);
    // A failed expectation does not end the function, so the temporary file is still removed.
    EXPECT_EQ(p.SavePlotterSetup(name), 0);
    std::string text = ReadFile(name);
    std::remove(name);
    return text;
  }
};

TEST_F(PlotIni, NamesTheMapTypeAndPlotOrder) {
  TvcDorvanPlotter p;
  p.SetMapDeviceState(MAP_DEVICE);
  p.Settings().plotOrder = PLOT_PAUSE_AFTER_PEN;
  p.Settings().hasCutter = true;
  const std::string text = Write(p);
  // The line end is part of the search, so a value with more text after it would not match.
  EXPECT_NE(text.find("MapType : Device\r\n"), std::string::npos);
  EXPECT_NE(text.find("PlotOrder : Entire Table, Pause after Pen pass\r\n"), std::string::npos);
  EXPECT_NE(text.find("Has Cutter: true\r\n"), std::string::npos);
  EXPECT_NE(text.find("SilentLog : false\r\n"), std::string::npos);
}

// A fresh Dorvan plotter's summary, kept as a file: every label and value as written.
TEST_F(PlotIni, MatchesTheFixtureByteForByte) {
  TvcDorvanPlotter p;
  p.SetLogFileName("C:\\Jobs\\table.log");
  // The path is relative, so the test depends on the working directory. Changing a label, an order
  // or a default in the summary means changing this file with it.
  EXPECT_EQ(Write(p), ReadFile("data/plot.ini"));
}

TEST_F(PlotIni, AFileThatCannotBeMadeAnswersMinusOne) {
  TvcDorvanPlotter p;
  // The folder does not exist, so the file cannot be created in it.
  EXPECT_EQ(p.SavePlotterSetup("/nonexistent-folder/Plot.ini"), -1);
}

}  // namespace

}  // namespace test_prefs
