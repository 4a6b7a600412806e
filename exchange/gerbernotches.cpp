#include "exchange/gerbernotches.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "entities/entitylist.h"
#include "entities/epoly.h"
#include "exchange/gerberoptions.h"
#include "geometry/cpoly.h"

namespace gerber {

namespace {

constexpr double kPi = 3.14159265359;
constexpr double kRadToDeg = 57.29577951308;

// Replaces the polyline at pos by its parts between the cut points (ascending inner
// indices), in order; the first part stays the element it was.
void CutAt(CEntityList& list, POSITION pos, EPoly& poly, std::vector<int> const& cuts) {
  if (cuts.empty()) return;
  poly.SetClosed(false);
  const CPoly pts = poly.GetCPoly();
  POSITION after = pos;
  for (std::size_t k = 0; k < cuts.size(); ++k) {
    const int from = cuts[k];
    const int to = k + 1 < cuts.size() ? cuts[k + 1] : pts.GetSize() - 1;
    CPoly part;
    for (int i = from; i <= to; ++i) part.Add(pts[i]);
    auto* e = new EPoly(part);
    e->SetFlagWord(poly);
    after = list.InsertAfter(after, e);
  }
  poly.GetCPoly().SetSize(cuts.front() + 1);
  poly.Invalidate();
}

// Each polyline of more than two points, with the cut points the rule gives it.
template <class Cuts>
void EachPolyline(CEntityList& list, Cuts cuts) {
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    const POSITION at = pos;
    auto* poly = dynamic_cast<EPoly*>(list.GetNextEntity(pos));
    if (!poly || poly->GetEntType() != EPoly::TYPE_POLY || poly->GetSize() <= 2) continue;
    std::vector<int> c = cuts(poly->GetCPoly());
    // The parts go in before pos: the rule has found all their cut points already.
    CutAt(list, at, *poly, c);
  }
}

// Radians between two directions; NaN when either has no length.
double Between(point2d const& u, point2d const& v) {
  const double lu = u.DistanceToOrigin();
  const double lv = v.DistanceToOrigin();
  if (!(lu > 0.0) || !(lv > 0.0)) return std::numeric_limits<double>::quiet_NaN();
  return std::acos(std::clamp(u.Dot(v) / (lu * lv), -1.0, 1.0));
}

}  // namespace

double AngleBetween(point2d const& u, point2d const& v) { return Between(u, v) * kRadToDeg; }

double CornerAngle(CPoly const& pts, int i) {
  return (kPi - Between(pts[i] - pts[i - 1], pts[i + 1] - pts[i])) * kRadToDeg;
}

void SlitPass(CEntityList& elements, GerberNotchLimits const& l) {
  EachPolyline(elements, [&l](CPoly const& pts) {
    auto slit = [&](int i) {
      const double a = CornerAngle(pts, i);
      const double out = pts[i].DistanceTo(pts[i + 1]);
      return a > l.slitMinAngle && a < l.slitMaxAngle && out > l.slitMinLength &&
             out < l.slitMaxLength;
    };
    // The polyline from s to e; a cut at its second point leaves the rest to be looked
    // at, a cut at its second-to-last the shortened part.
    std::vector<int> head, tail;
    int s = 0, e = pts.GetSize() - 1;
    while (e - s + 1 > 2) {
      if (slit(s + 1)) {
        head.push_back(++s);
      } else if (e - 1 != s + 1 && slit(e - 1)) {
        tail.push_back(--e);
      } else {
        break;
      }
    }
    head.insert(head.end(), tail.rbegin(), tail.rend());
    return head;
  });
}

void CornerPass(CEntityList& elements, GerberNotchLimits const& l) {
  EachPolyline(elements, [&l](CPoly const& pts) {
    std::vector<int> cuts;
    for (int i = 1; i + 1 < pts.GetSize(); ++i) {
      const double a = CornerAngle(pts, i);
      if (a > l.cornerMinAngle && a < l.cornerMaxAngle) cuts.push_back(i);
    }
    return cuts;
  });
}

}  // namespace gerber
