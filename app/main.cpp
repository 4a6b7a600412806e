// quillomar [-nologo] [file] [--command ID]... [--screenshot FILE.png]
// --screenshot shows the program as it starts, writes a picture of its windows once
// they are up, and quits (tools/screenshot.sh runs it under a virtual display).
// --command runs a menu command once the program is up, so that the picture shows the
// dialog it opens; several run one after the other, as a person would choose them.
#include <QApplication>
#include <QDialog>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/appids.h"
#include "app/neighbours.h"
#include "app/quillomar.h"
#include "platform/qt/pictures.h"
#include "platform/qt/qtplatform.h"
#include "platform/qt/widgetwnd.h"
#include "platform/winmsg.h"

namespace {

// The main window with the program's other visible top-level windows (the file tree)
// drawn where they stand over it.
QPixmap Picture(QWidget* main) {
  QPixmap picture = main->grab();
  const QPoint origin = main->geometry().topLeft();
  QPainter p(&picture);
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w == main || !w->isVisible() || w->objectName() == "splash") continue;
    p.drawPixmap(w->geometry().topLeft() - origin, w->grab());
  }
  return picture;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication qapp(argc, argv);
  QApplication::setApplicationName("Quillomar 2000");
  QApplication::setOrganizationName("Tavelcor");

  std::vector<CString> args;
  const char* screenshot = nullptr;
  std::vector<UINT> commands;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
      screenshot = argv[++i];
      continue;
    }
    if (std::strcmp(argv[i], "--command") == 0 && i + 1 < argc) {
      commands.push_back(static_cast<UINT>(std::strtoul(argv[++i], nullptr, 0)));
      continue;
    }
    args.emplace_back(argv[i]);
  }

  CQtPlatform platform;
  // The program ends when its main window goes (File Exit, the window's close box).
  platform::SetQuitFn([&qapp](int code) {
    QMetaObject::invokeMethod(&qapp, [code] { QApplication::exit(code); }, Qt::QueuedConnection);
  });
  QApplication::setWindowIcon(qt::LoadIcon(IDR_MAINFRAME));
  CQuillomarApp app;
  JoinNeighbours();
  app.SetCommandLine(args);
  if (!app.InitInstance()) {
    LeaveNeighbours();
    return 1;
  }

  int status = 0;
  for (std::size_t i = 0; i < commands.size(); ++i)
    QTimer::singleShot(800 + static_cast<int>(i) * 400, &qapp, [&app, command = commands[i]] {
      if (app.m_pMainWnd) app.m_pMainWnd->SendMessage(WM_COMMAND, command, 0);
    });
  if (screenshot) {
    QTimer::singleShot(2500, &qapp, [&] {
      QWidget* main = CWidgetWnd::WidgetOf(app.m_pMainWnd);
      if (!main || !Picture(main).save(QString::fromLocal8Bit(screenshot), "PNG")) {
        std::fprintf(stderr, "quillomar: cannot write %s\n", screenshot);
        status = 1;
      }
      // A dialog the command opened runs its own loop inside the command: end it
      // first, so that the command returns before the main window closes.
      if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
      QTimer::singleShot(0, &qapp, [&] {
        if (app.m_pMainWnd) app.m_pMainWnd->SendMessage(WM_CLOSE, 0, 0);
        QApplication::quit();
      });
    });
  }
  const int rc = QApplication::exec();
  platform::SetQuitFn(nullptr);
  LeaveNeighbours();
  return status ? status : rc;
}
