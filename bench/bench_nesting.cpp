// Nesting quality and time on the public strip-packing instances: each instance goes
// through the engine's own files (marker input, work file, control record, session
// file), the layout read back is checked exactly apart from the engine (every piece its
// quantity of times, allowed rotations only, inside the strip, no overlap), and its
// density is printed beside a one-pass raster bottom-left fill of the same pieces.
//
//   bench_nesting [--data DIR] [--only a,b] [--threads N] [--seconds S] [--no-draft] [--no-complete]
//                 [--runs R] [--cores C0,C1,...] [--seed S] [--demand K] [--keep]
//                 [--svg DIR]
//
// --runs R runs each instance R times at once, each in a process of its own with seed
// S + run (default: seeds of the engine's own), run k pinned to the --threads cores
// from C[k * threads] on when --cores is given; the table gives the median and each run.
// --demand K nests K times every piece's quantity. --keep leaves each run's files in /tmp; --svg DIR draws
// each checked layout there.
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
#include <optional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "nestio/nestcheck.h"
#include "nestio/nestctrl.h"
#include "nestio/nestmarker.h"
#include "nestio/nestsession.h"
#include "nestio/nestwork.h"
#include "tools/tessrun/job.h"

#ifndef QM_NESTING_DATA
// The default path is relative, so it is resolved against the folder the program is started from.
// A build that defines the macro itself keeps its own path, and --data replaces either at run
// time.
#define QM_NESTING_DATA "../shared/data/nesting"
#endif

namespace {

// ------------------------------------------------------------------ a small JSON reader

struct Json {
  enum Kind { Null, Number, String, Array, Object } kind = Null;
  double number = 0.0;
  std::string text;
  std::vector<Json> items;
  // A vector rather than a map: the fields stay in file order, and so do the instances taken from
  // the root and the rows of the table.
  std::vector<std::pair<std::string, Json>> fields;
  // A missing key gives a shared Null value, not an error, so lookups can be chained: its number
  // is 0, its text and items are empty.
  const Json& operator[](const std::string& key) const {
    static const Json none;
    for (const auto& f : fields)
      if (f.first == key) return f.second;
    return none;
  }
};

// A recursive descent reader for what the instance files hold: objects, arrays, plain strings
// without escapes, and numbers. Whatever does not start with a brace, bracket or quote is taken
// for a number, and std::stod throws if it is none.
class JsonReader {
 public:
  explicit JsonReader(const std::string& s) : s_(s) {}
  // Reads one value and leaves i_ just behind it, without skipping the space that follows; that is
  // why the loops below call Skip before they look for a comma or a closing bracket. At the end of
  // the text it returns Null and moves nothing.
  Json Value() {
    Skip();
    Json j;
    if (i_ >= s_.size()) return j;
    const char c = s_[i_];
    if (c == '{') {
      j.kind = Json::Object;
      ++i_;
      for (Skip(); i_ < s_.size() && s_[i_] != '}';) {
        // The key is itself read as a string value, so only its text is kept.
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
      // The cut to 40 characters spares stod a copy of the whole remaining text for each number.
      // `used` is how many characters the number took, and the position moves on by just that.
      j.number = std::stod(s_.substr(i_, 40), &used);
      i_ += used;
    }
    return j;
  }

 private:
  void Skip() {
    while (i_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[i_]))) ++i_;
  }
  // Only a reference: the text must outlive the reader, which is why LoadInstances keeps it in a
  // named string.
  const std::string& s_;
  std::size_t i_ = 0;
};

// ------------------------------------------------------------------ instances

using Ring = std::vector<std::pair<double, double>>;  // instance frame: x along, y down

// One shape. The quantity already includes the --demand factor, while the area is that of a single
// copy.
struct Piece {
  Ring points;
  int quantity = 0;
  std::vector<double> angles;
  double area = 0.0;
};

// The strip's width is fixed and its length is what nesting tries to shorten. totalArea and count
// take in every copy of every piece.
struct Instance {
  std::string name;
  double width = 0.0, length = 0.0;
  std::vector<Piece> pieces;
  double totalArea = 0.0;
  int count = 0;
};

// A file that cannot be opened gives an empty text, a Null root and so no instances; main reports
// it when both files come out empty.
std::vector<Instance> LoadInstances(const std::string& path, int demand) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string text = ss.str();
  JsonReader r(text);
  Json root = r.Value();
  std::vector<Instance> out;
  for (const auto& [name, j] : root.fields) {
    Instance inst;
    // With --demand 3 the instance "fu" becomes "fux3"; main cuts the name at its last 'x' to get
    // "fu" back.
    inst.name = demand == 1 ? name : name + "x" + std::to_string(demand);
    inst.width = j["board_width"].number;
    // The length grows with the demand, so that K times the pieces have K times the room.
    inst.length = j["board_length"].number * demand;
    for (const Json& pj : j["pieces"].items) {
      Piece p;
      p.quantity = static_cast<int>(pj["quantity"].number) * demand;
      for (const Json& a : pj["angles"].items) p.angles.push_back(a.number);
      CPoly outline;
      for (const Json& pt : pj["points"].items) {
        p.points.emplace_back(pt.items[0].number, pt.items[1].number);
        outline.Add(point2d(p.points.back().first, p.points.back().second));
      }
      // The absolute value makes the area independent of the direction in which the file lists the
      // points.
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
  // Only the number of angles counts, so they have to be evenly spaced: four angles give 360 / 4 =
  // "90", two give "180", and one or none gives "0".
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
    // The block number is the piece's index in the instance; the session's pieces refer back to
    // it, as WriteSvg does when it looks up an outline.
    b.number = static_cast<int>(k);
    // The instances have y pointing down and the marker has it pointing up, hence the changed
    // sign.
    for (const auto& [x, y] : p.points) b.outline.Add(point2d(x, -y));
    // The marker's outline is closed by repeating its first point; loops over the corners
    // therefore stop one point early.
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
  // Square cells, sized so that the strip is exactly `rows` cells wide; along the strip the grid
  // has no limit.
  const double cell = inst.width / rows;
  struct Mask {
    int w = 0, h = 0;
    // Each row holds one span from its leftmost to its rightmost cell, so a notch between two
    // parts of the same row counts as occupied. An empty vector is a row the piece does not touch.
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
    // The small allowance stops rounding noise from adding a cell: a width of 3.0000000001 cells
    // stays 3 instead of becoming 4.
    m.w = static_cast<int>(std::ceil((x1 - x0) / cell - 1e-9));
    m.h = static_cast<int>(std::ceil((y1 - y0) / cell - 1e-9));
    m.realLength = x1 - x0;
    m.spans.resize(m.h);
    // Clipper works on integers, so a cell is divided into 2^20 units; the outline is moved to
    // start at 0,0 and scaled to them.
    const ClipperLib::cInt k = 1 << 20;
    ClipperLib::Path poly;
    for (const auto& [u, v] : r) poly.emplace_back(std::llround((u - x0) / cell * static_cast<double>(k)), std::llround((v - y0) / cell * static_cast<double>(k)));
    for (int row = 0; row < m.h; ++row) {
      // One row of cells as a rectangle. It reaches a cell past the piece on both sides, so that
      // only its long edges cut the outline.
      ClipperLib::Path slab{{-k, row * k}, {(m.w + 1) * k, row * k}, {(m.w + 1) * k, (row + 1) * k}, {-k, (row + 1) * k}};
      ClipperLib::Clipper cl;
      cl.AddPath(poly, ClipperLib::ptSubject, true);
      cl.AddPath(slab, ClipperLib::ptClip, true);
      ClipperLib::Paths part;
      cl.Execute(ClipperLib::ctIntersection, part, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
      // Started the wrong way round: a row without any intersection keeps hi <= lo, and its span
      // stays empty.
      int lo = m.w, hi = 0;
      for (const auto& q : part)
        for (const auto& pt : q) {
          // Rounded outwards, so that partly covered cells count: a part from 2.3 to 4.1 cells
          // takes the span [2, 5).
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
  // The stable sort leaves pieces of equal area in file order, so the fill gives the same result
  // every time.
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return inst.pieces[a].area > inst.pieces[b].area; });
  // The masks are made once for each piece and angle and shared by all its copies. The map is
  // complete before placing starts, so pointers to its masks stay valid.
  std::map<int, std::vector<Mask>> masks;
  for (std::size_t k = 0; k < inst.pieces.size(); ++k)
    for (double a : inst.pieces[k].angles) masks[static_cast<int>(k)].push_back(rasterize(inst.pieces[k].points, a));
  std::vector<std::vector<char>> grid(rows);  // grid[row][col]
  // Whether the mask can lie with its corner at this cell. A grid row is only as long as what was
  // placed in it, and cells past its end are free. The caller sees to it that row + m.h does not
  // exceed the number of rows.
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
      // A further rotation is searched only in columns before the best one so far, so on a tie the
      // earlier angle wins. The first search ends too, because past everything already placed all
      // cells are free.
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
    // The piece is wider than the strip at every allowed angle, so the whole instance gets a
    // density of 0.
    if (!best) return 0.0;
    for (int r = 0; r < best->h; ++r) {
      if (best->spans[r].empty()) continue;
      auto& g = grid[bestRow + r];
      // The 64 extra columns save a resize for nearly every piece that is placed further along.
      if (static_cast<int>(g.size()) < bestCol + best->w) g.resize(bestCol + best->w + 64, 0);
      for (int x = best->spans[r][0]; x < best->spans[r][1]; ++x) g[bestCol + x] = 1;
    }
    // The true length is added, not the one rounded up to cells: at column 10 with cells of 0.5, a
    // piece 2.3 long ends at 7.3 and not at 7.5.
    length = std::max(length, bestCol * cell + best->realLength);
  }
  return 100.0 * inst.totalArea / (length * inst.width);
}

// ------------------------------------------------------------------ one engine run

struct Run {
  // False until the layout has passed the check, so a run that broke off anywhere counts as
  // failed.
  bool ok = false;
  double density = 0.0;
  double seconds = 0.0;
  int status = -1;
  double attemptMs = 0.0;  // mean time of one shrink attempt (Complete)
  long attempts = 0;
  // A fixed array and not a std::string: the result goes from the child process to the parent as
  // raw bytes, and a pointer would mean nothing there. Longer messages are cut.
  char why[160] = {};
};

bool gKeep = false;  // leave the run folders for a look
std::string gSvg;    // a folder for a picture of each layout, or none

// The layout as the program lays it out, for a look: the strip, then every piece.
void WriteSvg(const std::string& path, const NestMarkerInput& in, const NestSession& session, double length) {
  std::ofstream out(path);
  // Scales the longer side of the strip to 800 pixels.
  const double k = 800.0 / std::max(length, in.width);
  out << "<svg xmlns='http://www.w3.org/2000/svg' width='" << length * k + 2 << "' height='" << in.width * k + 2
      << "'>\n<rect x='1' y='1' width='" << length * k << "' height='" << in.width * k
      << "' fill='white' stroke='black'/>\n";
  for (const NestSessionPiece& sp : session.pieces)
    for (const NestBlock& b : in.blocks) {
      if (b.number != sp.number) continue;
      // The placement is a turn about the outline's origin followed by a shift, applied to each
      // corner below.
      const NestPlacement pl = NestPlacementFor(sp, b.outline);
      const double co = std::cos(pl.angle), si = std::sin(pl.angle);
      out << "<polygon fill='#9cf' stroke='#036' stroke-width='0.5' points='";
      for (int i = 0; i + 1 < b.outline.GetSize(); ++i) {
        const point2d v = b.outline[i];
        // The layout's y points up and SVG's down, so y is subtracted: values from 0 down to minus
        // the width fall inside the rectangle. The 1 is the margin for its border.
        out << 1 + k * (co * v.x - si * v.y + pl.position.x) << ',' << 1 - k * (si * v.x + co * v.y + pl.position.y) << ' ';
      }
      out << "'/>\n";
    }
  out << "</svg>\n";
}

// The engine log's shrink line: attempts and their mean time.
void ReadAttempts(const std::string& log, Run& run) {
  // A missing log leaves both numbers at 0, and if several lines match, the last one counts.
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);) {
    long n = 0, ok = 0;
    double ms = 0.0;
    if (std::sscanf(line.c_str(), "%ld shrink attempts, %ld succeeded, %lf ms each", &n, &ok, &ms) == 3) {
      run.attempts = n;
      run.attemptMs = ms;
    }
  }
}

// One whole pass in a folder of its own: write the input, run the engine in this process, read the
// session back, then check it. Each failure returns early with ok false and the reason in `why`.
Run RunEngine(const Instance& inst, NestAction action, int threads, double seconds, std::optional<std::uint64_t> seed) {
  Run run;
  auto why = [&run](const std::string& s) { std::snprintf(run.why, sizeof run.why, "%s", s.c_str()); };
  // mkdtemp writes the unique name into this array, so it cannot be a constant. Runs going on at
  // once thus never share files.
  char tmpl[] = "/tmp/qm-bench-nest-XXXXXX";
  const char* made = mkdtemp(tmpl);
  if (!made) {
    why("no run folder");
    return run;
  }
  const std::string dir = std::string(made) + "/";
  NestWork work;
  work.action = action;
  work.minutes = 1;
  work.tempDir = dir;
  NstCtrlChannel ch;
  const auto start = std::chrono::steady_clock::now();
  // All three must exist before the job starts, since it is given the paths of the work file and
  // the control record.
  if (!WriteNestMarkerInput(dir + kNestMarkerFileName, MarkerOf(inst)) ||
      !WriteNestWorkFile(dir + kNestWorkFileName, work) || !NstCtrlCreate(ch, dir)) {
    why("cannot write the run files");
    return run;
  }
  tess::JobOptions o;
  o.workFile = dir + kNestWorkFileName;
  o.controlFile = ch.path;
  o.threads = threads;
  o.seconds = seconds;
  o.seed = seed;
  std::string message;
  run.status = tess::RunJob(o, message);
  NestSession session;
  const bool read = ReadNestSession(dir + kNestSessionFileName, session);
  // The time includes writing the input and reading the session, but not the check that follows.
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ReadAttempts(dir + kNestLogFileName, run);
  NstCtrlRecord rec;
  // The control record must have changed, be readable and hold the same status that RunJob
  // returned. This has to be read before the channel is removed on the next line.
  const bool told = NstCtrlChanged(ch) == 1 && NstCtrlRead(ch, rec) == 0 && rec.status == run.status;
  NstCtrlRemove(ch);
  if (gKeep) {
    // From a child that ends with _exit: flushed now or lost.
    std::printf("          run files in %s\n", dir.c_str());
    std::fflush(stdout);
  }
  else std::system(("rm -rf '" + dir + "'").c_str());
  if (run.status != 0 || !read || session.rejected) {
    why("engine: " + message);
    return run;
  }
  // The check gets a marker built afresh from the instance, so it does not depend on anything the
  // engine did to its files.
  const NestCheck c = CheckNest(MarkerOf(inst), session);
  run.ok = c.ok && told;
  if (!c.ok) why(c.why);
  else if (!told) why("no final status");
  // Uses the length the checker found. It is set even when the check failed; ok alone tells
  // whether the figure counts.
  run.density = 100.0 * inst.totalArea / (c.length * inst.width);
  if (!gSvg.empty())
    WriteSvg(gSvg + "/" + inst.name + (action == NestAction::Draft ? "-draft-" : "-") + std::to_string(getpid()) + ".svg",
             MarkerOf(inst), session, c.length);
  return run;
}

// What one child process sends back. A pass that was switched off keeps its defaults: density 0
// and ok false.
struct Pair {
  Run draft, complete;
};

// Runs at once, each in a child process pinned to its cores, their results through pipes.
std::vector<Pair> RunAll(const Instance& inst, int runs, int threads, double seconds, bool draft, bool complete,
                         const std::vector<int>& cores, std::optional<std::uint64_t> seed) {
  // Sized for all runs at the start, so a run that could not be started still has an entry, and
  // that entry is not ok.
  std::vector<Pair> out(runs);
  std::vector<std::pair<pid_t, int>> children;
  for (int k = 0; k < runs; ++k) {
    int fds[2];
    if (pipe(fds) != 0) break;
    std::fflush(stdout);  // or the child prints what the parent has not yet
    const pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      if (!cores.empty()) {
        cpu_set_t set;
        CPU_ZERO(&set);
        // With two threads and cores 4,5,6,7, run 0 gets 4 and 5, run 1 gets 6 and 7, and run 2
        // starts over at 4. A thread count of 0 is treated as one core.
        for (int t = 0; t < std::max(1, threads); ++t) CPU_SET(cores[(k * std::max(1, threads) + t) % cores.size()], &set);
        sched_setaffinity(0, sizeof set, &set);
      }
      const std::optional<std::uint64_t> s = seed ? std::optional<std::uint64_t>(*seed + k) : std::nullopt;
      Pair p;
      // The draft pass always gets -1, so --seconds limits only the complete pass.
      if (draft) p.draft = RunEngine(inst, NestAction::Draft, threads, -1.0, s);
      if (complete) p.complete = RunEngine(inst, NestAction::Complete, threads, seconds, s);
      // A Pair is a few hundred bytes, less than a pipe takes in one piece, so the child need not
      // wait for the parent and the parent can get it with a single read.
      const ssize_t n = write(fds[1], &p, sizeof p);
      // _exit, so that the child runs none of the exit handlers and flushes none of the output
      // buffers it inherited from the parent.
      _exit(n == static_cast<ssize_t>(sizeof p) ? 0 : 1);
    }
    // The parent must give up its writing end, or reading from a child that died would wait
    // forever instead of reporting the end of the pipe.
    close(fds[1]);
    children.emplace_back(pid, fds[0]);
  }
  for (std::size_t k = 0; k < children.size(); ++k) {
    Pair p;
    if (read(children[k].second, &p, sizeof p) == static_cast<ssize_t>(sizeof p)) out[k] = p;
    else std::snprintf(out[k].complete.why, sizeof out[k].complete.why, "the run's process failed");
    close(children[k].second);
    int st = 0;
    // Collects the ended child, so that no zombies pile up over the instances.
    waitpid(children[k].first, &st, 0);
  }
  return out;
}

// Takes a copy, since it sorts. An even count gives the mean of the middle two: 80, 84, 82, 90
// gives 83.
double Median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2.0;
}

// The system's load averages, printed before and after the table to show whether other work may
// have disturbed the times.
std::string Load() {
  double l[3] = {0, 0, 0};
  if (getloadavg(l, 3) != 3) return "?";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f %.2f %.2f", l[0], l[1], l[2]);
  return buf;
}

}  // namespace

int main(int argc, char** argv) {
  std::string data = QM_NESTING_DATA;
  std::set<std::string> only;
  int threads = 0, runs = 1, demand = 1;
  double seconds = -1.0;
  bool draft = true, complete = true;
  std::vector<int> cores;
  std::optional<std::uint64_t> seed;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--data" && i + 1 < argc) data = argv[++i];
    else if (a == "--only" && i + 1 < argc) {
      std::stringstream ss(argv[++i]);
      for (std::string s; std::getline(ss, s, ',');) only.insert(s);
    } else if (a == "--threads" && i + 1 < argc) threads = std::atoi(argv[++i]);
    else if (a == "--seconds" && i + 1 < argc) seconds = std::atof(argv[++i]);
    else if (a == "--runs" && i + 1 < argc) runs = std::clamp(std::atoi(argv[++i]), 1, 16);
    else if (a == "--demand" && i + 1 < argc) demand = std::clamp(std::atoi(argv[++i]), 1, 16);
    else if (a == "--seed" && i + 1 < argc) seed = std::strtoull(argv[++i], nullptr, 10);
    else if (a == "--cores" && i + 1 < argc) {
      std::stringstream ss(argv[++i]);
      for (std::string s; std::getline(ss, s, ',');) cores.push_back(std::atoi(s.c_str()));
    } else if (a == "--no-draft") draft = false;
    else if (a == "--no-complete") complete = false;
    else if (a == "--keep") gKeep = true;
    else if (a == "--svg" && i + 1 < argc) gSvg = argv[++i];
    else {
      std::fprintf(stderr, "usage: bench_nesting [--data DIR] [--only a,b] [--threads N] [--seconds S] [--no-draft] "
                           "[--no-complete] [--runs R] [--cores C0,C1,...] [--seed S] [--demand K] [--keep] [--svg DIR]\n");
      return 2;
    }
  }
  // Densities in percent that the gap column is measured against. An instance without an entry
  // shows 0 for both.
  const std::map<std::string, double> best = {
      {"albano", 89.82}, {"dagli", 90.17},  {"fu", 92.40},      {"mao", 86.87},     {"marques", 92.02},
      {"shirts", 90.92}, {"swim", 79.83},   {"trousers", 92.62}, {"jakobs1", 89.247}, {"jakobs2", 87.717},
      {"blaz1", 86.224}, {"shapes0", 69.978}, {"shapes1", 76.719}};
  std::vector<Instance> all = LoadInstances(data + "/esicup-garment.json", demand);
  for (Instance& i : LoadInstances(data + "/esicup-more.json", demand)) all.push_back(std::move(i));
  if (all.empty()) {
    std::fprintf(stderr, "no instances under %s\n", data.c_str());
    return 1;
  }
  std::printf("load %s; %d run%s of %d thread%s, %s s\n", Load().c_str(), runs, runs == 1 ? "" : "s", threads,
              threads == 1 ? "" : "s", seconds < 0 ? "the work file's" : std::to_string(seconds).c_str());
  std::printf("%-10s %6s %7s | %7s %6s | %8s %6s %7s | %7s %6s | %s\n", "instance", "pieces", "raster", "draft", "s",
              "complete", "s", "try ms", "best", "gap", "runs");
  bool allOk = true;
  for (const Instance& inst : all) {
    // The name as the files have it, so that --only and the table of best densities work with any
    // demand.
    const std::string base = demand == 1 ? inst.name : inst.name.substr(0, inst.name.rfind('x'));
    if (!only.empty() && !only.count(base)) continue;
    const double raster = RasterFill(inst, 200);
    const std::vector<Pair> results = RunAll(inst, runs, threads, seconds, draft, complete, cores, seed);
    std::vector<double> d, ds, c, cs, ms;
    std::string each;
    for (const Pair& p : results) {
      d.push_back(p.draft.density);
      ds.push_back(p.draft.seconds);
      c.push_back(p.complete.density);
      cs.push_back(p.complete.seconds);
      ms.push_back(p.complete.attemptMs);
      char buf[32];
      std::snprintf(buf, sizeof buf, "%s%.2f", each.empty() ? "" : " ", complete ? p.complete.density : p.draft.density);
      each += buf;
    }
    // The best values hold for the plain quantities only, so a larger demand has none to compare
    // with. A best of 92.40 and a median of 91.10 give a gap of 1.30.
    const double b = demand == 1 && best.count(base) ? best.at(base) : 0.0;
    const double shown = complete ? Median(c) : Median(d);
    // The draft time is the slowest run's, while the time of the complete pass is the median.
    std::printf("%-10s %6d %6.2f%% | %6.2f%% %6.2f | %7.2f%% %6.1f %7.1f | %6.2f%% %6.2f | %s\n", inst.name.c_str(),
                inst.count, raster, Median(d), *std::max_element(ds.begin(), ds.end()), Median(c), Median(cs),
                Median(ms), b, b > 0 ? b - shown : 0.0, each.c_str());
    for (const Pair& p : results)
      for (const Run* r : {&p.draft, &p.complete}) {
        // A pass that was switched off is not ok either, but must not be reported as a failure.
        if ((r == &p.draft && !draft) || (r == &p.complete && !complete)) continue;
        if (!r->ok) {
          allOk = false;
          std::printf("           %s: INVALID: %s\n", r == &p.draft ? "draft" : "complete", r->why);
        }
      }
    // Shows each row as soon as its instance is done, even when the output goes to a file.
    std::fflush(stdout);
  }
  std::printf("load %s\n", Load().c_str());
  // The exit status is 1 if any pass that was asked for failed, so a script can rely on it without
  // reading the table.
  return allOk ? 0 : 1;
}
