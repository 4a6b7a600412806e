// The program's commands reach the windows built beside it once they are joined.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/appids.h"
#include "app/neighbours.h"
#include "app/tests/programfixture.h"
#include "app/views/patcmdmanager.h"
#include "exchange/dxfoptions.h"
#include "platform/qt/dialog.h"
#include "platform/qt/dlgctrls.h"

namespace test_neighbours {

using apptest::Program;

namespace {

class Neighbours : public Program {
 protected:
  void SetUp() override {
    Program::SetUp();
    settings->WriteInt("User", "OpenLastFile", 0);
    JoinNeighbours();
    ASSERT_TRUE(Start({}));
  }
  void TearDown() override {
    LeaveNeighbours();
    Program::TearDown();
  }
  // The titles of the dialogs a command opened; each is cancelled.
  std::vector<std::string> Opened(UINT command) {
    std::vector<std::string> titles;
    qt::ScriptedModals modals;
    modals.Then([&](CWidgetWnd& d) {
      titles.push_back(d.GetWindowTextString().str());
      qt::ClickButton(d, IDCANCEL);
    });
    Main()->SendMessage(WM_COMMAND, command, 0);
    qttest::Settle();
    return titles;
  }
};

}  // namespace

TEST_F(Neighbours, TheMainFramesCommandsOpenTheirDialogs) {
  EXPECT_EQ(Opened(ID_NESTING_SETUP), std::vector<std::string>{"Nest Settings"});
  EXPECT_EQ(Opened(ID_NOTCH_SETTINGS), std::vector<std::string>{"Notch Settings"});
  EXPECT_EQ(Opened(ID_MATERIAL_LIBRARY), std::vector<std::string>{"Material Library"});
  // The efficiency report needs a marker.
  EXPECT_TRUE(Opened(ID_EFFICIENCY).empty());
  ASSERT_NE(app->OpenDocumentFile(WriteShirt().c_str()), nullptr);
  EXPECT_EQ(Opened(ID_EFFICIENCY), std::vector<std::string>{"Table Efficiency"});
}

TEST_F(Neighbours, ImportAsksForTheDxfOptionsAndPlotGoesToTheFacade) {
  ImportDxfOptions options;
  std::string title;
  qt::ScriptedModals modals;
  modals.Then([&](CWidgetWnd& d) {
    title = d.GetWindowTextString().str();
    qt::ClickButton(d, IDCANCEL);
  });
  ASSERT_TRUE(Hooks().importDxfOptions);
  EXPECT_FALSE(Hooks().importDxfOptions(Main(), options));
  EXPECT_EQ(title, "Import DXF");
  ASSERT_NE(ThePlotter(), nullptr);
  EXPECT_TRUE(Hooks().plot && Hooks().plotterSetup && Hooks().openAutoNest);
  EXPECT_FALSE(Hooks().plotterOpen());
}

TEST_F(Neighbours, TheProgramsPatternCommandManagerComesFirst) {
  ASSERT_NE(dynamic_cast<PatCommandManager*>(app->m_pPatCommandManager), nullptr);
  EXPECT_EQ(app->m_CmdManagers.m_PatManagers.GetAt(0), app->m_pPatCommandManager);
}

}  // namespace test_neighbours
