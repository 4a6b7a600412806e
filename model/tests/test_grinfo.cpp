// Grading data: grade and adjustment points on their elements, their records in both
// archive forms and in ".grl" blocks, the element stretched to a size, picking grade
// points, and list extents while they show.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "entities/dynentity.h"
#include "entities/eline.h"
#include "entities/entitylist.h"
#include "entities/epoint.h"
#include "entities/notch.h"
#include "geometry/colordc.h"
#include "geometry/tfm2d.h"
#include "model/epattern.h"
#include "model/grinfo.h"
#include "model/grsizes.h"
#include "model/patternlist.h"
#include "model/project.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "platform/recorddc.h"
#include "platform/settings.h"
#include "platform/tests/testsupport.h"

namespace test_grinfo {
namespace {

int kDocument;  // only its address matters: a document is attached

// Registers attached kinds for one test, as the program and the grading plug-in do;
// a kind someone else registered stays theirs.
class Kinds {
 public:
  // A kind already in the static class list is skipped and not remembered in added_, so the
  // destructor leaves it registered. Without the check a second entry for the same class would go
  // into the list.
  Kinds(std::initializer_list<const CRuntimeClass*> kinds) {
    for (const CRuntimeClass* c : kinds)
      if (!CDynamicEntityList::RegClassList.Find(c->m_lpszClassName)) {
        // The registry holds non-const pointers while RUNTIME_CLASS is taken as const here, so the
        // cast only fits the list's type; nothing is written through it.
        CDynamicEntityList::RegClassList.AddTail(const_cast<CRuntimeClass*>(c));
        added_.push_back(c);
      }
  }
  // Takes out just what the constructor put in. The registry is static, so a kind left behind
  // would change how later tests load documents.
  ~Kinds() {
    for (const CRuntimeClass* c : added_) CDynamicEntityList::RegClassList.Remove(c);
  }
  // A copy would carry the same added_ entries, and both destructors would then try to remove
  // them.
  Kinds(const Kinds&) = delete;
  Kinds& operator=(const Kinds&) = delete;

 private:
  std::vector<const CRuntimeClass*> added_;
};

// The two grading classes that document records need registered before they can be read back.
// Tests pass this to Kinds for a scope; the object form is tested without it.
const std::initializer_list<const CRuntimeClass*> kGradingKinds = {RUNTIME_CLASS(GRInfoEnd), RUNTIME_CLASS(GRInfo)};

// Fixture for tests that touch process-wide state. Each test starts on an empty in-memory profile,
// so stored settings cannot influence it.
class Grading : public ::testing::Test {
 protected:
  void SetUp() override { SetProfile(std::make_shared<MemorySettings>()); }
  void TearDown() override {
    // bShow is static, and it affects drawing as well as list extents. Resetting it here also
    // covers a test that set it and then left early through a failed ASSERT.
    GRInfoEnd::bShow = false;
    SetProfile(std::make_shared<MemorySettings>());
  }
};

// Builds a grade point with one offset per size. With an owner, the point goes into the owner's
// list, which then holds it, and Update attaches it to that element. With a null owner it stays
// unattached and the caller must place it in a list.
GRInfoEnd* GradePoint(entity* owner, std::vector<point2d> offsets, const char* name = "P") {
  auto* g = new GRInfoEnd;
  g->SetName(name);
  // The arrays must be sized before the loop below, which writes by index and does not append.
  g->SetSize(static_cast<int>(offsets.size()));
  for (size_t i = 0; i < offsets.size(); ++i) g->GetOffsets()[static_cast<int>(i)] = offsets[i];
  if (owner) {
    owner->GetDynEntList().AddTail(g);
    g->Update(owner);
  }
  return g;
}

// Like GradePoint, but makes an adjustment point, which also has a length change per size. The
// name passed in is the length name; the point name keeps its default, so tests that need one set
// it afterwards.
GRInfo* AdjustPoint(entity* owner, std::vector<point2d> offsets, std::vector<double> dL,
                    const char* lengthName = "L") {
  auto* g = new GRInfo;
  g->SetLengthName(lengthName);
  g->SetSize(static_cast<int>(offsets.size()));
  for (size_t i = 0; i < offsets.size(); ++i) g->GetOffsets()[static_cast<int>(i)] = offsets[i];
  // Length changes share the size count of the offsets, so surplus values in dL are dropped. A
  // shorter dL leaves the remaining entries at the zeros SetSize gave them.
  for (size_t i = 0; i < dL.size() && i < offsets.size(); ++i) g->GetLengthChanges()[static_cast<int>(i)] = dL[i];
  if (owner) {
    owner->GetDynEntList().AddTail(g);
    g->Update(owner);
  }
  return g;
}

// Compares each coordinate within 1e-12, enough to absorb rounding in sums of doubles. The label
// in what tells which row of a table failed.
void ExpectPoint(const point2d& got, double x, double y, const char* what = "") {
  EXPECT_NEAR(got.x, x, 1e-12) << what;
  EXPECT_NEAR(got.y, y, 1e-12) << what;
}

// With document, as in a document file; without, as on the clipboard.
std::vector<BYTE> Store(CObject& obj, bool document) {
  // The address of kDocument goes in as the attached document, and a null pointer stands for none.
  // That alone selects between the two record forms, so Store and Load must be given the same flag
  // for a round trip.
  return testsupport::Store(obj, nullptr, document ? &kDocument : nullptr);
}

void Load(CObject& obj, std::vector<BYTE> bytes, bool document) {
  testsupport::LoadInto(obj, std::move(bytes), nullptr, document ? &kDocument : nullptr);
}

// A scratch file that goes with the test.
struct TempPath {
  std::string path;
  TempPath() {
    char buf[] = "/tmp/qm_grinfo_XXXXXX";
    // mkstemp replaces the X characters in buf with a unique suffix and creates the file. The
    // descriptor is closed at once because the tests reopen the file by path, and path must be
    // copied after the call to get the final name.
    const int fd = mkstemp(buf);
    if (fd >= 0) close(fd);
    path = buf;
  }
  ~TempPath() { std::remove(path.c_str()); }
  std::string Read() const { return testsupport::ReadAll(path); }
  // Writes the bytes as given, without newline translation, so a test controls the exact line
  // endings. The function returns void because ASSERT_NE needs that to be able to leave it.
  void Write(const std::string& text) const {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
};

// Records what grading data puts into a tree.
class FakeTree : public GRTreeCtrl {
 public:
  struct Row {
    std::string text;
    int parent;  // row index, -1 at the root
    CObject* data;
  };
  // The returned handle is the row number counted from 1, so a null handle can still mean the
  // root. The first row gets handle 1, and a child inserted under it is stored with parent 1 - 1 =
  // 0, the index of that row.
  Item InsertItem(const CString& text, Item parent, CObject* data) override {
    rows.push_back({text.str(), parent ? static_cast<int>(reinterpret_cast<intptr_t>(parent)) - 1 : -1, data});
    return reinterpret_cast<Item>(static_cast<intptr_t>(rows.size()));
  }
  void DeleteAllItems() override { rows.clear(); }
  void Expand(Item) override {}
  std::vector<Row> rows;
};

// ---- anchors and per-size data ----

TEST_F(Grading, AnchorsSitOnTheirOwnersPoints) {
  EPoint dot(3, 4);
  ELine ln(point2d(0, 0), point2d(2, 1));
  // The records hang on three different anchors but carry the same offset, so one set of checks
  // fits all. For the first row the anchor is (3, 4) and size 0 lies at (3.5, 4.25).
  struct Case {
    const char* what;
    GRInfoEnd* record;
    point2d anchor;
  } cases[] = {
      {"grade point on a point element: the point", GradePoint(&dot, {{0.5, 0.25}}), dot.GetStartPt()},
      {"grade point on a line: its end", GradePoint(&ln, {{0.5, 0.25}}), point2d(2, 1)},
      {"adjustment point on a line: its start", AdjustPoint(&ln, {{0.5, 0.25}}, {0}), point2d(0, 0)},
  };
  for (const Case& c : cases) {
    // Size -1 asks for the ungraded position: the anchor with no offset.
    ExpectPoint(c.record->GetStartPt(-1), c.anchor.x, c.anchor.y, c.what);
    ExpectPoint(c.record->GetStartPt(0), c.anchor.x + 0.5, c.anchor.y + 0.25, c.what);
    // Past the last size there is no offset to add.
    ExpectPoint(c.record->GetStartPt(1), c.anchor.x, c.anchor.y, c.what);
    ExpectPoint(c.record->GetEndPt(0), c.anchor.x + 0.5, c.anchor.y + 0.25, c.what);
    // A plain grade point has no length data and still answers 0, so callers can ask either kind
    // without testing which it is.
    EXPECT_EQ(c.record->GetdL(0), 0.0) << c.what;
    EXPECT_EQ(c.record->GetKindCode(), 3);
    EXPECT_EQ(c.record->GetVersionChar(), '1');
    EXPECT_FALSE(c.record->MovesToSeam());
  }
}

TEST_F(Grading, AdjustmentPointEndFollowsItsLink) {
  ELine ln(point2d(0, 0), point2d(2, 0));
  // Two sizes: size 1 moves the start by (-0.5, 0.25) and changes the length by 1.5. The anchor is
  // the line's start (0, 0), so the offset is also the resulting position.
  GRInfo* a = AdjustPoint(&ln, {{0, 0}, {-0.5, 0.25}}, {0, 1.5});
  GRInfoEnd* e = GradePoint(&ln, {{0, 0}, {0.5, 0.5}});
  ExpectPoint(a->GetEndPt(1), -0.5, 0.25);  // no link: its own start
  a->SetLink(e);
  // Once linked, the adjustment point answers with the grade point's position for the same size:
  // (2, 0) + (0.5, 0.5) = (2.5, 0.5). This pairing gives a graded element both of its ends.
  ExpectPoint(a->GetEndPt(1), 2.5, 0.5);
  // Size -1 passes through the link too and gives the line's own end without an offset.
  ExpectPoint(a->GetEndPt(-1), 2, 0);
  EXPECT_EQ(a->GetdL(1), 1.5);
  // There are two sizes, so index 2 lies past the end and yields 0, not an out-of-range read.
  EXPECT_EQ(a->GetdL(2), 0.0);
  // A plain grade point ignores its link.
  e->SetLink(a);
  ExpectPoint(e->GetEndPt(1), 2.5, 0.5);
}

TEST_F(Grading, ResizingKeepsLeadingEntriesAndPadsWithZeros) {
  GRInfo a;
  a.SetSize(5);
  for (int i = 0; i < 5; ++i) {
    // Entry i holds (i + 1, -(i + 1)) and length change 0.5 * (i + 1). The values differ per
    // index, so a shifted or reordered copy would show; index 2 must remain (3, -3) and 1.5 after
    // the cut.
    a.GetOffsets()[i] = point2d(i + 1, -(i + 1));
    a.GetLengthChanges()[i] = 0.5 * (i + 1);
  }
  a.SetSize(3);
  ASSERT_EQ(a.GetOffsets().GetSize(), 3);
  ASSERT_EQ(a.GetLengthChanges().GetSize(), 3);
  ExpectPoint(a.GetOffsets()[2], 3, -3);
  EXPECT_EQ(a.GetLengthChanges()[2], 1.5);
  // Growing back must not bring the old fourth and fifth entries to light again: (4, -4) and (5,
  // -5) were given up when the size went down to 3.
  a.SetSize(5);
  ASSERT_EQ(a.GetOffsets().GetSize(), 5);
  for (int i = 3; i < 5; ++i) {
    EXPECT_TRUE(a.GetOffsets()[i].IsNull());
    EXPECT_EQ(a.GetLengthChanges()[i], 0.0);
  }
  EXPECT_FALSE(a.IsNull());
  EXPECT_FALSE(a.IsdLNull());
  a.ZeroData();
  EXPECT_TRUE(a.IsNull());
  EXPECT_TRUE(a.IsdLNull());
  // With no entries there is nothing that differs from zero, so an empty record counts as null.
  a.SetSize(0);
  EXPECT_TRUE(a.IsNull());
}

TEST_F(Grading, AssignmentCopiesNameAndOffsetsOnly) {
  GRInfoEnd target, other;
  GRInfo source;
  source.SetName("src");
  source.SetSize(2);
  source.GetOffsets()[1] = point2d(1, 2);
  source.GetLengthChanges()[1] = 3;
  source.SetSelected(true);
  target.SetSelected(false);
  // Selection and link are set on the target beforehand to values the source does not have. That
  // way the checks below show they survive the assignment and were not copied.
  target.SetLink(&other);
  target = source;
  EXPECT_EQ(target.GetName(), "src");
  ExpectPoint(target.GetOffsets()[1], 1, 2);
  EXPECT_FALSE(target.IsSelected());
  EXPECT_EQ(target.GetLink(), &other);

  GRInfo adjust;
  adjust.SetSize(2);
  adjust.GetLengthChanges()[0] = 4;
  adjust = source;  // from an adjustment point: length data too
  // The source never had its length name set, so this is the default it was built with, copied
  // along with the length changes.
  EXPECT_EQ(adjust.GetLengthName(), "New Adjustment Point");
  EXPECT_EQ(adjust.GetLengthChanges()[1], 3.0);
  // The target is declared as a plain grade point, and although it was assigned from an adjustment
  // point it took no length data. Assigning it here therefore clears the length name and empties
  // the length changes instead of keeping the old ones.
  adjust = target;  // from a grade point: length data goes
  EXPECT_EQ(adjust.GetName(), "src");
  EXPECT_TRUE(adjust.GetLengthName().IsEmpty());
  EXPECT_EQ(adjust.GetLengthChanges().GetSize(), 0);

  // Converting a grade point keeps its point data and starts without length data.
  GRInfo converted(target);
  EXPECT_EQ(converted.GetName(), "src");
  EXPECT_EQ(converted.GetLink(), &other);
  EXPECT_TRUE(converted.GetLengthName().IsEmpty());
  EXPECT_EQ(converted.GetOwner(), nullptr);
  EXPECT_EQ(converted.GetKindCode(), 3);
}

TEST_F(Grading, ClonesCarryEveryFieldToTheNewOwner) {
  ELine a(point2d(0, 0), point2d(1, 0)), b(point2d(5, 5), point2d(6, 5));
  GRInfoEnd* linked = GradePoint(&a, {{1, 1}});
  GRInfo* g = AdjustPoint(&a, {{0.5, 0}, {0, 0.5}}, {1, 2}, "len");
  g->SetName("pt");
  g->SetLink(linked);
  g->SetSelected(true);
  g->SetLengthSelected(true);
  g->SetLengthFlag(true);
  // The clone names b as its owner but is not put into b's list, so the test must delete it
  // itself.
  std::unique_ptr<CDynamicEntity> c(g->Clone(&b));
  auto* copy = dynamic_cast<GRInfo*>(c.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetOwner(), &b);
  EXPECT_EQ(copy->GetName(), "pt");
  EXPECT_EQ(copy->GetLengthName(), "len");
  // The link is copied as a pointer and still leads to the point on the old element. Whoever
  // clones a whole element has to link the copies anew.
  EXPECT_EQ(copy->GetLink(), linked);
  EXPECT_TRUE(copy->IsSelected());
  EXPECT_TRUE(copy->IsLengthSelected());
  EXPECT_TRUE(copy->GetLengthFlag());
  EXPECT_EQ(copy->GetLengthChanges()[1], 2.0);
  // The position comes from the new owner's start and the copied offset: (5, 5) + (0.5, 0) = (5.5,
  // 5).
  ExpectPoint(copy->GetStartPt(0), 5.5, 5);  // sits on its new owner
}

// ---- archive ----

TEST_F(Grading, DocumentRecordsRoundTripWithVersionOne) {
  Kinds kinds(kGradingKinds);
  ELine ln(point2d(0, 0), point2d(2, 0));
  GradePoint(&ln, {{0.25, -0.5}, {1, 2}}, "Front neck");
  AdjustPoint(&ln, {{0, 0}, {0.5, 0.5}}, {0, -0.75}, "Dart");
  std::vector<BYTE> bytes = Store(ln.GetDynEntList(), true);

  // Count, then per record: end offset, "class 1", the offsets, the name (and for the
  // adjustment point its length changes and length name).
  std::vector<BYTE> want = {2, 0, 0, 0, 0, 0};
  // Strings are a single length byte followed by the characters. That is enough here because the
  // names are short; this helper cannot describe a string whose length does not fit in a byte.
  auto str = [&](const std::string& s) {
    want.push_back(static_cast<BYTE>(s.size()));
    want.insert(want.end(), s.begin(), s.end());
  };
  auto f64 = [&](double d) {
    BYTE b[8];
    std::memcpy(b, &d, 8);
    want.insert(want.end(), b, b + 8);
  };
  // Fills in an end offset kept free earlier. The value is the position in the whole stream just
  // behind the record, not the record's length, so it must be called right after the last field.
  auto end = [&](size_t at) {
    const std::uint32_t e = static_cast<std::uint32_t>(want.size());
    std::memcpy(&want[at], &e, 4);
  };
  str("GRInfoEnd 1");
  // The offset count takes two bytes, then come x and y of each offset as eight-byte doubles.
  want.insert(want.end(), {2, 0});
  for (double d : {0.25, -0.5, 1.0, 2.0}) f64(d);
  str("Front neck");
  end(2);
  const size_t second = want.size();
  want.insert(want.end(), {0, 0, 0, 0});
  str("GRInfo 1");
  want.insert(want.end(), {2, 0});
  for (double d : {0.0, 0.0, 0.5, 0.5}) f64(d);
  // AdjustPoint sets the length name and leaves the point name alone, so the default name is what
  // gets stored here.
  str("New Grade Point");
  // The length changes carry their own count, although it equals the offset count in this record.
  want.insert(want.end(), {2, 0});
  for (double d : {0.0, -0.75}) f64(d);
  str("Dart");
  end(second);
  EXPECT_EQ(bytes, want);

  ELine back(point2d(0, 0), point2d(2, 0));
  Load(back.GetDynEntList(), bytes, true);
  // The list was loaded on its own, so its records must be told which element they sit on. The
  // positions checked below start from that element: (2, 0) + (1, 2) = (3, 2).
  back.GetDynEntList().SetOwner(&back);
  ASSERT_EQ(back.GetDynEntList().GetCount(), 2);
  GRInfoEnd* g = back.GetGRInfo(true);
  auto* a = dynamic_cast<GRInfo*>(back.GetGRInfo(false));
  ASSERT_NE(g, nullptr);
  ASSERT_NE(a, nullptr);
  // GetRuntimeClass gives the exact class. A dynamic_cast to GRInfoEnd would also accept an
  // adjustment point, which derives from it.
  EXPECT_STREQ(g->GetRuntimeClass()->m_lpszClassName, "GRInfoEnd");
  EXPECT_EQ(g->GetName(), "Front neck");
  ExpectPoint(g->GetStartPt(1), 3, 2);
  EXPECT_EQ(a->GetLengthName(), "Dart");
  EXPECT_EQ(a->GetdL(1), -0.75);
  ExpectPoint(a->GetStartPt(1), 0.5, 0.5);
  // Saving what was read writes the same bytes.
  EXPECT_EQ(Store(back.GetDynEntList(), true), bytes);
}

// No Kinds object is made here: the form without a document finds its classes without the
// attached-kind registry. The two records have different size counts, 1 and 3, so each must carry
// its own.
TEST_F(Grading, ObjectFormRoundTripsWithoutRegistration) {
  ELine ln(point2d(0, 0), point2d(2, 0));
  GradePoint(&ln, {{0.125, 0}}, "A");
  AdjustPoint(&ln, {{1, 1}, {2, 2}, {3, 3}}, {0.1, 0.2, 0.3}, "B");
  const std::vector<BYTE> bytes = Store(ln.GetDynEntList(), false);
  CDynamicEntityList back;
  Load(back, bytes, false);
  ASSERT_EQ(back.GetCount(), 2);
  auto* g = dynamic_cast<GRInfoEnd*>(back.GetElementAt(back.GetHeadPosition()));
  auto* a = dynamic_cast<GRInfo*>(back.GetElementAt(back.GetTailPosition()));
  ASSERT_NE(g, nullptr);
  ASSERT_NE(a, nullptr);
  // The first record must come back as a plain grade point and not as the derived kind.
  EXPECT_EQ(dynamic_cast<GRInfo*>(g), nullptr);
  EXPECT_EQ(g->GetName(), "A");
  EXPECT_EQ(g->GetOffsets()[0].x, 0.125);
  EXPECT_EQ(a->GetLengthName(), "B");
  ASSERT_EQ(a->GetLengthChanges().GetSize(), 3);
  EXPECT_EQ(a->GetLengthChanges()[2], 0.3);
  ExpectPoint(a->GetOffsets()[2], 3, 3);
}

TEST_F(Grading, TruncatedOrOversizedRecordsAreRefused) {
  GRInfo a;
  a.SetSize(2);
  std::vector<BYTE> bytes = Store(a, false);
  // The cuts fall near the front, further inside, and one byte before the end. Each must throw, so
  // a short record cannot pass for one with default values.
  for (size_t cut : {size_t{1}, size_t{10}, bytes.size() - 1}) {
    GRInfo back;
    EXPECT_ANY_THROW(Load(back, std::vector<BYTE>(bytes.begin(), bytes.begin() + static_cast<long>(cut)), false))
        << cut;
  }
  // A count far beyond the data is refused before anything is allocated for it.
  std::vector<BYTE> huge = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F};
  GRInfoEnd back;
  EXPECT_ANY_THROW(Load(back, huge, false));
  // After the refusal the record still has no entries; it was not resized to the count it read.
  EXPECT_EQ(back.GetOffsets().GetSize(), 0);
}

TEST_F(Grading, DocumentWithoutTheGradingKindsLoadsTheRest) {
  ELine ln(point2d(0, 0), point2d(4, 0));
  GradePoint(&ln, {{1, 1}});
  // The notch stands behind the grade point, so it can only be read properly if the unknown record
  // before it is skipped to exactly its end.
  ln.GetDynEntList().AddTail(new ENotch(1.0, &ln));
  const std::vector<BYTE> bytes = Store(ln.GetDynEntList(), true);
  Kinds kinds({RUNTIME_CLASS(ENotch)});  // the grading plug-in is not loaded
  CDynamicEntityList back;
  Load(back, bytes, true);
  ASSERT_EQ(back.GetCount(), 1);
  EXPECT_NE(dynamic_cast<ENotch*>(back.GetElementAt(back.GetHeadPosition())), nullptr);
}

// ---- the element's grading record ----

TEST_F(Grading, GetGRInfoPrefersTheAskedKindAndFallsBack) {
  // The first record of the asked kind wins. If there is none, the last one of the other kind is
  // returned: "EE" gives index 1 when an adjustment point is asked for, and "AAN" gives index 1
  // when a grade point is. Notches do not count.
  struct Case {
    const char* kinds;  // E grade point, A adjustment point, N notch
    int endOnly;        // index into kinds of the result for true, -1 none
    int any;            // and for false
  } cases[] = {
      {"", -1, -1},     {"N", -1, -1},   {"A", 0, 0},     {"E", 0, 0},
      {"NEA", 1, 2},    {"AE", 1, 0},    {"EE", 0, 1},    {"AAN", 1, 0},
      {"EAEA", 0, 1},   {"ENE", 0, 2},
  };
  for (const Case& c : cases) {
    ELine ln(point2d(0, 0), point2d(1, 0));
    std::vector<CDynamicEntity*> made;
    // Builds the list in the order of the letters, so an index into kinds is also an index into
    // made. The offsets are left empty because the choice depends on kind and order.
    for (const char* k = c.kinds; *k; ++k) {
      CDynamicEntity* d = *k == 'E' ? static_cast<CDynamicEntity*>(GradePoint(&ln, {}))
                        : *k == 'A' ? static_cast<CDynamicEntity*>(AdjustPoint(&ln, {}, {}))
                                    : nullptr;
      if (!d) {
        d = new ENotch(0.1, &ln);
        ln.GetDynEntList().AddTail(d);
      }
      made.push_back(d);
    }
    auto expect = [&](int index) { return index < 0 ? nullptr : made[static_cast<size_t>(index)]; };
    EXPECT_EQ(ln.GetGRInfo(true), expect(c.endOnly)) << c.kinds;
    EXPECT_EQ(ln.GetGRInfo(false), expect(c.any)) << c.kinds;
  }
}

// ---- picking ----

class GradePick : public Grading {
 protected:
  // Picking works in device pixels, so a fixed zoom is set. It keeps the ends and the midpoint of
  // the test lines far enough apart that their marker boxes do not overlap.
  void SetUp() override {
    Grading::SetUp();
    tfm.Zoom(20.0);
  }
  CPoint Device(const point2d& p) const { return tfm.P2P(p); }
  tfm2d tfm;
};

TEST_F(GradePick, MarkerBoxesIncludeTheirTopLeftAndExcludeTheirBottomRight) {
  ELine ln(point2d(1, 1), point2d(3, 1));
  GRInfoEnd* g = GradePoint(&ln, {{0, 0}});
  const CPoint c = Device(point2d(3, 1));
  // The box runs from 6 pixels before the centre up to, but not including, 7 pixels after it, so
  // it is 13 pixels wide. An offset of 6 hits and 7 misses, while on the other side -6 hits and -7
  // misses.
  struct Case {
    int dx, dy;
    bool hit;
  } box[] = {{0, 0, true},  {-6, -6, true}, {6, 6, true},   {7, 0, false},
             {0, 7, false}, {-7, 0, false}, {0, -7, false}, {-6, 6, true}};
  for (const Case& k : box) {
    EXPECT_EQ(g->ClickedOn(CPoint(c.x + k.dx, c.y + k.dy), tfm), k.hit) << k.dx << "," << k.dy;
    // ClickedOn does more than answer: it sets the selection on a hit and clears it on a miss.
    // Rows that miss after a row that hit prove the clearing.
    EXPECT_EQ(g->IsSelected(), k.hit);
  }

  // The adjustment point: the point box at the start, the length box at the midpoint.
  GRInfo* a = AdjustPoint(&ln, {{0, 0}}, {0});
  const CPoint s = Device(point2d(1, 1)), m = Device(point2d(2, 1));
  // The length box is smaller: 3 pixels either way hits and 4 misses, 7 pixels in all. Each click
  // decides both flags anew, so hitting the length mark clears the point's selection that the
  // first row set.
  struct LengthCase {
    CPoint at;
    bool result, selected, lengthSelected;
  } marks[] = {
      {s, true, true, false},
      {CPoint(m.x - 3, m.y - 3), true, false, true},
      {CPoint(m.x + 3, m.y + 3), true, false, true},
      {CPoint(m.x + 4, m.y), false, false, false},
      {CPoint(m.x, m.y - 4), false, false, false},
  };
  for (const LengthCase& k : marks) {
    EXPECT_EQ(a->ClickedOn(k.at, tfm), k.result);
    EXPECT_EQ(a->IsSelected(), k.selected);
    EXPECT_EQ(a->IsLengthSelected(), k.lengthSelected);
  }
}

TEST_F(GradePick, GRClickedOnAsksEveryRecordAndReportsTheFirstHit) {
  ELine ln(point2d(0, 0), point2d(2, 0));
  ln.GetDynEntList().AddTail(new ENotch(0.5, &ln));
  GRInfoEnd* first = GradePoint(&ln, {{0, 0}});
  // Lies exactly on the first point. Both get selected by the click, but the out parameter names
  // the one that comes first in the list.
  GRInfoEnd* second = GradePoint(&ln, {{0, 0}});
  GRInfoEnd* away = AdjustPoint(&ln, {{0, 0}}, {0});  // at the start, far from the end
  away->SetSelected(true);
  GRInfoEnd* out = nullptr;
  EXPECT_TRUE(ln.GRClickedOn(Device(point2d(2, 0)), tfm, out));
  EXPECT_EQ(out, first);
  EXPECT_TRUE(second->IsSelected());
  EXPECT_FALSE(away->IsSelected());  // asked too: the click cleared it

  // On a miss the out parameter is left as it was. Callers must go by the return value and not by
  // the pointer.
  GRInfoEnd* untouched = first;
  EXPECT_FALSE(ln.GRClickedOn(CPoint(-500, -500), tfm, untouched));
  EXPECT_EQ(untouched, first);
  // The miss still reached the records and cleared the selection left by the earlier click.
  EXPECT_FALSE(first->IsSelected());
}

TEST_F(GradePick, PatternHitTestPlacesThePatternAndCollectsEveryHit) {
  CEntityList list;
  ELine* a = new ELine(point2d(0, 0), point2d(2, 0));
  ELine* b = new ELine(point2d(2, 0), point2d(2, 2));
  ELine* c = new ELine(point2d(2, 2), point2d(0, 0));
  list.AddTail(a);
  list.AddTail(b);
  list.AddTail(c);
  // The pattern works on these same elements, not on copies: points attached to a and b afterwards
  // are found by its hit test through the pointers kept here.
  EPattern pat(list);
  pat.SetPosition(point2d(10, 5));
  GRInfoEnd* ga = GradePoint(a, {{0, 0}});
  GRInfoEnd* gb = AdjustPoint(b, {{0, 0}}, {0});  // at b's start: a's end
  // Its marker lies at c's end (0, 0), away from the clicked corner, so it must not appear among
  // the hits.
  GradePoint(c, {{0, 0}});

  // a's end and b's start lie at (2, 0), placed at (12, 5).
  CPoint at = Device(point2d(12, 5));
  CDynamicEntityList hits;
  EXPECT_TRUE(pat.GRHitTest(at, tfm, hits));
  ASSERT_EQ(hits.GetCount(), 2);
  EXPECT_EQ(hits.GetElementAt(hits.GetHeadPosition()), ga);
  EXPECT_EQ(hits.GetElementAt(hits.GetTailPosition()), gb);
  EXPECT_EQ(tfm.GetOriginCount(), 0);  // the placement is taken off again
  // The list merely names points that still belong to their elements, so it is emptied without
  // deleting them before it is used again.
  hits.RemoveAll();

  // Unplaced, the same point in the pattern's own frame hits nothing.
  CPoint unplaced = Device(point2d(2, 0));
  EXPECT_FALSE(pat.GRHitTest(unplaced, tfm, hits));
  EXPECT_EQ(hits.GetCount(), 0);
}

TEST_F(GradePick, ProjectHitTestCollectsFromEveryPatternAndAnswersTheFirst) {
  CProject project(false);
  std::vector<GRInfoEnd*> points;
  // The line ends lie at (2, 0), (7, 0) and (2, 0). A click at (2, 0) therefore hits the first and
  // third patterns and passes over the second.
  for (double x : {0.0, 5.0, 0.0}) {  // the third lies under the first
    CEntityList list;
    ELine* ln = new ELine(point2d(x, 0), point2d(x + 2, 0));
    list.AddTail(ln);
    auto* pat = new EPattern(list);
    points.push_back(GradePoint(ln, {{0, 0}}));
    project.m_Patterns.AddTail(pat);
  }
  CDynamicEntityList hits;
  CPoint at = Device(point2d(2, 0));
  EPattern* hit = project.GRHitTest(at, tfm, hits);
  // The search goes on after the first hit to collect the rest, yet the answer remains the first
  // pattern that was hit.
  EXPECT_EQ(hit, project.m_Patterns.PartPtr(0));
  ASSERT_EQ(hits.GetCount(), 2);
  EXPECT_EQ(hits.GetElementAt(hits.GetHeadPosition()), points[0]);
  EXPECT_EQ(hits.GetElementAt(hits.GetTailPosition()), points[2]);
  hits.RemoveAll();
  CPoint nowhere = Device(point2d(20, 20));
  EXPECT_EQ(project.GRHitTest(nowhere, tfm, hits), nullptr);
  EXPECT_EQ(hits.GetCount(), 0);
}

TEST_F(Grading, CopyDataNeedsBothPointsSelected) {
  GRInfoEnd to, from;
  from.SetSize(2);
  from.GetOffsets()[1] = point2d(1, 1);
  to.SetSize(2);
  // Neither point is selected here, and in the next try only the target is. Both attempts must
  // leave the target's offsets at zero.
  EXPECT_FALSE(to.CopyData(&from));
  to.SetSelected(true);
  EXPECT_FALSE(to.CopyData(&from));
  EXPECT_TRUE(to.IsNull());
  from.SetSelected(true);
  EXPECT_TRUE(to.CopyData(&from));
  ExpectPoint(to.GetOffsets()[1], 1, 1);
  // A null source is refused even though the target is selected.
  EXPECT_FALSE(to.CopyData(nullptr));

  // Adjustment points copy their length changes when both length markers are selected.
  GRInfo la, lb;
  la.SetSize(2);
  lb.SetSize(2);
  lb.GetLengthChanges()[0] = 0.5;
  lb.GetOffsets()[0] = point2d(3, 3);
  la.SetLengthSelected(true);
  lb.SetLengthSelected(true);
  // Here only the length markers are selected, so only the length changes are copied. The offset
  // (3, 3) in lb would show up in la if the point data came along.
  EXPECT_TRUE(la.CopyData(&lb));
  EXPECT_EQ(la.GetLengthChanges()[0], 0.5);
  EXPECT_TRUE(la.IsNull());  // the offsets stay
  // A grade point has no length marker: the point rule applies.
  EXPECT_FALSE(la.CopyData(&from));
  la.SetSelected(true);
  EXPECT_TRUE(la.CopyData(&from));
  ExpectPoint(la.GetOffsets()[1], 1, 1);
}

// ---- graded shapes ----

// A line (0, 0)-(2, 0) graded by an adjustment point at its start linked to a grade
// point at its end: size 2 puts the start at (-0.5, 0.25) and the end at (2.5, 0.5).
struct GradedLine {
  GradedLine() : ln(point2d(0, 0), point2d(2, 0)) {
    // The entries are indexed by size; sizes 0 and 1 leave the start in place. The length changes
    // are all zero, so the graded shape comes from the offsets alone.
    start = AdjustPoint(&ln, {{0, 0}, {0, 0}, {-0.5, 0.25}}, {0, 0, 0});
    end = GradePoint(&ln, {{0, 0}, {0, 0}, {0.5, 0.5}});
    // Without this link the adjustment point would answer GetEndPt with its own start, and the
    // graded line would have no separate end.
    start->SetLink(end);
  }
  ELine ln;
  GRInfo* start;
  GRInfoEnd* end;
};

// First asks for the graded length, which must not touch the element, and then grades it in place.
// The order matters because Geosim leaves no grading data to ask afterwards.
TEST_F(Grading, GeosimMovesTheElementOntoItsRecordAndDropsTheGradingData) {
  GradedLine g;
  // From (-0.5, 0.25) to (2.5, 0.5) is 3 across and 0.25 up, about 3.0104.
  const double graded = std::hypot(3.0, 0.25);
  EXPECT_NEAR(g.ln.GetGeosimLength(2), graded, 1e-12);
  ExpectPoint(g.ln.GetStartPt(), 0, 0, "GetGeosimLength leaves the element");
  EXPECT_EQ(g.ln.GetDynEntList().GetCount(), 2);

  EXPECT_EQ(g.ln.Geosim(2, 1), 1);
  ExpectPoint(g.ln.GetStartPt(), -0.5, 0.25);
  ExpectPoint(g.ln.GetEndPt(), 2.5, 0.5);
  EXPECT_EQ(g.ln.GetDynEntList().GetCount(), 0);  // graded copies carry no grading data
  EXPECT_EQ(g.ln.GetGRInfo(false), nullptr);

  // An element without a grading record answers 0 to both calls and keeps its shape.
  ELine plain(point2d(0, 0), point2d(1, 0));
  EXPECT_EQ(plain.Geosim(2, 1), 0);
  EXPECT_EQ(plain.GetGeosimLength(2), 0.0);
  ExpectPoint(plain.GetEndPt(), 1, 0);
}

TEST_F(Grading, NotchGradingRulesFollowTheSizeStep) {
  const double graded = std::hypot(3.0, 0.25);
  // The ungraded line is 2 long, so the ratio is about 1.5052 and a proportional notch at 0.5
  // moves to about 0.7526.
  const double ratio = graded / 2.0;
  // The move-by rule adds the increment times size minus base. From base 0 to size 2 this gives
  // 0.5 + 0.5 = 1, and from base 4 down to size 2 it gives 0.5 - 0.5 = 0.
  struct Case {
    unsigned rule;
    int size, base;
    double distance;
  } cases[] = {
      {ENotch::RULE_DISTANCE, 2, 1, 0.5},                // keeps its distance from the start
      {ENotch::RULE_PROPORTIONAL, 2, 1, 0.5 * ratio},    // scales with the element
      {ENotch::RULE_MOVE_BY, 2, 1, 0.5 + 0.25},          // one size up: one increment
      {ENotch::RULE_MOVE_BY, 2, 0, 0.5 + 2 * 0.25},
      {ENotch::RULE_MOVE_BY, 2, 4, 0.5 - 2 * 0.25},
  };
  for (const Case& c : cases) {
    // A fresh line for each row, since Geosim reshapes the element and removes its grading points.
    GradedLine g;
    auto* n = new ENotch(0.5, &g.ln, ENotch::VEE | c.rule);
    n->SetPerSizeInc(0.25);
    g.ln.GetDynEntList().AddTail(n);
    // The expected distances are measured from the line's start. A notch counting from the other
    // end would need different numbers.
    ASSERT_FALSE(n->IsFromEnd());
    EXPECT_EQ(g.ln.Geosim(c.size, c.base), 1);
    // The one entry left is the notch, so the pointer n is still valid and can be read.
    ASSERT_EQ(g.ln.GetDynEntList().GetCount(), 1);
    EXPECT_NEAR(n->GetDistance(), c.distance, 1e-12) << c.rule << " " << c.base;
  }
}

TEST_F(Grading, GradingAPointMovesItOntoItsGradePoint) {
  EPoint dot(1, 1);
  GradePoint(&dot, {{0, 0}, {2, 3}});
  // The point element has a single position, so one grade point is enough without a link: (1, 1) +
  // (2, 3) = (3, 4).
  EXPECT_EQ(dot.Geosim(1, 0), 1);
  ExpectPoint(dot.GetStartPt(), 3, 4);
}

TEST_F(Grading, ShowGeosimDrawsTheGradedShape) {
  tfm2d tfm;
  tfm.Zoom(10.0);
  ColorDC dc(&tfm);
  CRecordDC rec;
  // The recording context takes the place of a real device, so the test can look at the points
  // that were drawn.
  dc.PrepDC(nullptr, nullptr, &rec, false);
  GradedLine g;
  g.ln.ShowGeosim(dc, 2);
  const DCRecord* line = rec.Last(DCOp::LineTo);
  ASSERT_NE(line, nullptr);
  ASSERT_EQ(line->points.size(), 2u);
  EXPECT_EQ(line->points[0], tfm.P2P(point2d(-0.5, 0.25)));
  EXPECT_EQ(line->points[1], tfm.P2P(point2d(2.5, 0.5)));
  // Drawing a size must leave the element itself ungraded, or the next size drawn would start from
  // a moved line.
  ExpectPoint(g.ln.GetStartPt(), 0, 0);

  rec.Clear();
  ELine plain(point2d(0, 0), point2d(1, 0));
  plain.ShowGeosim(dc, 2);
  EXPECT_EQ(rec.OutputCount(), 0);
  dc.FinishDC(nullptr);
}

TEST_F(Grading, ListExtentsTakeInTheLastSizeWhileGradePointsShow) {
  CEntityList list;
  GradedLine g;  // owned here; the list only lists it
  ELine other(point2d(0, -1), point2d(1, -1));
  list.AddTail(&other);
  list.AddTail(&g.ln);
  // The last of three sizes is index 2, which puts the graded line from (-0.5, 0.25) to (2.5,
  // 0.5). Together with the other line at y = -1, the box grows to (-0.5, -1) and (2.5, 0.5).
  struct Case {
    bool show;
    int sizes;
    point2d min, max;
  } cases[] = {
      {false, 3, point2d(0, -1), point2d(2, 0)},
      {true, 3, point2d(-0.5, -1), point2d(2.5, 0.5)},
      {true, 1, point2d(0, -1), point2d(2, 0)},  // one size grades nothing
  };
  for (const Case& c : cases) {
    GRInfoEnd::bShow = c.show;
    // The size count is changed on the adjustment point alone; the linked grade point keeps three
    // entries. The row with one size has to come last, because growing again would pad with zeros
    // and not restore the offset (-0.5, 0.25).
    g.start->SetSize(c.sizes);
    point2d mn, mx;
    list.MinMaxPts(mn, mx, false);
    ExpectPoint(mn, c.min.x, c.min.y, c.show ? "shown" : "hidden");
    ExpectPoint(mx, c.max.x, c.max.y, c.show ? "shown" : "hidden");
  }
  // The list was declared before the elements, which are therefore destroyed first. It must let go
  // of them here or it would be left with dangling pointers.
  list.RemoveAll();
}

// ---- drawing ----

TEST_F(Grading, MarkersDrawOnlyWhileShown) {
  tfm2d tfm;
  tfm.Zoom(10.0);
  ColorDC dc(&tfm);
  CRecordDC rec;
  dc.PrepDC(nullptr, nullptr, &rec, false);
  ELine ln(point2d(0, 0), point2d(2, 0));
  GRInfoEnd* g = GradePoint(&ln, {{0, 0}});
  GRInfo* a = AdjustPoint(&ln, {{0, 0}}, {0});
  // Only the length mark is selected, so one Show call draws the two marks in different styles and
  // the test can tell them apart by operation.
  a->SetLengthSelected(true);

  g->Show(dc);
  a->Show(dc);
  EXPECT_EQ(rec.OutputCount(), 0);

  GRInfoEnd::bShow = true;
  g->Show(dc);  // unselected: a handle box
  const DCRecord* box = rec.Last(DCOp::Rectangle);
  ASSERT_NE(box, nullptr);
  const CPoint e = tfm.P2P(point2d(2, 0));
  // The right and bottom edges lie one past the last pixel, so this is the same 13-pixel box that
  // picking uses around a point.
  EXPECT_EQ(box->rect, CRect(e.x - 6, e.y - 6, e.x + 7, e.y + 7));
  rec.Clear();
  a->Show(dc);  // the point as a handle at the start, the selected length mark as a control
  const DCRecord* start = rec.Last(DCOp::Rectangle);
  const DCRecord* mid = rec.Last(DCOp::RoundRect);
  ASSERT_NE(start, nullptr);
  ASSERT_NE(mid, nullptr);
  const CPoint s = tfm.P2P(point2d(0, 0)), m = tfm.P2P(point2d(1, 0));
  EXPECT_EQ(start->rect, CRect(s.x - 6, s.y - 6, s.x + 7, s.y + 7));
  // The length mark covers 7 pixels, from 3 before the midpoint to 3 after it, and so matches its
  // click area.
  EXPECT_EQ(mid->rect, CRect(m.x - 3, m.y - 3, m.x + 4, m.y + 4));
  dc.FinishDC(nullptr);
}

// ---- graded copies and ownerless points ----

TEST_F(Grading, PostGradeXFormDeletesOnlyPointsTheirOwnerHolds) {
  ELine ln(point2d(0, 0), point2d(1, 0));
  GradePoint(&ln, {{0, 0}});
  ln.GetDynEntList().AddTail(new ENotch(0.2, &ln));
  tfm2d t;
  double scale = 1.0;
  // Removes the grade point while walking the list that holds it; the notch behind it must still
  // be there afterwards.
  ln.GetDynEntList().PostGradeXForm(t, scale, 0);
  ASSERT_EQ(ln.GetDynEntList().GetCount(), 1);
  EXPECT_NE(dynamic_cast<ENotch*>(ln.GetDynEntList().GetElementAt(ln.GetDynEntList().GetHeadPosition())),
            nullptr);

  // A library point has no owner: it stays with whoever holds it.
  GRPattern lib;
  lib.GetPoints().AddTail(new GRInfoEnd);
  lib.GetPoints().PostGradeXForm(t, scale, 0);
  EXPECT_EQ(lib.GetPoints().GetCount(), 1);
  // Nor does a point that names an owner whose list does not hold it.
  CDynamicEntityList elsewhere;
  auto* stray = new GRInfoEnd;
  // Update names ln as the owner but does not add the point to ln's list. Owner and holder now
  // disagree, the case checked here.
  stray->Update(&ln);
  elsewhere.AddTail(stray);
  elsewhere.PostGradeXForm(t, scale, 0);
  EXPECT_EQ(elsewhere.GetCount(), 1);
  EXPECT_EQ(ln.GetDynEntList().GetCount(), 1);
}

// ---- library patterns ----

TEST_F(Grading, LibraryPatternLoadsOwnerlessClonesInElementOrder) {
  CEntityList list;
  ELine* a = new ELine(point2d(0, 0), point2d(1, 0));
  ELine* b = new ELine(point2d(1, 0), point2d(1, 1));
  list.AddTail(a);
  list.AddTail(b);
  EPattern pat(list);
  pat.SetName("Front");
  // Attached to b before anything goes onto a. The load must still list a's points first, so the
  // order comes from the pattern's elements and not from the time of creation.
  GradePoint(b, {{1, 0}}, "b1");
  a->GetDynEntList().AddTail(new ENotch(0.5, a));
  // The helper sets just the length name, so the point name is set as well; the names collected
  // below are point names.
  AdjustPoint(a, {{2, 0}}, {1}, "a1")->SetName("a1");
  GradePoint(a, {{3, 0}}, "a2");

  GRPattern lib;
  lib.GetPoints().AddTail(new GRInfoEnd);  // replaced by the load
  lib.LoadFromPattern(pat);
  EXPECT_EQ(lib.GetName(), "Front");
  std::vector<std::string> names;
  for (POSITION pos = lib.GetPoints().GetHeadPosition(); pos;) {
    auto* g = dynamic_cast<GRInfoEnd*>(lib.GetPoints().GetNextElement(pos));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->GetOwner(), nullptr);
    names.push_back(g->GetName().str());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"a1", "a2", "b1"}));
  // Once this second grade name is set, it takes the place of the pattern's own name as the
  // library name.
  pat.SetGradeName2("Front rules");
  lib.LoadFromPattern(pat);
  EXPECT_EQ(lib.GetName(), "Front rules");
  EXPECT_EQ(lib.GetPoints().GetCount(), 3);

  // Copies are deep; assignment replaces what was there.
  GRPattern copy(lib);
  GRPattern assigned;
  assigned.GetPoints().AddTail(new GRInfo);
  assigned = lib;
  for (GRPattern* p : {&copy, &assigned}) {
    ASSERT_EQ(p->GetPoints().GetCount(), 3);
    EXPECT_EQ(p->GetName(), "Front rules");
    // Different head pointers show that the points themselves were cloned and the lists do not
    // share them.
    EXPECT_NE(p->GetPoints().GetHead(), lib.GetPoints().GetHead());
  }
  auto* firstCopy = dynamic_cast<GRInfo*>(assigned.GetPoints().GetElementAt(assigned.GetPoints().GetHeadPosition()));
  ASSERT_NE(firstCopy, nullptr);
  EXPECT_EQ(firstCopy->GetLengthName(), "a1");
}

TEST_F(Grading, LibraryPatternRecordRoundTrips) {
  GRPattern lib;
  lib.SetName("Back");
  lib.GetPoints().AddTail(GradePoint(nullptr, {{0.5, 0.5}}, "P1"));
  lib.GetPoints().AddTail(AdjustPoint(nullptr, {{0, 0}}, {0.25}, "L1"));
  // One library pattern is stored in both forms. The kinds are registered for both passes, though
  // only the document form depends on that.
  for (bool document : {false, true}) {
    Kinds kinds(kGradingKinds);
    GRPattern back;
    Load(back, Store(lib, document), document);
    EXPECT_EQ(back.GetName(), "Back");
    ASSERT_EQ(back.GetPoints().GetCount(), 2) << document;
    auto* a = dynamic_cast<GRInfo*>(back.GetPoints().GetElementAt(back.GetPoints().GetTailPosition()));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetdL(0), 0.25);
  }
}

TEST_F(Grading, LibraryTreeListsPatternThenItsPoints) {
  GRPattern lib;
  lib.SetName("Front");
  lib.GetPoints().AddTail(GradePoint(nullptr, {{0, 0}}, "P1"));
  // Left out because all its length changes are zero. P1 above has nothing but zero offsets and is
  // still listed, so that test applies to adjustment points alone.
  lib.GetPoints().AddTail(AdjustPoint(nullptr, {{0, 0}, {0, 0}}, {0, 0}, "flat"));
  GRInfo* dart = AdjustPoint(nullptr, {{0, 0}, {0, 0}}, {0, 0.5}, "Dart");
  lib.GetPoints().AddTail(dart);
  FakeTree tree;
  tree.InsertItem("root", nullptr, nullptr);
  // The first inserted row got handle 1, so this passes the root row as the parent. The pattern
  // becomes row 1 under it, and its points go under the pattern.
  lib.FillTree(&tree, reinterpret_cast<GRTreeCtrl::Item>(intptr_t{1}));
  ASSERT_EQ(tree.rows.size(), 4u);
  EXPECT_EQ(tree.rows[1].text, "Front");
  EXPECT_EQ(tree.rows[1].parent, 0);
  EXPECT_EQ(tree.rows[1].data, &lib);
  EXPECT_EQ(tree.rows[2].text, "P1");
  EXPECT_EQ(tree.rows[2].parent, 1);
  EXPECT_EQ(tree.rows[3].text, "Dart");  // the flat adjustment point is left out
  EXPECT_EQ(tree.rows[3].parent, 1);
  EXPECT_EQ(tree.rows[3].data, dart);
  lib.FillTree(nullptr, nullptr);  // no tree: nothing to do
}

// ---- ".grl" blocks ----

TEST_F(Grading, LibraryPatternWritesItsGrlSection) {
  GRPattern lib;
  lib.SetName("Front");
  lib.GetPoints().AddTail(GradePoint(nullptr, {{0, 0}, {0.25, -0.125}, {0.5, -0.25}}, "P1"));
  lib.GetPoints().AddTail(AdjustPoint(nullptr, {{1, 1}, {1, 1}, {1, 1}}, {0, 0, 0}, "flat"));
  lib.GetPoints().AddTail(AdjustPoint(nullptr, {{1, 1}, {1, 1}, {1, 1}}, {0, 0.125, -1.5}, "Dart"));
  TempPath tmp;
  {
    CStdioFile f(tmp.path.c_str(), CFile::modeCreate | CFile::modeWrite);
    lib.Export(f, 3);
    // Closed before the text is read back, so nothing is still held in the file's buffer.
    f.Close();
  }
  // The count is 2 because the flat adjustment point is not written. A "DXY POINT" block gives one
  // offset per size; a "DL POINT" block gives one length change per size, and Dart's offsets (1,
  // 1) are not stored at all.
  EXPECT_EQ(tmp.Read(),
            "Front\r\nGRINFO COUNT 2\r\n"
            "DXY POINT\r\nP1\r\n(0, 0)\r\n(0.25, -0.125)\r\n(0.5, -0.25)\r\n"
            "DL POINT\r\nDart\r\n0\r\n0.125\r\n-1.5\r\n");

  GRPattern back;
  {
    CStdioFile f(tmp.path.c_str(), CFile::modeRead);
    back.Import(f, 3);
  }
  EXPECT_EQ(back.GetName(), "Front");
  ASSERT_EQ(back.GetPoints().GetCount(), 2);
  auto* p = dynamic_cast<GRInfoEnd*>(back.GetPoints().GetHead());
  auto* d = dynamic_cast<GRInfo*>(back.GetPoints().GetTail());
  ASSERT_NE(p, nullptr);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(dynamic_cast<GRInfo*>(p), nullptr);
  EXPECT_EQ(p->GetName(), "P1");
  ExpectPoint(p->GetOffsets()[2], 0.5, -0.25);
  // An adjustment point from a file: its length data, no offsets, the default name.
  EXPECT_EQ(d->GetLengthName(), "Dart");
  EXPECT_EQ(d->GetName(), "New Grade Point");
  EXPECT_EQ(d->GetOffsets().GetSize(), 0);
  ASSERT_EQ(d->GetLengthChanges().GetSize(), 3);
  EXPECT_EQ(d->GetLengthChanges()[2], -1.5);
}

TEST_F(Grading, GrlReadingToleratesBadLinesAndShortFiles) {
  TempPath tmp;
  // Each block has a header, a name and three value lines. Spaces inside the brackets are
  // accepted, and "(inf, 2)" becomes (0, 0). A header other than "DXY POINT", here "something
  // else", is read as a length block, in which "bad" and the empty line give 0.
  tmp.Write(
      "Odd\nGRINFO COUNT   5\n"
      "DXY POINT\nQ\n( 1.5,  -2)\n(inf, 2)\n(3,x)\n"
      "something else\nLen\n0.5\nbad\n\n"
      "DXY POINT\nR\n");
  GRPattern back;
  {
    CStdioFile f(tmp.path.c_str(), CFile::modeRead);
    back.Import(f, 3);
  }
  EXPECT_EQ(back.GetName(), "Odd");
  // The count promised five blocks; the file ends inside the third.
  ASSERT_EQ(back.GetPoints().GetCount(), 3);
  POSITION pos = back.GetPoints().GetHeadPosition();
  auto* q = dynamic_cast<GRInfoEnd*>(back.GetPoints().GetNextElement(pos));
  auto* len = dynamic_cast<GRInfo*>(back.GetPoints().GetNextElement(pos));
  auto* r = dynamic_cast<GRInfoEnd*>(back.GetPoints().GetNextElement(pos));
  ASSERT_TRUE(q && len && r);
  ExpectPoint(q->GetOffsets()[0], 1.5, -2);
  ExpectPoint(q->GetOffsets()[1], 0, 0);
  ExpectPoint(q->GetOffsets()[2], 3, 0);  // what converts before the mismatch is kept
  EXPECT_EQ(len->GetLengthName(), "Len");
  EXPECT_EQ(len->GetLengthChanges()[0], 0.5);
  EXPECT_EQ(len->GetLengthChanges()[1], 0.0);
  EXPECT_EQ(r->GetName(), "R");
  // The file ends right after the name, but the record still gets all three sizes, filled with
  // zero offsets.
  ASSERT_EQ(r->GetOffsets().GetSize(), 3);
  EXPECT_TRUE(r->IsNull());

  // The word COUNT is missing, so the number is not recognised and the "DXY POINT" line is not
  // read as a block. The three points from the earlier import must be gone as well.
  tmp.Write("Empty\nGRINFO 2\nDXY POINT\n");
  {
    CStdioFile f(tmp.path.c_str(), CFile::modeRead);
    back.Import(f, 1);
  }
  EXPECT_EQ(back.GetPoints().GetCount(), 0);  // an unreadable count is 0
}

}  // namespace

namespace {

// ---- pattern lists ----

// A pattern of one line (0, 0)-(2, 0) graded over three sizes, base 1: size 0 moves
// its end to (1.5, 0), size 2 to (2.5, 0).
EPattern* GradedPattern(const char* name, bool selected) {
  CEntityList list;
  auto* ln = new ELine(point2d(0, 0), point2d(2, 0));
  list.AddTail(ln);
  auto* p = new EPattern(list);
  p->SetName(name);
  p->SetSelected(selected);
  for (const char* size : {"S", "M", "L"}) p->GetSizes().Add(size);
  // Index 1 is "M". The base is the size the line is drawn in, so its offset is zero.
  p->GetSizes().SetBaseSize(1);
  GRInfo* start = AdjustPoint(ln, {{0, 0}, {0, 0}, {0, 0}}, {0, 0, 0});
  start->SetLink(GradePoint(ln, {{-0.5, 0}, {0, 0}, {0.5, 0}}));
  return p;
}

TEST_F(Grading, ListGradeShowDrawsTheOtherSizesOfSelectedPatternsFirst) {
  tfm2d tfm;
  tfm.Zoom(10.0);
  ColorDC dc(&tfm);
  CRecordDC rec;
  dc.PrepDC(nullptr, nullptr, &rec, false);
  PatternList patterns;
  patterns.AddTail(GradedPattern("unselected", false));
  patterns.AddTail(GradedPattern("selected", true));
  patterns.GradeShow(dc);

  // The list is drawn from its tail: the selected pattern's sizes 0 and 2 come first,
  // each in its grade colour; the unselected pattern shows no other size.
  std::vector<const DCRecord*> graded;
  // The line records are filtered by pen colour, because the ordinary drawing of the patterns adds
  // lines too. Sizes 0 and 2, seen from base 1, are the two that differ from the base.
  for (const DCRecord* r : rec.Find(DCOp::LineTo))
    if (r->state.pen.color == ColorDC::GetGradeColor(0, 1) || r->state.pen.color == ColorDC::GetGradeColor(2, 1))
      graded.push_back(r);
  ASSERT_EQ(graded.size(), 2u);
  const std::vector<const DCRecord*> lines = rec.Find(DCOp::LineTo);
  ASSERT_GE(lines.size(), 2u);
  // Being the first two lines overall proves that the graded sizes are drawn before any pattern's
  // own lines and therefore lie underneath them.
  EXPECT_EQ(lines[0], graded[0]);
  EXPECT_EQ(lines[1], graded[1]);
  EXPECT_EQ(graded[0]->state.pen.color, ColorDC::GetGradeColor(0, 1));
  EXPECT_EQ(graded[0]->points[1], tfm.P2P(point2d(1.5, 0)));
  EXPECT_EQ(graded[1]->state.pen.color, ColorDC::GetGradeColor(2, 1));
  EXPECT_EQ(graded[1]->points[1], tfm.P2P(point2d(2.5, 0)));
  dc.FinishDC(nullptr);
  patterns.DestroyAll();
}

TEST_F(Grading, ListLinksAndInitialisesOnlyGradedPatterns) {
  PatternList patterns;
  EPattern* graded = GradedPattern("graded", false);
  CEntityList plainList;
  plainList.AddTail(new ELine(point2d(0, 0), point2d(1, 0)));
  auto* plain = new EPattern(plainList);
  patterns.AddTail(graded);
  patterns.AddTail(plain);
  entity* plainLine = plain->GetEntList().GetHeadEntity();
  ASSERT_NE(plainLine, nullptr);

  // Linking must not create grading records on an element that had none, while the graded pattern
  // keeps its own.
  patterns.LinkGradeInfo();
  EXPECT_EQ(plainLine->GetGRInfo(false), nullptr);
  EXPECT_NE(graded->GetEntList().GetHeadEntity()->GetGRInfo(false), nullptr);

  GRSizes sizes;
  for (const char* size : {"XS", "S", "M", "L"}) sizes.Add(size);
  // The list's four sizes replace the three the graded pattern was built with. The ungraded
  // pattern is passed over, so it must not become graded by receiving sizes.
  patterns.InitGradeInfo(sizes);
  EXPECT_EQ(graded->GetSizes().GetSize(), 4);
  EXPECT_FALSE(plain->IsGraded());
  EXPECT_EQ(plainLine->GetGRInfo(false), nullptr);
  patterns.DestroyAll();
}

}  // namespace

}  // namespace test_grinfo
