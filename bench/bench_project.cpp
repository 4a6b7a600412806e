// Saving and opening a large marker project: 500 patterns (a hundred shirts' pieces,
// with seams and notches) and 5,000 or 50,000 copies on ten tables of five materials.
// In memory, and through a real file (the safe save with its fsync and rename). Ten
// times the copies should cost about ten times the time.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>

#include "entities/buttons.h"
#include "entities/dynentity.h"
#include "entities/notch.h"
#include "model/project.h"
#include "model/projectfile.h"
#include "platform/settings.h"
#include "samples/shirtproject.h"

namespace {

// Builds one synthetic project from fixed counts, then times it being turned into bytes or a file
// and back. The save benchmarks build their project before the timed loop. The load benchmarks
// also save it there, so only the repeated save or open is measured. The byte count reported at
// the end gives the throughput.
constexpr int kShirts = 100;      // 5 pieces each: 500 patterns
constexpr int kMaterials = 5;     // 2 tables each
constexpr int kTables = 2 * kMaterials;

// Process-wide state that building a project relies on. BuildLarge holds it as a function-local
// static, so it runs once; run per build, it would append the same two classes to the shared list
// again.
struct Setup {
  Setup() {
    SetProfile(std::make_shared<MemorySettings>());
    CDynamicEntityList::RegClassList.AddTail(const_cast<CRuntimeClass*>(RUNTIME_CLASS(ENotch)));
    CDynamicEntityList::RegClassList.AddTail(const_cast<CRuntimeClass*>(RUNTIME_CLASS(EButtons)));
  }
};

// Appends to the project, so the caller passes an empty one. The division drops a remainder, so
// copies should be a multiple of kTables: 5000 gives 500 per table.
void BuildLarge(CProject& project, int copies) {
  static Setup setup;
  const int kCopiesPerTable = copies / kTables;
  EPattern* (*const pieces[])() = {shirt::Front, shirt::Back, shirt::Sleeve, shirt::Collar, shirt::Cuff};
  for (int s = 0; s < kShirts; ++s)
    for (auto piece : pieces) project.m_Patterns.AddTail(piece());
  for (int m = 0; m < kMaterials; ++m) {
    auto* material = new Material;
    material->m_Name.Format("Cloth %d", m);
    // A new Material already has its first table; this adds the second, which kTables counts on.
    material->m_Tables.Add(new CTable);
    project.m_Materials.AddMaterial(material);
    for (int t = 0; t < material->m_Tables.GetSize(); ++t) {
      CTable& table = *material->m_Tables[t];
      for (int i = 0; i < kCopiesPerTable; ++i) {
        // Running number of the copy over all tables. With 500 per table, m = 1, t = 1, i = 7
        // gives 1507, and modulo 500 patterns that picks pattern 7.
        const int n = (m * 2 + t) * kCopiesPerTable + i;
        EPattern* p = project.m_Patterns.PartPtr(n % project.m_Patterns.GetCount());
        // A grid of 20 per row: i = 45 lands at x = 151, y = -5, with the flag true and no turn.
        // The angle cycles through 0, 90 and 180 degrees.
        shirt::Place(table, p, {1.0 + (i % 20) * 30.0, -1.0 - (i / 20) * 2.0}, (i & 1) != 0, (i % 3) * 1.5707963268,
                     i % 7);
      }
    }
  }
}

std::vector<BYTE> LargeFile(int copies) {
  CProject project;
  BuildLarge(project, copies);
  return SaveProjectToBytes(project);
}

// Call after the timed loop, when iterations() is final.
void Counters(benchmark::State& state, size_t bytes) {
  state.counters["bytes"] = static_cast<double>(bytes);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_SaveProject(benchmark::State& state) {
  CProject project;
  BuildLarge(project, static_cast<int>(state.range(0)));
  size_t size = 0;
  for (auto _ : state) {
    std::vector<BYTE> bytes = SaveProjectToBytes(project);
    size = bytes.size();
    benchmark::DoNotOptimize(bytes.data());
  }
  Counters(state, size);
}

void BM_LoadProject(benchmark::State& state) {
  const std::vector<BYTE> file = LargeFile(static_cast<int>(state.range(0)));
  // Kept outside the loop so each round after the first replaces a loaded project.
  CProject project;
  for (auto _ : state) {
    // Includes deleting the project the previous round loaded, as an open does.
    OpenProjectFromBytes(file, project);
    benchmark::DoNotOptimize(project.m_Patterns.GetCount());
  }
  Counters(state, file.size());
}

std::string TempPath() {
  // A writable array, because mkdtemp fills in the X's in place.
  char dir[] = "/tmp/qm_bench_XXXXXX";
  if (!mkdtemp(dir)) return "bench.pat";
  return std::string(dir) + "/large.pat";
}

void RemoveTemp(const std::string& path) {
  // The file goes first, since rmdir removes only an empty directory.
  std::remove(path.c_str());
  rmdir(path.substr(0, path.rfind('/')).c_str());
}

void BM_SaveProjectFile(benchmark::State& state) {
  CProject project;
  BuildLarge(project, static_cast<int>(state.range(0)));
  const std::string path = TempPath();
  for (auto _ : state) SaveProject(path.c_str(), project);
  // Size comes from a separate in-memory save, outside the timing.
  Counters(state, SaveProjectToBytes(project).size());
  RemoveTemp(path);
}

void BM_OpenProjectFile(benchmark::State& state) {
  // Reused as the target, so even the first round opens over a full project.
  CProject project;
  BuildLarge(project, static_cast<int>(state.range(0)));
  const std::string path = TempPath();
  SaveProject(path.c_str(), project);
  for (auto _ : state) {
    OpenProject(path.c_str(), project);
    benchmark::DoNotOptimize(project.m_Patterns.GetCount());
  }
  Counters(state, SaveProjectToBytes(project).size());
  RemoveTemp(path);
}

}  // namespace

BENCHMARK(BM_SaveProject)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadProject)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveProjectFile)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenProjectFile)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
