/*
 * Checks the platform's object base: class records found by name, pointer lists, growing arrays,
 * and the archive format they are stored in. Three small classes give the tests a serializable
 * chain and one class that cannot be created by name. Names are looked up in a table shared by the
 * whole process, so a test that adds an entry also takes it away. Archive tests store into bytes
 * with Store, read them back through LoadArchive, and then own the objects that were read.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <memory>

#include "archive_fixture.h"
#include "platform/carray.h"
#include "platform/coblist.h"

namespace test_object {
namespace {

class CBase : public CObject {
  DECLARE_SERIAL(CBase)
};
IMPLEMENT_SERIAL(CBase, CObject, 0)

class CDerived : public CBase {
  DECLARE_SERIAL(CDerived)
};
// The last argument is the schema number, read back below as m_wSchema.
IMPLEMENT_SERIAL(CDerived, CBase, 1)

class CPlain : public CObject {
  DECLARE_DYNAMIC(CPlain)
};
IMPLEMENT_DYNAMIC(CPlain, CObject)

TEST(RuntimeClasses, KindsAndCreationByName) {
  CDerived d;
  EXPECT_TRUE(d.IsKindOf(RUNTIME_CLASS(CDerived)));
  EXPECT_TRUE(d.IsKindOf(RUNTIME_CLASS(CBase)));
  EXPECT_TRUE(d.IsKindOf(RUNTIME_CLASS(CObject)));
  EXPECT_FALSE(CBase().IsKindOf(RUNTIME_CLASS(CDerived)));
  EXPECT_STREQ(d.GetRuntimeClass()->m_lpszClassName, "CDerived");
  EXPECT_EQ(d.GetRuntimeClass()->m_wSchema, 1u);

  const CRuntimeClass* c = CRuntimeClass::FromName("CDerived");
  ASSERT_EQ(c, RUNTIME_CLASS(CDerived));
  // CreateObject hands over a new object that the caller must delete.
  std::unique_ptr<CObject> made(c->CreateObject());
  EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CBase)));
  EXPECT_EQ(CRuntimeClass::FromName("CPlain"), nullptr);  // not creatable, not registered
  EXPECT_FALSE(CPlain().IsSerializable());
}

TEST(RuntimeClasses, ARegistrationLastsAsLongAsItsOwner) {
  static const CRuntimeClass shadow = {"CBase", 0, &CBase::CreateObject, RUNTIME_CLASS(CObject)};
  {
    // The newer entry hides the older one of the same name without replacing it; when reg goes out
    // of scope, the lookup finds CBase's own record again.
    CClassRegistration reg(&shadow);
    EXPECT_EQ(CRuntimeClass::FromName("CBase"), &shadow);
  }
  EXPECT_EQ(CRuntimeClass::FromName("CBase"), RUNTIME_CLASS(CBase));
}

TEST(RuntimeClasses, ALoadedLibraryAddsAndRemovesItsClasses) {
  const char* path = std::getenv("QM_CLASS_MODULE");
  ASSERT_NE(path, nullptr) << "the test module's path is set by ctest";
  EXPECT_EQ(CRuntimeClass::FromName("CModuleThing"), nullptr);
  // Loading runs the library's static constructors, which enter its classes in the table;
  // unloading takes them out.
  void* h = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(h, nullptr) << dlerror();
  const CRuntimeClass* c = CRuntimeClass::FromName("CModuleThing");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->m_wSchema, 3u);
  {
    // These objects must be gone before dlclose, since their code, destructors included, lives in
    // the library. The inner scope sees to that.
    std::unique_ptr<CObject> o(c->CreateObject());
    Bytes b = Store([&](CArchive& ar) { ar.WriteObject(o.get()); });
    LoadArchive in(b);
    std::unique_ptr<CObject> back(in.ar.ReadObject(nullptr));
    EXPECT_EQ(back->GetRuntimeClass(), c);
  }
  // From here on c points into unloaded memory and must not be followed.
  dlclose(h);
  EXPECT_EQ(CRuntimeClass::FromName("CModuleThing"), nullptr);
}

TEST(Lists, PositionsAndOrder) {
  CPtrList l;
  int a, b, c, d;
  // A position stays good while other elements come and go, so pb is still usable after three
  // insertions.
  POSITION pb = l.AddTail(&b);
  l.AddHead(&a);
  POSITION pc = l.InsertAfter(pb, &c);
  l.InsertBefore(pc, &d);  // a b d c
  std::vector<void*> seen;
  // GetNext returns the element at p and moves p on, to null after the last.
  for (POSITION p = l.GetHeadPosition(); p;) seen.push_back(l.GetNext(p));
  EXPECT_EQ(seen, (std::vector<void*>{&a, &b, &d, &c}));
  EXPECT_EQ(l.Find(&d), l.FindIndex(2));
  // The search begins after the position given, so the head itself is not found.
  EXPECT_EQ(l.Find(&a, l.GetHeadPosition()), nullptr);
  EXPECT_EQ(l.FindIndex(4), nullptr);
  l.RemoveAt(pb);
  EXPECT_EQ(l.RemoveHead(), &a);
  EXPECT_EQ(l.RemoveTail(), &c);
  EXPECT_EQ(l.GetCount(), 1);
  EXPECT_EQ(l.GetHead(), &d);
}

TEST(Lists, ObjectListArchive) {
  CObList l;
  CBase x;
  CDerived y;
  l.AddTail(&x);
  l.AddTail(&y);
  // x is in the list twice but is stored once with a reference back to it, so the loaded list has
  // one object at both ends.
  l.AddTail(&x);
  Bytes b = Store([&](CArchive& ar) { l.Serialize(ar); });
  // The count is 16 bits, low byte first.
  EXPECT_EQ(b[0], 3);
  EXPECT_EQ(b[1], 0);
  LoadArchive in(b);
  CObList back;
  back.Serialize(in.ar);
  ASSERT_EQ(back.GetCount(), 3);
  EXPECT_EQ(back.GetHead(), back.GetTail());
  EXPECT_TRUE(back.GetAt(back.FindIndex(1))->IsKindOf(RUNTIME_CLASS(CDerived)));
  // The list does not own its elements. Two deletes free all three entries, because head and tail
  // are the same object.
  delete back.GetHead();
  delete back.GetAt(back.FindIndex(1));
}

TEST(Arrays, GrowthFollowsTheStep) {
  CArray<int> a;
  a.SetSize(1);
  EXPECT_EQ(a.GetAllocated(), 4);  // automatic: at least 4
  a.SetSize(100);
  EXPECT_EQ(a.GetAllocated(), 100);
  a.SetSize(101);
  EXPECT_EQ(a.GetAllocated(), 150);  // half of 100 more
  a.SetSize(50);
  EXPECT_EQ(a.GetAllocated(), 150);  // shrinking keeps the block
  a.SetSize(0);
  EXPECT_EQ(a.GetAllocated(), 0);
  CArray<int> b;
  b.SetSize(0, 16);
  for (int i = 0; i < 17; ++i) b.Add(i);
  // The 17th element adds one step: 16 + 16.
  EXPECT_EQ(b.GetAllocated(), 32);
  EXPECT_EQ(b[16], 16);
}

// A million additions, with and without a small step, reallocate a few dozen times:
// the step is a least growth, never a cap.
TEST(Arrays, GrowthIsGeometric) {
  // Growing by 40 at a time would need 25000 reallocations; growing by half needs a little over
  // thirty.
  for (int step : {0, 40}) {
    CArray<int> a;
    a.SetSize(0, step);
    int reallocations = 0;
    for (int i = 0; i < 1000000; ++i) {
      const int before = a.GetAllocated();
      a.Add(i);
      if (a.GetAllocated() != before) ++reallocations;
    }
    EXPECT_LT(reallocations, 40) << step;
    EXPECT_EQ(a[999999], 999999);
  }
}

TEST(Arrays, InsertAndRemove) {
  CArray<int> a;
  for (int i = 0; i < 5; ++i) a.Add(i);
  a.InsertAt(2, 9, 2);  // 0 1 9 9 2 3 4
  a.RemoveAt(0, 2);     // 9 9 2 3 4
  a.InsertAt(7, 5);     // 9 9 2 3 4 0 0 5
  std::vector<int> v(a.GetData(), a.GetData() + a.GetSize());
  EXPECT_EQ(v, (std::vector<int>{9, 9, 2, 3, 4, 0, 0, 5}));
  a.SetAtGrow(9, a[0]);  // element of the array itself while it grows
  EXPECT_EQ(a[9], 9);
  // Source and target are the same array, so its 10 elements must survive the growth to 20.
  a.Append(a);
  EXPECT_EQ(a.GetSize(), 20);
}

TEST(Arrays, StringArrayArchive) {
  CStringArray s;
  s.Add("S");
  s.Add("");
  s.Add("XL");
  Bytes b = Store([&](CArchive& ar) { s.Serialize(ar); });
  // A 16-bit count, then each string as a length byte and its characters; the empty string is just
  // 00.
  EXPECT_EQ(b, Hex("03 00 01 53 00 02 58 4C"));
  LoadArchive in(b);
  CStringArray back;
  back.Serialize(in.ar);
  ASSERT_EQ(back.GetSize(), 3);
  EXPECT_EQ(back[2], "XL");
  LoadArchive bad(Hex("FF 00 01 53"));  // 255 strings claimed
  // Running out of data throws, so a false count does not yield a list padded with empty strings.
  EXPECT_THROW(back.Serialize(bad.ar), CArchiveException);
}

}  // namespace

}  // namespace test_object
