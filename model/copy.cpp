/*
 * Places copies of patterns on a table, draws and hit-tests them, and stores them in archives. A
 * copy's position, rotation, flips and pattern are its source data; UpdateData derives the placed
 * entities, the box and the outline from them, and drawing and clicking work on those results. A
 * change to the source data therefore has to be followed by UpdateData, as in Move, Rotate and
 * XForm. The link to a pattern runs both ways, since the pattern also lists its copies, so
 * construction, assignment, loading and destruction all edit that list. The list class adds
 * bounds, two orderings and loading that can skip a record.
 */
#include "model/copy.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "entities/entitylist.h"
#include "geometry/colordc.h"
#include "geometry/tfm2d.h"
#include "model/copyoverlap.h"
#include "model/epattern.h"
#include "model/patternlist.h"
#include "platform/archive.h"
#include "platform/wnd.h"

IMPLEMENT_SERIAL(Copy, CObject, 1)
IMPLEMENT_DYNAMIC(CCopyList, CObList)

namespace {

// Smallest record a copy can have: index, empty polygon, group, flips, position,
// rotation.
constexpr std::uint64_t kMinCopyRecord = 4 + 2 + 4 + 4 + 4 + 16 + 24;

double PatternRadius(const Copy* c) { return c->GetPattern() ? c->GetPattern()->GetRadius() : 0.0; }

}  // namespace

// Construction

Copy::Copy(point2d const& position, angle const& rotation, EPattern* pattern, bool)
    : m_Position(position), m_pPattern(pattern), m_Rotation(rotation) {
  // Joins the pattern's own list, which the destructor leaves again.
  if (m_pPattern) {
    m_pPattern->IncCopiesMade();
    m_pPattern->GetCopyList().AddTail(this);
  }
}

// The clone points at the same pattern but does not join its list, because it has no pattern yet
// when the assignment runs. Its outline is not carried over either, so the first Show rebuilds the
// placed data.
Copy::Copy(Copy* source) {
  if (!source) return;
  *this = *source;
  // Has to follow the assignment, which destroys the placed entities of its target.
  if (source->m_pPlacedEnts) m_pPlacedEnts = source->m_pPlacedEnts->Clone();
  m_BoxMin = source->m_BoxMin;
  m_BoxMax = source->m_BoxMax;
}

Copy& Copy::operator=(const Copy& other) {
  if (this == &other) return *this;
  // A listed copy that changes pattern moves to the new pattern's list, so no pattern
  // is left listing a copy that is not its own.
  if (m_pPattern != other.m_pPattern && m_pPattern) {
    CCopyList& list = m_pPattern->GetCopyList();
    // A copy that was in no list stays in none.
    if (POSITION pos = list.Find(this)) {
      list.RemoveAt(pos);
      if (other.m_pPattern) other.m_pPattern->GetCopyList().AddTail(this);
    }
  }
  m_bSelected = other.m_bSelected;
  m_bHFlip = other.m_bHFlip;
  m_bVFlip = other.m_bVFlip;
  m_bOverlap = other.m_bOverlap;
  m_bOOB = other.m_bOOB;
  m_nGroup = other.m_nGroup;
  m_Position = other.m_Position;
  m_pPattern = other.m_pPattern;
  m_pTable = other.m_pTable;
  m_Rotation = other.m_Rotation;
  m_AuxPoly = other.m_AuxPoly;
  m_pColor = other.m_pColor;
  // The placed entities still show the old pattern and placement, so they go until the next
  // UpdateData.
  DestroyPlaced();
  return *this;
}

// Leaves the pattern's list so that no dangling pointer stays there. The pattern is used here, so
// it must still exist when its copies are deleted.
Copy::~Copy() {
  if (m_pPattern) {
    CCopyList& list = m_pPattern->GetCopyList();
    if (POSITION pos = list.Find(this)) list.RemoveAt(pos);
  }
  DestroyPlaced();
  m_pPattern = nullptr;
}

Copy* Copy::Clone() { return new Copy(this); }

void Copy::DestroyPlaced() {
  if (m_pPlacedEnts) {
    m_pPlacedEnts->DestroyAll();
    delete m_pPlacedEnts;
    m_pPlacedEnts = nullptr;
  }
  // Both pointers refer to entities inside the placed list and must not outlive it.
  m_pHAlignEnt = m_pVAlignEnt = nullptr;
}

// Starts with an inverted box, minimum above maximum, so that the first real point replaces both
// corners. This works for coordinates within 10000 of zero.
void Copy::ResetBox() {
  m_BoxMin = point2d(10000.0, 10000.0);
  m_BoxMax = point2d(-10000.0, -10000.0);
}

// Placement

CEntityList* Copy::MakePlacedSource() const {
  // The cut outline, with the notches and buttons carried onto the seam allowances
  // where they are cut.
  return m_pPattern->GetSeamlessList(true);
}

// Both flips are taken about the copy's position, so the geometry must already have been moved
// there.
void Copy::FlipPlaced(entity& e) const {
  if (m_bHFlip) e.HFlip(m_Position.y, 0);
  if (m_bVFlip) e.VFlip(m_Position, 0);
}

// Rebuilds everything from the pattern instead of adjusting the last result, so repeated moves and
// turns add no rounding error to the shape.
void Copy::UpdateData() {
  DestroyPlaced();
  if (!m_pPattern) return;
  tfm2d t(m_Rotation, m_Position.x, m_Position.y, 1.0, 1.0);
  m_pPattern->UpdateSeamClosures();
  m_pPlacedEnts = MakePlacedSource();
  if (!m_pPlacedEnts) return;

  // Turn and move come first, then the flips; mirroring before the turn would reverse the sense of
  // the angle.
  m_pPlacedEnts->XForm(t, 1, 0);
  for (POSITION pos = m_pPlacedEnts->GetHeadPosition(); pos;)
    if (entity* e = m_pPlacedEnts->GetNextEntity(pos)) FlipPlaced(*e);

  ResetBox();
  if (!m_pPlacedEnts->IsEmpty()) {
    point2d lo = m_BoxMin, hi = m_BoxMax;
    m_pPlacedEnts->MinMaxPts(lo, hi, false);
    m_BoxMin = point2d::Min(m_BoxMin, lo);
    m_BoxMax = point2d::Max(m_BoxMax, hi);
  }

  // The outline goes through the same transform and flips as the entities, so the fill and the
  // click test match what is drawn.
  m_Outline = EPoly(m_pPattern->GetPerim());
  m_Outline.XForm(t, 0x100);
  FlipPlaced(m_Outline);

  // Comes after the list is in its final place, since it compares placed end points and keeps
  // pointers into the list.
  AssignAlignEntities();
}

void Copy::Move(point2d const& offset) {
  m_Position += offset;
  UpdateData();
}

void Copy::Rotate(angle& a) {
  m_Rotation += a.rads;
  UpdateData();
}

// Only the position and the angle pass through the transform; the shape is then rebuilt from the
// pattern.
void Copy::XForm(tfm2d& tfm, unsigned) {
  tfm.P2P(m_Position, m_Position);
  angle mapped;
  tfm.A2A(m_Rotation, mapped);
  m_Rotation = mapped;
  UpdateData();
}

void Copy::MinMaxPts(point2d& min, point2d& max) const {
  if (m_BoxMax.x > 0.0 || !m_pPattern) {
    min = m_BoxMin;
    max = m_BoxMax;
    return;
  }
  m_pPattern->GetEntList().MinMaxPts(min, max, false);
}

// Keeps the first horizontal and the first vertical alignment entity in list order and ignores
// slanted ones. Ends at (2, 5) and (8, 5.0004) differ by 0.0004 in y, under the 0.001 limit, so
// that entity counts as horizontal.
void Copy::AssignAlignEntities() {
  m_pHAlignEnt = m_pVAlignEnt = nullptr;
  if (!m_pPlacedEnts) return;
  for (POSITION pos = m_pPlacedEnts->GetHeadPosition(); pos;) {
    entity* e = m_pPlacedEnts->GetNextEntity(pos);
    if (!e || e->GetAlign() == 0) continue;
    const point2d s = e->GetStartPt(), f = e->GetEndPt();
    if (std::fabs(s.y - f.y) < 0.001) {
      if (!m_pHAlignEnt) m_pHAlignEnt = e;
    } else if (std::fabs(s.x - f.x) < 0.001) {
      if (!m_pVAlignEnt) m_pVAlignEnt = e;
    }
  }
}

// Hit tests and checks

long Copy::ClickDist(CPoint point, tfm2d& tfm) {
  const point2d p = tfm.P2P(point);
  CPoly box;
  box.Add(point2d(m_BoxMax.x, m_BoxMin.y));
  box.Add(point2d(m_BoxMax.x, m_BoxMax.y));
  box.Add(point2d(m_BoxMin.x, m_BoxMax.y));
  box.Add(point2d(m_BoxMin.x, m_BoxMin.y));
  box.Add(point2d(m_BoxMax.x, m_BoxMin.y));
  // A click inside gives 0 for a selected copy and 1 for an unselected one, so where copies
  // overlap the selected one is nearer. Outside, the distance to the copy's position decides.
  if (box.PtInPoly(&p) && m_Outline.GetCPoly().PtInPoly(&p)) return m_bSelected ? 0 : 1;
  return tfm.D2D(m_Position.DistanceTo(p));
}

bool Copy::InRect(CRect const& rect, tfm2d const& tfm, unsigned flags) const {
  if (flags & 8) {
    // Wholly inside: the placed outline, where the copy lies on the table. The pattern's
    // own perimeter would answer alike for every copy of the pattern, wherever it lies.
    const CPoly* pts = &m_Outline.GetCPoly();
    // The outline is empty until UpdateData has run.
    if (pts->GetSize() == 0) {
      if (!m_pPattern) return false;
      pts = &m_pPattern->GetPerim();
    }
    // Testing the corners is enough: a rectangle is convex, so straight edges between inside
    // points stay inside.
    for (int i = 0; i < pts->GetSize(); ++i)
      if (!rect.PtInRect(tfm.P2P((*pts)[i]))) return false;
    return true;
  }
  return rect.PtInRect(tfm.P2P(m_Position));
}

// A quick test with circles about the two positions. Radii 3 and 4 at distance 7 do not count as
// near, because the comparison is strict.
bool Copy::InProximity(Copy const* other) const {
  if (!other) return false;
  return m_Position.DistanceTo(other->m_Position) < PatternRadius(this) + PatternRadius(other);
}

int Copy::CopyOverlaps(Copy* other, tfm2d&) {
  if (!other) return 0;
  return CopyShapesOverlap(CopyOverlapShape(*this), CopyOverlapShape(*other));
}

int Copy::ReCheckCopyOverlaps(Copy* other, tfm2d& tfm) { return CopyOverlaps(other, tfm); }

// Display

void Copy::Show(ColorDC& dc) {
  if (m_Outline.GetSize() == 0) UpdateData();
  tfm2d* t = dc.GetTfm();
  if (!t) return;
  CPointArray pts;
  t->P2P(m_Outline.GetCPoly(), pts);
  CRect rect;
  if (pts.GetSize() > 0) {
    CPoint lo = pts[0], hi = pts[0];
    pts.MinMaxPts(lo, hi);
    // One pixel is added on each side so that a flat outline still has an area: with every y at
    // 40, the rectangle runs from 39 to 41.
    rect = CRect(lo.x - 1, lo.y - 1, hi.x + 1, hi.y + 1);
  }

  // Outside fast mode nothing is drawn to erase; the area is invalidated and repainted later. Fast
  // mode skips this branch because its XOR drawing removes an outline when drawn a second time.
  if (!dc.GetFast() && dc.GetDrawMode() == ColorDC::MODE_ERASING) {
    const CPoint origin = dc.GetOrigin();
    rect.OffsetRect(origin.x, origin.y);
    UpdateBkgnd(dc, rect);
    return;
  }

  if (dc.GetFast()) {
    dc.SetROP2(R2_XORPEN);
    dc.SelectPen(ColorDC::PEN_FAST);
    dc.SetBkMode(TRANSPARENT);
    if (pts.GetSize() > 0 && dc.RectVisible(rect)) dc.Polyline(pts.GetData(), pts.GetSize());
    return;
  }

  dc.SetROP2(R2_COPYPEN);
  if (!m_bSelected && pts.GetSize() > 0 && m_pPattern && m_pPattern->GetCopyFillStyle() != 0 &&
      dc.RectVisible(rect)) {
    COLORREF colour;
    // Style 2 takes the copy's own colour, or white if it has none; other nonzero styles use the
    // pattern's fill colour.
    if (m_pPattern->GetCopyFillStyle() == 2)
      colour = m_pColor ? *m_pColor : RGB(255, 255, 255);
    else
      colour = m_pPattern->GetCopyFillColor();
    // A flipped copy is filled with a diagonal cross hatch.
    CPen pen(PS_SOLID, 1, colour);
    CBrush brush;
    if (m_bHFlip || m_bVFlip) brush.CreateHatchBrush(HS_DIAGCROSS, colour);
    else brush.CreateSolidBrush(colour);
    CPen* oldPen = dc.SelectObject(&pen);
    CBrush* oldBrush = dc.SelectObject(&brush);
    dc.Polygon(pts.GetData(), pts.GetSize());
    // The old brush and pen go back before the local ones are destroyed, since GDI objects must
    // not be deleted while selected.
    if (oldBrush) dc.SelectObject(oldBrush);
    if (oldPen) dc.SelectObject(oldPen);
  }
  if (m_bOverlap || m_bOOB) dc.SetColorOverride(4);
  dc.SetSelectedOverride(m_bSelected);
  if (m_pPlacedEnts) m_pPlacedEnts->ShowAll(dc, true);
  if (m_bSelected) {
    const CPoint q = t->P2P(m_Position);
    // Right and bottom are exclusive, so a position at 100 gives a handle over pixels 97 to 103.
    dc.ShowHandle(CRect(q.x - 3, q.y - 3, q.x + 4, q.y + 4));
  }
  // The overrides belong to the device context and would otherwise colour whatever is drawn next.
  dc.SetSelectedOverride(false);
  dc.SetColorOverride(ColorDC::NO_OVERRIDE);
}

void Copy::UpdateBkgnd(ColorDC&, CRect& rect) {
  // Without a window holding the mouse capture, nothing is invalidated.
  if (CWnd* wnd = CWnd::GetCapture()) wnd->InvalidateRect(&rect, TRUE);
}

void Copy::SelToggle(ColorDC& dc, bool select) {
  if (m_bSelected == select) return;
  // Erases while the old state is still set, because Show draws selected and unselected copies
  // differently.
  dc.Erasing();
  Show(dc);
  m_bSelected = select;
  dc.Painting();
  Show(dc);
}

// Archive

void Copy::Serialize(CArchive& ar, PatternList* patterns, bool byPointer) {
  // Reading must use the same byPointer value as writing, since the address and the index differ
  // in width and the fields after them would shift.
  if (ar.IsStoring()) {
    if (byPointer) {
      // Payloads inside the running program: the address at its full width.
      ar << static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(m_pPattern));
    } else {
      // A copy whose pattern the list does not hold could not be read back.
      const int index = patterns && m_pPattern ? patterns->PartNmbr(m_pPattern) : -1;
      if (index < 0 || index >= patterns->GetCount())
        ar.ThrowArchive(CArchiveException::badIndex, "a copy's pattern is not in the project");
      ar << index;
    }
    m_AuxPoly.Serialize(ar);
    ar << m_nGroup;
    ar << static_cast<int>(m_bHFlip ? 1 : 0);
    ar << static_cast<int>(m_bVFlip ? 1 : 0);
    ar << m_Position.x << m_Position.y;
    ar << m_Rotation.rads << m_Rotation.cosine << m_Rotation.sine;
    return;
  }

  int index = 0;
  unsigned long long address = 0;
  if (byPointer)
    ar >> address;
  else
    ar >> index;
  // The whole record is read before the pattern is looked up, so a copy dropped for
  // its pattern leaves the archive at the next record.
  CPoly aux;
  aux.Serialize(ar);
  int group = 0, hflip = 0, vflip = 0;
  point2d position;
  angle rotation;
  ar >> group >> hflip >> vflip;
  ar >> position.x >> position.y;
  ar >> rotation.rads >> rotation.cosine >> rotation.sine;

  EPattern* pattern = nullptr;
  if (byPointer) {
    for (POSITION pos = patterns ? patterns->GetHeadPosition() : nullptr; pos;) {
      EPattern* p = patterns->GetNextPattern(pos);
      // The stored address is only compared with patterns in the list, never followed, so one that
      // has since gone is simply not found.
      if (reinterpret_cast<std::uintptr_t>(p) == address) {
        pattern = p;
        break;
      }
    }
    // The cause "none" tells the list's loader to drop this copy and carry on; other causes end
    // the load.
    if (!pattern) ar.ThrowArchive(CArchiveException::none);
  } else {
    if (patterns) pattern = patterns->PartPtr(index < 0 ? 0 : index);
    // A copy without its pattern could be neither drawn nor recomputed.
    if (!pattern) ar.ThrowArchive(CArchiveException::badIndex, "a copy names a pattern that is not in the file");
  }

  // Members are set only once the pattern is known, so a failed read leaves the copy as it was.
  m_AuxPoly = aux;
  m_nGroup = group;
  m_bHFlip = hflip != 0;
  m_bVFlip = vflip != 0;
  m_Position = position;
  m_Rotation = rotation;
  if (m_pPattern != pattern) {
    if (m_pPattern) {
      CCopyList& old = m_pPattern->GetCopyList();
      if (POSITION pos = old.Find(this)) old.RemoveAt(pos);
    }
    m_pPattern = pattern;
    pattern->GetCopyList().AddTail(this);
  } else if (!pattern->GetCopyList().Find(this)) {
    // The pattern is unchanged but does not list this copy yet; the search prevents a second
    // entry.
    pattern->GetCopyList().AddTail(this);
  }
  pattern->IncCopiesMade();
}

// The list

void CCopyList::GetSelectedCopies(CObList* list) const {
  if (!list) return;
  // The result replaces the previous contents and holds the same copies, not clones.
  list->RemoveAll();
  for (POSITION pos = GetHeadPosition(); pos;) {
    Copy* c = GetNextCopy(pos);
    if (c->IsSelected()) list->AddTail(c);
  }
}

void CCopyList::MinMaxPts(point2d& min, point2d& max, int selectedOnly) const {
  // With no copy to measure, the box stays inverted, which a caller can recognise by min exceeding
  // max.
  min = point2d(10000.0, 10000.0);
  max = point2d(-10000.0, -10000.0);
  for (POSITION pos = GetHeadPosition(); pos;) {
    const Copy* c = GetNextCopy(pos);
    if (selectedOnly && !c->IsSelected()) continue;
    point2d lo, hi;
    c->MinMaxPts(lo, hi);
    for (const point2d& p : {lo, hi}) {
      min.x = std::min(min.x, p.x);
      min.y = std::min(min.y, p.y);
      max.x = std::max(max.x, p.x);
      max.y = std::max(max.y, p.y);
    }
  }
}

void CCopyList::ShowAll(ColorDC& dc) {
  // Runs from tail to head, so the head copy is drawn last and lies on top.
  for (POSITION pos = GetTailPosition(); pos;) GetPrevCopy(pos)->Show(dc);
}

void CCopyList::UpdateData() {
  for (POSITION pos = GetHeadPosition(); pos;) GetNextCopy(pos)->UpdateData();
}

void CCopyList::DestroyAll() {
  // Unlinked first: a copy's destructor edits its pattern's list, which may be this one.
  std::vector<Copy*> copies;
  copies.reserve(static_cast<size_t>(GetCount()));
  for (POSITION pos = GetHeadPosition(); pos;) copies.push_back(GetNextCopy(pos));
  RemoveAll();
  for (Copy* c : copies) delete c;
}

// Directions 0 and 1 sort by y, 2 and 3 by x; the even ones descend. Other values leave the order
// alone.
void CCopyList::Sort(int const& dir) {
  if (dir < 0 || dir > 3) return;
  auto key = [dir](const Copy* c) { return dir < 2 ? c->GetPosition().y : c->GetPosition().x; };
  const bool descending = dir == 0 || dir == 2;
  for (POSITION at = GetHeadPosition(); at;) {
    POSITION cur = at;
    GetNext(at);
    for (POSITION scan = at; scan;) {
      POSITION later = scan;
      GetNext(scan);
      const double k = key(GetCopyAt(later)), best = key(GetCopyAt(cur));
      if (descending ? k > best : k < best) {
        // Swaps the pointers held by the nodes, so both positions stay valid for the loops.
        // Ascending, 5, 2, 9 becomes 2, 5, 9 in the first pass.
        CObject* held = GetAt(cur);
        SetAt(cur, GetAt(later));
        SetAt(later, held);
      }
    }
  }
}

// Builds a greedy route from (0, -y0), each time taking the cheapest remaining copy and going on
// from there. Entries already in the array are ordered along with the new ones.
void CCopyList::SortByCopy(double y0, CCopyArray& array) const {
  if (IsEmpty()) return;
  for (POSITION pos = GetHeadPosition(); pos;) array.Add(GetNextCopy(pos));
  point2d current(0.0, -y0);
  const int n = array.GetSize();
  for (int i = 0; i + 1 < n; ++i) {
    auto cost = [&](int k) {
      const point2d& p = array[k]->GetPosition();
      // Adding x favours copies on the left. From (0, 0), a copy at (3, 4) costs 5 + 3 = 8 and one
      // at (0, 7) costs 7, so the farther one goes first.
      return current.DistanceTo(p) + p.x;
    };
    int best = i;
    double bestCost = cost(i);
    for (int k = i + 1; k < n; ++k) {
      const double c = cost(k);
      if (c < bestCost) {
        best = k;
        bestCost = c;
      }
    }
    std::swap(array[i], array[best]);
    current = array[i]->GetPosition();
  }
}

void CCopyList::Serialize(CArchive& ar, PatternList* patterns, bool byPointer) {
  if (ar.IsStoring()) {
    ar.WriteWordCount(static_cast<std::uint64_t>(GetCount()), "copies in a list");
    for (POSITION pos = GetHeadPosition(); pos;) GetNextCopy(pos)->Serialize(ar, patterns, byPointer);
    return;
  }
  WORD n = 0;
  ar >> n;
  // The smallest record is 58 bytes, so a count of 100 needs at least 5800 bytes. The pointer form
  // is longer, so the minimum holds for both.
  ar.CheckCount(n, kMinCopyRecord);
  for (int i = 0; i < n; ++i) {
    auto* c = new Copy;
    try {
      c->Serialize(ar, patterns, byPointer);
    } catch (CArchiveException& e) {
      delete c;
      // A dropped copy was read to the end of its record, so the next one starts at the right
      // place; the list then ends up shorter than the stored count.
      if (e.m_cause != CArchiveException::none) throw;
      continue;
    } catch (...) {
      delete c;
      throw;
    }
    AddTail(c);
  }
}
