/*
 * Checks that an insert starts with plain defaults, that cloning and assignment carry its values
 * over, and that moves, turns and scalings leave it where it was. Checks too that a group deletes
 * the objects in its list, both on request and when it goes out of scope. The group test watches
 * this through a counter that each destroyed object raises, so the counter has to outlive the
 * group.
 */
#include <gtest/gtest.h>

#include <memory>

#include "entities/eline.h"
#include "entities/group.h"
#include "entities/insert.h"
#include "geometry/tfm2d.h"

namespace test_group {
namespace {

// Counts its destructions, so the test sees what a group deleted.
struct Counted : CObject {
  explicit Counted(int* n) : count(n) {}
  ~Counted() override { ++*count; }
  int* count;
};

}  // namespace

TEST(EInsert, DefaultsAndKind) {
  EInsert ins;
  EXPECT_EQ(ins.GetEntType(), 0u);
  EXPECT_TRUE(ins.m_BlockName.IsEmpty());
  EXPECT_EQ(ins.m_nColumns, 1);
  EXPECT_EQ(ins.m_nRows, 1);
  EXPECT_EQ(ins.m_XScale, 1.0);
  EXPECT_EQ(ins.m_YScale, 1.0);
  EXPECT_EQ(ins.m_Rotation, 0.0);
  EXPECT_TRUE(ins.IsKindOf(RUNTIME_CLASS(EInsert)));
  EXPECT_FALSE(ins.IsSerializable());
  EXPECT_EQ(RUNTIME_CLASS(EInsert)->m_pfnCreateObject, nullptr);
  EXPECT_EQ(CRuntimeClass::FromName("EInsert"), nullptr);  // not creatable by name
  CString out("unchanged");
  EXPECT_EQ(ins.GetNativeData(out), 'Z');
  EXPECT_EQ(out, "unchanged");
}

TEST(EInsert, CopiesEveryValueAndStaysPut) {
  EInsert src;
  src.m_BlockName = "SLEEVE";
  src.m_InsertPt = point2d(2, 3);
  src.m_Spacing = point2d(0.5, 0.25);
  src.m_nColumns = 4;
  src.m_nRows = 2;
  src.m_XScale = -1;
  src.m_YScale = 3;
  src.m_Rotation = 0.5;
  src.SetPlotType(2, false);
  std::unique_ptr<entity> clone(src.Clone());
  EInsert* c = dynamic_cast<EInsert*>(clone.get());
  ASSERT_NE(c, nullptr);
  EInsert assigned;
  assigned = src;
  // The clone and the assigned copy go through the same checks, so a value dropped by either route
  // shows up.
  for (EInsert* e : {c, &assigned}) {
    EXPECT_EQ(e->m_BlockName, "SLEEVE");
    EXPECT_EQ(e->m_InsertPt.x, 2);
    EXPECT_EQ(e->m_Spacing.y, 0.25);
    EXPECT_EQ(e->m_nColumns, 4);
    EXPECT_EQ(e->m_nRows, 2);
    EXPECT_EQ(e->m_XScale, -1);
    EXPECT_EQ(e->m_YScale, 3);
    EXPECT_EQ(e->m_Rotation, 0.5);
    EXPECT_EQ(e->GetPlotType(), 2u);
  }

  // The edits run one after another on the clone; its insertion point must still read (2, 3) after
  // the last.
  point2d delta(5, 5);
  c->Move(delta, 0x100);
  angle a(1.0);
  c->Rotate(a, 0);
  tfm2d t(0.3, 7, 7, 2, 2);
  c->XForm(t, 0x100);
  c->HFlip(1, 0);
  c->SetStartPt(point2d(9, 9));
  c->SetEndPt(point2d(9, 9));
  EXPECT_EQ(c->GetEndPt().x, 2);
  EXPECT_EQ(c->GetEndPt().y, 3);
  EXPECT_EQ(c->GetStartPt().x, 0);  // the origin, as every element without one
  EXPECT_EQ(c->DistanceTo(point2d(100, 100)), 0);
  EXPECT_EQ(c->HitHandle(CPoint(0, 0), t), -1);
  // The box is smaller than the insertion point (2, 3), so an insert that counted itself would
  // push hi.y from 1 to 3.
  point2d lo(-1, -1), hi(1, 1);
  c->MinMaxPts(lo, hi);
  EXPECT_EQ(lo.x, -1);
  EXPECT_EQ(hi.y, 1);
}

TEST(CGroup, DestroysItsObjectsPassingOverNulls) {
  int deleted = 0;
  {
    CGroup g;
    g.m_List.AddTail(new Counted(&deleted));
    g.m_List.AddTail(static_cast<CObject*>(nullptr));
    g.m_List.AddTail(new Counted(&deleted));
    g.m_List.AddTail(new ELine(point2d(0, 0), point2d(1, 1)));  // through its own destructor
    g.DestroyAll();
    EXPECT_EQ(deleted, 2);
    EXPECT_TRUE(g.m_List.IsEmpty());
    // Added after DestroyAll, so only the group's destructor can raise the count from 2 to 3.
    g.m_List.AddTail(new Counted(&deleted));
  }
  EXPECT_EQ(deleted, 3);
}

}  // namespace test_group
