// The drag block and the clipboard archives: the block's layout, the same-document
// rule, the documents' release of their blocks, and archives read like files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "app/marker/clippayload.h"
#include "app/marker/dragobjects.h"
#include "app/marker/tests/markerfixture.h"
#include "model/docbase.h"
#include "platform/clipboard.h"

namespace test_payload {

using namespace markertest;

namespace {

// Copies the bytes out instead of casting the pointer, so the offset needs no alignment for T.
// Nothing checks the range: offset plus sizeof(T) must lie within b, so a test asserts the block's
// size before it reads.
template <class T>
T At(const std::vector<std::uint8_t>& b, size_t offset) {
  T v;
  std::memcpy(&v, b.data() + offset, sizeof v);
  return v;
}

// Two documents share one in-memory clipboard: A holds pa_ and pa2_, B holds pb_. With two of them
// a test can tell a block of the receiving document from a block of another.
class Payloads : public ::testing::Test {
 protected:
  void SetUp() override {
    SetProfile(std::make_shared<MemorySettings>());
    platform::SetClipboard(&clipboard_);
    view_.InvTfm();
    for (auto* doc : {a_.get(), b_.get()}) {
      doc->m_Project.m_Materials.AddMaterial(new Material);
      doc->m_Project.SetCurMaterialIndex(0);
    }
    pa_ = RectPattern(2, 3);
    // The position and rotation are not zero, so that a dropped copy shows whether both were
    // carried over from the pattern.
    pa_->SetPosition(point2d(4, -6));
    pa_->SetRotation(angle(0.25));
    a_->m_Project.m_Patterns.AddTail(pa_);
    pa2_ = RectPattern(1, 1);
    a_->m_Project.m_Patterns.AddTail(pa2_);
    pb_ = RectPattern(2, 2);
    b_->m_Project.m_Patterns.AddTail(pb_);
  }
  // The order matters: the payloads are released while the documents and the clipboard still
  // exist, then the documents go, and the clipboard is unset last, before the fixture member it
  // points to is destroyed.
  void TearDown() override {
    ReleaseDocumentPayloads(a_.get());
    ReleaseDocumentPayloads(b_.get());
    a_.reset();
    b_.reset();
    platform::SetClipboard(nullptr);
  }
  // What the pattern strip packs when it starts a drag of patterns.
  std::vector<std::uint8_t> PackFrom(CKestromDocBase* doc, std::vector<EPattern*> patterns) {
    // Every block packed here has the grab point (40, 60) and the offset (0.5, -0.25), which later
    // tests count on. Packing also puts the block on the clipboard, and some tests call this for
    // that effect alone. A failed pack is reported without ending the test and gives an empty
    // vector.
    CDragPatterns strip(&view_);
    strip.SetSource(patterns);
    auto block = strip.Pack(doc, CPoint(40, 60), point2d(0.5, -0.25));
    EXPECT_TRUE(block.has_value());
    return block.value_or(std::vector<std::uint8_t>());
  }
  // Wraps the bytes under a single format, so a test can offer damaged or outdated data without
  // going through the clipboard.
  static BytesPayload Offer(UINT format, std::vector<std::uint8_t> bytes) {
    BytesPayload data;
    data.Set(format, std::move(bytes));
    return data;
  }
  CTable* TableOf(CKestromDocBase* doc) { return doc->m_Project.GetCurTable(); }

  platform::MemoryClipboard clipboard_;
  // Ten device units to one model unit with y turned over: device (200, 300) is (20, -30) in the
  // model.
  tfm2d view_{0.0, 0.0, 0.0, 10.0, -10.0};
  std::unique_ptr<CKestromDocBase> a_ = std::make_unique<CKestromDocBase>(false);
  std::unique_ptr<CKestromDocBase> b_ = std::make_unique<CKestromDocBase>(false);
  // Plain pointers to patterns in the documents' lists. A test that deletes one must first take it
  // out of its list.
  EPattern* pa_ = nullptr;
  EPattern* pa2_ = nullptr;
  EPattern* pb_ = nullptr;
};

TEST_F(Payloads, OnePatternPacksIntoThirtySixBytesWithTheFieldsAtTheirOffsets) {
  const std::vector<std::uint8_t> block = PackFrom(a_.get(), {pa_});
  // Count 4, one handle 4, offset 8 + 8, grab point 4 + 4 and document handle 4 make 36 bytes. The
  // fields after the handles move up by 4 for each further pattern, so the offsets below hold for
  // one pattern only.
  ASSERT_EQ(block.size(), 36u);
  EXPECT_EQ(At<std::int32_t>(block, 0), 1);
  // The block carries a 32-bit handle, not the pattern's address; it becomes a pointer again only
  // through a lookup that is given the document.
  EXPECT_EQ(payload::Resolve(At<std::uint32_t>(block, 4), a_.get()), pa_);
  EXPECT_EQ(At<double>(block, 8), 0.5);
  EXPECT_EQ(At<double>(block, 16), -0.25);
  EXPECT_EQ(At<std::int32_t>(block, 24), 40);
  EXPECT_EQ(At<std::int32_t>(block, 28), 60);
  EXPECT_EQ(payload::DocumentOf(At<std::uint32_t>(block, 32)), a_.get());
  // It is on the clipboard as well.
  EXPECT_EQ(clipboard_.GetData(PatCopyObjectsFormat()), block);
  EXPECT_EQ(PackFrom(a_.get(), {pa_, pa2_}).size(), 40u);
}

TEST_F(Payloads, TheOwnDocumentsBlockBecomesSelectedCopiesAtTheDropPoint) {
  const auto data = Offer(PatCopyObjectsFormat(), PackFrom(a_.get(), {pa_, pa2_}));
  CDragCopies drop(&view_);
  ASSERT_TRUE(drop.Unpack(data, a_.get()));
  ASSERT_EQ(drop.GetCount(), 2);
  const Copy* first = static_cast<Copy*>(drop.GetCopies().GetHead());
  EXPECT_EQ(first->GetPattern(), pa_);
  // The copy is placed at the pattern's position less the packed offset: 4 - 0.5 = 3.5 and -6 +
  // 0.25 = -5.75.
  EXPECT_EQ(first->GetPosition(), point2d(3.5, -5.75));
  EXPECT_EQ(first->GetRotation().rads, 0.25);
  EXPECT_TRUE(first->IsSelected());
  EXPECT_EQ(pa_->GetCopiesMade(), 1);
  EXPECT_EQ(drop.GetGrabPoint(), CPoint(40, 60));
  // The first copy's reference point goes under the cursor; the others keep their
  // places beside it.
  const point2d second = static_cast<Copy*>(drop.GetCopies().GetTail())->GetPosition();
  // The first copy goes from (3.5, -5.75) to (20, -30), a shift of (16.5, -24.25), and the second
  // must get the same shift.
  drop.MoveToWithOffset(CPoint(200, 300), point2d(0, 0));
  EXPECT_TRUE(Near(first->GetPosition(), {20, -30}, 1e-12));
  EXPECT_TRUE(Near(static_cast<Copy*>(drop.GetCopies().GetTail())->GetPosition(),
                   second + point2d(20 - 3.5, -30 + 5.75), 1e-12));
  // Handing over empties the drag object, so from here the receiving list has to destroy the
  // copies.
  CCopyList taken;
  drop.HandOver(taken);
  EXPECT_EQ(drop.GetCount(), 0);
  EXPECT_EQ(taken.GetCount(), 2);
  taken.DestroyAll();
}

TEST_F(Payloads, ABlockOfAnotherDocumentIsRefusedAndNothingIsLookedAt) {
  const auto data = Offer(PatCopyObjectsFormat(), PackFrom(a_.get(), {pa_}));
  // A selected copy on B's table shows that a refused block leaves the receiver's selection alone.
  // The made count of pa_ staying at 0 shows that no copy was begun.
  Copy* kept = new Copy(point2d(5, -5), angle(0.0), pb_, false);
  kept->SetSelected(true);
  TableOf(b_.get())->AddCopy(kept);
  CDragCopies drop(&view_);
  EXPECT_FALSE(CDragObjects::SameSource(data, b_.get()));
  EXPECT_TRUE(CDragObjects::SameSource(data, a_.get()));
  EXPECT_FALSE(drop.Unpack(data, b_.get()));
  EXPECT_EQ(drop.GetCount(), 0);
  EXPECT_TRUE(kept->IsSelected());
  EXPECT_EQ(pa_->GetCopiesMade(), 0);

  // A's pattern is gone, its handle still names the address: the block is refused
  // without reading it (the sanitizer build fails on a read of the freed pattern).
  a_->m_Project.m_Patterns.RemoveAt(a_->m_Project.m_Patterns.Find(pa_));
  delete pa_;
  pa_ = nullptr;
  EXPECT_FALSE(drop.Unpack(data, a_.get()));
  EXPECT_EQ(drop.GetCount(), 0);
}

TEST_F(Payloads, BlocksThatAreNotOursAreRefused) {
  std::vector<std::uint8_t> good = PackFrom(a_.get(), {pa_});
  CDragCopies drop(&view_);
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Case> cases;
  // Another process: the same layout, handles this process never made.
  DragBlock foreign{{0x1234567u}, point2d(0, 0), CPoint(0, 0), 0x7654321u};
  cases.push_back({"foreign", foreign.Pack()});
  // This block keeps A's valid document handle and changes only the pattern handle, so it passes
  // as A's own and must be refused at the pattern lookup.
  auto withDoc = good;
  const std::uint32_t raw = 0x10000u;
  std::memcpy(withDoc.data() + 4, &raw, 4);
  cases.push_back({"unknown pattern handle", withDoc});
  // One byte less and one byte more than the 36 that a count of one calls for: the size has to
  // match exactly.
  cases.push_back({"short", std::vector<std::uint8_t>(good.begin(), good.end() - 1)});
  cases.push_back({"long", [&] { auto v = good; v.push_back(0); return v; }()});
  auto none = good;
  std::memset(none.data(), 0, 4);
  cases.push_back({"no items", none});
  auto huge = good;
  // The largest 32-bit count. At 4 bytes a handle the size needed does not fit in 32 bits, so a
  // size check done in 32-bit arithmetic could wrap round and accept the block.
  const std::int32_t many = 0x7fffffff;
  std::memcpy(huge.data(), &many, 4);
  cases.push_back({"count past the data", huge});
  auto nan = good;
  const double bad = NAN;
  std::memcpy(nan.data() + 8, &bad, 8);
  cases.push_back({"offset not a number", nan});
  cases.push_back({"empty", {}});
  for (const Case& c : cases) {
    EXPECT_FALSE(drop.Unpack(Offer(PatCopyObjectsFormat(), c.bytes), a_.get())) << c.what;
    EXPECT_EQ(drop.GetCount(), 0) << c.what;
  }
  // Here the format is missing altogether, unlike the case above where it is offered with no
  // bytes.
  EXPECT_FALSE(drop.Unpack(BytesPayload(), a_.get()));
  EXPECT_EQ(CDragObjects::PeekSource(Offer(PatCopyObjectsFormat(), foreign.Pack())), nullptr);
}

TEST_F(Payloads, ClosingTheSourceDocumentTakesItsBlockOffTheClipboard) {
  PackFrom(b_.get(), {pb_});
  // Releasing A must leave B's block in place: a document takes back only what came from itself.
  ReleaseDocumentPayloads(a_.get());
  EXPECT_TRUE(clipboard_.IsFormatAvailable(PatCopyObjectsFormat()));
  PackFrom(a_.get(), {pa_});
  const ClipboardPayload data;
  ASSERT_EQ(CDragObjects::PeekSource(data), a_.get());
  ReleaseDocumentPayloads(a_.get());
  EXPECT_FALSE(clipboard_.IsFormatAvailable(PatCopyObjectsFormat()));
  // Its handles are gone too: an old copy of the block names nothing.
  EXPECT_EQ(CDragObjects::PeekSource(Offer(PatCopyObjectsFormat(), PackFrom(b_.get(), {pb_}))), b_.get());
}

TEST_F(Payloads, ClosingTheDocumentOfTheCopiesOnTheClipboardEmptiesIt) {
  CCopyList copies;
  copies.AddTail(new Copy(point2d(5, -5), angle(0.0), pa_, false));
  ASSERT_TRUE(PutCopiesOnClipboard(copies, &a_->m_Project.m_Patterns, a_.get()));
  ReleaseDocumentPayloads(b_.get());
  EXPECT_TRUE(clipboard_.IsFormatAvailable(CopiesFormat()));
  ReleaseDocumentPayloads(a_.get());
  EXPECT_FALSE(clipboard_.IsFormatAvailable(CopiesFormat()));
  // The clipboard holds an archive of the copies, not the copies themselves, so the test still has
  // to destroy them.
  copies.DestroyAll();
}

TEST_F(Payloads, DraggedPatternsAreNewSelectedCopiesOfTheNamedOnes) {
  const auto data = Offer(PatCopyObjectsFormat(), PackFrom(a_.get(), {pa2_}));
  CDragPatterns drop(&view_);
  ASSERT_TRUE(drop.Unpack(data, a_.get()));
  ASSERT_EQ(drop.GetCount(), 1);
  EPattern* made = static_cast<EPattern*>(drop.GetPatterns().GetHead());
  EXPECT_NE(made, pa2_);
  EXPECT_TRUE(made->IsSelected());
  drop.MoveTo(CPoint(10, -20));
  // Device (10, -20) divided by the view's scales 10 and -10 gives (1, 2).
  EXPECT_EQ(made->GetPosition(), point2d(1, 2));
}

// Archives

TEST_F(Payloads, CopiesComeBackOnlyForThePatternsOfTheReceivingProject) {
  CCopyList copies;
  Copy* c = new Copy(point2d(5, -5), angle(1.0), pa_, false);
  // A group and a flip are set so that the reading can show they survive the archive.
  c->SetGroup(4);
  c->SetVFlip(true);
  copies.AddTail(c);
  copies.AddTail(new Copy(point2d(9, -5), angle(0.0), pa2_, false));
  ASSERT_TRUE(PutCopiesOnClipboard(copies, &a_->m_Project.m_Patterns, a_.get()));
  const ClipboardPayload data;
  CCopyList back;
  CString error;
  ASSERT_TRUE(ReadCopies(data, &a_->m_Project.m_Patterns, back, &error)) << error.c_str();
  ASSERT_EQ(back.GetCount(), 2);
  const Copy* r = static_cast<Copy*>(back.GetHead());
  EXPECT_EQ(r->GetPattern(), pa_);
  EXPECT_EQ(r->GetPosition(), point2d(5, -5));
  EXPECT_EQ(r->GetRotation().rads, 1.0);
  EXPECT_EQ(r->GetGroup(), 4);
  EXPECT_TRUE(r->GetVFlip());
  // One for the copy made above and one for the copy read back: reading counts as making.
  EXPECT_EQ(pa_->GetCopiesMade(), 2);
  back.DestroyAll();
  // Another project holds none of those patterns: nothing is read.
  CCopyList other;
  // Finding no matching pattern is a success with an empty list, so a true result alone does not
  // mean that any copy arrived.
  ASSERT_TRUE(ReadCopies(data, &b_->m_Project.m_Patterns, other));
  EXPECT_TRUE(other.IsEmpty());
  EXPECT_EQ(pb_->GetCopiesMade(), 0);
  copies.DestroyAll();
}

TEST_F(Payloads, DamagedCopiesArchivesAreRefusedAndLeaveNothing) {
  CCopyList copies;
  copies.AddTail(new Copy(point2d(5, -5), angle(0.0), pa_, false));
  copies.AddTail(new Copy(point2d(NAN, -5), angle(0.0), pa_, false));
  copies.AddTail(new Copy(point2d(7, -5), angle(0.0), pa_, false));
  ASSERT_TRUE(PutCopiesOnClipboard(copies, &a_->m_Project.m_Patterns, a_.get()));
  const std::vector<std::uint8_t> whole = *clipboard_.GetData(CopiesFormat());
  copies.DestroyAll();
  // Back to zero, so that the counts below come from the reading alone and not from the three
  // copies made for the archive.
  pa_->SetCopiesMade(0);
  CCopyList back;
  ASSERT_TRUE(ReadCopies(Offer(CopiesFormat(), whole), &a_->m_Project.m_Patterns, back));
  EXPECT_EQ(back.GetCount(), 2) << "the copy placed at no number is left out";
  EXPECT_EQ(pa_->GetCopiesMade(), 2);
  back.DestroyAll();
  pa_->SetCopiesMade(0);
  // The cuts fall at the very start, in the middle and one byte before the end, so the reading
  // fails at different depths.
  for (size_t cut : {size_t(1), size_t(3), whole.size() / 2, whole.size() - 1}) {
    CString error;
    EXPECT_FALSE(ReadCopies(Offer(CopiesFormat(), std::vector<std::uint8_t>(whole.begin(), whole.begin() + cut)),
                            &a_->m_Project.m_Patterns, back, &error))
        << cut;
    EXPECT_FALSE(error.IsEmpty());
    EXPECT_TRUE(back.IsEmpty());
    // A copy read before the failure must be undone everywhere: in the result list, in the
    // pattern's own list and in its made count.
    EXPECT_EQ(pa_->GetCopyList().GetCount(), 0);
    EXPECT_EQ(pa_->GetCopiesMade(), 0);
  }
  auto lying = whole;
  lying[0] = 0xFF;
  lying[1] = 0x7F;
  // The archive has its full length here, so the refusal comes from the two changed bytes and not
  // from missing data.
  EXPECT_FALSE(ReadCopies(Offer(CopiesFormat(), lying), &a_->m_Project.m_Patterns, back));
  EXPECT_FALSE(ReadCopies(BytesPayload(), &a_->m_Project.m_Patterns, back));
}

TEST_F(Payloads, PatternsRoundTripAndDamageIsRefused) {
  pa_->SetName("collar");
  PatternList two;
  two.AddTail(pa_);
  two.AddTail(pa2_);
  ASSERT_TRUE(PutPatternsOnClipboard(two, a_.get()));
  // Empties the list without deleting: the patterns are still in document A's list. The ones read
  // back are new objects, which is why that list is destroyed instead.
  two.RemoveAll();
  PatternList back;
  ASSERT_TRUE(ReadPatterns(ClipboardPayload(), back));
  ASSERT_EQ(back.GetCount(), 2);
  EXPECT_EQ(back.PartPtr(0)->GetName(), CString("collar"));
  EXPECT_NE(back.PartPtr(0), pa_);
  back.DestroyAll();
  const std::vector<std::uint8_t> whole = *clipboard_.GetData(PatternsFormat());
  // A cut of 0 offers the format with no bytes at all, which must fail as well and not pass as an
  // empty list of patterns.
  for (size_t cut : {size_t(0), size_t(2), whole.size() / 3, whole.size() - 1})
    EXPECT_FALSE(ReadPatterns(Offer(PatternsFormat(), std::vector<std::uint8_t>(whole.begin(), whole.begin() + cut)),
                              back))
        << cut;
  EXPECT_TRUE(back.IsEmpty());
}

}  // namespace

}  // namespace test_payload
