// The slicer and the revolver as the marker runs them: the strip's Slicer opens the
// window on a pattern without copies, "Slice!" puts its strips in its place in one marker
// step and Cancel leaves it; the window's commands are in its menu with their keys; the
// Revolver adds a gore that one marker undo takes away again.
#include <gtest/gtest.h>

#include <QMainWindow>

#include <map>
#include <string>
#include <vector>

#include "app/marker/revolvetask.h"
#include "app/marker/tests/markerfixture.h"
#include "app/markerui/makegoresdlg.h"
#include "app/markerui/slicersetupdlg.h"
#include "app/markerui/slicerview.h"
#include "app/tests/programfixture.h"
#include "app/views/kestromview.h"
#include "controls/tests/controlsupport.h"
#include "entities/eline.h"
#include "entities/epoly.h"
#include "model/copy.h"
#include "model/material.h"
#include "model/table.h"
#include "platform/cmdtarget.h"
#include "platform/qt/dialog.h"
#include "platform/qt/menu.h"
#include "platform/uires.h"
#include "platform/vkeys.h"

namespace test_slicerwindow {

using apptest::MarkerProgram;
using apptest::Program;

namespace {

class SlicerWindow : public MarkerProgram {
 protected:
  void SetUp() override {
    Program::SetUp();
    settings->WriteInt("User", "OpenLastFile", 0);
    StartOnMarker(WriteMarker());
  }

  // "A" 100 x 20 at (30, 40) without copies, "Front" with a copy, "Dome" an axis and a
  // profile.
  std::string WriteMarker() {
    CProject project;
    EPattern* a = markertest::RectPattern(100, 20);
    a->SetName("A");
    a->SetPosition(point2d(30, 40));
    EPattern* front = markertest::RectPattern(10, 8);
    front->SetName("Front");
    CEntityList dome;
    dome.AddTail(new ELine(point2d(0, 0), point2d(10, 0)));
    CPoly profile;
    profile.Add(point2d(0, 1));
    profile.Add(point2d(4, 2));
    profile.Add(point2d(8, 1));
    dome.AddTail(new EPoly(profile));
    auto* revolved = new EPattern(dome);
    revolved->SetName("Dome");
    project.m_Patterns.AddTail(a);
    project.m_Patterns.AddTail(front);
    project.m_Patterns.AddTail(revolved);
    auto* m = new Material;
    m->m_Name = "Poplin";
    m->m_Width = 60.0;
    m->m_Tables.Add(new CTable);
    project.m_Materials.AddMaterial(m);
    project.SetCurMaterialIndex(0);
    auto* c = new Copy(point2d(10, -15), angle(0.0), front, false);
    c->UpdateData();
    m->m_Tables[0]->AddCopy(c);
    const std::string path = Path("slice.pat");
    CString error;
    EXPECT_TRUE(SaveProject(path.c_str(), project, error)) << error.c_str();
    return path;
  }

  void Select(const char* name) {
    CProject& project = doc->m_Project;
    for (POSITION pos = project.m_Patterns.GetHeadPosition(); pos;) {
      EPattern* p = project.m_Patterns.GetNextPattern(pos);
      p->SetSelected(p->GetName() == name);
    }
    project.CountSel();
  }

  SlicerView* OpenSlicer() const {
    for (POSITION pos = doc->GetFirstViewPosition(); pos;)
      if (auto* v = dynamic_cast<SlicerView*>(doc->GetNextView(pos))) return v;
    return nullptr;
  }

  // The strip's Slicer on the named pattern.
  SlicerView* Open(const char* name) {
    Select(name);
    strip->OnCmdMsg(ID_SLICER, CN_COMMAND, nullptr, nullptr);
    qttest::Settle();
    return OpenSlicer();
  }

  static void Run(SlicerView* view, UINT id) {
    view->OnCmdMsg(id, CN_COMMAND, nullptr, nullptr);
    qttest::Settle();
  }

  static CRecordCmdUI Update(SlicerView* view, UINT id) {
    CRecordCmdUI ui(id);
    view->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
    return ui;
  }

  // The device point of a line's place, halfway up the pattern.
  static CPoint LinePoint(SlicerView* view, double x) {
    return view->m_DC.GetOrigin() + view->m_Tfm.P2P(point2d(x, 0));
  }

};

}  // namespace

TEST_F(SlicerWindow, SliceReplacesThePatternByItsStripsInOneMarkerStep) {
  CProject& project = doc->m_Project;
  EPattern* a = Named(project, "A");
  ASSERT_NE(a, nullptr);
  const int width = Main()->GetMainWindow()->width();
  SlicerView* view = Open("A");
  ASSERT_NE(view, nullptr);
  // The slicer's status panes fit where the marker's did.
  EXPECT_EQ(Main()->GetMainWindow()->width(), width);
  // The working copy is centred; the lines at the default spacing of 60.
  EXPECT_EQ(view->Lines().Positions(), (std::vector<double>{-50, 10, 50}));
  EXPECT_EQ(Named(project, "A"), a);

  // The middle line dragged with the mouse from 10 to the middle.
  const CPoint from = LinePoint(view, 10);
  view->OnLButtonDown(MK_LBUTTON, from);
  EXPECT_EQ(view->GetInteraction(), SlicerView::MODE_DRAG);
  view->OnMouseMove(MK_LBUTTON, LinePoint(view, 0));
  view->OnLButtonUp(0, LinePoint(view, 0));
  EXPECT_EQ(view->GetInteraction(), 0);
  ASSERT_EQ(view->Lines().Count(), 3);
  EXPECT_NEAR(view->Lines().Position(1), 0, 0.5);
  view->Lines().SetLines({-50, 0, 50}, {});

  Run(view, SlicerView::ID_SLICE);
  EXPECT_EQ(OpenSlicer(), nullptr) << "the window closes";
  EXPECT_EQ(Named(project, "A"), nullptr);
  EPattern* first = Named(project, "A-1");
  EPattern* second = Named(project, "A-2");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // Each half of A with the one-inch seam allowance beyond its cut (the strip lays the
  // patterns out side by side, so their places are its own).
  for (EPattern* half : {first, second}) {
    point2d lo, hi;
    half->GetEntList().MinMaxPts(lo, hi, false);
    EXPECT_NEAR(hi.x - lo.x, 51, 1e-6) << half->GetName().c_str();
    EXPECT_NEAR(hi.y - lo.y, 20, 1e-6) << half->GetName().c_str();
    EXPECT_TRUE(half->AreSeamsClosed()) << half->GetName().c_str();
  }
  EXPECT_TRUE(doc->IsModified());

  EXPECT_EQ(strip->m_TaskManager.GetUndoDescription(), "Slice Pattern");
  strip->OnCmdMsg(ID_EDIT_UNDO, CN_COMMAND, nullptr, nullptr);
  EXPECT_EQ(Named(project, "A"), a);
  EXPECT_EQ(Named(project, "A-1"), nullptr);
  EXPECT_EQ(Named(project, "A-2"), nullptr);
  strip->OnCmdMsg(ID_EDIT_REDO, CN_COMMAND, nullptr, nullptr);
  EXPECT_EQ(Named(project, "A"), nullptr);
  EXPECT_EQ(Named(project, "A-1"), first);
}

TEST_F(SlicerWindow, CancelAfterARotationLeavesThePatternAndNoStep) {
  CProject& project = doc->m_Project;
  EPattern* a = Named(project, "A");
  const int elements = a->GetEntList().GetCount();
  SlicerView* view = Open("A");
  ASSERT_NE(view, nullptr);
  // A right drag turns the working copy; its angle goes into its elements.
  const CPoint at = LinePoint(view, 0);
  view->OnRButtonDown(MK_RBUTTON, at);
  EXPECT_EQ(view->GetInteraction(), 32802);
  view->OnMouseMove(MK_RBUTTON, at + CPoint(30, 0));
  view->OnMouseMove(MK_RBUTTON, at + CPoint(60, 0));
  view->OnRButtonUp(0, at + CPoint(60, 0));
  EXPECT_EQ(view->GetWorkingPattern()->GetRotation().rads, 0.0);
  EXPECT_LT(view->Lines().Position(view->Lines().Count() - 1), 50 - 1) << "the turned box is narrower";
  EXPECT_TRUE(Update(view, 57643).enabled);

  Run(view, SlicerView::ID_CANCEL_SLICE);
  EXPECT_EQ(OpenSlicer(), nullptr);
  EXPECT_EQ(Named(project, "A"), a);
  EXPECT_EQ(a->GetEntList().GetCount(), elements);
  EXPECT_EQ(a->GetRotation().rads, 0.0);
  EXPECT_FALSE(strip->m_TaskManager.CanUndo());
  EXPECT_EQ(project.m_Patterns.GetCount(), 3);
}

TEST_F(SlicerWindow, APatternWithCopiesIsNotSliced) {
  boxes.Answer(IDOK);
  EXPECT_EQ(Open("Front"), nullptr);
  EXPECT_EQ(boxes.LastText(), "Cannot slice a pattern that has copies. Remove this pattern's copies and slice again.");
  EXPECT_FALSE(strip->m_TaskManager.CanUndo());
}

// Every command of the slicer's menu with its text and key, its update, and its work.
TEST_F(SlicerWindow, EveryCommandOfTheSlicerIsInItsMenuWithItsKeyAndWorks) {
  struct Row {
    UINT id;
    const char* text;
    const char* key;  // "Ctrl+Enter", "Esc" ... or null
  };
  const Row rows[] = {
      {SlicerView::ID_SLICER_SETUP, "Set&up", nullptr},
      {SlicerView::ID_LOCK_LINE, "Lock", nullptr},
      {SlicerView::ID_UNLOCK_LINE, "Unlock", nullptr},
      {SlicerView::ID_DEFAULT_SPACING, "Default Spacing", nullptr},
      {SlicerView::ID_SPACING_LEFT, "Default Spacing Left", nullptr},
      {SlicerView::ID_SPACING_RIGHT, "Default Spacing Right", nullptr},
      {SlicerView::ID_INC_ROTATE, "Rotate Increment...", nullptr},
      {57643, "Undo\tCtrl-Z", "Ctrl+Z"},
      {57643, "Undo\tCtrl-Z", "Ctrl+Backspace"},
      {SlicerView::ID_SLICE, "&Slice!\tCtrl+Enter", "Ctrl+Enter"},
      {SlicerView::ID_CANCEL_SLICE, "&Cancel!\tEsc", "Esc"},
  };
  CMenu menu;
  ASSERT_TRUE(menu.LoadMenu(543));
  std::map<UINT, std::string> texts;
  for (int i = 0; i < menu.GetMenuItemCount(); ++i)
    if (CMenu* popup = menu.GetSubMenu(i))
      for (int j = 0; j < popup->GetMenuItemCount(); ++j) {
        CString t;
        popup->GetMenuString(static_cast<UINT>(j), t, MF_BYPOSITION);
        texts[popup->GetMenuItemID(j)] = t.str();
      }
  const std::vector<AccelRes>* keys = FindAcceleratorRes(543);
  ASSERT_NE(keys, nullptr);
  auto keyName = [](const AccelRes& a) {
    std::string s = (a.flags & FCONTROL) ? "Ctrl+" : "";
    if (a.key == VK_RETURN) return s + "Enter";
    if (a.key == VK_ESCAPE) return s + "Esc";
    if (a.key == VK_BACK) return s + "Backspace";
    return s + static_cast<char>(a.key);
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(texts[r.id], r.text);
    if (!r.key) continue;
    bool found = false;
    for (const AccelRes& a : *keys) found = found || (a.cmd == r.id && keyName(a) == r.key);
    EXPECT_TRUE(found) << "no key";
  }

  SlicerView* view = Open("A");
  ASSERT_NE(view, nullptr);
  CSliceLineSet& lines = view->Lines();
  // Nothing picked: the commands of a picked line are greyed, the others not.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    const CRecordCmdUI ui = Update(view, r.id);
    EXPECT_FALSE(ui.Untouched()) << "no update handler";
    const bool needsLine = r.id == SlicerView::ID_LOCK_LINE || r.id == SlicerView::ID_UNLOCK_LINE ||
                           r.id == SlicerView::ID_SPACING_LEFT || r.id == SlicerView::ID_SPACING_RIGHT;
    EXPECT_EQ(ui.enabled != 0, !needsLine && r.id != 57643);
  }
  // The marker's own commands are greyed over the slicer.
  EXPECT_EQ(Update(view, ID_REVOLVER).enabled, 0);

  // Picking the middle line: Lock, then Unlock, with their check marks.
  view->OnLButtonDown(MK_LBUTTON, LinePoint(view, 10));
  view->OnLButtonUp(0, LinePoint(view, 10));
  ASSERT_EQ(lines.GetSelected(), 1);
  EXPECT_EQ(Update(view, SlicerView::ID_UNLOCK_LINE).check, 1);
  Run(view, SlicerView::ID_LOCK_LINE);
  EXPECT_TRUE(lines.IsLocked(1));
  EXPECT_EQ(Update(view, SlicerView::ID_LOCK_LINE).check, 1);
  Run(view, SlicerView::ID_UNLOCK_LINE);
  EXPECT_FALSE(lines.IsLocked(1));

  // Respacing from the line and back to the default.
  lines.m_dSpacing = 20;
  Run(view, SlicerView::ID_SPACING_RIGHT);
  EXPECT_EQ(lines.Positions(), (std::vector<double>{-50, 10, 30, 50}));
  Run(view, SlicerView::ID_SPACING_LEFT);
  EXPECT_EQ(lines.Positions(), (std::vector<double>{-50, -30, -10, 10, 30, 50}));
  Run(view, SlicerView::ID_DEFAULT_SPACING);
  EXPECT_EQ(lines.Positions(), (std::vector<double>{-50, -30, -10, 10, 30, 50}));
  lines.m_dSpacing = 60;
  Run(view, SlicerView::ID_DEFAULT_SPACING);
  EXPECT_EQ(lines.Positions(), (std::vector<double>{-50, 10, 50}));

  // Set-up: a minimum below an inch and a maximum beyond 1800 inches are refused.
  modals.Then([](CWidgetWnd& d) {
    EXPECT_EQ(d.GetWindowTextString(), "Slicer Setup");
    controltest::Enter(d, CSlicerSetupDlg::IDC_MIN_SLICE, "0.25");
    controltest::Enter(d, CSlicerSetupDlg::IDC_MAX_SLICE, "5000");
    controltest::Enter(d, CSlicerSetupDlg::IDC_SPACING, "25");
    qt::ClickButton(d, IDOK);
  });
  Run(view, SlicerView::ID_SLICER_SETUP);
  EXPECT_EQ(lines.m_dMinSlice, 1.0);
  EXPECT_EQ(lines.m_dMaxSlice, 1800.0);
  EXPECT_EQ(lines.m_dSpacing, 25.0);
  EXPECT_EQ(lines.Positions(), (std::vector<double>{-50, -25, 0, 25, 50}));
  EXPECT_EQ(settings->GetString("Slicer", "default slice", ""), "25");

  // A quarter turn by the increment, baked into the elements at once.
  settings->WriteInt("User", "show inc rotate dlg", 0);
  Run(view, SlicerView::ID_INC_ROTATE);
  point2d lo, hi;
  view->GetWorkingPattern()->GetEntList().MinMaxPts(lo, hi, false);
  EXPECT_NEAR(hi.x - lo.x, 20, 1e-4);
  EXPECT_FALSE(Update(view, 57643).enabled);
  // A turn with the mouse is undone in the slicer's own history.
  const CPoint at = LinePoint(view, 0);
  view->OnRButtonDown(MK_RBUTTON, at);
  view->OnMouseMove(MK_RBUTTON, at + CPoint(20, 0));
  view->OnMouseMove(MK_RBUTTON, at + CPoint(45, 0));
  view->OnRButtonUp(0, at + CPoint(45, 0));
  view->GetWorkingPattern()->GetEntList().MinMaxPts(lo, hi, false);
  EXPECT_GT(hi.x - lo.x, 50);
  ASSERT_TRUE(Update(view, 57643).enabled);
  EXPECT_EQ(Update(view, 57643).text, "Undo Rotate Pattern\tCtrl-Z");
  Run(view, 57643);
  view->GetWorkingPattern()->GetEntList().MinMaxPts(lo, hi, false);
  EXPECT_NEAR(hi.x - lo.x, 20, 1e-4);

  Run(view, SlicerView::ID_CANCEL_SLICE);
  EXPECT_EQ(OpenSlicer(), nullptr);
}

TEST_F(SlicerWindow, TheRevolverAddsAGoreThatOneMarkerUndoTakesAway) {
  CProject& project = doc->m_Project;
  Select("Dome");
  strip->m_pCurPattern = nullptr;
  settings->WriteInt("Dialogs", "num gores", 500);
  modals.Then([](CWidgetWnd& d) {
    EXPECT_EQ(d.GetWindowTextString(), "Make Gores");
    EXPECT_EQ(controltest::Text(d, CMakeGoresDlg::IDC_GORES), "100");
    controltest::Enter(d, CMakeGoresDlg::IDC_GORES, "6");
    qt::ClickButton(d, IDOK);
  });
  // The main frame runs it while the strip is the active view.
  if (auto* frame = dynamic_cast<CFrameWnd*>(Main()->MDIGetActive())) frame->SetActiveView(strip);
  Main()->OnCmdMsg(ID_REVOLVER, CN_COMMAND, nullptr, nullptr);
  qttest::Settle();
  ASSERT_EQ(project.m_Patterns.GetCount(), 4);
  EPattern* gore = project.m_Patterns.PartPtr(3);
  EXPECT_EQ(settings->GetInt("Dialogs", "num gores", 0), 6);
  EXPECT_EQ(strip->m_TaskManager.GetUndoDescription(), "Revolve Pattern");
  strip->OnCmdMsg(ID_EDIT_UNDO, CN_COMMAND, nullptr, nullptr);
  EXPECT_EQ(project.m_Patterns.GetCount(), 3);
  strip->OnCmdMsg(ID_EDIT_REDO, CN_COMMAND, nullptr, nullptr);
  ASSERT_EQ(project.m_Patterns.GetCount(), 4);
  EXPECT_EQ(project.m_Patterns.PartPtr(3), gore);

  // A stored 0 opens with 1; Cancel leaves no step.
  settings->WriteInt("Dialogs", "num gores", 0);
  modals.Then([](CWidgetWnd& d) {
    EXPECT_EQ(controltest::Text(d, CMakeGoresDlg::IDC_GORES), "1");
    qt::ClickButton(d, IDCANCEL);
  });
  Select("Dome");
  strip->m_pCurPattern = nullptr;
  Main()->OnCmdMsg(ID_REVOLVER, CN_COMMAND, nullptr, nullptr);
  qttest::Settle();
  EXPECT_EQ(project.m_Patterns.GetCount(), 4);
  EXPECT_EQ(strip->m_TaskManager.GetUndoDescription(), "Revolve Pattern");
  strip->OnCmdMsg(ID_EDIT_UNDO, CN_COMMAND, nullptr, nullptr);
  EXPECT_EQ(project.m_Patterns.GetCount(), 3) << "the cancel left no step of its own";

  // Two lines: the message, and no step.
  Select("A");
  strip->m_pCurPattern = nullptr;
  boxes.Answer(IDOK);
  Main()->OnCmdMsg(ID_REVOLVER, CN_COMMAND, nullptr, nullptr);
  EXPECT_EQ(boxes.LastText(), CRevolveTask::kOneLine);
  EXPECT_EQ(project.m_Patterns.GetCount(), 3);
}

}  // namespace test_slicerwindow
