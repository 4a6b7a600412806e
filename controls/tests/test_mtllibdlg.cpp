/*
 * Drives the material library dialog through scripted modal runs and checks what reaches the disk
 * and the project's material list. The fixture builds a private folder holding a small library
 * file and two import files, and points the MainDir setting at it. Each test queues its answers
 * for file dialogs, message boxes and colours first, then calls DoModal, which runs the queued
 * steps against the open dialog. Afterwards the library is read back or compared byte for byte
 * with the copy taken in SetUp.
 */
#include <gtest/gtest.h>

#include <QTreeWidget>
#include <QWidget>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include "controls/colorchooser.h"
#include "controls/mtllibdlg.h"
#include "controls/tests/controlsupport.h"
#include "model/material.h"
#include "model/matlib.h"
#include "model/task.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "platform/settings.h"

namespace test_mtllibdlg {

namespace fs = std::filesystem;

namespace {

// Reads in binary so that comparisons are exact. A file that can't be opened gives an empty
// string.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct LibraryGroup {
  std::string name;
  std::vector<std::string> materials;
};

// Loads the library from MainDir as the program does and copies the names into plain strings,
// because the collections are freed before it returns.
std::vector<LibraryGroup> ReadBack() {
  CMaterialCollectionList lib;
  ReadMatFile(lib);
  std::vector<LibraryGroup> out;
  for (POSITION pos = lib.GetHeadPosition(); pos;) {
    MaterialCollection* g = lib.GetNext(pos);
    LibraryGroup lg{g->m_Name.c_str(), {}};
    for (POSITION m = g->m_Materials.GetHeadPosition(); m;) lg.materials.push_back(g->m_Materials.GetNext(m)->m_Name.c_str());
    out.push_back(lg);
  }
  DeleteCollections(lib);
  return out;
}

// The cast to a reference throws if the scripted step was handed some other window, so a wrong
// dialog can't go unnoticed.
CMaterialMoveDlg& Dlg(CWidgetWnd& d) { return dynamic_cast<CMaterialMoveDlg&>(d); }

// The child of an item with the given text.
HTREEITEM Child(CTreeCtrl& tree, HTREEITEM parent, const char* text) {
  // Looks at direct children only and returns the first match, or null when there is none.
  for (HTREEITEM i = tree.GetChildItem(parent); i; i = tree.GetNextSiblingItem(i))
    if (tree.GetItemText(i) == text) return i;
  return nullptr;
}

// Types a new text into a side's edit as the user would: into the field, then out.
void TypeInto(CNumEdit& edit, const char* text) {
  // The order matters: the tests check the tree or the material straight after the edit has lost
  // the focus.
  qttest::FocusIn(edit.GetWidget());
  edit.SetWindowText(text);
  qttest::FocusOut(edit.GetWidget());
}

class MaterialLibraryDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep runs in parallel out of each other's folder.
    dir_ = fs::temp_directory_path() / ("qm_mtllib_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // Must be set before SaveMatFile, which writes Material.dat into this folder.
    WriteProfileString("Settings", "MainDir", (dir_.string() + "/").c_str());
    // A library of one group with one material.
    CMaterialCollectionList lib;
    auto* g = new MaterialCollection;
    g->m_Name = "Shirts";
    auto* m = new Material;
    m->m_Name = "Poplin";
    g->m_Materials.AddTail(m);
    lib.AddTail(g);
    SaveMatFile(lib);
    DeleteCollections(lib);
    // Clears away any backup from this first save, so a Material.bak found later comes from the
    // dialog.
    fs::remove(dir_ / "Material.bak");
    before_ = Slurp(dir_ / "Material.dat");
    // Owned by project_ and freed by DestroyAll in TearDown.
    auto* denim = new Material;
    denim->m_Name = "Denim";
    denim->m_Width = 58;
    project_.AddTail(denim);
    // A name is preceded by its length: 6 for Cotton. The broken file announces 12 characters and
    // ends after 4. Each stream is a temporary, closed at the end of its statement, so the files
    // are complete before a test imports them.
    std::ofstream(dir_ / "fabrics.mtl") << "1 X Y 6 Cotton 3 60 100 40\n2 anything here\n";
    std::ofstream(dir_ / "broken.mtl") << "1 X Y 12 Cott";
  }
  void TearDown() override {
    project_.DestroyAll();
    fs::remove_all(dir_);
    WriteProfileString("Settings", "MainDir", "");
    // The unit is static and shared by all tests, so a test that switches to millimetres mustn't
    // leave it that way.
    CTaskManager::Units.m_nType = CUnits::INCHES;
  }

  fs::path dir_;
  std::string before_;
  MaterialList project_;
};

}  // namespace

TEST_F(MaterialLibraryDialog, RenameImportAndOkWriteTheLibraryAndKeepTheOldFileAsBackup) {
  qt::ScriptedModals modals;
  platform::ScriptedFileDialogs files;
  // Answers are queued before DoModal, since that call doesn't return until the dialog closes.
  files.Choose((dir_ / "fabrics.mtl").string().c_str());
  modals.Then([](CWidgetWnd& d) {
    CMaterialMoveDlg& dlg = Dlg(d);
    CTreeCtrl& lib = dlg.m_LibraryTree;
    HTREEITEM group = lib.GetRootItem();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(lib.GetItemText(group), "Shirts");
    HTREEITEM poplin = Child(lib, group, "Poplin");
    ASSERT_NE(poplin, nullptr);
    lib.SelectItem(poplin);
    // A name is edited as free text; the numeric mode is for values such as the width.
    EXPECT_FALSE(dlg.m_LibraryEdit.IsNumeric());
    TypeInto(dlg.m_LibraryEdit, "Oxford");
    EXPECT_EQ(lib.GetItemText(poplin), "Oxford");
    qt::ClickButton(d, CMaterialMoveDlg::IDC_IMPORT);
    // An import adds a group after the existing one, named after the file without its extension.
    HTREEITEM imported = lib.GetNextSiblingItem(group);
    ASSERT_NE(imported, nullptr);
    EXPECT_EQ(lib.GetItemText(imported), "fabrics");
    EXPECT_NE(Child(lib, imported, "Cotton"), nullptr);
    qt::ClickButton(d, IDOK);
  });
  CMaterialMoveDlg dlg(nullptr, &project_);
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(modals.unexpected, 0);

  const std::vector<LibraryGroup> back = ReadBack();
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].name, "Shirts");
  EXPECT_EQ(back[0].materials, std::vector<std::string>{"Oxford"});
  EXPECT_EQ(back[1].name, "fabrics");
  EXPECT_EQ(back[1].materials, std::vector<std::string>{"Cotton"});
  // The backup holds the library as it was before OK, without the rename or the import.
  EXPECT_EQ(Slurp(dir_ / "Material.bak"), before_);
}

TEST_F(MaterialLibraryDialog, ALibraryThatCannotBeWrittenIsReportedAndTheOldFileStaysWhole) {
  platform::ScriptedMessageBoxes boxes;
  boxes.Answer(IDOK);
  qt::ScriptedModals modals;
  platform::ScriptedFileDialogs files;
  files.Choose((dir_ / "fabrics.mtl").string().c_str());
  bool stayedOpen = false;
  const bool root = geteuid() == 0;
  modals.Then([&](CWidgetWnd& d) {
    // The import makes the library larger than the file on disk, which the size limit below
    // depends on.
    qt::ClickButton(d, CMaterialMoveDlg::IDC_IMPORT);
    // The folder refuses the new file: read-only for a user, a size limit for root
    // (whom no folder mode stops). The backup copy of the small old file still fits.
    struct rlimit saved {};
    getrlimit(RLIMIT_FSIZE, &saved);
    // Going over the size limit raises SIGXFSZ, which ends the process by default. Ignored, it
    // lets the write fail with an error the dialog can report.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    if (root) {
      struct rlimit small = saved;
      // With an old file of 200 bytes the limit is 208: the copy fits, the library with the added
      // group doesn't. Only the soft limit is lowered, so it can be raised again afterwards.
      small.rlim_cur = before_.size() + 8;
      setrlimit(RLIMIT_FSIZE, &small);
    } else {
      fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    }
    qt::ClickButton(d, IDOK);
    // Restored at once, because the limit holds for the whole process and TearDown has to delete
    // the folder.
    if (root) setrlimit(RLIMIT_FSIZE, &saved);
    else fs::permissions(dir_, fs::perms::owner_all);
    std::signal(SIGXFSZ, oldHandler);
    // Taken here because the window is gone after DoModal. A failed save has to leave the dialog
    // open, with the user's changes still in it.
    stayedOpen = d.GetWidget()->isVisible();
    qt::ClickButton(d, IDCANCEL);
  });
  CMaterialMoveDlg dlg(nullptr, &project_);
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_TRUE(stayedOpen);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_NE(boxes.LastText().find("could not be saved"), std::string::npos) << boxes.LastText();
  EXPECT_EQ(Slurp(dir_ / "Material.dat"), before_);
  EXPECT_EQ(modals.unexpected, 0);
}

TEST_F(MaterialLibraryDialog, CancelPutsTheProjectMaterialsBackAndLeavesTheFile) {
  platform::ScriptedMessageBoxes boxes;
  boxes.Answer(IDYES);
  qt::ScriptedModals modals;
  // Kept to check later that the very same object is back in the list, not just an equal one.
  Material* denim = project_.GetHead();
  modals.Then([](CWidgetWnd& d) {
    CMaterialMoveDlg& dlg = Dlg(d);
    CTreeCtrl& prj = dlg.m_ProjectTree;
    HTREEITEM item = prj.GetRootItem();
    prj.SelectItem(item);
    TypeInto(dlg.m_ProjectEdit, "Renamed");
    // Width, shown in the user's unit.
    prj.SelectItem(Child(prj, item, "Width: 58.00"));
    EXPECT_TRUE(dlg.m_ProjectEdit.IsNumeric());
    TypeInto(dlg.m_ProjectEdit, "30");
    qt::ClickButton(d, CMaterialMoveDlg::IDC_NEW_PROJECT_MATERIAL);
    // Still two materials afterwards: the new one was added, and copying a whole group does
    // nothing.
    qt::ClickButton(d, CMaterialMoveDlg::IDC_COPY_TO_PROJECT);  // the group is selected: nothing
    EXPECT_EQ(dlg.m_pProjectMaterials->GetCount(), 2);
    // The first item is the renamed Denim, so the question must quote the name as edited.
    prj.SelectItem(prj.GetRootItem());
    dlg.m_ProjectTree.GetWidget()->setFocus();
    // Delete asks first; the queued Yes lets it go ahead and the count falls from 2 to 1.
    qttest::Key(prj.GetWidget(), Qt::Key_Delete);
    EXPECT_EQ(dlg.m_pProjectMaterials->GetCount(), 1);
    qt::ClickButton(d, IDCANCEL);
  });
  CMaterialMoveDlg dlg(nullptr, &project_);
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  ASSERT_EQ(project_.GetCount(), 1);
  // Other holders of this pointer stay valid after Cancel, even though the material was renamed
  // and deleted in the dialog.
  EXPECT_EQ(project_.GetHead(), denim);
  EXPECT_EQ(denim->m_Name, "Denim");
  EXPECT_DOUBLE_EQ(denim->m_Width, 58);
  EXPECT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.LastText(), "Are You Sure You Want to Delete Material 'Renamed'?");
  EXPECT_EQ(Slurp(dir_ / "Material.dat"), before_);
  // No backup means that Cancel never started a save.
  EXPECT_FALSE(fs::exists(dir_ / "Material.bak"));
}

TEST_F(MaterialLibraryDialog, TreeItemsEditsAndCopiesFollowTheMaterial) {
  CTaskManager::Units.m_nType = CUnits::MILLIMETERS;
  platform::ScriptedMessageBoxes boxes;
  qt::ScriptedColors colors;
  colors.Choose(RGB(0x12, 0x34, 0x56));
  qt::ScriptedModals modals;
  modals.Then([&](CWidgetWnd& d) {
    CMaterialMoveDlg& dlg = Dlg(d);
    CTreeCtrl& prj = dlg.m_ProjectTree;
    HTREEITEM denim = prj.GetRootItem();
    std::vector<std::string> texts;
    for (HTREEITEM i = prj.GetChildItem(denim); i; i = prj.GetNextSiblingItem(i)) texts.push_back(prj.GetItemText(i).c_str());
    // SetUp gave only the name and the width; the rest are a new material's defaults. The width is
    // stored in inches: 58 * 25.4 = 1473.20.
    EXPECT_EQ(texts, (std::vector<std::string>{"Plot Speed: 40.00", "Cut Speed: 35.00", "Width: 1473.20",
                                                "Color: 0xffffff", "Pattern: Solid"}));
    // The tree shows a whole material, not two lines of it.
    QTreeWidget* tree = prj.GetTree();
    ASSERT_NE(tree, nullptr);
    // Six rows: the material and its five properties.
    EXPECT_GE(tree->viewport()->height(), 6 * tree->visualItemRect(tree->topLevelItem(0)).height());
    // A speed is a plain number held within 1 and 9999.
    prj.SelectItem(Child(prj, denim, "Plot Speed: 40.00"));
    TypeInto(dlg.m_ProjectEdit, "12000");
    EXPECT_DOUBLE_EQ(dlg.m_pProjectMaterials->GetHead()->m_PlotSpeed, 9999);
    EXPECT_NE(Child(prj, denim, "Plot Speed: 9999.00"), nullptr);
    // Width through the user's unit.
    prj.SelectItem(Child(prj, denim, "Width: 1473.20"));
    TypeInto(dlg.m_ProjectEdit, "254");
    // 254 mm / 25.4 = 10 inches, the unit in which the width is stored.
    EXPECT_NEAR(dlg.m_pProjectMaterials->GetHead()->m_Width, 10, 1e-6);
    // The colour item shows the chooser's result.
    HTREEITEM color = Child(prj, denim, "Color: 0xffffff");
    prj.SelectItem(color);
    // A colour isn't typed, so the edit is hidden while its item is selected.
    EXPECT_FALSE(dlg.m_ProjectEdit.IsWindowVisible());
    qt::ClickButton(d, CMaterialMoveDlg::IDC_PROJECT_COLOR);
    // A COLORREF keeps red in the lowest byte, so RGB(0x12, 0x34, 0x56) prints as 0x563412.
    EXPECT_EQ(prj.GetItemText(color), "Color: 0x563412");
    // The fabric pattern from the combo rebuilds the pattern item.
    prj.SelectItem(Child(prj, denim, "Pattern: Solid"));
    auto* combo = dynamic_cast<CComboBox*>(d.GetDlgItem(CMaterialMoveDlg::IDC_PROJECT_PATTERN));
    ASSERT_NE(combo, nullptr);
    combo->SetCurSel(3);
    // Setting the selection from code sends no notification, so the message a user's choice would
    // cause is sent by hand.
    d.SendMessage(WM_COMMAND, MakeWParam(CMaterialMoveDlg::IDC_PROJECT_PATTERN, CBN_SELCHANGE),
                  reinterpret_cast<LPARAM>(combo->GetSafeHwnd()));
    HTREEITEM plaid = Child(prj, denim, "Pattern: Plaid");
    ASSERT_NE(plaid, nullptr);
    EXPECT_NE(Child(prj, plaid, "Offset X: 3.00"), nullptr);
    // A default library material copied into the project loses the flag; a project
    // material copied into the library keeps its name even when it is taken.
    CTreeCtrl& lib = dlg.m_LibraryTree;
    HTREEITEM poplin = Child(lib, lib.GetRootItem(), "Poplin");
    lib.SelectItem(poplin);
    qt::ClickButton(d, CMaterialMoveDlg::IDC_MAKE_DEFAULT);
    int image = 0, sel = 0;
    lib.GetItemImage(poplin, image, sel);
    // Image 2 marks the default material.
    EXPECT_EQ(image, 2);
    qt::ClickButton(d, CMaterialMoveDlg::IDC_COPY_TO_PROJECT);
    EXPECT_EQ(dlg.m_pProjectMaterials->GetCount(), 2);
    EXPECT_EQ(dlg.m_pProjectMaterials->GetTail()->m_Default, 0);
    prj.SelectItem(prj.GetRootItem());
    // Clicked twice on purpose: the second copy meets a Denim already in the group and must be
    // added under the same name.
    qt::ClickButton(d, CMaterialMoveDlg::IDC_COPY_TO_LIBRARY);
    qt::ClickButton(d, CMaterialMoveDlg::IDC_COPY_TO_LIBRARY);
    int denims = 0;
    for (HTREEITEM i = lib.GetChildItem(lib.GetRootItem()); i; i = lib.GetNextSiblingItem(i))
      denims += lib.GetItemText(i) == "Denim";
    EXPECT_EQ(denims, 2);
    qt::ClickButton(d, IDOK);
  });
  CMaterialMoveDlg dlg(nullptr, &project_);
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(colors.unexpected, 0);
  EXPECT_EQ(project_.GetHead()->GetColor(), RGB(0x12, 0x34, 0x56));
  EXPECT_EQ(project_.GetHead()->m_Pattern, Material::PLAID);
  const std::vector<LibraryGroup> back = ReadBack();
  ASSERT_EQ(back.size(), 1u);
  // Copies are appended after Poplin, and both equal names survive saving and loading.
  EXPECT_EQ(back[0].materials, (std::vector<std::string>{"Poplin", "Denim", "Denim"}));
  // No answers were queued; taking a name twice must not raise a question.
  EXPECT_EQ(boxes.shown.size(), 0u);
}

TEST_F(MaterialLibraryDialog, ImportMessagesAndNoProjectDisableTheProjectSide) {
  platform::ScriptedMessageBoxes boxes;
  boxes.Answer(IDOK).Answer(IDOK);
  platform::ScriptedFileDialogs files;
  // The broken file comes first and the missing one second, which fixes the order of the two
  // messages checked at the end.
  files.Choose((dir_ / "broken.mtl").string().c_str());
  files.Choose((dir_ / "missing.mtl").string().c_str());
  qt::ScriptedModals modals;
  modals.Then([](CWidgetWnd& d) {
    CMaterialMoveDlg& dlg = Dlg(d);
    EXPECT_FALSE(dlg.m_ProjectTree.IsWindowEnabled());
    for (int id : {CMaterialMoveDlg::IDC_COPY_TO_PROJECT, CMaterialMoveDlg::IDC_COPY_TO_LIBRARY,
                   CMaterialMoveDlg::IDC_NEW_PROJECT_MATERIAL})
      EXPECT_FALSE(d.GetDlgItem(id)->IsWindowEnabled()) << id;
    qt::ClickButton(d, CMaterialMoveDlg::IDC_IMPORT);
    qt::ClickButton(d, CMaterialMoveDlg::IDC_IMPORT);
    // Neither failed import leaves an empty group behind.
    EXPECT_EQ(dlg.m_LibraryTree.GetNextSiblingItem(dlg.m_LibraryTree.GetRootItem()), nullptr);
    qt::ClickButton(d, IDCANCEL);
  });
  // Without a project list the dialog still works on the library alone.
  CMaterialMoveDlg dlg(nullptr, nullptr);
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  ASSERT_EQ(boxes.shown.size(), 2u);
  // Compared letter for letter, so a change to the dialog's wording has to be made here too.
  EXPECT_EQ(boxes.shown[0].text.str(), "Error: Not a Valaid Material File!");
  EXPECT_EQ(boxes.shown[1].text.str(), "Error Opening File!");
}

}  // namespace test_mtllibdlg
