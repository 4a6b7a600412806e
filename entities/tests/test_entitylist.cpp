/*
 * Pins down the element list: its archive record, ownership of elements, lists of detached nodes
 * for undo and redo, picking and selection, extents, moves and the settings it reads. A
 * serializable probe segment with a free type code and point count stands in for other kinds, and
 * records the mode of each move. Most tests fill a list that destroys its elements on leaving
 * scope, so whatever a test takes out must be deleted or handed to another such list. Positions
 * are compared as well as elements, because node arrays hold positions and are useful only while
 * those nodes stay the same.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "entities/dynentity.h"
#include "entities/eline.h"
#include "entities/entitylist.h"
#include "geometry/colordc.h"
#include "geometry/cpoly.h"
#include "geometry/tfm2d.h"
#include "platform/archive.h"
#include "platform/carray.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "platform/settings.h"

namespace test_entitylist {
namespace {

using Bytes = std::vector<BYTE>;

// A segment element whose type code and point count a test chooses, so the list's
// filters by kind can be exercised before those kinds exist.
class ListProbe : public entity {
  // Together with IMPLEMENT_SERIAL below this lets an archive create the probe from its stored
  // class name.
  DECLARE_SERIAL(ListProbe)
 public:
  // Loading needs this constructor: the archive first creates an empty object and then has
  // Serialize fill it.
  ListProbe() = default;
  // The size is independent of the two points, so a polyline of one point can be imitated without
  // a polyline class.
  ListProbe(point2d a, point2d b, unsigned type = 0, int size = 2) : a_(a), b_(b), size_(size) {
    m_nEntType = type;
  }
  void Serialize(CArchive& ar) override {
    // The common element record comes first and the probe's own fields after it. Both branches
    // must keep the same order, and size_ as the last field matters to the test with the shortened
    // file.
    ESerialize(ar, 1);
    if (ar.IsStoring())
      ar << a_.x << a_.y << b_.x << b_.y << size_;
    else
      ar >> a_.x >> a_.y >> b_.x >> b_.y >> size_;
  }
  entity* Clone() const override { return new ListProbe(*this); }
  double DistanceTo(point2d const& p) const override {
    const point2d d = b_ - a_;
    const double len2 = d.Dot(d);
    // Projects p on the segment and clamps to its ends. Two equal ends would mean a division by
    // zero, so t stays 0 and the result is the distance to a_.
    double t = len2 > 0 ? (p - a_).Dot(d) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return p.DistanceTo(a_ + d * t);
  }
  point2d GetEndPt() override { return b_; }
  point2d GetStartPt() override { return a_; }
  char GetNativeData(CString&) const override { return '?'; }
  void GetPoly(CPoly& poly, bool) const override {
    poly.SetSize(0);
    poly.Add(a_);
    poly.Add(b_);
  }
  int GetSize() const override { return size_; }
  void HFlip(double const&, unsigned) override {}
  // The start is a handle: within 2 device units of it.
  int HitHandle(tagPOINT p, tfm2d const& t) override {
    // Returning -1 unless selected is what lets the pick tests see a handle gain priority through
    // selection alone.
    if (!IsSelected()) return -1;
    const CPoint s = t.P2P(a_);
    return std::abs(s.x - p.x) <= 2 && std::abs(s.y - p.y) <= 2 ? 0 : -1;
  }
  void MinMaxPts(point2d& mn, point2d& mx) const override {
    // Sorts the ends on each axis, so a segment may run in any direction.
    mn = point2d::Min(a_, b_);
    mx = point2d::Max(a_, b_);
  }
  void Move(point2d& d, unsigned mode) override {
    a_ += d;
    b_ += d;
    // Kept so that tests can see which mode bits the list passes on, and whether it called Move at
    // all.
    modes.push_back(mode);
  }
  void Rotate(angle&, unsigned) override {}
  void SetEndPt(point2d const& p) override { b_ = p; }
  void SetStartPt(point2d const& p) override { a_ = p; }
  void ShowPrimitive(ColorDC&, tfm2d&) const override {}
  void XForm(tfm2d& t, unsigned) override {
    t.P2P(a_, a_);
    t.P2P(b_, b_);
  }

  point2d a_, b_;
  int size_ = 2;
  std::vector<unsigned> modes;
};

IMPLEMENT_SERIAL(ListProbe, CObject, 0)

ListProbe* P(double x1, double y1, double x2, double y2, unsigned type = 0) {
  // The caller owns the result until it goes into an OwnedList, which then destroys it.
  return new ListProbe(point2d(x1, y1), point2d(x2, y2), type);
}

// Owns the elements of the list it holds, as a pattern piece would.
struct OwnedList : CEntityList {
  // Covers just the elements still in the list at that moment. One that has been removed has to be
  // deleted by the test.
  ~OwnedList() override { DestroyAll(); }
  std::vector<entity*> Items() const {
    std::vector<entity*> v;
    // GetNextEntity returns the current element and moves p on; p becomes null after the tail and
    // ends the loop.
    for (POSITION p = GetHeadPosition(); p;) v.push_back(GetNextEntity(p));
    return v;
  }
  // Collects the nodes and not the elements, to show whether an operation relinked existing nodes
  // or made new ones.
  std::vector<POSITION> Positions() const {
    std::vector<POSITION> v;
    for (POSITION p = GetHeadPosition(); p; GetNext(p)) v.push_back(p);
    return v;
  }
};

// Device units: 100 per inch, y downwards.
tfm2d DeviceTfm() {
  tfm2d t(0.0, 0.0, 0.0, 100.0, -100.0);
  t.InvTfm();
  return t;
}

Bytes StoreList(CEntityList& l, const char* name, void* doc = nullptr) {
  CMemFile f;
  // The path has to be set before the list is serialized, since the elements choose their layout
  // by it.
  f.SetFilePath(name);
  CArchive ar(&f, CArchive::store, doc);
  l.Serialize(ar);
  return f.Detach();
}

void LoadList(CEntityList& l, const Bytes& b, const char* name, std::uint64_t* left = nullptr) {
  CMemFile f(b);
  f.SetFilePath(name);
  CArchive ar(&f, CArchive::load);
  l.Serialize(ar);
  // Loading has to leave the same version in the archive and in the static. When loading throws,
  // neither this check nor the left count is reached.
  EXPECT_EQ(ar.m_nListVersion, CEntityList::VERSION);
  if (left) *left = ar.BytesLeft();
}

template <class T>
void Put(Bytes& b, T v) {
  BYTE raw[sizeof v];
  std::memcpy(raw, &v, sizeof v);
  b.insert(b.end(), raw, raw + sizeof v);
}

// Turns an archive exception into its cause code. -1 means that nothing was thrown; exceptions of
// other types pass through.
int ArchiveCause(const std::function<void()>& f) {
  try {
    f();
  } catch (CArchiveException& e) {
    return e.m_cause;
  }
  return -1;
}

// Archive.

TEST(EntityListArchive, EmptyListIsTwoWordsAndSetsTheVersion) {
  OwnedList l;
  const Bytes b = StoreList(l, "x.pat");
  // The list's version 2 and a count of 0, each a word with its low byte first.
  EXPECT_EQ(b, (Bytes{0x02, 0x00, 0x00, 0x00}));
  // Neither record holds a 7, so the 1 seen afterwards can only come from the record just loaded.
  CEntityList::VERSION = 7;
  OwnedList r;
  LoadList(r, Bytes{0x01, 0x00, 0x00, 0x00}, "x.pat");
  EXPECT_EQ(CEntityList::VERSION, 1);
  EXPECT_TRUE(r.IsEmpty());
}

TEST(EntityListArchive, OneLineIsEightyEightBytes) {
  OwnedList l;
  l.AddTail(new ELine(point2d(0, 0), point2d(1, 0)));
  const Bytes b = StoreList(l, "x.pat");
  // 4 bytes for the list's version and count, 11 for the class record, 39 for the common header, 2
  // for the attached count and 32 for four coordinates.
  ASSERT_EQ(b.size(), 88u);

  Bytes want{0x02, 0x00, 0x01, 0x00};
  Put<WORD>(want, 0xFFFF);  // new class
  Put<WORD>(want, 0);       // schema
  Put<WORD>(want, 5);
  for (char c : std::string("ELine")) want.push_back(static_cast<BYTE>(c));
  // The element's own data therefore starts at byte 15, the base of the offsets used below.
  ASSERT_EQ(want.size(), 15u);
  EXPECT_TRUE(std::equal(want.begin(), want.end(), b.begin()));
  EXPECT_EQ(b[15], 1);            // the line's record version
  EXPECT_EQ(b[15 + 13], 3);       // its type code
  // 10001 is 0x2711, stored with the low byte first.
  EXPECT_EQ(b[15 + 37], 0x11);    // 10001 closes the common record
  EXPECT_EQ(b[15 + 38], 0x27);
  EXPECT_EQ(b[15 + 39], 0x00);    // no attached elements
  EXPECT_EQ(b[15 + 40], 0x00);
  double coords[4];
  // 15 + 39 + 2 = 56 is where the coordinates begin.
  std::memcpy(coords, &b[56], sizeof coords);
  EXPECT_EQ(coords[0], 0.0);
  EXPECT_EQ(coords[1], 0.0);
  EXPECT_EQ(coords[2], 1.0);
  EXPECT_EQ(coords[3], 0.0);

  // Differs from the stored version, so the 2 expected below shows that loading set it.
  CEntityList::VERSION = 0;
  OwnedList r;
  std::uint64_t left = 99;
  LoadList(r, b, "x.pat", &left);
  EXPECT_EQ(left, 0u);
  EXPECT_EQ(CEntityList::VERSION, 2);
  ASSERT_EQ(r.GetCount(), 1);
  // The cast succeeds only if the archive created a real ELine from the class name.
  ELine* back = dynamic_cast<ELine*>(r.GetHeadEntity());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->start, point2d(0, 0));
  EXPECT_EQ(back->end, point2d(1, 0));
  EXPECT_EQ(back->GetPUTFlags(), l.GetHeadEntity()->GetPUTFlags());
  // Storing the loaded list again must give the same bytes, which also covers fields not compared
  // one by one.
  EXPECT_EQ(StoreList(r, "x.pat"), b);
}

TEST(EntityListArchive, PutFileNameTakesTheOldLayout) {
  OwnedList l;
  auto* line = new ELine(point2d(0, 0), point2d(1, 0));
  line->SetSelected(true);
  l.AddTail(line);
  const Bytes b = StoreList(l, "x.PUT");
  // The element shrinks to 5 bytes plus its points. The list's own 4 bytes and the 11-byte class
  // record are the same as in the current layout.
  ASSERT_EQ(b.size(), 4u + 11u + 5u + 32u);
  EXPECT_EQ(b[15], 1);
  EXPECT_EQ(b[16], 0x03);  // flag word: type 3, selected
  EXPECT_EQ(b[17], 0x80);
  EXPECT_EQ(b[18], 0x11);
  EXPECT_EQ(b[19], 0x27);
  OwnedList r;
  std::uint64_t left = 99;
  LoadList(r, b, "x.PUT", &left);
  EXPECT_EQ(left, 0u);
  ASSERT_EQ(r.GetCount(), 1);
  EXPECT_TRUE(r.GetHeadEntity()->IsSelected());
  EXPECT_EQ(static_cast<ELine*>(r.GetHeadEntity())->end, point2d(1, 0));
}

TEST(EntityListArchive, LoadingDropsPolylinesOfOnePointAndKeepsOrder) {
  OwnedList l;
  l.AddTail(P(0, 0, 1, 0));
  // Type code 5 with a single point is the one combination that loading drops; the next two
  // elements each differ from it in one respect.
  l.AddTail(new ListProbe(point2d(1, 1), point2d(1, 1), 5, 1));
  l.AddTail(new ListProbe(point2d(2, 0), point2d(3, 0), 5, 2));
  l.AddTail(new ListProbe(point2d(9, 9), point2d(9, 9), 7, 1));  // other kinds stay
  OwnedList r;
  LoadList(r, StoreList(l, "x.pat"), "x.pat");
  std::vector<entity*> items = r.Items();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0]->GetStartPt(), point2d(0, 0));
  EXPECT_EQ(items[1]->GetStartPt(), point2d(2, 0));
  EXPECT_EQ(items[2]->GetEntType(), 7u);
}

TEST(EntityListArchive, LoadingTellsAttachedElementsTheirOwner) {
  OwnedList l;
  auto* line = new ELine(point2d(0, 0), point2d(1, 0));
  line->GetDynEntList().AddTail(new CDynTest);
  l.AddTail(line);
  OwnedList r;
  LoadList(r, StoreList(l, "x.pat"), "x.pat");
  ASSERT_EQ(r.GetCount(), 1);
  CDynamicEntityList& dyn = r.GetHeadEntity()->GetDynEntList();
  ASSERT_EQ(dyn.GetCount(), 1);
  // The owner must be the newly loaded element, not the line the record was stored from.
  EXPECT_EQ(dyn.GetElementAt(dyn.GetHeadPosition())->GetOwner(), r.GetHeadEntity());
}

TEST(EntityListArchive, StoringMoreThanAWordCountIsRefused) {
  OwnedList l;
  // One more than a word can count. Cut to 16 bits, 65536 would be stored as 0 and the file would
  // look like an empty list.
  for (int i = 0; i < 65536; ++i) l.AddTail(P(0, 0, 1, 0));
  EXPECT_EQ(ArchiveCause([&] { StoreList(l, "x.pat"); }), CArchiveException::tooLarge);
}

TEST(EntityListArchive, FailedLoadLeavesTheListAsItWas) {
  OwnedList src;
  for (int i = 0; i < 3; ++i) src.AddTail(P(i, 0, i + 1, 0));
  Bytes b = StoreList(src, "x.pat");
  // The last four bytes are the third probe's size_. Two elements have been read completely by
  // then and must not reach the list.
  b.resize(b.size() - 4);  // the third element is cut short
  OwnedList r;
  // Already in the list before loading, so the checks show that a failure neither removes nor
  // replaces it.
  auto* kept = P(7, 7, 8, 8);
  r.AddTail(kept);
  EXPECT_EQ(ArchiveCause([&] { LoadList(r, b, "x.pat"); }), CArchiveException::endOfFile);
  ASSERT_EQ(r.GetCount(), 1);
  EXPECT_EQ(r.GetHeadEntity(), kept);

  // A count beyond the data is refused before anything is read.
  Bytes huge{0x02, 0x00, 0xFF, 0x00};
  // The record announces 255 elements with no bytes after the count.
  EXPECT_EQ(ArchiveCause([&] { LoadList(r, huge, "x.pat"); }), CArchiveException::endOfFile);
  EXPECT_EQ(r.GetCount(), 1);
}

TEST(EntityListArchive, NonElementObjectIsABadClass) {
  CMemFile f;
  f.SetFilePath("x.pat");
  {
    CArchive ar(&f, CArchive::store);
    // The casts make the archive write words. Version and count are written by hand because a list
    // could not hold the second object.
    ar << static_cast<WORD>(2) << static_cast<WORD>(2);
    ListProbe p(point2d(0, 0), point2d(1, 0));
    // A valid element comes first, so the empty list at the end shows that it is discarded once
    // the second turns out wrong.
    ar.WriteObject(&p);
    CDynTest t;
    t.SetValue(1);
    ar.WriteObject(&t);
  }
  OwnedList r;
  EXPECT_EQ(ArchiveCause([&] { LoadList(r, f.Detach(), "x.pat"); }), CArchiveException::badClass);
  EXPECT_TRUE(r.IsEmpty());
}

TEST(EntityListArchive, AnElementStoredTwiceIsRefused) {
  CMemFile f;
  f.SetFilePath("x.pat");
  {
    CArchive ar(&f, CArchive::store);
    ar << static_cast<WORD>(2) << static_cast<WORD>(2);
    ListProbe p(point2d(0, 0), point2d(1, 0));
    ar.WriteObject(&p);
    // Reading it back would give the same pointer twice, and a list that destroys its elements
    // would then delete it twice.
    ar.WriteObject(&p);  // a back-reference: one element in two places
  }
  OwnedList r;
  EXPECT_EQ(ArchiveCause([&] { LoadList(r, f.Detach(), "x.pat"); }), CArchiveException::badIndex);
  EXPECT_TRUE(r.IsEmpty());
}

// Storage.

TEST(EntityListStorage, CopiesAreDeepAndBecomeTakesOver) {
  OwnedList a;
  a.AddTail(P(0, 0, 1, 0));
  a.AddTail(P(1, 0, 2, 0));
  OwnedList b;
  // An element already in the target: the count of 2 below shows that assignment replaces and does
  // not append.
  b.AddTail(P(5, 5, 6, 6));
  static_cast<CEntityList&>(b) = a;
  ASSERT_EQ(b.GetCount(), 2);
  EXPECT_NE(b.GetHeadEntity(), a.GetHeadEntity());
  EXPECT_EQ(b.GetTailEntity()->GetStartPt(), point2d(1, 0));

  std::unique_ptr<CEntityList> c(a.Clone());
  ASSERT_EQ(c->GetCount(), 2);
  EXPECT_NE(c->GetHeadEntity(), a.GetHeadEntity());
  // c is a plain list, so its elements are destroyed by hand before the smart pointer deletes the
  // list itself.
  c->DestroyAll();
  EXPECT_TRUE(c->IsEmpty());

  std::vector<entity*> was = a.Items();
  OwnedList d;
  // Moves the same elements over without copying and leaves the source empty, so the two lists do
  // not both destroy them.
  d.Become(a);
  EXPECT_TRUE(a.IsEmpty());
  EXPECT_EQ(d.Items(), was);
}

TEST(EntityListStorage, RemovalAndMovesKeepNodes) {
  OwnedList l;
  entity* e[3] = {P(0, 0, 1, 0), P(1, 0, 2, 0), P(2, 0, 3, 0)};
  POSITION pos[3];
  for (int i = 0; i < 3; ++i) pos[i] = l.AddTail(e[i]);
  // The order goes from 0, 1, 2 to 2, 0, 1 and then, with the first one sent to the tail, to 2, 1,
  // 0.
  l.MoveToHead(pos[2]);
  l.MoveToTail(pos[0]);
  EXPECT_EQ(l.Items(), (std::vector<entity*>{e[2], e[1], e[0]}));
  // Each position still belongs to its own element, so a position kept elsewhere survives a move.
  EXPECT_EQ(l.Positions(), (std::vector<POSITION>{pos[2], pos[1], pos[0]}));
  EXPECT_EQ(l.IsInList(pos[1]), 1);
  // Takes out the node and leaves the element to the caller, hence the delete below.
  l.RemoveAt(pos[1]);
  EXPECT_EQ(l.IsInList(pos[1]), 0);
  delete e[1];
  EXPECT_EQ(l.RemoveHead(), e[2]);
  EXPECT_EQ(l.RemoveTail(), e[0]);
  // An empty list answers null from either end and does not fail.
  EXPECT_EQ(l.RemoveHead(), nullptr);
  EXPECT_EQ(l.RemoveTail(), nullptr);
  delete e[0];
  delete e[2];
}

TEST(EntityListStorage, CompactEPolysAndClearAlignSide) {
  OwnedList l;
  auto* onePoint = new ListProbe(point2d(0, 0), point2d(0, 0), 5, 1);
  auto* poly = new ListProbe(point2d(0, 0), point2d(1, 0), 5, 3);
  auto* other = new ListProbe(point2d(0, 0), point2d(0, 0), 6, 1);
  l.AddTail(onePoint);
  l.AddTail(poly);
  l.AddTail(other);
  // Both conditions must hold: the polyline with 3 points stays, and so does the one-point element
  // of type code 6.
  l.CompactEPolys();
  EXPECT_EQ(l.Items(), (std::vector<entity*>{poly, other}));

  poly->SetAlign(1);
  other->SetAlign(2);
  // 3 would match both 1 and 2 as a bit mask. Nothing changes, so the side is compared for
  // equality.
  l.ClearAlignSide(3);
  EXPECT_EQ(poly->GetAlign(), 1u);
  EXPECT_EQ(other->GetAlign(), 2u);
  l.ClearAlignSide(2);
  EXPECT_EQ(poly->GetAlign(), 1u);
  EXPECT_EQ(other->GetAlign(), 0u);
  other->SetAlign(2);
  // 0 is not a side to look for but clears all sides.
  l.ClearAlignSide(0);
  EXPECT_EQ(poly->GetAlign(), 0u);
  EXPECT_EQ(other->GetAlign(), 0u);
}

// Node arrays.

struct NodeFixture : ::testing::Test {
  // Four unit segments end to end. e[i] and pos[i] belong together, so tests can name an element
  // and its node by the same index.
  void SetUp() override {
    for (int i = 0; i < 4; ++i) {
      e[i] = P(i, 0, i + 1, 0);
      pos[i] = list.AddTail(e[i]);
    }
  }
  OwnedList list;
  entity* e[4];
  POSITION pos[4];
};

TEST_F(NodeFixture, RemoveThenAddKeepsTheSameNodes) {
  CPtrArray nodes;
  nodes.Add(pos[2]);
  nodes.Add(pos[0]);
  // Unlinks the nodes but keeps them and their elements alive, so the array can still bring them
  // back.
  list.RemoveNodes(nodes);
  EXPECT_EQ(list.Items(), (std::vector<entity*>{e[1], e[3]}));
  // Detached nodes are not recycled: new elements get other nodes.
  entity* extra = P(9, 9, 9, 9);
  POSITION xp = list.AddTail(extra);
  EXPECT_NE(xp, pos[0]);
  EXPECT_NE(xp, pos[2]);
  EXPECT_EQ(list.GetEntityAt(pos[2]), e[2]);
  // Appends at the tail in the order of the array, 2 and then 0. The former places are not
  // restored.
  list.AddNodes(nodes);
  EXPECT_EQ(list.Items(), (std::vector<entity*>{e[1], e[3], extra, e[2], e[0]}));
  EXPECT_EQ(list.Positions(), (std::vector<POSITION>{pos[1], pos[3], xp, pos[2], pos[0]}));
}

TEST_F(NodeFixture, DeleteNodesFreesDetachedElements) {
  CPtrArray nodes;
  nodes.Add(pos[1]);
  list.RemoveNodes(nodes);
  // Meant for nodes already unlinked by RemoveNodes: it frees the elements and empties the array,
  // so no stale positions remain in it. e[1] must not be used after this.
  list.DeleteNodes(nodes);
  EXPECT_EQ(nodes.GetSize(), 0);
  EXPECT_EQ(list.Items(), (std::vector<entity*>{e[0], e[2], e[3]}));
  nodes.Add(pos[3]);
  // Takes a node that is still linked, and unlinks and frees it in one call.
  list.DestroyNodes(nodes);
  EXPECT_EQ(nodes.GetSize(), 0);
  EXPECT_EQ(list.Items(), (std::vector<entity*>{e[0], e[2]}));
}

TEST_F(NodeFixture, ExtractNodesHeadIntoEmptyGivesFirstThirdSecond) {
  CPtrArray nodes;
  nodes.Add(pos[0]);
  nodes.Add(pos[1]);
  nodes.Add(pos[2]);
  OwnedList target;
  list.ExtractNodesHead(nodes, target);
  EXPECT_EQ(nodes.GetSize(), 0);
  // The first node leads and the later ones end up as if each had been put directly behind it: 0,
  // then 0, 1, then 0, 2, 1.
  EXPECT_EQ(target.Items(), (std::vector<entity*>{e[0], e[2], e[1]}));
  EXPECT_EQ(list.Items(), (std::vector<entity*>{e[3]}));

  nodes.Add(list.GetHeadPosition());
  OwnedList tail;
  list.ExtractNodesTail(nodes, tail);
  EXPECT_EQ(tail.Items(), (std::vector<entity*>{e[3]}));
  EXPECT_TRUE(list.IsEmpty());
}

TEST_F(NodeFixture, RedoThenUndoRestoresTheList) {
  entity* x = P(50, 50, 51, 51);
  OwnedList other;
  other.AddTail(x);
  CPtrArray nodes;
  nodes.Add(pos[1]);
  nodes.Add(pos[2]);
  // Swaps the named nodes for the contents of other: x takes the place of e[1] and e[2], which
  // move to other in reverse order.
  list.RedoNodes(nodes, other);
  EXPECT_EQ(list.Items(), (std::vector<entity*>{e[0], x, e[3]}));
  EXPECT_EQ(other.Items(), (std::vector<entity*>{e[2], e[1]}));
  ASSERT_EQ(nodes.GetSize(), 1);
  // The array now names what an undo has to take out again, namely x, at the position e[1] had.
  EXPECT_EQ(nodes[0], pos[1]);

  // The same two arguments go back in. Reversing the reversed pair gives e[1], e[2] again, and x
  // returns to other.
  list.UndoNodes(nodes, other);
  EXPECT_EQ(list.Items(), (std::vector<entity*>{e[0], e[1], e[2], e[3]}));
  EXPECT_EQ(other.Items(), (std::vector<entity*>{x}));
  EXPECT_EQ(list.GetHead(), e[0]);
}

TEST_F(NodeFixture, UndoNodesNoRemoveRecordsTheNewPositions) {
  entity* y = P(60, 60, 61, 61);
  entity* z = P(70, 70, 71, 71);
  OwnedList other;
  other.AddTail(y);
  other.AddTail(z);
  CPtrArray nodes;
  // Without a second list there is nothing to insert, and the array stays empty for the next call.
  list.UndoNodesNoRemove(&nodes, nullptr);
  list.UndoNodesNoRemove(&nodes, &other);  // empty array: all after the tail
  EXPECT_EQ(list.Items(), (std::vector<entity*>{e[0], e[1], e[2], e[3], z, y}));
  ASSERT_EQ(nodes.GetSize(), 2);
  // The array follows the new order in the list, z before y, and a later undo can find both
  // through it.
  EXPECT_EQ(list.GetEntityAt(static_cast<POSITION>(nodes[0])), z);
  EXPECT_EQ(list.GetEntityAt(static_cast<POSITION>(nodes[1])), y);
  EXPECT_TRUE(other.IsEmpty());
}

TEST_F(NodeFixture, FlagWordFiltersAndCodes) {
  e[1]->SetSelected(true);
  e[3]->SetSelected(true);
  auto* sym = new ELine(point2d(0, 0), point2d(0, 1));
  sym->MakeSymLine(true);
  sym->SetSelected(true);
  POSITION symPos = list.AddTail(sym);

  CPtrArray nodes;
  // A node matches when its flag word masked with the third argument equals the second. The
  // symmetry line is selected too, yet it is missing from the result.
  list.GetNodes(nodes, 0x8000, 0x8000);
  ASSERT_EQ(nodes.GetSize(), 2);
  EXPECT_EQ(nodes[0], pos[1]);
  EXPECT_EQ(nodes[1], pos[3]);
  CPtrArray symNodes;
  // Asking for type code 12 in the low five bits does find the symmetry line, so it is left out
  // only of searches that do not name its type.
  list.GetNodes(symNodes, 12, 0x1F);
  ASSERT_EQ(symNodes.GetSize(), 1);
  EXPECT_EQ(symNodes[0], symPos);
  EXPECT_EQ(list.IsInNodes(nodes, pos[3]), 1);
  EXPECT_EQ(list.IsInNodes(nodes, pos[0]), 0);

  e[3]->SetHitCode(2);
  CUIntArray codes;
  EXPECT_EQ(list.GetNodesCodes(nodes, codes), 2);
  // An element without a hit gives -1, which the unsigned array holds as its largest value.
  EXPECT_EQ(codes[0], static_cast<UINT>(-1));
  EXPECT_EQ(codes[1], 2u);

  e[3]->SetPlotType(2, false);
  // The mask covers the two plot type bits and 0x4000 is plot type 2, so e[3] leaves the array but
  // stays in the list.
  list.ExcludeNodes(nodes, 0x4000, 0x6000);
  ASSERT_EQ(nodes.GetSize(), 1);
  EXPECT_EQ(nodes[0], pos[1]);

  OwnedList target;
  // Works on the whole list and not on the array, so e[3] is taken as well. The selected symmetry
  // line again stays behind.
  list.Extract(target, 0x8000, 0x8000);
  EXPECT_EQ(target.Items(), (std::vector<entity*>{e[1], e[3]}));
}

TEST_F(NodeFixture, CopyAndMinMaxNodes) {
  CPtrArray nodes;
  point2d mn, mx;
  list.MinMaxNodes(nodes, mn, mx);
  // With no nodes the result is an inverted extent, the minimum above the maximum. A caller has to
  // check for this before using it as a box.
  EXPECT_EQ(mn, point2d(1000, 1000));
  EXPECT_EQ(mx, point2d(-1000, -1000));
  nodes.Add(pos[3]);
  nodes.Add(pos[1]);
  list.MinMaxNodes(nodes, mn, mx);
  EXPECT_EQ(mn, point2d(1, 0));
  EXPECT_EQ(mx, point2d(4, 0));
  OwnedList copy;
  // Makes new elements in the order of the array and not of the list, so the copy of e[3] comes
  // first.
  copy.CopyNodes(nodes, list);
  ASSERT_EQ(copy.GetCount(), 2);
  EXPECT_EQ(copy.GetHeadEntity()->GetStartPt(), point2d(3, 0));
  EXPECT_NE(copy.GetHeadEntity(), e[3]);
}

TEST_F(NodeFixture, SelectingNodes) {
  tfm2d t = DeviceTfm();
  ColorDC dc(&t);
  CPtrArray nodes;
  nodes.Add(pos[0]);
  nodes.Add(pos[2]);
  list.SelectNodes(dc, nodes, 1, nullptr);
  EXPECT_TRUE(e[0]->IsSelected() && e[2]->IsSelected() && !e[1]->IsSelected());
  list.ToggleSelectNodes(dc, nodes, -1, nullptr);
  EXPECT_FALSE(e[0]->IsSelected() || e[2]->IsSelected());
  CUIntArray codes;
  // One code for two nodes: e[0] takes the 1, while e[2] has no entry and ends with -1.
  codes.Add(1);
  list.ToggleSelectNodes(dc, nodes, 1, &codes);
  EXPECT_TRUE(e[0]->IsSelected() && e[2]->IsSelected());
  EXPECT_EQ(e[0]->GetHitCode(), 1);
  EXPECT_EQ(e[2]->GetHitCode(), -1);
}

// Selection and hit tests.

TEST(EntityListPick, MouseDownTakesSixDeviceUnitsOnEntityDoesNot) {
  tfm2d t = DeviceTfm();
  OwnedList l;
  entity* e = P(0, 0, 1, 0);
  l.AddTail(e);
  EXPECT_EQ(l.MouseDown(tagPOINT{50, 6}, t), e);
  // Six units is the last distance MouseDown accepts. OnEntity's reach ends one unit sooner, at
  // five.
  EXPECT_EQ(l.MouseDown(tagPOINT{50, 7}, t), nullptr);
  EXPECT_EQ(l.OnEntity(tagPOINT{50, 6}, t), nullptr);
  EXPECT_EQ(l.OnEntity(tagPOINT{50, 5}, t), e);
}

TEST(EntityListPick, SelectedHandleWinsOverAnEarlierElement) {
  tfm2d t = DeviceTfm();
  OwnedList l;
  entity* first = P(0, 0, 1, 0);
  // Its start is at device (50, 0), so a click there is at distance 0 from both elements and list
  // order decides.
  entity* second = P(0.5, 0, 0.5, 1);  // starts on the first
  l.AddTail(first);
  l.AddTail(second);
  EXPECT_EQ(l.MouseDown(tagPOINT{50, 0}, t), first);
  // Selection turns that start into a handle, which now beats the earlier element. Its code 0 is
  // remembered in the element, and the list keeps the element as current.
  second->SetSelected(true);
  EXPECT_EQ(l.MouseDown(tagPOINT{50, 0}, t), second);
  EXPECT_EQ(second->GetHitCode(), 0);
  EXPECT_EQ(l.GetCurEnt(), second);
}

TEST(EntityListPick, OnEntityStopsAtTheFirstWithinOneUnit) {
  tfm2d t = DeviceTfm();
  OwnedList l;
  // Two identical segments: the later one is just as near, so only stopping at the first match
  // gives a.
  entity* a = P(0, 0, 1, 0);
  entity* b = P(0, 0, 1, 0);
  l.AddTail(a);
  l.AddTail(b);
  EXPECT_EQ(l.OnEntity(tagPOINT{50, 0}, t), a);
}

struct SelectFixture : ::testing::Test {
  // Horizontal lines at y = 0, 1 and 2, which lie at device y 0, -100 and -200.
  void SetUp() override {
    for (int i = 0; i < 3; ++i) {
      e[i] = P(0, i, 1, i);
      list.AddTail(e[i]);
    }
  }
  // Has to be declared before dc, which is built from its address; members are initialized in
  // order of declaration.
  tfm2d t = DeviceTfm();
  ColorDC dc{&t};
  OwnedList list;
  entity* e[3];
};

TEST_F(SelectFixture, SelectKeepsOthersOnlyWhenAlreadySelected) {
  e[0]->SetSelected(true);
  e[2]->SetSelected(true);
  CPoint onSecond(50, -100);
  EXPECT_EQ(list.Select(dc, onSecond), e[1]);
  // The clicked element was not selected, so the rest of the selection is dropped first.
  EXPECT_FALSE(e[0]->IsSelected() || e[2]->IsSelected());
  EXPECT_TRUE(e[1]->IsSelected());

  e[0]->SetSelected(true);
  e[2]->SetSelected(true);
  // e[1] is selected already this time, so the click keeps the other two and all three remain.
  EXPECT_EQ(list.Select(dc, onSecond), e[1]);
  EXPECT_EQ(list.CountSel(0), 3);

  CPoint nowhere(500, 500);
  // A click that hits nothing clears the whole selection.
  EXPECT_EQ(list.Select(dc, nowhere), nullptr);
  EXPECT_EQ(list.CountSel(0), 0);
}

TEST_F(SelectFixture, SelectAddTogglesAndFramesSelect) {
  CPoint onFirst(50, 0);
  EXPECT_EQ(list.SelectAdd(dc, onFirst), e[0]);
  // Null here means that the element was switched off, not that the click missed.
  EXPECT_EQ(list.SelectAdd(dc, onFirst), nullptr);
  EXPECT_FALSE(e[0]->IsSelected());

  // Runs from y -150 to 10 and so holds device y 0 and -100 but not -200. Its right edge at 120
  // takes in the ends at x 100, as mode 8 demands.
  CRect frame(-10, -150, 120, 10);  // the first two lines, whole
  list.SelFrame(dc, frame, 8);
  EXPECT_TRUE(e[0]->IsSelected() && e[1]->IsSelected() && !e[2]->IsSelected());
  list.SelFrame(dc, frame, 8 | 4);
  EXPECT_EQ(list.CountSel(0), 0);

  EXPECT_EQ(list.SelectAll(dc, 0), 1);
  EXPECT_EQ(list.CountSel(0), 3);
  // A positive argument is a limit: counting stops at 2 although three elements are selected.
  EXPECT_EQ(list.CountSel(2), 2);
  e[1]->SetSelected(false);
  // With 4 each element flips: the two selected ones go off and e[1] comes on.
  list.SelectAll(dc, 4);
  EXPECT_EQ(list.CountSel(0), 1);
  EXPECT_TRUE(e[1]->IsSelected());
  e[1]->SetHitCode(1);
  list.Deselect(dc);  // no device context: plain deselection
  EXPECT_EQ(list.CountSel(0), 0);
  EXPECT_EQ(e[1]->GetHitCode(), -1);
  EXPECT_EQ(list.GetCurEnt(), nullptr);
}

TEST(EntityListPick, CountSelWithoutLimitCountsTo32767) {
  OwnedList l;
  for (int i = 0; i < 32770; ++i) {
    entity* e = P(0, 0, 1, 0);
    e->SetSelected(true);
    l.AddTail(e);
  }
  // Three fewer than are selected. Zero or a negative limit means 32767, the largest signed 16-bit
  // value, while a larger limit such as 40000 gives the true count.
  EXPECT_EQ(l.CountSel(0), 32767);
  EXPECT_EQ(l.CountSel(-3), 32767);
  EXPECT_EQ(l.CountSel(40000), 32770);
}

// Extents and moves.

TEST(EntityListExtent, MinMaxSkipsSymmetryLinesAndSelection) {
  OwnedList l;
  point2d mn(7, 7), mx(8, 8);
  l.MinMaxPts(mn, mx, false);
  EXPECT_EQ(mn, point2d(7, 7));  // empty: unchanged
  // Its extent would swallow everything else, so leaving it out of the result is easy to see.
  auto* sym = new ELine(point2d(-50, -50), point2d(50, 50));
  sym->MakeSymLine(true);
  l.AddTail(sym);
  l.MinMaxPts(mn, mx, false);
  EXPECT_EQ(mn, point2d(7, 7));  // only a symmetry line
  entity* a = P(1, 1, 2, 3);
  entity* b = P(-1, 0, 0, 5);
  l.AddTail(a);
  l.AddTail(b);
  l.MinMaxPts(mn, mx, false);
  // The union of (1, 1) to (2, 3) and (-1, 0) to (0, 5).
  EXPECT_EQ(mn, point2d(-1, 0));
  EXPECT_EQ(mx, point2d(2, 5));
  a->SetSelected(true);
  l.MinMaxPts(mn, mx, true);
  EXPECT_EQ(mn, point2d(1, 1));
  EXPECT_EQ(mx, point2d(2, 3));
}

TEST(EntityListExtent, MinMaxSelWithNothingSelected) {
  OwnedList l;
  point2d mn(3, 3), mx(4, 4);
  l.MinMaxSel(mn, mx);
  EXPECT_EQ(mn, point2d(3, 3));
  l.AddTail(P(0, 0, 1, 1));
  l.MinMaxSel(mn, mx);
  // An empty list leaves the arguments alone, but a list with nothing selected overwrites them
  // with the inverted extent. Callers have to tell the two apart.
  EXPECT_EQ(mn, point2d(1000, 1000));
  EXPECT_EQ(mx, point2d(-1000, -1000));
}

TEST(EntityListExtent, BalanceCentresOnTheOrigin) {
  OwnedList l;
  auto* a = P(-1, -2, 1, 2);
  l.AddTail(a);
  point2d mn, mx, shift(5, 5);
  // The extent is already centred on the origin, so Balance returns 0, sets a zero shift and moves
  // nothing.
  EXPECT_EQ(l.Balance(mn, mx, shift), 0);
  EXPECT_EQ(shift, point2d(0, 0));
  EXPECT_TRUE(static_cast<ListProbe*>(a)->modes.empty());

  auto* b = P(1, 2, 3, 4);
  l.AddTail(b);
  // The joint extent is (-1, -2) to (3, 4) with its centre at (1, 1), hence the shift of (-1, -1).
  // The extent handed back is the one after the move.
  EXPECT_EQ(l.Balance(mn, mx, shift), 1);
  EXPECT_EQ(shift, point2d(-1, -1));
  EXPECT_EQ(mn, point2d(-2, -3));
  EXPECT_EQ(mx, point2d(2, 3));
  EXPECT_EQ(b->GetStartPt(), point2d(0, 1));
  EXPECT_EQ(static_cast<ListProbe*>(b)->modes, (std::vector<unsigned>{0x101}));

  OwnedList empty;
  shift = point2d(0, 0);
  EXPECT_EQ(empty.Balance(mn, mx, shift), 1);
  shift = point2d(2, -4);
  // With no elements the incoming shift counts: (2, -4) comes back as its negated half, (-1, 2).
  EXPECT_EQ(empty.Balance(mn, mx, shift), 0);
  EXPECT_EQ(shift, point2d(-1, 2));
  EXPECT_EQ(mn, point2d(0, 0));
}

TEST(EntityListExtent, MoveAllOrSelected) {
  OwnedList l;
  auto* a = P(0, 0, 1, 0);
  auto* b = P(0, 1, 1, 1);
  l.AddTail(a);
  l.AddTail(b);
  b->SetSelected(true);
  // The last argument 1 restricts the move to selected elements, so a stays where it is.
  l.Move(point2d(1, 1), 0, 2, 1);
  EXPECT_EQ(a->GetStartPt(), point2d(0, 0));
  EXPECT_EQ(b->GetStartPt(), point2d(1, 2));
  l.Move(point2d(1, 0), 1, 2, 0);
  EXPECT_EQ(a->GetStartPt(), point2d(1, 0));
  // Both calls passed mode 2; the 1 given as second argument in the later call added 0x100.
  EXPECT_EQ(static_cast<ListProbe*>(b)->modes, (std::vector<unsigned>{2, 0x102}));

  tfm2d t(0.0, 10.0, 0.0, 1.0, 1.0);
  // Only the selected element is transformed here, although a last argument of 0 made Move take
  // them all. b goes from (2, 2) to (12, 2).
  l.XForm(t, 0, 0);
  EXPECT_EQ(a->GetStartPt(), point2d(1, 0));
  EXPECT_EQ(b->GetStartPt(), point2d(12, 2));
}

// Settings.

TEST(EntityListDefaults, ReadDefaultsClamps) {
  // An empty store in memory replaces the profile, so the first read shows the built-in defaults
  // of 20 and 0.05.
  auto settings = std::make_shared<MemorySettings>();
  SetProfile(settings);
  const double savedTol = CEntityList::PERIM_PT_TOL;
  const int savedSnap = CEntityList::SNAP_TO_DIST;
  CEntityList::ReadDefaults();
  EXPECT_EQ(CEntityList::SNAP_TO_DIST, 20);
  EXPECT_DOUBLE_EQ(CEntityList::PERIM_PT_TOL, 0.05);
  struct Case {
    const char* snap;
    const char* tol;
    int wantSnap;
    double wantTol;
  };
  // Text that is no number reads as 0 and is then limited like any other value, so "abc" gives
  // 0.0001. The last case sits exactly on the lower limit and is kept.
  for (Case c : {Case{"-5", "0.00001", 0, 0.0001}, Case{"12", "0.3", 12, 0.3},
                 Case{"x", "abc", 0, 0.0001}, Case{"7", "0.0001", 7, 0.0001}}) {
    WriteProfileString("User", "snap to dist", c.snap);
    WriteProfileString("User", "perim sort", c.tol);
    CEntityList::ReadDefaults();
    EXPECT_EQ(CEntityList::SNAP_TO_DIST, c.wantSnap) << c.snap;
    EXPECT_DOUBLE_EQ(CEntityList::PERIM_PT_TOL, c.wantTol) << c.tol;
  }
  // Both values are static and shared with other tests, so they are put back and the profile is
  // detached.
  CEntityList::PERIM_PT_TOL = savedTol;
  CEntityList::SNAP_TO_DIST = savedSnap;
  SetProfile(nullptr);
}

}  // namespace

}  // namespace test_entitylist
