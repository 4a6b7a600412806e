// HP-GL/2 output: the lines of a job, the pen state, the optional marker lines, and a
// plot file an outside HP-GL reader (hp2xx) renders without complaint.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "entities/etext.h"
#include "model/project.h"
#include "plot/eplotter.h"
#include "plot/hpgl2.h"
#include "samples/shirtproject.h"
#include "dialectjob.h"

// Checks the HP-GL/2 text a plotter sends, either by running a whole job and splitting its output
// into lines, or by attaching a memory port and calling the drawing methods directly. Coordinates
// in the output are inches times the steps per inch, so the plotter is given that figure before
// anything is drawn. The last test takes the longer path: the job worker writes a real plot file,
// and an external program, found on the PATH and started without a shell, turns it into a picture.
// That program inherits this process's environment.
extern char** environ;

namespace test_hpgl2 {
namespace {

using plottest::Lines;
using plottest::StartsWith;

class Hpgl : public plottest::DialectJob {};

bool AnyMarker(const Lines& lines) {
  for (const auto& l : lines)
    if (StartsWith(l, "#")) return true;
  return false;
}

TEST_F(Hpgl, TheSquareCopyOnFileStartsWithTheInitialisation) {
  Material* m = SquareTable();
  HpglPlotter p;
  p.SetStepsPerInch(1016);
  const Lines lines = Run(p, m);
  // Divided by 1016 the numbers are x from 1 to 11 and y from 49 to 59 inches, a ten inch square.
  // One PD command carries all four points over several lines, and only its last line ends in a
  // semicolon.
  EXPECT_EQ(lines, (Lines{"IN;", "SP1;", "PU1016, 49784;", "PD;", "PD11176,49784,", "11176,59944,", "1016,59944,",
                          "1016,49784;", "PU;"}));
  EXPECT_FALSE(AnyMarker(lines));
  // The next job on the same plotter object is a file of its own.
  EXPECT_EQ(Run(p, m).front(), "IN;");
}

TEST_F(Hpgl, AFramedFileJobInitialisesOnceAndFeedsAPagePerFrame) {
  Material* m = job.NewMaterial("Denim", 1);
  m->m_Width = 60;
  plottest::Place(*m->m_Tables[0], plottest::SquarePiece(job), point2d(6, -6));
  plottest::Place(*m->m_Tables[0], plottest::SquarePiece(job), point2d(30, -6));
  HpglPlotter p;
  p.SetStepsPerInch(1016);
  p.Settings().framing = true;
  // The squares are centred at x 6 and x 30, so with frames of 20 inches the second one lies past
  // the first frame and at least one page feed is needed.
  p.Settings().frameLength = 20;
  p.SetHPGLMaterialState(true);
  const Lines lines = Run(p, m);
  EXPECT_EQ(plottest::CountLines(lines, "IN;"), 1);
  EXPECT_EQ(lines.front(), "IN;");
  EXPECT_GE(plottest::CountLines(lines, "!PG;"), 1);
  // A framed table on file has no material line even with the marker on.
  EXPECT_FALSE(AnyMarker(lines));
}

TEST_F(Hpgl, PenStateAndMovesAreKeptShort) {
  HpglPlotter p;
  p.SetStepsPerInch(1000);
  plottest::MemoryPort* port = Attach(p);
  p.SelectDevice(0);
  p.DeviceDown();
  p.DeviceDown();
  p.DeviceUp();
  p.DeviceUp();
  p.MoveTo(point2d(0.004, 0));  // within 0.005 inch: nothing sent
  // The requested position is taken over even though no line went out.
  EXPECT_EQ(p.GetCurrentPos().x, 0.004);
  p.MoveTo(point2d(1, 2));
  CPoly two;
  two.Add(point2d(1, 2));
  two.Add(point2d(3, 2));
  p.PlotPoly(two, false);
  ELine l(point2d(3, 2), point2d(3, 4));
  p.PlotELine(l);
  // The second DeviceDown sends nothing, while each DeviceUp sends its PU. The polyline starts
  // where the pen already stands, so it needs only PD and no move, and the line that follows
  // starts at the polyline's end with the pen still down, so it goes out as a single PD.
  EXPECT_EQ(port->Lines(), (Lines{"SP1;", "PD;", "PU;", "PU;", "PU1000, 2000;", "PD;", "PD3000,2000;", "PD3000, 4000;"}));
}

TEST_F(Hpgl, MarkersWrapCopiesMaterialsAndTexts) {
  HpglPlotter p;
  p.SetStepsPerInch(1000);
  p.SetHPGLPanelState(true);
  p.SetHPGLMaterialState(true);
  p.SetHPGLTextStartState(true);
  p.SetHPGLTextEndState(true);
  plottest::MemoryPort* port = Attach(p, COMM_1);
  Material denim;
  denim.m_Name = "Denim";
  p.SetJobMaterial(&denim);
  p.Settings().framing = true;  // on a plotter the material line stays
  p.StartTable();
  // The kFirstOfCopy flag marks the element that opens a copy, and the panel marker is sent ahead
  // of it.
  std::unique_ptr<EPoly> first(plottest::ClosedPoly({{0, 0}, {1, 0}, {1, 1}}, kFirstOfCopy));
  p.PlotEntity(first.get());
  EText text(point2d(2, 3), CString("AB"), 0.5, 0.0, 0.0);
  p.PlotEntity(&text);
  const Lines lines = port->Lines();
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[0], "#Material Denim");
  // The copy's marker comes before its element chooses the pen.
  EXPECT_EQ(lines[1], "#Panel");
  EXPECT_EQ(lines[2], "SP1;");
  std::size_t at = 0;
  while (at < lines.size() && !StartsWith(lines[at], "#TextStart")) ++at;
  // Without a start marker the search ends at the size, so the test must stop here before
  // lines[at] is read.
  ASSERT_LT(at, lines.size());
  // The start marker carries the text itself and two numbers with six decimals each.
  EXPECT_TRUE(std::regex_match(lines[at], std::regex("#TextStart AB -?[0-9]+\\.[0-9]{6} -?[0-9]+\\.[0-9]{6}"))) << lines[at];
  EXPECT_EQ(lines.back(), "#TextEnd");
  // The strokes lie between the two markers.
  EXPECT_GT(lines.size() - at, 3u);
}

TEST_F(Hpgl, APunchGoesBackToTheHeadsOwnPen) {
  HpglPlotter p;
  p.SetStepsPerInch(1000);
  auto punch = std::make_unique<Device>(1);
  // Pen 3 differs from the pen 1 that device 0 selects, so going back to the wrong pen would show
  // in the output.
  punch->m_nHPGLPen = 3;
  p.GetDevices().Add(std::move(punch));
  plottest::MemoryPort* port = Attach(p);
  p.SelectDevice(1);
  p.DrillHole(point2d(1, 1));
  CPoly two;
  two.Add(point2d(1, 1));
  two.Add(point2d(2, 1));
  p.PlotPoly(two, false);
  // The hole is made with pen 4, and SP3 follows before the polyline is drawn. The hole is at the
  // polyline's first point, so no second move is sent.
  EXPECT_EQ(port->Lines(), (Lines{"SP3;", "PU1000, 1000;", "PU;SP4;", "PD;", "PU;", "SP3;", "PD;", "PD2000,1000;"}));
}

TEST_F(Hpgl, HomeOnATablePutsThePenAway) {
  HpglPlotter p;
  p.SetStepsPerInch(1000);
  p.Settings().homeWhenFinished = true;
  plottest::MemoryPort* port = Attach(p);
  p.SelectDevice(0);
  p.MoveTo(point2d(4, 4));
  p.Home();
  EXPECT_EQ(port->Lines(), (Lines{"SP1;", "PU4000, 4000;", "PU;", "PU0, 0;", "SP0;"}));
}

TEST_F(Hpgl, TheFacadeMakesThisHostTypesPlotter) {
  profile->WriteString("Plotter", "host type", "3001");
  profile->WriteString("Plotter\\Generic HP-GL/2\\MACROS", "hpgl panel macro", "1");
  EPlotter f;
  f.GetPrefs();
  // The cast gives null when the host type led to a plotter of another dialect.
  auto* p = dynamic_cast<HpglPlotter*>(f.GetPlotter());
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetStepsPerInch(), 1016);
}

// Runs argv without a shell; its exit status, or -1 when it could not be started.
int RunProgram(std::vector<std::string> args, const std::string& errPath) {
  // The pointers refer to the strings in args, which is taken by value, so args must not change
  // until the child has been started. The list has to end with a null pointer.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Both files are opened in the child, so this process keeps its own output. Error text goes to
  // errPath for the caller to read, and normal output is thrown away.
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  // posix_spawnp returns the error number itself, with 0 for success.
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  // A child ended by a signal also gives -1, since an exit status exists only after a normal exit.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool OnPath(const char* program) {
  const char* path = std::getenv("PATH");
  std::string all = path ? path : "/usr/bin:/bin";
  std::size_t at = 0;
  // The comparison includes the size itself, and the step past the last entry then ends the loop.
  // For "/usr/bin:/bin", 13 characters long, the entries start at 0 and 9, and the next start, 14,
  // is out of range.
  while (at <= all.size()) {
    // The last entry has no colon after it, so find gives npos and the minimum cuts that to the
    // end of the string.
    const std::size_t end = std::min(all.find(':', at), all.size());
    const std::string candidate = all.substr(at, end - at) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return true;
    at = end + 1;
  }
  return false;
}

// The sample marker's table as a plot file, rendered by an outside reader.
TEST_F(Hpgl, AnOutsideReaderRendersTheSampleMarker) {
  if (!OnPath("hp2xx")) GTEST_SKIP() << "hp2xx is not installed (make deps installs it)";
  CProject project;
  shirt::Build(project);
  Material* m = project.GetCurMaterial();
  ASSERT_NE(m, nullptr);
  HpglPlotter p;
  p.SetStepsPerInch(1016);
  p.SetPort(LOG_FILE);
  p.SetLogFileName(LogPath().c_str());
  p.SetMaterialList(&project.m_Materials);
  p.SetJobMaterial(m);
  p.SetJobTable(m->GetCurTable());
  p.SetMaterialWidth(m->m_Width);
  p.SetPlotMode(PLOT_CURRENT_TABLE);
  ASSERT_EQ(p.TVCOpenPlotter(), 0);
  {
    // The inner scope destroys the worker before the plot file is read.
    PlotList worker(&p);
    worker.Run();
  }
  const Lines lines = plottest::SplitCrLf(plottest::ReadFile(LogPath()));
  ASSERT_GT(lines.size(), 50u);
  // Every copy of the marker is in the file: nine of them, each entered with a move.
  int moves = 0;
  // A bare "PU;" is three characters long and only lifts the pen, so just the longer lines count
  // as moves.
  for (const auto& l : lines) moves += StartsWith(l, "PU") && l.size() > 3;
  EXPECT_GE(moves, 9);

  const std::string picture = Made("marker.png");
  const std::string errors = Made("hp2xx.err");
  const char* keep = std::getenv("QM_KEEP_PLOT");  // a folder to look at the picture in
  const std::string out = keep ? std::string(keep) + "/marker.png" : picture;
  ASSERT_EQ(RunProgram({"hp2xx", "-q", "-m", "png", "-f", out, LogPath()}, errors), 0)
      << plottest::ReadFile(errors);
  // An exit status of 0 does not prove that a picture was made, so the file must exist and hold
  // more than 1000 bytes.
  struct stat st {};
  ASSERT_EQ(stat(out.c_str(), &st), 0);
  EXPECT_GT(st.st_size, 1000);
  const std::string said = plottest::ReadFile(errors);
  // Leaving out the first letter finds both "Error" and "error".
  EXPECT_EQ(said.find("rror"), std::string::npos) << said;
}

}  // namespace

}  // namespace test_hpgl2
