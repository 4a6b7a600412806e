/*
 * Puts typed access to patterns over an untyped object list and adds loading, numbering, bounds
 * and selection. The walkers cast without checking, so they rely on nothing but patterns ever
 * being added. Numbering walks the links unless an Indexed object has set m_pIndexed, which
 * PartNmbr and PartPtr then consult first.
 */
#include "model/patternlist.h"

#include <algorithm>

#include "geometry/colordc.h"
#include "model/epattern.h"
#include "platform/archive.h"

IMPLEMENT_SERIAL(PatternList, CObList, 0)

PatternList::PatternList() : CObList(10) {}

PatternList::~PatternList() { RemoveAll(); }

EPattern* PatternList::GetNextPattern(POSITION& pos) const {
  return static_cast<EPattern*>(GetNext(pos));
}

EPattern* PatternList::GetPrevPattern(POSITION& pos) const {
  return static_cast<EPattern*>(GetPrev(pos));
}

EPattern* PatternList::GetPatternAt(POSITION pos) const { return static_cast<EPattern*>(GetAt(pos)); }

void PatternList::DestroyAll() {
  // GetNextPattern moves pos on before the delete runs. Until RemoveAll the links hold dead
  // pointers, so nothing may read the list in between.
  for (POSITION pos = GetHeadPosition(); pos;) delete GetNextPattern(pos);
  RemoveAll();
}

void PatternList::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    CObList::Serialize(ar);
    return;
  }
  const std::uint32_t count = ar.ReadCount();
  ar.CheckCount(count, 2);  // each pattern is at least its tag
  // Skipped entries leave fewer patterns than count, and those after them get lower numbers.
  for (std::uint32_t i = 0; i < count; ++i) {
    EPattern* p = ReadObjectOf<EPattern>(ar, RUNTIME_CLASS(EPattern));
    // A back-reference would list one pattern twice and delete it twice.
    if (!p || Find(p)) continue;
    ar.Unmap(p);
    AddTail(p);
  }
}

PatternList::Indexed::Indexed(const PatternList& list) : list_(list), previous_(list.m_pIndexed) {
  at.reserve(static_cast<size_t>(list.GetCount()));
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    EPattern* p = list.GetNextPattern(pos);
    // emplace ignores a key already present, so a pattern listed at 0 and 3 keeps number 0, as the
    // walk in PartNmbr would find.
    of.emplace(p, static_cast<int>(at.size()));
    at.push_back(p);
  }
  list.m_pIndexed = this;
}

// Puts back the index active before this one, so nested ones must end in reverse order of
// creation.
PatternList::Indexed::~Indexed() { list_.m_pIndexed = previous_; }

int PatternList::PartNmbr(const EPattern* pattern) const {
  if (m_pIndexed) {
    auto it = m_pIndexed->of.find(pattern);
    return it != m_pIndexed->of.end() ? it->second : static_cast<int>(m_pIndexed->at.size());
  }
  int i = 0;
  for (POSITION pos = GetHeadPosition(); pos; ++i)
    if (GetNextPattern(pos) == pattern) return i;
  return i;
}

EPattern* PatternList::PartPtr(int index) const {
  // This tests the live count, not the size of at, so both must agree while an Indexed lives.
  if (index < 0 || index >= GetCount()) return nullptr;
  if (m_pIndexed) return m_pIndexed->at[static_cast<size_t>(index)];
  return GetPatternAt(FindIndex(index));
}

void PatternList::MinMaxPts(point2d& min, point2d& max, int selectedOnly) const {
  // If no pattern qualifies, the box stays inverted, with min above max.
  min = point2d(10000.0, 10000.0);
  max = point2d(-10000.0, -10000.0);
  for (POSITION pos = GetHeadPosition(); pos;) {
    const EPattern* p = GetNextPattern(pos);
    if (!p || (selectedOnly && !p->IsSelected())) continue;
    point2d lo, hi;
    p->MinMaxPts(lo, hi);
    min.MakeMin(min, lo);
    max.MakeMax(max, lo);
    min.MakeMin(min, hi);
    max.MakeMax(max, hi);
  }
}

void PatternList::Deselect(ColorDC& dc) {
  const bool valid = dc.IsDCValid();
  for (POSITION pos = GetHeadPosition(); pos;) {
    EPattern* p = GetNextPattern(pos);
    if (!p || !p->IsSelected()) continue;
    if (valid)
      p->SelToggle(dc, false, nullptr);
    else
      p->SetSelected(false);
  }
}

void PatternList::ShowAll(ColorDC& dc) {
  dc.Drawing();
  for (POSITION pos = GetTailPosition(); pos;)
    if (EPattern* p = GetPrevPattern(pos)) p->Show(dc, true);
}

bool PatternList::AreAnyGraded(bool selectedOnly) const {
  for (POSITION pos = GetHeadPosition(); pos;) {
    const EPattern* p = GetNextPattern(pos);
    if (p && p->IsGraded() && (!selectedOnly || p->IsSelected())) return true;
  }
  return false;
}
