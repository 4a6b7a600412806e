// The pattern command manager on a project view of its own, as the container hands it
// the active view: tools, rotations, duplicate, delete, combine and block fuse.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "app/marker/tests/markerfixture.h"
#include "app/views/patcmdmanager.h"
#include "app/views/stripids.h"
#include "controls/tests/controlsupport.h"
#include "model/copy.h"
#include "model/material.h"
#include "model/project.h"
#include "model/projtools.h"
#include "model/table.h"
#include "model/viewbase.h"

namespace test_patcmdmanager {

using controltest::Enter;
using controltest::Text;

namespace {

constexpr double kPi = 3.14159265358979;

class PatCommands : public controltest::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    auto* material = new Material;
    material->m_Tables.Add(new CTable);
    project.m_Materials.AddMaterial(material);
    project.SetCurMaterialIndex(0);
    a = Add(4, 2, {0, 0});
    b = Add(2, 2, {10, 0});
    view.m_pProject = &project;
    // As the strip has it: a press must be held this long before anything moves.
    view.m_TaskManager.SetStartDelay(100);
    container.AddTail(&manager);
    Activate(CCommandManagerContainer::MODE_PROJECT);
  }
  void TearDown() override {
    container.UpdateAll(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    container.Remove(&manager);
    DialogTest::TearDown();
  }
  ~PatCommands() override {
    // Tasks of the history first: they may own patterns of the project.
    project.m_Materials.DestroyAll();
    project.DestroyAll();
  }

  EPattern* Add(double w, double h, point2d at) {
    EPattern* p = markertest::RectPattern(w, h);
    p->SetPosition(at);
    project.m_Patterns.AddTail(p);
    return p;
  }
  // The view becomes active with this mode, as a marker view hands itself over.
  void Activate(unsigned mode) {
    container.m_nMode = mode;
    container.UpdateAll(&view.m_TaskManager, &view.m_DC, &state, &view.m_PressPt, &view.m_CurPt, &view);
  }
  bool Command(UINT id) { return manager.OnCmdMsg(id, CN_COMMAND, nullptr, nullptr) != 0; }
  CRecordCmdUI Update(UINT id) {
    CRecordCmdUI ui(id);
    ui.DoUpdate(&manager, TRUE);
    return ui;
  }
  UINT ToolId() const { return view.GetTool() ? view.GetTool()->m_nID : 0xFFFF; }
  CTable* Table() { return project.GetCurTable(); }

  tfm2d tfm;
  CProjectView view{&tfm};
  CProject project;
  CCommandManagerContainer container;
  PatCommandManager manager;
  unsigned state = 0;
  EPattern* a = nullptr;
  EPattern* b = nullptr;
};

}  // namespace

TEST_F(PatCommands, AToolButtonPressedTwiceGoesBackToMoveAndRotate) {
  EXPECT_EQ(manager.GetDefaultToolClass(), RUNTIME_CLASS(CSelectTool));
  // Without a tool the buttons' update makes the default tool first.
  CRecordCmdUI move = Update(ID_TOOL_MOVE_ROTATE);
  ASSERT_NE(view.GetTool(), nullptr);
  EXPECT_TRUE(view.GetTool()->IsKindOf(RUNTIME_CLASS(CSelectTool)));
  EXPECT_EQ(move.check, 1);

  // The tool commands leave the command to the managers after this one.
  EXPECT_FALSE(Command(ID_TOOL_ZOOM));
  EXPECT_TRUE(view.GetTool()->IsKindOf(RUNTIME_CLASS(CZoomTool)));
  EXPECT_EQ(ToolId(), ID_TOOL_ZOOM);
  EXPECT_EQ(Update(ID_TOOL_ZOOM).check, 1);
  EXPECT_EQ(Update(ID_TOOL_MOVE_ROTATE).check, 0);
  Command(ID_TOOL_ZOOM);
  EXPECT_TRUE(view.GetTool()->IsKindOf(RUNTIME_CLASS(CSelectTool)));
  EXPECT_EQ(ToolId(), 0u);
  EXPECT_EQ(Update(ID_TOOL_MOVE_ROTATE).check, 1);

  const struct {
    UINT id;
    const CRuntimeClass* cls;
  } tools[] = {{ID_TOOL_PAN, RUNTIME_CLASS(CPanTool)}, {ID_TOOL_MEASURE, RUNTIME_CLASS(CMeasureTool)},
               {ID_TOOL_ZOOM, RUNTIME_CLASS(CZoomTool)}};
  for (const auto& t : tools) {
    Command(t.id);
    EXPECT_TRUE(view.GetTool()->IsKindOf(t.cls)) << t.id;
    EXPECT_EQ(ToolId(), t.id);
  }

  // Outside the project views the command is taken and nothing changes, and the update
  // goes on to whoever is next.
  Activate(CCommandManagerContainer::MODE_EDITOR);
  EXPECT_EQ(manager.GetDefaultToolClass(), nullptr);
  EXPECT_TRUE(Command(ID_TOOL_PAN));
  EXPECT_EQ(ToolId(), ID_TOOL_ZOOM);
  CRecordCmdUI passed(ID_TOOL_PAN);
  EXPECT_FALSE(manager.OnCmdMsg(ID_TOOL_PAN, CN_UPDATE_COMMAND_UI, &passed, nullptr));
  EXPECT_TRUE(passed.Untouched());
}

TEST_F(PatCommands, FixedRotationsLeaveTheStoredIncrementAsItWas) {
  Profile().WriteString("User", "inc rotate", "0.5");
  a->SetSelected(true);
  project.CountSel();
  EXPECT_TRUE(Command(32892));
  EXPECT_NEAR(a->GetRotation().rads, kPi / 2, 1e-9);
  EXPECT_NEAR(b->GetRotation().rads, 0.0, 1e-12);
  EXPECT_EQ(Profile().GetString("User", "inc rotate", ""), "0.5");
  EXPECT_DOUBLE_EQ(manager.m_dIncRotate, 0.5);
  EXPECT_EQ(view.m_TaskManager.GetUndoDescription(), "Incremental Rotate");
  // The increment, after its dialog: 0.5 rad shown in degrees; a new angle is stored.
  std::string shown;
  modals.Then([&](CWidgetWnd& d) {
    shown = Text(d, 941);
    Enter(d, 941, "45");
    qt::ClickButton(d, IDOK);
  });
  Command(32897);
  EXPECT_EQ(shown, "28.648");
  EXPECT_NEAR(a->GetRotation().rads, kPi / 2 + kPi / 4, 1e-6);
  EXPECT_EQ(Profile().GetString("User", "inc rotate", ""), "0.7853982");
  // The memory keeps what was read at the start of the command.
  EXPECT_DOUBLE_EQ(manager.m_dIncRotate, 0.5);
  // Cancel turns nothing and leaves no step.
  const int steps = view.m_TaskManager.GetAppliedCount();
  modals.Then([](CWidgetWnd& d) { qt::ClickButton(d, IDCANCEL); });
  Command(32897);
  EXPECT_NEAR(a->GetRotation().rads, kPi / 2 + kPi / 4, 1e-6);
  EXPECT_EQ(view.m_TaskManager.GetAppliedCount(), steps);
}

TEST_F(PatCommands, DuplicateWithoutItsDialogUsesTheStoredOffsetAtOnce) {
  Profile().WriteInt("User", "show duplicate offset dlg", 0);
  Profile().WriteString("User", "duplicate offset", "2.0,3.0");
  b->SetSelected(true);
  project.CountSel();
  Command(32817);
  ASSERT_EQ(project.m_Patterns.GetCount(), 3);
  const EPattern* copy = project.m_Patterns.GetPatternAt(project.m_Patterns.GetTailPosition());
  EXPECT_TRUE(markertest::Near(copy->GetPosition(), point2d(12, 3)));
  EXPECT_EQ(modals.run, 0);

  // With the dialog, a changed offset is stored for the next time.
  Profile().WriteInt("User", "show duplicate offset dlg", 1);
  modals.Then([](CWidgetWnd& d) {
    EXPECT_EQ(d.GetWindowTextString(), "Duplicate");
    Enter(d, 941, "0.5");
    qt::ClickButton(d, IDOK);
  });
  Command(32817);
  EXPECT_EQ(Profile().GetString("User", "duplicate offset", ""), "0.500,3.000");
  EXPECT_EQ(project.m_Patterns.GetCount(), 4);
}

TEST_F(PatCommands, DeleteAsksOnlyWhenASelectedPatternHasCopies) {
  a->SetSelected(true);
  project.CountSel();
  EXPECT_TRUE(manager.OnKeyDown(VK_DELETE, 1, 0));
  EXPECT_TRUE(boxes.shown.empty());
  ASSERT_EQ(project.m_Patterns.GetCount(), 1);
  view.m_TaskManager.Undo(nullptr);
  EXPECT_EQ(project.m_Patterns.GetCount(), 2);

  Table()->AddCopy(new Copy(point2d(5, -5), angle(0.0), b, false));
  b->SetSelected(true);
  project.CountSel();
  boxes.Answer(IDNO);
  Command(57632);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_NE(boxes.LastText().find("OK to delete patterns and their copies?"), std::string::npos);
  EXPECT_EQ(project.m_Patterns.GetCount(), 2);
  boxes.Answer(IDYES);
  Command(57632);
  EXPECT_EQ(project.m_Patterns.GetCount(), 0);
  EXPECT_EQ(Table()->GetCopyList().GetCount(), 0);
}

TEST_F(PatCommands, CombineRefusesPatternsWithCopies) {
  a->SetSelected(true);
  b->SetSelected(true);
  project.CountSel();
  EXPECT_EQ(Update(ID_COMBINE).enabled, 1);
  Table()->AddCopy(new Copy(point2d(5, -5), angle(0.0), a, false));
  boxes.Answer(IDOK);
  Command(ID_COMBINE);
  EXPECT_EQ(boxes.LastText(),
            "One or more of the selected patterns have copies.\n"
            "All copies must be removed before patterns can be combined.");
  EXPECT_EQ(project.m_Patterns.GetCount(), 2);
  EXPECT_FALSE(view.m_TaskManager.CanUndo());
  Table()->DestroyAll();
  Command(ID_COMBINE);
  EXPECT_EQ(project.m_Patterns.GetCount(), 1);
  // One pattern selected: nothing to combine.
  EXPECT_EQ(Update(ID_COMBINE).enabled, 0);
}

TEST_F(PatCommands, BlockFuseRunsInTheHistoryTheOtherPaneHolds) {
  CTaskManager table;
  view.m_TaskManager.Synchronize(&table);
  table.Synchronize();  // the table pane ran last
  auto* c1 = new Copy(point2d(5, -5), angle(0.0), a, false);
  auto* c2 = new Copy(point2d(12, -5), angle(0.0), b, false);
  Table()->AddCopy(c1);
  Table()->AddCopy(c2);
  c1->SetSelected(true);
  EXPECT_EQ(Update(ID_BLOCK_FUSE).enabled, 0);
  c2->SetSelected(true);
  EXPECT_EQ(Update(ID_BLOCK_FUSE).enabled, 1);
  Command(ID_BLOCK_FUSE);
  ASSERT_EQ(project.m_Patterns.GetCount(), 3);
  // The table pane holds the history again, with the fuse in it.
  ASSERT_TRUE(table.CanUndo());
  EXPECT_EQ(table.GetUndoDescription(), "Block Fuse Copies");
  table.Undo(nullptr);
  EXPECT_EQ(project.m_Patterns.GetCount(), 2);
  view.m_TaskManager.Synchronize(nullptr);
  Table()->DestroyAll();
}

TEST(PatternNames, TheNameShowsWhollySelectedAndComesBackOnOk) {
  qt::ScriptedModals modals;
  CPatternNamesDlg dlg;
  dlg.m_strName = "Front";
  modals.Then([](CWidgetWnd& d) {
    auto* edit = dynamic_cast<CEdit*>(d.GetDlgItem(CPatternNamesDlg::IDC_NAME));
    ASSERT_NE(edit, nullptr);
    int start = -1, end = -1;
    edit->GetSel(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 5);
    EXPECT_EQ(d.GetWindowTextString(), "Pattern Names");
    controltest::Set(d, CPatternNamesDlg::IDC_NAME, "Back");
    qt::ClickButton(d, IDOK);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_strName, "Back");
}

}  // namespace test_patcmdmanager
