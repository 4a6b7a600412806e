// Notches: placement, profile defaults, following the owner's edits, the record of
// each version, output lines and display.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "entities/eline.h"
#include "entities/notch.h"
#include "geometry/colordc.h"
#include "geometry/cpoly.h"
#include "geometry/pointline.h"
#include "geometry/tfm2d.h"
#include "platform/archive.h"
#include "platform/carray.h"
#include "platform/file.h"
#include "platform/recorddc.h"
#include "platform/settings.h"
#include "platform/tests/testsupport.h"

namespace test_notch {
namespace {

using testsupport::Store;

// Each test reads the notch defaults from a profile of its own.
class NotchTest : public ::testing::Test {
 protected:
  // The fixture keeps a second reference to the installed profile, so Set can change values that
  // notches read afterwards.
  void SetUp() override {
    settings_ = std::make_shared<MemorySettings>();
    SetProfile(settings_);
  }
  // Installs an empty profile in place of the test's own, so that no value set here reaches a
  // later test.
  void TearDown() override { SetProfile(std::make_shared<MemorySettings>()); }
  void Set(const char* key, const char* value) { settings_->WriteString("User", key, value); }

  std::shared_ptr<MemorySettings> settings_;
};

// Adds a new notch to the owner's list and returns it for later checks. The distance is given from
// the owner's start, but the constructor may store it from the end: 1.6 on a 2-inch line becomes
// 0.4 from the end.
ENotch* Attach(ELine& owner, double distance, unsigned style = 0) {
  auto* n = new ENotch(distance, &owner, style);
  owner.GetDynEntList().AddTail(n);
  return n;
}

// Collects the notches in list order and skips other kinds. GetNextOfKind moves the position on by
// itself, which is why the loop has no step.
std::vector<ENotch*> Notches(const entity& owner) {
  std::vector<ENotch*> out;
  const CDynamicEntityList& l = owner.GetDynEntList();
  for (POSITION p = l.GetHeadPositionOfKind(RUNTIME_CLASS(ENotch)); p;)
    out.push_back(static_cast<ENotch*>(l.GetNextOfKind(p, RUNTIME_CLASS(ENotch))));
  return out;
}

TEST_F(NotchTest, ConstructionMeasuresFromTheNearerEnd) {
  struct Case {
    double length, distance;
    bool fromEnd;
    double stored;
  } cases[] = {
      {1.0, 0.6, true, 0.4},   // past half: from the end
      {1.0, 0.5, false, 0.5},  // exactly half stays from the start
      {1.0, 0.2, false, 0.2},
      {4.0, 3.0, true, 1.0},
  };
  // A distance past half is stored as length minus distance, 1.0 - 0.6 = 0.4, so the comparison
  // allows for rounding.
  for (const Case& c : cases) {
    ELine owner(point2d(0, 0), point2d(c.length, 0));
    ENotch n(c.distance, &owner);
    EXPECT_EQ(n.IsFromEnd(), c.fromEnd) << c.length << " " << c.distance;
    EXPECT_NEAR(n.GetDistance(), c.stored, 1e-12);
    EXPECT_EQ(n.GetOwner(), &owner);
  }
  // Without an owner the profile decides.
  Set("Notch From End", "1");
  // With no length to measure against, 0.2 is stored as given and only the side comes from the
  // profile.
  ENotch loose(0.2, nullptr);
  EXPECT_TRUE(loose.IsFromEnd());
  EXPECT_DOUBLE_EQ(loose.GetDistance(), 0.2);
}

TEST_F(NotchTest, KindFlagsOfConstructionCopyAndClone) {
  ELine owner(point2d(0, 0), point2d(2, 0));
  ENotch n(0.5, &owner, ENotch::SLIT);
  EXPECT_EQ(n.GetKindCode(), 1);
  EXPECT_TRUE(n.MovesToSeam());
  EXPECT_EQ(n.GetVersionChar(), '1');
  EXPECT_EQ(n.GetStyle(), unsigned(ENotch::SLIT));

  n.SetDepth(0.7);
  n.SetWidth(0.3);
  n.SetPerSizeInc(-1.5);
  n.SetPlotType(3);
  n.SetInternal(false);
  // The copy constructor carries the values over but resets the kind code and the seam flag; Clone
  // keeps both and also takes the new owner.
  ENotch scratch(n);
  EXPECT_EQ(scratch.GetKindCode(), 0);
  EXPECT_FALSE(scratch.MovesToSeam());

  ELine other(point2d(0, 0), point2d(1, 1));
  std::unique_ptr<CDynamicEntity> c(n.Clone(&other));
  auto* copy = dynamic_cast<ENotch*>(c.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetKindCode(), 1);
  EXPECT_TRUE(copy->MovesToSeam());
  EXPECT_EQ(copy->GetOwner(), &other);
  for (const ENotch* x : {&scratch, copy}) {
    EXPECT_DOUBLE_EQ(x->GetDistance(), 0.5);
    EXPECT_EQ(x->GetStyle(), n.GetStyle());
    EXPECT_DOUBLE_EQ(x->GetDepth(), 0.7);
    EXPECT_DOUBLE_EQ(x->GetWidth(), 0.3);
    EXPECT_DOUBLE_EQ(x->GetPerSizeInc(), -1.5);
    EXPECT_EQ(x->GetPlotType(), 3);
    EXPECT_FALSE(x->IsInternal());
  }
}

TEST_F(NotchTest, ProfileDefaultsAndLimits) {
  ENotch plain;
  EXPECT_EQ(plain.GetStyle(), 17u);
  EXPECT_EQ(plain.GetPlotType(), 1);
  EXPECT_DOUBLE_EQ(plain.GetDepth(), 0.25);
  EXPECT_DOUBLE_EQ(plain.GetWidth(), 0.25);
  EXPECT_DOUBLE_EQ(plain.GetPerSizeInc(), 0.25);
  EXPECT_FALSE(plain.IsFromEnd());
  EXPECT_TRUE(plain.IsInternal());

  // Depth and width are held to 0.01 through 2.0 and the increment to -10000 through 10000. Text
  // that is no number ends at the lower limit for depth and width.
  struct Case {
    const char *depth, *width, *inc;
    double wantDepth, wantWidth, wantInc;
  } cases[] = {
      {"5", "0", "20000", 2.0, 0.01, 10000.0},
      {"0.005", "2.5", "-20000", 0.01, 2.0, -10000.0},
      {"1.5", "0.125", "-3", 1.5, 0.125, -3.0},
      {"abc", "nan", "0.5", 0.01, 0.01, 0.5},
  };
  for (const Case& c : cases) {
    Set("Notch Depth", c.depth);
    Set("Notch Width", c.width);
    Set("Notch Per Size Inc", c.inc);
    // The notch is built after the settings are written, because it takes its defaults during
    // construction.
    ENotch n;
    EXPECT_DOUBLE_EQ(n.GetDepth(), c.wantDepth) << c.depth;
    EXPECT_DOUBLE_EQ(n.GetWidth(), c.wantWidth) << c.width;
    EXPECT_DOUBLE_EQ(n.GetPerSizeInc(), c.wantInc) << c.inc;
  }
  Set("Notch Style", "35");
  Set("Notch Plot Type", "3");
  Set("Notch Internal", "0");
  ENotch styled;
  EXPECT_EQ(styled.GetStyle(), 35u);
  EXPECT_EQ(styled.GetPlotType(), 3);
  EXPECT_FALSE(styled.IsInternal());
  // A style passed to the constructor wins over the 35 still set in the profile.
  ENotch given(0, nullptr, 4);
  EXPECT_EQ(given.GetStyle(), 4u);
}

TEST_F(NotchTest, DivideKeepsNotchesAtTheCutOnTheFirstPiece) {
  // A 2-inch line cut at x = 1: the owner keeps (0,0)-(1,0), the second piece is the rest.
  ELine first(point2d(0, 0), point2d(2, 0));
  ENotch* atCutFromStart = Attach(first, 1.0);  // exactly half: from the start
  // Built at 0.5 and then changed by the setters, since a notch constructed at exactly half would
  // be measured from the start. Measured 1.0 from the end of two inches, it sits on the cut as
  // well.
  ENotch* atCutFromEnd = Attach(first, 0.5);
  atCutFromEnd->SetFromEnd(true);
  atCutFromEnd->SetDistance(1.0);
  ENotch* early = Attach(first, 0.25);
  ENotch* late = Attach(first, 1.7);  // 0.3 from the end
  // Constructing it at 1.5 would turn it into 0.5 from the end; setting the distance later keeps
  // it measured from the start.
  ENotch* lateFromStart = Attach(first, 0.2);
  lateFromStart->SetDistance(1.5);

  ELine second(point2d(1, 0), point2d(2, 0));
  // The owner is shortened before Divide, so the old length is the sum of both pieces, 1 + 1. A
  // notch 1.5 from the old start becomes 0.5 on the second piece, while one 0.3 from the old end
  // keeps its distance there.
  first.SetEndPt(point2d(1, 0));
  first.GetDynEntList().Divide(&second);

  EXPECT_EQ(Notches(first), (std::vector<ENotch*>{atCutFromStart, atCutFromEnd, early}));
  EXPECT_EQ(Notches(second), (std::vector<ENotch*>{late, lateFromStart}));
  EXPECT_DOUBLE_EQ(atCutFromStart->GetDistance(), 1.0);
  EXPECT_DOUBLE_EQ(atCutFromEnd->GetDistance(), 0.0);
  EXPECT_TRUE(atCutFromEnd->IsFromEnd());
  EXPECT_DOUBLE_EQ(early->GetDistance(), 0.25);
  EXPECT_NEAR(late->GetDistance(), 0.3, 1e-12);
  EXPECT_TRUE(late->IsFromEnd());
  EXPECT_DOUBLE_EQ(lateFromStart->GetDistance(), 0.5);
  EXPECT_EQ(late->GetOwner(), &second);
  EXPECT_EQ(lateFromStart->GetOwner(), &second);
  EXPECT_EQ(early->GetOwner(), &first);
}

TEST_F(NotchTest, JoinShiftsTargetNotchesAndCopiesAbsorbedOnes) {
  ELine target(point2d(0, 0), point2d(2, 0));
  ENotch* tStart = Attach(target, 0.5);
  ENotch* tEnd = Attach(target, 1.6);  // 0.4 from the end
  ELine absorbed(point2d(2, 0), point2d(3, 0));
  ENotch* aStart = Attach(absorbed, 0.3);
  ENotch* aEnd = Attach(absorbed, 0.9);  // 0.1 from the end
  auto* test = new CDynTest;  // a kind that does not follow joins
  absorbed.GetDynEntList().AddTail(test);

  // The absorbed inch is added at the target's end. Target notches measured from the end grow by
  // it, 0.4 + 1 = 1.4, and those measured from the start stay. For the copies it is the reverse:
  // 0.3 + 2 = 2.3 from the start, while 0.1 from the end stays.
  absorbed.GetDynEntList().Join(&target, true, absorbed.GetLength());

  EXPECT_DOUBLE_EQ(tStart->GetDistance(), 0.5);
  EXPECT_NEAR(tEnd->GetDistance(), 1.4, 1e-12);
  std::vector<ENotch*> t = Notches(target);
  ASSERT_EQ(t.size(), 4u);
  // Four and not five: the CDynTest entry was not copied along with the two notches.
  EXPECT_EQ(target.GetDynEntList().GetCount(), 4);
  EXPECT_NEAR(t[2]->GetDistance(), 2.3, 1e-12);  // from the start: the target's length added
  EXPECT_FALSE(t[2]->IsFromEnd());
  EXPECT_NEAR(t[3]->GetDistance(), 0.1, 1e-12);
  EXPECT_TRUE(t[3]->IsFromEnd());
  EXPECT_EQ(t[2]->GetOwner(), &target);
  // The originals stay with the absorbed element.
  EXPECT_EQ(Notches(absorbed), (std::vector<ENotch*>{aStart, aEnd}));
  EXPECT_EQ(absorbed.GetDynEntList().GetCount(), 3);

  // Joined at the start, notches measured from the end take the target's length.
  ELine front(point2d(-1, 0), point2d(0, 0));
  Attach(front, 0.8);  // 0.2 from the end
  // Join does not alter the target's end points, so the target still counts as 2 inches long here.
  // Its start notch moves from 0.5 to 1.5, and the copy goes from 0.2 to 0.2 + 2 = 2.2 from the
  // end.
  front.GetDynEntList().Join(&target, false, front.GetLength());
  EXPECT_NEAR(tStart->GetDistance(), 1.5, 1e-12);
  std::vector<ENotch*> t2 = Notches(target);
  ASSERT_EQ(t2.size(), 5u);
  EXPECT_NEAR(t2[4]->GetDistance(), 2.2, 1e-12);
}

TEST_F(NotchTest, PlotTypeFollowsTheOwner) {
  // Types 1 and 3 are the cut types. A notch of type 0 takes on the owner's new cut type, while
  // one that already has a cut type keeps it. When the owner leaves cut, a notch that matched its
  // old type falls back to 0; one that differed, as in {1, 0, 2, 1}, is left alone.
  struct Case {
    int notchType;
    unsigned oldType;
    int newType;
    int want;
  } cases[] = {
      {0, 0, 1, 1}, {0, 2, 3, 3}, {3, 0, 1, 3}, {1, 0, 3, 1},  // to cut
      {1, 1, 2, 0}, {3, 3, 0, 0}, {1, 0, 2, 1},                // to plot or reference
      {0, 0, 4, 0}, {1, 1, 7, 1},                              // above 3: nothing
      {0, 0, -1, 1},                                           // -1: the owner's type (1)
  };
  ELine owner(point2d(0, 0), point2d(1, 0));
  owner.SetPlotType(1, false);
  for (const Case& c : cases) {
    ENotch n(0.2, &owner);
    n.SetPlotType(c.notchType);
    n.OwnerPlotTypeChanged(c.oldType, c.newType);
    EXPECT_EQ(n.GetPlotType(), c.want) << c.notchType << " " << c.oldType << " " << c.newType;
  }
  // With no owner to follow, the change from 0 to 1 has no effect.
  ENotch loose(0.2, nullptr);
  loose.SetPlotType(0);
  loose.OwnerPlotTypeChanged(0, 1);
  EXPECT_EQ(loose.GetPlotType(), 0);
}

TEST_F(NotchTest, GradingRules) {
  struct Case {
    unsigned rule;
    double want;
  } cases[] = {
      {ENotch::RULE_DISTANCE, 1.0},      // keeps its distance
      {ENotch::RULE_PROPORTIONAL, 2.0},  // scaled with the owner
      {ENotch::RULE_MOVE_BY, 1.5},       // old distance plus two increments
      {0, 1.0},
  };
  tfm2d t;
  for (const Case& c : cases) {
    ENotch n(1.0, nullptr, ENotch::VEE | c.rule);
    n.SetPerSizeInc(0.25);
    double scale = 2.0;
    // Grading takes two steps: XForm scales the distance under every rule, 1.0 to 2.0, and
    // PostGradeXForm then settles it by the rule. Move-by gives 1.0 + 2 * 0.25 = 1.5, where the 2
    // is the last argument.
    n.XForm(t, scale, 0);
    EXPECT_DOUBLE_EQ(n.GetDistance(), 2.0);
    n.PostGradeXForm(t, scale, 2);
    EXPECT_DOUBLE_EQ(n.GetDistance(), c.want) << c.rule;
  }
  // Undoing a scale of zero by division would give 0 / 0, so this pair of calls must still end in
  // a finite distance.
  ENotch zero(1.0, nullptr, ENotch::VEE | ENotch::RULE_DISTANCE);
  double none = 0.0;
  zero.XForm(t, none, 0);
  zero.PostGradeXForm(t, none, 1);
  EXPECT_TRUE(std::isfinite(zero.GetDistance()));
}

TEST_F(NotchTest, ShiftFlipAndTransform) {
  ENotch n(0.5, nullptr);
  // Shift takes one amount for each side and adds the one that fits the notch: 0.25 when measured
  // from the start, 1.0 when measured from the end. Flip changes the side but not the number,
  // hence 0.75 + 1.0 = 1.75 below.
  n.Shift(0.25, 1.0);
  EXPECT_DOUBLE_EQ(n.GetDistance(), 0.75);
  n.Flip();
  EXPECT_TRUE(n.IsFromEnd());
  n.Shift(0.25, 1.0);
  EXPECT_DOUBLE_EQ(n.GetDistance(), 1.75);
  n.Reverse();
  EXPECT_FALSE(n.IsFromEnd());

  ELine owner(point2d(0, 0), point2d(2, 0));
  ENotch m(0.5, &owner);
  CPoly snaps;
  m.GetSnapPts(&snaps);
  ASSERT_EQ(snaps.GetSize(), 1);
  EXPECT_DOUBLE_EQ(snaps[0].x, 0.5);
  EXPECT_DOUBLE_EQ(snaps[0].y, 0.0);
  tfm2d shift(0.0, 3.0, 1.0, 1.0, 1.0);
  double scale = 1.5;
  // The transform moves the position and the separate scale changes the distance, 0.5 * 1.5 =
  // 0.75; the two are checked independently.
  m.XForm(shift, scale, 0);
  point2d expected;
  shift.P2P(point2d(0.5, 0), expected);
  EXPECT_DOUBLE_EQ(m.GetPosition().x, expected.x);
  EXPECT_DOUBLE_EQ(m.GetPosition().y, expected.y);
  EXPECT_DOUBLE_EQ(m.GetDistance(), 0.75);
}

// ---- records ----

// Reads as the given record version; a notch record must be read to its last byte.
void Load(ENotch& n, std::vector<BYTE> data, char version) {
  CMemFile f(std::move(data));
  CArchive ar(&f, CArchive::load);
  // The version selects the layout that Serialize reads, so it has to be set before the call.
  ar.m_cRecordVersion = version;
  n.Serialize(ar);
  EXPECT_EQ(f.GetPosition(), f.GetLength());
}

TEST_F(NotchTest, RecordRoundTripAndIncrementPresence) {
  ENotch n(0.75, nullptr, ENotch::TEE | ENotch::RULE_MOVE_BY);
  n.SetFromEnd(true);
  n.SetInternal(false);
  n.SetDepth(0.4);
  n.SetWidth(0.6);
  n.SetPlotType(3);
  n.SetPerSizeInc(-0.125);
  std::vector<BYTE> data = Store(n);
  // The increment is one 8-byte double at the record's end, which makes the difference between 48
  // bytes here and 40 without it.
  EXPECT_EQ(data.size(), 48u);

  ENotch back;
  Load(back, data, '1');
  EXPECT_DOUBLE_EQ(back.GetDistance(), 0.75);
  EXPECT_TRUE(back.IsFromEnd());
  EXPECT_FALSE(back.IsInternal());
  EXPECT_DOUBLE_EQ(back.GetDepth(), 0.4);
  EXPECT_DOUBLE_EQ(back.GetWidth(), 0.6);
  EXPECT_EQ(back.GetPlotType(), 3);
  EXPECT_EQ(back.GetStyle(), unsigned(ENotch::TEE | ENotch::RULE_MOVE_BY));
  EXPECT_DOUBLE_EQ(back.GetPerSizeInc(), -0.125);

  // Rule 0 writes no increment; the default style 17 does.
  n.SetStyle(ENotch::VEE);
  EXPECT_EQ(Store(n).size(), 40u);
  n.SetStyle(17);
  EXPECT_EQ(Store(n).size(), 48u);
  // The object form's version 255 reads the current layout.
  ENotch viaObject;
  Load(viaObject, Store(n), static_cast<char>(255));
  EXPECT_DOUBLE_EQ(viaObject.GetWidth(), 0.6);
}

TEST_F(NotchTest, OldestLayoutKeepsProfileDefaults) {
  Set("Notch Depth", "0.5");
  Set("Notch Internal", "0");
  Set("Notch Plot Type", "3");
  CMemFile f;
  {
    CArchive ar(&f, CArchive::store);
    // The order is distance, position, direction, style, then the increment, which is there
    // because the style names a rule. Depth, the internal flag and the plot type have no place in
    // this layout, so the profile values set above must remain after the load.
    ar << 1.25 << 3.0 << 4.0 << 0.0 << -1.0 << unsigned(ENotch::SLIT | ENotch::RULE_DISTANCE) << 0.75;
  }
  ENotch n;
  Load(n, f.Detach(), 0);
  EXPECT_DOUBLE_EQ(n.GetDistance(), 1.25);
  EXPECT_DOUBLE_EQ(n.GetPosition().x, 3.0);
  EXPECT_DOUBLE_EQ(n.GetPosition().y, 4.0);
  EXPECT_DOUBLE_EQ(n.GetDirection().y, -1.0);
  EXPECT_EQ(n.GetStyle(), unsigned(ENotch::SLIT | ENotch::RULE_DISTANCE));
  EXPECT_DOUBLE_EQ(n.GetPerSizeInc(), 0.75);
  EXPECT_DOUBLE_EQ(n.GetDepth(), 0.5);
  EXPECT_FALSE(n.IsInternal());
  EXPECT_EQ(n.GetPlotType(), 3);
}

TEST_F(NotchTest, OverrideToDefaultsKeepsOnlyFromEnd) {
  ENotch n(0.5, nullptr, ENotch::CASTLE);
  n.SetFromEnd(true);
  n.SetDepth(1.5);
  n.SetInternal(false);
  // Stored before the override is switched on, so the record holds depth 1.5 while the profile
  // says 0.3. On loading, the side and the distance come from the record; depth, internal flag and
  // style come from the profile.
  std::vector<BYTE> data = Store(n);
  Set("Notch Override to Def", "1");
  Set("Notch Depth", "0.3");
  ENotch back;
  Load(back, data, '1');
  EXPECT_TRUE(back.IsFromEnd());
  EXPECT_DOUBLE_EQ(back.GetDistance(), 0.5);
  EXPECT_DOUBLE_EQ(back.GetDepth(), 0.3);
  EXPECT_TRUE(back.IsInternal());
  EXPECT_EQ(back.GetStyle(), 17u);
}

// ---- output lines and display ----

struct Seg {
  // One expected line. The output test fills it with coordinates already scaled, the display tests
  // with inches that are transformed later.
  point2d a, b;
};

// Turns a line into integer pairs that can be compared and printed. Expected lines pass through
// CPointLine as well, so both sides are rounded alike.
std::vector<std::pair<int, int>> Ends(const CPointLine& l) {
  return {{l.startX, l.startY}, {l.endX, l.endY}};
}

TEST_F(NotchTest, OutputLinesByShape) {
  // Output coordinates 100 units to the inch; position (1, 1), pointing along +y.
  tfm2d t(0.0, 0.0, 0.0, 100.0, 100.0);
  double d = 0;
  // Brings the half-inch depth to output units: 0.5 * 100 = 50.
  t.D2D(0.5, d);
  struct Case {
    unsigned shape;
    std::vector<Seg> want;
  } cases[] = {
      {ENotch::VEE, {}}, {ENotch::CASTLE, {}}, {ENotch::SLIT, {}}, {ENotch::TEE, {}}, {7, {}},
  };
  // p is dir turned by a right angle, here (1, 0), and spans the notch's base.
  const point2d pos(100, 100), dir(0, 1), p(dir.y, -dir.x);
  // The cosine is about 0.866, so the tip lies near (100, 143.3). The base corners are 25 to
  // either side because the output width follows the depth, not the notch's own width.
  const point2d tip = pos + dir * (d * std::cos(0.5235987755983201));
  const point2d slit = pos + dir * d;
  // Castle gives the same two lines as vee, and tee the same single line as slit; shape 7 gives
  // none.
  for (Case& c : cases) {
    if (c.shape == ENotch::VEE || c.shape == ENotch::CASTLE)
      c.want = {{tip, pos + p * (d / 2)}, {tip, pos - p * (d / 2)}};
    else if (c.shape == ENotch::SLIT || c.shape == ENotch::TEE)
      c.want = {{slit, pos}};
  }
  for (const Case& c : cases) {
    // Position and direction as they stand once a notch was transformed for output.
    CMemFile f;
    {
      CArchive ar(&f, CArchive::store);
      // The oldest layout is used because it carries position and direction directly. These shapes
      // name no rule, so no increment follows the style.
      ar << 0.0 << pos.x << pos.y << dir.x << dir.y << c.shape;
    }
    ENotch n;
    Load(n, f.Detach(), 0);
    n.SetDepth(0.5);
    CPtrArray lines;
    n.ConvertToLines(&lines, t);
    // Stops on a wrong count, since the loop below uses the same index for the expected lines.
    ASSERT_EQ(lines.GetSize(), static_cast<int>(c.want.size())) << c.shape;
    for (int i = 0; i < lines.GetSize(); ++i) {
      // The array holds bare pointers and does not free them, so each line is taken over here.
      std::unique_ptr<CPointLine> got(static_cast<CPointLine*>(lines[i]));
      EXPECT_EQ(Ends(*got), Ends(CPointLine(c.want[i].a, c.want[i].b))) << c.shape << " " << i;
    }
  }
}

// Paints through a ColorDC into a recording device context, so the tests can compare the lines
// drawn and the pen chosen without a screen.
class NotchShowTest : public NotchTest {
 protected:
  NotchShowTest() : tfm(0.0, 0.0, 0.0, 100.0, 100.0), dc(&tfm) {}
  void SetUp() override {
    NotchTest::SetUp();
    dc.PrepDC(nullptr, nullptr, &rec, false);
    dc.Painting();
  }
  // Painting is closed first, while the recorder and the transform still exist.
  void TearDown() override {
    dc.FinishDC(nullptr);
    NotchTest::TearDown();
  }
  std::vector<std::pair<CPoint, CPoint>> Drawn() const {
    std::vector<std::pair<CPoint, CPoint>> out;
    for (const DCRecord* r : rec.Find(DCOp::LineTo)) out.push_back({r->points[0], r->points[1]});
    return out;
  }
  // Uses the same transform as the drawing, so rounding agrees. The order of the lines and the
  // direction of each count in the comparison.
  std::vector<std::pair<CPoint, CPoint>> Expected(const std::vector<Seg>& segs) const {
    std::vector<std::pair<CPoint, CPoint>> out;
    for (const Seg& s : segs) out.push_back({tfm.P2P(s.a), tfm.P2P(s.b)});
    return out;
  }

  // Members are built in this order and destroyed in reverse, so the transform exists before dc is
  // given its address and outlives it.
  tfm2d tfm;
  CRecordDC rec;
  ColorDC dc;
};

TEST_F(NotchShowTest, ShapesAsDrawn) {
  ELine owner(point2d(0, 0), point2d(4, 0));
  const double c = std::cos(0.5235987755983333);
  for (bool internal : {true, false}) {
    // Shape 9 has no drawing of its own and comes out as the two vee lines, unlike the output
    // test, where an unknown shape gives nothing.
    for (unsigned shape : {1u, 2u, 3u, 4u, 9u}) {
      ENotch n(1.0, &owner, shape);
      n.SetInternal(internal);
      n.SetWidth(0.5);
      n.SetDepth(0.75);
      rec.Clear();
      n.Show(dc);
      // Read after Show, so the expected lines start from the place and direction the notch holds
      // once drawn.
      const point2d pos = n.GetPosition(), dir = n.GetDirection();
      EXPECT_DOUBLE_EQ(pos.x, 1.0);
      const point2d nn(-dir.y, dir.x);
      // s turns the tee's bar and the castle's far side with the internal flag; the slit and the
      // vee do not use it.
      const double w = 0.5, h = 0.75, s = internal ? 1.0 : -1.0;
      std::vector<Seg> want;
      if (shape == 2) {
        want = {{pos + dir * h, pos}};
      } else if (shape == 3) {
        const point2d e = pos + dir * (h * s);
        want = {{e - nn * (w / 2), e + nn * (w / 2)}, {pos + dir * h, pos}};
      } else if (shape == 4) {
        // The castle narrows from a half width of 0.25 at the base to 0.125 at its far side, drawn
        // as two flanks and a closing line.
        const point2d m = pos + dir * (s * c * h);
        want = {{pos + nn * (w / 2), m + nn * (w / 4)},
                {pos - nn * (w / 2), m - nn * (w / 4)},
                {m - nn * (w / 4), m + nn * (w / 4)}};
      } else {
        const point2d tip = pos + dir * (c * h);
        want = {{pos + nn * (w / 2), tip}, {pos - nn * (w / 2), tip}};
      }
      EXPECT_EQ(Drawn(), Expected(want)) << shape << " " << internal;
    }
  }
}

TEST_F(NotchShowTest, ColoursAndWhenNothingIsDrawn) {
  ELine owner(point2d(0, 0), point2d(2, 0));
  owner.SetPlotType(2, false);
  // Selection is taken from the owner and changes the pen: type 2 goes from pen 2 to 7, and type 3
  // on a selected owner gives 8. Type 5 falls back to pen 2.
  struct Case {
    int notchType;
    bool ownerSelected;
    int wantPen;
  } cases[] = {
      {0, false, 0}, {1, false, 1}, {3, true, 8}, {2, false, 2}, {2, true, 7}, {5, false, 2},
  };
  for (const Case& k : cases) {
    ENotch n(0.5, &owner);
    n.SetPlotType(k.notchType);
    owner.SetSelected(k.ownerSelected);
    rec.Clear();
    n.Show(dc);
    EXPECT_EQ(dc.GetCurrentPen(), k.wantPen) << k.notchType << " " << k.ownerSelected;
    EXPECT_EQ(Drawn().size(), 2u);
  }
  owner.SetSelected(false);

  // A notch of no plot type of its own on an owner with a seam takes the cut colour.
  ELine seamed(point2d(0, 0), point2d(2, 0));
  seamed.CreateSeam(0.5, 0);
  seamed.SetPlotType(2, false);
  ASSERT_TRUE(seamed.HasSeam());
  ENotch onSeam(0.5, &seamed);
  onSeam.SetPlotType(2);
  onSeam.Show(dc);
  EXPECT_EQ(dc.GetCurrentPen(), 1);

  // Beyond the owner's length: not drawn, not even re-placed.
  ENotch far(0.5, &owner);
  // Set afterwards because the constructor would measure 2.5 on a 2-inch owner from its end; the
  // setter stores the number as it is.
  far.SetDistance(2.5);
  rec.Clear();
  far.Show(dc);
  EXPECT_TRUE(Drawn().empty());
  far.SetFromEnd(true);  // 2 - 2.5 from the start
  far.Show(dc);
  EXPECT_TRUE(Drawn().empty());

  // Fast drawing draws no notches.
  ENotch fast(0.5, &owner);
  // The recorder was cleared before the notches beyond the length and has stayed empty, so any
  // line found now would come from this Show.
  dc.SetFast(true);
  fast.Show(dc);
  EXPECT_TRUE(Drawn().empty());
  dc.SetFast(false);

  // Without an owner: reference colour, selected.
  ENotch loose(0.5, nullptr);
  loose.Show(dc);
  EXPECT_EQ(dc.GetCurrentPen(), 7);
  EXPECT_EQ(Drawn().size(), 2u);
}

TEST(NotchClipboard, ClearDeletesTheList) {
  NotchClipboard clip;
  clip.m_pList = new CDynamicEntityList;
  // List and notch are made with new because Clear deletes them; the test frees nothing itself.
  clip.m_pList->AddTail(new ENotch);
  clip.m_dLength = 3.5;
  clip.Clear();
  EXPECT_EQ(clip.m_pList, nullptr);
  EXPECT_EQ(NotchClip.m_pList, nullptr);
}

}  // namespace

}  // namespace test_notch
