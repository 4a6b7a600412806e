/*
 * Adapts the TVC plotter to two dialects, which load and save their preferences under their own
 * section names. Kalix sends a down-range line ahead of an arc or for a given length, and Dorvan
 * draws ellipses as closed splines and short polylines segment by segment.
 */
#include "plot/kalixdorvan.h"

#include <cmath>

#include "entities/eellipse.h"
#include "entities/eline.h"

IMPLEMENT_DYNAMIC(TvcKalixPlotter, TvcPlotter)
IMPLEMENT_DYNAMIC(TvcDorvanPlotter, TvcPlotter)

namespace {

constexpr const char* kDownRange = " == DOWNRANGE update_theta";

}  // namespace

// Kalix

int TvcKalixPlotter::GetPrefs(CString& section) { return GetDialectPrefs(section, kSectionName, kOldSectionName); }

int TvcKalixPlotter::SavePrefs(CString& section) { return SaveDialectPrefs(section, kSectionName); }

int TvcKalixPlotter::PlotEArc(EArc& a) {
  CString line;
  // A tenth of an inch in steps: at 1000 steps per inch the line starts with 100. It has to
  // precede the arc it applies to.
  line.Format("%ld%s", roundl(m_S.stepsPerInch * 0.1), kDownRange);
  String(line);
  return TvcPlotter::PlotEArc(a);
}

int TvcKalixPlotter::PlotSpline(const CPoly& poly) { return TvcPlotter::PlotSpline(poly); }

int TvcKalixPlotter::SetDownRange(double length) {
  const double spi = m_S.stepsPerInch;
  const double a = spi * length;
  // At 1000 steps per inch and length 1 the angle is about 0.0245, c about 58.8, and 58 is sent.
  // Below 0.15 steps the cosine would fall under -1 and acos returns NaN.
  const double theta = std::acos(1.0 - 3.0 / (10.0 * a));
  double c = theta * a * 2.0 * 1.2;
  // A length too short for the formula (no angle) counts as the longest range.
  if (!(c <= spi)) c = spi;
  CString line;
  line.Format("%ld%s", static_cast<long>(std::trunc(c)), kDownRange);
  return String(line);
}

// Dorvan

int TvcDorvanPlotter::GetPrefs(CString& section) { return GetDialectPrefs(section, kSectionName, kOldSectionName); }

int TvcDorvanPlotter::SavePrefs(CString& section) { return SaveDialectPrefs(section, kSectionName); }

int TvcDorvanPlotter::PlotEEllipse(EEllipse& e) {
  CPoly poly;
  e.GetPoly(poly, false);
  poly.SetClose(true);
  Comment("Plot Ellipse ");
  const int result = PlotSpline(poly);
  return result != 0 ? result : 0;
}

int TvcDorvanPlotter::ShortPlotPoly(const CPoly& poly, bool text) {
  const int n = poly.GetSize();
  // Fewer than two points make no segment.
  if (n < 2) return 0;
  int result = 0;
  for (int i = 0; i + 1 < n; ++i) {
    ELine segment(poly[i], poly[i + 1]);
    PlotLineAsNotch(&segment);
    MoveTo(poly[i]);
    double rate = DeviceRate();
    // Text runs at its own speed limit instead of the device's rate, and this is set anew for each
    // segment.
    if (text) {
      Send("low_speeds");
      rate = m_S.maxTextVel;
    }
    SetFeedrate(rate);
    DeviceDown();
    result = SendAcut(poly[i + 1]);
    SetCurrentPos(poly[i + 1]);
  }
  return result;
}
