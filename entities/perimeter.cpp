// Element list: finding and ordering the perimeter loop, chaining the other open
// elements, joining polylines and Bezier curves, breaking corners, converting for
// output, connecting the seam outlines along their chains and building the cut line.
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "entities/buttons.h"
#include "entities/ebezier.h"
#include "entities/edart.h"
#include "entities/efont.h"
#include "entities/eline.h"
#include "entities/entitylist.h"
#include "entities/epoint.h"
#include "entities/epoly.h"
#include "entities/etext.h"
#include "entities/notch.h"
#include "entities/seam.h"
#include "geometry/angle.h"
#include "geometry/bezier.h"
#include "geometry/circle.h"
#include "geometry/colordc.h"
#include "geometry/cpoly.h"
#include "geometry/line.h"
#include "geometry/tfm2d.h"

// Polled by the two undoable joins before they start on each further base element. While it is
// null those joins run to the end; once it returns true they stop between bases, so no join is
// left half done.
bool (*CEntityList::EscapeWaiting)() = nullptr;

namespace {

// Type codes (low four bits of the flag word) told apart here.
constexpr unsigned kTypePoint = 0;
constexpr unsigned kTypeText = 1;
constexpr unsigned kTypeArc = 4;
constexpr unsigned kTypePoly = 5;
constexpr unsigned kTypeDart = 10;
constexpr unsigned kTypeSymmetry = 12;
constexpr unsigned kTypeOutlineText = 14;

// Flag-word bits and masks used as filters.
constexpr unsigned kTypeMask = 0x000F;
constexpr unsigned kClosed = 0x0100;
constexpr unsigned kSeam = 0x0200;
constexpr unsigned kRoundTrip = 0x0400;
constexpr unsigned kPlotTypeMask = 0x6000;
constexpr unsigned kPlotType2 = 0x4000;
constexpr unsigned kSelected = 0x8000;

// A join may not make a point list this long.
constexpr std::int64_t kMaxJoinedPoints = 0x7FFFFFFF;

// The stroke font's cell width, in grid units.
constexpr int kGlyphCell = 7;

// Both the flag and the seam object are needed, because a copied flag word can carry the seam flag
// while no outline exists yet. Callers may use GetSeam() without a further null test once this has
// returned true.
bool HasOutline(const entity* e) { return e && e->HasSeam() && e->GetSeam(); }

void Rebuild(entity* e) {
  if (!HasOutline(e)) return;
  e->GetSeam()->Invalidate();
  e->GetSeam()->Validate();
}

// Must run while the element still has the shape that is on the screen, so the joins call it
// before they change, replace or remove anything.
void Erase(ColorDC& dc, entity* e) {
  dc.Erasing();
  e->Show(dc, true);
  dc.Painting();
}

// Takes null, so that the result of a RemoveHead or RemoveTail can be passed straight in. Without
// a valid device context nothing can be redrawn, and only the selection flag and the hit code are
// reset.
void Unselect(ColorDC& dc, entity* e) {
  if (!e) return;
  if (dc.IsDCValid()) {
    e->SelToggle(dc, false);
  } else {
    e->SetSelected(false);
    e->SetHitCode(-1);
  }
}

// The pick square around an end point: 5 device units before it to 6 after.
bool InEndSquare(const tfm2d& tfm, const point2d& p, const CPoint& click) {
  // PtInRect leaves out the right and bottom edges. With the end point at device x = 100 the
  // rectangle runs from 95 to 106, and clicks at 95 to 105 count.
  const CPoint c = tfm.P2P(p);
  return CRect(c.x - 5, c.y - 5, c.x + 6, c.y + 6).PtInRect(click) != 0;
}

// A connector of the cut line.
ELine* Connector(const point2d& a, const point2d& b) {
  // The round trip flag lets the same kRoundTrip filter that finds the perimeter elements find the
  // connector too.
  ELine* l = new ELine(a, b);
  l->SetPlotType(1, false);
  l->SetRoundTrip(true);
  return l;
}

// The seam elements one loop element puts into the cut line; the last one made (a
// dart's last piece), or null when none came back.
entity* AddSeamEntities(entity* e, CEntityList& out, bool moveNotches) {
  // The kind word comes from the file: only a dart element is treated as one.
  if (e->GetEntType() == kTypeDart && e->IsKindOf(RUNTIME_CLASS(EDart)))
    return static_cast<EDart*>(e)->GetRoundTripSeamEntities(out);
  // The count taken beforehand limits the clean-up below to entries added by this call, so pieces
  // from earlier loop elements stay in the cut line.
  const int before = out.GetCount();
  entity* s = e->GetSeamEntities(out);
  if (!s) {
    // A kind without a seam element leaves no null behind in the cut line.
    while (out.GetCount() > before && !out.GetTail()) out.RemoveTail();
    return nullptr;
  }
  // This takes the notches over from the source element itself, so a call with moveNotches set
  // changes the piece although the cut line is built as a separate list. Darts have returned
  // above, and the flag has no effect on them.
  if (moveNotches) e->GetDynEntList().MoveToSeam(s);
  return s;
}

// The element as a polyline of its points, with its flag word, seam and attached
// elements.
EPoly* PolyFrom(const entity* e) {
  // A line is converted by the polyline's own constructor and skips the steps below. Other kinds
  // are sampled into points first and then get flags, seam and attached elements one by one.
  if (e->IsKindOf(RUNTIME_CLASS(ELine))) return new EPoly(*static_cast<const ELine*>(e));
  CPoly pts;
  e->GetPoly(pts, false);
  EPoly* p = new EPoly(pts);
  p->SetFlagWord(*e);
  if (e->IsClosed()) p->GetCPoly().SetClose(true);
  // The flag word brings the seam flag only: the polyline builds its own outline.
  p->SetSeam(false);
  // Width and flags are read from the source outline, so the source must still be alive here.
  // Callers delete it or set it aside only after this function has returned.
  if (HasOutline(e)) p->CreateSeam(e->GetSeam()->GetWidth(), e->GetSeam()->GetFlags());
  p->GetDynEntList().CloneFrom(e->GetDynEntList(), p);
  p->Invalidate();
  return p;
}

// Joins the points k to b at b's end or before its start, the shared point once.
void JoinPoints(CPoly& b, CPoly k, bool atEnd, bool reversed) {
  // k is passed by value, so turning it leaves the caller's points as they were. Joining C-D to
  // the end of A-B-C gives A-B-C-D; joining Z-A before A-B-C appends B and C to k and copies the
  // result back. Either way the size is the sum of both less one, which is the figure the callers
  // check against the limit.
  if (reversed) k.Reverse();
  if (atEnd) {
    for (int i = 1; i < k.GetSize(); ++i) b.Add(k[i]);
    return;
  }
  for (int i = 1; i < b.GetSize(); ++i) k.Add(b[i]);
  b = k;
}

// The two nodes that meet are merged into one averaged node marked smooth, so the joined curve has
// one node fewer than its two parts together. When either curve has no nodes, b is left unchanged.
void JoinNodes(CBezier& b, CBezier k, bool atEnd, bool reversed) {
  if (reversed) k.Reverse();
  if (b.GetSize() == 0 || k.GetSize() == 0) return;
  CBezier& earlier = atEnd ? b : k;
  const CBezier& later = atEnd ? k : b;
  bezpoint joint = earlier.GetAt(earlier.GetUpperBound()).AveragePoints(later.GetAt(0));
  joint.SetType(bezpoint::SMOOTH);
  earlier.ElementAt(earlier.GetUpperBound()) = joint;
  for (int i = 1; i < later.GetSize(); ++i) earlier.InsertAt(earlier.GetSize(), later.GetAt(i));
  // In a join at the start the combined curve was built up in k, the earlier part, and has to be
  // copied back into b.
  if (!atEnd) b = k;
  b.ComputeLength();
}

// Direction of the segment a-b, degrees in [0, 360).
double Direction(const point2d& a, const point2d& b) { return angle(b - a, 0).GetDegrees(); }

// The smaller angle between two directions given in [0, 360), so the result lies between 0 and
// 180. For 350 and 10 the difference of 340 becomes -20, and the result is 20.
double TurnBetween(double d, double h) {
  double diff = std::fabs(d - h);
  if (diff > 180.0) diff -= 360.0;
  return std::fabs(diff);
}

}  // namespace

// Node moves.

void CEntityList::MoveNodeAfter(POSITION node, POSITION after) {
  // A null target stands for the head of the list. Nodes already in place are left alone, and so
  // is a node given as its own target, which would otherwise be linked to itself after being
  // unlinked.
  Node* n = N(node);
  Node* a = N(after);
  if (n == a || (a ? a->next == n : head_ == n)) return;
  Unlink(n);
  LinkAfter(a, n);
}

// The mirror of MoveNodeAfter: a null target stands for the tail of the list.
void CEntityList::MoveNodeBefore(POSITION node, POSITION before) {
  Node* n = N(node);
  Node* b = N(before);
  if (n == b || (b ? b->prev == n : tail_ == n)) return;
  Unlink(n);
  LinkBefore(b, n);
}

// Perimeter ordering.

bool CEntityList::OrderPerimeter(POSITION& last, bool separatePlotType2) {
  // An empty list returns without setting last, so the caller has to start it at null.
  if (IsEmpty()) return false;
  const double tol = PERIM_PT_TOL;

  {
    // The nodes are collected before the first one moves, because moving them during the walk
    // would bring them round again. Points and texts go behind the rest so that they do not stand
    // between elements of the loop.
    CPtrArray toEnd;
    GetNodes(toEnd, kTypePoint, kTypeMask);
    GetNodes(toEnd, kTypeText, kTypeMask);
    if (separatePlotType2) {
      // Points and texts with plot type 2 are in toEnd already; taking them out here keeps a node
      // from being listed twice.
      CPtrArray plot2;
      GetNodes(plot2, kPlotType2, kPlotTypeMask);
      ExcludeNodes(plot2, kTypePoint, kTypeMask);
      ExcludeNodes(plot2, kTypeText, kTypeMask);
      toEnd.Append(plot2);
    }
    for (int i = 0; i < toEnd.GetSize(); ++i) MoveToTail(static_cast<POSITION>(toEnd[i]));
  }

  // Read after the moves above, since they can change the head. This element is the seed of the
  // perimeter; when it cannot carry a seam there is no perimeter, and the round trip flags are
  // cleared throughout the list.
  const POSITION first = GetHeadPosition();
  entity* f = GetEntityAt(first);
  if (!f || !f->CanHaveSeam()) {
    last = nullptr;
    ClearRndTrp(nullptr);
    return false;
  }

  f->SetRoundTrip(true);
  point2d s = f->GetStartPt();
  point2d e = f->GetEndPt();
  bool closed = false;
  if (s.CloseEnough(e, tol)) {
    if (f->IsClosed()) {
      last = first;
      ClearRndTrp(first);
      return true;
    }
    // Closed from the start: others may still join, the fallback does not apply.
    closed = true;
  }

  // From here on the chain fills the front of the list, from the head to chainTail, with s as its
  // free start and e as its free end. cur walks the elements behind it.
  POSITION chainTail = first;
  POSITION cur = Pos(N(first)->next);
  bool ranToEnd = false;
  for (;;) {
    if (!cur) {
      ranToEnd = true;
      break;
    }
    entity* c = GetEntityAt(cur);
    if (!c || !c->CanHaveSeam()) break;
    const POSITION next = Pos(N(cur)->next);
    point2d cs = c->GetStartPt();
    point2d ce = c->GetEndPt();
    // An element whose own ends meet cannot lengthen the chain, so it is passed over.
    if (cs.CloseEnough(ce, tol) || cur == chainTail) {
      cur = next;
      continue;
    }
    // A result of 2 means that the far end of c touches, so c is turned round and the copied end
    // points are swapped to match. After each hit the search restarts right behind the chain,
    // because an element passed over earlier may fit now. With AB, CD, CB the scan passes CD,
    // turns CB into BC and appends it, then comes back to CD, and the chain is A-B-C-D.
    int m = e.BestMatch(cs, ce, tol);
    if (m) {
      c->SetRoundTrip(true);
      if (m == 2) {
        ReverseKeepingNotches(c);
        std::swap(cs, ce);
      }
      MoveNodeAfter(cur, chainTail);
      chainTail = cur;
      if (s.CloseEnough(ce, tol)) {
        closed = true;
        break;
      }
      e = ce;
      cur = Pos(N(cur)->next);
      continue;
    }
    // Growth at the start needs no test for closing: an element that touches both free ends has
    // already been taken by the branch above. Here the end of c is compared first, since c has to
    // run into s.
    m = s.BestMatch(ce, cs, tol);
    if (m) {
      c->SetRoundTrip(true);
      if (m == 2) {
        ReverseKeepingNotches(c);
        std::swap(cs, ce);
      }
      s = cs;
      MoveToHead(cur);
      cur = Pos(N(chainTail)->next);
      continue;
    }
    cur = next;
  }

  // This fallback needs a walk that reached the end of the list. If an element that cannot have a
  // seam stopped the walk, the open chain found so far stands.
  if (ranToEnd && !closed) {
    // No chain closes: a closed element, when there is one, is the loop by itself.
    for (POSITION p = GetHeadPosition(); p;) {
      const POSITION here = p;
      entity* x = GetNextEntity(p);
      if (!x || !x->IsClosed()) continue;
      // here still names the node although p has moved on. Clearing the flags behind it afterwards
      // also takes them off the open chain that was tried first.
      MoveToHead(here);
      x->SetRoundTrip(true);
      last = here;
      ClearRndTrp(here);
      return true;
    }
  }

  // An open chain is reported as well: last is its tail and its elements keep their round trip
  // flags, while the return value tells whether it closes.
  last = chainTail;
  ClearRndTrp(chainTail);
  return closed;
}

// Null clears the whole list. Otherwise clearing starts behind pos, so the chain up to and
// including pos keeps its flags.
void CEntityList::ClearRndTrp(POSITION pos) {
  for (POSITION p = pos ? Pos(N(pos)->next) : GetHeadPosition(); p;)
    if (entity* e = GetNextEntity(p)) e->SetRoundTrip(false);
}

entity* CEntityList::FindOuterEnt(POSITION& pos) const {
  if (IsEmpty()) {
    pos = nullptr;
    return nullptr;
  }
  // An element counts by the larger of its maximum x and y, so one reaching to (3, 8) scores 8.
  // The start value just below zero admits a reach of exactly 0 but no element lying clearly in
  // the negative quadrant. On a tie the earlier element wins, and when nothing qualifies pos keeps
  // its value.
  double best = -0.00001;
  entity* found = nullptr;
  POSITION foundPos = nullptr;
  for (POSITION p = GetHeadPosition(); p;) {
    const POSITION here = p;
    entity* e = GetNextEntity(p);
    if (!e || !e->CanHaveSeam()) continue;
    point2d lo, hi;
    e->MinMaxPts(lo, hi);
    const double reach = hi.x > hi.y ? hi.x : hi.y;
    if (reach > best) {
      best = reach;
      found = e;
      foundPos = here;
    }
  }
  if (found) pos = foundPos;
  return found;
}

// Chaining of the open elements.

void CEntityList::ChainAfter(POSITION pos, bool seamsOnly, bool reverse, bool keepNotchSides) {
  // Groups the elements behind pos into runs that meet end to end. Each run is a block of
  // neighbouring nodes from chainHead to chainTail and grows at both sides until a pass adds
  // nothing. Elements up to pos and finished runs are not moved again, because each scan starts
  // behind the current tail.
  const double tol = PERIM_PT_TOL;
  auto turn = [keepNotchSides](entity* k) {
    if (keepNotchSides)
      ReverseKeepingNotches(k);
    else
      k->Reverse();
  };
  POSITION start = pos ? Pos(N(pos)->next) : GetHeadPosition();
  while (start) {
    POSITION chainHead = start;
    POSITION chainTail = start;
    bool forwardDone = false;
    bool backwardDone = false;
    while (!forwardDone || !backwardDone) {
      bool forward = false;
      bool backward = false;
      for (POSITION k = Pos(N(chainTail)->next); k;) {
        // Taken before k can be moved, since its own next pointer leads elsewhere afterwards.
        const POSITION next = Pos(N(k)->next);
        entity* ke = GetEntityAt(k);
        entity* te = GetEntityAt(chainTail);
        entity* he = GetEntityAt(chainHead);
        if (!ke || !te || !he) {
          k = next;
          continue;
        }
        bool attached = false;
        if (!forwardDone && (!seamsOnly || te->HasSeam() || ke->HasSeam())) {
          const point2d tailEnd = te->GetEndPt();
          // Turning ke here makes its start the touching end, so the plain test below then accepts
          // it. With seamsOnly set, a pair is considered when at least one of the two has a seam.
          if (reverse && ke->GetEndPt().CloseEnough(tailEnd, tol)) turn(ke);
          if (ke->GetStartPt().CloseEnough(tailEnd, tol)) {
            MoveNodeAfter(k, chainTail);
            chainTail = k;
            forward = attached = true;
          }
        }
        // A node just attached at the tail must not be tried at the head in the same step, or it
        // would be moved a second time.
        if (!attached && !backwardDone && (!seamsOnly || he->HasSeam() || ke->HasSeam())) {
          const point2d headStart = he->GetStartPt();
          if (reverse && ke->GetStartPt().CloseEnough(headStart, tol)) turn(ke);
          if (ke->GetEndPt().CloseEnough(headStart, tol)) {
            MoveNodeBefore(k, chainHead);
            chainHead = k;
            backward = true;
          }
        }
        // Both ends grew: scan again from the new tail.
        if (forward && backward) break;
        k = next;
      }
      // A side that gained nothing in a full pass is finished for good. Each further pass needs a
      // gain, and each gain uses up one element, so the loop ends.
      if (!forward) forwardDone = true;
      if (!backward) backwardDone = true;
    }
    start = Pos(N(chainTail)->next);
  }
}

// May turn elements round with a plain Reverse, whereas OrderOtherPlotEnts turns them with
// ReverseKeepingNotches and lets its caller forbid turning altogether.
void CEntityList::OrderOtherSeams(POSITION pos) { ChainAfter(pos, true, true, false); }

void CEntityList::OrderOtherPlotEnts(POSITION pos, bool reverse) {
  ChainAfter(pos, false, reverse, true);
}

int CEntityList::SortNodesClosest(CPtrArray& nodes, point2d const& p, int after,
                                  double tol) const {
  // Fills the slot after `after` with the node whose start lies nearest to p. Entries of the array
  // are swapped; the list itself keeps its order.
  const int start = after + 1;
  if (start < 0 || start >= nodes.GetSize()) return 0;
  // Starts 2000 or more away do not compete. If no candidate is nearer, the slot keeps the node it
  // has.
  double best = 2000.0;
  int chosen = start;
  for (int i = start; i < nodes.GetSize(); ++i) {
    entity* e = GetEntityAt(static_cast<POSITION>(nodes[i]));
    if (!e) continue;
    const double d = p.DistanceTo(e->GetStartPt());
    // The first start within the tolerance ends the search, even if a later one would lie closer
    // still.
    if (d <= tol) {
      chosen = i;
      break;
    }
    if (d < best) {
      best = d;
      chosen = i;
    } else if (!e->HasSeam() && e->GetDynEntList().IsEmpty() &&
               p.DistanceTo(e->GetEndPt()) <= tol) {
      // Turning is limited to elements without a seam flag or attached elements, as both depend on
      // the direction of their owner.
      e->Reverse();
      chosen = i;
      break;
    }
  }
  if (chosen == start) return 0;
  std::swap(nodes[chosen], nodes[start]);
  return 1;
}

int CEntityList::SortNodes(CPtrArray& nodes, point2d const& start, double tol) const {
  if (nodes.GetSize() == 0) return 0;
  point2d p = start;
  int swapped = SortNodesClosest(nodes, p, -1, tol);
  // Each step starts from the end of the element just placed, a greedy nearest-neighbour order.
  // With three nodes i takes the values -1 and 0, which fills slots 0 and 1; the last slot holds
  // whatever is left.
  for (int i = -1; i < nodes.GetSize() - 2; ++i) {
    swapped |= SortNodesClosest(nodes, p, i, tol);
    if (entity* e = GetEntityAt(static_cast<POSITION>(nodes[i + 1]))) p = e->GetEndPt();
  }
  return swapped ? 1 : 0;
}

int CEntityList::GetNextSeamGroup(CPtrArray const& nodes, int from, CPtrArray& group,
                                  int& closed) const {
  const double tol = PERIM_PT_TOL;
  // Compares neighbouring entries and does not search ahead. For AB, BC, CA, DE from 0 the group
  // is AB, BC, CA and AB again, closed is 1 and the result is 3, the index where the next group
  // begins. The result lies beyond any valid start index, so callers that loop on it come to an
  // end.
  group.RemoveAll();
  closed = 0;
  if (from < 0 || from >= nodes.GetSize()) return nodes.GetSize();
  entity* f = GetEntityAt(static_cast<POSITION>(nodes[from]));
  group.Add(nodes[from]);
  if (!f) return from + 1;
  const point2d s0 = f->GetStartPt();
  point2d e = f->GetEndPt();
  int i = from;
  for (;;) {
    ++i;
    if (e.CloseEnough(s0, tol)) {
      group.Add(nodes[from]);
      closed = 1;
      break;
    }
    if (i >= nodes.GetSize()) break;
    entity* n = GetEntityAt(static_cast<POSITION>(nodes[i]));
    if (!n || !n->GetStartPt().CloseEnough(e, tol)) break;
    group.Add(nodes[i]);
    e = n->GetEndPt();
  }
  return i;
}

// Seam closure.

bool CEntityList::UpdateSeamClosures(bool orderPerimeter, bool separatePlotType2) {
  // Rebuilds the outlines and fits them to their neighbours: first along the perimeter, then along
  // the other open runs. The result tells whether the perimeter closes and stays false when no
  // ordering was asked for.
  if (IsEmpty()) return false;
  bool result = false;
  POSITION last = nullptr;

  if (orderPerimeter) {
    result = OrderPerimeter(last, separatePlotType2);
    std::vector<entity*> chain;
    if (last) {
      for (POSITION p = GetHeadPosition(); p;) {
        const POSITION here = p;
        if (entity* x = GetNextEntity(p)) chain.push_back(x);
        if (here == last) break;
      }
    }
    const int n = static_cast<int>(chain.size());
    // A single element has no neighbour to connect with, so its own outline is just validated.
    if (n == 1) {
      if (HasOutline(chain[0])) chain[0]->GetSeam()->Validate();
    } else if (n > 1) {
      // Around a closed loop the ends are each other's neighbours.
      auto at = [&](int i) -> entity* {
        if (i < 0) return result ? chain[n - 1] : nullptr;
        if (i >= n) return result ? chain[0] : nullptr;
        return chain[i];
      };
      // Brings a neighbour's index back into range before one more step is taken from it. With
      // four elements and a dart at 3, the next element is 0 and the one after it must be 1; at(5)
      // would give element 0 as its own neighbour.
      auto index = [&](int i) { return i < 0 ? n - 1 : (i >= n ? 0 : i); };
      for (int i = 0; i < n; ++i) {
        entity* x = chain[i];
        // The outline is made afresh before it is fitted, so that the corners are not worked out
        // from an earlier fit.
        Rebuild(x);
        x->ValidateConnectSeam(at(i - 1), at(i + 1));
        if (x->GetEntType() != kTypeDart) continue;
        // The dart's legs change both neighbouring corners.
        if (entity* next = at(i + 1)) next->ValidateConnectSeam(x, at(index(i + 1) + 1));
        if (entity* prev = at(i - 1)) prev->ValidateConnectSeam(at(index(i - 1) - 1), x);
      }
    }
  }

  CPtrArray open;
  GetNodes(open, 0, kClosed | kRoundTrip);
  ExcludeNodes(open, kTypePoint, kTypeMask);
  ExcludeNodes(open, kTypeText, kTypeMask);
  if (open.GetSize() > 0) {
    OrderOtherSeams(last);
    CPtrArray group;
    int closedGroup = 0;
    for (int i = 0; i < open.GetSize();) {
      i = GetNextSeamGroup(open, i, group, closedGroup);
      // A closed group lists its first node twice; m leaves out the repeat so that no element is
      // handled twice, and at() wraps round instead.
      const int m = group.GetSize() - (closedGroup ? 1 : 0);
      auto at = [&](int j) -> entity* {
        if (j < 0) j = closedGroup ? m - 1 : -1;
        if (j >= m) j = closedGroup ? 0 : -1;
        return j < 0 ? nullptr : GetEntityAt(static_cast<POSITION>(group[j]));
      };
      for (int j = 0; j < m; ++j) {
        entity* x = at(j);
        if (!x) continue;
        Rebuild(x);
        x->ValidateConnectSeam(at(j - 1), at(j + 1));
      }
    }
    CPtrArray closedSeamed;
    GetNodes(closedSeamed, kClosed | kSeam, kClosed | kSeam | kRoundTrip);
    for (int i = 0; i < closedSeamed.GetSize(); ++i) {
      entity* x = GetEntityAt(static_cast<POSITION>(closedSeamed[i]));
      if (HasOutline(x)) x->GetSeam()->Validate();
    }
  }

  // Has to come last, because the filters above still read the round trip flags to leave the
  // perimeter out.
  if (!orderPerimeter) ClearRndTrp(nullptr);
  return result;
}

void CEntityList::ConnectSelectedSeams() {
  CPtrArray nodes;
  GetNodes(nodes, kSelected | kSeam, kSelected | kSeam | kClosed);
  for (int i = 0; i < nodes.GetSize(); ++i) {
    entity* e = GetEntityAt(static_cast<POSITION>(nodes[i]));
    if (HasOutline(e)) e->GetSeam()->SetConnects(1);
  }
}

void CEntityList::ShowSeamInterconnects(ColorDC& dc) const {
  CPtrArray loop;
  GetNodes(loop, kRoundTrip, kRoundTrip);
  if (loop.GetSize() > 0) {
    entity* first = GetEntityAt(static_cast<POSITION>(loop[0]));
    entity* lastE = GetEntityAt(static_cast<POSITION>(loop[loop.GetSize() - 1]));
    // The first node is repeated so that the pair formed by the last and the first element is
    // looked at as well. An open chain gets no such pair.
    if (first->GetStartPt().CloseEnough(lastE->GetEndPt(), PERIM_PT_TOL)) loop.Add(loop[0]);
  }
  ShowSeamsIntrNodes(dc, loop);

  CPtrArray open;
  GetNodes(open, kSeam, kClosed | kSeam | kRoundTrip);
  CPtrArray group;
  int closedGroup = 0;
  for (int i = 0; i < open.GetSize();) {
    i = GetNextSeamGroup(open, i, group, closedGroup);
    ShowSeamsIntrNodes(dc, group);
  }
}

void CEntityList::ShowSeamsIntrNodes(ColorDC& dc, CPtrArray const& nodes) const {
  // Draws from the seam end of one node to the seam start of the next, when the first is set to
  // connect and the second is marked as met. The colours follow the first of the two.
  for (int i = 0; i + 1 < nodes.GetSize(); ++i) {
    entity* p = GetEntityAt(static_cast<POSITION>(nodes[i]));
    entity* r = GetEntityAt(static_cast<POSITION>(nodes[i + 1]));
    if (!HasOutline(p) || p->IsClosed() || !HasOutline(r)) continue;
    if (!p->GetSeam()->GetConnects() || !r->GetSeam()->GetMet()) continue;
    dc.SetColors(1, p->IsRoundTrip(), p->HasSeam(), p->IsSelected());
    dc.Line(line(p->GetSeam()->EndPt(), r->GetSeam()->StartPt()));
  }
}

// Seam corner picking.

entity* CEntityList::SelectSeamEndEnts(ColorDC& dc, CPoint& point, CEntityList* out) {
  // Starts afresh: elements from the previous pick are deselected and dropped from out. Up to two
  // elements with an end point under the click are then gathered and given hit codes, but not
  // selected. The last one found is returned.
  if (!out) return nullptr;
  while (!out->IsEmpty()) Unselect(dc, out->RemoveHead());
  tfm2d* tfm = dc.GetTfm();
  if (!tfm) return nullptr;
  for (POSITION pos = GetHeadPosition(); pos && out->GetCount() < 2;) {
    entity* e = GetNextEntity(pos);
    if (!e || !e->CanHaveSeam()) continue;
    if (InEndSquare(*tfm, e->GetStartPt(), point)) {
      e->SetHitCode(0);
      out->AddTail(e);
      continue;
    }
    const point2d end = e->GetEndPt();
    if (InEndSquare(*tfm, end, point)) {
      e->ClickDist(tfm->P2P(end), *tfm);
      out->AddTail(e);
    }
  }
  return out->IsEmpty() ? nullptr : out->GetTailEntity();
}

entity* CEntityList::SelectSeamEntAdd(ColorDC& dc, CPoint& point, CEntityList* out) {
  if (!out || !dc.GetTfm()) return nullptr;
  tfm2d& tfm = *dc.GetTfm();
  entity* e = MouseDown(point, tfm);
  if (!e || !e->CanHaveSeam()) return nullptr;
  // A click on a selected element takes it back out of the corner and returns null.
  e->SelToggle(dc, !e->IsSelected());
  if (!e->IsSelected()) {
    if (POSITION p = out->Find(e)) out->RemoveAt(p);
    return nullptr;
  }
  // A corner consists of elements that meet, so those that do not touch the clicked one are
  // dropped and deselected.
  for (POSITION p = out->GetHeadPosition(); p;) {
    const POSITION here = p;
    entity* o = out->GetNextEntity(p);
    if (o == e) continue;
    if (o && e->EndPointsMeet(o, PERIM_PT_TOL)) continue;
    out->RemoveAt(here);
    Unselect(dc, o);
  }
  // Removing e before adding it keeps it from being listed twice and makes the head the latest
  // pick. When three remain, the tail goes.
  if (POSITION p = out->Find(e)) out->RemoveAt(p);
  out->AddHead(e);
  if (InEndSquare(tfm, e->GetStartPt(), point)) {
    e->SetHitCode(0);
  } else {
    const point2d end = e->GetEndPt();
    if (InEndSquare(tfm, end, point)) e->ClickDist(tfm.P2P(end), tfm);
  }
  if (out->GetCount() > 2) Unselect(dc, out->RemoveTail());
  return e;
}

entity* CEntityList::SelectSeamEnt(ColorDC& dc, CPoint& point, CEntityList* out) {
  if (!out) return nullptr;
  out->RemoveAll();
  if (!dc.GetTfm()) return nullptr;
  tfm2d& tfm = *dc.GetTfm();
  entity* e = MouseDown(point, tfm);
  if (!e) {
    Deselect(dc);
    return nullptr;
  }
  if (!e->CanHaveSeam()) {
    Deselect(dc);
    return e;
  }
  // Read before the loop changes any selection. A first click selects the element alone and
  // deselects the others; a click on an element already selected keeps the selection and looks for
  // a selected partner that meets it.
  const bool wasSelected = e->IsSelected();
  bool testing = false;
  bool partnerAdded = false;
  for (POSITION pos = GetHeadPosition(); pos;) {
    entity* el = GetNextEntity(pos);
    if (!el) continue;
    if (el == e) {
      e->SelToggle(dc, true);
      out->AddHead(e);
      testing = true;
    } else if (!wasSelected) {
      el->SelToggle(dc, false);
    } else if (!partnerAdded && el->IsSelected() && el->CanHaveSeam() &&
               el->EndPointsMeet(e, PERIM_PT_TOL)) {
      // The other element of the corner, after the clicked one.
      out->AddTail(el);
      partnerAdded = testing = true;
    }
    if (!testing) continue;
    if (InEndSquare(tfm, el->GetStartPt(), point)) {
      el->ClickDist(tfm.P2P(el->GetStartPt()), tfm);
    } else {
      const point2d end = el->GetEndPt();
      if (InEndSquare(tfm, end, point)) el->ClickDist(tfm.P2P(end), tfm);
    }
  }
  return e;
}

// The cut line.

CEntityList* CEntityList::GetSeamlessRndTrp(bool moveNotches) const {
  // Relies on the round trip flags and on the list order that OrderPerimeter leaves behind. Null
  // means that no element is flagged; otherwise the caller takes over the new list.
  CPtrArray loop;
  GetNodes(loop, kRoundTrip, kRoundTrip);
  if (loop.GetSize() == 0) return nullptr;
  CPtrArray symmetry;
  GetNodes(symmetry, kTypeSymmetry, kTypeMask);
  const bool mirrored = symmetry.GetSize() > 0;

  auto r = std::make_unique<CEntityList>();
  entity* f = GetEntityAt(static_cast<POSITION>(loop[0]));
  if (loop.GetSize() == 1) {
    if (HasOutline(f))
      AddSeamEntities(f, *r, moveNotches);
    else if (f->GetEntType() != kTypeDart)
      r->AddTail(f->Clone());
  } else {
    // With the first element repeated, the pair loop also joins the last to the first: three
    // elements give the pairs 0-1, 1-2 and 2-0.
    loop.Add(loop[0]);
  }
  if (f->IsClosed() || f->GetStartPt() == f->GetEndPt()) return r.release();

  for (int i = 0; i + 1 < loop.GetSize(); ++i) {
    entity* c = GetEntityAt(static_cast<POSITION>(loop[i]));
    entity* d = GetEntityAt(static_cast<POSITION>(loop[i + 1]));
    if (HasOutline(c)) {
      entity* made = AddSeamEntities(c, *r, moveNotches);
      // With a symmetry line the half outline stays open after its last element, since the
      // mirrored half continues from there.
      if ((mirrored && d == f) || !made) break;
      // If c ends at (10, 0), its outline at (10, -1), and the next outline starts at (11, 0), an
      // unconnected corner gives the connectors (10, -1)-(10, 0) and (10, 0)-(11, 0). A connected
      // one gives the single connector (10, -1)-(11, 0).
      const point2d a = c->GetSeam()->EndPt();
      const point2d corner = c->GetEndPt();
      if (!HasOutline(d)) {
        r->AddTail(Connector(a, corner));
      } else if (!c->GetSeam()->GetConnects()) {
        // Down to the corner and up again onto the next outline, in the direction of
        // travel so that the cut line stays one chain.
        r->AddTail(Connector(a, corner));
        r->AddTail(Connector(corner, d->GetSeam()->StartPt()));
      } else if (a.DistanceTo(d->GetSeam()->StartPt()) > PERIM_PT_TOL) {
        r->AddTail(Connector(a, d->GetSeam()->StartPt()));
      }
    } else {
      // Without a seam the element itself is the cut line. A step up is needed when the next
      // element has an outline; if neither has one, the two already meet.
      r->AddTail(c->Clone());
      if (mirrored && d == f) break;
      if (HasOutline(d)) r->AddTail(Connector(d->GetStartPt(), d->GetSeam()->StartPt()));
    }
  }

  if (mirrored) {
    entity* sym = GetEntityAt(static_cast<POSITION>(symmetry[0]));
    const point2d p1 = sym->GetStartPt();
    const point2d p2 = sym->GetEndPt();
    const point2d c = p1.Center(p2);
    const double a = angle(p1 - p2, 0).rads;
    // The pieces are gathered first because r grows while they are copied. The copies are added
    // last first, so the mirrored half begins next to the piece where the first half stopped.
    std::vector<entity*> half;
    for (POSITION p = r->GetHeadPosition(); p;) half.push_back(r->GetNextEntity(p));
    for (auto it = half.rbegin(); it != half.rend(); ++it) {
      if (!*it) continue;
      entity* k = (*it)->Clone();
      r->AddTail(k);
      // The midpoint of the axis goes to the origin and the axis is turned level, the copy is
      // flipped there, and the second transform undoes the move. For an axis from (4, 0) to (4,
      // 10) the point (1, 5) becomes (-3, 0), then (0, -3), is flipped to (0, 3) and ends at (7,
      // 5).
      tfm2d toAxis(0.0, -c.x, -c.y, 1.0, 1.0);
      toAxis.Rotate(-a);
      k->XForm(toAxis, 0);
      k->HFlip(0.0, 0);
      tfm2d back(a, c.x, c.y, 1.0, 1.0);
      k->XForm(back, 0);
    }
  }
  return r.release();
}

// Joining.

namespace {

// How k meets base: 1 straight on, 2 reversed, 0 not at all; atEnd says whether at
// base's end (tried first) or its start.
int MatchEnds(entity& base, entity& k, double tol, bool& atEnd) {
  // The arguments change places between the two tests, so that 2 means "turn k" in both. For base
  // A-B, k = C-A fits straight on before the start, while k = A-C has to be turned first.
  atEnd = true;
  if (int m = base.GetEndPt().BestMatch(k.GetStartPt(), k.GetEndPt(), tol)) return m;
  atEnd = false;
  return base.GetStartPt().BestMatch(k.GetEndPt(), k.GetStartPt(), tol);
}

}  // namespace

int CEntityList::JoinPolys() {
  // Joins in place without drawing or undo: absorbed polylines are deleted. The array is just a
  // work list, so entries removed from it without a join remain in the element list.
  const double tol = CPoly::JOIN_TOL;
  CPtrArray nodes;
  GetNodes(nodes, kTypePoly, kTypeMask);
  for (int b = 0; b < nodes.GetSize();) {
    entity* be = GetEntityAt(static_cast<POSITION>(nodes[b]));
    if (!be || !be->IsKindOf(RUNTIME_CLASS(EPoly)) || be->GetSize() < 1) {
      nodes.RemoveAt(b);
      continue;
    }
    EPoly* base = static_cast<EPoly*>(be);
    bool joinedAny = false;
    bool finished = false;
    while (!finished) {
      bool joined = false;
      // k is not advanced after a join, because the next entry has moved into its slot. The outer
      // loop makes another pass after any join, since the new end may meet a polyline passed over
      // before.
      for (int k = b + 1; k < nodes.GetSize() && !base->GetCPoly().IsClose();) {
        entity* ke = GetEntityAt(static_cast<POSITION>(nodes[k]));
        if (!ke || !ke->IsKindOf(RUNTIME_CLASS(EPoly)) || ke->GetSize() < 1) {
          ++k;
          continue;
        }
        bool atEnd = true;
        const int m = MatchEnds(*base, *ke, tol, atEnd);
        if (!m) {
          ++k;
          continue;
        }
        const CPoly& kp = static_cast<EPoly*>(ke)->GetCPoly();
        // One is taken off for the shared point. The sum is formed in 64 bits because two int
        // sizes could overflow when added.
        if (std::int64_t(base->GetSize()) + kp.GetSize() - 1 >= kMaxJoinedPoints) {
          finished = true;
          break;
        }
        if (!joinedAny && base->GetSeam()) base->GetSeam()->Invalidate();
        // The list node is removed while nodes[k] still names it, and the element is deleted last
        // because kp refers to its points.
        RemoveAt(static_cast<POSITION>(nodes[k]));
        nodes.RemoveAt(k);
        JoinPoints(base->GetCPoly(), kp, atEnd, m == 2);
        base->Invalidate();
        delete ke;
        joined = joinedAny = true;
        // Once the points are closed the search for further partners stops, as there is no free
        // end left.
        if (base->GetEndPt().CloseEnough(base->GetStartPt(), tol) &&
            base->GetCPoly().SetClose(true))
          base->SetClosed(true);
      }
      if (!joined) finished = true;
    }
    if (joinedAny)
      ++b;
    else
      nodes.RemoveAt(b);
  }
  return 0;
}

int CEntityList::JoinPolys(ColorDC& dc, CPtrArray& nodes, CEntityList& removed, int& count) {
  // Works on the first count entries of nodes and leaves in them the polylines that were joined or
  // converted. Nothing is deleted: absorbed elements and replaced originals go to removed, from
  // where an undo can bring them back.
  const double tol = CPoly::JOIN_TOL;
  if (count > nodes.GetSize()) count = nodes.GetSize();
  bool curve = false;
  for (int i = 0; i < count; ++i) {
    const entity* e = GetEntityAt(static_cast<POSITION>(nodes[i]));
    if (e && e->IsCurve()) curve = true;
  }

  CEntityList originals;
  for (int b = 0; b < count;) {
    // The first base is done without asking. On an escape the array is cut down to the bases
    // already finished, and the element list keeps the rest as they are.
    if (b > 0 && EscapeWaiting && EscapeWaiting()) {
      nodes.SetSize(b);
      count = b;
      break;
    }
    const POSITION pos = static_cast<POSITION>(nodes[b]);
    entity* be = GetEntityAt(pos);
    if (!be) {
      nodes.RemoveAt(b);
      --count;
      continue;
    }
    bool converted = false;
    // The conversion happens before any partner is known. An element that then joins nothing still
    // stays in the list as a polyline and keeps its place in nodes.
    if (!be->IsKindOf(RUNTIME_CLASS(EPoly))) {
      Erase(dc, be);
      EPoly* p = PolyFrom(be);
      SetAt(pos, p);
      originals.AddTail(be);
      be = p;
      converted = true;
    }
    EPoly* base = static_cast<EPoly*>(be);
    bool joinedAny = false;
    bool finished = false;
    while (!finished) {
      bool joined = false;
      for (int k = b + 1; k < count && !base->GetCPoly().IsClose();) {
        entity* ke = GetEntityAt(static_cast<POSITION>(nodes[k]));
        if (!ke || base->GetSize() < 1) {
          ++k;
          continue;
        }
        bool atEnd = true;
        const int m = MatchEnds(*base, *ke, tol, atEnd);
        if (!m) {
          ++k;
          continue;
        }
        CPoly kp;
        if (curve && ke->IsKindOf(RUNTIME_CLASS(EPoly)))
          kp = static_cast<EPoly*>(ke)->GetCPoly();
        else
          ke->GetPoly(kp, false);
        if (std::int64_t(base->GetSize()) + kp.GetSize() - 1 >= kMaxJoinedPoints) {
          finished = true;
          break;
        }
        if (!joinedAny) {
          if (!converted) {
            // The original stays whole for undo; the list gets a copy to grow.
            Erase(dc, base);
            originals.AddTail(base);
            base = static_cast<EPoly*>(base->Clone());
            SetAt(pos, base);
          }
          if (base->GetSeam()) base->GetSeam()->Invalidate();
        }
        Erase(dc, ke);
        RemoveAt(static_cast<POSITION>(nodes[k]));
        removed.AddTail(ke);
        nodes.RemoveAt(k);
        --count;
        // Attached elements are handed over before the points are joined, while base still has its
        // length from before this join. By now base is the copy or the converted polyline, so the
        // original keeps its own attached elements.
        ke->GetDynEntList().Join(base, atEnd, ke->GetLength());
        JoinPoints(base->GetCPoly(), kp, atEnd, m == 2);
        base->Invalidate();
        joined = joinedAny = true;
        if (base->GetEndPt().CloseEnough(base->GetStartPt(), tol) &&
            base->GetCPoly().SetClose(true))
          base->SetClosed(true);
      }
      if (!joined) finished = true;
    }
    if (joinedAny || converted) {
      // One curve among the chosen elements makes all the results curves.
      base->SetCurve(curve);
      base->Invalidate();
      if (base->GetSeam()) base->GetSeam()->Invalidate();
      base->Show(dc, true);
      ++b;
    } else {
      nodes.RemoveAt(b);
      --count;
    }
  }
  while (!originals.IsEmpty()) removed.AddTail(originals.RemoveHead());
  return 0;
}

int CEntityList::JoinBezier(ColorDC& dc, CPtrArray& nodes, CEntityList& removed, int first) {
  // Follows the same scheme as the undoable polyline join, but bases are taken from index first
  // on, other kinds are dropped from nodes rather than converted, and a curve whose ends meet is
  // not closed.
  const double tol = CPoly::JOIN_TOL;
  if (first < 0) first = 0;
  CEntityList originals;
  for (int b = first; b < nodes.GetSize();) {
    if (b > first && EscapeWaiting && EscapeWaiting()) {
      nodes.SetSize(b);
      break;
    }
    const POSITION pos = static_cast<POSITION>(nodes[b]);
    entity* be = GetEntityAt(pos);
    if (!be || !be->IsKindOf(RUNTIME_CLASS(EBezier)) || be->GetSize() < 1) {
      nodes.RemoveAt(b);
      continue;
    }
    EBezier* base = static_cast<EBezier*>(be);
    bool joinedAny = false;
    bool finished = false;
    while (!finished) {
      bool joined = false;
      for (int k = b + 1; k < nodes.GetSize();) {
        entity* ke = GetEntityAt(static_cast<POSITION>(nodes[k]));
        if (!ke || !ke->IsKindOf(RUNTIME_CLASS(EBezier)) || ke->GetSize() < 1) {
          ++k;
          continue;
        }
        bool atEnd = true;
        const int m = MatchEnds(*base, *ke, tol, atEnd);
        if (!m) {
          ++k;
          continue;
        }
        EBezier* kb = static_cast<EBezier*>(ke);
        if (std::int64_t(base->GetCurve().GetSize()) + kb->GetCurve().GetSize() - 1 >=
            kMaxJoinedPoints) {
          finished = true;
          break;
        }
        if (!joinedAny) {
          Erase(dc, base);
          originals.AddTail(base);
          base = static_cast<EBezier*>(base->Clone());
          SetAt(pos, base);
          if (base->GetSeam()) base->GetSeam()->Invalidate();
        }
        Erase(dc, ke);
        RemoveAt(static_cast<POSITION>(nodes[k]));
        removed.AddTail(ke);
        nodes.RemoveAt(k);
        ke->GetDynEntList().Join(base, atEnd, ke->GetLength());
        // The nodes are joined in a copy and set in one step, after the attached elements have
        // been handed over.
        CBezier joinedCurve = base->GetCurve();
        JoinNodes(joinedCurve, kb->GetCurve(), atEnd, m == 2);
        base->SetNodes(joinedCurve);
        joined = joinedAny = true;
      }
      if (!joined) finished = true;
    }
    if (joinedAny) {
      base->Show(dc, true);
      ++b;
    } else {
      nodes.RemoveAt(b);
    }
  }
  while (!originals.IsEmpty()) removed.AddTail(originals.RemoveHead());
  return 0;
}

// Corners and conversion.

void CEntityList::BreakCorners() {
  for (POSITION pos = GetHeadPosition(); pos;) {
    POSITION at = pos;
    entity* e = GetNextEntity(pos);
    if (!e || !e->IsSelected() || e->GetEntType() != kTypePoly ||
        !e->IsKindOf(RUNTIME_CLASS(EPoly)))
      continue;
    EPoly* p = static_cast<EPoly*>(e);
    while (p) {
      EPoly* part = nullptr;
      const CPoly& v = p->GetCPoly();
      if (v.GetSize() < 3) break;
      double history[3];
      // The directions of the last three segments are kept, and all three begin with the first
      // segment. A corner has to turn by at least 45 degrees from each of them. With directions 0,
      // 40, 350 the last differs by 50 from 40 but by just 10 from 0, so a small wiggle is not
      // split.
      history[0] = history[1] = history[2] = Direction(v[0], v[1]);
      for (int i = 1; i <= v.GetSize() - 2; ++i) {
        const double d = Direction(v[i], v[i + 1]);
        if (TurnBetween(d, history[0]) >= 45.0 && TurnBetween(d, history[1]) >= 45.0 &&
            TurnBetween(d, history[2]) >= 45.0) {
          p->SetHitCode(i);
          // The piece split off goes right behind its source and is then searched itself, so one
          // polyline can yield several parts. When Split returns null the search of this polyline
          // ends.
          if (entity* cut = p->Split(i)) {
            at = InsertAfter(at, cut);
            part = static_cast<EPoly*>(cut);
          }
          break;
        }
        history[2] = history[1];
        history[1] = history[0];
        history[0] = d;
      }
      p = part;
    }
    // The parts split off are done already.
    pos = Pos(N(at)->next);
  }
}

void CEntityList::CvtToPoly(CPoly& out) {
  // Uses up the list: elements are deleted as their points are taken. The points are strung
  // together in list order without turning anything, so the elements should already form a chain.
  out.SetSize(0, 40);
  while (!IsEmpty()) {
    entity* e = RemoveHead();
    if (!e) continue;
    CPoly pts;
    e->GetPoly(pts, true);
    out.Append(pts);
    delete e;
  }
  // Neighbouring elements both bring their shared corner, and the double is taken out here. An
  // outline not marked closed then gets its first point again at the end.
  out.DelDupes();
  if (!out.IsClose() && out.GetSize() > 0) out.Add(out[0]);
  out.FreeExtra();
}

void CEntityList::CvtToLinesPolys() {
  // New elements wait here until the walk is over; added to the list at once, they would be
  // visited and converted in their turn.
  std::vector<entity*> collected;
  auto lineFrom = [](const line& l, const entity& like) {
    ELine* n = new ELine(l);
    n->SetFlagWord(like);
    // The flag word also brings the seam flag, but the new line has no outline, so the flag is
    // taken off again.
    n->SetSeam(false);
    return n;
  };
  auto polyFrom = [](const CPoly& pts, const entity& like) {
    EPoly* n = new EPoly(pts);
    n->SetFlagWord(like);
    n->SetSeam(false);
    return n;
  };
  // Stroke-font polylines of text's characters; false when the font is missing.
  auto strokes = [&](EText& text, const CString& chars, const entity& like,
                     std::vector<entity*>& out) {
    // A blank draws nothing but still takes up its cell: in "A B" the B is placed at 7 * 2 = 14.
    // On failure out may already hold some glyphs, which the caller has to delete.
    for (int i = 0; i < chars.GetLength(); ++i) {
      const char ch = chars[i];
      if (ch == ' ') continue;
      CPoly pts;
      if (text.ConvertTextToPoly(ch, pts, kGlyphCell * i) < 0) return false;
      if (pts.GetSize() >= 2) out.push_back(polyFrom(pts, like));
    }
    return true;
  };

  for (POSITION pos = GetHeadPosition(); pos;) {
    const POSITION here = pos;
    entity* e = GetNextEntity(pos);
    if (!e) continue;

    CDynamicEntityList& dyn = e->GetDynEntList();
    for (POSITION p = dyn.GetHeadPositionOfKind(RUNTIME_CLASS(EButtons)); p;) {
      // The node is remembered because GetNextOfKind moves p on, which keeps the walk valid when
      // the node is removed.
      const POSITION bp = p;
      EButtons* b = static_cast<EButtons*>(dyn.GetNextOfKind(p, RUNTIME_CLASS(EButtons)));
      b->CvtToLinesPolys(this);
      dyn.RemoveAt(bp);
      delete b;
    }

    const unsigned type = e->GetEntType();
    // The type code and the actual class are both tested before the cast, as in the other branches
    // that cast.
    if (type == kTypePoint && e->IsKindOf(RUNTIME_CLASS(EPoint))) {
      EPoint* pt = static_cast<EPoint*>(e);
      line first, second;
      pt->MakeCross(first, second);
      // The first stroke of the cross takes over the point's place in the list; the second is
      // added at the end.
      SetAt(here, lineFrom(first, *pt));
      collected.push_back(lineFrom(second, *pt));
      // A point with a nonzero plot type gets a ring with the text height as its radius and no
      // label. Otherwise the name is drawn, unless its first two characters are blanks.
      if (pt->GetPlotType() != 0) {
        CPoly ring;
        circle(pt->GetCenterPt(), pt->GetTextHight()).GetPoly(ring);
        EPoly* c = polyFrom(ring, *pt);
        c->SetClosed(true);
        collected.push_back(c);
      } else if (const CString name = pt->GetName(); name[0] != ' ' || name[1] != ' ') {
        // The label is laid out as a text of its own (a blank name writes nothing).
        EText label(pt->GetCenterPt(), name.c_str(), pt->GetTextHight(), pt->GetRads(),
                    pt->GetRads());
        std::vector<entity*> glyphs;
        if (strokes(label, name, *pt, glyphs))
          collected.insert(collected.end(), glyphs.begin(), glyphs.end());
        else
          for (entity* g : glyphs) delete g;
      }
      // Deleted last, because the strokes, the ring and the label are all built from the point's
      // data.
      delete pt;
    } else if (type == kTypeText && e->IsKindOf(RUNTIME_CLASS(EText))) {
      EText* text = static_cast<EText*>(e);
      std::vector<entity*> glyphs;
      if (!strokes(*text, text->GetText(), *text, glyphs)) {
        // Without the font the text stays as it is.
        for (entity* g : glyphs) delete g;
        continue;
      }
      // A text made up of blanks has no strokes and is taken out of the list altogether.
      if (glyphs.empty()) {
        RemoveAt(here);
      } else {
        SetAt(here, glyphs.front());
        collected.insert(collected.end(), glyphs.begin() + 1, glyphs.end());
      }
      delete text;
    } else if (type == kTypeArc) {
      // Unlike the other conversions here, an arc keeps its seam and attached elements, since
      // PolyFrom carries them over.
      SetAt(here, PolyFrom(e));
      delete e;
    } else if (type == kTypeOutlineText && e->IsKindOf(RUNTIME_CLASS(EFont))) {
      CEntityList parts;
      static_cast<EFont*>(e)->GetFontEnts(parts, false);
      // When the outline text yields no parts it stays in the list unchanged. Otherwise its last
      // part takes its place and the others are added at the end.
      if (parts.IsEmpty()) continue;
      SetAt(here, parts.RemoveTail());
      while (!parts.IsEmpty()) collected.push_back(parts.RemoveHead());
      delete e;
    }
  }
  for (entity* c : collected) AddTail(c);
}
