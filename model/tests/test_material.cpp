/*
 * Exercises materials, their lists and their collections: defaults, palette colours, choice of the
 * current table, unique names, archive records, deep copies and drawing through a recorder. The
 * record tests build the expected bytes by hand, write the real ones into a memory file, compare
 * the two, then load them and compare field by field. The values set by FillFields appear again as
 * bytes in HeadFields and TailFields, so a change in one must be made in the others. Copies point
 * at patterns and at their material's colour, so the fixture for tables clears materials before
 * patterns. The drawing tests tell stripes, hatch and edges apart by pen colour alone.
 */
#include "model/material.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "geometry/colordc.h"
#include "geometry/tfm2d.h"
#include "model/copy.h"
#include "model/epattern.h"
#include "model/patternlist.h"
#include "model/table.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "platform/recorddc.h"
#include "platform/settings.h"

namespace test_material {
namespace {

// Little-endian bytes as the archive writes them, built by hand.
class Bytes {
 public:
  // Appends the value's bytes as they lie in memory, so the width comes from T: Put<int>(2) adds
  // 02 00 00 00. A literal of the wrong type would shift everything after it, which is why the
  // callers name the type where it isn't a double.
  template <class T>
  Bytes& Put(T v) {
    BYTE b[sizeof v];
    std::memcpy(b, &v, sizeof v);
    data.insert(data.end(), b, b + sizeof v);
    return *this;
  }
  // Writes one length byte and then the characters without a terminator: "Denim" becomes 05
  // followed by five letters.
  Bytes& Str(const char* s) {  // names shorter than 255
    data.push_back(static_cast<BYTE>(std::strlen(s)));
    data.insert(data.end(), s, s + std::strlen(s));
    return *this;
  }
  // Splices in a nested record made by Store. A test that uses it pins where the nested record
  // sits, not its inner layout.
  Bytes& Raw(const std::vector<BYTE>& more) {
    data.insert(data.end(), more.begin(), more.end());
    return *this;
  }
  std::vector<BYTE> data;
};

// Runs write against a storing archive and returns what reached the file. The inner block destroys
// the archive before Detach takes the bytes away from the file it points to.
template <class F>
std::vector<BYTE> Store(F write) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    write(ar);
    ar.Flush();
  }
  return file.Detach();
}

// Runs read over the bytes and lets its exceptions through, which the truncation test relies on.
// It doesn't check that every byte was consumed; callers show that the reading was complete by
// comparing fields or storing again.
template <class F>
void Load(const std::vector<BYTE>& bytes, F read) {
  CMemFile file(bytes);
  CArchive ar(&file, CArchive::load);
  read(ar);
}

// Every archived field set away from its default.
void FillFields(Material& m) {
  m.m_Default = 1;
  m.m_Name = "Denim";
  m.m_PlotSpeed = 41.5;
  m.m_CutSpeed = 36.25;
  m.m_Width = 58.75;
  m.m_ReservedA = -2.5;
  // This goes through SetColor so that the pens and brushes are rebuilt too. The stripe colour is
  // assigned later and directly, so the stripe pen doesn't follow it until a later rebuild.
  m.SetColor(RGB(10, 20, 30), false);
  // A new material has one table, so 2 is past the end until a second one is added; TwoTables adds
  // it.
  m.m_CurTable = 2;
  m.m_Pattern = Material::PLAID;
  m.m_StripeColor = RGB(200, 100, 50);
  m.m_PatOffset = point2d(1.25, 2.5);
  m.m_PatRepeat = point2d(4.75, 6.125);
  m.m_ReservedB = 7.5;
}

// Fields 1 to 8 of the record for FillFields, with the given no-tables marker.
Bytes HeadFields(int noTables) {
  // The marker is inverted: 1 says that no tables follow, 0 that they do. This part is 50 bytes
  // long: 6 for the name, 32 for four doubles and 12 for the colour, the current table and the
  // marker.
  Bytes b;
  b.Str("Denim").Put(41.5).Put(36.25).Put(58.75).Put(-2.5);
  b.Put<DWORD>(RGB(10, 20, 30)).Put<int>(2).Put<int>(noTables);
  return b;
}

// Fields 11 to 15.
void TailFields(Bytes& b) {
  // The 3 is Material::PLAID as stored. This part is 48 bytes: two 4-byte values and five doubles.
  b.Put<int>(3).Put<DWORD>(RGB(200, 100, 50));
  b.Put(1.25).Put(2.5).Put(4.75).Put(6.125).Put(7.5);
}

// Leaves out m_Default and the tables, because whether they survive depends on the form of the
// record; the callers check them separately. Doubles are compared exactly, since storing or
// copying must not alter a bit.
void ExpectSameFields(const Material& a, const Material& b) {
  EXPECT_EQ(a.m_Name, b.m_Name);
  EXPECT_EQ(a.m_PlotSpeed, b.m_PlotSpeed);
  EXPECT_EQ(a.m_CutSpeed, b.m_CutSpeed);
  EXPECT_EQ(a.m_Width, b.m_Width);
  EXPECT_EQ(a.m_ReservedA, b.m_ReservedA);
  EXPECT_EQ(a.GetColor(), b.GetColor());
  EXPECT_EQ(a.m_CurTable, b.m_CurTable);
  EXPECT_EQ(a.m_Pattern, b.m_Pattern);
  EXPECT_EQ(a.m_StripeColor, b.m_StripeColor);
  EXPECT_TRUE(a.m_PatOffset == b.m_PatOffset);
  EXPECT_TRUE(a.m_PatRepeat == b.m_PatRepeat);
  EXPECT_EQ(a.m_ReservedB, b.m_ReservedB);
}

}  // namespace

TEST(Material, StartsWithTheDefaultsAndOneEmptyTable) {
  Material m;
  EXPECT_EQ(m.m_Default, 0);
  EXPECT_EQ(m.m_Name, "Default");
  EXPECT_EQ(m.GetColor(), RGB(255, 255, 255));
  EXPECT_EQ(m.m_PlotSpeed, 40.0);
  EXPECT_EQ(m.m_CutSpeed, 35.0);
  EXPECT_EQ(m.m_Width, 60.0);
  EXPECT_EQ(m.m_Pattern, Material::SOLID);
  EXPECT_EQ(m.m_StripeColor, m.GetColor());
  EXPECT_TRUE(m.m_PatOffset == point2d(3.0, 3.0));
  EXPECT_TRUE(m.m_PatRepeat == point2d(5.0, 5.0));
  ASSERT_EQ(m.GetNumTables(), 1);
  // The current table index counts from 1, so index 1 means m_Tables[0].
  EXPECT_EQ(m.GetCurTableIndex(), 1);
  EXPECT_EQ(m.GetCurTable(), m.m_Tables[0]);
  EXPECT_TRUE(m.GetCurTable()->GetCopyList().IsEmpty());
  ASSERT_NE(m.GetOutlinePen(), nullptr);
  EXPECT_EQ(m.GetOutlinePen()->GetInfo().color, RGB(255, 255, 255));
  EXPECT_EQ(m.GetEdgePen().GetInfo().color, RGB(0, 0, 255));
  EXPECT_EQ(m.GetHatchBrush()->GetInfo().color, RGB(255, 255, 255));
}

TEST(Material, CurrentTableOutOfRangeFallsBackToTheLast) {
  Material m;
  m.m_Tables.Add(new CTable());
  m.m_Tables.Add(new CTable());
  // With three tables, indexes 1 to 3 select m_Tables[0] to m_Tables[2]. Zero, negative and too
  // large values all select m_Tables[2].
  const struct { int index; int expected; } cases[] = {
      {1, 0}, {2, 1}, {3, 2}, {0, 2}, {-1, 2}, {4, 2}, {1000, 2}};
  for (const auto& c : cases) {
    m.SetCurTable(c.index);
    EXPECT_EQ(m.GetCurTable(), m.m_Tables[c.expected]) << "index " << c.index;
    EXPECT_EQ(m.GetCurTableIndex(), c.index);  // never corrected
  }
  // With no tables left there is no last one to fall back to, so the current table is null and the
  // count must cope with that.
  m.Destroy();
  EXPECT_EQ(m.GetNumTables(), 0);
  EXPECT_EQ(m.GetCurTable(), nullptr);
  EXPECT_EQ(m.CountTableCopies(nullptr), 0);
}

TEST(Material, SetColorByPaletteIndex) {
  // The first argument of SetColor is a palette index when the flag is true. The last two rows
  // give 0, which is black.
  const struct { UINT index; COLORREF color; } cases[] = {
      {0, RGB(255, 255, 255)}, {1, RGB(160, 0, 0)},  {3, RGB(0, 160, 0)},
      {7, RGB(127, 127, 85)},  {13, RGB(0, 0, 255)}, {14, RGB(225, 0, 225)},
      {20, RGB(85, 85, 85)},   {21, 0},              {0xFFFFFFFF, 0}};
  for (const auto& c : cases) {
    Material m;
    // Starts from a colour whose value equals none of the indexes, because SetColor does nothing
    // when the value passed equals the present colour.
    m.SetColor(RGB(1, 2, 3), false);
    m.SetColor(c.index, true);
    EXPECT_EQ(m.GetColor(), c.color) << "index " << c.index;
    EXPECT_EQ(m.GetOutlinePen()->GetInfo().color, c.color);
    EXPECT_EQ(m.GetHatchBrush()->GetInfo().color, c.color);
    EXPECT_EQ(m.GetSolidBrush().color, c.color);
  }
}

TEST(Material, SetColorRebuildsOnlyOnAChange) {
  Material m;
  // Assigning the member leaves the stripe pen as it was, so the pen works as a probe: it turns to
  // RGB(9, 9, 9) only once SetColor really rebuilds.
  m.m_StripeColor = RGB(9, 9, 9);
  m.SetColor(RGB(255, 255, 255), false);  // the colour it has: nothing happens
  EXPECT_EQ(m.GetStripePen()->GetInfo().color, RGB(255, 255, 255));
  // The test compares the value as given, even when it is an index.
  m.SetColor(RGB(255, 255, 255), true);
  // Had the value been looked up as an index, the colour would have changed; staying white shows
  // that the comparison comes before the lookup.
  EXPECT_EQ(m.GetColor(), RGB(255, 255, 255));

  m.SetColor(RGB(1, 2, 3), false);
  EXPECT_EQ(m.GetColor(), RGB(1, 2, 3));
  EXPECT_EQ(m.GetStripePen()->GetInfo().color, RGB(9, 9, 9));
  EXPECT_EQ(m.GetOutlinePen()->GetInfo().color, RGB(1, 2, 3));
}

TEST(MaterialList, UniqueNamesCountUpFromOne) {
  MaterialList list;
  for (const char* name : {"A", "A(1)", "a", "Cotton"}) {
    auto* m = new Material();
    m->m_Name = name;
    list.AddTail(m);
  }
  // The number goes up until the name is free: "A" and "A(1)" are taken, so "A" becomes "A(2)".
  // Case counts, so "a" gets "a(1)" although "A(1)" exists. A suffix already present is part of
  // the name, hence "A(1)(1)".
  const struct { const char* given; const char* expected; } cases[] = {
      {"A", "A(2)"}, {"a", "a(1)"}, {"Cotton", "Cotton(1)"}, {"Silk", "Silk"},
      {"A(1)", "A(1)(1)"}};
  for (const auto& c : cases) {
    CString name = c.given;
    list.GetUniqueName(name);
    EXPECT_EQ(name, c.expected);
  }
  auto* added = new Material();
  added->m_Name = "A";
  // AddMaterial makes the name unique in the material itself before appending it, while a null is
  // ignored and leaves the count at 5.
  list.AddMaterial(added);
  list.AddMaterial(nullptr);
  ASSERT_EQ(list.GetCount(), 5);
  EXPECT_EQ(list.GetTail(), added);
  EXPECT_EQ(added->m_Name, "A(2)");
  list.DestroyAll();
  EXPECT_TRUE(list.IsEmpty());
}

TEST(MaterialRecord, LibraryFormIsByteExactAndRoundTrips) {
  Material m;
  FillFields(m);
  Bytes expected = HeadFields(1);
  // Only the library form has this 2-byte default flag, placed between the marker and the pattern.
  // The whole record is 50 + 2 + 48 = 100 bytes.
  expected.Put<short>(1);
  TailFields(expected);

  const std::vector<BYTE> bytes = Store([&](CArchive& ar) { m.Serialize(ar, nullptr, true); });
  EXPECT_EQ(bytes, expected.data);

  Material back;
  Load(bytes, [&](CArchive& ar) { back.Serialize(ar, nullptr, true); });
  ExpectSameFields(m, back);
  EXPECT_EQ(back.m_Default, 1);
  // No tables in the record: the one default table remains.
  ASSERT_EQ(back.GetNumTables(), 1);
  EXPECT_TRUE(back.m_Tables[0]->GetCopyList().IsEmpty());
  EXPECT_EQ(back.GetOutlinePen()->GetInfo().color, RGB(10, 20, 30));
  // The stripe colour comes late in the record, so this holds only if the pens are rebuilt after
  // it has been read, not as soon as the main colour is known.
  EXPECT_EQ(back.GetStripePen()->GetInfo().color, RGB(200, 100, 50));
  EXPECT_EQ(Store([&](CArchive& ar) { back.Serialize(ar, nullptr, true); }), bytes);

  // Outside a library the default flag is neither written nor read.
  Bytes plain = HeadFields(1);
  TailFields(plain);
  EXPECT_EQ(Store([&](CArchive& ar) { m.Serialize(ar, nullptr, false); }), plain.data);
}

TEST(MaterialRecord, TruncatedRecordThrowsAndLeaksNothing) {
  Material m;
  FillFields(m);
  const std::vector<BYTE> bytes = Store([&](CArchive& ar) { m.Serialize(ar, nullptr, true); });
  // Tries each proper prefix, from 0 to 99 bytes. A fresh material each time means that a
  // half-read one is also destroyed each time, which is where a leak checker would see lost
  // objects.
  for (size_t n = 0; n < bytes.size(); ++n) {
    std::vector<BYTE> cut(bytes.begin(), bytes.begin() + static_cast<long>(n));
    Material back;
    EXPECT_THROW(Load(cut, [&](CArchive& ar) { back.Serialize(ar, nullptr, true); }),
                 CArchiveException)
        << "length " << n;
  }
}

// A project's materials: tables with copies of the project's patterns.
class MaterialTables : public ::testing::Test {
 protected:
  // The list owns the patterns, and patterns_ keeps plain pointers for lookups. The same list goes
  // to Serialize, so that loaded copies refer to these very patterns.
  void SetUp() override {
    for (int i = 0; i < 2; ++i) {
      patterns_[i] = new EPattern();
      list_.AddTail(patterns_[i]);
    }
  }
  void TearDown() override {
    materials_.clear();  // copies go before their patterns
    list_.DestroyAll();
  }
  // The fixture owns the material. The pointer returned stays valid when the vector grows, since
  // only the unique_ptr moves.
  Material* NewMaterial() {
    materials_.push_back(std::make_unique<Material>());
    return materials_.back().get();
  }
  void AddCopy(CTable* table, EPattern* pattern, double x) {
    Copy* copy = new Copy(point2d(x, -10.0), angle(0.0), pattern, false);
    table->AddCopy(copy);
  }
  // Two tables: the first with copies of P0, P0, P1; the second with one of P1.
  Material* TwoTables() {
    Material* m = NewMaterial();
    FillFields(*m);
    m->m_Tables[0]->SetName("first");
    AddCopy(m->m_Tables[0], patterns_[0], 5.0);
    AddCopy(m->m_Tables[0], patterns_[0], 15.0);
    AddCopy(m->m_Tables[0], patterns_[1], 25.0);
    auto* second = new CTable();
    second->SetName("second");
    m->m_Tables.Add(second);
    AddCopy(second, patterns_[1], 35.0);
    return m;
  }
  // Checks that each copy points at its own table and at the colour member of this material, by
  // address. After a deep copy, a link left on the source would dangle once the source is deleted.
  static void ExpectLinked(Material& m) {
    for (int i = 0; i < m.GetNumTables(); ++i) {
      const CCopyList& copies = m.m_Tables[i]->GetCopyList();
      for (POSITION pos = copies.GetHeadPosition(); pos;) {
        Copy* c = copies.GetNextCopy(pos);
        EXPECT_EQ(c->GetTable(), m.m_Tables[i]);
        EXPECT_EQ(c->GetColor(), &m.m_Color);
      }
    }
  }

  EPattern* patterns_[2] = {};
  PatternList list_;
  std::vector<std::unique_ptr<Material>> materials_;
};

TEST_F(MaterialTables, ProjectFormCarriesTheTablesAndRoundTrips) {
  Material* m = TwoTables();
  // The table array is stored alone first, so the expected record can be put together around it.
  const std::vector<BYTE> tables = Store([&](CArchive& ar) { m->m_Tables.Serialize(ar, &list_); });
  Bytes expected = HeadFields(0);
  expected.Raw(tables);
  TailFields(expected);

  const std::vector<BYTE> bytes = Store([&](CArchive& ar) { m->Serialize(ar, &list_, false); });
  EXPECT_EQ(bytes, expected.data);
  // The table array record begins with its 32-bit count.
  ASSERT_GE(tables.size(), 4u);
  EXPECT_EQ(tables[0], 2);
  EXPECT_EQ(tables[1] | tables[2] | tables[3], 0);

  Material* back = NewMaterial();
  Load(bytes, [&](CArchive& ar) { back->Serialize(ar, &list_, false); });
  ExpectSameFields(*m, *back);
  EXPECT_EQ(back->m_Default, 0);  // not in a project record
  // The target began with a default table of its own; a count of 2 rather than 3 shows that
  // reading replaces it.
  ASSERT_EQ(back->GetNumTables(), 2);
  EXPECT_EQ(back->m_Tables[0]->GetName(), "first");
  EXPECT_EQ(back->m_Tables[1]->GetName(), "second");
  // P0 has both its copies in the first table and P1 has one in each, so a count of 2 for P1 needs
  // both tables to be walked.
  EXPECT_EQ(back->CountPatternCopies(patterns_[0]), 2);
  EXPECT_EQ(back->CountPatternCopies(patterns_[1]), 2);
  ExpectLinked(*back);
  EXPECT_EQ(Store([&](CArchive& ar) { back->Serialize(ar, &list_, false); }), bytes);
}

TEST_F(MaterialTables, TablesAreReadExactlyWhenTheMarkerIsZero) {
  // A record written without tables (marker 1) read in a project keeps the default
  // table and reads the fields after the marker in place.
  Material* m = TwoTables();
  // With no pattern list the record gets marker 1, even though this material has two tables.
  const std::vector<BYTE> bytes = Store([&](CArchive& ar) { m->Serialize(ar, nullptr, false); });
  Material* back = NewMaterial();
  // The pointer is kept so that the check below proves the very same table survived, not an equal
  // new one. The loaded index is 2 with one table present, which the fallback to the last table
  // covers.
  CTable* own = back->m_Tables[0];
  Load(bytes, [&](CArchive& ar) { back->Serialize(ar, &list_, false); });
  ExpectSameFields(*m, *back);
  ASSERT_EQ(back->GetNumTables(), 1);
  EXPECT_EQ(back->m_Tables[0], own);
}

TEST_F(MaterialTables, CopyCountsAndRemoval) {
  Material* m = TwoTables();
  EXPECT_EQ(m->CountPatternCopies(patterns_[0]), 2);
  EXPECT_EQ(m->CountPatternCopies(patterns_[1]), 2);
  // No copy has a null pattern, so this count is 0. CountTableCopies below doesn't filter that
  // way: null gives all 3 copies of the first table.
  EXPECT_EQ(m->CountPatternCopies(nullptr), 0);
  m->SetCurTable(1);
  EXPECT_EQ(m->CountTableCopies(nullptr), 3);
  m->SetCurTable(7);  // the last table
  // The argument doesn't narrow the count: the last table holds a single copy, of P1, and asking
  // with P0 still gives 1.
  EXPECT_EQ(m->CountTableCopies(patterns_[0]), 1);
  // Four copies exist, so the 1 is a yes or no answer and not a count.
  EXPECT_EQ(m->HasCopies(), 1);

  // Works across both tables and also brings the pattern's own tally of copies back to zero.
  m->DeletePatternCopy(patterns_[1]);
  EXPECT_EQ(m->CountPatternCopies(patterns_[1]), 0);
  EXPECT_EQ(patterns_[1]->GetCopiesMade(), 0);
  EXPECT_EQ(m->CountPatternCopies(patterns_[0]), 2);

  // Removed copies are not deleted: the caller keeps them.
  std::vector<Copy*> removed;
  const CCopyList& first = m->m_Tables[0]->GetCopyList();
  // The pointers are gathered before the removal, because the lists forget them afterwards. The
  // first table is enough: P1's copies are gone, and P0 has none in the second.
  for (POSITION pos = first.GetHeadPosition(); pos;) removed.push_back(first.GetNextCopy(pos));
  m->RemovePatternCopy(patterns_[0]);
  EXPECT_EQ(m->HasCopies(), 0);
  EXPECT_EQ(patterns_[0]->GetCopiesMade(), 0);
  for (Copy* c : removed) delete c;
}

TEST_F(MaterialTables, CopyingDeepCopiesTheTables) {
  Material* m = TwoTables();
  Material* copy = NewMaterial();
  *copy = *m;  // over a material that has a table of its own: no leak
  Material& built = *materials_.emplace_back(std::make_unique<Material>(*m));
  for (Material* c : {copy, &built}) {
    ExpectSameFields(*m, *c);
    // Copying in memory carries the default flag, unlike a project record.
    EXPECT_EQ(c->m_Default, 1);
    ASSERT_EQ(c->GetNumTables(), 2);
    EXPECT_NE(c->m_Tables[0], m->m_Tables[0]);
    EXPECT_EQ(c->m_Tables[1]->GetName(), "second");
    EXPECT_EQ(c->CountPatternCopies(patterns_[0]), 2);
    ExpectLinked(*c);
  }
  // The copy constructor leaves the pens to the next SetColor, which Show calls.
  EXPECT_EQ(built.GetOutlinePen(), nullptr);
  EXPECT_EQ(built.GetHatchBrush()->GetInfo().color, RGB(10, 20, 30));
  // The colour is the one it already has, yet the pens must be built: SetColor may skip equal
  // colours only when the outline pen exists.
  built.SetColor(built.GetColor(), false);
  EXPECT_EQ(built.GetOutlinePen()->GetInfo().color, RGB(10, 20, 30));

  // The source goes first: the copies stand on their own.
  EXPECT_EQ(m->CountPatternCopies(patterns_[0]), 2);
  // The first element is the source, so m must not be used from here on. The reference to the
  // built material still holds, since erasing moves only the owning pointers.
  materials_.erase(materials_.begin());
  EXPECT_EQ(built.CountPatternCopies(patterns_[1]), 2);
}

TEST_F(MaterialTables, SelectedCopiesOfTheCurrentTableOfTheMaterialAtThePosition) {
  Material* a = TwoTables();
  Material* b = TwoTables();
  MaterialList list;
  CObList out;
  list.GetSelectedCopies(nullptr, &out);  // an empty list: nothing
  EXPECT_TRUE(out.IsEmpty());
  list.AddTail(a);
  const POSITION posB = list.AddTail(b);
  a->SetCurTable(1);
  b->SetCurTable(2);
  Copy* selA = static_cast<Copy*>(a->m_Tables[0]->GetCopyList().GetTail());
  Copy* selB = static_cast<Copy*>(b->m_Tables[1]->GetCopyList().GetHead());
  // Selected as well, but it sits in a table of b that isn't current, so it must not turn up in
  // the results.
  Copy* other = static_cast<Copy*>(b->m_Tables[0]->GetCopyList().GetHead());
  for (Copy* c : {selA, selB, other}) c->SetSelected(true);

  // A null position stands for the head of the list.
  list.GetSelectedCopies(nullptr, &out);  // the first material
  ASSERT_EQ(out.GetCount(), 1);
  EXPECT_EQ(out.GetHead(), selA);
  out.RemoveAll();
  list.GetSelectedCopies(posB, &out);
  ASSERT_EQ(out.GetCount(), 1);
  EXPECT_EQ(out.GetHead(), selB);
  list.RemoveAll();  // the fixture owns them
}

TEST(MaterialList, RecordIsACountAndTableFreeMaterials) {
  MaterialList list;
  auto* a = new Material();
  FillFields(*a);
  list.AddTail(a);
  auto* b = new Material();
  b->m_Name = "Lining";
  list.AddTail(b);

  const std::vector<BYTE> bytes = Store([&](CArchive& ar) { list.Serialize(ar, true); });
  Bytes expected;
  // The record is a 4-byte count and then the materials back to back: 4 + 100 for "Denim" + 101
  // for "Lining", whose name is one letter longer, makes 205 bytes.
  expected.Put<int>(2).Raw(Store([&](CArchive& ar) {
    a->Serialize(ar, nullptr, true);
    b->Serialize(ar, nullptr, true);
  }));
  EXPECT_EQ(bytes, expected.data);

  MaterialList back;
  Load(bytes, [&](CArchive& ar) { back.Serialize(ar, true); });
  ASSERT_EQ(back.GetCount(), 2);
  ExpectSameFields(*a, *back.GetHead());
  EXPECT_EQ(back.GetTail()->m_Name, "Lining");
  EXPECT_EQ(back.GetTail()->GetNumTables(), 1);
  back.DestroyAll();
  list.DestroyAll();
}

TEST(MaterialCollection, DefaultGroupOrTheGivenMaterials) {
  MaterialCollection withDefault(nullptr, true);
  EXPECT_EQ(withDefault.m_Name, "Default Collection");
  ASSERT_EQ(withDefault.m_Materials.GetCount(), 1);
  // A plain new material has this flag at 0; the collection sets it on the one it makes.
  EXPECT_EQ(withDefault.m_Materials.GetHead()->m_Default, 1);
  EXPECT_EQ(withDefault.m_Materials.GetHead()->m_Name, "Default");

  MaterialList empty;
  MaterialCollection bare(&empty, false);
  EXPECT_EQ(bare.m_Name, "Default Collection");
  EXPECT_TRUE(bare.m_Materials.IsEmpty());

  MaterialList given;
  auto* m = new Material();
  given.AddTail(m);
  // A list with materials in it wins over the flag: no default is added and the name stays empty.
  auto group = std::make_unique<MaterialCollection>(&given, true);
  EXPECT_TRUE(group->m_Name.IsEmpty());
  ASSERT_EQ(group->m_Materials.GetCount(), 1);
  EXPECT_EQ(group->m_Materials.GetHead(), m);  // the same material, now the group's
  // Dropping the pointer from the source list leaves the group as the only holder when it is
  // destroyed.
  given.RemoveAll();
  group.reset();
}

TEST(CMaterialCollectionList, RecordRoundTrips) {
  CMaterialCollectionList lib;
  auto* g1 = new MaterialCollection(nullptr, true);
  auto* g2 = new MaterialCollection(nullptr, false);
  g2->m_Name = "Knits";
  auto* m = new Material();
  FillFields(*m);
  g2->m_Materials.AddTail(m);
  g2->m_Materials.AddTail(new Material());
  lib.AddTail(g1);
  lib.AddTail(g2);

  const std::vector<BYTE> bytes = Store([&](CArchive& ar) { lib.Serialize(ar, true); });
  Bytes expected;
  // Each group is its name followed by a material list with a count of its own.
  expected.Put<int>(2).Str("Default Collection").Raw(Store([&](CArchive& ar) {
    g1->m_Materials.Serialize(ar, true);
  }));
  expected.Str("Knits").Raw(Store([&](CArchive& ar) { g2->m_Materials.Serialize(ar, true); }));
  EXPECT_EQ(bytes, expected.data);

  CMaterialCollectionList back;
  Load(bytes, [&](CArchive& ar) { back.Serialize(ar, true); });
  ASSERT_EQ(back.GetCount(), 2);
  POSITION pos = back.GetHeadPosition();
  MaterialCollection* b1 = back.GetNext(pos);
  MaterialCollection* b2 = back.GetNext(pos);
  EXPECT_EQ(b1->m_Name, "Default Collection");
  EXPECT_EQ(b1->m_Materials.GetHead()->m_Default, 1);
  EXPECT_EQ(b2->m_Name, "Knits");
  ASSERT_EQ(b2->m_Materials.GetCount(), 2);
  ExpectSameFields(*m, *b2->m_Materials.GetHead());
  EXPECT_EQ(Store([&](CArchive& ar) { back.Serialize(ar, true); }), bytes);

  for (CMaterialCollectionList* l : {&lib, &back}) {
    // GetNext moves p on before the group it returned is deleted, and RemoveAll then clears the
    // dead pointers from the list.
    for (POSITION p = l->GetHeadPosition(); p;) delete l->GetNext(p);
    l->RemoveAll();
  }
}

// Drawing the material under a table through a recorder, one device unit per inch,
// on a table 40 long.
class MaterialShow : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every table made reads the working length again.
    savedLength_ = CTable::TableLength;
    // Settings in memory keep the length of 40 out of other tests. They must be in place before a
    // test makes its material, because its first table reads the length on creation.
    SetProfile(std::make_shared<MemorySettings>());
    WriteProfileString("Plotter", "working length", "40");
    dc_.PrepDC(nullptr, nullptr, &rec_, false);
    // Drops whatever the preparation recorded, so the tests see only what Show draws.
    rec_.Clear();
  }
  void TearDown() override {
    dc_.FinishDC(nullptr);
    SetProfile(std::make_shared<MemorySettings>());
    CTable::TableLength = savedLength_;
  }
  // Lines drawn with a pen of that colour, as (from, to) pairs.
  std::vector<std::vector<CPoint>> LinesIn(COLORREF color) const {
    std::vector<std::vector<CPoint>> out;
    for (const DCRecord* r : rec_.Find(DCOp::LineTo))
      if (r->state.pen.color == color) out.push_back(r->points);
    return out;
  }
  // The rectangle is taken by value because Material::Show changes it to the area past the table's
  // end; rect_ keeps the result for the checks.
  void Show(Material& m, CRect rect = CRect(0, -100, 50, 0)) {
    m.Show(dc_, rect, 20.0, point2d(30.0, 0.0));
    rect_ = rect;
  }

  double savedLength_ = 0.0;
  tfm2d unity_;
  ColorDC dc_{&unity_};
  CRecordDC rec_;
  CRect rect_;
};

TEST_F(MaterialShow, StripesRunWhileTheirWholePartIsInside) {
  const COLORREF stripe = RGB(200, 0, 0);
  const struct {
    int pattern;
    point2d offset;
    point2d repeat;
    size_t vertical;
    size_t horizontal;
  } cases[] = {
      {Material::VSTRIPE, {3, 3}, {5, 5}, 8, 0},      // 3 8 ... 38
      {Material::VSTRIPE, {4.9, 3}, {5, 5}, 8, 0},    // ... 39.9: whole part 39
      {Material::VSTRIPE, {5, 3}, {5, 5}, 7, 0},      // 40 is not below 40
      {Material::HSTRIPE, {3, 3}, {5, 5}, 0, 2},      // width 12: 3 8
      {Material::PLAID, {3, 3}, {5, 5}, 8, 2},
      {Material::SOLID, {3, 3}, {5, 5}, 0, 0},
      {7, {3, 3}, {5, 5}, 0, 0},
      {Material::PLAID, {3, 3}, {0, 0}, 1, 1},        // no repeat: one stripe each
      {Material::PLAID, {3, 3}, {-5, -5}, 1, 1},
  };
  // A zero or negative step would never reach the far edge, so those rows also check that the
  // stripe loop ends after one stripe.
  for (const auto& c : cases) {
    Material m;
    m.m_Width = 12.0;
    m.m_StripeColor = stripe;
    // Must follow the stripe colour: this change of colour rebuilds the stripe pen, and without it
    // LinesIn would find no stripes.
    m.SetColor(RGB(0, 90, 0), false);
    m.m_Pattern = c.pattern;
    m.m_PatOffset = c.offset;
    m.m_PatRepeat = c.repeat;
    rec_.Clear();
    Show(m);
    size_t vertical = 0, horizontal = 0;
    for (const auto& pts : LinesIn(stripe)) {
      if (pts[0].x == pts[1].x) {
        ++vertical;
        EXPECT_EQ(pts[0].y, 0);
        EXPECT_EQ(pts[1].y, -12);
      } else {
        ++horizontal;
        EXPECT_EQ(pts[0].x, 0);
        EXPECT_EQ(pts[1].x, 40);  // the table length, not the working length argument
      }
    }
    EXPECT_EQ(vertical, c.vertical) << "pattern " << c.pattern << " offset " << c.offset.x;
    EXPECT_EQ(horizontal, c.horizontal) << "pattern " << c.pattern;
  }
}

TEST_F(MaterialShow, HorizontalStripesStandOnTheLowerEdge) {
  Material m;
  m.m_Width = 12.0;
  m.m_StripeColor = RGB(200, 0, 0);
  m.SetColor(RGB(0, 90, 0), false);
  m.m_Pattern = Material::HSTRIPE;
  Show(m);
  auto lines = LinesIn(RGB(200, 0, 0));
  ASSERT_EQ(lines.size(), 2u);
  // Offsets count upwards from the lower edge at -12: -12 + 3 = -9, and one repeat of 5 higher,
  // -4.
  EXPECT_EQ(lines[0][0].y, -9);
  EXPECT_EQ(lines[1][0].y, -4);
}

TEST_F(MaterialShow, AreaPastTheEndIsHatchedAndEdged) {
  Material m;
  m.m_Width = 12.0;
  m.SetColor(RGB(0, 90, 0), false);
  Show(m, CRect(0, -100, 50, 0));
  // Left at the working length; right the larger of the client's and the table's;
  // bottom the smaller of the client's and the material's lower edge.
  EXPECT_EQ(rect_.left, 20);
  EXPECT_EQ(rect_.right, 50);
  EXPECT_EQ(rect_.bottom, -12);

  const auto material = LinesIn(RGB(0, 90, 0));
  ASSERT_FALSE(material.empty());
  // The hatch stays inside the area, both diagonals, every 8 units.
  int down = 0, up = 0;
  for (const auto& pts : material) {
    if (pts[0].x == pts[1].x) continue;  // the end-of-table line
    for (const CPoint& p : pts) {
      EXPECT_GE(p.x, rect_.left);
      EXPECT_LE(p.x, rect_.right);
      EXPECT_GE(p.y, rect_.top - 1);
      EXPECT_LE(p.y, rect_.bottom + 1);
    }
    const bool falling = (pts[1].y - pts[0].y) * (pts[1].x - pts[0].x) < 0;
    // Along a falling line x + y is constant, along the other diagonal x - y is. That constant
    // must be a multiple of 8, so the hatch is anchored to the device origin and not to the area:
    // a falling line through (20, -100) has -80.
    const int c = falling ? pts[0].x + pts[0].y : pts[0].x - pts[0].y;
    EXPECT_EQ(((c % 8) + 8) % 8, 0);
    (falling ? up : down)++;
  }
  EXPECT_GT(down, 0);
  EXPECT_GT(up, 0);
  // The table's end: one vertical line at the left from top to bottom.
  const auto& end = material.back();
  EXPECT_EQ(end, (std::vector<CPoint>{CPoint(20, -100), CPoint(20, -12)}));

  const auto edges = LinesIn(RGB(0, 0, 255));
  ASSERT_EQ(edges.size(), 2u);
  // The edge lines lie one unit inside the material's edges at 0 and -12 and run across the whole
  // client width, past the end of the table.
  EXPECT_EQ(edges[0], (std::vector<CPoint>{CPoint(0, -1), CPoint(50, -1)}));
  EXPECT_EQ(edges[1], (std::vector<CPoint>{CPoint(0, -11), CPoint(50, -11)}));
}

TEST_F(MaterialShow, NothingIsHatchedWhenTheTableFillsTheView) {
  Material m;
  m.m_Width = 12.0;
  m.SetColor(RGB(0, 90, 0), false);
  CRect rect(0, -100, 10, 0);
  // Called directly because the helper fixes the working length at 20. Here the area starts at 40
  // and ends at 10, so it is empty and the hatch must draw nothing, while the end line is still
  // drawn at 40.
  m.Show(dc_, rect, 40.0, point2d(10.0, 0.0));
  EXPECT_EQ(rect.left, 40);
  EXPECT_EQ(rect.right, 10);
  const auto material = LinesIn(RGB(0, 90, 0));
  ASSERT_EQ(material.size(), 1u);  // only the end-of-table line
  EXPECT_EQ(material[0][0].x, 40);
}

}  // namespace test_material
