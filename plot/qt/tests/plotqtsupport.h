// What the tests of the job's window share: the platform offscreen, the plot library's
// desktop side installed, a fresh profile, and an event loop run until a condition
// holds or a time limit passes.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "platform/qt/tests/qttestsupport.h"
#include "platform/settings.h"
#include "platform/winmsg.h"
#include "plot/qt/plotwindows.h"

namespace plotqt {

// Runs the user-interface thread's events until done() holds; false after ms.
inline bool RunUntil(const std::function<bool()>& done, int ms = 5000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    platform::DispatchPostedMessages();
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

class PlotWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallPlotWindows();
    profile = std::make_shared<MemorySettings>();
    SetProfile(profile);
  }
  void TearDown() override {
    qttest::Settle();
    SetProfile(std::make_shared<MemorySettings>());
  }
  std::shared_ptr<MemorySettings> profile;
};

}  // namespace plotqt
