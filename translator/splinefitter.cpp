/*
 * Turns splines and Bezier curves into runs of points whose chords keep within a given resolution.
 * Both are first brought to cubic pieces in power form: Fit solves the axes with Curvatures and
 * builds one piece per interval, while EmitBezier gets its single piece from the control points.
 * Flatten walks a piece and sends points through EmitPoint, leaving out the piece's end, which the
 * next piece or the caller supplies. A setup call has to come first, and a refused point stops the
 * walk and returns false. The emitter operations at the end wrap this and keep the position
 * current.
 */
#include "translator/splinefitter.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "translator/breakrecord.h"
#include "translator/restartstate.h"

void SplineFitter::SetupSpline(JobEmitter* target, int axes, int points, int endType, const double* endVectors,
                               double resolution) {
  // SetupBezier has to run first, because it sets the clamped axes_ that bounds the loop below.
  // endVectors holds start and end side by side, so axis 1 reads elements 2 and 3; a null pointer
  // gives zero end values.
  SetupBezier(target, axes, points, resolution);
  endType_ = endType;
  for (int a = 0; a < axes_; ++a) {
    ends_[a][0] = endVectors ? endVectors[2 * a] : 0;
    ends_[a][1] = endVectors ? endVectors[2 * a + 1] : 0;
  }
}

void SplineFitter::SetupBezier(JobEmitter* target, int axes, int points, double resolution) {
  target_ = target;
  axes_ = axes < 2 ? 2 : axes > 4 ? 4 : axes;
  points_ = points;
  // Zero, negative and NaN fall back to 0.001; with zero, a bent piece would be halved down to the
  // limits in Flatten.
  resolution_ = resolution > 0 ? resolution : 0.001;
  processed_ = 0;
}

bool SplineFitter::EmitPoint(const double* v) {
  ++processed_;
  if (!target_) return true;
  if (axes_ == 2) return target_->SplinePoint2(v[0], v[1]);
  if (axes_ == 3) return target_->SplinePoint3(v[0], v[1], v[2]);
  // With four axes the target's axisMap picks the three values to send; masking with 3 keeps each
  // index inside the four.
  const int* m = target_->axisMap;
  return target_->SplinePoint3(v[m[0] & 3], v[m[1] & 3], v[m[2] & 3]);
}

bool SplineFitter::Flatten(const double (*c)[4], const double* base) {
  double cubic = 0;
  for (int a = 0; a < axes_; ++a) cubic += c[a][3] * c[a][3];
  // The largest deviation of a unit cubic term from its chord.
  const double D = 0.384900179 * std::sqrt(cubic);
  double s = 0;
  for (int emitted = 0;; ++emitted) {
    // Each step starts as the whole rest of the piece and is halved until the deviation bound
    // fits; a halving divides the quadratic part by 4 and the cubic part by 8. With one axis, c2 =
    // 1, c3 = 0 and resolution 0.01, E goes 0.25, 0.0625, 0.0156, 0.0039, so the first step is
    // 1/8.
    double g = 1 - s;
    double bend = 0;
    for (int a = 0; a < axes_; ++a) {
      // Re-expanding the cubic at s changes its second-order coefficient to this value but leaves
      // c3 as it is, which is why D is computed once.
      const double q = c[a][2] + 3 * s * c[a][3];
      bend += q * q;
    }
    double E = g * g * std::sqrt(bend) / 4, H = g * g * g * D;
    bool shortened = false;
    for (int k = 0; k < kMaxHalvings && E + H > resolution_; ++k) {
      E /= 4, H /= 8, g /= 2;
      shortened = true;
    }
    double v[4];
    for (int a = 0; a < axes_; ++a) v[a] = base[a] + c[a][0] + s * (c[a][1] + s * (c[a][2] + s * c[a][3]));
    if (!EmitPoint(v)) return false;
    s += g;
    // An unshortened step reaches the end of the piece, so the walk stops without emitting s = 1.
    // Hitting the point limit also returns true, and the rest of the piece becomes one chord to
    // the next point.
    if (!shortened || !(s < 1) || emitted + 1 >= kMaxPiecePoints) return true;
  }
}

// A tridiagonal system, by forward elimination and back substitution; a closed curve adds
// the multiple of a second solution that makes both ends' curvature equal.
void SplineFitter::Curvatures(int n, const double* t, const double* y, int type, double e0, double e1, double* M) {
  // Needs strictly rising t, since the steps are divisors. r is the right side, c the upper
  // diagonal after elimination, and w the factor of the unknown slope shared by both ends of a
  // closed curve.
  std::vector<double> d(n), r(n), w(n, 0.0), c(n, 0.0), wm(n);
  const bool closed = type != SplineFitter::kSlopes && type != SplineFitter::kCurvatures;
  for (int i = 0; i + 1 < n; ++i) d[i] = (y[i + 1] - y[i]) / (t[i + 1] - t[i]);
  for (int i = 1; i + 1 < n; ++i) r[i] = d[i] - d[i - 1];
  r[0] = d[0];
  r[n - 1] = d[n - 2];
  w[0] = w[n - 1] = -1;
  const double h0 = (t[1] - t[0]) / 3;
  if (type == SplineFitter::kSlopes) {
    c[0] = 0.5;
    r[0] = (d[0] - e0) / h0;
    r[n - 1] = d[n - 2] - e1;
  } else if (type == SplineFitter::kCurvatures) {
    // Row 0 becomes M[0] = e0, and the last-row elimination is skipped for this type so that M[n -
    // 1] stays e1.
    c[0] = 0;
    r[0] = e0;
    r[n - 1] = e1;
  } else {
    c[0] = 0.5;
    r[0] /= h0;
    w[0] /= h0;
  }
  for (int i = 1; i + 1 < n; ++i) {
    const double a = (t[i] - t[i - 1]) / 6;
    r[i] -= a * r[i - 1];
    if (closed) w[i] -= a * w[i - 1];
    const double q = (t[i + 1] - t[i - 1]) / 3 - a * c[i - 1];
    c[i] = ((t[i + 1] - t[i]) / 6) / q;
    r[i] /= q;
    if (closed) w[i] /= q;
  }
  if (type != SplineFitter::kCurvatures) {
    const double a = -(t[n - 1] - t[n - 2]) / 6;
    r[n - 1] -= a * r[n - 2];
    w[n - 1] -= a * w[n - 2];
    const double q = -(t[n - 1] - t[n - 2]) / 3 - a * c[n - 2];
    w[n - 1] /= q;
    r[n - 1] /= q;
  }
  M[n - 1] = r[n - 1];
  wm[n - 1] = w[n - 1];
  for (int i = n - 2; i >= 0; --i) {
    M[i] = r[i] - c[i] * M[i + 1];
    if (closed) wm[i] = w[i] - c[i] * wm[i + 1];
  }
  // The end slopes already agree for whatever k is chosen, since k is that shared slope; the test
  // keeps the divisor from being zero.
  if (closed && wm[n - 1] != wm[0]) {
    // Equal curvature at both ends of a closed curve.
    const double k = (M[0] - M[n - 1]) / (wm[n - 1] - wm[0]);
    for (int i = 0; i < n; ++i) M[i] += k * wm[i];
  }
}

bool SplineFitter::Fit(const double* data) {
  if (!data || points_ < 1) return true;
  const int axes = axes_;
  for (int a = 0; a < axes; ++a) base_[a] = data[a];
  // Points relative to the first; one that repeats the last point's x and y would give a
  // zero parameter step, so it only replaces that point's values.
  std::vector<double> values;  // axes per kept point
  std::vector<double> t;
  values.reserve(static_cast<std::size_t>(points_ * axes));
  t.reserve(static_cast<std::size_t>(points_));
  for (int k = 0; k < points_; ++k) {
    const double* p = data + k * axes;
    double rel[4];
    for (int a = 0; a < axes; ++a) rel[a] = p[a] - base_[a];
    if (!t.empty()) {
      const double* last = values.data() + values.size() - axes;
      const double step = std::hypot(rel[0] - last[0], rel[1] - last[1]);
      // The points (0,0), (3,4), (3,4), (3,10) give t = 0, 5, 11. A repeat right after the first
      // point is dropped whole, because base_ holds that point and its offset must stay zero.
      if (!(step > 0)) {
        if (t.size() > 1) std::memcpy(values.data() + values.size() - axes, rel, sizeof(double) * axes);
        continue;
      }
      t.push_back(t.back() + step);
    } else {
      t.push_back(0);
    }
    values.insert(values.end(), rel, rel + axes);
  }
  const int n = static_cast<int>(t.size());
  if (n < 2) {
    double v[4];
    for (int a = 0; a < axes; ++a) v[a] = base_[a] + values[static_cast<std::size_t>(a)];
    return EmitPoint(v);
  }
  std::vector<double> M(static_cast<std::size_t>(n * axes)), y(static_cast<std::size_t>(n));
  for (int a = axes - 1; a >= 0; --a) {
    for (int i = 0; i < n; ++i) y[i] = values[static_cast<std::size_t>(i * axes + a)];
    Curvatures(n, t.data(), y.data(), endType_, ends_[a][0], ends_[a][1], M.data() + a * n);
  }
  for (int i = 0; i + 1 < n; ++i) {
    // M is per unit of t, so h2 rescales it to s. At s = 1 the four coefficients add up to y1,
    // which makes neighbouring pieces meet.
    const double h = t[i + 1] - t[i], h2 = h * h;
    double c[4][4];
    for (int a = 0; a < axes; ++a) {
      const double y0 = values[static_cast<std::size_t>(i * axes + a)];
      const double y1 = values[static_cast<std::size_t>((i + 1) * axes + a)];
      const double m0 = M[a * n + i], m1 = M[a * n + i + 1];
      c[a][0] = y0;
      c[a][1] = (y1 - y0) - h2 * m0 / 3 - h2 * m1 / 6;
      c[a][2] = h2 * m0 / 2;
      c[a][3] = h2 * (m1 - m0) / 6;
    }
    if (!Flatten(c, base_)) return false;
  }
  double v[4];
  for (int a = 0; a < axes; ++a) v[a] = base_[a] + values[static_cast<std::size_t>((n - 1) * axes + a)];
  return EmitPoint(v);
}

// --- the curve operations of every emitter ---

bool JobEmitter::TestSpline(int axes, int points, const double* data, int endType, const double* endVectors) {
  SplineFitter fitter;
  fitter.SetupSpline(this, axes, points, endType, endVectors, resolution);
  return fitter.Fit(data);
}

bool JobEmitter::Spline(int step, int count, double* points, int endType, double* endVectors) {
  if (step < 2 || step > 4 || count < 1 || !points) return false;
  for (int i = 0; i < count; ++i) {
    // The caller's array is mapped and shifted in place, so passing the same array again would
    // transform it twice.
    double* p = points + i * step;
    const Point3 m = MapPoint(p[0], p[1]);
    p[0] = m.x + origin.x;
    p[1] = m.y + origin.y;
  }
  const double* first = points;
  const double* last = points + (count - 1) * step;
  NextEntry() = {first[0], first[1], step >= 3 ? first[2] : Current().z};
  if (endType == 3) endType = std::fabs(first[0] - last[0]) >= 0.002 ? SplineFitter::kCurvatures : SplineFitter::kClosed;
  bool ok = true;
  // A spline is where a restart resumes when the break is resolved after it.
  if (count < 2 || (ok = EmitSpline(step, count, points, endType, endVectors))) {
    // A single point emits nothing yet gets here; a refused EmitSpline leaves both marks
    // untouched.
    if (restart) restart->reentryKind = kSplineReentry;
    if (breakRecord) breakRecord->tested = true;
  }
  position.x = last[0] - origin.x;
  position.y = last[1] - origin.y;
  if (step >= 3) position.z = last[2] - origin.z;
  NextEntry() = {last[0], last[1], step >= 3 ? last[2] : Current().z};
  Advance();
  return ok;
}

bool JobEmitter::Bezier(int axes, double* points) {
  if (axes < 2 || axes > 4 || !points) return false;
  for (int i = 0; i < 4; ++i) {
    // Control points lie four values apart, whatever axes is.
    double* p = points + 4 * i;
    const Point3 m = MapPoint(p[0], p[1]);
    p[0] = m.x + origin.x;
    p[1] = m.y + origin.y;
  }
  NextEntry() = {points[0], points[1], axes >= 3 ? points[2] : Current().z};
  const bool ok = EmitBezier(axes, points);
  const double* last = points + 12;
  position.x = last[0] - origin.x;
  position.y = last[1] - origin.y;
  NextEntry() = {last[0], last[1], Current().z};
  Advance();
  OnPrimitive(kBezierKind);
  return ok;
}

bool JobEmitter::EmitBezier(int axes, double* points) {
  if (axes < 2 || axes > 4 || !points) return false;
  recordKind = 5;
  const double* P0 = points;
  const double *P1 = points + 4, *P2 = points + 8, *P3 = points + 12;
  double base[4] = {}, c[4][4];
  for (int a = 0; a < axes; ++a) {
    base[a] = P0[a];
    // Offsets 1, 2, 3 on an axis give c = 0, 3, 0, 0. If every axis is that even, Flatten sends
    // just the start and the last EmitPoint the end.
    const double p1 = P1[a] - base[a], p2 = P2[a] - base[a], p3 = P3[a] - base[a];
    c[a][0] = 0;
    c[a][1] = 3 * p1;
    c[a][2] = 3 * (p2 - 2 * p1);
    c[a][3] = p3 - 3 * p2 + 3 * p1;
  }
  SplineFitter fitter;
  fitter.SetupBezier(this, axes, 4, resolution);
  if (!fitter.Flatten(c, base)) return false;
  double v[4];
  for (int a = 0; a < axes; ++a) v[a] = P3[a];
  return fitter.EmitPoint(v);
}
