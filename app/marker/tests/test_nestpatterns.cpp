// The marker input of the selected patterns: their blocks, numbers, turns and copies.
#include <gtest/gtest.h>

#include <string>

#include "app/marker/nestpatterns.h"
#include "model/epattern.h"
#include "model/patternlist.h"
#include "nestio/tests/nestiotest.h"

namespace test_nestpatterns {
namespace {

using nestiotest::Poly;

EPattern* MakePattern(const CPoly& perim, int constraint, int copies, bool selected, float tilt = 0.0f) {
  auto* p = new EPattern();
  p->GetPerim() = perim;
  p->SetRotConstraint(constraint);
  p->SetCopiesRequired(copies);
  p->SetSelected(selected);
  p->SetTilt(tilt);
  return p;
}

// A (constraint 2, three copies), an unselected pattern, B (constraint 0, one copy) on
// a 60 inch material.
class NestExample : public ::testing::Test {
 protected:
  void SetUp() override {
    list.AddTail(MakePattern(Poly({{0, 0}, {4, 0}, {4, -2}, {0, -2}}), 2, 3, true, 10.0f));
    list.AddTail(MakePattern(Poly({{0, 0}, {1, 0}, {1, 1}}), 1, 2, false));
    list.AddTail(MakePattern(Poly({{0, 0}, {3, 0}, {0, 3}}), 0, 1, true, 10.0f));
  }
  void TearDown() override { list.DestroyAll(); }
  PatternList list;
};

}  // namespace

TEST_F(NestExample, SelectedPatternsBecomeTheBlocksOfTheFixture) {
  const NestMarkerInput in = NestMarkerFromPatterns(list, 60.0, 0.25, 0.5, 400.0);
  EXPECT_EQ(FormatNestMarkerInput(in), nestiotest::ReadFile("../../../nestio/tests/data/nest_autonest.dxf"));
  // Block numbers follow the selected patterns; the unselected one keeps none.
  EXPECT_EQ(list.PartPtr(0)->GetNestNumber(), 0);
  EXPECT_EQ(list.PartPtr(1)->GetNestNumber(), -1);
  EXPECT_EQ(list.PartPtr(2)->GetNestNumber(), 1);
  ASSERT_EQ(in.blocks.size(), 2u);
  // Half the tilt, and only where the pattern may turn.
  EXPECT_DOUBLE_EQ(in.blocks[0].ltilt, 5.0);
  EXPECT_DOUBLE_EQ(in.blocks[0].rtilt, 5.0);
  EXPECT_DOUBLE_EQ(in.blocks[1].ltilt, 0.0);
  EXPECT_DOUBLE_EQ(in.tsalv, 0.503);
}

TEST(NestPatterns, AnUnknownConstraintAllowsNoTurn) {
  PatternList list;
  list.AddTail(MakePattern(Poly({{0, 0}, {1, 0}, {1, 1}}), 2, 1, true));
  list.AddTail(MakePattern(Poly({{0, 0}, {1, 0}, {1, 1}}), 9, 1, true));
  const NestMarkerInput in = NestMarkerFromPatterns(list, 60, 0.25, 0.5, 100);
  EXPECT_EQ(in.blocks[0].rot, "90");
  EXPECT_EQ(in.blocks[1].rot, "0");
  list.DestroyAll();
}

}  // namespace test_nestpatterns
