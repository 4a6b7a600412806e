/*
 * Adapts the text command language to two cutters by overriding a few steps of TvcPlotter. Brellis
 * turns an arc into a polygon and sends it down its spline path. Vellmark wraps the plotting of
 * each entity: PlotEntity tightens the curve deviation and opens panels, then the base class does
 * the work, with curves and notches overridden here to end as straight cuts. StartTable,
 * PlotEntity and EndTable share m_bFirstPanel, so they must run in that order for the panel lines
 * to pair up.
 */
#include "plot/brellisvellmark.h"

#include <cmath>

#include "entities/earc.h"
#include "entities/eline.h"
#include "entities/entity.h"
#include "entities/notch.h"
#include "geometry/splinepoly.h"

IMPLEMENT_DYNAMIC(BrellisPlotter, TvcPlotter)
IMPLEMENT_DYNAMIC(VellmarkPlotter, TvcPlotter)

namespace {

// The curve deviation a Vellmark job turns curves into lines with, and the spline
// tolerance its curves are cut at.
constexpr double kVellmarkDeviation = 0.01;
constexpr double kVellmarkSplineTol = 0.005;

}  // namespace

// Brellis

int BrellisPlotter::GetPrefs(CString& section) { return GetDialectPrefs(section, kSectionName, nullptr); }

int BrellisPlotter::SavePrefs(CString& section) { return SaveDialectPrefs(section, kSectionName); }

int BrellisPlotter::PlotEArc(EArc& a) {
  CPoly poly;
  a.GetPoly(poly, false);
  Comment("Arc");
  const int result = PlotSpline(poly);
  return result != 0 ? result : 0;
}

// Names Plotter's version directly, so anything TvcPlotter adds at a table start is left out.
int BrellisPlotter::StartTable() {
  Plotter::StartTable();
  return 0;
}

// Vellmark

int VellmarkPlotter::GetPrefs(CString& section) { return GetDialectPrefs(section, kSectionName, nullptr); }

int VellmarkPlotter::SavePrefs(CString& section) { return SaveDialectPrefs(section, kSectionName); }

int VellmarkPlotter::PlotEntity(entity* e) {
  if (!e) return 0;
  const double kept = m_dCurveDev;
  m_dCurveDev = kVellmarkDeviation;
  const unsigned type = e->GetPlotType();
  // Only the first entity of a copy carries this mark, and it is cleared so that plotting the
  // entity again opens no second panel. Three copies give Panel, EndPanel, Panel, EndPanel, Panel;
  // EndTable sends the last EndPanel.
  if (type & kFirstOfCopy) {
    e->SetPlotType(type & ~kFirstOfCopy, false);
    if (m_bFirstPanel)
      m_bFirstPanel = false;
    else
      Send("#EndPanel");
    SendFormat("#Panel %s", m_ElementInfo.panel.c_str());
  }
  const int result = Plotter::PlotEntity(e);
  m_dCurveDev = kept;
  return result;
}

int VellmarkPlotter::PlotSpline(const CPoly& poly) {
  Comment("Poly-Curve");
  CSplinePoly spline(&poly, poly.IsClose(), kVellmarkSplineTol);
  CPoly curve;
  spline.GenCurve(curve);
  return PlotPoly(curve, false);
}

int VellmarkPlotter::StartTable() {
  m_bFirstPanel = true;
  return Plotter::StartTable();
}

int VellmarkPlotter::EndTable() {
  Send("#EndPanel");
  TvcPlotter::EndTable();
  DeviceUp();
  return 0;
}

namespace {

const double kCos30 = std::cos(3.14159265359 / 6.0);

}  // namespace

int VellmarkPlotter::SNotchLines(ENotch* n) {
  const point2d p = n->GetPosition();
  ELine cut(p, p + n->GetDirection() * n->GetDepth());
  return PlotELine(cut);
}

int VellmarkPlotter::VNotchLines(ENotch* n) {
  const point2d p = n->GetPosition(), d = n->GetDirection();
  const double depth = n->GetDepth();
  const point2d normal(d.y, -d.x);
  // With a unit direction the notch is an equilateral triangle. At (0,0), direction (1,0) and
  // depth 0.5, the apex is (0.433,0) and the cuts end at (0,-0.25) and (0,0.25), each 0.5 long.
  const point2d apex = p + d * (depth * kCos30);
  ELine first(apex, p + normal * (depth / 2.0));
  PlotELine(first);
  ELine second(apex, p - normal * (depth / 2.0));
  return PlotELine(second);
}

int VellmarkPlotter::CNotchLines(ENotch* n) { return VNotchLines(n); }
