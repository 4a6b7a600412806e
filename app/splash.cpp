/*
 * Paints the start-up picture in code, shows it in a frameless label and takes it down by timer,
 * by input or on request. CSplash::Start reads the command line to decide whether to show
 * anything, then makes a CSplash and a CSplashWnd that point at each other. Either can end first:
 * PostNcDestroy deletes the CSplash, and the CSplash destructor destroys the window. That
 * destructor cuts both pointers before it goes on, so neither object is deleted twice.
 */
#include "app/splash.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include "app/quillomar.h"
#include "platform/qt/widgetwnd.h"
#include "platform/winapp.h"

namespace {

// The picture: a marker table with a few laid-out pieces under the program's name.
QPixmap SplashPicture() {
  QPixmap pm(CSplashWnd::kWidth, CSplashWnd::kHeight);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, CSplashWnd::kHeight);
  sky.setColorAt(0, QColor(24, 52, 92));
  sky.setColorAt(1, QColor(10, 22, 44));
  p.fillRect(pm.rect(), sky);
  // The table with its pieces.
  const QRectF table(18, 120, 313, 92);
  p.fillRect(table, QColor(236, 228, 206));
  p.setPen(QPen(QColor(120, 100, 70), 1));
  p.drawRect(table);
  const QColor colours[] = {QColor(196, 72, 60), QColor(62, 126, 176), QColor(86, 150, 86), QColor(214, 160, 48)};
  for (int i = 0; i < 7; ++i) {
    QPainterPath piece;
    // The left edges run from 28 for piece 0 to 286 for piece 6, which reaches at most 326 and so
    // stays inside the table's right edge at 331. Odd pieces sit 30 lower and are 14 shorter.
    const double x = table.left() + 10 + i * 43.0, y = table.top() + 8 + (i % 2) * 30.0;
    piece.moveTo(x, y);
    piece.lineTo(x + 34, y + 4);
    piece.quadTo(x + 40, y + 26, x + 30, y + 44 - (i % 2) * 14);
    piece.lineTo(x + 4, y + 40 - (i % 2) * 14);
    piece.closeSubpath();
    p.fillPath(piece, colours[i % 4].lighter(130));
    p.setPen(QPen(colours[i % 4].darker(140), 1.2));
    p.drawPath(piece);
  }
  p.setPen(QColor(250, 250, 250));
  QFont title("DejaVu Sans", 22, QFont::Bold);
  p.setFont(title);
  p.drawText(QRectF(0, 30, CSplashWnd::kWidth, 40), Qt::AlignHCenter, "Quillomar 2000");
  QFont sub("DejaVu Sans", 10);
  p.setFont(sub);
  p.setPen(QColor(190, 210, 235));
  p.drawText(QRectF(0, 76, CSplashWnd::kWidth, 20), Qt::AlignHCenter, "Marker making for the cutting room");
  p.drawText(QRectF(0, 94, CSplashWnd::kWidth, 20), Qt::AlignHCenter, "Tavelcor");
  return pm;
}

bool MainWindowExists() {
  CWnd* main = AfxGetMainWnd();
  QWidget* w = CWidgetWnd::WidgetOf(main);
  // A main window that exists but is still hidden does not count, so the splash stays until there
  // is something to see.
  return w && w->isVisible();
}

}  // namespace

// Key and button presses anywhere in the program while the splash is up.
class SplashInput : public QObject {
 public:
  // The label is the filter's parent, so the filter is deleted with it and Qt then stops calling
  // it.
  explicit SplashInput(CSplashWnd* wnd) : QObject(wnd->GetWidget()), wnd_(wnd) {}
  bool eventFilter(QObject*, QEvent* e) override {
    switch (e->type()) {
      case QEvent::KeyPress:
      case QEvent::MouseButtonPress:
        wnd_->CloseLater();
        // The event is swallowed, so the key or click that closes the splash does not also act on
        // the window beneath.
        return true;
      default:
        return false;
    }
  }

 private:
  CSplashWnd* wnd_;
};

// The window

CSplashWnd::CSplashWnd(CSplash* owner) : m_pOwner(owner) {}

CSplashWnd::~CSplashWnd() = default;

BOOL CSplashWnd::Create(UINT /*bitmapId*/, int minimumMs, unsigned flags) {
  if (!qApp) return FALSE;
  const QPixmap picture = SplashPicture();
  if (picture.isNull()) return FALSE;
  m_nMinimumMs = minimumMs;
  m_nFlags = flags;
  auto* label = new QLabel(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  label->setObjectName("splash");
  label->setPixmap(picture);
  label->setFixedSize(kWidth, kHeight);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    label->move(area.center() - QPoint(kWidth / 2, kHeight / 2));
  }
  AttachWidget(label, true);
  label->show();
  label->raise();
  if (m_nFlags & CSplash::CloseOnInput) qApp->installEventFilter(new SplashInput(this));
  // A minimum of -1 sets no timer; the splash then stays until input or Abandon closes it.
  if (m_nMinimumMs != -1) SetTimer(1, static_cast<UINT>(m_nMinimumMs));
  return TRUE;
}

// The first tick comes after the minimum time, later ones every 100 ms. With a minimum of 3000 and
// a main window visible at 3250, the ticks at 3000, 3100 and 3200 wait and the one at 3300 closes.
void CSplashWnd::OnTimer(UINT_PTR id) {
  if (id != 1) return;
  KillTimer(1);
  if (!(m_nFlags & CSplash::CloseAtFirstTick) && !MainWindowExists()) {
    SetTimer(1, 100);
    return;
  }
  CloseLater();
}

void CSplashWnd::CloseLater() {
  // Destroying the window also deletes this object, so it waits until the running handler has
  // returned to the event loop. With the label as context, the call is dropped if the label goes
  // first.
  if (QWidget* w = GetWidget()) QTimer::singleShot(0, w, [this] { DestroyWindow(); });
}

// Deleting the owner deletes this window object too, so nothing may follow it. When the CSplash
// destructor started the destruction, m_pOwner is already null and the delete does nothing.
void CSplashWnd::PostNcDestroy() {
  KillTimer(1);
  if (QWidget* main = CWidgetWnd::WidgetOf(AfxGetMainWnd())) {
    main->raise();
    main->activateWindow();
  }
  // The splash ends with its window.
  delete m_pOwner;
}

// The splash

CSplash* CSplash::Start(UINT bitmapId, int minimumMs, unsigned flags, const std::vector<CString>& args,
                        CSplash** creator) {
  if (!(flags & IgnoreCommandLine)) {
    CFlagCommandLineInfo info;
    info.Parse(args);
    CString value;
    // The name is compared with its case, so "/NOLOGO" does not suppress the splash.
    if (!info.m_bShowSplash || info.GetFlag("nologo", value)) return nullptr;
    if (info.m_bRunAutomated || info.m_bRunEmbedded) return nullptr;
  }
  if (!qApp) return nullptr;
  auto* splash = new CSplash(bitmapId, minimumMs, flags, creator);
  splash->m_pMainWnd = new CSplashWnd(splash);
  if (!splash->m_pMainWnd->Create(bitmapId, minimumMs, flags)) {
    delete splash;
    return nullptr;
  }
  return splash;
}

CSplash::CSplash(UINT bitmapId, int minimumMs, unsigned flags, CSplash** creator)
    : m_nBitmapId(bitmapId), m_nMinimumMs(minimumMs), m_nFlags(flags), m_ppCreator(creator) {}

CSplash::~CSplash() {
  // The slot is cleared only while it still names this splash, so one that holds another pointer
  // is left alone.
  if (m_ppCreator && *m_ppCreator == this) *m_ppCreator = nullptr;
  CSplashWnd* wnd = m_pMainWnd;
  m_pMainWnd = nullptr;
  if (wnd) {
    // Deleting the splash from its window's end must not end it twice.
    wnd->m_pOwner = nullptr;
    if (wnd->GetWidget()) wnd->DestroyWindow();
    delete wnd;
  }
}

// The destructor is private, so other classes end the splash through this call and must not use
// the pointer afterwards.
void CSplash::Abandon() { delete this; }
