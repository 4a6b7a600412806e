// A whole job of one dialect run on the test's thread into a log file: the marker
// table as the worker sends it, the lines as a reader of the file sees them.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "plot/plotlist.h"
#include "plotsupport.h"

namespace plottest {

using Lines = std::vector<std::string>;

inline Lines SplitCrLf(const std::string& text) {
  Lines out;
  size_t at = 0, end;
  while ((end = text.find("\r\n", at)) != std::string::npos) {
    out.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  EXPECT_EQ(at, text.size()) << "every line ends with CR LF";
  return out;
}

class DialectJob : public PlotTest {
 protected:
  void SetUp() override {
    PlotTest::SetUp();
    char dir[] = "/tmp/dialectjobXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    folder = dir;
  }
  void TearDown() override {
    for (const std::string& f : made) std::remove(f.c_str());
    std::remove(LogPath().c_str());
    rmdir(folder.c_str());
    PlotTest::TearDown();
  }
  std::string LogPath() const { return folder + "/job.out"; }
  std::string Made(const std::string& name) {
    made.push_back(folder + "/" + name);
    return made.back();
  }

  // The job as the facade starts it on a file: the material's current table.
  Lines Run(Plotter& p, Material* m, int mode = PLOT_CURRENT_TABLE) {
    p.SetPort(LOG_FILE);
    p.SetLogFileName(LogPath().c_str());
    p.SetMaterialList(&job.materials);
    p.SetJobMaterial(m);
    p.SetJobTable(m->GetCurTable());
    p.SetMaterialWidth(m->m_Width);
    p.SetPlotMode(mode);
    p.SetImageCounter(1);
    EXPECT_EQ(p.TVCOpenPlotter(), 0);
    PlotList worker(&p);
    worker.Run();
    return SplitCrLf(ReadFile(LogPath()));
  }
  // One material of one table holding the square at (6, -6): on the table its corners
  // are (1, 49) and (11, 59).
  Material* SquareTable(unsigned plotType = 0) {
    Material* m = job.NewMaterial("Denim", 1);
    m->m_Width = 60;
    Place(*m->m_Tables[0], SquarePiece(job, "Square", plotType), point2d(6, -6));
    return m;
  }

  Job job;
  std::string folder;
  std::vector<std::string> made;
};

inline bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace plottest
