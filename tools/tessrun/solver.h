// The nesting itself: bottom-left fills in several orders give the first layout; then
// every thread shrinks the strip a little below the best length known and lets the
// separator remove the overlaps this causes, keeping each layout that succeeds, until
// the time is up. The shrink steps get smaller as the time runs out; an attempt after
// a failed one keeps the pair weights the failed one learnt.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>

#include "tools/tessrun/layout.h"
#include "tools/tessrun/searchclock.h"

namespace tess {

enum class Mode { Draft, Complete, FitTable };

struct SolveOptions {
  Mode mode = Mode::Complete;
  double seconds = 60.0;    // the whole run, construction included
  double fixedLength = 0.0; // Fit Table: the strip length to fit in, scaled units
  int threads = 1;
  std::uint64_t seed = 1;
  // The time goes by the work done rather than the clock: with one thread the same
  // seed then gives the same layout every time.
  bool repeatable = false;
  // When set, a layout is kept only if it passes (the exact check of a snug problem).
  std::function<bool(const Layout&)> accept;
};

class Solver {
 public:
  Solver(const Problem& p, const SolveOptions& o) : p_(p), o_(o), clock_(o.repeatable) {}

  // False when stopped before any layout, when accept refused every layout built, or
  // (Fit Table) when none fits the length.
  bool Run(const std::atomic<bool>& stop, Layout& best);
  // Layouts accept refused, and whether any was kept at all.
  long Refused() const { return refused_.load(); }
  bool AnyLayout() {
    std::lock_guard<std::mutex> lock(mutex_);
    return haveBest_;
  }

  // The best length found so far (scaled; 0 before the first layout), for progress.
  double BestLength() const { return bestLength_.load(); }
  // Number of shrink attempts and how many succeeded, for the log.
  long Attempts() const { return attempts_.load(); }
  long Successes() const { return successes_.load(); }
  // How many times one repeat of the marker was laid to start from (1: none was).
  int Repeats() const { return repeats_; }
  // The mean time of one attempt, in seconds of one thread.
  double AttemptSeconds() const { return attempts_.load() > 0 ? improveSeconds_ / attempts_.load() : 0.0; }

 private:
  double Elapsed() const { return clock_.Seconds(); }
  Deadline Until(double seconds) const { return Deadline{&halt_, &clock_, seconds}; }
  void Construct(double seconds);
  void Improve(int worker, double seconds);
  void FitLength(int worker);
  void Repeat(double total);
  // Keeps the layout if it is the shortest yet and accept passes it; refused tells
  // that accept did not.
  bool Offer(const Layout& l, bool* refused = nullptr);
  Layout Best();

  const Problem& p_;
  SolveOptions o_;
  std::mutex mutex_;
  Layout best_;
  bool haveBest_ = false;
  std::atomic<double> bestLength_{0.0};
  std::atomic<long> attempts_{0};
  std::atomic<long> successes_{0};
  std::atomic<long> refused_{0};
  std::atomic<bool> fitted_{false};
  std::atomic<bool> halt_{false};  // the caller's stop, the time, or a fit found
  double improveSeconds_ = 0.0;    // spent shrinking, summed over the threads
  int repeats_ = 1;
  SearchClock clock_;
  const std::atomic<bool>* stop_ = nullptr;
};

}  // namespace tess
