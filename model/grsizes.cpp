/*
 * Keeps the names of the sizes in order together with the index of the base size, and carries both
 * through edits, copies, archives and the text form. The names live in the string array base
 * class, while the edits here shift the index as well. Export writes the count, the base index and
 * then the names, and Import relies on that order.
 */
#include "model/grsizes.h"

#include "model/grlibrary.h"
#include "platform/archive.h"
#include "platform/cformat.h"
#include "platform/file.h"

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
  // An insertion at the base index also pushes the base up: with the base at 2, one name inserted
  // at 2 makes it 3, still the same size.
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

void GRSizes::AddListItem(const CString& name, bool isBase, GRSizeListCtrl* list) {
  if (list) list->AppendItem(name, this, isBase ? 2 : 1);
}

void GRSizes::FillList(GRSizeListCtrl* list) {
  if (!list) return;
  list->DeleteAllItems();
  list->SetColumnWidth(0, 100);
  for (int i = 0; i < GetSize(); ++i) AddListItem(GetAt(i), i == m_nBaseSize, list);
}

void GRSizes::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    CStringArray::Serialize(ar);
    ar << static_cast<int>(m_nBaseSize);
    return;
  }
  // Read aside, so a failing archive leaves these sizes as they were.
  GRSizes read;
  // The qualified call reads just the names; an unqualified one would enter this override again
  // without end.
  read.CStringArray::Serialize(ar);
  int base = 0;
  ar >> base;
  read.m_nBaseSize = base;
  *this = read;
}

void GRSizes::Export(CStdioFile& file) const {
  grl::WriteLine(file, cformat::Format("SIZE COUNT %d", static_cast<int>(GetSize())));
  grl::WriteLine(file, cformat::Format("BASE SIZE %d", m_nBaseSize));
  for (int i = 0; i < GetSize(); ++i) grl::WriteLine(file, GetAt(i).str());
}

void GRSizes::Import(CStdioFile& file) {
  RemoveAll();
  CString line;
  int count = 0;
  if (file.ReadString(line)) grl::ScanCount(line, "SIZE COUNT", count);
  int base = 0;
  // The line is consumed even when it does not match, so the names still start at the third line.
  if (file.ReadString(line) && grl::ScanCount(line, "BASE SIZE", base)) m_nBaseSize = base;
  // One name a line; a file that ends early gives fewer.
  for (int i = 0; i < count && file.ReadString(line); ++i) Add(line);
}
