// The nest file reader: the shirt fixture read whole, the refused kinds and versions,
// damaged files, and the record rules of elements, groups and copies.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "entities/earc.h"
#include "entities/eline.h"
#include "entities/epoint.h"
#include "entities/epoly.h"
#include "entities/etext.h"
#include "entities/group.h"
#include "exchange/imports.h"
#include "exchange/nestfile.h"
#include "exchange/tests/dxfsupport.h"
#include "model/epattern.h"
#include "model/material.h"
#include "model/project.h"

namespace test_nestfile {

using dxftest::Elements;

namespace {

// Little-endian records as the format lays them out.
struct Bytes {
  std::vector<BYTE> b;
  Bytes& w16(unsigned v) { return raw(&v, 2); }
  Bytes& w32(unsigned v) { return raw(&v, 4); }
  Bytes& f32(float v) { return raw(&v, 4); }
  Bytes& f64(double v) { return raw(&v, 8); }
  Bytes& pt(double x, double y) { return f64(x).f64(y); }
  Bytes& zeros(size_t n) {
    b.insert(b.end(), n, 0);
    return *this;
  }
  Bytes& text(const std::string& s, size_t n) {
    for (size_t i = 0; i < n; ++i) b.push_back(i < s.size() ? static_cast<BYTE>(s[i]) : 0);
    return *this;
  }
  Bytes& raw(const void* p, size_t n) {
    const BYTE* c = static_cast<const BYTE*>(p);
    b.insert(b.end(), c, c + n);
    return *this;
  }
  Bytes& add(const Bytes& o) {
    b.insert(b.end(), o.b.begin(), o.b.end());
    return *this;
  }
};

Bytes Header(unsigned follow, unsigned curMaterial, float version, unsigned kind = 0) {
  Bytes h;
  h.w32(kind).w16(0).w16(follow).w16(0).w16(curMaterial).w16(0).f32(0).f32(version);
  return h;
}

// A pattern record without perimeter points, followed by its element records.
Bytes Pattern(const char* name, unsigned flags, unsigned another, const Bytes& elements) {
  Bytes p;
  p.w16(flags).w16(1).f64(0).f64(0).w16(0).w16(0).pt(0, 0).f64(0).zeros(16);
  p.text(name, 20).w32(another).zeros(12).w16(0).w16(0).zeros(48);
  return p.add(elements);
}

Bytes Element(unsigned type, unsigned more, unsigned flags, const Bytes& payload) {
  Bytes e;
  e.w16(type).w32(more).w16(flags);
  return e.add(payload);
}

Bytes LinePayload(double x0, double y0, double x1, double y1) {
  Bytes l;
  return l.pt(x0, y0).pt(x1, y1);
}

Bytes OneLinePattern(const char* name, unsigned another = 0) {
  return Pattern(name, 0, another, Element(3, 0, 0x10, LinePayload(0, 0, 2, 0)));
}

// An empty group list (one record of id 0).
Bytes NoGroups() {
  Bytes g;
  return g.w32(0).w16(0);
}

Bytes MaterialRecord(unsigned more, bool copies) {
  Bytes m;
  m.w16(more).w16(copies ? 1 : 0).text("S", 8).text("Cloth", 16).f64(40).f64(35).f64(60);
  m.w16(0).w16(1).w16(0).w16(0).pt(3, 3).pt(5, 5).zeros(6);
  return m.add(NoGroups());
}

Bytes CopyRecord(unsigned more, unsigned table, unsigned index, double x) {
  Bytes c;
  c.w16(more).w16(0).w16(table << 2).f64(0).zeros(16).pt(x, -1).w16(0).w16(0).zeros(48);
  return c.w16(index);
}

struct Result {
  std::unique_ptr<CProject> project;
  CString message;
  CString caption;
  bool failed = false;
  int header_material = -1;
};

Result ReadBytes(const Bytes& bytes) {
  CNestFile f;
  CMemFile mem(bytes.b);
  Result r;
  r.project.reset(f.ReadProjectFrom(mem, "/m/test.nst"));
  r.failed = f.Failed();
  r.message = f.GetMessage();
  r.header_material = f.GetCurMaterialIndex();
  return r;
}

// The reader's own result (the import then hands it over as a saved project opens).
std::unique_ptr<CProject> ReadFixture(const char* name) {
  CNestFile f;
  std::unique_ptr<CProject> p(f.ReadProject((std::string("data/") + name).c_str()));
  EXPECT_FALSE(f.Failed()) << f.GetMessage().c_str();
  return p;
}

template <class T>
T* As(entity* e) {
  return dynamic_cast<T*>(e);
}

}  // namespace

TEST(NestFile, ShirtFixturePatterns) {
  auto project = ReadFixture("shirt.nst");
  ASSERT_TRUE(project);
  ASSERT_EQ(project->m_Patterns.GetCount(), 2);

  EPattern* front = project->m_Patterns.PartPtr(0);
  EXPECT_EQ(front->GetName(), CString("FRONT"));
  EXPECT_TRUE(front->IsSelected());
  EXPECT_FALSE(front->IsClosed());  // keeps its own perimeter
  EXPECT_FALSE(front->GetFlag3());
  EXPECT_EQ(front->GetCopiesRequired(), 2);
  EXPECT_EQ(front->GetGroup(), 7);
  EXPECT_EQ(front->GetPosition(), point2d(10, -5));
  EXPECT_NEAR(front->GetRotation().GetDegrees(), 90.0, 1e-12);
  EXPECT_EQ(front->GetGrid().count, 3);
  EXPECT_EQ(front->GetGrid().pts[1], point2d(1, 0));
  ASSERT_EQ(front->GetPerim().GetSize(), 5);
  EXPECT_EQ(front->GetPerim()[2], point2d(4, 3));
  EXPECT_DOUBLE_EQ(std::fabs(front->GetStoredArea()), 12.0);

  auto fe = Elements(*front);
  ASSERT_EQ(fe.size(), 3u);
  auto* outline = As<EPoly>(fe[0]);
  ASSERT_TRUE(outline);
  EXPECT_TRUE(outline->IsClosed());
  EXPECT_FALSE(outline->IsRoundTrip());  // cleared: the pattern keeps its own perimeter
  auto* drill = As<EPoint>(fe[1]);
  ASSERT_TRUE(drill);
  EXPECT_EQ(drill->GetName(), CString("D1"));
  EXPECT_EQ(drill->GetPosition(), point2d(2, 1.5));
  EXPECT_DOUBLE_EQ(drill->GetLength(), 0.5);
  EXPECT_NEAR(drill->GetDegrees(), 45.0, 1e-9);
  EXPECT_EQ(drill->GetPlotType(), 1u);
  auto* label = As<EText>(fe[2]);
  ASSERT_TRUE(label);
  EXPECT_EQ(label->GetText(), CString("FRONT"));
  EXPECT_TRUE(label->IsSelected());
  // Stored halfway up the text: the element stands half the height lower.
  EXPECT_NEAR(label->GetPosition().x, 2.0, 1e-12);
  EXPECT_NEAR(label->GetPosition().y, 1.75, 1e-12);
  EXPECT_DOUBLE_EQ(label->GetHeight(), 0.5);
  EXPECT_NEAR(label->GetCharAngle().GetDegrees(), 30.0, 1e-9);
  EXPECT_GT(label->GetWidth(), 0.0);

  EPattern* back = project->m_Patterns.PartPtr(1);
  EXPECT_TRUE(back->IsClosed());
  EXPECT_TRUE(back->GetFlag3());
  EXPECT_EQ(back->GetPerim().GetSize(), 3);  // not rebuilt
  auto be = Elements(*back);
  ASSERT_EQ(be.size(), 5u);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(be[i]->IsRoundTrip()) << i;
  auto* bend = As<EArc>(be[1]);
  ASSERT_TRUE(bend);
  EXPECT_FALSE(bend->IsClosed());
  EXPECT_NEAR(bend->GetSweepDegrees(), 180.0, 1e-9);
  EXPECT_NEAR(bend->GetStartPt().y, 0.0, 1e-12);
  EXPECT_EQ(bend->GetPlotType(), 2u);
  auto* hole = As<EArc>(be[4]);
  ASSERT_TRUE(hole);
  EXPECT_TRUE(hole->IsClosed());
  EXPECT_EQ(hole->GetPlotType(), 3u);
  EXPECT_DOUBLE_EQ(hole->GetRadius(), 0.25);
}

TEST(NestFile, ShirtFixtureMaterialsTablesAndCopies) {
  auto project = ReadFixture("shirt.nst");
  ASSERT_TRUE(project);
  ASSERT_EQ(project->m_Materials.GetCount(), 2);
  EXPECT_EQ(project->GetCurMaterialIndex(), 1);
  Material* shell = project->m_Materials.GetHead();
  EXPECT_EQ(shell->m_Name, CString("Shell Cotton"));
  EXPECT_EQ(shell->GetNumTables(), 1);
  EXPECT_EQ(shell->GetColor(), Material::PaletteColor(2));
  EXPECT_EQ(shell->m_StripeColor, 5u);

  Material* lining = project->m_Materials.GetTail();
  EXPECT_EQ(lining->m_Name, CString("Lining"));
  EXPECT_DOUBLE_EQ(lining->m_PlotSpeed, 30.0);
  EXPECT_DOUBLE_EQ(lining->m_CutSpeed, 25.0);
  EXPECT_DOUBLE_EQ(lining->m_Width, 58.0);
  EXPECT_EQ(lining->m_Pattern, Material::PLAID);
  EXPECT_EQ(lining->m_PatOffset, point2d(1, 2));
  EXPECT_EQ(lining->m_PatRepeat, point2d(4, 6));
  EXPECT_EQ(lining->GetCurTableIndex(), 3);
  // A copy on table 3 made the material have three tables.
  ASSERT_EQ(lining->GetNumTables(), 3);

  EPattern* front = project->m_Patterns.PartPtr(0);
  EPattern* back = project->m_Patterns.PartPtr(1);
  const CCopyList& first = lining->m_Tables[0]->GetCopyList();
  ASSERT_EQ(first.GetCount(), 2);
  // Sorted by rising x.
  POSITION pos = first.GetHeadPosition();
  Copy* a = first.GetNextCopy(pos);
  Copy* b = first.GetNextCopy(pos);
  EXPECT_EQ(a->GetPattern(), back);
  EXPECT_EQ(a->GetPosition(), point2d(8, -30));
  EXPECT_TRUE(a->GetVFlip());
  EXPECT_NEAR(a->GetRotation().GetDegrees(), 90.0, 1e-9);
  EXPECT_EQ(b->GetPattern(), front);
  EXPECT_EQ(a->GetTable(), lining->m_Tables[0]);
  EXPECT_EQ(a->GetColor(), &lining->m_Color);
  EXPECT_FALSE(a->GetOutline().GetCPoly().GetSize() == 0);
  EXPECT_EQ(lining->m_Tables[1]->GetCopyList().GetCount(), 0);
  ASSERT_EQ(lining->m_Tables[2]->GetCopyList().GetCount(), 1);
  Copy* c = lining->m_Tables[2]->GetCopyList().GetCopyAt(lining->m_Tables[2]->GetCopyList().GetHeadPosition());
  EXPECT_TRUE(c->GetHFlip());
  EXPECT_EQ(c->GetGroup(), 2);
  // The copy on no table and the one naming no pattern are linked nowhere. The counts
  // are of every copy made: those placed and those the groups name (FRONT in groups 3
  // and the lining's 2, BACK in groups 3 and 4), which went with the reader.
  EXPECT_EQ(front->GetCopiesMade(), 3);
  EXPECT_EQ(front->GetCopyList().GetCount(), 1);
  EXPECT_EQ(back->GetCopiesMade(), 4);
  EXPECT_EQ(back->GetCopyList().GetCount(), 2);
}

TEST(NestFile, RefusedAndDamagedFilesGiveNothing) {
  struct Case {
    const char* file;
    const char* message;
  };
  const Case cases[] = {
      {"old_kind.nst", "Cannot read old file types"},
      {"shirt_cut.nst", "data/shirt_cut.nst\nUnexpected End of File"},
  };
  for (const Case& c : cases) {
    CString message, caption;
    EXPECT_FALSE(ReadNestFile((std::string("data/") + c.file).c_str(), message, caption)) << c.file;
    EXPECT_EQ(message, CString(c.message)) << c.file;
  }
  CString message, caption;
  EXPECT_FALSE(ReadNestFile("data/no_such_file.nst", message, caption));
  EXPECT_EQ(caption, CString("Open Native File Error"));
  EXPECT_EQ(message, CString(std::strerror(ENOENT)));
}

TEST(NestFile, VersionsAreComparedAsStored) {
  struct Case {
    float version;
    const char* message;  // null: read
  };
  const Case cases[] = {
      {3.0f, nullptr},
      {4.5f, nullptr},
      {2.9f, "Cannot read 2.6 to 3.0 files yet"},
      {2.6f, "Cannot read pre-2.6 files yet"},  // the float nearest 2.6 lies below it
      {2.5f, "Cannot read pre-2.6 files yet"},
  };
  for (const Case& c : cases) {
    Result r = ReadBytes(Header(1, 0, c.version).add(OneLinePattern("P")).add(NoGroups()).add(MaterialRecord(0, false)));
    if (c.message) {
      EXPECT_TRUE(r.failed) << c.version;
      EXPECT_EQ(r.message, CString(c.message)) << c.version;
      EXPECT_EQ(r.project->m_Patterns.GetCount(), 0);
    } else {
      EXPECT_FALSE(r.failed) << c.version << " " << r.message.c_str();
      ASSERT_EQ(r.project->m_Patterns.GetCount(), 1);
      EXPECT_TRUE(r.project->m_Patterns.PartPtr(0)->AreSeamsClosed());
      EXPECT_EQ(r.project->m_Materials.GetCount(), 1);
    }
  }
  // The second refused kind.
  Result old = ReadBytes(Header(1, 0, 3.0f, CNestFile::kOldKindB));
  EXPECT_EQ(old.message, CString("Cannot read old file types"));
}

TEST(NestFile, NoPatternsGivesAnEmptyProjectWithTheHeadersMaterial) {
  Result r = ReadBytes(Header(0, 2, 3.0f));
  EXPECT_FALSE(r.failed);
  EXPECT_EQ(r.project->m_Patterns.GetCount(), 0);
  EXPECT_EQ(r.header_material, 2);
  // Nothing after the header is read then, and an old kind is not looked at.
  EXPECT_FALSE(ReadBytes(Header(0, 0, 1.0f, CNestFile::kOldKindA).add(OneLinePattern("P"))).failed);
}

TEST(NestFile, ShortFilesAreDamagedNotEmpty) {
  const Bytes whole = Header(1, 0, 3.0f).add(OneLinePattern("A", 1)).add(OneLinePattern("B")).add(NoGroups()).add(MaterialRecord(0, true)).add(CopyRecord(0, 1, 1, 5));
  ASSERT_FALSE(ReadBytes(whole).failed);
  // Cut anywhere, the file gives nothing and says so.
  for (size_t cut : {size_t(0), size_t(10), size_t(21), size_t(100), whole.b.size() - 160,
                     whole.b.size() - 60, whole.b.size() - 1}) {
    Bytes part;
    part.b.assign(whole.b.begin(), whole.b.begin() + static_cast<long>(cut));
    Result r = ReadBytes(part);
    EXPECT_TRUE(r.failed) << cut;
    EXPECT_EQ(r.message, CString("/m/test.nst\nUnexpected End of File")) << cut;
    EXPECT_EQ(r.project->m_Patterns.GetCount(), 0) << cut;
    EXPECT_EQ(r.project->m_Materials.GetCount(), 0) << cut;
  }
}

TEST(NestFile, ElementRecordRules) {
  Bytes none;
  Bytes emptyText;
  emptyText.w16(0).w16(0).pt(1, 1).f64(0.5).zeros(8).f64(0).zeros(16).f64(0).zeros(16);
  // A type of 8 or more is only its type word: the list goes on while the last more
  // field read was set.
  const Bytes good = Header(1, 0, 3.0f)
                         .add(Pattern("E", 0, 0,
                                      Element(3, 1, 0, LinePayload(0, 0, 1, 0))
                                          .add(Bytes().w16(9))
                                          .add(Element(1, 1, 0, none))
                                          .add(Element(7, 1, 0, emptyText))
                                          .add(Element(3, 0, 0x8000, LinePayload(0, 0, 0, 1)))))
                         .add(NoGroups())
                         .add(MaterialRecord(0, false));
  Result ok = ReadBytes(good);
  ASSERT_FALSE(ok.failed) << ok.message.c_str();
  auto els = Elements(*ok.project->m_Patterns.PartPtr(0));
  ASSERT_EQ(els.size(), 2u);  // type 1 and the empty text make no element
  EXPECT_EQ(els[1]->GetEndPt(), point2d(0, 1));
  EXPECT_FALSE(els[1]->IsClosed());  // bit 15 closes polylines only

  // A first element of type 9 ends the list: the previous more field is 0.
  Result first = ReadBytes(Header(1, 0, 3.0f).add(Pattern("E", 0, 0, Bytes().w16(9))).add(NoGroups()).add(MaterialRecord(0, false)));
  ASSERT_FALSE(first.failed) << first.message.c_str();
  EXPECT_TRUE(first.project->m_Patterns.PartPtr(0)->GetEntList().IsEmpty());
}

TEST(NestFile, GroupRecordsAndTables) {
  Bytes groups;
  groups.w32(1).w16(0);                          // id 0: no index list
  groups.w32(0).w16(5).w16(0).w16(7).w16(0xFFFF);  // 7 names no pattern
  Bytes body = Header(1, 0, 3.0f).add(OneLinePattern("P")).add(groups);
  body.add(MaterialRecord(0, true)).add(CopyRecord(1, 3, 0, 9)).add(CopyRecord(0, 1, 0, 2));
  Result r = ReadBytes(body);
  ASSERT_FALSE(r.failed) << r.message.c_str();
  Material* m = r.project->m_Materials.GetHead();
  ASSERT_EQ(m->GetNumTables(), 3);
  EXPECT_EQ(m->m_Tables[2]->GetCopyList().GetCount(), 1);
  EXPECT_EQ(m->m_Tables[0]->GetCopyList().GetCount(), 1);
  EXPECT_EQ(r.project->m_Patterns.PartPtr(0)->GetCopiesMade(), 3);  // two placed, one in group 5

  // A table past the last a material can have makes the file damaged.
  Bytes far = Header(1, 0, 3.0f).add(OneLinePattern("P")).add(NoGroups());
  far.add(MaterialRecord(0, true)).add(CopyRecord(0, CNestFile::kMaxTables + 1, 0, 9));
  Result refused = ReadBytes(far);
  EXPECT_TRUE(refused.failed);
  EXPECT_EQ(refused.project->m_Materials.GetCount(), 0);
}

TEST(NestFile, CountsLargerThanTheFileAreRefusedBeforeReading) {
  Bytes poly;
  poly.w16(0xFFFF).zeros(4).pt(0, 0);
  Result r = ReadBytes(Header(1, 0, 3.0f).add(Pattern("P", 0, 0, Element(5, 0, 0, poly))));
  EXPECT_TRUE(r.failed);
  EXPECT_EQ(r.message, CString("/m/test.nst\nUnexpected End of File"));
}

// The group lists make a copy of each pattern they name into the group of their id:
// the project's list and each material's, kept by the reader; an id of 0 holds nothing
// and an index that names no pattern makes nothing.
TEST(NestFile, GroupsHoldACopyOfEachPatternTheyName) {
  CNestFile f;
  const std::string data = testsupport::ReadAll("data/shirt.nst");
  CMemFile mem(std::vector<BYTE>(data.begin(), data.end()));
  std::unique_ptr<CProject> project(f.ReadProjectFrom(mem, "shirt.nst"));
  ASSERT_FALSE(f.Failed()) << f.GetMessage().c_str();
  EPattern* front = project->m_Patterns.PartPtr(0);
  EPattern* back = project->m_Patterns.PartPtr(1);
  auto patternsOf = [](const CGroup& g) {
    std::vector<EPattern*> out;
    for (POSITION pos = g.m_List.GetHeadPosition(); pos;) {
      auto* c = static_cast<Copy*>(g.m_List.GetNext(pos));
      EXPECT_EQ(c->GetTable(), nullptr);
      out.push_back(c->GetPattern());
    }
    return out;
  };
  const CNestFile::Groups& groups = f.GetGroups();
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(patternsOf(*groups.at(3)), (std::vector<EPattern*>{front, back}));
  EXPECT_EQ(patternsOf(*groups.at(4)), (std::vector<EPattern*>{back}));
  ASSERT_EQ(f.GetMaterialGroups().size(), 2u);
  EXPECT_TRUE(f.GetMaterialGroups()[0].empty());
  EXPECT_EQ(patternsOf(*f.GetMaterialGroups()[1].at(2)), (std::vector<EPattern*>{front}));
  // While the reader holds them, the group copies are listed with their patterns.
  EXPECT_EQ(front->GetCopyList().GetCount(), 3);
  EXPECT_EQ(back->GetCopyList().GetCount(), 4);
}

TEST(NestFile, GroupsThatNameTooManyCopiesAreRefused) {
  Bytes groups;
  groups.w32(0).w16(1);
  for (long i = 0; i <= CNestFile::kMaxGroupCopies; ++i) groups.w16(0);
  groups.w16(0xFFFF);
  Result r = ReadBytes(Header(1, 0, 3.0f).add(OneLinePattern("P")).add(groups).add(MaterialRecord(0, false)));
  EXPECT_TRUE(r.failed);
  EXPECT_EQ(r.message, CString("/m/test.nst\nThe groups name more copies than a marker can hold"));
  EXPECT_TRUE(r.project->m_Patterns.IsEmpty());
}

}  // namespace test_nestfile
