// Affine transform of the drawing plane: inches to device units and back, and the
// general rotate-translate-scale used to move and mirror geometry.
// The six elements (a, b, c, d, e, f) map (x, y) to (a*x + c*y + e, b*x + d*y + f).
#pragma once

#include "geometry/angle.h"
#include "geometry/point2d.h"
#include "platform/types.h"

class arc;
class CBezier;
class circle;
class CPointArray;
class CPoly;
class EArc;
class ELine;
class EPoint;
class EPoly;
class EText;
class line;
class rectangle;

class tfm2d {
 public:
  // Device coordinates are limited to this magnitude, well inside the 16-bit range
  // the drawing back ends accept.
  static constexpr int DEVICE_LIMIT = 32765;

  tfm2d() { Unity(); }
  tfm2d(const angle& r, double tx, double ty, double sx, double sy);
  tfm2d(double rads, double tx, double ty, double sx, double sy);
  tfm2d(const tfm2d&) = default;
  tfm2d& operator=(const tfm2d&) = default;

  void Unity();
  // Rotation about the origin, then translation, then scale. Leaves the inverse alone.
  void SetRTS(const angle& r, const double& tx, const double& ty, double sx, double sy);
  void SetRTS(const double& rads, const double& tx, const double& ty, double sx, double sy);
  // Turns the device image counter-clockwise about the device origin.
  void Rotate(const angle& r);
  void Rotate(const double& rads);
  void Scale(const double& sx, const double& sy);
  void Translate(const double& tx, const double& ty);
  // Applies this transform first, then m.
  void Concat(const double* m);
  void InvTfm();
  // From now on maps device to drawing.
  void Invert();
  // Sets the zoom factor and scales by it.
  void Zoom(double f);
  // One zoom step in or out (3 with Ctrl held, else 1.5), refused when len would
  // leave the displayable range; the ratio old zoom / new zoom, 1.0 when refused.
  double Zoom(int zoomIn, double len);
  // Local frames for drawing placed patterns. Only the outermost frame counts:
  // nested calls just count, and the view's matrix comes back with the last dispose.
  void ImposeOrigin(const angle& r, const point2d& p);
  void DisposeOrigin();

  double GetCurZoom() const { return zoom; }
  double GetTotalRads() const { return totalRads; }
  int IsMirrored() const { return mirrored; }
  int GetOriginCount() const { return originCount; }
  double* GetMatrix() { return matrix; }
  const double* GetMatrix() const { return matrix; }
  const double* GetInverse() const { return inverse; }

  void P2P(point2d p, point2d& out) const;
  // Rounded half-way upwards and limited to DEVICE_LIMIT.
  CPoint P2P(const point2d& p) const;
  // Through the inverse, without rounding.
  point2d P2P(CPoint q) const;
  void V2V(point2d v, point2d& out) const;
  void L2L(line in, line& out) const;
  void P2P(line& l) const;
  // The line element's two end points, in place; nothing else of the element.
  void P2P(ELine& l) const;
  // The point element's position, in place; its size and angle stay.
  void P2P(EPoint& p) const;
  // The polyline element's vertices, in place (its curve cache is dropped).
  void P2P(EPoly& p) const;
  // The text element's position, in place; its height, width and angles stay.
  void P2P(EText& t) const;
  void Rect2Rect(rectangle& r) const;
  void P2P(CPoly& poly) const;
  void P2P(const CPoly& poly, CPointArray& out) const;
  // As P2P into device points; with dropRepeats a point equal to the last one
  // appended is left out.
  void QP2P(const CPoly& poly, CPointArray& out, bool dropRepeats) const;
  void Rect2Rect(const rectangle& r, CPointArray& out) const;
  // Maps the centre only; radius and angles stay.
  void P2P(circle& c) const;
  void P2P(arc& a) const;
  // The arc element's centre, in place, as the circle form.
  void P2P(EArc& a) const;
  // Maps every node and both its handle ends; the handles stay relative to the node.
  void P2P(CBezier& b) const;

  void D2D(const double& len, double& out) const;
  long D2D(const double& len) const;
  // A device length back to inches.
  double D2D(int n) const;
  void A2A(const double& r, double& out) const;
  void A2A(const angle& in, angle& out) const;
  // Mirrors the angle when the transform reverses orientation; otherwise out is left.
  void R2R(angle in, angle& out) const;

 private:
  double Scaling() const;

  int mirrored;
  int originCount;
  double zoom;
  double inverse[6];
  double savedTotalRads;
  double savedMatrix[6];
  double matrix[6];
  double totalRads;
};
