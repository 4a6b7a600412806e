// Button rows: placing and following the holes, handing them out, output lines,
// extents, copies, the record, and the row in a document archive beside a notch.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "entities/buttons.h"
#include "entities/earc.h"
#include "entities/eline.h"
#include "entities/entitylist.h"
#include "entities/epoint.h"
#include "entities/notch.h"
#include "geometry/colordc.h"
#include "geometry/cpoly.h"
#include "geometry/pointline.h"
#include "geometry/tests/geomsupport.h"
#include "geometry/tfm2d.h"
#include "platform/archive.h"
#include "platform/carray.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "platform/recorddc.h"
#include "platform/settings.h"
#include "platform/tests/testsupport.h"

namespace test_buttons {
namespace {

using testsupport::ExpectPt;
using testsupport::Hex;
using testsupport::LoadInto;
using testsupport::Store;

// Fresh in-memory settings are installed before and after a test, so nothing a test leaves in the
// profile can reach the next one.
class ButtonsTest : public ::testing::Test {
 protected:
  void SetUp() override { SetProfile(std::make_shared<MemorySettings>()); }
  void TearDown() override { SetProfile(std::make_shared<MemorySettings>()); }
};

// Hands the new row to the owner's list; the tests never delete it themselves. No holes are built
// here: a test that needs them calls PlaceButtons.
EButtons* AddRow(entity& owner, int count, unsigned style, double start = 0, double end = 0) {
  auto* b = new EButtons(count, &owner);
  b->SetButtonStyle(style);
  b->SetStartEndDistance(start, end);
  owner.GetDynEntList().AddTail(b);
  return b;
}

// Takes a snapshot of the hole pointers in list order. Comparing two snapshots shows whether holes
// were moved in place or built anew; the pointers are of use only as long as the holes live.
std::vector<entity*> Holes(const EButtons& b) {
  std::vector<entity*> out;
  const CEntityList& l = b.GetHoles();
  for (POSITION p = l.GetHeadPosition(); p;) out.push_back(l.GetNextEntity(p));
  return out;
}

TEST_F(ButtonsTest, ClassAndConstruction) {
  const CRuntimeClass* cls = CRuntimeClass::FromName("EButtons");
  ASSERT_EQ(cls, RUNTIME_CLASS(EButtons));
  EXPECT_EQ(cls->m_wSchema, 0u);
  EXPECT_EQ(cls->m_pBaseClass, RUNTIME_CLASS(CDynamicEntity));
  // Creates the object through the class record alone, without naming the type, as a loader has to
  // do.
  std::unique_ptr<CObject> made(cls->CreateObject());
  EXPECT_NE(dynamic_cast<EButtons*>(made.get()), nullptr);

  ELine owner(point2d(0, 0), point2d(4, 0));
  EButtons b(4, &owner);
  EXPECT_EQ(b.GetOwner(), &owner);
  EXPECT_EQ(b.GetKindCode(), 2);
  EXPECT_FALSE(b.MovesToSeam());
  EXPECT_EQ(b.GetNumButtons(), 4);
  EXPECT_EQ(b.GetButtonStyle(), 0u);
  EXPECT_EQ(b.GetPlotType(), 1u);
  EXPECT_DOUBLE_EQ(b.GetBtnRadius(), 0.5);
  EXPECT_DOUBLE_EQ(b.GetBtnLength(), 0.5);
  EXPECT_DOUBLE_EQ(b.GetDistanceFromStart(), 0);
  EXPECT_DOUBLE_EQ(b.GetDistanceFromEnd(), 0);
  EXPECT_TRUE(b.GetHoles().IsEmpty());

  b.SetButtonStyle(2);
  b.SetPlotType(0);
  b.SetBtnRadius(0.3);
  b.SetBtnLength(0.7);
  b.SetStartEndDistance(0.25, 0.5);
  // The source gets holes first, so the copy's empty hole list below shows that copying leaves
  // them behind and does not merely reflect an empty source.
  b.PlaceButtons(nullptr, 1);
  EButtons copy(b);
  EXPECT_EQ(copy.GetOwner(), nullptr);
  EXPECT_TRUE(copy.GetHoles().IsEmpty());
  EXPECT_EQ(copy.GetNumButtons(), 4);
  EXPECT_EQ(copy.GetButtonStyle(), 2u);
  EXPECT_EQ(copy.GetPlotType(), 0u);
  EXPECT_DOUBLE_EQ(copy.GetBtnRadius(), 0.3);
  EXPECT_DOUBLE_EQ(copy.GetBtnLength(), 0.7);
  EXPECT_DOUBLE_EQ(copy.GetDistanceFromStart(), 0.25);
  EXPECT_DOUBLE_EQ(copy.GetDistanceFromEnd(), 0.5);
}

TEST_F(ButtonsTest, HolesOfEachStyle) {
  // Along +y, so the line holes turn a quarter and lie across the owner.
  ELine owner(point2d(1, 0), point2d(1, 4));
  // Styles 0, 1 and 2 give points, circles and lines; 3 and 7 stand for unknown styles, which must
  // give no holes.
  for (unsigned style : {0u, 1u, 2u, 3u, 7u}) {
    EButtons b(3, &owner);
    b.SetButtonStyle(style);
    // The owner is 4 long; with 1 kept free at both ends, three holes share the remaining 2 at a
    // spacing of 1 and stand at y = 1, 2 and 3.
    b.SetStartEndDistance(1, 1);
    b.SetBtnRadius(0.2);
    b.SetBtnLength(0.5);
    b.PlaceButtons(nullptr, 1);
    std::vector<entity*> h = Holes(b);
    if (style > 2) {
      EXPECT_TRUE(h.empty()) << style;
      continue;
    }
    ASSERT_EQ(h.size(), 3u) << style;
    for (int i = 0; i < 3; ++i) {
      const double y = 1 + i;
      EXPECT_EQ(h[i]->GetPlotType(), 1u);
      if (style == 0) {
        auto* p = dynamic_cast<EPoint*>(h[i]);
        ASSERT_NE(p, nullptr);
        ExpectPt(p->GetPosition(), 1, y);
      } else if (style == 1) {
        auto* a = dynamic_cast<EArc*>(h[i]);
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(a->IsClosed());
        EXPECT_DOUBLE_EQ(a->radius, 0.2);
        ExpectPt(a->center, 1, y);
      } else {
        auto* l = dynamic_cast<ELine*>(h[i]);
        ASSERT_NE(l, nullptr);
        // A length of 0.5 puts 0.25 on either side of x = 1. The line starts on the right of
        // travel, which is +x for an owner running up.
        ExpectPt(l->start, 1.25, y);
        ExpectPt(l->end, 0.75, y);
      }
    }
  }
  // Rebuilding replaces the holes; none are left over.
  EButtons b(2, &owner);
  // Placing twice, with the owner left out and then given, must still end with two holes, not
  // four.
  b.PlaceButtons(nullptr, 1);
  b.PlaceButtons(&owner, 1);
  EXPECT_EQ(Holes(b).size(), 2u);
  // Without an owner nothing happens.
  EButtons loose(2, nullptr);
  loose.PlaceButtons(nullptr, 1);
  EXPECT_TRUE(loose.GetHoles().IsEmpty());
}

// Adds a recording device context to the settings fixture, so a test can count the drawing calls
// that a row causes.
class ButtonsShowTest : public ButtonsTest {
 protected:
  ButtonsShowTest() : tfm(0.0, 0.0, 0.0, 100.0, 100.0), dc(&tfm) {}
  void SetUp() override {
    ButtonsTest::SetUp();
    dc.PrepDC(nullptr, nullptr, &rec, false);
    dc.Painting();
  }
  void TearDown() override {
    // Drawing is closed before the base fixture swaps the settings, the reverse of the order in
    // SetUp.
    dc.FinishDC(nullptr);
    ButtonsTest::TearDown();
  }
  // Declared before dc, whose constructor is given its address: members are built in declaration
  // order.
  tfm2d tfm;
  CRecordDC rec;
  ColorDC dc;
};

TEST_F(ButtonsShowTest, HolesFollowTheOwnerWhenShown) {
  ELine owner(point2d(0, 0), point2d(4, 0));
  EButtons* b = AddRow(owner, 2, EButtons::STYLE_LINE, 1, 1);
  b->PlaceButtons(nullptr, 1);
  std::vector<entity*> before = Holes(*b);

  owner.SetEndPt(point2d(0, 4));  // now straight up: the row re-places in place
  owner.Show(dc, true);
  std::vector<entity*> after = Holes(*b);
  // Equal pointers prove that showing the owner moved the existing holes instead of building new
  // ones.
  ASSERT_EQ(after, before);
  // The two holes stand 1 and 3 along the owner, now at y = 1 and y = 3. With the default length
  // of 0.5 they run from x = 0.25 to x = -0.25.
  ExpectPt(static_cast<ELine*>(after[0])->start, 0.25, 1);
  ExpectPt(static_cast<ELine*>(after[1])->end, -0.25, 3);
  EXPECT_EQ(rec.Count(DCOp::LineTo), 3);  // the owner and two holes

  // More buttons than holes: only the holes there are move.
  b->SetNumButtons(3);
  b->Update(nullptr);
  EXPECT_EQ(Holes(*b).size(), 2u);
  // The positions are worked out for three buttons, 1, 2 and 3, so the second existing hole moves
  // from 3 to 2 while the third position stays unused.
  ExpectPt(static_cast<ELine*>(after[1])->Center(), 0, 2);

  // A style changed after building: each hole is still placed as what it is.
  b->SetButtonStyle(EButtons::STYLE_POINT);
  b->SetNumButtons(2);
  owner.SetEndPt(point2d(4, 0));
  b->Update(nullptr);
  // Two buttons on the horizontal owner stand at x = 1 and 3 again. Right of travel is now -y, so
  // the first hole starts at y = -0.25; it is still a line although the style says point.
  ExpectPt(static_cast<ELine*>(after[0])->start, 1, -0.25);

  // Fast drawing draws no holes; a row of no buttons draws nothing.
  dc.SetFast(true);
  rec.Clear();
  b->Show(dc);
  EXPECT_EQ(rec.OutputCount(), 0);
  dc.SetFast(false);
  EButtons none(0, &owner);
  none.PlaceButtons(nullptr, 1);
  rec.Clear();
  none.Show(dc);
  EXPECT_EQ(rec.OutputCount(), 0);
  EXPECT_TRUE(none.GetHoles().IsEmpty());
}

TEST_F(ButtonsShowTest, HandedOutHolesStayGone) {
  ELine owner(point2d(0, 0), point2d(4, 0));
  EButtons* b = AddRow(owner, 3, EButtons::STYLE_POINT);
  b->PlaceButtons(nullptr, 1);
  std::vector<entity*> holes = Holes(*b);

  // The list already holds an element, which shows that GetButtons appends behind existing entries
  // and does not clear them.
  CEntityList out;
  ELine* first = new ELine(point2d(9, 9), point2d(10, 10));
  out.AddTail(first);
  b->GetButtons(&out);
  EXPECT_TRUE(b->GetHoles().IsEmpty());
  ASSERT_EQ(out.GetCount(), 4);
  POSITION p = out.GetHeadPosition();
  EXPECT_EQ(out.GetNextEntity(p), first);
  // The very same objects arrive in their old order: they change hands and are not copied.
  for (entity* h : holes) EXPECT_EQ(out.GetNextEntity(p), h);

  rec.Clear();
  // Drawing must not bring back holes that were handed out; only the explicit PlaceButtons below
  // builds new ones.
  b->Show(dc);
  EXPECT_TRUE(b->GetHoles().IsEmpty());
  EXPECT_EQ(rec.OutputCount(), 0);
  b->PlaceButtons(nullptr, 1);
  EXPECT_EQ(Holes(*b).size(), 3u);

  // Moving holes between rows empties the giver.
  EButtons other(2, &owner);
  other.PlaceButtons(nullptr, 1);
  std::vector<entity*> theirs = Holes(other);
  b->MoveButtonHolesFrom(&other);
  EXPECT_TRUE(other.GetHoles().IsEmpty());
  std::vector<entity*> mine = Holes(*b);
  // The row's own three holes come first and the two taken over follow in their order, hence the
  // indices 3 and 4.
  ASSERT_EQ(mine.size(), 5u);
  EXPECT_EQ(mine[3], theirs[0]);
  EXPECT_EQ(mine[4], theirs[1]);
  // Destroys the first line and the three holes handed out, which no longer belong to the row.
  out.DestroyAll();
}

TEST_F(ButtonsTest, OutputLinesAndConversion) {
  // The holes as they stand after the output transform (here: units of 0.01 inch).
  ELine owner(point2d(0, 0), point2d(400, 0));
  // On a length of 400 with 100 free at both ends the holes stand at 100 and 300; a length of 50
  // makes them reach from -25 to 25.
  EButtons* lines = AddRow(owner, 2, EButtons::STYLE_LINE, 100, 100);
  lines->SetBtnLength(50);
  lines->PlaceButtons(nullptr, 1);
  CPtrArray out;
  // Offsets and a scale far from neutral are passed on purpose: the expected coordinates are those
  // of the holes as they stand, so applying this transform would show at once.
  tfm2d unused(0.0, 1000.0, 1000.0, 3.0, 3.0);
  lines->ConvertToLines(&out, unused);
  ASSERT_EQ(out.GetSize(), 2);
  const int want[2][4] = {{100, -25, 100, 25}, {300, -25, 300, 25}};
  for (int i = 0; i < 2; ++i) {
    // The array holds plain pointers, so the test takes over each line and frees it at the end of
    // the pass.
    std::unique_ptr<CPointLine> l(static_cast<CPointLine*>(out[i]));
    EXPECT_EQ((std::vector<int>{l->startX, l->startY, l->endX, l->endY}),
              (std::vector<int>{want[i][0], want[i][1], want[i][2], want[i][3]}));
  }
  // The lines are already freed; this only drops the stale pointers before the array is used
  // again.
  out.RemoveAll();

  // Circles become polylines on the circle, one segment per pair of points.
  EButtons* rings = AddRow(owner, 1, EButtons::STYLE_CIRCLE);
  // A single button without end distances stands in the middle of the owner, at x = 200, which is
  // the centre the checks below measure from.
  rings->SetBtnRadius(40);
  rings->PlaceButtons(nullptr, 1);
  rings->ConvertToLines(&out, unused);
  ASSERT_GT(out.GetSize(), 8);
  for (int i = 0; i < out.GetSize(); ++i) {
    std::unique_ptr<CPointLine> l(static_cast<CPointLine*>(out[i]));
    // The segment ends are truncated to whole units.
    EXPECT_NEAR(std::hypot(l->startX - 200, l->startY), 40, 1.5);
    EXPECT_NEAR(std::hypot(l->endX - 200, l->endY), 40, 1.5);
  }
  // The conversion also changes the row itself: its holes now have type 5, not the 4 that the
  // record test expects of circles.
  for (entity* h : Holes(*rings)) EXPECT_EQ(h->GetEntType(), 5u);

  // Handed over as lines and polylines: the list owns them, the row keeps none.
  EButtons* points = AddRow(owner, 2, EButtons::STYLE_POINT);
  points->PlaceButtons(nullptr, 1);
  CEntityList converted;
  points->CvtToLinesPolys(&converted);
  EXPECT_TRUE(points->GetHoles().IsEmpty());
  // Two point holes yield at least four elements, so a point is broken up into lines or polylines
  // and not passed on as it is.
  EXPECT_GE(converted.GetCount(), 4);
  for (POSITION p = converted.GetHeadPosition(); p;) {
    const unsigned type = converted.GetNextEntity(p)->GetEntType();
    EXPECT_TRUE(type == 3 || type == 5) << type;
  }
  converted.DestroyAll();
}

TEST_F(ButtonsTest, TransformExtentAndClone) {
  ELine owner(point2d(0, 0), point2d(4, 0));
  EButtons* b = AddRow(owner, 2, EButtons::STYLE_CIRCLE, 1, 1);
  b->SetBtnRadius(0.75);
  b->PlaceButtons(nullptr, 1);

  // The holes widen the owner's box; they never replace it.
  point2d lo, hi;
  owner.MinMaxPts(lo, hi);
  // The circles around x = 1 and x = 3 with radius 0.75 cover x from 0.25 to 3.75, inside the
  // owner's 0 to 4. They therefore widen the box only in y, to 0.75 either way.
  ExpectPt(lo, 0, -0.75);
  ExpectPt(hi, 4, 0.75);
  // Called directly, the row extends the box it is given: the lower x stays at -5, while the upper
  // x grows from -4 to 3.75, the right edge of the second circle.
  point2d mn(-5, -0.1), mx(-4, 0.1);
  b->MinMaxPts(mn, mx);
  ExpectPt(mn, -5, -0.75);
  ExpectPt(mx, 3.75, 0.75);
  EButtons none(0, &owner);
  // A row without holes must leave the box as it found it.
  none.MinMaxPts(mn, mx);
  ExpectPt(mn, -5, -0.75);

  tfm2d shift(0.0, 0.0, 10.0, 1.0, 1.0);
  double scale = 5.0;  // not used
  b->XForm(shift, scale, 0);
  std::vector<entity*> h = Holes(*b);
  // The transform acts on the holes themselves: the first centre goes from (1, 0) to (1, 10), and
  // with a scale of 1 the radius stays.
  ExpectPt(static_cast<EArc*>(h[0])->center, 1, 10);
  EXPECT_DOUBLE_EQ(static_cast<EArc*>(h[0])->radius, 0.75);

  ELine other(point2d(0, 0), point2d(1, 1));
  // Set after the holes were built, so the row now says 0 while its holes still carry 1; the clone
  // has to keep both values.
  b->SetPlotType(0);
  std::unique_ptr<CDynamicEntity> c(b->Clone(&other));
  auto* copy = dynamic_cast<EButtons*>(c.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetOwner(), &other);
  EXPECT_EQ(copy->GetNumButtons(), 2);
  EXPECT_EQ(copy->GetButtonStyle(), 1u);
  EXPECT_EQ(copy->GetPlotType(), 0u);
  EXPECT_DOUBLE_EQ(copy->GetBtnRadius(), 0.75);
  EXPECT_DOUBLE_EQ(copy->GetDistanceFromStart(), 1);
  EXPECT_DOUBLE_EQ(copy->GetDistanceFromEnd(), 1);
  std::vector<entity*> ch = Holes(*copy);
  ASSERT_EQ(ch.size(), 2u);
  EXPECT_NE(ch[0], h[0]);
  // The clone's hole lies at (3, 10), where the transform left the original. Cloning thus copies
  // holes as they stand and does not place them anew on the other owner.
  ExpectPt(static_cast<EArc*>(ch[1])->center, 3, 10);
  // Setting the row's plot type left the existing holes alone.
  EXPECT_EQ(ch[0]->GetPlotType(), 1u);

  // Copying the owner carries the row and its holes along.
  ELine owned(owner);
  // Unlike the row's copy constructor, which drops owner and holes, copying the owning line gives
  // a row that names the new line and has its own two holes.
  ASSERT_EQ(owned.GetDynEntList().GetCount(), 1);
  auto* carried = static_cast<EButtons*>(owned.GetDynEntList().GetHead());
  EXPECT_EQ(carried->GetOwner(), &owned);
  EXPECT_EQ(Holes(*carried).size(), 2u);
}

// ---- records ----

std::vector<BYTE> FromHex(const std::string& h) {
  // Two hex digits make one byte, in file order: "03000000" becomes 3, 0, 0, 0. A single digit
  // left over at the end is ignored.
  std::vector<BYTE> out;
  for (size_t i = 0; i + 1 < h.size(); i += 2)
    out.push_back(static_cast<BYTE>(std::stoi(h.substr(i, 2), nullptr, 16)));
  return out;
}

// Count 3, plot type 1, style 2, start 0.5, end 0.25, length 0.75, radius 0.3, reserved.
const char kRecord[] =
    "03000000" "01000000" "02000000" "000000000000E03F" "000000000000D03F"
    "000000000000E83F" "333333333333D33F" "00000000" "00000000";

// Checks the stored bytes against a fixed record, then reloads rows of several styles and counts,
// keeps reserved values, and refuses a damaged count.
TEST_F(ButtonsTest, Record) {
  ELine owner(point2d(0, 0), point2d(4, 0));
  EButtons b(3, &owner);
  b.SetButtonStyle(2);
  b.SetStartEndDistance(0.5, 0.25);
  b.SetBtnLength(0.75);
  b.SetBtnRadius(0.3);
  const std::vector<BYTE> bytes = Store(b);
  EXPECT_EQ(Hex(bytes), kRecord);

  struct Case {
    unsigned style;
    int count;
    // The value 99 is no real type code; it marks the unknown style, for which no holes are
    // expected.
    unsigned kind;  // element type code of the holes
  } cases[] = {{0, 2, 0}, {1, 3, 4}, {2, 1, 3}, {5, 4, 99}, {1, 0, 4}, {0, -2, 0}};
  for (const Case& c : cases) {
    EButtons src(c.count, &owner);
    src.SetButtonStyle(c.style);
    src.SetPlotType(0);
    src.SetBtnRadius(0.4);
    EButtons back;
    EXPECT_EQ(LoadInto(back, Store(src)), 0u);
    EXPECT_EQ(back.GetNumButtons(), c.count);
    std::vector<entity*> h = Holes(back);
    // A negative count is kept as read but gives no holes. It is sorted out before the cast, which
    // would turn it into a huge size.
    ASSERT_EQ(h.size(), c.kind == 99 || c.count < 0 ? 0u : size_t(c.count)) << c.style;
    for (entity* e : h) {
      EXPECT_EQ(e->GetEntType(), c.kind);
      // Holes built on loading take the row's plot type, here 0 and not the default 1.
      EXPECT_EQ(e->GetPlotType(), 0u);
      if (auto* a = dynamic_cast<EArc*>(e)) {
        EXPECT_TRUE(a->IsClosed());
        EXPECT_DOUBLE_EQ(a->radius, 0.4);
      }
    }
    EXPECT_EQ(Store(back), Store(src));
  }

  // Reserved values are kept as read.
  std::vector<BYTE> reserved = FromHex(kRecord);
  // Three 4-byte and four 8-byte fields take 12 + 32 = 44 bytes, so the two reserved values begin
  // at 44 and 48.
  reserved[44] = 7;
  reserved[48] = 0xFE;
  EButtons r;
  EXPECT_EQ(LoadInto(r, reserved), 0u);
  EXPECT_EQ(r.GetReserved1(), 7);
  EXPECT_EQ(r.GetReserved2(), 0xFE);
  EXPECT_EQ(Store(r), reserved);

  // A count no row can have marks a damaged file.
  std::vector<BYTE> huge = FromHex(kRecord);
  // The count is stored low byte first, so its fourth byte turns 3 into 0x7F000003, more than two
  // thousand million buttons.
  huge[3] = 0x7F;
  EButtons h;
  try {
    EXPECT_EQ(LoadInto(h, huge), 0u);
    ADD_FAILURE() << "a damaged count was accepted";
  } catch (const CArchiveException& e) {
    EXPECT_EQ(e.m_cause, CArchiveException::badFormat);
  }
  // The refused record must not leave holes behind in the row.
  EXPECT_TRUE(h.GetHoles().IsEmpty());
}

// ---- the row in a document archive ----

int kDocument;  // only its address matters: a document is attached

// Replaces the registry of attached kinds for one test and puts it back after.
class RegistryScope {
 public:
  // Saves the registered classes in order and then registers only those given. The registry is
  // static and shared, so two scopes must end in the reverse order of their creation.
  explicit RegistryScope(std::initializer_list<const CRuntimeClass*> classes) {
    CClassList& reg = CDynamicEntityList::RegClassList;
    for (POSITION p = reg.GetHeadPosition(); p;) saved_.push_back(reg.GetNext(p));
    reg.RemoveAll();
    // The cast only fits the list's element type, which is not const.
    for (const CRuntimeClass* c : classes) reg.AddTail(const_cast<CRuntimeClass*>(c));
  }
  // Runs even when a failed ASSERT leaves the test early, so the changed registry does not reach
  // later tests.
  ~RegistryScope() {
    CClassList& reg = CDynamicEntityList::RegClassList;
    reg.RemoveAll();
    for (void* c : saved_) reg.AddTail(c);
  }

 private:
  std::vector<void*> saved_;
};

// Copies the bytes because the offset need not be aligned for a 32-bit read. The value comes out
// in the machine's byte order, so the checks rely on a little-endian host.
std::uint32_t U32(const std::vector<BYTE>& d, size_t at) {
  std::uint32_t v;
  std::memcpy(&v, d.data() + at, 4);
  return v;
}

// Stores a line with a notch and a row, checks the bytes of both entries, and loads them with only
// the row's class registered. The notch must be passed over without disturbing what follows it.
TEST_F(ButtonsTest, DocumentArchiveSkipsTheNotchAndKeepsTheRow) {
  // A row carrying reserved values, so every archived field is told apart.
  std::vector<BYTE> rowRecord = FromHex(kRecord);
  rowRecord[44] = 5;
  rowRecord[48] = 6;
  ELine owner(point2d(0, 0), point2d(4, 0));
  auto* notch = new ENotch(1.0, &owner);
  owner.GetDynEntList().AddTail(notch);
  auto* row = new EButtons;
  EXPECT_EQ(LoadInto(*row, rowRecord), 0u);
  row->Update(&owner);
  owner.GetDynEntList().AddTail(row);
  // Stored on its own, this record is what the notch's entry inside the archive is compared with.
  const std::vector<BYTE> notchRecord = Store(*notch);

  CMemFile f;
  {
    // The inner scope ends the archive before the file is detached, so buffered output has been
    // written by then.
    CArchive ar(&f, CArchive::store, &kDocument);
    owner.Serialize(ar);
    // A marker behind the line: reading it back correctly shows that loading consumed exactly the
    // line's bytes.
    ar << 6.5;
  }
  const std::vector<BYTE> d = f.Detach();

  // The attached list follows the 39-byte header of the line: its count, then per
  // element the end offset, the name with its version, and the record.
  size_t pos = 39;
  ASSERT_EQ(d[pos] | d[pos + 1] << 8, 2);
  pos += 2;
  struct Expect {
    std::string name;
    const std::vector<BYTE>& record;
  } records[] = {{"ENotch 1", notchRecord}, {"EButtons 1", rowRecord}};
  for (const Expect& r : records) {
    // The end offset counts from the beginning of the file, not of the entry. It leads a reader
    // that does not know the class straight to the next entry.
    const size_t end = U32(d, pos);
    const size_t len = d[pos + 4];
    ASSERT_EQ(std::string(reinterpret_cast<const char*>(&d[pos + 5]), len), r.name);
    const size_t start = pos + 5 + len;
    EXPECT_EQ(end, start + r.record.size()) << r.name;
    EXPECT_EQ(Hex(d, start, r.record.size()), Hex(r.record)) << r.name;
    pos = end;
  }
  EXPECT_EQ(pos + 32 + 8, d.size());  // the line's four coordinates and the value after

  // With ENotch unregistered, the loader has to step over the first entry to reach the row.
  RegistryScope only({RUNTIME_CLASS(EButtons)});
  CMemFile in(d);
  CArchive ar(&in, CArchive::load, &kDocument);
  ELine back;
  back.Serialize(ar);
  double after = 0;
  ar >> after;
  EXPECT_EQ(after, 6.5);
  EXPECT_EQ(in.GetPosition(), in.GetLength());
  ExpectPt(back.GetEndPt(), 4, 0);

  const CDynamicEntityList& l = back.GetDynEntList();
  ASSERT_EQ(l.GetCount(), 1);
  EXPECT_EQ(l.CountKind(RUNTIME_CLASS(ENotch)), 0);
  auto* got = dynamic_cast<EButtons*>(l.GetElementAt(l.GetHeadPosition()));
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->GetOwner(), &back);
  EXPECT_EQ(got->GetNumButtons(), row->GetNumButtons());
  EXPECT_EQ(got->GetPlotType(), row->GetPlotType());
  EXPECT_EQ(got->GetButtonStyle(), row->GetButtonStyle());
  EXPECT_EQ(got->GetDistanceFromStart(), row->GetDistanceFromStart());
  EXPECT_EQ(got->GetDistanceFromEnd(), row->GetDistanceFromEnd());
  EXPECT_EQ(got->GetBtnLength(), row->GetBtnLength());
  EXPECT_EQ(got->GetBtnRadius(), row->GetBtnRadius());
  EXPECT_EQ(got->GetReserved1(), 5);
  EXPECT_EQ(got->GetReserved2(), 6);
  // Storing the loaded row gives the original bytes again, reserved values included.
  EXPECT_EQ(Store(*got), rowRecord);

  // Its holes wait for the first Update to take their places on the owner.
  std::vector<entity*> h = Holes(*got);
  ASSERT_EQ(h.size(), 3u);
  ExpectPt(static_cast<ELine*>(h[0])->Center(), 0, 0);
  back.GetDynEntList().Update(nullptr);
  // With 0.5 and 0.25 kept free, the three holes share 3.25 of the length at a spacing of 1.625
  // and stand at 0.5, 2.125 and 3.75. A length of 0.75 puts the start 0.375 to the right of
  // travel.
  ExpectPt(static_cast<ELine*>(h[0])->Center(), 0.5, 0);
  ExpectPt(static_cast<ELine*>(h[2])->Center(), 3.75, 0);
  ExpectPt(static_cast<ELine*>(h[2])->start, 3.75, -0.375);
}

// The same round trip through an archive with no document attached.
TEST_F(ButtonsTest, ObjectFormRoundTrip) {
  ELine owner(point2d(0, 0), point2d(2, 0));
  // The row is stored without holes ever being placed, so the two found after loading were built
  // by the load from the count and style.
  EButtons* b = AddRow(owner, 2, EButtons::STYLE_CIRCLE, 0.5, 0.5);
  b->SetBtnRadius(0.125);
  CMemFile f;
  {
    CArchive ar(&f, CArchive::store);
    owner.Serialize(ar);
  }
  CMemFile in(f.Detach());
  CArchive ar(&in, CArchive::load);
  ELine back;
  back.Serialize(ar);
  EXPECT_EQ(ar.BytesLeft(), 0u);
  ASSERT_EQ(back.GetDynEntList().GetCount(), 1);
  auto* got = dynamic_cast<EButtons*>(back.GetDynEntList().GetHead());
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->GetOwner(), &back);
  EXPECT_DOUBLE_EQ(got->GetBtnRadius(), 0.125);
  EXPECT_EQ(Holes(*got).size(), 2u);
}

}  // namespace

}  // namespace test_buttons
