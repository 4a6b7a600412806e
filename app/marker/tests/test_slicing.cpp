// Slicing a pattern into strips: the strips' names and places, the cut edges closed by
// a gap line or by a seam allowance with its connectors, the labels on the cuts, a box
// perimeter and a strip with nothing in it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/marker/patternslicer.h"
#include "app/marker/slicelineset.h"
#include "app/marker/tests/markerfixture.h"
#include "entities/eline.h"
#include "entities/etext.h"
#include "model/patternlist.h"
#include "platform/msgbox.h"
#include "platform/settings.h"

namespace test_slicing {

namespace {

// Elements of a piece by kind and flags.
struct Census {
  std::vector<ELine*> pathLines, otherLines;
  std::vector<EText*> texts;
};

Census Count(EPattern& p) {
  Census c;
  CEntityList& list = p.GetEntList();
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    entity* e = list.GetNextEntity(pos);
    if (auto* l = dynamic_cast<ELine*>(e)) (l->IsRoundTrip() ? c.pathLines : c.otherLines).push_back(l);
    if (auto* t = dynamic_cast<EText*>(e)) c.texts.push_back(t);
  }
  return c;
}

class Slicing : public ::testing::Test {
 protected:
  void SetUp() override { SetProfile(std::make_shared<MemorySettings>()); }
  void TearDown() override {
    pieces_.DestroyAll();
    EXPECT_EQ(boxes_.unexpected, 0);
  }

  // "A": 100 x 20 at (30, 40), its elements centred on its origin as the slicer has them.
  EPattern* PatternA() {
    EPattern* p = markertest::RectPattern(100, 20);
    p->SetName("A");
    p->SetPosition(point2d(30, 40));
    return p;
  }

  // Slices with lines at the edges and the middle of A (centred: -50, 0, 50).
  int SliceA(double seam, std::vector<double> lines = {-50, 0, 50}) {
    lines_.m_dLeftSeamWidth = lines_.m_dRightSeamWidth = seam;
    lines_.SetLines(lines, {});
    CPatternSlicer slicer(lines_, 0.2);
    return slicer.Slice(PatternA(), point2d(30, 40), pieces_);
  }

  EPattern* Piece(int i) { return pieces_.PartPtr(i); }

  CSliceLineSet lines_;
  PatternList pieces_;
  platform::ScriptedMessageBoxes boxes_;
};

TEST_F(Slicing, StripsAreNamedAfterThePatternAndStayWhereTheyWere) {
  ASSERT_EQ(SliceA(0), 2);
  ASSERT_EQ(pieces_.GetCount(), 2);
  EXPECT_EQ(Piece(0)->GetName(), "A-1");
  EXPECT_EQ(Piece(1)->GetName(), "A-2");
  struct Box {
    double x0, x1;
  };
  const Box expected[] = {{-20, 30}, {30, 80}};
  for (int i = 0; i < 2; ++i) {
    point2d lo, hi;
    Piece(i)->GetEntList().MinMaxPts(lo, hi, false);
    lo += Piece(i)->GetPosition();
    hi += Piece(i)->GetPosition();
    EXPECT_NEAR(lo.x, expected[i].x0, 1e-9) << i;
    EXPECT_NEAR(hi.x, expected[i].x1, 1e-9) << i;
    EXPECT_NEAR(lo.y, 30, 1e-9) << i;
    EXPECT_NEAR(hi.y, 50, 1e-9) << i;
    EXPECT_EQ(Piece(i)->GetRotation().rads, 0.0);
  }
  EXPECT_TRUE(boxes_.shown.empty());
}

TEST_F(Slicing, WithoutASeamTheGapLineClosesThePerimeter) {
  ASSERT_EQ(SliceA(0), 2);
  for (int i = 0; i < 2; ++i) {
    EPattern* p = Piece(i);
    const Census c = Count(*p);
    // Two halves of the long edges, the short edge and the cut.
    EXPECT_EQ(c.pathLines.size(), 4u) << i;
    EXPECT_TRUE(c.otherLines.empty()) << i;
    EXPECT_TRUE(p->IsClosed()) << i;
    EXPECT_TRUE(p->AreSeamsClosed()) << i;
    EXPECT_NEAR(std::fabs(p->GetPerim().CalcArea()), 50 * 20, 1e-6) << i;
    // The label on the cut reads the strip's number.
    ASSERT_EQ(c.texts.size(), 1u) << i;
    EXPECT_EQ(std::string(c.texts[0]->GetText().c_str()), "  " + std::to_string(i + 1));
  }
}

TEST_F(Slicing, ASeamAllowanceClosesThePerimeterAndTheGapLineStaysInside) {
  ASSERT_EQ(SliceA(1.5), 2);
  for (int i = 0; i < 2; ++i) {
    EPattern* p = Piece(i);
    const Census c = Count(*p);
    // Three edges, the parallel line and its two connectors on the path; the gap off it.
    EXPECT_EQ(c.pathLines.size(), 6u) << i;
    ASSERT_EQ(c.otherLines.size(), 1u) << i;
    const ELine* gap = c.otherLines[0];
    EXPECT_NEAR(gap->start.x, gap->end.x, 1e-9) << i;
    int connectors = 0, parallels = 0;
    for (const ELine* l : c.pathLines) {
      const bool vertical = std::fabs(l->start.x - l->end.x) < 1e-9;
      if (vertical && std::fabs(std::fabs(l->start.x - gap->start.x) - 1.5) < 1e-9) ++parallels;
      if (!vertical && std::fabs(std::fabs(l->start.x - l->end.x) - 1.5) < 1e-9 && l->GetPlotType() == 1) ++connectors;
    }
    EXPECT_EQ(parallels, 1) << i;
    EXPECT_EQ(connectors, 2) << i;
    EXPECT_TRUE(p->AreSeamsClosed()) << i;
    EXPECT_NEAR(std::fabs(p->GetPerim().CalcArea()), 51.5 * 20, 1e-6) << i;
    // The label lies in the seam allowance, as high as the seam is wide.
    ASSERT_EQ(c.texts.size(), 1u);
    EXPECT_EQ(c.texts[0]->GetHeight(), 1.5);
  }
}

TEST_F(Slicing, ALabelLowerThanTheMinimumGoesInsideTheStrip) {
  lines_.m_strLeftLabel = "";
  lines_.m_strRightLabel = "FOLD";
  lines_.m_bRightAddName = 1;
  lines_.m_nRightPlacement = CSliceLineSet::PLACE_TOP;
  lines_.m_nLeftPlacement = CSliceLineSet::PLACE_BOTTOM;
  lines_.m_nRightPlotType = CSliceLineSet::SIDE_CUT;
  lines_.m_dLeftSeamWidth = lines_.m_dRightSeamWidth = 0.1;
  lines_.SetLines({-50, 0, 50}, {});
  CPatternSlicer slicer(lines_, 0.5);
  ASSERT_EQ(slicer.Slice(PatternA(), point2d(30, 40), pieces_), 2);

  // A-1's cut is on its right: the label one height inside, its top end near the top.
  EText* right = Count(*Piece(0)).texts.at(0);
  point2d lo, hi;
  Piece(0)->GetEntList().MinMaxPts(lo, hi, false);
  EXPECT_EQ(std::string(right->GetText().c_str()), "A-1 FOLD 1");
  EXPECT_EQ(right->GetHeight(), 0.5);
  EXPECT_NEAR(right->GetPosition().x, hi.x - 0.1 - 0.5, 1e-9);
  EXPECT_NEAR(right->GetPosition().y, 10 - (right->GetLength() / 2 + 0.1), 1e-9);
  EXPECT_NEAR(std::sin(right->GetRotation().rads), -1, 1e-9);
  // Cut labels are plotted as reference lines, not cut.
  EXPECT_EQ(right->GetPlotType(), 2u);

  // A-2's cut is on its left, labelled with the number alone, at the bottom.
  EText* left = Count(*Piece(1)).texts.at(0);
  Piece(1)->GetEntList().MinMaxPts(lo, hi, false);
  EXPECT_EQ(std::string(left->GetText().c_str()), " 2");
  EXPECT_NEAR(left->GetPosition().x, lo.x + 0.1 + 0.5, 1e-9);
  EXPECT_NEAR(left->GetPosition().y, -10 + (left->GetLength() / 2 + 0.1), 1e-9);
}

TEST_F(Slicing, ABoxPerimeterGetsTheMessageAndNoCutEdges) {
  EPattern* box = PatternA();
  box->SetClosed(false);
  box->MakePerim();
  lines_.SetLines({-50, 0, 50}, {});
  CPatternSlicer slicer(lines_, 0.2);
  boxes_.Answer(IDOK);
  ASSERT_EQ(slicer.Slice(box, point2d(30, 40), pieces_), 2);
  ASSERT_EQ(boxes_.shown.size(), 1u);
  EXPECT_EQ(boxes_.LastText(), CPatternSlicer::kBoxPerimeter);
  EXPECT_EQ(boxes_.shown[0].type & 0xF0u, static_cast<UINT>(MB_ICONINFORMATION));
  for (int i = 0; i < 2; ++i) {
    const Census c = Count(*Piece(i));
    EXPECT_EQ(c.pathLines.size() + c.otherLines.size(), 3u) << i;
    EXPECT_TRUE(c.texts.empty()) << i;
    EXPECT_FALSE(Piece(i)->IsClosed()) << i;
  }
}

TEST_F(Slicing, AnEmptyStripIsReportedAndTheOthersAreStillMade) {
  // Two boxes apart; the middle strip holds nothing.
  CEntityList list;
  for (double x0 : {0.0, 30.0}) {
    const point2d c[4] = {{x0, 0}, {x0 + 10, 0}, {x0 + 10, 5}, {x0, 5}};
    for (int i = 0; i < 4; ++i) list.AddTail(new ELine(c[i], c[(i + 1) % 4]));
  }
  auto* pair = new EPattern(list);
  pair->SetName("B");
  pair->MakePerimBox();
  lines_.SetLines({0, 15, 25, 40}, {});
  CPatternSlicer slicer(lines_, 0.2);
  boxes_.Answer(IDOK).Answer(IDOK);
  ASSERT_EQ(slicer.Slice(pair, point2d(0, 0), pieces_), 2);
  ASSERT_EQ(boxes_.shown.size(), 2u);
  EXPECT_EQ(boxes_.LastText(), CPatternSlicer::kSliceError);
  EXPECT_EQ(Piece(0)->GetName(), "B-1");
  EXPECT_EQ(Piece(1)->GetName(), "B-3");
  EXPECT_EQ(Piece(0)->GetEntList().GetCount(), 4);
  EXPECT_EQ(Piece(1)->GetEntList().GetCount(), 4);
}

TEST_F(Slicing, LinesOnTheCutAreRemovedWithinTheDuplicateDistance) {
  EPattern* p = PatternA();
  // A drawn line along the cut at x = 0, another one inch off it.
  p->GetEntList().AddTail(new ELine(point2d(-0.2, -5), point2d(-0.2, 5)));
  p->GetEntList().AddTail(new ELine(point2d(-1, -5), point2d(-1, 5)));
  lines_.m_bRemoveDups = 1;
  lines_.m_dDupDistance = 0.5;
  lines_.SetLines({-50, 0, 50}, {});
  CPatternSlicer slicer(lines_, 0.2);
  ASSERT_EQ(slicer.Slice(p, point2d(30, 40), pieces_), 2);
  int interior = 0;
  for (ELine* l : Count(*Piece(0)).otherLines)
    if (std::fabs(l->start.y - l->end.y) == 10) ++interior;
  EXPECT_EQ(interior, 1);
}

}  // namespace

}  // namespace test_slicing
