// The fit window opened on the marker's selected patterns, closed with Done or Cancel.
#include <gtest/gtest.h>

#include "plugins/fit/tests/fitwindow.h"

namespace test_fitwindow {

using namespace fittest;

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
  view->m_pProject->MinMaxPts(lo, hi);
  EXPECT_TRUE(Near(lo.Center(hi), point2d(0, 0), 1e-9));
}

TEST_F(FitWindowTest, DoneEndsTheMarkersTaskAsOneStep) {
  ASSERT_TRUE(Open());
  boxes.Answer(IDNO);  // no saving of the view as a pattern
  Command(fitid::ID_FIT_DONE);
  EXPECT_FALSE(FitOpen());
  ASSERT_FALSE(doc->sent.empty());
  EXPECT_EQ(doc->sent.back().message, fitid::WM_FIT_CLOSED);
  EXPECT_EQ(doc->sent.back().wParam, 1u);
  EXPECT_EQ(doc->sent.back().lParam, 0);
  EXPECT_EQ(doc->arranged.back(), fitid::WM_FIT_CLOSED);
  EXPECT_EQ(doc->m_nFlags, 0);
  EXPECT_FALSE(marker->m_TaskManager.IsInTask());
  EXPECT_EQ(marker->m_TaskManager.GetUndoDescription(), "Edit Multiple Patterns");
  EXPECT_NE(doc->m_Project.m_Patterns.GetPatternAt(doc->m_Project.m_Patterns.GetHeadPosition()), a);
  EXPECT_EQ(boxes.LastText(), "Do you want to save current view as a pattern?");
  view = nullptr;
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
  EXPECT_EQ(doc->m_Project.m_Patterns.GetPatternAt(doc->m_Project.m_Patterns.GetHeadPosition()), a);
  EXPECT_TRUE(doc->m_PatternList2.IsEmpty());
  view = nullptr;
}

TEST_F(FitWindowTest, TheCloseBoxCancelsAfterAskingAndNoKeepsTheWindow) {
  ASSERT_TRUE(Open());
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
  for (POSITION pos = doc->m_Project.m_Patterns.GetHeadPosition(); pos;)
    doc->m_Project.m_Patterns.GetNextPattern(pos)->SetSelected(false);
  EXPECT_FALSE(Open());
  EXPECT_FALSE(marker->m_TaskManager.IsInTask());
  EXPECT_FALSE(marker->m_TaskManager.CanUndo());
  EXPECT_EQ(doc->m_nFlags, 0);
}

}  // namespace test_fitwindow
