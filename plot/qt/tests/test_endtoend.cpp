// A job from the facade to the cutting-table peer on a pseudo-terminal: the serial
// control read by its Qt timer, the replies parsed on this thread, the status window
// offscreen. Every wait has a limit: a peer that stops answering is cancelled.
#include <gtest/gtest.h>

#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "links/tests/peer.h"
#include "model/material.h"
#include "model/project.h"
#include "platform/msgbox.h"
#include "platform/qt/dialog.h"
#include "plot/eplotter.h"
#include "plot/plotlist.h"
#include "plot/plotter.h"
#include "plot/qt/plotterstatusdlg.h"
#include "plot/tests/plotsupport.h"
#include "plotqtsupport.h"

namespace test_endtoend {
namespace {

using Lines = std::vector<std::string>;

Lines Split(const std::string& text, const std::string& end) {
  Lines out;
  std::size_t at = 0, next;
  while ((next = text.find(end, at)) != std::string::npos) {
    out.push_back(text.substr(at, next - at));
    at = next + end.size();
  }
  if (at < text.size()) out.push_back(text.substr(at));
  return out;
}

// True when want appears in all in this order (other lines between).
bool InOrder(const std::vector<CString>& all, const Lines& want) {
  std::size_t i = 0;
  for (const CString& l : all)
    if (i < want.size() && l.str() == want[i]) ++i;
  return i == want.size();
}

class EndToEnd : public plotqt::PlotWindowTest {
 protected:
  void SetUp() override {
    PlotWindowTest::SetUp();
    char tmpl[] = "/tmp/qm_plotjob_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    profile->WriteString("Settings", "MainDir", (dir + "/").c_str());
    profile->WriteString("Plotter", "host type", "3004");
    // The window stays after the job, for the test to read.
    profile->WriteString("Plotter", " - ", "0");
    project = std::make_unique<CProject>(false);
    auto* m = new Material;
    m->m_Name = "Denim";
    m->m_Width = 60;
    project->m_Materials.AddMaterial(m);
    project->SetCurMaterialIndex(0);
    auto* piece = plottest::Pattern("Square", {plottest::ClosedPoly({{-5, -5}, {5, -5}, {5, 5}, {-5, 5}})});
    project->m_Patterns.AddTail(piece);
    plottest::Place(*m->GetCurTable(), piece, point2d(6, -6));
  }
  void TearDown() override {
    facade.reset();
    project.reset();
    std::string cmd = "rm -rf " + dir;
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    PlotWindowTest::TearDown();
  }
  void Start(const peertest::PeerProcess& peer) {
    profile->WriteString("Serial Ports", "COM1", peer.Path().c_str());
    facade = std::make_unique<EPlotter>();
    facade->GetPrefs();
    p = facade->GetPlotter();
    ASSERT_NE(p, nullptr);
    p->SetPort(COMM_1);
    p->SetStepsPerInch(1000);
    ASSERT_EQ(facade->PlotCommand(project.get(), nullptr, PLOT_CURRENT_TABLE, nullptr), 0);
    p->WithStatus([this](PlotStatus& s) { dlg = dynamic_cast<PlotterStatusDlg*>(&s); });
    ASSERT_NE(dlg, nullptr);
    widget = dlg->GetWidget();
  }
  bool Shows(const char* line) const {
    if (widget.isNull()) return false;
    const auto lines = dlg->StatusLines();
    return std::any_of(lines.begin(), lines.end(), [line](const CString& l) { return l.str() == line; });
  }
  // Ends a job that went wrong, within its own limit.
  void CancelAndClose() {
    if (widget.isNull()) return;
    qt::ClickButton(*dlg, IDCANCEL);
    plotqt::RunUntil([&] { return !p->WorkerRunningEvent().IsSet(); }, 5000);
    if (!widget.isNull()) qt::ClickButton(*dlg, IDCANCEL);
    plotqt::RunUntil([&] { return widget.isNull(); }, 2000);
  }

  std::string dir;
  std::unique_ptr<CProject> project;
  std::unique_ptr<EPlotter> facade;
  Plotter* p = nullptr;
  PlotterStatusDlg* dlg = nullptr;
  QPointer<QWidget> widget;
  CResourceModule font{"Quillomar", {{"PLOTFONT", kPlotFont, kPlotFontSize}}, true};
};

TEST_F(EndToEnd, TheGoldenJobReachesTheCutterAndItsRepliesTheWindow) {
  peertest::PeerProcess peer({"--table", "--xy", "0,0"});
  ASSERT_TRUE(peer.Started());
  const auto began = std::chrono::steady_clock::now();
  Start(peer);
  ASSERT_NE(dlg, nullptr);
  // Someone at the window presses Start once the cutter is asked for it.
  const bool asked = plotqt::RunUntil([&] { return Shows("Wait for Start from Plotter...") && dlg->IsStartEnabled(); }, 8000);
  if (!asked) CancelAndClose();
  ASSERT_TRUE(asked);
  qt::ClickButton(*dlg, IDOK);
  const bool ended = plotqt::RunUntil(
      [&] { return !p->WorkerRunningEvent().IsSet() && Shows("Received finished signal"); }, 15000);
  if (!ended) CancelAndClose();
  ASSERT_TRUE(ended);
  EXPECT_TRUE(InOrder(dlg->StatusLines(), {"Moving...", "Finished plotting all entities.", "Reached end of table",
                                          "Waiting for finished signal...", "Received finished signal"}));
  EXPECT_TRUE(Shows("End Table"));
  EXPECT_EQ(dlg->ItemText(IDCANCEL).str(), "&Close");
  EXPECT_EQ(dlg->ItemText(1019).str(), "0.00, 0.00");
  EXPECT_FALSE(facade->GetPlotter()->IsPlotting());
  // A second job waits for this window.
  EXPECT_EQ(facade->Plot(&project->m_Materials, project->GetCurMaterial(), project->GetCurTable(), PLOT_CURRENT_TABLE), 1);
  qt::ClickButton(*dlg, IDCANCEL);
  ASSERT_TRUE(plotqt::RunUntil([&] { return widget.isNull(); }, 2000));
  EXPECT_FALSE(p->HasStatusDlg());
  EXPECT_LT(peertest::MsSince(began), 25000);

  // On the wire: the probe, then every line with CR LF LF; the job's lines are the
  // golden ones, with the position requests, the Start and the closing Cancel between.
  const std::string wire = peer.WaitReceived(1, 1000);
  ASSERT_FALSE(wire.empty());
  EXPECT_EQ(wire[0], '\n');
  EXPECT_EQ(wire.substr(wire.size() - 3), "\r\n\n");
  const Lines sent = Split(wire.substr(1), "\r\n\n");
  Lines job;
  int positions = 0;
  for (const auto& l : sent) {
    EXPECT_EQ(l.find_first_of("\r\n"), std::string::npos) << l;
    if (l == "#GetXY")
      ++positions;
    else if (l != "#Start" && l != "#Cancel")
      job.push_back(l);
  }
  EXPECT_GE(positions, 2);
  EXPECT_EQ(job, Split(plottest::ReadFile("../../tests/data/dorvan_square.log"), "\r\n"));
  // The capture holds exactly what the cutter sent.
  EXPECT_EQ(plottest::ReadFile(dir + "/FromPlot.log"), peer.Sent());
  EXPECT_NE(peer.Sent().find("ENDTABLE\r\n"), std::string::npos);
}

TEST_F(EndToEnd, ACutterThatStopsAnsweringIsCancelledWithinALimit) {
  // It answers the probe with PLOT and then says nothing more.
  peertest::PeerProcess peer({"--table", "--mute-after", "1"});
  ASSERT_TRUE(peer.Started());
  Start(peer);
  ASSERT_NE(dlg, nullptr);
  ASSERT_TRUE(plotqt::RunUntil([&] { return Shows("Wait for Start from Plotter..."); }, 8000));
  qt::ClickButton(*dlg, IDOK);
  plotqt::RunUntil([] { return false; }, 300);
  EXPECT_TRUE(p->WorkerRunningEvent().IsSet());
  const auto cancelled = std::chrono::steady_clock::now();
  qt::ClickButton(*dlg, IDCANCEL);
  // The worker ends on the cancel and closes the window itself.
  ASSERT_TRUE(plotqt::RunUntil([&] { return widget.isNull(); }, 5000));
  EXPECT_LT(peertest::MsSince(cancelled), 3000);
  EXPECT_FALSE(p->WorkerRunningEvent().IsSet());
  EXPECT_FALSE(p->HasStatusDlg());
  EXPECT_EQ(plottest::ReadFile(dir + "/FromPlot.log"), "PLOT\r\n");
  // The peer records what it reads a little after the job wrote it.
  std::string wire = peer.Received();
  for (const auto asked = std::chrono::steady_clock::now();
       wire.find("#Cancel\r\n\n") == std::string::npos && peertest::MsSince(asked) < 2000; wire = peer.Received())
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_NE(wire.find("#Cancel\r\n\n"), std::string::npos);
  EXPECT_EQ(wire.find("` Polyline"), std::string::npos);
}

// The job workers running in this process.
int Workers() {
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(e.path() / "comm");
    std::string name;
    std::getline(comm, name);
    if (name == PlotList::kWorkerName) ++n;
  }
  return n;
}

bool ReasonHas(PlotterStatusDlg* dlg, const char* text) {
  return dlg && std::string(dlg->ReasonText()).find(text) != std::string::npos;
}

TEST_F(EndToEnd, ACutterWhosePortClosesMidJobIsReportedAtOnceAndTheJobEnds) {
  peertest::PeerProcess peer({"--table"});
  ASSERT_TRUE(peer.Started());
  Start(peer);
  ASSERT_NE(dlg, nullptr);
  ASSERT_TRUE(plotqt::RunUntil([&] { return Shows("Wait for Start from Plotter..."); }, 8000));
  EXPECT_EQ(Workers(), 1);
  // The cutter goes away: its end of the line closes.
  peer.Command("quit");
  const auto gone = std::chrono::steady_clock::now();
  const bool told = plotqt::RunUntil(
      [&] { return ReasonHas(dlg, "The plotter's port was closed") && !p->WorkerRunningEvent().IsSet(); }, 3000);
  const long long took = peertest::MsSince(gone);
  const std::string reason = dlg->ReasonText().c_str();
  if (!told) CancelAndClose();
  ASSERT_TRUE(told) << reason;
  EXPECT_LT(took, 1000);
  EXPECT_FALSE(Shows("Waiting for finished signal..."));
  EXPECT_EQ(dlg->ItemText(IDCANCEL).str(), "&Close");  // the message stays for the user
  qt::ClickButton(*dlg, IDCANCEL);
  ASSERT_TRUE(plotqt::RunUntil([&] { return widget.isNull(); }, 2000));
  EXPECT_FALSE(p->HasStatusDlg());
  EXPECT_EQ(p->GetOutput(), nullptr);
  EXPECT_TRUE(plotqt::RunUntil([&] { return Workers() == 0; }, 2000)) << Workers();
}

TEST_F(EndToEnd, AnUnansweredPositionRequestIsReportedAndTheJobStaysCancellable) {
  // It answers the probe with PLOT and then says nothing more.
  peertest::PeerProcess peer({"--table", "--mute-after", "1"});
  ASSERT_TRUE(peer.Started());
  Start(peer);
  ASSERT_NE(dlg, nullptr);
  const bool told = plotqt::RunUntil([&] { return ReasonHas(dlg, "The plotter did not answer."); }, 8000);
  const std::string reason = dlg->ReasonText().c_str();
  if (!told) CancelAndClose();
  ASSERT_TRUE(told) << reason;
  // Said once, however often the job asks again.
  plotqt::RunUntil([] { return false; }, 2000);
  const std::string later = dlg->ReasonText().c_str();
  EXPECT_EQ(later.find("answer."), later.rfind("answer.")) << later;
  EXPECT_TRUE(p->WorkerRunningEvent().IsSet());
  qt::ClickButton(*dlg, IDCANCEL);
  ASSERT_TRUE(plotqt::RunUntil([&] { return widget.isNull(); }, 5000));
  EXPECT_FALSE(p->WorkerRunningEvent().IsSet());
  EXPECT_TRUE(plotqt::RunUntil([&] { return Workers() == 0; }, 2000)) << Workers();
}

TEST_F(EndToEnd, ACutterSilentAfterTheTableIsReportedWhenTheFinishedWaitRunsOut) {
  // Everything is answered but the end of the table.
  peertest::PeerProcess peer({"--once", "0A=" + peertest::Hex("PLOT\r\n"),
                              "--on", peertest::Hex("#Start\r\n\n") + "=" + peertest::Hex("START\r\n"),
                              "--on", peertest::Hex("#GetXY\r\n\n") + "=" + peertest::Hex("XY 1 (0,0,0,0,0)\r\n")});
  ASSERT_TRUE(peer.Started());
  Start(peer);
  ASSERT_NE(dlg, nullptr);
  p->SetSilenceLimit(1500);
  const bool asked = plotqt::RunUntil([&] { return Shows("Wait for Start from Plotter...") && dlg->IsStartEnabled(); }, 8000);
  if (!asked) CancelAndClose();
  ASSERT_TRUE(asked);
  qt::ClickButton(*dlg, IDOK);
  const bool ended = plotqt::RunUntil(
      [&] { return ReasonHas(dlg, "The plotter has said nothing for 2 seconds") && !p->WorkerRunningEvent().IsSet(); },
      15000);
  const std::string reason = dlg->ReasonText().c_str();
  if (!ended) CancelAndClose();
  ASSERT_TRUE(ended) << reason;
  EXPECT_TRUE(Shows("Waiting for finished signal..."));
  EXPECT_FALSE(Shows("Received finished signal"));
  EXPECT_EQ(dlg->ItemText(IDCANCEL).str(), "&Close");
  qt::ClickButton(*dlg, IDCANCEL);
  ASSERT_TRUE(plotqt::RunUntil([&] { return widget.isNull(); }, 2000));
  EXPECT_FALSE(p->HasStatusDlg());
  EXPECT_TRUE(plotqt::RunUntil([&] { return Workers() == 0; }, 2000)) << Workers();
}

TEST_F(EndToEnd, APortThatCannotOpenSaysSoAndTheWindowStaysToBeClosed) {
  profile->WriteString("Serial Ports", "COM1", "/dev/../etc/passwd");
  facade = std::make_unique<EPlotter>();
  facade->GetPrefs();
  p = facade->GetPlotter();
  p->SetPort(COMM_1);
  ASSERT_EQ(facade->PlotCommand(project.get(), nullptr, PLOT_CURRENT_TABLE, nullptr), 0);
  p->WithStatus([this](PlotStatus& s) { dlg = dynamic_cast<PlotterStatusDlg*>(&s); });
  ASSERT_NE(dlg, nullptr);
  widget = dlg->GetWidget();
  ASSERT_TRUE(plotqt::RunUntil([&] { return !dlg->ReasonText().IsEmpty(); }, 2000));
  EXPECT_EQ(dlg->ReasonText().str(), "Open Comm Port Failed OR\nPlotter is Not Plugged In");
  EXPECT_FALSE(p->WorkerRunningEvent().IsSet());
  // A retry finds nothing left open.
  qt::ClickButton(*dlg, IDCANCEL);
  ASSERT_TRUE(plotqt::RunUntil([&] { return widget.isNull(); }, 2000));
  profile->WriteString("Serial Ports", "COM1", "");
  EXPECT_EQ(p->GetOutput(), nullptr);
}

}  // namespace

}  // namespace test_endtoend
