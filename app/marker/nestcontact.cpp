#include "app/marker/nestcontact.h"

#include <algorithm>
#include <cmath>

#include "model/copy.h"
#include "model/epattern.h"
#include "model/table.h"

namespace {

// The step stops this far short of the contact it was limited by.
constexpr double kStopShort = 0.004;
// Edges whose ends differ by less than this across the motion count as flat.
constexpr double kFlat = 0.01;
// Inches of room the clamp treats as rounding.
constexpr double kRoundingRoom = 1e-9;

// Turned so that the motion runs along +x, with the moving reference point at 0.
struct Frame {
  point2d o;
  double c, s;
  point2d To(const point2d& p) const {
    const double dx = p.x - o.x, dy = p.y - o.y;
    return point2d(dx * c + dy * s, -dx * s + dy * c);
  }
};

// How far the step may go: the first contact within L shortens it, one within a ninth
// of the spacing blocks it. Every step shortened is d0 scaled to its contact, so that
// contacts found more than once at one distance do not shorten it again.
class Limiter {
 public:
  Limiter(NestStep& step, double spacing) : step_(step), d0_(step.d), L0_(step.L), s_(spacing) {}
  // False when the step is blocked.
  bool Take(double l) {
    if (!(l >= 0.0) || l > step_.L) return true;
    if (l <= s_ / 9.0) return false;
    step_.d = d0_ * ((l - kStopShort) / L0_);
    step_.L = l;
    limited_ = true;
    return true;
  }
  int Result() const { return limited_ ? NEST_LIMITED : NEST_FREE; }

 private:
  NestStep& step_;
  point2d d0_;
  double L0_;
  double s_;
  bool limited_ = false;
};

// An edge a -> b in the frame, with its copy pushed out by the spacing to its right.
struct FrameEdge {
  point2d a, b;
  bool flat;
  double ax, ay, dx, dy;  // the pushed edge's start and its b - a
};

FrameEdge MakeEdge(const point2d& a, const point2d& b, double s) {
  FrameEdge e{a, b, std::fabs(a.y - b.y) < kFlat, 0.0, 0.0, 0.0, 0.0};
  if (e.flat) return e;
  const double vx = b.x - a.x, vy = b.y - a.y;
  const double k = s / std::sqrt(vx * vx + vy * vy);
  const double ox = vy * k, oy = -vx * k;
  e.ax = a.x + ox;
  e.ay = a.y + oy;
  const double bx = b.x + ox, by = b.y + oy;
  e.dx = bx - e.ax;
  e.dy = by - e.ay;
  return e;
}

// A moving vertex p against an edge of the other outline ahead of it.
// An edge along the motion is met only at its near end, so the spacing itself is the
// clearance there; the wider 1.5 s floor (taken for sloping edges) would stop a copy
// short of a neighbour lined up with it.
double VertexToEdge(const point2d& p, const FrameEdge& o, double s) {
  if (o.flat) return std::min(o.a.x - p.x, o.b.x - p.x) - s;
  const double e = std::min(o.a.x - p.x, o.b.x - p.x) - 1.5 * s;
  const double x = o.ax + (p.y - o.ay) * o.dx / o.dy;
  return std::max(x - p.x, e);
}

// A vertex p of the other outline against a moving edge behind it.
double EdgeToVertex(const point2d& p, const FrameEdge& m, double s) {
  if (m.flat) return std::min(p.x - m.a.x, p.x - m.b.x) - s;
  const double e = std::min(p.x - m.a.x, p.x - m.b.x) - 1.5 * s;
  const double x = m.ax + (p.y - m.ay) * m.dx / m.dy;
  return std::max(p.x - x, e);
}

void ToFramePoints(const CPoly& poly, const Frame& f, std::vector<point2d>& out) {
  out.resize(static_cast<size_t>(poly.GetSize()));
  for (int i = 0; i < poly.GetSize(); ++i) out[static_cast<size_t>(i)] = f.To(poly[i]);
}

// The edges of a point list, first to last and last to first, that go up (forward) or
// down (back) in the frame.
void FacingEdges(const std::vector<point2d>& pts, bool up, double s, std::vector<FrameEdge>& out) {
  out.clear();
  const size_t n = pts.size();
  for (size_t i = 0; i < n; ++i) {
    const point2d& a = pts[i];
    const point2d& b = pts[(i + 1) % n];
    if (up ? b.y >= a.y : a.y >= b.y) out.push_back(MakeEdge(a, b, s));
  }
}

// Room left for rounding: pruning may keep what the exact test would drop, never the
// other way round.
double Slack(double v) { return 1e-9 * (1.0 + std::fabs(v)); }

// Every facing pair of the two outlines, moving edges outer; false when blocked.
bool SearchPairs(const std::vector<FrameEdge>& moving, const std::vector<FrameEdge>& other, double s,
                 Limiter& limit) {
  for (const FrameEdge& m : moving) {
    // m.b lies above m.a, o.a above o.b. A pair whose ends lie further apart across
    // the motion than the spacing (and some room for rounding) has no contact.
    const double mlo = m.a.y - s, mhi = m.b.y + s;
    const double skipLo = mlo - Slack(mlo), skipHi = mhi + Slack(mhi);
    for (const FrameEdge& o : other) {
      if (o.a.y < skipLo || o.b.y > skipHi) continue;
      const double lo = o.b.y - s, hi = o.a.y + s;
      if (m.a.y >= lo && m.a.y <= hi && !limit.Take(VertexToEdge(m.a, o, s))) return false;
      if (m.b.y >= lo && m.b.y <= hi && !limit.Take(VertexToEdge(m.b, o, s))) return false;
      const double plo = m.a.y - s, phi = m.b.y + s;
      if (o.a.y >= plo && o.a.y <= phi && !limit.Take(EdgeToVertex(o.a, m, s))) return false;
      if (o.b.y >= plo && o.b.y <= phi && !limit.Take(EdgeToVertex(o.b, m, s))) return false;
    }
  }
  return true;
}

double Radius(const Copy* c) { return c->GetPattern() ? c->GetPattern()->GetRadius() : 0.0; }

NestContactIndex::Entry MakeEntry(Copy* c, int order) {
  NestContactIndex::Entry e{c, order, c->GetPosition(), Radius(c), false, {}, {}};
  return e;
}

}  // namespace

// Table limits

double BumpLineStop(const CTable& table, double cursorX) {
  const int n = table.GetBumpLineSize();
  if (n == 0) return 0.0;
  std::vector<double> lines(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) lines[static_cast<size_t>(i)] = table.GetBumpLine(i);
  std::sort(lines.begin(), lines.end());
  const double g = lines.front();
  if (!(g - 4.0 <= cursorX)) return 0.0;
  double f = g;
  for (double b : lines)
    if (b > f && b - 4.0 < cursorX) f = b;
  return f;
}

bool ClampToTable(NestStep& step, const point2d& boxMin, const point2d& boxMax, const NestTableLimits& limits) {
  const point2d d = step.d;
  const double e = limits.edge;
  point2d r(0.0, 0.0);
  if (d.x > 0.0) {
    r.x = std::min(d.x, limits.workingLength - e - boxMax.x);
  } else if (d.x < 0.0) {
    double m = boxMin.x;
    if (limits.table) m = boxMin.x - BumpLineStop(*limits.table, limits.cursorX);
    r.x = std::max(d.x, -(m - e));
  }
  // The top edge is y 0: the room above a copy is -max.y, less the clearance, however
  // far the copy already lies above the edge.
  if (d.y > 0.0)
    r.y = std::min(d.y, -boxMax.y - e);
  else if (d.y < 0.0)
    r.y = std::max(d.y, -(limits.materialWidth - e + boxMin.y));
  // Room left by rounding alone, as when a copy already stands at a clearance, is none:
  // pressing an arrow again must not make an undo step of a few ulps.
  if (std::fabs(r.x) < kRoundingRoom) r.x = 0.0;
  if (std::fabs(r.y) < kRoundingRoom) r.y = 0.0;
  step.d = r;
  step.L = std::sqrt(r.x * r.x + r.y * r.y);
  if (!(step.L > 0.0)) {
    step.d = point2d(0.0, 0.0);
    step.L = 0.0;
    return false;
  }
  step.dir = angle(r.x, r.y);
  return true;
}

// The index

void NestContactIndex::Entry::Bound() const {
  bounded = true;
  const CPoly& poly = copy->GetOutline().GetCPoly();
  const int n = poly.GetSize();
  if (n == 0) {
    lo = hi = pos;
    return;
  }
  const point2d* p = poly.GetData();
  double x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  for (int i = 1; i < n; ++i) {
    x0 = std::min(x0, p[i].x);
    x1 = std::max(x1, p[i].x);
    y0 = std::min(y0, p[i].y);
    y1 = std::max(y1, p[i].y);
  }
  lo = point2d(x0, y0);
  hi = point2d(x1, y1);
}

NestContactIndex::NestContactIndex(const std::vector<Copy*>& others) {
  byX_.reserve(others.size());
  int order = 0;
  for (Copy* c : others) {
    byX_.push_back(MakeEntry(c, order++));
    maxRadius_ = std::max(maxRadius_, byX_.back().radius);
  }
  std::sort(byX_.begin(), byX_.end(), [](const Entry& a, const Entry& b) { return a.pos.x < b.pos.x; });
}

void NestContactIndex::Update(Copy* copy) {
  auto it = std::find_if(byX_.begin(), byX_.end(), [&](const Entry& e) { return e.copy == copy; });
  if (it == byX_.end()) return;
  const Entry fresh = MakeEntry(copy, it->order);
  byX_.erase(it);
  maxRadius_ = std::max(maxRadius_, fresh.radius);
  auto at = std::upper_bound(byX_.begin(), byX_.end(), fresh.pos.x,
                             [](double x, const Entry& e) { return x < e.pos.x; });
  byX_.insert(at, fresh);
}

void NestContactIndex::Near(const point2d& p, double reach, std::vector<const Entry*>& out) const {
  out.clear();
  const double R = reach + maxRadius_;
  const double span = R + Slack(R) + Slack(p.x);
  auto it = std::lower_bound(byX_.begin(), byX_.end(), p.x - span,
                             [](const Entry& e, double x) { return e.pos.x < x; });
  for (; it != byX_.end() && it->pos.x <= p.x + span; ++it) {
    const double limit = reach + it->radius;
    if (p.DistanceTo(it->pos) < limit + Slack(limit) + Slack(p.x) + Slack(p.y)) out.push_back(&*it);
  }
  std::sort(out.begin(), out.end(), [](const Entry* a, const Entry* b) { return a->order < b->order; });
}

// The searches

int LimitByContacts(const CPoly& moving, const point2d& origin, double spacing, NestStep& step,
                    const NestContactIndex& index, double reach, const NestNearTest& near) {
  const double s = spacing;
  const Frame f{origin, step.dir.cosine, step.dir.sine};
  std::vector<point2d> pts;
  ToFramePoints(moving, f, pts);
  std::vector<FrameEdge> movingEdges;
  FacingEdges(pts, true, s, movingEdges);
  if (movingEdges.empty()) return NEST_FREE;
  double ylo = pts[0].y, yhi = pts[0].y;
  for (const point2d& p : pts) {
    ylo = std::min(ylo, p.y);
    yhi = std::max(yhi, p.y);
  }

  std::vector<const NestContactIndex::Entry*> candidates;
  index.Near(origin, reach, candidates);
  Limiter limit(step, s);
  std::vector<FrameEdge> otherEdges;
  for (const NestContactIndex::Entry* e : candidates) {
    if (!near(e->copy, step.L)) continue;
    // No pair can meet unless the two outlines overlap across the motion, give or take
    // the spacing; the other's box turned into the frame bounds its outline.
    if (!e->bounded) e->Bound();
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    for (const point2d& corner : {e->lo, e->hi, point2d(e->lo.x, e->hi.y), point2d(e->hi.x, e->lo.y)}) {
      const double y = f.To(corner).y;
      lo = std::min(lo, y);
      hi = std::max(hi, y);
    }
    const double slack = Slack(lo) + Slack(hi) + Slack(ylo) + Slack(yhi) + Slack(s);
    if (hi + s + slack < ylo || lo - s - slack > yhi) continue;
    ToFramePoints(e->copy->GetOutline().GetCPoly(), f, pts);
    FacingEdges(pts, false, s, otherEdges);
    if (!SearchPairs(movingEdges, otherEdges, s, limit)) return NEST_BLOCKED;
  }
  return limit.Result();
}

int LimitByContactsLiteral(const CPoly& moving, const point2d& origin, double spacing, NestStep& step,
                           const std::vector<Copy*>& others, const NestNearTest& near) {
  const double s = spacing;
  Limiter limit(step, s);
  for (Copy* other : others) {
    if (!near(other, step.L)) continue;
    const Frame f{origin, step.dir.cosine, step.dir.sine};
    std::vector<point2d> mp, op;
    ToFramePoints(moving, f, mp);
    ToFramePoints(other->GetOutline().GetCPoly(), f, op);
    const size_t m = mp.size(), n = op.size();
    for (size_t i = 0; i < m; ++i) {
      const point2d& Mp = mp[i];
      const point2d& Mc = mp[(i + 1) % m];
      if (Mc.y < Mp.y) continue;
      const FrameEdge me = MakeEdge(Mp, Mc, s);
      for (size_t j = 0; j < n; ++j) {
        const point2d& Op = op[j];
        const point2d& Oc = op[(j + 1) % n];
        if (Op.y < Oc.y) continue;
        const FrameEdge oe = MakeEdge(Op, Oc, s);
        if (Mp.y >= Oc.y - s && Mp.y <= Op.y + s && !limit.Take(VertexToEdge(Mp, oe, s))) return NEST_BLOCKED;
        if (Mc.y >= Oc.y - s && Mc.y <= Op.y + s && !limit.Take(VertexToEdge(Mc, oe, s))) return NEST_BLOCKED;
        if (Op.y >= Mp.y - s && Op.y <= Mc.y + s && !limit.Take(EdgeToVertex(Op, me, s))) return NEST_BLOCKED;
        if (Oc.y >= Mp.y - s && Oc.y <= Mc.y + s && !limit.Take(EdgeToVertex(Oc, me, s))) return NEST_BLOCKED;
      }
    }
  }
  return limit.Result();
}
