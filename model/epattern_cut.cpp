// Shapes a pattern derives from its elements: the cut outline (seam allowances turned
// into plain elements, the mirror half of a symmetric piece added),
// the links between the grade points of neighbouring elements, graded copies and the
// graded display, removal of grading, and gores.
//
// Every placed copy asks for the cut outline each time it is recomputed, and graded
// copies are asked for again and again at the same sizes. Both are kept with the
// pattern, under a key made of everything they are built from (the element records as
// a project file holds them, the flags and tolerances that steer the build), and
// handed out as copies while the key holds.
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "entities/dynentity.h"
#include "entities/earc.h"
#include "entities/edart.h"
#include "entities/eline.h"
#include "entities/entity.h"
#include "entities/entitylist.h"
#include "entities/ownedlist.h"
#include "entities/epoint.h"
#include "entities/epoly.h"
#include "entities/etext.h"
#include "entities/seam.h"
#include "geometry/arc.h"
#include "geometry/colordc.h"
#include "geometry/cpoly.h"
#include "geometry/geomdefs.h"
#include "geometry/splinepoly.h"
#include "geometry/tfm2d.h"
#include "model/epattern.h"
#include "model/grinfo.h"
#include "platform/archive.h"
#include "platform/cformat.h"
#include "platform/exceptions.h"
#include "platform/file.h"

namespace {

constexpr unsigned kTypePoint = 0;
constexpr unsigned kTypeText = 1;
constexpr unsigned kTypeLine = 3;
constexpr unsigned kTypeDart = 10;
constexpr unsigned kTypeSymmetry = 12;
constexpr int kGradeKind = 3;

// Seamed open elements off the loop: seam bit set, closed and round-trip bits clear.
constexpr unsigned kOpenSeamedValue = 0x200;
constexpr unsigned kOpenSeamedMask = 0x700;


bool HasOutline(const entity* e) { return e && e->HasSeam() && e->GetSeam(); }

const EDart* AsDart(const entity* e) {
  return e && e->GetEntType() == kTypeDart ? dynamic_cast<const EDart*>(e) : nullptr;
}

// The pattern's symmetry line: the remembered one while it is still an element, else
// the first of the elements.
const ELine* FindSymmetry(const CEntityList& list, const ELine* remembered) {
  if (remembered && list.Find(static_cast<const CObject*>(remembered))) return remembered;
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    const entity* e = list.GetNextEntity(pos);
    if (e && e->GetEntType() == kTypeSymmetry)
      if (const auto* l = dynamic_cast<const ELine*>(e)) return l;
  }
  return nullptr;
}

// Reflects the element across the line through p1 and p2, as the cut line does.
void MirrorAcross(entity& e, const point2d& p1, const point2d& p2) {
  const point2d c = p1.Center(p2);
  const double a = angle(p1 - p2, 0).rads;
  tfm2d toAxis(0.0, -c.x, -c.y, 1.0, 1.0);
  toAxis.Rotate(-a);
  e.XForm(toAxis, 0);
  e.HFlip(0.0, 0);
  tfm2d back(a, c.x, c.y, 1.0, 1.0);
  e.XForm(back, 0);
}

// A kind without a seam element would leave a null behind in the list.
entity* AppendSeamEntities(const entity& e, CEntityList& out) {
  const int before = out.GetCount();
  entity* s = e.GetSeamEntities(out);
  if (!s)
    while (out.GetCount() > before && !out.GetTail()) out.RemoveTail();
  return s;
}

// The cut outline of the pattern, built afresh; null without elements.
CEntityList* BuildCutOutline(const EPattern& pat, bool moveToSeam) {
  const CEntityList& list = pat.GetEntList();
  if (list.IsEmpty()) return nullptr;
  const ELine* sym = pat.HasSymmetry() ? FindSymmetry(list, pat.GetSymLine()) : nullptr;

  // The leading run of loop elements. An open pattern has no loop: stale marks must
  // not take its elements out of the outline.
  POSITION afterRun = list.GetHeadPosition();
  std::vector<const entity*> run;
  while (pat.IsClosed() && afterRun) {
    const POSITION at = afterRun;
    const entity* e = list.GetNextEntity(afterRun);
    if (!e || !e->IsRoundTrip()) {
      afterRun = at;
      break;
    }
    run.push_back(e);
  }

  OwnedList apexPoints(new CEntityList);
  OwnedList result;
  // The cut line of the loop comes with its mirror half when there is a symmetry line.
  int wholeLoop = 0;
  if (!run.empty()) {
    OwnedList work(new CEntityList);
    for (const entity* e : run) {
      if (const EDart* dart = AsDart(e)) {
        dart->GetDartEnts(*work);
        if (const EPoint* apex = dart->GetApexPoint()) apexPoints->AddTail(apex->Clone());
      } else {
        work->AddTail(e->Clone());
      }
    }
    if (sym) work->AddTail(sym->Clone());
    result.reset(work->GetSeamlessRndTrp(moveToSeam));
    if (result) wholeLoop = result->GetCount();
    // The sewing line: the loop's seamed elements without their allowances.
    while (!work->IsEmpty()) {
      entity* w = work->RemoveHead();
      if (w && w->HasSeam() && result) {
        w->DestroySeam();
        w->SetRoundTrip(false);
        result->AddTail(w);
      } else {
        delete w;
      }
    }
  }
  if (!result) result.reset(new CEntityList);

  // Gaps between the allowances of open seamed elements.
  CPtrArray nodes;
  list.GetNodes(nodes, kOpenSeamedValue, kOpenSeamedMask);
  for (int i = 0; i < nodes.GetSize();) {
    CPtrArray group;
    int closed = 0;
    const int next = list.GetNextSeamGroup(nodes, i, group, closed);
    for (int j = 0; j < group.GetSize(); ++j) {
      entity* member = list.GetEntityAt(static_cast<POSITION>(group[j]));
      const entity* prev = list.GetEntityAt(static_cast<POSITION>(group[j > 0 ? j - 1 : 0]));
      if (!HasOutline(prev) || prev->IsClosed() || !HasOutline(member)) continue;
      const seam* ps = prev->GetSeam();
      const seam* ms = member->GetSeam();
      if ((!ps->GetConnects() && ms->GetMet()) || !ms->GetConnects() || !ps->GetMet())
        member->GetSeamInterconnects(*result);
    }
    i = next > i ? next : i + 1;
  }

  // The elements off the loop, each followed by its allowance.
  for (POSITION pos = afterRun; pos;) {
    const entity* e = list.GetNextEntity(pos);
    if (!e || AsDart(e)) continue;
    entity* c = e->Clone();
    result->AddTail(c);
    if (HasOutline(c)) {
      entity* s = AppendSeamEntities(*c, *result);
      if (moveToSeam && s) c->GetDynEntList().MoveToSeam(s);
      c->DestroySeam();
    }
  }

  // The mirror half, in reverse order after everything collected. The loop's cut line
  // is whole already: mirroring it again would cut every edge twice.
  if (sym && !result->IsEmpty()) {
    std::vector<const entity*> half;
    int index = 0;
    for (POSITION pos = result->GetHeadPosition(); pos; ++index) {
      const entity* e = result->GetNextEntity(pos);
      if (index < wholeLoop || !e) continue;
      if (e->CanHaveSeam() || e->GetEntType() == kTypePoint) half.push_back(e);
    }
    const POSITION last = result->GetTailPosition();
    for (const entity* e : half) {
      entity* m = e->Clone();
      MirrorAcross(*m, sym->start, sym->end);
      result->InsertAfter(last, m);
    }
  }

  while (!apexPoints->IsEmpty()) result->AddTail(apexPoints->RemoveHead());
  return result.release();
}

// Takes every grade and adjustment point off the elements; whether there was any.
bool RemoveGradePoints(CEntityList& list) {
  bool any = false;
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    entity* e = list.GetNextEntity(pos);
    if (!e) continue;
    CDynamicEntityList& dyn = e->GetDynEntList();
    for (POSITION d = dyn.GetHeadPosition(); d;) {
      const POSITION at = d;
      CDynamicEntity* x = dyn.GetNextElement(d);
      if (!x || x->GetKindCode() != kGradeKind) continue;
      dyn.RemoveAt(at);
      delete x;
      any = true;
    }
  }
  return any;
}

// The pattern graded to the size, built afresh.
EPattern* BuildGradedCopy(const EPattern& src, int size) {
  std::unique_ptr<EPattern> out(src.Clone());
  const int step = size - src.GetSizes().GetBaseSize();
  const CEntityList& from = src.GetEntList();
  CEntityList& to = out->GetEntList();
  for (POSITION ps = from.GetHeadPosition(), pc = to.GetHeadPosition(); ps && pc;) {
    entity* s = from.GetNextEntity(ps);
    entity* c = to.GetNextEntity(pc);
    if (!s || !c) continue;
    GRInfoEnd* record = s->GetGRInfo(false);
    if (!record) continue;
    if (s->GetEntType() == kTypeDart) {
      const auto* sd = dynamic_cast<const EDart*>(s);
      auto* cd = dynamic_cast<EDart*>(c);
      if (!sd || !cd) continue;
      cd->SetStartPt(record->GetStartPt(size));
      cd->SetEndPt(record->GetEndPt(size));
      cd->SetDepth(sd->GetDepth() + record->GetdL(size));
      cd->UpdateFoldPt();
      cd->UpdateAnchorPt();
      continue;
    }
    tfm2d t;
    s->GetGeosimTFM(record->GetStartPt(size), record->GetEndPt(size), record->GetdL(size), t);
    const double before = c->GetLength();
    c->XForm(t, 0);
    // An element without length has no ratio: its attached elements keep their scale.
    double ratio = before != 0.0 ? c->GetLength() / before : 1.0;
    if (!std::isfinite(ratio)) ratio = 1.0;
    c->GetDynEntList().PostGradeXForm(t, ratio, step);
  }
  // Darts keep theirs through the walk: a graded copy is a size, not a grading.
  RemoveGradePoints(to);
  return out.release();
}

// Key bytes written through an archive into memory; false when they cannot be (the
// caller then builds without keeping anything).
class KeyWriter {
 public:
  KeyWriter() : ar_(&file_, CArchive::store) {}
  CArchive& ar() { return ar_; }
  std::vector<BYTE> Take() { return file_.Detach(); }

 private:
  CMemFile file_;
  CArchive ar_;
};

void WriteTolerances(CArchive& ar) {
  ar << CEntityList::PERIM_PT_TOL << CPoly::JOIN_TOL << CPoly::OPT_ERR
     << CPoly::TRUNCATE_AFTER_SEAMWIDTHS << CSplinePoly::CURV_DEV_DSP
     << CSplinePoly::CURV_DEV_CVT << CSplinePoly::CURV_DEV_PERIM;
}

void WritePoint(CArchive& ar, const point2d& p) { ar << p.x << p.y; }

void WriteSeamEnds(CArchive& ar, const entity* e) {
  const bool has = HasOutline(e);
  ar << static_cast<BYTE>(has ? 1 : 0);
  if (!has) return;
  WritePoint(ar, e->GetSeam()->StartPt());
  WritePoint(ar, e->GetSeam()->EndPt());
}

// The records of the elements, and what the records leave out that the cut outline
// reads: where each allowance ends (set by the seam closure from the neighbours) and
// the legs of each dart.
void WriteElements(CArchive& ar, const CEntityList& list) {
  const_cast<CEntityList&>(list).Serialize(ar);
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    const entity* e = list.GetNextEntity(pos);
    if (!e) continue;
    WriteSeamEnds(ar, e);
    const EDart* d = AsDart(e);
    if (!d) continue;
    for (entity* leg : {d->GetFirstLeg(), d->GetSecondLeg()}) {
      ar << static_cast<BYTE>(leg ? 1 : 0);
      if (!leg) continue;
      WritePoint(ar, leg->GetStartPt());
      WritePoint(ar, leg->GetEndPt());
      WriteSeamEnds(ar, leg);
    }
  }
}

int IndexOf(const CEntityList& list, const entity* e) {
  int i = 0;
  for (POSITION pos = list.GetHeadPosition(); pos; ++i)
    if (list.GetNextEntity(pos) == e) return i;
  return -1;
}

// Which grade point each grade point links to, as (element, record) indices; false
// when a link leads out of the pattern, whose target the key cannot vouch for.
bool WriteGradeLinks(CArchive& ar, const CEntityList& list) {
  std::unordered_map<const GRInfoEnd*, std::pair<int, int>> where;
  std::vector<const GRInfoEnd*> records;
  int ei = 0;
  for (POSITION pos = list.GetHeadPosition(); pos; ++ei) {
    const entity* e = list.GetNextEntity(pos);
    if (!e) continue;
    int ri = 0;
    const CDynamicEntityList& dyn = e->GetDynEntList();
    for (POSITION d = dyn.GetHeadPosition(); d; ++ri) {
      const CDynamicEntity* x = dyn.GetNextElement(d);
      if (!x || !x->IsKindOf(RUNTIME_CLASS(GRInfoEnd))) continue;
      const auto* g = static_cast<const GRInfoEnd*>(x);
      where[g] = {ei, ri};
      records.push_back(g);
    }
  }
  for (const GRInfoEnd* g : records) {
    std::pair<int, int> to{-1, -1};
    if (const GRInfoEnd* link = g->GetLink()) {
      const auto it = where.find(link);
      if (it == where.end()) return false;
      to = it->second;
    }
    ar << to.first << to.second;
  }
  return true;
}

// The key of the cut outline.
bool CutOutlineKey(const EPattern& pat, std::vector<BYTE>& key) {
  try {
    KeyWriter w;
    WriteTolerances(w.ar());
    const CEntityList& list = pat.GetEntList();
    w.ar() << static_cast<BYTE>(pat.IsClosed() ? 1 : 0)
           << static_cast<BYTE>(pat.HasSymmetry() ? 1 : 0)
           << IndexOf(list, FindSymmetry(list, pat.GetSymLine()));
    WriteElements(w.ar(), list);
    key = w.Take();
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

// What the pattern keeps of its derived shapes.
struct EPattern::DerivedCache {
  struct ListFree {
    void operator()(CEntityList* l) const { OwnedListDeleter()(l); }
  };
  std::vector<BYTE> cutKey;
  std::unique_ptr<CEntityList, ListFree> cut[2];  // without, with moving to the seams
  std::vector<BYTE> gradedKey;
  std::map<int, std::unique_ptr<EPattern>> graded;  // by size
};

void EPattern::FreeDerivedCache(DerivedCache* cache) { delete cache; }

EPattern::DerivedCache& EPattern::Derived() const {
  if (!m_pDerived) m_pDerived.reset(new DerivedCache);
  return *m_pDerived;
}

// Cut outline.

CEntityList* EPattern::GetSeamlessList(bool moveToSeam) const {
  if (m_EntList.IsEmpty()) return nullptr;
  std::vector<BYTE> key;
  if (!CutOutlineKey(*this, key)) return BuildCutOutline(*this, moveToSeam);
  DerivedCache& cache = Derived();
  auto& slot = cache.cut[moveToSeam ? 1 : 0];
  auto& other = cache.cut[moveToSeam ? 0 : 1];
  if (key != cache.cutKey) {
    slot.reset();
    other.reset();
    cache.cutKey = key;
  }
  if (!slot) {
    slot.reset(BuildCutOutline(*this, moveToSeam));
    // Building may bring state the elements keep lazily up to date: what is kept
    // stands for the elements as they are now.
    std::vector<BYTE> after;
    if (!CutOutlineKey(*this, after)) {
      cache.cutKey.clear();
      other.reset();
      return slot.release();
    }
    if (after != key) {
      other.reset();
      cache.cutKey = std::move(after);
    }
  }
  return slot ? slot->Clone() : nullptr;
}

// Grading links.

namespace {

int CountGradePoints(const entity& e) {
  return e.GetDynEntList().CountKind(RUNTIME_CLASS(GRInfoEnd));
}

GRInfoEnd* AttachGradePoint(entity& e, int sizes) {
  auto* g = new GRInfoEnd;
  g->SetSize(sizes);
  e.GetDynEntList().AddTail(g);
  g->Update(&e);
  return g;
}

// Points every grade point of the list that links to from at to instead, so that no
// link outlives the record it names.
void Relink(CEntityList& list, const GRInfoEnd* from, GRInfoEnd* to) {
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    const entity* e = list.GetNextEntity(pos);
    if (!e) continue;
    const CDynamicEntityList& dyn = e->GetDynEntList();
    for (POSITION d = dyn.GetHeadPosition(); d;) {
      CDynamicEntity* x = dyn.GetNextElement(d);
      if (x && x->IsKindOf(RUNTIME_CLASS(GRInfoEnd))) {
        auto* g = static_cast<GRInfoEnd*>(x);
        if (g->GetLink() == from) g->SetLink(to);
      }
    }
  }
}

void DeleteGradePoint(CEntityList& list, entity& owner, GRInfoEnd* g, GRInfoEnd* heir) {
  Relink(list, g, heir);
  CDynamicEntityList& dyn = owner.GetDynEntList();
  if (POSITION at = dyn.Find(g)) dyn.RemoveAt(at);
  delete g;
}

void LinkGrades(CEntityList& list, int sizes, double tol) {
  std::vector<entity*> els;
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    entity* e = list.GetNextEntity(pos);
    if (e && e->GetEntType() != kTypeText) els.push_back(e);
  }

  for (entity* e : els) {
    if (GRInfoEnd* first = e->GetGRInfo(false)) {
      first->SetLink(nullptr);
      continue;
    }
    auto* g = new GRInfo;
    g->SetSize(sizes);
    e->GetDynEntList().AddTail(g);
    g->Update(e);
  }

  struct State {
    bool linked = false;
    bool self = false;
    std::vector<entity*> preds;
  };
  std::vector<State> state(els.size());
  for (size_t i = 0; i < els.size(); ++i) {
    entity* e = els[i];
    State& st = state[i];
    GRInfoEnd* first = e->GetGRInfo(false);
    if (!first) continue;
    const point2d s = e->GetStartPt();
    const point2d p = e->GetEndPt();
    if (CountGradePoints(*e) > 1) {
      first->SetLink(e->GetGRInfo(true));
      st.self = true;
    }
    for (size_t j = 0; j < els.size(); ++j) {
      if (j == i) continue;
      entity* o = els[j];
      GRInfoEnd* oFirst = o->GetGRInfo(false);
      if (o->GetStartPt().CloseEnough(p, tol)) {
        if (st.self) {
          // The end point is the neighbour's start: the element's own end record
          // gives way to it, and every link to the record goes there too.
          GRInfoEnd* second = e->GetGRInfo(true);
          if (second && second != first) DeleteGradePoint(list, *e, second, oFirst);
          first->SetLink(oFirst);
          st.self = false;
          st.linked = true;
          break;
        }
        first->SetLink(oFirst);
        st.linked = true;
      } else if (o->GetEndPt().CloseEnough(p, tol) && !st.self) {
        GRInfoEnd* oSecond = o->GetGRInfo(true);
        if (oSecond && !oSecond->IsKindOf(RUNTIME_CLASS(GRInfo))) {
          first->SetLink(oSecond);
          st.linked = true;
        } else if (!first->GetLink() && oFirst && !oFirst->GetLink()) {
          // Two ends meet: one shared end record, the other element links to it.
          first->SetLink(AttachGradePoint(*e, sizes));
          st.linked = true;
        }
      } else if (o->GetEndPt().CloseEnough(s, tol)) {
        st.preds.push_back(o);
      }
    }
  }

  for (size_t i = 0; i < els.size(); ++i) {
    entity* e = els[i];
    if (state[i].linked || state[i].self || e->IsClosed()) continue;
    GRInfoEnd* first = e->GetGRInfo(false);
    if (!first) continue;
    if (e->CanHaveSeam()) {
      first->SetLink(AttachGradePoint(*e, sizes));
      continue;
    }
    // An element without a seam holds a plain grade point in place of its adjustment
    // point; the links to the old one (its predecessors', and any other) follow.
    CDynamicEntityList& dyn = e->GetDynEntList();
    const POSITION at = dyn.Find(first);
    if (!at) continue;
    auto* plain = new GRInfoEnd(*first);
    dyn.SetAt(at, plain);
    plain->Update(e);
    Relink(list, first, plain);
    delete first;
  }
}

}  // namespace

void EPattern::InitGradeInfo(GRSizes& sizes) {
  m_Sizes = sizes;
  LinkGrades(m_EntList, m_Sizes.GetSize(), CEntityList::PERIM_PT_TOL);
}

void EPattern::LinkGradeInfo() { LinkGrades(m_EntList, m_Sizes.GetSize(), CPoly::JOIN_TOL); }

// Graded copies, display and removal.

namespace {

// Every field a copy of the pattern takes from it, so that a kept graded copy is
// handed out only while the pattern would still give the same one.
void WriteCopiedState(CArchive& ar, const EPattern& p) {
  ar << static_cast<BYTE>(p.IsSelected()) << p.GetGradeName() << p.GetGradeName2();
  const_cast<GRSizes&>(p.GetSizes()).Serialize(ar);
  const_cast<CPoly&>(p.GetPerim()).Serialize(ar);
  ar << p.GetName() << p.GetRotation().rads << p.GetRotation().cosine << p.GetRotation().sine;
  ar << p.GetPosition().x << p.GetPosition().y;
  ar << static_cast<BYTE>(p.IsInverted()) << static_cast<BYTE>(p.IsClosed())
     << static_cast<BYTE>(p.AreSeamsClosed()) << static_cast<BYTE>(p.GetFlag3())
     << static_cast<BYTE>(p.GetPerimOrderOption()) << static_cast<BYTE>(p.GetFlag5())
     << static_cast<BYTE>(p.GetFlag6()) << static_cast<BYTE>(p.GetInitRotFromPattern());
  ar << p.GetRotConstraint() << p.GetRotStep() << p.GetTilt() << p.GetReserved();
  ar << p.GetCopiesRequired() << p.GetQuotaMultiplier() << p.GetDoNotExceed();
  ar << p.GetPatFillStyle() << p.GetCopyFillStyle() << static_cast<DWORD>(p.GetPatFillColor())
     << static_cast<DWORD>(p.GetCopyFillColor());
  ar << p.GetStoredArea() << p.GetRadius() << p.GetGroup();
  const_cast<CRevisionInfoList&>(p.GetRevisionList()).Serialize(ar);
  ar << static_cast<BYTE>(p.HasSymmetry());
}

bool GradedKey(const EPattern& pat, std::vector<BYTE>& key) {
  try {
    KeyWriter w;
    WriteTolerances(w.ar());
    WriteCopiedState(w.ar(), pat);
    WriteElements(w.ar(), pat.GetEntList());
    if (!WriteGradeLinks(w.ar(), pat.GetEntList())) return false;
    key = w.Take();
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

EPattern* EPattern::GetGradedClone(int size) const {
  std::vector<BYTE> key;
  // Only the pattern's own sizes are kept; any other is made once and handed over.
  if (size < 0 || size >= m_Sizes.GetSize() || !GradedKey(*this, key))
    return BuildGradedCopy(*this, size);
  DerivedCache& cache = Derived();
  if (key != cache.gradedKey) {
    cache.graded.clear();
    cache.gradedKey = std::move(key);
  }
  std::unique_ptr<EPattern>& kept = cache.graded[size];
  if (!kept) kept.reset(BuildGradedCopy(*this, size));
  std::unique_ptr<EPattern> out(kept->Clone());
  // Copying a graded pattern may give its elements fresh grading links.
  RemoveGradePoints(out->GetEntList());
  return out.release();
}

void EPattern::GradeShow(ColorDC& dc, int size) {
  const int base = m_Sizes.GetBaseSize();
  if (size < 0 || size == base) {
    Show(dc, false);
    return;
  }
  tfm2d* tfm = dc.GetTfm();
  if (!tfm) return;
  tfm->ImposeOrigin(m_Rotation, m_Position);
  CPen pen(PS_SOLID, 0, ColorDC::GetGradeColor(size, base));
  CPen* old = dc.SelectObject(&pen);
  for (POSITION pos = m_EntList.GetHeadPosition(); pos;)
    if (const entity* e = m_EntList.GetNextEntity(pos)) e->ShowGeosim(dc, size);
  if (old) dc.SelectObject(old);
  tfm->DisposeOrigin();
}

bool EPattern::RemoveGRInfo() {
  const bool any = RemoveGradePoints(m_EntList);
  m_Sizes.RemoveAll();
  m_Sizes.SetBaseSize(0);
  m_strGradeName.Empty();
  m_strGradeName2.Empty();
  return any;
}

// Gores.

namespace {

// The width of the gore at distance r from the axis, where the profile's slope value
// is alpha and h is half the gore angle.
double GoreWidth(double r, double alpha, double h) {
  if (r == 0.0) return 0.01;
  // A profile standing square to the axis has no finite slope.
  if (!std::isfinite(alpha)) alpha = 0.0;
  const double s = (1.0 - std::cos(h)) * r * std::cos(alpha);
  const double d = 2.0 * r * std::sin(h);
  // Without a sagitta the arc is its chord.
  if (s == 0.0) return d;
  const double radius = d * d / (8.0 * s) + s / 2.0;
  if (!std::isfinite(radius)) return d;
  // d / 2R never exceeds 1 but by rounding.
  return 2.0 * radius * std::asin(std::clamp(d / (2.0 * radius), -1.0, 1.0));
}

}  // namespace

EPattern* EPattern::MakeGore(int n) const {
  if (n < 1) return nullptr;
  const entity* axis = nullptr;
  for (POSITION pos = m_EntList.GetHeadPosition(); pos && !axis;) {
    const entity* e = m_EntList.GetNextEntity(pos);
    if (e && e->GetEntType() == kTypeLine) axis = e;
  }
  if (!axis) return nullptr;
  POSITION pos = m_EntList.GetHeadPosition();
  const entity* profile = m_EntList.GetNextEntity(pos);
  if (profile == axis) profile = pos ? m_EntList.GetNextEntity(pos) : nullptr;
  if (!profile) return nullptr;

  CPoly poly;
  profile->GetPoly(poly, false);
  if (poly.GetSize() < 2) return nullptr;
  for (int k = 0; k < 3 && poly.GetSize() <= 4; ++k) {
    const point2d mid = poly[0].Center(poly[1]);
    poly.InsertAt(1, mid);
  }

  // Into the axis frame: x along the axis, y the distance from it.
  point2d a0 = const_cast<entity*>(axis)->GetStartPt();
  point2d a1 = const_cast<entity*>(axis)->GetEndPt();
  tfm2d toAxis(0.0, -a0.x, -a0.y, 1.0, 1.0);
  toAxis.Rotate(-angle(a1 - a0, 0).rads);
  CPoly pts;
  for (int i = 0; i < poly.GetSize(); ++i) {
    point2d q;
    toAxis.P2P(poly[i], q);
    pts.Add(q);
  }
  const CSplinePoly spline(&pts, 0, CSplinePoly::CURV_DEV_CVT);

  const double h = GEOM_2PI / n / 2.0;
  const int m = pts.GetSize();
  std::vector<double> w(m), slope(m);
  for (int i = 0; i < m; ++i) {
    slope[i] = spline.Deriv(i, 0.0);
    w[i] = GoreWidth(pts[i].y, slope[i], h);
  }

  CPoly edgePts;
  double x = 0.0;
  edgePts.Add(point2d(x, w[0] / 2.0));
  for (int i = 1; i < m; ++i) {
    const double seg = pts[i - 1].DistanceTo(pts[i]);
    // Two equal points add no length; a width change beyond the segment leaves none.
    if (seg > 0.0) {
      const double rise = std::clamp((w[i] - w[i - 1]) / (2.0 * seg), -1.0, 1.0);
      x += seg * std::cos(std::asin(rise));
    }
    edgePts.Add(point2d(x, w[i] / 2.0));
  }

  auto gore = std::make_unique<EPattern>();
  CEntityList& out = gore->GetEntList();
  auto* edge = new EPoly(edgePts);
  out.AddTail(edge);
  const double sag = 1.0 - std::cos(h);
  const double alpha0 = std::isfinite(slope[0]) ? slope[0] : 0.0;
  const point2d start = edgePts[0];
  const point2d startMirror(start.x, -start.y);
  if (!start.CloseEnough(startMirror, CEntityList::PERIM_PT_TOL)) {
    arc cap;
    cap.SetHeight(pts[0].y * sag * std::sin(alpha0), start, startMirror);
    out.AddTail(new EArc(cap));
  }
  entity* flipped = edge->Clone();
  flipped->HFlip(0.0, 0);
  out.AddTail(flipped);
  const point2d end = edgePts[m - 1];
  const point2d endMirror(end.x, -end.y);
  if (!end.CloseEnough(endMirror, CEntityList::PERIM_PT_TOL)) {
    arc cap;
    cap.SetHeight(pts[m - 1].y * sag * std::sin(alpha0), end, endMirror);
    out.AddTail(new EArc(cap));
  }
  gore->SetClosed(true);
  gore->MakePerim();

  point2d lo, hi;
  out.MinMaxPts(lo, hi, false);
  const double y = hi.y / 2.0;
  const std::string label = cformat::Format("%d Gores", n);
  out.AddTail(new EText(point2d(0.0, y), label.c_str(), y, 0.0, 0.0));
  return gore.release();
}
