#include "model/project.h"

#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

#include "entities/entitylist.h"
#include "geometry/colordc.h"
#include "geometry/tfm2d.h"
#include "model/epattern.h"
#include "model/matlib.h"
#include "model/placedbox.h"
#include "model/table.h"
#include "platform/archive.h"
#include "platform/cformat.h"
#include "platform/exceptions.h"
#include "platform/settings.h"
#include "platform/strings.h"
#include "res/tvccore_res.h"

IMPLEMENT_SERIAL(CProject, CObject, 0)

namespace {

// Smallest material record (name, four doubles, colour, current table, marker, fabric
// pattern, stripe colour, offset, repeat, reserved): a count that cannot fit is refused
// before anything is built for it.
constexpr std::uint64_t kMinMaterialBytes = 93;
// A pattern entry is at least its 16-bit class tag.
constexpr std::uint64_t kMinPatternBytes = 2;

EPattern* PatternAt(const PatternList& list, POSITION pos) { return list.GetPatternAt(pos); }

// Moves every pointer of a into b and of b into a, keeping their order.
template <class List>
void SwapContents(List& a, List& b) {
  std::vector<CObject*> fromA, fromB;
  for (POSITION p = a.GetHeadPosition(); p;) fromA.push_back(a.CObList::GetNext(p));
  for (POSITION p = b.GetHeadPosition(); p;) fromB.push_back(b.CObList::GetNext(p));
  a.RemoveAll();
  b.RemoveAll();
  for (CObject* o : fromB) a.AddTail(o);
  for (CObject* o : fromA) b.AddTail(o);
}

int IndexOf(const CObList& list, POSITION pos) {
  int i = 0;
  for (POSITION p = list.GetHeadPosition(); p; ++i) {
    if (p == pos) return i;
    list.GetNext(p);
  }
  return -1;
}

}  // namespace

CProject::CProject(bool withDefaultMaterials) {
  if (withDefaultMaterials) {
    CMaterialCollectionList library;
    try {
      ReadMatFile(library);
    } catch (const CException&) {
      // A damaged library must not stop a new project: it starts with the built-in
      // default material instead.
      DeleteCollections(library);
    }
    MaterialList defaults;
    GetDefaultMaterials(library, &defaults);
    DestroyCollections(library);
    for (POSITION pos = defaults.GetHeadPosition(); pos;) m_Materials.AddMaterial(defaults.GetNext(pos));
    defaults.RemoveAll();
  }
  m_CurMaterial = m_Materials.GetHeadPosition();
}

CProject::CProject(PatternList const&) {
  CountSel();
  m_CurMaterial = m_Materials.GetHeadPosition();
}

CProject::~CProject() { DestroyAll(); }

CProject& CProject::operator=(PatternList const&) {
  DestroyAll();
  m_CurPattern = nullptr;
  return *this;
}

CProject& CProject::operator=(CEntityList*) {
  m_CurPattern = nullptr;
  return *this;
}

void CProject::Swap(CProject& other) {
  if (&other == this) return;
  int curPat = m_CurPattern ? IndexOf(m_Patterns, m_CurPattern) : -1;
  int curMat = m_CurMaterial ? IndexOf(m_Materials, m_CurMaterial) : -1;
  int otherPat = other.m_CurPattern ? IndexOf(other.m_Patterns, other.m_CurPattern) : -1;
  int otherMat = other.m_CurMaterial ? IndexOf(other.m_Materials, other.m_CurMaterial) : -1;

  SwapContents(m_Patterns, other.m_Patterns);
  SwapContents(m_Materials, other.m_Materials);
  SwapContents(m_DynList, other.m_DynList);
  std::swap(m_nSel, other.m_nSel);

  auto at = [](const CObList& list, int i) { return i < 0 ? nullptr : list.FindIndex(i); };
  m_CurPattern = at(m_Patterns, otherPat);
  m_CurMaterial = at(m_Materials, otherMat);
  other.m_CurPattern = at(other.m_Patterns, curPat);
  other.m_CurMaterial = at(other.m_Materials, curMat);
}

void CProject::DestroyAll() {
  // Materials first: deleting their copies takes each copy off its pattern while the
  // pattern still exists.
  m_Materials.DestroyAll();
  m_Patterns.DestroyAll();
  m_CurPattern = nullptr;
  m_CurMaterial = nullptr;
  m_nSel = 0;
}

int CProject::DeletePattern(EPattern* pattern) {
  if (!pattern) return 0;
  // Every table gives up its copies of the pattern whatever the copies-made count
  // says: a copy must never be left pointing at a deleted pattern.
  for (POSITION pos = m_Materials.GetHeadPosition(); pos;) m_Materials.GetNext(pos)->DeletePatternCopy(pattern);
  delete pattern;
  return 1;
}

int CProject::DeleteSelectedPatterns() {
  int any = 0;
  for (POSITION pos = m_Patterns.GetHeadPosition(); pos;) {
    POSITION at = pos;
    EPattern* p = m_Patterns.GetNextPattern(pos);
    if (!p->IsSelected()) continue;
    if (at == m_CurPattern) m_CurPattern = nullptr;
    m_Patterns.RemoveAt(at);
    DeletePattern(p);
    any = 1;
  }
  if (any) CountSel();
  return any;
}

int CProject::SelectedPatternsHaveCopies() const {
  for (POSITION pos = m_Patterns.GetHeadPosition(); pos;) {
    EPattern* p = m_Patterns.GetNextPattern(pos);
    if (p->IsSelected() && p->GetCopiesMade() > 0) return 1;
  }
  return 0;
}

Material* CProject::GetCurMaterial() const { return m_CurMaterial ? m_Materials.GetAt(m_CurMaterial) : nullptr; }

int CProject::GetCurMaterialIndex() const {
  if (m_Materials.IsEmpty()) return 0;
  int i = IndexOf(m_Materials, m_CurMaterial);
  return (!m_CurMaterial || i < 0) ? m_Materials.GetCount() : i;
}

int CProject::GetCurMaterialIndex(POSITION pos) const {
  int i = pos ? IndexOf(m_Materials, pos) : -1;
  return i < 0 ? 0 : i;
}

void CProject::SetCurMaterialIndex(int index) {
  POSITION pos = (index >= 0 && index < m_Materials.GetCount()) ? m_Materials.FindIndex(index) : nullptr;
  m_CurMaterial = pos ? pos : m_Materials.GetHeadPosition();
}

CTable* CProject::GetCurTable() const {
  Material* m = GetCurMaterial();
  return m ? m->GetCurTable() : nullptr;
}

int CProject::GetCurTableIndex() const {
  Material* m = GetCurMaterial();
  return m ? m->GetCurTableIndex() : 0;
}

void CProject::SetCurTableIndex(int index) {
  Material* m = GetCurMaterial();
  if (!m) return;
  if (index < 0) index = 0;
  if (index > m->GetNumTables()) index = m->GetNumTables();
  m->SetCurTable(index);
}

EPattern* CProject::GetCurPattern() const {
  for (POSITION pos = m_Patterns.GetHeadPosition(); pos;) {
    EPattern* p = m_Patterns.GetNextPattern(pos);
    if (p->IsSelected()) return p;
  }
  return nullptr;
}

void CProject::SetCurPattern(EPattern* pattern) { m_CurPattern = pattern ? m_Patterns.Find(pattern) : nullptr; }

int CProject::CountSel() {
  int n = 0;
  for (POSITION pos = m_Patterns.GetHeadPosition(); pos;)
    if (m_Patterns.GetNextPattern(pos)->IsSelected()) ++n;
  m_nSel = n;
  return n;
}

void CProject::Deselect(ColorDC& dc) {
  m_Patterns.Deselect(dc);
  m_nSel = 0;
  m_CurPattern = nullptr;
}

EPattern* CProject::MouseDown(CPoint point, tfm2d& tfm) {
  long best = 1000;
  EPattern* pick = nullptr;
  bool pickSelected = false;
  for (POSITION pos = m_Patterns.GetHeadPosition(); pos;) {
    EPattern* p = m_Patterns.GetNextPattern(pos);
    long d = p->ClickDist(point, tfm);
    if (d < best) {
      pick = p;
      best = d;
      pickSelected = p->IsSelected();
    } else if (!pickSelected && p->IsSelected() && d == 0) {
      pick = p;
      pickSelected = true;
    }
  }
  if (!pick || best > 6) return nullptr;
  SetCurPattern(pick);
  return pick;
}

EPattern* CProject::Select(ColorDC& dc, CPoint& point, CView* view) {
  EPattern* pick = dc.GetTfm() ? MouseDown(point, *dc.GetTfm()) : nullptr;
  if (!pick) {
    Deselect(dc);
    return nullptr;
  }
  const int group = pick->GetGroup();
  const bool was = pick->IsSelected();
  for (POSITION pos = m_Patterns.GetHeadPosition(); pos;) {
    EPattern* p = m_Patterns.GetNextPattern(pos);
    bool member = group != 0 ? p->GetGroup() == group : p == pick;
    if (member)
      p->SelToggle(dc, true, view);
    else if (!was)
      p->SelToggle(dc, false, view);
  }
  SetCurPattern(pick);
  return pick;
}

EPattern* CProject::SelectAdd(ColorDC& dc, CPoint& point, CView* view) {
  EPattern* pick = dc.GetTfm() ? MouseDown(point, *dc.GetTfm()) : nullptr;
  if (!pick) {
    CountSel();
    return nullptr;
  }
  const int group = pick->GetGroup();
  const bool now = !pick->IsSelected();
  if (group != 0) {
    for (POSITION pos = m_Patterns.GetHeadPosition(); pos;) {
      EPattern* p = m_Patterns.GetNextPattern(pos);
      if (p->GetGroup() == group) p->SelToggle(dc, now, view);
    }
  } else {
    pick->SelToggle(dc, now, view);
  }
  EPattern* result = pick;
  if (!pick->IsSelected()) {
    result = GetCurPattern();
    if (result) SetCurPattern(result);
  }
  CountSel();
  return result;
}

int CProject::SelectAll(ColorDC& dc, unsigned flags) {
  const bool invert = (flags & 4) != 0;
  const bool full = invert || m_nSel < m_Patterns.GetCount() * 2 / 3;
  if (invert) {
    EPattern* cur = m_CurPattern ? PatternAt(m_Patterns, m_CurPattern) : nullptr;
    if (cur) {
      cur->SelToggle(dc, !cur->IsSelected(), nullptr);
      for (POSITION pos = m_Patterns.GetHeadPosition(); pos;) {
        EPattern* p = m_Patterns.GetNextPattern(pos);
        if (p != cur) p->SetSelected(!p->IsSelected());
      }
    }
  } else {
    for (POSITION pos = m_Patterns.GetHeadPosition(); pos;) {
      EPattern* p = m_Patterns.GetNextPattern(pos);
      if (full)
        p->SetSelected(true);
      else if (!p->IsSelected())
        p->SelToggle(dc, true, nullptr);
    }
  }
  return full ? 1 : 0;
}

void CProject::SelFrame(ColorDC& dc, CRect& rect, unsigned flags) {
  static const tfm2d identity;
  const tfm2d& tfm = dc.GetTfm() ? *dc.GetTfm() : identity;
  for (POSITION pos = m_Patterns.GetHeadPosition(); pos;) {
    EPattern* p = m_Patterns.GetNextPattern(pos);
    if (!p->InRect(rect, tfm, flags)) continue;
    if (flags & 4)
      p->SelToggle(dc, !p->IsSelected(), nullptr);
    else if (!p->IsSelected())
      p->SelToggle(dc, true, nullptr);
  }
  if (m_CurPattern && !PatternAt(m_Patterns, m_CurPattern)->IsSelected()) m_CurPattern = nullptr;
  if (!m_CurPattern) SetCurPattern(GetCurPattern());
}

EPattern* CProject::HandleHitTest(CPoint& point, tfm2d const& tfm, int& code) {
  for (POSITION pos = m_Patterns.GetHeadPosition(); pos;) {
    EPattern* p = m_Patterns.GetNextPattern(pos);
    if (!p->IsSelected()) continue;
    int c = p->HitHandle(point, tfm);
    if (c >= 0) {
      code = c;
      return p;
    }
  }
  code = -1;
  return nullptr;
}

EPattern* CProject::GRHitTest(CPoint& point, tfm2d& tfm, CDynamicEntityList& hits) {
  EPattern* first = nullptr;
  for (POSITION pos = m_Patterns.GetHeadPosition(); pos;) {
    EPattern* p = m_Patterns.GetNextPattern(pos);
    if (p->GRHitTest(point, tfm, hits) && !first) first = p;
  }
  return first;
}

void CProject::Move(point2d const& offset, int all, unsigned) {
  for (POSITION pos = m_Patterns.GetHeadPosition(); pos;) {
    EPattern* p = m_Patterns.GetNextPattern(pos);
    if (all == 1 || p->IsSelected()) p->Move(offset);
  }
}

void CProject::MinMaxPts(point2d& min, point2d& max) const {
  if (!m_Patterns.IsEmpty()) PlacedMinMaxPts(m_Patterns, min, max);
}

int CProject::Balance(point2d& min, point2d& max, point2d& offset) {
  if (m_Patterns.IsEmpty()) {
    min = point2d(0.0, 0.0);
    max = point2d(0.0, 0.0);
    int none = offset.x == 0.0 && offset.y == 0.0;
    offset.x *= -0.5;
    offset.y *= -0.5;
    return none;
  }
  MinMaxPts(min, max);
  offset = point2d(-(min.x + max.x) / 2.0, -(min.y + max.y) / 2.0);
  // Centred patterns come back off by rounding: a remainder below a billionth of an
  // inch is no move (else every fit would move them and mark the document changed).
  if (std::fabs(offset.x) < 1e-9 && std::fabs(offset.y) < 1e-9) {
    offset = point2d(0.0, 0.0);
    return 0;
  }
  Move(offset, 1, 0);
  min = point2d(min.x + offset.x, min.y + offset.y);
  max = point2d(max.x + offset.x, max.y + offset.y);
  return 1;
}

void CProject::ShowAll(ColorDC& dc) {
  for (POSITION pos = m_Patterns.GetHeadPosition(); pos;) m_Patterns.GetNextPattern(pos)->Show(dc, true);
}

double CProject::NotchDepthSetting() {
  double d = cformat::Atof(GetProfileString(LoadStringRes(IDS_SECTION_USER), "Notch Depth", "0.25"));
  // Below the floor includes a value that is no number at all.
  if (!(d >= 0.01)) d = 0.01;
  if (d >= 1.0) d = 1.0;
  return d;
}

int CProject::NotchPlotTypeSetting() {
  return GetProfileInt(LoadStringRes(IDS_SECTION_USER), "Notch Plot Type", 1);
}

int CProject::Serialize(CArchive& ar, bool patternsOnly) {
  if (ar.IsStoring()) {
    const WORD version = patternsOnly ? kPatternsOnlyVersion : kVersion;
    ar << version;
    ar.WriteWordCount(static_cast<std::uint64_t>(m_Patterns.GetCount()), "patterns");
    for (POSITION pos = m_Patterns.GetHeadPosition(); pos;) {
      EPattern* p = m_Patterns.GetNextPattern(pos);
      ar.WriteObject(p);
      if (!patternsOnly) p->GetRevisionList().Serialize(ar);
    }
    if (patternsOnly) return version;
    ar << static_cast<int>(GetCurMaterialIndex());
    ar.WriteWordCount(static_cast<std::uint64_t>(m_Materials.GetCount()), "materials");
    const PatternList::Indexed indexed(m_Patterns);  // each copy names its pattern's number
    for (POSITION pos = m_Materials.GetHeadPosition(); pos;) m_Materials.GetNext(pos)->Serialize(ar, &m_Patterns, false);
    m_DynList.Serialize(ar);
    ar << NotchDepthSetting();
    ar << static_cast<int>(NotchPlotTypeSetting());
    return version;
  }

  // The patterns that were listed are not deleted here (their copies may still be on
  // the tables): a caller that loads into a used project clears it first.
  m_Patterns.RemoveAll();
  m_CurPattern = nullptr;

  WORD version = 0;
  ar >> version;
  // A newer layout read with this one would be garbage (a damaged version word too).
  if (version > kVersion) ar.ThrowArchive(CArchiveException::badSchema, "the file was written by a newer version");
  CEntityList::VERSION = version;
  ar.m_nListVersion = version;
  // Version 3 is what a patterns-only save writes: the patterns without their
  // histories, and nothing after them, in whichever mode the file is opened.
  if (version == kPatternsOnlyVersion) patternsOnly = true;

  WORD count = 0;
  ar >> count;
  ar.CheckCount(count, kMinPatternBytes);
  for (unsigned i = 0; i < count; ++i) {
    EPattern* p = ReadObjectOf<EPattern>(ar, RUNTIME_CLASS(EPattern));
    if (!p) ar.ThrowArchive(CArchiveException::badFormat, "a pattern entry is empty");
    // Each pattern is listed once: a later reference to it in the file is refused.
    ar.Unmap(p);
    m_Patterns.AddTail(p);
    if (!patternsOnly) p->GetRevisionList().Serialize(ar);
  }

  if (!patternsOnly) {
    int curMaterial = 0;
    ar >> curMaterial;
    WORD materials = 0;
    ar >> materials;
    ar.CheckCount(materials, kMinMaterialBytes);
    if (materials != 0) m_Materials.DestroyAll();
    m_CurMaterial = nullptr;
    const PatternList::Indexed indexed(m_Patterns);  // each copy's pattern by its number
    for (unsigned i = 0; i < materials; ++i) {
      auto m = std::make_unique<Material>();
      m->Serialize(ar, &m_Patterns, false);
      m_Materials.AddTail(m.release());
    }
    SetCurMaterialIndex(curMaterial);
    // The copies' outlines, as placing them made them: the overlap and bounds checks
    // read them, and an opened copy must answer them as it did before the save.
    for (POSITION mp = m_Materials.GetHeadPosition(); mp;) {
      Material* m = m_Materials.GetNext(mp);
      for (int t = 0; t < m->m_Tables.GetSize(); ++t)
        if (CTable* table = m->m_Tables[t]) table->GetCopyList().UpdateData();
    }
    m_DynList.Serialize(ar);
    if (version > 4) {
      double notchDepth;
      int notchPlotType;
      ar >> notchDepth >> notchPlotType;
    }
  }

  CountSel();

  // Quota repair: a pattern asking for one copy (or fewer) asks for as many as the
  // fullest single table holds of it, at least one.
  std::unordered_map<const EPattern*, int> most;
  for (POSITION mp = m_Materials.GetHeadPosition(); mp;) {
    const Material* m = m_Materials.GetNext(mp);
    for (int t = 0; t < m->m_Tables.GetSize(); ++t) {
      std::unordered_map<const EPattern*, int> onTable;
      const CCopyList& copies = m->m_Tables[t]->GetCopyList();
      for (POSITION cp = copies.GetHeadPosition(); cp;)
        if (const EPattern* p = copies.GetNextCopy(cp)->GetPattern()) ++onTable[p];
      for (const auto& [p, n] : onTable)
        if (n > most[p]) most[p] = n;
    }
  }
  for (POSITION pos = m_Patterns.GetHeadPosition(); pos;) {
    EPattern* p = m_Patterns.GetNextPattern(pos);
    if (p->GetCopiesRequired() > 1) continue;
    auto it = most.find(p);
    p->SetCopiesRequired(it != most.end() && it->second > 1 ? it->second : 1);
  }
  return version;
}
