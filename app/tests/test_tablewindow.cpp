// The table window as one: the strip and the table share one undo history, the strip's
// drags land on the table through the desktop's drop events, the ruler follows the
// table view.
#include <gtest/gtest.h>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

#include "app/appids.h"
#include "app/tests/materialviewfixture.h"
#include "app/views/kestromview.h"
#include "app/views/rulerbar.h"
#include "app/views/tableframe.h"
#include "platform/vkeys.h"

namespace test_tablewindow {

using namespace mviewtest;

namespace {

// Adds to the view fixture the frame around the table view and the strip in the splitter's first
// row. Both pointers are looked up afresh for each test and are only borrowed from the open
// window, so a test must not delete them.
class TableWindow : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    Open();
    frame = dynamic_cast<CTableChildFrame*>(view->GetWindow()->GetParentFrame());
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can use frame and
    // strip without checking them for null.
    ASSERT_NE(frame, nullptr);
    strip = dynamic_cast<CKestromView*>(PaneOf(0));
    ASSERT_NE(strip, nullptr);
  }
  // Gives null when the pane in that row is not a CViewWnd; the cast in SetUp then stays null too
  // and its assertion stops the test.
  CView* PaneOf(int row) const {
    auto* wnd = dynamic_cast<CViewWnd*>(frame->GetSplitter().GetPane(row, 0));
    return wnd ? wnd->GetView() : nullptr;
  }
  // Sends the table pane a desktop drag of the block, entered then dropped at a point.
  bool DropBlock(const std::vector<std::uint8_t>& block, QPoint at) {
    QMimeData mime;
    mime.setData(CKestromView::kDragMimeType,
                 QByteArray(reinterpret_cast<const char*>(block.data()), static_cast<int>(block.size())));
    // Both events only point at mime, which is enough because sendEvent delivers each of them
    // before it returns.
    QDragEnterEvent enter(at, Qt::MoveAction | Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Widget(), &enter);
    QDropEvent drop(QPointF(at), Qt::MoveAction | Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Widget(), &drop);
    return enter.isAccepted() && drop.isAccepted();
  }

  CTableChildFrame* frame = nullptr;
  CKestromView* strip = nullptr;
};

}  // namespace

TEST_F(TableWindow, AMoveInTheTablePaneIsUndoneFromTheStripsUndo) {
  Copy* a = CopyOf("A");
  const point2d before = a->GetPosition();
  DragCopy("A", 48, 250);
  // A drag of 48 pixels moves the copy by 48 / Scale() table units, which is 12 at a scale of 4.
  // It is asserted because the undo below proves nothing if the copy never moved.
  ASSERT_NEAR(a->GetPosition().x - before.x, 48 / Scale(), 1e-9);

  frame->SetActiveView(strip);
  ASSERT_EQ(frame->GetActiveView(), strip);
  EXPECT_EQ(Update(ID_EDIT_UNDO).enabled, 1);
  Command(ID_EDIT_UNDO);
  EXPECT_NEAR(a->GetPosition().x, before.x, 1e-12);
  // One undo leaves nothing more to undo, so the whole drag counts as a single step.
  EXPECT_EQ(Update(ID_EDIT_UNDO).enabled, 0);
  // ...and redone from the table's.
  frame->SetActiveView(view);
  Command(ID_EDIT_REDO);
  EXPECT_NEAR(a->GetPosition().x - before.x, 48 / Scale(), 1e-9);
}

TEST_F(TableWindow, ThePatternDraggedFromTheStripLandsOnTheTableWhereItIsDropped) {
  std::vector<std::vector<std::uint8_t>> drags;
  // The starter records each block instead of starting a drag. It refers to the local drags, so
  // the old starter is put back before the first ASSERT, which could leave the test early.
  const auto old = CKestromView::SetDragStarter(
      [&](CKestromView&, const std::vector<std::uint8_t>& block) { drags.push_back(block); });
  EPattern* a = CopyOf("A")->GetPattern();
  strip->OnZoomAll();
  const CPoint at = strip->m_DC.GetOrigin() + strip->m_pTfm->P2P(a->GetPosition());
  strip->OnLButtonDown(MK_LBUTTON, at);
  strip->OnMouseMove(MK_LBUTTON, at + CPoint(3, 0));
  // A y of -30 lies above the strip's client area, so the pointer has left the strip. Two moves
  // and the release must still give just one block.
  strip->OnMouseMove(MK_LBUTTON, CPoint(at.x, -30));
  strip->OnLButtonUp(MK_LBUTTON, CPoint(at.x, -30));
  CKestromView::SetDragStarter(old);
  ASSERT_EQ(drags.size(), 1u);

  const int copies = Table()->GetCopyList().GetCount();
  const point2d where(80, -30);
  EXPECT_TRUE(DropBlock(drags[0], At(where)));
  ASSERT_EQ(Table()->GetCopyList().GetCount(), copies + 1);
  auto* dropped = dynamic_cast<Copy*>(Table()->GetCopyList().GetTail());
  ASSERT_NE(dropped, nullptr);
  // The same pattern object is expected: the drop adds a copy to the table and does not duplicate
  // the pattern.
  EXPECT_EQ(dropped->GetPattern(), a);
  // The drop point is in whole pixels, so the position may be off by up to one pixel, which is 1 /
  // Scale() in table units.
  EXPECT_NEAR(dropped->GetPosition().x, where.x, 1.0 / Scale());
  EXPECT_NEAR(dropped->GetPosition().y, where.y, 1.0 / Scale());

  // Another type of data is refused and changes nothing.
  QMimeData text;
  text.setText("A");
  QDragEnterEvent enter(At(where), Qt::MoveAction, &text, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(Widget(), &enter);
  EXPECT_FALSE(enter.isAccepted());
  EXPECT_EQ(Table()->GetCopyList().GetCount(), copies + 1);
}

TEST_F(TableWindow, TheRulerFollowsTheTableViewsScaleAndScroll) {
  CRulerBar& ruler = frame->GetRulerBar();
  ruler.OnUpdateCmdUI(frame, FALSE);
  EXPECT_DOUBLE_EQ(ruler.GetZoom(), Scale());
  EXPECT_EQ(ruler.GetScrollPos(), 0);
  Wheel(120);  // a positive turn scrolls right
  Dispatch();
  // Without a scroll both sides of the next check could be 0 and it would pass for nothing.
  ASSERT_GT(view->GetScrollPosX(), 0);
  EXPECT_EQ(ruler.GetScrollPos(), view->GetScrollPosX());
}

}  // namespace test_tablewindow
