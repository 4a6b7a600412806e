/*
 * Carries a block reference's values from copy to copy and answers the rest of the entity
 * interface with fixed or empty results. Clone goes through the copy constructor, so a new field
 * must be added there and to the assignment operator, or duplicates lose it.
 */
#include "entities/insert.h"

IMPLEMENT_DYNAMIC(EInsert, CObject)

EInsert::EInsert() = default;

EInsert::EInsert(const EInsert& other)
    : entity(other),
      m_BlockName(other.m_BlockName),
      m_InsertPt(other.m_InsertPt),
      m_Spacing(other.m_Spacing),
      m_nColumns(other.m_nColumns),
      m_nRows(other.m_nRows),
      m_XScale(other.m_XScale),
      m_YScale(other.m_YScale),
      m_Rotation(other.m_Rotation) {}

EInsert& EInsert::operator=(const EInsert& other) {
  if (this == &other) return *this;
  entity::operator=(other);
  m_BlockName = other.m_BlockName;
  m_InsertPt = other.m_InsertPt;
  m_Spacing = other.m_Spacing;
  m_nColumns = other.m_nColumns;
  m_nRows = other.m_nRows;
  m_XScale = other.m_XScale;
  m_YScale = other.m_YScale;
  m_Rotation = other.m_Rotation;
  return *this;
}

EInsert::~EInsert() = default;

entity* EInsert::Clone() const { return new EInsert(*this); }

// Zero for every point, so the result says nothing about nearness.
double EInsert::DistanceTo(point2d const&) const { return 0.0; }

char EInsert::GetNativeData(CString&) const { return 'Z'; }

// The block's elements take the insert's place before any of these could matter.
void EInsert::GetPoly(CPoly&, bool) const {}
void EInsert::HFlip(double const&, unsigned) {}
int EInsert::HitHandle(tagPOINT, tfm2d const&) { return -1; }
// Leaves both corners as the caller set them, so an insert never widens an extent.
void EInsert::MinMaxPts(point2d&, point2d&) const {}
void EInsert::Move(point2d&, unsigned) {}
void EInsert::Rotate(angle&, unsigned) {}
void EInsert::SetEndPt(point2d const&) {}
void EInsert::SetStartPt(point2d const&) {}
void EInsert::ShowPrimitive(ColorDC&, tfm2d&) const {}
void EInsert::XForm(tfm2d&, unsigned) {}
