/*
 * Checks how the editor's menus are merged into a main menu and how its eight toolbars are filled,
 * shown, hidden and right-clicked. The MergeMenus tests need no editor: they register small menu
 * resources, load them and call the frame's static merge functions directly. The EditorFrame tests
 * open a window and look at the real main menu and at the bars, which GetBar numbers in list
 * order, the same order the view commands count from ID_VIEW_BAR_FIRST.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QToolBar>

#include <string>
#include <vector>

#include "editor/tests/editorwindow.h"
#include "editor/tools/cnewarctool.h"

namespace test_editorframe {

using editorwin::EditorWindow;
using namespace editorid;

namespace {

// Reads the texts by position, since popups have no command id to ask by. The ampersands stay in,
// so expected texts must include them.
std::vector<std::string> TopLevel(CMenu* menu) {
  std::vector<std::string> texts;
  for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
    CString t;
    menu->GetMenuString(static_cast<UINT>(i), t, MF_BYPOSITION);
    texts.push_back(t.str());
  }
  return texts;
}

// Counts an id through all levels by descending into each popup. A popup itself is never counted,
// only the plain items inside it, so a result of 2 means the item was merged twice.
int CountId(CMenu* menu, UINT id) {
  int n = 0;
  for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
    if (CMenu* sub = menu->GetSubMenu(i)) n += CountId(sub, id);
    else if (menu->GetMenuItemID(i) == id) ++n;
  }
  return n;
}

}  // namespace

TEST(MergeMenus, PopupsOfTheSameTextMergeNewOnesComeFifthAndAnchorsPlaceItems) {
  CUiResourceModule res("MergeTest");
  res.AddMenu(7451, MenuRes{{MenuPopup("&File", {MenuCommand("&Open", 1), MenuCommand("Save &As...", 2),
                                                  MenuCommand("E&xit", 3)}),
                             MenuPopup("&Edit", {MenuCommand("&Undo", 4)}), MenuPopup("&View", {}),
                             MenuPopup("&Options", {}), MenuPopup("&Window", {}), MenuPopup("&Help", {})}});
  res.AddMenu(7452, MenuRes{{MenuPopup("&File", {MenuCommand("Save &As...", ID_MERGE_ANCHOR), MenuCommand("&Save", 9)}),
                             MenuPopup("&Edit", {MenuCommand("&Done!", 10)}), MenuPopup("&Create", {MenuCommand("Lines", 11)}),
                             MenuPopup("&Modify", {MenuCommand("Reverse", 12)})}});
  CMenu main, editor;
  ASSERT_TRUE(main.LoadMenu(7451));
  ASSERT_TRUE(editor.LoadMenu(7452));
  // Create goes in at index 4, in front of Window. Modify then takes index 4 as well and pushes
  // Create to index 5, which is why the two end up in reverse order.
  CEditorFrame::MergeMenus(&main, &editor);
  // Each new popup is put in the fifth place in turn.
  EXPECT_EQ(TopLevel(&main), (std::vector<std::string>{"&File", "&Edit", "&View", "&Options", "&Modify", "&Create",
                                                        "&Window", "&Help"}));
  // The merged File popup reads Open, Save As, Save, Exit: the anchor itself adds no item, it only
  // marks where the items after it go.
  CMenu* file = main.GetSubMenu(0);
  CString third;
  file->GetMenuString(2, third, MF_BYPOSITION);
  EXPECT_EQ(third, "&Save");  // after the anchor's "Save As...", not at the end
  CMenu* edit = main.GetSubMenu(1);
  EXPECT_EQ(edit->GetMenuItemCount(), 2);
  // Edit exists in both menus, so its new item joins the existing popup behind Undo instead of
  // making a second Edit.
  EXPECT_EQ(edit->GetMenuItemID(1), 10u);
  // A short menu gets new popups appended.
  res.AddMenu(7453, MenuRes{{MenuPopup("&File", {}), MenuPopup("&Help", {})}});
  CMenu shortMenu, again;
  ASSERT_TRUE(shortMenu.LoadMenu(7453));
  // A fresh copy of the editor menu, because the first one has already been through a merge.
  ASSERT_TRUE(again.LoadMenu(7452));
  CEditorFrame::MergeMenus(&shortMenu, &again);
  // Starting from two popups, Edit, Create and Modify land in the third, fourth and fifth places,
  // so here they keep their own order.
  EXPECT_EQ(TopLevel(&shortMenu), (std::vector<std::string>{"&File", "&Help", "&Edit", "&Create", "&Modify"}));
}

TEST(MergeMenus, EachMenuGetsTheEditorsItemsOnceWhicheverWasLast) {
  CUiResourceModule res("MergeOnceTest");
  res.AddMenu(7454, MenuRes{{MenuPopup("&File", {MenuCommand("&Open", 1)}), MenuPopup("&Help", {})}});
  CMenu first, second;
  ASSERT_TRUE(first.LoadMenu(7454));
  ASSERT_TRUE(second.LoadMenu(7454));
  CEditorFrame::GetEditMenus(&first);
  CEditorFrame::GetEditMenus(&second);
  // Going back to the first menu after the second is the point of the test: code that remembered
  // only the last menu merged would add the items to the first one again.
  CEditorFrame::GetEditMenus(&first);
  EXPECT_EQ(CountId(&first, ID_DONE_EDIT), 1);
  EXPECT_EQ(CountId(&second, ID_DONE_EDIT), 1);
}

using EditorFrame = EditorWindow;

TEST_F(EditorFrame, TheEditorsItemsJoinTheMainMenuOnceEvenForASecondEditor) {
  Open(editorwin::Lines({{point2d(0, 0), point2d(1, 0)}}));
  CMenu* menu = main->GetMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(CountId(menu, ID_DONE_EDIT), 1);
  EXPECT_EQ(CountId(menu, ID_TOOL_POLYLINE), 1);
  EXPECT_EQ(CountId(menu, ID_EDITOR_SAVE), 1);
  CloseEditor();
  Open();
  // The menu is fetched again instead of reusing the pointer from before the first editor was
  // closed.
  EXPECT_EQ(CountId(main->GetMenu(), ID_DONE_EDIT), 1);
}

TEST_F(EditorFrame, TheEightBarsCarryTheirButtonsWithPicturesAndTips) {
  Open();
  // One row of expectations per bar. Rows are looked up by their which value, so their order here
  // does not have to match the list order below.
  struct Bar {
    CEditorFrame::Bar which;
    const char* title;
    UINT firstButton;
    int buttons;
  } bars[] = {{CEditorFrame::MAIN, "Main", ID_EDITOR_SAVE, 10},
              {CEditorFrame::EDIT, "Edit", ID_TOOL_SELECT, 11},
              {CEditorFrame::ACTIONS, "Actions", 32812, 13},
              {CEditorFrame::DIGITIZE, "Digitize", ID_DIGITIZE, 4},
              {CEditorFrame::ATTRIBUTES, "Attributes", ID_PLOT_TYPE_PLOT, 10},
              {CEditorFrame::CREATION, "Creation", ID_TOOL_POINT, 19},
              {CEditorFrame::FULLNESS, "Fullness", 33670, 4},
              {CEditorFrame::TRIANGULATION, "Triangulation Bar", 32862, 3}};
  ASSERT_EQ(frame->GetToolBarList().GetCount(), 8);
  // By the list's order: Main, Creation, Actions, Digitize, Edit, Fullness, Triangulation, Attributes.
  const CEditorFrame::Bar order[] = {CEditorFrame::MAIN, CEditorFrame::CREATION, CEditorFrame::ACTIONS,
                                     CEditorFrame::DIGITIZE, CEditorFrame::EDIT, CEditorFrame::FULLNESS,
                                     CEditorFrame::TRIANGULATION, CEditorFrame::ATTRIBUTES};
  for (int n = 0; n < 8; ++n) {
    CEditorToolBar* bar = frame->GetBar(n);
    ASSERT_NE(bar, nullptr);
    // The result is dereferenced without a check, so every bar named in order must also have a row
    // in bars.
    const Bar& b = *std::find_if(std::begin(bars), std::end(bars), [&](const Bar& x) { return x.which == order[n]; });
    EXPECT_EQ(bar->GetWindowTextString(), b.title);
    EXPECT_EQ(bar->GetItemID(0), b.firstButton) << b.title;
    int buttons = 0;
    for (QAction* a : bar->GetToolBar()->actions()) {
      // Separators and actions without a command id are not buttons and would spoil the count. An
      // action with no data reads as 0.
      if (a->isSeparator() || a->data().toUInt() == 0) continue;
      ++buttons;
      EXPECT_FALSE(a->icon().isNull()) << b.title << " " << a->data().toUInt();
      EXPECT_FALSE(a->text().isEmpty()) << b.title << " " << a->data().toUInt();
    }
    EXPECT_EQ(buttons, b.buttons) << b.title;
  }
  // Tips are the short texts.
  ASSERT_GE(frame->GetBar(1)->CommandToIndex(ID_TOOL_POLYLINE), 0);
  for (QAction* a : frame->GetBar(1)->GetToolBar()->actions())
    if (a->data().toUInt() == ID_TOOL_POLYLINE) {
      EXPECT_EQ(a->text().toStdString(), "Create Polylines");
    }
}

TEST_F(EditorFrame, TheViewMenuShowsAndHidesTheBarsByNumber) {
  Open();
  CEditorToolBar* creation = frame->GetBar(1);
  ASSERT_TRUE(creation->IsWindowVisible());
  EXPECT_EQ(Update(ID_VIEW_BAR_FIRST + 1).check, 1);
  // The same command works as a toggle: the bar was visible and checked, so one call hides it and
  // clears the check.
  Command(ID_VIEW_BAR_FIRST + 1);
  EXPECT_FALSE(creation->IsWindowVisible());
  EXPECT_EQ(Update(ID_VIEW_BAR_FIRST + 1).check, 0);
  // No ninth bar.
  EXPECT_EQ(Update(ID_VIEW_BAR_LAST).enabled, 0);
}

TEST_F(EditorFrame, ARightClickOnAToolButtonOpensItsPresetAndBetweenButtonsTheCustomisation) {
  Open();
  CEditorToolBar* creation = frame->GetBar(1);
  // Rectangles are asked for by the button's index in the bar, not by its command id, so the id is
  // translated first. The index is used again below for the customisation.
  const int arc = creation->CommandToIndex(ID_TOOL_ARC);
  CRect r;
  creation->GetItemRect(arc, &r);
  // An empty rectangle would mean the bar has not been laid out, and the click at its centre would
  // prove nothing.
  ASSERT_GT(r.Width(), 0);
  modals.Then([](CWidgetWnd& d) { qt::ClickButton(d, IDOK); });
  creation->OnRButtonDown(MK_RBUTTON, r.CenterPoint());
  qttest::Settle();
  EXPECT_EQ(modals.run, 1);
  // Confirming the preset is followed by the button's own command, so the arc tool is now current.
  EXPECT_EQ(view->GetTool()->m_nID, ID_TOOL_ARC);
  // The disabled Bezier button does nothing.
  const int bez = creation->CommandToIndex(ID_TOOL_BEZIER);
  // Brings the buttons' enabled states up to date, so that Bezier is really disabled when it is
  // clicked.
  frame->OnIdleUpdateCmdUI();
  creation->GetItemRect(bez, &r);
  creation->OnRButtonDown(MK_RBUTTON, r.CenterPoint());
  // Still 1: the click on the disabled button opened no dialog, and no answer was queued for one.
  EXPECT_EQ(modals.run, 1);
  // Past the last button: the bar's customisation, which hides a button.
  std::string caption;
  modals.Then([&](CWidgetWnd& d) {
    caption = d.GetWindowTextString().str();
    // The dialog's check boxes are numbered 2000 plus the button's index, so this clears the box
    // of the arc button.
    d.CheckDlgButton(2000 + arc, 0);
    qt::ClickButton(d, IDOK);
  });
  CRect last;
  creation->GetItemRect(creation->GetCount() - 1, &last);
  // 40 to the right of the last button and level with its middle, so the click is on the bar's row
  // but hits no button.
  creation->OnRButtonDown(MK_RBUTTON, CPoint(last.right + 40, last.CenterPoint().y));
  // The caption was copied out while the dialog ran, because the dialog is finished by the time it
  // is compared.
  EXPECT_EQ(caption, "Customize Creation");
  EXPECT_FALSE(creation->IsButtonShown(arc));
}

}  // namespace test_editorframe
