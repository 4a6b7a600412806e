// The plot facade: host types and their plotters, starting a job into a log file with
// its prompt, the refusals while a job's window is open, and the setup's summary.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "model/project.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "plot/brellisvellmark.h"
#include "plot/eplotter.h"
#include "plot/kalixdorvan.h"
#include "plotsupport.h"

namespace test_facade {
namespace {

// A job's window that keeps what it is told; the test owns it.
class FakeWindow : public PlotStatusWindow {
 public:
  // The comma expression records the call and then yields true, so creating the window succeeds in
  // each test and the job goes on from there.
  bool CreateStatusWindow() override { return Log("create"), true; }
  void ShowStatusWindow() override { Log("show"); }
  void HideStartButton() override { Log("hide start"); }
  void SetMultipleImages(bool on) override { Log(on ? "images on" : "images off"); }
  // The value is kept as well as logged, because GetCloseAfterPlotting hands it back to the
  // plotter.
  void SetCloseAfterPlotting(bool on) override {
    closeAfter = on;
    Log(on ? "close after on" : "close after off");
  }
  void Abandon() override { Log("abandon"); }
  // From here on the calls go to the recorder and not to log. The order within each record is
  // kept, but the order between the two is lost.
  void Post(int message, long param) override { rec.Post(message, param); }
  void CommandSent(const CString& line) override { rec.CommandSent(line); }
  void AddStatus(const CString& text) override { rec.AddStatus(text); }
  void AddReason(const CString& text) override { rec.AddReason(text); }
  void ShowWaitForOnline() override { rec.ShowWaitForOnline(); }
  void ShowWaitForStart() override { rec.ShowWaitForStart(); }
  void ShowNextMaterial() override { rec.ShowNextMaterial(); }
  void ShowNextFrame() override { rec.ShowNextFrame(); }
  void ShowCopyOutOfBounds() override { rec.ShowCopyOutOfBounds(); }
  void ShowRestartForNextPass() override { rec.ShowRestartForNextPass(); }
  void ShowImageNumber(int n) override { rec.ShowImageNumber(n); }
  void SetTitle(const CString& title) override { rec.SetTitle(title); }
  void EnableStart(bool enable) override { rec.EnableStart(enable); }
  void SetItemText(int id, const CString& text) override { rec.SetItemText(id, text); }
  void SetMaterial(Material* m) override { rec.SetMaterial(m); }
  void SetNextMaterial(Material* m) override { rec.SetNextMaterial(m); }
  void ShowCloseButton() override { rec.ShowCloseButton(); }
  void RequestClose() override { rec.RequestClose(); }
  int GetImageCount() const override { return 1; }
  bool GetCloseAfterPlotting() const override { return closeAfter; }
  bool IsCancelled() const override { return rec.IsCancelled(); }
  void SetCancelled(bool c) override { rec.SetCancelled(c); }

  // Looks for an exact match among the window's own calls first and then asks the recorder, so a
  // test need not know which of the two keeps an entry.
  bool Has(const std::string& e) const {
    for (const auto& x : log)
      if (x == e) return true;
    return rec.Has(e);
  }
  // Holds only the calls made through Log. Tests compare the whole vector, so one more Log call in
  // a method above changes what they must expect.
  std::vector<std::string> log;
  plottest::RecordingStatus rec;
  // The answer until SetCloseAfterPlotting is called. The golden job logs no such call, so its
  // window answers true throughout.
  bool closeAfter = true;

 private:
  void Log(const char* e) { log.push_back(e); }
};

// The fixture owns the windows, so they outlive a facade that is local to a test and can still be
// asked what they were told after it is gone.
class Facade : public plottest::PlotTest {
 protected:
  void SetUp() override {
    PlotTest::SetUp();
    // mkdtemp writes the unique name over the six X's in place, so this has to be a writable array
    // and not a pointer to a literal.
    char dir[] = "/tmp/plotfacadeXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    folder = dir;
    windows.clear();
    // The plotter gets a bare pointer while the vector keeps ownership. When the vector grows only
    // the unique_ptrs move, so pointers handed out earlier stay valid.
    EPlotter::MakeStatusWindow = [this](CWnd*, EPlotter&) -> PlotStatusWindow* {
      windows.push_back(std::make_unique<FakeWindow>());
      return windows.back().get();
    };
  }
  void TearDown() override {
    // Both hooks are static and outlive the fixture. The window maker captures this, so leaving it
    // set would let a later test call into a destroyed object.
    EPlotter::MakeStatusWindow = nullptr;
    EPlotter::RunSetupSheet = nullptr;
    std::string cmd = "rm -rf " + folder;
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    PlotTest::TearDown();
  }
  // A facade of host type 3004 writing to a log file, its prompt's default name given.
  void LogFileFacade(EPlotter& f) {
    // The type has to be stored before GetPrefs, which reads it and makes the plotter that the
    // lines below set up.
    profile->WriteString("Plotter", "host type", "3004");
    f.GetPrefs();
    ASSERT_NE(f.GetPlotter(), nullptr);
    f.GetPlotter()->SetPort(LOG_FILE);
    f.GetPlotter()->SetStepsPerInch(1000);
    f.GetPlotter()->SetLogFileName("default.log");
  }
  // The one-square table of the golden job.
  CProject& Project() {
    // Built on the first call and reused after it, so several Project() calls in one argument list
    // name the same materials, material and table.
    if (!project) {
      project = std::make_unique<CProject>(false);
      auto* m = new Material;
      m->m_Name = "Denim";
      m->m_Width = 60;
      project->m_Materials.AddMaterial(m);
      project->SetCurMaterialIndex(0);
      // The square measures 10 by 10 around its own origin. Shifted to (6, -6) it spans x 1 to 11
      // and y -11 to -1.
      auto* piece = plottest::Pattern("Square", {plottest::ClosedPoly({{-5, -5}, {5, -5}, {5, 5}, {-5, 5}})});
      project->m_Patterns.AddTail(piece);
      plottest::Place(*m->GetCurTable(), piece, point2d(6, -6));
    }
    return *project;
  }

  std::string folder;
  std::vector<std::unique_ptr<FakeWindow>> windows;
  std::unique_ptr<CProject> project;
};

TEST_F(Facade, StoredHostTypesAreHeldToTheKnownOnes) {
  // Nothing stored, 2999 and 3000 all end at 3004, while 3050, above the last known type, ends at
  // 3007. The types 3001 to 3007 that are listed stay as stored.
  struct Case {
    const char* stored;
    int type;
    bool plotter, kalix, noHandshake;
  } cases[] = {
      {nullptr, 3004, true, false, false}, {"2999", 3004, true, false, false}, {"3000", 3004, true, false, false},
      {"3003", 3003, true, true, false},   {"3005", 3005, true, false, true},  {"3006", 3006, true, false, false},
      {"3007", 3007, true, false, false},  {"3050", 3007, true, false, false}, {"3001", 3001, true, false, true},
      {"3002", 3002, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "none");
    // Each row starts from a clean profile, or the row with nothing stored could read an earlier
    // value.
    FreshProfile();
    if (c.stored) profile->WriteString("Plotter", "host type", c.stored);
    EPlotter f;
    // A new facade holds 3005 until the preferences are read. GetPrefs moves it to 3004 even when
    // nothing is stored, so the two defaults differ.
    EXPECT_EQ(f.GetHostType(), 3005);
    f.GetPrefs();
    EXPECT_EQ(f.GetHostType(), c.type);
    ASSERT_EQ(f.GetPlotter() != nullptr, c.plotter);
    if (!c.plotter) continue;
    EXPECT_EQ(f.GetPlotter()->GetKalixHandshake(), c.kalix);
    EXPECT_EQ(f.GetPlotter()->GetNoHandshake(), c.noHandshake);
  }
  FreshProfile();
  profile->WriteString("Plotter", "host type", "3007");
  EPlotter f;
  f.GetPrefs();
  EXPECT_NE(dynamic_cast<VellmarkPlotter*>(f.GetPlotter()), nullptr);
  // A facade made from another takes its type and a copy of its settings.
  f.GetPlotter()->SetStepsPerInch(500);
  EPlotter copy(&f);
  EXPECT_EQ(copy.GetHostType(), 3007);
  // Two distinct plotters are required first. Otherwise the 500 below would also be found if both
  // facades merely shared one object.
  ASSERT_NE(copy.GetPlotter(), f.GetPlotter());
  EXPECT_EQ(copy.GetPlotter()->GetStepsPerInch(), 500);
}

TEST_F(Facade, ChangingTheHostTypeKeepsTheSettings) {
  EPlotter f;
  f.GetPrefs();
  f.GetPlotter()->SetTableSize(point2d(200, 72));
  f.SavePrefs();
  // The new type is set before SetupHostType, which makes the plotter for it. The old plotter is
  // passed in as the source of the settings, which is how the 200 by 72 table survives.
  f.SetHostType(HOST_KALIX_DORVAN);
  f.SetupHostType(f.GetPlotter());
  ASSERT_NE(dynamic_cast<TvcKalixPlotter*>(f.GetPlotter()), nullptr);
  EXPECT_TRUE(f.GetPlotter()->GetKalixHandshake());
  EXPECT_EQ(f.GetPlotter()->GetTableSize(), point2d(200, 72));
  f.SavePrefs();
  EXPECT_EQ(GetProfileInt("Plotter", "host type", 0), 3003);
}

TEST_F(Facade, AJobToALogFileWritesTheGoldenJobAndKeepsTheDefaultName) {
  EPlotter f;
  LogFileFacade(f);
  platform::ScriptedFileDialogs files;
  const std::string path = folder + "/job.log";
  // The chosen path differs from the default name, so the checks below can tell which of the two
  // the job used and which one the plotter kept.
  files.Choose(path.c_str());
  CTable* table = Project().GetCurTable();
  ASSERT_EQ(f.Plot(&Project().m_Materials, Project().GetCurMaterial(), table, PLOT_CURRENT_TABLE), 0);
  ASSERT_EQ(files.shown.size(), 1u);
  EXPECT_FALSE(files.shown[0].open);
  EXPECT_EQ(files.shown[0].fileName.str(), "default.log");
  EXPECT_EQ(files.shown[0].defaultExt.str(), "log");
  EXPECT_EQ(files.shown[0].flags, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT);
  // The prompt's answer serves this job only; the stored name is still the one offered as the
  // default.
  EXPECT_EQ(f.GetPlotter()->GetLogFileName().str(), "default.log");
  // The worker writes the file and reports to the window, so both are read only after it has
  // ended. Without the join the comparison could see half a file.
  f.GetPlotter()->JoinWorker();
  EXPECT_EQ(plottest::ReadFile(path), plottest::ReadFile("data/dorvan_square.log"));
  ASSERT_EQ(windows.size(), 1u);
  const FakeWindow& w = *windows[0];
  // Comparing the whole log also proves what was not called: no images setting and no close-after
  // setting for a plain single table.
  EXPECT_EQ(w.log, (std::vector<std::string>{"create", "hide start", "show"}));
  EXPECT_TRUE(w.Has("material Denim"));
  EXPECT_TRUE(w.Has("status Reached end of table"));
  EXPECT_TRUE(w.Has("close request"));
  EXPECT_FALSE(f.GetPlotter()->HasStatusDlg());
}

TEST_F(Facade, APlotWhileAJobsWindowIsOpenIsRefused) {
  EPlotter f;
  LogFileFacade(f);
  platform::ScriptedFileDialogs files;
  const std::string path = folder + "/job.log";
  files.Choose(path.c_str());
  // This window is made by hand and not by the hook, so a count still at one after Plot shows that
  // the refusal came before a second window was made.
  windows.push_back(std::make_unique<FakeWindow>());
  f.GetPlotter()->SetStatusDlg(windows.back().get());
  // 1 means refused because a window is open. A started job and a cancelled prompt give 0, and a
  // missing plotter gives -1.
  EXPECT_EQ(f.Plot(&Project().m_Materials, Project().GetCurMaterial(), Project().GetCurTable(), PLOT_CURRENT_TABLE), 1);
  EXPECT_TRUE(files.shown.empty());
  EXPECT_EQ(windows.size(), 1u);
  EXPECT_FALSE(f.GetPlotter()->IsPlotting());
  // The program's one call answers the same (the program says why); the setup, which
  // would replace the plotter the window uses, is refused with that message.
  platform::ScriptedMessageBoxes boxes;
  EXPECT_EQ(f.PlotCommand(&Project(), nullptr, PLOT_CURRENT_TABLE, nullptr), 1);
  EXPECT_TRUE(boxes.shown.empty());
  bool sheetRan = false;
  // The sheet would answer IDOK, so the IDCANCEL below can only come from the refusal itself.
  EPlotter::RunSetupSheet = [&](EPlotter&, CWnd*) { return sheetRan = true, IDOK; };
  EXPECT_EQ(f.PlotterSetupDialog(nullptr), IDCANCEL);
  EXPECT_FALSE(sheetRan);
  EXPECT_EQ(boxes.LastText(), "Please close Plotter Status Dialog before continuing.");
  // Detached by hand so that f, destroyed at the end of the test, has no open window left to
  // abandon.
  f.GetPlotter()->SetStatusDlg(nullptr);
}

TEST_F(Facade, ACancelledPromptClosesTheWindowAndStartsNothing) {
  EPlotter f;
  LogFileFacade(f);
  platform::ScriptedFileDialogs files;
  files.Cancel();
  // A cancelled prompt returns 0 just as a started job does, so the return value cannot tell them
  // apart; the checks on the window, the plotter and the worker event do.
  EXPECT_EQ(f.Plot(&Project().m_Materials, Project().GetCurMaterial(), Project().GetCurTable(), PLOT_CURRENT_TABLE), 0);
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_TRUE(windows[0]->Has("close request"));
  EXPECT_FALSE(f.GetPlotter()->HasStatusDlg());
  EXPECT_FALSE(f.GetPlotter()->IsPlotting());
  EXPECT_FALSE(f.GetPlotter()->WorkerRunningEvent().IsSet());
}

TEST_F(Facade, WithTheHideSettingTheWindowStaysHiddenAndClosesItself) {
  EPlotter f;
  LogFileFacade(f);
  f.GetPlotter()->Settings().hideStatusDlg = 1;
  platform::ScriptedFileDialogs files;
  const std::string path = folder + "/job.log";
  files.Choose(path.c_str());
  ASSERT_EQ(f.Plot(&Project().m_Materials, Project().GetCurMaterial(), Project().GetCurTable(), PLOT_MULTIPLE_IMAGES), 0);
  f.GetPlotter()->JoinWorker();
  ASSERT_EQ(windows.size(), 1u);
  // The images setting comes before the window is created. There is no "show", and close-after is
  // switched on, since nobody could close a window that is never seen.
  EXPECT_EQ(windows[0]->log, (std::vector<std::string>{"images on", "create", "hide start", "close after on"}));
  EXPECT_TRUE(windows[0]->Has("close request"));
}

TEST_F(Facade, TheSetupWritesItsSummaryBesideTheLogFile) {
  EPlotter f;
  LogFileFacade(f);
  const std::string log = folder + "/cut.log";
  f.GetPlotter()->SetLogFileName(log.c_str());
  // Plays the user's part in the sheet: changes the type, has the plotter rebuilt, then fills in
  // the new one. GetPlotter is asked again after SetupHostType because the earlier plotter has
  // been replaced.
  EPlotter::RunSetupSheet = [&log](EPlotter& facade, CWnd*) {
    facade.SetHostType(HOST_BRELLIS);
    facade.SetupHostType(facade.GetPlotter());
    facade.GetPlotter()->SetLogFileName(log.c_str());
    facade.GetPlotter()->SetPort(LOG_FILE);
    return IDOK;
  };
  EXPECT_EQ(f.PlotterSetupDialog(nullptr), IDOK);
  EXPECT_NE(dynamic_cast<BrellisPlotter*>(f.GetPlotter()), nullptr);
  // The test never calls SavePrefs, so the stored type shows that accepting the setup saves it.
  EXPECT_EQ(GetProfileInt("Plotter", "host type", 0), 3006);
  EXPECT_NE(plottest::ReadFile(folder + "/Plot.ini").find("Port : LOG_FILE"), std::string::npos);
}

TEST_F(Facade, WithoutAPlotterNothingIsPlotted) {
  // An unknown type with no plotter to copy from leaves the facade empty, which PlotCommand
  // answers with -1 and one message, before any window is made.
  EPlotter f;
  f.SetHostType(HOST_UNKNOWN);
  f.SetupHostType(nullptr);
  ASSERT_EQ(f.GetPlotter(), nullptr);
  platform::ScriptedMessageBoxes boxes;
  EXPECT_EQ(f.PlotCommand(&Project(), nullptr, PLOT_CURRENT_TABLE, nullptr), -1);
  EXPECT_TRUE(windows.empty());
  EXPECT_EQ(boxes.shown.size(), 1u);
}

TEST_F(Facade, StoppingTheJobsEndsAWorkerThatWaitsForTheCutter) {
  EPlotter f;
  LogFileFacade(f);
  Plotter& p = *f.GetPlotter();
  // A serial port replaces the log file, so there is no prompt. The job is put together by hand
  // because the worker is started directly and not through Plot.
  p.SetPort(COMM_1);
  p.SetMaterialList(&Project().m_Materials);
  p.SetJobMaterial(Project().GetCurMaterial());
  p.SetJobTable(Project().GetCurTable());
  p.SetPlotMode(PLOT_CURRENT_TABLE);
  windows.push_back(std::make_unique<FakeWindow>());
  p.SetStatusDlg(windows.back().get());
  Attach(p, COMM_1);
  ASSERT_TRUE(p.StartWorker());
  // The bound shows that StopJobs wakes the waiting worker and does not sit out a long wait. The
  // steady clock keeps changes of the system time out of the measurement.
  const auto start = std::chrono::steady_clock::now();
  f.StopJobs();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  // StopJobs leaves the plotter itself alive, so p is still valid here. Its worker has ended, its
  // window is detached and its output is gone.
  EXPECT_FALSE(p.WorkerRunningEvent().IsSet());
  EXPECT_FALSE(p.HasStatusDlg());
  EXPECT_TRUE(windows.back()->Has("abandon"));
  EXPECT_EQ(p.GetOutput(), nullptr);
}

TEST_F(Facade, AWindowStillOpenIsAbandonedWithTheFacade) {
  // On the heap so that it can be destroyed in mid-test, while the window still exists to be
  // asked.
  auto f = std::make_unique<EPlotter>();
  LogFileFacade(*f);
  windows.push_back(std::make_unique<FakeWindow>());
  f->GetPlotter()->SetStatusDlg(windows.back().get());
  f.reset();
  EXPECT_TRUE(windows.back()->Has("abandon"));
}

}  // namespace

}  // namespace test_facade
