/*
 * Runs the combine, block-fuse and pattern-array tasks through a real CTaskManager and checks the
 * pattern list, the geometry, the copies and the undo history they leave. A test builds small
 * patterns in a project, notes where their elements lie in world coordinates, runs one task and
 * compares the result with these notes. Undo and redo are then checked by pointer, so the same
 * pattern objects must come back in the expected order. The helpers at the top do the mapping and
 * the comparing, while the corner and seam tests at the end call the array task's steps directly
 * on a pattern, without a manager.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "entities/edart.h"
#include "entities/eline.h"
#include "entities/entitylist.h"
#include "entities/epoly.h"
#include "entities/notch.h"
#include "entities/seam.h"
#include "geometry/angle.h"
#include "geometry/cpoly.h"
#include "geometry/point2d.h"
#include "geometry/tfm2d.h"
#include "model/combinetasks.h"
#include "model/copy.h"
#include "model/epattern.h"
#include "model/project.h"
#include "model/table.h"
#include "model/task.h"
#include "model/tests/projectfixture.h"
#include "model/viewbase.h"
#include "platform/document.h"
#include "platform/wnd.h"

namespace test_combinetasks {

using namespace projecttest;

namespace {

// Radians per degree: 90 * kDeg is about 1.5708.
constexpr double kDeg = 0.017453292519944;
constexpr double kTol = 1e-9;

struct Segment {
  point2d a, b;
};

// Start and end of every element, mapped by the pattern's placement (or by t).
std::vector<Segment> Placed(const EPattern& p, const tfm2d& t) {
  std::vector<Segment> out;
  const CEntityList& list = p.GetEntList();
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    entity* e = list.GetNextEntity(pos);
    Segment s;
    t.P2P(e->GetStartPt(), s.a);
    t.P2P(e->GetEndPt(), s.b);
    out.push_back(s);
  }
  return out;
}

std::vector<Segment> World(const EPattern& p) {
  return Placed(p, tfm2d(p.GetRotation(), p.GetPosition().x, p.GetPosition().y, 1.0, 1.0));
}

// Compares each axis on its own, so the tolerance is a small square around the point and not a
// distance.
bool Near(const point2d& a, const point2d& b) {
  return std::fabs(a.x - b.x) <= kTol && std::fabs(a.y - b.y) <= kTol;
}

// Every expected segment is matched by one segment of actual (in either direction), and
// nothing is left over.
void ExpectSameSegments(std::vector<Segment> expected, std::vector<Segment> actual) {
  // The equal counts, together with the erasing below, make this a one-to-one match. A failed
  // ASSERT leaves only this helper; the calling test goes on.
  ASSERT_EQ(expected.size(), actual.size());
  for (const Segment& e : expected) {
    bool found = false;
    for (size_t i = 0; i < actual.size() && !found; ++i) {
      const Segment& s = actual[i];
      if ((Near(s.a, e.a) && Near(s.b, e.b)) || (Near(s.a, e.b) && Near(s.b, e.a))) {
        // A matched segment is used up, so two equal expected segments need two equal actual ones.
        // Both lists are passed by value, which leaves the caller's data alone.
        actual.erase(actual.begin() + static_cast<long>(i));
        found = true;
      }
    }
    EXPECT_TRUE(found) << "segment (" << e.a.x << ", " << e.a.y << ") - (" << e.b.x << ", " << e.b.y << ")";
  }
}

// A snapshot in list order: comparing two of them checks both which pattern objects are listed and
// their order.
std::vector<EPattern*> Patterns(const PatternList& list) {
  std::vector<EPattern*> out;
  for (POSITION pos = list.GetHeadPosition(); pos;) out.push_back(list.GetNextPattern(pos));
  return out;
}

EPattern* Head(const PatternList& list) { return static_cast<EPattern*>(list.GetHead()); }
EPattern* Tail(const PatternList& list) { return static_cast<EPattern*>(list.GetTail()); }

// The one-step run of the starters.
void RunOneStep(CTaskManager& mgr, CTask* task) {
  // Drives the task through the manager's full sequence of begin, confirm, continue and end.
  // Nothing is checked in between: a task that refuses still gets the remaining calls, and the
  // test reads IsCanceled afterwards. The task is handed to the manager, so callers pass a new one
  // and do not delete it.
  CPoint at(0, 0);
  // Confirm is meant to be asked once the start delay has passed; with a delay of zero the run
  // need not wait for the clock.
  mgr.SetStartDelay(0);
  mgr.BeginTask(task, at);
  mgr.Confirm();
  mgr.ContinueTask(0, at);
  mgr.EndTask();
  mgr.SetStartDelay(100);
}

// A window that counts its repaint requests.
class CountingWnd : public CWnd {
 public:
  // Only Invalidate calls that ask for erasing count. Rectangle and region requests are ignored,
  // so the number stands for full repaints.
  int erasing = 0;
  CDC* GetDC() override { return nullptr; }
  int ReleaseDC(CDC*) override { return 0; }
  void Invalidate(BOOL erase) override { erasing += erase ? 1 : 0; }
  void InvalidateRect(const tagRECT*, BOOL) override {}
  void InvalidateRgn(const CRgn*, BOOL) override {}
  void UpdateWindow() override {}
  void ClientToScreen(POINT*) const override {}
  void GetClientRect(tagRECT* r) const override { *r = CRect(0, 0, 100, 100); }
};

class CountingHost : public CViewHost {
 public:
  CountingWnd wnd;
  CWnd* GetWnd() override { return &wnd; }
};

// A rectangle w x h from the origin as one closed polyline, counter-clockwise.
EPoly* RectPoly(double w, double h) {
  // The start point is repeated as a fifth point, and the closed flag is set as well. Distances
  // along the outline run bottom, right, top, left: for 4 x 2 the bottom covers 0 to 4, the right
  // side 4 to 6, the top 6 to 10 and the left side 10 to 12.
  CPoly pts;
  pts.Add(point2d(0, 0));
  pts.Add(point2d(w, 0));
  pts.Add(point2d(w, h));
  pts.Add(point2d(0, h));
  pts.Add(point2d(0, 0));
  auto* p = new EPoly(pts);
  p->SetClosed(true);
  return p;
}

// The pattern takes the given elements themselves, not copies, so tests can go on using their
// pointers. Unlike Square, this neither orders the perimeter nor marks the pattern closed.
EPattern* PatternOf(std::initializer_list<entity*> elements, point2d pos = point2d(0, 0)) {
  CEntityList list;
  for (entity* e : elements) list.AddTail(e);
  auto* p = new EPattern(list);
  p->SetPosition(pos);
  return p;
}

class CombineTasks : public ProjectTest {
 protected:
  void TearDown() override {
    // The tasks go first: undone ones own patterns the project no longer lists.
    mgr.reset();
    // The project must be gone before the base class swaps the profile; the attached kinds stay
    // registered until the fixture itself is destroyed.
    project.reset();
    ProjectTest::TearDown();
  }
  std::unique_ptr<CProject> project = std::make_unique<CProject>();
  std::unique_ptr<CTaskManager> mgr = std::make_unique<CTaskManager>();
};

TEST(CombineTaskIds, DescriptionsAndIds) {
  PatternList list;
  CProject project;
  // The tasks are never begun, so null drawing contexts and an empty project are enough to ask for
  // their texts and ids.
  TPCombine combine(nullptr, &list, nullptr, 0);
  TPBlockFuse fuse(nullptr, &project);
  CArrayPatternTask array(nullptr, &list, nullptr, 1, 1, 1.0, 1.0, 0.1, 0);
  const struct {
    CTask* task;
    const char* text;
    int id;
  } cases[] = {
      {&combine, "Combine Patterns", 32800},
      {&fuse, "Block Fuse Copies", 57637},
      {&array, "Pattern Array", 32882},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(c.task->GetDescription(), c.text);
    EXPECT_EQ(c.task->GetTaskID(), c.id) << c.text;
  }
}

// Combine.

TEST_F(CombineTasks, CombineKeepsWorldCoordinatesAndUndoRestoresBoth) {
  EPattern* a = Square("A", 2.0, 1.0);
  a->SetPosition(point2d(3.0, 4.0));
  a->SetRotation(angle(90 * kDeg));
  a->SetSelected(true);
  EPattern* b = Square("B", 1.5, 1.5);
  b->SetPosition(point2d(7.0, -2.0));
  b->SetSelected(true);
  EPattern* x = Square("X");
  project->m_Patterns.AddTail(a);
  project->m_Patterns.AddTail(b);
  project->m_Patterns.AddTail(x);
  // Taken before the run, because the combined pattern replaces both originals in the list. Two
  // pieces of four lines give eight expected segments.
  std::vector<Segment> expected = World(*a);
  for (const Segment& s : World(*b)) expected.push_back(s);

  RunOneStep(*mgr, new TPCombine(nullptr, &project->m_Patterns, &project->m_Materials, 0));

  ASSERT_EQ(mgr->GetAppliedCount(), 1);
  std::vector<EPattern*> after = Patterns(project->m_Patterns);
  ASSERT_EQ(after.size(), 2u);
  EPattern* m = after[0];
  EXPECT_NE(m, a);
  EXPECT_EQ(after[1], x);
  EXPECT_EQ(m->GetName(), a->GetName());
  // The turn of the first pattern has been worked into the elements, so the result itself is
  // unturned although A stood at 90 degrees.
  EXPECT_EQ(m->GetRotation().rads, 0.0);
  EXPECT_FALSE(m->IsClosed());
  ExpectSameSegments(expected, World(*m));
  // Centred on its origin.
  point2d lo, hi;
  m->GetEntList().MinMaxPts(lo, hi, false);
  // The box's low and high corners add up to zero only when its centre is the origin; the
  // pattern's position carries the offset to the world place.
  EXPECT_NEAR(lo.x + hi.x, 0.0, kTol);
  EXPECT_NEAR(lo.y + hi.y, 0.0, kTol);

  mgr->Undo(nullptr);
  // Undo does not restore the old order: A returns to the head, where the combined pattern was,
  // but B goes to the end, behind X. A list of A, B, X thus becomes A, X, B.
  EXPECT_EQ(Patterns(project->m_Patterns), (std::vector<EPattern*>{a, x, b}));
  // An exact comparison is right here: the original must come back untouched, not turned back by
  // arithmetic that could round.
  EXPECT_EQ(a->GetRotation().rads, 90 * kDeg);
  EXPECT_EQ(a->GetPosition().x, 3.0);

  CDocument doc;
  mgr->Redo(&doc);
  // Redo has to bring back the very pattern made by the first run, not build another one.
  EXPECT_EQ(Patterns(project->m_Patterns), (std::vector<EPattern*>{m, x}));
  ExpectSameSegments(expected, World(*m));
}

TEST_F(CombineTasks, CombineRefusesFewerThanTwoOrPatternsWithCopies) {
  EPattern* a = Square("A");
  EPattern* b = Square("B");
  project->m_Patterns.AddTail(a);
  project->m_Patterns.AddTail(b);
  Material* mat = NewMaterial(*project, "M", 1);
  a->SetSelected(true);

  // Only A is selected at this point, so the refusal comes from the number of patterns.
  RunOneStep(*mgr, new TPCombine(nullptr, &project->m_Patterns, nullptr, 0));
  EXPECT_TRUE(mgr->IsCanceled());

  b->SetSelected(true);
  Place(*mat->m_Tables[0], b, point2d(5, -5));
  // Place itself does not touch this counter, so the test raises it to match the copy just laid on
  // the table. Both patterns are selected now, which leaves the copy as the reason for the
  // refusal.
  b->IncCopiesMade();
  RunOneStep(*mgr, new TPCombine(nullptr, &project->m_Patterns, nullptr, 0));
  EXPECT_TRUE(mgr->IsCanceled());

  EXPECT_EQ(mgr->GetHistory().GetCount(), 0);
  EXPECT_EQ(Patterns(project->m_Patterns), (std::vector<EPattern*>{a, b}));
  ExpectCopiesOwnedSoundly(*project);
}

// Block fuse.

class BlockFuse : public CombineTasks {
 protected:
  void SetUp() override {
    CombineTasks::SetUp();
    table = NewMaterial(*project, "M", 1)->m_Tables[0];
    // The fuse task works on the project's current table. The assertion below proves that index 1
    // selects the new material; if it fails, the test body is not run.
    project->SetCurMaterialIndex(1);
    ASSERT_EQ(project->GetCurTable(), table);
  }
  CTable* table = nullptr;
};

// Where a copy lays its pattern's elements: turned, then flipped about its position.
std::vector<Segment> AsPlaced(const Copy& c) {
  // The order matters: turn about the origin, flip, then shift. Flipping after the shift would
  // mirror the position too. An unturned point (1, 2) with the horizontal flip becomes (1, -2),
  // and at position (14, -12) it ends at (15, -14).
  std::vector<Segment> out = Placed(*c.GetPattern(), tfm2d(c.GetRotation(), 0.0, 0.0, 1.0, 1.0));
  for (Segment& s : out) {
    for (point2d* p : {&s.a, &s.b}) {
      if (c.GetHFlip()) p->y = -p->y;
      if (c.GetVFlip()) p->x = -p->x;
      *p = *p + c.GetPosition();
    }
  }
  return out;
}

TEST_F(BlockFuse, FusesSelectedCopiesAsTheyLieFlipsIncluded) {
  EPattern* a = Square("A", 2.0, 1.0);
  EPattern* b = Square("B", 1.0, 3.0);
  EPattern* c = Square("C", 1.5, 0.5);
  for (EPattern* p : {a, b, c}) project->m_Patterns.AddTail(p);
  Copy* ca = Place(*table, a, point2d(10, -10), false, false, 0, 30 * kDeg);
  // Shares its pattern with the first selected copy, so a fuse that went by pattern instead of by
  // copy would bring in four segments too many.
  Copy* cx = Place(*table, a, point2d(40, -10));  // not selected
  Copy* cb = Place(*table, b, point2d(14, -12), true, false, 0, 90 * kDeg);
  Copy* cc = Place(*table, c, point2d(9, -15), false, true);
  for (Copy* k : {ca, cb, cc}) k->SetSelected(true);
  std::vector<Segment> expected;
  for (Copy* k : {ca, cb, cc})
    for (Segment s : AsPlaced(*k)) {
      // The fused pattern is laid out relative to the first selected copy at (10, -10). The
      // position (14, -12) of the second one thus becomes (4, -2), and (9, -15) of the third
      // becomes (-1, -5).
      s.a = s.a - ca->GetPosition();
      s.b = s.b - ca->GetPosition();
      expected.push_back(s);
    }

  CProjectView view;
  CountingHost host;
  view.SetHost(&host);
  CDocument doc;
  // Connects the chain the repaint checks need: undo and redo get this document, whose view
  // reports to the counting window.
  doc.AddView(&view);
  CPoint at(0, 0);
  mgr->SingleStepTask(new TPBlockFuse(nullptr, project.get()), at);

  ASSERT_EQ(mgr->GetAppliedCount(), 1);
  std::vector<EPattern*> after = Patterns(project->m_Patterns);
  ASSERT_EQ(after.size(), 4u);
  EPattern* fused = after[3];
  // Built from the last selected copy's pattern, placed relative to the first copy.
  EXPECT_EQ(fused->GetName(), c->GetName());
  EXPECT_TRUE(fused->GetFlag6());
  EXPECT_EQ(fused->GetCopiesMade(), 0);
  EXPECT_TRUE(fused->GetCopyList().IsEmpty());
  ExpectSameSegments(expected, World(*fused));
  // The copies and their patterns are untouched.
  EXPECT_EQ(cb->GetPattern(), b);
  EXPECT_TRUE(cb->GetHFlip());
  EXPECT_EQ(cx->GetPattern(), a);

  mgr->Undo(&doc);
  EXPECT_EQ(Patterns(project->m_Patterns), (std::vector<EPattern*>{a, b, c}));
  // The count is one in total, so the run itself asked for no erasing repaint and the undo for
  // exactly one. The redo below adds the second.
  EXPECT_EQ(host.wnd.erasing, 1);
  mgr->Redo(&doc);
  EXPECT_EQ(Patterns(project->m_Patterns), (std::vector<EPattern*>{a, b, c, fused}));
  EXPECT_EQ(host.wnd.erasing, 2);
  mgr->Undo(&doc);  // the task now owns the fused pattern and deletes it
  doc.RemoveView(&view);
}

TEST_F(BlockFuse, RefusesWithoutSelectedCopy) {
  EPattern* a = Square("A");
  project->m_Patterns.AddTail(a);
  // The copy is on the current table but not selected, so the refusal is due to the selection and
  // not to an empty table.
  Place(*table, a, point2d(3, -3));
  CPoint at(0, 0);
  mgr->SingleStepTask(new TPBlockFuse(nullptr, project.get()), at);
  EXPECT_TRUE(mgr->IsCanceled());
  EXPECT_EQ(mgr->GetHistory().GetCount(), 0);
  EXPECT_EQ(project->m_Patterns.GetCount(), 1);
}

TEST(BlockFuseTask, InitializePatternReadiesAFreshPattern) {
  CProject project;
  TPBlockFuse fuse(nullptr, &project);
  EXPECT_FALSE(fuse.InitializePattern(nullptr));
  EPattern p;
  // Each value set here differs from the one expected afterwards, so a field the call leaves alone
  // makes the test fail.
  p.SetSelected(true);
  p.SetCopiesRequired(4);
  p.SetCopiesMade(3);
  EXPECT_TRUE(fuse.InitializePattern(&p));
  EXPECT_FALSE(p.IsSelected());
  EXPECT_EQ(p.GetCopiesRequired(), 1);
  EXPECT_EQ(p.GetCopiesMade(), 0);
}

// Array.

struct GridLines {
  int horizontal = 0, vertical = 0, polys = 0, other = 0;
};

GridLines Count(const EPattern& p) {
  GridLines g;
  const CEntityList& list = p.GetEntList();
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    entity* e = list.GetNextEntity(pos);
    if (e->GetEntType() == EPoly::TYPE_POLY) {
      ++g.polys;
    } else if (e->GetEntType() == ELine::TYPE_LINE && e->GetPlotType() == 1) {
      const point2d s = e->GetStartPt(), f = e->GetEndPt();
      // The comparison is exact on purpose: a grid line must be truly level or upright, and one
      // that is off by rounding lands in other. Lines whose plot type is not 1 also go there,
      // which is how elements left over in the cells are counted.
      if (s.y == f.y)
        ++g.horizontal;
      else if (s.x == f.x)
        ++g.vertical;
      else
        ++g.other;
    } else {
      ++g.other;
    }
  }
  return g;
}

// The four sides of a w x h rectangle from the origin, counter-clockwise, as lines.
std::vector<entity*> RectLines(double w, double h, double seam) {
  const point2d c[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
  std::vector<entity*> out;
  for (int i = 0; i < 4; ++i) {
    auto* l = new ELine(c[i], c[(i + 1) % 4]);
    if (seam > 0.0) l->CreateSeam(seam, 0);
    out.push_back(l);
  }
  return out;
}

TEST_F(CombineTasks, ArrayOfRectangleGivesSharedGridLines) {
  // A plain line on the bottom edge shows whether the line pass ran.
  auto* inner = new ELine(point2d(1, 0), point2d(2, 0));
  // Two columns and three rows need 3 + 1 = 4 level and 2 + 1 = 3 upright lines, 7 in all. Six
  // inner lines make 13 in the first case; in the last, four sewing lines in six cells add 24 for
  // a total of 31. Its cell measures 2 + 2 * 0.25 = 2.5 because of the seams on both sides.
  const struct {
    const char* name;
    std::vector<entity*> elements;
    double w, h;  // the cell: the box of the elements (seams included)
    GridLines lines;
    int total;
  } cases[] = {
      // Four polyline edges go: the line pass does not run and the inner line stays,
      // once in each of the six cells.
      {"polyline", {RectPoly(4, 2), inner}, 4.0, 2.0, {4, 3, 0, 6}, 13},
      // No polyline edge: the line pass deletes the four edge lines.
      {"four lines", RectLines(4, 2, 0.0), 4.0, 2.0, {4, 3, 0, 0}, 7},
      // The seam outlines become the edges and go; the sewing lines stay in each cell.
      {"seamed lines", RectLines(2, 2, 0.25), 2.5, 2.5, {4, 3, 0, 24}, 31},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CEntityList list;
    for (entity* e : c.elements) {
      // Count takes only lines of plot type 1 as grid lines, so the source elements get type 0 to
      // keep them apart.
      e->SetPlotType(0, false);
      list.AddTail(e);
    }
    auto* source = new EPattern(list);
    source->SetPosition(point2d(10, 5));
    source->SetSelected(true);
    project->m_Patterns.AddTail(source);

    RunOneStep(*mgr, new CArrayPatternTask(nullptr, &project->m_Patterns, source, 2, 3, c.w, c.h, 0.1, 0));

    ASSERT_FALSE(mgr->IsCanceled());
    // The cases share one project and its list keeps patterns from earlier rounds, so the result
    // is looked up at the tail.
    EPattern* a = Tail(project->m_Patterns);
    ASSERT_NE(a, source);
    EXPECT_FALSE(source->IsSelected());
    const GridLines g = Count(*a);
    EXPECT_EQ(g.horizontal, c.lines.horizontal);
    EXPECT_EQ(g.vertical, c.lines.vertical);
    EXPECT_EQ(g.polys, c.lines.polys);
    EXPECT_EQ(g.other, c.lines.other);
    EXPECT_EQ(a->GetEntList().GetCount(), c.total);
    EXPECT_EQ(a->GetPosition().x, 10.0);
    EXPECT_FALSE(a->IsClosed());
    EXPECT_FALSE(a->AreSeamsClosed());
    EXPECT_FALSE(a->GetFlag5());
    EXPECT_FALSE(a->GetFlag6());

    // The grid lines lead, the last made first: right to left, then top to bottom,
    // spanning the 2 x 3 grid centred on the origin.
    POSITION pos = a->GetEntList().GetHeadPosition();
    // Upright lines: for a 4 x 2 cell they stand at x = 4, 0 and -4 and run from y = -3 to 3, half
    // of the three rows' height of 6 on each side.
    for (double k : {1.0, 0.0, -1.0}) {
      entity* e = a->GetEntList().GetNextEntity(pos);
      EXPECT_NEAR(e->GetStartPt().x, k * c.w, kTol);
      EXPECT_NEAR(e->GetStartPt().y, -1.5 * c.h, kTol);
      EXPECT_NEAR(e->GetEndPt().y, 1.5 * c.h, kTol);
    }
    // Level lines: the same cell gives y = 3, 1, -1 and -3, with ends at x = -4 and 4.
    for (double k : {1.5, 0.5, -0.5, -1.5}) {
      entity* e = a->GetEntList().GetNextEntity(pos);
      EXPECT_NEAR(e->GetStartPt().y, k * c.h, kTol);
      EXPECT_NEAR(e->GetStartPt().x, -c.w, kTol);
      EXPECT_NEAR(e->GetEndPt().x, c.w, kTol);
    }
    mgr->Undo(nullptr);
    EXPECT_EQ(Tail(project->m_Patterns), source);
    mgr->Redo(nullptr);
    EXPECT_EQ(Tail(project->m_Patterns), a);
  }
}

// The notches of each grid line by distance, from the bottom line up.
std::vector<std::vector<double>> NotchDistances(const EPattern& a) {
  std::vector<std::vector<double>> out;
  const CEntityList& list = a.GetEntList();
  // The task lists the level lines from top to bottom, so walking from the tail yields them from
  // the bottom up. Upright lines and cell contents are skipped; a grid line without notches still
  // adds an empty entry.
  for (POSITION pos = list.GetTailPosition(); pos;) {
    entity* e = list.GetPrevEntity(pos);
    if (e->GetEntType() != ELine::TYPE_LINE || e->GetStartPt().y != e->GetEndPt().y ||
        e->GetPlotType() != 1)
      continue;
    std::vector<double> d;
    const CDynamicEntityList& notches = e->GetDynEntList();
    for (POSITION np = notches.GetHeadPosition(); np;) {
      auto* n = dynamic_cast<ENotch*>(notches.GetNextElement(np));
      if (n) d.push_back(n->GetDistance());
    }
    out.push_back(d);
  }
  return out;
}

TEST_F(CombineTasks, ArrayRepeatsEdgeNotchesAtEveryColumnBoundary) {
  EPoly* rect = RectPoly(4, 2);
  auto* notch = new ENotch(0.0, rect);
  notch->SetInternal(true);
  rect->GetDynEntList().AddTail(notch);
  // 1 from the top edge's left end, measured from the polyline's end.
  auto* top = new ENotch(9.0, rect);
  // The 4 x 2 outline is 12 long and its top edge covers 6 to 10, starting at the right. Distance
  // 9 is therefore 3 from the right corner, at x = 1.
  top->SetInternal(true);
  // The notch itself settles from which end it is measured, and the expected distances below rest
  // on that, so the test stops here if it is otherwise.
  ASSERT_TRUE(top->IsFromEnd());
  rect->GetDynEntList().AddTail(top);
  EPattern* source = PatternOf({rect});
  project->m_Patterns.AddTail(source);

  RunOneStep(*mgr, new CArrayPatternTask(nullptr, &project->m_Patterns, source, 2, 3, 4.0, 2.0, 0.1, 0));
  ASSERT_EQ(mgr->GetAppliedCount(), 1);
  EPattern* a = Tail(project->m_Patterns);
  // Bottom line up. The bottom edge's notch keeps its side and is measured from the
  // start; the top edge's runs the other way, so it is measured from the end and its
  // side turns. The outer lines keep only the notches pointing into the array. The top
  // edge is trimmed first (last polyline first), so its notch leads each repetition.
  const std::vector<double> inner = {3.0, 0.0, 7.0, 4.0, 11.0, 8.0};
  // Each notch appears columns + 1 = 3 times, one cell width of 4 apart. The bottom one starts at
  // 0 and gives 0, 4, 8; the top one starts at 9 - 6 = 3 and gives 3, 7, 11. The two inner lines
  // carry both sets because a cell lies on either side.
  EXPECT_EQ(NotchDistances(*a), (std::vector<std::vector<double>>{
                                    {0.0, 4.0, 8.0}, inner, inner, {3.0, 7.0, 11.0}}));
}

TEST_F(CombineTasks, ArrayUndoGivesTheCopiesTheirPatternBack) {
  EPattern* source = PatternOf({RectPoly(4, 2)}, point2d(3, -3));
  project->m_Patterns.AddTail(source);
  CTable* table = NewMaterial(*project, "M", 1)->m_Tables[0];
  Copy* c1 = Place(*table, source, point2d(5, -5));
  Copy* c2 = Place(*table, source, point2d(15, -5));
  // Set by hand to agree with the two copies placed above; the array must take this number over
  // and undo must leave it with the source.
  source->SetCopiesMade(2);

  RunOneStep(*mgr, new CArrayPatternTask(nullptr, &project->m_Patterns, source, 2, 1, 4.0, 2.0, 0.1, 0));
  ASSERT_EQ(mgr->GetAppliedCount(), 1);
  EPattern* a = Head(project->m_Patterns);
  ASSERT_NE(a, source);
  // With the source replaced at the head of the list, its copies must move to the array, or they
  // would refer to a pattern the project no longer lists. The ownership check then follows the
  // links in both directions.
  EXPECT_EQ(c1->GetPattern(), a);
  EXPECT_EQ(c2->GetPattern(), a);
  EXPECT_EQ(a->GetCopiesMade(), 2);
  ExpectCopiesOwnedSoundly(*project);

  mgr->Undo(nullptr);
  EXPECT_EQ(Head(project->m_Patterns), source);
  EXPECT_EQ(c1->GetPattern(), source);
  EXPECT_EQ(c2->GetPattern(), source);
  EXPECT_EQ(source->GetCopiesMade(), 2);
  ExpectCopiesOwnedSoundly(*project);

  mgr->Redo(nullptr);
  EXPECT_EQ(c1->GetPattern(), a);
  ExpectCopiesOwnedSoundly(*project);
}

TEST_F(CombineTasks, ArrayRefusesAPatternNoLongerListedOrAnEmptyGrid) {
  EPattern* listed = PatternOf({RectPoly(1, 1)});
  project->m_Patterns.AddTail(listed);
  // Never added to the project and living on the stack, so a refused task must not delete it.
  EPattern gone;
  const struct {
    EPattern* pattern;
    int columns, rows;
  } cases[] = {{&gone, 1, 1}, {listed, 0, 1}, {listed, 1, 0}};
  for (const auto& c : cases) {
    RunOneStep(*mgr, new CArrayPatternTask(nullptr, &project->m_Patterns, c.pattern, c.columns, c.rows, 1.0, 1.0, 0.1, 0));
    EXPECT_TRUE(mgr->IsCanceled());
  }
  EXPECT_EQ(mgr->GetHistory().GetCount(), 0);
  EXPECT_EQ(Head(project->m_Patterns), listed);
}

TEST(ArrayGrid, FromGridStartsWithDefaultsAndTheElementBox) {
  PatternList list;
  EPattern* p = PatternOf({RectPoly(3, 1.5)}, point2d(20, 20));
  list.AddTail(p);
  ArrayGridValues seen;
  auto accept = [&](const CEntityList&, ArrayGridValues& v) {
    // Copied before the changes below, so the checks see the values offered to the callback and
    // not its answer.
    seen = v;
    v.columns = 4;
    v.rows = 2;
    return true;
  };
  std::unique_ptr<CArrayPatternTask> task(CArrayPatternTask::FromGrid(nullptr, &list, p, 0, accept));
  ASSERT_TRUE(task);
  EXPECT_EQ(seen.columns, 1);
  EXPECT_EQ(seen.rows, 1);
  EXPECT_EQ(seen.tolerance, 0.1);
  // The cell starts as the box of the elements, 3 x 1.5; the pattern's position at (20, 20) plays
  // no part in it.
  EXPECT_EQ(seen.columnWidth, 3.0);
  EXPECT_EQ(seen.rowHeight, 1.5);
  auto cancel = [](const CEntityList&, ArrayGridValues&) { return false; };
  // A callback that returns false yields no task at all, so the caller must be ready for null.
  EXPECT_EQ(CArrayPatternTask::FromGrid(nullptr, &list, p, 0, cancel), nullptr);
  // The task refers to the list and its pattern, so it goes before they are destroyed.
  task.reset();
  list.DestroyAll();
}

// Corners.

EPoly* PolyOfTurns(int straight, double turnDegrees, int turns) {
  CPoly pts;
  point2d at(0, 0);
  double dir = 0.0;
  pts.Add(at);
  // Steps of length 1 along x, each moving the current point and adding it. The result has 1 +
  // straight + turns vertices.
  for (int i = 0; i < straight; ++i) pts.Add(at = at + point2d(1, 0));
  for (int i = 0; i < turns; ++i) {
    // The direction adds up: turns of 20 degrees head for 20, 40, 60 and so on, while the angle at
    // each single vertex stays 20.
    dir += turnDegrees * kDeg;
    pts.Add(at = at + point2d(std::cos(dir), std::sin(dir)));
  }
  return new EPoly(pts);
}

TEST(ArrayCorners, BreakCornersSplitsOnlySharpTurns) {
  // A split repeats the vertex it happens at in both parts. Eight turns of 20 degrees add up to
  // 160, yet none is sharp by itself, so all 10 vertices stay together. One right angle after
  // three steps cuts 5 vertices into 4 and 2. The rectangle's 5 points are cut at their three
  // inner corners into four parts of 2.
  const struct {
    const char* name;
    int straight;
    double turn;
    int turns;
    std::vector<int> parts;  // vertex counts of the resulting polylines
  } cases[] = {
      {"20 degrees at each vertex", 1, 20.0, 8, {10}},
      {"90 degrees after a straight run", 3, 90.0, 1, {4, 2}},
      {"rectangle", 0, 0.0, 0, {2, 2, 2, 2}},  // no straight run: the closed 4 x 2 one
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EPoly* poly = c.straight ? PolyOfTurns(c.straight, c.turn, c.turns) : RectPoly(4, 2);
    // A plain line ahead of the polyline shows that other elements stay in place while the list
    // around them changes.
    auto* before = new ELine(point2d(-5, -5), point2d(-4, -5));
    EPattern* p = PatternOf({before, poly});
    PatternList list;
    CArrayPatternTask task(nullptr, &list, nullptr, 1, 1, 1.0, 1.0, 0.1, 0);
    task.BreakCorners(p);
    std::vector<int> parts;
    for (POSITION pos = p->GetEntList().GetHeadPosition(); pos;) {
      entity* e = p->GetEntList().GetNextEntity(pos);
      if (e->GetEntType() == EPoly::TYPE_POLY) parts.push_back(e->GetSize());
    }
    EXPECT_EQ(parts, c.parts);
    EXPECT_EQ(p->GetEntList().GetHeadEntity(), before);
    delete p;
  }
}

TEST(ArrayCorners, BreakPolyNeedsAPolylineWithAHitCode) {
  EPoly* poly = PolyOfTurns(4, 0.0, 0);
  auto* line = new ELine(point2d(0, 0), point2d(1, 0));
  EPattern* p = PatternOf({line, poly});
  PatternList list;
  CArrayPatternTask task(nullptr, &list, nullptr, 1, 1, 1.0, 1.0, 0.1, 0);
  CEntityList& els = p->GetEntList();
  const POSITION linePos = els.GetHeadPosition();
  const POSITION polyPos = els.GetTailPosition();
  // The first two calls must change nothing: a line cannot be broken, and a hit code of -1 names
  // no vertex.
  EXPECT_EQ(task.BreakPoly(p, linePos), 0);
  poly->SetHitCode(-1);
  EXPECT_EQ(task.BreakPoly(p, polyPos), 0);
  EXPECT_EQ(els.GetCount(), 2);
  // The hit code is the index of the vertex to break at. Breaking 0 to 4 at 2 gives 0 to 2 and 2
  // to 4, three vertices each; the polyline itself keeps one part and a new element after it takes
  // the other.
  poly->SetHitCode(2);
  EXPECT_EQ(task.BreakPoly(p, polyPos), 1);
  ASSERT_EQ(els.GetCount(), 3);
  EXPECT_EQ(poly->GetSize(), 3);
  EXPECT_EQ(els.GetTailEntity()->GetSize(), 3);
  delete p;
}

TEST_F(CombineTasks, SeamsToEntitiesTurnsOutlinesIntoPlainLines) {
  EPattern* p = Square("S", 2.0, 2.0, {0.5});
  PatternList list;
  CArrayPatternTask task(nullptr, &list, nullptr, 1, 1, 1.0, 1.0, 0.1, 0);
  task.SeamsToEntities(p);
  int seamed = 0, outlines = 0, outlineNotches = 0, sewNotches = 0;
  point2d lo, hi;
  p->GetEntList().MinMaxPts(lo, hi, false);
  for (POSITION pos = p->GetEntList().GetHeadPosition(); pos;) {
    entity* e = p->GetEntList().GetNextEntity(pos);
    if (e->HasSeam() || e->GetSeam()) ++seamed;
    // Elements of plot type 1 are taken as the outlines made from the seams, the rest as the
    // sewing lines. Counting the notches separately shows that the one notch has moved and was not
    // copied.
    if (e->GetPlotType() == 1) {
      ++outlines;
      outlineNotches += e->GetDynEntList().GetCount();
    } else {
      sewNotches += e->GetDynEntList().GetCount();
    }
  }
  EXPECT_EQ(seamed, 0);
  EXPECT_EQ(outlines, 4);
  // The notch follows the seam onto its outline.
  EXPECT_EQ(outlineNotches, 1);
  EXPECT_EQ(sewNotches, 0);
  // The outlines lie a seam width outside the 2 x 2 square.
  EXPECT_NEAR(lo.x, -0.25, 1e-6);
  EXPECT_NEAR(hi.y, 2.25, 1e-6);
  delete p;
}

TEST_F(CombineTasks, SeamsToEntitiesKeepsEveryPieceOfADartsOutline) {
  auto* previous = new ELine(point2d(-3, 0), point2d(0, 0));
  auto* next = new ELine(point2d(2, 0), point2d(5, 0));
  previous->CreateSeam(0.5, 0);
  next->CreateSeam(0.5, 0);
  auto* dart = new EDart;
  dart->SetStartPt(point2d(0, 0));
  dart->SetEndPt(point2d(2, 0));
  EPattern* p = PatternOf({previous, dart, next});
  // Called once the neighbours have their seams, so that the dart can join its own to them. The
  // assertions that follow keep the test from reading through a null leg or seam.
  dart->ValidateConnectSeam(previous, next);
  ASSERT_NE(dart->GetSecondLeg(), nullptr);
  ASSERT_NE(dart->GetSecondLeg()->GetSeam(), nullptr);
  // The dart hands the first piece of its cut line back out of its list.
  const point2d firstPiece = dart->GetSecondLeg()->GetSeam()->StartPt();

  PatternList list;
  CArrayPatternTask task(nullptr, &list, nullptr, 1, 1, 1.0, 1.0, 0.1, 0);
  task.SeamsToEntities(p);
  int found = 0;
  for (POSITION pos = p->GetEntList().GetHeadPosition(); pos;) {
    entity* e = p->GetEntList().GetNextEntity(pos);
    if (e != dart && e->IsRoundTrip() && Near(e->GetStartPt(), firstPiece)) ++found;
  }
  // Exactly one: zero would mean that the first piece was lost in the conversion, two that it was
  // added twice.
  EXPECT_EQ(found, 1);
  // Unlike the plain lines of the previous test, the dart still reports a seam afterwards.
  EXPECT_TRUE(dart->HasSeam());
  delete p;
}

}  // namespace

}  // namespace test_combinetasks
