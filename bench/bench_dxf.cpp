// Reading a 20 MB DXF of polylines into patterns: a marker's pieces as blocks, each a
// few closed polylines with rounded corners. The outside reader ezdxf reads the same
// file in the same run as the reference (through bench/dxf_ezdxf.py). And a million
// vertices read as one polyline and as a thousand.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <tuple>

#include "exchange/dxffile.h"
#include "model/epattern.h"
#include "model/patternlist.h"
#include "platform/settings.h"

namespace {

constexpr std::size_t kTargetBytes = 20u << 20;

// Pieces of five outlines of 60 vertices, every tenth vertex bulged, until the file
// reaches its size.
std::string Generate() {
  std::mt19937 rng(26);
  std::uniform_real_distribution<double> jitter(-0.05, 0.05);
  std::string s = "  0\nSECTION\n  2\nBLOCKS\n";
  char buf[128];
  for (int piece = 0; s.size() < kTargetBytes; ++piece) {
    std::snprintf(buf, sizeof buf, "  0\nBLOCK\n  8\n0\n  2\nP%d\n 70\n0\n 10\n0.0\n 20\n0.0\n", piece);
    s += buf;
    for (int outline = 0; outline < 5; ++outline) {
      s += "  0\nPOLYLINE\n  8\n0\n 62\n1\n 66\n1\n 70\n1\n";
      const double r = 3.0 + outline * 2.0;
      for (int v = 0; v < 60; ++v) {
        const double a = v * 2.0 * M_PI / 60.0;
        std::snprintf(buf, sizeof buf, "  0\nVERTEX\n  8\n0\n 10\n%.6f\n 20\n%.6f\n", r * std::cos(a) + jitter(rng),
                      r * std::sin(a) + jitter(rng));
        s += buf;
        if (v % 10 == 9) s += " 42\n0.05\n";
      }
      s += "  0\nSEQEND\n";
    }
    s += "  0\nENDBLK\n";
  }
  return s + "  0\nENDSEC\n  0\nEOF\n";
}

// The text as a file of the temporary folder; its path.
std::string WriteTemp(const char* name, const std::string& text) {
  const std::string p = (std::filesystem::temp_directory_path() / name).string();
  std::FILE* f = std::fopen(p.c_str(), "wb");
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
  return p;
}

const std::string& BenchFile() {
  static const std::string path = [] {
    SetProfile(std::make_shared<MemorySettings>());
    return WriteTemp("qm_bench_20mb.dxf", Generate());
  }();
  return path;
}

// Reads the file into patterns as an import does: how many, and the elements of the
// first.
struct Read {
  int patterns = 0, elements = 0;
};
Read ReadOnce(const std::string& path, bool aama = false) {
  CDxfFile f;
  f.aama = aama;
  PatternList out;
  f.Read(path.c_str());
  f.GetPatterns(out);
  const Read r{out.GetCount(), out.IsEmpty() ? 0 : out.PartPtr(0)->GetEntList().GetCount()};
  out.DestroyAll();
  return r;
}

void BM_ReadDxfIntoPatterns(benchmark::State& state) {
  const std::string& path = BenchFile();
  int patterns = 0;
  for (auto _ : state) patterns = ReadOnce(path).patterns;
  state.counters["patterns"] = patterns;
  state.counters["MB"] = std::filesystem::file_size(path) / 1048576.0;
}
BENCHMARK(BM_ReadDxfIntoPatterns)->Unit(benchmark::kMillisecond)->Iterations(3);

// A quarter, half and whole million vertices as one polyline, and the million as a
// thousand of a thousand each: the reader is linear in vertices, so the rate holds as
// they double and the two millions take about as long. Plain, the polylines go
// into the file's pattern; as AAMA-292 they are the boundary of one piece, a million
// points long, which its perimeter is built from.
std::string PolylineFile(int polylines, bool aama, int vertices) {
  std::string s = aama ? "  0\nSECTION\n  2\nBLOCKS\n  0\nBLOCK\n  2\nBIG\n 10\n0\n 20\n0\n"
                       : "  0\nSECTION\n  2\nENTITIES\n";
  const char* layer = aama ? "1" : "0";
  char buf[96];
  const int each = vertices / polylines;
  // A comb along x and back: every vertex a corner, the outline closed.
  const double half = vertices / 2.0;
  for (int p = 0; p < polylines; ++p) {
    s += std::string("  0\nPOLYLINE\n  8\n") + layer + "\n 66\n1\n 70\n0\n";
    for (int v = 0; v < each; ++v) {
      const int i = p * each + v;
      const double x = i < half ? 0.01 * i : 0.01 * (vertices - 1 - i);
      const double y = i < half ? (i % 2) * 0.02 : 1.0 + (i % 2) * 0.02;
      std::snprintf(buf, sizeof buf, "  0\nVERTEX\n  8\n%s\n 10\n%.4f\n 20\n%.4f\n", layer, x, y);
      s += buf;
    }
    s += "  0\nSEQEND\n";
  }
  return s + (aama ? "  0\nENDBLK\n" : "") + "  0\nENDSEC\n  0\nEOF\n";
}

const std::string& PolylineBenchFile(int polylines, bool aama, int vertices) {
  static std::map<std::tuple<int, bool, int>, std::string> paths;
  const auto key = std::make_tuple(polylines, aama, vertices);
  auto it = paths.find(key);
  if (it != paths.end()) return it->second;
  const std::string name = "qm_bench_polylines_" + std::to_string(polylines) + "_" + std::to_string(vertices) +
                           (aama ? "_aama.dxf" : ".dxf");
  return paths.emplace(key, WriteTemp(name.c_str(), PolylineFile(polylines, aama, vertices))).first->second;
}

void BM_ReadAMillionVertices(benchmark::State& state) {
  SetProfile(std::make_shared<MemorySettings>());
  const bool aama = state.range(1) != 0;
  const int vertices = static_cast<int>(state.range(2));
  const std::string& path = PolylineBenchFile(static_cast<int>(state.range(0)), aama, vertices);
  int elements = 0;
  for (auto _ : state) elements = ReadOnce(path, aama).elements;
  state.counters["polylines"] = static_cast<double>(state.range(0));
  state.counters["elements"] = elements;
  // Linear reading keeps this rate as the vertices double.
  state.SetItemsProcessed(state.iterations() * vertices);
}
BENCHMARK(BM_ReadAMillionVertices)
    ->ArgNames({"polylines", "aama", "vertices"})
    ->Args({1, 0, 250000})
    ->Args({1, 0, 500000})
    ->Args({1, 0, 1000000})
    ->Args({1000, 0, 1000000})
    ->Args({1, 1, 250000})
    ->Args({1, 1, 500000})
    ->Args({1, 1, 1000000})
    ->Args({1000, 1, 1000000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The reference: ezdxf.readfile on the same file, timed by the script itself.
void BM_EzdxfReadfile(benchmark::State& state) {
  const std::string& path = BenchFile();
  const std::string script = std::string(QM_SOURCE_DIR) + "/bench/dxf_ezdxf.py";
  for (auto _ : state) {
    const std::string cmd = "/usr/bin/python3 '" + script + "' '" + path + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
    double seconds = 0.0;
    int blocks = 0;
    if (!pipe || std::fscanf(pipe.get(), "%lf %d", &seconds, &blocks) != 2) {
      state.SkipWithError("ezdxf did not run (python3-ezdxf missing?)");
      return;
    }
    state.SetIterationTime(seconds);
    state.counters["blocks"] = blocks;
  }
}
BENCHMARK(BM_EzdxfReadfile)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
