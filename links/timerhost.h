// What the serial control needs of the thread that created it: a periodic timer whose
// ticks run on that thread (the control's 100 ms read), a way to hand that thread work
// from another one (a file transfer's requests), and a way to let one pending message
// of that thread run while the control waits for the controller. The desktop program
// gives a Qt one; tests drive a manual one.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class ITimerHost {
 public:
  virtual ~ITimerHost() = default;
  // The tick to run; bound once, before the timer first starts.
  virtual void Bind(std::function<void()> tick) = 0;
  // Starts (or restarts) the periodic tick every periodMs milliseconds.
  virtual void StartTimer(unsigned periodMs) = 0;
  virtual void StopTimer() = 0;
  virtual bool IsTimerRunning() const = 0;
  // Runs at most one pending message of the thread's queue.
  virtual void DispatchOne() {}
  // Runs task on the host's thread soon; callable from any thread. A host that is
  // destroyed first drops what it still holds.
  virtual void Post(std::function<void()> task) = 0;
};

// Ticks only when asked: Fire runs the tick once if the timer runs, RunFor runs the
// ticks at their period on the calling thread, like a small event loop.
class ManualTimerHost : public ITimerHost {
 public:
  void Bind(std::function<void()> tick) override { tick_ = std::move(tick); }
  void StartTimer(unsigned periodMs) override {
    period_ = periodMs;
    running_ = true;
  }
  void StopTimer() override { running_ = false; }
  bool IsTimerRunning() const override { return running_; }
  // Runs onDispatch, then one posted task.
  void DispatchOne() override;
  void Post(std::function<void()> task) override;

  // One tick, when the timer runs; false when it does not.
  bool Fire();
  // Ticks every period and runs posted tasks as they come, until done() holds or ms
  // have passed; the last done().
  bool RunFor(unsigned ms, const std::function<bool()>& done = {});
  // Runs the tasks posted so far; their count.
  int RunPosted();

  unsigned Period() const { return period_; }
  int Dispatched() const { return dispatched_; }
  // Runs in place of a pending message (tests use it to act while the control waits).
  std::function<void()> onDispatch;

 private:
  std::function<void()> tick_;
  unsigned period_ = 0;
  bool running_ = false;
  int dispatched_ = 0;
  std::mutex postMutex_;
  std::condition_variable posted_;
  std::deque<std::function<void()>> tasks_;
};

// How a control makes its timer host when its creator gave none: the desktop program
// installs its maker at start-up. Without one, a control cannot open (it has no window).
using TimerHostMaker = std::function<std::unique_ptr<ITimerHost>()>;
void SetTimerHostMaker(TimerHostMaker maker);
std::unique_ptr<ITimerHost> MakeTimerHost();

// How the control shows a message box (the packet refusal, the about box). Without one
// the text goes to the standard error stream.
using MessageBoxHook = std::function<void(const char* text)>;
void SetComXMessageBox(MessageBoxHook hook);
void ShowComXMessage(const char* text);
