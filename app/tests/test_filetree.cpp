/*
 * Checks the file tree window: where it appears, what it lists and what a double click opens.
 * Settings and files are prepared before Start, so the window finds them when the program comes
 * up. Most tests reach it through the main frame, while the parsing of the stored place is also
 * tested without any program running. The last test carries that place across a restart.
 */
#include <gtest/gtest.h>

#include <QTreeWidget>

#include <fstream>

#include "app/filetree.h"
#include "app/tests/programfixture.h"

namespace test_filetree {

using apptest::Program;

namespace {

class FileTree : public Program {
 protected:
  void SetUp() override {
    Program::SetUp();
    settings->WriteInt("User", "OpenLastFile", 0);
  }
  CTreeFrame* Tree() { return Main()->GetFileTree(); }
  QTreeWidgetItem* Group(int i) { return Tree()->GetTree()->topLevelItem(i); }
};

}  // namespace

TEST_F(FileTree, FirstStartIsHiddenAtTheDefaultPlaceWithTheTwoGroups) {
  ASSERT_TRUE(Start({"-nologo"}));
  ASSERT_NE(Tree(), nullptr);
  EXPECT_FALSE(Tree()->IsWindowVisible());
  const QRect g = Tree()->GetWidget()->geometry();
  // QRect takes its second corner as the last pixel inside, while the right and bottom of a CRect
  // lie one past it. So 0 to 191 and 100 to 399 are the same 192 by 300 pixels as CRect(0, 100,
  // 192, 400).
  EXPECT_EQ(g, QRect(QPoint(0, 100), QPoint(191, 399)));
  ASSERT_EQ(Tree()->GetTree()->topLevelItemCount(), 2);
  EXPECT_EQ(Group(0)->text(0), "Patterns");
  EXPECT_EQ(Group(1)->text(0), "Nest Files");
  EXPECT_EQ(Tree()->GetTree()->objectName(), "40000");
  // Group, open group and file images.
  EXPECT_EQ(Tree()->GetTreeCtrl()->GetImageList(0)->GetImageCount(), 3);
  int image = -1, selected = -1;
  Tree()->GetTreeCtrl()->GetItemImage(Group(0), image, selected);
  EXPECT_EQ(std::make_pair(image, selected), std::make_pair(0, 1));
}

TEST_F(FileTree, AStoredPlaceShowsTheWindowThereAtOnce) {
  settings->WriteString("FileTree", "WindowPos", "1, 10, 20, 300, 500");
  ASSERT_TRUE(Start({"-nologo"}));
  EXPECT_TRUE(Tree()->IsWindowVisible());
  EXPECT_EQ(Tree()->GetWidget()->geometry(), QRect(QPoint(10, 20), QPoint(299, 499)));
}

TEST_F(FileTree, AMalformedPlaceKeepsTheDefaultsNumberByNumber) {
  int visible = 7;
  CRect rect;
  CTreeFrame::ReadWindowPos("1, 40", visible, rect);
  EXPECT_EQ(visible, 1);
  EXPECT_EQ(rect, CRect(40, 100, 192, 400));
  // The same rect is passed again and its left edge goes back from 40 to 0: the defaults are set
  // afresh on each call.
  CTreeFrame::ReadWindowPos("x", visible, rect);
  EXPECT_EQ(visible, 0);
  EXPECT_EQ(rect, CRect(0, 100, 192, 400));
}

TEST_F(FileTree, NamesAreListedAsOnDiskAndADoubleClickOpensThem) {
  WriteShirt("Shirt.PAT");
  // Neither group may list this file; the child counts of one below show that.
  std::ofstream(Path("notes.txt")) << "x";
  std::filesystem::copy_file(apptest::ExchangeData("shirt.nst"), Path("cut.nst"));
  std::filesystem::current_path(dir);
  settings->WriteString("FileTree", "PatDir", "Cutting room ");
  ASSERT_TRUE(Start({"-nologo"}));
  const std::size_t before = Documents().size();
  EXPECT_EQ(Group(0)->text(0), "Cutting room Patterns");
  ASSERT_EQ(Group(0)->childCount(), 1);
  EXPECT_EQ(Group(0)->child(0)->text(0), "Shirt.PAT");
  ASSERT_EQ(Group(1)->childCount(), 1);
  EXPECT_EQ(Group(1)->child(0)->text(0), "cut.nst");

  Tree()->GetTreeCtrl()->OnItemDoubleClicked(Group(0));
  EXPECT_EQ(Documents().size(), before);
  Tree()->GetTreeCtrl()->OnItemDoubleClicked(Group(0)->child(0));
  ASSERT_EQ(Documents().size(), before + 1);
  EXPECT_EQ(Main()->GetActiveKestromDoc()->GetPathName(), Path("Shirt.PAT").c_str());
}

TEST_F(FileTree, TheCloseBoxOnlyHidesAndTheNextStartKeepsItHidden) {
  settings->WriteString("FileTree", "WindowPos", "1, 10, 20, 300, 500");
  ASSERT_TRUE(Start({"-nologo"}));
  Tree()->GetWidget()->close();
  EXPECT_FALSE(Tree()->IsWindowVisible());
  EXPECT_NE(Tree()->GetTree(), nullptr);
  Main()->SendMessage(WM_CLOSE, 0, 0);
  qttest::Settle();
  EXPECT_EQ(settings->GetString("FileTree", "WindowPos", "").Left(2), "0,");
  // The first program has to be gone before the second starts. The settings stay and carry the
  // hidden flag over.
  app.reset();
  ASSERT_TRUE(Start({"-nologo"}));
  EXPECT_FALSE(Tree()->IsWindowVisible());
}

}  // namespace test_filetree
