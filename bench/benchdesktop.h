// The desktop a benchmark of a window runs on: one application on the offscreen
// platform, made at the first call and kept until the process ends.
#pragma once

#include <QApplication>
#include <QByteArray>

#include "platform/qt/qtplatform.h"

namespace benchdesktop {

struct Desktop {
  int argc = 1;
  char name[8] = "bench";
  char* argv[2] = {name, nullptr};
  QApplication app{argc, argv};
  CQtPlatform platform{CQtPlatform::Options{true, false}};
};

inline Desktop& TheDesktop() {
  static Desktop* d = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new Desktop;
  }();
  return *d;
}

}  // namespace benchdesktop
