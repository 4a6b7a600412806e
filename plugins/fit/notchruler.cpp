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
  bool bar_ = false;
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
  const std::string text = ruler_.LengthText().str() + (ruler_.IsReversed() ? " (reversed)" : "");
  p.drawText(QRect(6, 1, w - CNotchRulerDlg::CLOSE_BOX - 10, CNotchRulerDlg::BAR_TOP - 2),
             Qt::AlignVCenter | (ruler_.IsReversed() ? Qt::AlignRight : Qt::AlignLeft), QString::fromStdString(text));
  const QRect close(w - CNotchRulerDlg::CLOSE_BOX - 4, 2, CNotchRulerDlg::CLOSE_BOX, CNotchRulerDlg::CLOSE_BOX);
  p.drawRect(close);
  p.drawLine(close.topLeft() + QPoint(3, 3), close.bottomRight() - QPoint(3, 3));
  p.drawLine(close.topRight() + QPoint(-3, 3), close.bottomLeft() + QPoint(3, -3));
  // The range bar: the ease region in the shadow colour, a handle at each end.
  const int barTop = CNotchRulerDlg::BAR_TOP, barBottom = CNotchRulerDlg::STRIP_TOP - 1;
  p.fillRect(QRect(3, barTop, w - 6, barBottom - barTop), palette().light());
  if (ruler_.GetEase() > 0.0) {
    const double s = ruler_.PixelsPerInch();
    const int lo = static_cast<int>(s * ruler_.GetEaseLow());
    const int hi = static_cast<int>(s * (ruler_.GetEaseHigh() - ruler_.GetEase()));
    p.fillRect(QRect(lo, barTop, std::max(hi - lo, 1), barBottom - barTop), palette().dark());
    p.setPen(palette().windowText().color());
    p.drawLine(lo, barTop, lo, barBottom);
    p.drawLine(hi, barTop, hi, barBottom);
  }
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
  if (at.y >= CNotchRulerDlg::BAR_TOP && at.y < CNotchRulerDlg::STRIP_TOP) {
    ruler_.BarPress(at.x);
    bar_ = true;
    return;
  }
  if (at.y < CNotchRulerDlg::BAR_TOP) {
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
  if (bar_) {
    ruler_.BarDrag(e->pos().x());
    return;
  }
  if (moving_) {
    const QPoint to = pos() + e->pos() - grab_;
    ruler_.MoveTo(CPoint(to.x(), to.y()));
    return;
  }
  if (!(e->buttons() & Qt::RightButton)) ruler_.Drag(At(e));
}

void RulerWidget::mouseReleaseEvent(QMouseEvent* e) {
  if (bar_) {
    bar_ = false;
    ruler_.BarRelease();
    return;
  }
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
  ResetRangeBar();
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

double CNotchRulerDlg::PixelsPerInch() const {
  const tfm2d* tfm = m_pView ? m_pView->m_pTfm : nullptr;
  if (!tfm) return 100.0;
  // An inch in device units, unrounded: a device unit back in inches, inverted.
  const double inch = tfm->D2D(1);
  return inch > 0.0 ? 1.0 / inch : 100.0;
}

int CNotchRulerDlg::Width() const { return static_cast<int>(PixelsPerInch() * (Length() - m_dEase)); }

CString CNotchRulerDlg::LengthText() const {
  return m_dEase != 0.0 ? CString(cformat::Format("%.3f (-%.2f)", Length(), m_dEase).c_str())
                        : CString(cformat::Format("%.3f", Length()).c_str());
}

void CNotchRulerDlg::Layout() {
  if (!m_pWidget) return;
  m_pWidget->resize(std::max(Width(), 3 * CLOSE_BOX), HEIGHT);
  m_pWidget->update();
}

void CNotchRulerDlg::Repaint() {
  if (m_pWidget) m_pWidget->update();
}

void CNotchRulerDlg::SetEase(double ease, double low, double high) {
  m_dEase = std::max(ease, 0.0);
  m_dLow = low;
  m_dHigh = std::max(high, low + m_dEase);
  Layout();
}

void CNotchRulerDlg::ResetRangeBar() {
  const double half = Length() / 2.0;
  m_BarHold = BarHold::none;
  SetEase(0.0, half, half);
}

// The design compressed the region by (b - a + e) / (b - a) and switched at different
// bounds each way, leaving a step at the region's end; [a, b] goes linearly onto
// [a, b - e] here, and back.
int CNotchRulerDlg::DistanceToPixel(double d) const {
  if (Length() <= 0.0) return 0;
  if (m_bReversed) d = Length() - d;
  const double a = m_dLow, b = m_dHigh, e = m_dEase;
  if (e > 0.0 && d > a) {
    if (d < b) d = a + (d - a) * (b - a - e) / (b - a);
    else d -= e;
  }
  return static_cast<int>(PixelsPerInch() * d);
}

double CNotchRulerDlg::PixelToDistance(int x) const {
  const double s = PixelsPerInch();
  if (s <= 0.0) return 0.0;
  double d = x / s;
  const double a = m_dLow, b = m_dHigh, e = m_dEase;
  if (e > 0.0 && d > a) {
    if (d < b - e) d = a + (d - a) * (b - a) / (b - a - e);
    else d += e;
  }
  if (m_bReversed) d = Length() - d;
  return d;
}

void CNotchRulerDlg::BarPress(int x) {
  if (!m_pPartner) return;
  const double s = PixelsPerInch();
  const double len = Length();
  if (m_dEase > 0.0) {
    if (std::abs(x - static_cast<int>(s * (m_dHigh - m_dEase))) <= HANDLE_PIXELS) {
      m_BarHold = BarHold::upper;
    } else if (std::abs(x - static_cast<int>(s * m_dLow)) <= HANDLE_PIXELS) {
      m_BarHold = BarHold::lower;
    } else if (x / s > m_dLow && x / s < m_dHigh) {
      m_BarHold = BarHold::region;
      m_dBarLast = x / s;
    }
    if (m_BarHold != BarHold::none && m_pWidget) m_pWidget->grabMouse();
    return;
  }
  const double own = len - m_dEase;
  const double other = m_pPartner->Length() - m_pPartner->m_dEase;
  if (own > other && own - other < MAX_EASE_SHARE * len) {
    const double ease = own - other;
    SetEase(ease, len / 2.0 - ease / 2.0, len / 2.0 + ease / 2.0);
    m_pPartner->Repaint();
    if (m_pView) m_pView->Redraw();
  } else {
    ResetRangeBar();
  }
}

void CNotchRulerDlg::BarDrag(int x) {
  if (m_BarHold == BarHold::none) return;
  const double s = PixelsPerInch(), len = Length(), e = m_dEase;
  const double p = x / s;
  double a = m_dLow, b = m_dHigh;
  switch (m_BarHold) {
    case BarHold::upper: b = std::max(std::min(p + e, len), a + e); break;
    case BarHold::lower: a = std::max(std::min(p, b - e), 0.0); break;
    case BarHold::region: {
      const double shift = std::clamp(p - m_dBarLast, -a, len - b);
      a += shift;
      b += shift;
      m_dBarLast = p;
      break;
    }
    case BarHold::none: break;
  }
  SetEase(e, a, b);
}

void CNotchRulerDlg::BarRelease() {
  if (m_pWidget) m_pWidget->releaseMouse();
  m_BarHold = BarHold::none;
  if (m_pView) m_pView->Redraw();
  if (m_pPartner) m_pPartner->Repaint();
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
  ResetRangeBar();
  other->ResetRangeBar();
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
