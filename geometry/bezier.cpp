#include "geometry/bezier.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

#include "geometry/cpoly.h"
#include "geometry/splinepoly.h"
#include "platform/archive.h"
#include "platform/hooks.h"

IMPLEMENT_SERIAL(CBezier, CObject, 0)

namespace {

// Stand-ins for a zero handle: a short vertical stub keeps the tangent defined.
const point2d kZeroV0(0.0, -0.0001);
const point2d kZeroV1(0.0, 0.0001);

// Nothing in a drawing is this far away; the nearest-segment search starts here.
constexpr double kNoSegment = 1000.0;

// Bound of the nearest-parameter walk (steps of at most 0.25 in t).
constexpr int kMaxWalk = 1 << 20;

// How much longer than a segment's control polygon the radius estimate of its
// flattening may be (see NumBezPoints).
constexpr double kMaxReachPerOwnLength = 1000.0;

// Bytes of one archived node: six doubles and the 16-bit type.
constexpr std::uint64_t kNodeBytes = 6 * 8 + 2;

// A node as a freshly sized array holds it: all zero.
bezpoint ZeroNode() {
  bezpoint n;
  n.point.Set(0.0, 0.0);
  n.type = bezpoint::CORNER;
  n.V0.Set(0.0, 0.0);
  n.V1.Set(0.0, 0.0);
  return n;
}

// Angle between two directions; a missing direction does not turn. The cosine is
// clamped since rounding can push it just past +-1 on straight runs.
double AngleBetween(const point2d& u, const point2d& v) {
  const double lu = u.DistanceToOrigin();
  const double lv = v.DistanceToOrigin();
  if (lu == 0.0 || lv == 0.0) return 0.0;
  return std::acos(ClampDouble(u.Dot(v) / (lu * lv), -1.0, 1.0));
}

}  // namespace

// ---- bezpoint ----

void bezpoint::Set(const point2d& p, const point2d& v0, const point2d& v1) {
  point = p;
  type = CORNER;
  SetV0(v0);
  SetV1(v1);
}

void bezpoint::Set(const point2d& p, const point2d& v0, double len) {
  point = p;
  type = SMOOTH;
  SetV0(v0);
  SetV1((-V0).PointAtDistance(len));
}

void bezpoint::Set(const point2d& p, double len, double rads) {
  point = p;
  type = SYMMETRIC;
  SetV0(point2d(std::cos(rads), std::sin(rads), len));
  SetV1(-V0);
}

void bezpoint::SetV0(const point2d& v) { V0 = v.IsNull() ? kZeroV0 : v; }

void bezpoint::SetV1(const point2d& v) { V1 = v.IsNull() ? kZeroV1 : v; }

void bezpoint::SetVectorPt(int h, const point2d& q) {
  point2d& moved = h ? V1 : V0;
  point2d& other = h ? V0 : V1;
  if (q != point) {
    moved = q - point;
  } else {
    // Dragged onto the node: keep the direction, so the handle never vanishes.
    const point2d stub = moved.PointAtDistance(0.0001);
    if (h)
      SetV1(stub);
    else
      SetV0(stub);
  }
  if (type == SYMMETRIC) {
    other = -moved;
  } else if (type == SMOOTH) {
    const point2d turned = (-moved).PointAtDistance(other.DistanceToOrigin());
    if (h)
      SetV0(turned);
    else
      SetV1(turned);
  }
}

line bezpoint::GetLine(bool absolute) const {
  line l(V0, V1);
  if (absolute) l += point;
  return l;
}

void bezpoint::Rotate(double c, double s) {
  V0.Rotate(c, s);
  V1.Rotate(c, s);
}

void bezpoint::Scale(double f, int h) {
  if (h)
    SetV1(V1 * f);
  else
    SetV0(V0 * f);
}

bezpoint bezpoint::AveragePoints(bezpoint o) const {
  const point2d a = point + V0;
  const point2d b = point + o.V1;
  const point2d c = point.Perpendicular(a, b);
  bezpoint r(*this);
  r.SetV0(a - c);
  r.SetV1(b - c);
  return r;
}

// ---- CBezier: storage ----

CBezier::CBezier(const CBezier& o) : CObject(o) { *this = o; }

CBezier& CBezier::operator=(const CBezier& o) {
  if (this == &o) return *this;
  growBy_ = o.growBy_;
  SetSize(o.count_);
  std::copy(o.nodes_, o.nodes_ + o.count_, nodes_);
  length_ = o.length_;
  return *this;
}

CBezier::~CBezier() { delete[] nodes_; }

void CBezier::Reallocate(int newCapacity) {
  bezpoint* fresh = newCapacity > 0 ? new bezpoint[static_cast<size_t>(newCapacity)] : nullptr;
  const int keep = std::min(count_, newCapacity);
  std::copy(nodes_, nodes_ + keep, fresh);
  delete[] nodes_;
  nodes_ = fresh;
  capacity_ = newCapacity;
  count_ = keep;
}

void CBezier::SetSize(int newSize, int growBy) {
  if (growBy >= 0) growBy_ = growBy;
  if (newSize <= 0) {
    delete[] nodes_;
    nodes_ = nullptr;
    count_ = capacity_ = 0;
    return;
  }
  if (newSize > capacity_) {
    const std::int64_t want = static_cast<std::int64_t>(newSize) + growBy_;
    if (want > INT_MAX) throw std::bad_alloc();
    Reallocate(static_cast<int>(want));
  }
  if (newSize > count_) std::fill(nodes_ + count_, nodes_ + newSize, ZeroNode());
  count_ = newSize;
}

void CBezier::FreeExtra() {
  if (count_ != capacity_) Reallocate(count_);
}

void CBezier::RemoveAll() { SetSize(0); }

void CBezier::SetAt(int i, const bezpoint& n) {
  if (i < 0 || i >= count_) return;
  nodes_[i] = n;
  ComputeLength();
}

void CBezier::SetAtGrow(int i, const bezpoint& n) {
  if (i < 0) return;
  const bezpoint copy(n);  // n may live in this array
  if (i >= count_) SetSize(i + 1);
  nodes_[i] = copy;
  ComputeLength();
}

int CBezier::Add(const bezpoint& n) {
  const int i = count_;
  SetAtGrow(i, n);
  return i;
}

int CBezier::InsertAt(int index, const bezpoint& n, int count) {
  if (index < 0 || count <= 0) return index;
  const bezpoint copy(n);
  const std::int64_t end = static_cast<std::int64_t>(std::max(index, count_)) + count;
  if (end > INT_MAX) throw std::bad_alloc();
  if (index >= count_) {
    SetSize(index + count);
  } else {
    const int old = count_;
    SetSize(count_ + count);
    std::move_backward(nodes_ + index, nodes_ + old, nodes_ + old + count);
  }
  std::fill(nodes_ + index, nodes_ + index + count, copy);
  return index;
}

void CBezier::InsertAt(int index, const CBezier* other) {
  if (!other || other->count_ == 0) return;
  index &= 0x0FFF;
  const CBezier copy(*other);  // other may be this curve
  InsertAt(index, copy.nodes_[0], copy.count_);
  std::copy(copy.nodes_, copy.nodes_ + copy.count_, nodes_ + index);
  ComputeLength();
}

void CBezier::RemoveAt(int index, int count) { RemoveNodes(index & 0x0FFF, count); }

void CBezier::RemoveNodes(int index, int count) {
  if (count <= 0 || index < 0 || index >= count_) return;
  count = std::min(count, count_ - index);
  std::copy(nodes_ + index + count, nodes_ + count_, nodes_ + index);
  count_ -= count;
  ComputeLength();
}

// ---- archive ----

void CBezier::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteWordCount(static_cast<std::uint64_t>(count_), "Bezier nodes");
    for (int i = 0; i < count_; ++i) {
      const bezpoint& n = nodes_[i];
      ar << n.point.x << n.point.y << n.type << n.V0.x << n.V0.y << n.V1.x << n.V1.y;
    }
    return;
  }
  WORD n = 0;
  ar >> n;
  ar.CheckCount(n, kNodeBytes);
  // Read aside, so a failing archive leaves this curve as it was.
  CBezier read;
  read.growBy_ = growBy_;
  read.SetSize(n);
  for (int i = 0; i < n; ++i) {
    bezpoint& b = read.nodes_[i];
    ar >> b.point.x >> b.point.y >> b.type >> b.V0.x >> b.V0.y >> b.V1.x >> b.V1.y;
  }
  std::swap(nodes_, read.nodes_);
  std::swap(count_, read.count_);
  std::swap(capacity_, read.capacity_);
}

// ---- shape ----

void CBezier::ComputeLength() {
  CPoly poly;
  GetPoly(poly);
  length_ = poly.Length();
}

void CBezier::Move(const point2d& v) {
  if (v.IsNull()) return;
  for (int i = 0; i < count_; ++i) nodes_[i].point += v;
}

void CBezier::Rotate(const angle& a) {
  if (a.rads == 0.0) return;
  for (int i = 0; i < count_; ++i) {
    nodes_[i].point.Rotate(a.cosine, a.sine);
    nodes_[i].Rotate(a.cosine, a.sine);
  }
}

void CBezier::Reverse() {
  for (int i = 0, j = count_ - 1; i < j; ++i, --j) std::swap(nodes_[i], nodes_[j]);
  for (int i = 0; i < count_; ++i) std::swap(nodes_[i].V0, nodes_[i].V1);
}

void CBezier::GetStartLine(line& l) const {
  if (count_ == 0) return;
  l.Set(nodes_[0].point, nodes_[0].GetVectorPt(1));
}

void CBezier::GetEndLine(line& l) const {
  if (count_ == 0) return;
  const bezpoint& last = nodes_[count_ - 1];
  l.Set(last.GetVectorPt(0), last.point);
}

int CBezier::ExtendTo(const point2d* q, int end) {
  if (!q || count_ == 0) return 0;
  bezpoint& moved = end == 1 ? nodes_[count_ - 1] : nodes_[0];
  const bezpoint& other = end == 1 ? nodes_[0] : nodes_[count_ - 1];
  if (q->DistanceTo(other.point) < 0.1) {
    MessageBeep(-1);
    return 0;
  }
  moved.point = *q;
  ComputeLength();
  return 1;
}

void CBezier::Expand(CBezier&, double, int) const {}

// ---- evaluation and flattening ----

point2d CBezier::PointOnCurve(int seg, double t) const {
  if (seg < 0 || seg + 1 >= count_) return point2d();
  const bezpoint& a = nodes_[seg];
  const bezpoint& b = nodes_[seg + 1];
  const point2d p1 = a.point + a.V1;
  const point2d p2 = b.point + b.V0;
  const double u = 1.0 - t;
  return a.point * (u * u * u) + p1 * (3.0 * t * u * u) + p2 * (3.0 * t * t * u) + b.point * (t * t * t);
}

point2d CBezier::PointAtFrac(double f) const {
  if (count_ == 0) return point2d();
  if (f < 0.00001) return nodes_[0].point;
  if (f > 0.9999) return nodes_[count_ - 1].point;
  CPoly poly;
  GetPoly(poly);
  const double target = f * poly.Length();
  double walked = 0.0;
  for (int i = 0; i + 1 < poly.GetSize(); ++i) {
    const double len = poly[i].DistanceTo(poly[i + 1]);
    if (walked + len >= target) return poly[i].PointAtFrac(poly[i + 1], len > 0.0 ? (target - walked) / len : 0.0);
    walked += len;
  }
  return nodes_[count_ - 1].point;  // rounding left the target just past the end
}

double CBezier::IncludedAngle(int a, int b) const {
  if (a < 0 || b < 0 || a >= count_ || b >= count_) return 0.0;
  const bezpoint& na = nodes_[a];
  const bezpoint& nb = nodes_[b];
  const point2d c = nb.GetVectorPt(0) - na.GetVectorPt(1);
  // Coinciding handle ends leave no middle leg: the turn is from V1 to -V0 at once.
  if (c.IsNull()) return NormalizeRadsPositive(AngleBetween(na.V1, -nb.V0));
  const double alpha = NormalizeRadsPositive(AngleBetween(na.V1, c));
  const double beta = NormalizeRadsPositive(GEOM_PI - AngleBetween(c, nb.V0));
  return alpha + beta;
}

int CBezier::NumBezPoints(int a, int b, double tol) const {
  const double theta = IncludedAngle(a, b);
  if (!(theta > 0.0)) return 5;
  // The whole curve's length over the turning is the radius, but never more than a
  // thousand times the segment's own control polygon can bend to: a tiny segment of a
  // very long curve took as many points as the curve's longest, up to 1,400, and a
  // damaged curve of a few thousand nodes a million.
  // A turning above zero means IncludedAngle found both nodes.
  const bezpoint& na = nodes_[a];
  const bezpoint& nb = nodes_[b];
  const double own = na.V1.DistanceToOrigin() + na.GetVectorPt(1).DistanceTo(nb.GetVectorPt(0)) +
                     nb.V0.DistanceToOrigin();
  double r = std::min(length_, kMaxReachPerOwnLength * own) / theta;
  if (r < tol) r = tol;
  const double k = ClampDouble(1.0 - tol / r, -0.99999, 0.99999);
  const double alpha = std::acos(k);
  // theta is at most about 2 pi and alpha at least acos(0.99999): n stays small.
  const double n = theta / (2.0 * alpha) + 1.0;
  if (!(n >= 5.0)) return 5;
  return static_cast<int>(n);
}

void CBezier::GetSection(int seg, CPoly& poly, double tol) const {
  if (seg < 0 || seg + 1 >= count_) return;
  const int n = NumBezPoints(seg, seg + 1, tol);
  poly.SetSize(poly.GetSize(), n + 1);
  poly.Add(nodes_[seg].point);
  for (int k = 1; k <= n - 2; ++k) poly.Add(PointOnCurve(seg, static_cast<double>(k) / (n - 1)));
}

void CBezier::Flatten(CPoly& poly, double tol) const {
  if (count_ == 0) return;
  // Counted first and written into one block, as GetSection would append them: a
  // section's growth step of its own point count would copy the whole polygon again
  // for every segment.
  std::vector<int> counts(static_cast<size_t>(count_ - 1));
  long long total = 1;
  for (int i = 0; i + 1 < count_; ++i) total += (counts[static_cast<size_t>(i)] = NumBezPoints(i, i + 1, tol)) - 1;
  const int start = poly.GetSize();
  if (total > INT_MAX - start) throw std::bad_alloc();
  poly.SetSize(start + static_cast<int>(total));
  int at = start;
  for (int i = 0; i + 1 < count_; ++i) {
    const int n = counts[static_cast<size_t>(i)];
    poly[at++] = nodes_[i].point;
    for (int k = 1; k <= n - 2; ++k) poly[at++] = PointOnCurve(i, static_cast<double>(k) / (n - 1));
  }
  poly[at] = nodes_[count_ - 1].point;
  if (count_ > 1) poly.SetSize(poly.GetSize(), counts.back() + 1);
}

void CBezier::GetPoly(CPoly& poly) const { Flatten(poly, CSplinePoly::CURV_DEV_CVT); }

void CBezier::GenOutsidePoly(CPoly& out) const {
  if (count_ == 0) return;
  CPoly flat;
  Flatten(flat, CSplinePoly::CURV_DEV_PERIM);
  CSplinePoly spline(&flat, 0, CSplinePoly::CURV_DEV_PERIM);
  spline.GenOutsidePoly(out);
}

// ---- nearest point ----

int CBezier::Nearest(const point2d& p, double& dist) const {
  int best = -1;
  dist = kNoSegment;
  for (int i = 0; i + 1 < count_; ++i) {
    CPoly poly;
    GetSection(i, poly, CSplinePoly::CURV_DEV_DSP);
    poly.Add(nodes_[i + 1].point);
    const double d = poly.DistanceTo(p);
    if (d < dist) {
      dist = d;
      best = i;
    }
    if (d < 0.00001) break;
  }
  return best;
}

int CBezier::ClosestSeg(const point2d& p) const {
  double d;
  return Nearest(p, d);
}

double CBezier::DistanceTo(const point2d& p) const {
  double d;
  Nearest(p, d);
  return d;
}

double CBezier::GetClosestTval(int seg, const point2d& p, double tol) const {
  const int n = NumBezPoints(seg, seg + 1, tol);
  double t = 0.0;
  double step = 1.0 / (n - 1);
  // A point far beyond a nearly straight segment would walk it for ever; no point
  // of a drawing is that far, so the bound only ends such walks.
  for (int guard = 0; guard < kMaxWalk; ++guard) {
    double candidate;
    // Written as "not closer" so that a NaN distance narrows the step too.
    if (!(PointOnCurve(seg, t + step).DistanceTo(p) < PointOnCurve(seg, t).DistanceTo(p))) {
      candidate = t - step;
      step *= 0.5;
    } else {
      candidate = t + step;
    }
    if (step < 0.0001) return candidate;
    t = candidate;
  }
  return t;
}

// ---- splitting and joining ----

void CBezier::SubdivideAt(int seg, double t, point2d& q1, point2d& r1, point2d& r2, point2d& q3,
                          point2d& m) const {
  if (seg < 0 || seg + 1 >= count_) return;
  const bezpoint& a = nodes_[seg];
  const bezpoint& b = nodes_[seg + 1];
  const point2d p0 = a.point;
  const point2d p1 = a.point + a.V1;
  const point2d p2 = b.point + b.V0;
  const point2d p3 = b.point;
  auto lerp = [t](const point2d& u, const point2d& v) { return u + (v - u) * t; };
  q1 = lerp(p0, p1);
  const point2d g = lerp(p1, p2);
  q3 = lerp(p2, p3);
  r1 = lerp(q1, g);
  r2 = lerp(g, q3);
  m = lerp(r1, r2);
}

point2d CBezier::FitInAtX(int seg, double& t, bool insert) {
  if (seg < 0 || seg + 1 >= count_) return point2d();
  point2d q1, r1, r2, q3, m;
  SubdivideAt(seg, t, q1, r1, r2, q3, m);
  nodes_[seg].SetV1(q1 - nodes_[seg].point);
  nodes_[seg + 1].SetV0(q3 - nodes_[seg + 1].point);
  bezpoint node(m, static_cast<BYTE>(bezpoint::SMOOTH));
  node.SetV0(r1 - m);
  node.SetV1(r2 - m);
  if (insert) InsertAt(seg + 1, node, 1);
  ComputeLength();
  return m;
}

int CBezier::FitIn(const point2d& p) {
  const int seg = ClosestSeg(p);
  if (seg < 0) return 0;
  double t = GetClosestTval(seg, p, CSplinePoly::CURV_DEV_CVT);
  FitInAtX(seg, t, true);
  return seg + 1;
}

void CBezier::FitIn(const point2d& p, int& seg, point2d& at) {
  seg = ClosestSeg(p);
  if (seg < 0) return;
  double t = GetClosestTval(seg, p, CSplinePoly::CURV_DEV_DSP);
  at = FitInAtX(seg, t, true);
}

int CBezier::PtIndexPlace(bezpoint& n) const {
  point2d p = n.point;
  const int s = ClosestSeg(p);
  if (s < 0) return s;
  CPoly poly;
  GetSection(s, poly, CSplinePoly::CURV_DEV_CVT);
  poly.Add(nodes_[s + 1].point);
  int k = poly.PtIndexPlace(p);
  k = std::max(k, 0);
  point2d toward = poly[k] - p;
  // On the sub-segment's start itself: point back along the sub-segment instead.
  if (toward.IsNull() && k + 1 < poly.GetSize()) toward = p - poly[k + 1];
  n.Set(p, toward.PointAtDistance(0.25 * nodes_[s].V1.DistanceToOrigin()),
        0.25 * nodes_[s + 1].V0.DistanceToOrigin());
  return s;
}

bool CBezier::DeleteAtX(int i) {
  if (i < 0 || i >= count_) return false;
  if (i > 0 && i < count_ - 1) {
    const double l0 = nodes_[i].V0.DistanceToOrigin();
    const double l1 = nodes_[i].V1.DistanceToOrigin();
    // A zero handle (only a freshly sized node has one) gives no ratio to keep.
    if (l0 > 0.0 && l1 > 0.0) {
      nodes_[i - 1].Scale((l0 + l1) / l0, 1);
      nodes_[i + 1].Scale((l0 + l1) / l1, 0);
    }
  }
  RemoveNodes(i, 1);  // not RemoveAt: its index wraps at 4096, and a loaded curve may be longer
  return true;
}

// ---- fitting ----

void CBezier::Fit(const point2d& S, const point2d& dirS, const point2d& dirE, const point2d& E) {
  const double h = 0.4 * E.DistanceTo(S);
  bezpoint start(S, point2d(), dirS.PointAtDistance(h));
  bezpoint end(E, dirE.PointAtDistance(h), point2d());
  Add(start);
  Add(end);
}

double CBezier::SquaredError(const CPoly& p) const {
  double err = 0.0;
  for (int i = 1; i + 1 < p.GetSize(); ++i) {
    const double d = DistanceTo(p[i]);
    err += d * d;
  }
  return err;
}

double CBezier::FitBezierHandles(const CPoly& p, double) {
  double best = SquaredError(p);
  if (best < 0.001 || count_ < 2) return best;
  static const double kScales[] = {0.94, 0.96, 0.98, 1.00, 1.02, 1.04, 1.06};
  double before = 1000.0;
  for (int pass = 0; pass < 16; ++pass) {
    for (int h = 1; h >= 0; --h) {
      // Node 0's outgoing handle, then node 1's incoming one.
      bezpoint& node = nodes_[h ? 0 : 1];
      const point2d start = h ? node.V1 : node.V0;
      double bestScale = kScales[0];
      for (int k = 0; k < 7; ++k) {
        if (h)
          node.SetV1(start * kScales[k]);
        else
          node.SetV0(start * kScales[k]);
        const double err = SquaredError(p);
        if (k == 0 || err < best) {
          best = err;
          bestScale = kScales[k];
        }
      }
      if (h)
        node.SetV1(start * bestScale);
      else
        node.SetV0(start * bestScale);
    }
    if (std::fabs(best - before) <= 0.0001) break;
    before = best;
  }
  ComputeLength();
  return best;
}
