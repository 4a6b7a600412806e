// The nesting engine: its no-fit polygons against direct overlap tests, and whole runs
// through the exchange files checked by the independent layout check.
#include <gtest/gtest.h>

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "nestio/nestcheck.h"
#include "nestio/nestctrl.h"
#include "nestio/nestmarker.h"
#include "nestio/nestsession.h"
#include "nestio/nestwork.h"
#include "nestio/tests/nestiotest.h"
#include "tools/tessrun/blf.h"
#include "tools/tessrun/job.h"
#include "tools/tessrun/nfp.h"
#include "tools/tessrun/problem.h"
#include "tools/tessrun/separator.h"

namespace test_tessrun {
namespace {

using nestiotest::Poly;
using nestiotest::ReadFile;

NestBlock Block(int number, CPoly outline, const char* rot, int copies) {
  NestBlock b;
  b.number = number;
  b.outline = std::move(outline);
  b.rot = rot;
  b.copies = copies;
  return b;
}

// A small garment-like marker: an L, a notched body with a concave side and a
// triangle, with the program's clearances.
NestMarkerInput Marker(double gap = 0.25, double edge = 0.503) {
  NestMarkerInput in;
  in.width = 20.0;
  in.gap = gap;
  in.tsalv = in.bsalv = in.lsalv = edge;
  in.length = 400.0;
  in.blocks.push_back(Block(0, Poly({{0, 0}, {6, 0}, {6, -2}, {2, -2}, {2, -5}, {0, -5}}), "90", 4));
  in.blocks.push_back(Block(3, Poly({{0, 0}, {8, 0}, {7, -3}, {8, -6}, {0, -6}, {1, -3}}), "180", 3));
  in.blocks.push_back(Block(7, Poly({{0, 0}, {5, -1}, {0, -4}}), "0", 5));
  return in;
}

// A star of n corners at random distances from the origin, in integer coordinates.
ClipperLib::Path Star(std::mt19937& rng, std::uniform_real_distribution<double>& radius, int n) {
  ClipperLib::Path p;
  for (int k = 0; k < n; ++k) {
    const double a = 2 * M_PI * k / n, r = radius(rng);
    p.emplace_back(std::llround(r * std::cos(a)), std::llround(r * std::sin(a)));
  }
  return p;
}

class RunDir {
 public:
  RunDir() {
    char name[] = "/tmp/qm-tessrun-XXXXXX";
    path_ = mkdtemp(name);
    path_ += "/";
  }
  ~RunDir() { std::system(("rm -rf '" + path_ + "'").c_str()); }
  const std::string& path() const { return path_; }
  bool Has(const char* name) const {
    struct stat st;
    return stat((path_ + name).c_str(), &st) == 0;
  }

 private:
  std::string path_;
};

// Writes the run's files; the control file is created as the program does.
void Prepare(const RunDir& dir, const NestMarkerInput& in, NestAction action, NstCtrlChannel& ch, double length = 0.0) {
  ASSERT_TRUE(WriteNestMarkerInput(dir.path() + kNestMarkerFileName, in));
  NestWork w;
  w.action = action;
  w.minutes = 1;
  w.length = length;
  w.tempDir = dir.path();
  ASSERT_TRUE(WriteNestWorkFile(dir.path() + kNestWorkFileName, w));
  ASSERT_TRUE(NstCtrlCreate(ch, dir.path()));
}

tess::JobOptions Options(const RunDir& dir, const NstCtrlChannel& ch, double seconds) {
  tess::JobOptions o;
  o.workFile = dir.path() + kNestWorkFileName;
  o.controlFile = ch.path;
  o.threads = 2;
  o.seconds = seconds;
  return o;
}

// One run of the engine on the marker through its files: the exact check of the
// layout it wrote (not ok, with why, when it wrote none) and its log.
NestCheck Nest(const NestMarkerInput& in, NestAction action, double seconds, std::string& log) {
  RunDir dir;
  NstCtrlChannel ch;
  Prepare(dir, in, action, ch);
  std::string message;
  const int status = tess::RunJob(Options(dir, ch, seconds), message);
  log = ReadFile(dir.path() + kNestLogFileName);
  NestSession s;
  if (status != 0 || !ReadNestSession(dir.path() + kNestSessionFileName, s)) {
    NestCheck failed;
    failed.ok = false;
    failed.why = "status " + std::to_string(status) + ": " + message;
    return failed;
  }
  return CheckNest(in, s);
}

}  // namespace

TEST(TessNfp, DepthAgreesWithDirectOverlapOnRandomPlacements) {
  // Random star-shaped polygons; a point is inside the no-fit polygon exactly when the
  // two shapes placed there share area.
  std::mt19937 rng(12345);
  std::uniform_real_distribution<double> radius(200.0, 1000.0);
  auto star = [&](int n) { return Star(rng, radius, n); };
  int inside = 0, outside = 0;
  for (int pair = 0; pair < 20; ++pair) {
    const ClipperLib::Path a = star(5 + pair % 6), b = star(3 + pair % 7);
    tess::Nfp nfp;
    nfp.Build(tess::NoFitPolygon(a, b));
    std::uniform_int_distribution<int> off(-2200, 2200);
    for (int k = 0; k < 300; ++k) {
      const ClipperLib::IntPoint q(off(rng), off(rng));
      ClipperLib::Path moved(b);
      for (auto& v : moved) v = ClipperLib::IntPoint(v.X + q.X, v.Y + q.Y);
      ClipperLib::Clipper c;
      c.AddPath(a, ClipperLib::ptSubject, true);
      c.AddPath(moved, ClipperLib::ptClip, true);
      ClipperLib::Paths both;
      c.Execute(ClipperLib::ctIntersection, both, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
      double area = 0.0;
      for (const auto& r : both) area += ClipperLib::Area(r);
      tess::Vec push;
      const double d = nfp.Depth({static_cast<double>(q.X), static_cast<double>(q.Y)}, &push);
      if (d > 5.0) {
        ++inside;
        EXPECT_GT(area, 0.0) << "pair " << pair << " at " << q.X << "," << q.Y;
        // Moved by the push the second shape just clears the first.
        push = tess::Vec{push.x - q.X, push.y - q.Y};
        const double len = std::hypot(push.x, push.y);
        EXPECT_NEAR(len, d, 1e-6 * d);
      } else if (d == 0.0 && area > 5000.0) {
        ADD_FAILURE() << "pair " << pair << " overlaps by " << area << " outside the polygon";
      } else if (d == 0.0) {
        ++outside;
      }
    }
  }
  EXPECT_GT(inside, 500);
  EXPECT_GT(outside, 500);
}

TEST(TessNfp, DepthIsTheDistanceToTheNearestEdgeOfAllRings) {
  // Many-sided stars give no-fit polygons of many edges: the lookup by bands must find
  // the same inside test and the same nearest edge as a scan of every edge.
  std::mt19937 rng(777);
  std::uniform_real_distribution<double> radius(300.0, 1500.0);
  auto star = [&](int n) { return Star(rng, radius, n); };
  int inside = 0;
  for (int pair = 0; pair < 12; ++pair) {
    tess::Nfp nfp;
    nfp.Build(tess::NoFitPolygon(star(8 + pair), star(6 + pair % 5)));
    const tess::Box& box = nfp.Bounds();
    std::uniform_real_distribution<double> x(box.x0 - 50.0, box.x1 + 50.0), y(box.y0 - 50.0, box.y1 + 50.0);
    for (int k = 0; k < 400; ++k) {
      const tess::Vec q{x(rng), y(rng)};
      bool in = false;
      double best = 1e300;
      for (const ClipperLib::Path& r : nfp.Rings()) {
        for (std::size_t i = 0, n = r.size(); i < n; ++i) {
          const double ax = static_cast<double>(r[i].X), ay = static_cast<double>(r[i].Y);
          const double bx = static_cast<double>(r[(i + 1) % n].X), by = static_cast<double>(r[(i + 1) % n].Y);
          if ((ay > q.y) != (by > q.y) && q.x < ax + (q.y - ay) * (bx - ax) / (by - ay)) in = !in;
          const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
          const double t = len2 > 0.0 ? std::clamp(((q.x - ax) * dx + (q.y - ay) * dy) / len2, 0.0, 1.0) : 0.0;
          best = std::min(best, std::hypot(ax + t * dx - q.x, ay + t * dy - q.y));
        }
      }
      const double d = nfp.Depth(q);
      if (in) {
        ++inside;
        EXPECT_NEAR(d, best, 1e-9 * std::max(1.0, best)) << "pair " << pair << " at " << q.x << "," << q.y;
      } else {
        EXPECT_EQ(d, 0.0) << "pair " << pair << " at " << q.x << "," << q.y;
      }
    }
  }
  EXPECT_GT(inside, 1000);
}

TEST(TessNfp, CutsAlongEitherAxisAreTheStretchesBetweenCrossingsOfAllRings) {
  // The cuts look only at the edges of the line's band or column: they must give the
  // stretches between the crossings of every edge, along x and along y alike.
  std::mt19937 rng(4242);
  std::uniform_real_distribution<double> radius(300.0, 1500.0);
  auto star = [&](int n) { return Star(rng, radius, n); };
  int stretches = 0;
  for (int pair = 0; pair < 12; ++pair) {
    tess::Nfp nfp;
    nfp.Build(tess::NoFitPolygon(star(8 + 2 * pair), star(5 + pair % 6)));
    const tess::Box& box = nfp.Bounds();
    for (bool alongX : {true, false}) {
      std::uniform_real_distribution<double> line(alongX ? box.y0 : box.x0, alongX ? box.y1 : box.x1);
      for (int k = 0; k < 60; ++k) {
        const double c = line(rng);
        std::vector<double> xs;
        for (const ClipperLib::Path& r : nfp.Rings())
          for (std::size_t i = 0, n = r.size(); i < n; ++i) {
            double a0 = static_cast<double>(r[i].X), a1 = static_cast<double>(r[i].Y);
            double b0 = static_cast<double>(r[(i + 1) % n].X), b1 = static_cast<double>(r[(i + 1) % n].Y);
            if (alongX) {
              std::swap(a0, a1);
              std::swap(b0, b1);
            }
            // a0, b0 across the line, a1, b1 along it.
            if ((a0 > c) != (b0 > c)) xs.push_back(a1 + (c - a0) * (b1 - a1) / (b0 - a0));
          }
        std::sort(xs.begin(), xs.end());
        std::vector<std::pair<double, double>> cut;
        nfp.Cut(c, alongX, cut);
        ASSERT_EQ(cut.size() * 2, xs.size()) << "pair " << pair << (alongX ? " y = " : " x = ") << c;
        for (std::size_t m = 0; m < cut.size(); ++m) {
          EXPECT_NEAR(cut[m].first, xs[2 * m], 1e-6);
          EXPECT_NEAR(cut[m].second, xs[2 * m + 1], 1e-6);
        }
        stretches += static_cast<int>(cut.size());
      }
    }
  }
  EXPECT_GT(stretches, 1500);
}

TEST(TessNfp, CutMatchesDepthAlongALine) {
  const ClipperLib::Path a{{0, 0}, {1000, 0}, {1000, 1000}, {600, 1000}, {600, 300}, {400, 300}, {400, 1000}, {0, 1000}};
  const ClipperLib::Path b{{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  tess::Nfp nfp;
  nfp.Build(tess::NoFitPolygon(a, b));
  for (double y : {150.0, 500.0, 950.0}) {
    std::vector<std::pair<double, double>> cut;
    nfp.Cut(y, true, cut);
    ASSERT_FALSE(cut.empty());
    for (double x = -200.0; x <= 1200.0; x += 7.0) {
      bool in = false;
      for (const auto& iv : cut) in = in || (x > iv.first && x < iv.second);
      const double d = nfp.Depth({x, y});
      if (d > 1.0) {
        EXPECT_TRUE(in) << x << "," << y;
      }
      if (!in) {
        EXPECT_LE(d, 1.0) << x << "," << y;
      }
    }
  }
  // The slot of a, 200 wide, takes the 100 square from y 300 up: two stretches there.
  std::vector<std::pair<double, double>> cut;
  nfp.Cut(800.0, true, cut);
  EXPECT_EQ(cut.size(), 2u);
}

TEST(TessProblem, BottomLeftFillIsValid) {
  const NestMarkerInput in = Marker();
  tess::Problem p;
  std::string err;
  ASSERT_TRUE(p.Build(in, err, 2)) << err;
  EXPECT_EQ(p.Items().size(), 12u);
  // Rotation steps: four, two and one shapes.
  EXPECT_EQ(p.Types()[0].shapes.size(), 4u);
  EXPECT_EQ(p.Types()[1].shapes.size(), 2u);
  EXPECT_EQ(p.Types()[2].shapes.size(), 1u);
  std::vector<int> order;
  for (std::size_t i = 0; i < p.Items().size(); ++i) order.push_back(static_cast<int>(i));
  tess::Layout l;
  ASSERT_TRUE(tess::BottomLeftFill(p, order, l));
  for (std::size_t i = 0; i < l.items.size(); ++i)
    for (std::size_t j = i + 1; j < l.items.size(); ++j)
      EXPECT_LE(p.Depth(l.items[i].shape, l.items[i].pos, l.items[j].shape, l.items[j].pos), tess::kTouch);
}

// Two 10 x 5 pieces in an 11 x 11 strip fit lying both along it or both across it, never
// one each way: a move that does not try the piece's other turns cannot part them.
TEST(TessSeparator, AnOverlapThatOnlyATurnCanPartIsParted) {
  NestMarkerInput in;
  in.width = 11.0;
  in.gap = 0.0;
  in.tsalv = in.bsalv = in.lsalv = 0.0;
  in.length = 400.0;
  in.blocks.push_back(Block(0, Poly({{0, 0}, {10, 0}, {10, -5}, {0, -5}}), "90", 2));
  tess::Problem p;
  std::string err;
  ASSERT_TRUE(p.Build(in, err, 1)) << err;
  ASSERT_EQ(p.Types()[0].shapes.size(), 4u);
  auto along = [&](int s) { return p.Shapes()[s].w > p.Shapes()[s].h; };
  int lying = -1, standing = -1;
  for (int s : p.Types()[0].shapes) (along(s) ? lying : standing) = s;
  tess::Layout start;
  start.items = {{lying, {p.Left(), p.Top()}}, {standing, {p.Left(), p.Top()}}};
  for (std::uint64_t seed = 1; seed <= 5; ++seed) {
    tess::Separator sep(p, seed);
    sep.Load(start, p.Left() + 10.9 * p.Scale());
    ASSERT_GT(sep.OverlappingPairs(), 0);
    EXPECT_TRUE(sep.Separate(40, tess::Deadline{})) << "seed " << seed;
    const tess::Layout l = sep.Get();
    EXPECT_EQ(along(l.items[0].shape), along(l.items[1].shape)) << "seed " << seed;
    EXPECT_LE(p.Depth(l.items[0].shape, l.items[0].pos, l.items[1].shape, l.items[1].pos), tess::kTouch);
  }
}

TEST(TessProblem, ARepeatTakesAPartOfEveryQuantity) {
  const struct { std::vector<int> copies; int least, count; } cases[] = {
      {{4, 6, 2}, 1, 2}, {{4, 8, 4}, 1, 4}, {{4, 8, 4}, 5, 2}, {{4, 8, 4}, 9, 1}, {{3, 6, 2}, 1, 1}};
  for (const auto& c : cases) {
    NestMarkerInput in = Marker();
    for (std::size_t b = 0; b < in.blocks.size(); ++b) in.blocks[b].copies = c.copies[b];
    tess::Problem p;
    std::string err;
    ASSERT_TRUE(p.Build(in, err, 1)) << err;
    const int k = p.RepeatCount(c.least);
    EXPECT_EQ(k, c.count) << c.copies[0] << " " << c.copies[1] << " " << c.copies[2] << " from " << c.least;
    const tess::Problem r = p.Repeat(k);
    ASSERT_EQ(r.Types().size(), p.Types().size());
    for (std::size_t t = 0; t < p.Types().size(); ++t) EXPECT_EQ(r.Types()[t].quantity * k, p.Types()[t].quantity);
    EXPECT_EQ(r.Items().size() * k, p.Items().size());
    EXPECT_DOUBLE_EQ(r.TotalArea() * k, p.TotalArea());
    bool fa, fb;
    EXPECT_EQ(&r.Pair(0, 3, fa), &p.Pair(0, 3, fb)) << "the no-fit polygons are shared";
  }
}

TEST(TessRun, AMarkerOfRepeatsStartsFromOneRepeatLaidEndToEnd) {
  // 120 pieces in quantities of multiples of 2: two repeats of 60.
  NestMarkerInput in = Marker();
  in.blocks[0].copies = 40;
  in.blocks[1].copies = 20;
  in.blocks[2].copies = 60;
  std::string log;
  const NestCheck c = Nest(in, NestAction::Complete, 3.0, log);
  EXPECT_TRUE(c.ok) << c.why;
  EXPECT_NE(log.find("a repeat of 60 pieces laid 2 times"), std::string::npos);
}

TEST(TessProblem, PiecesWiderThanTheStripAreRefused) {
  NestMarkerInput in = Marker();
  in.blocks.push_back(Block(9, Poly({{0, 0}, {30, 0}, {30, -25}, {0, -25}}), "90", 1));
  tess::Problem p;
  std::string err;
  EXPECT_FALSE(p.Build(in, err, 1));
  EXPECT_NE(err.find("wider"), std::string::npos);
}

TEST(TessRun, DraftAndCompleteGiveValidLayouts) {
  for (NestAction action : {NestAction::Draft, NestAction::Complete}) {
    RunDir dir;
    NstCtrlChannel ch;
    const NestMarkerInput in = Marker();
    Prepare(dir, in, action, ch);
    std::string message;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(tess::RunJob(Options(dir, ch, action == NestAction::Draft ? -1.0 : 3.0), message), 0) << message;
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(took, action == NestAction::Draft ? 5.0 : 8.0);

    // The program sees the engine's last word once.
    EXPECT_EQ(NstCtrlChanged(ch), 1);
    NstCtrlRecord rec;
    ASSERT_EQ(NstCtrlRead(ch, rec), 0);
    EXPECT_EQ(rec.status, kNstDone);
    EXPECT_EQ(rec.progress, 100);
    EXPECT_GT(rec.enginePid, 0);
    EXPECT_EQ(NstCtrlChanged(ch), 0);

    NestSession s;
    ASSERT_TRUE(ReadNestSession(dir.path() + kNestSessionFileName, s));
    EXPECT_TRUE(s.ended);
    EXPECT_EQ(s.rejected, 0);
    const NestCheck c = CheckNest(in, s);
    EXPECT_TRUE(c.ok) << c.why;
    EXPECT_GE(c.minGap, in.gap - 1e-6);
    EXPECT_GT(c.length, 0.0);
    // Nothing but the run's own files is left in the folder.
    EXPECT_TRUE(dir.Has(kNestLogFileName));
    EXPECT_EQ(std::system(("test $(ls -A '" + dir.path() + "' | wc -l) -eq 5").c_str()), 0);
  }
}

TEST(TessRun, OneThreadAndASeedGiveTheSameSessionFileTwice) {
  // Each action, so that construction, shrinking and fitting all go by the work done.
  const NestMarkerInput in = Marker();
  for (NestAction action : {NestAction::Draft, NestAction::Complete, NestAction::FitTable}) {
    std::string sessions[2];
    for (std::string& session : sessions) {
      RunDir dir;
      NstCtrlChannel ch;
      Prepare(dir, in, action, ch, 36.0);
      tess::JobOptions o = Options(dir, ch, action == NestAction::Draft ? -1.0 : 1.0);
      o.threads = 1;
      o.seed = 11;
      std::string message;
      ASSERT_EQ(tess::RunJob(o, message), 0) << message;
      session = ReadFile(dir.path() + kNestSessionFileName);
      NestSession s;
      ASSERT_TRUE(ParseNestSession(session, s));
      const NestCheck c = CheckNest(in, s);
      EXPECT_TRUE(c.ok) << c.why;
      EXPECT_NE(ReadFile(dir.path() + kNestLogFileName).find("seed 11, 1 thread, repeatable"), std::string::npos);
    }
    EXPECT_EQ(sessions[0], sessions[1]) << static_cast<int>(action);
  }
}

TEST(TessRun, FitTableReportsPiecesThatDoNotFit) {
  const NestMarkerInput in = Marker();
  double area = 0.0;
  for (const NestBlock& b : in.blocks) area += std::fabs(b.outline.CalcArea()) * b.copies;
  const struct { double length; int status; } cases[] = {
      {0.5 * area / in.width, kNstWontFit},  // less than the pieces' area
      {60.0, kNstDone},
  };
  for (const auto& c : cases) {
    RunDir dir;
    NstCtrlChannel ch;
    Prepare(dir, in, NestAction::FitTable, ch, c.length);
    std::string message;
    EXPECT_EQ(tess::RunJob(Options(dir, ch, 2.0), message), c.status) << c.length;
    EXPECT_EQ(dir.Has(kNestSessionFileName), c.status == kNstDone);
    if (c.status == kNstDone) {
      NestSession s;
      ASSERT_TRUE(ReadNestSession(dir.path() + kNestSessionFileName, s));
      const NestCheck check = CheckNest(in, s);
      EXPECT_TRUE(check.ok) << check.why;
      EXPECT_LE(check.length, c.length + 1e-6);
    }
  }
}

// Laid longer than the table, the layout is the run's answer to judge, not one for the
// snug shapes' check to refuse.
TEST(TessRun, ALayoutLongerThanTheTableWontFitWithoutStartingAgain) {
  NestMarkerInput in = Marker();
  in.length = 5.0;
  RunDir dir;
  NstCtrlChannel ch;
  Prepare(dir, in, NestAction::Complete, ch);
  std::string message;
  EXPECT_EQ(tess::RunJob(Options(dir, ch, 1.0), message), kNstWontFit) << message;
  const std::string log = ReadFile(dir.path() + kNestLogFileName);
  EXPECT_NE(log.find("beyond the table"), std::string::npos) << log;
  EXPECT_EQ(log.find("again with grown shapes"), std::string::npos) << log;
}

// A 6 x 6 piece with a notch 2 wide and 4 deep, and a 2 x 4 bar, on a strip hardly
// wider than 6: with the bar in the notch the two take 6 inches of it, else 8.
TEST(TessRun, PiecesMadeToFitIntoOneAnotherDo) {
  NestMarkerInput in;
  in.width = 6.001;
  in.length = 100.0;
  in.blocks.push_back(Block(1, Poly({{0, 0}, {2, 0}, {2, -4}, {4, -4}, {4, 0}, {6, 0}, {6, -6}, {0, -6}}), "90", 1));
  in.blocks.push_back(Block(2, Poly({{0, 0}, {2, 0}, {2, -4}, {0, -4}}), "90", 1));
  for (NestAction action : {NestAction::Draft, NestAction::Complete}) {
    std::string log;
    const NestCheck c = Nest(in, action, action == NestAction::Draft ? -1.0 : 1.0, log);
    EXPECT_TRUE(c.ok) << c.why;
    EXPECT_LT(c.length, 6.0 + 1e-4) << static_cast<int>(action);
    EXPECT_LE(c.worstDepth, 0.5e-6);
  }
}

// Strips 10 inches long and 0.002 wide, laid against one another: shrunk by a hair, two
// of them would overlap by more than the area the check allows such slivers.
TEST(TessRun, ASnugLayoutTheCheckRefusesIsNestedAgainWithGrownShapes) {
  NestMarkerInput in;
  in.width = 1.0;
  in.length = 100.0;
  in.blocks.push_back(Block(1, Poly({{0, 0}, {10, 0}, {10, -0.002}, {0, -0.002}}), "0", 12));
  std::string log;
  const NestCheck c = Nest(in, NestAction::Complete, 1.0, log);
  EXPECT_TRUE(c.ok) << c.why;
  EXPECT_EQ(c.worstOverlap, 0.0);
  EXPECT_NE(log.find("again with grown shapes"), std::string::npos);
}

TEST(TessRun, AbortEndsTheRunWithinASecond) {
  RunDir dir;
  NstCtrlChannel ch;
  Prepare(dir, Marker(), NestAction::Complete, ch);
  std::atomic<int> status{-1};
  std::string message;
  std::thread engine([&]() { status = tess::RunJob(Options(dir, ch, 60.0), message); });
  // Wait for the engine to report progress, as the program's timer would.
  bool running = false;
  for (int tick = 0; tick < 200 && !running; ++tick) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    NstCtrlRecord rec;
    running = NstCtrlChanged(ch) == 1 && NstCtrlRead(ch, rec) == 0 && rec.status == kNstRunning;
  }
  ASSERT_TRUE(running);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const auto asked = std::chrono::steady_clock::now();
  ASSERT_EQ(NstCtrlSetCommand(ch, kNstCommandAbort), 0);
  engine.join();
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count();
  EXPECT_EQ(status, kNstStoppedByUser);
  EXPECT_LT(took, 1.0);
  NstCtrlRecord rec;
  ASSERT_EQ(NstCtrlRead(ch, rec), 0);
  EXPECT_EQ(rec.status, kNstStoppedByUser);
  EXPECT_FALSE(dir.Has(kNestSessionFileName));
}

TEST(TessRun, BadInputsGiveTheirStatus) {
  {
    RunDir dir;  // no work file at all
    NstCtrlChannel ch;
    ASSERT_TRUE(NstCtrlCreate(ch, dir.path()));
    std::string message;
    EXPECT_EQ(tess::RunJob(Options(dir, ch, 1.0), message), kNstBadNestFile);
    NstCtrlRecord rec;
    ASSERT_EQ(NstCtrlRead(ch, rec), 0);
    EXPECT_EQ(rec.status, kNstBadNestFile);
  }
  {
    RunDir dir;  // a work file naming a marker input that is not there
    NstCtrlChannel ch;
    Prepare(dir, Marker(), NestAction::Draft, ch);
    std::remove((dir.path() + kNestMarkerFileName).c_str());
    std::string message;
    EXPECT_EQ(tess::RunJob(Options(dir, ch, 1.0), message), kNstFailedRetrievingMarker);
  }
  {
    RunDir dir;  // a piece wider than the strip
    NstCtrlChannel ch;
    NestMarkerInput in = Marker();
    in.blocks.push_back(Block(9, Poly({{0, 0}, {30, 0}, {30, -25}, {0, -25}}), "90", 1));
    Prepare(dir, in, NestAction::Draft, ch);
    std::string message;
    EXPECT_EQ(tess::RunJob(Options(dir, ch, 1.0), message), kNstWontFit);
    EXPECT_FALSE(dir.Has(kNestSessionFileName));
  }
}

}  // namespace test_tessrun
