/*
 * Lets Qt's event loop drive the control: ticks and posted tasks both run as events of the timer's
 * thread.
 */
#include "links/qt/qttimerhost.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>

QtTimerHost::QtTimerHost() {
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    if (tick_) tick_();
  });
}

void QtTimerHost::StartTimer(unsigned periodMs) { timer_.start(static_cast<int>(periodMs)); }

// The 1 is a limit in milliseconds, not a count of events.
void QtTimerHost::DispatchOne() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 1); }

void QtTimerHost::Post(std::function<void()> task) {
  QMetaObject::invokeMethod(&timer_, std::move(task), Qt::QueuedConnection);
}

void InstallQtTimerHost() {
  SetTimerHostMaker([] { return std::make_unique<QtTimerHost>(); });
}
