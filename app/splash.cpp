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
  QPixmap pm(CSplash::kWidth, CSplash::kHeight);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, CSplash::kHeight);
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
  p.drawText(QRectF(0, 30, CSplash::kWidth, 40), Qt::AlignHCenter, "Quillomar 2000");
  QFont sub("DejaVu Sans", 10);
  p.setFont(sub);
  p.setPen(QColor(190, 210, 235));
  p.drawText(QRectF(0, 76, CSplash::kWidth, 20), Qt::AlignHCenter, "Marker making for the cutting room");
  p.drawText(QRectF(0, 94, CSplash::kWidth, 20), Qt::AlignHCenter, "Tavelcor");
  return pm;
}

bool MainWindowExists() {
  CWnd* main = AfxGetMainWnd();
  QWidget* w = CWidgetWnd::WidgetOf(main);
  return w && w->isVisible();
}

}  // namespace

// Key and button presses anywhere in the program while the splash is up.
class SplashInput : public QObject {
 public:
  explicit SplashInput(CSplash* splash) : QObject(splash->window_), splash_(splash) {}
  bool eventFilter(QObject*, QEvent* e) override {
    switch (e->type()) {
      case QEvent::KeyPress:
      case QEvent::MouseButtonPress:
        QTimer::singleShot(0, splash_->window_, [s = splash_] { s->Close(); });
        return true;
      default:
        return false;
    }
  }

 private:
  CSplash* splash_;
};

CSplash* CSplash::Start(UINT /*bitmapId*/, int minimumMs, unsigned flags, const std::vector<CString>& args,
                        CSplash** creator) {
  if (!(flags & IgnoreCommandLine)) {
    CFlagCommandLineInfo info;
    info.Parse(args);
    CString value;
    if (!info.m_bShowSplash || info.GetFlag("nologo", value)) return nullptr;
    if (info.m_bRunAutomated || info.m_bRunEmbedded) return nullptr;
  }
  if (!qApp) return nullptr;
  return new CSplash(minimumMs, flags, creator);
}

CSplash::CSplash(int minimumMs, unsigned flags, CSplash** creator) : flags_(flags), creator_(creator) {
  auto* label = new QLabel(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  label->setObjectName("splash");
  label->setPixmap(SplashPicture());
  label->setFixedSize(kWidth, kHeight);
  window_ = label;
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    label->move(area.center() - QPoint(kWidth / 2, kHeight / 2));
  }
  label->show();
  label->raise();
  if (flags_ & CloseOnInput) qApp->installEventFilter(new SplashInput(this));
  if (minimumMs != -1) {
    timer_ = new QTimer(label);
    timer_->setSingleShot(true);
    QObject::connect(timer_, &QTimer::timeout, label, [this] { OnTimer(); });
    timer_->start(minimumMs);
  }
}

CSplash::~CSplash() {
  if (creator_ && *creator_ == this) *creator_ = nullptr;
  delete window_;
}

void CSplash::OnTimer() {
  if (!(flags_ & CloseAtFirstTick) && !MainWindowExists()) {
    timer_->start(100);
    return;
  }
  // Not from inside the timer's own signal: the timer goes with the window.
  QTimer::singleShot(0, window_, [this] { Close(); });
}

void CSplash::Close() {
  if (QWidget* main = CWidgetWnd::WidgetOf(AfxGetMainWnd())) {
    main->raise();
    main->activateWindow();
  }
  delete this;
}

void CSplash::Abandon() { delete this; }
