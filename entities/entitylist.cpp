// Element list: storage, node arrays, selection, extents and the archive record.
#include "entities/entitylist.h"

#include <algorithm>
#include <vector>

#include "entities/epoly.h"
#include "entities/etext.h"
#include "geometry/colordc.h"
#include "geometry/tfm2d.h"
#include "model/grinfo.h"
#include "platform/archive.h"
#include "platform/cformat.h"
#include "platform/settings.h"
#include "platform/strings.h"
#include "res/tvccore_res.h"

IMPLEMENT_SERIAL(CEntityList, CObList, 0)

int CEntityList::VERSION = 0;
// Holds until ReadDefaults runs. The fallbacks there differ from these starting values: 0.05 for
// the tolerance and 20 for the snap distance.
double CEntityList::PERIM_PT_TOL = 0.02;
int CEntityList::SNAP_TO_DIST = 24;

namespace {

// entity::ESerialize takes seam widths in the old layout as floats below this version and as
// doubles from it on, so both have to change together.
constexpr WORD kListVersion = 2;
constexpr unsigned kSymmetryLine = 12;
constexpr unsigned kTypePoly = 5;

// The smallest element record: an object tag and the old header's five bytes.
constexpr unsigned kMinElementBytes = 7;

void Extend(point2d& min, point2d& max, const point2d& p) {
  min.x = std::min(min.x, p.x);
  min.y = std::min(min.y, p.y);
  max.x = std::max(max.x, p.x);
  max.y = std::max(max.y, p.y);
}

void ExtendByExtent(const entity* e, point2d& min, point2d& max) {
  point2d lo, hi;
  e->MinMaxPts(lo, hi);
  Extend(min, max, lo);
  Extend(min, max, hi);
}

}  // namespace

CEntityList::CEntityList() : CObList(10) {}

CEntityList::CEntityList(const CEntityList& other) : CObList(10) { *this = other; }

// A deep copy: the old elements are deleted and each new one is a clone owned by this list. Null
// entries are copied as null, so the order and the count match the source.
CEntityList& CEntityList::operator=(const CEntityList& other) {
  if (this == &other) return *this;
  DestroyAll();
  for (POSITION pos = other.GetHeadPosition(); pos;) {
    entity* e = other.GetNextEntity(pos);
    AddTail(e ? e->Clone() : nullptr);
  }
  return *this;
}

// Does not call DestroyAll, so the owner of the elements has to do that, or move them elsewhere,
// before the list goes.
CEntityList::~CEntityList() = default;

void CEntityList::ReadDefaults() {
  const CString section = LoadStringRes(IDS_SECTION_USER);
  CString text = GetProfileString(section, "snap to dist", "20");
  const long snap = cformat::Atol(text);
  SNAP_TO_DIST = snap < 0 ? 0 : static_cast<int>(std::min<long>(snap, 0x7FFFFFFF));
  text = GetProfileString(section, "perim sort", cformat::Format("%g", 0.05).c_str());
  const double tol = cformat::Atof(text);
  PERIM_PT_TOL = tol >= 0.0001 ? tol : 0.0001;
}

// Storage and ownership.

CEntityList* CEntityList::Clone() const { return new CEntityList(*this); }

void CEntityList::Become(CEntityList& other) {
  if (this == &other) return;
  DestroyAll();
  while (!other.IsEmpty()) AddTail(other.RemoveHead());
}

void CEntityList::DestroyAll() {
  // A node keeps its element as an untyped pointer made from a CObject pointer. It has to be cast
  // back to that type first and only then to entity, here and in the other methods.
  for (Node* n = head_; n; n = n->next) delete static_cast<entity*>(static_cast<CObject*>(n->data));
  RemoveAll();
}

entity* CEntityList::RemoveHead() {
  if (!head_) return nullptr;
  return static_cast<entity*>(static_cast<CObject*>(RemoveHeadPtr()));
}

entity* CEntityList::RemoveTail() {
  if (!tail_) return nullptr;
  return static_cast<entity*>(static_cast<CObject*>(RemoveTailPtr()));
}

// Frees the node only; the element stays alive and the caller has to delete it or keep it.
void CEntityList::RemoveAt(POSITION pos) {
  if (pos) DropNode(N(pos));
}

void CEntityList::DropNode(Node* n) {
  if (IsLinked(n)) Unlink(n);
  FreeNode(n);
}

int CEntityList::IsInList(POSITION pos) const { return pos && OwnsNode(N(pos)) ? 1 : 0; }

// Relinks the same node instead of removing and adding the element, so a POSITION held elsewhere
// stays valid. A null neighbour stands for the end of the list: LinkAfter puts the node first,
// LinkBefore last.
void CEntityList::MoveToHead(POSITION pos) {
  if (!pos || N(pos) == head_) return;
  Node* n = N(pos);
  Unlink(n);
  LinkAfter(nullptr, n);
}

void CEntityList::MoveToTail(POSITION pos) {
  if (!pos || N(pos) == tail_) return;
  Node* n = N(pos);
  Unlink(n);
  LinkBefore(nullptr, n);
}

void CEntityList::CompactEPolys() {
  for (POSITION pos = GetHeadPosition(); pos;) {
    // Kept because GetNextEntity moves pos on before the node is dropped, so the walk goes on from
    // a live node.
    const POSITION here = pos;
    entity* e = GetNextEntity(pos);
    if (e && e->GetEntType() == kTypePoly && e->GetSize() <= 1) {
      delete e;
      RemoveAt(here);
    } else if (EPoly* p = dynamic_cast<EPoly*>(e)) {
      p->GetCPoly().FreeExtra();
    }
  }
}

void CEntityList::ClearAlignSide(unsigned side) {
  if (side > 2) return;
  for (POSITION pos = GetHeadPosition(); pos;) {
    entity* e = GetNextEntity(pos);
    if (e && (side == 0 || e->GetAlign() == side)) e->SetAlign(0);
  }
}

// Node arrays.

void CEntityList::GetNodes(CPtrArray& nodes, unsigned value, unsigned mask) const {
  // Appends the positions of elements whose masked flag word equals value. A value with a bit
  // outside the mask matches nothing; value and mask both 0x8000 give the selected elements, and
  // both 0 give all kinds but the symmetry line.
  for (Node* n = head_; n; n = n->next) {
    const entity* e = static_cast<entity*>(static_cast<CObject*>(n->data));
    if (!e) continue;
    // Only a value of exactly 12 lets the symmetry line through. Adding a further bit, such as the
    // selected flag, to the value leaves it out again.
    if ((e->GetEntType() & 0xF) == kSymmetryLine && value != kSymmetryLine) continue;
    if ((e->GetPUTFlags() & mask) == value) nodes.Add(Pos(n));
  }
}

void CEntityList::ExcludeNodes(CPtrArray& nodes, unsigned value, unsigned mask) {
  // Runs backwards so that a removal does not shift the entries still to be looked at.
  for (int i = nodes.GetSize(); i-- > 0;) {
    const entity* e = GetEntityAt(static_cast<POSITION>(nodes[i]));
    if (e && (e->GetPUTFlags() & mask) == value) nodes.RemoveAt(i);
  }
}

int CEntityList::GetNodesCodes(CPtrArray const& nodes, CUIntArray& codes) const {
  for (int i = 0; i < nodes.GetSize(); ++i) {
    const entity* e = GetEntityAt(static_cast<POSITION>(nodes[i]));
    codes.Add(static_cast<UINT>(e ? e->GetHitCode() : -1));
  }
  return nodes.GetSize();
}

int CEntityList::IsInNodes(CPtrArray const& nodes, POSITION pos) const {
  for (int i = 0; i < nodes.GetSize(); ++i)
    if (nodes[i] == pos && pos && GetAt(pos)) return 1;
  return 0;
}

// Takes the nodes out of the list with their elements still in them, so the positions in the array
// stay good and AddNodes can link them in again. They come back at the tail, not in their old
// places.
void CEntityList::RemoveNodes(CPtrArray& nodes) {
  for (int i = 0; i < nodes.GetSize(); ++i) {
    Node* n = N(static_cast<POSITION>(nodes[i]));
    if (n && IsLinked(n)) Unlink(n);  // kept, not recycled
  }
}

void CEntityList::AddNodes(CPtrArray& nodes) {
  for (int i = 0; i < nodes.GetSize(); ++i) {
    Node* n = N(static_cast<POSITION>(nodes[i]));
    if (n && !IsLinked(n)) LinkBefore(nullptr, n);
  }
}

// Takes linked nodes as well as those set aside by RemoveNodes. A position may appear only once,
// since its element is deleted on the spot; the array is emptied because its positions no longer
// lead anywhere.
void CEntityList::DeleteNodes(CPtrArray& nodes) {
  for (int i = 0; i < nodes.GetSize(); ++i) {
    Node* n = N(static_cast<POSITION>(nodes[i]));
    if (!n) continue;
    delete static_cast<entity*>(static_cast<CObject*>(n->data));
    DropNode(n);
  }
  nodes.RemoveAll();
}

void CEntityList::DestroyNodes(CPtrArray& nodes) {
  // The same work: an element is deleted once and its node leaves the list either way.
  DeleteNodes(nodes);
}

void CEntityList::CopyNodes(CPtrArray const& nodes, CEntityList const& owner) {
  for (int i = 0; i < nodes.GetSize(); ++i) {
    const entity* e = owner.GetEntityAt(static_cast<POSITION>(nodes[i]));
    if (e) AddTail(e->Clone());
  }
}

// Hands the elements themselves to target, which owns them from then on; no clone is made. The
// positions are collected first, so the list is not changed while it is walked.
void CEntityList::Extract(CEntityList& target, unsigned value, unsigned mask) {
  CPtrArray nodes;
  GetNodes(nodes, value, mask);
  for (int i = 0; i < nodes.GetSize(); ++i) {
    Node* n = N(static_cast<POSITION>(nodes[i]));
    target.AddTail(static_cast<CObject*>(n->data));
    DropNode(n);
  }
}

void CEntityList::ExtractNodesTail(CPtrArray& nodes, CEntityList& target) {
  for (int i = 0; i < nodes.GetSize(); ++i) {
    Node* n = N(static_cast<POSITION>(nodes[i]));
    if (!n) continue;
    target.AddTail(static_cast<CObject*>(n->data));
    DropNode(n);
  }
  nodes.RemoveAll();
}

void CEntityList::ExtractNodesHead(CPtrArray& nodes, CEntityList& target) {
  for (int i = 0; i < nodes.GetSize(); ++i) {
    Node* n = N(static_cast<POSITION>(nodes[i]));
    if (!n) continue;
    CObject* e = static_cast<CObject*>(n->data);
    // The new element goes right behind the target's head, so later ones push earlier ones back: a
    // target X given A, B and C ends as X, C, B, A.
    if (target.IsEmpty())
      target.AddHead(e);
    else
      target.InsertAfter(target.GetHeadPosition(), e);
    DropNode(n);
  }
  nodes.RemoveAll();
}

void CEntityList::UndoNodes(CPtrArray const& nodes, CEntityList& other) {
  // Swaps elements, not nodes, so positions stay valid: the first node trades with other's tail,
  // the next with the one before it. With nodes holding a, b and other holding p, q, r, the nodes
  // get r and q, and other keeps p, b, a. The leftover p then moves in behind the last node, which
  // leaves b, a in other.
  Node* o = other.tail_;
  for (int i = 0; i < nodes.GetSize() && o; ++i, o = o->prev)
    std::swap(N(static_cast<POSITION>(nodes[i]))->data, o->data);

  Node* after = tail_;
  if (nodes.GetSize() > 0) {
    Node* last = N(static_cast<POSITION>(nodes[nodes.GetSize() - 1]));
    if (IsLinked(last)) after = last;
  }
  // The rest of other moves over element by element: nodes stay with their list.
  while (o) {
    Node* prev = o->prev;
    CObject* e = static_cast<CObject*>(o->data);
    other.DropNode(o);
    after = N(InsertAfter(Pos(after), e));
    o = prev;
  }
}

void CEntityList::UndoNodesNoRemove(CPtrArray* nodes, CEntityList* other) {
  if (!nodes || !other) return;
  // Taken before the array grows, so that the insertion starts behind the last node given. Unlike
  // UndoNodes, this form adds the new positions to the array, where RedoNodes finds them.
  const int n = nodes->GetSize();
  Node* o = other->tail_;
  for (int i = 0; i < n && o; ++i, o = o->prev)
    std::swap(N(static_cast<POSITION>((*nodes)[i]))->data, o->data);

  Node* after = tail_;
  if (n > 0) {
    Node* last = N(static_cast<POSITION>((*nodes)[n - 1]));
    if (IsLinked(last)) after = last;
  }
  while (o) {
    Node* prev = o->prev;
    CObject* e = static_cast<CObject*>(o->data);
    other->DropNode(o);
    const POSITION added = InsertAfter(Pos(after), e);
    nodes->Add(added);
    after = N(added);
    o = prev;
  }
}

void CEntityList::RedoNodes(CPtrArray& nodes, CEntityList& other) {
  // The way back from UndoNodesNoRemove. With nodes holding r, q, p and other holding b, a, the
  // swaps bring a and b back to the first two nodes. The surplus p then loses its node and goes to
  // other's head, which again reads p, q, r.
  Node* o = other.tail_;
  int i = 0;
  for (; i < other.GetCount() && i < nodes.GetSize() && o; ++i, o = o->prev)
    std::swap(N(static_cast<POSITION>(nodes[i]))->data, o->data);
  while (nodes.GetSize() > i) {
    Node* n = N(static_cast<POSITION>(nodes[i]));
    CObject* e = static_cast<CObject*>(n->data);
    DropNode(n);
    nodes.RemoveAt(i);
    other.AddHead(e);
  }
}

void CEntityList::SelectNodes(ColorDC& /*dc*/, CPtrArray const& nodes, int state,
                              CUIntArray* /*codes*/) {
  for (int i = 0; i < nodes.GetSize(); ++i)
    if (entity* e = GetEntityAt(static_cast<POSITION>(nodes[i]))) e->SetSelected(state > 0);
}

void CEntityList::ToggleSelectNodes(ColorDC& dc, CPtrArray const& nodes, int state,
                                    CUIntArray* codes) {
  for (int i = 0; i < nodes.GetSize(); ++i) {
    entity* e = GetEntityAt(static_cast<POSITION>(nodes[i]));
    if (!e) continue;
    if (state < 0) {
      e->SelToggle(dc, !e->IsSelected());
      continue;
    }
    // Set before the toggle so that the painting can already go by it. The codes pair with the
    // nodes by index, as GetNodesCodes fills them into an empty array.
    if (codes && i < codes->GetSize()) e->SetHitCode(static_cast<int>((*codes)[i]));
    e->SelToggle(dc, state > 0);
  }
}

void CEntityList::ShowNodes(ColorDC& dc, CPtrArray const& nodes) {
  for (int i = 0; i < nodes.GetSize(); ++i)
    if (entity* e = GetEntityAt(static_cast<POSITION>(nodes[i]))) e->Show(dc, true);
}

void CEntityList::MinMaxNodes(CPtrArray& nodes, point2d& min, point2d& max) const {
  // An empty array gives a reversed box, minimum above maximum, by which a caller can tell that
  // nothing was measured.
  if (nodes.GetSize() == 0) {
    min = point2d(1000.0, 1000.0);
    max = point2d(-1000.0, -1000.0);
    return;
  }
  bool first = true;
  for (int i = 0; i < nodes.GetSize(); ++i) {
    entity* e = GetEntityAt(static_cast<POSITION>(nodes[i]));
    if (!e) continue;
    if (first) {
      min = max = e->GetStartPt();
      first = false;
    }
    ExtendByExtent(e, min, max);
  }
}

// Selection, hit tests and display.

entity* CEntityList::MouseDown(tagPOINT point, tfm2d& tfm) {
  long best = 1000;
  entity* found = nullptr;
  bool handleHit = false;
  for (POSITION pos = GetHeadPosition(); pos;) {
    entity* e = GetNextEntity(pos);
    if (!e) continue;
    const long d = e->ClickDist(point, tfm);
    if (d < best) {
      best = d;
      found = e;
      handleHit = e->GetHitCode() >= 0;
    } else if (!handleHit && d == 0 && e->IsSelected()) {
      // A selected element right under the cursor wins over an earlier one at the same distance
      // that had no handle hit. Otherwise an unselected line nearer the list's head would hide the
      // selected element's handle.
      found = e;
      handleHit = true;
    }
  }
  return best <= 6 ? found : nullptr;
}

entity* CEntityList::OnEntity(tagPOINT point, tfm2d& tfm) const {
  double best = 1.797693e308;
  entity* result = nullptr;
  const double one = tfm.D2D(1);
  const point2d p = tfm.P2P(CPoint(point));
  for (POSITION pos = GetHeadPosition(); pos;) {
    entity* e = GetNextEntity(pos);
    if (!e) continue;
    const double d = e->DistanceTo(p);
    if (d < best) {
      best = d;
      result = e;
      // Less than one device unit away counts as a direct hit and ends the search, so the element
      // nearer the head wins even if a later one is closer.
      if (d < one) break;
    }
  }
  if (!result) return nullptr;
  double device = 0.0;
  tfm.D2D(best, device);
  // Rounded to whole device units as every device length is.
  return device + 0.5 < 6.0 ? result : nullptr;
}

void CEntityList::SelectOnly(ColorDC& dc, entity* e) {
  // Read before the loop, which changes the flag. Clicking an element that is already selected
  // leaves the others as they are, so a group stays selected.
  const bool wasSelected = e->IsSelected();
  for (POSITION pos = GetHeadPosition(); pos;) {
    entity* el = GetNextEntity(pos);
    if (!el) continue;
    if (el == e)
      el->SelToggle(dc, true);
    else if (!wasSelected)
      el->SelToggle(dc, false);
  }
}

entity* CEntityList::Select(ColorDC& dc, CPoint& point) {
  entity* e = dc.GetTfm() ? MouseDown(point, *dc.GetTfm()) : nullptr;
  if (!e) {
    Deselect(dc);
    return nullptr;
  }
  SelectOnly(dc, e);
  return e;
}

entity* CEntityList::SelectAdd(ColorDC& dc, CPoint& point) {
  entity* e = dc.GetTfm() ? MouseDown(point, *dc.GetTfm()) : nullptr;
  if (!e) return nullptr;
  e->SelToggle(dc, !e->IsSelected());
  return e->IsSelected() ? e : nullptr;
}

void CEntityList::SelToggle(ColorDC& dc, entity* e) {
  if (!e)
    Deselect(dc);
  else
    SelectOnly(dc, e);
}

int CEntityList::SelectAll(ColorDC& /*dc*/, unsigned flags) {
  for (POSITION pos = GetHeadPosition(); pos;) {
    entity* e = GetNextEntity(pos);
    if (e) e->SetSelected((flags & 4) ? !e->IsSelected() : true);
  }
  return 1;
}

void CEntityList::SelFrame(ColorDC& dc, CRect& rect, unsigned flags) {
  if (!dc.GetTfm()) return;
  const tfm2d& tfm = *dc.GetTfm();
  for (POSITION pos = GetHeadPosition(); pos;) {
    entity* e = GetNextEntity(pos);
    if (!e || !e->InRect(rect, tfm, flags)) continue;
    if (flags & 4)
      e->SelToggle(dc, !e->IsSelected());
    else if (!e->IsSelected())
      e->SelToggle(dc, true);
  }
}

void CEntityList::Deselect() {
  for (POSITION pos = GetHeadPosition(); pos;) {
    entity* e = GetNextEntity(pos);
    if (e && e->IsSelected()) {
      e->SetSelected(false);
      e->SetHitCode(-1);
    }
  }
}

void CEntityList::Deselect(ColorDC& dc) {
  if (!dc.IsDCValid()) {
    Deselect();
    return;
  }
  for (POSITION pos = GetHeadPosition(); pos;) {
    entity* e = GetNextEntity(pos);
    if (e && e->IsSelected()) e->SelToggle(dc, false);
  }
}

int CEntityList::CountSel(int limit) const {
  // A limit of 1 stops at the first selected element, which is enough to ask whether there is a
  // selection.
  if (limit < 1) limit = 32767;
  int n = 0;
  for (POSITION pos = GetHeadPosition(); pos && n < limit;) {
    const entity* e = GetNextEntity(pos);
    if (e && e->IsSelected()) ++n;
  }
  return n;
}

entity* CEntityList::GetCurEnt() {
  entity* firstSelected = nullptr;
  for (POSITION pos = GetHeadPosition(); pos;) {
    entity* e = GetNextEntity(pos);
    if (!e || !e->IsSelected()) continue;
    if (e->GetHitCode() >= 0) return e;
    if (!firstSelected) firstSelected = e;
  }
  return firstSelected;
}

void CEntityList::ShowAll(ColorDC& dc, bool showControl) {
  for (POSITION pos = GetHeadPosition(); pos;)
    if (entity* e = GetNextEntity(pos)) e->Show(dc, showControl);
}

void CEntityList::ShowSel(ColorDC& dc, bool selected) {
  for (POSITION pos = GetHeadPosition(); pos;) {
    entity* e = GetNextEntity(pos);
    if (e && e->IsSelected() == selected) e->Show(dc, true);
  }
}

// Extents and transforms.

void CEntityList::MinMaxPts(point2d& min, point2d& max, bool selectedOnly) const {
  POSITION pos = GetHeadPosition();
  while (pos && !GetEntityAt(pos)) GetNext(pos);
  // With nothing to measure, min and max keep the caller's values, so callers should set them
  // beforehand as Balance does.
  if (!pos) return;
  if (GetEntityAt(pos)->GetEntType() == kSymmetryLine) {
    GetNext(pos);
    while (pos && !GetEntityAt(pos)) GetNext(pos);
    if (!pos) return;
  }
  min = max = GetEntityAt(pos)->GetStartPt();
  while (pos) {
    const entity* e = GetNextEntity(pos);
    if (!e || e->GetEntType() == kSymmetryLine) continue;
    if (selectedOnly && !e->IsSelected()) continue;
    point2d lo, hi;
    e->MinMaxPts(lo, hi);
    Extend(min, max, lo);
    Extend(min, max, hi);
    // While grade points show, the largest size must fit in the view too.
    if (!GRInfoEnd::bShow) continue;
    GRInfoEnd* record = e->GetGRInfo(false);
    if (!record || record->GetNumSizes() < 2) continue;
    // Sizes count from 0, so a record of five sizes is measured at index 4; one with a single size
    // has been passed over above.
    const int last = record->GetNumSizes() - 1;
    tfm2d t;
    e->GetGeosimTFM(record->GetStartPt(last), record->GetEndPt(last), record->GetdL(last), t);
    point2d p;
    t.P2P(lo, p);
    Extend(min, max, p);
    t.P2P(hi, p);
    Extend(min, max, p);
  }
}

void CEntityList::MinMaxSel(point2d& min, point2d& max) const {
  if (IsEmpty()) return;
  min = point2d(1000.0, 1000.0);
  max = point2d(-1000.0, -1000.0);
  for (POSITION pos = GetHeadPosition(); pos;) {
    const entity* e = GetNextEntity(pos);
    if (e && e->IsSelected()) ExtendByExtent(e, min, max);
  }
}

int CEntityList::Balance(point2d& min, point2d& max, point2d& shift) {
  if (IsEmpty()) {
    min = max = point2d(0.0, 0.0);
    const int result = shift.IsNull() ? 1 : 0;
    shift = shift * -0.5;
    return result;
  }
  // These values matter when the list holds only null entries or a single symmetry line: MinMaxPts
  // then leaves them alone, their centre is the origin and nothing moves.
  min = point2d(1000.0, 1000.0);
  max = point2d(-1000.0, -1000.0);
  MinMaxPts(min, max, false);
  // The centre, negated below, is the move that brings the elements to the origin. An extent from
  // (2,0) to (6,4) has its centre at (4,2), so the shift is (-4,-2) and the new extent runs from
  // (-2,-2) to (2,2).
  shift = min.Center(max);
  if (shift.IsNull()) return 0;
  shift = -shift;
  Move(shift, 1, 1, 0);
  min += shift;
  max += shift;
  return 1;
}

void CEntityList::Move(point2d const& delta, int all, unsigned mode, int updateAttached) {
  // The added bit lets an element's Move tell a move of the whole list from one of the selection.
  const unsigned elementMode = all ? (mode | 0x100) : mode;
  for (POSITION pos = GetHeadPosition(); pos;) {
    entity* e = GetNextEntity(pos);
    if (!e || !(all || e->IsSelected())) continue;
    // A fresh copy for each element, because Move takes it by plain reference and could change it
    // for the next one.
    point2d d = delta;
    e->Move(d, elementMode);
    if (updateAttached) e->GetDynEntList().Update(nullptr);
  }
}

void CEntityList::XForm(tfm2d& tfm, int all, unsigned mode) {
  for (POSITION pos = GetHeadPosition(); pos;) {
    entity* e = GetNextEntity(pos);
    if (e && (all || e->IsSelected())) e->XForm(tfm, mode);
  }
}

// Archive.

void CEntityList::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    // Null entries are neither counted nor written. The reader asks for exactly this many objects,
    // so both loops have to skip the same entries.
    int count = 0;
    for (Node* n = head_; n; n = n->next)
      if (n->data) ++count;
    ar << kListVersion;
    ar.WriteWordCount(static_cast<std::uint64_t>(count), "elements in a list");
    for (Node* n = head_; n; n = n->next)
      if (n->data) ar.WriteObject(static_cast<CObject*>(n->data));
    return;
  }

  WORD version = 0;
  ar >> version;
  // Set before anything else is read: the element and polygon records choose
  // their layout by it.
  VERSION = version;
  ar.m_nListVersion = version;
  WORD count = 0;
  ar >> count;
  ar.CheckCount(count, kMinElementBytes);

  // Remembers what this call has added, so that a failed read takes out just those elements and
  // leaves any that were in the list before.
  std::vector<entity*> appended;
  try {
    for (unsigned i = 0; i < count; ++i) {
      entity* e = ReadObjectOf<entity>(ar, nullptr);
      if (!e) continue;
      // Every element has one owner: a later back-reference to it, which would put
      // it into two lists, is refused by the archive.
      ar.Unmap(e);
      e->GetDynEntList().Update(nullptr);
      // Neither an empty text nor a polyline of one point is an element.
      const EText* text = dynamic_cast<const EText*>(e);
      if ((e->GetEntType() == kTypePoly && e->GetSize() < 2) ||
          (text && text->GetText().IsEmpty())) {
        // Such an element still counts in the record, so the list can end up shorter than the
        // stored count.
        delete e;
        continue;
      }
      appended.push_back(e);
      AddTail(e);
    }
  } catch (...) {
    for (entity* e : appended) {
      // An element is noted before it is added, so it may not be in the list yet when a failure
      // comes; it is deleted either way.
      if (POSITION pos = Find(e)) RemoveAt(pos);
      delete e;
    }
    throw;
  }
}
