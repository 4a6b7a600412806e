/*
 * Drives the table view with mouse, wheel, keys, menus and dropped patterns, then checks the
 * copies, the undo step, the status panes and the painted picture. The usual document has pieces A
 * and B on a material 60 inches wide, shown 400 pixels high, so an inch is 6.667 pixels and most
 * expected numbers follow from that. Timers run on a clock that the tests advance by hand, and
 * Dispatch comes before checks that depend on queued messages. Picture tests compare copies of the
 * back buffer.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QScrollBar>

#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>
#include <regex>

#include "app/marker/dragobjects.h"
#include "app/marker/markerids.h"
#include "app/tests/materialviewfixture.h"
#include "platform/qt/printing.h"
#include "platform/vkeys.h"

namespace test_materialview {

using mviewtest::Plain;
using mviewtest::ViewTest;

namespace {

class TableView : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    Open();
  }
  // Gives the menu text as it stands, with the ampersand and the shortcut, as in "&Undo Move
  // Freely\tCtrl-Z". Most tests pass it through Plain, which leaves "Undo Move Freely".
  std::string UndoText() {
    CMenu* edit = TopMenu("&Edit");
    EXPECT_NE(edit, nullptr);
    if (!edit) return {};
    // The result is dropped: the call is made for its effect on the menu, before the text is read.
    Items(edit);
    CString text;
    edit->GetMenuString(ID_EDIT_UNDO, text, MF_BYCOMMAND);
    return text.c_str();
  }
  bool UndoEnabled() {
    CMenu* edit = TopMenu("&Edit");
    Items(edit);
    return !(edit->GetMenuState(ID_EDIT_UNDO, MF_BYCOMMAND) & MF_GRAYED);
  }
};

}  // namespace

TEST_F(TableView, TheMaterialsWidthFillsTheWindowAndTheTableScrollsAlongIt) {
  EXPECT_DOUBLE_EQ(Scale(), 400.0 / 60.0);
  // The vertical scale is negative because y grows upwards on the table and downwards in the
  // window. The material therefore lies at y from 0 down to -60.
  EXPECT_DOUBLE_EQ(view->GetTransform().GetMatrix()[3], -400.0 / 60.0);
  // The material's top edge at the top of the window, the table's start at its left.
  EXPECT_EQ(view->TableToClient(point2d(0, 0)), CPoint(0, 0));
  EXPECT_EQ(view->TableToClient(point2d(0, -60)), CPoint(0, 400));
  // 144 inches of table at 6.667 pixels an inch.
  EXPECT_EQ(view->GetWindow()->GetScrollExtentX(), 960);
  EXPECT_EQ(view->GetScrollPosX(), 0);
}

TEST_F(TableView, ADragPastTheStartDelayMovesTheCopyAndLeavesOneUndoStep) {
  Copy* a = CopyOf("A");
  const point2d before = a->GetPosition();
  const point2d other = CopyOf("B")->GetPosition();
  // 48 pixels are 48 / 6.667 = 7.2 inches. The 250 outlasts the start delay, while the 150 in the
  // next test does not.
  DragCopy("A", 48, 250);
  EXPECT_NEAR(a->GetPosition().x - before.x, 48 / Scale(), 1e-9);
  EXPECT_NEAR(a->GetPosition().y, before.y, 1e-9);
  // B is not selected, so it must stay exactly where it was.
  EXPECT_EQ(CopyOf("B")->GetPosition(), other);
  EXPECT_EQ(UndoText(), "&Undo Move Freely\tCtrl-Z");
  EXPECT_TRUE(UndoEnabled());
  EXPECT_TRUE(doc->IsModified());
  // The mouse is free again and the view idle.
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
  EXPECT_EQ(view->GetMouseState(), MaterialView::MOUSE_IDLE);
  // Undoing the single step brings the copy back, and the text is then a bare "Undo" with no
  // action named.
  Command(ID_EDIT_UNDO);
  EXPECT_NEAR(a->GetPosition().x, before.x, 1e-12);
  EXPECT_EQ(Plain(UndoText()), "Undo");
}

TEST_F(TableView, ADragReleasedWithinTheStartDelayMovesNothingAndLeavesNoUndoStep) {
  doc->SetModifiedFlag(FALSE);
  const point2d before = CopyOf("A")->GetPosition();
  // The same way as in the test before, but too soon: the press selects the copy and the move is
  // dropped.
  DragCopy("A", 48, 150);
  EXPECT_EQ(CopyOf("A")->GetPosition(), before);
  EXPECT_FALSE(UndoEnabled());
  EXPECT_EQ(Plain(UndoText()), "Undo");
  // Selecting is no change to save.
  EXPECT_TRUE(CopyOf("A")->IsSelected());
  EXPECT_FALSE(doc->IsModified());
}

TEST_F(TableView, ARightClickOnACopyWithoutMovingShowsTheCopyMenu) {
  std::vector<std::string> shown;
  // The hook receives the menu in place of the screen. Its 0 means that no command was chosen, so
  // nothing runs after the menu closes.
  CMenu::SetTrackHook([&](CMenu& menu, CPoint) {
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
      // Separators have id 0 and are left out of the list.
      if (menu.GetMenuItemID(i) == 0) continue;
      CString text;
      menu.GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
      shown.push_back(Plain(text.c_str()));
    }
    return 0u;
  });
  const point2d before = CopyOf("A")->GetPosition();
  // The right button also turns copies, so what decides for the menu is that the mouse has not
  // moved between press and release.
  Press(At("A"), Qt::RightButton);
  Release(At("A"), Qt::RightButton);
  EXPECT_EQ(shown, (std::vector<std::string>{"Undo", "Redo", "Select All", "Duplicate", "Group Patterns",
                                             "Ungroup Patterns", "Plot at Local Origin", "Plot at Position",
                                             "Next Table", "Previous Table"}));
  EXPECT_EQ(CopyOf("A")->GetPosition(), before);
  EXPECT_DOUBLE_EQ(CopyOf("A")->GetRotation().rads, 0.0);
  EXPECT_FALSE(UndoEnabled());
  // On empty space there is no menu.
  shown.clear();
  // This point lies 105 inches along and 57 down, well past B, whose right end is at 45.
  Press(QPoint(700, 380), Qt::RightButton);
  Release(QPoint(700, 380), Qt::RightButton);
  EXPECT_TRUE(shown.empty());
}

TEST_F(TableView, ARightDragTurnsTheCopyOneDegreeAPixelAndATenthWithCtrl) {
  bool menu = false;
  CMenu::SetTrackHook([&](CMenu&, CPoint) {
    menu = true;
    return 0u;
  });
  struct Case {
    Qt::KeyboardModifiers mods;
    double turn;
  };
  // The turns add up on the same copy: 90 pixels give 90 degrees, then 9 more with Ctrl, so the
  // second round expects 99 degrees in radians.
  double total = 0;
  for (const Case& c : {Case{Qt::NoModifier, std::numbers::pi / 2}, Case{Qt::ControlModifier, std::numbers::pi / 20}}) {
    Copy* a = CopyOf("A");
    const point2d position = a->GetPosition();
    // Looked up again in each round, so that the press lands on the copy as it then lies.
    const QPoint from = At("A");
    Press(from, Qt::RightButton, c.mods);
    EXPECT_EQ(view->GetMouseState(), MaterialView::MOUSE_ROTATE);
    // The cursor is held inside the window while it turns.
    CRect clip;
    EXPECT_TRUE(GetClipCursor(&clip));
    MoveTo(from + QPoint(90, 0), Qt::RightButton, c.mods);
    Release(from + QPoint(90, 0), Qt::RightButton, c.mods);
    total += c.turn;
    EXPECT_NEAR(a->GetRotation().rads, total, 1e-12);
    // The copy turns about its own position, so that point must not shift.
    EXPECT_NEAR(a->GetPosition().x, position.x, 1e-9);
    EXPECT_NEAR(a->GetPosition().y, position.y, 1e-9);
    EXPECT_FALSE(GetClipCursor(&clip));
  }
  // Having turned a copy, the release must not open the copy menu as well.
  EXPECT_FALSE(menu);
  EXPECT_EQ(Plain(UndoText()), "Undo Rotate Copy");
}

TEST_F(TableView, TheWheelScrollsAFifthOfTheTablesInchesAndTheRulerPositionFollows) {
  Wheel(120);
  // A fifth of 144 is 28.8, cut to 28 whole pixels. The cut is made at each step, so two steps
  // give 56 and not 57.
  EXPECT_EQ(view->GetScrollPosX(), 28);
  // The picture and the mouse keep to the table: A's place moved left by the step.
  EXPECT_EQ(view->TableToClient(point2d(0, 0)), CPoint(-28, 0));
  Wheel(120);
  EXPECT_EQ(view->GetScrollPosX(), 56);
  Wheel(-120);
  Wheel(-120);
  // The third step back starts at 0 and stays there, as the position does not go below the start.
  Wheel(-120);
  EXPECT_EQ(view->GetScrollPosX(), 0);
}

TEST_F(TableView, TheScrollBarSpansThePlottersTableAndScrollsTheViewAndTheRuler) {
  QScrollBar* bar = view->GetWindow()->GetScrollBarX();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->isVisible());
  // Below the client area, across the whole pane: 960 pixels of table, 800 in sight.
  EXPECT_EQ(bar->geometry().top(), 401);
  EXPECT_EQ(bar->width(), 800);
  EXPECT_EQ(bar->maximum(), 960 - 800);
  EXPECT_EQ(bar->pageStep(), 800);
  // Moving the bar itself has to reach both the view and the ruler, which must not drift apart.
  bar->setValue(100);
  EXPECT_EQ(view->GetScrollPosX(), 100);
  EXPECT_EQ(view->TableToClient(point2d(0, 0)), CPoint(-100, 0));
  auto* frame = dynamic_cast<CTableChildFrame*>(view->GetWindow()->GetParentFrame());
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->GetRulerBar().GetScrollPos(), 100);
  // The wheel moves the bar with the picture; past the end both stop.
  Wheel(120);
  // The wheel adds its 28 to the 100 set by the bar.
  EXPECT_EQ(bar->value(), 128);
  for (int i = 0; i < 3; ++i) Wheel(120);
  // Three more steps would reach 128 + 84 = 212, but the range ends at 160.
  EXPECT_EQ(bar->value(), 160);
  EXPECT_EQ(view->GetScrollPosX(), 160);
  // A longer table on the plotter: the bar reaches as far.
  Hooks().plotterTableSize = [] { return point2d(300, 60); };
  // Fitting makes the view take the new table size: 300 inches at 6.667 pixels are 2000, less the
  // 800 in sight.
  view->Fit();
  EXPECT_EQ(bar->maximum(), 2000 - 800);
}

TEST_F(TableView, AMouseMoveShowsWhereItIsAcrossTheMaterialFromItsLowerEdge) {
  MoveTo(QPoint(200, 100), Qt::NoButton);
  // 200 and 100 pixels: 30 inches along, 15 below the top edge, 45 above the lower one.
  EXPECT_EQ(Main()->m_wndStatusBar.GetPaneText(10), "30.000,45.000");
  Wheel(120);
  // The scrolled 28 pixels are taken off the mouse's x, so it still points 30 inches along. At 300
  // pixels it is 45 inches below the top edge, hence 15 above the lower one.
  MoveTo(QPoint(200 - 28, 300), Qt::NoButton);
  EXPECT_EQ(Main()->m_wndStatusBar.GetPaneText(10), "30.000,15.000");
}

TEST_F(TableView, ABandDrawnOnEmptySpaceCrawlsWhileTheMouseRestsAndSelectsWhatItHolds) {
  // The band runs from 2 to 25 inches along and from 5 to 25 down. That encloses A, which spans 5
  // to 15 along and 11 to 19 down, and leaves B out.
  const QPoint from = At(point2d(2, -5));
  const QPoint to = At(point2d(25, -25));
  Press(from);
  EXPECT_EQ(view->GetMouseState(), MaterialView::MOUSE_BAND);
  MoveTo(to, Qt::LeftButton);
  // A deep copy is needed, because the back buffer is painted over as the band moves.
  const QImage first = view->GetWindow()->GetBackBuffer().copy();
  // Half way round, the gap at the band's top left corner is four pixels wide.
  clock->Advance(4 * MaterialView::kBandStepMs);
  EXPECT_NE(view->GetWindow()->GetBackBuffer(), first);
  // Eight steps bring the band round to where it was.
  clock->Advance(4 * MaterialView::kBandStepMs);
  EXPECT_EQ(view->GetWindow()->GetBackBuffer(), first);
  Release(to);
  EXPECT_TRUE(CopyOf("A")->IsSelected());
  EXPECT_FALSE(CopyOf("B")->IsSelected());
  EXPECT_EQ(view->GetMouseState(), MaterialView::MOUSE_IDLE);
  // The timer must end with the band, or it would go on drawing with no band there.
  EXPECT_FALSE(platform::HasTimer(view->GetWindow()->GetSafeHwnd(), MaterialView::kBandTimerId));
}

TEST_F(TableView, APatternDroppedFromItsOwnDocumentBecomesACopyAndOneFromAnotherChangesNothing) {
  tfm2d unit;
  POSITION first = doc->m_Project.m_Patterns.GetHeadPosition();
  EPattern* a = doc->m_Project.m_Patterns.GetNextPattern(first);
  // Packs a pattern as the drag source would. When packing gives nothing the payload stays empty,
  // so the test asserts that the foreign one holds data: a refusal then concerns its origin and
  // not an empty payload.
  auto payloadOf = [&](CKestromDoc* from, EPattern* p) {
    CDragPatterns drag(&unit);
    drag.SetSource({p});
    auto bytes = drag.Pack(from, CPoint(0, 0), point2d(0, 0));
    BytesPayload data;
    if (bytes) data.Set(PatCopyObjectsFormat(), *bytes);
    return data;
  };
  const CPoint at(300, 200);

  CKestromDoc other;
  auto* stranger = markertest::RectPattern(4, 4);
  other.m_Project.m_Patterns.AddTail(stranger);
  const BytesPayload foreign = payloadOf(&other, stranger);
  ASSERT_TRUE(foreign.Get(PatCopyObjectsFormat()).has_value());
  // Enter, over and drop each have to refuse, since each is a separate call and could let the
  // pattern in.
  EXPECT_EQ(view->OnDragEnter(foreign, 0, at), MaterialView::DROPEFFECT_NONE);
  EXPECT_EQ(view->OnDragOver(foreign, 0, at), MaterialView::DROPEFFECT_NONE);
  EXPECT_FALSE(view->OnDrop(foreign, MaterialView::DROPEFFECT_MOVE, at));
  EXPECT_EQ(Table()->GetCopyList().GetCount(), 2);
  EXPECT_FALSE(UndoEnabled());

  const BytesPayload own = payloadOf(doc, a);
  EXPECT_EQ(view->OnDragOver(own, 0, at), MaterialView::DROPEFFECT_MOVE);
  EXPECT_TRUE(view->OnDrop(own, MaterialView::DROPEFFECT_MOVE, at));
  ASSERT_EQ(Table()->GetCopyList().GetCount(), 3);
  // New copies go to the end of the list, so the tail is the dropped one.
  Copy* dropped = Table()->GetCopyList().GetCopyAt(Table()->GetCopyList().GetTailPosition());
  EXPECT_EQ(dropped->GetPattern(), a);
  // The piece lands with its position under the mouse, converted from client to table units.
  EXPECT_TRUE(markertest::Near(dropped->GetPosition(), view->ClientToTable(at), 1e-9));
  EXPECT_TRUE(dropped->IsSelected());
  EXPECT_EQ(Plain(UndoText()), "Undo Drop Pattern");
  Command(ID_EDIT_UNDO);
  EXPECT_EQ(Table()->GetCopyList().GetCount(), 2);
}

TEST_F(TableView, APatternDraggedOverTheTableShowsItsOutlineAndLandsWhereItWasShown) {
  tfm2d unit;
  POSITION first = doc->m_Project.m_Patterns.GetHeadPosition();
  EPattern* a = doc->m_Project.m_Patterns.GetNextPattern(first);
  CDragPatterns drag(&unit);
  drag.SetSource({a});
  const auto bytes = drag.Pack(doc, CPoint(0, 0), point2d(0, 0));
  ASSERT_TRUE(bytes.has_value());
  BytesPayload data;
  data.Set(PatCopyObjectsFormat(), *bytes);
  CViewWnd* wnd = view->GetWindow();
  wnd->Invalidate();
  // Paints at once, so that the picture kept below is complete and later differences come from the
  // drag.
  wnd->UpdateWindow();
  const QImage before = wnd->GetBackBuffer().copy();
  // Showing the outline must not use up a copy number: the count stays when the drag leaves and
  // grows by one for a real drop.
  const int made = a->GetCopiesMade();
  // The pixels that differ from the picture before the drag, inside and outside the
  // box of a 10 by 8 inch piece centred on a client point.
  auto changed = [&](QPoint centre) {
    const QImage& now = wnd->GetBackBuffer();
    // At 6.667 pixels an inch the half sizes are 33 and 26 pixels, each with 2 to spare for the
    // line's thickness.
    const int hw = static_cast<int>(5 * Scale()) + 2, hh = static_cast<int>(4 * Scale()) + 2;
    std::pair<int, int> n{0, 0};
    for (int y = 0; y < now.height(); ++y)
      for (int x = 0; x < now.width(); ++x)
        if (now.pixel(x, y) != before.pixel(x, y)) {
          const bool inside = std::abs(x - centre.x()) <= hw && std::abs(y - centre.y()) <= hh;
          (inside ? n.first : n.second)++;
        }
    return n;
  };
  const QPoint p1(450, 150), p2(600, 300);

  // Over the table and away again: the outline comes and goes, nothing stays.
  EXPECT_EQ(view->OnDragEnter(data, 0, CPoint(p1.x(), p1.y())), MaterialView::DROPEFFECT_MOVE);
  EXPECT_EQ(view->m_TaskManager.GetTaskID(), static_cast<int>(ID_TASK_DROP_PATTERN));
  // The piece is about 67 by 53 pixels, so its outline has some 240 of them; 150 leaves room for
  // how the lines are drawn. Nothing outside the box may change.
  EXPECT_GT(changed(p1).first, 150);
  EXPECT_EQ(changed(p1).second, 0);
  view->OnDragLeave();
  EXPECT_EQ(changed(p1), std::make_pair(0, 0));
  EXPECT_FALSE(view->m_TaskManager.IsInTask());
  EXPECT_FALSE(UndoEnabled());
  EXPECT_EQ(a->GetCopiesMade(), made);

  // Back again: the outline follows the mouse, a repaint meanwhile keeps it.
  view->OnDragEnter(data, 0, CPoint(p1.x(), p1.y()));
  view->OnDragOver(data, 0, CPoint(p1.x() + 20, p1.y()));
  view->OnDragOver(data, 0, CPoint(p2.x(), p2.y()));
  // The outline at the first place must be wiped before the next one is drawn, or the pictures
  // would pile up as the mouse moves.
  EXPECT_EQ(changed(p1).first, 0);
  const auto shown = changed(p2);
  EXPECT_GT(shown.first, 150);
  EXPECT_EQ(shown.second, 0);
  const QImage outlined = wnd->GetBackBuffer().copy();
  const CRect all(0, 0, 800, 401);
  // Forces a repaint of the whole client area in mid-drag. The outline has to be part of that
  // painting, or it would vanish.
  wnd->InvalidateRect(&all);
  wnd->UpdateWindow();
  EXPECT_EQ(wnd->GetBackBuffer(), outlined);

  ASSERT_TRUE(view->OnDrop(data, MaterialView::DROPEFFECT_MOVE, CPoint(p2.x(), p2.y())));
  Dispatch();
  ASSERT_EQ(Table()->GetCopyList().GetCount(), 3);
  Copy* dropped = Table()->GetCopyList().GetCopyAt(Table()->GetCopyList().GetTailPosition());
  EXPECT_TRUE(markertest::Near(dropped->GetPosition(), view->ClientToTable(CPoint(p2.x(), p2.y())), 1e-9));
  EXPECT_EQ(a->GetCopiesMade(), made + 1);
  EXPECT_EQ(Plain(UndoText()), "Undo Drop Pattern");
  // The picture is the table's: no outline is left over.
  const QImage after = wnd->GetBackBuffer().copy();
  // A full repaint shows just what the table holds, so a remnant of the outline would make the two
  // pictures differ.
  wnd->Invalidate();
  wnd->UpdateWindow();
  EXPECT_EQ(wnd->GetBackBuffer(), after);
}

TEST_F(TableView, TheOverlapMarksFollowTheTableThroughAMoveAnUndoAndARedo) {
  // What the table's own check says of each copy, the marks left as they were.
  auto check = [&] {
    // Saves the marks and clears them, lets the table work them out afresh, then puts the saved
    // ones back. Without the clearing, an old mark could pass for a found one.
    std::vector<bool> saved, found;
    for (POSITION pos = Table()->GetCopyList().GetHeadPosition(); pos;) {
      Copy* c = Table()->GetCopyList().GetNextCopy(pos);
      saved.push_back(c->IsOverlapping());
      c->SetOverlap(false);
    }
    Table()->CheckOverlapAllPairs(CTable::ReadNestingSettings().interCopySpacing, view->m_DC.GetTfm()[0]);
    int i = 0;
    // Walks the list in the same order as the first loop, so the index finds each copy's saved
    // mark.
    for (POSITION pos = Table()->GetCopyList().GetHeadPosition(); pos; ++i) {
      Copy* c = Table()->GetCopyList().GetNextCopy(pos);
      found.push_back(c->IsOverlapping());
      c->SetOverlap(saved[static_cast<std::size_t>(i)]);
    }
    return found;
  };
  auto marks = [&] {
    std::vector<bool> shown;
    for (POSITION pos = Table()->GetCopyList().GetHeadPosition(); pos;)
      shown.push_back(Table()->GetCopyList().GetNextCopy(pos)->IsOverlapping());
    return shown;
  };
  // B over A, both marked as Show Overlap marks them.
  CopyOf("B")->Move(CopyOf("A")->GetPosition() + point2d(4, 2) - CopyOf("B")->GetPosition());
  // Move takes a distance, not a place, so B now lies 4 by 2 inches from A, well within its 10 by
  // 8. The copy was moved directly, past the view, so the marks need this command.
  Command(MaterialView::ID_SHOW_OVERLAP);
  ASSERT_EQ(marks(), (std::vector<bool>{true, true}));

  // B moved well apart: no marks.
  DragCopy("B", 200, 250);
  Dispatch();
  ASSERT_EQ(Plain(UndoText()), "Undo Move Freely");
  EXPECT_EQ(check(), (std::vector<bool>{false, false}));
  EXPECT_EQ(marks(), check()) << "after the move";
  Command(ID_EDIT_UNDO);
  Dispatch();
  // The undo puts B back on A, so the check must find both again and the marks must agree with it.
  EXPECT_EQ(check(), (std::vector<bool>{true, true}));
  EXPECT_EQ(marks(), check()) << "after the undo";
  Command(ID_EDIT_REDO);
  Dispatch();
  EXPECT_EQ(marks(), check()) << "after the redo";

  // With the marks after moves turned off, an undo brings back no mark of its own.
  settings->WriteInt("User", "show overlap errors", 0);
  Command(ID_EDIT_UNDO);
  Dispatch();
  EXPECT_EQ(marks(), (std::vector<bool>{false, false}));
}

TEST_F(TableView, ChangingTheTableOrTheMaterialRefitsAndANumberTheProjectLacksChangesNothing) {
  // Copies above the material's top edge are fitted in too.
  CopyOf("B")->Move(point2d(0, 50));
  // The copy was moved behind the view's back, and the size message makes it fit again. To take in
  // the raised copy the scale shrinks, and the material's top edge moves down from pixel 0.
  view->GetWindow()->SendMessage(WM_SIZE, 0, 0);
  EXPECT_LT(Scale(), 400.0 / 60.0);
  EXPECT_GT(view->TableToClient(point2d(0, 0)).y, 0);
  CopyOf("B")->Move(point2d(0, -50));
  doc->SelectTable(1);
  Dispatch();
  EXPECT_DOUBLE_EQ(Scale(), 400.0 / 60.0);
  // The project has no such table or material, so both messages must be ignored: the current
  // material, the table and the static width stay as they were.
  view->GetWindow()->SendMessage(WM_SELECT_TABLE, 7, 0);
  view->GetWindow()->SendMessage(WM_SELECT_MATERIAL, 5, 1);
  Dispatch();
  EXPECT_EQ(doc->m_Project.GetCurMaterialIndex(), 0);
  EXPECT_EQ(Table(), doc->m_Project.GetCurMaterial()->m_Tables[0]);
  EXPECT_DOUBLE_EQ(CTable::MaterialWidth, 60.0);
}

TEST_F(TableView, KeysPushTheSelectionToAnEdgeAndSpaceSwitchesTheMode) {
  Press(At("A"));
  Release(At("A"));
  ASSERT_TRUE(CopyOf("A")->IsSelected());
  // As the move pad calls it.
  view->OnKeyDown(VK_UP, 1, 0);
  view->OnKeyUp(VK_UP, 1, 0);
  point2d min, max;
  CopyOf("A")->MinMaxPts(min, max);
  EXPECT_NEAR(max.y, -0.5, 0.01);
  EXPECT_EQ(Plain(UndoText()), "Undo Arrow Nest");
  EXPECT_EQ(view->GetCurrentMode(), ID_MOVE_FREELY);
  view->OnKeyDown(VK_SPACE, 1, 0);
  EXPECT_EQ(view->GetCurrentMode(), ID_NESTLE);
  // Held, the key is not repeated.
  view->OnKeyDown(VK_SPACE, 1, 0);
  EXPECT_EQ(view->GetCurrentMode(), ID_NESTLE);
  // Space counts again only after it is released, so this is needed for the next press to switch
  // the mode back.
  view->OnKeyUp(VK_SPACE, 1, 0);
  view->OnKeyDown(VK_SPACE, 1, 0);
  EXPECT_EQ(view->GetCurrentMode(), ID_MOVE_FREELY);
  view->OnKeyUp(VK_SPACE, 1, 0);
}

TEST_F(TableView, TheStatusPanesFollowTheTableOnlyWhenItChanges) {
  // A click without movement selects B, which gives the pane its "1/1" below; deleting B empties
  // it again.
  Press(At("B"));
  Release(At("B"));
  clock->Advance(500);  // the frames' idle updates
  EXPECT_EQ(Main()->m_wndStatusBar.GetPaneText(7), "45.000");
  EXPECT_EQ(Main()->m_wndStatusBar.GetPaneText(3), "1/1");
  // Deleting B shortens the marker to A's right end.
  Command(ID_EDIT_DELETE);
  clock->Advance(500);
  // A is 10 inches wide around x = 10, so it ends at 15.
  EXPECT_EQ(Main()->m_wndStatusBar.GetPaneText(7), "15.000");
  EXPECT_EQ(Main()->m_wndStatusBar.GetPaneText(3), "");
  Command(ID_EDIT_UNDO);
  clock->Advance(500);
  EXPECT_EQ(Main()->m_wndStatusBar.GetPaneText(7), "45.000");
}

TEST_F(TableView, PrintingTheSampleTableWritesAPageAndMovesNoCopy) {
  // Drops the pointers to the document opened in SetUp. OpenFile has to set the view again, as it
  // is used right below.
  doc = nullptr;
  view = nullptr;
  OpenFile(WriteShirt("shirt.pat"));
  std::vector<point2d> before;
  for (POSITION pos = Table()->GetCopyList().GetHeadPosition(); pos;)
    before.push_back(Table()->GetCopyList().GetNextCopy(pos)->GetPosition());
  ASSERT_FALSE(before.empty());
  // Kept as a copy: printing needs a scale of its own, and the view must have its screen scale
  // back afterwards.
  const tfm2d shown = view->GetTransform();
  const std::string pdf = Path("table.pdf");
  ASSERT_TRUE(qt::PrintViewToPdf(view, pdf.c_str()));
  std::ifstream in(pdf, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  // The last class keeps "/Type /Pages", the page tree, from matching, so a file without a page of
  // its own fails.
  EXPECT_TRUE(std::regex_search(bytes, std::regex("/Type\\s*/Page[^s]")));
  std::vector<point2d> after;
  for (POSITION pos = Table()->GetCopyList().GetHeadPosition(); pos;)
    after.push_back(Table()->GetCopyList().GetNextCopy(pos)->GetPosition());
  EXPECT_EQ(after, before);
  EXPECT_EQ(view->GetTransform().GetMatrix()[0], shown.GetMatrix()[0]);
}

// Whatever its size on the screen, a copy in sight is drawn, and one brought into
// sight by scrolling is drawn then.
TEST_F(TableView, CopiesInSightAreDrawnSmallOrLargeAndThoseScrolledIntoSightToo) {
  EPattern* small = markertest::RectPattern(2, 2);
  small->SetName("S");
  doc->m_Project.m_Patterns.AddTail(small);
  EPattern* tiny = markertest::RectPattern(0.5, 0.5);
  tiny->SetName("T");
  doc->m_Project.m_Patterns.AddTail(tiny);
  for (point2d at : {point2d(70, -30), point2d(128, -30), point2d(90, -30)}) {
    // The x picks the pattern: 90 gives the tiny one, 70 the small one, and 128 the pattern of A.
    // The check for 90 has to come first, since 90 is also below 100.
    auto* c = new Copy(at, angle(0.0), at.x == 90 ? tiny : at.x < 100 ? small : CopyOf("A")->GetPattern(), false);
    c->UpdateData();
    Table()->AddCopy(c);
  }
  CViewWnd* wnd = view->GetWindow();
  const COLORREF bk = view->m_DC.GetColor(ColorDC::PEN_BKGND);
  const QRgb ground = qRgb(GetRValue(bk), GetGValue(bk), GetBValue(bk));
  // Counts the pixels unlike the ground in a table rectangle, with a pixel added on each side. The
  // corners are sorted because y turns over between table and window, and points outside the
  // picture are passed over.
  auto inked = [&](const point2d& lo, const point2d& hi) {
    const CPoint a = view->TableToClient(lo), b = view->TableToClient(hi);
    int n = 0;
    const QImage& img = wnd->GetBackBuffer();
    for (int y = std::min(a.y, b.y) - 1; y <= std::max(a.y, b.y) + 1; ++y)
      for (int x = std::min(a.x, b.x) - 1; x <= std::max(a.x, b.x) + 1; ++x)
        if (x >= 0 && y >= 0 && x < img.width() && y < img.height() && (img.pixel(x, y) | 0xFF000000) != ground) ++n;
    return n;
  };
  wnd->Invalidate();
  wnd->UpdateWindow();
  // The 2-inch piece is 13 pixels across: its outline is there.
  EXPECT_GT(inked(point2d(69, -31), point2d(71, -29)), 20);
  // The half-inch one, 3 pixels, is a spot.
  EXPECT_GE(inked(point2d(89.75, -30.25), point2d(90.25, -29.75)), 9);
  EXPECT_GT(inked(point2d(5, -19), point2d(15, -11)), 100);
  // The piece at 128 starts at 123 inches, or 820 pixels, just out of the 800 in sight. Two steps
  // of 28 move the right edge to 856 pixels, about 128.4 inches, which uncovers its left part.
  Wheel(120);
  Wheel(120);
  wnd->UpdateWindow();
  // The right limit is that edge of sight in inches, less half an inch, so the count stays within
  // the window.
  EXPECT_GT(inked(point2d(123, -34), point2d(800.0 / Scale() + 56 / Scale() - 0.5, -26)), 10);
}

}  // namespace test_materialview
