/*
 * Fills the plot library's hooks with desktop implementations: a static object runs the
 * installation during loading, and plot messages go through one function that picks the thread for
 * the box.
 */
#include "plot/qt/plotwindows.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <string>

#include "links/timerhost.h"
#include "platform/msgbox.h"
#include "platform/winmsg.h"
#include "plot/communicator.h"
#include "plot/eplotter.h"
#include "plot/plotter.h"
#include "plot/qt/plotterstatusdlg.h"
#include "links/qt/qttimerhost.h"
#include "plot/qt/setupsheet.h"

namespace {

// A box asked for by the worker thread is shown by the user-interface thread.
void ShowOnUiThread(std::string text, UINT type) {
  // Without an application object there is no event loop to queue to, so the box is shown right
  // here.
  if (platform::OnUIThread() || !QCoreApplication::instance()) {
    AfxMessageBox(text.c_str(), type);
    return;
  }
  // The caller does not wait for the box, so the text is captured by value to outlive this
  // function.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [text, type] { AfxMessageBox(text.c_str(), type); }, Qt::QueuedConnection);
}

void PlotMessage(const char* text, unsigned icon) { ShowOnUiThread(text ? text : "", MB_OK | icon); }

struct Installer {
  Installer() { InstallPlotWindows(); }
};

const Installer installer;

}  // namespace

void InstallPlotWindows() {
  EPlotter::MakeStatusWindow = [](CWnd* parent, EPlotter& facade) -> PlotStatusWindow* {
    return new PlotterStatusDlg(parent, &facade);
  };
  EPlotter::RunSetupSheet = &RunPlotterSetupSheet;
  InstallQtTimerHost();
  InstallSerialOutput();
  Plotter::ShowMessage = &PlotMessage;
  SetComXMessageBox([](const char* text) { ShowOnUiThread(text ? text : "", MB_OK); });
}
