/*
 * Routes the program's posted messages, timers, cursors and services onto Qt for as long as one
 * CQtPlatform lives. The constructor hands out pointers to objects held in State and keeps what
 * most setters return, and the destructor puts those values back before State is destroyed. A
 * posted message wakes Pump through a Qt event, and Pump then drains the platform's queue on the
 * event loop. A timer runs as a QTimer that calls back with its window and id. The cursor
 * functions find a widget first and do nothing when there is none.
 */
#include "platform/qt/qtplatform.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QFont>
#include <QPointer>
#include <QTimer>

#include <map>

#include "entities/efont.h"
#include "model/task.h"
#include "platform/qt/dlgctrls.h"
#include "platform/qt/frame.h"
#include "platform/qt/pictures.h"
#include "platform/qt/services.h"
#include "platform/qt/viewwnd.h"
#include "platform/hooks.h"
#include "platform/qt/qttablet.h"
#include "platform/tablet.h"
#include "platform/settings.h"
#include "platform/vkeys.h"
#include "platform/winapp.h"
#include "platform/winmsg.h"

namespace {

// Wakes the event loop for posted messages.
class Pump : public QObject {
 public:
  static constexpr QEvent::Type kWake = static_cast<QEvent::Type>(QEvent::User + 0x51);
  bool event(QEvent* e) override {
    if (e->type() != kWake) return QObject::event(e);
    platform::DispatchPostedMessages();
    return true;
  }
};

// Keeps one QTimer for each pair of window and id, so two windows may use the same id without
// disturbing each other.
class QtTimers : public platform::TimerDriver {
 public:
  ~QtTimers() override {
    for (auto& [key, timer] : timers_) delete timer;
  }
  void Start(HWND wnd, UINT_PTR id, UINT ms) override {
    // A new key gives a null slot, filled through the reference. A known key keeps its timer and
    // its single connection, so starting it again only sets a new interval and restarts the count.
    QTimer*& t = timers_[{wnd, id}];
    if (!t) {
      t = new QTimer;
      QObject::connect(t, &QTimer::timeout, t, [wnd, id] { platform::FireTimer(wnd, id); });
    }
    // Intervals under 10 ms are raised to 10: a request for 0 would otherwise fire on every pass
    // of the event loop.
    t->start(static_cast<int>(std::max<UINT>(ms, 10)));
  }
  void Stop(HWND wnd, UINT_PTR id) override {
    auto it = timers_.find({wnd, id});
    if (it == timers_.end()) return;
    it->second->stop();
    // Stop may be called from inside this timer's own timeout, where a plain delete would destroy
    // the sender while its signal is still being delivered.
    it->second->deleteLater();
    timers_.erase(it);
  }

 private:
  std::map<std::pair<HWND, UINT_PTR>, QTimer*> timers_;
};

// The window a task's cursor goes to: the one holding the mouse, else the active view.
QWidget* CursorTarget() {
  if (QWidget* w = CWidgetWnd::WidgetOf(CWnd::GetCapture())) return w;
  if (auto* main = dynamic_cast<CFrameWnd*>(AfxGetMainWnd()))
    if (CFrameWnd* f = main->GetActiveFrame())
      if (CView* v = f->GetActiveView()) return CWidgetWnd::WidgetOf(v->GetViewWnd());
  return nullptr;
}

// Waiting uses Qt's application-wide stack of override cursors, which hides the widgets' own; the
// other cursors are set on one widget. Each CURSOR_WAIT pushes an entry that a CURSOR_END_WAIT
// must pop, and an end without an entry is ignored.
void TaskCursor(int cursor) {
  if (cursor == CTask::CURSOR_WAIT) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else if (cursor == CTask::CURSOR_END_WAIT) {
    if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  } else if (QWidget* w = CursorTarget()) {
    if (cursor == CTask::CURSOR_SIZENS) w->setCursor(Qt::SizeVerCursor);
    else if (cursor == CTask::CURSOR_SIZEWE) w->setCursor(Qt::SizeHorCursor);
    else w->setCursor(qt::LoadCursor(static_cast<UINT>(cursor)));
  }
}

void MoveTaskCursor(int dx, int dy) { QCursor::setPos(QCursor::pos() + QPoint(dx, dy)); }

void ArrowCursor() {
  if (QWidget* w = CursorTarget()) w->setCursor(Qt::ArrowCursor);
}

void ViewCursor(CView* view, UINT id) {
  if (QWidget* w = view ? CWidgetWnd::WidgetOf(view->GetViewWnd()) : nullptr) w->setCursor(qt::LoadCursor(id));
}

}  // namespace

// The services live here by value, so the pointers given to the platform hold until the
// destructor's body has withdrawn them; only then do the members go.
struct CQtPlatform::State {
  Pump pump;
  QtTimers timers;
  platform::TimerDriver* oldTimers = nullptr;
  qt::QtClipboard clipboard;
  qt::QtMessageBoxes boxes;
  qt::QtFileDialogs files;
  platform::MessageBoxService* oldBoxes = nullptr;
  platform::FileDialogService* oldFiles = nullptr;
  CDocFrameFactory* oldFrames = nullptr;
  std::shared_ptr<ISettings> settings;
  QMetaObject::Connection focus;
  CTask::CursorFn oldTaskCursor = nullptr;
  CTask::CursorMoveFn oldCursorMove = nullptr;
  CTaskManager::ArrowCursorFn oldArrow = nullptr;
  EFont::CursorFn oldFontCursor = nullptr;
  std::unique_ptr<platform::ScopedHooks> keys;
  // Remembered for the destructor, which may put back the message box and file dialog services
  // only if the constructor replaced them. Otherwise their null old pointers would be installed.
  bool interactive = true;
  qt::QtTablet tablet;
  platform::TabletService* oldTablet = nullptr;
};

CQtPlatform::CQtPlatform() : CQtPlatform(Options{}) {}

CQtPlatform::CQtPlatform(Options options) : state_(std::make_unique<State>()) {
  State& s = *state_;
  platform::SetUIThread();
  Pump* pump = &s.pump;
  // The event loop takes ownership of the event. Posting it rather than dispatching here lets the
  // caller finish first, and the messages run on the thread Pump belongs to.
  platform::SetPostWakeFn([pump] { QCoreApplication::postEvent(pump, new QEvent(Pump::kWake)); });
  s.oldTimers = platform::SetTimerDriver(&s.timers);
  platform::SetClipboard(&s.clipboard);
  s.interactive = options.interactive;
  if (options.interactive) {
    s.oldBoxes = platform::SetMessageBoxService(&s.boxes);
    s.oldFiles = platform::SetFileDialogService(&s.files);
  }
  s.oldFrames = SetDocFrameFactory(&qt::DocFrames());
  s.oldTablet = platform::SetTablet(&s.tablet);
  if (options.memorySettings) s.settings = std::make_shared<MemorySettings>();
  else s.settings = std::make_shared<qt::QtSettings>();
  SetProfile(s.settings);
  CWnd::SetFocusFn([] { return CWidgetWnd::FromWidget(QApplication::focusWidget(), true); });
  s.focus = QObject::connect(qApp, &QApplication::focusChanged, [](QWidget* old, QWidget*) { qt::NoteFocusChange(old); });
  s.oldTaskCursor = CTask::SetCursorFn(TaskCursor);
  s.oldCursorMove = CTask::SetCursorMoveFn(MoveTaskCursor);
  s.oldArrow = CTaskManager::SetArrowCursorFn(ArrowCursor);
  // Starts from the hooks in force, so that just the two key tests change and the others stay as
  // they were.
  platform::Hooks hooks = platform::CurrentHooks();
  hooks.ctrlDown = [] { return GetKeyState(VK_CONTROL) < 0; };
  hooks.shiftDown = [] { return GetKeyState(VK_SHIFT) < 0; };
  s.keys = std::make_unique<platform::ScopedHooks>(std::move(hooks));
  s.oldFontCursor = EFont::ShowCursor;
  EFont::ShowCursor = ViewCursor;
  // The faces the resources name, by free faces of the system.
  QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
  // The order of each list is the order of preference when the named face is missing.
  QFont::insertSubstitutions(QStringLiteral("Arial"), {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
  QFont::insertSubstitutions(QStringLiteral("Times New Roman"), {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")});
  QFont::insertSubstitutions(QStringLiteral("Courier New"), {QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")});
}

CQtPlatform::~CQtPlatform() {
  State& s = *state_;
  EFont::ShowCursor = s.oldFontCursor;
  s.keys.reset();
  CTaskManager::SetArrowCursorFn(s.oldArrow);
  CTask::SetCursorMoveFn(s.oldCursorMove);
  CTask::SetCursorFn(s.oldTaskCursor);
  // The connection has no receiver object to end it, so it must be cut by hand.
  QObject::disconnect(s.focus);
  CWnd::SetFocusFn(nullptr);
  SetProfile(nullptr);
  SetDocFrameFactory(s.oldFrames);
  platform::SetTablet(s.oldTablet);
  if (s.interactive) {
    platform::SetFileDialogService(s.oldFiles);
    platform::SetMessageBoxService(s.oldBoxes);
  }
  platform::SetClipboard(nullptr);
  platform::SetTimerDriver(s.oldTimers);
  // The wake function holds a raw pointer to the pump and has to go before State does. The last
  // messages are therefore dispatched directly below.
  platform::SetPostWakeFn(nullptr);
  // Messages still queued are delivered to the windows still there.
  platform::DispatchPostedMessages();
}

ISettings& CQtPlatform::Settings() const { return *state_->settings; }
