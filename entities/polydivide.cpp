// Cutting a polyline: at a vertex (Split), where the user clicks (BreakAtPoint), and
// where it crosses a vertical line (Divide, the slicer). A curve keeps its shape
// across a division by taking points sampled from its spline next to the cut.
#include <memory>

#include "entities/entitylist.h"
#include "entities/epoly.h"
#include "entities/seam.h"
#include "geometry/splinepoly.h"

namespace {

// The slicer's spline is dense, so the cut point on it is as exact as on the vertices.
constexpr double kDivideDeviation = 0.001;
// A remainder this short that still crosses the line is noise of the cut.
constexpr double kShortestRemainder = 0.1;

// y on the segment a-b at x = d (a and b lie on either side of it).
double YAt(const point2d& a, const point2d& b, double d) {
  return a.y + (d - a.x) * (b.y - a.y) / (b.x - a.x);
}

}  // namespace

entity* EPoly::Split(int i) {
  const int n = m_Poly.GetSize();
  if (i <= 0 || i >= n - 1) {
    SetClosed(false);
    return nullptr;
  }
  SetClosed(false);
  EPoly* e = new EPoly;
  e->m_Poly.InsertAt(0, &m_Poly, i);
  e->SetFlagWord(*this);
  e->m_bSeam = false;  // given its own outline below when this one has one
  m_Poly.SetSize(i + 1);
  m_nHitCode = -1;
  m_DynEntList.Divide(e);
  Invalidate();
  if (m_bSeam && m_pSeam) {
    const double w = m_pSeam->GetWidth();
    e->CreateSeam(w, m_pSeam->GetFlags());
    ValidateConnectSeam(nullptr, e);
  }
  return e;
}

bool EPoly::BreakAtPoint(point2d const& p, entity*& out) {
  const int k = m_Poly.ClosestSeg(p);
  if (k < 0 || k + 1 >= m_Poly.GetSize()) return false;
  const double near = 2 * CPoly::JOIN_TOL;
  int at;
  if (p.DistanceTo(m_Poly[k]) < near) {
    m_Poly[k] = p;
    at = k;
  } else if (p.DistanceTo(m_Poly[k + 1]) < near) {
    m_Poly[k + 1] = p;
    at = k + 1;
  } else {
    m_Poly.InsertAt(k + 1, p, 1);
    at = k + 1;
  }
  Invalidate();
  out = Split(at);
  return out != nullptr;
}

int EPoly::Divide(entity*& out1, entity*& out2, entity*& out3, double const& x) const {
  out1 = out2 = out3 = nullptr;
  const int n = m_Poly.GetSize();
  if (n < 2) return 0;
  if (entity::Divide(out1, out2, out3, x) == 0) return 0;
  out1 = out2 = out3 = nullptr;

  const bool startLeft = m_Poly[0].x <= x;
  auto onStartSide = [&](const point2d& p) { return (p.x <= x) == startLeft; };

  // c: the last vertex before the cut; i: the first point (vertex or curve point)
  // beyond it.
  int c = -1, i = -1;
  point2d cut;
  CPoly curve;
  const bool asCurve = AsCurve();
  if (!asCurve) {
    for (int k = 1; k < n; ++k) {
      if (!onStartSide(m_Poly[k])) {
        i = k;
        break;
      }
    }
    if (i > 0) {
      c = i - 1;
      cut = point2d(x, YAt(m_Poly[c], m_Poly[i], x));
    }
  } else {
    CSplinePoly spline(&m_Poly, m_bClosed, kDivideDeviation);
    spline.GenCurve(curve);
    int next = 0;
    for (int k = 0; k < curve.GetSize(); ++k) {
      if (!onStartSide(curve[k])) {
        i = k;
        break;
      }
      if (next < n && curve[k] == m_Poly[next]) c = next++;
    }
    if (i > 0) cut = point2d(x, YAt(curve[i - 1], curve[i], x));
  }
  if (i <= 0 || c < 0) {
    // Only the seam reaches across the line: the polyline goes whole to its side.
    (startLeft ? out1 : out2) = Clone();
    return 0;
  }

  std::unique_ptr<EPoly> w(new EPoly(*this));
  CPoly& pts = w->m_Poly;
  pts.InsertAt(c + 1, cut, 1);
  int k = c + 1;  // the cut's index in w

  if (asCurve) {
    const double near = 12 * CPoly::JOIN_TOL;
    const int f = curve.GetSize();
    // After the cut: a vertex crowding it goes; a short remainder gets two curve
    // points at a third and two thirds of the way to the end.
    int m = pts.GetSize() - (k + 1);
    if (m > 1 && pts[k + 1].DistanceTo(cut) < near) {
      pts.RemoveAt(k + 1);
      --m;
    }
    const int rest = f - (i - 1);
    if (m < 3 && rest > 3) {
      const int h = rest / 3;
      if (m > 1) pts.RemoveAt(k + 1, m - 1);
      int at = k + 1;
      if (h > 0) pts.InsertAt(at++, curve[(i - 1) + h - 1], 1);
      if (h > 1) pts.InsertAt(at, curve[(i - 1) + 2 * h - 1], 1);
    }
    // Before the cut, the same.
    if (k > 2 && pts[k - 1].DistanceTo(cut) < near) {
      pts.RemoveAt(k - 1);
      --k;
    }
    if (k < 3 && i - 1 > 3) {
      const int q = i / 3;
      if (k > 1) pts.RemoveAt(1, k - 1);
      pts.InsertAt(1, curve[q - 1], 1);
      pts.InsertAt(2, curve[2 * q - 1], 1);
      k = 3;
    }
  }

  w->SetClosed(false);
  EPoly* e = new EPoly;
  e->m_Poly.InsertAt(0, &pts, k);
  pts.SetSize(k + 1);
  e->SetFlagWord(*w);
  e->m_bSeam = false;
  w->Invalidate();
  w->m_DynEntList.Divide(e);

  (startLeft ? out1 : out2) = w.release();
  entity *left = nullptr, *right = nullptr, *unused = nullptr;
  if (e->entity::Divide(left, right, unused, x) == 0) {
    std::unique_ptr<entity> leftCopy(left), rightCopy(right);
    entity*& otherSide = startLeft ? out2 : out1;
    std::unique_ptr<entity>& copy = startLeft ? rightCopy : leftCopy;
    if (copy) {
      otherSide = copy.release();
      delete e;
      return 0;
    }
    // The remainder runs back along the line on the start side: it is kept whole and
    // handed on, and dividing it again puts it with its side.
    out3 = e;
    return 1;
  }
  if (e->GetLength() <= kShortestRemainder) {
    delete e;
    return 0;
  }
  // The next division must find the remainder starting beyond the line.
  if (startLeft) {
    e->m_Poly[0].x += 0.25 * CEntityList::PERIM_PT_TOL;
    e->Invalidate();
  }
  out3 = e;
  return 1;
}
