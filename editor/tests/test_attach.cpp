/*
 * Checks the tasks that attach notches and a row of buttons to a clicked element. A scripted
 * dialog answer is queued first, then the press starts the task and Finish ends it; the element's
 * dynamic list and the undo state show the result. An unsuitable click ends the task before a
 * dialog runs. Undo and redo are expected to move the same attached objects off and on, so rows
 * are compared by pointer.
 */
#include <gtest/gtest.h>

#include "controls/tests/controlsupport.h"
#include "editor/tasks/tecreatebuttons.h"
#include "editor/tasks/tecreatenotch.h"
#include "editor/tests/editorsupport.h"
#include "entities/buttons.h"
#include "entities/eline.h"
#include "entities/epoint.h"
#include "entities/notch.h"
#include "platform/settings.h"

namespace test_attach {
namespace {

using controltest::Set;

// Fixture that reads attachments back from an element's dynamic list, where notches and buttons
// sit together and are told apart by runtime class.
class Attach : public editortest::EditorTest {
 protected:
  int Notches(entity* e) { return e->GetDynEntList().CountKind(RUNTIME_CLASS(ENotch)); }
  // Gives the first row found, or null when the element has none.
  EButtons* Row(entity* e) {
    POSITION pos = e->GetDynEntList().GetHeadPositionOfKind(RUNTIME_CLASS(EButtons));
    return pos ? static_cast<EButtons*>(e->GetDynEntList().GetElementAt(pos)) : nullptr;
  }
  // Nth notch of the element.
  ENotch* Notch(entity* e, int n) {
    CDynamicEntityList& list = e->GetDynEntList();
    for (POSITION pos = list.GetHeadPositionOfKind(RUNTIME_CLASS(ENotch)); pos;) {
      auto* notch = static_cast<ENotch*>(list.GetNextOfKind(pos, RUNTIME_CLASS(ENotch)));
      // n counts from zero and drops by one for each notch passed, so Notch(e, 1) skips one and
      // returns the second. Too large an n runs off the list and gives null.
      if (n-- == 0) return notch;
    }
    return nullptr;
  }
};

TEST_F(Attach, ANotchGoesWhereTheElementWasClickedAndUndoKeepsIt) {
  entity* edge = Add(new ELine(point2d(0.0, 0.0), point2d(10.0, 0.0)), true);
  modals.Then([](CWidgetWnd& d) {
    // The dialog offers the click's distance along the edge: from (0, 0) to (3, 0) is 3.
    EXPECT_EQ(controltest::Text(d, 1001), "3.000");
    qt::ClickButton(d, IDOK);
  });
  Press(new TECreateNotch(dc_.get(), 0, &pattern_), point2d(3.0, 0.0));
  ASSERT_TRUE(mgr_->IsInTask());
  ASSERT_TRUE(Finish());
  ASSERT_EQ(Notches(edge), 1);
  EXPECT_DOUBLE_EQ(Notch(edge, 0)->GetDistance(), 3.0);
  EXPECT_EQ(mgr_->GetUndoDescription().str(), "Create Notch");
  EXPECT_EQ(pattern_.GetCurEnt(), edge);
  mgr_->Undo(nullptr);
  EXPECT_EQ(Notches(edge), 0);
  mgr_->Redo(nullptr);
  EXPECT_EQ(Notches(edge), 1);
  // Undone again and given up (a new task cuts the redo history): the notch is freed.
  mgr_->Undo(nullptr);
  // Nothing lies at (50, 50), so this task gives up at once, but starting it is enough to drop the
  // redo history.
  Press(new TECreateNotch(dc_.get(), 0, &pattern_), point2d(50.0, 50.0));
  EXPECT_FALSE(mgr_->IsInTask());
}

TEST_F(Attach, TheSecondNotchIsTheOneTakenOffByItsUndo) {
  entity* edge = Add(new ELine(point2d(0.0, 0.0), point2d(10.0, 0.0)), true);
  WriteProfileInt("User", "Show New Notch Dlg", 0);  // the dialog answers OK unseen
  Press(new TECreateNotch(dc_.get(), 0, &pattern_), point2d(2.0, 0.0));
  Finish();
  Press(new TECreateNotch(dc_.get(), 0, &pattern_), point2d(6.0, 0.0));
  Finish();
  ASSERT_EQ(Notches(edge), 2);
  mgr_->Undo(nullptr);
  ASSERT_EQ(Notches(edge), 1);
  // The notch at 2 remains, which shows that undo took off the newer one at 6 and not just the
  // first in the list.
  EXPECT_DOUBLE_EQ(Notch(edge, 0)->GetDistance(), 2.0);
}

TEST_F(Attach, AClickOffTheElementOrOnOneThatCannotTakeItCancels) {
  entity* edge = Add(new ELine(point2d(0.0, 0.0), point2d(10.0, 0.0)));
  Add(new EPoint(point2d(0.0, 5.0)), true);
  struct Case {
    bool selectEdge;
    point2d at;
  } cases[] = {{false, {3.0, 0.0}}, {true, {3.0, 2.0}}, {true, {0.0, 5.0}}};
  for (const Case& c : cases) {
    edge->SetSelected(c.selectEdge);
    Press(new TECreateNotch(dc_.get(), 0, &pattern_), c.at);
    EXPECT_FALSE(mgr_->IsInTask());
    Press(new TECreateButtons(dc_.get(), 0, &pattern_), c.at);
    EXPECT_FALSE(mgr_->IsInTask());
  }
  EXPECT_FALSE(mgr_->CanUndo());
  EXPECT_EQ(modals.run, 0);
}

TEST_F(Attach, CancellingTheNotchDialogLeavesNoNotchAndNoStep) {
  entity* edge = Add(new ELine(point2d(0.0, 0.0), point2d(10.0, 0.0)), true);
  modals.Then([](CWidgetWnd& d) { qt::ClickButton(d, IDCANCEL); });
  Press(new TECreateNotch(dc_.get(), 0, &pattern_), point2d(3.0, 0.0));
  EXPECT_FALSE(Finish());
  EXPECT_EQ(Notches(edge), 0);
  EXPECT_FALSE(mgr_->CanUndo());
}

TEST_F(Attach, ButtonsReplaceTheRowAndUndoBringsTheOldOneBackExactly) {
  entity* edge = Add(new ELine(point2d(0.0, 0.0), point2d(10.0, 0.0)), true);
  auto* old = new EButtons(2, edge);
  old->SetStartEndDistance(1.0, 1.0);
  edge->GetDynEntList().AddTail(old);
  // The old row is placed before the task runs, so that its two holes can be counted again after
  // the undo.
  old->PlaceButtons(edge, 1);
  modals.Then([](CWidgetWnd& d) {
    // The dialog starts from the count of the row already there, 2.
    EXPECT_EQ(controltest::Text(d, 1001), "2");
    Set(d, 1001, "4");
    qt::ClickButton(d, IDOK);
  });
  Press(new TECreateButtons(dc_.get(), 0, &pattern_), point2d(5.0, 0.0));
  ASSERT_TRUE(Finish());
  EButtons* row = Row(edge);
  ASSERT_NE(row, nullptr);
  // The task builds a new row and keeps the old one aside for undo, instead of changing the count
  // in place.
  EXPECT_NE(row, old);
  EXPECT_EQ(row->GetNumButtons(), 4);
  EXPECT_EQ(edge->GetDynEntList().CountKind(RUNTIME_CLASS(EButtons)), 1);
  mgr_->Undo(nullptr);
  EXPECT_EQ(Row(edge), old);
  EXPECT_EQ(old->GetNumButtons(), 2);
  EXPECT_EQ(old->GetHoles().GetCount(), 2);
  mgr_->Redo(nullptr);
  EXPECT_EQ(Row(edge), row);
  EXPECT_EQ(mgr_->GetUndoDescription().str(), "Create Buttons");
}

TEST_F(Attach, NoButtonsTakeTheRowOffAndOnAnElementWithoutOneTheyAreNoStep) {
  entity* edge = Add(new ELine(point2d(0.0, 0.0), point2d(10.0, 0.0)), true);
  modals.Then([](CWidgetWnd& d) {
    Set(d, 1001, "0");
    qt::ClickButton(d, IDOK);
  });
  Press(new TECreateButtons(dc_.get(), 0, &pattern_), point2d(5.0, 0.0));
  // Zero buttons on an edge without a row changes nothing, so Finish reports failure and no step
  // is kept.
  EXPECT_FALSE(Finish());
  EXPECT_FALSE(mgr_->CanUndo());

  auto* old = new EButtons(3, edge);
  edge->GetDynEntList().AddTail(old);
  modals.Then([](CWidgetWnd& d) {
    Set(d, 1001, "0");
    qt::ClickButton(d, IDOK);
  });
  Press(new TECreateButtons(dc_.get(), 0, &pattern_), point2d(5.0, 0.0));
  // With a row of three present, the same answer of zero is a real change and can be undone.
  ASSERT_TRUE(Finish());
  EXPECT_EQ(Row(edge), nullptr);
  mgr_->Undo(nullptr);
  EXPECT_EQ(Row(edge), old);
  mgr_->Redo(nullptr);
  EXPECT_EQ(Row(edge), nullptr);
}

}  // namespace
}  // namespace test_attach
