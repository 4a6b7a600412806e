/*
 * Makes copies of the selected elements at a fixed distance. Make asks IsChain which way to go: a
 * chain is joined into one outline, offset once and cut back into pieces, while other selections
 * are offset element by element. Both ways pass the new elements through MakeNew and collect them
 * in one vector, which is then inserted into the pattern and drawn.
 */
#include "editor/tasks/teoffset.h"

#include <algorithm>
#include <memory>

#include "entities/earc.h"
#include "entities/ebezier.h"
#include "entities/entitylist.h"
#include "entities/epoly.h"
#include "geometry/cpoly.h"
#include "model/epattern.h"

IMPLEMENT_DYNAMIC(TEOffset, TEDuplicate)

bool TEOffset::IsChain() const {
  const int n = m_EvNodes.GetSize();
  if (n == 0) return false;
  for (int i = 0; i < n; ++i)
    if (NodeElement(i)->IsClosed()) return false;
  // A lone open element has no other to meet, so it is no chain and takes the element-by-element
  // way.
  for (int i = 0; i < n; ++i) {
    bool meets = false;
    for (int j = 0; j < n && !meets; ++j)
      meets = j != i && NodeElement(i)->EndPointsMeet(NodeElement(j), CEntityList::PERIM_PT_TOL);
    if (!meets) return false;
  }
  return true;
}

void TEOffset::OffsetChain(std::vector<entity*>& made) const {
  // Ordering turns elements round: it works on copies.
  CEntityList chain;
  for (int i = 0; i < m_EvNodes.GetSize(); ++i) chain.AddTail(NodeElement(i)->Clone());
  POSITION last = nullptr;
  chain.OrderPerimeter(last, false);

  CPoly outline;
  // Piece k runs from junctions[k] to junctions[k + 1], both included, so neighbours share a
  // point: 0, 1, 3 gives pieces 0..1 and 1..3.
  std::vector<int> junctions{0};
  std::vector<entity*> sources;
  for (POSITION pos = chain.GetHeadPosition(); pos;) {
    entity* e = chain.GetNextEntity(pos);
    CPoly pts;
    e->GetPoly(pts, false);
    // Skipping both pushes keeps junctions exactly one longer than sources, which the cutting loop
    // relies on.
    if (pts.GetSize() == 0) continue;
    if (outline.GetSize() == 0)
      outline = pts;
    else
      outline.InsertAt(outline.GetUpperBound(), &pts, 0);
    junctions.push_back(outline.GetUpperBound());
    sources.push_back(e);
  }
  if (sources.empty() || outline.GetSize() < 2) {
    chain.DestroyAll();
    return;
  }
  // The junction indices follow the outline's order and are used unchanged when the sizes match,
  // so the offset has to be turned to run the same way first.
  std::unique_ptr<EPoly> offset(EPoly(outline).OffsetEPoly(m_dDistance, false));
  CPoly& along = offset->GetCPoly();
  along.Reverse();
  // A sharp corner can give the offset a point of its own: the junctions are then the
  // offset points nearest them, in order.
  if (along.GetSize() != outline.GetSize()) {
    // Each search starts at the previous match, so the junctions never run backwards. Outline
    // (0,0), (4,0), (4,4) with offset (0,-1), (4,-1), (5,0), (5,4) turns junctions 0, 1, 2 into 0,
    // 1, 3; the tie at the corner goes to the earlier point.
    int from = 0;
    for (int& j : junctions) {
      int best = from;
      for (int k = from; k < along.GetSize(); ++k)
        if (along[k].DistanceToSquared(outline[j]) < along[best].DistanceToSquared(outline[j])) best = k;
      j = from = best;
    }
    junctions.back() = along.GetUpperBound();
  }
  for (size_t k = 0; k < sources.size(); ++k) {
    CPoly pts;
    for (int i = junctions[k]; i <= junctions[k + 1]; ++i) pts.Add(along[i]);
    // Junctions that fell on the same offset point leave a single point, which makes no element.
    if (pts.GetSize() < 2) continue;
    entity* source = sources[k];
    auto* piece = new EPoly(pts);
    piece->SetPlotType(source->GetPlotType(), false);
    piece->GetDynEntList().CloneFrom(source->GetDynEntList(), piece);
    entity* made1 = piece;
    // The arc is fitted through the same points and takes its flags and attached elements from the
    // polyline, which can be deleted only after that.
    if (dynamic_cast<EArc*>(source)) {
      auto* fitted = new EArc(pts);
      fitted->SetPUTFlags(piece->GetPUTFlags());
      fitted->GetDynEntList().CloneFrom(piece->GetDynEntList(), fitted);
      delete piece;
      made1 = fitted;
    } else if (dynamic_cast<EBezier*>(source)) {
      piece->SetCurve(true);
    }
    MakeNew(*made1);
    made.push_back(made1);
  }
  // The sources point at these clones, so they must live until the last piece is cut.
  chain.DestroyAll();
}

void TEOffset::Make() {
  std::vector<entity*> made;
  if (IsChain()) {
    OffsetChain(made);
  } else {
    for (int i = 0; i < m_EvNodes.GetSize(); ++i)
      if (entity* e = NodeElement(i)->Offset(m_dDistance)) {
        MakeNew(*e);
        e->Reverse();
        made.push_back(e);
      }
  }
  InsertBeforeCurrent(made);
  for (entity* e : made) Draw(e);
}
