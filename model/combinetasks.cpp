/*
 * Carries out three undoable pattern tasks: merging selected patterns into one, fusing selected
 * table copies into a new pattern, and repeating a pattern over a grid. Each builds its result
 * once, in Continue, from copies or clones, so that the sources stay whole for Undo. Undo and Redo
 * then only swap finished patterns in and out of the pattern list. The flag m_bUndone says which
 * side the list holds, and the destructors delete the other side, so it must change together with
 * the list.
 */
#include "model/combinetasks.h"

#include <cmath>
#include <memory>

#include "entities/dynentity.h"
#include "entities/edart.h"
#include "entities/eline.h"
#include "entities/entity.h"
#include "entities/entitylist.h"
#include "entities/epoly.h"
#include "entities/notch.h"
#include "entities/seam.h"
#include "geometry/angle.h"
#include "geometry/point2d.h"
#include "geometry/tfm2d.h"
#include "model/copy.h"
#include "model/epattern.h"
#include "model/project.h"
#include "model/table.h"
#include "model/viewbase.h"
#include "platform/document.h"

namespace {

// Passed to GetNodes as value and mask, to pick elements of one type out of a list.
constexpr unsigned kTypeMask = 0x000F;
constexpr unsigned kTypeLine = 3;
constexpr unsigned kTypePoly = 5;
constexpr unsigned kSeamBit = 0x200;
// Element move flag: the whole element, whatever its hit code.
constexpr unsigned kMoveWhole = 0x100;

// A turn counts as a corner when it differs this much from each of the last three
// directions; gentle curves of small steps never do.
constexpr double kCornerDegrees = 44.5;
// Points closer than this are one point of an edge polyline.
constexpr double kWeedTol = 0.00001;
// Seam corner connectors shorter than this are left out.
constexpr double kMinConnector = 0.00001;

bool HasCopies(const EPattern& p) {
  // Either sign is enough: a count of copies made, or copies still in the list.
  return p.GetCopiesMade() > 0 || !p.GetCopyList().IsEmpty();
}

// Merging: the rotation goes into the elements, so that further patterns can be laid
// in beside them.
void BakeRotation(EPattern& m) {
  tfm2d t;
  t.SetRTS(m.GetRotation(), 0.0, 0.0, 1.0, 1.0);
  m.GetEntList().XForm(t, 1, 0);
  // The elements now carry the turn themselves; with the old angle left in place it would count
  // twice.
  m.SetRotation(angle(0.0));
}

// Merging: w's elements, turned and placed relative to m, join m's.
void MergeIn(EPattern& m, const EPattern& w) {
  // With m at (10, 5) and w at (14, 8) the elements of w shift by (4, 3) after their own turn.
  // This holds only once m's rotation has been baked, since the shift is not turned back into a
  // rotated m.
  const point2d delta = w.GetPosition() - m.GetPosition();
  tfm2d t;
  t.SetRTS(w.GetRotation(), delta.x, delta.y, 1.0, 1.0);
  // The work is done on a clone, so w keeps its elements for Undo. The clone's elements then pass
  // to m one by one, which leaves an empty list to be destroyed.
  std::unique_ptr<CEntityList> clone(w.GetEntList().Clone());
  clone->XForm(t, 1, 0);
  m.ClearRndTrp(nullptr);
  while (!clone->IsEmpty()) m.GetEntList().AddTail(clone->RemoveHead());
}

// Merging: centred on its origin where it stood, a box perimeter, no copies.
void FinishMerge(EPattern& m, bool fused) {
  m.SetPosition(m.GetPosition() - m.CenterPat());
  if (fused) m.SetFlag6(true);
  m.UpdateSeamClosures();
  m.MakePerimBox();
  if (fused) m.UpdateSeamClosures();
  m.SetCopiesMade(0);
  m.GetCopyList().RemoveAll();
}

// The copy's flips, as the copy applies them to its placed elements: after the
// rotation, about the lines through its position (here the clone's origin).
void ApplyFlips(EPattern& clone, const Copy& c) {
  // Without a flip the rotation stays in the pattern, and the merge applies it later. With one it
  // must be baked first, because turning and then mirroring gives another result than mirroring
  // and then turning.
  if (!c.GetHFlip() && !c.GetVFlip()) return;
  BakeRotation(clone);
  CEntityList& list = clone.GetEntList();
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    entity* e = list.GetNextEntity(pos);
    if (!e) continue;
    if (c.GetHFlip()) e->HFlip(0.0, 0);
    if (c.GetVFlip()) e->VFlip(point2d(0.0, 0.0), 0);
  }
}

void InvalidateFirstView(CDocument* doc) {
  if (!doc) return;
  // Only the first view is redrawn. The two view classes share no host access here, so each is
  // tried in turn, and a view of another kind is left alone.
  POSITION pos = doc->GetFirstViewPosition();
  if (!pos) return;
  CView* view = doc->GetNextView(pos);
  if (auto* pv = dynamic_cast<CProjectView*>(view))
    pv->GetHost().Invalidate(TRUE);
  else if (auto* ev = dynamic_cast<CPatternView*>(view))
    ev->GetHost().Invalidate(TRUE);
}

double Direction(const point2d& a, const point2d& b) { return angle(b - a, 0).GetDegrees(); }

double TurnBetween(double d, double h) {
  // Directions wrap at 360: for 350 and 10 the difference is 340, which becomes -20 and then 20.
  double diff = std::fabs(d - h);
  if (diff > 180.0) diff -= 360.0;
  return std::fabs(diff);
}

// The first vertex where the polyline turns a corner, or -1.
int FindCorner(const CPoly& v) {
  if (v.GetSize() < 2) return -1;
  double h[3];
  // All three start as the first direction, so vertex 0 is never reported and a split always
  // leaves a segment before the corner. Segments heading 0, 0 and 90 degrees give vertex 2;
  // headings of 0, 30, 60 and 90 give -1, as each step turns only 30 from the one before.
  h[0] = h[1] = h[2] = Direction(v[0], v[1]);
  for (int a = 0; a + 1 < v.GetSize(); ++a) {
    const double d = Direction(v[a], v[a + 1]);
    if (TurnBetween(d, h[0]) >= kCornerDegrees && TurnBetween(d, h[1]) >= kCornerDegrees &&
        TurnBetween(d, h[2]) >= kCornerDegrees)
      return a;
    h[2] = h[1];
    h[1] = h[0];
    h[0] = d;
  }
  return -1;
}

EPoly* AsPoly(entity* e) {
  // Type code and class must both fit before the cast; a null element gives null.
  if (!e || e->GetEntType() != kTypePoly || !e->IsKindOf(RUNTIME_CLASS(EPoly))) return nullptr;
  return static_cast<EPoly*>(e);
}

// The box of the array pattern's own elements and the edge a segment lies on.
enum class Side { None, Left, Right, Bottom, Top };

struct Box {
  double minX, minY, maxX, maxY;

  Side EdgeOf(const point2d& s, const point2d& e, double tol) const {
    // The comparison is strict, so a tolerance of 0 finds no edge at all. Both ends must lie near
    // the same side: with minX 0 and tolerance 0.1, a segment from (0.05, 2) to (0, 7) is on the
    // left. A tiny segment in a corner counts for the first side tested.
    auto near = [tol](double a, double b) { return std::fabs(a - b) < tol; };
    if (near(s.x, minX) && near(e.x, minX)) return Side::Left;
    if (near(s.x, maxX) && near(e.x, maxX)) return Side::Right;
    if (near(s.y, minY) && near(e.y, minY)) return Side::Bottom;
    if (near(s.y, maxY) && near(e.y, maxY)) return Side::Top;
    return Side::None;
  }
};

ENotch* AsNotch(CDynamicEntity* d) { return dynamic_cast<ENotch*>(d); }

// A clone of the notch on owner, at a new distance.
void AttachNotchClone(const ENotch& n, ELine& owner, double distance) {
  auto* c = static_cast<ENotch*>(n.Clone(&owner));
  if (!c) return;
  // The distance is set before Update, which would otherwise work with the distance copied from n.
  c->SetDistance(distance);
  owner.GetDynEntList().AddTail(c);
  c->Update(&owner);
}

// Every notch of from, repeated count times along to, each time one step further.
void RepeatNotches(ELine& from, ELine& to, int count, double step) {
  // The clones go to another line's list, so the list walked here does not grow. Dynamic elements
  // that are not notches are passed over.
  CDynamicEntityList& notches = from.GetDynEntList();
  for (int k = 0; k <= count; ++k) {
    for (POSITION pos = notches.GetHeadPosition(); pos;) {
      ENotch* n = AsNotch(notches.GetNextElement(pos));
      if (n) AttachNotchClone(*n, to, n->GetDistance() + k * step);
    }
  }
}

void RemoveNotches(ELine& l, bool internal) {
  CDynamicEntityList& list = l.GetDynEntList();
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    // The node is remembered before the walk moves on, so removing it does not disturb pos. The
    // list gives up only its node; the notch is deleted here.
    const POSITION at = pos;
    ENotch* n = AsNotch(list.GetNextElement(pos));
    if (!n || n->IsInternal() != internal) continue;
    list.RemoveAt(at);
    delete n;
  }
}

}  // namespace

// TPCombine.

TPCombine::TPCombine(ColorDC* dc, PatternList* source, MaterialList* materials, UINT mode)
    : PatTask(dc, source, mode, nullptr), m_pMaterials(materials) {
  AddSelectedToWorkList();
}

TPCombine::~TPCombine() {
  // After Undo the source list holds the originals again and the combined pattern is the task's to
  // delete. Otherwise the list holds the combined pattern and the originals are the task's.
  if (m_bUndone)
    delete m_pCombined;
  else
    m_Merged.DestroyAll();
}

bool TPCombine::Confirm() {
  if (m_WorkList.GetCount() < 2) return false;
  // A pattern with copies would leave them behind when the task deletes it.
  for (POSITION pos = m_WorkList.GetHeadPosition(); pos;)
    if (const EPattern* p = m_WorkList.GetNextPattern(pos); p && HasCopies(*p)) return false;
  return true;
}

bool TPCombine::Continue(UINT /*flags*/, CPoint& /*point*/) {
  // A second call finds m_pCombined set and changes nothing.
  if (m_pCombined || m_WorkList.IsEmpty() || !m_pSourceList) return true;
  m_bUndone = false;
  POSITION wp = m_WorkList.GetHeadPosition();
  EPattern* first = m_WorkList.GetNextPattern(wp);
  auto* m = new EPattern(*first);
  // The copy takes over the node of the first pattern and so keeps its place in the list. A first
  // pattern that is not listed has its copy appended instead.
  m_Pos = m_pSourceList->Find(first);
  if (m_Pos)
    m_pSourceList->SetAt(m_Pos, m);
  else
    m_Pos = m_pSourceList->AddTail(m);
  m_pCombined = m;
  for (POSITION pos = m_WorkList.GetHeadPosition(); pos;) m_Merged.AddTail(m_WorkList.GetNextPattern(pos));

  // This must come before the first MergeIn, which places the others relative to an unrotated m.
  BakeRotation(*m);
  while (wp) {
    EPattern* w = m_WorkList.GetNextPattern(wp);
    // Only the node goes; the pattern itself lives on in m_Merged for Undo.
    if (POSITION at = m_pSourceList->Find(w)) m_pSourceList->RemoveAt(at);
    MergeIn(*m, *w);
  }
  FinishMerge(*m, false);
  return true;
}

void TPCombine::Undo(CDocument* /*doc*/) {
  if (m_pCombined && !m_Merged.IsEmpty() && m_pSourceList) {
    // The first original takes the combined pattern's place and the others go to the end. From A,
    // B, C, D, merging A and C gives M, B, D, and undoing that gives A, B, D, C.
    POSITION mp = m_Merged.GetHeadPosition();
    EPattern* first = m_Merged.GetNextPattern(mp);
    // The node is looked up again: a later task may have moved the pattern.
    m_Pos = m_pSourceList->Find(m_pCombined);
    if (m_Pos)
      m_pSourceList->SetAt(m_Pos, first);
    else
      m_Pos = m_pSourceList->AddTail(first);
    while (mp) m_pSourceList->AddTail(m_Merged.GetNextPattern(mp));
  }
  m_bUndone = true;
}

void TPCombine::Redo(CDocument* /*doc*/) {
  if (m_pCombined && !m_Merged.IsEmpty() && m_pSourceList) {
    POSITION mp = m_Merged.GetHeadPosition();
    EPattern* first = m_Merged.GetNextPattern(mp);
    // The reverse of Undo: the combined pattern takes the node of the first original, and the
    // others are looked up by pointer, wherever they now stand.
    m_Pos = m_pSourceList->Find(first);
    if (m_Pos)
      m_pSourceList->SetAt(m_Pos, m_pCombined);
    else
      m_Pos = m_pSourceList->AddTail(m_pCombined);
    while (mp)
      if (POSITION at = m_pSourceList->Find(m_Merged.GetNextPattern(mp))) m_pSourceList->RemoveAt(at);
  }
  m_bUndone = false;
}

// TPBlockFuse.

TPBlockFuse::TPBlockFuse(ColorDC* dc, CProject* project)
    : PatTask(dc, project ? &project->m_Patterns : nullptr, 0, nullptr), m_pProject(project) {}

TPBlockFuse::~TPBlockFuse() {
  // The work list holds clones made by InitTask, which are the task's own whether or not it was
  // undone. The fused pattern is the task's only while it is out of the project.
  m_WorkList.DestroyAll();
  if (m_bUndone) delete m_pFused;
}

void TPBlockFuse::InitTask() {
  // Clones of an earlier call are the task's own.
  m_WorkList.DestroyAll();
  CTable* table = m_pProject ? m_pProject->GetCurTable() : nullptr;
  if (!table) return;
  CObList selected;
  table->GetSelectedCopies(&selected);
  if (selected.IsEmpty()) return;
  // Positions are taken relative to the first selected copy: copies at (100, 40) and (130, 40)
  // give clones at (0, 0) and (30, 0).
  const point2d origin = static_cast<Copy*>(selected.GetHead())->GetPosition();
  for (POSITION pos = selected.GetHeadPosition(); pos;) {
    const Copy* c = static_cast<const Copy*>(selected.GetNext(pos));
    if (!c || !c->GetPattern()) continue;
    EPattern* clone = c->GetPattern()->Clone();
    // The rotation must be set before ApplyFlips, which bakes it into the elements ahead of a
    // flip.
    clone->SetRotation(c->GetRotation());
    clone->GetCopyList().RemoveAll();
    clone->SetPosition(c->GetPosition() - origin);
    ApplyFlips(*clone, *c);
    // Adding at the head turns the order round, so the copy selected last becomes the one the
    // others are merged into.
    m_WorkList.AddHead(clone);
  }
}

bool TPBlockFuse::InitializePattern(EPattern* pattern) {
  if (!pattern) return false;
  // Leaves the pattern as a new one stands: one copy wanted, none made, none listed, not selected.
  pattern->SetCopiesMade(0);
  pattern->SetCopiesRequired(1);
  pattern->GetCopyList().RemoveAll();
  pattern->SetSelected(false);
  return true;
}

bool TPBlockFuse::Continue(UINT /*flags*/, CPoint& /*point*/) {
  // The result is false on every path, so it does not tell whether a pattern was made; m_pFused
  // does.
  if (m_pFused || m_WorkList.IsEmpty() || !m_pProject) return false;
  m_bUndone = false;
  POSITION wp = m_WorkList.GetHeadPosition();
  // The base is a copy of the first clone, not the clone itself, because End destroys the whole
  // work list.
  auto* m = new EPattern(*m_WorkList.GetNextPattern(wp));
  m_pProject->m_Patterns.AddTail(m);
  m_pFused = m;
  BakeRotation(*m);
  while (wp) MergeIn(*m, *m_WorkList.GetNextPattern(wp));
  FinishMerge(*m, true);
  return false;
}

bool TPBlockFuse::End() {
  // Undo and Redo need only m_pFused, so the clones can go as soon as the task is finished.
  m_WorkList.DestroyAll();
  return true;
}

void TPBlockFuse::Undo(CDocument* doc) {
  m_bUndone = true;
  // The table's own patterns were only cloned, so taking the fused one off the list is all there
  // is to undo.
  if (m_pFused && m_pProject)
    if (POSITION at = m_pProject->m_Patterns.Find(m_pFused)) m_pProject->m_Patterns.RemoveAt(at);
  InvalidateFirstView(doc);
}

void TPBlockFuse::Redo(CDocument* doc) {
  // Must follow an Undo: the pattern is appended without a search, and a second call would list it
  // twice.
  if (m_pFused && m_pProject) m_pProject->m_Patterns.AddTail(m_pFused);
  InvalidateFirstView(doc);
  m_bUndone = false;
}

// CArrayPatternTask.

CArrayPatternTask::CArrayPatternTask(ColorDC* dc, PatternList* source, EPattern* pattern,
                                     int columns, int rows, double columnWidth,
                                     double rowHeight, double tolerance, UINT mode)
    : PatTask(dc, source, mode, nullptr),
      m_pPattern(pattern),
      m_dRowHeight(rowHeight),
      m_dColumnWidth(columnWidth),
      m_nColumns(columns),
      m_nRows(rows),
      m_dTolerance(tolerance) {
  if (pattern) {
    pattern->SetSelected(false);
    m_WorkList.AddTail(pattern);
  }
}

CArrayPatternTask* CArrayPatternTask::FromGrid(ColorDC* dc, PatternList* source, EPattern* pattern,
                                               UINT mode, const ArrayGridSource& grid) {
  if (!pattern || !grid) return nullptr;
  ArrayGridValues values;
  // The size of the pattern's box is offered as the cell size: elements from (2, 1) to (12, 6)
  // give a width of 10 and a height of 5. The callback may change the values, and no task is made
  // when it returns false.
  point2d min(0.0, 0.0), max(0.0, 0.0);
  pattern->GetEntList().MinMaxPts(min, max, false);
  values.columnWidth = max.x - min.x;
  values.rowHeight = max.y - min.y;
  if (!grid(pattern->GetEntList(), values)) return nullptr;
  return new CArrayPatternTask(dc, source, pattern, values.columns, values.rows,
                               values.columnWidth, values.rowHeight, values.tolerance, mode);
}

CArrayPatternTask::~CArrayPatternTask() {
  // Whichever pattern is out of the source list belongs to the task: the array after Undo, the
  // original while the array stands in its place.
  if (m_bUndone)
    m_Created.DestroyAll();
  else
    delete m_pPattern;
}

bool CArrayPatternTask::Confirm() {
  // A grid without a cell would give lines of no length.
  if (m_nColumns < 1 || m_nRows < 1) return false;
  return m_pPattern && m_pSourceList && m_pSourceList->Find(m_pPattern);
}

bool CArrayPatternTask::Continue(UINT /*flags*/, CPoint& /*point*/) {
  if (!m_Created.IsEmpty() || !m_pPattern || !m_pSourceList) return false;
  const POSITION sourcePos = m_pSourceList->Find(m_pPattern);
  if (!sourcePos) return false;
  m_bUndone = false;

  auto* a = new EPattern(*m_pPattern);
  // A polyline that runs round a corner is split there first. The edge removal below drops the end
  // points of segments, and this way it can use up an edge polyline without pulling its neighbour
  // out of shape.
  BreakCorners(a);
  SeamsToEntities(a);
  a->UpdateSeamClosures();
  m_pSourceList->SetAt(sourcePos, a);

  CEntityList& list = a->GetEntList();
  point2d lo(0.0, 0.0), hi(0.0, 0.0);
  // The box is measured after the seams have become elements, so it reaches out to the seam
  // outlines.
  list.MinMaxPts(lo, hi, false);
  const Box box{lo.x, lo.y, hi.x, hi.y};
  // Collect the edge notches, not in any list.
  auto leftLine = std::make_unique<ELine>(point2d(box.minX, box.minY), point2d(box.minX, box.maxY));
  // Two collectors serve four sides, because neighbouring cells share a line: top and bottom
  // notches gather here, left and right ones on leftLine.
  auto topLine = std::make_unique<ELine>(point2d(box.minX, box.maxY), point2d(box.maxX, box.maxY));

  // Edge segments of the polylines go; their notches move to the collectors.
  int removed = 0;
  CPtrArray polys;
  list.GetNodes(polys, kTypePoly, kTypeMask);
  // The positions were gathered beforehand, so removing a used-up polyline does not upset the
  // walk.
  for (int i = polys.GetSize(); i-- > 0;) {
    const POSITION pos = static_cast<POSITION>(polys[i]);
    EPoly* p = AsPoly(list.GetEntityAt(pos));
    if (!p) continue;
    // Points that coincide go before the length is taken, and Invalidate keeps an older result
    // from being used for it.
    p->GetCPoly().WeedPoints(kWeedTol);
    p->Invalidate();
    const double length = p->GetLength();
    // The full length is kept while points are removed, since notch distances refer to the whole
    // polyline.
    double rest = length;
    for (int v = p->GetUpperBound(); v >= 1; --v) {
      const point2d s = p->GetAt(v - 1), e = p->GetAt(v);
      const double seg = s.DistanceTo(e);
      rest -= seg;  // now the length from the start to s
      const Side side = box.EdgeOf(s, e, m_dTolerance);
      if (side == Side::None) continue;
      CDynamicEntityList& notches = p->GetDynEntList();
      for (POSITION np = notches.GetHeadPosition(); np;) {
        ENotch* n = AsNotch(notches.GetNextElement(np));
        if (!n) continue;
        // The place of the notch within this segment. On points at 0, 4 and 10 a notch at 7 lies 3
        // into the second segment, where rest is 4; in the first it would be 7 of 4 and is
        // skipped.
        const double d = (n->IsFromEnd() ? length - n->GetDistance() : n->GetDistance()) - rest;
        if (d < 0.0 || d > seg) continue;
        ELine& owner = (side == Side::Top || side == Side::Bottom) ? *topLine : *leftLine;
        auto* c = static_cast<ENotch*>(n->Clone(&owner));
        if (!c) continue;
        // The sums take the outline as running counterclockwise: bottom to the right, right side
        // up, top to the left, left side down. On a top reaching maxX 10, a segment starting at x
        // 8 with the notch 3 along it gives 3 + 10 - 8 = 5 from the end. Top and left notches
        // change between internal and not, because the shared line sees them from the other side.
        switch (side) {
          case Side::Top:
            c->SetDistance(d + box.maxX - s.x);
            c->SetFromEnd(true);
            c->SetInternal(!n->IsInternal());
            break;
          case Side::Bottom:
            c->SetDistance(d + s.x - box.minX);
            c->SetFromEnd(false);
            break;
          case Side::Left:
            c->SetDistance(d + box.maxY - s.y);
            c->SetFromEnd(true);
            c->SetInternal(!n->IsInternal());
            break;
          case Side::Right:
            c->SetDistance(d + s.y - box.minY);
            c->SetFromEnd(false);
            break;
          case Side::None:
            break;
        }
        owner.GetDynEntList().AddTail(c);
        c->Update(&owner);
      }
      // Dropping the end point removes the segment. Three points along the bottom lose point 2,
      // then point 1; the single point left has no length, and the polyline is deleted below.
      p->RemoveAt(v, 1);
      ++removed;
    }
    if (p->GetSize() <= 1) {
      list.RemoveAt(pos);
      delete p;
    }
  }

  // Few polyline edges: the piece's edges are lines.
  if (removed <= 3) {
    // A rectangle drawn in polylines loses at least four segments, so a smaller count leads here.
    CPtrArray lines;
    list.GetNodes(lines, kTypeLine, kTypeMask);
    for (int i = lines.GetSize(); i-- > 0;) {
      const POSITION pos = static_cast<POSITION>(lines[i]);
      entity* l = list.GetEntityAt(pos);
      if (!l || box.EdgeOf(l->GetStartPt(), l->GetEndPt(), m_dTolerance) == Side::None) continue;
      list.RemoveAt(pos);
      delete l;
    }
  }

  // The cells.
  CEntityList cells;
  for (int j = 0; j < m_nRows; ++j) {
    for (int i = 0; i < m_nColumns; ++i) {
      // The original elements already fill the first cell.
      if (i == 0 && j == 0) continue;
      // With cells 10 wide and 5 high, column 2 of row 1 moves by (20, 5). The clones wait in a
      // list of their own, or this walk would meet them and clone them again.
      point2d offset(i * m_dColumnWidth, j * m_dRowHeight);
      for (POSITION pos = list.GetHeadPosition(); pos;) {
        const entity* e = list.GetNextEntity(pos);
        if (!e) continue;
        entity* c = e->Clone();
        c->SetRoundTrip(false);
        c->SetAlign(0);
        // Each element gets its own copy of the offset, so whatever Move does to the point cannot
        // reach the next one.
        point2d d = offset;
        c->Move(d, kMoveWhole);
        cells.AddHead(c);
      }
    }
  }
  while (!cells.IsEmpty()) list.AddTail(cells.RemoveHead());

  const double w = box.maxX - box.minX, h = box.maxY - box.minY;

  // The horizontal grid lines, the last one the top of the grid.
  auto* bottom = new ELine(point2d(box.minX, box.minY),
                           point2d((m_nColumns - 1) * w + box.maxX, box.minY));
  bottom->SetPlotType(1, false);
  list.AddHead(bottom);
  // The notches must be on the line before the loop below, since each further line is a clone of
  // the one before and takes them along.
  RepeatNotches(*topLine, *bottom, m_nColumns, w);
  ELine* top = bottom;
  // One line more than there are rows: 2 rows give the bottom line and two clones, each a box
  // height above the last.
  for (int r = 0; r < m_nRows; ++r) {
    auto* next = static_cast<ELine*>(top->Clone());
    point2d d(0.0, h);
    next->Move(d, kMoveWhole);
    list.AddHead(next);
    top = next;
  }

  // The vertical grid lines, the last one the right side of the grid.
  auto* left = new ELine(point2d(box.minX, box.minY),
                         point2d(box.minX, (m_nRows - 1) * h + box.maxY));
  left->SetPlotType(1, false);
  list.AddHead(left);
  // As for the horizontal lines: notches first, then the clones that carry them across.
  RepeatNotches(*leftLine, *left, m_nRows, h);
  ELine* right = left;
  for (int c = 0; c < m_nColumns; ++c) {
    auto* next = static_cast<ELine*>(right->Clone());
    point2d d(w, 0.0);
    next->Move(d, kMoveWhole);
    list.AddHead(next);
    right = next;
  }

  // The outer lines keep only the notches that point into the array.
  RemoveNotches(*top, true);
  // This has to wait until the inner lines exist. Left and bottom are the lines the others were
  // cloned from, and notches taken off them earlier would be missing throughout the grid.
  RemoveNotches(*left, true);
  RemoveNotches(*bottom, false);
  RemoveNotches(*right, false);

  a->SetClosed(false);
  a->SetSeamsClosed(false);
  a->SetFlag5(false);
  a->SetFlag6(false);
  a->CenterPat();
  // The array's centre goes to the original's position; unlike in a merge, the shift made by
  // centring is not taken back.
  a->SetPosition(m_pPattern->GetPosition());
  a->MakePerimBox();
  m_Created.AddTail(a);

  // The copies move over to the array now that it is complete; Undo hands them back the same way.
  EPattern::TransferCopies(m_pPattern, a);
  return false;
}

void CArrayPatternTask::Undo(CDocument* /*doc*/) {
  m_bUndone = true;
  EPattern* a = GetArrayPattern();
  if (!a || !m_pSourceList || !m_pPattern) return;
  m_pPattern->SetSelected(false);
  // Pattern and copies change hands only when the array is still listed, and the original returns
  // to that same node.
  if (POSITION at = m_pSourceList->Find(a)) {
    m_pSourceList->SetAt(at, m_pPattern);
    EPattern::TransferCopies(a, m_pPattern);
  }
}

void CArrayPatternTask::Redo(CDocument* /*doc*/) {
  m_bUndone = false;
  EPattern* a = GetArrayPattern();
  if (!a || !m_pSourceList || !m_pPattern) return;
  a->SetSelected(false);
  if (POSITION at = m_pSourceList->Find(m_pPattern)) {
    m_pSourceList->SetAt(at, a);
    EPattern::TransferCopies(m_pPattern, a);
  }
}

void CArrayPatternTask::BreakCorners(EPattern* pattern) {
  if (!pattern) return;
  CEntityList& list = pattern->GetEntList();
  POSITION pos = list.GetHeadPosition();
  while (pos && !AsPoly(list.GetEntityAt(pos))) list.GetNext(pos);
  // A split puts the second part right after pos, so the next step examines it. A polyline heading
  // 0, 90 and 180 degrees is split at its vertex 1, the rest again at its own vertex 1, which
  // leaves three pieces.
  while (pos) {
    entity* e = list.GetEntityAt(pos);
    pattern->SetCurEnt(e);
    if (EPoly* p = AsPoly(e)) {
      const int corner = FindCorner(p->GetCPoly());
      if (corner >= 0) {
        // The hit code carries the corner to BreakPoly, which splits there.
        p->SetHitCode(corner);
        if (BreakPoly(pattern, pos) == 0) return;
        // The first part holds no further corner; the walk goes on with the second.
      }
    }
    list.GetNext(pos);
  }
}

int CArrayPatternTask::BreakPoly(EPattern* pattern, POSITION pos) {
  if (!pattern || !pos) return 0;
  CEntityList& list = pattern->GetEntList();
  EPoly* p = AsPoly(list.GetEntityAt(pos));
  if (!p) return 0;
  const int code = p->GetHitCode();
  if (code < 0) return 0;
  // Split may give no second part; nothing is inserted then, but 1 is still returned and the walk
  // goes on.
  if (entity* second = p->Split(code)) list.InsertAfter(pos, second);
  return 1;
}

void CArrayPatternTask::SeamsToEntities(EPattern* pattern) {
  if (!pattern) return;
  CEntityList& list = pattern->GetEntList();
  CPtrArray nodes;
  // Gathered before anything is added, so the lines and outlines appended below are not taken for
  // seamed elements themselves.
  list.GetNodes(nodes, kSeamBit, kSeamBit);

  // The corner connectors between neighbouring outlines.
  CPtrArray group;
  int closed = 0;
  for (int i = 0; i < nodes.GetSize();) {
    // The returned index is where the next group starts. The connectors come before the outlines
    // because they read the seams that the second loop destroys.
    i = list.GetNextSeamGroup(nodes, i, group, closed);
    for (int k = 1; k < group.GetSize(); ++k) {
      entity* q = list.GetEntityAt(static_cast<POSITION>(group[k - 1]));
      entity* r = list.GetEntityAt(static_cast<POSITION>(group[k]));
      if (!q || !r || !q->HasSeam() || !q->GetSeam() || q->IsClosed() || !r->HasSeam() ||
          !r->GetSeam())
        continue;
      if (!q->GetSeam()->GetConnects() || !r->GetSeam()->GetMet()) continue;
      // The gap runs from the end of one seam to the start of the next; a line bridges it only
      // when the two do not already touch.
      const point2d a = q->GetSeam()->EndPt(), b = r->GetSeam()->StartPt();
      if (a.DistanceTo(b) <= kMinConnector) continue;
      auto* l = new ELine(a, b);
      l->SetPlotType(1, false);
      list.AddTail(l);
    }
  }

  // The outlines themselves.
  for (int i = 0; i < nodes.GetSize(); ++i) {
    entity* e = list.GetEntityAt(static_cast<POSITION>(nodes[i]));
    if (!e || !e->HasSeam()) continue;
    CEntityList collected;
    entity* outline = e->GetSeamEntities(collected);
    if (!outline) {
      collected.DestroyAll();
      continue;
    }
    // A dart hands its first piece back out of the list; it belongs with the others.
    if (!collected.Find(outline)) collected.AddHead(outline);
    if (e->GetEntType() == EDart::TYPE_DART) {
      // The dart keeps its seam; its pieces go to the loop or after the rest.
      while (!collected.IsEmpty()) {
        entity* c = collected.RemoveHead();
        if (!c) continue;
        if (c->IsRoundTrip())
          list.AddHead(c);
        else
          list.AddTail(c);
      }
      continue;
    }
    // The notches and other dynamic elements follow the outline, which is the outer edge from now
    // on. They must move before the seam is destroyed.
    e->GetDynEntList().MoveToSeam(outline);
    const bool loop = e->IsRoundTrip();
    // The outline takes over the loop: its pieces go to the head of the list, and the element
    // itself is no longer part of the round trip.
    if (loop) e->SetRoundTrip(false);
    while (!collected.IsEmpty()) {
      entity* c = collected.RemoveHead();
      if (!c) continue;
      if (loop)
        list.AddHead(c);
      else
        list.AddTail(c);
    }
    // Last, once the pieces are in the list and nothing reads the seam any more.
    e->DestroySeam();
  }
}
