/*
 * Runs the timer host on a precise Qt timer whose timeouts call the stored tick.
 */
#include "plot/qt/qttimerhost.h"

#include <QCoreApplication>
#include <QEventLoop>

QtTimerHost::QtTimerHost() {
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    if (tick_) tick_();
  });
}

void QtTimerHost::StartTimer(unsigned periodMs) { timer_.start(static_cast<int>(periodMs)); }

// User input stays queued, so a waiting caller is not re-entered by clicks.
void QtTimerHost::DispatchOne() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 1); }

void InstallQtTimerHost() {
  SetTimerHostMaker([] { return std::make_unique<QtTimerHost>(); });
}
