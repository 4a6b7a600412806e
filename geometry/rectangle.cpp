/*
 * Moves and reshapes a box by changing its two corners alone, and answers the larger questions by
 * first building the closed outline from them. Length, centre, expansion and intersection each
 * make a fresh outline with GetPoly and hand the work to CPoly, so nothing is cached and a corner
 * may change between calls.
 */
#include "geometry/rectangle.h"

#include "geometry/arc.h"
#include "geometry/cpoly.h"

rectangle& rectangle::operator+=(const point2d& v) {
  corner1 += v;
  corner2 += v;
  return *this;
}

rectangle& rectangle::operator-=(const point2d& v) {
  // v must not refer to corner1 itself, which changes before corner2 reads v.
  corner1 -= v;
  corner2 -= v;
  return *this;
}

void rectangle::Set(const point2d& a, const point2d& b) {
  corner1 = a;
  corner2 = b;
}

void rectangle::Set(double x1, double y1, double x2, double y2) {
  corner1.Set(x1, y1);
  corner2.Set(x2, y2);
}

void rectangle::Rotate(double c, double s) {
  corner1.Rotate(c, s);
  corner2.Rotate(c, s);
}

void rectangle::Scale(double sx, double sy) {
  corner1.Scale(sx, sy);
  corner2.Scale(sx, sy);
}

void rectangle::GetPoly(CPoly& poly) const {
  // Four corners plus the first again to close the ring. Corners (0,0) and (4,2) give (0,0) (0,2)
  // (4,2) (4,0) (0,0); giving (4,0) and (0,2) instead reverses the direction of travel.
  poly.SetEmpty(5);
  poly.Add(corner1);
  poly.Add(point2d(corner1.x, corner2.y));
  poly.Add(corner2);
  poly.Add(point2d(corner2.x, corner1.y));
  poly.Add(corner1);
}

void rectangle::GetStartLine(line& l) const { l.Set(corner1, point2d(corner1.x, corner2.y)); }

// Must stay the last side GetPoly draws, ending where the start line begins.
void rectangle::GetEndLine(line& l) const { l.Set(point2d(corner2.x, corner1.y), corner1); }

double rectangle::Length() const {
  CPoly outline;
  GetPoly(outline);
  return outline.Length();
}

point2d rectangle::Center() const {
  CPoly outline;
  GetPoly(outline);
  return outline.Centroid();
}

int rectangle::Intersect(const rectangle* r, int mode, CPoly& out) const {
  CPoly outline, other;
  GetPoly(outline);
  // r is dereferenced here, so it must not be null.
  r->GetPoly(other);
  return outline.Intersect(&other, mode, out);
}

int rectangle::Intersect(const CPoly* poly, int mode, CPoly& out) const {
  CPoly outline;
  GetPoly(outline);
  return outline.Intersect(poly, mode, out);
}

int rectangle::Intersect(const arc* a, int mode, CPoly& out) const {
  CPoly outline;
  GetPoly(outline);
  return outline.Intersect(a, mode, out);
}

int rectangle::Intersect(const line* l, int mode, CPoly& out) const {
  CPoly outline;
  GetPoly(outline);
  return outline.Intersect(l, mode, out);
}

void rectangle::Expand(CPoly& out, double d, int a, int b) const {
  CPoly outline;
  GetPoly(outline);
  outline.Expand(out, d, a, b, true);
}
