#include "tools/tessrun/solver.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

#include "tools/tessrun/blf.h"
#include "tools/tessrun/separator.h"

namespace tess {

namespace {

constexpr double kShrinkFirst = 0.005;  // of the best length, at the start
constexpr double kShrinkLast = 0.001;   // at the end
constexpr int kPatience = 40;          // moves per piece without less overlap before giving up
// A marker of many pieces whose quantities are all multiples of k is nested a k-th at a
// time: the repeat gets this share of the time, laid k times it starts the whole.
constexpr int kRepeatLeast = 60;       // pieces in a repeat, at least
constexpr double kRepeatShare = 0.5;

// The layout for a shorter strip. Pulling every piece past the new end back against
// it piles the overlap up there; half the time a cut across the strip at a random
// place closes up instead, everything past the cut moving left by the difference, so
// the overlap lands where the layout has slack of its own.
Layout Shrunk(const Layout& l, double target, std::mt19937_64& rng) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  Layout out = l;
  if (unit(rng) < 0.5) return out;
  const double delta = l.length - target;
  const double cut = unit(rng) * l.length;
  for (Placement& it : out.items)
    if (it.pos.x >= cut) it.pos.x -= delta;
  return out;
}

}  // namespace

bool Solver::Offer(const Layout& l, bool* refused) {
  if (refused) *refused = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (haveBest_ && l.length >= best_.length) return false;
  }
  // Outside the lock: the check takes a while on a large marker.
  if (o_.accept && !o_.accept(l)) {
    refused_.fetch_add(1);
    if (refused) *refused = true;
    return false;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  if (haveBest_ && l.length >= best_.length) return false;
  best_ = l;
  haveBest_ = true;
  bestLength_.store(l.length);
  return true;
}

Layout Solver::Best() {
  std::lock_guard<std::mutex> lock(mutex_);
  return best_;
}

void Solver::Construct(double seconds) {
  const auto& items = p_.Items();
  const auto& shapes = p_.Shapes();
  const int n = static_cast<int>(items.size());
  std::vector<int> byArea(n);
  for (int i = 0; i < n; ++i) byArea[i] = i;  // the items come by decreasing area
  auto extent = [&](int i, bool along) {
    const Shape& s = shapes[p_.Types()[items[i]].shapes[0]];
    return along ? std::max(s.w, s.h) : std::min(s.w, s.h);
  };
  std::vector<int> byLength = byArea, byWidth = byArea;
  std::stable_sort(byLength.begin(), byLength.end(), [&](int a, int b) { return extent(a, true) > extent(b, true); });
  std::stable_sort(byWidth.begin(), byWidth.end(), [&](int a, int b) { return extent(a, false) > extent(b, false); });
  const int maxOrders = std::max(3, 2 * o_.threads);
  std::atomic<int> next{0};
  auto work = [&](int worker) {
    // The first order always completes unless the caller stops: there must be a layout.
    std::mt19937_64 rng(o_.seed * 31 + static_cast<std::uint64_t>(worker));
    for (int k; (k = next.fetch_add(1)) < maxOrders;) {
      if (halt_.load() || (k > 0 && Elapsed() > seconds)) return;
      std::vector<int> order = k % 3 == 0 ? byArea : (k % 3 == 1 ? byLength : byWidth);
      if (k >= 3) {
        // A nearby order: a few neighbours swapped.
        std::uniform_int_distribution<int> pick(0, std::max(0, n - 2));
        for (int s = 0; s < std::max(1, n / 8); ++s) std::swap(order[pick(rng)], order[pick(rng) % n]);
      }
      Layout l;
      if (BottomLeftFill(p_, order, l, k > 0 ? &halt_ : stop_)) Offer(l);
    }
  };
  std::vector<std::thread> pool;
  for (int t = 1; t < o_.threads; ++t) pool.emplace_back(work, t);
  work(0);
  for (std::thread& t : pool) t.join();
}

void Solver::Improve(int worker, double seconds) {
  Separator sep(p_, o_.seed * 1000003 + static_cast<std::uint64_t>(worker) * 7919, &clock_);
  Layout local = Best();
  // No layout can be shorter than the pieces' area spread over the whole strip.
  const double bound = p_.Left() + p_.TotalArea() / (p_.Bottom() - p_.Top());
  // A long marker is shrunk by as much as one of kLocalPieces pieces would be.
  const double scale = std::min(1.0, kLocalPieces / static_cast<double>(std::max<std::size_t>(1, p_.Items().size())));
  const double begin = Elapsed();
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  int failures = 0;
  while (!halt_.load()) {
    const double now = Elapsed();
    if (now >= seconds) break;
    const double frac = std::clamp((now - begin) / std::max(1e-3, seconds - begin), 0.0, 1.0);
    const double ratio = kShrinkFirst * std::pow(kShrinkLast / kShrinkFirst, frac) * scale;
    const double target = std::max(bound, local.length * (1.0 - ratio * (0.5 + unit(sep.Rng()))));
    if (target >= local.length) break;
    sep.Load(Shrunk(local, target, sep.Rng()), target);
    if (failures > 0) sep.Disturb();
    attempts_.fetch_add(1);
    // The weights a failed attempt learnt say which pairs are hard to part: the next
    // attempt, from nearly the same layout, starts with them.
    bool parted = sep.Separate(kPatience, Until(seconds), failures > 0);
    if (parted) {
      sep.Compact();
      const Layout found = sep.Get();
      bool refused = false;
      Offer(found, &refused);
      // A layout the exact check refuses counts as a failed attempt.
      parted = !refused;
      if (parted) {
        local = found;
        successes_.fetch_add(1);
        failures = 0;
      }
    }
    if (!parted) {
      ++failures;
      const Layout global = Best();
      if (global.length < local.length && (failures % 2 == 0 || worker == 0)) local = global;
    }
  }
}

void Solver::FitLength(int worker) {
  Separator sep(p_, o_.seed * 1000003 + static_cast<std::uint64_t>(worker) * 7919, &clock_);
  const Layout start = Best();
  int failures = 0;
  const Deadline until = Until(o_.seconds);
  while (!until.Passed()) {
    sep.Load(start, o_.fixedLength);
    for (int k = 0; k < failures; ++k) sep.Disturb();
    if (sep.Separate(kPatience * 5, until) && Offer(sep.Get())) {
      fitted_.store(true);
      halt_.store(true);
      return;
    }
    ++failures;
  }
}

void Solver::Repeat(double total) {
  const int k = p_.RepeatCount(kRepeatLeast);
  if (k < 2 || halt_.load()) return;
  const Problem part = p_.Repeat(k);
  SolveOptions o = o_;
  o.seconds = kRepeatShare * (total - Elapsed());
  // The repeat's layouts are of another problem: the whole is checked when offered.
  o.accept = nullptr;
  Solver inner(part, o);
  Layout one;
  const bool found = inner.Run(*stop_, one);
  clock_.Add(static_cast<long>(inner.Elapsed() * SearchClock::kUnitsPerSecond));
  if (!found) return;
  // The repeats end to end, each clear of the one before by the shapes' growth.
  double before = 0.0, after = 0.0;
  for (const Shape& s : p_.Shapes()) {
    before = std::max(before, -s.reach.x0);
    after = std::max(after, s.reach.x1 - s.w);
  }
  const double shift = UsedLength(part, one) - p_.Left() + before + after + 2.0;
  // The pieces of each type, in item order, k-th by k-th.
  std::vector<std::vector<int>> ofType(p_.Types().size());
  for (int i = 0; i < static_cast<int>(p_.Items().size()); ++i) ofType[p_.Items()[i]].push_back(i);
  std::vector<std::size_t> next(p_.Types().size(), 0);
  Layout all;
  all.items.resize(p_.Items().size());
  for (int m = 0; m < k; ++m)
    for (std::size_t j = 0; j < part.Items().size(); ++j) {
      const int t = part.Items()[j];
      Placement pl = one.items[j];
      pl.pos.x += m * shift;
      all.items[ofType[t][next[t]++]] = pl;
    }
  all.length = UsedLength(p_, all);
  Separator check(p_, 0);
  check.Load(all, all.length);
  if (check.OverlappingPairs() == 0 && Offer(all)) repeats_ = k;
}

bool Solver::Run(const std::atomic<bool>& stop, Layout& best) {
  clock_.Restart();
  stop_ = &stop;
  halt_.store(false);
  const double total = o_.seconds;
  std::atomic<bool> done{false};
  // Turns the caller's stop, the end of the time and a found fit into one flag. Time
  // that goes by the work is the workers' own to look at; the wall clock still ends a
  // run that takes far longer than asked.
  std::thread watch([&]() {
    while (!done.load()) {
      const bool late = clock_.ByWork() ? clock_.WallSeconds() >= 3.0 * total + 10.0 : Elapsed() >= total;
      if (stop.load() || late || fitted_.load()) halt_.store(true);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  const double buildTime = o_.mode == Mode::Draft ? 0.3 * total : std::min(2.0, 0.1 * total);
  Construct(buildTime);
  bool ok = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ok = haveBest_;
  }
  if (ok && !halt_.load()) {
    if (o_.mode == Mode::FitTable) {
      if (Best().length > o_.fixedLength) {
        std::vector<std::thread> pool;
        for (int t = 1; t < o_.threads; ++t) pool.emplace_back(&Solver::FitLength, this, t);
        FitLength(0);
        for (std::thread& t : pool) t.join();
      }
    } else {
      if (o_.mode == Mode::Complete) Repeat(total);
      const double from = clock_.WallSeconds();
      std::vector<std::thread> pool;
      for (int t = 1; t < o_.threads; ++t) pool.emplace_back(&Solver::Improve, this, t, total);
      Improve(0, total);
      for (std::thread& t : pool) t.join();
      improveSeconds_ = (clock_.WallSeconds() - from) * o_.threads;
    }
  }
  done.store(true);
  watch.join();
  if (!ok) return false;
  best = Best();
  if (o_.mode == Mode::FitTable) return best.length <= o_.fixedLength;
  return true;
}

}  // namespace tess
