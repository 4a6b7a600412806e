/*
 * Commands are sent to the table view as its menus would send them, and the results are read from
 * the copies on the table, the menu texts, the settings and the enabling state. The usual marker
 * has one copy each of patterns A and B. A test opens it, selects or clicks copies, and queues its
 * answers to message boxes and dialogs before the command that brings them up. Settings that a
 * marker needs from the start are written ahead of Open.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/marker/copytasks.h"
#include "app/tests/materialviewfixture.h"
#include "platform/clipboard.h"
#include "platform/msgbox.h"
#include "platform/qt/dialog.h"

namespace test_tableviewcmds {

using mviewtest::MarkerShape;
using mviewtest::Plain;
using mviewtest::ViewTest;

namespace {

class TableCommands : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    // The clipboard is shared by the tests, and copies left on it by one would enable Paste in the
    // next.
    platform::Clipboard().Empty();
  }
  // Flags are set directly, without the mouse, so no copy becomes the current one; commands that
  // need a current copy call for Click. CopyOf gives a single copy for a name, so further copies
  // of a pattern have to be selected through their pointers.
  void Select(std::initializer_list<const char*> names) {
    for (POSITION pos = Table()->GetCopyList().GetHeadPosition(); pos;)
      Table()->GetCopyList().GetNextCopy(pos)->SetSelected(false);
    for (const char* n : names) CopyOf(n)->SetSelected(true);
  }
  // Clicks a copy, as the user picks it (it becomes the current copy).
  void Click(const char* name) {
    // Press and release at the same point make a click; a distance between them would be a drag.
    Press(At(name));
    Release(At(name));
  }
  // The pattern is taken from a copy already on the table, so one of that name must be there. The
  // new copy joins the end of the list, and CopyOf goes on finding the earlier one.
  Copy* Add(const char* name, point2d at) {
    auto* c = new Copy(at, angle(0.0), CopyOf(name)->GetPattern(), false);
    c->UpdateData();
    Table()->AddCopy(c);
    return c;
  }
  int Copies() const { return Table()->GetCopyList().GetCount(); }
  std::string MenuText(const char* menu, UINT id) {
    CMenu* m = TopMenu(menu);
    if (!m) return "(no menu)";
    // Going through the items opens the menu as a user would, which brings its texts up to date;
    // read without this, the Undo entry could still name an older task.
    Items(m);
    CString text;
    m->GetMenuString(id, text, MF_BYCOMMAND);
    return text.c_str();
  }
};

}  // namespace

// What each command of the view answers with nothing, one copy and two copies selected.
TEST_F(TableCommands, EveryCommandHasAHandlerAndItsEnablingRule) {
  Open();
  struct Row {
    UINT id;
    int none, one, two;  // 1 enabled, 0 disabled
  };
  // Paste is 0 throughout because the clipboard was emptied, and Undo because selecting is no
  // task. Quick nest goes by selected patterns, not copies, so it stays off here as well. 32805
  // and 32806 need two copies, while editing a pattern needs exactly one.
  const Row rows[] = {
      {ID_EDIT_UNDO, 0, 0, 0},   {ID_EDIT_REDO, 0, 0, 0},   {ID_EDIT_DELETE, 0, 1, 1}, {ID_EDIT_COPY, 0, 1, 1},
      {ID_EDIT_CUT, 0, 1, 1},    {ID_EDIT_PASTE, 0, 0, 0},  {ID_DUPLICATE, 0, 1, 1},   {32822, 1, 1, 1},
      {32805, 0, 0, 1},          {32806, 0, 0, 1},          {ID_EDIT_PATTERN, 0, 1, 0}, {ID_MOVE_FREELY, 1, 1, 1},
      {ID_NESTLE, 1, 1, 1},      {ID_DIRECTED_NESTLE, 1, 1, 1}, {ID_CONSTRAIN, 1, 1, 1}, {ID_SNAP_TO_SPOT, 1, 1, 1},
      {ID_SNAP_HORZ_STRIPE, 1, 1, 1}, {ID_SNAP_VERT_STRIPE, 1, 1, 1}, {ID_ROTATE_ZERO, 0, 1, 1},
      {ID_ROTATE_MINUS45, 0, 1, 1}, {ID_ROTATE_180, 0, 1, 1}, {ID_ROTATE_INC, 0, 1, 1}, {ID_INVERT_HORZ, 0, 1, 1},
      {ID_INVERT_VERT, 0, 1, 1}, {ID_FLIP_TABLE, 1, 1, 1},  {33177, 1, 1, 1},          {32826, 1, 1, 1},
      {32827, 1, 1, 1},          {ID_QUICK_NEST, 0, 0, 0},  {33300, 1, 1, 1},          {33199, 1, 1, 1},
      {32791, 0, 0, 0},          {32881, 0, 0, 0},          {ID_REVOLVER, 0, 0, 0},    {193, 0, 0, 0},
      {1306, 0, 1, 1},           {1314, 0, 1, 1},
  };
  for (int selected = 0; selected < 3; ++selected) {
    if (selected == 0) Select({});
    else if (selected == 1) Select({"A"});
    else Select({"A", "B"});
    for (const Row& r : rows) {
      const int want = selected == 0 ? r.none : selected == 1 ? r.one : r.two;
      const CRecordCmdUI ui = Update(r.id);
      EXPECT_EQ(ui.enabled, want) << "command " << r.id << " with " << selected << " selected";
    }
  }
  // Alignment needs a current copy, and patterns free to turn.
  Click("A");
  // Select left both copies selected without a current one, so the click is what makes the command
  // available. The constraint on the pattern then takes it away again.
  EXPECT_EQ(Update(ID_ALIGN_BY_ENTITY_1).enabled, 1);
  CopyOf("A")->GetPattern()->SetRotConstraint(2);
  EXPECT_EQ(Update(ID_ALIGN_BY_ENTITY_1).enabled, 0);
}

TEST_F(TableCommands, UndoAndRedoNameTheTaskAndDeleteTakesTheSelectionOff) {
  Open();
  Click("B");
  // The flag is cleared so that the check after the command can only be met by Delete itself.
  doc->SetModifiedFlag(FALSE);
  Command(ID_EDIT_DELETE);
  EXPECT_EQ(Copies(), 1);
  EXPECT_EQ(CopyOf("B"), nullptr);
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(MenuText("&Edit", ID_EDIT_UNDO), "&Undo Delete\tCtrl-Z");
  Command(ID_EDIT_UNDO);
  EXPECT_EQ(Copies(), 2);
  EXPECT_EQ(MenuText("&Edit", ID_EDIT_REDO), "&Redo Delete\tCtrl-Y");
  // With its one task taken back, Undo has no name left to show. This also proves that the click
  // on B was not recorded as a task.
  EXPECT_EQ(Plain(MenuText("&Edit", ID_EDIT_UNDO)), "Undo");
  Command(ID_EDIT_REDO);
  EXPECT_EQ(Copies(), 1);
}

TEST_F(TableCommands, DeleteWithABumpLineSelectedRemovesTheLineAndKeepsTheCopies) {
  Open();
  Command(33177);
  ASSERT_EQ(Table()->GetBumpLineSize(), 1);
  // The new line stands 2 inches past the marker's end (B ends at 45).
  EXPECT_DOUBLE_EQ(Table()->GetBumpLine(0), 47.0);
  // A is selected so that Delete has two candidates, the copy and the line, and its choice can be
  // seen.
  Select({"A"});
  // B ends at 45, so x = 47 is clear of the copies and the press can only meet the line.
  const QPoint line = At(point2d(47.0, -30));
  Press(line);
  Release(line);
  ASSERT_EQ(Table()->GetSelectedBumpLine(), 0);
  // A press on the line picks the line: the copies keep their selection.
  EXPECT_TRUE(CopyOf("A")->IsSelected());
  Command(ID_EDIT_DELETE);
  EXPECT_EQ(Table()->GetBumpLineSize(), 0);
  // A was still selected, so a full count shows that a selected line comes before selected copies.
  EXPECT_EQ(Copies(), 2);
}

TEST_F(TableCommands, GroupTakesTheSmallestNumberNoCopyCarries) {
  Open();
  // Groups 1 and 3 are taken and 2 is left free between them. Counting on from the highest number
  // would give 4, and counting the groups would give 3.
  Add("A", point2d(70, -15))->SetGroup(1);
  Add("A", point2d(90, -15))->SetGroup(3);
  Select({"A", "B"});
  Command(32805);
  EXPECT_EQ(CopyOf("A")->GetGroup(), 2);
  EXPECT_EQ(CopyOf("B")->GetGroup(), 2);
  Command(32806);
  // 0 stands for no group. The selection has lasted through the grouping, so the same two copies
  // are released.
  EXPECT_EQ(CopyOf("A")->GetGroup(), 0);
  EXPECT_EQ(CopyOf("B")->GetGroup(), 0);
}

TEST_F(TableCommands, APasteBeyondTheQuotaPastesWhatFitsAndSaysHowManyWereLeftOut) {
  Open();
  Copy* a2 = Add("A", point2d(10, -30));
  Copy* a3 = Add("A", point2d(10, -45));
  Select({"A"});
  // All three copies of A go to the clipboard, which later makes three candidates for a single
  // free place.
  a2->SetSelected(true);
  a3->SetSelected(true);
  Command(ID_EDIT_COPY);
  ASSERT_TRUE(platform::Clipboard().IsFormatAvailable(CopiesFormat()));
  EXPECT_EQ(Update(ID_EDIT_PASTE).enabled, 1);
  // Two of the three go; the pattern then lacks one copy to its enforced quota of 2.
  Select({});
  a2->SetSelected(true);
  a3->SetSelected(true);
  Command(ID_EDIT_DELETE);
  ASSERT_EQ(Copies(), 2);
  EPattern* p = CopyOf("A")->GetPattern();
  // The number and its enforcement are set separately. One copy of A is left on the table, so 2 -
  // 1 = 1 of the three fits and two are reported.
  p->SetCopiesRequired(2);
  p->SetDoNotExceed(1);
  platform::ScriptedMessageBoxes boxes;
  // The answer is queued first, because the box comes up inside the command.
  boxes.Answer(IDOK);
  Command(ID_EDIT_PASTE);
  EXPECT_EQ(Copies(), 3);
  EXPECT_EQ(p->GetCopyList().GetCount(), 2);
  EXPECT_EQ(boxes.LastText(), "2 Copies were not pasted because the copy quota has been met");
  // The pattern's counter and its list of copies are kept apart, and a paste cut short must leave
  // them equal.
  EXPECT_EQ(p->GetCopiesMade(), p->GetCopyList().GetCount());
  EXPECT_EQ(Plain(MenuText("&Edit", ID_EDIT_UNDO)), "Undo Paste");
}

TEST_F(TableCommands, CutThenPasteBringsTheCopiesBackAtTheDuplicateOffsetAndStepsOnEachTime) {
  Open();
  const point2d at = CopyOf("B")->GetPosition();
  Click("B");
  Command(ID_EDIT_CUT);
  EXPECT_EQ(Copies(), 1);
  Command(ID_EDIT_PASTE);
  ASSERT_EQ(Copies(), 2);
  // The first paste is set off by (1, 1) from where the copy was cut, so it doesn't land in the
  // old place.
  EXPECT_TRUE(markertest::Near(CopyOf("B")->GetPosition(), at + point2d(1, 1)));
  Command(ID_EDIT_PASTE);
  ASSERT_EQ(Copies(), 3);
  // The newest copy is at the tail. CopyOf would give the first paste again, at (1, 1), and not
  // the second at (2, 2).
  Copy* last = Table()->GetCopyList().GetCopyAt(Table()->GetCopyList().GetTailPosition());
  EXPECT_TRUE(markertest::Near(last->GetPosition(), at + point2d(2, 2)));
}

TEST_F(TableCommands, DuplicateWarnsBeforeTheCopiesWouldLeaveTheMaterial) {
  // A lies at (10, -15) and the material's top edge is at 0, so a step of 20 puts the duplicate at
  // y = 5, outside the material.
  settings->WriteString("User", "duplicate offset", "0.000,20.000");
  Open();
  Click("A");
  // A pattern short of its copies: no dialog (its setting is off).
  CopyOf("A")->GetPattern()->SetCopiesRequired(5);
  platform::ScriptedMessageBoxes boxes;
  boxes.Answer(IDNO);
  Command(ID_DUPLICATE);
  // No means that nothing is added. Yes, further down, makes the copy outside the edge all the
  // same: the box warns but doesn't forbid.
  EXPECT_EQ(Copies(), 2);
  EXPECT_NE(boxes.LastText().find("Copies will overflow"), std::string::npos);
  boxes.Answer(IDYES);
  Command(ID_DUPLICATE);
  ASSERT_EQ(Copies(), 3);
  Copy* made = Table()->GetCopyList().GetCopyAt(Table()->GetCopyList().GetTailPosition());
  EXPECT_TRUE(markertest::Near(made->GetPosition(), point2d(10, 5)));
  EXPECT_EQ(Plain(MenuText("&Edit", ID_EDIT_UNDO)), "Undo Duplicate");
}

TEST_F(TableCommands, DuplicatingACopyWhosePatternHasItsCopiesAsksFirst) {
  Open();
  Click("B");
  EPattern* b = CopyOf("B")->GetPattern();
  b->SetDoNotExceed(1);
  qt::ScriptedModals modals;
  // The function runs while the dialog is open inside the command. With OK disabled, cancelling is
  // the only way out it can take.
  modals.Then([](CWidgetWnd& d) {
    EXPECT_EQ(d.GetDlgItem(1105)->GetWindowTextString(), "Copy quota has been met.");
    EXPECT_FALSE(d.GetDlgItem(IDOK)->IsWindowEnabled());
    qt::ClickButton(d, IDCANCEL);
  });
  Command(ID_DUPLICATE);
  EXPECT_EQ(modals.run, 1);
  EXPECT_EQ(Copies(), 2);
  // The count is still 1, so the refused duplicate was not entered with the pattern either.
  EXPECT_EQ(b->GetCopiesMade(), 1);
}

TEST_F(TableCommands, FixedTurnsNeedNoDialogAndTheIncrementalTurnAsksForItsAngle) {
  Open();
  Click("A");
  Command(ID_ROTATE_PLUS90);
  // This is 90 times the factor 0.017453292519944003 used below, and differs from pi / 2 by about
  // 6e-14. EXPECT_DOUBLE_EQ allows only a few units in the last place, so pi / 2 itself would fail
  // here.
  EXPECT_DOUBLE_EQ(CopyOf("A")->GetRotation().rads, 1.5707963267949603);
  Command(ID_ROTATE_ZERO);
  EXPECT_NEAR(CopyOf("A")->GetRotation().rads, 0.0, 1e-12);
  // The setting is changed with the marker already open and still takes effect, so it is read when
  // the command runs.
  settings->WriteInt("User", "show inc rotate dlg", 1);
  qt::ScriptedModals modals;
  modals.Then([](CWidgetWnd& d) {
    d.GetDlgItem(941)->SetWindowText("30");
    qt::ClickButton(d, IDOK);
  });
  Command(ID_ROTATE_INC);
  EXPECT_EQ(modals.run, 1);
  EXPECT_NEAR(CopyOf("A")->GetRotation().rads, 30 * 0.017453292519944003, 1e-9);
  // The dialog takes degrees but the setting keeps radians: 30 * 0.0174532925 is 0.5235988,
  // written with seven decimals.
  EXPECT_EQ(settings->GetString("User", "inc rotate", ""), "0.5235988");
  // Cancel turns nothing.
  modals.Then([](CWidgetWnd& d) { qt::ClickButton(d, IDCANCEL); });
  Command(ID_ROTATE_INC);
  // Still 30 degrees: a cancelled dialog that turned the copy all the same would have moved it
  // away from this angle.
  EXPECT_NEAR(CopyOf("A")->GetRotation().rads, 30 * 0.017453292519944003, 1e-9);
  EXPECT_EQ(modals.unexpected, 0);
}

TEST_F(TableCommands, TheModesAreMarkedAsShownAndNestleAlsoWhileDirectedNestleIs) {
  Open();
  Command(ID_NESTLE);
  EXPECT_EQ(view->GetCurrentMode(), ID_NESTLE);
  EXPECT_EQ(Update(ID_NESTLE).check, 1);
  EXPECT_EQ(Update(ID_MOVE_FREELY).check, 0);
  Command(ID_DIRECTED_NESTLE);
  EXPECT_EQ(Update(ID_DIRECTED_NESTLE).check, 1);
  EXPECT_EQ(Update(ID_NESTLE).check, 1);
  // The Constrain button is never marked.
  Command(ID_CONSTRAIN);
  // -1 is what the record holds when no handler has set a mark, as opposed to 0 for a mark taken
  // off.
  EXPECT_TRUE(Update(ID_CONSTRAIN).check == -1);
  Command(ID_SNAP_VERT_STRIPE);
  EXPECT_TRUE(view->GetSnapVertStripe());
  EXPECT_EQ(Update(ID_SNAP_VERT_STRIPE).check, 1);
  EXPECT_EQ(Update(ID_SNAP_HORZ_STRIPE).check, 0);
}

TEST_F(TableCommands, ErrorsAreMarkedOnDemand) {
  Open();
  // B laid over A, A pushed past the material's top edge.
  CopyOf("B")->Move(CopyOf("A")->GetPosition() - CopyOf("B")->GetPosition() + point2d(3, 0));
  Command(32826);
  EXPECT_TRUE(CopyOf("A")->IsOverlapping());
  EXPECT_TRUE(CopyOf("B")->IsOverlapping());
  CopyOf("B")->Move(point2d(40, 0));
  // From y = -15 this brings A to 5, above the edge at 0. B was moved only sideways and stays
  // inside.
  CopyOf("A")->Move(point2d(0, 20));
  Command(32827);
  EXPECT_TRUE(CopyOf("A")->IsOutOfBounds());
  EXPECT_FALSE(CopyOf("B")->IsOutOfBounds());
}

TEST_F(TableCommands, QuickNestPlacesTheSelectedPatternsCopiesAndUndoTakesThemAway) {
  Open();
  POSITION pos = doc->m_Project.m_Patterns.GetHeadPosition();
  EPattern* a = doc->m_Project.m_Patterns.GetNextPattern(pos);
  a->SetSelected(true);
  a->SetCopiesRequired(2);
  // The selected pattern enables the command; with copies alone selected it was off.
  EXPECT_EQ(Update(ID_QUICK_NEST).enabled, 1);
  Command(ID_QUICK_NEST);
  // Two copies are placed in addition to the one A already had, so A has 2 + 1 = 3 and the table 2
  // + 2 = 4. A single Undo takes both away.
  EXPECT_EQ(Copies(), 4);
  EXPECT_EQ(a->GetCopyList().GetCount(), 3);
  EXPECT_EQ(Plain(MenuText("&Edit", ID_EDIT_UNDO)), "Undo Autonest Patterns");
  Command(ID_EDIT_UNDO);
  EXPECT_EQ(Copies(), 2);
}

TEST_F(TableCommands, TheMaterialAndTableMenusShowSixEntriesThenMore) {
  // Seven materials and seven tables are one more than the menus list, the smallest number that
  // leaves something for the last entry to stand for.
  Open(MarkerShape{7, 7});
  CMenu* materials = TopMenu("&Material");
  ASSERT_NE(materials, nullptr);
  std::vector<std::pair<UINT, std::string>> names;
  // The range picks out the material entries; the menu has two further items, which the count
  // after the rebuild adds as 2.
  for (const auto& [id, text] : Items(materials))
    if (id >= 33300 && id <= 33310) names.emplace_back(id, text);
  EXPECT_EQ(names, (std::vector<std::pair<UINT, std::string>>{{33301, "Cloth 1"},
                                                               {33302, "Cloth 2"},
                                                               {33303, "Cloth 3"},
                                                               {33304, "Cloth 4"},
                                                               {33305, "Cloth 5"},
                                                               {33306, "Cloth 6"},
                                                               {33300, "More Materials..."}}));
  // Opened again, the menu is rebuilt, not grown.
  EXPECT_EQ(Items(materials).size(), 2u + names.size());
  CMenu* tables = TopMenu("T&able");
  ASSERT_NE(tables, nullptr);
  std::vector<std::pair<UINT, std::string>> rows;
  for (const auto& [id, text] : Items(tables))
    if ((id >= 33201 && id <= 33240) || id == 33199) rows.emplace_back(id, text);
  // Six tables and the closing entry; the seventh table is not listed.
  ASSERT_EQ(rows.size(), 7u);
  EXPECT_EQ(rows.front(), (std::pair<UINT, std::string>{33201, "Table  1"}));
  EXPECT_EQ(rows[5], (std::pair<UINT, std::string>{33206, "Table  6"}));
  EXPECT_EQ(rows.back(), (std::pair<UINT, std::string>{33199, "More Tables..."}));

  // Tables count from 1 and materials from 0: 33203 picks table 3, while 33302, the second
  // material, gives index 1. Mixing the two up would be off by one.
  Command(33203);
  EXPECT_EQ(doc->m_Project.GetCurTableIndex(), 3);
  EXPECT_EQ(doc->m_Project.GetCurMaterialIndex(), 0);
  Command(33302);
  EXPECT_EQ(doc->m_Project.GetCurMaterialIndex(), 1);
  // An entry past the project's materials changes nothing.
  Command(33309);
  // 33309 would mean index 8, but seven materials end at 6, so the choice made before has to
  // stand.
  EXPECT_EQ(doc->m_Project.GetCurMaterialIndex(), 1);
}

}  // namespace test_tableviewcmds
