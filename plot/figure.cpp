/*
 * Groups the elements of one copy into figures and puts the figures in cutting order. BuildFigures
 * may first move drills to the plot list, then makes figures from closed elements and chains and
 * hands them to OrderFigures, which runs Greedy over the open and the closed ones and Containment
 * over the closed ones. The point p is passed by reference along most of this path and carries the
 * head's position from one stage to the next. Measuring is not passive: CFigure::Distance turns or
 * reverses the figure it measures, so the order of those calls matters.
 */
#include "plot/figure.h"

#include <algorithm>
#include <cmath>

#include "entities/entity.h"
#include "entities/notch.h"
#include "plot/plotter.h"

namespace {

// The index of the smallest key, the first on ties.
template <class Key>
size_t ArgMin(size_t n, Key key) {
  size_t best = 0;
  // With n = 0 the key is not called and the result is still 0, so callers make sure there is
  // something to pick. The key runs once per index, in rising order, which matters for keys that
  // change what they measure.
  double bestValue = n ? key(0) : 0.0;
  for (size_t i = 1; i < n; ++i) {
    const double v = key(i);
    if (v < bestValue) {
      bestValue = v;
      best = i;
    }
  }
  return best;
}

}  // namespace

// CFigure

CFigure::CFigure(Plotter* plotter, const CEntityList& source, const CPtrArray& positions, bool closed)
    : m_pPlotter(plotter), m_bClosed(closed) {
  // The positions must belong to source and still be valid there, so source may not lose elements
  // before its figures are built.
  for (int i = 0; i < positions.GetSize(); ++i) AddTail(source.GetEntityAt(static_cast<POSITION>(positions[i])));
  Init();
}

CFigure::CFigure(Plotter* plotter, entity* e, bool closed) : m_pPlotter(plotter), m_bClosed(closed) {
  AddTail(e);
  Init();
}

// The list is emptied before the base destructor runs, which then meets no elements that a plot
// list has taken over.
CFigure::~CFigure() { RemoveAll(); }

// Needs the elements to be in the list already. An empty figure keeps its default points, and an
// open one gets no outline and keeps an area of 0.
void CFigure::Init() {
  if (IsEmpty()) return;
  m_Start = m_EntryStart = GetHeadEntity()->GetStartPt();
  m_End = GetTailEntity()->GetEndPt();
  if (!m_bClosed) return;
  CPoly pts;
  for (POSITION pos = GetHeadPosition(); pos;) {
    pts.SetEmpty();
    GetNextEntity(pos)->GetPoly(pts, false);
    for (int i = 0; i < pts.GetSize(); ++i) m_Outline.Add(pts[i]);
  }
  // Neighbouring elements share their joint, so it enters the outline twice, once as an end and
  // once as a start.
  m_Outline.DelDupes();
  // The sign of the area would depend on the direction of travel, and the sort by area needs the
  // size alone.
  m_dArea = std::fabs(m_Outline.CalcArea());
}

double CFigure::Distance(const point2d& p, bool reverse) {
  if (IsEmpty()) return 0.0;
  if (m_bClosed) {
    POSITION best = GetHeadPosition();
    double bestDist = p.DistanceTo(GetEntityAt(best)->GetStartPt());
    for (POSITION pos = GetHeadPosition(); pos;) {
      // GetNextEntity moves pos on, so the position of the element being measured is kept first.
      const POSITION here = pos;
      const double d = p.DistanceTo(GetNextEntity(pos)->GetStartPt());
      if (d < bestDist) {
        bestDist = d;
        best = here;
      }
    }
    // Turn the loop until that element leads.
    while (GetHeadPosition() != best) MoveToHead(GetTailPosition());
    return bestDist;
  }
  const double ds = p.DistanceTo(m_Start);
  if (!reverse) return ds;
  const double de = p.DistanceTo(m_End);
  // With the start 5 away and the end 3 away, the figure is reversed and 3 returned; its start is
  // then the nearer end, so asking again from the same p changes nothing.
  if (de < ds) {
    Reverse();
    return de;
  }
  return ds;
}

void CFigure::Reverse() {
  // Elements are taken from the tail and added at the tail again, so A B C comes back as C B A.
  // The list has to be empty before the refill starts.
  std::vector<entity*> elements;
  while (!IsEmpty()) elements.push_back(RemoveTail());
  for (entity* e : elements) {
    ReverseKeepingNotches(e);
    AddTail(e);
  }
  std::swap(m_Start, m_End);
}

void CFigure::RefreshEnd() {
  if (!IsEmpty()) m_End = GetTailEntity()->GetEndPt();
}

void CFigure::Absorb(CFigure& other) {
  // Walking from the tail while adding at the head preserves the order: A B absorbed by C gives B
  // C, then A B C.
  for (POSITION pos = other.GetTailPosition(); pos;) AddHead(other.GetPrevEntity(pos));
  // Ends the time in which both lists hold the elements. The other figure's m_Start and m_End stay
  // readable, and Containment uses them after this call.
  other.RemoveAll();
}

namespace plotorder {

void OrderNearest(CEntityList& list, point2d& p) {
  // The list is emptied into a vector and refilled in the new order. An empty list leaves p as it
  // was.
  std::vector<entity*> left;
  while (!list.IsEmpty()) left.push_back(list.RemoveHead());
  while (!left.empty()) {
    const size_t i = ArgMin(left.size(), [&](size_t k) { return left[k]->DistanceTo(p); });
    entity* e = left[i];
    left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
    list.AddTail(e);
    p = e->GetCenterPt();
  }
}

namespace {

// Takes the figures greedily, each the nearest to where the last one ended.
void Greedy(CFigureArray& from, CFigureArray& to, point2d& p, bool reverse) {
  while (!from.empty()) {
    // Every remaining figure is measured again in each round, because Distance also sets its
    // direction or first element. The chosen one is therefore arranged for the current p, not for
    // an earlier one.
    const size_t i = ArgMin(from.size(), [&](size_t k) { return from[k]->Distance(p, reverse); });
    std::unique_ptr<CFigure> f = std::move(from[i]);
    from.erase(from.begin() + static_cast<std::ptrdiff_t>(i));
    // Turning a closed figure gives it a different last element, so its end is read again before p
    // moves there.
    f->RefreshEnd();
    p = f->m_End;
    to.push_back(std::move(f));
  }
}

// Inner outlines go into the smallest outline that contains them, to be cut first;
// then the top-level outlines from p, each the nearest to where the last ended.
void Containment(CFigureArray& sorted, point2d p, CFigureArray& out) {
  // Expects sorted to rise by area. Nested outlines of area 1, 4 and 9 go through in three rounds:
  // 1 joins 4, 4 joins 9, and 9 becomes top-level with its list reading 1, 4, 9.
  CFigureArray top;
  while (!sorted.empty()) {
    CFigure& first = *sorted[0];
    size_t container = 0;
    for (size_t k = 1; k < sorted.size(); ++k) {
      // Because of the rising areas, the first hit is the smallest container. A single point, the
      // start, decides whether an outline lies inside.
      if (sorted[k]->m_Outline.PtInPoly(&first.m_Start)) {
        container = k;
        break;
      }
    }
    // Index 0 is the outline being placed, so 0 doubles as the sign that no container was found.
    if (container == 0) {
      first.m_EntryStart = first.m_Start;
      top.push_back(std::move(sorted[0]));
      sorted.erase(sorted.begin());
      continue;
    }
    // Refers to the figure and not to its slot, so it stays good while the pointers move between
    // the arrays below.
    CFigure& c = *sorted[container];
    CFigureArray inner;
    CFigureArray keep;
    for (size_t k = 0; k < container; ++k) {
      if (k == 0 || c.m_Outline.PtInPoly(&sorted[k]->m_Start))
        inner.push_back(std::move(sorted[k]));
      else
        keep.push_back(std::move(sorted[k]));
    }
    // The container and everything behind it follow in their old order, so sorted still rises by
    // area in the next round.
    for (size_t k = container; k < sorted.size(); ++k) keep.push_back(std::move(sorted[k]));
    sorted = std::move(keep);

    if (inner.size() == 1) {
      c.Absorb(*inner[0]);
      c.m_EntryStart = inner[0]->m_Start;
      continue;
    }
    std::stable_sort(inner.begin(), inner.end(), [&c](const auto& a, const auto& b) {
      return a->m_End.DistanceTo(c.m_Start) > b->m_End.DistanceTo(c.m_Start);
    });
    // The inner figure ending farthest from the container's start is held back and absorbed last.
    // That puts it at the head of the list, which is why the entry point is taken from it.
    std::unique_ptr<CFigure> q = std::move(inner[0]);
    inner.erase(inner.begin());
    point2d run = q->m_End;
    while (!inner.empty()) {
      std::stable_sort(inner.begin(), inner.end(), [&run](const auto& a, const auto& b) {
        return a->m_Start.DistanceTo(run) < b->m_Start.DistanceTo(run);
      });
      c.Absorb(*inner[0]);
      run = inner[0]->m_End;
      inner.erase(inner.begin());
    }
    c.Absorb(*q);
    c.m_EntryStart = q->m_Start;
  }
  while (!top.empty()) {
    std::stable_sort(top.begin(), top.end(), [&p](const auto& a, const auto& b) {
      return a->m_Start.DistanceTo(p) < b->m_Start.DistanceTo(p);
    });
    // Absorbed elements went to the head of the list, so m_End still describes the last element of
    // the whole group.
    p = top[0]->m_End;
    out.push_back(std::move(top[0]));
    top.erase(top.begin());
  }
}

}  // namespace

void OrderFigures(CFigureArray& figures, point2d& p, bool reverse) {
  CFigureArray closed, open, result;
  // Moving a closed figure out leaves a null pointer behind, by which the next loop tells the open
  // ones. Closed figures are collected from back to front, so on equal distances the later one
  // wins.
  for (size_t i = figures.size(); i-- > 0;)
    if (figures[i]->m_bClosed) closed.push_back(std::move(figures[i]));
  for (auto& f : figures)
    if (f) open.push_back(std::move(f));
  figures.clear();

  Greedy(open, result, p, reverse);
  // Greedy moves p along the closed figures, but their order is settled again by area, so
  // Containment has to start from where the open ones ended.
  const point2d closedStart = p;
  CFigureArray placed;
  Greedy(closed, placed, p, reverse);
  if (!placed.empty()) {
    std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a->m_dArea < b->m_dArea; });
    Containment(placed, closedStart, result);
  }
  figures = std::move(result);
  // Containment worked on its own copy of p, so the caller's point is set from the final order.
  // Without figures it stays unchanged.
  if (!figures.empty() && !figures.back()->IsEmpty()) p = figures.back()->GetTailEntity()->GetEndPt();
}

void BuildFigures(Plotter& plotter, CEntityList& group, CEntityList& plotList, point2d& p) {
  const PlotterSettings& s = plotter.Settings();
  if (s.plotOrder > PLOT_THEN_CUT && s.drillBeforeCut) {
    CEntityList drills;
    for (POSITION pos = group.GetHeadPosition(); pos;) {
      const POSITION here = pos;
      entity* e = group.GetNextEntity(pos);
      // Bits outside the mask, such as flags, have no say in the comparison.
      const unsigned t = e->GetPlotType() & kPlotTypeMask;
      if (e->GetEntType() == 0 && (t == PLOT_TYPE_CUT1 || t == PLOT_TYPE_CUT2)) {
        group.RemoveAt(here);
        drills.AddTail(e);
      }
    }
    OrderNearest(drills, p);
    while (!drills.IsEmpty()) plotList.AddTail(drills.RemoveHead());
  }

  CFigureArray figures;
  // Holds positions in group, not elements, so group stays untouched until the figures are built.
  CPtrArray chainable;
  for (POSITION pos = group.GetHeadPosition(); pos;) {
    const POSITION here = pos;
    entity* e = group.GetNextEntity(pos);
    if (e->IsClosed())
      figures.push_back(std::make_unique<CFigure>(&plotter, e, true));
    else
      chainable.Add(here);
  }
  CPtrArray chain;
  for (int i = 0; i < chainable.GetSize();) {
    int closed = 0;
    const int next = group.GetNextSeamGroup(chainable, i, chain, closed);
    // A chain that closes on itself names its first element once more at its end.
    if (closed && chain.GetSize() > 1) chain.RemoveAt(chain.GetSize() - 1);
    figures.push_back(std::make_unique<CFigure>(&plotter, group, chain, closed != 0));
    // Steps on by at least one element even if next has not advanced, so the loop ends.
    i = next > i ? next : i + 1;
  }

  OrderFigures(figures, p, s.reverseElements);
  for (auto& f : figures) {
    for (POSITION pos = f->GetHeadPosition(); pos;) {
      entity* e = f->GetNextEntity(pos);
      CDynamicEntityList& dyn = e->GetDynEntList();
      // Done after ordering, since ordering may have reversed the element that the dynamic list
      // belongs to.
      if (!dyn.IsEmpty()) dyn.Update(e);
      plotList.AddTail(e);
    }
  }
  // plotList holds the elements by now, so group lets go of them.
  group.RemoveAll();
}

}  // namespace plotorder
