#include "tools/tessrun/separator.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tess {

namespace {

constexpr int kGlobalSamples = 24;  // per rotation, over the whole strip
constexpr int kLocalSamples = 16;   // per rotation, around the piece
constexpr int kPool = 3;            // best samples refined
constexpr double kMinStep = 1.0;    // units

}  // namespace

Separator::Separator(const Problem& p, std::uint64_t seed) : p_(p), rng_(seed) {}

void Separator::Load(const Layout& l, double length) {
  length_ = length;
  n_ = static_cast<int>(l.items.size());
  shape_.resize(n_);
  pos_.resize(n_);
  for (int i = 0; i < n_; ++i) {
    shape_[i] = l.items[i].shape;
    pos_[i] = l.items[i].pos;
    Clamp(shape_[i], pos_[i]);
  }
  const std::size_t nn = static_cast<std::size_t>(n_) * n_;
  ov_.assign(nn, 0.0);
  w_.assign(nn, 1.0);
  ovSum_.assign(n_, 0.0);
  for (int i = 0; i < n_; ++i)
    for (int j = i + 1; j < n_; ++j) {
      const double o = PairOverlap(i, shape_[i], pos_[i], j);
      ov_[i * n_ + j] = ov_[j * n_ + i] = o;
      ovSum_[i] += o;
      ovSum_[j] += o;
    }
}

Layout Separator::Get() const {
  Layout l;
  l.items.resize(n_);
  for (int i = 0; i < n_; ++i) l.items[i] = Placement{shape_[i], pos_[i]};
  l.length = UsedLength(p_, l);
  return l;
}

double Separator::TotalOverlap() const {
  double t = 0.0;
  for (double s : ovSum_) t += s;
  return t / 2.0;
}

double Separator::PairOverlap(int, int si, Vec ti, int j) const {
  const double d = p_.Depth(shape_[j], pos_[j], si, ti);
  return d > kTouch ? d : 0.0;
}

double Separator::Cost(int i, int s, Vec t, double cutoff) const {
  double sum = 0.0;
  const double* w = &w_[static_cast<std::size_t>(i) * n_];
  for (int j = 0; j < n_; ++j) {
    if (j == i) continue;
    const double o = PairOverlap(i, s, t, j);
    if (o > 0.0) {
      sum += w[j] * o;
      if (sum >= cutoff) return sum;
    }
  }
  return sum;
}

void Separator::Clamp(int s, Vec& t) const {
  const Shape& sh = p_.Shapes()[s];
  t.x = std::max(p_.Left(), std::min(t.x, length_ - sh.w));
  t.y = std::max(p_.Top(), std::min(t.y, p_.Bottom() - sh.h));
}

void Separator::Refine(int i, Candidate& c, double step) {
  const Shape& sh = p_.Shapes()[c.shape];
  double sx = std::max(kMinStep, step * sh.w), sy = std::max(kMinStep, step * sh.h);
  while ((sx > kMinStep || sy > kMinStep) && c.cost > 0.0) {
    const Vec dirs[4] = {{sx, 0.0}, {-sx, 0.0}, {0.0, sy}, {0.0, -sy}};
    Candidate best = c;
    for (const Vec& d : dirs) {
      Vec t = c.pos + d;
      Clamp(c.shape, t);
      if (t.x == c.pos.x && t.y == c.pos.y) continue;
      const double v = Cost(i, c.shape, t, best.cost);
      if (v < best.cost) best = Candidate{v, c.shape, t};
    }
    if (best.cost < c.cost) {
      c = best;
      sx *= 1.2;
      sy *= 1.2;
    } else {
      sx *= 0.5;
      sy *= 0.5;
    }
  }
}

void Separator::PushOut(int i, Candidate& c) {
  for (int round = 0; round < 4 && c.cost > 0.0; ++round) {
    bool moved = false;
    for (int j = 0; j < n_ && c.cost > 0.0; ++j) {
      if (j == i) continue;
      Vec push;
      const double d = p_.Depth(shape_[j], pos_[j], c.shape, c.pos, &push);
      if (d <= kTouch) continue;
      // Just past the boundary of the no-fit polygon.
      const double len = std::hypot(push.x, push.y);
      if (len <= 0.0) continue;
      Vec t{c.pos.x + push.x * (1.0 + 1.0 / len), c.pos.y + push.y * (1.0 + 1.0 / len)};
      Clamp(c.shape, t);
      const double v = Cost(i, c.shape, t, c.cost);
      if (v < c.cost) {
        c = Candidate{v, c.shape, t};
        moved = true;
      }
    }
    if (!moved) break;
  }
}

void Separator::MovePiece(int i) {
  const PieceType& type = p_.Types()[p_.Items()[i]];
  const auto& shapes = p_.Shapes();
  Candidate cur{Cost(i, shape_[i], pos_[i], std::numeric_limits<double>::max()), shape_[i], pos_[i]};
  if (cur.cost <= 0.0) return;
  std::vector<Candidate> pool;
  auto offer = [&](const Candidate& c) {
    if (static_cast<int>(pool.size()) < kPool) {
      pool.push_back(c);
    } else {
      auto worst = std::max_element(pool.begin(), pool.end(),
                                    [](const Candidate& a, const Candidate& b) { return a.cost < b.cost; });
      if (c.cost < worst->cost) *worst = c;
    }
  };
  auto cutoff = [&]() {
    if (static_cast<int>(pool.size()) < kPool) return std::numeric_limits<double>::max();
    double w = 0.0;
    for (const Candidate& c : pool) w = std::max(w, c.cost);
    return w;
  };
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const Shape& now = shapes[shape_[i]];
  const Vec centre{pos_[i].x + now.w / 2.0, pos_[i].y + now.h / 2.0};
  bool zero = false;
  for (int s : type.shapes) {
    const Shape& sh = shapes[s];
    const double xr = length_ - sh.w - p_.Left(), yr = p_.Bottom() - sh.h - p_.Top();
    if (xr < 0.0 || yr < 0.0) continue;
    for (int k = 0; k < kGlobalSamples && !zero; ++k) {
      Vec t{p_.Left() + unit(rng_) * xr, p_.Top() + unit(rng_) * yr};
      const double v = Cost(i, s, t, cutoff());
      offer(Candidate{v, s, t});
      zero = v == 0.0;
    }
    for (int k = 0; k < kLocalSamples && !zero; ++k) {
      Vec t{centre.x - sh.w / 2.0 + (unit(rng_) - 0.5) * now.w, centre.y - sh.h / 2.0 + (unit(rng_) - 0.5) * now.h};
      Clamp(s, t);
      const double v = Cost(i, s, t, cutoff());
      offer(Candidate{v, s, t});
      zero = v == 0.0;
    }
  }
  Candidate best = cur;
  Refine(i, best, 0.05);
  PushOut(i, best);
  for (Candidate& c : pool) {
    if (best.cost == 0.0) break;
    Refine(i, c, 0.1);
    PushOut(i, c);
    if (c.cost < best.cost) best = c;
  }
  if (best.cost < cur.cost) Place(i, best.shape, best.pos);
}

void Separator::Place(int i, int s, Vec t) {
  shape_[i] = s;
  pos_[i] = t;
  double sum = 0.0;
  for (int j = 0; j < n_; ++j) {
    if (j == i) continue;
    const double o = PairOverlap(i, s, t, j);
    double& cell = ov_[static_cast<std::size_t>(i) * n_ + j];
    ovSum_[j] += o - cell;
    cell = o;
    ov_[static_cast<std::size_t>(j) * n_ + i] = o;
    sum += o;
  }
  ovSum_[i] = sum;
}

void Separator::UpdateWeights() {
  double maxo = 0.0;
  for (double o : ov_) maxo = std::max(maxo, o);
  if (maxo <= 0.0) return;
  for (int i = 0; i < n_; ++i)
    for (int j = i + 1; j < n_; ++j) {
      const std::size_t a = static_cast<std::size_t>(i) * n_ + j, b = static_cast<std::size_t>(j) * n_ + i;
      const double o = ov_[a];
      double w = w_[a];
      w = o > 0.0 ? w * (1.0 + o / maxo) : std::max(1.0, w * 0.95);
      w_[a] = w_[b] = w;
    }
}

bool Separator::Separate(int patience, const std::atomic<bool>& stop) {
  double best = TotalOverlap();
  if (best <= 0.0) return true;
  std::fill(w_.begin(), w_.end(), 1.0);
  std::vector<int> bestShape = shape_;
  std::vector<Vec> bestPos = pos_;
  std::vector<int> order;
  for (int noImprove = 0; noImprove < patience && !stop.load(std::memory_order_relaxed);) {
    order.clear();
    for (int i = 0; i < n_; ++i)
      if (ovSum_[i] > 0.0) order.push_back(i);
    std::shuffle(order.begin(), order.end(), rng_);
    for (int i : order)
      if (ovSum_[i] > 0.0) MovePiece(i);
    const double total = TotalOverlap();
    if (total <= 0.0) return true;
    if (total < best) {
      best = total;
      bestShape = shape_;
      bestPos = pos_;
      noImprove = 0;
    } else {
      ++noImprove;
    }
    UpdateWeights();
  }
  Layout l;
  l.items.resize(n_);
  for (int i = 0; i < n_; ++i) l.items[i] = Placement{bestShape[i], bestPos[i]};
  std::vector<double> w = w_;
  Load(l, length_);
  w_ = w;
  return false;
}

void Separator::Disturb() {
  if (n_ < 2) return;
  std::uniform_int_distribution<int> pick(0, n_ - 1);
  for (int tries = 0; tries < 20; ++tries) {
    const int i = pick(rng_), j = pick(rng_);
    if (p_.Items()[i] == p_.Items()[j]) continue;
    const Shape& si = p_.Shapes()[shape_[i]];
    const Shape& sj = p_.Shapes()[shape_[j]];
    const Vec ci{pos_[i].x + si.w / 2.0, pos_[i].y + si.h / 2.0};
    const Vec cj{pos_[j].x + sj.w / 2.0, pos_[j].y + sj.h / 2.0};
    Vec ti{cj.x - si.w / 2.0, cj.y - si.h / 2.0}, tj{ci.x - sj.w / 2.0, ci.y - sj.h / 2.0};
    Clamp(shape_[i], ti);
    Clamp(shape_[j], tj);
    Place(i, shape_[i], ti);
    Place(j, shape_[j], tj);
    return;
  }
}

}  // namespace tess
