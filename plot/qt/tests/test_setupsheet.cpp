// The Plotter Setup sheet offscreen, opened the way the program's "Plotter Setup..."
// command opens it (the facade's PlotterSetupDialog) and driven through its controls:
// fields typed and left, boxes clicked, the plotter type chosen from its list, heads
// chosen by their tabs.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QTabBar>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>

#include "controls/tests/controlsupport.h"
#include "model/task.h"
#include "model/units.h"
#include "platform/filedialog.h"
#include "plot/blades.h"
#include "plot/eplotter.h"
#include "plot/gerbernc.h"
#include "plot/hpgl2.h"
#include "plot/plotter.h"
#include "plot/qt/setupconfig.h"
#include "plot/qt/setupdevices.h"
#include "plot/qt/setupoptions.h"
#include "plot/qt/setupsheet.h"
#include "plotqtsupport.h"

namespace test_setupsheet {
namespace {

using controltest::Click;
using controltest::Enabled;
using controltest::Enter;
using controltest::Text;

// Page indexes in the order PlotterSettingsDlg::AddPages adds the pages. Show passes them to
// SetActivePage, so the two orders have to change together.
enum { kConfig, kOptions, kDevices, kSpeeds, kTableSize };

// Read as binary so that a check can match CR LF exactly. A file that cannot be opened gives an
// empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Picks an entry of a drop-down list as a person does: the list closes on it.
void Choose(CWidgetWnd& page, int id, int index) {
  auto* combo = qobject_cast<QComboBox*>(page.FindChildById(id));
  ASSERT_NE(combo, nullptr);
  // Setting the index from code does not make Qt emit activated, which it keeps for a choice by
  // the user, so the signal is emitted by hand afterwards.
  combo->setCurrentIndex(index);
  emit combo->activated(index);
}

QTabBar* Tabs(CWidgetWnd& page) {
  QWidget* area = page.FindChildById(BladeOptsDlg::IDC_TABS);
  return area ? area->findChild<QTabBar*>() : nullptr;
}

// Keeps the trailing slash. For a name without any slash npos + 1 wraps to 0 and the result is
// empty.
std::string FolderOfLast(const std::string& path) { return path.substr(0, path.find_last_of('/') + 1); }

// Asks isHidden because isVisible would also be false while a parent is not on screen. The control
// has to exist on the page, since the pointer is used unchecked.
bool Visible(CWidgetWnd& page, int id) { return !page.FindChildById(id)->isHidden(); }

// Every test starts from a fresh profile, a temporary folder, inches as the unit and a facade that
// has loaded its preferences. A test then sets up the plotter or the profile, drives the sheet in
// Run, and compares three places: the controls, the live plotter and the stored profile.
class SetupSheet : public plotqt::PlotWindowTest {
 protected:
  void SetUp() override {
    PlotWindowTest::SetUp();
    // The unit type is shared by the whole program, so a test that switches to millimetres would
    // change the ones after it unless TearDown puts the old value back.
    savedUnits = CTaskManager::Units.m_nType;
    CTaskManager::Units.m_nType = CUnits::INCHES;
    char dir[] = "/tmp/setupsheetXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    folder = dir;
    // The summary "Plot.ini" goes beside the log file, or here without a log folder.
    WriteProfileString("Settings", "MainDir", folder.c_str());
    facade.GetPrefs();
    ASSERT_NE(facade.GetPlotter(), nullptr);
  }
  void TearDown() override {
    CTaskManager::Units.m_nType = savedUnits;
    // A dialog, message box or file dialog counted as unexpected fails the test here, even when
    // its own checks all passed.
    EXPECT_EQ(modals.unexpected, 0);
    EXPECT_EQ(boxes.unexpected, 0);
    EXPECT_EQ(files.unexpected, 0);
    std::system(("rm -rf '" + folder + "'").c_str());
    PlotWindowTest::TearDown();
  }

  // Looked up on each call because choosing another type replaces the plotter. A reference taken
  // before that would refer to the old one.
  Plotter& P() { return *facade.GetPlotter(); }

  // The sheet through the program's Setup command; script drives it.
  int Run(std::function<void(PlotterSettingsDlg&)> script) {
    // The script is queued first because PlotterSetupDialog returns only once the sheet has ended.
    // Each script therefore finishes with a click on OK or Cancel, and that button's id is what
    // Run returns.
    modals.Then([script](CWidgetWnd& d) {
      auto* sheet = dynamic_cast<PlotterSettingsDlg*>(&d);
      ASSERT_NE(sheet, nullptr);
      script(*sheet);
    });
    return facade.PlotterSetupDialog(nullptr);
  }
  // Page has to be the class that sits at index. The reference is for use inside the script only,
  // as the pages belong to a sheet that is gone once Run returns.
  template <class Page>
  static Page& Show(PlotterSettingsDlg& sheet, int index) {
    EXPECT_TRUE(sheet.SetActivePage(index));
    auto* page = dynamic_cast<Page*>(sheet.GetActivePage());
    EXPECT_NE(page, nullptr);
    return *page;
  }
  // Head 0 the pen, then one head per blade.
  void SetHeads(std::initializer_list<BLADE_TYPE> blades) {
    DeviceArray& d = P().GetDevices();
    while (d.GetSize() > 1) d.RemoveLast();
    for (BLADE_TYPE b : blades) {
      // The array's size before the addition is the new head's id, so id and index agree: two
      // blades after the pen become heads 1 and 2 in an array of three.
      auto head = std::make_unique<Device>(d.GetSize());
      head->m_nBladeIndex = b;
      d.Add(std::move(head));
    }
  }

  int savedUnits = 0;
  std::string folder;
  EPlotter facade;
  qt::ScriptedModals modals;
  platform::ScriptedMessageBoxes boxes;
  platform::ScriptedFileDialogs files;
};

TEST_F(SetupSheet, TheProgramsSetupCommandOpensTheSheetAndOkStoresItWithItsSummary) {
  // The facade reaches the sheet through this hook, which has to be set before the command can
  // open anything. The base fixture's SetUp calls InstallPlotWindows for that.
  ASSERT_TRUE(EPlotter::RunSetupSheet);
  // The log's folder is where the summary is written, so this name decides where the test finds
  // Plot.ini at the end.
  P().SetLogFileName((folder + "/cut.log").c_str());
  std::string caption;
  int pages = 0;
  EXPECT_EQ(Run([&](PlotterSettingsDlg& s) {
              CString t;
              s.GetWindowText(t);
              caption = t.str();
              pages = s.GetPageCount();
              EXPECT_FALSE(Visible(s, IDHELP));
              auto& config = Show<PlotterConfigDlg>(s, kConfig);
              EXPECT_EQ(Text(config, 1001), "Tavelcor Dorvan Plus");
              Enter(config, 1048, "50");
              qt::ClickButton(s, IDOK);
            }),
            IDOK);
  EXPECT_EQ(caption, "Plotter Setup");
  EXPECT_EQ(pages, 5);
  EXPECT_EQ(P().GetOutputScale(), 50);
  EXPECT_EQ(GetProfileString("Plotter\\Tavelcor Dorvan Plus", "scale factor", ""), CString("50"));
  EXPECT_NE(ReadFile(folder + "/Plot.ini").find("Scale : 50\r\n"), std::string::npos);
}

TEST_F(SetupSheet, ConfigFieldsKeepTheRangeTheSettingsAreReadBackWith) {
  // The rows run in turn on one open page, so the last row for each control gives what OK stores:
  // 1270.5 steps per inch and a scale of 75. The rows before them show the limits, 100 to 3000 for
  // the steps and 5 to 100 for the scale.
  struct Case {
    int id;
    const char* typed;
    const char* shown;
  } cases[] = {
      {1035, "5", "100"},  // steps per inch below what the settings read back
      {1035, "5000", "3000"},
      {1035, "1270.5", "1270.5"},
      {1048, "150", "100.00"},
      {1048, "2", "5.00"},
      {1048, "75", "75.00"},
  };
  EXPECT_EQ(Run([&](PlotterSettingsDlg& s) {
              auto& config = Show<PlotterConfigDlg>(s, kConfig);
              for (const Case& c : cases) {
                Enter(config, c.id, c.typed);
                EXPECT_EQ(Text(config, c.id), c.shown) << c.id << " " << c.typed;
              }
              qt::ClickButton(s, IDOK);
            }),
            IDOK);
  // What was typed is what the next start reads.
  EPlotter next;
  // A second facade has only the profile to load from, so this checks what was stored and not what
  // the first plotter still holds in memory.
  next.GetPrefs();
  EXPECT_EQ(next.GetPlotter()->GetStepsPerInch(), 1270.5);
  EXPECT_EQ(next.GetPlotter()->GetOutputScale(), 75);

  EXPECT_EQ(Run([&](PlotterSettingsDlg& s) {
              auto& config = Show<PlotterConfigDlg>(s, kConfig);
              // This time the corrected value is the one that gets stored, so the live plotter and
              // a newly loaded one both have to say 100.
              Enter(config, 1035, "5");
              qt::ClickButton(s, IDOK);
            }),
            IDOK);
  EPlotter again;
  again.GetPrefs();
  EXPECT_EQ(P().GetStepsPerInch(), 100);
  EXPECT_EQ(again.GetPlotter()->GetStepsPerInch(), 100);
}

TEST_F(SetupSheet, ThePortChoosesTheLogSwitchesAndIsSetAtOnce) {
  P().SetPort(COMM_2);
  EXPECT_EQ(Run([&](PlotterSettingsDlg& s) {
              auto& config = Show<PlotterConfigDlg>(s, kConfig);
              EXPECT_EQ(config.IsDlgButtonChecked(1010), 1u);
              EXPECT_TRUE(Enabled(config, 1015));
              EXPECT_FALSE(Enabled(config, 921));
              // The log file port swaps the two switches: 921 can be used only with it, and 1015
              // only with the other ports.
              Click(config, 1013, true);
              EXPECT_EQ(P().GetPort(), LOG_FILE);
              EXPECT_FALSE(Enabled(config, 1015));
              EXPECT_TRUE(Enabled(config, 921));
              // Ticked while the log port makes it available, then never applied. The check for 0
              // after Cancel relies on this click.
              Click(config, 921, true);
              Click(config, 1014, true);
              EXPECT_EQ(P().GetPort(), DRIVER);
              EXPECT_TRUE(Enabled(config, 1015));
              EXPECT_FALSE(Enabled(config, 921));
              qt::ClickButton(s, IDCANCEL);
            }),
            IDCANCEL);
  // Set at once, kept after Cancel, but not stored; the hide switch waits for Apply.
  EXPECT_EQ(P().GetPort(), DRIVER);
  EXPECT_EQ(P().GetHideStatusDlgState(), 0);
  // The default of -1 coming back shows that the key was never written, although the live plotter
  // already uses the new port.
  EXPECT_EQ(GetProfileInt("Plotter\\Tavelcor Dorvan Plus", "port", -1), -1);
}

TEST_F(SetupSheet, ALogNameWithoutExtensionGetsTheHostTypesOne) {
  struct Case {
    int host;
    std::string typed;
    std::string shown;
  } cases[] = {
      {HOST_GERBER, folder + "/cuts.2024/job", folder + "/cuts.2024/job.nc"},
      {HOST_HPGL, folder + "/job", folder + "/job.plt"},
      {HOST_DORVAN_PLUS, folder + "/job", folder + "/job.log"},
      {HOST_HPGL, folder + "/job.txt", folder + "/job.txt"},
  };
  // The folder has to exist before OK, because the summary for the first case is written into it.
  ASSERT_EQ(mkdir((folder + "/cuts.2024").c_str(), 0700), 0);
  for (const Case& c : cases) {
    // Three of the cases share one folder. Without this removal a summary left by an earlier round
    // would satisfy the stat check below.
    std::remove((FolderOfLast(c.shown) + "Plot.ini").c_str());
    // SetHostType and SetupHostType together bring the facade to the case's type before the sheet
    // opens, so the page finds the right extension without a choice from the list.
    facade.SetHostType(c.host);
    facade.SetupHostType(facade.GetPlotter());
    EXPECT_EQ(Run([&](PlotterSettingsDlg& s) {
                auto& config = Show<PlotterConfigDlg>(s, kConfig);
                Enter(config, 1017, c.typed.c_str());
                EXPECT_EQ(Text(config, 1017), c.shown);
                qt::ClickButton(s, IDOK);
              }),
              IDOK);
    EXPECT_EQ(P().GetLogFileName().str(), c.shown) << c.host;
    EXPECT_EQ(P().Settings().directoryName.str(), FolderOfLast(c.shown)) << c.host;
    // The summary goes into the log's folder.
    struct stat st {};
    EXPECT_EQ(stat((FolderOfLast(c.shown) + "Plot.ini").c_str(), &st), 0) << c.host;
  }
}

TEST_F(SetupSheet, ChoosingAnotherTypeReplacesThePlotterForEveryPage) {
  // The old plotter has the pen and two heads, hence three tabs, while the new type is stored with
  // one device. The tab count alone then tells whose heads the page is showing.
  SetHeads({BLADE_ROLLING, BLADE_TANGENTIAL});
  // Stored values that differ from the old plotter's, so the Configuration page can show them only
  // by loading the new type's settings.
  WriteProfileInt("Plotter\\Generic HP-GL/2", "port", LOG_FILE);
  WriteProfileString("Plotter\\Generic HP-GL/2", "steps per inch", "1016");
  WriteProfileInt("Plotter\\Generic HP-GL/2", "num devices", 1);
  const Plotter* before = facade.GetPlotter();
  EXPECT_EQ(Run([&](PlotterSettingsDlg& s) {
              auto& devices = Show<BladeOptsDlg>(s, kDevices);
              ASSERT_NE(Tabs(devices), nullptr);
              EXPECT_EQ(Tabs(devices)->count(), 3);
              EXPECT_FALSE(Visible(devices, 945));  // HP-GL pens only for HP-GL
              auto& table = Show<TableSizeDlg>(s, kTableSize);
              // Typed before the type changes and not stored yet. It has to outlive the
              // replacement and reach the new plotter on Apply.
              Enter(table, 1033, "72");

              auto& config = Show<PlotterConfigDlg>(s, kConfig);
              // The list starts at HOST_HPGL, so entry 0 is that type. The other choices in these
              // tests count from the same base.
              Choose(config, 1001, 0);
              EXPECT_EQ(facade.GetHostType(), HOST_HPGL);
              EXPECT_NE(dynamic_cast<HpglPlotter*>(facade.GetPlotter()), nullptr);
              EXPECT_EQ(Text(config, 1035), "1016");
              EXPECT_EQ(Text(config, 917), "0");
              EXPECT_EQ(config.IsDlgButtonChecked(1013), 1u);
              EXPECT_FALSE(Enabled(config, 1015));

              // The Devices page shows the new plotter's single pen, not the old heads.
              auto& again = Show<BladeOptsDlg>(s, kDevices);
              EXPECT_EQ(Tabs(again)->count(), 1);
              EXPECT_TRUE(Visible(again, 945));
              // The field counts the heads beside the pen, so a single stored device shows as 0.
              EXPECT_EQ(Text(again, 1037), "0");

              ASSERT_TRUE(Enabled(s, ID_APPLY_NOW));
              qt::ClickButton(s, ID_APPLY_NOW);
              EXPECT_EQ(Text(s, IDCANCEL), "Close");
              EXPECT_FALSE(Enabled(s, ID_APPLY_NOW));
              // Cancel after Apply undoes nothing: the checks below still find the new type and
              // the width of 72 in the profile.
              qt::ClickButton(s, IDCANCEL);
            }),
            IDCANCEL);
  // The old pointer is only compared here, never followed, since the plotter it named has been
  // replaced.
  EXPECT_NE(facade.GetPlotter(), before);
  // The page kept what it showed and wrote it into the new plotter, and Apply stored it.
  EXPECT_EQ(P().GetTableWidth(), 72);
  EXPECT_EQ(P().GetDevices().GetSize(), 1);
  EXPECT_EQ(GetProfileInt("Plotter", "host type", 0), HOST_HPGL);
  EXPECT_EQ(GetProfileString("Plotter", "table width", ""), CString("72"));
}

TEST_F(SetupSheet, TheDevicesPageDoesNotWriteAReplacedPlottersValuesIntoTheNewOne) {
  P().SetMapDeviceState(MAP_BLADE);
  // The old plotter maps by blade, the new type is stored as mapping by device, and the page is
  // about to be set to pen. With three different values the final check can tell which of them
  // won.
  WriteProfileInt("Plotter\\Generic Brellis", "map cut types", MAP_DEVICE);
  EXPECT_EQ(Run([&](PlotterSettingsDlg& s) {
              // Both clicks are edits to the old plotter's own values. Once it is replaced they
              // are dropped, and OK leaves the new plotter's mapping and its enabled plotting as
              // loaded. The table width in the test before is treated the other way and carried
              // over.
              auto& d = Show<BladeOptsDlg>(s, kDevices);
              Click(d, 973, true);
              Click(d, 921, false);
              auto& config = Show<PlotterConfigDlg>(s, kConfig);
              // Entries are in host type order from HOST_HPGL, so the difference is the entry's
              // index.
              Choose(config, 1001, HOST_BRELLIS - HOST_HPGL);
              qt::ClickButton(s, IDOK);
            }),
            IDOK);
  EXPECT_EQ(P().GetMapDeviceState(), MAP_DEVICE);
  EXPECT_TRUE(P().Settings().plotEnable);
}

TEST_F(SetupSheet, AGerberPlotterKeepsAHundredStepsPerInch) {
  // A value other than 100, so that the field can show 100 only because the new type imposes it.
  P().SetStepsPerInch(1016);
  EXPECT_EQ(Run([&](PlotterSettingsDlg& s) {
              auto& config = Show<PlotterConfigDlg>(s, kConfig);
              Choose(config, 1001, 1);
              EXPECT_NE(dynamic_cast<GerberPlotter*>(facade.GetPlotter()), nullptr);
              EXPECT_EQ(Text(config, 1035), "100");
              // 500 lies within the range other types accept, yet this type puts the field back to
              // 100.
              Enter(config, 1035, "500");
              EXPECT_EQ(Text(config, 1035), "100");
              qt::ClickButton(s, IDOK);
            }),
            IDOK);
  EXPECT_EQ(P().GetStepsPerInch(), 100);
  EXPECT_EQ(GetProfileString("Plotter\\Generic Gerber", "steps per inch", ""), CString("100"));
}

TEST_F(SetupSheet, PlotterDatSetsStepsAndHeadOffsetsAndABadFileIsSaidSo) {
  SetHeads({BLADE_ROLLING, BLADE_TANGENTIAL});
  // Not zero, so the (0, 0) expected later has to come from the import: the file names no offset
  // for head 2.
  P().GetDevices()[2]->m_Offset = point2d(7, 7);
  P().SetLogFileName((folder + "/cut.log").c_str());
  P().Settings().directoryName = (folder + "/").c_str();
  {
    std::ofstream dat(folder + "/plotter.dat", std::ios::binary);
    dat << "STEPS_INCH   1016\nCUTTER_X 1.5\n";
  }
  const std::string fifoFolder = folder + "/fifo";
  ASSERT_EQ(mkdir(fifoFolder.c_str(), 0700), 0);
  // A fifo exists and has the right name but is not a regular file, which separates "not a setup
  // file" from "could not open".
  ASSERT_EQ(mkfifo((fifoFolder + "/plotter.dat").c_str(), 0600), 0);
  // One answer for each of the two refused imports. The successful import before them shows no
  // box.
  boxes.Answer(IDOK).Answer(IDOK);
  EXPECT_EQ(Run([&](PlotterSettingsDlg& s) {
              auto& config = Show<PlotterConfigDlg>(s, kConfig);
              EXPECT_EQ(Text(config, 2005), "Import Plotter.Dat");
              qt::ClickButton(config, 2005);
              EXPECT_EQ(Text(config, 1035), "1016");
              EXPECT_EQ(P().GetStepsPerInch(), 1016);
              EXPECT_EQ(P().GetDevices()[1]->m_Offset, point2d(1.5, 0));
              EXPECT_EQ(P().GetDevices()[2]->m_Offset, point2d(0, 0));
              EXPECT_TRUE(boxes.shown.empty());

              // A fifo in its place would wait for a writer for ever: refused, and said.
              P().SetStepsPerInch(500);
              // Typing a log name also moves the folder the import reads from. This one holds the
              // fifo, and the "none" folder used next does not exist.
              Enter(config, 1017, (fifoFolder + "/cut.log").c_str());
              qt::ClickButton(config, 2005);
              ASSERT_EQ(boxes.shown.size(), 1u);
              EXPECT_NE(boxes.LastText().find("is not a plotter setup file"), std::string::npos);
              Enter(config, 1017, (folder + "/none/cut.log").c_str());
              qt::ClickButton(config, 2005);
              ASSERT_EQ(boxes.shown.size(), 2u);
              EXPECT_NE(boxes.LastText().find("Could not open"), std::string::npos);
              // Both refused imports left the 500 set just before them, not the 1016 of the first
              // import.
              EXPECT_EQ(P().GetStepsPerInch(), 500);
              qt::ClickButton(s, IDCANCEL);
            }),
            IDCANCEL);
}

TEST_F(SetupSheet, BrowseTakesTheFolderAndKeepsTheFileName) {
  P().SetLogFileName("/old/place/cut.log");
  // Only the folder of the chosen file matters: anything.txt is dropped and cut.log is kept.
  files.Choose((folder + "/anything.txt").c_str());
  EXPECT_EQ(Run([&](PlotterSettingsDlg& s) {
              auto& config = Show<PlotterConfigDlg>(s, kConfig);
              qt::ClickButton(config, 1018);
              EXPECT_EQ(Text(config, 1017), folder + "/cut.log");
              qt::ClickButton(s, IDCANCEL);
            }),
            IDCANCEL);
  ASSERT_EQ(files.shown.size(), 1u);
  EXPECT_EQ(files.shown[0].title, CString("Browse for Plotter LogFile Directory"));
  // The new folder went into the plotter as soon as it was chosen, so it is still there after
  // Cancel.
  EXPECT_EQ(P().GetLogFileName().str(), folder + "/cut.log");
  EXPECT_EQ(P().Settings().directoryName.str(), folder + "/");
}

TEST_F(SetupSheet, TheToolMapNamesToolAndHeadForEachMapType) {
  SetHeads({BLADE_ROLLING, BLADE_TANGENTIAL});
  P().SetMapDeviceState(MAP_BLADE);
  EXPECT_EQ(Run([&](PlotterSettingsDlg& s) {
              auto& d = Show<BladeOptsDlg>(s, kDevices);
              // Reads the table afresh on each call. Odd ids hold the tool and even ids its head,
              // for Plot, Cut 1, Cut 2, Punch and Notch in turn; 903 and 904, for example, give
              // "Rolling Blade/Device 1; ".
              auto table = [&d] {
                std::string t;
                for (int id = 901; id <= 910; ++id) t += Text(d, id) + (id % 2 ? "/" : "; ");
                return t;
              };
              EXPECT_EQ(table(),
                        "Pen/Pen; Rolling Blade/Device 1; Tangential Blade/Device 2; "
                        "Rolling Blade/Device 1; Rolling Blade/Device 1; ");
              EXPECT_TRUE(Enabled(d, 927));   // a tangential head
              EXPECT_FALSE(Enabled(d, 928));  // no notch tool
              // Mapping to the pen overrides each row and switches the tool options off, though
              // the heads themselves keep their blades.
              Click(d, 973, true);
              EXPECT_EQ(table(), "Pen/Pen; Pen/Pen; Pen/Pen; Pen/Pen; Pen/Pen; ");
              EXPECT_FALSE(Enabled(d, 927));
              EXPECT_FALSE(Enabled(d, 942));
              // A notch tool on head 2 serves the Notch row by blade.
              Click(d, 971, true);
              // Tab numbers equal head numbers, with the pen on tab 0, so this is head 2.
              Tabs(d)->setCurrentIndex(2);
              Choose(d, 1009, BLADE_NOTCH);
              EXPECT_EQ(P().GetDevices()[2]->m_nBladeIndex, BLADE_NOTCH);
              // This control belongs to the notch tool: it appears once head 2 carries one and is
              // hidden again on head 1.
              EXPECT_TRUE(Visible(d, 946));
              EXPECT_EQ(Text(d, 909) + "/" + Text(d, 910), "Notch/Device 2");
              EXPECT_TRUE(Enabled(d, 928));
              // Head 1 carries only a knife.
              Tabs(d)->setCurrentIndex(1);
              EXPECT_EQ(qobject_cast<QComboBox*>(d.FindChildById(1009))->count(), 2);
              EXPECT_FALSE(Visible(d, 946));
              qt::ClickButton(s, IDOK);
            }),
            IDOK);
  EXPECT_EQ(P().GetMapDeviceState(), MAP_BLADE);
}

TEST_F(SetupSheet, HeadFieldsAreTypedInTheUsersUnitAndGoIntoTheHeadAtOnce) {
  CTaskManager::Units.m_nType = CUnits::MILLIMETERS;
  SetHeads({BLADE_ROLLING, BLADE_TANGENTIAL});
  EXPECT_EQ(Run([&](PlotterSettingsDlg& s) {
              auto& d = Show<BladeOptsDlg>(s, kDevices);
              EXPECT_EQ(Text(d, 341), "mm");
              EXPECT_FALSE(Enabled(d, 1050));  // the pen sits where it is
              EXPECT_TRUE(Visible(d, 1047));
              Tabs(d)->setCurrentIndex(1);
              EXPECT_TRUE(Enabled(d, 1050));
              // 25.4 mm is one inch. The head stores inches and the field goes on showing
              // millimetres, so the conversion is checked in both directions.
              Enter(d, 1050, "25.4");
              EXPECT_NEAR(P().GetDevices()[1]->m_Offset.x, 1.0, 1e-6);  // the unit's own factor
              EXPECT_EQ(Text(d, 1050), "25.4");
              // 1000 mm is about 39.4 inches, past the limit, so exactly 20 is stored.
              Enter(d, 1049, "1000");  // 20 inches at most
              EXPECT_EQ(P().GetDevices()[1]->m_Offset.y, 20.0);
              Click(d, 931, true);
              EXPECT_TRUE(Enabled(d, 1069));
              // -12.7 mm is half an inch, twice what is allowed, and becomes -0.25. The field can
              // be used only after the click on 931.
              Enter(d, 1069, "-12.7");  // a quarter inch shorter at most
              EXPECT_EQ(P().GetDevices()[1]->m_nOverUnderCutState, 1);
              EXPECT_EQ(P().GetDevices()[1]->m_dOverUnderCut, -0.25);
              // The fields are shared by all heads and reloaded for the chosen tab. Going to head
              // 2 and back shows that head 1's offset is kept in the head and not just in the
              // field.
              Tabs(d)->setCurrentIndex(2);
              EXPECT_EQ(Text(d, 1050), "0");
              Tabs(d)->setCurrentIndex(1);
              EXPECT_EQ(Text(d, 1050), "25.4");
              qt::ClickButton(s, IDCANCEL);
            }),
            IDCANCEL);
}

TEST_F(SetupSheet, TheHpglPenIsHeldToTenPens) {
  facade.SetHostType(HOST_HPGL);
  facade.SetupHostType(facade.GetPlotter());
  SetHeads({BLADE_ROLLING});
  EXPECT_EQ(Run([&](PlotterSettingsDlg& s) {
              auto& d = Show<BladeOptsDlg>(s, kDevices);
              Tabs(d)->setCurrentIndex(1);
              // Pen numbers run from 1 to 10: 0 is raised to 1, and 15 is lowered to 10 both in
              // the field and in the head.
              Enter(d, 945, "0");
              EXPECT_EQ(P().GetDevices()[1]->m_nHPGLPen, 1);
              Enter(d, 945, "15");
              EXPECT_EQ(Text(d, 945), "10");
              EXPECT_EQ(P().GetDevices()[1]->m_nHPGLPen, 10);
              qt::ClickButton(s, IDCANCEL);
            }),
            IDCANCEL);
}

TEST_F(SetupSheet, FewerHeadsAndMoreAgainTakeTheStoredOnes) {
  SetHeads({BLADE_ROLLING, BLADE_TANGENTIAL, BLADE_PUNCH});
  P().SetMapDeviceState(MAP_BLADE);
  // Set in memory only. If the head came back from memory it would have (9, 9); the stored offset
  // below gives (2.5, 0).
  P().GetDevices()[3]->m_Offset = point2d(9, 9);
  // The blade differs as well, a notch tool in the profile against a punch in memory, so both
  // fields show where the head was loaded from.
  WriteProfileInt("Plotter\\Tavelcor Dorvan Plus\\Device3", "blade index", BLADE_NOTCH);
  WriteProfileString("Plotter\\Tavelcor Dorvan Plus\\Device3", "xoffset", "2.5");
  EXPECT_EQ(Run([&](PlotterSettingsDlg& s) {
              auto& d = Show<BladeOptsDlg>(s, kDevices);
              EXPECT_EQ(Text(d, 1037), "3");
              Enter(d, 1037, "1");
              // The field leaves the pen out and the array includes it, so one head makes a size
              // of 2, and three heads make 4.
              EXPECT_EQ(P().GetDevices().GetSize(), 2);
              EXPECT_EQ(Tabs(d)->count(), 2);
              // The tangential head went with the others, so the Cut 2 row falls back to the
              // rolling blade at once.
              EXPECT_EQ(Text(d, 905) + "/" + Text(d, 906), "Rolling Blade/Device 1");
              Enter(d, 1037, "3");
              ASSERT_EQ(P().GetDevices().GetSize(), 4);
              EXPECT_EQ(Tabs(d)->count(), 4);
              // Nothing stored for head 2: defaults; head 3 as stored, not as it was.
              EXPECT_EQ(P().GetDevices()[2]->m_nBladeIndex, BLADE_ROLLING);
              EXPECT_EQ(P().GetDevices()[3]->m_nBladeIndex, BLADE_NOTCH);
              EXPECT_EQ(P().GetDevices()[3]->m_Offset, point2d(2.5, 0));
              // Three heads beside the pen are the most the page accepts, so 7 is brought down to
              // 3.
              Enter(d, 1037, "7");
              EXPECT_EQ(Text(d, 1037), "3");
              qt::ClickButton(s, IDOK);
            }),
            IDOK);
  // The stored number counts the pen too, hence 4 where the page shows 3.
  EXPECT_EQ(GetProfileInt("Plotter\\Tavelcor Dorvan Plus", "num devices", 0), 4);
}

TEST_F(SetupSheet, NotchesNeedACutTypeEnabled) {
  EXPECT_EQ(Run([&](PlotterSettingsDlg& s) {
              auto& d = Show<BladeOptsDlg>(s, kDevices);
              EXPECT_TRUE(Enabled(d, 925));
              // With one cut type off the notch box stays available, as the other can still take
              // notches. It is disabled only once both are off.
              Click(d, 922, false);
              EXPECT_TRUE(Enabled(d, 925));
              Click(d, 923, false);
              EXPECT_FALSE(Enabled(d, 925));
              // The disabled box keeps its tick, yet notches are stored as off below. What gets
              // saved therefore depends on the cut types and not on the tick alone.
              EXPECT_EQ(d.IsDlgButtonChecked(925), 1u);
              qt::ClickButton(s, IDOK);
            }),
            IDOK);
  EXPECT_FALSE(P().Settings().cut1Enable);
  EXPECT_FALSE(P().Settings().cut2Enable);
  EXPECT_FALSE(P().Settings().notchEnable);
  EXPECT_EQ(GetProfileInt("Plotter\\Tavelcor Dorvan Plus", "enable notch types", -1), 0);
}

TEST_F(SetupSheet, OptionsCutOffOneSideOnlyAndShowTheLastPlotOrder) {
  P().Settings().plotOrder = 5;
  // Starting with the left side set leaves the right one disabled. The left box has to be cleared
  // before the right can be clicked, which is why the clicks below come in that order.
  P().Settings().cutOffLeft = true;
  EXPECT_EQ(Run([&](PlotterSettingsDlg& s) {
              auto& o = Show<PlotOptionsDlg>(s, kOptions);
              EXPECT_EQ(o.IsDlgButtonChecked(973), 1u);
              EXPECT_FALSE(Enabled(o, 1020));
              Click(o, 1019, false);
              EXPECT_TRUE(Enabled(o, 1020));
              Click(o, 1020, true);
              EXPECT_EQ(o.IsDlgButtonChecked(1019), 0u);
              EXPECT_FALSE(Enabled(o, 1019));
              Click(o, 972, true);
              Click(o, 1013, true);
              qt::ClickButton(s, IDOK);
            }),
            IDOK);
  EXPECT_FALSE(P().GetCutOffLeftState());
  EXPECT_TRUE(P().GetCutOffRightState());
  EXPECT_EQ(P().GetPlotOrderState(), PLOT_AND_CUT);
  EXPECT_TRUE(P().GetHomeState());
}

TEST_F(SetupSheet, SpeedsAreLimitedUnlessUnlimited) {
  EXPECT_EQ(Run([&](PlotterSettingsDlg& s) {
              auto& sp = Show<SpeedsDlg>(s, kSpeeds);
              struct Case {
                int id;
                const char* typed;
                // Expected after leaving the field: 1040 is held between 5 and 40, 1041 to 5 at
                // most and 1042 to 200 at most. The 120 in the last row is inside its range and is
                // only given two decimals.
                const char* shown;
              } limited[] = {{1040, "55", "40.00"}, {1040, "2", "5.00"}, {1041, "9", "5.00"},
                             {1042, "250", "200.00"}, {1042, "120", "120.00"}};
              for (const Case& c : limited) {
                Enter(sp, c.id, c.typed);
                EXPECT_EQ(Text(sp, c.id), c.shown) << c.id << " " << c.typed;
              }
              // Lifts the upper limits, so 55 stays where it became 40 before. The lower end still
              // holds, and 0 becomes 1.
              Click(sp, 1044, true);
              Enter(sp, 1040, "55");
              EXPECT_EQ(Text(sp, 1040), "55.00");
              Enter(sp, 1042, "300");
              Enter(sp, 1041, "0");  // still no speed of nothing
              EXPECT_EQ(Text(sp, 1041), "1.00");
              // Clearing the box limits the values already in the fields, without any new typing:
              // 55 drops to 40 and 300 to 200.
              Click(sp, 1044, false);
              EXPECT_EQ(Text(sp, 1040), "40.00");
              EXPECT_EQ(Text(sp, 1042), "200.00");
              qt::ClickButton(s, IDOK);
            }),
            IDOK);
  EXPECT_EQ(P().GetMaxCurveVelocity(), 40);
  EXPECT_EQ(P().GetMaxAcceleration(), 200);
  // 1 lies within the limited range too, so it passes through the clearing of the box unchanged.
  EXPECT_EQ(P().GetMaxTextVelocity(), 1);
  EXPECT_FALSE(P().Settings().unlimitedSpeeds);
}

TEST_F(SetupSheet, ALongerWorkingLengthFramesTheTableAndFramingCannotBeCleared) {
  // A single answer for the single refusal expected. The size check after the sheet closes makes
  // sure no other edit brought up a box.
  boxes.Answer(IDOK);
  EXPECT_EQ(Run([&](PlotterSettingsDlg& s) {
              auto& t = Show<TableSizeDlg>(s, kTableSize);
              EXPECT_EQ(t.IsDlgButtonChecked(1022), 0u);
              // 200 is longer than the actual length of 144, so framing comes on by itself with
              // the largest distance, 144 - 2 = 142.
              Enter(t, 1035, "200");
              EXPECT_EQ(t.IsDlgButtonChecked(1022), 1u);
              EXPECT_EQ(Text(t, 1024), "142");
              EXPECT_EQ(Text(t, 1025), "Max Frame Distance is 142 In");
              // The click is refused while 200 is still longer than the table. A message is shown
              // and the tick is put back.
              Click(t, 1022, false);
              EXPECT_EQ(boxes.LastText(), "You can't disable Framing while Working Length is longer than Actual Length");
              EXPECT_EQ(t.IsDlgButtonChecked(1022), 1u);
              Enter(t, 1024, "5");  // shorter than a foot is read back as a foot
              EXPECT_EQ(Text(t, 1024), "12");
              Enter(t, 1026, "10");
              EXPECT_EQ(Text(t, 1026), "6.00");
              // The actual length has a minimum of 36, which brings the largest frame distance
              // down to 34. The frame of 12 entered before still fits and stays as it is.
              Enter(t, 1034, "10");
              EXPECT_EQ(Text(t, 1034), "36.00");
              EXPECT_EQ(Text(t, 1025), "Max Frame Distance is 34 In");
              qt::ClickButton(s, IDOK);
            }),
            IDOK);
  EXPECT_EQ(boxes.shown.size(), 1u);
  EXPECT_TRUE(P().Settings().framing);
  EXPECT_EQ(P().GetWorkingLength(), 200);
  EXPECT_EQ(P().GetTableLength(), 36);
  EXPECT_EQ(P().Settings().frameLength, 12);
  EXPECT_EQ(P().Settings().alignLineLength, 6);
}

TEST_F(SetupSheet, FieldsLeftUntouchedKeepTheirInchesExactly) {
  // The sheet shows millimetres while the plotter keeps inches, so writing back the rounded text
  // of an untouched field would alter the value.
  CTaskManager::Units.m_nType = CUnits::MILLIMETERS;
  SetHeads({BLADE_ROLLING});
  // More digits than a millimetre field shows, so a trip through the text could not give the same
  // number back.
  P().GetDevices()[1]->m_Offset = point2d(1.23456789, 0.1);
  EXPECT_EQ(Run([&](PlotterSettingsDlg& s) {
              auto& t = Show<TableSizeDlg>(s, kTableSize);
              EXPECT_EQ(Text(t, 1035), "3657.60");
              auto& d = Show<BladeOptsDlg>(s, kDevices);
              // Leaving a head's tab is a point where its fields could be written back. Going
              // there and back without typing has to leave the offset alone.
              Tabs(d)->setCurrentIndex(1);
              Tabs(d)->setCurrentIndex(0);
              Show<TableSizeDlg>(s, kTableSize);
              qt::ClickButton(s, IDOK);
            }),
            IDOK);
  // Compared exactly, with no tolerance, because an untouched value may not be off by even the
  // last digit. The width and the offset below are held to the same rule.
  EXPECT_EQ(P().GetWorkingLength(), 144.0);
  EXPECT_EQ(P().GetTableWidth(), 60.0);
  EXPECT_EQ(P().GetDevices()[1]->m_Offset, point2d(1.23456789, 0.1));
}

}  // namespace

}  // namespace test_setupsheet
