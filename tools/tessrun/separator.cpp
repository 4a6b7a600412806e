/*
 * Parts overlapping pieces in a strip of fixed length by moving one piece at a time to where its
 * weighted overlap is smaller. Load comes first: it clamps a layout into the strip and builds the
 * grid and overlap lists that the other methods share. Separate then sweeps over the overlapping
 * pieces in random order and reweighs the pairs after each sweep, so that a stuck arrangement
 * becomes costly and gives way. MovePiece gathers candidate places from free stretches and random
 * samples, refines them and commits through Place, which keeps boxes, grid, overlap lists and sums
 * in step. Cost evaluations are reported to the clock as work.
 */
#include "tools/tessrun/separator.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tess {

namespace {

constexpr int kGlobalSamples = 8;  // per rotation, over the whole strip
constexpr int kLocalSamples = 8;   // per rotation, around the piece
constexpr int kLines = 2;          // random lines per rotation and direction, besides the piece's own
// Only the best sample is refined besides the piece's own place: a refinement costs
// as much as all the samples, and more moves in the minute part more pieces.
constexpr int kPool = 1;
// Guided local search: an overlapping pair weighs more after each sweep, the more the
// deeper it overlaps; a pair apart sheds weight again.
constexpr double kGrowLeast = 1.2, kGrowMore = 0.8, kShed = 0.95;
// A weight can at most double per sweep, so from 1 it needs about a hundred sweeps to get here;
// the cap keeps it finite as a float.
constexpr float kMaxWeight = 1e30f;
constexpr double kMinStep = 1.0;    // units
// A refinement stops at this share of the piece's size: finer steps cost evaluations
// that rarely change the move, and a free spot is found exactly by the push-out.
constexpr double kFinestStep = 3e-4;
// A line along the strip is searched this many strip widths either side of where it
// starts: far enough to reach the whole of a short marker, and no more of a long one.
constexpr double kLineReach = 1.0;

}  // namespace

// root_ runs parallel to Items(), so item i of a loaded layout must be the piece Items()[i]. A
// piece of four times the mean area gets the root 2.
Separator::Separator(const Problem& p, std::uint64_t seed, SearchClock* clock) : p_(p), rng_(seed), clock_(clock) {
  double mean = 0.0, extent = 0.0;
  for (int t : p.Items()) {
    mean += p.Types()[t].area;
    // The first rotation stands for all of them: this size only sets the cell size, which affects
    // speed and not results.
    const Box& r = p.Shapes()[p.Types()[t].shapes[0]].reach;
    extent += std::max(r.x1 - r.x0, r.y1 - r.y0);
  }
  const double count = static_cast<double>(std::max<std::size_t>(1, p.Items().size()));
  mean /= count;
  for (int t : p.Items()) root_.push_back(std::sqrt(p.Types()[t].area / std::max(mean, 1e-300)));
  // Cells about as large as a piece: a query then looks at a few cells of a few pieces.
  cell_ = std::max(16.0, extent / count);
}

// ------------------------------------------------------------------ grid

inline int Separator::CellX(double x) const {
  // Limited while still a double, since converting a value beyond int's range is undefined.
  // Anything outside the grid falls into the border cells, for entries and queries alike, so they
  // still meet there.
  const double c = std::floor((x - gx0_) / cell_);
  return c < 0.0 ? 0 : (c >= cols_ ? cols_ - 1 : static_cast<int>(c));
}

inline int Separator::CellY(double y) const {
  const double c = std::floor((y - gy0_) / cell_);
  return c < 0.0 ? 0 : (c >= rows_ ? rows_ - 1 : static_cast<int>(c));
}

// Needs length_, n_ and reach_ to be set. The grid has a margin of one cell on each side: a strip
// from 0 to 100 with cells of 16 starts at -16 and gets ceil(132 / 16) = 9 columns.
void Separator::BuildGrid() {
  gx0_ = p_.Left() - cell_;
  gy0_ = p_.Top() - cell_;
  cols_ = std::max(1, static_cast<int>(std::ceil((length_ + cell_ - gx0_) / cell_)));
  rows_ = std::max(1, static_cast<int>(std::ceil((p_.Bottom() + cell_ - gy0_) / cell_)));
  cells_.assign(static_cast<std::size_t>(cols_) * rows_, {});
  // An empty range of cells, so that a Leave before any Enter would touch nothing.
  span_.assign(n_, {0, 0, -1, -1});
  for (int i = 0; i < n_; ++i) Enter(i);
}

// The piece goes into each cell its box touches. The range is kept in span_, so Leave finds the
// same cells even after reach_ has changed.
void Separator::Enter(int i) {
  const Box& b = reach_[i];
  std::array<int, 4>& s = span_[i];
  s = {CellX(b.x0), CellY(b.y0), CellX(b.x1), CellY(b.y1)};
  for (int y = s[1]; y <= s[3]; ++y)
    for (int x = s[0]; x <= s[2]; ++x) cells_[static_cast<std::size_t>(y) * cols_ + x].push_back(i);
}

void Separator::Leave(int i) {
  const std::array<int, 4>& s = span_[i];
  for (int y = s[1]; y <= s[3]; ++y)
    for (int x = s[0]; x <= s[2]; ++x) {
      std::vector<int>& c = cells_[static_cast<std::size_t>(y) * cols_ + x];
      auto it = std::find(c.begin(), c.end(), i);
      // Order within a cell does not matter, so the last entry fills the hole instead of shifting
      // the rest.
      if (it != c.end()) {
        *it = c.back();
        c.pop_back();
      }
    }
}

template <class F>
void Separator::Near(int i, double x0, double y0, double x1, double y1, F&& f) const {
  // A piece is marked as visited by storing the query's number, which saves clearing seen_ for
  // each query. When the counter wraps to 0, old marks could match new numbers, so they are wiped
  // and counting restarts at 1. As queries share these marks, f must not start another one.
  if (++query_ == 0) {
    std::fill(seen_.begin(), seen_.end(), 0u);
    query_ = 1;
  }
  // Marking the piece itself beforehand keeps it out of its own results; a negative i leaves
  // nobody out.
  if (i >= 0) seen_[i] = query_;
  const int cx0 = CellX(x0), cx1 = CellX(x1), cy0 = CellY(y0), cy1 = CellY(y1);
  for (int y = cy0; y <= cy1; ++y)
    for (int x = cx0; x <= cx1; ++x)
      for (int j : cells_[static_cast<std::size_t>(y) * cols_ + x]) {
        if (seen_[j] == query_) continue;
        seen_[j] = query_;
        const Box& b = reach_[j];
        if (b.x0 >= x1 || b.x1 <= x0 || b.y0 >= y1 || b.y1 <= y0) continue;
        // A false from f ends the whole query, which is how Cost stops early.
        if (!f(j)) return;
      }
}

// ------------------------------------------------------------------ overlap bookkeeping

void Separator::Load(const Layout& l, double length) {
  length_ = length;
  // With an unchanged number of pieces the weights survive a reload, so what was learned about
  // difficult pairs carries over to another layout of the same pieces.
  if (static_cast<int>(l.items.size()) != n_ || w_.empty()) {
    n_ = static_cast<int>(l.items.size());
    w_.assign(static_cast<std::size_t>(n_) * n_, 1.0f);
    heavy_.clear();
    seen_.assign(n_, 0u);
    query_ = 0;
  }
  shape_.resize(n_);
  pos_.resize(n_);
  reach_.resize(n_);
  for (int i = 0; i < n_; ++i) {
    shape_[i] = l.items[i].shape;
    pos_[i] = l.items[i].pos;
    // When the strip has been shortened, pieces beyond the new end are pulled back in here, and
    // the overlaps this causes are what Separate works off.
    Clamp(shape_[i], pos_[i]);
    const Box& r = p_.Shapes()[shape_[i]].reach;
    reach_[i] = Box{pos_[i].x + r.x0, pos_[i].y + r.y0, pos_[i].x + r.x1, pos_[i].y + r.y1};
  }
  // Only now are all the boxes known that Enter reads, and the queries below need the finished
  // grid.
  BuildGrid();
  partners_.assign(n_, {});
  ovSum_.assign(n_, 0.0);
  pairs_ = 0;
  for (int i = 0; i < n_; ++i) {
    const Box& b = reach_[i];
    Near(i, b.x0, b.y0, b.x1, b.y1, [&](int j) {
      // Each pair turns up from both sides; taking it where j > i records it once, as SetOverlap
      // writes both lists.
      if (j > i) SetOverlap(i, j, PairOverlap(i, shape_[i], pos_[i], j));
      return true;
    });
  }
}

// Records a new overlap of the pair, which had none.
void Separator::SetOverlap(int i, int j, double o) {
  // Pairs that are apart get no entry, so an empty partner list means that the piece is free, and
  // pairs_ == 0 that the layout is.
  if (o <= 0.0) return;
  partners_[i].push_back({j, o});
  partners_[j].push_back({i, o});
  ovSum_[i] += o;
  ovSum_[j] += o;
  ++pairs_;
}

// Moves piece i to shape s at t. Its old overlaps are first struck from the partners' lists and
// sums, then it changes cells, and the new overlaps are found from the new box.
void Separator::Place(int i, int s, Vec t) {
  for (const Partner& pr : partners_[i]) {
    std::vector<Partner>& other = partners_[pr.piece];
    for (std::size_t k = 0; k < other.size(); ++k)
      if (other[k].piece == i) {
        other[k] = other.back();
        other.pop_back();
        break;
      }
    // With the last partner gone the sum is set to zero outright, as repeated subtraction can
    // leave a rounding remainder.
    ovSum_[pr.piece] = other.empty() ? 0.0 : ovSum_[pr.piece] - pr.overlap;
    --pairs_;
  }
  partners_[i].clear();
  ovSum_[i] = 0.0;
  // Must come before Enter, which overwrites the cell range that Leave relies on.
  Leave(i);
  shape_[i] = s;
  pos_[i] = t;
  const Box& r = p_.Shapes()[s].reach;
  reach_[i] = Box{t.x + r.x0, t.y + r.y0, t.x + r.x1, t.y + r.y1};
  Enter(i);
  const Box& b = reach_[i];
  Near(i, b.x0, b.y0, b.x1, b.y1, [&](int j) {
    SetOverlap(i, j, PairOverlap(i, s, t, j));
    return true;
  });
}

Layout Separator::Get() const {
  Layout l;
  l.items.resize(n_);
  for (int i = 0; i < n_; ++i) l.items[i] = Placement{shape_[i], pos_[i]};
  l.length = UsedLength(p_, l);
  return l;
}

// The unweighted overlap. Each pair is in the sums of both its pieces, hence the half.
double Separator::TotalOverlap() const {
  if (pairs_ == 0) return 0.0;
  double t = 0.0;
  for (double s : ovSum_) t += s;
  return t / 2.0;
}

// Piece i is taken at the trial shape and place given, j where it stands. A depth up to kTouch
// counts as apart. With roots 2 and 0.5, a depth of 100 costs 100 * 0.5 = 50.
inline double Separator::PairOverlap(int i, int si, Vec ti, int j) const {
  const double d = p_.Depth(shape_[j], pos_[j], si, ti);
  if (d <= kTouch) return 0.0;
  // Depth alone would let two large pieces overlap as cheaply as two slivers.
  return d * std::min(root_[i], root_[j]);
}

// Weighted overlap of piece i if it stood at t with shape s; nothing is moved. Once the sum
// reaches cutoff the rest is skipped, so such a result only says "no better than cutoff". A result
// of 0 proves a free place only if cutoff is above 0: with 0 the query would end after its first
// neighbour, overlapping or not.
double Separator::Cost(int i, int s, Vec t, double cutoff) const {
  ++evals_;
  double sum = 0.0;
  const float* w = &w_[static_cast<std::size_t>(i) * n_];
  const Box& r = p_.Shapes()[s].reach;
  Near(i, t.x + r.x0, t.y + r.y0, t.x + r.x1, t.y + r.y1, [&](int j) {
    const double o = PairOverlap(i, s, t, j);
    if (o > 0.0) sum += w[j] * o;
    return sum < cutoff;
  });
  return sum;
}

void Separator::Clamp(int s, Vec& t) const {
  const Shape& sh = p_.Shapes()[s];
  // The lower bound is applied last and wins. For a shape 120 wide in a strip from 0 to 100, the
  // inner limit is -20 and x becomes 0, so the shape sticks out at the far end.
  t.x = std::max(p_.Left(), std::min(t.x, length_ - sh.w));
  t.y = std::max(p_.Top(), std::min(t.y, p_.Bottom() - sh.h));
}

// ------------------------------------------------------------------ one move

void Separator::Refine(int i, Candidate& c, double step) {
  const Shape& sh = p_.Shapes()[c.shape];
  // Each direction has its own finest step. For a width of 1,000,000 and a step of 0.05, the
  // search starts at 50,000 and stops below 300, which takes eight halvings if nothing improves.
  const double mx = std::max(kMinStep, kFinestStep * sh.w), my = std::max(kMinStep, kFinestStep * sh.h);
  double sx = std::max(mx, step * sh.w), sy = std::max(my, step * sh.h);
  while ((sx > mx || sy > my) && c.cost > 0.0) {
    const Vec dirs[4] = {{sx, 0.0}, {-sx, 0.0}, {0.0, sy}, {0.0, -sy}};
    Candidate best = c;
    for (const Vec& d : dirs) {
      Vec t = c.pos + d;
      Clamp(c.shape, t);
      // At the strip's edge the clamp can undo the step; the same place need not be costed again.
      if (t.x == c.pos.x && t.y == c.pos.y) continue;
      // The cutoff is the best cost so far, so a sum cut short cannot pass for an improvement.
      const double v = Cost(i, c.shape, t, best.cost);
      if (v < best.cost) best = Candidate{v, c.shape, t};
    }
    // Success lengthens the steps a little to cover ground faster; failure in all four directions
    // halves them to look closer.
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
  std::vector<int> near;
  // Pushing the piece out of one neighbour may push it into another, so the neighbours are
  // gathered afresh for up to four rounds.
  for (int round = 0; round < 4 && c.cost > 0.0; ++round) {
    bool moved = false;
    const Box& r = p_.Shapes()[c.shape].reach;
    // Collected first and tried afterwards, because Cost runs a query of its own and two queries
    // cannot be nested.
    near.clear();
    Near(i, c.pos.x + r.x0, c.pos.y + r.y0, c.pos.x + r.x1, c.pos.y + r.y1, [&](int j) {
      near.push_back(j);
      return true;
    });
    // The order within cells depends on earlier moves; sorting makes the order of the pushes
    // independent of it.
    std::sort(near.begin(), near.end());
    for (int j : near) {
      if (c.cost <= 0.0) break;
      Vec push;
      const double d = p_.Depth(shape_[j], pos_[j], c.shape, c.pos, &push);
      if (d <= kTouch) continue;
      // Just past the boundary of the no-fit polygon.
      const double len = std::hypot(push.x, push.y);
      if (len <= 0.0) continue;
      // Lengthens the push by one unit: (3, 4) has length 5 and becomes (3.6, 4.8), of length 6.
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

// Moves a free candidate towards the strip's start or top edge by bisection. The place returned
// has itself been tested as free, but the way there has not, so a piece may jump over others into
// a gap beyond them.
void Separator::Slide(int i, Candidate& c, bool alongX) {
  if (c.cost > 0.0) return;
  // The far end first, then halving between a blocked and a free position.
  Vec free = c.pos, blocked = c.pos;
  (alongX ? blocked.x : blocked.y) = alongX ? p_.Left() : p_.Top();
  // With so small a cutoff the first overlap found ends the evaluation; only free or not matters
  // here.
  if (Cost(i, c.shape, blocked, 1e-300) == 0.0) {
    c.pos = blocked;
    return;
  }
  // The gap halves each time, so 2^29 units come down to one in 29 rounds; 60 is merely a bound.
  for (int k = 0; k < 60; ++k) {
    const double gap = alongX ? free.x - blocked.x : free.y - blocked.y;
    if (gap <= kMinStep) break;
    Vec mid = free;
    (alongX ? mid.x : mid.y) = (alongX ? free.x + blocked.x : free.y + blocked.y) / 2.0;
    if (Cost(i, c.shape, mid, 1e-300) == 0.0) free = mid;
    else blocked = mid;
  }
  c.pos = free;
}

void Separator::Compact() {
  std::vector<int> order(n_);
  for (int i = 0; i < n_; ++i) order[i] = i;
  // Pieces nearest the start go first and so make room for those behind them.
  std::sort(order.begin(), order.end(), [this](int a, int b) { return pos_[a].x < pos_[b].x; });
  for (int i : order) {
    // Slide needs a free place to start from, and the cost of 0 given below holds just for pieces
    // without partners.
    if (!partners_[i].empty()) continue;
    Candidate c{0.0, shape_[i], pos_[i]};
    Slide(i, c, true);
    Slide(i, c, false);
    // The move towards the top may have opened the way further along the strip.
    Slide(i, c, true);
    if (c.pos.x != pos_[i].x || c.pos.y != pos_[i].y) Place(i, c.shape, c.pos);
  }
  CountWork();
}

// Finds where along a line (y = c if alongX, else x = c) shape s would overlap other pieces. The
// result is sorted and disjoint. Stretches reaching past lo or hi are kept whole, not trimmed, so
// callers must compare with both ends themselves.
void Separator::Stretches(int i, int s, double c, bool alongX, double lo, double hi,
                          std::vector<std::pair<double, double>>& blocked) const {
  blocked.clear();
  const Box& r = p_.Shapes()[s].reach;
  // Every piece the shape's grown box may meet along the line.
  const double x0 = alongX ? lo + r.x0 : c + r.x0, x1 = alongX ? hi + r.x1 : c + r.x1;
  const double y0 = alongX ? c + r.y0 : lo + r.y0, y1 = alongX ? c + r.y1 : hi + r.y1;
  Near(i, x0, y0, x1, y1, [&](int j) {
    bool flipped;
    const Nfp& f = p_.Pair(shape_[j], s, flipped);
    const double across = alongX ? pos_[j].y : pos_[j].x, along = alongX ? pos_[j].x : pos_[j].y;
    const std::size_t first = blocked.size();
    f.Cut(flipped ? across - c : c - across, alongX, blocked);
    for (std::size_t k = first; k < blocked.size(); ++k) {
      auto& iv = blocked[k];
      // The polygon is stored for one order of the pair, so for the other the cut is mirrored.
      // With the neighbour at 100, a cut from -10 to 30 blocks 90 to 130, or flipped, 70 to 110.
      iv = flipped ? std::make_pair(along - iv.second, along - iv.first)
                   : std::make_pair(along + iv.first, along + iv.second);
    }
    return true;
  });
  std::sort(blocked.begin(), blocked.end());
  // Merged, within [lo, hi].
  std::size_t m = 0;
  // Merges in place: m does not overtake the entry being read, so nothing unread is overwritten.
  for (const auto& iv : blocked) {
    if (iv.second <= lo || iv.first >= hi) continue;
    if (m > 0 && iv.first <= blocked[m - 1].second) blocked[m - 1].second = std::max(blocked[m - 1].second, iv.second);
    else blocked[m++] = iv;
  }
  blocked.resize(m);
}

// Looks for a cheaper place for one overlapping piece and moves it there. Candidates come from
// free stretches along lines and from random samples; the best of them competes with the refined
// present place.
void Separator::MovePiece(int i) {
  const PieceType& type = p_.Types()[p_.Items()[i]];
  const auto& shapes = p_.Shapes();
  Candidate cur{Cost(i, shape_[i], pos_[i], std::numeric_limits<double>::max()), shape_[i], pos_[i]};
  if (cur.cost <= 0.0) return;
  std::vector<Candidate> pool;
  // Least cost first; among free positions the one nearer the strip's start.
  auto better = [](const Candidate& a, const Candidate& b) {
    return a.cost < b.cost || (a.cost == b.cost && a.pos.x < b.pos.x);
  };
  auto offer = [&](const Candidate& c) {
    if (static_cast<int>(pool.size()) < kPool) {
      pool.push_back(c);
    } else {
      auto worst = std::max_element(pool.begin(), pool.end(), better);
      if (better(c, *worst)) *worst = c;
    }
  };
  auto cutoff = [&]() {
    if (static_cast<int>(pool.size()) < kPool) return std::numeric_limits<double>::max();
    double w = 0.0;
    for (const Candidate& c : pool) w = std::max(w, c.cost);
    // Slightly above the worst cost kept, so that an equal cost is still summed in full and the
    // tie can go to the smaller x. It also stays above 0 when the pool holds a free place; at 0
    // Cost could take an overlapping place for a free one.
    return w * (1.0 + 1e-12) + 1e-300;
  };
  auto consider = [&](int s, Vec t) {
    Clamp(s, t);
    offer(Candidate{Cost(i, s, t, cutoff()), s, t});
  };
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const Shape& now = shapes[shape_[i]];
  const Vec centre{pos_[i].x + now.w / 2.0, pos_[i].y + now.h / 2.0};
  const double reach = kLineReach * p_.Width();
  std::vector<std::pair<double, double>> blocked;
  // The piece's own turn and one other at random: every turn costs a whole search, so on
  // a marker of four turns more pieces move in the minute.
  int turns[2] = {shape_[i], shape_[i]};
  int count = 1;
  if (type.shapes.size() <= 2) {
    count = static_cast<int>(type.shapes.size());
    std::copy(type.shapes.begin(), type.shapes.end(), turns);
  } else {
    // Draws evenly among the other turns: the range leaves out the last index, which stands in
    // when the present turn is drawn. With four turns and the present one at index 1, drawing 0, 1
    // or 2 gives 0, 3 or 2.
    std::uniform_int_distribution<std::size_t> other(0, type.shapes.size() - 2);
    std::size_t k = other(rng_);
    if (type.shapes[k] == shape_[i]) k = type.shapes.size() - 1;
    turns[count++] = type.shapes[k];
  }
  for (int t = 0; t < count; ++t) {
    const int s = turns[t];
    const Shape& sh = shapes[s];
    const double x0 = p_.Left(), x1 = length_ - sh.w, y0 = p_.Top(), y1 = p_.Bottom() - sh.h;
    // In this turn the shape does not fit into the strip at its present length.
    if (x1 < x0 || y1 < y0) continue;
    // Turns are aligned by their centres, so a turned piece starts out over the same spot.
    const Vec t0{std::clamp(centre.x - sh.w / 2.0, x0, x1), std::clamp(centre.y - sh.h / 2.0, y0, y1)};
    // Exact free stretches along lines through the piece and across the strip.
    for (int line = 0; line < 2 + 2 * kLines; ++line) {
      // Even lines run along the strip, odd ones across it. The first two pass through the piece's
      // own place, the others lie at random.
      const bool alongX = line % 2 == 0;
      const double c = line < 2 ? (alongX ? t0.y : t0.x)
                                : (alongX ? y0 + unit(rng_) * (y1 - y0) : x0 + unit(rng_) * (x1 - x0));
      // A line along the strip from where the piece is, or from a random place.
      const double from = line < 2 ? t0.x : x0 + unit(rng_) * (x1 - x0);
      const double lo = alongX ? std::max(x0, from - reach) : y0, hi = alongX ? std::min(x1, from + reach) : y1;
      const double at = alongX ? std::clamp(t0.x, lo, hi) : t0.y;
      Stretches(i, s, c, alongX, lo, hi, blocked);
      auto point = [&](double v) { return alongX ? Vec{v, c} : Vec{c, v}; };
      double start = lo;
      bool any = false;
      // Walks the gaps between blocked stretches, the last one ending at hi. With lo 0, hi 100,
      // blocked 20 to 50 and 70 to 120, and at 60, it offers 0 and 20 from the first gap, 50 and
      // 60 from the second, and nothing after 120.
      for (std::size_t k = 0; k <= blocked.size(); ++k) {
        const double to = k < blocked.size() ? blocked[k].first : hi;
        if (to >= start) {
          any = true;
          consider(s, point(start));
          consider(s, point(std::clamp(at, start, to)));
        }
        if (k < blocked.size()) start = std::max(start, blocked[k].second);
      }
      if (!any) {
        // No free stretch: the ends of the blocked stretches nearest the piece.
        auto near = std::lower_bound(blocked.begin(), blocked.end(), std::make_pair(at, at));
        const std::size_t k = static_cast<std::size_t>(near - blocked.begin());
        for (std::size_t d = 0; d < 3; ++d) {
          if (k + d < blocked.size()) {
            consider(s, point(blocked[k + d].first - 1.0));
            consider(s, point(blocked[k + d].second + 1.0));
          }
          if (k >= d + 1) {
            consider(s, point(blocked[k - d - 1].first - 1.0));
            consider(s, point(blocked[k - d - 1].second + 1.0));
          }
        }
      }
    }
    for (int k = 0; k < kGlobalSamples; ++k) consider(s, Vec{x0 + unit(rng_) * (x1 - x0), y0 + unit(rng_) * (y1 - y0)});
    for (int k = 0; k < kLocalSamples; ++k)
      consider(s, Vec{t0.x + (unit(rng_) - 0.5) * now.w, t0.y + (unit(rng_) - 0.5) * now.h});
  }
  Candidate best = cur;
  // The present place is refined with smaller steps than the samples below, and skips them
  // altogether if it comes free.
  Refine(i, best, 0.05);
  PushOut(i, best);
  std::sort(pool.begin(), pool.end(), better);
  for (Candidate& c : pool) {
    if (best.cost == 0.0) break;
    Refine(i, c, 0.1);
    PushOut(i, c);
    if (better(c, best)) best = c;
  }
  ++moves_;
  if (best.cost == 0.0) Slide(i, best, true);
  // Only a strictly lower weighted cost moves the piece. The unweighted total may still rise,
  // which lets the search climb out of a dead end.
  if (best.cost < cur.cost) Place(i, best.shape, best.pos);
  CountWork();
}

void Separator::CountWork() {
  // Reports just the evaluations since the last call, so none is counted twice.
  if (clock_) clock_->Add(evals_ - counted_);
  counted_ = evals_;
}

// ------------------------------------------------------------------ the search

void Separator::ResetWeights() {
  // heavy_ lists the pairs weighing more than 1, so the whole n by n matrix need not be rewritten.
  for (const auto& [i, j] : heavy_) Weight(i, j) = Weight(j, i) = 1.0f;
  heavy_.clear();
}

// The deepest pair doubles its weight and a barely overlapping one gains a fifth: with a deepest
// overlap of 10, a pair at 5 grows by 1.2 + 0.8 * 0.5 = 1.6.
void Separator::UpdateWeights() {
  double maxo = 0.0;
  for (int i = 0; i < n_; ++i)
    for (const Partner& pr : partners_[i]) maxo = std::max(maxo, pr.overlap);
  if (maxo <= 0.0) return;
  // Pairs apart shed weight first, so that a pair weighed for the first time below is
  // not shed at once.
  for (std::size_t k = 0; k < heavy_.size();) {
    const auto [i, j] = heavy_[k];
    const bool overlapping = std::any_of(partners_[i].begin(), partners_[i].end(),
                                         [j = j](const Partner& pr) { return pr.piece == j; });
    if (!overlapping) {
      // Shedding stops at 1, the weight of an ordinary pair; a weight of 2 gets there in 14
      // sweeps.
      const float w = std::max(1.0f, static_cast<float>(Weight(i, j) * kShed));
      Weight(i, j) = Weight(j, i) = w;
      if (w <= 1.0f) {
        // The last pair moves into slot k and is still to be looked at, so k does not advance.
        heavy_[k] = heavy_.back();
        heavy_.pop_back();
        continue;
      }
    }
    ++k;
  }
  for (int i = 0; i < n_; ++i)
    for (const Partner& pr : partners_[i]) {
      const int j = pr.piece;
      if (j < i) continue;
      float& w = Weight(i, j);
      // Listed just when it leaves the weight 1, so no pair is entered twice; the growth below
      // lifts it above 1 at once.
      if (w <= 1.0f) heavy_.emplace_back(i, j);
      w = std::min(kMaxWeight, static_cast<float>(w * (kGrowLeast + kGrowMore * pr.overlap / maxo)));
      Weight(j, i) = w;
    }
}

// Returns true with the pieces parted, or false with the layout of least overlap seen. keepWeights
// continues with the weights of an earlier run.
bool Separator::Separate(int patience, const Deadline& until, bool keepWeights) {
  double best = TotalOverlap();
  if (pairs_ == 0) return true;
  if (!keepWeights) ResetWeights();
  std::vector<int> bestShape = shape_;
  std::vector<Vec> bestPos = pos_;
  std::vector<int> order;
  // Patience counts moves: a sweep over two overlapping pieces costs little. A long
  // marker's overlap is local, and so is the search that parts it.
  const long limit = static_cast<long>(patience) * std::min(n_, kLocalPieces);
  // With patience 5 and 20 pieces, if kLocalPieces is no smaller, the limit is 100: ten sweeps in
  // a row over ten overlapping pieces without a new best end the search.
  for (long noImprove = 0; noImprove < limit && !until.Passed();) {
    order.clear();
    for (int i = 0; i < n_; ++i)
      if (!partners_[i].empty()) order.push_back(i);
    std::shuffle(order.begin(), order.end(), rng_);
    // Checked again, since an earlier move in this sweep may have freed the piece.
    for (int i : order)
      if (!partners_[i].empty()) MovePiece(i);
    ++sweeps_;
    if (pairs_ == 0) return true;
    const double total = TotalOverlap();
    // Compared without weights: those change after each sweep, so weighted totals of different
    // sweeps would not be comparable.
    if (total < best) {
      best = total;
      bestShape = shape_;
      bestPos = pos_;
      noImprove = 0;
    } else {
      noImprove += static_cast<long>(order.size());
    }
    UpdateWeights();
  }
  Layout l;
  l.items.resize(n_);
  for (int i = 0; i < n_; ++i) l.items[i] = Placement{bestShape[i], bestPos[i]};
  // Rebuilds grid and overlaps for the best layout. The number of pieces is the same, so the
  // weights stay for a later call.
  Load(l, length_);
  return false;
}

// Swaps two random pieces centre to centre, keeping their turns, to start the search from
// somewhere new. The overlaps this makes are left for Separate.
void Separator::Disturb() {
  if (n_ < 2) return;
  std::uniform_int_distribution<int> pick(0, n_ - 1);
  for (int tries = 0; tries < 20; ++tries) {
    const int i = pick(rng_), j = pick(rng_);
    // Swapping pieces of one type would gain little; this also rejects i == j. If twenty draws
    // find no differing pair, the layout stays as it is.
    if (p_.Items()[i] == p_.Items()[j]) continue;
    const Shape& si = p_.Shapes()[shape_[i]];
    const Shape& sj = p_.Shapes()[shape_[j]];
    const Vec ci{pos_[i].x + si.w / 2.0, pos_[i].y + si.h / 2.0};
    const Vec cj{pos_[j].x + sj.w / 2.0, pos_[j].y + sj.h / 2.0};
    // Both targets come from centres taken before the first Place changes pos_.
    Vec ti{cj.x - si.w / 2.0, cj.y - si.h / 2.0}, tj{ci.x - sj.w / 2.0, ci.y - sj.h / 2.0};
    Clamp(shape_[i], ti);
    Clamp(shape_[j], tj);
    Place(i, shape_[i], ti);
    Place(j, shape_[j], tj);
    return;
  }
}

}  // namespace tess
