// The project: current items, ownership of patterns and their copies, extents and
// selection, and the rules of its archive (quota repair, the notch trailer, versions).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "geometry/colordc.h"
#include "geometry/tfm2d.h"
#include "model/matlib.h"
#include "model/projectfile.h"
#include "model/tests/projectfixture.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "platform/recorddc.h"

namespace test_project {

using namespace projecttest;

namespace {

using Bytes = std::vector<BYTE>;

// The project is not emptied first, so a test can load into one that already has materials. Any
// byte left unread fails the test, which catches a reader that stops short of what was written.
// The version found in the data is handed back if the caller asks for it.
void Load(CProject& project, const Bytes& bytes, bool patternsOnly = false, int* version = nullptr) {
  CMemFile mem(bytes);
  mem.SetFilePath("test.pat");
  CArchive ar(&mem, CArchive::load, &project);
  int v = project.Serialize(ar, patternsOnly);
  if (version) *version = v;
  EXPECT_EQ(ar.BytesLeft(), 0u);
}

// With patternsOnly the short form is written, else the full one. Tests patch the returned bytes
// or use their length to find an offset.
Bytes Store(CProject& project, bool patternsOnly) {
  CMemFile mem;
  mem.SetFilePath("test.pat");
  CArchive ar(&mem, CArchive::store, &project);
  project.Serialize(ar, patternsOnly);
  return mem.Detach();
}

using ProjectCurrentItems = ProjectTest;

TEST_F(ProjectCurrentItems, MaterialIndexRules) {
  CProject project;
  EXPECT_EQ(project.GetCurMaterial(), nullptr);
  EXPECT_EQ(project.GetCurMaterialIndex(), 0);  // empty list
  EXPECT_EQ(project.GetCurTable(), nullptr);
  EXPECT_EQ(project.GetCurTableIndex(), 0);
  project.SetCurTableIndex(3);  // no material: nothing happens

  Material* a = NewMaterial(project, "A", 1);
  // The last argument is the number of tables. B gets three, and the limits tested below come from
  // that.
  Material* b = NewMaterial(project, "B", 3);
  EXPECT_EQ(project.GetCurMaterialIndex(), 2);  // none current: the count
  project.SetCurMaterialIndex(1);
  EXPECT_EQ(project.GetCurMaterial(), b);
  EXPECT_EQ(project.GetCurMaterialIndex(), 1);
  for (int outside : {-1, 2, 99}) {
    // B is made current again before each outside index, so the change to A can only come from
    // that index: -1, 2 and 99 all fall back to the first material.
    project.SetCurMaterialIndex(1);
    project.SetCurMaterialIndex(outside);
    EXPECT_EQ(project.GetCurMaterial(), a) << outside;
  }
  EXPECT_EQ(project.GetCurMaterialIndex(project.m_Materials.GetTailPosition()), 1);
  // A null position gives 0, unlike a project with no current material, which gives the count.
  EXPECT_EQ(project.GetCurMaterialIndex(nullptr), 0);

  project.SetCurMaterialIndex(1);
  // The table index is held between 0 and the number of tables of the current material, here 3: -4
  // becomes 0, while 4 and 70 become 3.
  struct { int given, stored; } cases[] = {{-4, 0}, {0, 0}, {2, 2}, {3, 3}, {4, 3}, {70, 3}};
  for (auto c : cases) {
    project.SetCurTableIndex(c.given);
    EXPECT_EQ(project.GetCurTableIndex(), c.stored) << c.given;
  }
  project.SetCurTableIndex(2);
  // Table indices count from one, so 2 means m_Tables[1]; this is why 3, the count, is still a
  // valid index above.
  EXPECT_EQ(project.GetCurTable(), b->m_Tables[1]);
}

TEST_F(ProjectCurrentItems, CurrentPatternIsTheFirstSelected) {
  CProject project;
  EPattern* p1 = Square("one");
  EPattern* p2 = Square("two");
  project.m_Patterns.AddTail(p1);
  project.m_Patterns.AddTail(p2);
  EXPECT_EQ(project.GetCurPattern(), nullptr);
  p2->SetSelected(true);
  EXPECT_EQ(project.GetCurPattern(), p2);
  p1->SetSelected(true);
  // The first selected pattern in list order is the current one, no matter which was selected
  // last: p1 takes over from p2.
  EXPECT_EQ(project.GetCurPattern(), p1);
  EXPECT_EQ(project.CountSel(), 2);
  EXPECT_EQ(project.GetNumSelectedPatterns(), 2);
  // This sets a stored position, which is separate from the selection that GetCurPattern goes by.
  // Here it points at p2 although p1 is the first one selected.
  project.SetCurPattern(p2);
  EXPECT_EQ(project.GetCurPatternPosition(), project.m_Patterns.GetTailPosition());
  project.SetCurPattern(nullptr);
  EXPECT_EQ(project.GetCurPatternPosition(), nullptr);
}

TEST_F(ProjectCurrentItems, ANewProjectTakesTheLibrarysDefaultMaterials) {
  // mkdtemp replaces the six X's in place, so the name must be in a writable array and not in a
  // literal.
  char tmpl[] = "/tmp/qm_project_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  // The library file is looked up under MainDir, so saving and loading stay within the temporary
  // folder.
  WriteProfileString("Settings", "MainDir", tmpl);
  CMaterialCollectionList library;
  auto* group = new MaterialCollection(nullptr, false);
  group->m_Name = "Mine";
  auto* denim = new Material;
  denim->m_Name = "Denim";
  // Only materials marked this way go into a new project; Silk is left unmarked and must not show
  // up.
  denim->m_Default = 1;
  group->m_Materials.AddTail(denim);
  auto* silk = new Material;
  silk->m_Name = "Silk";
  group->m_Materials.AddTail(silk);
  library.AddTail(group);
  SaveMatFile(library);
  // The library in memory is deleted before the project is made, so Denim can only come from the
  // saved file.
  DeleteCollections(library);

  CProject project(true);
  ASSERT_EQ(project.m_Materials.GetCount(), 1);
  EXPECT_EQ(project.GetCurMaterial()->m_Name, "Denim");

  // A damaged library does not stop a new project: it gets the built-in default.
  std::ofstream(GetMatFilePath().c_str(), std::ios::binary | std::ios::trunc) << "garbage";
  CProject fallback(true);
  ASSERT_EQ(fallback.m_Materials.GetCount(), 1);
  // The built-in material is also made the current one, so the project has a current material from
  // the start.
  EXPECT_EQ(fallback.GetCurMaterial(), fallback.m_Materials.GetHead());
  std::filesystem::remove_all(tmpl);
}

using ProjectOwnership = ProjectTest;

// A project whose two patterns have copies on three tables of two materials.
struct TwoPatterns {
  CProject project;
  EPattern* kept = Square("kept");
  EPattern* doomed = Square("doomed");
  TwoPatterns() {
    project.m_Patterns.AddTail(kept);
    project.m_Patterns.AddTail(doomed);
    Material* a = NewMaterial(project, "A", 2);
    Material* b = NewMaterial(project, "B", 1);
    // doomed gets three copies, on both tables of A and on the one of B, and kept gets two, each
    // beside a copy of doomed. Of the five copies, two must remain once doomed is deleted.
    Place(*a->m_Tables[0], doomed, {5, -5});
    Place(*a->m_Tables[0], kept, {10, -5});
    Place(*a->m_Tables[1], doomed, {5, -5});
    Place(*b->m_Tables[0], doomed, {5, -5});
    Place(*b->m_Tables[0], kept, {10, -5});
  }
};

TEST_F(ProjectOwnership, DeletingAPatternDeletesItsCopiesOnEveryTable) {
  TwoPatterns t;
  EXPECT_EQ(t.doomed->GetCopiesMade(), 3);
  // Null is accepted and answered with 0.
  EXPECT_EQ(t.project.DeletePattern(nullptr), 0);
  // The pattern is unlinked first, since the list would otherwise still point at it once
  // DeletePattern has freed it.
  t.project.m_Patterns.RemoveAt(t.project.m_Patterns.Find(t.doomed));
  EXPECT_EQ(t.project.DeletePattern(t.doomed), 1);
  EXPECT_EQ(AllCopies(t.project).size(), 2u);
  ExpectCopiesOwnedSoundly(t.project);  // under the sanitizers: no copy reaches freed memory
  EXPECT_EQ(t.kept->GetCopiesMade(), 2);
}

TEST_F(ProjectOwnership, CopiesGoEvenWhenTheCopiesMadeCountSaysNone) {
  // The count is bookkeeping; the copies themselves decide what must be deleted.
  TwoPatterns t;
  // Three copies still lie on the tables while the count says zero. Going by the count would leave
  // them pointing at a deleted pattern.
  t.doomed->SetCopiesMade(0);
  t.project.m_Patterns.RemoveAt(t.project.m_Patterns.Find(t.doomed));
  t.project.DeletePattern(t.doomed);
  EXPECT_EQ(AllCopies(t.project).size(), 2u);
  ExpectCopiesOwnedSoundly(t.project);
}

TEST_F(ProjectOwnership, DeleteSelectedPatternsForgetsTheCurrentPattern) {
  TwoPatterns t;
  t.doomed->SetSelected(true);
  // The current pattern is kept as a list position, which goes stale when that entry is removed.
  // It must therefore be null after the deletion, and the stored selection count must be back at
  // zero.
  t.project.SetCurPattern(t.doomed);
  t.project.CountSel();
  EXPECT_EQ(t.project.SelectedPatternsHaveCopies(), 1);
  EXPECT_EQ(t.project.DeleteSelectedPatterns(), 1);
  EXPECT_EQ(t.project.m_Patterns.GetCount(), 1);
  EXPECT_EQ(t.project.GetCurPatternPosition(), nullptr);
  EXPECT_EQ(t.project.GetNumSel(), 0);
  EXPECT_EQ(t.project.SelectedPatternsHaveCopies(), 0);
  // Nothing is selected any more, so the second call returns 0 and the remaining copies stay as
  // they are.
  EXPECT_EQ(t.project.DeleteSelectedPatterns(), 0);
  ExpectCopiesOwnedSoundly(t.project);
}

TEST_F(ProjectOwnership, DestroyAllDeletesCopiesBeforeTheirPatterns) {
  TwoPatterns t;
  // A current material is set first so that the check for null below means something. The copies
  // refer to their patterns, so the tables have to be cleared while the patterns still exist.
  t.project.SetCurMaterialIndex(1);
  t.project.DestroyAll();
  EXPECT_TRUE(t.project.m_Patterns.IsEmpty());
  EXPECT_TRUE(t.project.m_Materials.IsEmpty());
  EXPECT_EQ(t.project.GetCurMaterial(), nullptr);
}

TEST_F(ProjectOwnership, SwapHandsEverythingOver) {
  TwoPatterns t;
  // Each piece of state gets a value a new project does not have, so anything the swap forgets
  // shows up on one side or the other.
  t.project.SetCurMaterialIndex(1);
  t.kept->SetSelected(true);
  t.project.CountSel();
  t.project.SetCurPattern(t.doomed);
  auto* dyn = new CDynTest;
  t.project.m_DynList.AddTail(dyn);

  CProject other;
  other.Swap(t.project);
  EXPECT_TRUE(t.project.m_Patterns.IsEmpty());
  EXPECT_TRUE(t.project.m_Materials.IsEmpty());
  EXPECT_TRUE(t.project.m_DynList.IsEmpty());
  EXPECT_EQ(t.project.GetCurMaterial(), nullptr);
  EXPECT_EQ(other.m_Patterns.GetCount(), 2);
  EXPECT_EQ(other.GetCurMaterialIndex(), 1);
  // The current pattern is a position in the list, so it stays usable only if it moves along with
  // the list's own entries.
  EXPECT_EQ(other.m_Patterns.GetPatternAt(other.GetCurPatternPosition()), t.doomed);
  EXPECT_EQ(other.GetNumSel(), 1);
  // The very same object arrives in the other project; it is handed over, not copied.
  EXPECT_EQ(other.m_DynList.GetHead(), dyn);
  ExpectCopiesOwnedSoundly(other);
}

using ProjectExtents = ProjectTest;

TEST_F(ProjectExtents, EmptyProjectLeavesTheCornersAndBalanceHalvesTheOffset) {
  CProject project;
  // The corners start with odd values to show that an empty project does not touch them. The
  // pattern list differs here: it sets them to inverted limits.
  point2d min(7, 8), max(9, 10);
  project.MinMaxPts(min, max);
  EXPECT_EQ(min, point2d(7, 8));
  EXPECT_EQ(max, point2d(9, 10));

  point2d offset(2, -4);
  // With nothing to centre, both parts of the offset are halved and change sign: 2 becomes -1 and
  // -4 becomes 2. The corners are reset to the origin. An offset of zero, tried below, returns 1
  // instead of 0.
  EXPECT_EQ(project.Balance(min, max, offset), 0);
  EXPECT_EQ(offset, point2d(-1, 2));
  EXPECT_EQ(min, point2d(0, 0));
  EXPECT_EQ(max, point2d(0, 0));
  point2d none(0, 0);
  EXPECT_EQ(project.Balance(min, max, none), 1);
}

TEST_F(ProjectExtents, RotatedPatternsCountTurnedAndBalanceCentres) {
  CProject project;
  EPattern* flat = Square("flat", 2, 1);
  flat->SetPosition({10, 0});
  EPattern* turned = Square("turned", 2, 1);
  turned->SetRotation(angle(1.57079632679));  // a quarter turn: x from -1 to 0, y 0 to 2
  project.m_Patterns.AddTail(flat);
  project.m_Patterns.AddTail(turned);

  point2d min, max, flatMin, flatMax;
  // flat stands on y = 0, so its lower edge lies below zero by exactly the seam width. Measuring
  // it here keeps the expected numbers free of a fixed seam setting.
  flat->MinMaxPts(flatMin, flatMax);
  const double s = -flatMin.y;  // how far the seams reach out
  project.MinMaxPts(min, max);
  // turned sets the left edge at -1 and the top at 2, each widened by the seam, and flat at x = 10
  // sets the right edge. Left unturned, the second piece would end at x = 0 and y = 1 without
  // seams.
  EXPECT_NEAR(min.x, -1.0 - s, 1e-6);
  EXPECT_NEAR(min.y, -s, 1e-6);
  EXPECT_NEAR(max.x, flatMax.x, 1e-9);
  EXPECT_NEAR(max.y, 2.0 + s, 1e-6);

  point2d offset;
  EXPECT_EQ(project.Balance(min, max, offset), 1);
  // Opposite edges that add up to zero mean that the box is centred on the origin.
  EXPECT_NEAR(min.x + max.x, 0.0, 1e-9);
  EXPECT_NEAR(min.y + max.y, 0.0, 1e-9);
  // The box is measured again to show that the patterns themselves were moved and not just the
  // returned corners.
  project.MinMaxPts(min, max);
  EXPECT_NEAR(min.x + max.x, 0.0, 1e-9);
  // turned started at the origin, so its new position is the shift itself.
  EXPECT_NEAR(turned->GetPosition().x, offset.x, 1e-12);
}

using ProjectSelection = ProjectTest;

// Three pieces far apart in a view of 10 device units to the inch; two share group 5.
struct ThreePieces {
  CProject project;
  EPattern* a = Square("a");
  EPattern* b = Square("b");
  EPattern* c = Square("c");
  tfm2d view{0.0, 0.0, 0.0, 10.0, -10.0};
  // dc is built from the address of view, so view has to be declared before it.
  ColorDC dc{&view};
  CRecordDC rec;
  ThreePieces() {
    view.InvTfm();
    dc.PrepDC(nullptr, nullptr, &rec, false);
    a->SetPosition({0, 0});
    b->SetPosition({10, 0});
    c->SetPosition({20, 0});
    a->SetGroup(5);
    c->SetGroup(5);
    for (EPattern* p : {a, b, c}) project.m_Patterns.AddTail(p);
  }
  // A destructor's body runs before the members are destroyed, so the drawing is finished while
  // rec and view still exist.
  ~ThreePieces() { dc.FinishDC(nullptr); }
  // The device point of the middle of a piece.
  CPoint Inside(const EPattern* p) const { return view.P2P(point2d(p->GetPosition().x + 1, 1)); }
  std::vector<bool> Selected() const { return {a->IsSelected(), b->IsSelected(), c->IsSelected()}; }
};

TEST_F(ProjectSelection, PickingSelectsAWholeGroupAndFarClicksPickNothing) {
  ThreePieces t;
  CPoint far = t.view.P2P(point2d(5, 30));
  EXPECT_EQ(t.project.MouseDown(far, t.view), nullptr);

  CPoint pb = t.Inside(t.b);
  // A plain Select replaces the selection; b is in no group, so it is selected alone.
  EXPECT_EQ(t.project.Select(t.dc, pb, nullptr), t.b);
  EXPECT_EQ(t.Selected(), (std::vector<bool>{false, true, false}));
  CPoint pa = t.Inside(t.a);
  EXPECT_EQ(t.project.Select(t.dc, pa, nullptr), t.a);  // a was not selected: b drops out
  // The click hit a, and c comes along because it shares group 5. The current pattern is the one
  // clicked, which is the head of the list.
  EXPECT_EQ(t.Selected(), (std::vector<bool>{true, false, true}));
  EXPECT_EQ(t.project.GetCurPatternPosition(), t.project.m_Patterns.GetHeadPosition());

  CPoint pc = t.Inside(t.c);
  EXPECT_EQ(t.project.SelectAdd(t.dc, pc, nullptr), nullptr);  // the group toggles off together
  EXPECT_EQ(t.Selected(), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(t.project.GetNumSel(), 0);
  // SelectAdd returns the pattern when it ends up selected and null when the click turned it off.
  EXPECT_EQ(t.project.SelectAdd(t.dc, pb, nullptr), t.b);
  EXPECT_EQ(t.project.GetNumSel(), 1);

  EXPECT_EQ(t.project.Select(t.dc, far, nullptr), nullptr);  // nothing under it: all deselected
  EXPECT_EQ(t.Selected(), (std::vector<bool>{false, false, false}));
}

TEST_F(ProjectSelection, SelectAllAndInvert) {
  ThreePieces t;
  EXPECT_EQ(t.project.SelectAll(t.dc, 0), 1);  // none of three selected: full, no drawing
  EXPECT_EQ(t.Selected(), (std::vector<bool>{true, true, true}));
  // The flags are recounted before the next call. All 3 are selected and the limit is 3 * 2 / 3 =
  // 2, so that call returns 0 and leaves the flags as they are.
  t.project.CountSel();
  EXPECT_EQ(t.project.SelectAll(t.dc, 0), 0);  // 3 is not below 3 * 2 / 3

  t.project.SetCurPattern(t.b);
  // The value 4 turns each flag over: three selected become none, and with only a selected, b and
  // c take its place.
  EXPECT_EQ(t.project.SelectAll(t.dc, 4), 1);
  EXPECT_EQ(t.Selected(), (std::vector<bool>{false, false, false}));
  t.a->SetSelected(true);
  EXPECT_EQ(t.project.SelectAll(t.dc, 4), 1);
  EXPECT_EQ(t.Selected(), (std::vector<bool>{false, true, true}));
}

using ProjectArchive = ProjectTest;

// Copies required before saving, copies per table, and what loading makes of it.
struct QuotaCase {
  int required;
  std::vector<int> perTable;  // copies of the pattern on each of two tables
  // A quota above one is kept. Otherwise it becomes the largest number of copies on a single
  // table, and at least 1. With 3 and 2 copies the result is 3, not the sum of 5.
  int expected;
};

TEST_F(ProjectArchive, QuotaRepairTakesTheFullestTable) {
  const QuotaCase cases[] = {
      {1, {3, 2}, 3},  // one asked for, three on one table
      {4, {3, 2}, 4},  // a quota above one stays
      {1, {0, 0}, 1},  // no copies: one
      {0, {0, 1}, 1},  // zero or less counts as one asked for
      {-2, {2, 0}, 2},
  };
  for (const QuotaCase& c : cases) {
    CProject project;
    EPattern* p = Square("p");
    EPattern* other = Square("other");
    project.m_Patterns.AddTail(p);
    project.m_Patterns.AddTail(other);
    p->SetCopiesRequired(c.required);
    other->SetCopiesRequired(1);
    Material* a = NewMaterial(project, "A", 1);
    Material* b = NewMaterial(project, "B", 1);
    // The two tables belong to different materials, so the search for the fullest one has to go
    // through all materials.
    CTable* tables[2] = {a->m_Tables[0], b->m_Tables[0]};
    for (int t = 0; t < 2; ++t)
      for (int i = 0; i < c.perTable[t]; ++i) Place(*tables[t], p, {3.0 * i, -3});
    // Copies of another pattern on the same table do not count.
    for (int i = 0; i < 5; ++i) Place(*tables[1], other, {3.0 * i, -9});

    CProject loaded;
    Load(loaded, Store(project, false));
    EXPECT_EQ(loaded.m_Patterns.GetPatternAt(loaded.m_Patterns.GetHeadPosition())->GetCopiesRequired(),
              c.expected)
        << "required " << c.required;
    // The other pattern asked for one and has five copies on one table, so its own quota rises to
    // 5. Its copies were counted for it and not for p.
    EXPECT_EQ(loaded.m_Patterns.GetPatternAt(loaded.m_Patterns.GetTailPosition())->GetCopiesRequired(), 5);
  }
}

TEST_F(ProjectArchive, AMaterialCountOfZeroKeepsTheMaterialsThere) {
  // This project has a pattern but no materials, so its file holds a material count of zero.
  CProject saved;
  saved.m_Patterns.AddTail(Square("p"));
  Bytes bytes = Store(saved, false);

  for (int index : {1, 5}) {
    // Patch the stored current material index (right after the one pattern and its
    // revision list): 1 selects the second material present, 5 is outside and
    // selects the first.
    Bytes patched = bytes;
    CProject probe;
    probe.m_Patterns.AddTail(Square("p"));
    // The offset is measured rather than written down: a project with an equal pattern, stored in
    // the short form, is exactly as long as the part that comes before the revision list.
    const size_t at = Store(probe, true).size() + 2;  // pattern part, then the empty revision list
    // The index of a project without materials is 0. Finding it here guards against patching the
    // wrong byte when the layout in front of it changes.
    ASSERT_EQ(patched[at], 0u);
    // The low byte comes first, so changing this one byte is enough for small indices.
    patched[at] = static_cast<BYTE>(index);

    CProject project;
    Material* a = NewMaterial(project, "A", 1);
    Material* b = NewMaterial(project, "B", 1);
    Load(project, patched);
    EXPECT_EQ(project.m_Materials.GetCount(), 2);
    // This index counts from zero, so 1 is the second material; 5 falls back to the first, just as
    // SetCurMaterialIndex does.
    EXPECT_EQ(project.GetCurMaterial(), index == 1 ? b : a);
    EXPECT_EQ(project.m_Patterns.GetCount(), 1);
  }
}

TEST_F(ProjectArchive, NotchTrailerIsHeldToItsLimits) {
  // The depth is a text in the profile and is held between 0.01 and 1.0 when written: 5 becomes
  // 1.0, -3 becomes 0.01 and 0.3 passes unchanged. Text that is no number ends at the lower limit.
  struct { const char* depth; double written; } cases[] = {
      {"5", 1.0}, {"1.0", 1.0}, {"0", 0.01}, {"-3", 0.01}, {"0.3", 0.3}, {"abc", 0.01}};
  for (auto c : cases) {
    WriteProfileString("User", "Notch Depth", c.depth);
    WriteProfileInt("User", "Notch Plot Type", 3);
    CProject project;
    Bytes bytes = Store(project, false);
    ASSERT_GE(bytes.size(), 12u);
    double depth;
    int plotType;
    // The trailer is the last 12 bytes, an 8-byte depth followed by a 4-byte plot type. memcpy is
    // used because these bytes need not be aligned for a double or an int.
    std::memcpy(&depth, bytes.data() + bytes.size() - 12, 8);
    std::memcpy(&plotType, bytes.data() + bytes.size() - 4, 4);
    EXPECT_EQ(depth, c.written) << c.depth;
    EXPECT_EQ(plotType, 3);
  }
}

TEST_F(ProjectArchive, VersionsAndThePatternsOnlyForm) {
  CProject project;
  EPattern* p = Square("piece");
  auto* rev = new CRevisionInfo;
  // The 7 is a marker that is looked for again after the version 4 file has been loaded.
  rev->SetVersion(7);
  p->GetRevisionList().AddTail(rev);
  project.m_Patterns.AddTail(p);
  NewMaterial(project, "A", 1);

  // Patterns only: version 3, no revision lists, nothing after the patterns.
  Bytes only = Store(project, true);
  // The version is in the first two bytes, low byte first: 3 for the short form and 5 for the full
  // one.
  EXPECT_EQ(only[0] | only[1] << 8, 3);
  CProject a;
  int version = 0;
  Load(a, only, true, &version);
  EXPECT_EQ(version, 3);
  ASSERT_EQ(a.m_Patterns.GetCount(), 1);
  EXPECT_EQ(a.m_Patterns.GetPatternAt(a.m_Patterns.GetHeadPosition())->GetName(), "piece");
  // The saved project has a material, but the short form does not carry it.
  EXPECT_TRUE(a.m_Materials.IsEmpty());

  // A version-4 file is the same without the notch trailer.
  Bytes full = Store(project, false);
  EXPECT_EQ(full[0] | full[1] << 8, 5);
  // Dropping the 12 trailer bytes and changing the version turns the full file into one of version
  // 4. The reader must go by the version and not look for a trailer, or it would run past the end.
  Bytes v4(full.begin(), full.end() - 12);
  v4[0] = 4;
  CProject b;
  Load(b, v4, false, &version);
  EXPECT_EQ(version, 4);
  ASSERT_EQ(b.m_Materials.GetCount(), 1);
  // Revision lists are part of version 4 already, so the marker set above must come back.
  EXPECT_EQ(b.m_Patterns.GetPatternAt(b.m_Patterns.GetHeadPosition())->GetRevisionList().GetLastVersion(), 7u);
}

TEST_F(ProjectArchive, APatternListedTwiceIsRefused) {
  // A back-reference to the first pattern where the second should be would list one
  // pattern twice (and delete it twice).
  CProject project;
  project.m_Patterns.AddTail(Square("one"));
  Bytes bytes = Store(project, true);
  // Bytes 0 and 1 hold the version, so this is the low byte of the pattern count.
  bytes[2] = 2;  // two patterns...
  // ...the second a reference to object 2 (class entry 1, the pattern 2).
  bytes.push_back(0x02);
  bytes.push_back(0x00);
  // loaded is declared outside the throwing block so that its contents can still be looked at
  // afterwards.
  CProject loaded;
  EXPECT_THROW(
      {
        CMemFile mem(bytes);
        mem.SetFilePath("test.pat");
        CArchive ar(&mem, CArchive::load, &loaded);
        loaded.Serialize(ar, true);
      },
      CArchiveException);
  // The first pattern was read and linked before the bad reference came up. It stays in the list
  // once, so it is also deleted just once.
  EXPECT_EQ(loaded.m_Patterns.GetCount(), 1);
}

}  // namespace

}  // namespace test_project
