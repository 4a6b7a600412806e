/*
 * Writes elements as Gerber blocks, one coordinate pair or code at a time. Arcs, Beziers and
 * ellipses are turned into points, smoothed by PlotSpline and drawn by PlotPoly, while notches
 * become straight lines through PlotELine. Both drawing methods move with the tool up, lower it,
 * send the points and then record the last one as the current position. The piece counter runs on
 * from table to table until StartTableMsg clears it.
 */
#include "plot/gerbernc.h"

#include <cmath>

#include "entities/earc.h"
#include "entities/ebezier.h"
#include "entities/eellipse.h"
#include "entities/notch.h"
#include "geometry/splinepoly.h"

IMPLEMENT_DYNAMIC(GerberPlotter, Plotter)

std::vector<ELine> NotchLineCuts(const ENotch& n, NotchShape shape) {
  const point2d p = n.GetPosition();
  const point2d d = n.GetDirection();
  const double depth = n.GetDepth();
  if (shape == NotchShape::kSlit) return {ELine(p, p + d * depth)};
  const point2d normal(d.y, -d.x);
  // The V is an equilateral triangle for a direction of length 1. A depth of 0.25 puts the apex
  // about 0.217 in and the edge points 0.125 to either side, so each cut is 0.25 long.
  const point2d apex = p + d * (depth * std::cos(M_PI / 6.0));
  return {ELine(apex, p + normal * (depth / 2.0)), ELine(apex, p - normal * (depth / 2.0))};
}

int GerberPlotter::SendPoint(const point2d& p, const char* tail) {
  CPoint c;
  ConvertPt(p, c);
  // Steps of 125 and 200 with the tail "*" give "X125Y200*". The tail lets a code share the block
  // with its point.
  return SendFormat("X%ldY%ld%s", static_cast<long>(c.x), static_cast<long>(c.y), tail);
}

// Device 0 has its own pair of codes; all other devices share M14 and M15.
int GerberPlotter::DeviceDown() { return Plotter::DeviceDown(CString(m_nCurDevice == 0 ? "D1*" : "M14*")); }

int GerberPlotter::DeviceUp() { return Plotter::DeviceUp(CString(m_nCurDevice == 0 ? "D2*" : "M15*")); }

// Does not record the new position; the drawing methods do that after their last point.
int GerberPlotter::MoveTo(const point2d& p) {
  // A knife left down would cut its way to the next element.
  if (m_bDeviceDown) DeviceUp();
  return SendPoint(p, "*");
}

int GerberPlotter::PlotPoly(const CPoly& poly, bool) {
  const int n = poly.GetSize();
  if (n == 0) return 0;
  MoveTo(poly[0]);
  int result = DeviceDown();
  if (result != 0) return result;
  // A single point gets a move and a lowered tool but no cut. The result is that of the last block
  // sent.
  for (int i = 1; i < n; ++i) result = SendPoint(poly[i], "*");
  SetCurrentPos(poly[n - 1]);
  return result;
}

int GerberPlotter::PlotELine(ELine& l) {
  MoveTo(l.start);
  DeviceDown();
  const int result = SendPoint(l.end, "*");
  SetCurrentPos(l.end);
  return result;
}

int GerberPlotter::PlotSpline(const CPoly& poly) {
  // A curve needs two points, so anything shorter goes out as it is.
  if (poly.GetSize() < 2) return PlotPoly(poly, false);
  CSplinePoly spline(&poly, poly.IsClose(), kSplineTolerance);
  CPoly curve;
  spline.GenCurve(curve);
  return PlotPoly(curve, false);
}

int GerberPlotter::PlotEArc(EArc& a) {
  CPoly poly;
  a.GetPoly(poly, false);
  const int result = PlotSpline(poly);
  return result != 0 ? result : 0;
}

int GerberPlotter::PlotEBezier(EBezier& b) {
  CPoly poly;
  b.GetPoly(poly, false);
  return PlotSpline(poly);
}

int GerberPlotter::PlotEEllipse(EEllipse& e) {
  CPoly poly;
  e.GetPoly(poly, false);
  // PlotSpline passes this flag on, so the curve is generated as a closed one.
  poly.SetClose(true);
  return PlotSpline(poly);
}

int GerberPlotter::PlotEntity(entity* e) {
  if (!e) return 0;
  const unsigned type = e->GetPlotType();
  if (type & kFirstOfCopy) {
    // The flag is cleared before plotting, so the same element plotted again does not count as
    // another copy.
    e->SetPlotType(type & ~kFirstOfCopy, false);
    SendFormat("N%d*", ++m_nPieceCount);
  }
  return Plotter::PlotEntity(e);
}

int GerberPlotter::DrillHole(const point2d& p) {
  Plotter::DrillHole(p);
  SetCurrentPos(p);
  // One block: readers take the drill's point and its code together.
  SendPoint(p, "M43*");
  return 0;
}

int GerberPlotter::Home() {
  Plotter::Home();
  const int result = Send("M70*");
  SetCurrentPos(point2d());
  return result;
}

int GerberPlotter::EndTable() {
  Plotter::EndTable();
  SetCurrentPos(point2d());
  // Both tool-up codes are sent whichever device is current, and the stop code follows only after
  // the head has gone home.
  Send("D2*");
  Send("M15*");
  Home();
  Send("M0*");
  return 0;
}

int GerberPlotter::StartTable() {
  Plotter::StartTable();
  return 0;
}

int GerberPlotter::SelectDevice(int index) {
  Plotter::SelectDevice(index);
  return 0;
}

int GerberPlotter::StartTableMsg() {
  Send("D2*");
  Send("M15*");
  Send("G70*");
  Send("M42*");
  m_nPieceCount = 0;
  return 0;
}

int GerberPlotter::CutLines(const std::vector<ELine>& lines) {
  int result = 0;
  // Works on a copy of each line, because PlotELine takes a reference that is not const.
  for (ELine l : lines) result = PlotELine(l);
  return result;
}

int GerberPlotter::SNotchLines(ENotch* n) { return n ? CutLines(NotchLineCuts(*n, NotchShape::kSlit)) : 0; }

int GerberPlotter::VNotchLines(ENotch* n) { return n ? CutLines(NotchLineCuts(*n, NotchShape::kVee)) : 0; }

int GerberPlotter::CNotchLines(ENotch* n) { return VNotchLines(n); }

int GerberPlotter::GetPrefs(CString& section) {
  // The base class gets a subsection of its own, and the caller's section string stays unchanged.
  CString own = section + "\\" + kSectionName;
  return Plotter::GetPrefs(own);
}

int GerberPlotter::SavePrefs(CString& section) {
  CString own = section + "\\" + kSectionName;
  return Plotter::SavePrefs(own);
}
