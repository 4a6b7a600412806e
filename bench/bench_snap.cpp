// The editor's snap search, which runs on every mouse move while Ctrl is held, on a
// pattern of 2,000 polylines of 24 vertices (50,000 snap points with their midpoints)
// and 20 construction guides, seen at 40 pixels an inch: the search through the grid of
// element points, and the scan of every element as the rule reads. Both run over the
// same mouse points, and are checked to find the same points. Goal: 0.2 ms a move.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "editor/edittask.h"
#include "editor/edittaskmanager.h"
#include "entities/eline.h"
#include "entities/entitylist.h"
#include "entities/epoly.h"
#include "geometry/colordc.h"
#include "geometry/cpoly.h"
#include "geometry/tfm2d.h"
#include "model/epattern.h"
#include "model/guide.h"

namespace {

constexpr int kElements = 2000;
constexpr int kVertices = 24;
constexpr int kGuides = 20;
constexpr int kMice = 4096;

// A task that searches where it is told.
class SnapProbe : public EditTask {
 public:
  SnapProbe(ColorDC* dc, EPattern* pattern, bool literal) : EditTask(dc, 0, pattern) {
    UseLiteralSnapSearch(literal);
  }
  void SearchAt(const point2d& p) {
    m_CurPt = p;
    FindBestSnapTo();
  }
};

struct Scene {
  tfm2d tfm{0.0, 0.0, 0.0, 40.0, -40.0};
  std::unique_ptr<ColorDC> dc;
  EPattern pattern;
  std::vector<point2d> mice;

  Scene() {
    tfm.InvTfm();
    dc = std::make_unique<ColorDC>(&tfm);
    std::mt19937 rng(2024);
    std::uniform_real_distribution<double> at(-30.0, 30.0), step(-0.4, 0.4);
    for (int i = 0; i < kElements; ++i) {
      CPoly pts;
      point2d p(at(rng), at(rng) * 0.7);
      for (int k = 0; k < kVertices; ++k) {
        pts.Add(p);
        p += point2d(step(rng), step(rng));
      }
      pattern.GetEntList().AddTail(new EPoly(pts));
    }
    // The handle dragged: a small selected line, current, its end held.
    auto* grip = new ELine(point2d(0.0, 0.0), point2d(0.5, 0.5));
    grip->SetSelected(true);
    grip->SetHitCode(1);
    pattern.GetEntList().AddTail(grip);
    pattern.SetCurEnt(grip);
    guide::SetMinMax(point2d(-35.0, 25.0), point2d(35.0, -25.0));
    EditTaskManager::Guides.DestroyAll();
    std::uniform_int_distribution<int> kind(0, 2);
    for (int i = 0; i < kGuides; ++i) {
      const point2d g(at(rng), at(rng) * 0.7);
      switch (kind(rng)) {
        case 0: EditTaskManager::Guides.Add(new PtGuide(g)); break;
        case 1: EditTaskManager::Guides.Add(new TangentGuide(g, at(rng) * 0.1)); break;
        default: EditTaskManager::Guides.Add(new DistGuide(g)); break;
      }
    }
    for (int i = 0; i < kMice; ++i) mice.emplace_back(at(rng), at(rng) * 0.7);
  }
  ~Scene() {
    EditTaskManager::Guides.DestroyAll();
    pattern.GetEntList().DestroyAll();
  }
  std::unique_ptr<SnapProbe> Task(bool literal) {
    auto t = std::make_unique<SnapProbe>(dc.get(), &pattern, literal);
    CPoint press = tfm.P2P(point2d(0.5, 0.5));
    t->Begin(press);
    t->SearchAt(mice[0]);  // the snap sets are read at the first search
    return t;
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

void Search(benchmark::State& state, bool literal) {
  Scene& s = TheScene();
  auto task = s.Task(literal);
  std::size_t i = 0;
  for (auto _ : state) {
    task->SearchAt(s.mice[i++ % s.mice.size()]);
    benchmark::DoNotOptimize(task->GetSnapPt());
  }
}

void BM_FindBestSnapTo_Indexed(benchmark::State& s) { Search(s, false); }
void BM_FindBestSnapTo_Literal(benchmark::State& s) { Search(s, true); }

// Loading the snap sets and the grid, once for each task (and after it changed the
// pattern).
void BM_LoadSnapPts(benchmark::State& state) {
  Scene& s = TheScene();
  auto task = s.Task(false);
  for (auto _ : state) {
    task->SnapPtsChanged();
    task->SearchAt(s.mice[0]);
  }
}

// After a polyline's vertex: only the current element's perpendiculars and tangents.
void BM_LoadCurrentElementPts(benchmark::State& state) {
  Scene& s = TheScene();
  auto task = s.Task(false);
  for (auto _ : state) {
    task->CurrentElementChanged();
    task->SearchAt(s.mice[0]);
  }
}

BENCHMARK(BM_FindBestSnapTo_Indexed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindBestSnapTo_Literal)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadSnapPts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadCurrentElementPts)->Unit(benchmark::kMillisecond);

// Both searches over every mouse point, before the timings.
void CheckSameWinners() {
  Scene& s = TheScene();
  auto indexed = s.Task(false);
  std::vector<point2d> found;
  std::vector<unsigned> kinds;
  for (const point2d& p : s.mice) {
    indexed->SearchAt(p);
    found.push_back(indexed->IsSnapped() ? indexed->GetSnapPt() : point2d(NAN, NAN));
    kinds.push_back(indexed->GetSnapKind());
  }
  indexed.reset();
  auto literal = s.Task(true);
  int differ = 0, snapped = 0;
  for (std::size_t i = 0; i < s.mice.size(); ++i) {
    literal->SearchAt(s.mice[i]);
    const point2d p = literal->IsSnapped() ? literal->GetSnapPt() : point2d(NAN, NAN);
    const bool same = literal->GetSnapKind() == kinds[i] &&
                      ((std::isnan(p.x) && std::isnan(found[i].x)) || (p.x == found[i].x && p.y == found[i].y));
    differ += !same;
    snapped += literal->IsSnapped();
  }
  std::printf("%d of %zu mouse points snapped; the two searches differ on %d\n", snapped, s.mice.size(), differ);
}

}  // namespace

int main(int argc, char** argv) {
  CheckSameWinners();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
