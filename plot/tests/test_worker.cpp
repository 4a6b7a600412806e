// The plot worker: whole jobs from the marker table to the command lines, the modes,
// bounds, frames, the handshake with a cutter and the end of a job.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "entities/eline.h"
#include "plot/brellisvellmark.h"
#include "plot/kalixdorvan.h"
#include "plot/plotlist.h"
#include "plotsupport.h"

namespace test_worker {
namespace {

using Lines = std::vector<std::string>;
using plottest::CountLines;
using plottest::Job;
using plottest::ReadFile;
using plottest::SquarePiece;

class Worker : public plottest::PlotTest {
 protected:
  void SetUp() override {
    PlotTest::SetUp();
    char dir[] = "/tmp/plotjobXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    folder = dir;
  }
  void TearDown() override {
    std::remove(LogPath().c_str());
    rmdir(folder.c_str());
    PlotTest::TearDown();
  }
  std::string LogPath() const { return folder + "/job.log"; }

  // The job as the facade starts it: the material, its current table, the mode.
  void Prepare(Plotter& p, Material* m, int mode, PlotStatus* status = nullptr) {
    p.SetStepsPerInch(1000);
    p.SetPort(LOG_FILE);
    p.SetLogFileName(LogPath().c_str());
    p.SetMaterialList(&job.materials);
    p.SetJobMaterial(m);
    p.SetJobTable(m->GetCurTable());
    p.SetMaterialWidth(m->m_Width);
    p.SetPlotMode(mode);
    p.SetImageCounter(1);
    p.SetStatusDlg(status);
  }
  // Runs the job on this thread into the log file; its lines.
  Lines RunToFile(Plotter& p) {
    EXPECT_EQ(p.TVCOpenPlotter(), 0);
    PlotList worker(&p);
    worker.Run();
    return SplitLines(ReadFile(LogPath()));
  }
  static Lines SplitLines(const std::string& text) {
    Lines out;
    size_t at = 0, end;
    while ((end = text.find("\r\n", at)) != std::string::npos) {
      out.push_back(text.substr(at, end - at));
      at = end + 2;
    }
    EXPECT_EQ(at, text.size()) << "every line ends with CR LF";
    return out;
  }
  static std::vector<CPoint> Points(const Lines& lines) {
    std::vector<CPoint> out;
    for (const auto& l : lines) {
      long x, y;
      char word[16];
      if (std::sscanf(l.c_str(), "%ld %ld %15s", &x, &y, word) == 3 &&
          (std::string(word) == "acut" || std::string(word) == "spline_pt"))
        out.push_back(CPoint(static_cast<LONG>(x), static_cast<LONG>(y)));
    }
    return out;
  }

  Job job;
  std::string folder;
};

// The golden job. The lines follow from the text language step by step:
//   StartTable: "#Plot", the "NewTable" comment and both pen-up lines;
//   the start wait of a log file goes on at once, selecting no head;
//   the outline, moved onto the table (y + 60) and entered at its first element:
//   "Polyline" comment, the move (lift and flush, the move rate 40 x 1000, the point,
//   flush), the material's plot speed 40 is the rate already sent, pen down and the
//   four corners back to the start;
//   EndTable: home lifts and flushes (the pen is selected, the move rate already
//   sent), then "#EndTable"; the job's close sends "#Offline".
TEST_F(Worker, TheGoldenJobMatchesItsFileByteForByte) {
  Material* m = job.NewMaterial("Denim", 1);
  m->m_Width = 60;
  plottest::Place(*m->m_Tables[0], SquarePiece(job), point2d(6, -6));
  TvcDorvanPlotter p;
  Prepare(p, m, PLOT_CURRENT_TABLE);
  RunToFile(p);
  EXPECT_EQ(ReadFile(LogPath()), ReadFile("data/dorvan_square.log"));
}

TEST_F(Worker, ACopyOverTheTableWidthIsRefused) {
  Material* m = job.NewMaterial("Denim", 1);
  plottest::Place(*m->m_Tables[0], SquarePiece(job), point2d(6, -4.9));
  TvcDorvanPlotter p;
  plottest::RecordingStatus status;
  Prepare(p, m, PLOT_CURRENT_TABLE, &status);
  EXPECT_EQ(RunToFile(p), (Lines{"#Offline"}));
  EXPECT_TRUE(status.Has("reason Out Of Bounds: MaxY > TableWidth, MaxY is 60.100000\n"));
  EXPECT_TRUE(status.Has("reason Copy Out Of Bounds..."));
  EXPECT_TRUE(status.Has("start off"));
  EXPECT_FALSE(status.Has("post 1026 1"));
}

TEST_F(Worker, OtherBoundsAreCheckedInTurn) {
  struct Case {
    point2d at;
    const char* reason;
  } cases[] = {
      {{-4, -6}, "reason Out Of Bounds: MinX < X Axis Tollerance, MinX is -9.000000\n"},
      {{6, -55.5}, "reason Out Of Bounds: MinY < location zero, MinY is -0.500000\n"},
      {{150, -6}, "reason Out Of Bounds: MaxX > Table Length, MaxX is 155.000000\n"},
  };
  for (const auto& c : cases) {
    Job local;
    Material* m = local.NewMaterial("Denim", 1);
    plottest::Place(*m->m_Tables[0], SquarePiece(local), c.at);
    TvcDorvanPlotter p;
    plottest::RecordingStatus status;
    Prepare(p, m, PLOT_CURRENT_TABLE, &status);
    p.SetMaterialList(&local.materials);
    RunToFile(p);
    EXPECT_TRUE(status.Has(c.reason)) << c.reason;
  }
}

TEST_F(Worker, AMaterialFromItsCurrentTable) {
  Material* m = job.NewMaterial("Denim", 3);
  EPattern* piece = SquarePiece(job);
  for (int t = 0; t < 3; ++t) plottest::Place(*m->m_Tables[t], piece, point2d(6 + 20 * t, -6));
  m->m_CurTable = 2;
  TvcDorvanPlotter p;
  Prepare(p, m, PLOT_MATERIAL_FROM_TABLE);
  const Lines lines = RunToFile(p);
  EXPECT_EQ(CountLines(lines, "#Plot"), 2);
  EXPECT_EQ(CountLines(lines, "#EndTable"), 2);
  // Tables 2 and 3: their copies lie at x 21 and 41, the first table's at 1 is left out.
  // Entered and closed at the same corner.
  EXPECT_EQ(CountLines(lines, "21000 49000 acut"), 2);
  EXPECT_EQ(CountLines(lines, "41000 49000 acut"), 2);
  EXPECT_EQ(CountLines(lines, "1000 49000 acut"), 0);
}

TEST_F(Worker, EmptyTablesAreSkipped) {
  Material* m = job.NewMaterial("Denim", 3);
  plottest::Place(*m->m_Tables[2], SquarePiece(job), point2d(6, -6));
  TvcDorvanPlotter p;
  Prepare(p, m, PLOT_CURRENT_MATERIAL);
  EXPECT_EQ(CountLines(RunToFile(p), "#Plot"), 1);
}

TEST_F(Worker, AllMaterialsTellTheNextOne) {
  Material* a = job.NewMaterial("Denim", 1);
  Material* b = job.NewMaterial("Linen", 1);
  EPattern* piece = SquarePiece(job);
  plottest::Place(*a->m_Tables[0], piece, point2d(6, -6));
  plottest::Place(*b->m_Tables[0], piece, point2d(6, -6));
  b->m_Width = 50;
  TvcDorvanPlotter p;
  plottest::RecordingStatus status;
  Prepare(p, a, PLOT_ALL_MATERIALS, &status);
  const Lines lines = RunToFile(p);
  EXPECT_EQ(CountLines(lines, "#Plot"), 2);
  // The second material is 50 wide: its copy lands 10 lower.
  EXPECT_EQ(CountLines(lines, "1000 39000 acut"), 2);
  EXPECT_TRUE(status.Has("item 910 Linen"));
  EXPECT_EQ(status.Count("next material"), 1);
  EXPECT_TRUE(status.Has("material Linen"));
  EXPECT_TRUE(status.Has("title Plot All Materials"));
}

TEST_F(Worker, AllMaterialsFromTheCurrentOne) {
  EPattern* piece = SquarePiece(job);
  Material* first = job.NewMaterial("Denim", 1);
  Material* second = job.NewMaterial("Linen", 2);
  Material* third = job.NewMaterial("Silk", 1);
  plottest::Place(*first->m_Tables[0], piece, point2d(6, -6));
  plottest::Place(*second->m_Tables[0], piece, point2d(26, -6));
  plottest::Place(*second->m_Tables[1], piece, point2d(46, -6));
  plottest::Place(*third->m_Tables[0], piece, point2d(66, -6));
  second->m_CurTable = 2;
  TvcDorvanPlotter p;
  Prepare(p, second, PLOT_ALL_FROM_MATERIAL);
  const Lines lines = RunToFile(p);
  // From the current material's first table on; the material before it is left out.
  EXPECT_EQ(CountLines(lines, "#Plot"), 3);
  EXPECT_EQ(CountLines(lines, "1000 49000 acut"), 0);
  EXPECT_EQ(CountLines(lines, "21000 49000 acut"), 2);
  // From its current table: the second material's first table is left out too.
  TvcDorvanPlotter q;
  Prepare(q, second, PLOT_ALL_FROM_TABLE);
  EXPECT_EQ(CountLines(RunToFile(q), "#Plot"), 2);
}

TEST_F(Worker, ASelectionAtTheOriginStartsAtZero) {
  Material* m = job.NewMaterial("Denim", 1);
  EPattern* piece = SquarePiece(job);
  plottest::Place(*m->m_Tables[0], piece, point2d(15, -35), true);  // minimum (10, -40)
  plottest::Place(*m->m_Tables[0], piece, point2d(40, -20));       // not selected
  TvcDorvanPlotter p;
  Prepare(p, m, PLOT_SELECTION_ORIGIN);
  const Lines lines = RunToFile(p);
  point2d lo, hi;
  p.GetExtents(lo, hi);
  EXPECT_EQ(lo, point2d(0, 0));
  EXPECT_EQ(hi, point2d(10, 10));
  // The head starts at the origin: only the closing corner goes out.
  EXPECT_EQ(CountLines(lines, "0 0 acut"), 1);
}

// A piece with a pen line inside and a cut outline.
EPattern* MarkedPiece(Job& job, const char* name) {
  auto* mark = new ELine(point2d(-2, 0), point2d(2, 0));
  return job.Add(plottest::Pattern(name, {plottest::ClosedPoly({{-5, -5}, {5, -5}, {5, 5}, {-5, 5}}, PLOT_TYPE_CUT1), mark}));
}

// A strip of the given length, 10 wide, its corner at the origin.
EPattern* Strip(Job& job, double length) {
  return job.Add(plottest::Pattern("Long", {plottest::ClosedPoly({{0, 0}, {length, 0}, {length, 10}, {0, 10}})}));
}

void AddRollingHead(Plotter& p) {
  auto d = std::make_unique<Device>(1);
  d->m_nBladeIndex = BLADE_ROLLING;
  p.GetDevices().Add(std::move(d));
}

class TwoCopies : public Worker {
 protected:
  // Two marked pieces side by side, the second one selected or not, cut on a rolling
  // blade; the job's lines.
  Lines Run(int mode, bool secondSelected, int plotOrder = PLOT_THEN_CUT) {
    Material* m = job.NewMaterial("Denim", 1);
    EPattern* piece = MarkedPiece(job, "Front");
    plottest::Place(*m->m_Tables[0], piece, point2d(6, -6));
    plottest::Place(*m->m_Tables[0], piece, point2d(26, -6), secondSelected);
    AddRollingHead(p);
    p.Settings().plotOrder = plotOrder;
    Prepare(p, m, mode, &status);
    return RunToFile(p);
  }
  TvcDorvanPlotter p;
  plottest::RecordingStatus status;
};

TEST_F(TwoCopies, CuttingFromTheSelectedCopySendsNoPen) {
  const Lines lines = Run(PLOT_TABLE_FROM_COPY_CUT, true);
  EXPECT_EQ(CountLines(lines, "0 pendown"), 0);
  EXPECT_EQ(CountLines(lines, "1 pendown"), 1);
  EXPECT_EQ(CountLines(lines, "21000 49000 acut"), 2);
  for (const CPoint& c : Points(lines)) EXPECT_GE(c.x, 21000);
}

TEST_F(TwoCopies, PlottingFromTheSelectedCopyPlotsThenCutsFromIt) {
  const Lines lines = Run(PLOT_TABLE_FROM_COPY_PLOT, true);
  EXPECT_EQ(CountLines(lines, "0 pendown"), 1);
  EXPECT_EQ(CountLines(lines, "1 pendown"), 1);
  for (const CPoint& c : Points(lines)) EXPECT_GE(c.x, 21000);
}

TEST_F(TwoCopies, PausingAfterThePenPassSendsAllPenFirst) {
  const Lines lines = Run(PLOT_CURRENT_TABLE, false, PLOT_PAUSE_AFTER_PEN);
  size_t lastPen = 0, firstCut = lines.size();
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == "0 pendown") lastPen = i;
    if (lines[i] == "1 pendown" && firstCut == lines.size()) firstCut = i;
  }
  EXPECT_EQ(CountLines(lines, "0 pendown"), 2);
  EXPECT_LT(lastPen, firstCut);
  EXPECT_EQ(status.Count("status Re-Start when ready for next pass..."), 1);
  // The log file goes on without a start: the button stays as it was.
  EXPECT_FALSE(status.Has("start on"));
}

TEST_F(Worker, MultipleImagesSendTheTableAsOftenAsAsked) {
  Material* m = job.NewMaterial("Denim", 1);
  plottest::Place(*m->m_Tables[0], SquarePiece(job), point2d(6, -6));
  TvcDorvanPlotter p;
  plottest::RecordingStatus status;
  status.imageCount = 3;
  Prepare(p, m, PLOT_MULTIPLE_IMAGES, &status);
  EXPECT_EQ(CountLines(RunToFile(p), "#Plot"), 3);
  EXPECT_TRUE(status.Has("image 2"));
  EXPECT_TRUE(status.Has("image 3"));
  EXPECT_FALSE(status.Has("image 4"));
}

// The counter of images moves on only in the multiple-images mode: the two "starting
// at this copy" forms of it still stop after the images asked for.
TEST_F(Worker, StartingAtACopyImagesEndToo) {
  Material* m = job.NewMaterial("Denim", 1);
  plottest::Place(*m->m_Tables[0], SquarePiece(job, "Square", PLOT_TYPE_CUT1), point2d(6, -6), true);
  TvcDorvanPlotter p;
  AddRollingHead(p);
  plottest::RecordingStatus status;
  status.imageCount = 2;
  Prepare(p, m, PLOT_MATERIAL_FROM_COPY_CUT, &status);
  EXPECT_EQ(CountLines(RunToFile(p), "#Plot"), 2);
}

TEST_F(Worker, FramesCutALongTableIntoPieces) {
  Material* m = job.NewMaterial("Denim", 1);
  plottest::Place(*m->m_Tables[0], Strip(job, 298), point2d(1, -11));
  TvcDorvanPlotter p;
  p.Settings().framing = true;
  p.Settings().frameLength = 144;
  p.Settings().alignLineLength = 0.5;
  plottest::RecordingStatus status;
  Prepare(p, m, PLOT_CURRENT_TABLE, &status);
  const Lines lines = RunToFile(p);
  EXPECT_TRUE(status.Has("item 1030 3"));
  EXPECT_TRUE(status.Has("item 1029 3"));
  EXPECT_FALSE(status.Has("item 1029 4"));
  EXPECT_EQ(status.Count("status Reposition For Next Frame ..."), 2);
  EXPECT_EQ(CountLines(lines, "#EndTable"), 3);
  EXPECT_EQ(CountLines(lines, "#Plot"), 1);
  const std::vector<CPoint> pts = Points(lines);
  ASSERT_FALSE(pts.empty());
  for (const CPoint& c : pts) {
    EXPECT_LE(c.x, 144000);
    EXPECT_GE(c.x, 0);
  }
  // The last frame ends where the piece does, 299 - 2 x 144 inches along.
  bool end = false;
  for (const CPoint& c : pts) end |= c.x == 11000;
  EXPECT_TRUE(end);
  // Each of the two frame edges gets its three align marks.
  EXPECT_EQ(CountLines(lines, "144000 500 acut"), 2);
}

// A frame length of nothing (set by hand, not read) is the nominal frame: the frames
// still move on, and end.
TEST_F(Worker, AFrameLengthOfNothingIsTheNominalFrame) {
  Material* m = job.NewMaterial("Denim", 1);
  plottest::Place(*m->m_Tables[0], Strip(job, 200), point2d(1, -11));
  TvcDorvanPlotter p;
  p.Settings().framing = true;
  p.Settings().frameLength = 0;
  plottest::RecordingStatus status;
  Prepare(p, m, PLOT_CURRENT_TABLE, &status);
  const Lines lines = RunToFile(p);
  EXPECT_TRUE(status.Has("item 1030 2"));
  EXPECT_EQ(CountLines(lines, "#EndTable"), 2);
}

// Each image of a framed table is all its frames: a frame's end is not an image's.
TEST_F(Worker, ImagesOfAFramedTableAreWholeTables) {
  Material* m = job.NewMaterial("Denim", 1);
  plottest::Place(*m->m_Tables[0], Strip(job, 200), point2d(1, -11));
  TvcDorvanPlotter p;
  p.Settings().framing = true;
  plottest::RecordingStatus status;
  status.imageCount = 3;
  Prepare(p, m, PLOT_MULTIPLE_IMAGES, &status);
  const Lines lines = RunToFile(p);
  EXPECT_EQ(CountLines(lines, "#Plot"), 3);
  EXPECT_EQ(CountLines(lines, "#EndTable"), 6);
  EXPECT_TRUE(status.Has("image 3"));
}

TEST_F(Worker, VellmarkBracketsEachCopyAsAPanel) {
  Material* m = job.NewMaterial("Denim", 1);
  EPattern* piece = SquarePiece(job, "Sleeve");
  for (int i = 0; i < 3; ++i) plottest::Place(*m->m_Tables[0], piece, point2d(6 + 15 * i, -6));
  VellmarkPlotter p;
  Prepare(p, m, PLOT_CURRENT_TABLE);
  Lines marks;
  for (const auto& l : RunToFile(p))
    if (l.rfind("#Panel", 0) == 0 || l == "#EndPanel") marks.push_back(l);
  EXPECT_EQ(marks, (Lines{"#Panel Sleeve", "#EndPanel", "#Panel Sleeve", "#EndPanel", "#Panel Sleeve", "#EndPanel"}));
}

TEST_F(Worker, AFailedWriteStopsTheJobAndSaysSo) {
  Material* m = job.NewMaterial("Denim", 1);
  EPattern* piece = SquarePiece(job);
  for (int i = 0; i < 3; ++i) plottest::Place(*m->m_Tables[0], piece, point2d(6 + 15 * i, -6));
  TvcDorvanPlotter p;
  plottest::RecordingStatus status;
  Prepare(p, m, PLOT_CURRENT_TABLE, &status);
  plottest::MemoryPort* port = Attach(p, LOG_FILE);
  int written = 0;
  port->failLine = [&written](const std::string&) { return ++written > 12; };
  PlotList worker(&p);
  worker.Run();
  EXPECT_TRUE(status.Has("reason Write File failed!"));
  EXPECT_TRUE(status.Has("reason write failed"));
  EXPECT_FALSE(status.Has("post 1026 1"));
  EXPECT_EQ(status.Count("reason Write File failed!"), 1);
}

// A log file that cannot be written leaves the file that was there.
TEST_F(Worker, ALogFileIsReplacedOnlyWhenComplete) {
  {
    std::FILE* f = std::fopen(LogPath().c_str(), "wb");
    std::fputs("old job\r\n", f);
    std::fclose(f);
  }
  Material* m = job.NewMaterial("Denim", 1);
  plottest::Place(*m->m_Tables[0], SquarePiece(job), point2d(6, -6));
  TvcDorvanPlotter p;
  Prepare(p, m, PLOT_CURRENT_TABLE);
  ASSERT_EQ(p.TVCOpenPlotter(), 0);
  EXPECT_EQ(ReadFile(LogPath()), "old job\r\n");
  PlotList worker(&p);
  worker.Run();
  EXPECT_EQ(ReadFile(LogPath()), ReadFile("data/dorvan_square.log"));

  // A folder that does not exist cannot take the log.
  TvcDorvanPlotter q;
  plottest::RecordingStatus status;
  Prepare(q, m, PLOT_CURRENT_TABLE, &status);
  q.SetLogFileName((folder + "/missing/job.log").c_str());
  EXPECT_EQ(q.TVCOpenPlotter(), -1);
  EXPECT_TRUE(status.Has("reason Open File failed!"));
  EXPECT_FALSE(q.IsPlotting());
}

TEST_F(Worker, AJobWithoutStatusWindowEndsOnItsOwn) {
  Material* m = job.NewMaterial("Denim", 1);
  plottest::Place(*m->m_Tables[0], SquarePiece(job), point2d(6, -6));
  TvcDorvanPlotter p;
  plottest::RecordingStatus status;
  status.closeAfter = false;
  Prepare(p, m, PLOT_CURRENT_TABLE, &status);
  RunToFile(p);
  EXPECT_TRUE(status.Has("close button"));
  EXPECT_TRUE(p.HasStatusDlg());
  status.closeAfter = true;
  Prepare(p, m, PLOT_CURRENT_TABLE, &status);
  RunToFile(p);
  EXPECT_TRUE(status.Has("close request"));
  EXPECT_FALSE(p.HasStatusDlg());
}

// A cutter on the serial line: it reports its position when asked, and says START
// (again and again, like a person pressing the button) and ENDTABLE when a table
// is done.
class SerialWorker : public Worker {
 protected:
  void Cutter(Plotter& p, plottest::MemoryPort& port) {
    size_t seen = 0;
    bool ended = false;
    while (!stop) {
      const Lines lines = port.Lines();
      for (; seen < lines.size(); ++seen) {
        if (lines[seen] == "#GetXY") {
          p.SetUserOrigin(point2d(0, 0));
          p.PositionEvent().SetEvent();
        }
        if (lines[seen] == "#EndTable") ended = true;
      }
      if (answer) {
        p.OnlineEvent().SetEvent();
        p.StartEvent().SetEvent();
      }
      if (ended) p.FinishedEvent().SetEvent();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  std::atomic<bool> stop{false};
  std::atomic<bool> answer{true};
};

// Someone at the window pressing Start, again and again, while it lasts.
class Presser {
 public:
  explicit Presser(Plotter& p) : thread_([this, &p] {
      while (!done_) {
        p.StartEvent().SetEvent();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    }) {}
  ~Presser() {
    done_ = true;
    thread_.join();
  }

 private:
  std::atomic<bool> done_{false};
  std::thread thread_;
};

TEST_F(SerialWorker, AJobWaitsForTheCuttersGoAheadAndItsEnd) {
  Material* m = job.NewMaterial("Denim", 1);
  plottest::Place(*m->m_Tables[0], SquarePiece(job), point2d(6, -6));
  TvcDorvanPlotter p;
  plottest::RecordingStatus status;
  Prepare(p, m, PLOT_CURRENT_TABLE, &status);
  plottest::MemoryPort* port = Attach(p, COMM_1);
  std::thread cutter([&] { Cutter(p, *port); });
  ASSERT_TRUE(p.StartWorker());
  EXPECT_TRUE(p.WorkerRunningEvent().IsSet());
  p.JoinWorker();
  stop = true;
  cutter.join();
  const Lines lines = port->Lines();
  EXPECT_FALSE(p.WorkerRunningEvent().IsSet());
  EXPECT_EQ(lines.back(), "#Offline");
  EXPECT_GE(CountLines(lines, "#GetXY"), 1);
  EXPECT_EQ(CountLines(lines, "#EndTable"), 1);
  EXPECT_TRUE(status.Has("status Waiting for finished signal..."));
  EXPECT_TRUE(status.Has("status Received finished signal"));
  // The serial output stays open for the window to close.
  EXPECT_TRUE(port->open);
  // Every line passed on was listed.
  EXPECT_EQ(status.commands.size(), lines.size());
}

TEST_F(SerialWorker, CancelEndsAJobThatWaitsForStart) {
  Material* m = job.NewMaterial("Denim", 1);
  plottest::Place(*m->m_Tables[0], SquarePiece(job), point2d(6, -6));
  TvcDorvanPlotter p;
  plottest::RecordingStatus status;
  Prepare(p, m, PLOT_CURRENT_TABLE, &status);
  plottest::MemoryPort* port = Attach(p, COMM_1);
  answer = false;
  std::thread cutter([&] { Cutter(p, *port); });
  ASSERT_TRUE(p.StartWorker());
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // What the window's Cancel does.
  const auto start = std::chrono::steady_clock::now();
  p.Send("#Cancel");
  for (CEvent* e : {&p.DigitizedEvent(), &p.PositionEvent(), &p.FinishedEvent(), &p.CancelEvent()}) e->SetEvent();
  p.JoinWorker();
  const auto took = std::chrono::steady_clock::now() - start;
  stop = true;
  cutter.join();
  // Every wait gives up within a poll of the cancel.
  EXPECT_LT(took, std::chrono::milliseconds(300)) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count();
  const Lines lines = port->Lines();
  EXPECT_EQ(CountLines(lines, "#Cancel"), 1);
  EXPECT_EQ(CountLines(lines, "` Polyline"), 0);
  // After Cancel nothing but the cancel goes out, not even the closing line.
  EXPECT_EQ(CountLines(lines, "#Offline"), 0);
  EXPECT_TRUE(status.Has("wait online") || status.Has("wait start"));
}

// The worker and the window both send: every line arrives whole, never mixed with
// another, even on a port that takes three bytes at a time.
TEST_F(SerialWorker, LinesFromTwoThreadsNeverMix) {
  Material* m = job.NewMaterial("Denim", 1);
  EPattern* piece = SquarePiece(job);
  for (int i = 0; i < 11; ++i) plottest::Place(*m->m_Tables[0], piece, point2d(6 + 12 * i, -6));
  TvcDorvanPlotter reference;
  Prepare(reference, m, PLOT_CURRENT_TABLE);
  plottest::MemoryPort* refPort = Attach(reference, COMM_1);
  reference.SetNoHandshake(true);
  {
    Presser start(reference);
    PlotList(&reference).Run();
  }
  const Lines expected = refPort->Lines();

  TvcDorvanPlotter p;
  Prepare(p, m, PLOT_CURRENT_TABLE);
  plottest::MemoryPort* port = Attach(p, COMM_1);
  port->chunk = 3;
  int sent = 0;
  p.SetNoHandshake(true);
  {
    Presser start(p);
    ASSERT_TRUE(p.StartWorker());
    // The window keeps sending for as long as the job runs.
    while (p.WorkerRunningEvent().IsSet()) {
      p.Send("#Start");
      ++sent;
    }
    p.JoinWorker();
  }
  Lines job;
  int starts = 0;
  for (const auto& l : port->Lines()) {
    if (l == "#Start")
      ++starts;
    else
      job.push_back(l);
  }
  EXPECT_GT(sent, 0);
  EXPECT_EQ(starts, sent);
  EXPECT_EQ(job, expected);
}

// A port that takes nothing (the cutter holds the line): the window's "#Cancel" still
// gets through, and the cancel then ends the job.
TEST_F(SerialWorker, CancelGetsPastAStuckLine) {
  Material* m = job.NewMaterial("Denim", 1);
  plottest::Place(*m->m_Tables[0], SquarePiece(job), point2d(6, -6));
  TvcDorvanPlotter p;
  Prepare(p, m, PLOT_CURRENT_TABLE);
  plottest::MemoryPort* port = Attach(p, COMM_1);
  p.SetNoHandshake(true);
  port->take = [](const char* data, long) { return std::string(data).rfind("#Cancel", 0) == 0; };
  ASSERT_TRUE(p.StartWorker());
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(p.Send("#Cancel"), 0);
  p.CancelEvent().SetEvent();
  p.JoinWorker();
  EXPECT_EQ(port->Lines(), (Lines{"#Cancel"}));
}

TEST_F(SerialWorker, DestroyingThePlotterEndsItsJob) {
  Material* m = job.NewMaterial("Denim", 1);
  plottest::Place(*m->m_Tables[0], SquarePiece(job), point2d(6, -6));
  auto p = std::make_unique<TvcKalixPlotter>();
  plottest::RecordingStatus status;
  Prepare(*p, m, PLOT_CURRENT_TABLE, &status);
  p->SetKalixHandshake(true);
  Attach(*p, COMM_1);
  ASSERT_TRUE(p->StartWorker());
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const auto start = std::chrono::steady_clock::now();
  p.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_TRUE(status.Has("wait online"));
}

}  // namespace

}  // namespace test_worker
