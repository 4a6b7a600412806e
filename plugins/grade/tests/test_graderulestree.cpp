// The grade-rules tree: the library at its root, its patterns and their points under
// it; Delete and renaming change the library itself.
#include <gtest/gtest.h>

#include "entities/entity.h"
#include "plugins/grade/tests/graderwindow.h"

namespace test_graderulestree {

using namespace graderwin;
using namespace gradeid;

// Shared helpers for tests that reach the library through the tree. The item data ties the two
// together: a pattern's item holds its GRPattern, a point's item its GRInfoEnd.
class RulesTree : public GraderWindow {
 protected:
  // The grader open on two graded patterns, library built from them.
  CGradeRuleTreeCtrl& OpenTree() {
    // The length changes are set before the grader opens, because the library is built from the
    // patterns at that moment. Only this pattern is touched by the loop; the second one is added
    // after it.
    EPattern* front = Add(Graded("Front", 3));
    // Points with a length change are listed (a length entry of the library).
    for (POSITION pos = front->GetEntList().GetHeadPosition(); pos;)
      if (entity* e = front->GetEntList().GetNextEntity(pos))
        for (POSITION d = e->GetDynEntList().GetHeadPosition(); d;)
          if (auto* g = dynamic_cast<GRInfo*>(e->GetDynEntList().GetNext(d))) g->GetLengthChanges()[1] = 0.5;
    Add(Graded("Back", 3, 10));
    // EXPECT and not ASSERT, since an ASSERT can stand only in a function that returns void.
    EXPECT_TRUE(Open());
    return *view->Tree();
  }
  // Looks at the direct children of the parent only and returns the first match, or null.
  HTREEITEM Named(CGradeRuleTreeCtrl& tree, HTREEITEM parent, const char* text) {
    for (HTREEITEM item = tree.GetChildItem(parent); item; item = tree.GetNextSiblingItem(item))
      if (tree.GetItemText(item) == text) return item;
    return nullptr;
  }
  // The index counts from 0, and a walk past the last child ends in null, which the callers check.
  HTREEITEM Child(CGradeRuleTreeCtrl& tree, HTREEITEM parent, int index) {
    HTREEITEM item = tree.GetChildItem(parent);
    while (item && index-- > 0) item = tree.GetNextSiblingItem(item);
    return item;
  }
};

// The root stands for the library as a whole, so deleting it is refused: the result is false, both
// patterns stay, and the library is not marked as modified.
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
  // The text is copied out while the item still exists; after the deletion neither it nor its
  // pattern may be used.
  const CString name = tree.GetItemText(first);
  // Clears first, so that the pattern chosen next is the only item the deletion can act on.
  tree.ClearSelection(false);
  tree.SelectItemEx(first, false);
  EXPECT_TRUE(tree.DeleteSelected());
  ASSERT_EQ(view->GetGRLib()->GetPatterns().GetCount(), 1);
  POSITION pos = view->GetGRLib()->GetPatterns().GetHeadPosition();
  // Compares names and not positions, so the test does not depend on the order in which the
  // library lists its patterns.
  EXPECT_NE(view->GetGRLib()->GetNextPattern(pos)->GetName(), name);
  EXPECT_TRUE(view->GetGRLib()->IsModified());
}

TEST_F(RulesTree, RenamingAPointInTheTreeRenamesThePoint) {
  CGradeRuleTreeCtrl& tree = OpenTree();
  HTREEITEM pattern = Named(tree, tree.GetRootItem(), "Front");
  HTREEITEM point = pattern ? Child(tree, pattern, 0) : nullptr;
  ASSERT_NE(point, nullptr);
  // Item data is a plain number, so the cast must name the type that was stored. The step to
  // GRInfo further down is a checked one, which gives null for other kinds of point.
  auto* g = reinterpret_cast<GRInfoEnd*>(tree.GetItemData(point));
  tree.Rename(point, "Shoulder");
  EXPECT_EQ(tree.GetItemText(point), "Shoulder");
  EXPECT_TRUE(view->GetGRLib()->IsModified());
  auto* adjust = dynamic_cast<GRInfo*>(g);
  // An entry without offsets is a length entry and carries its name in GetLengthName; any other
  // entry carries it in GetName. The test accepts whichever kind comes first under the pattern.
  EXPECT_EQ(adjust && adjust->GetOffsets().IsEmpty() ? adjust->GetLengthName() : g->GetName(), "Shoulder");
}

// The two commands depend on each other through the selection: the new pattern is left selected,
// and the new point goes under it. The point takes the library's three sizes, so its arrays fit
// those of the other rules.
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

TEST_F(RulesTree, CopyToLibraryAtTheRootAddsAPatternWithALengthEntryOnlyWhereThereAreLengths) {
  CGradeRuleTreeCtrl& tree = OpenTree();
  EPattern* work = view->GetPatternList()->GetPatternAt(view->GetPatternList()->GetHeadPosition());
  std::vector<GRInfoEnd*> points;
  for (POSITION pos = work->GetEntList().GetHeadPosition(); pos;)
    if (entity* e = work->GetEntList().GetNextEntity(pos))
      if (auto* g = dynamic_cast<GRInfoEnd*>(e->GetDynEntList().GetHead())) points.push_back(g);
  ASSERT_GE(points.size(), 2u);
  auto* quiet = dynamic_cast<GRInfo*>(points[1]);
  ASSERT_NE(quiet, nullptr);
  // Empties the length changes, sizes them again and then zeroes each one. The array must have its
  // three entries back before it is indexed. Zeros in every size count as no length change, even
  // though the array is not empty.
  quiet->GetLengthChanges().Copy(CArray<double>());
  quiet->SetSize(3);
  for (int i = 0; i < 3; ++i) quiet->GetLengthChanges()[i] = 0;
  // The copy command takes its points from the view's selection and the new pattern's name from
  // the current pattern, so both are set by hand here.
  view->m_pCurPattern = work;
  view->m_DynList.RemoveAll();
  view->m_DynList.AddTail(points[0]);
  view->m_DynList.AddTail(quiet);
  // With the root selected the points go into a new pattern, which joins at the tail of the list.
  tree.SelectItem(tree.GetRootItem());
  const int before = view->GetGRLib()->GetPatterns().GetCount();
  GraderCommand(ID_COPY_TO_LIBRARY);
  ASSERT_EQ(view->GetGRLib()->GetPatterns().GetCount(), before + 1);
  POSITION last = view->GetGRLib()->GetPatterns().GetTailPosition();
  auto* added = static_cast<GRPattern*>(view->GetGRLib()->GetPatterns().GetAt(last));
  EXPECT_EQ(added->GetName(), "Front");
  // The first point has length changes: its offsets and a length entry; the second
  // has none: its offsets alone.
  EXPECT_EQ(added->GetPoints().GetCount(), 3);
  EXPECT_TRUE(view->GetGRLib()->IsModified());
}

TEST_F(RulesTree, CopyToPatternFromALibraryPatternPutsItsGradingOnTheSelectedPoints) {
  CGradeRuleTreeCtrl& tree = OpenTree();
  HTREEITEM front = Named(tree, tree.GetRootItem(), "Front");
  ASSERT_NE(front, nullptr);
  auto* rules = reinterpret_cast<GRPattern*>(tree.GetItemData(front));
  auto* rule = dynamic_cast<GRInfoEnd*>(rules->GetPoints().GetHead());
  ASSERT_NE(rule, nullptr);
  // Changes the library's rule in place, giving it an offset that the pattern's point does not
  // have, so the copy can be recognised below.
  rule->GetOffsets()[0] = point2d(-0.5, 0.25);
  EPattern* work = view->GetPatternList()->GetPatternAt(view->GetPatternList()->GetHeadPosition());
  POSITION pos = work->GetEntList().GetHeadPosition();
  auto* target = dynamic_cast<GRInfoEnd*>(work->GetEntList().GetNextEntity(pos)->GetDynEntList().GetHead());
  view->m_DynList.RemoveAll();
  view->m_DynList.AddTail(target);
  tree.ClearSelection(false);
  tree.SelectItemEx(front, false);
  auto* adjust = dynamic_cast<GRInfo*>(target);
  ASSERT_NE(adjust, nullptr);
  // The point on the pattern starts with no length change here, so the 0.5 found after the command
  // can only have come from the library, where OpenTree put it before the library was built.
  adjust->GetLengthChanges()[1] = 0;
  GraderCommand(ID_COPY_TO_PATTERN);
  // A library built from the patterns keeps an adjustment point whole: its offsets
  // and its length changes both come over.
  EXPECT_EQ(target->GetOffsets()[0].x, -0.5);
  EXPECT_EQ(adjust->GetLengthChanges()[1], 0.5);
  EXPECT_EQ(view->m_TaskManager.GetUndoDescription(), "Copy Grade Rules");
  GraderCommand(ID_EDIT_UNDO);
  // Undo restores the offset the point had before the command; the 0 differs from the -0.5 copied
  // in.
  EXPECT_EQ(target->GetOffsets()[0].x, 0.0);
}

}  // namespace test_graderulestree
