/*
 * Keeps a row's settings and the hole elements built from them. MakeHole creates a hole of the
 * current style and PlaceButtons asks the owner where each one goes; Show runs this placement
 * before drawing. Changing a setting doesn't by itself add, remove or convert holes: that takes
 * PlaceButtons with rebuild set. The row destroys its holes unless GetButtons, CvtToLinesPolys or
 * MoveButtonHolesFrom has moved them out.
 */
#include "entities/buttons.h"

#include "entities/earc.h"
#include "entities/eline.h"
#include "entities/entity.h"
#include "entities/epoint.h"
#include "geometry/angle.h"
#include "geometry/colordc.h"
#include "geometry/cpoly.h"
#include "geometry/pointline.h"
#include "platform/archive.h"
#include "platform/carray.h"
#include "platform/exceptions.h"

IMPLEMENT_SERIAL(EButtons, CDynamicEntity, 0)

namespace {

// The short line hole: across the owner at p, length l, turned by dir.
void SetAcross(ELine& hole, point2d const& p, double l, angle& dir) {
  // Built upright first, then turned: at p = (10, 4) with l = 0.5 it runs from (10, 3.75) to (10,
  // 4.25) before Rotate.
  hole.SetStartPt(point2d(p.x, p.y - l / 2));
  hole.SetEndPt(point2d(p.x, p.y + l / 2));
  hole.Rotate(dir, 0);
}

}  // namespace

// The version character after the class name is read by no one; every row writes '1'.
EButtons::EButtons() { m_cVersion = '1'; }

EButtons::EButtons(int count, entity* owner) : m_nCount(count) {
  m_cVersion = '1';
  m_pOwner = owner;
  m_bSeam = false;  // rows stay on the element, not on its seam outline
  m_nKind = 2;
}

EButtons::EButtons(const EButtons& other)
    : CDynamicEntity(),
      m_nCount(other.m_nCount),
      m_dStart(other.m_dStart),
      m_dEnd(other.m_dEnd),
      m_nStyle(other.m_nStyle),
      m_nPlotType(other.m_nPlotType),
      m_dRadius(other.m_dRadius),
      m_dLength(other.m_dLength) {
  m_cVersion = '1';
}

EButtons::~EButtons() { m_Holes.DestroyAll(); }

entity* EButtons::MakeHole() const {
  entity* hole = nullptr;
  switch (m_nStyle) {
    case STYLE_POINT:
      hole = new EPoint;
      break;
    case STYLE_CIRCLE:
      hole = new EArc(point2d(0.0, 0.0), m_dRadius);
      hole->SetClosed(true);
      break;
    case STYLE_LINE:
      hole = new ELine;
      break;
    default:
      return nullptr;
  }
  hole->SetPlotType(m_nPlotType, false);
  return hole;
}

// Reading takes the fields in the order they are written; changing one side alone would misread
// existing files.
void EButtons::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_nCount << m_nPlotType << m_nStyle << m_dStart << m_dEnd << m_dLength << m_dRadius
       << m_nReserved1 << m_nReserved2;
    return;
  }
  ar >> m_nCount >> m_nPlotType >> m_nStyle >> m_dStart >> m_dEnd >> m_dLength >> m_dRadius >>
      m_nReserved1 >> m_nReserved2;
  // The holes are not in the file: a damaged count must not make millions of them.
  if (m_nCount > MAX_BUTTONS)
    ar.ThrowArchive(CArchiveException::badFormat, "a button row holds too many buttons");
  // The new holes are made but not placed, since the owner isn't asked here; the first Show or
  // Update with an owner puts them in position.
  m_Holes.DestroyAll();
  for (int i = 0; i < m_nCount; ++i)
    if (entity* hole = MakeHole()) m_Holes.AddTail(hole);
}

void EButtons::Show(ColorDC& dc) {
  if (dc.GetFast()) return;
  Update(nullptr);
  for (POSITION pos = m_Holes.GetHeadPosition(); pos;)
    if (entity* hole = m_Holes.GetNextEntity(pos)) hole->Show(dc, true);
}

void EButtons::Update(entity* newOwner) {
  if (newOwner) m_pOwner = newOwner;
  PlaceButtons(nullptr, 0);
}

void EButtons::PlaceButtons(entity* owner, int rebuild) {
  if (!owner) owner = m_pOwner;
  if (!owner) return;
  if (rebuild) m_Holes.DestroyAll();
  POSITION pos = rebuild ? nullptr : m_Holes.GetHeadPosition();
  for (int i = 0; i < m_nCount; ++i) {
    // Without rebuild the existing holes set the limit: with 5 holes and a count of 8, they take
    // places 0 to 4 of a row of 8 and the loop stops.
    if (!rebuild && !pos) break;
    point2d p;
    angle dir;
    owner->GetButtonPlacement(m_nCount, i, p, dir, m_dStart, m_dEnd);
    if (rebuild) {
      entity* hole = MakeHole();
      if (!hole) continue;
      if (auto* a = dynamic_cast<EArc*>(hole))
        a->center = p;
      else if (auto* l = dynamic_cast<ELine*>(hole))
        SetAcross(*l, p, m_dLength, dir);
      else
        hole->SetEndPt(p);
      m_Holes.AddTail(hole);
      continue;
    }
    // Each hole is re-placed as what it is, whatever the style says by now.
    entity* hole = m_Holes.GetNextEntity(pos);
    if (!hole) continue;
    if (auto* a = dynamic_cast<EArc*>(hole))
      a->center = p;
    else if (auto* l = dynamic_cast<ELine*>(hole))
      SetAcross(*l, p, m_dLength, dir);
    else
      hole->SetEndPt(p);
  }
}

void EButtons::GetButtons(CEntityList* list) {
  if (!list) return;
  while (!m_Holes.IsEmpty()) list->AddTail(m_Holes.RemoveHead());
}

void EButtons::CvtToLinesPolys(CEntityList* list) {
  m_Holes.CvtToLinesPolys();
  GetButtons(list);
}

void EButtons::MoveButtonHolesFrom(EButtons* other) {
  // A row must not move holes from itself: each one taken from the head would return at the tail
  // and the loop would never end.
  if (!other || other == this) return;
  while (!other->m_Holes.IsEmpty()) m_Holes.AddTail(other->m_Holes.RemoveHead());
}

void EButtons::ConvertToLines(CPtrArray* lines, tfm2d&) {
  // The holes were transformed with the row: they are in output units already.
  m_Holes.CvtToLinesPolys();
  if (!lines) return;
  for (POSITION pos = m_Holes.GetHeadPosition(); pos;) {
    const entity* hole = m_Holes.GetNextEntity(pos);
    if (!hole) continue;
    CPoly poly;
    hole->GetPoly(poly, false);
    // Each point is joined to the one before, so 5 points give 4 lines and a single point gives
    // none. The lines are new objects that the row doesn't free.
    for (int i = 1; i < poly.GetSize(); ++i) lines->Add(new CPointLine(poly[i - 1], poly[i]));
  }
}

// Only the holes are transformed; the row's distances, radius and length keep their values.
void EButtons::XForm(tfm2d& t, double&, unsigned mode) { m_Holes.XForm(t, 1, mode); }

// Holes are cloned one by one, not shared, because each row destroys its own.
CDynamicEntity* EButtons::Clone(entity* owner) const {
  auto* copy = dynamic_cast<EButtons*>(CDynamicEntity::Clone(owner));
  if (!copy) return nullptr;
  copy->m_nCount = m_nCount;
  copy->m_nPlotType = m_nPlotType;
  copy->m_dStart = m_dStart;
  copy->m_dEnd = m_dEnd;
  copy->m_nStyle = m_nStyle;
  copy->m_dRadius = m_dRadius;
  copy->m_dLength = m_dLength;
  for (POSITION pos = m_Holes.GetHeadPosition(); pos;)
    if (const entity* hole = m_Holes.GetNextEntity(pos)) copy->m_Holes.AddTail(hole->Clone());
  return copy;
}

void EButtons::MinMaxPts(point2d& mn, point2d& mx) const {
  // The holes widen the box they are given; they never replace it.
  if (m_Holes.IsEmpty()) return;
  // The holes' own box is found first: holes over (2, 1) to (12, 3) grow a given box of (0, 0) to
  // (10, 5) to (0, 0) to (12, 5).
  point2d lo, hi;
  m_Holes.MinMaxPts(lo, hi, false);
  lo.MinMaxPts(mn, mx);
  hi.MinMaxPts(mn, mx);
}
