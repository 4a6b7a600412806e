/*
 * Writes elements as HP-GL/2 instructions: PU to move, PD to cut, AA for arcs and SP for pens.
 * Lines, polylines and arcs are drawn directly, while Beziers and ellipses pass through PlotSpline
 * to PlotPoly. Each drawing method first works out its real start and end, lengthened when
 * over/undercut is on, then moves, draws and records where it ended. MoveTo compares against that
 * record, so a wrong position would lose a needed move or add a needless one.
 */
#include "plot/hpgl2.h"

#include <cmath>

#include "entities/earc.h"
#include "entities/ebezier.h"
#include "entities/eellipse.h"
#include "entities/etext.h"
#include "entities/notch.h"
#include "geometry/splinepoly.h"
#include "model/material.h"
#include "plot/gerbernc.h"

IMPLEMENT_DYNAMIC(HpglPlotter, Plotter)

namespace {

constexpr double kMoveTolerance = 0.005;
constexpr double kDegToRad = 0.017453292519944003;
constexpr double kRadToDeg = 57.29577951308;

}  // namespace

int HpglPlotter::CurrentPen() const {
  const Device* d = m_Devices.GetAt(m_nCurDevice);
  // An index without a device falls back to pen 1.
  return d ? d->m_nHPGLPen : 1;
}

int HpglPlotter::DeviceDown() {
  if (m_bDeviceDown) return 0;
  return Plotter::DeviceDown(CString("PD;"));
}

int HpglPlotter::DeviceUp() { return Plotter::DeviceUp(CString("PU;")); }

int HpglPlotter::MoveTo(const point2d& p) {
  int result = 0;
  // Elements that meet within 0.005 get no PU instruction, so joined elements are not parted by a
  // lift here. The target is compared with the device offset taken off, as m_CurrentOffsetPos is
  // kept that way.
  if (m_CurrentOffsetPos.DistanceTo(p - CurrentDeviceOffset()) > kMoveTolerance) {
    CPoint c;
    ConvertPt(p, c);
    result = SendFormat("PU%ld, %ld;", static_cast<long>(c.x), static_cast<long>(c.y));
  }
  SetCurrentPos(p);
  return result;
}

int HpglPlotter::PlotPoly(const CPoly& poly, bool) {
  const int n = poly.GetSize();
  if (n == 0) return 0;
  // Lengthening needs a direction, which a single point does not have.
  const bool ouc = OverUnderCutOn() && n >= 2;
  const point2d start = ouc ? GetTabPoint(poly[0], poly[1]) : poly[0];
  MoveTo(start);
  int result = DeviceDown();
  if (result != 0) return result;
  point2d last = start;
  for (int i = 1; i < n; ++i) {
    point2d p = poly[i];
    // The neighbour gives the direction, so the last point is paired with the one before it, as
    // the first was with the one after it.
    if (i == n - 1 && ouc) p = GetTabPoint(poly[n - 1], poly[n - 2]);
    CPoint c;
    ConvertPt(p, c);
    const bool first = i == 1, final = i == n - 1;
    // All points share one PD instruction. After the move to the start, three points give "PDx,y,"
    // and "x,y;", and two points give "PDx,y;" at once. The semicolon belongs to the last pair
    // alone, or the instruction would end early.
    const char* fmt = first && final ? "PD%ld,%ld;" : first ? "PD%ld,%ld," : final ? "%ld,%ld;" : "%ld,%ld,";
    result = SendFormat(fmt, static_cast<long>(c.x), static_cast<long>(c.y));
    last = p;
  }
  // Records the lengthened end and not the polyline's own, since that is where the tool stands.
  SetCurrentPos(last);
  return result;
}

int HpglPlotter::PlotELine(ELine& l) {
  const bool ouc = OverUnderCutOn();
  const point2d start = ouc ? GetTabPoint(l.start, l.end) : l.start;
  if (MoveTo(start) == 0) DeviceDown();
  // Computed from the line's own points, so the shift of the start does not affect it.
  const point2d end = ouc ? GetTabPoint(l.end, l.start) : l.end;
  CPoint c;
  ConvertPt(end, c);
  const int result = SendFormat("PD%ld, %ld;", static_cast<long>(c.x), static_cast<long>(c.y));
  SetCurrentPos(end);
  return result;
}

int HpglPlotter::PlotEArc(EArc& a) {
  const double r = a.GetRadius();
  double s = a.GetStartDeg();
  double e = a.GetEndDeg();
  double w = a.GetSweepDegrees();
  point2d from = a.GetStartPt();
  point2d to = a.GetEndPt();
  // A radius of (nearly) nothing takes no lengthening: its angle would be unbounded.
  if (OverUnderCutOn() && r > circle::MIN_RADIUS) {
    // Carries the direction of travel, so the subtraction and addition below push both ends
    // outward for either direction.
    const double sign = e - s >= 0.0 ? 1.0 : -1.0;
    // A length along the circle divided by the radius is an angle in radians. A value of 0.1 at
    // radius 2 gives 0.05, or about 2.86 degrees at each end, so a sweep of 90 becomes about
    // 95.73.
    const double da = GetOverUnderCutVal() / r * sign * kRadToDeg;
    s -= da;
    e += da;
    w += 2.0 * da;
    // The ends have slid along the circle, so both are computed again from the new angles.
    from = a.center + point2d(r * std::cos(s * kDegToRad), r * std::sin(s * kDegToRad));
    to = a.center + point2d(r * std::cos(e * kDegToRad), r * std::sin(e * kDegToRad));
  }
  MoveTo(from);
  DeviceDown();
  CPoint c;
  ConvertPt(a.center, c);
  // AA names the centre and the sweep and starts from the pen's position, so the move to the start
  // has to come first.
  const int result = SendFormat("AA%ld, %ld, %.4f;", static_cast<long>(c.x), static_cast<long>(c.y), w);
  SetCurrentPos(to);
  return result;
}

int HpglPlotter::PlotSpline(const CPoly& poly) {
  if (poly.GetSize() < 2) return PlotPoly(poly, false);
  CSplinePoly spline(&poly, poly.IsClose(), kSplineTolerance);
  CPoly curve;
  spline.GenCurve(curve);
  return PlotPoly(curve, false);
}

int HpglPlotter::PlotEBezier(EBezier& b) {
  CPoly poly;
  b.GetPoly(poly, false);
  return PlotSpline(poly);
}

int HpglPlotter::PlotEEllipse(EEllipse& e) {
  CPoly poly;
  e.GetPoly(poly, false);
  poly.SetClose(true);
  return PlotSpline(poly);
}

int HpglPlotter::PlotEntity(entity* e) {
  if (!e) return 0;
  const unsigned type = e->GetPlotType();
  if (type & kFirstOfCopy) {
    // Cleared even when the marker is off, so the flag does not outlast the first plot of the
    // element.
    e->SetPlotType(type & ~kFirstOfCopy, false);
    if (m_S.hpglPanelMacro) Send("#Panel");
  }
  return Plotter::PlotEntity(e);
}

int HpglPlotter::PlotEText(EText& t, bool mirrored) {
  if (m_S.hpglTextStartMacro) {
    CPoly outline;
    t.GetPoly(outline, false);
    point2d centre;
    // In an outline of four corners, points 1 and 3 lie opposite each other: (4,0) and (0,2) give
    // the centre (2,1). With fewer points the centre keeps its default.
    if (outline.GetSize() >= 4) centre = (outline[1] + outline[3]) * 0.5;
    // The centre is not converted, so the marker carries drawing units and not device steps.
    SendFormat("#TextStart %s %f %f", t.GetText().c_str(), centre.x, centre.y);
  }
  const int result = Plotter::PlotEText(t, mirrored);
  if (m_S.hpglTextEndMacro) Send("#TextEnd");
  return result;
}

int HpglPlotter::SelectDevice(int index) {
  // The old index is kept because the base call changes it. A pen is selected only on a real
  // change, and not when the index is -1.
  const int previous = m_nCurDevice;
  Plotter::SelectDevice(index);
  if (index != previous && index != -1) return SendFormat("SP%d;", CurrentPen());
  return 0;
}

int HpglPlotter::StartTable() {
  int result = 0;
  // A file has no Start button to initialise its reader: the job's first line does.
  if (IsLogFilePort() && !m_bJobStarted) {
    // Later tables of the same file skip the initialisation until ClosePlotter clears this flag.
    m_bJobStarted = true;
    result = Send("IN;");
  }
  Plotter::StartTable();
  // A framed file gets no material line even when the marker is on.
  if ((m_S.framing && IsLogFilePort()) || !m_S.hpglMaterialMacro) return result;
  // The job's own material takes precedence over the name in the settings.
  const CString name = m_pJobMaterial ? m_pJobMaterial->m_Name : m_S.mtrlName;
  return SendFormat("#Material %s", name.c_str());
}

int HpglPlotter::DrillHole(const point2d& p) {
  MoveTo(p);
  if (Send("PU;SP4;") != 0) return 0;
  Send("PD;");
  const int result = Send("PU;");
  SetCurrentPos(p);
  // The elements after the punch go on with their own pen.
  if (m_nCurDevice >= 0 && CurrentPen() != kPunchPen) SendFormat("SP%d;", CurrentPen());
  return result;
}

int HpglPlotter::Home() {
  // The tool is lifted before the pen changes and the head travels.
  DeviceUp();
  const int selected = SelectDevice(0);
  SetFeedrate(m_dMoveRate);
  if (!m_S.homeWhenFinished) return selected;
  CPoint c;
  ConvertPt(point2d(), c);
  SendFormat("PU%ld, %ld;", static_cast<long>(c.x), static_cast<long>(c.y));
  // SP0 puts the pen away, which happens only when the head is sent home.
  const int result = Send("SP0;");
  SetCurrentPos(point2d());
  return result;
}

int HpglPlotter::EndTable() {
  Plotter::EndTable();
  return Home();
}

int HpglPlotter::FrameEndTable() {
  const int result = Send("!PG;");
  if (result != 0) return result;
  // Set just for the duration of EndTable. If the page instruction fails, the table is not ended
  // and the flag is not touched.
  m_bEndingFrame = true;
  const int ended = EndTable();
  m_bEndingFrame = false;
  return ended;
}

int HpglPlotter::ClosePlotter() {
  // The next file job has to open with "IN;" again.
  m_bJobStarted = false;
  return Plotter::ClosePlotter();
}

int HpglPlotter::StartTableMsg() { return Send("IN;BP;"); }

int HpglPlotter::CutLines(std::vector<ELine> lines) {
  int result = 0;
  for (ELine& l : lines) result = PlotELine(l);
  return result;
}

int HpglPlotter::SNotchLines(ENotch* n) { return n ? CutLines(NotchLineCuts(*n, NotchShape::kSlit)) : 0; }

int HpglPlotter::VNotchLines(ENotch* n) { return n ? CutLines(NotchLineCuts(*n, NotchShape::kVee)) : 0; }

int HpglPlotter::CNotchLines(ENotch* n) { return VNotchLines(n); }

int HpglPlotter::GetPrefs(CString& section) {
  CString own = section + "\\" + kSectionName;
  return Plotter::GetPrefs(own);
}

int HpglPlotter::SavePrefs(CString& section) {
  CString own = section + "\\" + kSectionName;
  return Plotter::SavePrefs(own);
}
