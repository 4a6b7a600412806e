// The box of a spline's curve and the flattening of a long Bezier curve, each against
// the literal way: making the whole curve and taking its box, and appending section by
// section with each section's own growth step.
#include <benchmark/benchmark.h>

#include <cmath>

#include "geometry/bezier.h"
#include "geometry/cpoly.h"
#include "geometry/splinepoly.h"
#include "geometry/tests/random_outlines.h"

namespace {

// A seam outline as a pattern's seam holds it: already flattened, range(0) points,
// grown range(1) times (a damaged file's coordinates: every segment takes the most
// points the curve gives one).
CPoly Seam(const benchmark::State& state) {
  CPoly seam = outlines::Wiggly(static_cast<int>(state.range(0)), 5);
  seam.Scale(static_cast<double>(state.range(1)), static_cast<double>(state.range(1)));
  return seam;
}

void BM_CurveBox(benchmark::State& state) {
  const CPoly seam = Seam(state);
  point2d lo, hi;
  for (auto _ : state) {
    CSplinePoly(&seam, 1, 0.05).CurveMinMax(lo, hi);
    benchmark::DoNotOptimize(lo);
  }
}

void BM_CurveBoxLiteral(benchmark::State& state) {
  const CPoly seam = Seam(state);
  point2d lo, hi;
  for (auto _ : state) {
    CPoly curve;
    CSplinePoly(&seam, 1, 0.05).GenCurve(curve);
    curve.MinMaxPts(lo, hi);
    benchmark::DoNotOptimize(lo);
  }
}

// range(0) nodes turning every way near the origin after one long leg, so that each
// segment takes many points (the count follows the whole curve's length).
CBezier LongCurve(const benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  CBezier c;
  c.SetSize(n + 1);
  c[0] = bezpoint(point2d(-1000, 0), point2d(0, -100), point2d(0, 100));
  for (int i = 1; i <= n; ++i) {
    const double a = 2.0 * i;
    c[i] = bezpoint(point2d(0.01 * (i % 7), 0.01 * (i % 5)), point2d(0.01 * std::cos(a), 0.01 * std::sin(a)),
                    point2d(-0.01 * std::cos(a + 3), -0.01 * std::sin(a + 3)));
  }
  c.ComputeLength();
  return c;
}

void BM_Flatten(benchmark::State& state) {
  const CBezier c = LongCurve(state);
  for (auto _ : state) {
    CPoly poly;
    c.GetPoly(poly);
    benchmark::DoNotOptimize(poly.GetData());
    state.counters["points"] = poly.GetSize();
  }
}

void BM_FlattenLiteral(benchmark::State& state) {
  const CBezier c = LongCurve(state);
  for (auto _ : state) {
    CPoly poly;
    for (int i = 0; i + 1 < c.GetSize(); ++i) c.GetSection(i, poly, CSplinePoly::CURV_DEV_CVT);
    poly.Add(c[c.GetUpperBound()].point);
    benchmark::DoNotOptimize(poly.GetData());
  }
}

}  // namespace

BENCHMARK(BM_CurveBox)->ArgsProduct({{1000, 10000}, {1, 1000000}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CurveBoxLiteral)->ArgsProduct({{1000, 10000}, {1, 1000000}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Flatten)->Arg(100)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlattenLiteral)->Arg(100)->Arg(2000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
