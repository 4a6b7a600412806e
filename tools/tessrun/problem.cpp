#include "tools/tessrun/problem.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numeric>
#include <thread>

#include "nestio/nestmarker.h"

namespace tess {

namespace {

constexpr double kSpan = 536870912.0;  // 2^29 units for the larger of strip width and piece
constexpr double kClearance = 4.0;     // units every shape is grown by beyond half the gap
// Pieces made to fit into one another (a tab into its notch) meet along a line of no
// width, which no no-fit polygon keeps: snug shapes are shrunk by a unit instead, so
// that the fit leaves a channel 4 units wide. Outlines placed so overlap by about 3
// units, which must stay well under the thickness the marker counts as a touch
// (1e-6 in): snug only on a grid of at least this many units to the inch.
constexpr double kSnugClearance = -1.0;
constexpr double kSnugLeastScale = 6e6;
constexpr std::size_t kMaxVertices = 64;
constexpr std::size_t kMaxItems = 2000;
constexpr int kMaxRotations = 16;

double RingArea(const std::vector<Vec>& r) {
  double a = 0.0;
  for (std::size_t i = 0, n = r.size(); i < n; ++i) {
    const Vec& p = r[i];
    const Vec& q = r[(i + 1) % n];
    a += p.x * q.y - q.x * p.y;
  }
  return a / 2.0;
}

// Distance of p from the segment ab.
double SegDist(Vec p, Vec a, Vec b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0.0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  const double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
  return std::sqrt(ex * ex + ey * ey);
}

void Simplify(const std::vector<Vec>& pts, std::size_t i, std::size_t j, double tol, std::vector<bool>& keep) {
  double worst = -1.0;
  std::size_t at = i;
  for (std::size_t k = i + 1; k < j; ++k) {
    const double d = SegDist(pts[k], pts[i], pts[j]);
    if (d > worst) {
      worst = d;
      at = k;
    }
  }
  if (worst > tol) {
    keep[at] = true;
    Simplify(pts, i, at, tol, keep);
    Simplify(pts, at, j, tol, keep);
  }
}

// Fewer vertices within tol of the ring (Douglas and Peucker, split at the point
// farthest from the first).
std::vector<Vec> SimplifyRing(const std::vector<Vec>& ring, double tol) {
  const std::size_t n = ring.size();
  std::size_t far = 0;
  double best = -1.0;
  for (std::size_t k = 1; k < n; ++k) {
    const double d = std::hypot(ring[k].x - ring[0].x, ring[k].y - ring[0].y);
    if (d > best) {
      best = d;
      far = k;
    }
  }
  std::vector<Vec> pts(ring);
  pts.push_back(ring[0]);
  std::vector<bool> keep(pts.size(), false);
  keep[0] = keep[far] = keep[n] = true;
  Simplify(pts, 0, far, tol, keep);
  Simplify(pts, far, n, tol, keep);
  std::vector<Vec> out;
  for (std::size_t k = 0; k < n; ++k)
    if (keep[k]) out.push_back(pts[k]);
  return out;
}

ClipperLib::Path ToPath(const std::vector<Vec>& r) {
  ClipperLib::Path p;
  p.reserve(r.size());
  for (const Vec& v : r) p.emplace_back(std::llround(v.x), std::llround(v.y));
  return p;
}

std::vector<Vec> ToRing(const ClipperLib::Path& p) {
  std::vector<Vec> r;
  r.reserve(p.size());
  for (const auto& q : p) r.push_back({static_cast<double>(q.X), static_cast<double>(q.Y)});
  return r;
}

// The largest outer ring of a cleaned, self-intersection-free version of the path.
bool Largest(const ClipperLib::Paths& paths, ClipperLib::Path& out) {
  double best = 0.0;
  for (const ClipperLib::Path& p : paths) {
    const double a = ClipperLib::Area(p);
    if (a > best) {
      best = a;
      out = p;
    }
  }
  return best > 0.0;
}

std::vector<double> Rotations(const std::string& rot) {
  const double step = std::atof(rot.c_str());
  std::vector<double> out{0.0};
  if (!(step > 0.0) || step >= 360.0) return out;
  const double s = std::max(step, 360.0 / kMaxRotations);
  for (double a = s; a < 360.0 - 1e-9; a += s) out.push_back(a);
  return out;
}

// The ring turned by deg about the origin; quarter turns exactly.
std::vector<Vec> Turn(const std::vector<Vec>& r, double deg) {
  std::vector<Vec> out(r.size());
  const double q = deg / 90.0;
  if (std::fabs(q - std::round(q)) < 1e-12) {
    const int k = ((static_cast<int>(std::lround(q)) % 4) + 4) % 4;
    for (std::size_t i = 0; i < r.size(); ++i) {
      const Vec v = r[i];
      switch (k) {
        case 0: out[i] = v; break;
        case 1: out[i] = {-v.y, v.x}; break;
        case 2: out[i] = {-v.x, -v.y}; break;
        default: out[i] = {v.y, -v.x}; break;
      }
    }
    return out;
  }
  const double rad = deg * M_PI / 180.0, c = std::cos(rad), s = std::sin(rad);
  for (std::size_t i = 0; i < r.size(); ++i)
    out[i] = {std::round(c * r[i].x - s * r[i].y), std::round(s * r[i].x + c * r[i].y)};
  return out;
}

}  // namespace

bool Problem::Build(const NestMarkerInput& in, std::string& err, int threads, const std::atomic<bool>* stop,
                    bool snug) {
  types_.clear();
  shapes_.clear();
  items_.clear();
  nfps_.clear();
  if (!(in.width > in.tsalv + in.bsalv)) {
    err = "the edge salvages leave no room across the strip";
    return false;
  }
  double span = in.width;
  for (const NestBlock& b : in.blocks) {
    point2d lo, hi;
    b.outline.MinMaxPts(lo, hi);
    span = std::max({span, hi.x - lo.x, hi.y - lo.y});
  }
  scale_ = kSpan / span;
  width_ = in.width * scale_;
  // Two units in from each edge cover the rounding and cleaning of the outlines.
  top_ = std::ceil(in.tsalv * scale_) + 2.0;
  bottom_ = std::floor((in.width - in.bsalv) * scale_) - 2.0;
  left_ = std::ceil(in.lsalv * scale_) + 2.0;
  const double half = in.gap * scale_ / 2.0;
  snug_ = snug && scale_ >= kSnugLeastScale;
  const double clearance = snug_ ? kSnugClearance : kClearance;

  std::size_t count = 0;
  for (const NestBlock& b : in.blocks) count += static_cast<std::size_t>(std::max(0, b.copies));
  if (count > kMaxItems) {
    err = "too many pieces for one nesting";
    return false;
  }
  totalArea_ = 0.0;
  for (const NestBlock& b : in.blocks) {
    if (b.copies <= 0) continue;
    // The outline in the engine frame, without its closing vertex.
    std::vector<Vec> raw;
    for (int i = 0; i + 1 < b.outline.GetSize(); ++i)
      raw.push_back({b.outline[i].x * scale_, -b.outline[i].y * scale_});
    ClipperLib::Paths clean;
    ClipperLib::Path base = ToPath(raw);
    ClipperLib::CleanPolygon(base);
    ClipperLib::SimplifyPolygon(base, clean, ClipperLib::pftNonZero);
    ClipperLib::Path outer;
    if (!Largest(clean, outer)) {
      err = "block " + std::to_string(b.number) + " has no area";
      return false;
    }
    std::vector<Vec> ring = ToRing(outer);
    // Many vertices make no-fit polygons slow: a ring within tol of the outline, grown
    // by tol, still covers it.
    double tol = 0.0;
    for (double t = 2.0; ring.size() > kMaxVertices && t < kSpan / 100.0; t *= 1.5) {
      ring = SimplifyRing(ToRing(outer), t);
      tol = t;
    }
    PieceType type;
    type.block = b.number;
    type.quantity = b.copies;
    type.area = std::fabs(RingArea(ToRing(outer)));
    for (double deg : Rotations(b.rot)) {
      Shape s;
      s.type = static_cast<int>(types_.size());
      s.angle = deg;
      std::vector<Vec> turned = Turn(ToRing(outer), deg);
      double x0 = turned[0].x, y0 = turned[0].y, x1 = x0, y1 = y0;
      for (const Vec& v : turned) {
        x0 = std::min(x0, v.x);
        y0 = std::min(y0, v.y);
        x1 = std::max(x1, v.x);
        y1 = std::max(y1, v.y);
      }
      for (Vec& v : turned) v = {v.x - x0, v.y - y0};
      s.outline = turned;
      s.w = x1 - x0;
      s.h = y1 - y0;
      std::vector<Vec> coarse = Turn(ring, deg);
      for (Vec& v : coarse) v = {v.x - x0, v.y - y0};
      ClipperLib::ClipperOffset grow(2.0);
      grow.AddPath(ToPath(coarse), ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
      ClipperLib::Paths grown;
      grow.Execute(grown, half + clearance + tol);
      if (!Largest(grown, s.grown)) {
        err = "block " + std::to_string(b.number) + " cannot be grown";
        return false;
      }
      s.reach = Box{1e300, 1e300, -1e300, -1e300};
      for (const auto& v : s.grown) {
        s.reach.x0 = std::min(s.reach.x0, static_cast<double>(v.X));
        s.reach.y0 = std::min(s.reach.y0, static_cast<double>(v.Y));
        s.reach.x1 = std::max(s.reach.x1, static_cast<double>(v.X));
        s.reach.y1 = std::max(s.reach.y1, static_cast<double>(v.Y));
      }
      // The no-fit polygons round out by up to a unit past the grown outlines when their
      // cracks are closed: a pair whose boxes miss by less may still overlap there.
      s.reach = Box{s.reach.x0 - 1.0, s.reach.y0 - 1.0, s.reach.x1 + 1.0, s.reach.y1 + 1.0};
      type.shapes.push_back(static_cast<int>(shapes_.size()));
      shapes_.push_back(std::move(s));
    }
    bool fits = false;
    for (int s : type.shapes) fits = fits || shapes_[s].h <= bottom_ - top_;
    if (!fits) {
      err = "block " + std::to_string(b.number) + " is wider than the strip";
      return false;
    }
    totalArea_ += type.area * type.quantity;
    types_.push_back(std::move(type));
  }
  for (std::size_t t = 0; t < types_.size(); ++t)
    for (int q = 0; q < types_[t].quantity; ++q) items_.push_back(static_cast<int>(t));
  std::stable_sort(items_.begin(), items_.end(),
                   [this](int a, int b) { return types_[a].area > types_[b].area; });

  // Every unordered pair of shapes, built on all threads.
  const std::size_t n = shapes_.size();
  nfps_.resize(n * n);
  std::vector<std::pair<int, int>> pairs;
  for (std::size_t a = 0; a < n; ++a)
    for (std::size_t b = a; b < n; ++b) pairs.emplace_back(static_cast<int>(a), static_cast<int>(b));
  std::atomic<std::size_t> next{0};
  auto work = [&]() {
    for (std::size_t k; (k = next.fetch_add(1)) < pairs.size();) {
      if (stop && stop->load(std::memory_order_relaxed)) return;
      auto [a, b] = pairs[k];
      auto nfp = std::make_shared<Nfp>();
      nfp->Build(NoFitPolygon(shapes_[a].grown, shapes_[b].grown));
      nfps_[Index(a, b)] = std::move(nfp);
    }
  };
  std::vector<std::thread> pool;
  for (int t = 1; t < std::max(1, threads); ++t) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();
  if (stop && stop->load()) {
    err = "stopped";
    return false;
  }
  return true;
}

int Problem::RepeatCount(int least) const {
  int g = 0;
  for (const PieceType& t : types_) g = std::gcd(g, t.quantity);
  for (int k = g; k >= 2; --k)
    if (g % k == 0 && static_cast<int>(items_.size()) / k >= least) return k;
  return 1;
}

Problem Problem::Repeat(int k) const {
  Problem r;
  r.scale_ = scale_;
  r.top_ = top_;
  r.bottom_ = bottom_;
  r.left_ = left_;
  r.width_ = width_;
  r.snug_ = snug_;
  r.types_ = types_;
  r.shapes_ = shapes_;
  r.nfps_ = nfps_;
  r.totalArea_ = 0.0;
  for (PieceType& t : r.types_) {
    t.quantity /= k;
    r.totalArea_ += t.area * t.quantity;
  }
  for (std::size_t t = 0; t < r.types_.size(); ++t)
    for (int q = 0; q < r.types_[t].quantity; ++q) r.items_.push_back(static_cast<int>(t));
  std::stable_sort(r.items_.begin(), r.items_.end(),
                   [&r](int a, int b) { return r.types_[a].area > r.types_[b].area; });
  return r;
}

}  // namespace tess
