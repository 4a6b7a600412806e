// The handshake with a cutter that answers at once: a reply parsed while the worker is
// still sending must count, whenever it comes.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "plot/kalixdorvan.h"
#include "plot/plotlist.h"
#include "plotsupport.h"

namespace test_handshake {
namespace {

class Handshake : public plottest::PlotTest {};

// The cutter answers inside the write of the line it answers: the position request
// with its position and a START (the person pressed the button meanwhile), the end of
// the table with ENDTABLE. No other START ever comes.
TEST_F(Handshake, RepliesThatComeWhileTheLineIsSentAreKept) {
  plottest::Job job;
  Material* m = job.NewMaterial("Denim", 1);
  m->m_Width = 60;
  plottest::Place(*m->m_Tables[0],
                  job.Add(plottest::Pattern("Square", {plottest::ClosedPoly({{-5, -5}, {5, -5}, {5, 5}, {-5, 5}})})),
                  point2d(6, -6));
  TvcDorvanPlotter p;
  plottest::RecordingStatus status;
  p.SetMaterialList(&job.materials);
  p.SetJobMaterial(m);
  p.SetJobTable(m->GetCurTable());
  p.SetMaterialWidth(60);
  p.SetPlotMode(PLOT_CURRENT_TABLE);
  p.SetStatusDlg(&status);
  plottest::MemoryPort* port = Attach(p, COMM_1);
  port->take = [&p](const char* data, long) {
    if (std::strncmp(data, "#GetXY", 6) == 0) {
      p.SetUserOrigin(point2d());
      p.PositionEvent().SetEvent();
      p.StartEvent().SetEvent();
    }
    if (std::strncmp(data, "#EndTable", 9) == 0) p.FinishedEvent().SetEvent();
    return true;
  };
  ASSERT_TRUE(p.StartWorker());
  const auto start = std::chrono::steady_clock::now();
  while (p.WorkerRunningEvent().IsSet() && std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const bool ended = !p.WorkerRunningEvent().IsSet();
  if (!ended) {
    p.CancelEvent().SetEvent();
    p.FinishedEvent().SetEvent();
  }
  p.JoinWorker();
  ASSERT_TRUE(ended) << "the worker still waited for a reply it had been given";
  EXPECT_TRUE(status.Has("status Received finished signal"));
  EXPECT_EQ(plottest::CountLines(port->Lines(), "#EndTable"), 1);
  p.SetStatusDlg(nullptr);
}

}  // namespace

}  // namespace test_handshake
