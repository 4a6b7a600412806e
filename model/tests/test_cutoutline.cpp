// What a pattern derives from its elements: the cut outline (and what placed copies
// and DXF blocks make of it), grading links, graded copies, graded display, removal of
// grading, and gores.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "entities/dynentity.h"
#include "entities/earc.h"
#include "entities/edart.h"
#include "entities/eline.h"
#include "entities/entitylist.h"
#include "entities/epoint.h"
#include "entities/epoly.h"
#include "entities/etext.h"
#include "entities/notch.h"
#include "entities/tests/elementsupport.h"
#include "geometry/colordc.h"
#include "geometry/cpoly.h"
#include "geometry/geomdefs.h"
#include "geometry/tfm2d.h"
#include "model/copy.h"
#include "model/epattern.h"
#include "model/grinfo.h"
#include "model/grsizes.h"
#include "platform/file.h"
#include "platform/recorddc.h"
#include "platform/settings.h"
#include "platform/tests/testsupport.h"

namespace test_cutoutline {
namespace {

using testsupport::L;
using testsupport::Near;
using testsupport::ReadAll;
using testsupport::SeamedLine;

// Releases a list that was handed over to the test, elements included: DestroyAll disposes of the
// elements first, then the list object itself goes.
struct ListDeleter {
  void operator()(CEntityList* l) const {
    l->DestroyAll();
    delete l;
  }
};
using Handed = std::unique_ptr<CEntityList, ListDeleter>;

// Gives the elements by index in list order. The pointers are borrowed, so they are valid only
// while the list still holds its elements.
std::vector<entity*> Items(const CEntityList& l) {
  std::vector<entity*> v;
  for (POSITION p = l.GetHeadPosition(); p;) v.push_back(l.GetNextEntity(p));
  return v;
}

// Same kinds, ends and attached elements, in the same order.
::testing::AssertionResult SameElements(const CEntityList& a, const CEntityList& b) {
  const std::vector<entity*> x = Items(a), y = Items(b);
  if (x.size() != y.size())
    return ::testing::AssertionFailure() << x.size() << " vs " << y.size() << " elements";
  for (size_t i = 0; i < x.size(); ++i) {
    // The class must match exactly and the ends to 1e-9. Attached elements are compared by count
    // alone, so a notch that only changed its distance is not noticed here and needs its own
    // check.
    if (x[i]->GetRuntimeClass() != y[i]->GetRuntimeClass() ||
        !x[i]->GetStartPt().CloseEnough(y[i]->GetStartPt(), 1e-9) ||
        !x[i]->GetEndPt().CloseEnough(y[i]->GetEndPt(), 1e-9) ||
        x[i]->GetDynEntList().GetCount() != y[i]->GetDynEntList().GetCount())
      return ::testing::AssertionFailure() << "element " << i << " differs";
  }
  return ::testing::AssertionSuccess();
}

// Notches hang on the elements they mark and are not list members themselves, so the attached
// lists are added up.
int NotchCount(const CEntityList& l) {
  int n = 0;
  for (entity* e : Items(l)) n += e->GetDynEntList().CountKind(RUNTIME_CLASS(ENotch));
  return n;
}

// GRInfo records count here too, as they are a kind of GRInfoEnd. One line with a start record and
// an end record therefore gives 2.
int GradePointCount(const CEntityList& l) {
  int n = 0;
  for (entity* e : Items(l)) n += e->GetDynEntList().CountKind(RUNTIME_CLASS(GRInfoEnd));
  return n;
}

// The pattern takes over the element objects of l, so pointers to them kept by a test stay usable
// while the pattern lives. Symmetry and the closed flag are set before MakePerim, which builds the
// perimeter with both already in place.
std::unique_ptr<EPattern> Closed(CEntityList& l, bool symmetric = false) {
  auto p = std::make_unique<EPattern>(l);
  p->SetHasSymmetry(symmetric);
  p->SetClosed(true);
  p->MakePerim();
  return p;
}

// Element defaults come from an empty profile; tolerances as shipped.
class PatternDerived : public ::testing::Test {
 protected:
  void SetUp() override {
    SetProfile(std::make_shared<MemorySettings>());
    // The tolerance is a static shared by all patterns. It is saved here and put back in TearDown
    // because one test changes it, and later tests would otherwise run with that value.
    savedTol = CEntityList::PERIM_PT_TOL;
    CEntityList::PERIM_PT_TOL = 0.05;
  }
  void TearDown() override {
    CEntityList::PERIM_PT_TOL = savedTol;
    SetProfile(std::make_shared<MemorySettings>());
  }
  double savedTol = 0.0;
};

// The seamed half (0, 0) - (2, 1) of a piece folded at x = 0.
std::unique_ptr<EPattern> SeamedHalf() {
  CEntityList l;
  l.AddTail(SeamedLine(0, 0, 2, 0));
  l.AddTail(SeamedLine(2, 0, 2, 1));
  l.AddTail(SeamedLine(2, 1, 0, 1));
  // The fold is the one side without a seam. It divides the piece from its mirror half and so must
  // not turn up as an edge to cut.
  ELine* fold = L(0, 1, 0, 0);
  fold->MakeSymLine(true);
  l.AddTail(fold);
  return Closed(l, true);
}

// Cut outline.

TEST_F(PatternDerived, SymmetricPieceAddsTheMirrorHalfInReverseOrderAndCutsNoEdgeTwice) {
  auto p = SeamedHalf();
  ASSERT_TRUE(p->IsClosed());
  Handed cut(p->GetSeamlessList(false));
  ASSERT_TRUE(cut);
  // The loop's cut line with its mirror image, as the element list gives it.
  Handed loop(p->GetEntList().GetSeamlessRndTrp(false));
  ASSERT_TRUE(loop);
  const std::vector<entity*> items = Items(*cut), cutLine = Items(*loop);
  const size_t n = cutLine.size();
  // Six elements follow the cut line: the three sewn sides and their three mirror images. The fold
  // would make it eight.
  ASSERT_EQ(items.size(), n + 6);
  for (size_t i = 0; i < n; ++i) {
    EXPECT_TRUE(Near(items[i]->GetStartPt(), cutLine[i]->GetStartPt())) << i;
    EXPECT_TRUE(Near(items[i]->GetEndPt(), cutLine[i]->GetEndPt())) << i;
  }
  // The sewing line without its allowances, then its mirror image in reverse order,
  // running on from where the sewing line ends.
  const point2d sewing[3][2] = {{{0, 0}, {2, 0}}, {{2, 0}, {2, 1}}, {{2, 1}, {0, 1}}};
  for (int k = 0; k < 3; ++k) {
    entity* e = items[n + k];
    EXPECT_FALSE(e->HasSeam());
    EXPECT_FALSE(e->IsRoundTrip());
    EXPECT_TRUE(Near(e->GetStartPt(), sewing[k][0])) << k;
    // Counting down from the end pairs each side with its mirror image. Side k = 0, from (0, 0) to
    // (2, 0), is the last item and runs from (-2, 0) to (0, 0): x is negated and start and end are
    // swapped.
    entity* m = items[n + 5 - k];
    EXPECT_TRUE(Near(m->GetStartPt(), point2d(-sewing[k][1].x, sewing[k][1].y), 1e-9)) << k;
    EXPECT_TRUE(Near(m->GetEndPt(), point2d(-sewing[k][0].x, sewing[k][0].y), 1e-9)) << k;
  }
  // Compares each pair once, start with start and end with end, to 1e-6. An edge repeated in the
  // opposite direction would not be caught by this.
  for (size_t i = 0; i < items.size(); ++i)
    for (size_t j = i + 1; j < items.size(); ++j)
      EXPECT_FALSE(items[i]->GetStartPt().CloseEnough(items[j]->GetStartPt(), 1e-6) &&
                   items[i]->GetEndPt().CloseEnough(items[j]->GetEndPt(), 1e-6))
          << "elements " << i << " and " << j << " are the same edge";
}

// A seamed piece with a dart in its bottom edge, its apex marked by a point.
std::unique_ptr<EPattern> DartPiece(bool symmetric) {
  CEntityList l;
  l.AddTail(SeamedLine(0, 0, 4, 0, 0.5));
  auto* dart = new EDart;
  dart->SetStartPt(point2d(4, 0));
  dart->SetEndPt(point2d(6, 0));
  dart->SetDepth(3);
  dart->SetFoldDir(true);
  dart->AddPtatApex(2);
  l.AddTail(dart);
  l.AddTail(SeamedLine(6, 0, 10, 0, 0.5));
  l.AddTail(SeamedLine(10, 0, 10, 10, 0.5));
  l.AddTail(SeamedLine(10, 10, 0, 10, 0.5));
  ELine* left = SeamedLine(0, 10, 0, 0, 0.5);
  // For the symmetric variant the left side becomes the fold, so it gives up its seam before it is
  // marked, as in SeamedHalf.
  if (symmetric) {
    left->DestroySeam();
    left->MakeSymLine(true);
  }
  l.AddTail(left);
  return Closed(l, symmetric);
}

TEST_F(PatternDerived, DartApexPointComesLast) {
  for (bool symmetric : {false, true}) {
    SCOPED_TRACE(symmetric ? "symmetric" : "plain");
    auto p = DartPiece(symmetric);
    ASSERT_TRUE(p->IsClosed());
    const auto* dart = static_cast<const EDart*>(Items(p->GetEntList())[1]);
    ASSERT_EQ(dart->GetEntType(), 10u);
    // The legs must exist before the outline is asked for, otherwise the checks below would be
    // looking at a dart that was never built.
    ASSERT_NE(dart->GetFirstLeg(), nullptr);
    Handed cut(p->GetSeamlessList(false));
    ASSERT_TRUE(cut);
    const std::vector<entity*> items = Items(*cut);
    const auto* apex = dynamic_cast<const EPoint*>(items.back());
    ASSERT_NE(apex, nullptr);
    // The point in the outline must be a separate object at the same place, since the handed list
    // destroys its elements while the pattern goes on using its own.
    EXPECT_NE(apex, dart->GetApexPoint());
    EXPECT_TRUE(Near(const_cast<EPoint*>(apex)->GetStartPt(), dart->GetBackoffPt()));
    int points = 0;
    for (entity* e : items) {
      points += e->GetEntType() == 0;
      EXPECT_NE(e->GetEntType(), 10u) << "no dart in the outline";
      EXPECT_FALSE(e->HasSeam());
    }
    // One point even in the symmetric case: the apex mark is not doubled for the mirror half.
    EXPECT_EQ(points, 1);
  }
}

// An open piece: two seamed lines meeting at a corner, a notch on the first.
std::unique_ptr<EPattern> OpenCorner() {
  CEntityList l;
  ELine* a = SeamedLine(0, 0, 4, 0);
  // The notch sits 1.0 along the line. It is attached to its line before Update is called on it,
  // the order used wherever these tests add a notch.
  auto* n = new ENotch(1.0, a, ENotch::VEE);
  a->GetDynEntList().AddTail(n);
  n->Update(nullptr);
  l.AddTail(a);
  l.AddTail(SeamedLine(4, 0, 4, 3));
  auto p = std::make_unique<EPattern>(l);
  // SetClosed is not called, so the pattern stays open and its outline is built element by
  // element.
  p->MakePerim();
  return p;
}

TEST_F(PatternDerived, OpenPieceGivesEachElementItsAllowanceAndMovesNotchesOnlyWhenAsked) {
  auto p = OpenCorner();
  ASSERT_FALSE(p->IsClosed());
  for (bool move : {false, true}) {
    SCOPED_TRACE(move ? "moved to the seams" : "kept");
    Handed cut(p->GetSeamlessList(move));
    ASSERT_TRUE(cut);
    int seamed = 0, plain = 0;
    entity* notchOwner = nullptr;
    for (entity* e : Items(*cut)) {
      EXPECT_FALSE(e->HasSeam());
      // Plot type 1 tells the allowance elements from the plain lines, which come out as separate
      // entries in the same list.
      if (e->GetPlotType() == 1) ++seamed; else ++plain;
      if (e->GetDynEntList().CountKind(RUNTIME_CLASS(ENotch))) notchOwner = e;
    }
    EXPECT_EQ(plain, 2);  // both lines, without their allowances
    // At least two, because an allowance may be made of more than one element.
    EXPECT_GE(seamed, 2);  // both allowances
    ASSERT_NE(notchOwner, nullptr);
    EXPECT_EQ(NotchCount(*cut), 1);
    // Moved: onto the allowance, one seam width off the line.
    EXPECT_NEAR(notchOwner->GetStartPt().y, move ? -0.25 : 0.0, 1e-9);
  }
  // The pattern keeps its own.
  EXPECT_EQ(NotchCount(p->GetEntList()), 1);
  // Stripping the seams happens on copies; the pattern's own lines must still carry theirs after
  // both calls.
  for (entity* e : Items(p->GetEntList())) EXPECT_TRUE(e->HasSeam());
}

// With no elements the result is a null pointer, not an empty list, whichever way notches are
// treated. Callers have to test for it before they walk the list.
TEST_F(PatternDerived, EmptyPatternHasNoOutline) {
  EPattern p;
  EXPECT_EQ(p.GetSeamlessList(false), nullptr);
  EXPECT_EQ(p.GetSeamlessList(true), nullptr);
}

// A seamed square with an open seamed line inside it.
std::unique_ptr<EPattern> SquareWithInnerSeam() {
  // Elements 0 to 3 are the sides of the square, 4 and 5 the open line inside it. The tests below
  // pick elements by these positions, so the order of the AddTail calls matters.
  CEntityList l;
  l.AddTail(SeamedLine(0, 0, 10, 0));
  l.AddTail(SeamedLine(10, 0, 10, 10));
  l.AddTail(SeamedLine(10, 10, 0, 10));
  l.AddTail(SeamedLine(0, 10, 0, 0));
  l.AddTail(SeamedLine(2, 2, 8, 2));
  l.AddTail(SeamedLine(8, 2, 8, 8));
  return Closed(l);
}

// The outline is kept with the pattern: after every change it must be what a fresh
// copy of the pattern (which keeps nothing yet) builds.
TEST_F(PatternDerived, KeptOutlineFollowsEveryChange) {
  auto p = SquareWithInnerSeam();
  auto side = [](EPattern& q, int i) { return Items(q.GetEntList())[i]; };
  // The edits pile up on the same pattern, each one starting from the result of those before it.
  // Their order counts: the last one removes element 5, which "inner line longer" still needs.
  const std::vector<std::pair<const char*, std::function<void(EPattern&)>>> edits = {
      {"nothing", [](EPattern&) {}},
      {"notch", [&](EPattern& q) {
         entity* e = side(q, 1);
         auto* n = new ENotch(2.0, e, ENotch::SLIT);
         e->GetDynEntList().AddTail(n);
         n->Update(nullptr);
       }},
      {"wider seam", [&](EPattern& q) { side(q, 2)->CreateSeam(1.0, 0); }},
      {"moved", [](EPattern& q) {
         tfm2d t(0.0, 1.5, -2.0, 1.0, 1.0);
         q.XForm(t, 0);
       }},
      {"corner style", [&](EPattern& q) { side(q, 1)->SetSeamEndStyle(seam::CORNER_SQUARE); }},
      {"inner line longer", [&](EPattern& q) {
         entity* e = side(q, 5);
         e->SetEndPt(e->GetEndPt() + point2d(0, 1));
       }},
      {"tolerance", [](EPattern&) { CEntityList::PERIM_PT_TOL = 0.2; }},
      {"opened", [](EPattern& q) { q.SetClosed(false); }},
      {"element gone", [](EPattern& q) { delete q.GetEntList().RemoveTail(); }},
  };
  for (const auto& [name, edit] : edits) {
    SCOPED_TRACE(name);
    edit(*p);
    p->MakePerim();
    std::unique_ptr<EPattern> fresh(p->Clone());
    for (bool move : {false, true}) {
      // Closures are brought up to date on both patterns before each comparison, so that a
      // difference can only come from an outline that was kept too long.
      p->UpdateSeamClosures();
      fresh->UpdateSeamClosures();
      Handed kept(p->GetSeamlessList(move));
      // Asking twice without a change in between covers a repeated request as well as the first
      // one after an edit. Each call must hand out a list of its own.
      Handed again(p->GetSeamlessList(move));
      Handed built(fresh->GetSeamlessList(move));
      ASSERT_TRUE(kept && again && built);
      EXPECT_NE(kept.get(), again.get());
      EXPECT_TRUE(SameElements(*kept, *built));
      kept.reset();  // the next one owns its own elements
      EXPECT_TRUE(SameElements(*again, *built));
    }
  }
}

// The seam closure can move where an allowance ends with no element record changing
// (the records keep the seam width and flags, not where it was cut off).
TEST_F(PatternDerived, KeptOutlineFollowsTheSeamClosure) {
  auto p = SquareWithInnerSeam();
  entity* inner = Items(p->GetEntList())[5];
  inner->SetEndPt(point2d(8, 9));
  // Asked for only so that an outline from before the closure update may be kept; its contents are
  // not checked. Without this call the next request would have nothing outdated to return.
  Handed stale(p->GetSeamlessList(false));
  p->UpdateSeamClosures();
  Handed after(p->GetSeamlessList(false));
  std::unique_ptr<EPattern> fresh(p->Clone());
  fresh->UpdateSeamClosures();
  Handed want(fresh->GetSeamlessList(false));
  EXPECT_TRUE(SameElements(*after, *want));
}

// Placed copies draw and check the cut outline.
TEST_F(PatternDerived, CopyIsPlacedFromTheCutOutline) {
  auto p = OpenCorner();
  p->SetClosed(false);
  // The copy is given a plain pointer to the pattern, which p goes on owning and which has to
  // outlive the copy.
  Copy c(point2d(10, 5), angle(GEOM_PI / 2), p.get(), false);
  c.UpdateData();
  ASSERT_NE(c.GetPlacedEntities(), nullptr);
  // The comparison asks for notches moved to the seams, because that is the form in which a copy
  // places the outline.
  Handed cut(p->GetSeamlessList(true));
  const std::vector<entity*> placed = Items(*c.GetPlacedEntities()), source = Items(*cut);
  ASSERT_EQ(placed.size(), source.size());
  const tfm2d t(angle(GEOM_PI / 2), 10, 5, 1, 1);
  for (size_t i = 0; i < placed.size(); ++i) {
    point2d s;
    t.P2P(source[i]->GetStartPt(), s);
    EXPECT_TRUE(Near(placed[i]->GetStartPt(), s, 1e-9)) << i;
  }
  EXPECT_EQ(NotchCount(*c.GetPlacedEntities()), 1);
}

// DXF block.

std::string WriteDxf(const EPattern& p, bool block) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("qm_cutoutline_" + std::to_string(block) + ".dxf");
  {
    // The inner block ends the life of f, which closes the file, before ReadAll opens it again.
    // Without it the text could still be sitting in the buffer and be read back incomplete.
    CStdioFile f(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    p.WriteDXF(f, tfm2d(), block);
  }
  std::string text = ReadAll(path);
  std::filesystem::remove(path);
  return text;
}

TEST_F(PatternDerived, DxfBlockFramesTheOutlineWithThePerimeter) {
  CEntityList l;
  l.AddTail(L(0, 0, 2, 0));
  l.AddTail(L(2, 0, 2, 1));
  l.AddTail(L(2, 1, 0, 1));
  l.AddTail(L(0, 1, 0, 0));
  auto p = Closed(l);
  p->SetName("Cuff");
  // The position is added to every point written, so the corner (2, 1) is expected at (5, 5).
  p->SetPosition(point2d(3, 4));
  const std::string block = WriteDxf(*p, true);
  // Searching backwards from position 0 can match only at the very start, so this tests for a
  // prefix.
  EXPECT_EQ(block.rfind("  0\nBLOCK\n  2\nCuff\n  10\n3.000000\n  20\n4.000000\n", 0), 0u) << block;
  EXPECT_NE(block.find("  0\nTEXT\n  8\n1\n 62\n3\n 10\n3\n 20\n4\n 40\n0.25\n 1\nPiece Name: Cuff\n"), std::string::npos);
  EXPECT_NE(block.find("  0\nPOLYLINE\n  8\n1\n"), std::string::npos);
  // The cut line's corners as turn points, placed.
  for (const char* corner : {" 10\n3\n 20\n4\n", " 10\n5\n 20\n4\n", " 10\n5\n 20\n5\n", " 10\n3\n 20\n5\n"})
    EXPECT_NE(block.find(std::string("  0\nPOINT\n  8\n2\n 62\n3\n") + corner), std::string::npos) << corner;
  // The closing record is 11 characters long: 4 for the code line and 7 for ENDBLK, line ends
  // included.
  EXPECT_EQ(block.substr(block.size() - 11), "  0\nENDBLK\n");

  // Without the block the elements are written alone: no frame and no perimeter, starting straight
  // with the first line.
  const std::string plain = WriteDxf(*p, false);
  EXPECT_EQ(plain.find("BLOCK"), std::string::npos);
  EXPECT_EQ(plain.find("POLYLINE"), std::string::npos);
  EXPECT_EQ(plain.find("ENDBLK"), std::string::npos);
  EXPECT_EQ(plain.rfind("  0\nLINE\n", 0), 0u) << plain;

  // A pattern without elements writes nothing at all, not even an empty BLOCK and ENDBLK pair.
  EXPECT_EQ(WriteDxf(EPattern(), true), "");
}

// Grading.

GRSizes ThreeSizes() {
  // The base is index 1, so offsets at index 0 belong to one size down and those at index 2 to one
  // size up.
  GRSizes s;
  s.Add("S");
  s.Add("M");
  s.Add("L");
  s.SetBaseSize(1);
  return s;
}

// Two lines sharing the point (2, 0), graded: the shared point moves by (0.5, 0.25)
// per size step, recorded on the second line's adjustment point.
class TwoLines : public PatternDerived {
 protected:
  void SetUp() override {
    // The base fixture goes first, since the lines created below take their defaults from the
    // profile it installs.
    PatternDerived::SetUp();
    CEntityList l;
    first = L(0, 0, 2, 0);
    second = L(2, 0, 2, 3);
    l.AddTail(first);
    l.AddTail(second);
    p = std::make_unique<EPattern>(l);
    GRSizes sizes = ThreeSizes();
    // Gives the lines their grade points and links them; Shared and the tests rely on those
    // records being there. The pointers first and second are borrowed from p and end with it.
    p->InitGradeInfo(sizes);
  }
  GRInfoEnd* Shared() const { return second->GetGRInfo(false); }
  // Writes opposite offsets on either side of the base and leaves the base itself alone. With a
  // step of (0.5, 0.25) the point (2, 0) goes to (1.5, -0.25) at size 0 and to (2.5, 0.25) at size
  // 2.
  void SetSharedStep(point2d step) {
    Shared()->GetOffsets()[0] = point2d(-step.x, -step.y);
    Shared()->GetOffsets()[2] = step;
  }
  ENotch* AddNotch(unsigned rule) {
    // The grading rule shares one flag word with the notch style, hence the OR. The notch sits 0.5
    // along a line of length 2 and has an increment of 0.125 per size, which only RULE_MOVE_BY is
    // expected to apply.
    auto* n = new ENotch(0.5, first, ENotch::VEE | rule);
    n->SetPerSizeInc(0.125);
    first->GetDynEntList().AddTail(n);
    n->Update(nullptr);
    return n;
  }
  // Returns the first notch on the first line, or null when there is none. It works on graded
  // clones as well, because they keep the element order.
  static ENotch* NotchOf(const EPattern& q) {
    const entity* e = Items(q.GetEntList())[0];
    POSITION pos = e->GetDynEntList().GetHeadPositionOfKind(RUNTIME_CLASS(ENotch));
    return pos ? static_cast<ENotch*>(e->GetDynEntList().GetElementAt(pos)) : nullptr;
  }
  ELine* first = nullptr;
  ELine* second = nullptr;
  std::unique_ptr<EPattern> p;
};

TEST_F(TwoLines, LinksGoToTheNeighbourAndAnOpenEndGetsItsOwnPoint) {
  // The first line ends where the second starts, so it needs only its start record. Nothing
  // follows the second line, so that one gets a plain end record as well, which makes three in
  // all.
  ASSERT_EQ(first->GetDynEntList().CountKind(RUNTIME_CLASS(GRInfoEnd)), 1);
  ASSERT_EQ(second->GetDynEntList().CountKind(RUNTIME_CLASS(GRInfoEnd)), 2);
  GRInfoEnd* a = first->GetGRInfo(false);
  GRInfoEnd* b = second->GetGRInfo(false);
  GRInfoEnd* end = second->GetGRInfo(true);
  ASSERT_TRUE(a && b && end);
  EXPECT_TRUE(a->IsKindOf(RUNTIME_CLASS(GRInfo)));
  EXPECT_FALSE(end->IsKindOf(RUNTIME_CLASS(GRInfo)));
  // The links form a chain: each start record points to whatever record moves the far end of its
  // line. For the first line that is the second line's start, so the two cannot drift apart when
  // graded.
  EXPECT_EQ(a->GetLink(), b);
  EXPECT_EQ(b->GetLink(), end);
  EXPECT_EQ(end->GetNumSizes(), 3);
  // Linking again changes nothing.
  p->LinkGradeInfo();
  EXPECT_EQ(GradePointCount(p->GetEntList()), 3);
  EXPECT_EQ(first->GetGRInfo(false)->GetLink(), second->GetGRInfo(false));
  EXPECT_EQ(second->GetGRInfo(false)->GetLink(), second->GetGRInfo(true));
}

TEST_F(TwoLines, CopiesAndAssignmentsLinkTheirOwnGradePoints) {
  SetSharedStep(point2d(0.5, 0.25));
  auto check = [](const EPattern& q) {
    const std::vector<entity*> e = Items(q.GetEntList());
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0]->GetGRInfo(false)->GetLink(), e[1]->GetGRInfo(false));
    EXPECT_EQ(e[1]->GetGRInfo(false)->GetLink(), e[1]->GetGRInfo(true));
    // The end of the first line is found through the link: (2, 0) plus the offset (0.5, 0.25)
    // stored on the second line.
    EXPECT_TRUE(Near(e[0]->GetGRInfo(false)->GetEndPt(2), point2d(2.5, 0.25)));
  };
  EPattern copy(*p);
  EPattern assigned;
  // Giving the target sizes of its own first makes the assignment replace existing data instead of
  // filling an empty pattern.
  assigned.GetSizes() = ThreeSizes();
  assigned = *p;
  p.reset();  // the source's grade points go; the copies must not reach into them
  check(copy);
  check(assigned);
}

TEST_F(TwoLines, GradedCloneMovesTheSharedPointInBothLines) {
  SetSharedStep(point2d(0.5, 0.25));
  for (int size : {0, 1, 2}) {
    SCOPED_TRACE(size);
    // Offsets count from base size 1, so size 0 gives (1.5, -0.25), size 1 leaves (2, 0), and size
    // 2 gives (2.5, 0.25).
    const point2d shared(2 + 0.5 * (size - 1), 0.25 * (size - 1));
    std::unique_ptr<EPattern> g(p->GetGradedClone(size));
    ASSERT_TRUE(g);
    const std::vector<entity*> e = Items(g->GetEntList());
    ASSERT_EQ(e.size(), 2u);
    EXPECT_TRUE(Near(e[0]->GetStartPt(), point2d(0, 0)));
    EXPECT_TRUE(Near(e[0]->GetEndPt(), shared));
    EXPECT_TRUE(Near(e[1]->GetStartPt(), shared));
    EXPECT_TRUE(Near(e[1]->GetEndPt(), point2d(2, 3)));
    // A graded clone is a finished shape in one size and carries no grade points. The source still
    // has its three afterwards.
    EXPECT_EQ(GradePointCount(g->GetEntList()), 0);
  }
  // The source keeps its shape and its grading.
  EXPECT_TRUE(Near(first->GetEndPt(), point2d(2, 0)));
  EXPECT_EQ(GradePointCount(p->GetEntList()), 3);
}

TEST_F(TwoLines, NotchesFollowTheirGradingRule) {
  SetSharedStep(point2d(0.5, 0.25));
  // At size 2 the first line grows from 2 to about 2.512. A proportional notch therefore moves
  // from 0.5 to about 0.628, while one with RULE_DISTANCE stays at 0.5.
  const double graded = point2d(0, 0).DistanceTo(point2d(2.5, 0.25));
  struct Case {
    unsigned rule;
    int size;
    double distance;
  } cases[] = {
      {ENotch::RULE_MOVE_BY, 2, 0.5 + 0.125},  {ENotch::RULE_MOVE_BY, 0, 0.5 - 0.125},
      {ENotch::RULE_MOVE_BY, 1, 0.5},          {ENotch::RULE_DISTANCE, 2, 0.5},
      {ENotch::RULE_PROPORTIONAL, 2, 0.5 * graded / 2.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "rule " << c.rule << " size " << c.size);
    ENotch* n = AddNotch(c.rule);
    std::unique_ptr<EPattern> g(p->GetGradedClone(c.size));
    ENotch* moved = NotchOf(*g);
    ASSERT_NE(moved, nullptr);
    EXPECT_NEAR(moved->GetDistance(), c.distance, 1e-9);
    EXPECT_DOUBLE_EQ(n->GetDistance(), 0.5);
    // The notch is taken off its line before it is deleted, so the line keeps no pointer to it.
    // The next case then finds its own notch first, which NotchOf depends on.
    first->GetDynEntList().RemoveAt(first->GetDynEntList().Find(n));
    delete n;
  }
}

// Graded copies are kept per size: after a change they must be what a fresh copy of
// the pattern grades to.
TEST_F(TwoLines, KeptGradedCopiesFollowEveryChange) {
  SetSharedStep(point2d(0.5, 0.25));
  AddNotch(ENotch::RULE_MOVE_BY);
  // As in the outline test, the edits add up. After "base size" size 0 is the base, so the later
  // rounds compare one ungraded size and one two steps away.
  const std::vector<std::pair<const char*, std::function<void()>>> edits = {
      {"nothing", [] {}},
      {"offset", [this] { Shared()->GetOffsets()[2] = point2d(-1, 2); }},
      {"increment", [this] { NotchOf(*p)->SetPerSizeInc(0.5); }},
      {"name", [this] { p->SetName("Yoke"); }},
      {"position", [this] { p->SetPosition(point2d(7, 8)); }},
      {"base size", [this] { p->GetSizes().SetBaseSize(0); }},
      {"line moved", [this] { first->SetStartPt(point2d(-1, -1)); }},
  };
  for (const auto& [name, edit] : edits) {
    SCOPED_TRACE(name);
    edit();
    std::unique_ptr<EPattern> fresh(p->Clone());
    // Both patterns are linked again after the edit, so the comparison is about kept clones and
    // not about outdated links.
    fresh->LinkGradeInfo();
    p->LinkGradeInfo();
    for (int size : {0, 2}) {
      std::unique_ptr<EPattern> kept(p->GetGradedClone(size));
      std::unique_ptr<EPattern> again(p->GetGradedClone(size));
      std::unique_ptr<EPattern> built(fresh->GetGradedClone(size));
      EXPECT_TRUE(SameElements(kept->GetEntList(), built->GetEntList())) << size;
      EXPECT_TRUE(SameElements(again->GetEntList(), built->GetEntList())) << size;
      // SameElements does not look at notch distances, so a stale increment would show up only
      // here.
      EXPECT_DOUBLE_EQ(NotchOf(*kept)->GetDistance(), NotchOf(*built)->GetDistance());
      EXPECT_EQ(kept->GetName(), p->GetName());
      // Name and position do not affect the graded shape, yet a clone must carry the present ones
      // and not those from when it was first graded.
      EXPECT_TRUE(Near(kept->GetPosition(), p->GetPosition()));
      EXPECT_EQ(GradePointCount(again->GetEntList()), 0);
    }
  }
}

TEST_F(PatternDerived, EndsMeetingShareOneGradePoint) {
  CEntityList l;
  ELine* a = L(0, 0, 2, 0);
  ELine* b = L(4, 0, 2, 0);  // runs into the same point
  l.AddTail(a);
  l.AddTail(b);
  EPattern p(l);
  GRSizes sizes = ThreeSizes();
  p.InitGradeInfo(sizes);
  // Both lines end at (2, 0) and neither starts there, so no start record can serve as the shared
  // one. Two start records and a single end record, held by the first line, make three.
  ASSERT_EQ(GradePointCount(p.GetEntList()), 3);
  GRInfoEnd* shared = a->GetGRInfo(true);
  ASSERT_FALSE(shared->IsKindOf(RUNTIME_CLASS(GRInfo)));
  EXPECT_EQ(a->GetGRInfo(false)->GetLink(), shared);
  EXPECT_EQ(b->GetGRInfo(false)->GetLink(), shared);
  // One offset on the shared record has to move both line ends, from (2, 0) to (2, 1).
  shared->GetOffsets()[2] = point2d(0, 1);
  std::unique_ptr<EPattern> g(p.GetGradedClone(2));
  const std::vector<entity*> e = Items(g->GetEntList());
  EXPECT_TRUE(Near(e[0]->GetEndPt(), point2d(2, 1)));
  EXPECT_TRUE(Near(e[1]->GetEndPt(), point2d(2, 1)));
}

TEST_F(PatternDerived, OwnEndPointGivesWayToTheNeighboursStart) {
  CEntityList l;
  ELine* a = L(0, 0, 2, 0);
  ELine* b = L(2, 0, 2, 3);
  for (ELine* e : {a, b}) {
    auto* g = new GRInfo;
    g->SetSize(3);
    e->GetDynEntList().AddTail(g);
    g->Update(e);
  }
  // This gives the first line an end record although the second line starts at the same place, so
  // two records claim the point until the patterns are linked.
  auto* own = new GRInfoEnd;
  own->SetSize(3);
  a->GetDynEntList().AddTail(own);
  own->Update(a);
  l.AddTail(a);
  l.AddTail(b);
  EPattern p(l);
  p.GetSizes() = ThreeSizes();
  // Linking drops the redundant record, so own must not be used from here on.
  p.LinkGradeInfo();
  // a's end record went; its adjustment point now ends at b's (no link left dangling).
  EXPECT_EQ(a->GetDynEntList().CountKind(RUNTIME_CLASS(GRInfoEnd)), 1);
  EXPECT_EQ(a->GetGRInfo(false)->GetLink(), b->GetGRInfo(false));
  b->GetGRInfo(false)->GetOffsets()[2] = point2d(1, 0);
  // The offset is set on the second line's record and read through the first line: (2, 0) plus (1,
  // 0) gives (3, 0).
  EXPECT_TRUE(Near(a->GetGRInfo(false)->GetEndPt(2), point2d(3, 0)));
}

TEST_F(PatternDerived, PointElementsHoldAPlainGradePoint) {
  CEntityList l;
  auto* pt = new EPoint(1, 1);
  l.AddTail(pt);
  EPattern p(l);
  GRSizes sizes = ThreeSizes();
  p.InitGradeInfo(sizes);
  // A point has no second end to link to, so a single plain record is enough, and asking for the
  // start record returns it.
  ASSERT_EQ(pt->GetDynEntList().CountKind(RUNTIME_CLASS(GRInfoEnd)), 1);
  GRInfoEnd* g = pt->GetGRInfo(false);
  EXPECT_FALSE(g->IsKindOf(RUNTIME_CLASS(GRInfo)));
  EXPECT_EQ(g->GetOwner(), pt);
  EXPECT_EQ(g->GetNumSizes(), 3);
}

TEST_F(PatternDerived, GradedDartTakesItsEndsAndDepthFromItsRecord) {
  CEntityList l;
  auto* dart = new EDart;
  dart->SetStartPt(point2d(0, 0));
  dart->SetEndPt(point2d(2, 0));
  dart->SetDepth(3);
  auto* g = new GRInfo;
  // The records are sized before their arrays are written, because index 1 exists only once there
  // are two sizes.
  g->SetSize(2);
  g->GetOffsets()[1] = point2d(-0.5, 0);
  g->GetLengthChanges()[1] = 0.5;
  auto* end = new GRInfoEnd;
  end->SetSize(2);
  end->GetOffsets()[1] = point2d(0.5, 0);
  dart->GetDynEntList().AddTail(g);
  dart->GetDynEntList().AddTail(end);
  g->Update(dart);
  end->Update(dart);
  // LinkGradeInfo is not called in this test, so the start record is tied to the end record by
  // hand; the graded end point comes through this link.
  g->SetLink(end);
  l.AddTail(dart);
  EPattern p(l);
  p.GetSizes().Add("A");
  p.GetSizes().Add("B");
  std::unique_ptr<EPattern> graded(p.GetGradedClone(1));
  auto* d = dynamic_cast<EDart*>(Items(graded->GetEntList())[0]);
  ASSERT_NE(d, nullptr);
  // At size 1 the start moves from 0 to -0.5, the end from 2 to 2.5, and the depth grows from 3 to
  // 3.5.
  EXPECT_TRUE(Near(d->GetStartPt(), point2d(-0.5, 0)));
  EXPECT_TRUE(Near(d->GetEndPt(), point2d(2.5, 0)));
  EXPECT_DOUBLE_EQ(d->GetDepth(), 3.5);
  // The opening lies on the x axis, so the tip's distance from it is the depth. The absolute value
  // accepts a dart pointing to either side.
  EXPECT_NEAR(std::fabs(d->GetBackoffPt().y), 3.5, 1e-9);
  EXPECT_EQ(GradePointCount(graded->GetEntList()), 0);
}

TEST_F(PatternDerived, RemovingGradingClearsTheSizesAndTexts) {
  for (bool withPoints : {true, false}) {
    SCOPED_TRACE(withPoints ? "graded" : "sizes only");
    CEntityList l;
    l.AddTail(L(0, 0, 1, 0));
    EPattern p(l);
    GRSizes sizes = ThreeSizes();
    if (withPoints)
      p.InitGradeInfo(sizes);
    else
      p.GetSizes() = sizes;
    p.SetGradeName("Rules\nStyle");
    p.SetGradeName2("Second");
    // The result tells whether grade points were there to remove. With sizes alone it is false,
    // yet the sizes and both grade names must be cleared all the same.
    EXPECT_EQ(p.RemoveGRInfo(), withPoints);
    EXPECT_EQ(GradePointCount(p.GetEntList()), 0);
    EXPECT_EQ(p.GetSizes().GetSize(), 0);
    EXPECT_FALSE(p.IsGraded());
    EXPECT_TRUE(p.GetGradeName().IsEmpty());
    EXPECT_TRUE(p.GetGradeName2().IsEmpty());
  }
}

TEST_F(TwoLines, GradeShowDrawsThePatternAtTheBaseAndTheGradedShapeElsewhere) {
  SetSharedStep(point2d(0.5, 0.25));
  tfm2d tfm;
  tfm.Zoom(10.0);
  CRecordDC rec;
  ColorDC dc(&tfm);
  dc.PrepDC(nullptr, nullptr, &rec, false);
  dc.Drawing();
  p->Show(dc, false);  // the context makes its pens on first use
  rec.Clear();
  p->Show(dc, false);
  // A copy of the records, since the Clear calls below wipe those held by the context.
  const std::vector<DCRecord> shown = rec.Records();
  // A size of -1 and the base size both have to give the very same drawing calls as Show.
  for (int size : {-1, 1}) {
    rec.Clear();
    p->GradeShow(dc, size);
    ASSERT_EQ(rec.Records().size(), shown.size()) << size;
    for (size_t i = 0; i < shown.size(); ++i) {
      EXPECT_EQ(rec.Records()[i].op, shown[i].op) << size << " call " << i;
      EXPECT_EQ(rec.Records()[i].points, shown[i].points) << size << " call " << i;
    }
  }
  rec.Clear();
  p->GradeShow(dc, 2);
  // Each line at size 2, in the size's colour: the shared point at (2.5, 0.25).
  const std::vector<const DCRecord*> lines = rec.Find(DCOp::LineTo);
  ASSERT_EQ(lines.size(), 2u);
  const CPoint shared = tfm.P2P(point2d(2.5, 0.25));
  EXPECT_EQ(lines[0]->points.back(), shared);
  EXPECT_EQ(lines[1]->points.front(), shared);
  for (const DCRecord* r : lines) EXPECT_EQ(r->state.pen.color, ColorDC::GetGradeColor(2, 1));
  // An origin pushed on the transform while drawing has to be popped again, or everything drawn
  // later would be displaced.
  EXPECT_EQ(tfm.GetOriginCount(), 0);
}

// Gores.

// A pattern of the axis (the x axis from 0 to 10) and a profile beside it.
std::unique_ptr<EPattern> Revolved(std::initializer_list<point2d> profile, bool axisFirst) {
  CEntityList l;
  CPoly pts;
  for (const point2d& q : profile) pts.Add(q);
  ELine* axis = L(0, 0, 10, 0);
  if (axisFirst) l.AddTail(axis);
  l.AddTail(new EPoly(pts));
  if (!axisFirst) l.AddTail(axis);
  return std::make_unique<EPattern>(l);
}

// Looks at the elements and at the perimeter, because a division by zero in the gore's widths or
// slopes would end up as an infinite or undefined coordinate in either of them.
bool AllFinite(const EPattern& g) {
  for (entity* e : Items(g.GetEntList())) {
    CPoly poly;
    e->GetPoly(poly, false);
    for (int i = 0; i < poly.GetSize(); ++i)
      if (!std::isfinite(poly[i].x) || !std::isfinite(poly[i].y)) return false;
  }
  for (int i = 0; i < g.GetPerim().GetSize(); ++i)
    if (!std::isfinite(g.GetPerim()[i].x) || !std::isfinite(g.GetPerim()[i].y)) return false;
  return true;
}

// The points of the gore's edge above the axis, along it (the perimeter may have
// turned the edge round).
std::vector<point2d> UpperEdge(const EPattern& g) {
  for (entity* e : Items(g.GetEntList())) {
    auto* p = dynamic_cast<const EPoly*>(e);
    // The lower edge starts below the axis and is passed over, as are elements that are not an
    // EPoly. When no edge qualifies the result is empty, so callers check the size before they
    // index it.
    if (!p || p->GetAt(0).y < 0) continue;
    std::vector<point2d> v;
    for (int i = 0; i < p->GetSize(); ++i) v.push_back(p->GetAt(i));
    if (v.front().x > v.back().x) std::reverse(v.begin(), v.end());
    return v;
  }
  return {};
}

TEST_F(PatternDerived, GoreOfACylinderIsItsShareOfTheCircumference) {
  for (bool axisFirst : {true, false}) {
    SCOPED_TRACE(axisFirst ? "axis first" : "profile first");
    auto p = Revolved({{0, 1}, {4, 1}}, axisFirst);
    std::unique_ptr<EPattern> g(p->MakeGore(6));
    ASSERT_TRUE(g);
    const std::vector<point2d> edge = UpperEdge(*g);
    // Two points filled to five, midpoints after the first.
    const double xs[5] = {0, 0.5, 1, 2, 4};
    ASSERT_EQ(edge.size(), 5u);
    for (int i = 0; i < 5; ++i) {
      EXPECT_NEAR(edge[i].x, xs[i], 1e-9) << i;
      // A radius of 1 has a circumference of 2 pi. Six gores take a sixth each, and half of that
      // lies on each side of the axis, about 0.5236.
      EXPECT_NEAR(edge[i].y, GEOM_2PI / 6 / 2, 1e-9) << i;
    }
    const auto* label = dynamic_cast<const EText*>(Items(g->GetEntList()).back());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(std::string(label->GetText()), "6 Gores");
    EXPECT_TRUE(g->IsClosed());
  }
}

TEST_F(PatternDerived, GoreProfileFilledToFivePoints) {
  const std::vector<std::vector<point2d>> profiles = {
      {{0, 1}, {4, 2}}, {{0, 1}, {4, 2}, {6, 1}}, {{0, 1}, {4, 2}, {6, 1}, {8, 1}}};
  for (const auto& prof : profiles) {
    SCOPED_TRACE(prof.size());
    CEntityList l;
    CPoly pts;
    for (const point2d& q : prof) pts.Add(q);
    l.AddTail(new EPoly(pts));
    l.AddTail(L(0, 0, 10, 0));
    EPattern p(l);
    std::unique_ptr<EPattern> g(p.MakeGore(4));
    ASSERT_TRUE(g);
    ASSERT_EQ(UpperEdge(*g).size(), 5u);
  }
}

TEST_F(PatternDerived, GorePointOnTheAxisIsNarrow) {
  auto p = Revolved({{0, 0}, {4, 2}}, true);
  std::unique_ptr<EPattern> g(p->MakeGore(8));
  ASSERT_TRUE(g);
  const std::vector<point2d> edge = UpperEdge(*g);
  ASSERT_FALSE(edge.empty());
  // The radius here is 0, but the half width comes out as 0.005 and not as nothing, so the tip
  // keeps a total width of 0.01.
  EXPECT_NEAR(edge.front().y, 0.005, 1e-12);
}

TEST_F(PatternDerived, GoreOfDegenerateProfilesStaysFinite) {
  struct Case {
    const char* name;
    std::vector<point2d> profile;
  } cases[] = {
      {"square to the axis", {{2, 1}, {2, 3}}},     // no finite slope
      {"repeated point", {{1, 1}, {1, 1}, {3, 1}}},  // a segment of no length
      {"steep from the axis", {{0, 0}, {0.001, 5}}},  // width grows faster than the edge
      {"one gore", {{0, 1}, {4, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CEntityList l;
    CPoly pts;
    for (const point2d& q : c.profile) pts.Add(q);
    l.AddTail(L(0, 0, 10, 0));
    l.AddTail(new EPoly(pts));
    EPattern p(l);
    // The name doubles as a switch: the case called "one gore" asks for a single gore, the others
    // for five. Renaming it would silently change what is tested.
    std::unique_ptr<EPattern> g(p.MakeGore(std::string(c.name) == "one gore" ? 1 : 5));
    ASSERT_TRUE(g);
    EXPECT_TRUE(AllFinite(*g));
  }
}

TEST_F(PatternDerived, GoreNeedsAnAxisAProfileAndGores) {
  auto p = Revolved({{0, 1}, {4, 1}}, true);
  // A count of zero or less gives a null pointer, as does a pattern lacking the axis or the
  // profile. The pattern p is otherwise usable, so here the count alone is the reason.
  EXPECT_EQ(p->MakeGore(0), nullptr);
  EXPECT_EQ(p->MakeGore(-3), nullptr);
  CEntityList onlyAxis;
  onlyAxis.AddTail(L(0, 0, 10, 0));
  EXPECT_EQ(EPattern(onlyAxis).MakeGore(4), nullptr);
  CEntityList noAxis;
  noAxis.AddTail(new EPoint(1, 1));
  EXPECT_EQ(EPattern(noAxis).MakeGore(4), nullptr);
}

}  // namespace

}  // namespace test_cutoutline
