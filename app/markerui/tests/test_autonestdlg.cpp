// The Auto Nest window on the sample shirt marker, with the engine built beside the
// tests: the empty table is filled with every required copy in one undoable step, the
// progress bar moves, Cancel stops the engine within a second, and two nests at once
// keep apart. Offscreen, on real timers.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QProgressBar>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "app/marker/nestsettings.h"
#include "app/markerui/autonestdlg.h"
#include "geometry/tfm2d.h"
#include "model/docbase.h"
#include "model/epattern.h"
#include "model/material.h"
#include "model/projectfile.h"
#include "model/table.h"
#include "model/task.h"
#include "platform/qt/tests/qttestsupport.h"
#include "platform/settings.h"

namespace test_autonestdlg {

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// Fractional seconds since the given moment. The steady clock never runs backwards or jumps with
// the system time, so Pump's timeouts and the one-second limit on Cancel measure real elapsed
// time.
double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Takes the source root from QM_SOURCE_DIR. Without that variable the path is relative, three
// levels up, so loading the sample then depends on the working directory the test is started from.
std::string SamplePath() {
  const char* src = std::getenv("QM_SOURCE_DIR");
  return (fs::path(src ? src : "../../..") / "samples" / "shirt.pat").string();
}

// The sample project with its table emptied and every pattern selected, and what the
// program's document would hand the window: the table view's task manager.
struct Marker {
  Marker() {
    CString error;
    loaded = OpenProject(SamplePath().c_str(), doc.m_Project, false, error);
    // A constructor cannot use gtest's ASSERT macros, so a failed load is recorded here and
    // flagged in loaded. The early return leaves material and table null, which is why each test
    // asserts loaded before it uses them.
    EXPECT_TRUE(loaded) << error.c_str();
    if (!loaded) return;
    material = doc.GetCurMaterial();
    table = doc.m_Project.GetCurTable();
    table->DestroyAll();
    for (POSITION pos = doc.m_Project.m_Patterns.GetHeadPosition(); pos;) {
      EPattern* p = doc.m_Project.m_Patterns.GetNextPattern(pos);
      p->SetSelected(true);
      // Summed over all patterns, since the loop selects every one of them. For the sample this
      // comes to 9 copies.
      required += p->GetCopiesDue();
    }
  }
  ~Marker() {
    // The history goes before the patterns its copies belong to.
    manager.reset();
  }
  // The lambdas capture this, so the Marker has to outlive the window and must not move. The
  // options are captured by value: a test that changes its own set after Open does not change what
  // the window sees.
  AutoNestHooks Hooks(const AutoNestOptions& o) {
    AutoNestHooks h;
    h.taskManager = [this] { return manager.get(); };
    h.viewBusy = [this] { return busy; };
    h.applied = [this] { ++applied; };
    h.closed = [this](CAutoNestDlg* d) {
      EXPECT_EQ(d, dlg);
      // Clearing dlg is how the tests and their pump loops learn that the window is finished. A
      // test's own local pointer to the dialog is not cleared and must not be used once closed has
      // become 1.
      dlg = nullptr;
      ++closed;
    };
    h.options = [o] { return o; };
    return h;
  }
  CAutoNestDlg* Open(const AutoNestOptions& o) {
    // The pointer is kept in dlg so that the closed hook can check that it is called for this very
    // window.
    dlg = OpenAutoNestDlg(&doc, table, nullptr, Hooks(o));
    return dlg;
  }
  int CopiesOf(EPattern* p) const { return p->GetCopyList().GetCount(); }

  CKestromDocBase doc{false};
  bool loaded = false;
  Material* material = nullptr;
  CTable* table = nullptr;
  std::unique_ptr<CTaskManager> manager = std::make_unique<CTaskManager>();
  CAutoNestDlg* dlg = nullptr;
  // Read afresh whenever the viewBusy hook is called, so a test can switch it while the window is
  // open.
  bool busy = false;
  int applied = 0;
  int closed = 0;
  int required = 0;
};

class AutoNestDlg : public ::testing::Test {
 protected:
  void SetUp() override {
    // The in-memory profile goes in before the settings are loaded, so the loaded values start
    // from an empty store and not from those of whoever runs the tests.
    SetProfile(std::make_shared<MemorySettings>());
    CTable::ReadTableSize();
    LoadNestSettings();
    // mkdtemp writes the final name over the X's, so it needs a writable array and not a string
    // literal. A folder of its own for each test lets LeftInTemp count only what that test's runs
    // leave behind.
    char name[] = "/tmp/qm-nestdlg-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir_ = name;
    options_ = AutoNestOptionsFromSettings();
    options_.tempRoot = dir_.string();
    options_.mainDir = dir_.string();
    options_.enginePath = DefaultNestEnginePath();
    options_.threads = 2;
    options_.engineOptions = {"--seconds", "3"};
  }
  void TearDown() override {
    std::error_code ec;
    // The overload with an error code does not throw, so a failed removal cannot break off the
    // teardown before the profile is replaced.
    fs::remove_all(dir_, ec);
    SetProfile(std::make_shared<MemorySettings>());
  }
  // Runs the event loop (timers included) until done says so or the time is up.
  template <class Done, class Each>
  static bool Pump(Done done, double seconds, Each each) {
    // The time limit is looked at between passes only, so one slow event handler can overrun it.
    // The each callback also runs after the pass in which done turned true, and done is asked once
    // more at the end, so a condition met in the last pass still counts.
    const auto start = Clock::now();
    while (!done() && Seconds(start) < seconds) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      each();
    }
    return done();
  }
  template <class Done>
  static bool Pump(Done done, double seconds) {
    // Called with a condition that is never true, this is a plain wait which keeps the event loop
    // alive for the whole time. The tests use it so to give an unwanted close the chance to
    // happen.
    return Pump(done, seconds, [] {});
  }
  static std::string Text(CAutoNestDlg& d, int id) {
    CString text;
    d.GetDlgItemText(id, text);
    return text.c_str();
  }
  static std::string Status(CAutoNestDlg& d) { return Text(d, IDC_NEST_STATUS); }
  int LeftInTemp() const {
    int n = 0;
    // Counts direct entries only, not what is inside them: one leftover run folder gives 1 however
    // many files it holds.
    for ([[maybe_unused]] auto& e : fs::directory_iterator(dir_)) ++n;
    return n;
  }

  fs::path dir_;
  AutoNestOptions options_;
};

TEST_F(AutoNestDlg, OpensReadyForACompleteNestOfTheSelection) {
  Marker m;
  ASSERT_TRUE(m.loaded);
  CAutoNestDlg* d = m.Open(options_);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->GetWindowTextString(), CString("Tessaly\xAE Automatic Nest Task"));
  // This counts patterns, not copies: the same selection needs 9 copies.
  EXPECT_EQ(Text(*d, IDC_NEST_SELECTED), "5");
  EXPECT_EQ(d->GetCheckedRadioButton(IDC_NEST_DRAFT, IDC_NEST_FIT_TABLE), IDC_NEST_COMPLETE);
  auto* minutes = qobject_cast<QLineEdit*>(d->FindChildById(IDC_NEST_MINUTES));
  ASSERT_NE(minutes, nullptr);
  EXPECT_EQ(minutes->text(), "1");
  EXPECT_EQ(minutes->maxLength(), 3);
  EXPECT_FALSE(d->Progress().IsWindowVisible());
  EXPECT_EQ(d->Progress().GetBar()->maximum(), 100);
  // Draft needs no minutes.
  qt::ClickButton(*d, IDC_NEST_DRAFT);
  EXPECT_FALSE(d->GetDlgItem(IDC_NEST_MINUTES)->IsWindowVisible());
  EXPECT_FALSE(d->GetDlgItem(IDC_NEST_MINUTES_LABEL)->IsWindowEnabled());
  qt::ClickButton(*d, IDC_NEST_FIT_TABLE);
  EXPECT_TRUE(d->GetDlgItem(IDC_NEST_MINUTES)->IsWindowVisible());
  EXPECT_TRUE(d->GetDlgItem(IDC_NEST_MINUTES_LABEL)->IsWindowEnabled());
  // Cancel while idle closes it.
  qt::ClickButton(*d, IDCANCEL);
  ASSERT_TRUE(Pump([&] { return m.closed == 1; }, 5));
}

TEST_F(AutoNestDlg, FillsTheEmptyTableWithEveryCopyInOneUndoableStep) {
  Marker m;
  ASSERT_TRUE(m.loaded);
  // Pins the sample's total, because the literal 9 in the checks below rests on it.
  ASSERT_EQ(m.required, 9);
  CAutoNestDlg* d = m.Open(options_);
  ASSERT_NE(d, nullptr);
  std::set<int> seen;
  qt::ClickButton(*d, IDOK);
  EXPECT_FALSE(d->GetDlgItem(IDOK)->IsWindowEnabled());
  EXPECT_FALSE(d->GetDlgItem(IDC_NEST_COMPLETE)->IsWindowEnabled());
  EXPECT_TRUE(d->Progress().IsWindowVisible());
  ASSERT_TRUE(Pump([&] { return m.closed == 1; }, 60, [&] {
    // The check for null is needed: this callback runs once more after the events that closed the
    // window, when the hook has already cleared dlg.
    if (m.dlg) seen.insert(m.dlg->Progress().GetPos());
  })) << (m.dlg ? Status(*m.dlg) : "");
  EXPECT_EQ(m.applied, 1);
  EXPECT_GE(seen.size(), 3u) << "the progress bar moves";
  // The set is ordered, so its last element is the highest position seen.
  EXPECT_GT(*seen.rbegin(), 0);

  ASSERT_EQ(m.table->GetCopyList().GetCount(), 9);
  for (POSITION pos = m.doc.m_Project.m_Patterns.GetHeadPosition(); pos;) {
    EPattern* p = m.doc.m_Project.m_Patterns.GetNextPattern(pos);
    // Checked for each pattern, because a total of 9 would also come out if one pattern had a copy
    // too many and another one too few.
    EXPECT_EQ(m.CopiesOf(p), p->GetCopiesDue()) << p->GetName().c_str();
    EXPECT_EQ(p->GetNestNumber(), -1) << "block numbers are dropped when the window goes";
  }
  tfm2d view(0.0, 0.0, 0.0, 10.0, -10.0);
  view.InvTfm();
  // A static shared by all tables, so it has to hold this marker's width before CheckErrors runs.
  // The test with two markers sets it again for each.
  CTable::MaterialWidth = m.material->m_Width;
  EXPECT_FALSE(m.table->CheckErrors(1, 1, view)) << "overlapping copies";
  EXPECT_FALSE(m.table->CheckErrors(1, 0, view)) << "copies off the material";
  EXPECT_TRUE(m.doc.IsModified());
  EXPECT_EQ(m.manager->GetUndoDescription(), CString("Tessaly\xAE Task"));
  EXPECT_EQ(m.manager->GetTaskID(), 33178);

  // A single Undo has to take away all nine copies, and a single Redo has to bring them back. The
  // second Undo shows that the redone step can be undone again.
  m.manager->Undo(&m.doc);
  EXPECT_EQ(m.table->GetCopyList().GetCount(), 0);
  m.manager->Redo(&m.doc);
  EXPECT_EQ(m.table->GetCopyList().GetCount(), 9);
  m.manager->Undo(&m.doc);
  EXPECT_EQ(m.table->GetCopyList().GetCount(), 0);
  EXPECT_EQ(LeftInTemp(), 0) << "the run's folder is gone";
}

TEST_F(AutoNestDlg, CancelStopsTheEngineWithinASecondAndLeavesTheTableAlone) {
  Marker m;
  ASSERT_TRUE(m.loaded);
  options_.threads = 2;
  // Long enough that the engine cannot end by itself first: the waits below add up to at most 20 +
  // 0.5 + 10 = 30.5 seconds.
  options_.engineOptions = {"--seconds", "60"};
  CAutoNestDlg* d = m.Open(options_);
  ASSERT_NE(d, nullptr);
  qt::ClickButton(*d, IDOK);
  ASSERT_TRUE(Pump([&] { return d->Run().LastReport().status == kNstRunning; }, 20)) << Status(*d);
  Pump([] { return false; }, 0.5);
  const pid_t engine = d->Run().EnginePid();
  // The pid must be positive for the later probe to mean anything: kill with pid 0 addresses the
  // test's own process group and would succeed.
  ASSERT_GT(engine, 0);
  // Started before the click, so time spent inside the click handler counts towards the second as
  // well.
  const auto start = Clock::now();
  qt::ClickButton(*d, IDCANCEL);
  // Read straight after the click, before events are processed, while the window is still there.
  EXPECT_EQ(Status(*d), "Sending Abort command...");
  ASSERT_TRUE(Pump([&] { return m.closed == 1; }, 10));
  EXPECT_LT(Seconds(start), 1.0);
  // Signal 0 delivers nothing and only asks whether the process exists. An ended child that nobody
  // has waited for still exists, so this also requires that the engine was reaped.
  EXPECT_NE(kill(engine, 0), 0) << "the engine is gone";
  EXPECT_EQ(m.applied, 0);
  EXPECT_EQ(m.table->GetCopyList().GetCount(), 0);
  EXPECT_FALSE(m.manager->CanUndo());
  EXPECT_EQ(LeftInTemp(), 0);
}

TEST_F(AutoNestDlg, TwoNestsWithTheSameSettingsAtOnceBothSucceed) {
  Marker one, two;
  ASSERT_TRUE(one.loaded && two.loaded);
  ASSERT_NE(one.Open(options_), nullptr);
  ASSERT_NE(two.Open(options_), nullptr);
  // Both clicks come before any events are pumped, so the two runs overlap. They share one temp
  // root and identical options, so nothing in the settings keeps them apart.
  qt::ClickButton(*one.dlg, IDOK);
  qt::ClickButton(*two.dlg, IDOK);
  ASSERT_TRUE(Pump([&] { return one.closed == 1 && two.closed == 1; }, 90));
  tfm2d view(0.0, 0.0, 0.0, 10.0, -10.0);
  view.InvTfm();
  for (Marker* m : {&one, &two}) {
    EXPECT_EQ(m->applied, 1);
    EXPECT_EQ(m->table->GetCopyList().GetCount(), 9);
    CTable::MaterialWidth = m->material->m_Width;
    EXPECT_FALSE(m->table->CheckErrors(1, 1, view));
  }
}

TEST_F(AutoNestDlg, AResultWaitsForFinishWhileAViewIsInATask) {
  Marker m;
  ASSERT_TRUE(m.loaded);
  // With the view reported busy, the finished result must be held in the window and not placed at
  // once. The wait is therefore for IsDone and not for closed.
  m.busy = true;
  CAutoNestDlg* d = m.Open(options_);
  qt::ClickButton(*d, IDC_NEST_DRAFT);
  qt::ClickButton(*d, IDOK);
  ASSERT_TRUE(Pump([&] { return d->IsDone(); }, 30)) << Status(*d);
  EXPECT_EQ(Text(*d, IDOK), "Finish");
  EXPECT_TRUE(d->GetDlgItem(IDOK)->IsWindowEnabled());
  EXPECT_FALSE(d->GetDlgItem(IDCANCEL)->IsWindowEnabled());
  EXPECT_EQ(m.table->GetCopyList().GetCount(), 0);
  // Called directly because the Cancel button is disabled at this point, while the close box can
  // still get here.
  d->OnCancel();  // the close box does not throw the result away
  Pump([] { return false; }, 0.2);
  EXPECT_EQ(m.closed, 0);
  m.busy = false;
  qt::ClickButton(*d, IDOK);
  ASSERT_TRUE(Pump([&] { return m.closed == 1; }, 5));
  EXPECT_EQ(m.table->GetCopyList().GetCount(), 9);
}

TEST_F(AutoNestDlg, FailuresAreShownInTheWindowWhichStaysOpen) {
  Marker m;
  ASSERT_TRUE(m.loaded);
  AutoNestOptions o = options_;
  // The path lies in the test's folder but no file is created for it, so LeftInTemp can still
  // expect 0.
  o.enginePath = (dir_ / "no-engine").string();
  CAutoNestDlg* d = m.Open(o);
  qt::ClickButton(*d, IDOK);
  // Read without pumping events, so the failed start has to be reported within the click itself.
  EXPECT_EQ(Status(*d), "Failed to start TESSALY!");
  EXPECT_FALSE(d->GetDlgItem(IDOK)->IsWindowEnabled()) << "Begin stays disabled";
  Pump([] { return false; }, 0.2);
  EXPECT_EQ(m.closed, 0);
  EXPECT_EQ(LeftInTemp(), 0);
  qt::ClickButton(*d, IDCANCEL);
  ASSERT_TRUE(Pump([&] { return m.closed == 1; }, 5));
}

TEST_F(AutoNestDlg, ATableTheLibraryDeletedMeanwhileGetsNothing) {
  Marker m;
  ASSERT_TRUE(m.loaded);
  CAutoNestDlg* d = m.Open(options_);
  qt::ClickButton(*d, IDC_NEST_DRAFT);
  qt::ClickButton(*d, IDOK);
  // The material library dialog replaces the project's materials while the engine runs.
  auto* fresh = new Material;
  // This destroys the material that holds the nest's table, so m.table and m.material dangle from
  // here on. The test then looks at the status text and the undo history and no longer at the
  // table's copies.
  m.doc.m_Project.m_Materials.DestroyAll();
  m.doc.m_Project.m_Materials.AddMaterial(fresh);
  m.doc.m_Project.SetCurMaterialIndex(0);
  ASSERT_TRUE(Pump([&] { return !d->Run().IsRunning(); }, 30)) << Status(*d);
  Pump([] { return false; }, 0.2);
  EXPECT_EQ(m.closed, 0);
  EXPECT_EQ(Status(*d), "The table of this nest is no longer there: nothing was placed.");
  EXPECT_FALSE(m.manager->CanUndo());
  qt::ClickButton(*d, IDCANCEL);
  ASSERT_TRUE(Pump([&] { return m.closed == 1; }, 5));
}

TEST_F(AutoNestDlg, DeletingTheWindowWhileTheEngineRunsEndsTheEngine) {
  Marker m;
  ASSERT_TRUE(m.loaded);
  options_.threads = 1;
  options_.engineOptions = {"--seconds", "60"};
  CAutoNestDlg* d = m.Open(options_);
  qt::ClickButton(*d, IDOK);
  ASSERT_TRUE(d->Run().IsRunning());
  const pid_t engine = d->Run().EnginePid();
  delete d;  // as the document's list does when the document goes
  // Deleting the window directly does not go through the closed hook, so m.dlg keeps the old
  // address and must not be used afterwards.
  EXPECT_EQ(m.closed, 0);
  // No events are pumped after the delete, so the destructor itself has to end the engine, wait
  // for it and remove its folder before it returns.
  EXPECT_NE(kill(engine, 0), 0);
  EXPECT_EQ(LeftInTemp(), 0);
}

}  // namespace

}  // namespace test_autonestdlg
