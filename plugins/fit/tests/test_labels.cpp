// Fit labels: their lines from the text, the label dialog, and the text tool that
// places and edits them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/tests/controlsupport.h"
#include "entities/etext.h"
#include "model/task.h"
#include "platform/strings.h"
#include "plugins/fit/cfitlabeldlg.h"
#include "plugins/fit/cfittexttool.h"
#include "plugins/fit/fitlabelpattern.h"
#include "plugins/fit/tests/fitwindow.h"

namespace test_labels {

using namespace fittest;

// GetNextEntity moves pos on as it returns an entity, and the walk ends when pos turns null.
// Entities that are not EText are skipped. The result keeps list order, so comparing it with an
// expected vector checks the order of the lines as well as their text.
std::vector<std::string> Lines(CFitLabelPattern& label) {
  std::vector<std::string> out;
  for (POSITION pos = label.GetEntList().GetHeadPosition(); pos;)
    if (auto* t = dynamic_cast<EText*>(label.GetEntList().GetNextEntity(pos))) out.push_back(t->GetText().str());
  return out;
}

// Gives null when the head entity is not an EText. The callers dereference the result unchecked,
// so use it only on a label that has at least one line.
EText* Top(CFitLabelPattern& label) { return dynamic_cast<EText*>(label.GetEntList().GetHeadEntity()); }
// GetPosition().x is the middle of the text, so half the width is taken off: a text 1 wide at x 3
// starts at 2.5. The width changes with the text and the height, which is why tests compare this
// point and not the position.
point2d LeftEnd(const EText& t) { return point2d(t.GetPosition().x - t.GetWidth() / 2, t.GetPosition().y); }

TEST(FitLabel, TheTextSplitsAtLineFeedsWithoutCarriageReturnsOrEmptyLines) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  };
  // A text of nothing but line breaks gives a label with no EText in it, not one with a blank
  // line.
  const std::vector<Case> cases = {
      {"Abc", {"Abc"}},
      {"Front\r\nLeft", {"Front", "Left"}},
      {"Front\r\n\r\nLeft\r\n", {"Front", "Left"}},
      {"\r\n\r\n", {}},
      {"One\nTwo", {"One", "Two"}},
  };
  for (const Case& c : cases) {
    CFitLabelPattern label(c.text, point2d(1, 2), 0.5);
    EXPECT_EQ(Lines(label), c.lines) << c.text;
    EXPECT_EQ(label.GetName(), "CFitLabelPattern");
  }
  CFitLabelPattern two("A\r\nB", point2d(1, 2), 0.5);
  POSITION pos = two.GetEntList().GetHeadPosition();
  auto* first = dynamic_cast<EText*>(two.GetEntList().GetNextEntity(pos));
  auto* second = dynamic_cast<EText*>(two.GetEntList().GetNextEntity(pos));
  // The first line sits one height below the point handed to the constructor and the next one
  // height lower: 2 - 0.5 = 1.5, then 1.5 - 0.5 = 1.0.
  EXPECT_TRUE(Near(LeftEnd(*first), point2d(1, 1.5)));
  EXPECT_TRUE(Near(LeftEnd(*second), point2d(1, 1.0)));
}

TEST(FitLabel, NewHeightAndNewTextKeepTheTopLinesLeftEnd) {
  CFitLabelPattern label("Front\r\nLeft", point2d(3, 4), 0.2);
  // Taken before any change, as the reference for both setters. By the placing rule it lies at y 4
  // - 0.2 = 3.8, and it must stay there at height 0.5 instead of being worked out again from y 4,
  // which would give 3.5.
  const point2d left = LeftEnd(*Top(label));
  label.SetHeight(0.5);
  EXPECT_TRUE(Near(LeftEnd(*Top(label)), left));
  EXPECT_EQ(Top(label)->GetHeight(), 0.5);
  label.SetText("Back");
  EXPECT_EQ(Lines(label), std::vector<std::string>{"Back"});
  EXPECT_TRUE(Near(LeftEnd(*Top(label)), left));
  // The same again rebuilds nothing.
  EText* kept = Top(label);
  label.SetText("Back");
  label.SetHeight(0.5);
  // Compared by address, because a rebuilt line would show the same text and height.
  EXPECT_EQ(Top(label), kept);
}

// Runs CFitLabelDlg modally without a user. A step queued with modals.Then runs while DoModal has
// the dialog open, so it must be queued before DoModal is called, and it must press a button that
// closes the dialog or DoModal does not return.
class LabelDialog : public FitTest {
 protected:
  void SetUp() override {
    FitTest::SetUp();
    // The unit is static state shared by the whole test program, so it is saved here and put back
    // in TearDown; inches make the heights typed and read below equal to the stored ones.
    saved = CTaskManager::Units.m_nType;
    CTaskManager::Units.m_nType = CUnits::INCHES;
  }
  void TearDown() override {
    CTaskManager::Units.m_nType = saved;
    EXPECT_EQ(modals.unexpected, 0);
    FitTest::TearDown();
  }
  int saved = 0;
  qt::ScriptedModals modals;
};

TEST_F(LabelDialog, ANewLabelStartsAtTheStoredHeightInTheUsersUnit) {
  std::string shown;
  CTaskManager::Units.m_nType = CUnits::MILLIMETERS;
  // An empty text marks a new label: the height 3.0 passed below is ignored and the stored one is
  // shown. With nothing stored that is 0.2 inch, and 0.2 * 25.4 = 5.080 in millimetres.
  modals.Then([&](CWidgetWnd& d) {
    shown = controltest::Text(d, 943);
    qt::ClickButton(d, IDCANCEL);
  });
  CFitLabelDlg fresh("", 3.0, nullptr);
  EXPECT_EQ(fresh.DoModal(), IDCANCEL);
  EXPECT_EQ(shown, "5.080");
  // Neither reading the default height nor cancelling may write the key.
  EXPECT_FALSE(settings->HasKey(CFitLabelDlg::kSection, CFitLabelDlg::kKey));
}

TEST_F(LabelDialog, AHeightBeyondSixteenInchesIsHeldAtSixteenAndOkStoresIt) {
  std::string shown, caption;
  modals.Then([&](CWidgetWnd& d) {
    caption = d.GetWindowTextString().str();
    controltest::Enter(d, 943, "20");
    // Read before OK is pressed, which shows that the limit already applies when the value is
    // entered and not just when the dialog closes.
    shown = controltest::Text(d, 943);
    qt::ClickButton(d, IDOK);
  });
  CFitLabelDlg edit("Front", 0.5, nullptr);
  ASSERT_EQ(edit.DoModal(), IDOK);
  EXPECT_EQ(caption, "Edit Label");
  EXPECT_EQ(shown, "16.000");
  EXPECT_EQ(edit.m_dHeight, 16.0);
  EXPECT_EQ(CFitLabelDlg::StoredHeight(), 16.0);
}

TEST_F(LabelDialog, AnEmptyTextIsRefusedAndTheDialogStaysOpen) {
  bool stillOpen = false;
  modals.Then([&](CWidgetWnd& d) {
    // The answer has to be ready before the click, since the message box comes up inside it.
    boxes.Answer(IDOK);
    qt::ClickButton(d, IDOK);
    // Must be read between the two clicks: after Cancel the dialog is closed in either case. The
    // Cancel is also what lets DoModal return.
    stillOpen = d.IsWindowVisible();
    qt::ClickButton(d, IDCANCEL);
  });
  CFitLabelDlg fresh("", 0.2, nullptr);
  EXPECT_EQ(fresh.DoModal(), IDCANCEL);
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(boxes.LastText(), "Please, enter label text");
}

TEST_F(LabelDialog, AHeightStoredUnderTheOldSectionIsTakenOverOnce) {
  // The old section was named by the program's string 57645, an unrelated text.
  const CStringModule program("LabelTest", {{57645, "Unrelated Text"}}, true);
  // The value is written only under the old section, so a right answer from StoredHeight can come
  // from nowhere else. The module above must still exist at that call, as it supplies the old
  // section's name.
  settings->WriteString("Unrelated Text", CFitLabelDlg::kKey, "0.500");
  EXPECT_EQ(CFitLabelDlg::StoredHeight(), 0.5);
  // Checked after StoredHeight, because that read is what copies the value, as the same string,
  // into the current section.
  EXPECT_EQ(settings->GetString(CFitLabelDlg::kSection, CFitLabelDlg::kKey, ""), "0.500");
}

// Each test starts with the text tool already active on a view with pieces in it, as SetUp sends
// the tool's command after the base has built the window.
class TextTool : public TwoPieces {
 protected:
  void SetUp() override {
    TwoPieces::SetUp();
    Command(fitid::ID_TEXT_LABEL);
  }
  // Counts by class, so the pieces of the fixture, which are in the same pattern list, do not add
  // to the number.
  int Labels() {
    int n = 0;
    for (POSITION pos = view->Patterns().GetHeadPosition(); pos;)
      if (dynamic_cast<CFitLabelPattern*>(view->Patterns().GetNextPattern(pos))) ++n;
    return n;
  }
};

TEST_F(TextTool, TheButtonPressedAgainMakesANewTextTool) {
  CTool* first = view->GetTool();
  ASSERT_NE(dynamic_cast<CFitTextTool*>(first), nullptr);
  EXPECT_EQ(Update(fitid::ID_TEXT_LABEL).check, 1);
  // A second press must leave a text tool active, so the button does not work as an on/off switch.
  Command(fitid::ID_TEXT_LABEL);
  EXPECT_NE(dynamic_cast<CFitTextTool*>(view->GetTool()), nullptr);
  EXPECT_EQ(view->GetTool()->m_nID, fitid::ID_TEXT_LABEL);
}

TEST_F(TextTool, AClickOnEmptySpacePlacesALabelThroughTheDialogOpenedOnTheRelease) {
  modals.Then([](CWidgetWnd& d) {
    controltest::Set(d, 941, "Front\r\nLeft");
    qt::ClickButton(d, IDOK);
  });
  LDown(point2d(0, 8));
  EXPECT_EQ(modals.run, 0) << "the dialog waits for the release";
  LUp(point2d(0, 8));
  EXPECT_EQ(modals.run, 1);
  ASSERT_EQ(Labels(), 1);
  EXPECT_EQ(view->m_TaskManager.GetUndoDescription(), "Insert New Label");
  // Placing the label is one undo step: the count goes from 1 to 0 and back to 1.
  Command(fitid::ID_EDIT_UNDO);
  EXPECT_EQ(Labels(), 0);
  Command(fitid::ID_EDIT_REDO);
  EXPECT_EQ(Labels(), 1);
}

TEST_F(TextTool, AClickOnALabelOpensEditLabelOnTheRelease) {
  modals.Then([](CWidgetWnd& d) {
    controltest::Set(d, 941, "Front");
    qt::ClickButton(d, IDOK);
  });
  LDown(point2d(0, 8));
  LUp(point2d(0, 8));
  ASSERT_EQ(Labels(), 1);
  std::string caption;
  modals.Then([&](CWidgetWnd& d) {
    caption = d.GetWindowTextString().str();
    controltest::Set(d, 941, "Back");
    qt::ClickButton(d, IDOK);
  });
  // The label hangs down and to the right from the point clicked first, (0, 8), so a point
  // slightly right of it and below it hits the text.
  const point2d on(0.05, 7.9);
  LDown(on);
  // The run count still includes the dialog that placed the label, hence 1 before the release and
  // 2 after it.
  EXPECT_EQ(modals.run, 1) << "the dialog waits for the release";
  LUp(on);
  EXPECT_EQ(modals.run, 2);
  EXPECT_EQ(caption, "Edit Label");
  EXPECT_EQ(view->m_TaskManager.GetUndoDescription(), "Edit Fit Label");
}

TEST_F(TextTool, WithTwoPatternsSelectedAClickOnEmptySpaceDoesNothing) {
  for (POSITION pos = view->Patterns().GetHeadPosition(); pos;) view->Patterns().GetNextPattern(pos)->SetSelected(true);
  view->m_pCurPattern = nullptr;
  // Shift keeps the selection as it is.
  LDown(point2d(0, 8), MK_SHIFT);
  LUp(point2d(0, 8), MK_SHIFT);
  // No dialog step is queued in this test; the click must leave neither a label nor an entry to
  // undo.
  EXPECT_EQ(Labels(), 0);
  EXPECT_FALSE(view->m_TaskManager.CanUndo());
}

// Returns the objects and not their strings, so a test can tell whether undo brings back the same
// text or a copy.
std::vector<EText*> Texts(EPattern* p) {
  std::vector<EText*> out;
  for (POSITION pos = p->GetEntList().GetHeadPosition(); pos;)
    if (auto* t = dynamic_cast<EText*>(p->GetEntList().GetNextEntity(pos))) out.push_back(t);
  return out;
}

TEST_F(TextTool, AClickOnAPatternAddsATextThatEditAndDeleteThenReplaceAndRemove) {
  EPattern* copy = view->Patterns().GetPatternAt(view->Patterns().GetHeadPosition());
  modals.Then([](CWidgetWnd& d) { qt::ClickButton(d, IDOK); });
  // The point (2, 1.5) is in the pattern's own frame; PlacedPoint converts it to where the pattern
  // lies in the view.
  const point2d inside = PlacedPoint(*copy, point2d(2, 1.5));
  LDown(inside);
  LUp(inside);
  ASSERT_EQ(Texts(copy).size(), 1u);
  EText* first = Texts(copy)[0];
  EXPECT_EQ(view->m_TaskManager.GetUndoDescription(), "New Text");

  // The commands work on the current pattern, its current entity and the menu point. No context
  // menu was opened here, so all three are set by hand.
  view->m_pCurPattern = copy;
  copy->SetCurEnt(first);
  view->m_MenuPoint = Dev(inside);
  modals.Then([](CWidgetWnd& d) { qt::ClickButton(d, IDOK); });
  Command(fitid::ID_EDIT_TEXT);
  ASSERT_EQ(Texts(copy).size(), 1u);
  // Editing puts a new EText in place of the old one. The old object has to stay alive for as long
  // as the edit can be undone, because the undo below puts that very object back.
  EXPECT_NE(Texts(copy)[0], first);
  EXPECT_EQ(Texts(copy)[0]->GetText(), first->GetText());
  EXPECT_EQ(view->m_TaskManager.GetUndoDescription(), "Edit Pattern Text");
  Command(fitid::ID_EDIT_UNDO);
  ASSERT_EQ(Texts(copy).size(), 1u);
  EXPECT_EQ(Texts(copy)[0], first);

  // The edit had taken this text out of the pattern, so it is made the current entity again before
  // the delete command.
  copy->SetCurEnt(first);
  Command(fitid::ID_DELETE_TEXT);
  EXPECT_TRUE(Texts(copy).empty());
  EXPECT_EQ(view->m_TaskManager.GetUndoDescription(), "Delete Text from the Pattern");
  Command(fitid::ID_EDIT_UNDO);
  EXPECT_EQ(Texts(copy), std::vector<EText*>{first});
}

}  // namespace test_labels
