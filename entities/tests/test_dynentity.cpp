// Attached elements: the class registry, the owned list and its two archive forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <initializer_list>
#include <memory>
#include <vector>

#include "entities/dynentity.h"
#include "entities/eline.h"
#include "entities/notch.h"
#include "entities/seam.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "platform/settings.h"

namespace test_dynentity {
namespace {

// Registers classes for one test and takes them out again.
class Registered {
 public:
  Registered(std::initializer_list<const CRuntimeClass*> classes) : classes_(classes) {
    for (const CRuntimeClass* c : classes_)
      CDynamicEntityList::RegClassList.AddTail(const_cast<CRuntimeClass*>(c));
  }
  ~Registered() {
    for (const CRuntimeClass* c : classes_) CDynamicEntityList::RegClassList.Remove(c);
  }

 private:
  std::vector<const CRuntimeClass*> classes_;
};

int kDocument;  // only its address matters: a document is attached

class DynTest : public ::testing::Test {
 protected:
  void SetUp() override { SetProfile(std::make_shared<MemorySettings>()); }
};

CDynTest* MakeTest(std::uint64_t v) {
  auto* t = new CDynTest;
  t->SetValue(v);
  return t;
}

std::uint32_t U32(const std::vector<BYTE>& d, size_t at) {
  std::uint32_t v;
  std::memcpy(&v, d.data() + at, 4);
  return v;
}

TEST(ClassList, FindIsExactAndRemoveTakesOut) {
  CClassList list;
  EXPECT_EQ(list.Find("ENotch"), nullptr);
  list.AddTail(const_cast<CRuntimeClass*>(RUNTIME_CLASS(ENotch)));
  list.AddTail(const_cast<CRuntimeClass*>(RUNTIME_CLASS(CDynTest)));
  EXPECT_EQ(list.Find("ENotch"), RUNTIME_CLASS(ENotch));
  EXPECT_EQ(list.Find("CDynTest"), RUNTIME_CLASS(CDynTest));
  for (const char* wrong : {"enotch", "ENotc", "ENotch ", " ENotch", "", "CDynamicEntity"})
    EXPECT_EQ(list.Find(wrong), nullptr) << wrong;
  EXPECT_EQ(list.Find(CString("ENotch", 7)), nullptr);  // with a trailing NUL

  list.AddTail(const_cast<CRuntimeClass*>(RUNTIME_CLASS(ENotch)));
  EXPECT_EQ(list.Remove(RUNTIME_CLASS(ENotch)), 2);
  EXPECT_EQ(list.Find("ENotch"), nullptr);
  EXPECT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.Remove(RUNTIME_CLASS(ENotch)), 0);
}

TEST_F(DynTest, KindWalksAndCopies) {
  ELine owner(point2d(0, 0), point2d(2, 0));
  CDynamicEntityList& l = owner.GetDynEntList();
  l.AddTail(MakeTest(1));
  ENotch* a = new ENotch(0.5, &owner);
  l.AddTail(a);
  l.AddTail(MakeTest(2));
  ENotch* b = new ENotch(1.5, &owner);
  l.AddTail(b);

  EXPECT_EQ(l.CountKind(RUNTIME_CLASS(ENotch)), 2);
  EXPECT_EQ(l.CountKind(RUNTIME_CLASS(CDynamicEntity)), 4);
  POSITION p = l.GetHeadPositionOfKind(RUNTIME_CLASS(ENotch));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(l.GetNextOfKind(p, RUNTIME_CLASS(ENotch)), a);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(l.GetNextOfKind(p, RUNTIME_CLASS(ENotch)), b);  // the last of its kind
  EXPECT_EQ(p, nullptr);
  CDynamicEntityList none;
  EXPECT_EQ(none.GetHeadPositionOfKind(RUNTIME_CLASS(ENotch)), nullptr);

  CDynamicEntityList copy(l);
  ASSERT_EQ(copy.GetCount(), 4);
  for (POSITION q = copy.GetHeadPosition(); q;) EXPECT_EQ(copy.GetNextElement(q)->GetOwner(), nullptr);
  auto* copiedTest = static_cast<CDynTest*>(copy.GetElementAt(copy.GetHeadPosition()));
  EXPECT_NE(copiedTest, l.GetElementAt(l.GetHeadPosition()));
  EXPECT_EQ(copiedTest->GetValue(), 0u);  // the base clone copies no data
  ELine other(point2d(0, 0), point2d(1, 0));
  copy.SetOwner(&other);
  for (POSITION q = copy.GetHeadPosition(); q;) EXPECT_EQ(copy.GetNextElement(q)->GetOwner(), &other);
  // Copies of the notches carry their data.
  POSITION q = copy.GetHeadPositionOfKind(RUNTIME_CLASS(ENotch));
  EXPECT_DOUBLE_EQ(static_cast<ENotch*>(copy.GetNextOfKind(q, RUNTIME_CLASS(ENotch)))->GetDistance(), 0.5);

  // Replacing by clones does not pile up (self-replacement changes nothing).
  copy.CloneFrom(l, &other);
  copy.CloneFrom(l, &other);
  copy.CloneFrom(copy, &other);
  EXPECT_EQ(copy.GetCount(), 4);
}

TEST_F(DynTest, MoveToSeamHandsOverSeamFollowers) {
  ELine owner(point2d(0, 0), point2d(2, 0));
  owner.CreateSeam(0.5, 0);
  ASSERT_TRUE(owner.HasSeam());
  ASSERT_NE(owner.GetSeam(), nullptr);
  ENotch* fromStart = new ENotch(0.5, &owner);
  ENotch* fromEnd = new ENotch(1.7, &owner);  // 0.3 from the end
  CDynTest* stays = MakeTest(9);
  owner.GetDynEntList().AddTail(fromStart);
  owner.GetDynEntList().AddTail(stays);
  owner.GetDynEntList().AddTail(fromEnd);

  // The seam outline's own ends are (0,-0.5) and (2,-0.5); this element is shorter.
  point2d endConnect = owner.GetSeam()->FindEndConnectPoint(&owner, nullptr);
  point2d startConnect = owner.GetSeam()->FindStartConnectPoint(&owner, nullptr);
  ELine seamElement(startConnect + point2d(0.1, 0), endConnect - point2d(0.2, 0));
  owner.GetDynEntList().MoveToSeam(&seamElement);

  EXPECT_EQ(owner.GetDynEntList().GetCount(), 1);
  EXPECT_EQ(owner.GetDynEntList().GetElementAt(owner.GetDynEntList().GetHeadPosition()), stays);
  CDynamicEntityList& moved = seamElement.GetDynEntList();
  ASSERT_EQ(moved.GetCount(), 2);
  EXPECT_EQ(moved.GetElementAt(moved.GetHeadPosition()), fromStart);
  EXPECT_EQ(fromStart->GetOwner(), &seamElement);
  EXPECT_EQ(fromEnd->GetOwner(), &seamElement);
  // The end shift goes to notches measured from the start, the start shift to the others.
  EXPECT_NEAR(fromStart->GetDistance(), 0.7, 1e-12);
  EXPECT_NEAR(fromEnd->GetDistance(), 0.4, 1e-12);

  // Without a seam on the owner nothing moves.
  ELine bare(point2d(0, 0), point2d(1, 0));
  bare.GetDynEntList().AddTail(new ENotch(0.2, &bare));
  ELine target(point2d(0, 0), point2d(1, 0));
  bare.GetDynEntList().MoveToSeam(&target);
  EXPECT_EQ(bare.GetDynEntList().GetCount(), 1);
  EXPECT_TRUE(target.GetDynEntList().IsEmpty());
}

// ---- document form ----

// An owner with notches and a test kind, written to a document archive with a value
// after it.
struct Saved {
  std::vector<BYTE> data;
};

Saved SaveOwner(double marker) {
  ELine owner(point2d(0, 0), point2d(3, 0));
  CDynamicEntityList& l = owner.GetDynEntList();
  l.AddTail(new ENotch(0.5, &owner));
  l.AddTail(MakeTest(0x1122334455667788ull));
  l.AddTail(new ENotch(2.0, &owner, ENotch::SLIT));  // rule 0: no increment
  CMemFile f;
  {
    CArchive ar(&f, CArchive::store, &kDocument);
    owner.Serialize(ar);
    ar << marker;
  }
  return {f.Detach()};
}

TEST_F(DynTest, EndOffsetsPointJustPastEachRecord) {
  Saved s = SaveOwner(6.5);
  const std::vector<BYTE>& d = s.data;
  // Find the list by its first class name; its offset field sits before the string.
  const char name[] = "\x08" "ENotch 1";
  auto it = std::search(d.begin(), d.end(), name, name + 9);
  ASSERT_NE(it, d.end());
  size_t pos = static_cast<size_t>(it - d.begin()) - 4;
  EXPECT_EQ(d[pos - 2] | d[pos - 1] << 8, 3);  // the count
  EXPECT_EQ(U32(d, pos), pos + 4 + 9 + 48);
  struct Expect {
    std::string stored;  // class name, blank, version character
    size_t record;
  } records[] = {{"ENotch 1", 48}, {std::string("CDynTest \0", 10), 8}, {"ENotch 1", 40}};
  for (const Expect& r : records) {
    size_t end = U32(d, pos);
    size_t len = d[pos + 4];
    size_t start = pos + 5 + len;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&d[pos + 5]), len), r.stored);
    EXPECT_EQ(end, start + r.record) << r.stored;
    pos = end;
  }
  // After the list: the line's four coordinates, then the value written after it.
  EXPECT_EQ(pos + 32 + 8, d.size());
}

TEST_F(DynTest, UnregisteredKindsAreSkipped) {
  Saved s = SaveOwner(6.5);
  struct Case {
    std::vector<const CRuntimeClass*> registered;
    int notches, tests;
  } cases[] = {
      {{RUNTIME_CLASS(ENotch)}, 2, 0},
      {{RUNTIME_CLASS(CDynTest)}, 0, 1},
      {{}, 0, 0},
      {{RUNTIME_CLASS(CDynTest), RUNTIME_CLASS(ENotch)}, 2, 1},
  };
  for (const Case& c : cases) {
    std::vector<std::unique_ptr<Registered>> regs;
    for (const CRuntimeClass* cls : c.registered) regs.push_back(std::make_unique<Registered>(std::initializer_list<const CRuntimeClass*>{cls}));
    CMemFile f(s.data);
    CArchive ar(&f, CArchive::load, &kDocument);
    ELine back;
    back.Serialize(ar);
    double marker = 0;
    ar >> marker;
    EXPECT_EQ(marker, 6.5);
    EXPECT_EQ(f.GetPosition(), f.GetLength());
    EXPECT_DOUBLE_EQ(back.GetEndPt().x, 3.0);
    const CDynamicEntityList& l = back.GetDynEntList();
    EXPECT_EQ(l.CountKind(RUNTIME_CLASS(ENotch)), c.notches);
    EXPECT_EQ(l.CountKind(RUNTIME_CLASS(CDynTest)), c.tests);
    for (POSITION p = l.GetHeadPosition(); p;) EXPECT_EQ(l.GetNextElement(p)->GetOwner(), &back);
    if (c.notches) {
      POSITION p = l.GetHeadPositionOfKind(RUNTIME_CLASS(ENotch));
      auto* first = static_cast<ENotch*>(l.GetNextOfKind(p, RUNTIME_CLASS(ENotch)));
      auto* second = static_cast<ENotch*>(l.GetNextOfKind(p, RUNTIME_CLASS(ENotch)));
      EXPECT_DOUBLE_EQ(first->GetDistance(), 0.5);
      EXPECT_TRUE(second->IsFromEnd());
      EXPECT_DOUBLE_EQ(second->GetDistance(), 1.0);
      EXPECT_EQ(second->GetStyle(), unsigned(ENotch::SLIT));
      EXPECT_EQ(CDynamicEntityList::VersionReading, '1');
    }
    if (c.tests) {
      POSITION p = l.GetHeadPositionOfKind(RUNTIME_CLASS(CDynTest));
      EXPECT_EQ(static_cast<CDynTest*>(l.GetNextOfKind(p, RUNTIME_CLASS(CDynTest)))->GetValue(),
                0x1122334455667788ull);
    }
  }
}

// Builds a document-form list by hand: count, then records of (end offset, name, body).
class ListBytes {
 public:
  explicit ListBytes(int count) { Word(static_cast<WORD>(count)); }
  // end: the offset to store; -1 for the true end.
  ListBytes& Record(const std::string& name, const std::vector<BYTE>& body, std::int64_t end = -1) {
    size_t at = d_.size();
    Dword(0);
    d_.push_back(static_cast<BYTE>(name.size()));
    d_.insert(d_.end(), name.begin(), name.end());
    d_.insert(d_.end(), body.begin(), body.end());
    std::uint32_t e = end < 0 ? static_cast<std::uint32_t>(d_.size()) : static_cast<std::uint32_t>(end);
    std::memcpy(&d_[at], &e, 4);
    return *this;
  }
  ListBytes& Raw(const std::vector<BYTE>& b) {
    d_.insert(d_.end(), b.begin(), b.end());
    return *this;
  }
  size_t Size() const { return d_.size(); }
  const std::vector<BYTE>& Data() const { return d_; }

 private:
  void Word(WORD w) { d_.push_back(w & 0xFF); d_.push_back(w >> 8); }
  void Dword(std::uint32_t v) { for (int i = 0; i < 4; ++i) d_.push_back((v >> (8 * i)) & 0xFF); }
  std::vector<BYTE> d_;
};

template <class... T>
std::vector<BYTE> Bytes(T... values) {
  CMemFile f;
  {
    CArchive ar(&f, CArchive::store);
    (ar << ... << values);
  }
  return f.Detach();
}

void ReadList(CDynamicEntityList& l, const std::vector<BYTE>& data) {
  CMemFile f(data);
  CArchive ar(&f, CArchive::load, &kDocument);
  l.Serialize(ar);
}

int CauseOf(const std::vector<BYTE>& data) {
  CDynamicEntityList l;
  try {
    ReadList(l, data);
  } catch (const CArchiveException& e) {
    return e.m_cause;
  }
  return CArchiveException::none;
}

TEST_F(DynTest, CorruptEndOffsetsFailCleanly) {
  Registered reg{RUNTIME_CLASS(ENotch), RUNTIME_CLASS(CDynTest)};
  const std::vector<BYTE> body = Bytes(5ull);
  // Record start of the second record: count 2, first record 4 + 10 + 8, then 4 + 10.
  const std::int64_t secondStart = 2 + 22 + 14;
  struct Case {
    const char* what;
    const char* second;  // class of the second record
    std::int64_t end;
    int cause;
  } cases[] = {
      {"before the record", "CDynTest ", secondStart - 1, CArchiveException::badFormat},
      {"far before", "CDynTest ", 0, CArchiveException::badFormat},
      {"beyond the file", "CDynTest ", secondStart + 8 + 1, CArchiveException::badFormat},
      {"unknown, beyond the file", "CUnknown1", 0x7FFFFFFF, CArchiveException::badFormat},
      {"unknown, before", "CUnknown1", 3, CArchiveException::badFormat},
      {"the true end", "CDynTest ", -1, CArchiveException::none},
      {"unknown, the true end", "CUnknown1", -1, CArchiveException::none},
  };
  for (const Case& c : cases) {
    ListBytes b(2);
    b.Record("CDynTest ", body).Record(c.second, body, c.end);
    ASSERT_EQ(b.Size(), size_t(secondStart + 8));
    EXPECT_EQ(CauseOf(b.Data()), c.cause) << c.what;
  }
  // A record whose end offset is valid but whose data runs out: the element being read
  // and those already appended are released (the sanitizer checks).
  ListBytes cut(3);
  cut.Record("ENotch 1", Bytes(0.5, 0, 1, 0.25, 0.25, 1, 1u)).Record("CDynTest ", {1, 2, 3, 4}, -1);
  EXPECT_EQ(CauseOf(cut.Data()), CArchiveException::endOfFile);
  // A count that the data cannot hold is refused before anything is read.
  EXPECT_NE(CauseOf(ListBytes(60000).Data()), CArchiveException::none);
}

TEST_F(DynTest, VersionCharacterFromTheClassName) {
  Registered reg{RUNTIME_CLASS(ENotch)};
  // The oldest notch layout: distance, position, direction, style (rule 0).
  const std::vector<BYTE> oldest = Bytes(0.75, 1.0, 2.0, 0.0, 1.0, 1u);
  const std::vector<BYTE> current = Bytes(0.75, 1, 0, 0.5, 0.5, 3, 1u);
  const std::vector<BYTE> after = Bytes(std::uint32_t(0xABCD));
  struct Case {
    const char* name;
    const std::vector<BYTE>* body;
    char version;
    bool loaded;
  } cases[] = {
      {"ENotch", &oldest, 0, true},
      {"ENotch 1", &current, '1', true},
      {"ENotch 7", &current, '7', true},
      {"ENotch x 2", &current, '2', true},  // the last character, the name before the first blank
      {" ENotch 1", &current, '\0', false},  // a leading blank keeps the string whole
  };
  for (const Case& c : cases) {
    ListBytes b(1);
    b.Record(c.name, *c.body).Raw(after);
    CMemFile f(b.Data());
    CArchive ar(&f, CArchive::load, &kDocument);
    CDynamicEntityList l;
    l.Serialize(ar);
    EXPECT_EQ(CDynamicEntityList::VersionReading, c.version) << c.name;
    std::uint32_t tail = 0;
    ar >> tail;
    EXPECT_EQ(tail, 0xABCDu) << c.name;
    ASSERT_EQ(l.GetCount(), c.loaded ? 1 : 0) << c.name;
    if (!c.loaded) continue;
    auto* n = static_cast<ENotch*>(l.GetElementAt(l.GetHeadPosition()));
    EXPECT_DOUBLE_EQ(n->GetDistance(), 0.75);
    if (c.version == 0) {
      EXPECT_DOUBLE_EQ(n->GetPosition().y, 2.0);
      EXPECT_DOUBLE_EQ(n->GetDirection().y, 1.0);
      EXPECT_EQ(n->GetPlotType(), 1);  // the profile default
    } else {
      EXPECT_TRUE(n->IsFromEnd());
      EXPECT_EQ(n->GetPlotType(), 3);
      EXPECT_DOUBLE_EQ(n->GetDepth(), 0.5);
    }
  }
}

TEST_F(DynTest, EmptyListAndObjectForm) {
  {
    CDynamicEntityList empty;
    CMemFile f;
    CArchive ar(&f, CArchive::store, &kDocument);
    empty.Serialize(ar);
    EXPECT_EQ(f.Data(), (std::vector<BYTE>{0, 0}));
    CDynamicEntityList back;
    ReadList(back, f.Data());
    EXPECT_TRUE(back.IsEmpty());
  }
  // Without a document each element goes through the object writer; the notch reads its
  // current layout (version 255).
  CDynamicEntityList l;
  auto* n = new ENotch(0.5, nullptr, ENotch::TEE);
  n->SetDepth(1.25);
  l.AddTail(n);
  l.AddTail(MakeTest(42));
  CMemFile f;
  {
    CArchive ar(&f, CArchive::store);
    l.Serialize(ar);
  }
  CMemFile in(f.Detach());
  CArchive ar(&in, CArchive::load);
  CDynamicEntityList back;
  back.Serialize(ar);
  EXPECT_EQ(CDynamicEntityList::VersionReading, static_cast<char>(255));
  EXPECT_EQ(ar.m_cRecordVersion, 0);  // the archive's context is left as it was
  ASSERT_EQ(back.GetCount(), 2);
  auto* nb = dynamic_cast<ENotch*>(back.GetElementAt(back.GetHeadPosition()));
  ASSERT_NE(nb, nullptr);
  EXPECT_DOUBLE_EQ(nb->GetDepth(), 1.25);
  EXPECT_EQ(nb->GetStyle(), unsigned(ENotch::TEE));
  EXPECT_EQ(in.GetPosition(), in.GetLength());
}

TEST_F(DynTest, ObjectFormRefusesSharedElements) {
  // The same element listed twice would be deleted twice: its back-reference is refused.
  CDynamicEntityList l;
  CDynTest* t = MakeTest(1);
  l.AddTail(t);
  l.AddTail(t);
  CMemFile f;
  {
    CArchive ar(&f, CArchive::store);
    l.Serialize(ar);
  }
  l.RemoveTail();
  CMemFile in(f.Detach());
  CArchive ar(&in, CArchive::load);
  CDynamicEntityList back;
  EXPECT_THROW(back.Serialize(ar), CArchiveException);
}

}  // namespace

}  // namespace test_dynentity
