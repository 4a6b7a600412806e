// Nesting quality and time on the public strip-packing instances: each instance goes
// through the engine's own files (marker input, work file, control record, session
// file), the layout read back is checked apart from the engine (every piece its
// quantity of times, allowed rotations only, inside the strip, no overlap), and its
// density is printed beside a one-pass raster bottom-left fill of the same pieces.
//
//   bench_nesting [--data DIR] [--only a,b] [--threads N] [--seconds S] [--no-draft] [--no-complete]
//                 [--keep]   (leaves each run's files in /tmp)
#include <polyclipping/clipper.hpp>
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "nestio/nestcheck.h"
#include "nestio/nestctrl.h"
#include "nestio/nestmarker.h"
#include "nestio/nestsession.h"
#include "nestio/nestwork.h"
#include "tools/tessrun/job.h"

#ifndef QM_NESTING_DATA
#define QM_NESTING_DATA "../shared/data/nesting"
#endif

namespace {

// ------------------------------------------------------------------ a small JSON reader

struct Json {
  enum Kind { Null, Number, String, Array, Object } kind = Null;
  double number = 0.0;
  std::string text;
  std::vector<Json> items;
  std::vector<std::pair<std::string, Json>> fields;
  const Json& operator[](const std::string& key) const {
    static const Json none;
    for (const auto& f : fields)
      if (f.first == key) return f.second;
    return none;
  }
};

class JsonReader {
 public:
  explicit JsonReader(const std::string& s) : s_(s) {}
  Json Value() {
    Skip();
    Json j;
    if (i_ >= s_.size()) return j;
    const char c = s_[i_];
    if (c == '{') {
      j.kind = Json::Object;
      ++i_;
      for (Skip(); i_ < s_.size() && s_[i_] != '}';) {
        std::string key = Value().text;
        Skip();
        ++i_;  // ':'
        j.fields.emplace_back(key, Value());
        Skip();
        if (i_ < s_.size() && s_[i_] == ',') ++i_;
        Skip();
      }
      ++i_;
    } else if (c == '[') {
      j.kind = Json::Array;
      ++i_;
      for (Skip(); i_ < s_.size() && s_[i_] != ']';) {
        j.items.push_back(Value());
        Skip();
        if (i_ < s_.size() && s_[i_] == ',') ++i_;
        Skip();
      }
      ++i_;
    } else if (c == '"') {
      j.kind = Json::String;
      for (++i_; i_ < s_.size() && s_[i_] != '"'; ++i_) j.text += s_[i_];
      ++i_;
    } else {
      j.kind = Json::Number;
      std::size_t used = 0;
      j.number = std::stod(s_.substr(i_, 40), &used);
      i_ += used;
    }
    return j;
  }

 private:
  void Skip() {
    while (i_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[i_]))) ++i_;
  }
  const std::string& s_;
  std::size_t i_ = 0;
};

// ------------------------------------------------------------------ instances

using Ring = std::vector<std::pair<double, double>>;  // instance frame: x along, y down

struct Piece {
  Ring points;
  int quantity = 0;
  std::vector<double> angles;
  double area = 0.0;
};

struct Instance {
  std::string name;
  double width = 0.0, length = 0.0;
  std::vector<Piece> pieces;
  double totalArea = 0.0;
  int count = 0;
};

std::vector<Instance> LoadInstances(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string text = ss.str();
  JsonReader r(text);
  Json root = r.Value();
  std::vector<Instance> out;
  for (const auto& [name, j] : root.fields) {
    Instance inst;
    inst.name = name;
    inst.width = j["board_width"].number;
    inst.length = j["board_length"].number;
    for (const Json& pj : j["pieces"].items) {
      Piece p;
      p.quantity = static_cast<int>(pj["quantity"].number);
      for (const Json& a : pj["angles"].items) p.angles.push_back(a.number);
      CPoly outline;
      for (const Json& pt : pj["points"].items) {
        p.points.emplace_back(pt.items[0].number, pt.items[1].number);
        outline.Add(point2d(p.points.back().first, p.points.back().second));
      }
      p.area = std::fabs(outline.CalcArea());
      inst.totalArea += p.area * p.quantity;
      inst.count += p.quantity;
      inst.pieces.push_back(std::move(p));
    }
    out.push_back(std::move(inst));
  }
  return out;
}

// The marker input's rotation step for a set of allowed angles (multiples of a step).
std::string RotStep(const std::vector<double>& angles) {
  if (angles.size() <= 1) return "0";
  const double step = 360.0 / static_cast<double>(angles.size());
  return std::to_string(static_cast<int>(std::lround(step)));
}

NestMarkerInput MarkerOf(const Instance& inst) {
  NestMarkerInput in;
  in.width = inst.width;
  in.length = inst.length;
  for (std::size_t k = 0; k < inst.pieces.size(); ++k) {
    const Piece& p = inst.pieces[k];
    NestBlock b;
    b.number = static_cast<int>(k);
    for (const auto& [x, y] : p.points) b.outline.Add(point2d(x, -y));
    b.outline.Add(b.outline[0]);
    b.rot = RotStep(p.angles);
    b.copies = p.quantity;
    in.blocks.push_back(std::move(b));
  }
  return in;
}

// ------------------------------------------------------------------ raster baseline

// One pass of bottom-left fill on a grid: pieces by decreasing area, each at the first
// column (then row) where its cells are free, trying its allowed rotations.
double RasterFill(const Instance& inst, int rows) {
  const double cell = inst.width / rows;
  struct Mask {
    int w = 0, h = 0;
    std::vector<std::vector<int>> spans;  // per row: occupied [lo, hi) in cells
    double realLength = 0.0;
  };
  auto rasterize = [&](const Ring& ring, double deg) {
    const double rad = deg * M_PI / 180.0, c = std::cos(rad), s = std::sin(rad);
    Ring r;
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (const auto& [x, y] : ring) {
      const double u = c * x - s * y, v = s * x + c * y;
      r.emplace_back(u, v);
      x0 = std::min(x0, u), y0 = std::min(y0, v), x1 = std::max(x1, u), y1 = std::max(y1, v);
    }
    Mask m;
    m.w = static_cast<int>(std::ceil((x1 - x0) / cell - 1e-9));
    m.h = static_cast<int>(std::ceil((y1 - y0) / cell - 1e-9));
    m.realLength = x1 - x0;
    m.spans.resize(m.h);
    const ClipperLib::cInt k = 1 << 20;
    ClipperLib::Path poly;
    for (const auto& [u, v] : r) poly.emplace_back(std::llround((u - x0) / cell * static_cast<double>(k)), std::llround((v - y0) / cell * static_cast<double>(k)));
    for (int row = 0; row < m.h; ++row) {
      ClipperLib::Path slab{{-k, row * k}, {(m.w + 1) * k, row * k}, {(m.w + 1) * k, (row + 1) * k}, {-k, (row + 1) * k}};
      ClipperLib::Clipper cl;
      cl.AddPath(poly, ClipperLib::ptSubject, true);
      cl.AddPath(slab, ClipperLib::ptClip, true);
      ClipperLib::Paths part;
      cl.Execute(ClipperLib::ctIntersection, part, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
      int lo = m.w, hi = 0;
      for (const auto& q : part)
        for (const auto& pt : q) {
          lo = std::min(lo, static_cast<int>(std::floor(static_cast<double>(pt.X) / static_cast<double>(k))));
          hi = std::max(hi, static_cast<int>(std::ceil(static_cast<double>(pt.X) / static_cast<double>(k))));
        }
      if (hi > lo) m.spans[row] = {std::max(0, lo), std::min(m.w, hi)};
    }
    return m;
  };
  std::vector<int> order;
  for (std::size_t k = 0; k < inst.pieces.size(); ++k)
    for (int q = 0; q < inst.pieces[k].quantity; ++q) order.push_back(static_cast<int>(k));
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return inst.pieces[a].area > inst.pieces[b].area; });
  std::map<int, std::vector<Mask>> masks;
  for (std::size_t k = 0; k < inst.pieces.size(); ++k)
    for (double a : inst.pieces[k].angles) masks[static_cast<int>(k)].push_back(rasterize(inst.pieces[k].points, a));
  std::vector<std::vector<char>> grid(rows);  // grid[row][col]
  auto free = [&](const Mask& m, int col, int row) {
    for (int r = 0; r < m.h; ++r) {
      if (m.spans[r].empty()) continue;
      auto& g = grid[row + r];
      for (int x = m.spans[r][0]; x < m.spans[r][1]; ++x)
        if (col + x < static_cast<int>(g.size()) && g[col + x]) return false;
    }
    return true;
  };
  double length = 0.0;
  for (int k : order) {
    int bestCol = INT32_MAX, bestRow = 0;
    const Mask* best = nullptr;
    for (const Mask& m : masks[k]) {
      if (m.h > rows) continue;
      for (int col = 0; col < bestCol; ++col) {
        bool done = false;
        for (int row = 0; row + m.h <= rows; ++row)
          if (free(m, col, row)) {
            if (col < bestCol) bestCol = col, bestRow = row, best = &m;
            done = true;
            break;
          }
        if (done) break;
      }
    }
    if (!best) return 0.0;
    for (int r = 0; r < best->h; ++r) {
      if (best->spans[r].empty()) continue;
      auto& g = grid[bestRow + r];
      if (static_cast<int>(g.size()) < bestCol + best->w) g.resize(bestCol + best->w + 64, 0);
      for (int x = best->spans[r][0]; x < best->spans[r][1]; ++x) g[bestCol + x] = 1;
    }
    length = std::max(length, bestCol * cell + best->realLength);
  }
  return 100.0 * inst.totalArea / (length * inst.width);
}

// ------------------------------------------------------------------ one engine run

struct Run {
  bool ok = false;
  double density = 0.0;
  double seconds = 0.0;
  int status = -1;
  std::string why;
};

bool gKeep = false;  // leave the run folders for a look

Run RunEngine(const Instance& inst, NestAction action, int threads, double seconds) {
  Run run;
  char tmpl[] = "/tmp/qm-bench-nest-XXXXXX";
  const char* made = mkdtemp(tmpl);
  if (!made) {
    run.why = "no run folder";
    return run;
  }
  const std::string dir = std::string(made) + "/";
  NestWork work;
  work.action = action;
  work.minutes = 1;
  work.tempDir = dir;
  NstCtrlChannel ch;
  const auto start = std::chrono::steady_clock::now();
  if (!WriteNestMarkerInput(dir + kNestMarkerFileName, MarkerOf(inst)) ||
      !WriteNestWorkFile(dir + kNestWorkFileName, work) || !NstCtrlCreate(ch, dir)) {
    run.why = "cannot write the run files";
    return run;
  }
  tess::JobOptions o;
  o.workFile = dir + kNestWorkFileName;
  o.controlFile = ch.path;
  o.threads = threads;
  o.seconds = seconds;
  std::string message;
  run.status = tess::RunJob(o, message);
  NestSession session;
  const bool read = ReadNestSession(dir + kNestSessionFileName, session);
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  NstCtrlRecord rec;
  if (NstCtrlChanged(ch) != 1 || NstCtrlRead(ch, rec) != 0 || rec.status != run.status) run.why = "no final status";
  NstCtrlRemove(ch);
  if (gKeep) std::printf("          run files in %s\n", dir.c_str());
  else std::system(("rm -rf '" + dir + "'").c_str());
  if (run.status != 0 || !read || session.rejected) {
    run.why = "engine: " + message;
    return run;
  }
  const NestCheck c = CheckNest(MarkerOf(inst), session);
  run.ok = c.ok && run.why.empty();
  if (!c.ok) run.why = c.why;
  run.density = 100.0 * inst.totalArea / (c.length * inst.width);
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  std::string data = QM_NESTING_DATA;
  std::set<std::string> only;
  int threads = 0;
  double seconds = -1.0;
  bool draft = true, complete = true;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--data" && i + 1 < argc) data = argv[++i];
    else if (a == "--only" && i + 1 < argc) {
      std::stringstream ss(argv[++i]);
      for (std::string s; std::getline(ss, s, ',');) only.insert(s);
    } else if (a == "--threads" && i + 1 < argc) threads = std::atoi(argv[++i]);
    else if (a == "--seconds" && i + 1 < argc) seconds = std::atof(argv[++i]);
    else if (a == "--no-draft") draft = false;
    else if (a == "--no-complete") complete = false;
    else if (a == "--keep") gKeep = true;
    else {
      std::fprintf(stderr, "usage: bench_nesting [--data DIR] [--only a,b] [--threads N] [--seconds S] "
                           "[--no-draft] [--no-complete] [--keep]\n");
      return 2;
    }
  }
  const std::map<std::string, double> best = {
      {"albano", 89.82}, {"dagli", 90.17},  {"fu", 92.40},      {"mao", 86.87},     {"marques", 92.02},
      {"shirts", 90.92}, {"swim", 79.83},   {"trousers", 92.62}, {"jakobs1", 89.247}, {"jakobs2", 87.717},
      {"blaz1", 86.224}, {"shapes0", 69.978}, {"shapes1", 76.719}};
  std::vector<Instance> all = LoadInstances(data + "/esicup-garment.json");
  for (Instance& i : LoadInstances(data + "/esicup-more.json")) all.push_back(std::move(i));
  if (all.empty()) {
    std::fprintf(stderr, "no instances under %s\n", data.c_str());
    return 1;
  }
  std::printf("%-9s %6s %7s | %7s %6s | %8s %6s | %7s %6s\n", "instance", "pieces", "raster", "draft", "s",
              "complete", "s", "best", "gap");
  bool allOk = true;
  for (const Instance& inst : all) {
    if (!only.empty() && !only.count(inst.name)) continue;
    const double raster = RasterFill(inst, 200);
    Run d, c;
    if (draft) d = RunEngine(inst, NestAction::Draft, threads, -1.0);
    if (complete) c = RunEngine(inst, NestAction::Complete, threads, seconds);
    const double b = best.count(inst.name) ? best.at(inst.name) : 0.0;
    std::printf("%-9s %6d %6.2f%% | %6.2f%% %6.2f | %7.2f%% %6.1f | %6.2f%% %6.2f\n", inst.name.c_str(), inst.count,
                raster, d.density, d.seconds, c.density, c.seconds, b, complete ? b - c.density : b - d.density);
    for (const Run* r : {&d, &c}) {
      if ((r == &d && !draft) || (r == &c && !complete)) continue;
      if (!r->ok) {
        allOk = false;
        std::printf("          %s: INVALID: %s\n", r == &d ? "draft" : "complete", r->why.c_str());
      }
    }
    std::fflush(stdout);
  }
  return allOk ? 0 : 1;
}
