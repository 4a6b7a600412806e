// Box patterns: the size typed as one text, and the pattern built from it.
#include <gtest/gtest.h>

#include <memory>

#include "app/marker/boxpattern.h"
#include "app/marker/tests/markerfixture.h"
#include "entities/epoly.h"
#include "entities/etext.h"
#include "model/epattern.h"
#include "model/project.h"

namespace test_boxpattern {
namespace {

// One typed text with the expected outcome. The member read is how many numbers were taken, from 0
// to 2; a size that was not read keeps its starting value.
struct SizeCase {
  const char* text;
  bool heightFirst;
  int read;
  double length, height;  // after reading into 1, 2
};

}  // namespace

TEST(BoxPatternSize, CommaOrBlanksSeparateTheTwoNumbersInTheChosenOrder) {
  const SizeCase cases[] = {
      {"40,60", false, 2, 40, 60},   {"40 60", false, 2, 40, 60},  {"40  ,  60", false, 2, 40, 60},
      {"40,60", true, 2, 60, 40},    {"40 60", true, 2, 60, 40},   {"12.5", false, 1, 12.5, 2},
      {"12.5", true, 1, 1, 12.5},    {"x40,60", false, 0, 1, 2},   {",40 60", false, 0, 1, 2},
      {"40;60", false, 1, 40, 2},    {"40,,60", false, 1, 40, 2},  {"", false, 0, 1, 2},
      {"1e400,3", false, 0, 1, 2},
  };
  // A lone number goes to whichever size comes first, so "12.5" with height first leaves the
  // length at 1. Reading stops at the first thing that does not fit: "40;60" and "40,,60" give one
  // number. 1e400 is too large for a double and counts as unreadable, so the 3 after it is not
  // reached.
  for (const SizeCase& c : cases) {
    double length = 1, height = 2;
    EXPECT_EQ(ParseBoxSize(c.text, c.heightFirst, length, height), c.read) << c.text;
    EXPECT_DOUBLE_EQ(length, c.length) << c.text;
    EXPECT_DOUBLE_EQ(height, c.height) << c.text;
  }
}

TEST(BoxPattern, WithoutANameTheBoxIsNamedHeightByLengthAndHoldsOnlyItsOutline) {
  CProject project;
  BoxPatternSpec spec;
  spec.length = 10;
  spec.height = 5;
  // The caller owns the pattern; building it does not add it to the project, which is used here to
  // find a free position.
  std::unique_ptr<EPattern> box(BuildBoxPattern(spec, project));
  EXPECT_EQ(box->GetName(), "5x10");
  EXPECT_TRUE(box->IsSelected());
  ASSERT_EQ(box->GetEntList().GetCount(), 1);
  auto* outline = dynamic_cast<EPoly*>(box->GetEntList().GetHeadEntity());
  ASSERT_NE(outline, nullptr);
  EXPECT_TRUE(outline->IsClosed());
  EXPECT_EQ(outline->GetPlotType(), 1u);
  // The perimeter is the outline, the area its own, and the box is centred on the origin.
  EXPECT_TRUE(box->IsClosed());
  // Four corners and the first one again, which closes the outline.
  EXPECT_EQ(box->GetPerim().GetSize(), 5);
  // The sign of the area depends on the direction of the outline, which this test leaves open.
  EXPECT_NEAR(std::fabs(box->GetArea()), 50.0, 1e-9);
  point2d min, max;
  box->GetPerim().MinMaxPts(min, max);
  EXPECT_TRUE(markertest::Near(min, point2d(-5, -2.5)));
  EXPECT_TRUE(markertest::Near(max, point2d(5, 2.5)));
  // An empty project: the box stands about (-L/2, -H/2).
  EXPECT_TRUE(markertest::Near(box->GetPosition(), point2d(-5, -2.5)));
}

TEST(BoxPattern, ANamedBoxCarriesItsNameAsTextAndLandsLeftOfTheOthersAtTheirTop) {
  CProject project;
  EPattern* other = markertest::RectPattern(6, 4);
  other->SetPosition(point2d(5, 5));  // x 2 to 8, y 3 to 7
  project.m_Patterns.AddTail(other);
  BoxPatternSpec spec;
  spec.length = 40;
  spec.height = 60;
  spec.name = "Panel";
  spec.nameHeight = 2.5;
  // Both plot types are set to 0 because the outline's default is 1, so values that were not
  // passed on would be noticed.
  spec.plotType = 0;
  spec.namePlotType = 0;
  std::unique_ptr<EPattern> box(BuildBoxPattern(spec, project));
  EXPECT_EQ(box->GetName(), "Panel");
  ASSERT_EQ(box->GetEntList().GetCount(), 2);
  EXPECT_EQ(box->GetEntList().GetHeadEntity()->GetPlotType(), 0u);
  auto* label = dynamic_cast<EText*>(box->GetEntList().GetTailEntity());
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->GetText(), "Panel");
  EXPECT_DOUBLE_EQ(label->GetHeight(), 2.5);
  EXPECT_EQ(label->GetPlotType(), 0u);
  // Its right edge meets the others' left edge, its top their top.
  point2d min, max;
  // The other pattern's left edge is x 2 and its top y 7. A box of 40 by 60 placed against them
  // covers x -38 to 2 and y -53 to 7.
  box->MinMaxPts(min, max);
  EXPECT_NEAR(max.x, 2.0, 1e-9);
  EXPECT_NEAR(max.y, 7.0, 1e-9);
  EXPECT_NEAR(max.x - min.x, 40.0, 1e-9);
  EXPECT_NEAR(max.y - min.y, 60.0, 1e-9);
  // Still the one pattern added above: the new box belongs to the caller.
  EXPECT_EQ(project.m_Patterns.GetCount(), 1);
}

}  // namespace test_boxpattern
