// Element list records that once broke the reader: each is refused with the archive's
// exception, hands over nothing and leaves nothing behind (the sanitizer build checks
// for leaks).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "entities/buttons.h"
#include "entities/earc.h"
#include "entities/eline.h"
#include "entities/entitylist.h"
#include "platform/archive.h"
#include "platform/coblist.h"
#include "platform/exceptions.h"
#include "platform/file.h"

namespace test_hostilelists {

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<BYTE>;

// Writes the object's record and reads it back into another.
void StoreAndReadBack(CObject& stored, CObject& back) {
  CMemFile mem;
  {
    CArchive ar(&mem, CArchive::store);
    stored.Serialize(ar);
  }
  CMemFile in(mem.Detach());
  CArchive ar(&in, CArchive::load);
  back.Serialize(ar);
}

// A list record whose one entry is the given object, written by the archive itself.
Bytes ListHolding(const CObject* entry) {
  CMemFile mem;
  mem.SetFilePath("x.pat");
  {
    CArchive ar(&mem, CArchive::store);
    ar << static_cast<WORD>(2) << static_cast<WORD>(1);
    ar.WriteObject(entry);
  }
  return mem.Detach();
}

int Load(CEntityList& list, const Bytes& bytes, const char* name = "x.pat") {
  CMemFile mem(bytes);
  mem.SetFilePath(name);
  CArchive ar(&mem, CArchive::load);
  try {
    list.Serialize(ar);
  } catch (const CArchiveException& e) {
    return e.m_cause;
  }
  return -1;
}

fs::path Regress(const char* name) {
  const char* src = std::getenv("QM_SOURCE_DIR");
  return fs::path(src ? src : "../..") / "fuzz" / "regress" / "entlist" / name;
}

TEST(HostileLists, AListWhereAnElementBelongsIsRefusedBeforeItFills) {
  // The object list holds a line: reading the list record would create the line,
  // and deleting the list as "not an element" would lose it.
  CObList inner;
  ELine line(point2d(0, 0), point2d(1, 0));
  inner.AddTail(&line);
  const Bytes bytes = ListHolding(&inner);
  inner.RemoveAll();
  CEntityList list;
  EXPECT_EQ(Load(list, bytes), CArchiveException::badClass);
  EXPECT_TRUE(list.IsEmpty());
}

TEST(HostileLists, AButtonRowOfMoreThanAThousandHolesIsRefused) {
  for (int count : {1000, 1001}) {
    EButtons row(count, nullptr);
    EButtons back;
    if (count <= EButtons::MAX_BUTTONS) {
      StoreAndReadBack(row, back);
      EXPECT_EQ(back.GetNumButtons(), count);
    } else {
      EXPECT_THROW(StoreAndReadBack(row, back), CArchiveException);
    }
  }
}

TEST(HostileLists, AnArcOfMoreThanAFullTurnIsRefused) {
  // A sweep of 2.8e25 radians once had the perimeter walk far past any count.
  for (double rads : {GEOM_2PI, 2.8e25, -7.0, std::nan("")}) {
    EArc a(point2d(0, 0), 1.0, 0.0, 1.0);
    a.sweep.rads = rads;
    EArc back;
    if (rads == GEOM_2PI) {
      StoreAndReadBack(a, back);
      EXPECT_DOUBLE_EQ(back.sweep.rads, GEOM_2PI);
    } else {
      EXPECT_THROW(StoreAndReadBack(a, back), CArchiveException) << rads;
    }
  }
}

TEST(HostileLists, AnArcOfAValueOutOfRangeIsRefused) {
  // A NaN radius once loaded, took a NaN sweep from the outline, and the saved
  // project could not be opened again.
  const double nan = std::nan(""), inf = HUGE_VAL;
  struct Case {
    const char* what;
    void (*spoil)(EArc&, double);
    bool anyFinite;  // huge finite values are in range
  };
  const Case cases[] = {
      {"centre x", [](EArc& a, double v) { a.center.x = v; }, false},
      {"centre y", [](EArc& a, double v) { a.center.y = v; }, false},
      {"radius", [](EArc& a, double v) { a.radius = v; }, false},
      {"start x", [](EArc& a, double v) { a.startVect.x = v; }, true},
      {"start y", [](EArc& a, double v) { a.startVect.y = v; }, true},
      {"cosine", [](EArc& a, double v) { a.sweep.cosine = v; }, true},
      {"sine", [](EArc& a, double v) { a.sweep.sine = v; }, true},
  };
  for (const Case& c : cases)
    for (double v : {nan, inf, -inf, GEOM_HUGE, -1e300, 1e37}) {
      EArc a(point2d(0, 0), 1.0, 0.0, 1.0);
      c.spoil(a, v);
      EArc back;
      if (std::fabs(v) < GEOM_HUGE || (c.anyFinite && std::isfinite(v)))
        EXPECT_NO_THROW(StoreAndReadBack(a, back)) << c.what << " " << v;
      else
        EXPECT_THROW(StoreAndReadBack(a, back), CArchiveException) << c.what << " " << v;
    }
}

TEST(HostileLists, AnArcWhoseFieldsDisagreeLoadsAsItsRadiusAndSweepDescribe) {
  // Fields of damaged ".put" files: a start vector of another length than the radius
  // and a cosine and sine far from the sweep's once had the outline reverse the arc
  // to an infinite start, and the saved project could not be opened again.
  struct Case {
    double r, vx, vy, rads, cosine, sine;
  };
  const Case cases[] = {
      {1.3906711615670009e-309, 2.0860279623084109e-309, 6.0173114218512689e+175,
       7.2902321122404597e-304, 7.3552161451186174e+223, 2.1222079905753962e-310},
      {-2.2289659827385186e+30, -3.5880873091260044e-158, 1.4137153207569665e+308,
       -4.5780624981170866e-133, 1.673093890597079e-97, -8.8784274712740188e+97},
      {2.0, 0.0, 0.0, 1.0, std::cos(1.0), std::sin(1.0)},
      {1.0, 1e308, -1e308, -2.0, std::cos(-2.0), std::sin(-2.0)},
  };
  for (const Case& c : cases) {
    EArc a(point2d(0, 0), 1.0, 0.0, 1.0);
    a.radius = c.r;
    a.startVect.Set(c.vx, c.vy);
    a.sweep.rads = c.rads;
    a.sweep.cosine = c.cosine;
    a.sweep.sine = c.sine;
    EArc back;
    StoreAndReadBack(a, back);
    const double r = back.radius;
    EXPECT_NEAR(std::hypot(back.startVect.x, back.startVect.y) / r, 1.0, 1e-12) << c.vy;
    EXPECT_DOUBLE_EQ(back.sweep.cosine, std::cos(c.rads)) << c.vy;
    EXPECT_DOUBLE_EQ(back.sweep.sine, std::sin(c.rads)) << c.vy;
    back.Reverse();
    EArc again;
    StoreAndReadBack(back, again);
    EXPECT_TRUE(std::isfinite(again.GetStartPt().x) && std::isfinite(again.GetStartPt().y));
  }
  // What a save wrote is kept to the bit.
  EArc a(point2d(1, 0.75), 1.25, 0.3, 2.1);
  EArc back;
  StoreAndReadBack(a, back);
  EXPECT_EQ(back.startVect.x, a.startVect.x);
  EXPECT_EQ(back.startVect.y, a.startVect.y);
  EXPECT_EQ(back.sweep.cosine, a.sweep.cosine);
  EXPECT_EQ(back.sweep.sine, a.sweep.sine);
}

TEST(HostileLists, KeptInputsAreRefusedCleanly) {
  // Each kept input starts with the fuzz target's mode byte: bit 0 a document, bit 1
  // the old layout.
  for (const char* name : {"object_list_as_element", "button_rows_of_many_holes"}) {
    std::ifstream in(Regress(name), std::ios::binary);
    ASSERT_TRUE(in) << Regress(name);
    Bytes b((std::istreambuf_iterator<char>(in)), {});
    ASSERT_FALSE(b.empty());
    const BYTE mode = b[0];
    b.erase(b.begin());
    CEntityList list;
    CMemFile mem(b);
    mem.SetFilePath((mode & 2) ? "x.put" : "x.pat");
    int document = 0;
    CArchive ar(&mem, CArchive::load, (mode & 1) ? &document : nullptr);
    EXPECT_THROW(list.Serialize(ar), CArchiveException) << name;
    EXPECT_TRUE(list.IsEmpty()) << name;
  }
}

}  // namespace

}  // namespace test_hostilelists
