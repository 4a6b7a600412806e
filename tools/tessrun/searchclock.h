// The search's time: the wall clock, or in a repeatable run (one thread, a given seed)
// the work done, so that the same seed takes the same steps and stops at the same step
// whatever else the machine is doing.
#pragma once

#include <atomic>
#include <chrono>

namespace tess {

class SearchClock {
 public:
  // Work units of about a second of one core.
  static constexpr double kUnitsPerSecond = 2.5e6;

  explicit SearchClock(bool byWork = false) : byWork_(byWork) {}
  void Restart() {
    start_ = std::chrono::steady_clock::now();
    work_.store(0);
  }
  bool ByWork() const { return byWork_; }
  // Seconds since the start, by the wall clock or by the work.
  double Seconds() const {
    return byWork_ ? static_cast<double>(work_.load(std::memory_order_relaxed)) / kUnitsPerSecond : WallSeconds();
  }
  double WallSeconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }
  void Add(long units) {
    if (byWork_) work_.fetch_add(units, std::memory_order_relaxed);
  }

 private:
  bool byWork_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::atomic<long> work_{0};
};

// Whether a step of the search must end: the flag others set (the caller's stop, the
// time by the wall clock, a fit found), or in a repeatable run the time by the work,
// which only the searching thread itself may look at.
struct Deadline {
  const std::atomic<bool>* halt = nullptr;
  const SearchClock* clock = nullptr;
  double seconds = 0.0;
  bool Passed() const {
    return (halt && halt->load(std::memory_order_relaxed)) ||
           (clock && clock->ByWork() && clock->Seconds() >= seconds);
  }
};

}  // namespace tess
