// The fit window opened on the marker's selected patterns, closed with Done or Cancel.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "editor/editorframe.h"
#include "editor/editorids.h"
#include "editor/editorview.h"
#include "entities/eline.h"
#include "platform/qt/printdlg.h"
#include "platform/qt/qpainterdc.h"
#include "platform/recorddc.h"
#include "plugins/fit/tests/fitwindow.h"
#include "plugins/fit/tpfitadjust.h"

namespace test_fitwindow {

using namespace fittest;

// Two patterns are selected and C is not, so the fit window should take two. The members a and b
// are the marker's sources, not the working copies; after Done, clones stand in their place in the
// project.
class FitWindowTest : public FitWindow {
 protected:
  void SetUp() override {
    FitWindow::SetUp();
    a = Add(RectPattern(4, 3, point2d(10, 5), "A"));
    b = Add(RectPattern(2, 6, point2d(-3, 1), "B"));
    Add(RectPattern(1, 1, point2d(30, 0), "C"), false);
  }
  EPattern* a = nullptr;
  EPattern* b = nullptr;
};

TEST_F(FitWindowTest, OpeningShowsTheWorkingCopiesAndAsksTheMarkerViewsToStandAside) {
  ASSERT_TRUE(Open());
  EXPECT_EQ(view->Patterns().GetCount(), 2);
  // The flag marks the document as busy with the fit editor. The tests look for 1 while the window
  // is open and 0 once it has closed.
  EXPECT_EQ(doc->m_nFlags, 1);
  EXPECT_EQ(frame->m_nMode, fitid::FRAME_KIND_FIT);
  EXPECT_EQ(marker->preEdit, std::vector<UINT>{fitid::WM_FIT_OPENED});
  EXPECT_TRUE(marker->m_TaskManager.IsInTask());
  EXPECT_EQ(app.m_CmdManagers.m_nMode, fitid::MODE_FIT);
  EXPECT_EQ(app.m_CmdManagers.m_PatManagers.m_pView, view);
  EXPECT_NE(dynamic_cast<FitSelectTool*>(view->GetTool()), nullptr);
  EXPECT_NE(view->m_pEditRecords, nullptr);
  // Zoom All centres the arrangement on the drawing's origin.
  point2d lo, hi;
  // Both patterns lie well off the origin in the marker, so a centred box shows that the
  // arrangement itself was moved.
  view->m_pProject->MinMaxPts(lo, hi);
  EXPECT_TRUE(Near(lo.Center(hi), point2d(0, 0), 1e-9));
}

TEST_F(FitWindowTest, TheStatusBarNamesTheCurrentPatternAndTheSelectedSeamsLength) {
  ASSERT_TRUE(Open());
  EXPECT_EQ(Update(1263).text, "No Selection");
  EPattern* copy = view->Patterns().GetPatternAt(view->Patterns().GetHeadPosition());
  copy->SetSelected(true);
  copy->GetEntList().GetHeadEntity()->SetSelected(true);  // the 4-inch bottom seam
  view->m_pCurPattern = copy;
  // The selection was set on the objects directly, not through the select tool, so the length has
  // to be worked out by hand before the status bar is asked.
  view->RecomputeSelectedLength();
  EXPECT_EQ(Update(1263).text, "A");
  EXPECT_EQ(Update(1251).text, "4.000");
}

TEST_F(FitWindowTest, DoneEndsTheMarkersTaskAsOneStep) {
  ASSERT_TRUE(Open());
  // The answer must be queued before the command, since the box comes up while the command is
  // running.
  boxes.Answer(IDNO);  // no saving of the view as a pattern
  Command(fitid::ID_FIT_DONE);
  EXPECT_FALSE(FitOpen());
  ASSERT_FALSE(doc->sent.empty());
  EXPECT_EQ(doc->sent.back().message, fitid::WM_FIT_CLOSED);
  // A wParam of 1 makes the marker document end its open task, and 0 makes it cancel.
  EXPECT_EQ(doc->sent.back().wParam, 1u);
  EXPECT_EQ(doc->sent.back().lParam, 0);
  EXPECT_EQ(doc->arranged.back(), fitid::WM_FIT_CLOSED);
  // The marker document acts on the closing message only when this flag is already 0, so the fit
  // editor has to clear it before sending, or the marker's task would stay open.
  EXPECT_EQ(doc->m_nFlags, 0);
  EXPECT_FALSE(marker->m_TaskManager.IsInTask());
  EXPECT_EQ(marker->m_TaskManager.GetUndoDescription(), "Edit Multiple Patterns");
  EXPECT_NE(doc->m_Project.m_Patterns.GetPatternAt(doc->m_Project.m_Patterns.GetHeadPosition()), a);
  EXPECT_EQ(boxes.LastText(), "Do you want to save current view as a pattern?");
  // The window has gone with its view, so the fixture's pointer is dropped before TearDown.
  view = nullptr;
}

// The fit view's history goes after the marker has taken the edited patterns: its
// steps must not reach into the working copies that went with it.
TEST_F(FitWindowTest, DoneAndCancelAfterFitStepsLeaveNothingBehind) {
  // The second pass opens on the clones that the first pass put into the project, so a and b play
  // no part here.
  for (bool accept : {true, false}) {
    ASSERT_TRUE(Open());
    auto* copy = dynamic_cast<FitPattern*>(view->Patterns().GetPatternAt(view->Patterns().GetHeadPosition()));
    copy->SetSelected(true);
    // RectPattern lists its sides from the bottom round, so index 1 is the right side, from (4, 0)
    // to (4, 3).
    entity* right = copy->GetEntList().GetEntityAt(copy->GetEntList().FindIndex(1));
    right->SetSelected(true);
    copy->SetCurEnt(right);
    view->m_pCurPattern = copy;
    view->m_pCurEntity = right;
    manager->m_bShowIncDlg = 0;
    // Two steps are made and the second is undone, so the history holds one step to undo and one
    // to redo when the window closes. Both kinds refer to working copies.
    Command(fitid::ID_LENGTHEN_INC);
    Command(fitid::ID_HOME_PATTERNS);
    Command(fitid::ID_EDIT_UNDO);
    ASSERT_TRUE(view->m_TaskManager.CanUndo());
    if (accept) {
      boxes.Answer(IDNO);
      Command(fitid::ID_FIT_DONE);
    } else {
      view->m_nConfirmCancel = 0;
      Command(fitid::ID_FIT_CANCEL);
    }
    EXPECT_FALSE(FitOpen());
    EXPECT_EQ(doc->sent.back().wParam, accept ? 1u : 0u);
    view = nullptr;
  }
  // The cancelled second pass adds no step, so the one left by the first is still on top.
  EXPECT_EQ(marker->m_TaskManager.GetUndoDescription(), "Edit Multiple Patterns");
}

TEST_F(FitWindowTest, CancelWithoutConfirmationLeavesNoStep) {
  ASSERT_TRUE(Open());
  view->m_nConfirmCancel = 0;
  Command(fitid::ID_FIT_CANCEL);
  EXPECT_FALSE(FitOpen());
  EXPECT_EQ(doc->sent.back().message, fitid::WM_FIT_CLOSED);
  EXPECT_EQ(doc->sent.back().wParam, 0u);
  EXPECT_FALSE(marker->m_TaskManager.IsInTask());
  EXPECT_FALSE(marker->m_TaskManager.CanUndo());
  // The source itself is back at the head, not a clone of it.
  EXPECT_EQ(doc->m_Project.m_Patterns.GetPatternAt(doc->m_Project.m_Patterns.GetHeadPosition()), a);
  EXPECT_TRUE(doc->m_PatternList2.IsEmpty());
  view = nullptr;
}

TEST_F(FitWindowTest, TheCloseBoxCancelsAfterAskingAndNoKeepsTheWindow) {
  ASSERT_TRUE(Open());
  // One handler is queued for each dialog. The first declines, and the window must survive with
  // its task still open; the second agrees, and the close counts as a cancel with wParam 0.
  modals.Then([](CWidgetWnd& d) { qt::ClickButton(d, IDCANCEL); });
  frame->OnClose();
  qttest::Settle();
  EXPECT_TRUE(FitOpen());
  modals.Then([](CWidgetWnd& d) { qt::ClickButton(d, IDOK); });
  frame->OnClose();
  qttest::Settle();
  EXPECT_FALSE(FitOpen());
  EXPECT_EQ(doc->sent.back().wParam, 0u);
  view = nullptr;
}

TEST_F(FitWindowTest, NothingQualifyingOpensNoWindowAndLeavesNoStep) {
  // With an empty selection the command must fail quietly. No answer is scripted, so a message box
  // here would be caught by the fixture's TearDown.
  for (POSITION pos = doc->m_Project.m_Patterns.GetHeadPosition(); pos;)
    doc->m_Project.m_Patterns.GetNextPattern(pos)->SetSelected(false);
  EXPECT_FALSE(Open());
  EXPECT_FALSE(marker->m_TaskManager.IsInTask());
  EXPECT_FALSE(marker->m_TaskManager.CanUndo());
  EXPECT_EQ(doc->m_nFlags, 0);
}

TEST_F(FitWindowTest, HomePatternsRestoresTheSourcesTurnsAndRelativePlacesAndUndoTheMovedLayout) {
  ASSERT_TRUE(Open());
  EPattern* copyA = view->Patterns().GetPatternAt(view->Patterns().GetHeadPosition());
  EPattern* copyB = view->Patterns().GetPatternAt(view->Patterns().FindIndex(1));
  copyA->SetRotation(angle(1.0));
  copyA->Move(point2d(3, 3));
  const point2d movedA = copyA->GetPosition();
  Command(fitid::ID_HOME_PATTERNS);
  // The source was never turned, so home means a rotation of 0.
  EXPECT_EQ(copyA->GetRotation().rads, 0.0);
  // Places are compared as a difference because the layout as a whole may stand elsewhere than in
  // the marker. Here A minus B must be (10, 5) - (-3, 1) = (13, 4).
  EXPECT_TRUE(Near(copyA->GetPosition() - copyB->GetPosition(), a->GetPosition() - b->GetPosition()));
  EXPECT_EQ(view->m_TaskManager.GetUndoDescription(), "Home Patterns");
  Command(fitid::ID_EDIT_UNDO);
  EXPECT_EQ(copyA->GetRotation().rads, 1.0);
  EXPECT_TRUE(Near(copyA->GetPosition(), movedA));
}

TEST_F(FitWindowTest, LengthenIncrementalMovesTheCurrentSeamAlongTheViewsAxes) {
  ASSERT_TRUE(Open());
  // With the dialog off, the command uses the stored increment at once.
  manager->m_bShowIncDlg = 0;
  manager->m_Increment = point2d(1.0, 0.0);
  // The second pass turns the piece by a quarter, so that the view's x axis runs along the
  // pattern's own y axis. A step applied in the pattern's axes would pass at 0 and fail here.
  for (double turn : {0.0, 1.5707963267948966}) {
    auto* copy = dynamic_cast<FitPattern*>(view->Patterns().GetPatternAt(view->Patterns().GetHeadPosition()));
    copy->SetRotation(angle(turn));
    copy->SetSelected(true);
    entity* right = copy->GetEntList().GetEntityAt(copy->GetEntList().FindIndex(1));
    right->SetSelected(true);
    copy->SetCurEnt(right);
    view->m_pCurPattern = copy;
    // PlacedPoint carries the seam's start through the pattern's turn and position, so both
    // readings are in the view's axes.
    const point2d before = PlacedPoint(*copy, copy->GetCurEnt()->GetStartPt());
    EXPECT_EQ(Update(fitid::ID_LENGTHEN_INC).enabled, 1);
    Command(fitid::ID_LENGTHEN_INC);
    EXPECT_EQ(view->m_TaskManager.GetUndoDescription(), "Lengthen Pattern");
    const point2d after = PlacedPoint(*copy, copy->GetCurEnt()->GetStartPt());
    EXPECT_TRUE(Near(after - before, point2d(1.0, 0.0), 1e-9)) << turn << ": " << (after - before).x << ", "
                                                               << (after - before).y;
    // The bottom seam stretched to meet the moved one.
    entity* bottom = copy->GetEntList().GetHeadEntity();
    EXPECT_TRUE(Near(PlacedPoint(*copy, bottom->GetEndPt()), after, 1e-9));
    // Undo also puts the shape back for the next pass, which works on the same copy.
    Command(fitid::ID_EDIT_UNDO);
    EXPECT_TRUE(Near(PlacedPoint(*copy, copy->GetCurEnt()->GetStartPt()), before, 1e-9));
  }
}

// The preset command carries the id of the clicked button in its extra argument. Its dialog turns
// the "show" setting from 0 to 1 in the manager and in the stored settings, and the pattern must
// stay unchanged.
TEST_F(FitWindowTest, ARightClickOnLengthenShowsItsPresetAndNeverLengthens) {
  ASSERT_TRUE(Open());
  manager->m_bShowIncDlg = 0;
  std::string title;
  modals.Then([&](CWidgetWnd& d) {
    title = d.GetWindowTextString().str();
    d.CheckDlgButton(921, 1);
    qt::ClickButton(d, IDOK);
  });
  UINT button = fitid::ID_LENGTHEN_INC;
  EXPECT_FALSE(app.OnCmdMsg(fitid::ID_BUTTON_PRESET, CN_COMMAND, &button, nullptr));
  EXPECT_EQ(title, "Incremental Move Preset");
  EXPECT_EQ(manager->m_bShowIncDlg, 1);
  EXPECT_EQ(settings->GetString("User", "show inc move dlg", ""), "1");
  // An empty history shows that the preset did not run the command behind the button.
  EXPECT_FALSE(view->m_TaskManager.CanUndo());
}

}  // namespace test_fitwindow

namespace test_fitwindow {

// Edit Pattern hands a working copy to the pattern editor and takes the edit back.
class FitEditPatternTest : public FitWindowTest {
 protected:
  // The editor's frame and view are registered as a further document template, so that Edit
  // Pattern can open a real editor window on the marker document.
  void SetUp() override {
    FitWindowTest::SetUp();
    app.AddDocTemplate(new CMultiDocTemplate(editorid::IDR_EDITOR_FRAME, RUNTIME_CLASS(MarkerDoc),
                                             RUNTIME_CLASS(CEditorFrame), RUNTIME_CLASS(CEditorView)));
  }
  // Finds the editor through the document's views, and gives null when none is open, which the
  // tests use to see whether the command worked.
  CEditorFrame* EditorFrame() {
    for (POSITION pos = doc->GetFirstViewPosition(); pos;)
      if (auto* v = dynamic_cast<CEditorView*>(doc->GetNextView(pos)))
        return dynamic_cast<CEditorFrame*>(v->GetViewWnd()->GetParentFrame());
    return nullptr;
  }
  // Plays the editor's part: it sends the fit view the closing message with the outcome, then
  // takes down the editor window if it is still there. The confirm setting is cleared first so
  // that destroying the frame raises no question.
  void CloseEditor(bool accepted) {
    view->GetViewWnd()->SendMessage(fitid::WM_EDITOR_CLOSED, accepted ? 1 : 0, 0);
    if (CEditorFrame* f = EditorFrame()) {
      settings->WriteInt("User", "confirm cancel", 0);
      f->DestroyWindow();
    }
    qttest::Settle();
  }
};

TEST_F(FitEditPatternTest, TheEditedPatternBecomesTheWorkingCopyAndUndoGivesTheOldOneBack) {
  ASSERT_TRUE(Open());
  EPattern* old = view->Patterns().GetPatternAt(view->Patterns().GetHeadPosition());
  view->m_pCurPattern = old;
  Command(fitid::ID_EDIT_PATTERN);
  ASSERT_NE(EditorFrame(), nullptr);
  EXPECT_EQ(EditorFrame()->m_nMode, 2);
  EXPECT_EQ(doc->arranged.back(), 1561u);
  EXPECT_FALSE(view->m_bFitView);
  ASSERT_NE(doc->m_pPatternToReplace, nullptr);
  // The editor works on a separate pattern, so the old working copy stays as it was and can be
  // given back by undo.
  EXPECT_NE(doc->m_pPatternToReplace, old);
  // The editor's Done writes the edit into the pattern it was given.
  doc->m_pPatternToReplace->GetEntList().AddTail(new ELine(point2d(1, 1), point2d(2, 2)));
  CloseEditor(true);
  EPattern* edited = view->Patterns().GetPatternAt(view->Patterns().GetHeadPosition());
  ASSERT_NE(edited, old);
  EXPECT_NE(dynamic_cast<FitPattern*>(edited), nullptr);
  // The four sides of the rectangle and the line added above.
  EXPECT_EQ(edited->GetEntList().GetCount(), 5);
  // The document's working list must hold the edited pattern too, since the marker's task takes
  // its results from there.
  EXPECT_EQ(doc->m_PatternList2.GetPatternAt(doc->m_PatternList2.GetHeadPosition()), edited);
  EXPECT_EQ(doc->m_nFlags, 1);
  EXPECT_EQ(view->m_TaskManager.GetUndoDescription(), "Edit Pattern");
  Command(fitid::ID_EDIT_UNDO);
  EXPECT_EQ(view->Patterns().GetPatternAt(view->Patterns().GetHeadPosition()), old);
  Command(fitid::ID_EDIT_REDO);
  EXPECT_EQ(view->Patterns().GetPatternAt(view->Patterns().GetHeadPosition()), edited);
}

TEST_F(FitEditPatternTest, TheEditorCancelledLeavesTheWorkingCopyAndNoStep) {
  ASSERT_TRUE(Open());
  EPattern* old = view->Patterns().GetPatternAt(view->Patterns().GetHeadPosition());
  view->m_pCurPattern = old;
  Command(fitid::ID_EDIT_PATTERN);
  ASSERT_NE(EditorFrame(), nullptr);
  CloseEditor(false);
  EXPECT_EQ(view->Patterns().GetPatternAt(view->Patterns().GetHeadPosition()), old);
  EXPECT_FALSE(view->m_TaskManager.CanUndo());
  // The pattern lent to the editor must not stay registered with the document after a cancel.
  EXPECT_EQ(doc->m_pPatternToReplace, nullptr);
}

// A handle dragged draws the element over a picture of the view without it, and the
// element goes back into its place in the pattern.
TEST_F(FitWindowTest, AHandleDragDrawsOverAPictureOfTheViewWithoutTheElement) {
  ASSERT_TRUE(Open());
  EPattern* working = view->Patterns().GetPatternAt(view->Patterns().GetHeadPosition());
  CEntityList& elements = working->GetEntList();
  entity* right = elements.GetEntityAt(elements.FindIndex(1));
  entity* bottom = elements.GetHeadEntity();
  // The task is started by hand here, so the test does what a mouse press on the handle would have
  // done: it sets the hit code, takes the capture and calls PreEvents before BeginTask.
  right->SetHitCode(1);
  CPoint press = Dev(PlacedPoint(*working, right->GetEndPt()));
  view->GetHost().SetCapture();
  view->PreEvents(&press);
  auto* task = new TPFitAdjust(&view->m_DC, view, working, right, &view->m_Background);
  CPoint at = view->m_CurPt;
  view->m_TaskManager.SetStartDelay(0);
  view->m_TaskManager.BeginTask(task, at);
  ASSERT_TRUE(view->m_TaskManager.Confirm());
  ASSERT_TRUE(task->HasBkgndDC());
  auto* picture = dynamic_cast<QPainterDC*>(task->GetBkgndDC());
  ASSERT_NE(picture, nullptr);
  ASSERT_NE(picture->Image(), nullptr);
  const QImage& image = *picture->Image();
  // A pixel near the corner serves as the background colour, which relies on nothing being drawn
  // there.
  const QRgb back = image.pixel(1, 1);
  // Whether anything is drawn within two pixels of the middle of the element.
  auto drawn = [&](entity* e) {
    const CPoint c = Dev(PlacedPoint(*working, e->GetStartPt().Center(e->GetEndPt())));
    // Looks at a square of 5 by 5 pixels, so a line that is a pixel or two off through rounding is
    // still found. Points outside the image are passed over.
    for (int dx = -2; dx <= 2; ++dx)
      for (int dy = -2; dy <= 2; ++dy)
        if (image.valid(c.x + dx, c.y + dy) && image.pixel(c.x + dx, c.y + dy) != back) return true;
    return false;
  };
  EXPECT_FALSE(drawn(right));
  EXPECT_TRUE(drawn(bottom));
  // The element is out of the picture but must be back in the list at its old index, or the order
  // of the sides would change.
  EXPECT_EQ(elements.GetEntityAt(elements.FindIndex(1)), right);
  // Device y grows downward, so this drags the handle 20 pixels right and 10 up.
  CPoint to = press + CPoint(20, -10);
  view->m_TaskManager.ContinueTask(MK_LBUTTON, to);
  ASSERT_TRUE(view->m_TaskManager.EndTask());
  view->PostEvents();
  EXPECT_EQ(view->m_TaskManager.GetUndoDescription(), "Adjust Pattern");
  EXPECT_FALSE(Near(right->GetEndPt(), point2d(4, 3)));
}

TEST_F(FitWindowTest, PrintingPutsTheNameOverARuleAndThePatternsBelowIt) {
  ASSERT_TRUE(Open());
  EPattern* working = view->Patterns().GetPatternAt(view->Patterns().GetHeadPosition());
  const point2d placed = working->GetPosition();
  CPrintInfo info;
  ASSERT_TRUE(view->OnPreparePrinting(&info));
  EXPECT_EQ(info.GetMaxPage(), 1u);
  info.m_rectDraw = CRect(0, 0, 2000, 2800);
  CRecordDC page;
  page.SetPrinting(true);
  view->OnPrint(&page, &info);
  const std::vector<const DCRecord*> texts = page.Find(DCOp::TextOut);
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.front()->text, "Name: shirt.pat");
  // The first line on the page is the rule; the patterns' outlines come after it. This and the
  // later search by address depend on that order.
  const DCRecord* rule = page.Find(DCOp::LineTo).front();
  const int y = rule->points.back().y;
  EXPECT_EQ(rule->points.back().x, 2000);
  // Every outline lies below the rule and its margin, inside the page.
  int lowest = 2800, highest = 0, outlines = 0;
  // Page y grows downward, so "lowest" is the smallest y, the top of the outlines, and "highest"
  // their bottom edge.
  for (const DCRecord& r : page.Records()) {
    if (&r == rule || (r.op != DCOp::LineTo && r.op != DCOp::Polyline)) continue;
    for (const CPoint& p : r.points) {
      // Points are recorded as they were passed to the drawing call, so the origins in force at
      // that moment are applied to get the place on the page.
      const int at = p.y + r.state.viewportOrg.y - r.state.windowOrg.y;
      lowest = std::min(lowest, at);
      highest = std::max(highest, at);
      ++outlines;
    }
  }
  // Without this the two checks below would pass on an empty page, because the starting values
  // 2800 and 0 satisfy them.
  EXPECT_GT(outlines, 0);
  EXPECT_GE(lowest, y + 100);
  EXPECT_LE(highest, 2800);
  // Printing may shift the patterns to fit the page, but must leave them where they stood.
  EXPECT_TRUE(Near(working->GetPosition(), placed));
}

// The box of the outlines drawn on a recorded page below its rule, in page units.
CRect DrawnBox(const CRecordDC& page, int ruleY) {
  // The box starts inside out, so the first point sets all four sides. If nothing is drawn, left
  // stays greater than right, which the caller tests for before it divides by the height.
  CRect box(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
  for (const DCRecord& r : page.Records()) {
    if (r.op != DCOp::LineTo && r.op != DCOp::Polyline) continue;
    for (const CPoint& p : r.points) {
      const CPoint at(p.x + r.state.viewportOrg.x - r.state.windowOrg.x, p.y + r.state.viewportOrg.y - r.state.windowOrg.y);
      // Leaves out the rule itself as well as anything above it.
      if (at.y <= ruleY) continue;
      box.left = std::min(box.left, at.x);
      box.top = std::min(box.top, at.y);
      box.right = std::max(box.right, at.x);
      box.bottom = std::max(box.bottom, at.y);
    }
  }
  return box;
}

TEST_F(FitWindowTest, PrintingTheSelectionDrawsOnlyTheSelectedPatternsCentredOnThePage) {
  ASSERT_TRUE(Open());
  EPattern* workingA = view->Patterns().GetPatternAt(view->Patterns().GetHeadPosition());
  EPattern* workingB = view->Patterns().GetPatternAt(view->Patterns().GetTailPosition());
  ASSERT_EQ(workingA->GetName(), "A");
  ASSERT_EQ(workingB->GetName(), "B");
  const point2d placedA = workingA->GetPosition(), placedB = workingB->GetPosition();
  // One printing set-up: whether "Selection" is chosen, which pattern is selected, and what should
  // then be printed.
  struct Case {
    bool selectionChosen;
    EPattern* selected;
    std::vector<EPattern*> printed;
    double aspect;  // width over height of the drawn outlines
  };
  // A is 4 x 3 and B 2 x 6; both lie side by side in a box of their own.
  point2d lo, hi;
  view->m_pProject->MinMaxPts(lo, hi);
  // The shape of the whole layout is measured, not written out, since the gap between the pieces
  // is the fit view's choice.
  const double both = (hi.x - lo.x) / (hi.y - lo.y);
  // The third case has A selected but prints everything, which shows that the selection counts
  // only when the user chooses it.
  for (const Case& c : {Case{true, workingA, {workingA}, 4.0 / 3.0}, Case{true, workingB, {workingB}, 2.0 / 6.0},
                        Case{false, workingA, {workingA, workingB}, both}}) {
    SCOPED_TRACE(testing::Message() << c.selectionChosen << " " << c.selected->GetName().c_str());
    workingA->SetSelected(c.selected == workingA);
    workingB->SetSelected(c.selected == workingB);
    CPrintInfo info;
    ASSERT_TRUE(view->OnPreparePrinting(&info));
    EXPECT_TRUE(info.CanPrintSelection());
    // Sets the flag that the print dialog would set for "Selection".
    if (c.selectionChosen) info.m_dwFlags |= PD_SELECTION;
    PatternList printed;
    view->CollectPrinted(info, printed);
    std::vector<EPattern*> got;
    for (POSITION pos = printed.GetHeadPosition(); pos;) got.push_back(printed.GetNextPattern(pos));
    EXPECT_EQ(got, c.printed);

    info.m_rectDraw = CRect(0, 0, 2000, 2800);
    CRecordDC page;
    page.SetPrinting(true);
    view->OnPrint(&page, &info);
    const int ruleY = page.Find(DCOp::LineTo).front()->points.back().y;
    const CRect box = DrawnBox(page, ruleY);
    ASSERT_LT(box.left, box.right);
    // The proportions identify what was drawn: about 1.33 for A and 0.33 for B. The tolerance
    // allows for rounding to whole page units.
    EXPECT_NEAR(static_cast<double>(box.Width()) / box.Height(), c.aspect, 0.02);
    // The printed patterns' box is centred in the area below the rule.
    EXPECT_NEAR(box.CenterPoint().x, 1000, 3);
    // The area runs from 100 below the rule to the page's foot. With the rule at 200 it would span
    // 300 to 2800, and its middle would be 1550.
    EXPECT_NEAR(box.CenterPoint().y, ruleY + 100 + (2800 - ruleY - 100) / 2, 3);
    EXPECT_TRUE(Near(workingA->GetPosition(), placedA));
    EXPECT_TRUE(Near(workingB->GetPosition(), placedB));
  }
  // Nothing selected: "Selection" is not offered.
  workingA->SetSelected(false);
  workingB->SetSelected(false);
  CPrintInfo none;
  ASSERT_TRUE(view->OnPreparePrinting(&none));
  EXPECT_FALSE(none.CanPrintSelection());
}

TEST_F(FitWindowTest, FilePrintOffersTheSelectionAndWritesThePdf) {
  ASSERT_TRUE(Open());
  view->Patterns().GetPatternAt(view->Patterns().GetHeadPosition())->SetSelected(true);
  QTemporaryDir dir;
  const std::string pdf = dir.filePath("fit.pdf").toStdString();
  bool offered = false;
  // The handler runs inside the dialog's modal loop, so it records what it saw and the check is
  // made after the command returns.
  modals.Then([&](CWidgetWnd& d) {
    offered = d.GetDlgItem(CPrintDialog::IDC_PRINT_SELECTION)->IsWindowEnabled();
    qt::ClickButton(d, CPrintDialog::IDC_PRINT_SELECTION);
    d.SetDlgItemText(CPrintDialog::IDC_PRINT_FILE, pdf.c_str());
    qt::ClickButton(d, IDOK);
  });
  Command(ID_FILE_PRINT);
  // Shows that the dialog really came up and used the handler; otherwise the file check would fail
  // without telling why.
  EXPECT_EQ(modals.Pending(), 0u);
  EXPECT_TRUE(offered);
  QFile f(QString::fromStdString(pdf));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // A PDF file opens with this marker, so the check shows that a document was written without
  // looking into its pages.
  EXPECT_TRUE(f.readAll().startsWith("%PDF"));
}

}  // namespace test_fitwindow
