// The pattern strip on a marker document of the running program: fitting, the shared
// history, drags to the table within the quotas, keys and wheel, box patterns, and the
// Material and Table menus it shares with the table view.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/marker/clippayload.h"
#include "app/marker/dragobjects.h"
#include "app/marker/tests/markerfixture.h"
#include "app/marker/viewtasks.h"
#include "app/tests/programfixture.h"
#include "app/views/boxpattern.h"
#include "app/views/kestromview.h"
#include "app/views/patcmdmanager.h"
#include "app/views/stripids.h"
#include "app/views/tablemenus.h"
#include "controls/tests/controlsupport.h"
#include "model/copy.h"
#include "model/material.h"
#include "model/pattasks.h"
#include "model/projtools.h"
#include "model/table.h"
#include "platform/clipboard.h"
#include "platform/qt/frame.h"
#include "platform/winmsg.h"
#include "platform/qt/menu.h"
#include "platform/qt/printing.h"
#include "platform/qt/viewwnd.h"
#include "platform/vkeys.h"

namespace test_kestromview {
namespace {

// Function keys have consecutive virtual key codes, so F3 lies two above F1: 0x70 + 2 = 0x72.
constexpr UINT VK_F3 = VK_F1 + 2;

// Runs the program with a new document and opens the strip in a frame of its own. Tests call the
// view's handlers directly or go through Command and Update, then look at the project, the task
// history and the recorded drags. The raw pointers belong to the running program and are good only
// until TearDown.
class Strip : public apptest::Program {
 protected:
  void SetUp() override {
    Program::SetUp();
    settings->WriteInt("User", "OpenLastFile", 0);
    // The strip's own frame keeps the size it was made with.
    settings->WriteInt("WindowSettings", "MDIMax", 0);
    Hooks().makeProjectManager = []() -> CPCommandManager* { return new PatCommandManager; };
    savedInfoBox = EPattern::bShowInfoBox;
    ASSERT_TRUE(Start());
    EPattern::bShowInfoBox = false;
    app->OnFileNew();
    ASSERT_FALSE(Documents().empty());
    doc = Documents().back();
    project = &doc->m_Project;
    // Table() and the copies made by the tests need a current material with a current table, so
    // whatever the new document lacks is added. The table comes second because it is put into the
    // current material.
    if (!project->GetCurMaterial()) {
      project->m_Materials.AddMaterial(new Material);
      project->SetCurMaterialIndex(0);
    }
    if (!project->GetCurTable()) project->GetCurMaterial()->m_Tables.Add(new CTable);
    drags.clear();
    // Drags are recorded instead of being started. The starter is shared by the whole class and
    // captures this fixture, so TearDown has to put the old one back before the fixture is
    // destroyed.
    oldStarter = CKestromView::SetDragStarter(
        [this](CKestromView&, const std::vector<std::uint8_t>& block) { drags.push_back(block); });
    strip = OpenStrip();
    ASSERT_NE(strip, nullptr);
  }
  void TearDown() override {
    CKestromView::SetDragStarter(oldStarter);
    EPattern::bShowInfoBox = savedInfoBox;
    CTaskManager::Units.m_nType = CUnits::INCHES;
    Program::TearDown();
    // Checked after the program has shut down, so that a dialog nobody scripted counts even when
    // closing brings it up.
    EXPECT_EQ(modals.unexpected, 0);
    EXPECT_EQ(boxes.unexpected, 0);
  }

  // A frame of the strip alone on the document.
  CKestromView* OpenStrip() {
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(CKestromView);
    context.m_pCurrentDoc = doc;
    auto* frame = new CMDIChildWnd;
    if (!frame->LoadFrame(IDR_PATTYPE, WS_OVERLAPPEDWINDOW, Main(), &context)) return nullptr;
    frame->InitialUpdateFrame(doc, TRUE);
    auto* view = dynamic_cast<CKestromView*>(frame->GetActiveView());
    if (!view) return nullptr;
    wnd = frame->GetViewWnd(view);
    qttest::Settle();
    return view;
  }
  CRect Client() const {
    CRect r;
    wnd->GetClientRect(&r);
    return r;
  }
  // The scale Zoom All gives a box of w by h in the window.
  double Fit(double w, double h) const { return 0.94 * std::min(Client().Width() / w, Client().Height() / h); }
  // The project keeps a count of its selected patterns, and CountSel refreshes it once the
  // pattern's own flag is set. A test that changes a selection by hand has to call it again.
  EPattern* Add(double w, double h, point2d at, bool selected = false) {
    EPattern* p = markertest::RectPattern(w, h);
    p->SetPosition(at);
    p->SetSelected(selected);
    project->m_Patterns.AddTail(p);
    project->CountSel();
    return p;
  }
  // Where a point of the drawing shows in the window.
  CPoint Device(point2d p) const { return strip->m_DC.GetOrigin() + strip->m_pTfm->P2P(p); }
  // Goes straight to the view's command routing without asking first whether the command is
  // enabled, so a test can also run a disabled one.
  bool Command(UINT id) { return strip->OnCmdMsg(id, CN_COMMAND, nullptr, nullptr) != 0; }
  CRecordCmdUI Update(UINT id) {
    CRecordCmdUI ui(id);
    ui.DoUpdate(strip, TRUE);
    return ui;
  }
  CTable* Table() const { return project->GetCurTable(); }
  // Presses on the pattern and moves the mouse above the window.
  void DragOut(EPattern* p) {
    const CPoint at = Device(p->GetPosition());
    strip->OnLButtonDown(MK_LBUTTON, at);
    // Three pixels sideways begin the movement; the next point has a negative y and so lies above
    // the client area. The second point up there shows that a drag, or a refusal, comes once and
    // not with each further move.
    strip->OnMouseMove(MK_LBUTTON, at + CPoint(3, 0));
    strip->OnMouseMove(MK_LBUTTON, CPoint(at.x, -30));
    strip->OnMouseMove(MK_LBUTTON, CPoint(at.x, -40));
    strip->OnLButtonUp(MK_LBUTTON, CPoint(at.x, -40));
  }
  void MeetQuota(EPattern* p) {
    // A limit of one and a single copy on the table meet the quota exactly; the next copy would be
    // one too many.
    p->SetDoNotExceed(1);
    Table()->AddCopy(new Copy(point2d(20, -20), angle(0.0), p, false));
  }

  // Answers and dialog steps are queued before the command that needs them, because a modal dialog
  // runs inside that command and the test gets no control back until it closes.
  qt::ScriptedModals modals;
  platform::ScriptedMessageBoxes boxes;
  CKestromDoc* doc = nullptr;
  CProject* project = nullptr;
  CKestromView* strip = nullptr;
  CViewWnd* wnd = nullptr;
  std::vector<std::vector<std::uint8_t>> drags;
  CKestromView::DragStarter oldStarter;
  bool savedInfoBox = true;
};

}  // namespace

TEST_F(Strip, IsRegisteredByItsNameAndHandsItselfToTheManagers) {
  EXPECT_EQ(CRuntimeClass::FromName("CKestromView"), RUNTIME_CLASS(CKestromView));
  EXPECT_EQ(app->m_CmdManagers.m_PatManagers.m_pView, strip);
  EXPECT_EQ(app->m_CmdManagers.m_nMode, CCommandManagerContainer::MODE_PROJECT);
  ASSERT_NE(strip->GetTool(), nullptr);
  EXPECT_TRUE(strip->GetTool()->IsKindOf(RUNTIME_CLASS(CSelectTool)));
}

TEST_F(Strip, ZoomAllFitsThePatternsAndCentringThemIsAChange) {
  // Empty: the square from (-10, -10) to (10, 10), in the middle.
  strip->OnZoomAll();
  ASSERT_GT(Client().Width(), 100);
  EXPECT_EQ(strip->m_DC.GetOrigin(), CPoint(Client().Width() / 2, Client().Height() / 2));
  // The first matrix entry scales x and the fourth y, which is negative because y grows upwards in
  // the drawing and downwards in the window.
  EXPECT_DOUBLE_EQ(strip->m_pTfm->GetMatrix()[0], Fit(20, 20));
  EXPECT_DOUBLE_EQ(strip->m_pTfm->GetMatrix()[3], -Fit(20, 20));

  EPattern* p = Add(20, 4, {50, 50});
  // Cleared so that the flag found below can only come from Zoom All, which moves the pattern
  // itself from (50, 50) to the middle and so alters the document.
  doc->SetModifiedFlag(FALSE);
  Command(ID_ZOOM_ALL);
  EXPECT_TRUE(markertest::Near(p->GetPosition(), point2d(0, 0)));
  EXPECT_TRUE(doc->IsModified());
  // The tighter side decides. In a client area of 400 by 300, a 20 by 4 box gives 400 / 20 = 20
  // and 300 / 4 = 75, so the scale is 0.94 * 20 = 18.8.
  EXPECT_DOUBLE_EQ(strip->m_pTfm->GetMatrix()[0], Fit(20, 4));
  // Already centred: nothing moves, nothing changed.
  doc->SetModifiedFlag(FALSE);
  strip->OnZoomAll();
  EXPECT_FALSE(doc->IsModified());
}

TEST_F(Strip, TheEditorIsBuiltInAndTheSlicerWaitsForItsWindow) {
  Add(4, 4, {0, 0}, true);
  EXPECT_EQ(Update(ID_EDITOR).enabled, 1);
  EXPECT_EQ(Update(ID_SLICER).enabled, 0);
  EXPECT_EQ(Update(ID_REVOLVER).enabled, 0);
  // Nothing opens and nothing begins.
  Command(ID_SLICER);
  EXPECT_FALSE(strip->m_TaskManager.IsInTask());
  // One child is the strip's frame from OpenStrip, the other was there before it; a slicer window
  // would be a third.
  EXPECT_EQ(Main()->GetMDIChildren().size(), 2u);
}

TEST_F(Strip, SlicingAPatternWithCopiesIsRefused) {
  EPattern* p = Add(4, 4, {0, 0}, true);
  // This copy is what brings the refusal: with the same selection and no copy, the test above gets
  // no message.
  Table()->AddCopy(new Copy(point2d(20, -20), angle(0.0), p, false));
  boxes.Answer(IDOK);
  Command(ID_SLICER);
  EXPECT_EQ(boxes.LastText(), "Cannot slice a pattern that has copies. Remove this pattern's copies and slice again.");
}

TEST_F(Strip, UndoFromTheStripStepsBackInTheHistoryTheTablePaneHolds) {
  CTaskManager table;
  // Links the two managers to one history. The second call lets the table's manager hold it, so
  // the duplicate below is recorded there and the strip has to reach across for its undo.
  strip->m_TaskManager.Synchronize(&table);
  table.Synchronize();
  Add(4, 4, {0, 0}, true);
  CPoint at(0, 0);
  table.SingleStepTask(new TPDuplicate(&strip->m_DC, &project->m_Patterns, 0, point2d(1, 1)), at);
  ASSERT_EQ(project->m_Patterns.GetCount(), 2);
  CRecordCmdUI undo = Update(ID_EDIT_UNDO);
  EXPECT_EQ(undo.enabled, 1);
  EXPECT_EQ(undo.text, "&Undo Duplicate\tCtrl-Z");
  EXPECT_EQ(Update(ID_EDIT_REDO).enabled, 0);
  Command(ID_EDIT_UNDO);
  EXPECT_EQ(project->m_Patterns.GetCount(), 1);
  // The table pane can redo it: the history went back where it was.
  EXPECT_TRUE(table.CanRedo());
  EXPECT_EQ(Update(ID_EDIT_REDO).text, "&Redo Duplicate\tCtrl-Y");
  Command(ID_EDIT_REDO);
  EXPECT_EQ(project->m_Patterns.GetCount(), 2);
  EXPECT_TRUE(table.CanUndo());
}

TEST_F(Strip, PatternsDragToTheTableWithinTheirQuotas) {
  EPattern* a = Add(4, 4, {-6, 0}, true);
  EPattern* b = Add(4, 4, {6, 0}, true);
  // The patterns together span -8 to 8 evenly about the middle, so zooming moves neither. It only
  // brings both into the window, where Device can give a point to press.
  strip->OnZoomAll();
  MeetQuota(a);
  DragOut(b);
  ASSERT_EQ(drags.size(), 1u);
  // Only b goes; the table view is told a quota was met.
  EXPECT_EQ(drags[0].size(), 36u);
  const auto block = DragBlock::Parse(drags[0]);
  ASSERT_TRUE(block);
  // The block refers to the living objects rather than holding copies of them, so resolving it
  // gives back the very same pointers.
  EXPECT_EQ(payload::Resolve(block->items[0], doc), b);
  EXPECT_EQ(payload::DocumentOf(block->document), doc);
  EXPECT_TRUE(strip->m_bQuotaMet);
  EXPECT_TRUE(platform::Clipboard().IsFormatAvailable(PatCopyObjectsFormat()));
  // The drag leaves the patterns where they were, and no step.
  EXPECT_FALSE(strip->m_TaskManager.CanUndo());
  EXPECT_TRUE(boxes.shown.empty());

  // Both at their quotas: refused once, however far the mouse goes on.
  MeetQuota(b);
  drags.clear();
  boxes.Answer(IDOK);
  DragOut(b);
  EXPECT_TRUE(drags.empty());
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.LastText(),
            "All of the selected patterns have met their quotas and no more copies can be made on this table.");

  // One selected at its quota.
  a->SetSelected(false);
  // The count has to fall from two to one here, since the refusal for a single pattern is worded
  // differently.
  project->CountSel();
  boxes.Answer(IDOK);
  DragOut(b);
  EXPECT_TRUE(drags.empty());
  ASSERT_EQ(boxes.shown.size(), 2u);
  EXPECT_EQ(boxes.LastText(), "This pattern's quota has been met and no more copies can be made on this table.");
  Table()->DestroyAll();
}

TEST_F(Strip, ABandDrawnOverEmptySpaceSelectsThePatternsInside) {
  EPattern* a = Add(2, 2, {-6, 0});
  EPattern* b = Add(2, 2, {6, 0});
  strip->OnZoomAll();
  wnd->UpdateWindow();
  // Pattern a covers -7 to -5 across and -1 to 1 upwards, well inside this band; b begins at 5 and
  // stays out of it.
  const CPoint from = Device(point2d(-9, 3)), to = Device(point2d(-3, -3));
  // A point of the band's top edge, away from the patterns.
  const CPoint edge(Device(point2d(-4, 0)).x, from.y);
  const QRgb before = wnd->GetBackBuffer().pixel(edge.x, edge.y);
  strip->OnLButtonDown(MK_LBUTTON, from);
  strip->OnMouseMove(MK_LBUTTON, from + CPoint(5, 5));
  strip->OnMouseMove(MK_LBUTTON, to);
  // The band shows while the button is down...
  EXPECT_NE(wnd->GetBackBuffer().pixel(edge.x, edge.y), before);
  strip->OnLButtonUp(MK_LBUTTON, to);
  EXPECT_FALSE(platform::HasTimer(wnd->GetSafeHwnd(), 1));
  EXPECT_TRUE(a->IsSelected());
  EXPECT_FALSE(b->IsSelected());
  EXPECT_EQ(project->GetNumSel(), 1);
  // ...and is gone after it, drawn twice with exclusive-or.
  EXPECT_EQ(wnd->GetBackBuffer().pixel(edge.x, edge.y), before);
  // The strip's device context is valid only while it is being used for drawing, so none may stay
  // attached once the band is finished.
  EXPECT_FALSE(strip->m_DC.IsDCValid());
}

TEST_F(Strip, ABandCrawlsOnItsTimerWhileTheMouseRests) {
  strip->OnZoomAll();
  wnd->UpdateWindow();
  const CPoint from = Device(point2d(-3, 3)), to = Device(point2d(3, -3));
  strip->OnLButtonDown(MK_LBUTTON, from);
  strip->OnMouseMove(MK_LBUTTON, from + CPoint(5, 5));
  strip->OnMouseMove(MK_LBUTTON, to);
  // QImage::copy makes a deep copy, so later steps drawn into the back buffer leave this one as it
  // is. It runs along the band's top edge from the corner where the gap opens.
  const QImage still = wnd->GetBackBuffer().copy(from.x, from.y, 24, 1);
  // Four steps open a gap of four pixels at the band's top left corner.
  ASSERT_TRUE(platform::HasTimer(wnd->GetSafeHwnd(), 1));
  for (int step = 0; step < 4; ++step) platform::FireTimer(wnd->GetSafeHwnd(), 1);
  EXPECT_NE(wnd->GetBackBuffer().copy(from.x, from.y, 24, 1), still);
  // Four more bring it round to where it was.
  for (int step = 0; step < 4; ++step) platform::FireTimer(wnd->GetSafeHwnd(), 1);
  EXPECT_EQ(wnd->GetBackBuffer().copy(from.x, from.y, 24, 1), still);
  strip->OnLButtonUp(MK_LBUTTON, to);
  EXPECT_FALSE(platform::HasTimer(wnd->GetSafeHwnd(), 1));
}

TEST_F(Strip, TheWheelMovesThePictureSevenPixels) {
  const CPoint origin = strip->m_DC.GetOrigin();
  strip->OnMouseWheel(0, -120, CPoint());
  EXPECT_EQ(strip->m_DC.GetOrigin(), origin + CPoint(0, -7));
  // Twice the turn still moves seven pixels, from -7 back to 0: the direction counts and not the
  // size of the delta, and Control does not change that.
  strip->OnMouseWheel(MK_CONTROL, 240, CPoint());
  EXPECT_EQ(strip->m_DC.GetOrigin(), origin);
}

TEST_F(Strip, F3QuickNestsOncePerPress) {
  Add(4, 4, {0, 0}, true);
  strip->OnKeyDown(VK_F3, 1, 0);
  // Held down: the system repeats the key.
  for (int i = 0; i < 3; ++i) {
    // Repeats come as pairs of release and press, both marked with KF_REPEAT. A handler that took
    // each release as real would nest four times here, once for the first press and once for each
    // of the three pairs.
    strip->OnKeyUp(VK_F3, 1, KF_UP | KF_REPEAT);
    strip->OnKeyDown(VK_F3, 1, KF_REPEAT);
  }
  EXPECT_EQ(Table()->GetCopyList().GetCount(), 1);
  EXPECT_EQ(strip->m_TaskManager.GetUndoDescription(), "Autonest Patterns");
  strip->OnKeyUp(VK_F3, 1, KF_UP);
  strip->OnKeyDown(VK_F3, 1, 0);
  EXPECT_EQ(Table()->GetCopyList().GetCount(), 2);
  Table()->DestroyAll();
}

TEST_F(Strip, GroupTakesTheSmallestNumberNoPatternCarries) {
  EPattern* a = Add(2, 2, {0, 0}, true);
  EPattern* b = Add(2, 2, {4, 0}, true);
  EPattern* c = Add(2, 2, {8, 0});
  EPattern* d = Add(2, 2, {12, 0});
  c->SetGroup(1);
  d->SetGroup(3);
  EXPECT_EQ(Update(ID_GROUP).enabled, 1);
  Command(ID_GROUP);
  // Numbers 1 and 3 are taken by c and d, so a and b share 2, the gap between them, rather than
  // going on at 4.
  EXPECT_EQ(a->GetGroup(), 2);
  EXPECT_EQ(b->GetGroup(), 2);
  Command(ID_UNGROUP);
  // Ungrouping sets 0 for the selected patterns; c is not selected and keeps its 1.
  EXPECT_EQ(a->GetGroup(), 0);
  EXPECT_EQ(c->GetGroup(), 1);
  b->SetSelected(false);
  project->CountSel();
  EXPECT_EQ(Update(ID_GROUP).enabled, 0);
}

TEST_F(Strip, CopyPutsTheSelectedPatternsOnTheClipboardForPaste) {
  platform::Clipboard().Empty();
  EXPECT_EQ(Update(ID_EDIT_PASTE).enabled, 0);
  Add(3, 2, {0, 0}, true);
  Add(3, 2, {5, 0});
  EXPECT_EQ(Update(ID_EDIT_COPY).enabled, 1);
  Command(ID_EDIT_COPY);
  EXPECT_EQ(Update(ID_EDIT_PASTE).enabled, 1);
  PatternList read;
  strip->SerializeFromClipboard(nullptr, &read, "Patterns");
  EXPECT_EQ(read.GetCount(), 1);
  // The patterns read are new objects held by this local list, so they are destroyed here. The
  // project still has its two, and the paste below makes three.
  read.DestroyAll();
  // Paste, through the program's manager, adds one at the offset.
  Main()->SendMessage(WM_COMMAND, ID_EDIT_PASTE, 0);
  EXPECT_EQ(project->m_Patterns.GetCount(), 3);
}

TEST_F(Strip, ABarcodeBoxPatternJoinsTheStripAndIsShown) {
  modals.Then([](CWidgetWnd& d) {
    controltest::Enter(d, CBoxPatternDlg::IDC_SIZE, "40,60");
    qt::ClickButton(d, IDOK);
  });
  doc->SetModifiedFlag(FALSE);
  Command(ID_BOX_PATTERN_BARCODE);
  ASSERT_EQ(project->m_Patterns.GetCount(), 1);
  EPattern* box = project->m_Patterns.GetPatternAt(project->m_Patterns.GetHeadPosition());
  // The name puts the second number first: for "40,60" the box is 40 wide and 60 high, but its
  // name reads 60x40.
  EXPECT_EQ(box->GetName(), "60x40");
  point2d min, max;
  box->MinMaxPts(min, max);
  EXPECT_NEAR(max.x - min.x, 40, 1e-9);
  EXPECT_NEAR(max.y - min.y, 60, 1e-9);
  EXPECT_TRUE(doc->IsModified());
  // Zoomed to it.
  EXPECT_NEAR(strip->m_pTfm->GetMatrix()[0], Fit(40, 60), 1e-9);
}

TEST_F(Strip, ThePatternNameIsEditedForOneSelectedPattern) {
  EPattern* p = Add(3, 2, {0, 0}, true);
  p->SetName("Front");
  EXPECT_EQ(Update(ID_EDIT_PATTERN_NAME).enabled, 1);
  modals.Then([](CWidgetWnd& d) {
    EXPECT_EQ(controltest::Text(d, CPatternNamesDlg::IDC_NAME), "Front");
    controltest::Set(d, CPatternNamesDlg::IDC_NAME, "Front Left");
    qt::ClickButton(d, IDOK);
  });
  Command(ID_EDIT_PATTERN_NAME);
  EXPECT_EQ(p->GetName(), "Front Left");
  Add(3, 2, {5, 0}, true);
  EXPECT_EQ(Update(ID_EDIT_PATTERN_NAME).enabled, 0);
}

TEST_F(Strip, TheStatusBarShowsTheOneSelectedPatternsCopiesAndQuota) {
  EPattern* p = Add(3, 2, {0, 0}, true);
  p->SetName("Sleeve");
  p->SetCopiesRequired(2);
  Table()->AddCopy(new Copy(point2d(20, -20), angle(0.0), p, false));
  // After this one update both panes are read. The copies pane shows copies on the table over
  // copies required, here one of two; with a second pattern selected it goes blank.
  Update(ID_PANE_COPIES);
  CKRStatusBar& bar = Main()->m_wndStatusBar;
  EXPECT_EQ(bar.GetPaneText(CKRStatusBar::ind_copies), "1/2");
  EXPECT_EQ(bar.GetPaneText(CKRStatusBar::ind_pattern), "Sleeve");
  Add(3, 2, {5, 0}, true);
  Update(ID_PANE_COPIES);
  EXPECT_EQ(bar.GetPaneText(CKRStatusBar::ind_copies), "");
  EXPECT_EQ(bar.GetPaneText(CKRStatusBar::ind_pattern), "Multiple Selection");
  Table()->DestroyAll();
}

TEST_F(Strip, AClosingEditorEndsOrCancelsTheTaskItKeptOpen) {
  EPattern* p = Add(3, 2, {0, 0}, true);
  // A second pattern makes the order visible: p starts at the head of the list and stands at the
  // tail after the cancelled edit.
  Add(3, 2, {5, 0});
  CPoint at(0, 0);
  // Cancelled: the pattern comes back, at the end of the list.
  strip->m_TaskManager.BeginTask(new CEditPatternTask(doc, p), at);
  ASSERT_TRUE(strip->m_TaskManager.IsInTask());
  // The first parameter carries the outcome: 0 cancels the open task and 1 accepts it.
  wnd->SendMessage(WM_EDITOR_CLOSED, 0, 0);
  EXPECT_FALSE(strip->m_TaskManager.IsInTask());
  EXPECT_EQ(project->m_Patterns.GetPatternAt(project->m_Patterns.GetTailPosition()), p);
  EXPECT_FALSE(strip->m_TaskManager.CanUndo());
  // Accepted: the edited copy takes its place, as one step.
  strip->m_TaskManager.BeginTask(new CEditPatternTask(doc, p), at);
  // While the document is busy with its own editing the message is not for us.
  doc->m_nFlags = 1;
  // Even an accepting message leaves the task open while the flags are set. The same message is
  // sent again once they are cleared, and then it ends the task.
  wnd->SendMessage(WM_EDITOR_CLOSED, 1, 0);
  EXPECT_TRUE(strip->m_TaskManager.IsInTask());
  doc->m_nFlags = 0;
  wnd->SendMessage(WM_EDITOR_CLOSED, 1, 0);
  EXPECT_FALSE(strip->m_TaskManager.IsInTask());
  EXPECT_EQ(strip->m_TaskManager.GetUndoDescription(), "Edit Pattern");
  // Still two patterns: the edited copy replaces the one it was made from rather than joining it.
  EXPECT_EQ(project->m_Patterns.GetCount(), 2);
  EXPECT_NE(strip->CurrentPattern(), nullptr);
}

TEST_F(Strip, KeysTheToolLeavesGoToTheManagersAndPageKeysToTheTables) {
  Add(3, 2, {0, 0}, true);
  Add(3, 2, {5, 0});
  strip->OnKeyDown(VK_DELETE, 1, 0);
  EXPECT_EQ(project->m_Patterns.GetCount(), 1);
  Material* m = project->GetCurMaterial();
  while (m->GetNumTables() < 2) m->m_Tables.Add(new CTable);
  // Tables are counted from 1 here. With two of them, Page Down goes from 1 to 2 and Page Up back
  // to 1.
  m->SetCurTable(1);
  strip->OnKeyDown(VK_NEXT, 1, 0);
  EXPECT_EQ(m->GetCurTableIndex(), 2);
  strip->OnKeyDown(VK_PRIOR, 1, 0);
  EXPECT_EQ(m->GetCurTableIndex(), 1);
}

TEST_F(Strip, PrintingPutsThePatternsAndTheViewBackAsTheyWere) {
  EPattern* a = Add(4, 4, {-6, 0}, true);
  Add(4, 4, {6, 0});
  strip->OnZoomAll();
  // Printing goes through the same view object, so its scale and origin are noted first. Values
  // left over from the page would shift the picture on the screen and every mouse position
  // measured against it.
  const double scale = strip->m_pTfm->GetMatrix()[0];
  const CPoint origin = strip->m_DC.GetOrigin();
  ASSERT_TRUE(qt::PrintViewToPdf(strip, Path("strip.pdf").c_str()));
  EXPECT_TRUE(markertest::Near(a->GetPosition(), point2d(-6, 0)));
  EXPECT_DOUBLE_EQ(strip->m_pTfm->GetMatrix()[0], scale);
  EXPECT_EQ(strip->m_DC.GetOrigin(), origin);
  EXPECT_FALSE(strip->m_DC.IsDCValid());
}

TEST(TableMenus, SixEntriesThenMore) {
  CProject project;
  for (int i = 0; i < 7; ++i) {
    auto* m = new Material;
    m->m_Name.Format("Cloth %d", i + 1);
    project.m_Materials.AddMaterial(m);
  }
  CMenu menu;
  menu.CreatePopupMenu();
  // This fixed entry has to survive both rebuilds; only the material entries and the closing one
  // are replaced.
  menu.AppendMenu(MF_STRING, ID_MATERIAL_LIBRARY, "&Material Library...");
  // Twice: the second rebuild replaces the first.
  RebuildMaterialMenu(menu, project);
  RebuildMaterialMenu(menu, project);
  std::vector<std::pair<UINT, std::string>> items;
  for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
    CString text;
    menu.GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
    items.emplace_back(menu.GetMenuItemID(i), text.str());
  }
  // Each id is 33300 plus the material's place, from 33301 to 33306. The seventh material gets no
  // entry of its own, and 33300 itself belongs to the closing entry.
  const std::vector<std::pair<UINT, std::string>> expected = {
      {ID_MATERIAL_LIBRARY, "&Material Library..."}, {33301, "Cloth 1"}, {33302, "Cloth 2"},
      {33303, "Cloth 3"}, {33304, "Cloth 4"}, {33305, "Cloth 5"}, {33306, "Cloth 6"},
      {33300, "More Materials..."}};
  EXPECT_EQ(items, expected);

  Material* first = project.m_Materials.GetHead();
  while (first->GetNumTables() < 3) first->m_Tables.Add(new CTable);
  CMenu tables;
  tables.CreatePopupMenu();
  RebuildTableMenu(tables, first);
  ASSERT_EQ(tables.GetMenuItemCount(), 3);
  CString text;
  tables.GetMenuString(2, text, MF_BYPOSITION);
  EXPECT_EQ(text, "Table  3");
  // Tables follow the same scheme from 33200, so the third gets 33203. Three fit in the menu and
  // need no closing entry.
  EXPECT_EQ(tables.GetMenuItemID(2), 33203u);
  while (first->GetNumTables() < 8) first->m_Tables.Add(new CTable);
  RebuildTableMenu(tables, first);
  // Eight tables give six entries and the closing one, 6 + 1 = 7, which puts ID_MORE_TABLES at
  // position 6.
  ASSERT_EQ(tables.GetMenuItemCount(), 7);
  EXPECT_EQ(tables.GetMenuItemID(6), ID_MORE_TABLES);
  // With no material the menu is emptied and does not keep the tables of the last one.
  RebuildTableMenu(tables, nullptr);
  EXPECT_EQ(tables.GetMenuItemCount(), 0);
  project.m_Materials.DestroyAll();
}

TEST(TableMenus, TheMenusArePoppedUpByTheirTitles) {
  CMenu bar;
  bar.CreateMenu();
  CMenu material, table;
  material.CreatePopupMenu();
  table.CreatePopupMenu();
  bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(material.GetSafeHmenu()), "&Material");
  bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(table.GetSafeHmenu()), "T&able");
  // Upper and lower case make no difference to the search, and a title the bar does not have gives
  // nullptr.
  EXPECT_EQ(FindMenuPopup(bar, "&material"), bar.GetSubMenu(0));
  EXPECT_EQ(FindMenuPopup(bar, "T&ABLE"), bar.GetSubMenu(1));
  EXPECT_EQ(FindMenuPopup(bar, "&Plot"), nullptr);
}

}  // namespace test_kestromview
