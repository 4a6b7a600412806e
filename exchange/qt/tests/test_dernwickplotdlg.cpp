// The Dernwick plot dialog on the simulated device: the lamps, line and texts it shows,
// the stream Plot sends, what an off-line, silent or missing device and a bad spool
// file give, Cancel within a second, and the device status dialog.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProgressBar>
#include <QTimer>

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "exchange/lumerinport.h"
#include "exchange/qt/dernwickplotdlg.h"
#include "exchange/qt/devicestatusdlg.h"
#include "platform/devio.h"
#include "platform/hooks.h"
#include "platform/lumerindrivers.h"
#include "platform/msgbox.h"
#include "platform/qt/tests/qttestsupport.h"

namespace test_dernwickplotdlg {
namespace {

using D = CDernwickPlotDlg;
using Clock = std::chrono::steady_clock;

// Gives each test a freshly reset simulated device, a directory of its own and scripted message
// boxes. Run opens the dialog and plays a script inside it; Plot, Lamps, Text and Enabled are the
// steps and looks those scripts use.
class PlotDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    // The calibration time is static and shared by all ports, so the old value is kept here and
    // put back in TearDown for the tests that follow.
    calibration = CLumerinPort::s_CalibrationMs;
    CLumerinPort::s_CalibrationMs = 5;
    InstallSimulatedLumerin().Reset();
    // Process id and test name together keep test processes running side by side out of each
    // other's files.
    dir = std::filesystem::temp_directory_path() /
          ("qm_dernwick_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    CLumerinPort::s_CalibrationMs = calibration;
    InstallSimulatedLumerin().Reset();
    std::filesystem::remove_all(dir);
  }
  LumerinSimDevice& Device() { return SimulatedLumerinDevice(); }

  // A spool file: the header with that signature, then the data.
  std::string Spool(DWORD signature, const std::vector<BYTE>& data) {
    // The path is fixed, so a second call within one test replaces the first file.
    const std::string path = (dir / "tavelcor.og").string();
    // Seven DWORDs, 28 bytes, with the data directly behind them.
    const DWORD header[7] = {signature, 1, 1, 0, 0, 0, 0};
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(header), sizeof header);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    return path;
  }
  std::string Settings(const std::string& text) {
    const std::string path = (dir / "Lumerin Tools.INI").string();
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // the path is returned.
    std::ofstream(path) << text;
    return path;
  }
  // Opens the dialog on the files, runs the script on it, and answers what DoModal gave.
  INT_PTR Run(const std::string& spool, const std::function<void(D&)>& script, const std::string& settings = "") {
    qt::ScriptedModals modals;
    // The script must be queued before DoModal, which does not return until the dialog closes. The
    // cast to a reference throws if some other window turns up.
    modals.Then([&](CWidgetWnd& w) { script(dynamic_cast<D&>(w)); });
    D dialog;
    dialog.m_SpoolFile = spool;
    dialog.m_SettingsFile = settings;
    const INT_PTR r = dialog.DoModal();
    EXPECT_EQ(modals.unexpected, 0);
    EXPECT_FALSE(dialog.IsDeviceOpened()) << "closing the dialog closes the device";
    return r;
  }
  // The control is used without a check, so the id must belong to the window given.
  static std::string Text(CWidgetWnd& d, int id) { return d.GetDlgItem(id)->GetWindowTextString().str(); }
  static bool Enabled(CWidgetWnd& d, int id) { return d.GetDlgItem(id)->IsWindowEnabled() != FALSE; }
  // Presses Plot and waits for the sending to end.
  static void Plot(D& d) {
    // The click only starts the job on the worker. The event loop has to run until the end of the
    // job is handled, and this is what makes the dialog idle again.
    qt::ClickButton(d, IDOK);
    EXPECT_TRUE(qttest::RunUntil([&] { return d.IsIdle(); }));
  }
  // The bitmaps of the five lamps, Power to Ink Fault.
  static std::vector<UINT> Lamps(D& d) {
    std::vector<UINT> out;
    // Relies on the five lamp ids being consecutive, in the order Power, Ready, On-line, Error,
    // Ink Fault.
    for (int id = D::IDC_POWER; id <= D::IDC_INK_FAULT; ++id) out.push_back(d.PictureOf(id));
    return out;
  }

  std::filesystem::path dir;
  platform::ScriptedMessageBoxes boxes;
  DWORD calibration = 0;
};

// The values run from 0 to 0x7D, so 0x7E, the '~' that opens the start blocks, never occurs in the
// data. Byte 10, for example, is 130 % 126 = 4.
std::vector<BYTE> Data(std::size_t n) {
  std::vector<BYTE> b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<BYTE>(i * 13 % 0x7E);
  return b;
}

constexpr UINT kLit = D::IDB_LAMP_LIT, kDark = D::IDB_LAMP_DARK, kWarn = D::IDB_WARNING_LIT;

}  // namespace

TEST_F(PlotDialog, OnLineItShowsTheDeviceAndSendsTheStartBlocksThenTheSpoolIn512s) {
  // Both signatures are accepted; they differ in the compression asked of the device, 1 for 194
  // and 0 for 192.
  for (const DWORD signature : {194u, 192u}) {
    // Clears the blocks and calls recorded in the previous round, which would otherwise be counted
    // again below.
    Device().Reset();
    const std::vector<BYTE> data = Data(1000);
    const std::string spool = Spool(signature, data);
    EXPECT_EQ(Run(spool,
                  [&](D& d) {
                    ASSERT_TRUE(d.IsDeviceOpened());
                    EXPECT_EQ(d.GetWindowTextString().str(), "Plot to Dernwick Plotter");
                    EXPECT_EQ(Lamps(d), (std::vector<UINT>{kLit, kLit, kLit, kDark, kDark}));
                    EXPECT_EQ(d.PictureOf(D::IDC_LINE_PICTURE), D::IDB_LINE_ON);
                    EXPECT_EQ(Text(d, D::IDC_LINE_STATUS), "Line ");
                    EXPECT_EQ(Text(d, D::IDC_MODEL), "Dernwick DJ-510");
                    EXPECT_EQ(Text(d, D::IDC_REVISION), "v5.10 r2 p7");
                    EXPECT_EQ(Text(d, D::IDC_MEMORY), "Mem: 1048576");
                    EXPECT_TRUE(Enabled(d, D::IDC_REVISION));
                    // The data alone; the 28 bytes of header are not counted.
                    EXPECT_EQ(d.GetSpoolBytes(), 1000u);
                    Plot(d);
                    EXPECT_EQ(Text(d, D::IDC_LINE_STATUS), "Line ");
                    EXPECT_TRUE(d.IsOnLine());
                    qt::ClickButton(d, IDCANCEL);
                  }),
              IDCANCEL);
    // The start blocks are "~I" with 2 bytes and "~Z0000512" with 9; the 1000 bytes of data then
    // go as 512 and 488.
    EXPECT_EQ(Device().BlockSizes(), (std::vector<std::size_t>{2, 9, 512, 488})) << signature;
    std::vector<BYTE> want = {'~', 'I', '~', 'Z', '0', '0', '0', '0', '5', '1', '2'};
    want.insert(want.end(), data.begin(), data.end());
    EXPECT_EQ(Device().Received(), want);
    EXPECT_EQ(Device().CompressionCalls(), std::vector<LONG>{signature == 194 ? 1 : 0});
    EXPECT_EQ(OpenDeviceHandles("LUMERIN.VXD"), 0);
  }
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(PlotDialog, OffLineOnlyTheErrorLampIsLitAndPlotSendsNothing) {
  Device().SetFault(LumerinSimDevice::Fault::offLine);
  // The answer is queued ahead because the box comes up inside the Plot step, where the script
  // could not reply to it.
  boxes.Answer(IDOK);
  Run(Spool(194, Data(1000)), [&](D& d) {
    EXPECT_EQ(Lamps(d), (std::vector<UINT>{kDark, kDark, kDark, kWarn, kDark}));
    EXPECT_EQ(d.PictureOf(D::IDC_LINE_PICTURE), D::IDB_LINE_OFF);
    EXPECT_EQ(Text(d, D::IDC_MODEL), "");
    EXPECT_FALSE(Enabled(d, D::IDC_MEMORY));
    Plot(d);
    EXPECT_FALSE(d.IsOnLine());
    qt::ClickButton(d, IDCANCEL);
  });
  // Not even the start blocks may go out to a device that is off line.
  EXPECT_TRUE(Device().BlockSizes().empty());
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.LastText(), "Error writing to printer. The printer\r\nmay be turned off, or offline.");
  EXPECT_EQ(boxes.shown[0].caption.str(), "Printer Error");
}

TEST_F(PlotDialog, TheTimerFollowsTheDeviceWhileIdle) {
  Run(Spool(194, Data(10)), [&](D& d) {
    // Set while the dialog is already open and idle, so only the 125 ms refresh can bring it to
    // the lamps. The wait of 2000 ms leaves room for about 16 ticks.
    Device().SetFault(LumerinSimDevice::Fault::inkOut);
    EXPECT_TRUE(qttest::RunUntil([&] { return d.PictureOf(D::IDC_INK_FAULT) == kWarn; }, 2000));
    EXPECT_EQ(Lamps(d), (std::vector<UINT>{kLit, kDark, kLit, kWarn, kWarn}));
    // The low word, 320, comes back twice: as the number in the model name and as 3.20 in the
    // revision.
    Device().SetAnswer(13, 0x10000 | 320);
    EXPECT_TRUE(qttest::RunUntil([&] { return Text(d, D::IDC_MODEL) == "Lumerin Marker 320"; }, 2000));
    EXPECT_EQ(Text(d, D::IDC_REVISION), "v3.20 r2 p7");
    qt::ClickButton(d, IDCANCEL);
  });
}

TEST_F(PlotDialog, ADeviceThatRunsOutOfInkEndsThePlotWithTheMessageAndPlotCanBePressedAgain) {
  // Four blocks are the two start blocks and 1024 bytes of data, so the ink runs out in the middle
  // of the 5000 bytes.
  Device().SetFaultAfterBlocks(4, LumerinSimDevice::Fault::inkOut);
  boxes.Answer(IDOK);
  Run(Spool(194, Data(5000)), [&](D& d) {
    Plot(d);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].caption.str(), "Printer Error");
    EXPECT_TRUE(d.IsDeviceOpened());
    EXPECT_TRUE(Enabled(d, IDOK));
    // With the fault gone the second plot begins afresh, start blocks included, instead of going
    // on where the first stopped. That gives 1035 bytes for the first and 5011 for the second.
    Device().SetFault(LumerinSimDevice::Fault::none);
    Plot(d);
    qt::ClickButton(d, IDCANCEL);
  });
  // Two start blocks and two of data the first time, then all of it.
  EXPECT_EQ(Device().ReceivedCount(), 11u + 1024 + 11 + 5000);
}

TEST_F(PlotDialog, ASilentDeviceLeavesTheDialogAnsweringAndCancelStopsWithinASecond) {
  // The fifth block is the third of data, so the progress should stand at 3 * 512 = 1536.
  Device().SetFaultAfterBlocks(5, LumerinSimDevice::Fault::stall);
  Run(Spool(194, Data(20000)), [&](D& d) {
    // A bare click instead of Plot, whose wait for the idle state would not suit a device that has
    // gone silent.
    qt::ClickButton(d, IDOK);
    ASSERT_TRUE(qttest::RunUntil([&] { return Device().BlockSizes().size() == 5; }));
    EXPECT_FALSE(d.IsIdle());
    // The progress bar runs over the data and stands where the device stopped taking it.
    EXPECT_EQ(d.Progress().GetBar()->maximum(), 20000);
    EXPECT_TRUE(qttest::RunUntil([&] { return d.Progress().GetPos() == 3 * 512; }, 1000));
    // The event loop goes on: a zero timer of the test fires while the device is silent.
    bool fired = false;
    QTimer::singleShot(0, [&] { fired = true; });
    EXPECT_TRUE(qttest::RunUntil([&] { return fired; }, 200));
    // The click returns only when the Cancel handler is through, so the time measured includes
    // stopping the plot.
    const auto start = Clock::now();
    qt::ClickButton(d, IDCANCEL);
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1000));
  });
  EXPECT_EQ(OpenDeviceHandles("LUMERIN.VXD"), 0);
  // A plot stopped by the user is no printer error and brings up no message.
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(PlotDialog, ADeviceThatFallsSilentWhileSendingEndsTheJobWithTheMessage) {
  Device().SetFaultAfterBlocks(3, LumerinSimDevice::Fault::stall);
  boxes.Answer(IDOK);
  Run(Spool(194, Data(3000)), [&](D& d) {
    // Nobody presses Cancel here: the job has to end by itself for the wait in Plot to succeed.
    Plot(d);
    EXPECT_EQ(boxes.LastText(), "Error writing to printer. The printer\r\nmay be turned off, or offline.");
    qt::ClickButton(d, IDCANCEL);
  });
}

TEST_F(PlotDialog, AMissingOrBadSpoolFileIsSaidAndPlotIsDisabled) {
  struct Case {
    std::string spool;
    const char* message;
  };
  // The first file is never written; the second exists, but its signature 7 is neither 194 nor
  // 192.
  const Case cases[] = {
      {(dir / "missing.og").string(), "Couldn't open spooled file"},
      {Spool(7, Data(100)), "Bad spooled file signature"},
  };
  for (const Case& c : cases) {
    boxes.Answer(IDOK);
    Run(c.spool, [&](D& d) {
      EXPECT_FALSE(Enabled(d, IDOK));
      // A click on the disabled button must have no effect; the check after the loop that no block
      // was sent covers it.
      qt::ClickButton(d, IDOK);
      qt::ClickButton(d, IDCANCEL);
    });
    EXPECT_EQ(boxes.LastText(), c.message);
  }
  EXPECT_TRUE(Device().BlockSizes().empty());
}

TEST_F(PlotDialog, WithoutTheDriverOrOnNtTheDialogSaysSoAndDoesNothing) {
  struct Case {
    bool nt;
    const char* text;
    const char* caption;
  };
  const Case cases[] = {
      {false, "Failed to open printer. The device driver\r\ncould not be found or the printer failed \r\nto respond.",
       "Printer Error"},
      {true, "This version functions only under\r\nWindows 95/98.", "Unsupported Operating System"},
  };
  for (const Case& c : cases) {
    ScopedWindowsNT nt(c.nt);
    // The driver stays installed in the NT case, so there the refusal rests on the operating
    // system alone.
    if (!c.nt) RemoveSimulatedLumerin();
    boxes.Answer(IDOK);
    Run(Spool(194, Data(100)), [&](D& d) {
      EXPECT_FALSE(d.IsDeviceOpened());
      qt::ClickButton(d, IDOK);
      // Settings must not open its window without a device; Run would report it as an unexpected
      // modal.
      qt::ClickButton(d, D::IDC_SETTINGS);
      qt::ClickButton(d, IDCANCEL);
    });
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_EQ(boxes.LastText(), c.text);
    EXPECT_EQ(boxes.shown.back().caption.str(), c.caption);
    // Put back for the next case and for the device check after the loop.
    InstallSimulatedLumerin();
  }
  EXPECT_TRUE(Device().BlockSizes().empty());
}

TEST_F(PlotDialog, SettingsShowsTheRecordTheDeviceHoldsNow) {
  // KAgent, the port wait of 12 and the disabled compression come from this text. The other values
  // expected below are not set in it.
  const std::string settings = Settings("[Device]\nType=KAGENT\n[Options]\nPort Wait=12\nEnable Compression=0\n");
  // Declared outside the scripts so the texts can be compared after both windows are gone.
  std::vector<std::string> shown;
  Run(
      Spool(194, Data(10)),
      [&](D& d) {
        // Settings opens a second modal while the script of the first is still running, so it
        // needs a script queue of its own.
        qt::ScriptedModals inner;
        inner.Then([&](CWidgetWnd& s) {
          EXPECT_EQ(s.GetWindowTextString().str(), "Device Driver Status");
          // The order of the ids is the order of the expected texts below.
          for (int id : {CDeviceStatusDlg::IDC_PORT, CDeviceStatusDlg::IDC_DRIVER_TYPE,
                         CDeviceStatusDlg::IDC_PORT_DELAY_NORMAL, CDeviceStatusDlg::IDC_PORT_DELAY_STROBE,
                         CDeviceStatusDlg::IDC_PORT_WAIT, CDeviceStatusDlg::IDC_COMPRESSION,
                         CDeviceStatusDlg::IDC_BUSY_DELAY, CDeviceStatusDlg::IDC_CLOCK_DELAY,
                         CDeviceStatusDlg::IDC_COMMAND_DELAY})
            shown.push_back(Text(s, id));
          qt::ClickButton(s, IDOK);
        });
        qt::ClickButton(d, D::IDC_SETTINGS);
        EXPECT_EQ(inner.run, 1);
        qt::ClickButton(d, IDCANCEL);
      },
      settings);
  EXPECT_EQ(shown, (std::vector<std::string>{"LPT1", "KAgent", "2", "1", "12", "Disabled", "100", "4", "10"}));
}

}  // namespace test_dernwickplotdlg
