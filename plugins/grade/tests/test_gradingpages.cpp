// The grading pages of the program's property sheets: the pattern page that makes
// one pattern per size and pastes them into the marker, and the notch page.
#include <gtest/gtest.h>

#include <set>

#include "controls/dynpropsheet.h"
#include "entities/etext.h"
#include "entities/notch.h"
#include "plugins/grade/gradenotchproppage.h"
#include "plugins/grade/patpropgrading.h"
#include "plugins/grade/tests/graderwindow.h"

namespace test_gradingpages {

using namespace graderwin;
using namespace gradeid;

// The first text entity in the pattern's list, or null when it has none. The pointer is borrowed
// from the pattern.
const EText* Label(const EPattern* p) {
  for (POSITION pos = p->GetEntList().GetHeadPosition(); pos;)
    if (auto* t = dynamic_cast<const EText*>(p->GetEntList().GetNextEntity(pos))) return t;
  return nullptr;
}

class GradingPages : public GraderWindow {
 protected:
  // The pattern properties sheet of the marker's selected patterns, with the pages the
  // grader adds; the script runs while it is open.
  int RunSheet(std::function<void(CWidgetWnd&)> script) {
    // Collects the marker's selected patterns in marker order. The list only refers to them and is
    // emptied again after the sheet closes.
    for (POSITION pos = doc->m_Project.m_Patterns.GetHeadPosition(); pos;)
      if (EPattern* p = doc->m_Project.m_Patterns.GetNextPattern(pos); p->IsSelected()) selected.AddTail(p);
    CDynamicPropertySheet sheet("Pattern Properties");
    CString name = "PatternProperties";
    manager.AddPropertyPage(&sheet, &selected, nullptr, name);
    // Counted before the sheet opens, so a test can read it even when no page was added and no
    // dialog ran.
    pages = sheet.m_Pages.GetCount();
    // With no page the sheet is not shown, so the script must not be registered either: it would
    // wait for a dialog that never opens.
    if (pages == 0) return 0;
    // DoModal does not return until the sheet closes, so the script has to be in place before the
    // call.
    modals.Then(std::move(script));
    const int result = static_cast<int>(sheet.DoModal());
    selected.RemoveAll();
    return result;
  }
  // RunSheet keeps the list filled when it returns early, so it is emptied here, before the base
  // class takes the window down.
  void TearDown() override {
    selected.RemoveAll();
    GraderWindow::TearDown();
  }
  PatternList selected;
  // Number of pages the grader added in the last RunSheet; 0 means that the sheet was not shown.
  int pages = 0;
};

// Two patterns with three sizes each give 2 x 3 = 6 new patterns, so the marker goes from 2 to 8.
// Each size gets a group of its own that holds both patterns.
TEST_F(GradingPages, CreateAllForTwoPatternsAndThreeSizesPastesSixInThreeNewGroups) {
  EPattern* front = Add(Graded("Front", 3));
  Add(Graded("Back", 3, 10));
  // Group 4 is the highest in use, so the three new groups have to be 5, 6 and 7.
  front->SetGroup(4);
  const int result = RunSheet([](CWidgetWnd& d) {
    qt::ClickButton(d, IDC_BUTTON2);
    qt::ClickButton(d, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  ASSERT_EQ(pages, 1);
  const std::vector<EPattern*> all = MarkerPatterns();
  ASSERT_EQ(all.size(), 8u);
  std::multiset<int> groups;
  // Takes only groups above 4, which drops the two source patterns and leaves the pasted ones. A
  // multiset keeps the duplicates, so it also shows that each group has two members.
  for (EPattern* p : all)
    if (p->GetGroup() > 4) groups.insert(p->GetGroup());
  EXPECT_EQ(groups, (std::multiset<int>{5, 5, 6, 6, 7, 7}));
  // One paste: one undo step takes all six away.
  EXPECT_EQ(marker->m_TaskManager.GetAppliedCount(), 1);
  marker->m_TaskManager.Undo(doc);
  EXPECT_EQ(MarkerPatterns().size(), 2u);
}

// Created patterns reach the marker only through OK. After Cancel the count is still 1, and no
// undo step may remain for a paste that did not happen.
TEST_F(GradingPages, CancelAfterCreateLeavesTheMarkerAsItWas) {
  Add(Graded("Front", 3));
  RunSheet([](CWidgetWnd& d) {
    qt::ClickButton(d, IDC_BUTTON1);
    qt::ClickButton(d, IDCANCEL);
  });
  EXPECT_EQ(MarkerPatterns().size(), 1u);
  EXPECT_FALSE(marker->m_TaskManager.CanUndo());
}

// Drives the page directly, without a sheet, so the created patterns can be inspected before
// anything is pasted.
TEST_F(GradingPages, EachCreateLaysItsPatternsThreeInchesFurtherAndLabelsThemWithTheSize) {
  EPattern* front = Add(Graded("Front", 3));
  PatternList list;
  list.AddTail(front);
  PatPropGrading page(&list, marker, true);
  page.CreateSize(0, 1);
  page.CreateSize(1, 1);
  // The page was given this list by address, but the pattern in it belongs to the marker; the list
  // lets go of it before the results are checked.
  list.RemoveAll();
  ASSERT_EQ(page.Created().GetCount(), 2);
  const EPattern* a = page.Created().GetPatternAt(page.Created().GetHeadPosition());
  const EPattern* b = page.Created().GetPatternAt(page.Created().GetTailPosition());
  // The limits start inverted, so when a box is widened from them the first point of the pattern
  // replaces both corners.
  point2d amin(1e9, 1e9), amax(-1e9, -1e9), bmin(1e9, 1e9), bmax(-1e9, -1e9);
  a->MinMaxPts(amin, amax);
  b->MinMaxPts(bmin, bmax);
  // Sizes S1 and S2 differ by their grading only, which is zero here.
  EXPECT_NEAR(bmin.x - amin.x, 3.0, 1e-9);
  EXPECT_NEAR(bmin.y - amin.y, 3.0, 1e-9);
  ASSERT_NE(Label(a), nullptr);
  EXPECT_EQ(Label(a)->GetText(), "S1");
  EXPECT_EQ(Label(a)->GetPlotType(), 2u);
}

// A third of 7.5 is 2.5, cut to 2; a third of 9 is exactly 3. For 2.9 the third is about 0.97,
// which whole inches would turn into 0, so the fraction has to survive. For 0.01 it is about
// 0.003, and the minimum takes over.
TEST(LabelHeight, WholeInchesAThirdOfTheHeightAndNeverNothing) {
  EXPECT_EQ(PatPropGrading::LabelHeight(7.5), 2.0);
  EXPECT_EQ(PatPropGrading::LabelHeight(9.0), 3.0);
  EXPECT_GT(PatPropGrading::LabelHeight(2.9), 0.9);
  EXPECT_GE(PatPropGrading::LabelHeight(0.01), PatPropGrading::kMinLabelHeight);
}

// The first run has only an ungraded box, so no page is added and its empty script is not used.
// The second run adds a graded pattern and has to close a real sheet.
TEST_F(GradingPages, TheGradingPageIsOfferedWhenAPatternOfTheListIsGraded) {
  Add(Box("Pocket", 0, 0, 3, 3));
  RunSheet([](CWidgetWnd&) {});
  EXPECT_EQ(pages, 0);
  Add(Graded("Front", 3, 10));
  RunSheet([](CWidgetWnd& d) { qt::ClickButton(d, IDCANCEL); });
  EXPECT_EQ(pages, 1);
}

TEST_F(GradingPages, PatternsOfDifferentSizeCountsGetThePageWithoutCreate) {
  Add(Box("Pocket", 0, 0, 3, 3));
  Add(Graded("Front", 3, 10));
  Add(Graded("Back", 5, 20));
  std::string text;
  // Starts as the opposite of the expected value, as does the empty text, so the test fails if the
  // script never runs.
  bool create = true;
  RunSheet([&](CWidgetWnd& d) {
    text = d.FindChildById(IDC_TEXT1) ? dynamic_cast<CWidgetWnd*>(CWidgetWnd::FromWidget(d.FindChildById(IDC_TEXT1)))
                                             ->GetWindowTextString()
                                             .str()
                                       : "";
    create = CWidgetWnd::FromWidget(d.FindChildById(IDC_BUTTON1))->IsWindowEnabled() != FALSE;
    qt::ClickButton(d, IDCANCEL);
  });
  EXPECT_EQ(pages, 1);
  EXPECT_EQ(text, "Incompatable Selection");
  EXPECT_FALSE(create);
}

TEST_F(GradingPages, TheNotchPageShowsDistanceForUngradedNotchesAndMakesMoveByTheDefault) {
  ENotch notch;
  notch.SetStyle(ENotch::VEE);
  CNotchList notches{&notch};
  CDynamicPropertySheet sheet("Notch Properties");
  CString name = "NotchProperties";
  // The cast gives the null its type, which selects the call that takes entities and notches
  // rather than patterns.
  manager.AddPropertyPage(&sheet, static_cast<CEntityList*>(nullptr), &notches, name);
  ASSERT_EQ(sheet.m_Pages.GetCount(), 1);
  // The page is taken from the sheet before DoModal, because the script needs its own controls and
  // messages. The pointer is used only while the sheet is open.
  auto* page = static_cast<CGradeNotchPropPage*>(sheet.m_Pages.GetHead());
  bool distance = false;
  // The order matters: the checked button is read before the click changes it, and the increment
  // is typed before the default is made from it. OK then has to put the same rule and value into
  // the notch.
  modals.Then([&](CWidgetWnd& d) {
    distance = page->IsDlgButtonChecked(IDC_RELATIVE) != 0;
    qt::ClickButton(d, IDC_TYPE_GRADE);
    page->SetDlgItemText(IDC_NAME_EDIT, "0.25");
    page->SendMessage(WM_NOTCH_MAKE_DEFAULT, 0, 0);
    qt::ClickButton(d, IDOK);
  });
  sheet.DoModal();
  EXPECT_TRUE(distance);
  EXPECT_EQ(GetProfileString("User", "Notch Per Size Inc", ""), "0.25");
  // The sum is 49, the number expected in the profile for the vee notch set above.
  EXPECT_EQ(GetProfileInt("User", "Notch Style", 0), 17 - 16 + 48);
  EXPECT_EQ(notch.GetGradeRule(), static_cast<unsigned>(ENotch::RULE_MOVE_BY));
  EXPECT_EQ(notch.GetPerSizeInc(), 0.25);
}

}  // namespace test_gradingpages
