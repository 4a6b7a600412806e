// The grade-rules tree: the library at its root, its patterns and their points under
// it; Delete and renaming change the library itself.
#include <gtest/gtest.h>

#include "entities/entity.h"
#include "plugins/grade/tests/graderwindow.h"

namespace test_graderulestree {

using namespace graderwin;
using namespace gradeid;

class RulesTree : public GraderWindow {
 protected:
  // The grader open on two graded patterns, library built from them.
  CGradeRuleTreeCtrl& OpenTree() {
    EPattern* front = Add(Graded("Front", 3));
    // Points with a length change are listed (a length entry of the library).
    for (POSITION pos = front->GetEntList().GetHeadPosition(); pos;)
      if (entity* e = front->GetEntList().GetNextEntity(pos))
        for (POSITION d = e->GetDynEntList().GetHeadPosition(); d;)
          if (auto* g = dynamic_cast<GRInfo*>(e->GetDynEntList().GetNext(d))) g->GetLengthChanges()[1] = 0.5;
    Add(Graded("Back", 3, 10));
    EXPECT_TRUE(Open());
    return *view->Tree();
  }
  HTREEITEM Named(CGradeRuleTreeCtrl& tree, HTREEITEM parent, const char* text) {
    for (HTREEITEM item = tree.GetChildItem(parent); item; item = tree.GetNextSiblingItem(item))
      if (tree.GetItemText(item) == text) return item;
    return nullptr;
  }
  HTREEITEM Child(CGradeRuleTreeCtrl& tree, HTREEITEM parent, int index) {
    HTREEITEM item = tree.GetChildItem(parent);
    while (item && index-- > 0) item = tree.GetNextSiblingItem(item);
    return item;
  }
};

TEST_F(RulesTree, DeleteWithTheRootSelectedDeletesNothing) {
  CGradeRuleTreeCtrl& tree = OpenTree();
  HTREEITEM root = tree.GetRootItem();
  ASSERT_NE(root, nullptr);
  tree.SelectItemEx(root, false);
  EXPECT_FALSE(tree.DeleteSelected());
  EXPECT_EQ(view->GetGRLib()->GetPatterns().GetCount(), 2);
  EXPECT_FALSE(view->GetGRLib()->IsModified());
}

TEST_F(RulesTree, DeletingALibraryPatternTakesItAndItsPointsOutAndMarksTheLibrary) {
  CGradeRuleTreeCtrl& tree = OpenTree();
  HTREEITEM first = Child(tree, tree.GetRootItem(), 0);
  ASSERT_NE(first, nullptr);
  const CString name = tree.GetItemText(first);
  tree.ClearSelection(false);
  tree.SelectItemEx(first, false);
  EXPECT_TRUE(tree.DeleteSelected());
  ASSERT_EQ(view->GetGRLib()->GetPatterns().GetCount(), 1);
  POSITION pos = view->GetGRLib()->GetPatterns().GetHeadPosition();
  EXPECT_NE(view->GetGRLib()->GetNextPattern(pos)->GetName(), name);
  EXPECT_TRUE(view->GetGRLib()->IsModified());
}

TEST_F(RulesTree, RenamingAPointInTheTreeRenamesThePoint) {
  CGradeRuleTreeCtrl& tree = OpenTree();
  HTREEITEM pattern = Named(tree, tree.GetRootItem(), "Front");
  HTREEITEM point = pattern ? Child(tree, pattern, 0) : nullptr;
  ASSERT_NE(point, nullptr);
  auto* g = reinterpret_cast<GRInfoEnd*>(tree.GetItemData(point));
  tree.Rename(point, "Shoulder");
  EXPECT_EQ(tree.GetItemText(point), "Shoulder");
  EXPECT_TRUE(view->GetGRLib()->IsModified());
  auto* adjust = dynamic_cast<GRInfo*>(g);
  EXPECT_EQ(adjust && adjust->GetOffsets().IsEmpty() ? adjust->GetLengthName() : g->GetName(), "Shoulder");
}

TEST_F(RulesTree, NewPatternAndNewPointJoinTheLibraryUnderTheRightItems) {
  CGradeRuleTreeCtrl& tree = OpenTree();
  GraderCommand(ID_NEW_LIB_PATTERN);
  EXPECT_EQ(view->GetGRLib()->GetPatterns().GetCount(), 3);
  HTREEITEM added = tree.GetFirstSelectedItem();
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(tree.GetItemText(added), "New Pattern");
  // A point needs a selected item below the root.
  GraderCommand(ID_NEW_LIB_POINT);
  HTREEITEM point = tree.GetFirstSelectedItem();
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(tree.GetItemText(point), "New Grade Point");
  EXPECT_EQ(tree.GetParentItem(point), added);
  auto* g = reinterpret_cast<GRInfoEnd*>(tree.GetItemData(point));
  EXPECT_EQ(g->GetNumSizes(), 3);
}

}  // namespace test_graderulestree
