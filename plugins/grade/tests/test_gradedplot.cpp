// The patterns the grading page creates for each size plot as any pattern does: a
// table of them written through the HP-GL/2 dialect is drawn by an outside reader.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "entities/entity.h"
#include "model/material.h"
#include "model/table.h"
#include "plot/hpgl2.h"
#include "plot/plotlist.h"
#include "plugins/grade/patpropgrading.h"
#include "plugins/grade/tests/graderwindow.h"
#include "samples/shirtproject.h"

extern char** environ;

namespace test_gradedplot {

// The program's exit status, its error output into errPath; -1 when it cannot run.
int Spawn(std::vector<std::string> args, const std::string& errPath) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (rc != 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(GradedPlot, TheFiveSizesOfTheShirtFrontPlotThroughHpgl2AndHp2xxDrawsThem) {
  if (Spawn({"hp2xx", "-h"}, "/dev/null") < 0) GTEST_SKIP() << "hp2xx is not installed (make deps installs it)";
  SetProfile(std::make_shared<MemorySettings>());
  char dir[] = "/tmp/gradedplotXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string folder = dir;

  // The Front graded at five sizes, each size half an inch wider at the side seam and
  // a quarter longer at the shoulder than the one before.
  EPattern* front = shirt::Front();
  GRSizes sizes = graderwin::Sizes(5, 2);
  front->InitGradeInfo(sizes);
  for (POSITION pos = front->GetEntList().GetHeadPosition(); pos;)
    if (entity* e = front->GetEntList().GetNextEntity(pos))
      for (POSITION d = e->GetDynEntList().GetHeadPosition(); d;)
        if (auto* g = dynamic_cast<GRInfoEnd*>(e->GetDynEntList().GetNext(d)))
          for (int k = 0; k < g->GetNumSizes(); ++k) {
            const point2d at = g->GetStartPt(-1);
            g->GetOffsets()[k] = point2d(at.x > 5 ? 0.5 * (k - 2) : 0, at.y > 20 ? 0.25 * (k - 2) : 0);
          }
  PatternList sheet;
  sheet.AddTail(front);
  PatPropGrading page(&sheet, nullptr, true);
  for (int k = 0; k < 5; ++k) page.CreateSize(k, k + 1);
  sheet.RemoveAll();
  ASSERT_EQ(page.Created().GetCount(), 5);

  CProject project;
  auto* material = new Material;
  material->m_Name = "Shirting";
  material->m_Width = 60.0;
  project.m_Materials.AddMaterial(material);
  CTable& table = *material->GetCurTable();
  double x = 1.0;
  for (POSITION pos = page.Created().GetHeadPosition(); pos;) {
    EPattern* p = page.Created().GetNextPattern(pos)->Clone();
    project.m_Patterns.AddTail(p);
    shirt::Place(table, p, {x, -30.0});
    x += 18.0;
  }
  delete front;
  project.SetCurMaterialIndex(0);

  HpglPlotter plotter;
  plotter.SetStepsPerInch(1016);
  plotter.SetPort(LOG_FILE);
  const std::string log = folder + "/sizes.plt";
  plotter.SetLogFileName(log.c_str());
  plotter.SetMaterialList(&project.m_Materials);
  plotter.SetJobMaterial(material);
  plotter.SetJobTable(&table);
  plotter.SetMaterialWidth(material->m_Width);
  plotter.SetPlotMode(PLOT_CURRENT_TABLE);
  ASSERT_EQ(plotter.TVCOpenPlotter(), 0);
  {
    PlotList worker(&plotter);
    worker.Run();
  }
  std::ifstream in(log, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // Five pieces, each entered with a pen-up move; their size labels are reference
  // text, which is not plotted.
  int moves = 0;
  std::istringstream lines(text.str());
  for (std::string line; std::getline(lines, line);) moves += line.rfind("PU", 0) == 0 && line.size() > 4;
  EXPECT_GE(moves, 5);
  const char* keep = std::getenv("QM_KEEP_PLOT");
  const std::string picture = keep ? std::string(keep) + "/graded-sizes.png" : folder + "/sizes.png";
  EXPECT_EQ(Spawn({"hp2xx", "-q", "-m", "png", "-f", picture, log}, folder + "/hp2xx.err"), 0);
  std::ifstream png(picture, std::ios::binary);
  EXPECT_TRUE(png.good());
  std::filesystem::remove_all(folder);
}

}  // namespace test_gradedplot
