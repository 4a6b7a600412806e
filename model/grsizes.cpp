#include "model/grsizes.h"

#include "platform/archive.h"

IMPLEMENT_SERIAL(GRSizes, CStringArray, 0)

GRSizes::GRSizes(const GRSizes& other) : CStringArray(other), m_nBaseSize(other.m_nBaseSize) {}

GRSizes& GRSizes::operator=(const GRSizes& other) {
  if (this != &other) {
    CStringArray::operator=(other);
    m_nBaseSize = other.m_nBaseSize;
  }
  return *this;
}

void GRSizes::InsertAt(int index, const CString& name, int count) {
  if (count <= 0 || index < 0) return;
  if (index <= m_nBaseSize) ++m_nBaseSize;
  CStringArray::InsertAt(index, name, count);
}

void GRSizes::InsertAt(int index, const char* name, int count) {
  InsertAt(index, CString(name), count);
}

void GRSizes::RemoveAt(int index, int count) {
  // Nothing removed, nothing moves.
  if (count <= 0 || index < 0 || index >= GetSize()) return;
  if (index < m_nBaseSize) --m_nBaseSize;
  CStringArray::RemoveAt(index, count);
}

bool GRSizes::IsCompatible(const GRSizes& other) const {
  return GetSize() == other.GetSize() && m_nBaseSize == other.m_nBaseSize;
}

void GRSizes::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    CStringArray::Serialize(ar);
    ar << static_cast<int>(m_nBaseSize);
    return;
  }
  // Read aside, so a failing archive leaves these sizes as they were.
  GRSizes read;
  read.CStringArray::Serialize(ar);
  int base = 0;
  ar >> base;
  read.m_nBaseSize = base;
  *this = read;
}
