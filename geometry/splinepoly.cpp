#include "geometry/splinepoly.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/cpoly.h"
#include "geometry/line.h"
#include "platform/cformat.h"
#include "platform/settings.h"
#include "platform/strings.h"
#include "res/tvccore_res.h"

double CSplinePoly::CURV_DEV_DSP = 0.01;
double CSplinePoly::CURV_DEV_CVT = 0.05;
double CSplinePoly::CURV_DEV_PERIM = 0.001;

namespace {


// The finest deviation a spline generates curves with.
constexpr double kMinDeviation = 0.001;
// A deviation of 0 would ask for infinitely many points.
constexpr double kMinProfileDeviation = 0.0001;
// Curvature radii beyond these count as straight.
constexpr double kStraightRadius = 50.0;
constexpr double kMaxMinimumRadius = 100.0;
// Larger polygons would overflow the output's point count.
constexpr int kMaxCurvePoints = 214748360;
constexpr int kMaxGrowBy = 268435455;
constexpr int kMaxSegmentPoints = 1000;
// Walking a curve for a distance takes at most as many points a segment as the
// flattened curve has: a segment of huge or damaged points (a notch on it is placed
// while the file loads) costs no more than drawing it.
constexpr double kMaxWalkPoints = kMaxSegmentPoints;
constexpr int kMaxOutsidePoints = 50;
// The shortest step of the adaptive walks: a curve that cannot meet the deviation
// (huge or damaged points) takes no more steps a segment than flattening gives it
// points, and every step moves t on however large t is.
double MinWalkStep(double tmax, int n) { return tmax / (static_cast<double>(kMaxSegmentPoints) * std::max(n - 1, 1)); }

int GrowStep(int n) { return static_cast<int>(std::min<long long>(2LL * n, kMaxGrowBy)); }

// Adds a point of a walk whose length is not known in advance: full storage doubles,
// so a long walk is not copied over and over by a fixed growth step.
void AddGrowing(CPoly& out, const point2d& p) {
  if (out.GetSize() == out.GetAllocated()) out.SetSize(out.GetSize(), std::clamp(out.GetSize(), 16, kMaxGrowBy));
  out.Add(p);
}

// Where in (0, 1) a segment's cubic in B = u / h turns, with a and b the second
// derivatives at its ends and g = 6 rise / h^2: the roots of its derivative times
// 6 / h^2, 3 (b - a) B^2 + 6 a B + g - 2 a - b. Writes at most two; -1 when the
// coefficients are beyond reckoning.
int CubicTurns(double a, double b, double g, double* out) {
  if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(g)) return -1;
  double qa = 3.0 * (b - a);
  double qb = 6.0 * a;
  double qc = g - 2.0 * a - b;
  const double scale = std::max({std::fabs(qa), std::fabs(qb), std::fabs(qc)});
  if (scale == 0.0) return 0;
  if (!std::isfinite(scale)) return -1;
  qa /= scale;
  qb /= scale;
  qc /= scale;
  int k = 0;
  auto keep = [&](double r) {
    if (r > 0.0 && r < 1.0) out[k++] = r;
  };
  if (qa == 0.0) {
    if (qb != 0.0) keep(-qc / qb);
    return k;
  }
  const double disc = qb * qb - 4.0 * qa * qc;
  if (disc < 0.0) return 0;
  // The stable pair of roots: no difference of near-equal terms.
  const double t = -0.5 * (qb + std::copysign(std::sqrt(disc), qb));
  keep(t / qa);
  if (t != 0.0) keep(qc / t);
  return k;
}

double DistanceFromChord(const point2d& p, const point2d& a, const point2d& b) {
  return std::fabs(p.DistanceTo(a, b));
}

}  // namespace

CSplinePoly::CSplinePoly(const CPoly* poly, int isClosed, double tolerance)
    : polygon(poly), closed(isClosed), deviation(std::max(tolerance, kMinDeviation)) {
  const int n = poly ? poly->GetSize() : 0;
  if (n <= 0) return;
  parameters.resize(n);
  parameters[0] = 0.0;
  for (int i = 1; i < n; ++i) parameters[i] = parameters[i - 1] + Knot(i - 1).DistanceTo(Knot(i));
  GenCoeffs(1, false, x2, 0.0);
  GenCoeffs(0, false, y2, 0.0);
  if (closed && n >= 2 && Interval(0) != 0.0 && Interval(n - 2) != 0.0) {
    // One slope at both ends, so the curve runs through its closing point smoothly.
    const double hEnd = Interval(n - 2);
    const double xSlope = 0.5 * (Deriv(0, 0.0, 1, x2.data()) + Deriv(n - 2, hEnd, 1, x2.data()));
    const double ySlope = 0.5 * (Deriv(0, 0.0, 0, y2.data()) + Deriv(n - 2, hEnd, 0, y2.data()));
    GenCoeffs(1, true, x2, xSlope);
    GenCoeffs(0, true, y2, ySlope);
  }
}

int CSplinePoly::Count() const { return static_cast<int>(parameters.size()); }

const point2d& CSplinePoly::Knot(int i) const { return polygon->GetAt(i); }

double CSplinePoly::GetTmax() const { return parameters.empty() ? 0.0 : parameters.back(); }

void CSplinePoly::GenCoeffs(int axis, bool clamped, std::vector<double>& c2, double slope) {
  const int n = Count();
  const std::vector<double>& s = parameters;
  auto c = [&](int i) { return axis ? Knot(i).x : Knot(i).y; };
  c2.assign(n, 0.0);
  if (n < 2) return;
  std::vector<double> rhs(n, 0.0);
  if (clamped) {
    const double h = s[1] - s[0];
    c2[0] = -0.5;
    rhs[0] = (3.0 / h) * ((c(1) - c(0)) / h - slope);
  }
  for (int i = 1; i < n - 1; ++i) {
    const double before = s[i] - s[i - 1];
    const double after = s[i + 1] - s[i];
    const double span = s[i + 1] - s[i - 1];
    // Repeated knots have no slope between them.
    const double sigma = span > 0.0 ? before / span : 0.0;
    const double p = sigma * c2[i - 1] + 2.0;
    c2[i] = (sigma - 1.0) / p;
    const double bend =
        (before == 0.0 || after == 0.0) ? 0.0 : (c(i + 1) - c(i)) / after - (c(i) - c(i - 1)) / before;
    const double term = span > 0.0 ? 6.0 * bend / span : 0.0;
    rhs[i] = (term - sigma * rhs[i - 1]) / p;
  }
  if (clamped) {
    const double h = s[n - 1] - s[n - 2];
    c2[n - 1] = ((3.0 / h) * (slope - (c(n - 1) - c(n - 2)) / h) - 0.5 * rhs[n - 2]) / (0.5 * c2[n - 2] + 1.0);
  } else {
    c2[n - 1] = 0.0;
  }
  for (int k = n - 2; k >= 0; --k) c2[k] = c2[k] * c2[k + 1] + rhs[k];
}

point2d CSplinePoly::Splint(int i, double u) const {
  const int n = Count();
  if (n < 2) return n == 1 ? Knot(0) : point2d();
  i = std::clamp(i, 0, n - 2);
  const double h = Interval(i);
  if (h == 0.0) return point2d();
  const double B = u / h;
  const double A = 1.0 - B;
  const double f = h * h / 6.0;
  const double ca = (A * A * A - A) * f;
  const double cb = (B * B * B - B) * f;
  const point2d& p = Knot(i);
  const point2d& q = Knot(i + 1);
  return point2d(A * p.x + B * q.x + ca * x2[i] + cb * x2[i + 1], A * p.y + B * q.y + ca * y2[i] + cb * y2[i + 1]);
}

int CSplinePoly::SegmentAt(double t) const {
  const int n = Count();
  if (n < 2) return 0;
  int lo = 0;
  int hi = n - 2;
  while (lo < hi) {
    const int mid = (lo + hi + 1) / 2;
    if (parameters[mid] <= t)
      lo = mid;
    else
      hi = mid - 1;
  }
  // Only a repeated last knot can leave t on an empty segment; its point is the
  // end of the one before.
  while (lo > 0 && Interval(lo) == 0.0) --lo;
  return lo;
}

point2d CSplinePoly::Splint(double t) const {
  const int i = SegmentAt(t);
  if (Count() < 2) return Splint(i, 0.0);
  return Splint(i, t - parameters[i]);
}

point2d CSplinePoly::PointAtFracSeg(int i, double f) const {
  if (Count() < 2) return Splint(0, 0.0);
  i = std::clamp(i, 0, Count() - 2);
  return Splint(i, f * Interval(i));
}

double CSplinePoly::Deriv(int i, double u, int axis, const double* c2) const {
  if (Count() < 2) return 0.0;
  i = std::clamp(i, 0, Count() - 2);
  const double h = Interval(i);
  if (h == 0.0) return 0.0;
  const double B = u / h;
  const double A = 1.0 - B;
  const double ci = axis ? Knot(i).x : Knot(i).y;
  const double cj = axis ? Knot(i + 1).x : Knot(i + 1).y;
  return (cj - ci) / h - (3.0 * A * A - 1.0) / 6.0 * h * c2[i] + (3.0 * B * B - 1.0) / 6.0 * h * c2[i + 1];
}

double CSplinePoly::Deriv2(int i, double u, const double* c2) const {
  if (Count() < 2) return 0.0;
  i = std::clamp(i, 0, Count() - 2);
  const double h = Interval(i);
  if (h == 0.0) return 0.0;
  const double B = u / h;
  return (1.0 - B) * c2[i] + B * c2[i + 1];
}

double CSplinePoly::Deriv(int i, double u) const {
  const int n = Count();
  if (n < 2) return 0.0;
  if (i >= n - 1) {
    i = n - 2;
    u = Interval(i);
  }
  i = std::max(i, 0);
  return Deriv(i, u, 0, y2.data()) / Deriv(i, u, 1, x2.data());
}

double CSplinePoly::Deriv(double t) const {
  if (Count() < 2) return 0.0;
  const int i = SegmentAt(t);
  return Deriv(i, t - parameters[i]);
}

point2d CSplinePoly::DerivPt(double t) const {
  if (Count() < 2) return point2d();
  const int i = SegmentAt(t);
  const double u = t - parameters[i];
  return point2d(Deriv(i, u, 1, x2.data()), Deriv(i, u, 0, y2.data()));
}

double CSplinePoly::RadiusOfCurv(int i, double f) const {
  const int n = Count();
  if (n < 2) return kStraightRadius;
  i = std::clamp(i, 0, n - 2);
  const double u = f * Interval(i);
  const double dx = Deriv(i, u, 1, x2.data());
  const double dy = Deriv(i, u, 0, y2.data());
  const double ddx = Deriv2(i, u, x2.data());
  const double ddy = Deriv2(i, u, y2.data());
  const double speed = std::pow(dx * dx + dy * dy, 1.5);
  if (speed == 0.0) return kStraightRadius;
  const double kappa = std::fabs(ddy * dx - dy * ddx) / speed;
  return kappa > 0.02 ? 1.0 / kappa : kStraightRadius;
}

double CSplinePoly::MinimumRadius() const {
  double best = kMaxMinimumRadius;
  if (Count() < 2) return best;
  const double tmax = GetTmax();
  point2d a = Splint(0.0);
  point2d q = Splint(0.01 * tmax);
  for (int k = 2; k <= 100; ++k) {
    const point2d p = Splint(k * 0.01 * tmax);
    const double sag = DistanceFromChord(q, a, p);
    if (sag > 0.0) {
      const double chord = a.DistanceTo(p);
      best = std::min(best, chord * chord / (8.0 * sag) + sag / 2.0);
      a = q;
      q = p;
    }
  }
  return best;
}

double CSplinePoly::Length() const {
  double len = 0.0;
  for (int i = 0; i + 1 < Count(); ++i) {
    const double h = Interval(i);
    if (h < 0.00001) continue;
    point2d prev = Knot(i);
    for (double u : {0.25 * h, 0.5 * h, 0.75 * h}) {
      const point2d p = Splint(i, u);
      len += prev.DistanceTo(p);
      prev = p;
    }
    len += prev.DistanceTo(Knot(i + 1));
  }
  return len;
}

double CSplinePoly::SegmentDivisions(int i) const {
  double r = RadiusOfCurv(i, 0.2);
  for (double f : {0.8, 0.05, 0.95, 0.5}) r = std::min(r, RadiusOfCurv(i, f));
  const double k = std::clamp(1.0 - deviation / r, -0.999999, 0.999999);
  return Interval(i) / (2.0 * std::acos(k) * r);
}

int CSplinePoly::CurveSteps(int i) const {
  const double m = SegmentDivisions(i);
  return !(m >= 2.0) ? 1 : m >= kMaxSegmentPoints ? kMaxSegmentPoints : static_cast<int>(m);
}

bool CSplinePoly::CurveMinMax(point2d& min, point2d& max) const {
  const int n = Count();
  if (n == 0) return false;
  polygon->MinMaxPts(min, max);
  if (n < 4 || n > kMaxCurvePoints) return true;  // GenCurve gives the knots themselves
  // As CPoly::MinMaxPts: a coordinate that is not a number widens nothing, and a box
  // that starts with one keeps it.
  auto take = [&](const point2d& p) {
    min.x = std::min(min.x, p.x);
    min.y = std::min(min.y, p.y);
    max.x = std::max(max.x, p.x);
    max.y = std::max(max.y, p.y);
  };
  for (int i = 0; i + 1 < n; ++i) {
    const int steps = CurveSteps(i);
    const double h = Interval(i);
    // An interval that is not a number or infinite makes every inner point NaN.
    if (steps < 2 || !std::isfinite(h)) continue;
    // Between two turning points a coordinate's cubic is monotone, so its extreme
    // samples are the knots or the samples beside a turning point.
    double turns[4];
    int found = 0;
    bool known = true;
    for (int axis = 0; axis < 2 && known; ++axis) {
      const std::vector<double>& c2 = axis ? x2 : y2;
      // A second derivative that is not a number makes this coordinate NaN inside.
      if (std::isnan(c2[i]) || std::isnan(c2[i + 1])) continue;
      const double rise = axis ? Knot(i + 1).x - Knot(i).x : Knot(i + 1).y - Knot(i).y;
      const int k = CubicTurns(c2[i], c2[i + 1], 6.0 * rise / (h * h), turns + found);
      if (k < 0)
        known = false;
      else
        found += k;
    }
    if (!known) {
      for (int j = 1; j < steps; ++j) take(Splint(i, j * h / steps));
      continue;
    }
    take(Splint(i, h / steps));
    take(Splint(i, (steps - 1) * h / steps));
    for (int t = 0; t < found; ++t) {
      const int at = static_cast<int>(turns[t] * steps);
      for (int j = std::max(at - 1, 2); j <= std::min(at + 2, steps - 2); ++j) take(Splint(i, j * h / steps));
    }
  }
  return true;
}

void CSplinePoly::GenCurve(CPoly& out) const {
  const int n = Count();
  if (n == 0) return;
  if (&out == polygon) {  // the knots must survive until the curve is made
    CPoly curve;
    GenCurve(curve);
    out = curve;
    return;
  }
  if (n < 4 || n > kMaxCurvePoints) {
    out = *polygon;
    return;
  }
  // Counted first, so the points go into one allocation: a fixed growth step would
  // copy the curve over and over when its segments take many points each.
  std::vector<int> divisions(static_cast<size_t>(n - 1));
  long long total = n;
  for (int i = 0; i + 1 < n; ++i) {
    const int steps = CurveSteps(i);
    divisions[static_cast<size_t>(i)] = steps;
    total += steps - 1;
  }
  out.SetSize(0, static_cast<int>(std::min<long long>(total, kMaxGrowBy)));
  for (int i = 0; i + 1 < n; ++i) {
    out.Add(Knot(i));
    const int steps = divisions[static_cast<size_t>(i)];
    const double h = Interval(i);
    for (int j = 1; j < steps; ++j) out.Add(Splint(i, j * h / steps));
  }
  out.Add(Knot(n - 1));
  out.SetSize(out.GetSize(), GrowStep(n));
}

void CSplinePoly::GenEvenCurve(CPoly& out) const {
  const int n = Count();
  if (n == 0) return;
  if (&out == polygon) {
    CPoly curve;
    GenEvenCurve(curve);
    out = curve;
    return;
  }
  if (n < 4 || n > kMaxCurvePoints) {
    out = *polygon;
    return;
  }
  const double dev = deviation;
  const double tmax = GetTmax();
  // Keeps every step a real advance, however sharp the bend.
  const double minStep = std::max(0.01 * dev, MinWalkStep(tmax, n));
  out.SetEmpty(GrowStep(n));
  out.Add(Knot(0));
  point2d last = Knot(0);
  double t = 0.0;
  double step = std::min(10.0 * dev, tmax);
  auto sagitta = [&](double from, double len, const point2d& a, const point2d& c) {
    return std::max(DistanceFromChord(Splint(from + 0.5 * len), a, c), 0.1 * dev);
  };
  while (t < tmax) {
    step = std::clamp(step, std::min(minStep, tmax - t), tmax - t);
    const point2d a = Splint(t);
    const double previous = step;
    for (int iter = 0; iter < 15; ++iter) {
      const point2d c = Splint(t + step);
      const double sag = sagitta(t, step, a, c);
      if (std::fabs(sag - dev) <= 0.2 * dev) break;
      const double chord = a.DistanceTo(c);
      if (chord == 0.0) break;
      // The chord whose sagitta would be the deviation on the circle through this one.
      const double radius = chord * chord / (8.0 * sag) + sag / 2.0;
      const double wanted = 2.0 * std::sqrt(std::max(2.0 * radius * dev - dev * dev, 0.0));
      double next = step * wanted / chord;
      next = std::clamp(next, 0.5 * previous, 2.0 * previous);
      next = std::clamp(next, std::min(minStep, tmax - t), tmax - t);
      if (next == step) break;
      step = next;
    }
    point2d c = Splint(t + step);
    double worst = 0.0;
    for (double f : {0.2, 0.4, 0.6, 0.8}) worst = std::max(worst, DistanceFromChord(Splint(t + f * step), a, c));
    if (worst >= 1.2 * dev) {
      // The middle hid a wiggle: creep up on the deviation instead.
      const double inc = 0.05 * step;
      double len = inc;
      while (len + inc < step && sagitta(t, len + inc, a, Splint(t + len + inc)) < dev) len += inc;
      step = std::max(len, std::min(minStep, tmax - t));
      c = Splint(t + step);
    }
    if (c != last && step > dev) {
      AddGrowing(out, c);
      last = c;
    }
    t += step;
  }
  if (Knot(n - 1) != last) out.Add(Knot(n - 1));
  out.SetSize(out.GetSize(), GrowStep(n));
}

void CSplinePoly::GenOutsidePoly(CPoly& out) const {
  const int n = Count();
  if (n == 0) return;
  if (&out == polygon) {
    CPoly outline;
    GenOutsidePoly(outline);
    out = outline;
    return;
  }
  if (n < 4 || n > kMaxOutsidePoints) {
    out = *polygon;
    return;
  }
  const double tmax = GetTmax();
  const double minStep = std::max(1e-9, MinWalkStep(tmax, n));
  out.SetEmpty(2 * n);
  out.Add(Knot(0));
  line ref(Knot(0), Splint(0, 0.2));
  point2d b = Knot(0);
  double t = 0.0;
  double step = 0.0;
  bool first = true;
  while (t < tmax) {
    t += step;
    step = first ? 0.25 * tmax : 1.5 * step;
    first = false;
    step = std::min(step, tmax - t);
    point2d c = Splint(t + step);
    auto bulge = [&]() {
      double worst = 0.0;
      for (double f : {0.25, 0.5, 0.75}) worst = std::max(worst, DistanceFromChord(Splint(t + f * step), b, c));
      return worst;
    };
    // The floor keeps t moving: on a tolerance set to 0 in code, and on a curve whose
    // points are too far apart for any chord to meet it.
    while (bulge() > CURV_DEV_PERIM && step > minStep) {
      step *= 0.9;
      c = Splint(t + step);
    }
    const point2d v = c - b;
    const point2d e = Splint(t + 0.5 * step);
    if (v.Cross(e - b.Center(c)) >= 0.0) {
      // Bulging to the left: the chord already lies outside.
      if (c != out[out.GetUpperBound()]) AddGrowing(out, c);
      ref.Set(c, Splint(t + step + 0.02));
    } else {
      point2d x;
      const int code = x.Intersection(e, e + v, ref.start, ref.end);
      AddGrowing(out, code < 1 ? c : x);
      ref.Set(e, e + v);
    }
    b = c;
    if (t + step >= tmax) break;
  }
  if (Knot(n - 1) != out[out.GetUpperBound()]) out.Add(Knot(n - 1));
  out.SetSize(out.GetSize(), 2 * n);
}

point2d CSplinePoly::GetPointAtDistance(double d, int* seg) const {
  const int n = Count();
  auto report = [seg](int i) {
    if (seg) *seg = i;
  };
  if (n == 0) {
    report(0);
    return point2d();
  }
  point2d prev = Knot(0);
  double walked = 0.0;
  // Once the distance or the length walked is not a number no step can reach it, and
  // the answer is the end: walking on took a damaged curve of a few thousand knots
  // millions of points for every notch on it.
  for (int i = 0; i + 1 < n && !std::isnan(walked) && !std::isnan(d); ++i) {
    const double h = Interval(i);
    const double m = SegmentDivisions(i);
    const int steps = !(m >= 1.0) ? 1 : m >= kMaxWalkPoints ? static_cast<int>(kMaxWalkPoints) : static_cast<int>(m);
    for (int j = 1; j <= steps && !std::isnan(walked); ++j) {
      const point2d next = j < steps ? Splint(i, j * h / steps) : Knot(i + 1);
      const double len = prev.DistanceTo(next);
      if (walked + len >= d) {
        report(i);
        return prev.PointAtDistance(next, d - walked);
      }
      walked += len;
      prev = next;
    }
  }
  // Beyond the end: the end itself, not a made-up origin.
  report(std::max(n - 2, 0));
  return Knot(n - 1);
}

void CSplinePoly::Offset(CPoly& out, double d) const {
  const int n = Count();
  if (&out == polygon) {
    CPoly moved;
    Offset(moved, d);
    out = moved;
    return;
  }
  out.SetEmpty(GrowStep(n));
  for (int i = 0; i < n; ++i) {
    line tangent;
    TangentLine(i, tangent);
    const point2d v = (tangent.end - tangent.start).PointAtDistance(d);
    out.Add(Knot(i) + point2d(v.y, -v.x));  // a quarter turn clockwise: the right-hand side
  }
}

int CSplinePoly::PtIndexPlace(point2d& p) const {
  const int a = polygon ? polygon->ClosestSeg(p) : -1;
  if (a < 0 || a + 1 >= Count()) return a;
  double t = parameters[a];
  double step = 0.2 * (parameters[a + 1] - parameters[a]);
  double candidate = t;
  // Halving needs about a dozen rounds; the bound only stops a runaway on a
  // curve that keeps coming nearer.
  for (int round = 0; round < 100000; ++round) {
    const double here = Splint(t).DistanceTo(p);
    const double ahead = Splint(t + step).DistanceTo(p);
    if (!(ahead < here)) {
      candidate = t - step;
      step *= 0.5;
    } else {
      candidate = t + step;
    }
    if (!(step >= 0.02)) break;
    t = candidate;
  }
  p = Splint(candidate);
  return a;
}

point2d CSplinePoly::TangentEndPt(int end) const {
  const int n = Count();
  if (n < 2) return point2d();
  if (end == 0) return Splint(0, 0.05 * Interval(0)) - Knot(0);
  return Splint(n - 2, 0.95 * Interval(n - 2)) - Knot(n - 1);
}

int CSplinePoly::TangentLine(int i, line& out) const {
  const int n = Count();
  if (n < 2) {
    const point2d p = n == 1 ? Knot(0) : point2d();
    out.Set(p, p);
    return 1;
  }
  i = std::clamp(i, 0, n - 1);
  if (i < n - 1)
    out.Set(Splint(i, 0.0), Splint(i, 0.05));
  else
    out.Set(Splint(n - 2, 0.95 * Interval(n - 2)), Knot(n - 1));
  return 1;
}

double CSplinePoly::YatX(int i, double x, double tol) const {
  const int n = Count();
  if (n < 2) return n == 1 ? Knot(0).y : 0.0;
  i = std::clamp(i, 0, n - 2);
  const double slope0 = Deriv(i, 0.0, 1, x2.data());
  double u = slope0 != 0.0 ? (x - Knot(i).x) / slope0 : 0.0;
  point2d p;
  for (int iter = 0; iter < 30; ++iter) {
    p = Splint(i, u);
    if (std::fabs(x - p.x) <= tol) break;
    const double slope = Deriv(i, u, 1, x2.data());
    if (slope == 0.0) break;  // x stands still here: no Newton step to take
    u += (x - p.x) / slope;
  }
  return p.y;
}

void CSplinePoly::ReadDefaults() {
  const CString section = LoadStringRes(IDS_SECTION_USER);
  auto read = [&](const char* key, double& value) {
    const CString text = GetProfileString(section, key, cformat::Format("%g", value).c_str());
    const double v = cformat::Atof(text);
    value = v >= kMinProfileDeviation ? v : kMinProfileDeviation;  // NaN too
  };
  read("CurvDev", CURV_DEV_DSP);
  read("BezDev", CURV_DEV_CVT);
  read("PerimDev", CURV_DEV_PERIM);
}
