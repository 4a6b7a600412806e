// Plot > Special > Dernwick Plotter from the program on the sample marker: the table is
// rasterised into the spool file, the plot dialog shows the device's lamps and its
// progress, and the simulated device receives the spool file byte for byte.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/neighbours.h"
#include "app/tests/programfixture.h"
#include "exchange/lumerinport.h"
#include "exchange/qt/dernwickplotdlg.h"
#include "exchange/spoolfile.h"
#include "exchange/spoolraster.h"
#include "model/material.h"
#include "model/table.h"
#include "platform/lumerindrivers.h"
#include "platform/qt/dialog.h"
#include "platform/qt/widgetwnd.h"

namespace test_dernwickplot {

using apptest::Program;

namespace {

// The item of the menu bar at the end of the path of texts (mnemonics left out); each
// pop-up on the way is shown, so its items are updated as when the user opens it.
QAction* MenuItem(QMenuBar* bar, const std::vector<QString>& path) {
  QList<QAction*> actions = bar->actions();
  QAction* found = nullptr;
  for (const QString& text : path) {
    found = nullptr;
    for (QAction* a : actions)
      if (a->text().remove('&').section('\t', 0, 0) == text) found = a;
    if (!found) return nullptr;
    if (QMenu* sub = found->menu()) {
      emit sub->aboutToShow();
      actions = sub->actions();
    }
  }
  return found;
}

class DernwickPlot : public Program {
 protected:
  void SetUp() override {
    Program::SetUp();
    calibration = CLumerinPort::s_CalibrationMs;
    CLumerinPort::s_CalibrationMs = 5;
    settings->WriteInt("User", "OpenLastFile", 0);
    JoinNeighbours();
    ASSERT_TRUE(Start({}));
    SimulatedLumerinDevice().Reset();
  }
  void TearDown() override {
    LeaveNeighbours();
    Program::TearDown();
    SimulatedLumerinDevice().Reset();
    CLumerinPort::s_CalibrationMs = calibration;
  }
  DWORD calibration = 0;
};

}  // namespace

TEST_F(DernwickPlot, PlotSpecialDernwickPlotterMarksTheSampleTable) {
  CKestromDoc* doc = dynamic_cast<CKestromDoc*>(app->OpenDocumentFile(WriteShirt().c_str()));
  ASSERT_NE(doc, nullptr);
  qttest::Settle();
  QMenuBar* bar = Main()->GetMainWindow()->menuBar();
  QAction* item = MenuItem(bar, {"Plot", "Special", "Dernwick Plotter"});
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(item->isEnabled());

  // The device marks at a speed of its own, so the progress can be seen moving.
  LumerinSimDevice& device = SimulatedLumerinDevice();
  device.SetBlockTime(std::chrono::microseconds(40));
  std::vector<UINT> lamps;
  std::vector<int> positions;
  int maximum = 0;
  bool opened = false;
  platform::ScriptedMessageBoxes boxes;
  qt::ScriptedModals modals;
  modals.Then([&](CWidgetWnd& w) {
    auto& d = dynamic_cast<CDernwickPlotDlg&>(w);
    opened = d.IsDeviceOpened();
    for (int id = CDernwickPlotDlg::IDC_POWER; id <= CDernwickPlotDlg::IDC_INK_FAULT; ++id)
      lamps.push_back(d.PictureOf(id));
    qt::ClickButton(d, IDOK);
    maximum = d.Progress().GetBar()->maximum();
    EXPECT_TRUE(qttest::RunUntil(
        [&] {
          if (positions.empty() || positions.back() != d.Progress().GetPos()) positions.push_back(d.Progress().GetPos());
          return d.IsIdle();
        },
        60000));
    qt::ClickButton(d, IDCANCEL);
  });
  item->trigger();
  qttest::Settle();
  EXPECT_EQ(modals.run, 1);
  EXPECT_TRUE(opened);
  EXPECT_TRUE(boxes.shown.empty()) << boxes.LastText();
  using D = CDernwickPlotDlg;
  EXPECT_EQ(lamps, (std::vector<UINT>{D::IDB_LAMP_LIT, D::IDB_LAMP_LIT, D::IDB_LAMP_LIT, D::IDB_LAMP_DARK,
                                      D::IDB_LAMP_DARK}));

  // The spool file the command wrote is what the device took after its start blocks.
  SpoolData spool;
  ASSERT_EQ(ReadSpoolFile(SpoolFilePath(), spool), SpoolReadResult::ok);
  Material* material = doc->m_Project.GetCurMaterial();
  CTable* table = doc->m_Project.GetCurTable();
  const std::size_t lineBytes = static_cast<std::size_t>(SpoolLineBytes(material->m_Width));
  const std::size_t lines = static_cast<std::size_t>(SpoolLastLine(table->GetTableMaxPt().x)) + 1;
  ASSERT_EQ(spool.data.size(), lines * (lineBytes + 8) + 4);
  const std::string start = "~I~Z0000512";
  std::vector<BYTE> want(start.begin(), start.end());
  want.insert(want.end(), spool.data.begin(), spool.data.end());
  const std::vector<BYTE> received = device.Received();
  ASSERT_EQ(received.size(), want.size());
  EXPECT_TRUE(received == want) << "the device took the spool byte for byte";
  EXPECT_EQ(device.Stream().jobs, 1u);
  EXPECT_EQ(device.Stream().lastJobLines, lines);
  EXPECT_EQ(device.Stream().errors, 0u);
  EXPECT_GT(device.Stream().lastJobDots, 10000u) << "the copies' outlines are marked";

  // The progress bar ran over the data, moved while it went and was put back.
  EXPECT_EQ(static_cast<std::size_t>(maximum), spool.data.size());
  ASSERT_GE(positions.size(), 3u);
  EXPECT_TRUE(std::any_of(positions.begin(), positions.end(), [&](int p) { return p > 0 && p < maximum; }));
  EXPECT_EQ(positions.back(), 0);
}

TEST_F(DernwickPlot, TheCommandWaitsForACopyOnTheTable) {
  ASSERT_NE(app->OpenDocumentFile(WriteShirt().c_str()), nullptr);
  qttest::Settle();
  CKestromDoc* doc = Documents().front();
  doc->m_Project.GetCurTable()->DestroyAll();
  QAction* item = MenuItem(Main()->GetMainWindow()->menuBar(), {"Plot", "Special", "Dernwick Plotter"});
  ASSERT_NE(item, nullptr);
  EXPECT_FALSE(item->isEnabled());
}

}  // namespace test_dernwickplot
