/*
 * Turns lines, arcs, curves, polylines and notches into the text commands of a cutting table and
 * passes them to Send. Most shapes follow one path: MoveTo lifts and travels if the head is not
 * already there, DeviceDown lowers it, SetFeedrate sets the speed, the cutting words follow, and
 * SetCurrentPos records where the head ended. The next MoveTo measures from that record, so a
 * shape that leaves it stale would make a needed travel vanish or add a needless lift. Over- and
 * under-cut is worked into the end points here, before they are converted to table units.
 */
#include "plot/tvcplotter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "entities/earc.h"
#include "entities/ebezier.h"
#include "entities/eline.h"
#include "entities/notch.h"
#include "platform/settings.h"

IMPLEMENT_DYNAMIC(TvcPlotter, Plotter)

namespace {

constexpr double kMoveTolerance = 0.005;
constexpr double kDegToRad = 0.017453292519944003;
constexpr double kRadToDeg = 57.29577951308;
constexpr double kTurnsPerRad = 0.15915494309188485;
constexpr double kPi = 3.14159265359;
const double kCos30 = std::cos(kPi / 6.0);
// A twelfth of a turn either side of a V notch's axis.
constexpr double kVeeHalfTurn = 0.08333;
// However far the tolerance is raised, a curve never gets fewer points than it has
// nodes; past this many passes the polygon is sent as it is.
constexpr int kMaxBezierPasses = 400;

// Truncates toward zero and clamps to the 32-bit range: 1.2345 inches at 1000 steps per inch gives
// 1234.
long FeedSteps(double rate, double spi) {
  const double v = std::trunc(rate * spi);
  // NaN alone differs from itself. It would fail both range tests below and reach the cast, which
  // is undefined for it.
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return 2147483647L;
  if (v <= -2147483648.0) return -2147483647L - 1;
  return static_cast<long>(v);
}

// The curve's polygon flattened at tol (the element's own polygon at the system's
// tolerance, without changing that process-wide value).
void BezierPoly(const CBezier& curve, double tol, CPoly& poly) {
  // PlotEBezier hands in the same list for each try, and judges the tolerance by the count it
  // finds there.
  poly.SetEmpty();
  curve.Flatten(poly, tol);
}

}  // namespace

// Set after the base constructor has run, so it holds whatever source says.
TvcPlotter::TvcPlotter(const Plotter* source) : Plotter(source) { m_bNoHandshake = false; }

int TvcPlotter::SendAcut(const point2d& p) {
  CPoint c;
  ConvertPt(p, c);
  // Two longs of at most 20 characters, a blank, and " acut" with its terminator come to 47 bytes.
  // to_chars writes no terminator; the sixth byte copied by memcpy supplies it.
  char buf[48];
  char* end = std::to_chars(buf, buf + 20, static_cast<long>(c.x)).ptr;
  *end++ = ' ';
  end = std::to_chars(end, end + 20, static_cast<long>(c.y)).ptr;
  std::memcpy(end, " acut", 6);
  return Send(buf);
}

double TvcPlotter::CurveFeed(double r) const {
  // From a = v²/r: a limit of 100 and a radius of 4 allow a feed of 20. A negative product counts
  // as 0 and so ends at the floor. The device rate is applied last and wins even when it is below
  // kMinCurveFeed.
  double f = std::sqrt(std::max(0.0, m_S.maxAccel * r));
  if (!(f >= kMinCurveFeed)) f = kMinCurveFeed;
  return std::min(f, DeviceRate());
}

// Lifting, lowering, moving

int TvcPlotter::Comment(const CString& text) { return Send(CString("` ") + text); }

int TvcPlotter::String(const CString& text) { return Send(text); }

int TvcPlotter::DeviceDown() {
  int result = 0;
  // Comes before the already-down test, so with precision speeds on it is sent at each call, even
  // when no pendown follows.
  if (m_S.precisionSpeeds) result = Send("low_speeds");
  if (m_bDeviceDown) return result;
  return Plotter::DeviceDown(CString(m_nCurDevice <= 0 ? "0 pendown" : "1 pendown"));
}

int TvcPlotter::DeviceUp() {
  const int result = Plotter::DeviceUp(CString(m_nCurDevice <= 0 ? "0 penup" : "1 penup"));
  if (result != 0) return result;
  return Send("flush_plot");
}

int TvcPlotter::MoveTo(const point2d& p) {
  // A skipped move returns 0 like a completed one, and leaves the head down, so shapes that join
  // are cut without a lift. With no offset, a head at (1.000, 2.000) does not travel to (1.003,
  // 2.000).
  if (m_CurrentOffsetPos.DistanceTo(p - CurrentDeviceOffset()) <= kMoveTolerance) return 0;
  if (DeviceUp() != 0) return 0;
  SetFeedrate(m_dMoveRate);
  SendAcut(p);
  const int result = Send("flush_plot");
  SetCurrentPos(p);
  return result;
}

int TvcPlotter::SetFeedrate(double rate) {
  // Compares the rates themselves, not the step counts: at 1000 steps per inch 2.0004 and 2.0006
  // are both sent, each as 2000.
  if (rate == m_dLastFeedRate) return 0;
  m_dLastFeedRate = rate;
  return SendFormat("%ld set_feedrate", FeedSteps(rate, m_S.stepsPerInch));
}

int TvcPlotter::SelectDevice(int index) {
  Plotter::SelectDevice(index);
  // Device 0 and numbers above 3 change the base's state without a word to the table.
  if (index != m_nPrevDevice && index >= 1 && index <= 3) return SendFormat("%d Cutter_Select", index);
  return 0;
}

// Geometry

int TvcPlotter::PlotELine(ELine& l) {
  Comment("Line");
  const bool ouc = OverUnderCutOn();
  const point2d start = ouc ? GetTabPoint(l.start, l.end) : l.start;
  if (MoveTo(start) == 0) {
    DeviceDown();
    SetFeedrate(DeviceRate());
  }
  // The arguments are swapped against the call for the start, so each end is shifted relative to
  // the other.
  const point2d end = ouc ? GetTabPoint(l.end, l.start) : l.end;
  const int result = SendAcut(end);
  SetCurrentPos(end);
  return result;
}

int TvcPlotter::PlotPoly(const CPoly& poly, bool text) {
  const int n = poly.GetSize();
  // An empty list has no start to move to.
  if (n == 0) return 0;
  Comment("Polyline");
  // A tab point needs a neighbour; with a single point poly[1] would lie outside the list.
  const bool ouc = OverUnderCutOn() && n >= 2;
  const point2d start = ouc && !text ? GetTabPoint(poly[0], poly[1]) : poly[0];
  if (MoveTo(start) == 0) {
    double rate = DeviceRate();
    if (text) {
      // Text gets the low speeds whatever the precision setting, and its own feed in place of the
      // device rate.
      Send("low_speeds");
      rate = m_S.maxTextVel;
    }
    SetFeedrate(rate);
  }
  int result = DeviceDown();
  if (result != 0) return result;
  point2d last = start;
  for (int i = 1; i < n; ++i) {
    point2d p = poly[i];
    if (i == n - 1 && ouc && m_nCurDevice > 0) p = GetTabPoint(poly[n - 1], poly[n - 2]);
    result = SendAcut(p);
    last = p;
  }
  SetCurrentPos(last);
  return result;
}

int TvcPlotter::PlotEArc(EArc& a) {
  const double r = a.GetRadius();
  double s = a.GetStartDeg();
  double e = a.GetEndDeg();
  const long steps = roundl(m_S.stepsPerInch * r);
  int failure = Comment("Arc");
  point2d from = a.GetStartPt();
  point2d to = a.GetEndPt();
  // A radius of (nearly) nothing takes no lengthening: its angle would be unbounded.
  if (OverUnderCutOn() && r > circle::MIN_RADIUS) {
    const double sign = e - s >= 0.0 ? 1.0 : -1.0;
    // Arc length over radius gives the angle: 0.1 at radius 2 is 0.05 rad, or 2.865 degrees. The
    // sign makes both ends grow outward: 0 to 90 becomes -2.865 to 92.865, and 90 to 0 becomes
    // 92.865 to -2.865.
    const double da = GetOverUnderCutVal() / r * sign * kRadToDeg;
    s -= da;
    e += da;
    // The travel and the recorded position must use the lengthened angles, or the head would start
    // beside the arc that is sent.
    from = a.center + point2d(r * std::cos(s * kDegToRad), r * std::sin(s * kDegToRad));
    to = a.center + point2d(r * std::cos(e * kDegToRad), r * std::sin(e * kDegToRad));
  }
  MoveTo(from);
  if (failure == 0) {
    DeviceDown();
    failure = SetFeedrate(CurveFeed(r));
  }
  int result = failure;
  if (failure == 0) {
    CPoint c;
    ConvertPt(a.center, c);
    result = SendFormat("%ld %ld %ld %.6f %.6f arc", static_cast<long>(c.x), static_cast<long>(c.y), steps, s, e);
  }
  SetCurrentPos(to);
  return result;
}

int TvcPlotter::PlotEBezier(EBezier& b) {
  const CBezier& curve = b.GetCurve();
  const double kept = GetCurveDeviation();
  CPoly poly;
  BezierPoly(curve, kept, poly);
  if (poly.GetSize() > 100) {
    // Scales the tolerance by how far the count exceeds 100: 250 points at 0.002 give 0.005. The
    // loop then loosens it in steps of 0.05 if that was not enough.
    double tol = poly.GetSize() * kept * 0.01;
    BezierPoly(curve, tol, poly);
    // The comparison with the node count ends the loop early for a curve of, say, 120 nodes, which
    // can never get down to 100 points.
    for (int pass = 0; poly.GetSize() > 100 && poly.GetSize() > curve.GetSize() && pass < kMaxBezierPasses; ++pass) {
      tol += 0.05;
      BezierPoly(curve, tol, poly);
    }
  }
  Comment("Plot Bezier ");
  return PlotSpline(poly);
}

int TvcPlotter::PlotSpline(const CPoly& poly) {
  Comment("Poly-Curve");
  const int n = poly.GetSize();
  const bool ouc = OverUnderCutOn() && n >= 2;
  int result = 0;
  point2d last;
  // Stays false for an empty polygon, where last holds no real place and must not be recorded as
  // the head's position.
  bool moved = false;
  if (n > 0) {
    const point2d start = ouc ? GetTabPoint(poly[0], poly[1]) : poly[0];
    last = start;
    moved = true;
    if (MoveTo(start) == 0) {
      String("");
      // One feed serves the whole curve, so it is taken from the tightest radius.
      if (DeviceDown() == 0) result = SetFeedrate(CurveFeed(poly.GetMinimumRadius()));
    }
    if (result == 0) {
      Send(poly.IsClose() ? "0 start_spline" : "0. 0. 0. 0. 2 start_spline");
      for (int i = 0; i < n; ++i) {
        point2d p = poly[i];
        if (ouc && m_nCurDevice > 0) {
          if (i == 0) p = GetTabPoint(poly[0], poly[1]);
          if (i == n - 1) p = GetTabPoint(poly[n - 1], poly[n - 2]);
        }
        CPoint c;
        ConvertPt(p, c);
        result = SendFormat("%ld %ld spline_pt", static_cast<long>(c.x), static_cast<long>(c.y));
        last = p;
      }
    }
  }
  String("end_spline");
  if (moved) SetCurrentPos(last);
  return result;
}

// Table framing

int TvcPlotter::StartTable() {
  const int result = Send("#Plot");
  Plotter::StartTable();
  Comment("NewTable");
  // Both heads are raised by name, since DeviceUp addresses just the current one.
  Send("0 penup");
  Send("1 penup");
  return result;
}

int TvcPlotter::EndTable() {
  Plotter::EndTable();
  // Must come before "#EndTable", so that the travel home still belongs to the job.
  Home();
  return Send("#EndTable");
}

int TvcPlotter::Home() {
  const int result = Plotter::Home();
  if (result != 0) return result;
  if (m_S.homeWhenFinished || m_S.plotOrder == PLOT_PAUSE_AFTER_PEN) {
    MoveTo(point2d());
    // MoveTo leaves the recorded position alone when it skips a short travel; this makes it
    // exactly the origin.
    SetCurrentPos(point2d());
  }
  return result;
}

int TvcPlotter::ClosePlotter() {
  int result = 0;
  if (m_nStatus != kTableStatusNoOffline) result = Send("#Offline");
  const int closed = Plotter::ClosePlotter();
  // The base is closed even if "#Offline" failed, and the earlier failure is the one reported.
  return result != 0 ? result : closed;
}

int TvcPlotter::GetXY() { return Send("#GetXY"); }

int TvcPlotter::DrillHole(const point2d& p) {
  const int result = Plotter::DrillHole(p);
  if (result != 0) return result;
  return Send("punch");
}

int TvcPlotter::TrimMtrl() {
  // Copied before the base call and the device change, so the choice of line rests on where the
  // head stood on entry.
  const point2d p = m_CurrentPos;
  const double length = m_dNominalLength;
  const double width = m_dMaterialWidth;
  const bool pastLength = p.x > length / 2.0;
  const bool pastWidth = p.y > width / 2.0;
  const bool left = m_S.cutOffLeft, right = m_S.cutOffRight;
  if (!left && !right) return 0;
  Plotter::TrimMtrl();
  const int selected = SelectDevice(m_S.mapType == MAP_PEN ? 0 : 1);
  if (selected != 0) return selected;
  const double oy = m_UserOrigin.y;
  double h = width;
  // Keeps the cut on the table: width 60 at origin 5 on a table 62 wide gives 57.
  if (width + oy > GetTableWidth()) h = GetTableWidth() - oy;
  const double x = m_dTableEndPos;
  const bool home = m_S.homeWhenFinished;
  ELine leftLine = home || pastLength || pastWidth ? ELine(point2d(0, h), point2d(0, 0)) : ELine(point2d(0, 0), point2d(0, h));
  const bool down = (pastWidth && (pastLength || !left)) || (!pastWidth && !pastLength && left);
  ELine rightLine = down ? ELine(point2d(x, oy + h), point2d(x, oy)) : ELine(point2d(x, oy), point2d(x, oy + h));
  SetDistToLocalY(0);
  ELine* chosen;
  // With both sides on, homing or a head past half the length takes the left line, otherwise the
  // right.
  if (home || pastLength) {
    chosen = left ? &leftLine : &rightLine;
  } else {
    chosen = right ? &rightLine : &leftLine;
  }
  PlotELine(*chosen);
  return 0;
}

// Notches. P is the notch's place on the edge, D its unit direction into the piece,
// d its depth, N the normal (D.y, -D.x).

namespace {

// The V is an equilateral triangle whose side is the depth. At (0, 0) with direction (0, 1) and
// depth 0.25, the edge points are (0.125, 0) and (-0.125, 0) and the apex is (0, 0.2165).
struct NotchFrame {
  // Members are initialised in declaration order and n is computed from d, so d must stay ahead of
  // it.
  point2d p, d, n, apex;
  double depth;
  explicit NotchFrame(const ENotch& notch)
      : p(notch.GetPosition()), d(notch.GetDirection()), n(d.y, -d.x), depth(notch.GetDepth()) {
    apex = p + d * (depth * kCos30);
  }
  point2d Edge(int side) const { return side == 0 ? p + n * (depth / 2.0) : p - n * (depth / 2.0); }
  double Turns() const { return std::atan2(d.y, d.x) * kTurnsPerRad; }
};

}  // namespace

int TvcPlotter::SNotchLines(ENotch* n) {
  const NotchFrame f(*n);
  MoveTo(f.p);
  int result = DeviceDown();
  if (result != 0) return result;
  // A slit runs the full depth, while the V's apex lies at depth times cos 30.
  const point2d end = f.p + f.d * f.depth;
  result = SendAcut(end);
  SetCurrentPos(end);
  return result;
}

int TvcPlotter::VNotchLines(ENotch* n) {
  const NotchFrame f(*n);
  for (int side = 0; side < 2; ++side) {
    // The apex is one depth away from either edge point, so the second pass lifts and travels back
    // unless the notch is as small as the move tolerance.
    MoveTo(f.apex);
    if (DeviceDown() == 0) {
      SendAcut(f.Edge(side));
      // The head now stands at the edge: the second side starts from the apex again.
      SetCurrentPos(f.Edge(side));
    }
  }
  SetCurrentPos(f.Edge(1));
  return 0;
}

int TvcPlotter::CNotchLines(ENotch* n) { return VNotchLines(n); }

int TvcPlotter::SNotchTool(ENotch* n) {
  const NotchFrame f(*n);
  MoveTo(f.p);
  // The tool takes its angle in turns, from -0.5 to 0.5 here: direction (0, 1) is sent as
  // 0.250000. No pen-down is sent.
  SendFormat("%.6f notch", f.Turns());
  const int result = Send("flush_plot");
  SetCurrentPos(f.p);
  return result;
}

int TvcPlotter::VNotchTool(ENotch* n) {
  const NotchFrame f(*n);
  MoveTo(f.apex);
  // The added half turn points from the apex back to the edge. Direction (0, 1) gives 0.75, so
  // 0.833330 and 0.666670 are sent, one for each side of the V.
  const double t = (std::atan2(f.d.y, f.d.x) + kPi) * kTurnsPerRad;
  SendFormat("%.6f notch", t + kVeeHalfTurn);
  SendFormat("%.6f notch", t - kVeeHalfTurn);
  const int result = Send("flush_plot");
  SetCurrentPos(f.apex);
  return result;
}

int TvcPlotter::CNotchTool(ENotch* n) { return VNotchTool(n); }

// Settings

int TvcPlotter::GetPrefs(CString& section) { return Plotter::GetPrefs(section); }

int TvcPlotter::SavePrefs(CString& section) { return Plotter::SavePrefs(section); }

int TvcPlotter::GetDialectPrefs(CString& section, const char* name, const char* oldName) {
  const CString given = section;
  CString older = oldName ? given + "\\" + oldName : CString();
  if (!oldName || Profile().GetKeys(older).empty()) {
    CString current = given + "\\" + name;
    // The qualified call bypasses virtual dispatch: a dialect whose own GetPrefs uses this helper
    // would otherwise be called again without end.
    TvcPlotter::GetPrefs(current);
  } else {
    ShowMessage("Detected old style registry key.  Quillomar will now convert and save to new style. \n",
                MB_ICONINFORMATION);
    TvcPlotter::GetPrefs(older);
    CString current = given + "\\" + name;
    TvcPlotter::SavePrefs(current);
    // Comes last, after the values are saved under the new name; once the old keys are gone, later
    // calls take the plain branch.
    Profile().DeleteSection(given + "\\" + oldName);
  }
  section = "Plotter";
  return 0;
}

int TvcPlotter::SaveDialectPrefs(CString& section, const char* name) {
  CString current = section + "\\" + name;
  TvcPlotter::SavePrefs(current);
  section = "Plotter";
  return 0;
}
