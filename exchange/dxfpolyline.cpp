// POLYLINE and its VERTEX entities: straight runs of at most 1001 points, an arc for
// every bulged segment, consecutive pieces sharing their end points.
#include <cmath>

#include "entities/earc.h"
#include "entities/epoly.h"
#include "exchange/dxffile.h"

namespace {
constexpr int kMaxRun = 1001;
}

void CDxfFile::Polyline(CEntityList& target) {
  const double inchInFileUnit = units.InchesTo(1.0);
  const double bulgeTol = 0.00001 * inchInFileUnit;
  const double weedTol = 0.01 / inchInFileUnit;
  f70 = 0;
  ReadEntityGroups();
  // A polygon mesh: nothing is made, its vertices reach the dispatcher as unknown names.
  if (f70 & 16) return;
  // A quality-validation copy of an outline or a line: read past, nothing made.
  if (aama && IsCheckCopyLayer(layer)) {
    while (code == 0 && text == "VERTEX") SkipEntity();
    if (code == 0 && text == "SEQEND") SkipEntity();
    return;
  }
  const bool closed = (f70 & 1) != 0;
  const bool splineFit = (f70 & 4) != 0;
  const bool curveFit = (f70 & 2) != 0 || (aama && layer == 3);
  const bool fitted = curveFit || splineFit;
  const int polyKind = kind;
  const bool toBoundary = aama && layer == 1;

  CPoly run;
  bool haveFirst = false;
  point2d first;

  auto finishRun = [&]() {
    if (run.GetSize() < 2 || !(run.Length() > 0.00001)) return;
    if (toBoundary) {
      BoundaryAdd(run);
      return;
    }
    auto* p = new EPoly(run);
    if (fitted) {
      p->GetCPoly().WeedPoints(weedTol);
      p->Invalidate();
      p->SetCurve(true);
    }
    if (closed && p->GetStartPt() == p->GetEndPt()) p->SetClosed(true);
    Add(p, polyKind, target);
  };
  auto restart = [&](point2d const& at) {
    run.SetSize(0);
    run.Add(at);
  };
  // The segment ending at the newest point of the run.
  auto complete = [&](double bulge, bool finish) {
    const int n = run.GetSize();
    const point2d a = run[n - 2], b = run[n - 1];
    if (bulge != 0.0 && std::fabs(0.5 * a.DistanceTo(b) * bulge) < bulgeTol) bulge = 0.0;
    if (bulge != 0.0) {
      Add(new EArc(a, b, bulge), polyKind, target);
      if (n >= 3) {
        run.SetSize(n - 1);
        finishRun();
      }
      restart(b);
    } else if (finish) {
      finishRun();
      restart(b);
    }
  };

  double prevBulge = 0.0;
  while (code == 0 && text == "VERTEX") {
    const double segBulge = prevBulge;
    p10 = point2d(0.0, 0.0);
    r42 = 0.0;
    f70 = 0;
    ReadEntityGroups();
    prevBulge = r42;
    const bool last = !(code == 0 && text == "VERTEX");
    bool keep = splineFit ? (f70 & 8) != 0 : (curveFit ? f70 != 1 : true);
    if (keep && !aama && run.GetSize() > 0 && run[run.GetUpperBound()].DistanceTo(p10) <= 0.01)
      keep = false;
    if (keep) {
      run.Add(p10);
      if (!haveFirst) {
        haveFirst = true;
        first = p10;
      } else {
        // A closed polyline's last straight run goes on through its closing segment.
        const bool finish = run.GetSize() >= kMaxRun || (last ? !closed : r42 != 0.0);
        complete(segBulge, finish);
      }
    }
    if (last && closed && haveFirst) {
      if (run[run.GetUpperBound()] != first) {
        run.Add(first);
        complete(prevBulge, true);
      } else {
        finishRun();
      }
    }
  }
  if (code == 0 && text == "SEQEND") SkipEntity();
}
