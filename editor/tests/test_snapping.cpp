#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "editor/edittask.h"
#include "editor/edittaskmanager.h"
#include "editor/tests/editorsupport.h"
#include "entities/earc.h"
#include "entities/eline.h"
#include "entities/epoly.h"
#include "model/guide.h"
#include "platform/vkeys.h"

namespace test_snapping {
namespace {

using editortest::MoveProbe;
using editortest::Near;

// A probe task over the fixture's pattern whose current point is set directly.
class Snapping : public editortest::EditorTest {
 protected:
  void TearDown() override {
    EditTaskManager::SnapType = EditTask::SNAP_ALL;
    editortest::EditorTest::TearDown();
  }
  // A started probe (something must be selected) searched at p.
  MoveProbe& SearchAt(const point2d& p) {
    if (!probe_) {
      probe_ = new MoveProbe(dc_.get(), 0, &pattern_);
      Press(probe_, p);
    }
    probe_->m_CurPt = p;
    probe_->FindBestSnapTo();
    return *probe_;
  }
  // What the task moves: selected and current, far from the points searched, so
  // that its own points (left out of the search) do not matter.
  void Grip() {
    entity* e = Add(new ELine(point2d(50.0, 50.0), point2d(51.0, 50.0)), true);
    pattern_.SetCurEnt(e);
  }
  MoveProbe* probe_ = nullptr;  // owned by the manager once pressed
};

TEST_F(Snapping, OfTwoPointsAtOneDistanceTheEarlierElementWins) {
  // Both start points lie 0.1 inch from the mouse; the second element comes later.
  Grip();
  Add(new ELine(point2d(1.0, 0.1), point2d(3.0, 3.0)));
  Add(new ELine(point2d(1.0, -0.1), point2d(3.0, -3.0)));
  MoveProbe& t = SearchAt(point2d(1.0, 0.0));
  ASSERT_TRUE(t.IsSnapped());
  EXPECT_TRUE(Near(t.GetSnapPt(), point2d(1.0, 0.1)));
  EXPECT_EQ(t.GetSnapKind(), EditTask::SNAP_START);
}

TEST_F(Snapping, OfTwoPointsOfOneElementAtOneDistanceTheLowerIndexWins) {
  // A polyline whose first and last vertices lie equally far from the mouse.
  CPoly pts;
  pts.Add(point2d(0.0, 0.1));
  pts.Add(point2d(5.0, 5.0));
  pts.Add(point2d(0.0, -0.1));
  Grip();
  Add(new EPoly(pts));
  MoveProbe& t = SearchAt(point2d(0.0, 0.0));
  ASSERT_TRUE(t.IsSnapped());
  EXPECT_TRUE(Near(t.GetSnapPt(), point2d(0.0, 0.1)));
}

TEST_F(Snapping, TheNearerPointWinsWhateverItsPlace) {
  Grip();
  Add(new ELine(point2d(0.0, 0.15), point2d(4.0, 4.0)));
  Add(new ELine(point2d(0.0, -0.05), point2d(4.0, -4.0)));
  MoveProbe& t = SearchAt(point2d(0.0, 0.0));
  EXPECT_TRUE(Near(t.GetSnapPt(), point2d(0.0, -0.05)));
}

TEST_F(Snapping, TheWindowIsTheSnapDistanceInDevicePixels) {
  // 20 pixels at 100 an inch: 0.19 inch snaps, 0.21 does not, at any distance squared.
  Grip();
  Add(new ELine(point2d(0.0, 0.0), point2d(9.0, 9.0)));
  EXPECT_TRUE(SearchAt(point2d(0.19, 0.0)).IsSnapped());
  EXPECT_FALSE(SearchAt(point2d(0.21, 0.0)).IsSnapped());
  EXPECT_TRUE(Near(probe_->GetSnapPt(), point2d(0.21, 0.0)));
  EXPECT_EQ(probe_->GetSnapKind(), 0u);
}

TEST_F(Snapping, AnElementPointOutsideTheWindowLeavesAPerpendicularFootInside) {
  // The current line's end is dragged: the foot of the perpendicular from its start
  // onto the other line lies at (2, 0); that line's own points are 1 inch away or more.
  entity* cur = Add(new ELine(point2d(0.0, 0.0), point2d(4.0, 0.0)), true);
  cur->SetHitCode(1);
  pattern_.SetCurEnt(cur);
  Add(new ELine(point2d(2.0, -1.0), point2d(2.0, 5.0)));
  MoveProbe& t = SearchAt(point2d(2.05, 0.02));
  ASSERT_TRUE(t.IsSnapped());
  EXPECT_EQ(t.GetSnapKind(), EditTask::SNAP_PERPENDICULAR);
  EXPECT_TRUE(Near(t.GetSnapPt(), point2d(2.0, 0.0)));
  // Nearer to the other line's start than the window, the element point comes first.
  t.m_CurPt = point2d(2.05, -0.95);
  t.FindBestSnapTo();
  EXPECT_EQ(t.GetSnapKind(), EditTask::SNAP_START);
}

TEST_F(Snapping, TheGuideBitAloneFindsNoGuidePoint) {
  Grip();
  EditTaskManager::Guides.Add(new PtGuide(point2d(0.0, 0.0)));
  EditTaskManager::Guides.Add(new PtGuide(point2d(1.0, 1.0)));
  struct Case {
    unsigned mask;
    point2d mouse;
    bool snaps;
    unsigned kind;
    point2d at;
  } cases[] = {
      {32, {0.05, 0.05}, false, 0, {}},
      {8, {0.05, 0.05}, false, 0, {}},                 // guide points need bit 32
      {32 | 8, {0.05, 0.05}, true, 8, {0.0, 0.0}},      // the guide's own point
      {32 | 16, {1.05, 0.05}, true, 16, {1.0, 0.0}},    // two guides crossing
      {32 | 2, {0.5, 0.05}, true, 32, {0.5, 0.0}},      // the nearest point on a guide
      {32 | 16, {0.5, 0.05}, false, 0, {}},             // no crossing there
  };
  for (const Case& c : cases) {
    EditTaskManager::SnapType = c.mask;
    MoveProbe& t = SearchAt(c.mouse);
    EXPECT_EQ(t.IsSnapped(), c.snaps) << c.mask;
    if (!c.snaps) continue;
    EXPECT_EQ(t.GetSnapKind(), c.kind) << c.mask;
    EXPECT_TRUE(Near(t.GetSnapPt(), c.at)) << c.mask;
  }
}

TEST_F(Snapping, TheMaskChoosesTheElementPointsAndNoneSnapsNothing) {
  Grip();
  Add(new ELine(point2d(0.0, 0.0), point2d(1.0, 0.0)));  // start, end, centre (0.5, 0)
  struct Case {
    unsigned mask;
    point2d mouse;
    bool snaps;
    point2d at;
  } cases[] = {
      {EditTask::SNAP_ALL, {0.45, 0.0}, true, {0.5, 0.0}},
      {EditTask::SNAP_END, {0.9, 0.0}, true, {1.0, 0.0}},
      {EditTask::SNAP_END, {0.05, 0.0}, false, {}},
      {EditTask::SNAP_START, {0.05, 0.0}, true, {0.0, 0.0}},
      {0, {0.0, 0.0}, false, {}},
  };
  for (const Case& c : cases) {
    EditTaskManager::SnapType = c.mask;
    MoveProbe& t = SearchAt(c.mouse);
    EXPECT_EQ(t.IsSnapped(), c.snaps) << c.mask;
    if (c.snaps) {
      EXPECT_TRUE(Near(t.GetSnapPt(), c.at)) << c.mask;
    }
  }
}

TEST_F(Snapping, EveryStageRunsWithTheDefaultMask) {
  entity* cur = Add(new ELine(point2d(0.0, 0.0), point2d(4.0, 0.0)), true);
  cur->SetHitCode(1);
  pattern_.SetCurEnt(cur);
  Add(new ELine(point2d(2.0, -1.0), point2d(2.0, 5.0)));
  EditTaskManager::Guides.Add(new PtGuide(point2d(-5.0, -5.0)));
  EditTaskManager::Guides.Add(new PtGuide(point2d(-3.0, -3.0)));
  struct Case {
    point2d mouse;
    unsigned kind;
  } cases[] = {
      {{2.0, -0.95}, EditTask::SNAP_START},
      {{2.05, 0.0}, EditTask::SNAP_PERPENDICULAR},
      {{-5.05, -5.05}, EditTask::SNAP_CENTER},
      {{-5.05, -3.05}, EditTask::SNAP_INTERSECT},  // the two guides cross at (-5, -3)
      {{-5.0, -4.0}, EditTask::SNAP_GUIDES},
  };
  for (const Case& c : cases) {
    MoveProbe& t = SearchAt(c.mouse);
    EXPECT_TRUE(t.IsSnapped());
    EXPECT_EQ(t.GetSnapKind(), c.kind);
  }
}

TEST_F(Snapping, TheMovingElementsAreLeftOutWhileAnElementIsCurrent) {
  // Selected and current: the line's own end under the mouse does not count.
  entity* line = Add(new ELine(point2d(0.0, 0.0), point2d(1.0, 0.0)), true);
  pattern_.SetCurEnt(line);
  EXPECT_FALSE(SearchAt(point2d(1.0, 0.05)).IsSnapped());
}

// A task that works on the selection without a current element, as frame-selected
// work does.
class SelectionProbe : public MoveProbe {
 public:
  using MoveProbe::MoveProbe;
  void InitTask() override { m_pCurEnt = nullptr; }
};

TEST_F(Snapping, MovingElementsAreReadAsTheyAreWhenNoElementIsCurrent) {
  entity* line = Add(new ELine(point2d(0.0, 0.0), point2d(1.0, 0.0)), true);
  auto* t = new SelectionProbe(dc_.get(), 0, &pattern_);
  Press(t, point2d(5.0, 5.0));
  ASSERT_EQ(t->GetCurEnt(), nullptr);
  t->m_CurPt = point2d(3.0, 0.05);
  t->FindBestSnapTo();
  EXPECT_FALSE(t->IsSnapped());
  point2d by(2.0, 0.0);
  line->Move(by, 0x100);
  t->FindBestSnapTo();
  ASSERT_TRUE(t->IsSnapped());
  EXPECT_TRUE(Near(t->GetSnapPt(), point2d(3.0, 0.0)));
}

TEST_F(Snapping, TheSetsAreReadOnceForATaskUntilTheyAreMarkedChanged) {
  Grip();
  MoveProbe& t = SearchAt(point2d(0.0, 0.05));
  EXPECT_FALSE(t.IsSnapped());
  Add(new ELine(point2d(0.0, 0.0), point2d(-3.0, -3.0)));
  t.FindBestSnapTo();
  EXPECT_FALSE(t.IsSnapped());
  t.SnapPtsChanged();
  t.FindBestSnapTo();
  EXPECT_TRUE(t.IsSnapped());
}

TEST_F(Snapping, GuidesCrossingElementsAreFoundWhereverTheyCross) {
  // Each guide is asked for the crossings of every element; the guides' box test may
  // leave only elements out that give none.
  std::mt19937 rng(77);
  for (int round = 0; round < 4; ++round) {
    mgr_->EndTask();  // the last round's probe, before its elements go
    probe_ = nullptr;
    List().DestroyAll();
    EditTaskManager::Guides.DestroyAll();
    editortest::RandomPattern(pattern_, rng, 80, 12.0);
    editortest::RandomGuides(EditTaskManager::Guides, rng, 6, 12.0);
    Grip();
    SearchAt(point2d(0.0, 0.0));
    CPoly all;
    for (int i = 0; i < EditTaskManager::Guides.GetSize(); ++i)
      for (entity* e : editortest::Elements(List())) {
        CPoly one;
        EditTaskManager::Guides.GetGuide(i)->ISectGuideEnt(e, one);
        for (int k = 0; k < one.GetSize(); ++k) all.Add(one[k]);
      }
    ASSERT_GT(all.GetSize(), 10) << round;
    ASSERT_EQ(EditTask::GuideEntPts.GetSize(), all.GetSize()) << round;
    for (int k = 0; k < all.GetSize(); ++k) ASSERT_EQ(EditTask::GuideEntPts[k], all[k]) << round << " " << k;
  }
}

// The index against the search over every element, on random patterns and guides.
TEST_F(Snapping, TheIndexFindsWhatTheScanOfEveryElementFinds) {
  std::mt19937 rng(4242);
  std::uniform_real_distribution<double> at(-6.0, 6.0);
  for (int round = 0; round < 6; ++round) {
    List().DestroyAll();
    EditTaskManager::Guides.DestroyAll();
    editortest::RandomPattern(pattern_, rng, 120, 10.0);
    editortest::RandomGuides(EditTaskManager::Guides, rng, 4, 10.0);
    Add(new ELine(point2d(0.0, 0.0), point2d(0.5, 0.5)), true);
    pattern_.SetCurEnt(round % 2 ? At(Count() - 1) : nullptr);
    const unsigned masks[] = {EditTask::SNAP_ALL, 2 | 4, 1 | 32 | 64, 8 | 16 | 32 | 128 | 256};
    EditTaskManager::SnapType = masks[round % 4];
    auto* fast = new MoveProbe(dc_.get(), 0, &pattern_);
    Press(fast, point2d(0.0, 0.0));
    auto* slow = new MoveProbe(dc_.get(), 0, &pattern_);
    slow->UseLiteralSnapSearch(true);
    CPoint origin;
    slow->Begin(origin);
    std::vector<point2d> mice;
    for (int i = 0; i < 300; ++i) mice.emplace_back(at(rng), at(rng));
    struct Found {
      bool snapped;
      unsigned kind;
      point2d at;
    };
    std::vector<Found> indexed, literal;
    for (const point2d& p : mice) {
      fast->m_CurPt = p;
      fast->FindBestSnapTo();
      indexed.push_back({fast->IsSnapped(), fast->GetSnapKind(), fast->GetSnapPt()});
    }
    for (const point2d& p : mice) {
      slow->m_CurPt = p;
      slow->FindBestSnapTo();
      literal.push_back({slow->IsSnapped(), slow->GetSnapKind(), slow->GetSnapPt()});
    }
    int snapped = 0;
    for (std::size_t i = 0; i < mice.size(); ++i) {
      ASSERT_EQ(indexed[i].snapped, literal[i].snapped) << round << " " << i;
      ASSERT_EQ(indexed[i].kind, literal[i].kind) << round << " " << i;
      ASSERT_EQ(indexed[i].at.x, literal[i].at.x) << round << " " << i;
      ASSERT_EQ(indexed[i].at.y, literal[i].at.y) << round << " " << i;
      snapped += indexed[i].snapped;
    }
    EXPECT_GT(snapped, 10) << "the mouse points must reach the elements";
    delete slow;
    mgr_->EndTask();
  }
}

}  // namespace
}  // namespace test_snapping
