/*
 * Maps points, lengths, angles and shapes between drawing inches and device units with a
 * six-element affine matrix. The forward mappings read the matrix, while device points and device
 * lengths go back through a stored inverse. SetRTS, Rotate, Scale, Translate and Concat change
 * only the forward side, so InvTfm must follow them before anything is mapped back; the zoom and
 * origin calls do this themselves. The shape overloads reduce to the point mapping.
 */
#include "geometry/tfm2d.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "geometry/arc.h"
#include "geometry/bezier.h"
#include "geometry/circle.h"
#include "geometry/cpoly.h"
#include "geometry/line.h"
#include "geometry/pointarray.h"
#include "geometry/rectangle.h"
#include "platform/hooks.h"

namespace {

// Subscripts into the six-element arrays: A, C and E produce the new x, while B, D and F produce
// the new y.
enum { A, B, C, D, E, F };

// The limits are applied before the cast because converting a double outside the range of LONG is
// undefined. NaN fails every comparison, so the negated test catches it and yields the lower
// limit.
LONG RoundToDevice(double v) {
  v = std::floor(v + 0.5);
  if (v > tfm2d::DEVICE_LIMIT) return tfm2d::DEVICE_LIMIT;
  if (!(v >= -tfm2d::DEVICE_LIMIT)) return -tfm2d::DEVICE_LIMIT;  // NaN too
  return static_cast<LONG>(v);
}

}  // namespace

tfm2d::tfm2d(const angle& r, double tx, double ty, double sx, double sy) {
  // SetRTS does not write the inverse or the saved frame, so they get their starting zeros here.
  Unity();
  SetRTS(r, tx, ty, sx, sy);
}

tfm2d::tfm2d(double rads, double tx, double ty, double sx, double sy) {
  Unity();
  SetRTS(rads, tx, ty, sx, sy);
}

void tfm2d::Unity() {
  static const double identity[6] = {1, 0, 0, 1, 0, 0};
  std::memcpy(matrix, identity, sizeof matrix);
  std::memset(inverse, 0, sizeof inverse);
  std::memset(savedMatrix, 0, sizeof savedMatrix);
  savedTotalRads = 0.0;
  zoom = 1.0;
  totalRads = 0.0;
  mirrored = 0;
  originCount = 0;
}

void tfm2d::SetRTS(const angle& r, const double& tx, const double& ty, double sx, double sy) {
  totalRads = r.rads;
  mirrored = (sx < 0) != (sy < 0);
  matrix[A] = sx * r.cosine;
  matrix[B] = sy * r.sine;
  matrix[C] = -sx * r.sine;
  matrix[D] = sy * r.cosine;
  // The offset is applied before the scale, so it is scaled too: tx = 1 with sx = 2 stores 2.
  matrix[E] = sx * tx;
  matrix[F] = sy * ty;
  zoom = 1.0;
  // Starting over also forgets an imposed frame; the saved matrix is not brought back.
  originCount = 0;
}

void tfm2d::SetRTS(const double& rads, const double& tx, const double& ty, double sx, double sy) {
  SetRTS(angle(rads), tx, ty, sx, sy);
}

void tfm2d::Rotate(const angle& r) {
  totalRads += r.rads;
  const double m[6] = {r.cosine, r.sine, -r.sine, r.cosine, 0.0, 0.0};
  Concat(m);
}

void tfm2d::Rotate(const double& rads) { Rotate(angle(rads)); }

// Multiplies the device x and y outputs, translation included, so the image grows about the device
// origin.
void tfm2d::Scale(const double& sx, const double& sy) {
  matrix[A] *= sx;
  matrix[C] *= sx;
  matrix[E] *= sx;
  matrix[B] *= sy;
  matrix[D] *= sy;
  matrix[F] *= sy;
  if (sx < 0) mirrored = !mirrored;
  if (sy < 0) mirrored = !mirrored;
}

void tfm2d::Translate(const double& tx, const double& ty) {
  matrix[E] += tx;
  matrix[F] += ty;
}

void tfm2d::Concat(const double* m) {
  const double* o = matrix;
  // The products go to a separate array because every old element is used in two of them; writing
  // in place would mix old and new values.
  double r[6];
  r[A] = o[A] * m[0] + o[B] * m[2];
  r[B] = o[A] * m[1] + o[B] * m[3];
  r[C] = o[C] * m[0] + o[D] * m[2];
  r[D] = o[C] * m[1] + o[D] * m[3];
  r[E] = o[E] * m[0] + o[F] * m[2] + m[4];
  r[F] = o[E] * m[1] + o[F] * m[3] + m[5];
  std::memcpy(matrix, r, sizeof matrix);
}

// Needs a nonzero determinant, so neither scale may be 0. With scale 2 and offset 6 on both axes,
// the inverse has scale 0.5 and offset -12 / 4 = -3.
void tfm2d::InvTfm() {
  const double* m = matrix;
  const double det = m[A] * m[D] - m[C] * m[B];
  inverse[A] = m[D] / det;
  inverse[B] = -m[B] / det;
  inverse[C] = -m[C] / det;
  inverse[D] = m[A] / det;
  inverse[E] = (m[C] * m[F] - m[E] * m[D]) / det;
  inverse[F] = (m[B] * m[E] - m[A] * m[F]) / det;
}

void tfm2d::Invert() {
  InvTfm();
  for (int i = 0; i < 6; ++i) std::swap(matrix[i], inverse[i]);
}

void tfm2d::Zoom(double f) {
  zoom = f;
  Scale(f, f);
  InvTfm();
}

double tfm2d::Zoom(int zoomIn, double len) {
  const double step = IsCtrlKeyDown() ? 3.0 : 1.5;
  double shown;
  D2D(len, shown);
  double factor;
  if (zoomIn) {
    // Refusal comes before any state changes, so a return of 1.0 means that matrix, inverse and
    // zoom are as they were.
    if (shown * step > 32767) return 1.0;
    factor = step;
  } else {
    if (shown / step < 5) return 1.0;
    factor = 1.0 / step;
  }
  const double old = zoom;
  zoom *= factor;
  Scale(factor, factor);
  InvTfm();
  return old / zoom;
}

void tfm2d::ImposeOrigin(const angle& r, const point2d& p) {
  if (originCount == 0) {
    // The view must be saved before SetRTS overwrites it. Concat then puts the local frame in
    // front of the view: local to drawing first, drawing to device second.
    savedTotalRads = totalRads;
    std::memcpy(savedMatrix, matrix, sizeof matrix);
    SetRTS(r, p.x, p.y, 1.0, 1.0);
    Concat(savedMatrix);
    InvTfm();
  }
  ++originCount;
}

// Must pair with an earlier ImposeOrigin, since only the step from 1 to 0 restores the saved view.
void tfm2d::DisposeOrigin() {
  if (--originCount == 0) {
    totalRads = savedTotalRads;
    std::memcpy(matrix, savedMatrix, sizeof matrix);
    InvTfm();
  }
}

// The point is taken by value so that out may be the very object passed in, as the in-place
// overloads do.
void tfm2d::P2P(point2d p, point2d& out) const {
  out.x = matrix[A] * p.x + matrix[C] * p.y + matrix[E];
  out.y = matrix[B] * p.x + matrix[D] * p.y + matrix[F];
}

CPoint tfm2d::P2P(const point2d& p) const {
  return CPoint(RoundToDevice(matrix[A] * p.x + matrix[C] * p.y + matrix[E]),
                RoundToDevice(matrix[B] * p.x + matrix[D] * p.y + matrix[F]));
}

point2d tfm2d::P2P(CPoint q) const {
  const double x = q.x;
  const double y = q.y;
  return point2d(inverse[A] * x + inverse[C] * y + inverse[E],
                 inverse[B] * x + inverse[D] * y + inverse[F]);
}

void tfm2d::V2V(point2d v, point2d& out) const {
  out.x = matrix[A] * v.x + matrix[C] * v.y;
  out.y = matrix[B] * v.x + matrix[D] * v.y;
}

void tfm2d::L2L(line in, line& out) const {
  P2P(in.start, out.start);
  P2P(in.end, out.end);
}

void tfm2d::P2P(line& l) const { L2L(l, l); }


void tfm2d::Rect2Rect(rectangle& r) const {
  P2P(r.corner1, r.corner1);
  P2P(r.corner2, r.corner2);
}

void tfm2d::P2P(CPoly& poly) const {
  for (int i = 0; i < poly.GetSize(); ++i) P2P(poly[i], poly[i]);
}

void tfm2d::P2P(const CPoly& poly, CPointArray& out) const {
  const int n = poly.GetSize();
  // Empties the array and sets its growth step to n, the number of points about to be added.
  out.SetSize(0, n);
  for (int i = 0; i < n; ++i) out.Add(P2P(poly[i]));
}

void tfm2d::QP2P(const CPoly& poly, CPointArray& out, bool dropRepeats) const {
  const int n = poly.GetSize();
  out.SetSize(0, n);
  CPoint last;
  for (int i = 0; i < n; ++i) {
    const CPoint q = P2P(poly[i]);
    if (i == 0 || !dropRepeats || q != last) out.Add(q);
    last = q;
  }
}

void tfm2d::Rect2Rect(const rectangle& r, CPointArray& out) const {
  const point2d& p1 = r.corner1;
  const point2d& p2 = r.corner2;
  out.SetSize(0, 5);
  out.Add(P2P(p1));
  out.Add(P2P(point2d(p1.x, p2.y)));
  out.Add(P2P(p2));
  out.Add(P2P(point2d(p2.x, p1.y)));
  out.Add(P2P(p1));
}

void tfm2d::P2P(circle& c) const { P2P(c.center, c.center); }

// The cast selects the circle overload; without it the call would pick this function again and
// never end.
void tfm2d::P2P(arc& a) const { P2P(static_cast<circle&>(a)); }

void tfm2d::P2P(CBezier& b) const {
  for (int i = 0; i < b.GetSize(); ++i) {
    bezpoint& n = b.ElementAt(i);
    point2d h0, h1, pt;
    // Handles are offsets from the node, so their end points are mapped and the mapped node
    // subtracted, which cancels the translation. Both ends must be computed before the node is
    // overwritten.
    P2P(n.point + n.V0, h0);
    P2P(n.point + n.V1, h1);
    P2P(n.point, pt);
    n.point = pt;
    n.SetV0(h0 - pt);
    n.SetV1(h1 - pt);
  }
}

double tfm2d::Scaling() const { return std::sqrt(matrix[A] * matrix[A] + matrix[B] * matrix[B]); }

void tfm2d::D2D(const double& len, double& out) const { out = len * Scaling(); }

long tfm2d::D2D(const double& len) const { return static_cast<long>(len * Scaling() + 0.5); }

double tfm2d::D2D(int n) const {
  return n * std::sqrt(inverse[A] * inverse[A] + inverse[B] * inverse[B]);
}

void tfm2d::A2A(const double& r, double& out) const { out = NormalizeRads2Pi(totalRads + r); }

void tfm2d::A2A(const angle& in, angle& out) const { out.Set(totalRads + in.rads); }

void tfm2d::R2R(angle in, angle& out) const {
  if (mirrored) out.Set(-in.rads);
}
