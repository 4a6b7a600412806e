// The contact search and the table clamp: the indexed search against the rule as
// stated on random tables, and the clamp's edges and bump lines.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "app/marker/markerids.h"
#include "app/marker/nestcontact.h"
#include "app/marker/nestmovetask.h"
#include "app/marker/tests/markerfixture.h"

namespace test_nestcontact {

using namespace markertest;

namespace {

// A star of k points about the origin, radii between r0 and r1: a simple polygon,
// counter-clockwise.
EPattern* Star(std::mt19937& rng, int k, double r0, double r1) {
  std::uniform_real_distribution<double> radius(r0, r1);
  std::vector<point2d> pts;
  for (int i = 0; i < k; ++i) {
    // Each point has its own direction, in even steps around the origin, and only its distance is
    // random. That keeps the edges from crossing, however deep the notches get.
    const double a = 2 * M_PI * i / k;
    const double r = radius(rng);
    pts.emplace_back(r * std::cos(a), r * std::sin(a));
  }
  return PolyPattern(pts);
}

class ContactOracle : public MarkerTest {
 protected:
  // n copies of a few star patterns scattered over a 100 x 60 area of the table.
  void Scatter(std::mt19937& rng, int n, int points) {
    // The shapes and places come from rng alone, so an engine with the same seed builds the same
    // table again, which the task test depends on. The y range is negative because the table
    // extends downward from its top edge at 0.
    std::vector<EPattern*> shapes;
    for (int i = 0; i < 6; ++i) shapes.push_back(Add(Star(rng, points, 0.8, 2.5)));
    std::uniform_real_distribution<double> x(3, 100), y(-57, -3), turn(0, 2 * M_PI);
    std::uniform_int_distribution<int> pick(0, static_cast<int>(shapes.size()) - 1);
    for (int i = 0; i < n; ++i) Place(shapes[pick(rng)], {x(rng), y(rng)}, false, turn(rng));
  }
  // The copies in list order, so that one index means the same copy in two tables built alike.
  std::vector<Copy*> Copies() const {
    std::vector<Copy*> v;
    for (POSITION pos = table_.GetCopyList().GetHeadPosition(); pos;) v.push_back(table_.GetCopyList().GetNextCopy(pos));
    return v;
  }
};

// Each trial gives one random step to both searches. They must return the same outcome and leave
// the same step, compared exactly and not within a tolerance.
TEST_F(ContactOracle, TheIndexedSearchFindsExactlyWhatTheRuleFinds) {
  std::mt19937 rng(20240519);
  Scatter(rng, 300, 24);
  std::vector<Copy*> all = Copies();
  std::uniform_int_distribution<size_t> which(0, all.size() - 1);
  std::uniform_real_distribution<double> dir(0, 2 * M_PI), len(0.01, 40.0), pow10(-3, 1);
  int limited = 0, blocked = 0;
  for (int trial = 0; trial < 600; ++trial) {
    Copy* moving = all[which(rng)];
    // The moving copy is left out of its own obstacles, since it would otherwise be in contact
    // with itself from the start.
    std::vector<Copy*> others;
    for (Copy* c : all)
      if (c != moving) others.push_back(c);
    const NestContactIndex index(others);
    // Spacings from a thousandth to 10 inches, steps short and long.
    const double s = std::pow(10.0, pow10(rng)) * 0.25;
    // Every third trial takes a step of up to 40, the others a twentieth of that, up to 2. Short
    // steps test contacts close by, long ones the reach of the index.
    const double a = dir(rng), L = trial % 3 == 0 ? len(rng) : len(rng) / 20;
    const double rm = moving->GetPattern()->GetRadius();
    const point2d at = moving->GetPosition();
    // Tells whether another copy matters for a step of length l: the gap between the two bounding
    // circles, less l, must be under 2 * s. With radii of 2, centres 10 apart and l = 4 the rest
    // is 2, so the copy counts only if s is above 1.
    auto near = [&](const Copy* o, double l) {
      return at.DistanceTo(o->GetPosition()) - rm - o->GetPattern()->GetRadius() - l < 2 * s;
    };
    NestStep literal;
    // The vector, its length and its direction are set together and must describe the same step.
    literal.d = point2d(L * std::cos(a), L * std::sin(a));
    literal.L = L;
    literal.dir = angle(literal.d.x, literal.d.y);
    // Copied before the first search runs, because both searches shorten the step they are given
    // in place.
    NestStep indexed = literal;
    const CPoly& outline = moving->GetOutline().GetCPoly();
    const int want = LimitByContactsLiteral(outline, at, s, literal, others, near);
    // The reach is the near rule rearranged for the full step: a copy passes near exactly when its
    // circle comes closer to the moving centre than rm + L + 2 * s. A smaller reach could lose
    // copies that the literal search still sees.
    const int got = LimitByContacts(outline, at, s, indexed, index, rm + L + 2 * s, near);
    ASSERT_EQ(got, want) << "trial " << trial;
    ASSERT_EQ(indexed.d.x, literal.d.x) << "trial " << trial;
    ASSERT_EQ(indexed.d.y, literal.d.y) << "trial " << trial;
    ASSERT_EQ(indexed.L, literal.L) << "trial " << trial;
    limited += want == NEST_LIMITED;
    blocked += want == NEST_BLOCKED;
  }
  // The trials meet every outcome often enough to mean something.
  EXPECT_GT(limited, 50);
  EXPECT_GT(blocked, 20);
}

TEST_F(ContactOracle, TasksGiveTheSameLayoutWithEitherSearch) {
  // The same pushes and drags on two builds of one random table, the tasks of one on
  // the index and of the other on the rule as stated, give the same positions to the
  // last bit.
  for (int round = 0; round < 2; ++round) {
    std::vector<point2d> after[2];
    int moved = 0;
    // Pass 0 uses the index and pass 1 the literal rule, and the flag also picks the slot of
    // after.
    for (int literal = 0; literal < 2; ++literal) {
      // Both engines are seeded anew in each pass, so the two passes get the same table and the
      // same sequence of pushes and drags.
      std::mt19937 rng(7 + round);
      Scatter(rng, 120, 30);
      std::vector<Copy*> all = Copies();
      std::vector<point2d> start;
      for (Copy* c : all) start.push_back(c->GetPosition());
      std::mt19937 pick(99 + round);
      for (int step = 0; step < 8; ++step) {
        // The three draws may name one copy more than once, which just makes the selection
        // smaller. Draws inside braces are made from left to right, so both passes select alike.
        SelectOnly({all[pick() % all.size()], all[pick() % all.size()], all[pick() % all.size()]});
        auto* push = new CArrowNestTask(dc_.get(), &material_, &table_.GetCopyList(), false,
                                        static_cast<int>(pick() % 4), 60.0, 144.0, &table_);
        // The search has to be chosen before the task runs on the next line.
        push->UseLiteralSearch(literal != 0);
        RunOnce(push, {50, -30});
        Copy* dragged = all[pick() % all.size()];
        SelectOnly({dragged});
        auto* drag = new CNestMoveTask(dc_.get(), &material_, &table_.GetCopyList(), 0, ID_NESTLE, 60.0, 144.0,
                                       &table_, nullptr, false, false);
        drag->UseLiteralSearch(literal != 0);
        const point2d p = dragged->GetPosition();
        // Offsets in tenths from -10.0 to 9.9 each way.
        const double dx = static_cast<double>(pick() % 200) / 10 - 10, dy = static_cast<double>(pick() % 200) / 10 - 10;
        Drag(drag, {p, p + point2d(0.1, 0), p + point2d(dx / 2, dy / 2), p + point2d(dx, dy)});
      }
      for (size_t i = 0; i < all.size(); ++i) {
        after[literal].push_back(all[i]->GetPosition());
        // Counted over both passes, so a copy that moved in both adds two to the total checked
        // below.
        moved += all[i]->GetPosition() != start[i];
      }
      // The manager is replaced first, since its tasks were given the copy list and the table. The
      // copies go next and the patterns last, because copies refer to their patterns.
      mgr_ = std::make_unique<CTaskManager>();
      table_.DestroyAll();
      patterns_.DestroyAll();
    }
    ASSERT_EQ(after[0].size(), after[1].size());
    for (size_t i = 0; i < after[0].size(); ++i) {
      EXPECT_EQ(after[0][i].x, after[1][i].x) << i;
      EXPECT_EQ(after[0][i].y, after[1][i].y) << i;
    }
    EXPECT_GT(moved, 10);
  }
}

// The clamp

struct ClampCase {
  // A requested step d, the box of the moving copy before the step, and the step that should
  // remain. The name becomes part of the test's name, so it must be unique and hold only letters,
  // digits or underscores.
  const char* name;
  point2d d;
  point2d boxMin, boxMax;
  point2d want;
};

class Clamp : public ::testing::TestWithParam<ClampCase> {};

TEST_P(Clamp, KeepsTheBoxInsideTheClearances) {
  const ClampCase& c = GetParam();
  NestStep step;
  step.d = c.d;
  // A clearance of 0.5 on a table 144 long and 60 wide leaves x from 0.5 to 143.5 and y from -0.5
  // to -59.5. No table is passed, so bump lines play no part.
  const NestTableLimits limits{144.0, 60.0, 0.5, nullptr, 0.0};
  const bool moves = ClampToTable(step, c.boxMin, c.boxMax, limits);
  // The clamp returns false exactly when nothing is left of the step. The test never fills in L,
  // so the length checked below has to come from the clamp.
  EXPECT_EQ(moves, !c.want.IsNull());
  EXPECT_NEAR(step.d.x, c.want.x, 1e-12);
  EXPECT_NEAR(step.d.y, c.want.y, 1e-12);
  EXPECT_NEAR(step.L, std::hypot(c.want.x, c.want.y), 1e-12);
}

// In toTheEnd the box's right side at 12 may go to 143.5, so 200 becomes 131.5. In toTheBottom its
// low side at -20 may go to -59.5, so -50 becomes -39.5. In atTheEdge the left side already stands
// at 0.5 and the step vanishes.
INSTANTIATE_TEST_SUITE_P(
    Edges, Clamp,
    ::testing::Values(ClampCase{"free", {3, -2}, {10, -20}, {12, -18}, {3, -2}},
                      ClampCase{"toTheEnd", {200, 0}, {10, -20}, {12, -18}, {144 - 0.5 - 12, 0}},
                      ClampCase{"toTheStart", {-200, 0}, {10, -20}, {12, -18}, {-(10 - 0.5), 0}},
                      ClampCase{"toTheTop", {0, 50}, {10, -20}, {12, -18}, {0, 18 - 0.5}},
                      ClampCase{"toTheBottom", {0, -50}, {10, -20}, {12, -18}, {0, -(60 - 0.5 - 20)}},
                      // A copy above the top edge comes back down to the clearance.
                      ClampCase{"aboveTheTop", {0, 5}, {10, -1}, {12, 1}, {0, -1.5}},
                      ClampCase{"atTheEdge", {-5, 0}, {0.5, -20}, {2.5, -18}, {0, 0}}),
    [](const ::testing::TestParamInfo<ClampCase>& i) { return std::string(i.param.name); });

TEST_F(MarkerTest, TheBumpLineStopIsTheNearestLineAtTheCursorsLeftInAnyOrder) {
  point2d unused;
  table_.CompileStats();
  // The lines go in out of order on purpose. A new line is the selected one and moves by a
  // distance, not to a place, so its present position is subtracted from x.
  for (double x : {40.0, 12.0, 30.0, 20.0}) {
    table_.InsertBumpLine(*dc_);
    table_.MoveBumpLine(unused, x - table_.GetBumpLine(table_.GetSelectedBumpLine()), 0, *dc_);
  }
  // The stop is the rightmost line no further than 4 past the cursor. For 22 that reaches 26,
  // which takes in 12 and 20 but not 30.
  EXPECT_EQ(BumpLineStop(table_, 22), 20.0);
  EXPECT_EQ(BumpLineStop(table_, 33), 30.0);
  // Within 4 inches right of the cursor still counts.
  EXPECT_EQ(BumpLineStop(table_, 27), 30.0);
  EXPECT_EQ(BumpLineStop(table_, 100), 40.0);
  // From 9 the reach is 13 and takes in the line at 12. From 7 it is 11, no line qualifies, and
  // the stop falls back to the table's start at 0.
  EXPECT_EQ(BumpLineStop(table_, 9), 12.0);
  EXPECT_EQ(BumpLineStop(table_, 7), 0.0);
}

}  // namespace

}  // namespace test_nestcontact
