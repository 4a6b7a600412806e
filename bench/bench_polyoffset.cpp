// Polygon offset and polygon crossing at digitizer sizes: the indexed versions against
// the plain reference, and the offset against Clipper's (mitred corners, integers).
#include <benchmark/benchmark.h>
#include <polyclipping/clipper.hpp>

#include "geometry/cpoly.h"
#include "geometry/tests/literal_offset.h"
#include "geometry/tests/random_outlines.h"

namespace {

constexpr double kDist = 0.25;            // a seam allowance, inches
constexpr double kClipperScale = 1.0e6;   // inches to Clipper's integers

// range(0): points; range(1): 0 star, 1 wiggly.
CPoly Outline(const benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  return state.range(1) == 0 ? outlines::Star(n, 7) : outlines::Wiggly(n, 11);
}

void BM_Offset(benchmark::State& state) {
  const CPoly poly = Outline(state);
  CPoly out;
  for (auto _ : state) {
    poly.Expand(out, kDist, 0, 0, true);
    benchmark::DoNotOptimize(out.GetData());
  }
  state.counters["out"] = out.GetSize();
}

void BM_OffsetLiteral(benchmark::State& state) {
  const CPoly poly = Outline(state);
  CPoly out;
  for (auto _ : state) {
    literal::Expand(poly, out, kDist, 0, 0, true);
    benchmark::DoNotOptimize(out.GetData());
  }
  state.counters["out"] = out.GetSize();
}

void BM_ClipperOffset(benchmark::State& state) {
  const CPoly poly = Outline(state);
  ClipperLib::Path path;
  // The closing point is implied in Clipper's closed paths.
  for (int i = 0; i + 1 < poly.GetSize(); ++i)
    path.emplace_back(static_cast<ClipperLib::cInt>(poly[i].x * kClipperScale),
                      static_cast<ClipperLib::cInt>(poly[i].y * kClipperScale));
  ClipperLib::Paths solution;
  for (auto _ : state) {
    ClipperLib::ClipperOffset offset;
    offset.AddPath(path, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
    offset.Execute(solution, kDist * kClipperScale);
    benchmark::DoNotOptimize(solution.data());
  }
  size_t points = 0;
  for (const ClipperLib::Path& p : solution) points += p.size();
  state.counters["out"] = static_cast<double>(points);
}

// The outline against itself turned by a small angle: a crossing every few lobes and
// many near misses along the way.
CPoly Turned(const CPoly& poly) {
  CPoly turned(poly);
  turned.Move(point2d(-20.0, -15.0));
  turned.Rotate(angle(0.01));
  turned.Move(point2d(20.0, 15.0));
  return turned;
}

void BM_Intersect(benchmark::State& state) {
  const CPoly poly = Outline(state);
  const CPoly other = Turned(poly);
  CPoly out;
  for (auto _ : state) {
    out.SetSize(0);
    benchmark::DoNotOptimize(poly.Intersect(&other, 1, out));
  }
  state.counters["out"] = out.GetSize();
}

void BM_IntersectLiteral(benchmark::State& state) {
  const CPoly poly = Outline(state);
  const CPoly other = Turned(poly);
  CPoly out;
  for (auto _ : state) {
    out.SetSize(0);
    benchmark::DoNotOptimize(literal::Intersect(poly, other, 1, out));
  }
  state.counters["out"] = out.GetSize();
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"n", "wiggly"});
  for (int shape : {0, 1})
    for (int n : {1000, 10000}) b->Args({n, shape});
  b->Unit(benchmark::kMicrosecond);
}

}  // namespace

BENCHMARK(BM_Offset)->Apply(Sizes);
BENCHMARK(BM_ClipperOffset)->Apply(Sizes);
BENCHMARK(BM_OffsetLiteral)->Apply(Sizes);
BENCHMARK(BM_Intersect)->Apply(Sizes);
BENCHMARK(BM_IntersectLiteral)->Apply(Sizes);

BENCHMARK_MAIN();
