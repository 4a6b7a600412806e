// The serial control's timer on the desktop: a Qt timer of the user-interface thread
// runs the control's read tick, so received characters become events on that thread;
// work posted from a transfer thread is queued to that thread; and a wait of the
// control lets the thread's queued events run meanwhile.
#pragma once

#include <QTimer>

#include <functional>

#include "links/timerhost.h"

class QtTimerHost : public ITimerHost {
 public:
  QtTimerHost();
  void Bind(std::function<void()> tick) override { tick_ = std::move(tick); }
  void StartTimer(unsigned periodMs) override;
  void StopTimer() override { timer_.stop(); }
  bool IsTimerRunning() const override { return timer_.isActive(); }
  // Runs the events already queued, the person's input excepted: a click must not
  // start another command in the middle of a wait for the controller.
  void DispatchOne() override;
  // Queued to the timer's thread; dropped when the host goes first.
  void Post(std::function<void()> task) override;

 private:
  QTimer timer_;
  std::function<void()> tick_;
};

// Controls made without a host of their own get a QtTimerHost.
void InstallQtTimerHost();
