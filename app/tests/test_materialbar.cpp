/*
 * Checks the materials bar, its two picker dialogs and the move pad against a project with two
 * materials. The fixture opens the shirt file, extends its model directly and then sends the bar a
 * message to read the project again. Tests act through the Qt widgets and compare the texts shown
 * with the model. The unit is static, so it is saved and put back around each test. Dialogs are
 * modal, so the script that works them is queued before DoModal.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <cmath>
#include <string>
#include <vector>

#include "app/tests/programfixture.h"
#include "app/views/materialbar.h"
#include "app/views/tableframe.h"
#include "model/material.h"
#include "model/table.h"
#include "model/task.h"
#include "model/units.h"
#include "platform/qt/dialog.h"

namespace test_materialbar {

using apptest::Program;

namespace {

// A view standing in the table view's place, noting the keys it is given.
class PadTestView : public CView {
  // The runtime class lets the frame create this view by class and lets IsKindOf recognise it in
  // the pad test.
  DECLARE_DYNCREATE(PadTestView)
 public:
  struct Key {
    UINT key, repeat, flags;
  };
  std::vector<Key> keys;
  // Notes the key without calling the base class, so a test sees exactly what the pad sent, in
  // order.
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override { keys.push_back({key, repeat, flags}); }
};
IMPLEMENT_DYNCREATE(PadTestView, CView)

class MaterialBar : public Program {
 protected:
  void SetUp() override {
    Program::SetUp();
    settings->WriteInt("User", "OpenLastFile", 0);
    // Saved before the change below, because TearDown restores from it.
    savedUnit = CTaskManager::Units.m_nType;
    CTaskManager::Units.m_nType = CUnits::INCHES;
    ASSERT_TRUE(Start({}));
    doc = dynamic_cast<CKestromDoc*>(app->OpenDocumentFile(WriteShirt().c_str()));
    ASSERT_NE(doc, nullptr);
    // Two materials, the first with three tables.
    Mat()->m_Tables.Add(new CTable);
    Mat()->m_Tables.Add(new CTable);
    auto* second = new Material;
    second->m_Name = "50% Wool";
    second->m_Width = 45;
    second->m_Tables.Add(new CTable);
    // Table 2 and width 45 differ from what the first material shows, so a test can tell which
    // material the bar took its values from.
    second->SetCurTable(2);
    doc->m_Project.m_Materials.AddMaterial(second);
    Refill();
  }
  void TearDown() override {
    CTaskManager::Units.m_nType = savedUnit;
    // A dialog that no script was waiting for counts as a failure. EXPECT lets the teardown go on
    // after it.
    EXPECT_EQ(modals.unexpected, 0);
    Program::TearDown();
  }
  CMaterialToolBar& Bar() { return Main()->m_wndMaterialBar; }
  Material* Mat() { return doc->m_Project.GetCurMaterial(); }
  // The message carries the project's address. Tests that change the model or the unit directly
  // send it, so that the bar shows the new values.
  void Refill() { Main()->SendMessage(WM_UPDATE_MATERIAL_BAR, 0, reinterpret_cast<LPARAM>(&doc->m_Project)); }
  std::string TableText() { return Bar().GetTableEdit().GetWindowTextString().str(); }
  std::string WidthText() { return Bar().GetWidthEdit().GetWindowTextString().str(); }
  // What a person types into the table number, over what was there.
  void TypeTable(const char* text) {
    QLineEdit* e = Bar().GetTableEdit().GetLineEdit();
    // Selecting everything first makes the first typed character replace the old number.
    e->selectAll();
    qttest::Type(e, text);
  }
  void TypeWidth(const char* text, bool enter) {
    QLineEdit* e = Bar().GetWidthEdit().GetLineEdit();
    // The edit takes the focus first, because one of the two ways to finish an entry is to leave
    // it; the other is Enter.
    qttest::FocusIn(e);
    e->selectAll();
    qttest::Type(e, text);
    if (enter) qttest::Key(e, Qt::Key_Return, Qt::NoModifier, "\r");
    else qttest::FocusOut(e);
  }
  std::vector<std::string> ListTexts(CWidgetWnd& d, int id) {
    std::vector<std::string> texts;
    auto* list = dynamic_cast<CListBox*>(d.GetDlgItem(id));
    // An id that is no list box gives an empty result instead of a crash, and the comparison in
    // the test then fails.
    for (int i = 0; list && i < list->GetCount(); ++i) {
      CString t;
      list->GetText(i, t);
      texts.push_back(t.str());
    }
    return texts;
  }

  CKestromDoc* doc = nullptr;
  int savedUnit = 0;
  qt::ScriptedModals modals;
};

}  // namespace

TEST_F(MaterialBar, TheBarShowsTheMaterialsTheTableNumberAndTheWidth) {
  EXPECT_EQ(Bar().GetDlgCtrlID(), static_cast<int>(IDW_MATERIAL_BAR));
  EXPECT_EQ(Bar().GetWindowTextString().str(), "Materials");
  EXPECT_EQ(Bar().GetCount(), 9);
  EXPECT_EQ(Bar().GetDlgItem(IDC_TABLE_NUMBER), &Bar().GetTableEdit());
  EXPECT_EQ(Bar().GetDlgItem(IDC_MATERIAL_WIDTH), &Bar().GetWidthEdit());
  EXPECT_EQ(Bar().GetDlgItem(IDC_MATERIAL_LIST), &Bar().GetMaterialList());

  CComboBox& list = Bar().GetMaterialList();
  ASSERT_EQ(list.GetCount(), 2);
  CString name;
  list.GetLBText(1, name);
  EXPECT_EQ(name.str(), "50% Wool");  // as it is, percent sign and all
  // Materials count from 0 here, while the table number shown beside them counts from 1.
  EXPECT_EQ(list.GetCurSel(), 0);
  EXPECT_EQ(TableText(), "1");
  EXPECT_EQ(WidthText(), "60.000");
  // In the user's unit.
  CTaskManager::Units.m_nType = CUnits::MILLIMETERS;
  Refill();
  // 60 inches times 25.4 is 1524. The material keeps its inches and the bar converts when it is
  // filled.
  EXPECT_EQ(WidthText(), "1524.000");
}

TEST_F(MaterialBar, ATypedTableNumberSelectsOnlyATableTheMaterialHas) {
  // The number takes effect while it is typed; no Enter is sent.
  TypeTable("3");
  EXPECT_EQ(Mat()->GetCurTableIndex(), 3);
  EXPECT_EQ(TableText(), "3");
  // The window's caption names the table shown.
  auto* frame = dynamic_cast<CTableChildFrame*>(Main()->MDIGetActive());
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->GetCaptionText().str(), "a.pat : material Shirting, table 3");
  // Whole texts at once (pasted): each keystroke of "100" would pass through "1".
  for (const char* text : {"0", "100", "4", "x", "-2", ""}) {
    // With three tables, 0, -2, 4 and 100 are out of range and the other two texts are no numbers,
    // so table 3 stays current.
    Bar().GetTableEdit().SetWindowText(text);
    EXPECT_EQ(Mat()->GetCurTableIndex(), 3) << text;
  }
  // The bar filling itself selects nothing.
  Mat()->SetCurTable(2);
  Refill();
  EXPECT_EQ(TableText(), "2");
  EXPECT_EQ(Mat()->GetCurTableIndex(), 2);
}

TEST_F(MaterialBar, TheWidthIsTakenInTheUsersUnitBetweenOneAnd999Inches) {
  // The limits hold in inches, after conversion: 0 is raised to 1 and 5000 lowered to 999, while
  // 1000 mm is 1000 / 25.4 = 39.370079 and 5 feet are 60. The enter flag picks Enter or leaving
  // the edit, and both must store the width.
  struct Case {
    int unit;
    const char* typed;
    bool enter;
    double inches;
  } cases[] = {
      {CUnits::INCHES, "72", true, 72.0},
      {CUnits::INCHES, "0", true, 1.0},
      {CUnits::INCHES, "5000", false, 999.0},
      {CUnits::MILLIMETERS, "1000", true, 39.370079},
      {CUnits::FEET, "5", false, 60.0},
  };
  for (const Case& c : cases) {
    CTaskManager::Units.m_nType = c.unit;
    // 50 is none of the expected results, so an entry that was not taken shows up.
    Mat()->m_Width = 50;
    Refill();
    // Refilling comes before this, so the flag checked below can come from the typing alone.
    doc->SetModifiedFlag(FALSE);
    TypeWidth(c.typed, c.enter);
    // The tolerance covers the six decimals to which 39.370079 is rounded.
    EXPECT_NEAR(Mat()->m_Width, c.inches, 1e-6) << c.typed;
    EXPECT_TRUE(doc->IsModified()) << c.typed;
  }
  // What was typed is shown again in the edit's format.
  CTaskManager::Units.m_nType = CUnits::INCHES;
  Refill();
  TypeWidth("1", true);
  EXPECT_EQ(WidthText(), "1.000");
}

TEST_F(MaterialBar, ChoosingAMaterialMakesItCurrentAndShowsItsTableAndWidth) {
  auto* combo = qobject_cast<QComboBox*>(Bar().GetMaterialList().GetWidget());
  ASSERT_NE(combo, nullptr);
  combo->setCurrentIndex(1);
  // Qt sends activated for a user's choice and not for setCurrentIndex, so the test emits it
  // itself.
  emit combo->activated(1);
  EXPECT_EQ(doc->m_Project.GetCurMaterialIndex(), 1);
  EXPECT_EQ(TableText(), "2");
  EXPECT_EQ(WidthText(), "45.000");
  EXPECT_EQ(Bar().GetMaterialList().GetCurSel(), 1);
}

TEST_F(MaterialBar, AProjectWithoutMaterialsLeavesTheBarEmpty) {
  CProject empty(false);
  // Empties the project whatever its constructor put in, so the bar has no material to take a
  // table or a width from.
  empty.m_Materials.DestroyAll();
  Main()->SendMessage(WM_REFRESH_MATERIAL_BAR, 0, reinterpret_cast<LPARAM>(&empty));
  EXPECT_EQ(Bar().GetMaterialList().GetCount(), 0);
  EXPECT_EQ(TableText(), "");
  EXPECT_EQ(WidthText(), "");
}

TEST_F(MaterialBar, TheTablesPickerListsTheTablesAndSelectsTheOneChosen) {
  std::vector<std::string> shown;
  modals.Then([&](CWidgetWnd& d) {
    shown = ListTexts(d, IDC_PROJECT_TABLE_LIST);
    EXPECT_EQ(d.GetWindowTextString().str(), "Tavelcor");
    // Rows count from 0, so row 2 is "Table    3" and table number 3.
    dynamic_cast<CListBox*>(d.GetDlgItem(IDC_PROJECT_TABLE_LIST))->SetCurSel(2);
    qt::ClickButton(d, IDOK);
  });
  doc->SetModifiedFlag(FALSE);
  CProjectTablesDlg tables(Main());
  EXPECT_EQ(tables.DoModal(), IDOK);
  EXPECT_EQ(shown, (std::vector<std::string>{"Table    1", "Table    2", "Table    3"}));
  EXPECT_EQ(Mat()->GetCurTableIndex(), 3);
  EXPECT_EQ(TableText(), "3");
  // Choosing through this dialog marks the document as changed; the flag was cleared just before
  // it opened.
  EXPECT_TRUE(doc->IsModified());
}

TEST_F(MaterialBar, TheMaterialsPickerTakesADoubleClick) {
  std::vector<std::string> shown;
  modals.Then([&](CWidgetWnd& d) {
    shown = ListTexts(d, IDC_PROJECT_MATERIAL_LIST);
    auto* list = qobject_cast<QListWidget*>(d.FindChildById(IDC_PROJECT_MATERIAL_LIST));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->currentRow(), 0);
    // The row is set first because the emitted signal does not move the selection. The double
    // click alone must then end the dialog with IDOK, as no button is pressed.
    list->setCurrentRow(1);
    emit list->itemDoubleClicked(list->item(1));
  });
  CProjectMaterialsDlg materials(Main());
  EXPECT_EQ(materials.DoModal(), IDOK);
  EXPECT_EQ(shown, (std::vector<std::string>{"Shirting", "50% Wool"}));
  EXPECT_EQ(doc->m_Project.GetCurMaterialIndex(), 1);
  // The bar follows.
  EXPECT_EQ(Bar().GetMaterialList().GetCurSel(), 1);
  EXPECT_EQ(WidthText(), "45.000");
}

TEST_F(MaterialBar, TheMovePadPushesTheArrowKeysToTheTableViewOnly) {
  CMoveTool& pad = Main()->m_wndNestBar;
  ASSERT_TRUE(pad.GetSafeHwnd());
  // The three arrays of this test share one order: up, down, right, left. The keys expected at the
  // end are the virtual key codes of those arrows.
  const UINT ids[4] = {IDC_MOVE_UP, IDC_MOVE_DOWN, IDC_MOVE_RIGHT, IDC_MOVE_LEFT};
  const char* tips[4] = {"Up", "Down", "Right", "Left"};
  for (int i = 0; i < 4; ++i) {
    auto* button = qobject_cast<QPushButton*>(pad.FindChildById(static_cast<int>(ids[i])));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->toolTip().toStdString(), tips[i]);
    EXPECT_FALSE(button->icon().isNull());
  }

  auto* frame = dynamic_cast<CFrameWnd*>(Main()->MDIGetActive());
  CCreateContext context;
  context.m_pCurrentDoc = doc;
  auto* view = dynamic_cast<PadTestView*>(frame->CreateViewIn(&context, frame->GetMainWindow(), RUNTIME_CLASS(PadTestView)));
  ASSERT_NE(view, nullptr);
  frame->SetActiveView(view, FALSE);

  // Not a table view (a pattern strip, say): nothing happens.
  for (UINT id : ids) qt::ClickButton(pad, static_cast<int>(id));
  EXPECT_TRUE(view->keys.empty());

  const auto saved = CMoveTool::IsTableView();
  // IsTableView gives a reference to a replaceable test, so this changes it for the whole process.
  // It is put back before the next ASSERT, which could leave the function early.
  CMoveTool::IsTableView() = [](const CView* v) { return v && v->IsKindOf(RUNTIME_CLASS(PadTestView)); };
  for (UINT id : ids) qt::ClickButton(pad, static_cast<int>(id));
  CMoveTool::IsTableView() = saved;
  ASSERT_EQ(view->keys.size(), 4u);
  const UINT keys[4] = {38, 40, 39, 37};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(view->keys[static_cast<std::size_t>(i)].key, keys[i]);
    EXPECT_EQ(view->keys[static_cast<std::size_t>(i)].repeat, 1u);
    EXPECT_EQ(view->keys[static_cast<std::size_t>(i)].flags, 0u);
  }
}

}  // namespace test_materialbar
