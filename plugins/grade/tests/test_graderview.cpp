// The grader view at work: grade points picked with the mouse, sizes edited with undo,
// lengths compared across sizes, and the grader's button on the program's Tools bar.
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QToolBar>

#include "entities/entity.h"
#include "platform/qt/controlbar.h"
#include "platform/qt/menu.h"
#include "platform/qt/pictures.h"
#include "platform/qt/printing.h"
#include "platform/vkeys.h"
#include "plugins/grade/comparisontabledlg.h"
#include "plugins/grade/gradeplugin.h"
#include "plugins/grade/tests/graderwindow.h"

namespace test_graderview {

using namespace graderwin;
using namespace gradeid;

// Work looks the pattern up on every call, so a test may ask again after an undo or redo without
// holding an old pointer. Dev turns inches into window pixels: the view's transform first, then
// the origin of its drawing area.
class GraderAtWork : public GraderWindow {
 protected:
  EPattern* Work() { return view->GetPatternList()->GetPatternAt(view->GetPatternList()->GetHeadPosition()); }
  // A point of the drawing in the view's window.
  CPoint Dev(const point2d& inches) { return view->m_DC.GetOrigin() + view->m_pTfm->P2P(inches); }
};

TEST_F(GraderAtWork, APressOnAGradePointPicksItAndMakesItsPatternCurrent) {
  Add(Graded("Front", 3));
  ASSERT_TRUE(Open());
  EPattern* work = Work();
  // The first element's grade point sits at its start.
  POSITION head = work->GetEntList().GetHeadPosition();
  entity* first = work->GetEntList().GetNextEntity(head);
  // An element's points are relative to its pattern, so the pattern's position has to be added to
  // find the place on the drawing.
  const point2d at = first->GetStartPt() + work->GetPosition();
  view->OnLButtonDown(MK_LBUTTON, Dev(at));
  view->OnLButtonUp(0, Dev(at));
  // The selection must not be empty and a current grade must exist: the pattern, the selection and
  // the copy command's state all follow from the one press.
  ASSERT_FALSE(view->SelectedGradePoints().empty());
  ASSERT_NE(view->CurrentGrade(), nullptr);
  EXPECT_EQ(view->m_pCurPattern, work);
  EXPECT_TRUE(work->IsSelected());
  EXPECT_EQ(Update(ID_COPY_GRADE).enabled, 1);
  // A press on empty paper picks none.
  view->OnLButtonDown(MK_LBUTTON, Dev(at + point2d(40, 40)));
  view->OnLButtonUp(0, Dev(at + point2d(40, 40)));
  EXPECT_TRUE(view->SelectedGradePoints().empty());
}

// The press picks the source and the release decides: over another grade point its offsets are
// replaced as one undo step, elsewhere nothing is recorded.
TEST_F(GraderAtWork, AGradePointDraggedOntoAnotherGivesItsOffsetsAndOneFarAwayGivesNothing) {
  Add(Graded("Front", 3));
  ASSERT_TRUE(Open());
  EPattern* work = Work();
  POSITION pos = work->GetEntList().GetHeadPosition();
  entity* first = work->GetEntList().GetNextEntity(pos);
  entity* second = work->GetEntList().GetNextEntity(pos);
  auto* from = dynamic_cast<GRInfoEnd*>(first->GetDynEntList().GetHead());
  auto* to = dynamic_cast<GRInfoEnd*>(second->GetDynEntList().GetHead());
  ASSERT_TRUE(from && to);
  // 0.375 and -0.125 are exact in binary, so the copied values can be compared for equality.
  from->GetOffsets()[2] = point2d(0.375, -0.125);
  const point2d a = first->GetStartPt() + work->GetPosition();
  const point2d b = second->GetStartPt() + work->GetPosition();
  // Let go far from every point: nothing is copied.
  view->OnLButtonDown(MK_LBUTTON, Dev(a));
  // The moves keep the button flag set, as a real drag does; the release comes without it.
  view->OnMouseMove(MK_LBUTTON, Dev(a) + CPoint(20, 20));
  view->OnMouseMove(MK_LBUTTON, Dev(a) + CPoint(200, 200));
  view->OnLButtonUp(0, Dev(a) + CPoint(200, 200));
  EXPECT_FALSE(view->m_TaskManager.CanUndo());
  // Let go on the next corner's point: its offsets become the dragged point's.
  view->OnLButtonDown(MK_LBUTTON, Dev(a));
  view->OnMouseMove(MK_LBUTTON, Dev(a) + CPoint(10, 10));
  view->OnMouseMove(MK_LBUTTON, Dev(b));
  view->OnLButtonUp(0, Dev(b));
  EXPECT_EQ(to->GetOffsets()[2].x, 0.375);
  EXPECT_EQ(to->GetOffsets()[2].y, -0.125);
  EXPECT_EQ(view->m_TaskManager.GetUndoDescription(), "Copy dXYs");
}

TEST_F(GraderAtWork, ARightClickOnAGradePointOffersTheGradersMenu) {
  Add(Graded("Front", 3));
  ASSERT_TRUE(Open());
  EPattern* work = Work();
  POSITION head = work->GetEntList().GetHeadPosition();
  const point2d at = work->GetEntList().GetNextEntity(head)->GetStartPt() + work->GetPosition();
  std::vector<std::string> items;
  // The hook stands in for the pop-up on screen and returns 0, as if the user had chosen nothing.
  auto previous = CMenu::SetTrackHook([&](CMenu& menu, CPoint) {
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
      CString text;
      menu.GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
      items.push_back(text.str());
    }
    return 0u;
  });
  view->OnRButtonDown(MK_RBUTTON, Dev(at));
  view->OnRButtonUp(0, Dev(at));
  // The hook is shared by all menus and refers to the local list of texts, so it must be taken out
  // before this test returns.
  CMenu::SetTrackHook(previous);
  // Its nine items, as their update handlers word them when it opens.
  ASSERT_EQ(items.size(), 9u);
  EXPECT_EQ(items.front(), "&Undo \tCtrl-Z");
  EXPECT_EQ(items[2], "Flip &X");
  EXPECT_EQ(items.back(), "&Properties ");
  EXPECT_NE(view->CurrentGrade(), nullptr);
}

// The library and the working patterns must always have the same number of sizes, so one step
// changes both: a click in the dialog takes them from 3 to 4, Undo takes both back to 3.
TEST_F(GraderAtWork, EditSizesIsOneUndoStepThatGivesTheOldSizesBack) {
  Add(Graded("Front", 3));
  ASSERT_TRUE(Open());
  modals.Then([](CWidgetWnd& d) {
    qt::ClickButton(d, IDC_BUTTON1);
    qt::ClickButton(d, IDOK);
  });
  GraderCommand(ID_EDIT_SIZES);
  EXPECT_EQ(view->GetGRLib()->GetSizes().GetSize(), 4);
  EXPECT_EQ(Work()->GetSizes().GetSize(), 4);
  EXPECT_EQ(view->m_TaskManager.GetUndoDescription(), "Edit Library");
  GraderCommand(ID_EDIT_UNDO);
  EXPECT_EQ(view->GetGRLib()->GetSizes().GetSize(), 3);
  EXPECT_EQ(Work()->GetSizes().GetSize(), 3);
  GraderCommand(ID_EDIT_REDO);
  EXPECT_EQ(Work()->GetSizes().GetSize(), 4);
}

TEST_F(GraderAtWork, TheSameSelectionInBothColumnsOfTheComparisonTableDiffersByNothing) {
  Add(Graded("Front", 3));
  ASSERT_TRUE(Open());
  // The table exists as soon as the grader is open and is only shown by the command; cancelling
  // hides it but keeps the object, so the pointer stays valid to the end.
  CComparisonTableDlg* table = view->ComparisonTable();
  ASSERT_NE(table, nullptr);
  EXPECT_FALSE(table->IsShown());
  GraderCommand(ID_COMPARISON_TABLE);
  EXPECT_TRUE(table->IsShown());
  // Both columns are computed from the view's current selection. It is the same for the two calls,
  // so the difference in the last column is 28 - 28 = 0 for each of the three sizes.
  for (POSITION pos = Work()->GetEntList().GetHeadPosition(); pos;) view->m_EntList.AddTail(Work()->GetEntList().GetNextEntity(pos));
  table->ComputeColumn(1);
  table->ComputeColumn(2);
  ASSERT_EQ(table->m_List.GetItemCount(), 3);
  for (int row = 0; row < 3; ++row) {
    EXPECT_EQ(table->m_List.GetItemText(row, 1), "28.000") << row;
    EXPECT_EQ(table->m_List.GetItemText(row, 3), "0.000") << row;
  }
  // The list holds pointers to the pattern's elements, so it is emptied once the table has been
  // read.
  view->m_EntList.RemoveAll();
  table->OnCancel();
  EXPECT_FALSE(table->IsShown());
}

TEST_F(GraderAtWork, PrintingPutsThePatternsBackWhereTheyWere) {
  Add(Graded("Front", 3));
  ASSERT_TRUE(Open());
  // Taken by value, so a move of the pattern during printing cannot change what the result is
  // compared with.
  const point2d before = Work()->GetPosition();
  const std::string pdf = (folder / "grader.pdf").string();
  ASSERT_TRUE(qt::PrintViewToPdf(view, pdf.c_str()));
  // With QM_KEEP_PLOT set to a folder, the page is copied there for a look by eye; it has no part
  // in the test's result.
  if (const char* keep = std::getenv("QM_KEEP_PLOT")) std::filesystem::copy_file(pdf, std::string(keep) + "/grader.pdf", std::filesystem::copy_options::overwrite_existing);
  // A low limit, there to tell a real page from an empty or broken file.
  EXPECT_GT(std::filesystem::file_size(pdf), 1000u);
  EXPECT_EQ(Work()->GetPosition().x, before.x);
  EXPECT_EQ(Work()->GetPosition().y, before.y);
  // Printing must leave the grade points shown on screen as they were.
  EXPECT_TRUE(GRInfoEnd::bShow);
}

TEST_F(GraderAtWork, TheGraderButtonJoinsTheBarTitledToolsOnce) {
  CToolBar other, tools;
  ASSERT_TRUE(other.Create(main));
  ASSERT_TRUE(tools.Create(main));
  other.SetWindowText("Main");
  tools.SetWindowText("Tools");
  // The 0 is a separator and takes up an index of its own, so the three entries fill places 0 to 2
  // and the grader's button lands at 3.
  const UINT ids[] = {33637, 0, 33663};
  tools.SetButtons(ids, 3);
  CToolBarList bars;
  bars.AddTail(&other);
  bars.AddTail(&tools);
  // The bar is chosen by its title, not by its place in the list: "Main" comes first and must stay
  // without the button. The result says whether a button was added, so the second call returns
  // false.
  EXPECT_TRUE(grade::AddToolsButton(&bars));
  EXPECT_FALSE(grade::AddToolsButton(&bars));
  ASSERT_EQ(tools.GetCount(), 4);
  EXPECT_EQ(tools.GetItemID(3), ID_GRADER);
  EXPECT_EQ(tools.GetItemID(1), 0u);
  EXPECT_EQ(other.CommandToIndex(ID_GRADER), -1);
  // The button shows the grader's picture, not only its name.
  QAction* button = nullptr;
  for (QAction* a : tools.GetToolBar()->actions())
    if (a->data().toUInt() == ID_GRADER) button = a;
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->text().toStdString(), "Grade");
  const PictureRes* picture = FindPictureRes(PictureKind::bitmap, IDB_GRADER_BUTTON);
  ASSERT_NE(picture, nullptr);
  // The icon is asked for at exactly 16 by 15 below; a picture of another size would be scaled and
  // could not match.
  ASSERT_EQ(picture->Width(), 16);
  ASSERT_EQ(picture->Height(), 15);
  // Both images are brought to the same format, so that the comparison depends on their pixels
  // alone.
  const QImage shown = button->icon().pixmap(QSize(16, 15)).toImage().convertToFormat(QImage::Format_ARGB32);
  EXPECT_EQ(shown, qt::ImageOf(*picture).convertToFormat(QImage::Format_ARGB32));
}

}  // namespace test_graderview
