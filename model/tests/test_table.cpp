/*
 * Lays out copies of small polygon patterns on a marker table and checks what the table reports
 * about them: settings, bounds, overlaps, efficiency, selection, bump lines, drawing and stored
 * records. Patterns go into the fixture's list, which frees them, while copies are placed on
 * tables and show up both in the table's list and in their pattern's list and count. The table
 * size and material width are static, so the fixture loads them from a fresh in-memory profile
 * before a test and resets them afterwards. Most expected values are worked out by hand from the
 * box of a placed copy, with x running along the table from 0 and y running down from 0 to -60.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <random>
#include <vector>

#include "entities/eline.h"
#include "entities/entitylist.h"
#include "geometry/colordc.h"
#include "geometry/geomdefs.h"
#include "geometry/tfm2d.h"
#include "model/copy.h"
#include "model/epattern.h"
#include "model/material.h"
#include "model/pattask.h"
#include "model/patternlist.h"
#include "model/table.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "platform/recorddc.h"
#include "platform/settings.h"

namespace test_table {
namespace {

// A closed piece of straight lines through the points (counter-clockwise) without
// seams: its perimeter is exactly that polygon, its origin (0, 0).
EPattern* PolyPattern(std::initializer_list<point2d> pts) {
  const std::vector<point2d> v(pts);
  CEntityList list;
  // The modulo joins the last point back to the first, so four points give four lines and the
  // caller doesn't repeat the starting point.
  for (size_t i = 0; i < v.size(); ++i) list.AddTail(new ELine(v[i], v[(i + 1) % v.size()]));
  auto* p = new EPattern(list);
  p->SetClosed(true);
  p->MakePerim();
  return p;
}

// w x h, centred on its origin.
EPattern* RectPattern(double w, double h) {
  return PolyPattern({{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}});
}

// Builds a copy, adds it to the table and returns it so that a test can change it further. The
// table's destructor or DestroyAll disposes of it, so the pointer is good only while the table
// still holds the copy.
Copy* Place(CTable& table, EPattern* pattern, point2d at, double rads = 0.0, bool hflip = false,
            bool vflip = false, int group = 0) {
  auto* c = new Copy(at, angle(rads), pattern, false);
  c->SetHFlip(hflip);
  c->SetVFlip(vflip);
  c->SetGroup(group);
  // Runs once rotation, flips and group are set and before the table gets the copy, so that the
  // data derived from the placement, such as the box, matches it.
  c->UpdateData();
  table.AddCopy(c);
  return c;
}

// Device units of 10 per inch, y down.
tfm2d View() {
  // The negative y scale turns table y, which is 0 or below, into positive device units: (5.2,
  // -5.2) becomes (52, 52), and the bottom edge at -60 becomes 600.
  tfm2d t(0.0, 0.0, 0.0, 10.0, -10.0);
  t.InvTfm();
  return t;
}

// Returns a snapshot in list order, which the tests use to address copies by index. It isn't
// updated when copies are added to or deleted from the table afterwards.
std::vector<Copy*> Copies(const CTable& t) {
  std::vector<Copy*> v;
  for (POSITION pos = t.GetCopyList().GetHeadPosition(); pos;) v.push_back(t.GetCopyList().GetNextCopy(pos));
  return v;
}

// Every test has a fresh profile, a 60-inch material, and patterns that outlive the
// tables (tables are declared after the fixture's members, so they go first).
class TableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The profile has to be in place before ReadTableSize, which fills the static table size from
    // it.
    SetProfile(profile_);
    CTable::ReadTableSize();
    savedWidth_ = CTable::MaterialWidth;
    CTable::MaterialWidth = 60.0;
  }
  void TearDown() override {
    CTable::MaterialWidth = savedWidth_;
    // An empty profile followed by a new read puts the static table size back to its defaults, so
    // keys written by one test don't reach the next.
    SetProfile(std::make_shared<MemorySettings>());
    CTable::ReadTableSize();
  }
  // Hands the pattern to the fixture and returns it for use in the same expression. The order of
  // the calls fixes the index under which a stored copy names its pattern.
  EPattern* Add(EPattern* p) {
    patterns_.AddTail(p);
    return p;
  }
  void Set(const char* section, const char* key, const char* value) {
    profile_->WriteString(section, key, value);
  }

  std::shared_ptr<MemorySettings> profile_ = std::make_shared<MemorySettings>();
  double savedWidth_ = 0.0;
  struct OwnedPatterns : PatternList {
    ~OwnedPatterns() override { DestroyAll(); }
  } patterns_;
};

// Settings

TEST_F(TableTest, TableSizeIsReadByEveryTableAndHeldToItsMinimum) {
  // Constructing a table is enough to load the static size, here the defaults since the profile is
  // still empty.
  CTable fresh;
  EXPECT_EQ(CTable::TableLength, 144.0);
  EXPECT_EQ(CTable::TableWidth, 60.0);
  // The length has a floor of 36 and the width one of 24, so "30" gives 36 by 30. Text that is no
  // finite number ends at the floors, not at the defaults of 144 and 60.
  const struct {
    const char* text;
    double length;
    double width;
  } cases[] = {
      {"30", 36, 30}, {"36", 36, 36}, {"36.5", 36.5, 36.5}, {"24", 36, 24}, {"abc", 36, 24},
      {"nan", 36, 24}, {"inf", 36, 24}, {"200", 200, 200},
  };
  for (const auto& c : cases) {
    Set("Plotter", "working length", c.text);
    Set("Plotter", "table width", c.text);
    CTable t;
    EXPECT_EQ(CTable::TableLength, c.length) << c.text;
    EXPECT_EQ(CTable::TableWidth, c.width) << c.text;
  }
  // Tables made by copying and loading read it too.
  Set("Plotter", "working length", "100");
  CTable copy(&fresh);
  EXPECT_EQ(CTable::TableLength, 100.0);
}

TEST_F(TableTest, NestingSettingsAreHeldToTheirLimits) {
  CTable::NestingSettings s = CTable::ReadNestingSettings();
  EXPECT_EQ(s.edgeSpacing, 0.5);
  EXPECT_EQ(s.interCopySpacing, 0.25);
  EXPECT_TRUE(s.checkEdgeSpace);
  // Values are held between 0.001 and 10. Text and nan fall to the lower limit, while inf goes to
  // the upper one, unlike the table size, where inf gives the minimum.
  const struct {
    const char* text;
    double value;
  } cases[] = {{"0", 0.001}, {"-2", 0.001}, {"abc", 0.001}, {"nan", 0.001}, {"0.3", 0.3},
               {"9.99", 9.99}, {"10", 10}, {"25", 10}, {"inf", 10}, {"-inf", 0.001}};
  for (const auto& c : cases) {
    Set("Nesting", "edge spacing", c.text);
    Set("Nesting", "inter-copy spacing", c.text);
    s = CTable::ReadNestingSettings();
    EXPECT_EQ(s.edgeSpacing, c.value) << c.text;
    EXPECT_EQ(s.interCopySpacing, c.value) << c.text;
  }
  Set("Nesting", "check edge space for oob", "0");
  EXPECT_FALSE(CTable::ReadNestingSettings().checkEdgeSpace);
}

// Bounds: a 2 x 2 copy with its box from (minX, minY) to (minX + 2, minY + 2).
TEST_F(TableTest, BoundsFollowTheEdgeSpacingRule) {
  EPattern* p = Add(RectPattern(2, 2));
  const struct {
    double minX, minY;
    bool edgeCheck;
    bool out;
  } cases[] = {
      // edge spacing 0.5 applied: min.x >= 0.5, min.y >= -59.5, max.y <= -0.5, max.x <= 144
      {0.5, -30, true, false},
      {0.45, -30, true, true},  // the table's check has no tolerance at the edges
      {0.35, -30, true, true},
      {5, -59.5, true, false},
      {5, -59.51, true, true},
      {5, -2.5, true, false},  // max.y = -0.5
      {5, -2.45, true, true},
      {142, -30, true, false},  // max.x = 144: no spacing at the table's end
      {142.01, -30, true, true},
      // without the edge check: min.x >= 0, min.y >= -60, max.y <= 0, max.x <= 144
      {0, -60, false, false},
      {0.35, -30, false, false},
      {-0.01, -30, false, true},
      {5, -60.01, false, true},
      {5, -2, false, false},
      {5, -1.99, false, true},
      {142.5, -30, false, true},
  };
  tfm2d view = View();
  for (const auto& c : cases) {
    Set("Nesting", "check edge space for oob", c.edgeCheck ? "1" : "0");
    CTable t;
    // The pattern is centred on its origin, so adding 1 to both minima gives the position: a minX
    // of 0.45 means x = 1.45 and a box that starts 0.05 short of the edge spacing.
    Copy* copy = Place(t, p, point2d(c.minX + 1, c.minY + 1));
    // Set by hand to show that a run without the overlap check still clears an old overlap flag.
    copy->SetOverlap(true);
    // The first argument turns on the bounds check and the second the overlap check. With bounds
    // alone, the result is whether a copy lies outside.
    EXPECT_EQ(t.CheckErrors(1, 0, view), c.out) << c.minX << ", " << c.minY;
    EXPECT_EQ(copy->IsOutOfBounds(), c.out) << c.minX << ", " << c.minY;
    EXPECT_FALSE(copy->IsOverlapping());  // cleared
    // With both checks off the answer is false, and the out-of-bounds flag from the previous call
    // is cleared as well.
    EXPECT_FALSE(t.CheckErrors(0, 0, view));
    EXPECT_FALSE(copy->IsOutOfBounds());
  }
}

// Lives outside the test because the lambda installed as the cursor hook captures nothing and so
// can't reach a local vector.
std::vector<int> g_cursors;

TEST_F(TableTest, TheCheckShowsTheWaitCursorWhileItRuns) {
  EPattern* p = Add(RectPattern(2, 2));
  CTable t;
  Place(t, p, point2d(10, -30));
  tfm2d view = View();
  g_cursors.clear();
  const PatTask::CursorFn old = PatTask::SetCursorFn([](int c) { g_cursors.push_back(c); });
  t.CheckErrors(1, 1, view);
  // The former hook goes back before the expectation, so later tests don't write into g_cursors.
  PatTask::SetCursorFn(old);
  EXPECT_EQ(g_cursors, (std::vector<int>{PatTask::CURSOR_WAIT, PatTask::CURSOR_END_WAIT}));
}

TEST_F(TableTest, WithTheOverlapCheckTheResultIsTheOverlapAnswer) {
  EPattern* p = Add(RectPattern(2, 2));
  CTable t;
  Copy* a = Place(t, p, point2d(0, -30));  // out of bounds
  Copy* b = Place(t, p, point2d(10, -30));
  tfm2d view = View();
  // Copy a spans x from -1 to 1 and is flagged, yet the result is false because no copies overlap.
  // A caller that wants both answers has to look at the flags too.
  EXPECT_FALSE(t.CheckErrors(1, 1, view));
  EXPECT_TRUE(a->IsOutOfBounds());
  // Covers (9.5, -31.5) to (11.5, -29.5) and so shares a 1.5 x 1.5 area with b.
  Copy* c = Place(t, p, point2d(10.5, -30.5));
  EXPECT_TRUE(t.CheckErrors(1, 1, view));
  EXPECT_TRUE(b->IsOverlapping());
  EXPECT_TRUE(c->IsOverlapping());
  EXPECT_FALSE(a->IsOverlapping());
}

// Crossing outlines hold no vertex of each other and overlap all the same; copies laid
// edge to edge do not. Both checks and every zoom agree.
TEST_F(TableTest, CrossingCopiesOverlapAndCopiesEdgeToEdgeDoNot) {
  EPattern* bar = Add(RectPattern(8, 1));
  EPattern* post = Add(RectPattern(1, 8));
  CTable t;
  // Spans x 16 to 24 and y -20.5 to -19.5, while the post spans x 19.5 to 20.5 and y -24 to -16.
  // They cross in a 1 x 1 square that contains no corner of either.
  Copy* across = Place(t, bar, point2d(20, -20));
  Copy* down = Place(t, post, point2d(20, -20));
  Copy* beside = Place(t, bar, point2d(28, -20));  // edge to edge with across
  tfm2d view = View();
  // At half a device unit per inch the bar is thinner than one unit, so an answer that depended on
  // coordinates rounded to the device would differ from the one for view.
  tfm2d far(0.0, 0.0, 0.0, 0.5, -0.5);
  for (tfm2d* tfm : {&view, &far}) {
    for (bool everyPair : {false, true}) {
      // Cleared before each pass so that flags left by the other check or the other zoom can't
      // satisfy the expectations.
      for (Copy* c : Copies(t)) c->SetOverlap(false);
      EXPECT_TRUE(everyPair ? t.CheckOverlapAllPairs(0.25, *tfm) : t.CheckOverlap(0.25, *tfm));
      EXPECT_TRUE(across->IsOverlapping());
      EXPECT_TRUE(down->IsOverlapping());
      EXPECT_FALSE(beside->IsOverlapping());
    }
  }
}

// Overlaps: the sweep must give exactly the flags and answers of the all-pairs rule.
TEST_F(TableTest, OverlapSweepAgreesWithEveryPairOnRandomTables) {
  // The mix covers convex, concave and very thin outlines. The notch of the L and the pocket of
  // the U let bounding boxes overlap where the outlines don't.
  std::vector<EPattern*> kinds = {
      Add(RectPattern(4, 3)),
      Add(PolyPattern({{-2, -2}, {2, -2}, {2, -1}, {-1, -1}, {-1, 2}, {-2, 2}})),  // an L
      Add(PolyPattern({{-2, -1.5}, {2, -1.5}, {0, 2}})),
      Add(RectPattern(9, 0.4)),
      Add(PolyPattern({{-3, -3}, {3, -3}, {3, 3}, {2, 3}, {2, -2}, {-2, -2}, {-2, 3}, {-3, 3}})),  // a U
  };
  tfm2d view = View();
  tfm2d turned(0.3, 5.0, -7.0, 6.0, -6.0);
  int trials = 0, flaggedTotal = 0;
  // Fixed seeds let a failing layout be rebuilt from the seed in the message. The tables grow from
  // 250 copies for seed 1 to 400 for seed 4.
  for (unsigned seed : {1u, 2u, 3u, 4u}) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> x(0, 120), y(-60, 0), rot(0, 6.28318530718), unit(0, 1);
    CTable t;
    const int n = 200 + 50 * static_cast<int>(seed);
    for (int i = 0; i < n; ++i) {
      EPattern* k = kinds[static_cast<size_t>(i) % kinds.size()];
      point2d at(x(rng), y(rng));
      // The first such i is 5, so the table already holds a copy. The pattern kinds rotate with i,
      // which puts a different outline on the same position as its predecessor.
      if (i % 37 == 5) at = Copies(t).back()->GetPosition();  // exactly on another copy
      Place(t, k, at, rot(rng), unit(rng) < 0.3, unit(rng) < 0.3);
    }
    Place(t, nullptr, point2d(50, -30));  // a copy without a pattern has radius 0
    // The outer values are the limits that ReadNestingSettings allows for the inter-copy spacing.
    for (double spacing : {0.001, 0.25, 2.0, 10.0}) {
      for (tfm2d* tfm : {&view, &turned}) {
        std::vector<bool> fast, literal;
        for (Copy* c : Copies(t)) c->SetOverlap(false);
        const bool fastAny = t.CheckOverlap(spacing, *tfm);
        for (Copy* c : Copies(t)) fast.push_back(c->IsOverlapping());
        for (Copy* c : Copies(t)) c->SetOverlap(false);
        const bool literalAny = t.CheckOverlapAllPairs(spacing, *tfm);
        for (Copy* c : Copies(t)) literal.push_back(c->IsOverlapping());
        EXPECT_EQ(fastAny, literalAny) << "seed " << seed << " spacing " << spacing;
        EXPECT_EQ(fast, literal) << "seed " << seed << " spacing " << spacing;
        int flagged = 0;
        for (bool f : fast) flagged += f;
        // Two checks that flagged nothing, or everything, would also agree, so each run must have
        // both flagged and unflagged copies for the comparison to mean something.
        EXPECT_GT(flagged, 0);
        EXPECT_LT(flagged, n);
        flaggedTotal += flagged;
        ++trials;
      }
    }
  }
  // Four seeds, four spacings and two transforms make 32 runs.
  EXPECT_EQ(trials, 32);
  EXPECT_GT(flaggedTotal, 0);
}

TEST_F(TableTest, ProximityIsTheBoundingCirclesGrownByTheSpacing) {
  EPattern* p = Add(RectPattern(6, 8));  // radius 5
  CTable t;
  Copy* a = Place(t, p, point2d(10, -20));
  Copy* b = Place(t, p, point2d(21, -20));  // 11 apart: circles 1 apart
  // Each circle grows by the spacing. With 0.5 the radii sum to exactly the distance of 11, which
  // doesn't count as near; with 0.51 they sum to 11.02, which does. The order of the two copies
  // makes no difference.
  EXPECT_FALSE(CTable::ProxCheck(a, b, 0.5));
  EXPECT_TRUE(CTable::ProxCheck(a, b, 0.51));
  EXPECT_TRUE(CTable::ProxCheck(b, a, 0.51));
}

// A 10 x 2 piece whose reference point is a corner, and a copy turned round beside it:
// their positions lie 19 apart, their ends overlap by 1 x 1.
TEST_F(TableTest, CopiesOverlappingAtTheFarEndsOfTheirPatternsAreFound) {
  // Half the diagonal is about 5.1, while the positions of a and b lie about 19.2 apart. Circles
  // of that radius drawn around the positions would miss the pair, so proximity has to account for
  // where the outline lies relative to its reference point.
  EPattern* p = Add(PolyPattern({{0, 0}, {10, 0}, {10, 2}, {0, 2}}));
  CTable t;
  Copy* a = Place(t, p, point2d(0, 0));
  // The half turn makes it cover (9, 1) to (19, 3), and a covers (0, 0) to (10, 2), so they share
  // (9, 1) to (10, 2).
  Copy* b = Place(t, p, point2d(19, 3), M_PI);
  Copy* clear = Place(t, p, point2d(0, 5));  // 2 above b, 3 above a
  tfm2d view = View();
  EXPECT_TRUE(CTable::ProxCheck(a, b, 0.25));
  for (bool everyPair : {false, true}) {
    for (Copy* c : Copies(t)) c->SetOverlap(false);
    EXPECT_TRUE(everyPair ? t.CheckOverlapAllPairs(0.25, view) : t.CheckOverlap(0.25, view));
    EXPECT_TRUE(a->IsOverlapping()) << everyPair;
    EXPECT_TRUE(b->IsOverlapping()) << everyPair;
    EXPECT_FALSE(clear->IsOverlapping()) << everyPair;
  }
}

// Efficiency

class TableEfficiency : public TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    material_.m_Width = 60.0;
    piece_ = Add(RectPattern(10, 6));  // area 60
    a_ = Place(table_, piece_, point2d(6, -10));   // box (1, -13) - (11, -7)
    b_ = Place(table_, piece_, point2d(20, -50));  // box (15, -53) - (25, -47)
  }
  void TearDown() override {
    // The copies are destroyed here, ahead of the base TearDown, while the profile and the static
    // sizes they were placed under are still in force.
    table_.DestroyAll();
    TableTest::TearDown();
  }
  Material material_;
  EPattern* piece_ = nullptr;
  CTable table_;
  Copy* a_ = nullptr;
  Copy* b_ = nullptr;
};

TEST_F(TableEfficiency, UsedAreaOverLengthTimesWidth) {
  ASSERT_NEAR(piece_->GetStoredArea(), 60.0, 1e-9);
  // Starting at -1 shows that each output is really written, since no valid figure is negative.
  double eff = -1, used = -1, length = -1;
  table_.Efficiency(&material_, &eff, &used, &length, 0.5);
  EXPECT_NEAR(used, 120.0, 1e-9);
  // The length runs from x = 0 to the furthest right edge, not from the leftmost copy at x = 1.
  // Efficiency is a percentage: 120 / 1500 gives 8.
  EXPECT_NEAR(length, 25.0, 1e-9);
  EXPECT_NEAR(eff, 120.0 / (25.0 * 60.0) * 100.0, 1e-9);
  EXPECT_EQ(table_.GetEfficiency(), eff);
}

TEST_F(TableEfficiency, TheLengthIsTheCurrentBoxNotTheOneLastCompiled) {
  double eff, used, length;
  // Never compiled: the kept box is still (-9999.9, -9999.9).
  table_.Efficiency(&material_, &eff, &used, &length, 0.5);
  EXPECT_GT(eff, 0.0);
  table_.CompileStats();
  // Move shifts by an offset, taking b's box from x 15 - 25 to x 35 - 45. The box compiled just
  // before still ends at 25, so a length taken from it would be too short.
  b_->Move(point2d(20, 0));  // the marker grows to 45 inches
  table_.Efficiency(&material_, &eff, &used, &length, 0.5);
  EXPECT_NEAR(length, 45.0, 1e-9);
  EXPECT_NEAR(eff, 120.0 / (45.0 * 60.0) * 100.0, 1e-9);
}

TEST_F(TableEfficiency, AnInvalidOrEmptyLayoutReportsZero) {
  double eff, used, length;
  table_.Efficiency(&material_, &eff, &used, &length, 0.5);
  // Makes sure the table keeps a nonzero efficiency first, so the zeros expected below must come
  // from the invalid layouts.
  ASSERT_GT(table_.GetEfficiency(), 0.0);
  const struct {
    point2d move;  // of copy a
    double spacing;
  } cases[] = {
      {{-0.7, 0}, 0.5},   // min.x 0.3 < 0.5
      {{0, 6.8}, 0.5},    // max.y -0.2 above -0.5
      {{0, 0}, 1.5},      // min.x 1 < 1.5
      {{134, 0}, 0.5},    // past the working length
      {{0, 0}, 25.0},     // used as 10
  };
  const point2d home = a_->GetPosition();
  for (const auto& c : cases) {
    a_->Move(c.move);
    // Reset for each case, so that the zeros have to be written and can't be left over from the
    // case before.
    eff = used = length = -1;
    table_.Efficiency(&material_, &eff, &used, &length, c.spacing);
    EXPECT_EQ(eff, 0.0);
    EXPECT_EQ(used, 0.0);
    EXPECT_EQ(length, 0.0);
    EXPECT_EQ(table_.GetEfficiency(), 0.0);
    // Move adds to the current position, so a goes home before the next case. SetPosition is
    // followed by UpdateData to bring the box along.
    a_->SetPosition(home);
    a_->UpdateData();
  }
  // A spacing above 10 counts as 10: a layout exactly 10 inches inside the edges is valid.
  a_->SetPosition(point2d(15, -13));  // box (10, -16) - (20, -10)
  a_->UpdateData();
  b_->SetPosition(point2d(20, -47));  // box (15, -50) - (25, -44)
  b_->UpdateData();
  table_.Efficiency(&material_, &eff, &used, &length, 25.0);
  EXPECT_GT(eff, 0.0);
  CTable empty;
  // With no copies there is no length to divide by. The outputs still hold nonzero values from the
  // valid layout above, so the zeros show that they are overwritten.
  empty.Efficiency(&material_, &eff, &used, &length, 0.5);
  EXPECT_EQ(eff, 0.0);
  EXPECT_EQ(length, 0.0);
}

// Counting, deleting and removing copies

class TableCopies : public TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    p_ = Add(RectPattern(2, 2));
    q_ = Add(RectPattern(3, 3));
    for (int i = 0; i < 3; ++i) Place(table_, p_, point2d(5 + 5 * i, -5))->SetSelected(i == 1);
    for (int i = 0; i < 2; ++i) Place(table_, q_, point2d(5 + 5 * i, -20))->SetSelected(true);
  }
  void TearDown() override {
    table_.DestroyAll();
    TableTest::TearDown();
  }
  EPattern* p_ = nullptr;
  EPattern* q_ = nullptr;
  CTable table_;
};

TEST_F(TableCopies, Counts) {
  // A second argument of 1 limits the count to selected copies, and a null pattern counts across
  // patterns.
  EXPECT_EQ(table_.CountCopies(p_, 0), 3);
  EXPECT_EQ(table_.CountCopies(p_, 1), 1);
  EXPECT_EQ(table_.CountCopies(q_, 1), 2);
  EXPECT_EQ(table_.CountCopies(nullptr, 0), 5);
  EXPECT_EQ(table_.CountCopies(nullptr, 1), 3);
  EXPECT_EQ(table_.CountSel(), 3);
  EXPECT_EQ(table_.GetNumSel(), 3);
  // The last copy belongs to q, so the answer is the number of copies that share its pattern.
  EXPECT_EQ(table_.TableCountThisCopy(Copies(table_).back()), 2);
  EXPECT_EQ(p_->GetCopiesMade(), 3);
}

TEST_F(TableCopies, DeletingAPatternsCopiesUnlistsAndUncountsThem) {
  // The current copy is one of those about to be deleted, so the table has to drop that pointer or
  // it would dangle.
  table_.SetCurCopy(Copies(table_)[1]);
  table_.DeletePatternCopy(p_);
  EXPECT_EQ(table_.GetCopyList().GetCount(), 2);
  EXPECT_EQ(p_->GetCopiesMade(), 0);
  EXPECT_TRUE(p_->GetCopyList().IsEmpty());
  EXPECT_EQ(table_.GetCurCopy(), nullptr);
  EXPECT_EQ(q_->GetCopiesMade(), 2);
  EXPECT_EQ(q_->GetCopyList().GetCount(), 2);
  // The count never goes below 0.
  q_->SetCopiesMade(1);
  table_.DeletePatternCopy(q_);
  EXPECT_EQ(q_->GetCopiesMade(), 0);
  EXPECT_TRUE(q_->GetCopyList().IsEmpty());
  EXPECT_TRUE(table_.GetCopyList().IsEmpty());
}

TEST_F(TableCopies, RemovingKeepsTheCopiesForTheCaller) {
  // Takes the copies off the table and lowers the count, but leaves them alive in the pattern's
  // list. From here on the caller has to delete them.
  table_.RemovePatternCopy(q_);
  EXPECT_EQ(table_.GetCopyList().GetCount(), 3);
  EXPECT_EQ(q_->GetCopiesMade(), 0);
  ASSERT_EQ(q_->GetCopyList().GetCount(), 2);
  // Gathered before any deletion because deleting a copy also takes it off the pattern's list,
  // which would upset a walk over that same list.
  std::vector<Copy*> removed;
  for (POSITION pos = q_->GetCopyList().GetHeadPosition(); pos;) removed.push_back(q_->GetCopyList().GetNextCopy(pos));
  for (Copy* c : removed) {
    EXPECT_EQ(c->GetTable(), nullptr);
    delete c;
  }
  EXPECT_TRUE(q_->GetCopyList().IsEmpty());
}

TEST_F(TableCopies, DeletingTheSelectedOnesAndAll) {
  // The result tells whether anything was deleted, not how many: three selected copies go and it
  // returns 1, and the second call finds none and returns 0.
  EXPECT_EQ(table_.DeleteSelCopies(), 1);
  EXPECT_EQ(table_.GetCopyList().GetCount(), 2);
  EXPECT_EQ(p_->GetCopiesMade(), 2);
  EXPECT_EQ(q_->GetCopiesMade(), 0);
  EXPECT_EQ(p_->GetCopyList().GetCount(), 2);
  EXPECT_EQ(table_.DeleteSelCopies(), 0);
  table_.DestroyAll();
  EXPECT_EQ(p_->GetCopiesMade(), 0);
  EXPECT_TRUE(p_->GetCopyList().IsEmpty());
}

TEST_F(TableCopies, ACopiedTablesCopiesBelongToItAndToTheirPatterns) {
  table_.SetName("Marker A");
  table_.CompileStats();
  ColorDC dc(nullptr);
  table_.InsertBumpLine(dc);
  {
    // The duplicate takes over the name and the compiled box but starts without bump lines. It
    // makes copies of its own, which doubles each pattern's count until the block ends and its
    // destructor takes them off again.
    CTable dup(&table_);
    EXPECT_EQ(dup.GetName(), CString("Marker A"));
    EXPECT_EQ(dup.GetCopyList().GetCount(), 5);
    EXPECT_EQ(dup.GetBumpLineSize(), 0);
    EXPECT_EQ(dup.GetSelectedBumpLine(), -1);
    EXPECT_EQ(dup.GetTableMaxPt().x, table_.GetTableMaxPt().x);
    for (Copy* c : Copies(dup)) EXPECT_EQ(c->GetTable(), &dup);
    EXPECT_EQ(p_->GetCopiesMade(), 6);
    EXPECT_EQ(p_->GetCopyList().GetCount(), 6);
  }
  EXPECT_EQ(p_->GetCopiesMade(), 3);
  EXPECT_EQ(p_->GetCopyList().GetCount(), 3);
}

TEST_F(TableCopies, FlippingTheTableMirrorsAcrossTheMaterial) {
  std::vector<Copy*> c = Copies(table_);
  c[0]->SetVFlip(true);
  c[0]->SetHFlip(true);
  c[0]->SetRotation(angle(0.5));
  c[1]->SetHFlip(true);
  table_.FlipTable();
  // The new y is -60 - y, so -5 becomes -55 and, for the last copy, -20 becomes -40.
  EXPECT_EQ(c[0]->GetPosition().y, -55.0);
  EXPECT_FALSE(c[0]->GetVFlip());
  EXPECT_FALSE(c[0]->GetHFlip());
  EXPECT_NEAR(c[0]->GetRotation().rads, 0.5 + 3.14159265359, 1e-12);
  EXPECT_FALSE(c[1]->GetHFlip());
  EXPECT_TRUE(c[2]->GetHFlip());
  EXPECT_EQ(c[4]->GetPosition().y, -40.0);
  EXPECT_NEAR(c[4]->GetBoxMin().y, -41.5, 1e-9);  // recomputed
}

TEST_F(TableCopies, SelectingByGroupAndAdding) {
  std::vector<Copy*> c = Copies(table_);
  for (Copy* k : c) k->SetSelected(false);
  c[0]->SetGroup(5);
  c[2]->SetGroup(5);
  c[3]->SetSelected(true);
  tfm2d view = View();
  ColorDC dc(&view);
  CPoint at = view.P2P(point2d(5.2, -5.2));  // inside copy 0
  // The click is in device units. The hit copy is returned, and the other member of its group,
  // c[2], becomes selected with it.
  EXPECT_EQ(table_.Select(dc, at), c[0]);
  EXPECT_TRUE(c[0]->IsSelected());
  EXPECT_TRUE(c[2]->IsSelected());
  EXPECT_FALSE(c[3]->IsSelected());  // it was not selected before: others drop out
  EXPECT_EQ(table_.GetSelCount(), 5);
  EXPECT_EQ(table_.GetCurCopy(), c[0]);

  CPoint other = view.P2P(point2d(10, -20));  // inside copy 4
  // Unlike Select, adding keeps the selection that is already there.
  EXPECT_EQ(table_.SelectAdd(dc, other), c[4]);
  EXPECT_TRUE(c[4]->IsSelected());
  EXPECT_TRUE(c[0]->IsSelected());
  // Adding a selected group member again deselects its whole group.
  EXPECT_EQ(table_.SelectAdd(dc, at), nullptr);  // it was the current copy
  EXPECT_EQ(table_.GetCurCopy(), nullptr);
  EXPECT_FALSE(c[0]->IsSelected());
  EXPECT_FALSE(c[2]->IsSelected());

  CPoint nowhere = view.P2P(point2d(60, -40));
  EXPECT_EQ(table_.MouseDown(nowhere, view), nullptr);
  // A click that hits no copy returns null and clears whatever was still selected.
  EXPECT_EQ(table_.Select(dc, nowhere), nullptr);
  EXPECT_EQ(table_.CountSel(), 0);
  EXPECT_EQ(table_.GetSelCount(), 0);
}

TEST_F(TableCopies, SelectAllSetsEveryFlagOrInverts) {
  ColorDC dc(nullptr);
  // The decision rests on the table's kept count, not on the three flags the fixture set. Integer
  // division makes the limit 3, so the first call selects everything and the second, with the
  // count at 5, returns 0.
  EXPECT_EQ(table_.SelectAll(dc, 0), 1);  // selection count 0 < 5 * 2 / 3
  EXPECT_EQ(table_.CountSel(), 5);
  EXPECT_EQ(table_.SelectAll(dc, 0), 0);  // count 5 is not below 3
  // With 4 as the second argument the flags are inverted, so five selected copies become none.
  EXPECT_EQ(table_.SelectAll(dc, 4), 1);
  EXPECT_EQ(table_.CountSel(), 0);
  EXPECT_EQ(table_.SelectAllQuick(), 1);
  EXPECT_EQ(table_.CountSel(), 5);
  table_.Deselect(dc);
  EXPECT_EQ(table_.CountSel(), 0);
  EXPECT_EQ(table_.GetSelCount(), 0);
  EXPECT_NEAR(table_.GetTableMaxPt().x, 16.0, 1e-9);  // compiled
}

// Bump lines

TEST_F(TableCopies, BumpLines) {
  tfm2d view = View();
  ColorDC dc(&view);
  // Starts at an arbitrary value to show that a search without bump lines writes -1 into it.
  int index = 7;
  EXPECT_EQ(table_.ClickDist(10.0, index), DBL_MAX);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(table_.SelectBumpLine(dc, 100), 0);

  table_.CompileStats();  // box max x 16
  table_.InsertBumpLine(dc);
  // A new line goes 2 inches past the compiled right edge, 16 + 2, and becomes the selected one.
  // CompileStats has to run first for that edge to be known.
  EXPECT_EQ(table_.GetBumpLine(0), 18.0);
  EXPECT_EQ(table_.GetSelectedBumpLine(), 0);
  point2d unused;
  // Moves the selected line by an offset, from 18 to 28. The next two inserts land at 18 again and
  // leave the last one selected.
  EXPECT_EQ(table_.MoveBumpLine(unused, 10.0, 0, dc), 1);
  table_.InsertBumpLine(dc);
  table_.InsertBumpLine(dc);
  ASSERT_EQ(table_.GetBumpLineSize(), 3);
  EXPECT_EQ(table_.GetBumpLine(0), 28.0);
  EXPECT_EQ(table_.GetSelectedBumpLine(), 2);
  EXPECT_EQ(table_.ClickDist(26.5, index), 1.5);
  EXPECT_EQ(index, 0);

  // The line at 28 lies at device x 280. A click 5 units away misses and clears the selection,
  // while one 4 units away hits.
  EXPECT_EQ(table_.SelectBumpLine(dc, 285), 0);  // 5 device units away
  EXPECT_EQ(table_.GetSelectedBumpLine(), -1);
  EXPECT_EQ(table_.SelectBumpLine(dc, 284), 1);
  EXPECT_EQ(table_.GetSelectedBumpLine(), 0);
  EXPECT_EQ(table_.MoveBumpLine(unused, 0.0, 0, dc), 1);
  EXPECT_EQ(table_.GetBumpLine(0), 28.0);

  // Removes one of the two lines at 18 by index. The selection is dropped even though the selected
  // line, at index 0, stays.
  table_.RemoveBumpLine(2);
  ASSERT_EQ(table_.GetBumpLineSize(), 2);
  EXPECT_EQ(table_.GetBumpLine(0), 28.0);
  EXPECT_EQ(table_.GetBumpLine(1), 18.0);
  EXPECT_EQ(table_.GetSelectedBumpLine(), -1);
}

TEST_F(TableTest, TheEndLineIsDrawnOnlyForAMarkerWithLength) {
  tfm2d view = View();
  ColorDC dc(&view);
  CRecordDC rec;
  dc.PrepDC(nullptr, nullptr, &rec, false);
  CTable empty;
  empty.Show(dc, false);
  EXPECT_EQ(rec.Count(DCOp::LineTo), 0);

  EPattern* p = Add(RectPattern(2, 2));
  CTable t;
  Place(t, p, point2d(9, -5));
  t.CompileStats();
  t.Show(dc, true);
  ASSERT_EQ(rec.Count(DCOp::LineTo), 1);
  const DCRecord* lineTo = rec.Last(DCOp::LineTo);
  // The box ends at x = 10, which gives device x 100, and the line runs to the table's edge at y =
  // -60, which gives 600.
  EXPECT_EQ(lineTo->points.back(), CPoint(100, 600));
  dc.FinishDC(nullptr);
}

// Records

std::vector<BYTE> StoreTable(CTable& t, PatternList* patterns) {
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  t.Serialize(ar, patterns);
  return file.Data();
}

TEST_F(TableTest, TableRecordNameAndCopiesByIndex) {
  EPattern* p = Add(RectPattern(2, 2));
  EPattern* q = Add(RectPattern(3, 1));
  CTable t;
  t.SetName("Marker 1");
  Place(t, q, point2d(10, -10), 0.25, true, false, 2);
  Place(t, p, point2d(20, -10), 0.0, false, true, 0);
  const std::vector<BYTE> bytes = StoreTable(t, &patterns_);
  const size_t copyRecord = 4 + 2 + 4 + 4 + 4 + 16 + 24;
  // One length byte, the 8 characters of the name, a 2-byte count and two 58-byte copy records
  // make 127 bytes. The count has its low byte first, as the next checks show.
  ASSERT_EQ(bytes.size(), 1 + 8 + 2 + 2 * copyRecord);
  EXPECT_EQ(bytes[0], 8);
  EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 9), "Marker 1");
  EXPECT_EQ(bytes[9], 2);
  EXPECT_EQ(bytes[10], 0);
  EXPECT_EQ(bytes[11], 1);  // the first copy's pattern index, q

  CMemFile file(bytes);
  CArchive ar(&file, CArchive::load);
  CTable back;
  // Copies are stored with a pattern index, so loading needs a list with the patterns in the same
  // order as when the table was stored.
  back.Serialize(ar, &patterns_);
  EXPECT_EQ(back.GetName(), CString("Marker 1"));
  std::vector<Copy*> c = Copies(back);
  ASSERT_EQ(c.size(), 2u);
  EXPECT_EQ(c[0]->GetPattern(), q);
  EXPECT_TRUE(c[0]->GetHFlip());
  EXPECT_EQ(c[0]->GetGroup(), 2);
  EXPECT_EQ(c[1]->GetPattern(), p);
  EXPECT_TRUE(c[1]->GetVFlip());
  for (Copy* k : c) EXPECT_EQ(k->GetTable(), &back);
  // The original table is still alive, so each pattern has one copy from t and one from the loaded
  // table.
  EXPECT_EQ(q->GetCopiesMade(), 2);
  EXPECT_EQ(q->GetCopyList().GetCount(), 2);
  EXPECT_EQ(back.GetBumpLineSize(), 0);
}

TEST_F(TableTest, ATableNamingAPatternBeyondTheListFailsToLoad) {
  EPattern* p = Add(RectPattern(2, 2));
  EPattern* q = Add(RectPattern(3, 1));
  CTable t;
  Place(t, p, point2d(10, -10));
  Place(t, q, point2d(20, -10));
  const std::vector<BYTE> bytes = StoreTable(t, &patterns_);
  // Holds index 0 only, so the record of the second copy, which names index 1, can't be resolved.
  PatternList shorter;  // only p
  shorter.AddTail(p);
  CMemFile file(bytes);
  CArchive ar(&file, CArchive::load);
  // On the heap so that the partly loaded table can be destroyed before the counts below are read,
  // which must then show only t's copies.
  auto back = std::make_unique<CTable>();
  EXPECT_THROW(back->Serialize(ar, &shorter), CArchiveException);
  for (Copy* c : Copies(*back)) EXPECT_NE(c->GetPattern(), nullptr);
  back.reset();
  // Takes p off the list without destroying it, because patterns_ owns it.
  shorter.RemoveAll();
  EXPECT_EQ(p->GetCopiesMade(), 1);
  EXPECT_EQ(q->GetCopiesMade(), 1);
  EXPECT_EQ(q->GetCopyList().GetCount(), 1);
}

TEST_F(TableTest, ATableOfMoreThan65535CopiesIsRefused) {
  CTable t;
  // The stored count has 16 bits, so 65536 would wrap to 0. Storing has to fail rather than write
  // a count that loses the copies.
  for (int i = 0; i < 65536; ++i) t.AddCopy(new Copy);
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  // Caught by hand instead of with EXPECT_THROW so that the cause can be checked. ADD_FAILURE
  // reports the case where nothing is thrown.
  try {
    t.Serialize(ar, &patterns_);
    ADD_FAILURE() << "stored";
  } catch (const CArchiveException& e) {
    EXPECT_EQ(e.m_cause, CArchiveException::tooLarge);
  }
}

TEST_F(TableTest, TableArrayHasA32BitCountAndNothingWithoutPatterns) {
  EPattern* p = Add(RectPattern(2, 2));
  CTableArray tables;
  for (const char* name : {"A", "B"}) {
    auto* t = new CTable;
    t->SetName(name);
    Place(*t, p, point2d(10, -10));
    tables.Add(t);
  }
  CMemFile none;
  {
    CArchive ar(&none, CArchive::store);
    tables.Serialize(ar, nullptr);
  }
  EXPECT_TRUE(none.Data().empty());

  CMemFile file;
  {
    // The inner block ends the archive before the file's bytes are read.
    CArchive ar(&file, CArchive::store);
    tables.Serialize(ar, &patterns_);
  }
  const std::vector<BYTE>& bytes = file.Data();
  ASSERT_GE(bytes.size(), 4u);
  EXPECT_EQ(bytes[0], 2);
  EXPECT_EQ(bytes[1], 0);
  EXPECT_EQ(bytes[2], 0);
  EXPECT_EQ(bytes[3], 0);

  // Loading replaces the tables present.
  CMemFile in(bytes);
  CArchive ar(&in, CArchive::load);
  tables.Serialize(ar, &patterns_);
  ASSERT_EQ(tables.GetSize(), 2);
  EXPECT_EQ(tables[1]->GetName(), CString("B"));
  // Two, not four: the copies of the replaced tables were taken off the pattern's count.
  EXPECT_EQ(p->GetCopiesMade(), 2);
  EXPECT_EQ(p->GetCopyList().GetCount(), 2);
  tables.DestroyAll();
  EXPECT_EQ(p->GetCopiesMade(), 0);
  EXPECT_EQ(tables.GetSize(), 0);

  // The count reads as 0x7FFFFFFF, over two billion tables, with two bytes of data behind it.
  // Loading must end in an archive exception and leave the array empty.
  CMemFile huge(std::vector<BYTE>{0xFF, 0xFF, 0xFF, 0x7F, 0, 0});
  CArchive rd(&huge, CArchive::load);
  EXPECT_THROW(tables.Serialize(rd, &patterns_), CArchiveException);
  EXPECT_EQ(tables.GetSize(), 0);
}

}  // namespace

}  // namespace test_table
