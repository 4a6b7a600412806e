// What the desktop tests share: one QApplication (offscreen) with the platform in
// force, settings in memory and no person to answer, and keys and focus changes sent
// to a widget as the event loop would deliver them.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/qt/qtplatform.h"

namespace qttest {

class Environment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    app_ = std::make_unique<QApplication>(argc_, argv_);
    platform_ = std::make_unique<CQtPlatform>(CQtPlatform::Options{true, false});
  }
  void TearDown() override {
    platform_.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    app_.reset();
  }

 private:
  int argc_ = 1;
  char name_[16] = "qt_tests";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> app_;
  std::unique_ptr<CQtPlatform> platform_;
};

// Registered once per test program by including this header.
inline const ::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new Environment);

// Where a test writes a picture of a window (QM_SHOT_DIR, when set), for a person to look at.
inline void Picture(QWidget* w, const QString& name) {
  const QByteArray dir = qgetenv("QM_SHOT_DIR");
  if (!dir.isEmpty() && w) w->grab().save(QString::fromUtf8(dir) + "/" + name + ".png");
}

inline void Key(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = QString()) {
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QCoreApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods, text);
  QCoreApplication::sendEvent(w, &release);
}

// Each character typed as its key.
inline void Type(QWidget* w, const std::string& text, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  for (char c : text) {
    int key = c;
    if (c >= 'a' && c <= 'z') key = Qt::Key_A + (c - 'a');
    else if (c >= 'A' && c <= 'Z') key = Qt::Key_A + (c - 'A');
    else if (c == '-') key = Qt::Key_Minus;
    else if (c == '+') key = Qt::Key_Plus;
    else if (c == '.') key = Qt::Key_Period;
    else if (c == ',') key = Qt::Key_Comma;
    else if (c == ' ') key = Qt::Key_Space;
    Key(w, key, mods, QString(QChar(c)));
  }
}

inline void FocusIn(QWidget* w) {
  QFocusEvent e(QEvent::FocusIn, Qt::TabFocusReason);
  QCoreApplication::sendEvent(w, &e);
}

inline void FocusOut(QWidget* w) {
  QFocusEvent e(QEvent::FocusOut, Qt::TabFocusReason);
  QCoreApplication::sendEvent(w, &e);
}

// Runs the event loop until nothing is left to do.
inline void Settle() {
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// Runs the event loop until done() holds or ms milliseconds have passed, for work that
// ends on another thread; false on the time-out.
inline bool RunUntil(const std::function<bool()>& done, int ms = 5000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace qttest
