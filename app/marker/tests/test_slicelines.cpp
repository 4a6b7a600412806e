// The slicer's lines over a 100-inch pattern: the default spacing, respacing from a
// line, picking, locks, and the drag rules that keep the lines between the minimum and
// the maximum slice of each other, inserting and removing lines in the free mode.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/marker/slicelineset.h"
#include "app/marker/tests/markerfixture.h"
#include "geometry/colordc.h"
#include "geometry/tfm2d.h"
#include "platform/recorddc.h"
#include "platform/settings.h"

namespace test_slicelines {

namespace {

constexpr UINT kShift = 4;
constexpr UINT kControl = 8;

class SliceLines : public ::testing::Test {
 protected:
  void SetUp() override {
    SetProfile(profile_);
    pattern_.reset(markertest::PolyPattern({{0, 0}, {100, 0}, {100, 20}, {0, 20}}));
    // 10 device units an inch, y up, the origin at the pattern's left edge.
    tfm_.SetRTS(0.0, 0.0, 0.0, 10.0, -10.0);
    tfm_.InvTfm();
    dc_.PrepDC(nullptr, nullptr, &rec_, false);
  }
  void TearDown() override {
    dc_.FinishDC(nullptr);
    SetProfile(std::make_shared<MemorySettings>());
  }

  // A set over the pattern with the given lines, the first and last locked.
  std::unique_ptr<CSliceLineSet> Lines(std::vector<double> at, std::vector<BYTE> locks = {}) {
    auto set = std::make_unique<CSliceLineSet>();
    set->Bind(pattern_.get());
    set->m_BoxMin = point2d(0, 0);
    set->m_BoxMax = point2d(100, 20);
    locks.resize(at.size(), 0);
    set->SetLines(at, locks);
    return set;
  }

  std::shared_ptr<MemorySettings> profile_ = std::make_shared<MemorySettings>();
  std::unique_ptr<EPattern> pattern_;
  tfm2d tfm_;
  ColorDC dc_{&tfm_};
  CRecordDC rec_;
};

TEST_F(SliceLines, DefaultSpacingKeepsTheMinimumSliceFromTheRightEdge) {
  struct Case {
    double spacing, minimum;
    std::vector<double> lines;
  };
  const Case cases[] = {
      {60, 1, {0, 60, 100}},
      {50, 1, {0, 50, 100}},
      {49.5, 1, {0, 49.5, 99, 100}},
      {49.5, 2, {0, 49.5, 100}},
      {120, 1, {0, 100}},
  };
  for (const Case& c : cases) {
    CSliceLineSet set;
    set.Bind(pattern_.get());
    set.m_dSpacing = c.spacing;
    set.m_dMinSlice = c.minimum;
    set.ResetSpacing();
    EXPECT_EQ(set.Positions(), c.lines) << "spacing " << c.spacing << " minimum " << c.minimum;
    EXPECT_TRUE(set.IsLocked(0));
    EXPECT_TRUE(set.IsLocked(set.Count() - 1));
    for (int i = 1; i + 1 < set.Count(); ++i) EXPECT_FALSE(set.IsLocked(i));
    EXPECT_EQ(set.GetSelected(), -1);
  }
}

TEST_F(SliceLines, SettingsReadBackWhatWasSavedAndStayInTheirRanges) {
  CSliceLineSet defaults;
  EXPECT_EQ(defaults.m_dSpacing, 60.0);
  EXPECT_EQ(defaults.m_dMinSlice, 1.0);
  EXPECT_EQ(defaults.m_dMaxSlice, 999.0);
  EXPECT_EQ(defaults.m_wSlicePlotType, 1);
  EXPECT_EQ(defaults.m_dDupDistance, 0.5);

  defaults.m_dSpacing = 37.25;
  defaults.m_dMinSlice = 2.5;
  defaults.m_dMaxSlice = 48.125;
  defaults.m_dLeftSeamWidth = 0.375;
  defaults.m_nRightPlacement = CSliceLineSet::PLACE_BOTTOM;
  defaults.m_nLeftPlotType = CSliceLineSet::SIDE_REFERENCE;
  defaults.m_bRemoveDups = 1;
  defaults.m_dDupDistance = 0.75;
  defaults.SaveSlicerSettings();
  EXPECT_EQ(profile_->GetString("Slicer", "default slice", ""), "37.25");
  EXPECT_EQ(profile_->GetString("Slicer", "Left PlotType", ""), "2");
  CSliceLineSet read;
  EXPECT_EQ(read.m_dSpacing, 37.25);
  EXPECT_EQ(read.m_dMinSlice, 2.5);
  EXPECT_EQ(read.m_dMaxSlice, 48.125);
  EXPECT_EQ(read.m_dLeftSeamWidth, 0.375);
  EXPECT_EQ(read.m_nRightPlacement, CSliceLineSet::PLACE_BOTTOM);
  EXPECT_EQ(read.m_nLeftPlotType, CSliceLineSet::SIDE_REFERENCE);
  EXPECT_EQ(read.m_bRemoveDups, 1);
  EXPECT_EQ(read.m_dDupDistance, 0.75);

  // A damaged profile: no spacing that never reaches the edge, no type past reference.
  profile_->WriteString("Slicer", "default slice", "0");
  profile_->WriteString("Slicer", "min slice", "nonsense");
  profile_->WriteString("Slicer", "max slice", "1e9");
  profile_->WriteString("Slicer", "R text plot type", "7");
  profile_->WriteString("Slicer", "L text placement", "-3");
  profile_->WriteString("Slicer", "duplicate line distance", "5");
  CSliceLineSet damaged;
  EXPECT_EQ(damaged.m_dMinSlice, 1.0);
  EXPECT_EQ(damaged.m_dMaxSlice, 1800.0);
  EXPECT_EQ(damaged.m_dSpacing, 1.0);
  EXPECT_EQ(damaged.m_nRightPlotType, 2);
  EXPECT_EQ(damaged.m_nLeftPlacement, 0);
  EXPECT_EQ(damaged.m_dDupDistance, 1.0);
}

TEST_F(SliceLines, RespacingRunsFromTheSelectedLineToOneEdge) {
  auto set = Lines({0, 10, 35, 70, 100});
  set->m_dSpacing = 20;
  set->SelectLine(dc_, 2);
  set->RespaceFrom(true);
  EXPECT_EQ(set->Positions(), (std::vector<double>{0, 10, 35, 55, 75, 95, 100}));
  EXPECT_EQ(set->GetSelected(), 2);
  set->RespaceFrom(false);
  EXPECT_EQ(set->Positions(), (std::vector<double>{0, 15, 35, 55, 75, 95, 100}));
  EXPECT_EQ(set->GetSelected(), 2);
  // Only an interior line is a place to respace from.
  set->SelectLine(dc_, 0);
  set->RespaceFrom(true);
  EXPECT_EQ(set->Count(), 7);
}

TEST_F(SliceLines, PickingTakesTheNearestLineWithinFourDeviceUnits) {
  auto set = Lines({0, 10, 20, 100});
  struct Case {
    int x;
    bool picked;
    int selected;
  };
  for (const Case& c : {Case{100, true, 1}, Case{96, true, 1}, Case{104, true, 1}, Case{105, false, -1},
                        Case{196, true, 2}, Case{150, false, -1}, Case{-3, true, 0}}) {
    EXPECT_EQ(set->PickLine(dc_, c.x), c.picked) << c.x;
    EXPECT_EQ(set->GetSelected(), c.selected) << c.x;
  }
}

TEST_F(SliceLines, EdgeLinesStayLockedAndInPlace) {
  auto set = Lines({0, 50, 100});
  set->ChangeLock(dc_, 0, false);
  set->ChangeLock(dc_, 2, false);
  EXPECT_TRUE(set->IsLocked(0));
  EXPECT_TRUE(set->IsLocked(2));
  set->SelectLine(dc_, 0);
  EXPECT_FALSE(set->DragLine(point2d(5, 0), 5, 0, dc_));
  set->SelectLine(dc_, 2);
  EXPECT_FALSE(set->DragLine(point2d(95, 0), -5, 0, dc_));
  EXPECT_EQ(set->Positions(), (std::vector<double>{0, 50, 100}));
  set->ChangeLock(dc_, 1, true);
  EXPECT_TRUE(set->IsLocked(1));
  EXPECT_EQ(set->LockedAfter(0), 1);
  EXPECT_EQ(set->LockedBefore(2), 1);
}

TEST_F(SliceLines, ADraggedLineStopsAtItsCountOfMinimumSlicesFromTheLockedNeighbour) {
  auto set = Lines({0, 40, 50, 60, 100});
  set->SelectLine(dc_, 1);
  // Within the limits the step is taken and the neighbours keep their places.
  EXPECT_TRUE(set->DragLine(point2d(45, 0), 5, 0, dc_));
  EXPECT_EQ(set->Positions(), (std::vector<double>{0, 45, 50, 60, 100}));
  // Right: three lines up to the locked edge, each at least one inch from the next.
  EXPECT_FALSE(set->DragLine(point2d(200, 0), 155, 0, dc_));
  EXPECT_EQ(set->Positions(), (std::vector<double>{0, 97, 98, 99, 100}));
  // Left: one minimum slice from the left edge; the others stay where they were.
  EXPECT_FALSE(set->DragLine(point2d(-50, 0), -147, 0, dc_));
  EXPECT_EQ(set->Positions(), (std::vector<double>{0, 1, 98, 99, 100}));
  EXPECT_EQ(set->GetSelected(), 1);
}

TEST_F(SliceLines, TheMaximumSlicePullsTheNeighboursAlong) {
  auto set = Lines({0, 30, 60, 90, 100});
  set->m_dMaxSlice = 30;
  set->SelectLine(dc_, 3);
  EXPECT_TRUE(set->DragLine(point2d(80, 0), -10, 0, dc_));
  EXPECT_EQ(set->Positions(), (std::vector<double>{0, 30, 60, 80, 100}));
  // The line cannot go past three maximum slices from the left edge.
  set->SelectLine(dc_, 1);
  EXPECT_TRUE(set->DragLine(point2d(20, 0), -10, 0, dc_));
  EXPECT_EQ(set->Positions(), (std::vector<double>{0, 20, 50, 80, 100}));
}

TEST_F(SliceLines, ShiftDragOntoTheLockedNeighbourRemovesTheLineAndFillsWideGaps) {
  auto set = Lines({0, 10, 40, 70, 100}, {1, 0, 0, 1, 1});
  set->m_dMaxSlice = 30;
  set->SelectLine(dc_, 1);
  EXPECT_FALSE(set->DragLine(point2d(-10, 0), -20, kShift, dc_));
  // 40 followed to 30; the line at 0 went; 30 to the lock at 70 was wider than 30.
  EXPECT_EQ(set->Positions(), (std::vector<double>{0, 30, 60, 70, 100}));
  EXPECT_TRUE(set->IsLocked(3));
  EXPECT_FALSE(set->IsLocked(2));

  // To the right, onto the lock at 70.
  auto right = Lines({0, 30, 65, 70, 100}, {1, 0, 0, 1, 1});
  right->m_dMaxSlice = 30;
  right->SelectLine(dc_, 2);
  EXPECT_FALSE(right->DragLine(point2d(90, 0), 20, kShift, dc_));
  // 30 followed to 40, the dragged line went, and 0 to 40 was filled.
  EXPECT_EQ(right->Positions(), (std::vector<double>{0, 10, 40, 70, 100}));
}

TEST_F(SliceLines, ControlSnapsTheLineToThePatternsPoints) {
  auto set = Lines({0, 40, 100});
  set->BeginDrag(dc_);
  set->SelectLine(dc_, 1);
  // Near the bottom edge's middle (50, 0): the line jumps there.
  EXPECT_TRUE(set->DragLine(point2d(49.5, 0.5), 9.5, kControl, dc_));
  EXPECT_EQ(set->Position(1), 50);
  // The same snap point again: nothing moves.
  EXPECT_TRUE(set->DragLine(point2d(49.6, 0.4), 0.1, kControl, dc_));
  EXPECT_EQ(set->Position(1), 50);
  // Control let go: the line follows the mouse from the snap point.
  EXPECT_TRUE(set->DragLine(point2d(52, 5), 2.4, 0, dc_));
  EXPECT_EQ(set->Position(1), 52);
}

TEST_F(SliceLines, DrawingALineTwiceTakesItAway) {
  auto set = Lines({0, 50, 100}, {1, 0, 1});
  rec_.Clear();
  set->DrawAll(dc_);
  const auto lines = rec_.Find(DCOp::LineTo);
  ASSERT_FALSE(lines.empty());
  for (const DCRecord* r : lines) EXPECT_EQ(r->state.rop, R2_XORPEN);
  rec_.Clear();
  set->ChangeLock(dc_, 1, true);
  // Erased in the free colour, drawn in the locked one with its padlock.
  EXPECT_GT(rec_.Count(DCOp::Polyline), 0);
}

}  // namespace

}  // namespace test_slicelines
