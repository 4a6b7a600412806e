// The pattern list: who deletes the patterns, index lookups, the box, drawing order
// and the object-list record.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "entities/eline.h"
#include "entities/entitylist.h"
#include "geometry/colordc.h"
#include "geometry/tfm2d.h"
#include "model/epattern.h"
#include "model/patternlist.h"
#include "model/revision.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "platform/recorddc.h"

namespace test_patternlist {
namespace {

// Tells when it is deleted.
class TrackedPattern : public EPattern {
 public:
  // The flag is borrowed and written through when the pattern dies, so it has to outlive the
  // pattern.
  explicit TrackedPattern(bool* deleted) : deleted_(deleted) {}
  ~TrackedPattern() override { *deleted_ = true; }

 private:
  bool* deleted_;
};

// A one-line piece at x, named.
EPattern* Piece(const char* name, double x) {
  CEntityList l;
  l.AddTail(new ELine(point2d(x, 0), point2d(x + 1, 2)));
  auto* p = new EPattern(l);
  p->SetName(name);
  return p;
}

// PatternList's own destructor leaves the patterns alive, so tests that fill a list with fresh
// patterns use this type. The deletion then also happens when an ASSERT leaves the test early.
struct OwningList : PatternList {
  ~OwningList() override { DestroyAll(); }
};

TEST(PatternList, DestroyingOnlyUnlinksDestroyAllDeletes) {
  bool kept = false, gone = false;
  auto* a = new TrackedPattern(&kept);
  {
    PatternList view;
    view.AddTail(a);
  }
  // view is gone by now, so a flag still false shows that its destructor left the pattern alive.
  // The same pointer then goes into owner, which would be a dangling one otherwise.
  EXPECT_FALSE(kept);
  PatternList owner;
  owner.AddTail(a);
  owner.AddTail(new TrackedPattern(&gone));
  owner.DestroyAll();
  EXPECT_TRUE(kept);
  EXPECT_TRUE(gone);
  EXPECT_TRUE(owner.IsEmpty());
}

TEST(PatternList, IndexLookupsOutsideTheListGiveNone) {
  OwningList list;
  EPattern* a = Piece("A", 0);
  EPattern* b = Piece("B", 5);
  list.AddTail(a);
  list.AddTail(b);
  EXPECT_EQ(list.PartNmbr(a), 0);
  EXPECT_EQ(list.PartNmbr(b), 1);
  EXPECT_EQ(list.PartPtr(1), b);
  EXPECT_EQ(list.PartPtr(2), nullptr);
  EXPECT_EQ(list.PartPtr(-1), nullptr);
  EPattern stranger;
  // A pattern that is not in the list gives the count, here 2, instead of -1. That index is one
  // past the end, so passing it on to PartPtr gives null.
  EXPECT_EQ(list.PartNmbr(&stranger), 2);
  EXPECT_EQ(list.PartPtr(list.PartNmbr(&stranger)), nullptr);
}

TEST(PatternList, BoxOfAllOrOfTheSelected) {
  OwningList list;
  point2d min, max;
  // Without patterns the corners come back inverted, with min above max.
  list.MinMaxPts(min, max, 0);
  EXPECT_TRUE(min == point2d(10000, 10000));
  EXPECT_TRUE(max == point2d(-10000, -10000));

  EPattern* a = Piece("A", 0);
  EPattern* b = Piece("B", 5);
  // b's line runs from (5, 0) to (6, 2); moved by (0, -3) it covers (5, -3) to (6, -1). Joined
  // with a's (0, 0) to (1, 2), the box is (0, -3) to (6, 2).
  b->SetPosition(point2d(0, -3));
  list.AddTail(a);
  list.AddTail(b);
  list.MinMaxPts(min, max, 0);
  EXPECT_TRUE(min == point2d(0, -3));
  EXPECT_TRUE(max == point2d(6, 2));
  a->SetSelected(true);
  // The last argument of 1 limits the box to selected patterns, so b no longer stretches it.
  list.MinMaxPts(min, max, 1);
  EXPECT_TRUE(min == point2d(0, 0));
  EXPECT_TRUE(max == point2d(1, 2));
}

TEST(PatternList, ShowAllDrawsTheFirstPatternLast) {
  OwningList list;
  list.AddTail(Piece("A", 0));
  list.AddTail(Piece("B", 5));
  tfm2d tfm;
  tfm.Zoom(10.0);
  ColorDC dc(&tfm);
  CRecordDC rec;
  dc.PrepDC(nullptr, nullptr, &rec, false);
  // The flag is static and so shared by all patterns; it is cleared right after drawing so that
  // later tests are not affected.
  EPattern::bShowInfoBox = true;
  list.ShowAll(dc);
  EPattern::bShowInfoBox = false;
  std::vector<std::string> names;
  for (const DCRecord* r : rec.Find(DCOp::TextOut))
    if (r->text.size() == 1) names.push_back(r->text);
  EXPECT_EQ(names, (std::vector<std::string>{"B", "A"}));
  EXPECT_EQ(dc.GetDrawMode(), ColorDC::MODE_DRAWING);
}

TEST(PatternList, DeselectWithoutAContextClearsTheFlags) {
  OwningList list;
  list.AddTail(Piece("A", 0));
  list.AddTail(Piece("B", 5));
  for (POSITION pos = list.GetHeadPosition(); pos;) list.GetNextPattern(pos)->SetSelected(true);
  tfm2d tfm;
  // PrepDC is not called, so there is nothing to draw on; the flags must be cleared all the same.
  ColorDC dc(&tfm);
  list.Deselect(dc);
  for (POSITION pos = list.GetHeadPosition(); pos;) EXPECT_FALSE(list.GetNextPattern(pos)->IsSelected());
}

TEST(PatternList, GradedPatternsAreFound) {
  OwningList list;
  list.AddTail(Piece("A", 0));
  EPattern* b = Piece("B", 5);
  list.AddTail(b);
  EXPECT_FALSE(list.AreAnyGraded(false));
  // One size is enough to make b graded. The argument true asks about selected patterns only, so
  // that answer changes only once b is selected too.
  b->GetSizes().Add("M");
  EXPECT_TRUE(list.AreAnyGraded(false));
  EXPECT_FALSE(list.AreAnyGraded(true));
  b->SetSelected(true);
  EXPECT_TRUE(list.AreAnyGraded(true));
  EXPECT_TRUE(list.GRIsListCompatible());
}

TEST(PatternList, RecordRoundTrip) {
  OwningList list;
  list.AddTail(Piece("A", 0));
  list.AddTail(Piece("B", 5));
  CMemFile f;
  f.SetFilePath("list.pat");
  {
    CArchive ar(&f, CArchive::store);
    list.Serialize(ar);
  }
  const std::vector<BYTE>& d = f.Data();
  ASSERT_GE(d.size(), 14u);
  EXPECT_EQ(d[0] | (d[1] << 8), 2);  // count
  // The name starts at byte 8: two bytes each for the count, the new-class tag, the schema number
  // and the name length come before it.
  EXPECT_EQ(std::string(d.begin() + 8, d.begin() + 16), "EPattern");

  OwningList back;
  CMemFile in(f.Detach());
  in.SetFilePath("list.pat");
  CArchive ar(&in, CArchive::load);
  back.Serialize(ar);
  ASSERT_EQ(back.GetCount(), 2);
  EXPECT_EQ(back.PartPtr(0)->GetName(), "A");
  EXPECT_EQ(back.PartPtr(1)->GetName(), "B");
  EXPECT_EQ(back.PartPtr(1)->GetEntList().GetCount(), 1);
  EXPECT_EQ(ar.BytesLeft(), 0u);
}

TEST(PatternList, RecordHoldingAnotherClassIsRefused) {
  // A list record whose entry is a revision record instead of a pattern.
  CObList other;
  CRevisionInfo rev;
  other.AddTail(static_cast<CObject*>(&rev));
  CMemFile f;
  f.SetFilePath("list.pat");
  {
    CArchive ar(&f, CArchive::store);
    other.Serialize(ar);
  }
  // rev lives on the stack and the list merely points at it, so it is unlinked, not deleted.
  other.RemoveAll();
  OwningList back;
  CMemFile in(f.Detach());
  in.SetFilePath("list.pat");
  CArchive ar(&in, CArchive::load);
  EXPECT_THROW(back.Serialize(ar), CArchiveException);
  // The wrong object must not have been linked in before the throw, or OwningList would delete it
  // as a pattern.
  EXPECT_TRUE(back.IsEmpty());
}

}  // namespace

}  // namespace test_patternlist
