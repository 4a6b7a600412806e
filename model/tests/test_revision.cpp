// Revision records of a pattern: the record, the owning list and its object-list
// record, and the grid of points.
#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "model/revision.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "platform/hooks.h"
#include "platform/tests/testsupport.h"

namespace test_revision {
namespace {

using testsupport::LoadInto;
using testsupport::Store;

// Little-endian writer for expected bytes.
struct Bytes {
  // Bytes collect in call order and each writer returns *this, so one chain reads like the record
  // itself, field after field.
  std::vector<BYTE> v;
  Bytes& u8(unsigned x) { v.push_back(static_cast<BYTE>(x)); return *this; }
  // Low byte first: 300 is 0x012C and becomes 2C 01. The 32-bit writer builds on this by sending
  // its low half first.
  Bytes& u16(unsigned x) { return u8(x & 0xFF).u8((x >> 8) & 0xFF); }
  Bytes& u32(std::uint32_t x) { return u16(x & 0xFFFF).u16(x >> 16); }
  // Texts under 255 bytes get a one-byte length. From 255 on, the byte FF announces a 16-bit
  // length, so FF can't stand for a length by itself.
  Bytes& str(const std::string& s) {
    if (s.size() < 255) u8(static_cast<unsigned>(s.size()));
    else u8(0xFF).u16(static_cast<unsigned>(s.size()));
    v.insert(v.end(), s.begin(), s.end());
    return *this;
  }
  // Writes the characters with neither length nor terminator, for class names whose 16-bit length
  // is written separately.
  Bytes& raw(const char* s) { while (*s) u8(static_cast<BYTE>(*s++)); return *this; }
};

// The caller owns the new record: a test either wraps it in a unique_ptr or hands it to an owning
// list.
CRevisionInfo* Rev(UINT version, std::uint32_t time, const char* comment, const char* user) {
  auto* r = new CRevisionInfo;
  r->SetVersion(version);
  r->SetTime(time);
  r->SetComment(comment);
  r->SetUser(user);
  return r;
}

TEST(RevisionInfo, StartsAsRevisionZeroStampedNow) {
  // The clock is read on both sides of the constructor because the second may tick in between; the
  // stamp has to fall within the two readings.
  const auto before = static_cast<std::uint32_t>(std::time(nullptr));
  CRevisionInfo r;
  const auto after = static_cast<std::uint32_t>(std::time(nullptr));
  EXPECT_EQ(r.GetVersion(), 0u);
  EXPECT_GE(r.GetTime(), before);
  EXPECT_LE(r.GetTime(), after);
  EXPECT_TRUE(r.GetComment().IsEmpty());
  EXPECT_TRUE(r.GetUser().IsEmpty());
  // The stamp is the desktop's clock, as the platform gives it.
  platform::Hooks hooks;
  // With a fixed clock the stamp can be compared exactly, which the real clock above does not
  // allow.
  hooks.currentTime = [] { return std::int64_t{983801229}; };
  platform::ScopedHooks scoped(hooks);
  EXPECT_EQ(CRevisionInfo().GetTime(), 983801229u);
}

TEST(RevisionInfo, RecordIsNumberTimeCommentUser) {
  std::unique_ptr<CRevisionInfo> r(Rev(7, 983801229u, "Sleeve shortened", "ana"));
  const std::vector<BYTE> bytes = Store(*r, "rev.pat");
  Bytes want;
  // The whole record is 29 bytes: 4 for the number, 4 for the time, 1 + 16 for the comment and 1 +
  // 3 for the user.
  want.u32(7).u32(983801229u).str("Sleeve shortened").str("ana");
  EXPECT_EQ(bytes, want.v);

  CRevisionInfo back;
  EXPECT_EQ(LoadInto(back, bytes, "rev.pat"), 0u);
  EXPECT_EQ(back.GetVersion(), 7u);
  EXPECT_EQ(back.GetTime(), 983801229u);
  EXPECT_EQ(back.GetComment(), "Sleeve shortened");
  EXPECT_EQ(back.GetUser(), "ana");
}

TEST(RevisionInfo, LongCommentTakesTheWideLengthPrefix) {
  const std::string comment(300, 'c');
  // As a signed 32-bit value this time would be -16, so it shows whether the top bit gets through
  // storing and loading.
  std::unique_ptr<CRevisionInfo> r(Rev(1, 0xFFFFFFF0u, comment.c_str(), ""));
  const std::vector<BYTE> bytes = Store(*r, "rev.pat");
  // Number and time fill bytes 0 to 7, so the comment's prefix starts at byte 8. The size is
  // asserted first because the next checks index up to byte 10.
  ASSERT_GE(bytes.size(), 11u);
  EXPECT_EQ(bytes[8], 0xFF);
  EXPECT_EQ(bytes[9] | (bytes[10] << 8), 300);

  CRevisionInfo back;
  EXPECT_EQ(LoadInto(back, bytes, "rev.pat"), 0u);
  EXPECT_EQ(back.GetComment(), comment.c_str());
  // Times past 2038 survive: the field is unsigned.
  EXPECT_EQ(back.GetTime(), 0xFFFFFFF0u);
}

TEST(RevisionInfo, CloneIsAnEqualNewRecord) {
  std::unique_ptr<CRevisionInfo> r(Rev(3, 12345, "c", "u"));
  std::unique_ptr<CRevisionInfo> c(r->Clone());
  // Comparing the fields alone would also pass if Clone returned the same object, and then both
  // owners would delete it.
  ASSERT_NE(c.get(), r.get());
  EXPECT_EQ(c->GetVersion(), 3u);
  EXPECT_EQ(c->GetTime(), 12345u);
  EXPECT_EQ(c->GetComment(), "c");
  EXPECT_EQ(c->GetUser(), "u");
}

TEST(RevisionInfoList, LastVersionIsTheLargestNumber) {
  CRevisionInfoList list;
  EXPECT_EQ(list.GetLastVersion(), 0u);
  // The largest number sits in the middle, so returning the last record's number (2) or the count
  // (3) would fail.
  for (UINT v : {1u, 5u, 2u}) list.AddTail(Rev(v, 0, "", ""));
  EXPECT_EQ(list.GetLastVersion(), 5u);
  list.DestroyAll();
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.GetLastVersion(), 0u);
}

TEST(RevisionInfoList, ObjectListRecordNamesTheClassOnce) {
  CRevisionInfoList list;
  list.AddTail(Rev(1, 100, "first", "ana"));
  list.AddTail(Rev(2, 200, "", "bo"));
  const std::vector<BYTE> bytes = Store(list, "rev.pat");

  Bytes want;
  want.u16(2);                                                          // count
  // FFFF announces a class not yet met in this archive; its schema, name length and name follow
  // once.
  want.u16(0xFFFF).u16(1).u16(13).raw("CRevisionInfo");                 // new class, schema 1
  want.u32(1).u32(100).str("first").str("ana");
  // The high bit marks a class reference and the rest is an index. The class took index 1 and the
  // first object 2, hence 0x8001.
  want.u16(0x8001);                                                     // class reference
  want.u32(2).u32(200).str("").str("bo");
  EXPECT_EQ(bytes, want.v);

  CRevisionInfoList back;
  EXPECT_EQ(LoadInto(back, bytes, "rev.pat"), 0u);
  ASSERT_EQ(back.GetCount(), 2);
  // GetNextRevision moves pos on, so the two calls must stay in this order to give the first and
  // then the second record.
  POSITION pos = back.GetHeadPosition();
  const CRevisionInfo* a = back.GetNextRevision(pos);
  const CRevisionInfo* b = back.GetNextRevision(pos);
  EXPECT_EQ(a->GetVersion(), 1u);
  EXPECT_EQ(a->GetComment(), "first");
  EXPECT_EQ(b->GetTime(), 200u);
  EXPECT_EQ(b->GetUser(), "bo");
  EXPECT_EQ(back.GetLastVersion(), 2u);
}

TEST(RevisionInfoList, RefusesObjectsThatAreNotRevisions) {
  // A list record whose entry is another list: a registered class, but not a record.
  CRevisionInfoList inner;
  CObList outer;
  // The cast picks the overload that adds one object; CObList also has one that takes a list and
  // appends its entries.
  outer.AddTail(static_cast<CObject*>(&inner));
  const std::vector<BYTE> bytes = Store(outer, "rev.pat");
  outer.RemoveAll();

  CRevisionInfoList back;
  CMemFile f{std::vector<BYTE>(bytes)};
  f.SetFilePath("rev.pat");
  CArchive ar(&f, CArchive::load);
  // The class loads by name, so the refusal has to come from the list's own check of the entry's
  // type.
  EXPECT_THROW(back.Serialize(ar), CArchiveException);
  EXPECT_TRUE(back.IsEmpty());
}

TEST(RevisionInfoList, CopyFromClonesEveryRecord) {
  CRevisionInfoList a, b;
  a.AddTail(Rev(1, 10, "x", "y"));
  a.AddTail(Rev(4, 40, "z", "w"));
  // This older record must be gone after the copy; if it stayed, the count would be 3 and the last
  // version 9.
  b.AddTail(Rev(9, 90, "old", "old"));
  b.CopyFrom(a);
  ASSERT_EQ(b.GetCount(), 2);
  // Both lists own their records, so a shared pointer would be deleted twice.
  EXPECT_NE(b.GetHead(), a.GetHead());
  EXPECT_EQ(b.GetLastVersion(), 4u);
  EXPECT_EQ(static_cast<CRevisionInfo*>(b.GetTail())->GetComment(), "z");
}

TEST(GridPts, AssignmentCopiesCountAndPoints) {
  gridpts a;
  EXPECT_EQ(a.count, 0);
  a.count = 3;
  a.pts[0] = point2d(1, 2);
  // Index 2 is the last one that a count of 3 covers, so copying just the first point would be
  // noticed.
  a.pts[2] = point2d(-5, 6);
  gridpts b;
  b = a;
  EXPECT_EQ(b.count, 3);
  EXPECT_TRUE(b.pts[0] == point2d(1, 2));
  EXPECT_TRUE(b.pts[2] == point2d(-5, 6));
}

}  // namespace

}  // namespace test_revision
