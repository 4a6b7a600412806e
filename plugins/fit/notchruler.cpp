#include "plugins/fit/notchruler.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "entities/dynentity.h"
#include "entities/entity.h"
#include "entities/notch.h"
#include "geometry/tfm2d.h"
#include "model/epattern.h"
#include "platform/cformat.h"
#include "platform/qt/widgetwnd.h"
#include "platform/vkeys.h"
#include "plugins/fit/fitids.h"
#include "plugins/fit/fitview.h"
#include "plugins/fit/tenotchmove.h"

namespace {

// The ruler's window: it paints the ruler and hands the mouse to it.
class RulerWidget : public QWidget {
 public:
  RulerWidget(CNotchRulerDlg& ruler, QWidget* parent) : QWidget(parent), ruler_(ruler) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(false);
  }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  CPoint At(QMouseEvent* e) const { return CPoint(e->pos().x(), e->pos().y()); }
  CNotchRulerDlg& ruler_;
  bool moving_ = false;
  QPoint grab_;
};

void RulerWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const int w = width();
  const bool active = ruler_.GetView() && ruler_.GetView()->m_pActiveRuler == &ruler_;
  p.fillRect(rect(), palette().window());
  p.setPen(QPen(active ? palette().highlight().color() : palette().mid().color(), 2));
  p.drawRect(1, 1, w - 2, height() - 2);
  p.setPen(palette().windowText().color());
  const std::string text = cformat::Format("%.3f%s", ruler_.Length(), ruler_.IsReversed() ? " (reversed)" : "");
  p.drawText(QRect(6, 2, w - CNotchRulerDlg::CLOSE_BOX - 10, CNotchRulerDlg::STRIP_TOP - 4),
             Qt::AlignVCenter | (ruler_.IsReversed() ? Qt::AlignRight : Qt::AlignLeft), QString::fromStdString(text));
  const QRect close(w - CNotchRulerDlg::CLOSE_BOX - 4, 5, CNotchRulerDlg::CLOSE_BOX, CNotchRulerDlg::CLOSE_BOX);
  p.drawRect(close);
  p.drawLine(close.topLeft() + QPoint(3, 3), close.bottomRight() - QPoint(3, 3));
  p.drawLine(close.topRight() + QPoint(-3, 3), close.bottomLeft() + QPoint(3, -3));
  const int top = CNotchRulerDlg::STRIP_TOP, bottom = height() - 3;
  p.fillRect(QRect(3, top, w - 6, bottom - top), palette().base());
  p.setPen(palette().dark().color());
  const int mid = (top + bottom) / 2;
  for (int x : ruler_.SnapPositions()) p.drawLine(x, ruler_.IsReversed() ? bottom : top, x, mid);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(200, 30, 30));
  for (int x : ruler_.NotchPixels()) {
    const int edge = ruler_.IsReversed() ? top : bottom;
    const int tip = ruler_.IsReversed() ? top + 8 : bottom - 8;
    const QPoint tri[3] = {QPoint(x - 4, edge), QPoint(x + 4, edge), QPoint(x, tip)};
    p.drawPolygon(tri, 3);
  }
}

void RulerWidget::mousePressEvent(QMouseEvent* e) {
  if (ruler_.GetView()) ruler_.GetView()->m_pActiveRuler = &ruler_;
  ruler_.Raise();
  if (e->button() != Qt::LeftButton) return;
  const CPoint at = At(e);
  if (at.y < CNotchRulerDlg::STRIP_TOP) {
    if (at.x >= width() - CNotchRulerDlg::CLOSE_BOX - 4) {
      ruler_.Close();  // deletes the ruler and this widget
      return;
    }
    moving_ = true;
    grab_ = e->pos();
    return;
  }
  ruler_.Press(at);
}

void RulerWidget::mouseMoveEvent(QMouseEvent* e) {
  if (moving_) {
    const QPoint to = pos() + e->pos() - grab_;
    ruler_.MoveTo(CPoint(to.x(), to.y()));
    return;
  }
  if (!(e->buttons() & Qt::RightButton)) ruler_.Drag(At(e));
}

void RulerWidget::mouseReleaseEvent(QMouseEvent* e) {
  if (moving_) {
    moving_ = false;
    ruler_.Dropped();
    return;
  }
  if (e->button() == Qt::RightButton) ruler_.RightRelease(At(e));
  else ruler_.Release(At(e));
}

QWidget* ViewWidget(FitView* view) {
  auto* wnd = view ? dynamic_cast<CWidgetWnd*>(view->GetViewWnd()) : nullptr;
  return wnd ? wnd->GetWidget() : nullptr;
}

}  // namespace

CNotchRulerDlg::CNotchRulerDlg(EPattern* pattern, entity* element, CPoint at, FitView* view)
    : m_pPattern(pattern), m_pElement(element), m_pView(view) {
  if (QWidget* parent = ViewWidget(view)) {
    m_pWidget = new RulerWidget(*this, parent);
    m_pWidget->move(at.x, at.y);
    m_pWidget->show();
  }
  Layout();
}

CNotchRulerDlg::~CNotchRulerDlg() {
  Unpair();
  if (m_pView) {
    auto& list = m_pView->m_Rulers;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    if (m_pView->m_pActiveRuler == this) m_pView->m_pActiveRuler = nullptr;
  }
  delete m_pWidget;
}

void CNotchRulerDlg::SetElement(entity* e) {
  m_pElement = e;
  m_pHeld = nullptr;
  Layout();
}

double CNotchRulerDlg::Length() const { return m_pElement ? m_pElement->GetLength() : 0.0; }

int CNotchRulerDlg::Width() const {
  const tfm2d* tfm = m_pView ? m_pView->m_pTfm : nullptr;
  if (!tfm) return static_cast<int>(Length() * 100.0);
  const CPoint a = tfm->P2P(point2d(0.0, 0.0));
  const CPoint b = tfm->P2P(point2d(Length(), 0.0));
  return std::abs(b.x - a.x);
}

void CNotchRulerDlg::Layout() {
  if (!m_pWidget) return;
  m_pWidget->resize(std::max(Width(), 3 * CLOSE_BOX), HEIGHT);
  m_pWidget->update();
}

void CNotchRulerDlg::Repaint() {
  if (m_pWidget) m_pWidget->update();
}

int CNotchRulerDlg::DistanceToPixel(double d) const {
  const double len = Length();
  if (len <= 0.0) return 0;
  if (m_bReversed) d = len - d;
  return static_cast<int>(d * Width() / len);
}

double CNotchRulerDlg::PixelToDistance(int x) const {
  const int w = Width();
  const double len = Length();
  if (w <= 0) return 0.0;
  double d = static_cast<double>(x) * len / w;
  if (m_bReversed) d = len - d;
  return d;
}

double CNotchRulerDlg::NotchPlace(const ENotch& n, double length) {
  return n.IsFromEnd() ? length - n.GetDistance() : n.GetDistance();
}

std::vector<int> CNotchRulerDlg::NotchPixels() const {
  std::vector<int> out;
  if (!m_pElement) return out;
  const double len = Length();
  CDynamicEntityList& list = m_pElement->GetDynEntList();
  for (POSITION pos = list.GetHeadPosition(); pos;)
    if (auto* n = dynamic_cast<ENotch*>(static_cast<CDynamicEntity*>(list.GetNext(pos))))
      out.push_back(DistanceToPixel(NotchPlace(*n, len)));
  return out;
}

std::vector<int> CNotchRulerDlg::SnapPositions() const {
  std::vector<int> out;
  if (!m_pPartner) return out;
  const int w = Width();
  std::vector<int> theirs = m_pPartner->NotchPixels();
  theirs.push_back(m_pPartner->Width());
  for (int x : theirs)
    if (x > 0 && x < w) out.push_back(x);
  return out;
}

int CNotchRulerDlg::Snap(int x, const std::vector<int>& positions) {
  int best = x, bestDistance = SNAP_PIXELS;
  for (int p : positions)
    if (std::abs(p - x) < bestDistance) {
      bestDistance = std::abs(p - x);
      best = p;
    }
  return best;
}

ENotch* CNotchRulerDlg::NotchAtPixel(int x) const {
  if (!m_pElement) return nullptr;
  const double len = Length();
  ENotch* nearest = nullptr;
  int best = PICK_PIXELS;
  CDynamicEntityList& list = m_pElement->GetDynEntList();
  for (POSITION pos = list.GetHeadPosition(); pos;)
    if (auto* n = dynamic_cast<ENotch*>(static_cast<CDynamicEntity*>(list.GetNext(pos)))) {
      const int d = std::abs(DistanceToPixel(NotchPlace(*n, len)) - x);
      if (d < best) {
        best = d;
        nearest = n;
      }
    }
  return nearest;
}

void CNotchRulerDlg::Press(CPoint at) {
  if (!m_pElement || !m_pView) return;
  ENotch* nearest = NotchAtPixel(at.x);
  if (!nearest) return;
  m_pHeld = nearest;
  auto* task = new TENotchMove(&m_pView->m_DC, nearest, m_pView);
  CTaskManager& tm = m_pView->m_TaskManager;
  tm.SetStartDelay(0);
  CPoint where = at;
  tm.BeginTask(task, where);
  tm.Confirm();
  if (m_pWidget) m_pWidget->grabMouse();
}

void CNotchRulerDlg::Drag(CPoint at) {
  if (!m_pHeld) return;
  const int x = Snap(at.x, SnapPositions());
  const double len = Length();
  double d = std::clamp(PixelToDistance(x), 0.0, len);
  m_pHeld->SetDistance(m_pHeld->IsFromEnd() ? len - d : d);
  m_pHeld->Update(nullptr);
  Repaint();
}

void CNotchRulerDlg::Release(CPoint /*at*/) {
  if (m_pWidget) m_pWidget->releaseMouse();
  if (!m_pHeld || !m_pView) return;
  m_pHeld = nullptr;
  if (m_pView->m_TaskManager.IsInTask()) m_pView->m_TaskManager.EndTask();
  m_pView->Redraw();
  if (m_pPartner) m_pPartner->Repaint();
}

void CNotchRulerDlg::RightRelease(CPoint at) {
  if (!m_pView || !m_pElement) return;
  m_pHeld = nullptr;
  const double len = Length();
  ENotch* nearest = NotchAtPixel(at.x);
  m_pView->m_pCurNotch = nearest;
  if (!nearest) m_pView->m_dNotchPosition = std::clamp(PixelToDistance(at.x), 0.0, len);
  m_pView->m_pCurEntity = m_pElement;
  m_pView->m_pCurPattern = m_pPattern;
  m_pView->m_pActiveRuler = this;
  CPoint client = at;
  if (m_pWidget) client += CPoint(m_pWidget->x(), m_pWidget->y());
  CViewHost& host = m_pView->GetHost();
  host.TrackPopupMenu(fitid::IDR_NOTCH_MENU, host.ClientToScreen(client), false);
}

void CNotchRulerDlg::MoveTo(CPoint topLeft) {
  if (!m_pWidget) return;
  // A paired ruler stays with its partner until dragged clearly away.
  if (m_pPartner) {
    QWidget* other = m_pPartner->m_pWidget;
    const int dy = other ? std::abs(topLeft.y - (m_bReversed ? other->y() - HEIGHT : other->y() + HEIGHT)) : 0;
    const int dx = other ? std::abs(topLeft.x - other->x()) : 0;
    if (dx < LINK_PIXELS && dy < LINK_PIXELS) return;
    Unpair();
  }
  m_pWidget->move(topLeft.x, topLeft.y);
}

void CNotchRulerDlg::Dropped() {
  if (!m_pWidget || !m_pView || m_pPartner) return;
  for (CNotchRulerDlg* r : m_pView->m_Rulers) {
    if (r == this || r->m_pPartner || !r->m_pWidget) continue;
    const QRect mine = m_pWidget->geometry(), theirs = r->m_pWidget->geometry();
    if (std::abs(mine.left() - theirs.left()) >= LINK_PIXELS) continue;
    if (std::abs(mine.bottom() + 1 - theirs.top()) < LINK_PIXELS) {
      Pair(r);  // above it, facing down onto it
      return;
    }
    if (std::abs(theirs.bottom() + 1 - mine.top()) < LINK_PIXELS) {
      r->Pair(this);
      return;
    }
  }
}

void CNotchRulerDlg::Pair(CNotchRulerDlg* other) {
  if (!other || other == this) return;
  Unpair();
  other->Unpair();
  m_pPartner = other;
  other->m_pPartner = this;
  m_bReversed = true;
  other->m_bReversed = false;
  if (m_pWidget && other->m_pWidget) m_pWidget->move(other->m_pWidget->x(), other->m_pWidget->y() - HEIGHT);
  Repaint();
  other->Repaint();
}

void CNotchRulerDlg::Unpair() {
  if (!m_pPartner) return;
  CNotchRulerDlg* other = m_pPartner;
  m_pPartner = nullptr;
  other->m_pPartner = nullptr;
  m_bReversed = other->m_bReversed = false;
  Repaint();
  other->Repaint();
}

void CNotchRulerDlg::Raise() {
  if (m_pWidget) m_pWidget->raise();
  if (m_pPartner && m_pPartner->m_pWidget) m_pPartner->m_pWidget->raise();
}

void CNotchRulerDlg::Close() {
  CNotchRulerDlg* partner = m_pPartner;
  Unpair();
  if (m_pWidget) {
    // The widget may be handling the click that closes it: it goes once that returns.
    m_pWidget->hide();
    m_pWidget->deleteLater();
    m_pWidget = nullptr;
  }
  delete partner;
  delete this;
}

namespace notchruler {

CNotchRulerDlg* Find(FitView& view, const entity* element) {
  for (CNotchRulerDlg* r : view.m_Rulers)
    if (r->GetElement() == element) return r;
  return nullptr;
}

void RefreshAll(FitView& view) {
  for (CNotchRulerDlg* r : view.m_Rulers) r->Layout();
}

void CloseAll(FitView& view) {
  while (!view.m_Rulers.empty()) delete view.m_Rulers.back();
}

}  // namespace notchruler
