// The plug-in's entry points: its menu items merged into the program's menus once,
// and the grader opened from the marker's selection, or refused for it.
#include <gtest/gtest.h>

#include <QWidget>

#include "platform/qt/menu.h"
#include "plugins/grade/gradeliboptionsdlg.h"
#include "plugins/grade/gradeplugin.h"
#include "plugins/grade/tests/graderwindow.h"
#include "plugins/grade/tpgradepatterns.h"

namespace graderwin {
// Defines the runtime class data and the creation function of MarkerDoc. It must stand in exactly
// one source file, inside the namespace of the class.
IMPLEMENT_DYNCREATE(MarkerDoc, CKestromDocBase)
}  // namespace graderwin

namespace test_graderplugin {

using namespace graderwin;
using gradeid::IDC_BUTTON1;

// The texts of a pop-up's items in order.
std::vector<std::string> Items(CMenu* popup) {
  // A null pop-up gives an empty list, so a title that Popup did not find shows up as a failed
  // comparison and not as a crash.
  std::vector<std::string> out;
  for (int i = 0; popup && i < popup->GetMenuItemCount(); ++i) {
    CString text;
    popup->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
    out.push_back(text.str());
  }
  return out;
}

// Compares the raw text, ampersand included, and returns the first match. The result is null if no
// title fits or if the item found has no pop-up of its own.
CMenu* Popup(CMenu& menu, const char* title) {
  for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
    CString text;
    menu.GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
    if (text == title) return menu.GetSubMenu(i);
  }
  return nullptr;
}

struct MergeCase {
  const char* name;
  std::vector<MenuItemRes> tools;  // the host's Tools pop-up
  std::vector<std::string> expected;
};

// GoogleTest builds a new fixture for each case, so every case registers menu 7470 in a module of
// its own.
class MenuMerge : public ::testing::TestWithParam<MergeCase> {
 protected:
  CUiResourceModule res{"GradeMergeTest"};
};

TEST_P(MenuMerge, GraderLandsAfterTheDigitizeItemOnceWhateverTheMergesSay) {
  const MergeCase& c = GetParam();
  // A File pop-up comes first, so Tools has to be found by more than its place at the front of the
  // bar.
  res.AddMenu(7470, MenuRes{{MenuPopup("&File", {MenuCommand("E&xit", 57665)}), MenuPopup("&Tools", c.tools)}});
  CMenu host;
  ASSERT_TRUE(host.LoadMenu(7470));
  grade::MergePatMenu(&host);
  EXPECT_EQ(Items(Popup(host, "&Tools")), c.expected);
  // Again with the same menu (a table frame activated once more): nothing more.
  grade::MergePatMenu(&host);
  EXPECT_EQ(Items(Popup(host, "&Tools")), c.expected);
  // The pattern pop-up's merge leaves the Tools menu alone.
  grade::MergePopupMenu(&host);
  EXPECT_EQ(Items(Popup(host, "&Tools")), c.expected);
}

// The new item goes directly after "&Digitize with...", whether that is first or last in the
// pop-up; without it, the item is appended at the end. The expected texts hold for all three
// merges of the test, so a second copy would fail any case.
INSTANTIATE_TEST_SUITE_P(
    Hosts, MenuMerge,
    ::testing::Values(
        MergeCase{"AfterTheAnchor",
                  {MenuCommand("&Digitize with...", 33094), MenuCommand("&Other", 33095)},
                  {"&Digitize with...", "&Grader...\tCtrl+G", "&Other"}},
        MergeCase{"AnchorLast", {MenuCommand("&Other", 33095), MenuCommand("&Digitize with...", 33094)},
                  {"&Other", "&Digitize with...", "&Grader...\tCtrl+G"}},
        MergeCase{"NoAnchorAppends", {MenuCommand("&Other", 33095), MenuCommand("&More", 33096)},
                  {"&Other", "&More", "&Grader...\tCtrl+G"}}),
    [](const ::testing::TestParamInfo<MergeCase>& i) { return std::string(i.param.name); });

// The first merge appends the item after those already there; the second must see it and add
// nothing.
TEST(PatternPopup, RemoveGradeInfoJoinsThePatternPopupOnce) {
  CUiResourceModule res{"GradePopupTest"};
  res.AddMenu(7471, MenuRes{{MenuPopup("&Pattern", {MenuCommand("Properties...", 32771)})}});
  CMenu popup;
  ASSERT_TRUE(popup.LoadMenu(7471));
  grade::MergePopupMenu(&popup);
  grade::MergePopupMenu(&popup);
  EXPECT_EQ(Items(Popup(popup, "&Pattern")), (std::vector<std::string>{"Properties...", "Re&move Grade Info"}));
}

using GraderOpening = GraderWindow;

TEST_F(GraderOpening, PatternsGradedWithDifferentSizeCountsAreRefusedAndLeaveNoTask) {
  EPattern* five = Add(Graded("Front", 5));
  EPattern* seven = Add(Graded("Back", 7, 10));
  // The answer is queued before the command, since the message box comes up while the command is
  // still running.
  boxes.Answer(IDOK);
  EXPECT_FALSE(Command(gradeid::ID_GRADER));
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.LastText(),
            "The selected patterns have been previously\ngraded using a different number of sizes ");
  // The refusal has to come before anything is recorded: an open task or an undo step left behind
  // would tie the marker to a grading that never began.
  EXPECT_FALSE(marker->m_TaskManager.IsInTask());
  EXPECT_FALSE(marker->m_TaskManager.CanUndo());
  // The marker holds the very patterns it held.
  EXPECT_EQ(MarkerPatterns(), (std::vector<EPattern*>{five, seven}));
}

TEST_F(GraderOpening, AGradedAndAnUngradedPatternOpenTheGraderAtTheGradedSizes) {
  Add(Graded("Front", 5));
  Add(Box("Pocket", 10, 0, 3, 3));
  ASSERT_TRUE(Open());
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->m_nMode, 7);
  EXPECT_TRUE(marker->m_TaskManager.IsInTask());
  // The whole list is compared, so the marker must have been told of the opening exactly once.
  EXPECT_EQ(marker->preEdits, std::vector<UINT>{gradeid::WM_GRADE_OPENED});
  EXPECT_EQ(view->GetGRLib()->GetSizes().GetSize(), 5);
  ASSERT_EQ(view->GetPatternList()->GetCount(), 2);
  // The ungraded copy takes the graded pattern's sizes.
  for (POSITION pos = view->GetPatternList()->GetHeadPosition(); pos;)
    EXPECT_EQ(view->GetPatternList()->GetNextPattern(pos)->GetSizes().GetSize(), 5);
  // A static flag shared by all grade points: on while the grader is open, and off again after
  // Cancel, as a later test checks.
  EXPECT_TRUE(GRInfoEnd::bShow);
  // The grader's status panes leave the program's window as wide as it was.
  EXPECT_EQ(main->GetWidget()->width(), 1200);
}

// The working copies themselves change hands: the marker ends up with the same object the grader
// worked on, not a copy of it. Undo takes that object out of the marker and Redo puts the same one
// back, so it has to stay alive while it is undone.
TEST_F(GraderOpening, DoneHandsTheGradedCopiesToTheMarkerAndUndoBringsBackTheOriginals) {
  EPattern* front = Add(Graded("Front", 3));
  front->SetRotation(angle(0.5));
  ASSERT_TRUE(Open());
  // Fetched before Done, because the grader and its view are not there to be asked afterwards.
  EPattern* work = view->GetPatternList()->GetPatternAt(view->GetPatternList()->GetHeadPosition());
  ASSERT_NE(work, nullptr);
  // Working copies are drawn unturned; the marker's turn comes back with Done.
  EXPECT_DOUBLE_EQ(work->GetRotation().rads, 0.0);
  GraderCommand(gradeid::ID_GRADER_DONE);
  EXPECT_EQ(boxes.LastText(), "");
  EXPECT_FALSE(Find());
  ASSERT_FALSE(doc->sent.empty());
  EXPECT_EQ(doc->sent.back().message, gradeid::WM_GRADE_CLOSED);
  // wParam tells the document how the grading ended: 1 after Done, 0 after Cancel.
  EXPECT_EQ(doc->sent.back().wParam, 1u);
  EXPECT_FALSE(marker->m_TaskManager.IsInTask());
  ASSERT_TRUE(marker->m_TaskManager.CanUndo());
  EXPECT_EQ(MarkerPatterns(), std::vector<EPattern*>{work});
  EXPECT_DOUBLE_EQ(work->GetRotation().rads, 0.5);
  EXPECT_TRUE(doc->IsModified());
  marker->m_TaskManager.Undo(doc);
  ASSERT_EQ(MarkerPatterns().size(), 1u);
  // Checks only that the pattern brought back is a different object from the graded one.
  EXPECT_NE(MarkerPatterns().front(), work);
  marker->m_TaskManager.Redo(doc);
  EXPECT_EQ(MarkerPatterns(), std::vector<EPattern*>{work});
}

TEST_F(GraderOpening, TheCloseBoxLeavesTheGraderOpenWithItsWork) {
  Add(Graded("Front", 3));
  ASSERT_TRUE(Open());
  // Kept to show that the very same view survives, and not a grader that was closed and opened
  // anew.
  GraderView* before = view;
  // Only Done and Cancel end the grading: a stray close neither keeps nor throws away.
  frame->GetWidget()->close();
  qttest::Settle();
  ASSERT_TRUE(Find());
  EXPECT_EQ(view, before);
  EXPECT_TRUE(frame->GetWidget()->isVisible());
  EXPECT_TRUE(doc->sent.empty());
  EXPECT_TRUE(marker->m_TaskManager.IsInTask());
}

// The graded pattern stands between two unselected ones, so a Cancel that put it back at the end
// of the list would give a, c, b and fail. Pointers are compared, so an equal copy in its place
// would fail as well.
TEST_F(GraderOpening, CancelLeavesTheMarkersOwnPatternsInTheirPlaces) {
  EPattern* a = Add(Box("A", 0, 0, 2, 2), false);
  EPattern* b = Add(Graded("B", 3, 5));
  EPattern* c = Add(Box("C", 10, 0, 2, 2), false);
  ASSERT_TRUE(Open());
  GraderCommand(gradeid::ID_GRADER_CANCEL);
  EXPECT_FALSE(Find());
  EXPECT_EQ(doc->sent.back().wParam, 0u);
  EXPECT_FALSE(marker->m_TaskManager.IsInTask());
  EXPECT_FALSE(marker->m_TaskManager.CanUndo());
  EXPECT_EQ(MarkerPatterns(), (std::vector<EPattern*>{a, b, c}));
  EXPECT_FALSE(GRInfoEnd::bShow);
}

TEST_F(GraderOpening, ANewLibraryOfFiveSizesGradesTheSelectedPatternAtFiveSizes) {
  // A pattern without grading leaves the grader no sizes to start from, so it asks: the first
  // answer chooses a new library, the script after it fills in the sizes.
  Add(Box("Front", 0, 0, 6, 8));
  AnswerOptions(IDC_BUTTON1);
  modals.Then([](CWidgetWnd& d) {
    // The same control id serves both dialogs; in this one each click adds a size, so five clicks
    // make five.
    for (int i = 0; i < 5; ++i) qt::ClickButton(d, IDC_BUTTON1);
    qt::ClickButton(d, IDOK);
  });
  ASSERT_TRUE(Command(gradeid::ID_GRADER));
  EXPECT_EQ(view->GetGRLib()->GetSizes().GetSize(), 5);
  // A new library counts as modified from the start, although nobody has edited a rule yet.
  EXPECT_TRUE(view->GetGRLib()->IsModified());
  EPattern* work = view->GetPatternList()->GetPatternAt(view->GetPatternList()->GetHeadPosition());
  EXPECT_EQ(work->GetSizes().GetSize(), 5);
}

// Both patterns name the same library file, and the list must still hold a single entry.
TEST_F(GraderOpening, TheLibraryQuestionListsEachEarlierLibraryOnce) {
  for (const char* name : {"Front", "Back"}) {
    EPattern* p = Add(Graded(name, 3, name[0] == 'B' ? 10 : 0));
    p->SetGradeName("shirts.grl");
  }
  std::vector<CString> listed;
  std::string heading;
  modals.Then([&](CWidgetWnd& d) {
    auto& options = dynamic_cast<CGradeLibOptionsDlg&>(d);
    listed = options.Listed();
    heading = d.GetDlgItem(gradeid::IDC_TEXT1)->GetWindowTextString().str();
    qt::ClickButton(d, IDCANCEL);
  });
  // IDCANCEL in this dialog is the button for grading without a library, so the command still
  // succeeds and the grader opens.
  ASSERT_TRUE(Command(gradeid::ID_GRADER));
  EXPECT_EQ(listed, std::vector<CString>{"shirts.grl"});
  EXPECT_EQ(heading, "Selected patterns have been previously graded using:");
}

// What the library question shows on screen: its height, and whether the list and
// "Grade Without A Library" are there.
struct OptionsLook {
  int height = 0;
  bool list = false;
  bool without = false;
};

// Runs the question outside the grader command and measures it while it is on screen, since
// visibility means nothing once DoModal has returned. An empty list of names stands for patterns
// never graded. OK has to mean "open a library" in both forms.
OptionsLook LookOfOptions(std::vector<CString> names) {
  qt::ScriptedModals modals;
  OptionsLook look;
  modals.Then([&look](CWidgetWnd& d) {
    look.height = d.GetWidget()->height();
    look.list = d.GetDlgItem(gradeid::IDC_LIST)->IsWindowVisible() != 0;
    look.without = d.GetDlgItem(IDCANCEL)->IsWindowVisible() != 0;
    qt::ClickButton(d, IDOK);
  });
  CGradeLibOptionsDlg dlg(nullptr, std::move(names));
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_nResult, CGradeLibOptionsDlg::OPEN_LIBRARY);
  return look;
}

TEST_F(GraderOpening, TheLibraryQuestionForUngradedPatternsIsShorterWithoutItsList) {
  const OptionsLook graded = LookOfOptions({"shirts.grl"});
  const OptionsLook ungraded = LookOfOptions({});
  EXPECT_TRUE(graded.list);
  EXPECT_TRUE(graded.without);
  EXPECT_FALSE(ungraded.list);
  EXPECT_FALSE(ungraded.without);
  // Shorter by the list's rows at least, not a window with a hole where they were.
  EXPECT_LE(ungraded.height, graded.height - 40);
}

TEST_F(GraderOpening, TheCommandNeedsASelectedPatternOfTheMarker) {
  EPattern* front = Add(Graded("Front", 3), false);
  // TRUE asks for the item to be disabled when no handler takes it, so a 0 alone could also mean
  // that nobody answered. The second query, enabled after selecting the pattern, shows that a
  // handler is there. Each query uses a new recorder, so nothing carries over.
  CRecordCmdUI off(gradeid::ID_GRADER);
  off.DoUpdate(main, TRUE);
  EXPECT_EQ(off.enabled, 0);
  front->SetSelected(true);
  CRecordCmdUI on(gradeid::ID_GRADER);
  on.DoUpdate(main, TRUE);
  EXPECT_EQ(on.enabled, 1);
}

}  // namespace test_graderplugin
