/*
 * Shows rulers over the fit view, each lying along one seam element and letting its notches be
 * dragged. A small Qt widget paints the ruler and turns mouse events into calls on the ruler
 * object, which converts between pixels and seam distance and writes to the notches inside a view
 * task. Rulers link through m_pPrev and m_pNext into chains laid end to end, and the first rulers
 * of two chains can be partners, one upright above and one reversed beneath. Where the chains
 * differ in length, a ruler can take up the difference as ease, so linking and unlinking clear it.
 * The view's m_Rulers and m_pActiveRuler are shared by all rulers, and the destructor takes a
 * ruler out of both.
 */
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
#include "model/task.h"
#include "platform/cformat.h"
#include "platform/hooks.h"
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
    // Qt does not clear the background for this widget, so paintEvent has to fill its whole
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(false);
  }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  // The button, its 2 pixel inset from the ruler's end and 2 more pixels before the text.
  static constexpr int BUTTON_GAP = CNotchRulerDlg::BUTTON + 4;
  CPoint At(QMouseEvent* e) const { return CPoint(e->pos().x(), e->pos().y()); }
  // The cursor in the view's client points: the ruler moves under it.
  CPoint Cursor(QMouseEvent* e) const {
    const QPoint p = parentWidget() ? parentWidget()->mapFromGlobal(e->globalPosition().toPoint()) : e->pos();
    return CPoint(p.x(), p.y());
  }
  CNotchRulerDlg& ruler_;
  // These two remember which gesture a left press began, so later moves and the release go to the
  // same handler wherever the cursor has gone since.
  bool moving_ = false;
  bool bar_ = false;
};

void RulerWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const int w = width();
  const bool reversed = ruler_.IsReversed();
  CNotchRulerDlg* active = ruler_.GetView() ? ruler_.GetView()->m_pActiveRuler : nullptr;
  const std::vector<CNotchRulerDlg*> group = ruler_.Group();
  // The frame is highlighted on every ruler of the active ruler's group, the facing chain
  // included, not just on the active one.
  const bool inActive = active && std::find(group.begin(), group.end(), active) != group.end();
  p.fillRect(rect(), palette().window());
  const CRect band = ruler_.BandRect();
  p.setPen(QPen(inActive ? palette().highlight().color() : palette().mid().color(), 2));
  p.drawRect(1, band.top, w - 2, band.Height());
  p.setPen(palette().windowText().color());
  // The length between the buttons: smaller on a short ruler, and shortened on one too
  // short even for that (its tip tells it whole).
  const bool buttonLeft = reversed ? ruler_.ShowsClose() : ruler_.ShowsFlip();
  const bool buttonRight = reversed ? ruler_.ShowsFlip() : ruler_.ShowsClose();
  const int textLeft = buttonLeft ? BUTTON_GAP : 3;
  const int textWidth = std::max(w - textLeft - (buttonRight ? BUTTON_GAP : 3), 0);
  const QString whole = QString::fromStdString(ruler_.LengthText().str());
  if (p.fontMetrics().horizontalAdvance(whole) > textWidth) {
    QFont small = p.font();
    // A font set in pixels reports a point size of -1, so that kind is scaled through its pixel
    // size instead.
    if (small.pointSizeF() > 0) small.setPointSizeF(small.pointSizeF() * 0.75);
    else small.setPixelSize(std::max(small.pixelSize() * 3 / 4, 1));
    p.setFont(small);
  }
  const QString length = p.fontMetrics().elidedText(whole, Qt::ElideRight, textWidth);
  p.drawText(QRect(textLeft, band.top, textWidth, band.Height()), Qt::AlignVCenter | (reversed ? Qt::AlignRight : Qt::AlignLeft),
             length);
  if (ruler_.ShowsClose()) {
    const CRect c = ruler_.CloseRect();
    const QRect close(c.left, c.top, c.Width(), c.Height());
    p.drawRect(close);
    p.drawLine(close.topLeft() + QPoint(3, 3), close.bottomRight() - QPoint(3, 3));
    p.drawLine(close.topRight() + QPoint(-3, 3), close.bottomLeft() + QPoint(3, -3));
  }
  if (ruler_.ShowsFlip()) {
    const CRect f = ruler_.FlipRect();
    const QRect flip(f.left, f.top, f.Width(), f.Height());
    p.setPen(ruler_.CanFlip() ? palette().windowText().color() : palette().mid().color());
    p.drawRect(flip);
    const int mx = flip.center().x();
    p.drawLine(mx, flip.top() + 3, mx, flip.bottom() - 3);
    p.drawLine(mx - 3, flip.top() + 6, mx, flip.top() + 3);
    p.drawLine(mx + 3, flip.bottom() - 6, mx, flip.bottom() - 3);
  }
  // The range bar: the ease region in the shadow colour, a handle at each end.
  const CRect bar = ruler_.BarRect();
  p.fillRect(QRect(3, bar.top, w - 6, bar.Height()), palette().light());
  if (ruler_.GetEase() > 0.0) {
    // Low and high are seam distances from the ruler's left end, but the bar is drawn after
    // compression, so the upper handle stands at high less ease. With low 4, high 6 and ease 1 the
    // handles are at 4 and 5 inches. A freshly set ease puts both at one spot, hence the minimum
    // width of one pixel.
    const double s = ruler_.PixelsPerInch();
    const int lo = static_cast<int>(s * ruler_.GetEaseLow());
    const int hi = static_cast<int>(s * (ruler_.GetEaseHigh() - ruler_.GetEase()));
    p.fillRect(QRect(lo, bar.top, std::max(hi - lo, 1), bar.Height()), palette().dark());
    p.setPen(palette().windowText().color());
    p.drawLine(lo, bar.top, lo, bar.bottom);
    p.drawLine(hi, bar.top, hi, bar.bottom);
  }
  const CRect strip = ruler_.StripRect();
  const int top = strip.top, bottom = strip.bottom;
  p.fillRect(QRect(3, top, w - 6, bottom - top), palette().base());
  p.setPen(palette().dark().color());
  const int mid = (top + bottom) / 2;
  // Ticks mark where the facing chain has its notches and seam ends. They fill the half of the
  // strip away from the shared edge, while this ruler's own markers start at that edge.
  for (int x : ruler_.SnapPositions()) p.drawLine(x, reversed ? bottom : top, x, mid);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(200, 30, 30));
  for (int x : ruler_.NotchPixels()) {
    // The marker points away from the facing ruler's edge.
    const int edge = reversed ? top : bottom;
    const int tip = reversed ? top + 8 : bottom - 8;
    const QPoint tri[3] = {QPoint(x - 4, edge), QPoint(x + 4, edge), QPoint(x, tip)};
    p.drawPolygon(tri, 3);
  }
}

void RulerWidget::mousePressEvent(QMouseEvent* e) {
  // Any button activates the ruler, but only the left one goes on; the right button does its work
  // on release.
  ruler_.Activate();
  if (e->button() != Qt::LeftButton) return;
  const CPoint at = At(e);
  if (ruler_.BarRect().PtInRect(at)) {
    ruler_.BarPress(at.x);
    bar_ = true;
    return;
  }
  if (ruler_.BandRect().PtInRect(at)) {
    if (ruler_.ShowsClose() && ruler_.CloseRect().PtInRect(at)) {
      ruler_.Close();  // deletes the ruler and this widget
      // The ruler behind ruler_ is gone now, so nothing after this point may use it.
      return;
    }
    if (ruler_.ShowsFlip() && ruler_.FlipRect().PtInRect(at)) {
      // On a paired ruler the click is swallowed here, so pressing the greyed button does not
      // start a move.
      if (ruler_.CanFlip()) ruler_.Flip();
      return;
    }
    moving_ = true;
    ruler_.BeginMove(Cursor(e));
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
    ruler_.MoveWith(Cursor(e));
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
    ruler_.EndMove();
    return;
  }
  if (e->button() == Qt::RightButton) ruler_.RightRelease(At(e));
  else ruler_.Release(At(e));
}

// Null when the view has no Qt window. The ruler then exists without a widget, which is why its
// methods test m_pWidget before using it.
QWidget* ViewWidget(FitView* view) {
  auto* wnd = view ? dynamic_cast<CWidgetWnd*>(view->GetViewWnd()) : nullptr;
  return wnd ? wnd->GetWidget() : nullptr;
}

}  // namespace

// Places the ruler but does not enter it in the view's m_Rulers. The range bar is reset first
// because that also sizes the widget.
CNotchRulerDlg::CNotchRulerDlg(EPattern* pattern, entity* element, CPoint at, FitView* view)
    : m_pPattern(pattern), m_pElement(element), m_pView(view) {
  if (QWidget* parent = ViewWidget(view)) {
    m_pWidget = new RulerWidget(*this, parent);
    m_pWidget->show();
  }
  ResetRangeBar();
  PlaceAt(at);
}

CNotchRulerDlg::~CNotchRulerDlg() {
  // The rulers behind this one are cut off first and stay open as a chain of their own. Unlink
  // then only has to part this ruler from the one before it or from its partner.
  if (m_pNext) {
    m_pNext->m_pPrev = nullptr;
    m_pNext = nullptr;
  }
  Unlink();
  if (m_pView) {
    auto& list = m_pView->m_Rulers;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    if (m_pView->m_pActiveRuler == this) m_pView->m_pActiveRuler = nullptr;
  }
  // Null when Close has already handed the widget to deleteLater.
  delete m_pWidget;
}

CNotchRulerDlg* CNotchRulerDlg::First() {
  CNotchRulerDlg* r = this;
  while (r->m_pPrev) r = r->m_pPrev;
  return r;
}

CNotchRulerDlg* CNotchRulerDlg::Last() {
  CNotchRulerDlg* r = this;
  while (r->m_pNext) r = r->m_pNext;
  return r;
}

std::vector<CNotchRulerDlg*> CNotchRulerDlg::Chain() {
  std::vector<CNotchRulerDlg*> out;
  for (CNotchRulerDlg* r = First(); r; r = r->m_pNext) out.push_back(r);
  return out;
}

// This chain comes first, then the partner's. Only the first ruler of a chain holds the partner,
// so it has to be looked up through First().
std::vector<CNotchRulerDlg*> CNotchRulerDlg::Group() {
  std::vector<CNotchRulerDlg*> out = Chain();
  if (CNotchRulerDlg* partner = First()->m_pPartner) {
    const std::vector<CNotchRulerDlg*> theirs = partner->Chain();
    out.insert(out.end(), theirs.begin(), theirs.end());
  }
  return out;
}

CRect CNotchRulerDlg::GetRect() const {
  if (!m_pWidget) return CRect();
  const QRect g = m_pWidget->geometry();
  // QRect::right() is one less than left plus width, so the edges are built from the sizes. A
  // ruler at 10 that is 50 wide ends at 60, just where PlaceAt puts the next one.
  return CRect(g.left(), g.top(), g.left() + g.width(), g.top() + g.height());
}

// Band, bar and strip are stacked from the top, and a reversed ruler has them from the bottom up.
// In a pair the two strips therefore meet along the shared edge, with the notches facing each
// other.
CRect CNotchRulerDlg::BandRect() const {
  const int w = m_pWidget ? m_pWidget->width() : Width();
  return m_bReversed ? CRect(0, HEIGHT - 1 - BAND, w, HEIGHT - 1) : CRect(0, 1, w, 1 + BAND);
}

CRect CNotchRulerDlg::BarRect() const {
  const int w = m_pWidget ? m_pWidget->width() : Width();
  return m_bReversed ? CRect(0, HEIGHT - 1 - BAND - BAR_HEIGHT, w, HEIGHT - 1 - BAND)
                     : CRect(0, 1 + BAND, w, 1 + BAND + BAR_HEIGHT);
}

CRect CNotchRulerDlg::StripRect() const {
  const int w = m_pWidget ? m_pWidget->width() : Width();
  return m_bReversed ? CRect(0, 2, w, HEIGHT - 1 - BAND - BAR_HEIGHT) : CRect(0, 1 + BAND + BAR_HEIGHT, w, HEIGHT - 2);
}

// The close button sits at the right end, the flip button at the left; a reversed
// ruler has them the other way round.
CRect CNotchRulerDlg::CloseRect() const {
  const CRect band = BandRect();
  const int left = m_bReversed ? 2 : band.right - BUTTON - 2;
  return CRect(left, band.top + 1, left + BUTTON, band.top + 1 + BUTTON);
}

CRect CNotchRulerDlg::FlipRect() const {
  const CRect band = BandRect();
  const int left = m_bReversed ? band.right - BUTTON - 2 : 2;
  return CRect(left, band.top + 1, left + BUTTON, band.top + 1 + BUTTON);
}

// A held notch belongs to the old element, so the hold is dropped before the ruler is laid out
// again.
void CNotchRulerDlg::SetElement(entity* e) {
  m_pElement = e;
  m_pHeld = nullptr;
  Layout();
}

double CNotchRulerDlg::Length() const { return m_pElement ? m_pElement->GetLength() : 0.0; }

// The result is positive in every case, 100 standing in when there is no usable transform, so
// callers may divide by it.
double CNotchRulerDlg::PixelsPerInch() const {
  const tfm2d* tfm = m_pView ? m_pView->m_pTfm : nullptr;
  if (!tfm) return 100.0;
  // An inch in device units, unrounded: a device unit back in inches, inverted.
  const double inch = tfm->D2D(1);
  return inch > 0.0 ? 1.0 / inch : 100.0;
}

// The ease is taken off, so a 10 inch seam with 0.5 ease is 950 pixels wide at 100 pixels per
// inch. Layout can make the widget itself wider than this.
int CNotchRulerDlg::Width() const { return static_cast<int>(PixelsPerInch() * (Length() - m_dEase)); }

CString CNotchRulerDlg::LengthText() const {
  return m_dEase != 0.0 ? CString(cformat::Format("%.3f (-%.2f)", Length(), m_dEase).c_str())
                        : CString(cformat::Format("%.3f", Length()).c_str());
}

void CNotchRulerDlg::Layout() {
  if (!m_pWidget) return;
  // Even a very short seam keeps room for both buttons. The neighbours are not moved here; a
  // caller that changes widths must place the chain again.
  m_pWidget->resize(std::max(Width(), 3 * BUTTON), HEIGHT);
  m_pWidget->setToolTip(QString::fromStdString(LengthText().str()));
  m_pWidget->update();
}

void CNotchRulerDlg::Repaint() {
  if (m_pWidget) m_pWidget->update();
}

void CNotchRulerDlg::SetEase(double ease, double low, double high) {
  m_dEase = std::max(ease, 0.0);
  m_dLow = low;
  // High stays at least the ease above low. The region can then shrink to a point but never to
  // less than nothing, which both pixel conversions rely on.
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
  // A reversed ruler is mirrored before the ease is applied, since low and high count from the
  // left end whichever way the seam runs.
  if (m_bReversed) d = Length() - d;
  const double a = m_dLow, b = m_dHigh, e = m_dEase;
  // With low 4, high 6 and ease 1, distance 5 goes to 4 + 1 * 1 / 2 = 4.5 and distance 8 to 7.
  // Distances up to 4 stay as they are.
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
    // Undoes the compression: 4.5 goes back to 4 + 0.5 * 2 / 1 = 5. The divisor cannot be zero,
    // because this branch needs d to lie strictly between low and high less ease. A region shrunk
    // to a point takes the other branch.
    if (d < b - e) d = a + (d - a) * (b - a) / (b - a - e);
    else d += e;
  }
  // The mirroring comes last here, as the reverse of the order in DistanceToPixel.
  if (m_bReversed) d = Length() - d;
  return d;
}

// Own: this chain's length less its ease; other: the partner chain's.
double CNotchRulerDlg::ChainLength() {
  double sum = 0.0;
  for (CNotchRulerDlg* r : Chain()) sum += r->Length() - r->m_dEase;
  return sum;
}

// The first press on the bar of a paired ruler sets the ease, and later presses take hold of a
// handle or the region between. Without a partner there is nothing to match, and the press does
// nothing.
void CNotchRulerDlg::BarPress(int x) {
  CNotchRulerDlg* partner = First()->m_pPartner;
  if (!partner) return;
  const double s = PixelsPerInch();
  const double len = Length();
  if (m_dEase > 0.0) {
    // The upper handle is tried first, so it is the one taken while both handles still stand at
    // the same place.
    if (std::abs(x - static_cast<int>(s * (m_dHigh - m_dEase))) <= HANDLE_PIXELS) {
      m_BarHold = BarHold::upper;
    } else if (std::abs(x - static_cast<int>(s * m_dLow)) <= HANDLE_PIXELS) {
      m_BarHold = BarHold::lower;
    } else if (x / s > m_dLow && x / s < m_dHigh) {
      m_BarHold = BarHold::region;
      m_dBarLast = x / s;
    }
    // With the mouse grabbed, the drag goes on when the cursor leaves the narrow bar.
    if (m_BarHold != BarHold::none && m_pWidget) m_pWidget->grabMouse();
    return;
  }
  const double own = ChainLength();
  const double other = partner->ChainLength();
  // Only the longer chain takes ease, and only while the excess is a small enough share of this
  // seam. With chains of 20.5 and 20 inches and a 10 inch seam, the ease is 0.5 and the region
  // runs from 4.75 to 5.25, centred on the seam.
  if (own > other && own - other < MAX_EASE_SHARE * len) {
    const double ease = own - other;
    SetEase(ease, len / 2.0 - ease / 2.0, len / 2.0 + ease / 2.0);
    // This ruler has become narrower, so the ones after it close up. The first ruler does not
    // move, and the anchors are left alone.
    First()->PlaceAt(First()->GetRect().TopLeft(), false);
    for (CNotchRulerDlg* r : Group()) r->Repaint();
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
    // The handle is drawn at high less ease, so the ease is added back to the cursor's place. With
    // ease 0.5, dragging it to 7 inches gives high 7.5. High is held between low plus ease and the
    // seam's length.
    case BarHold::upper: b = std::max(std::min(p + e, len), a + e); break;
    case BarHold::lower: a = std::max(std::min(p, b - e), 0.0); break;
    case BarHold::region: {
      // The region moves as a whole and stops at either end of the seam with its width unchanged.
      const double shift = std::clamp(p - m_dBarLast, -a, len - b);
      a += shift;
      b += shift;
      // Taken from the cursor even when the shift was cut short, so the region follows at once
      // when the cursor turns back.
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
  // The partner's ticks come from this ruler's notch pixels, which a changed ease region shifts.
  if (m_pPartner) m_pPartner->Repaint();
}

// Gives the distance from the seam's start. A notch 2 inches from the end of a 10 inch seam is at
// 8.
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

// Adds the whole-pixel widths of the rulers before this one, which gives its left end measured
// from the start of the chain.
int CNotchRulerDlg::WidthBefore() {
  int o = 0;
  for (CNotchRulerDlg* r = m_pPrev; r; r = r->m_pPrev) o += r->Width();
  return o;
}

// Finds the facing chain's notches and seam ends in this ruler's pixels, taking both chains to
// start at the same left edge. Without a partner the list is empty, so there are no ticks and no
// snapping.
std::vector<int> CNotchRulerDlg::SnapPositions() const {
  std::vector<int> out;
  auto* self = const_cast<CNotchRulerDlg*>(this);
  CNotchRulerDlg* partner = self->First()->m_pPartner;
  if (!partner) return out;
  const int o = self->WidthBefore(), w = Width();
  int t = 0;
  for (CNotchRulerDlg* r : partner->Chain()) {
    const int rw = r->Width();
    // Only facing rulers that overlap this one count. Say this ruler starts at 250 and is 200
    // wide, and the facing ones are 300 and 400 wide. The first one's end gives 300 - 250 = 50,
    // and a notch at 100 on the second gives 100 + 300 - 250 = 150. The second one's end, at 450,
    // lies outside and is dropped.
    if (t <= o + w && t + rw >= o) {
      std::vector<int> theirs = r->NotchPixels();
      theirs.push_back(rw);
      for (int x : theirs)
        if (x + t - o > 0 && x + t - o < w) out.push_back(x + t - o);
    }
    t += rw;
  }
  return out;
}

int CNotchRulerDlg::Snap(int x, const std::vector<int>& positions) {
  // A position has to be closer than SNAP_PIXELS to win; otherwise x comes back unchanged. Of two
  // equally near, the earlier one is kept.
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
  // Starting from the pick range makes a click that far away or farther find no notch at all.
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
  // The task is begun before the notch moves, so the whole drag belongs to one task. Drag then
  // writes straight to the notch, and Release ends the task.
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
  // Snapping is done in pixels, before the conversion, so its reach on the screen is the same at
  // any zoom.
  const int x = Snap(at.x, SnapPositions());
  const double len = Length();
  double d = std::clamp(PixelToDistance(x), 0.0, len);
  // The notch keeps counting from its own end: place 8 on a 10 inch seam is stored as 2 when it
  // counts from the end.
  m_pHeld->SetDistance(m_pHeld->IsFromEnd() ? len - d : d);
  m_pHeld->Update(nullptr);
  Repaint();
}

void CNotchRulerDlg::Release(CPoint /*at*/) {
  if (m_pWidget) m_pWidget->releaseMouse();
  // A release after a press that met no notch stops here, since no task was begun.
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
  // The view's current notch, element, pattern and ruler are set before the menu opens, so its
  // commands can find what was clicked. With no notch there, m_pCurNotch is null and
  // m_dNotchPosition holds the clicked place on the seam.
  m_pView->m_pCurNotch = nearest;
  if (!nearest) m_pView->m_dNotchPosition = std::clamp(PixelToDistance(at.x), 0.0, len);
  m_pView->m_pCurEntity = m_pElement;
  m_pView->m_pCurPattern = m_pPattern;
  m_pView->m_pActiveRuler = this;
  CPoint client = at;
  // The point is inside the ruler's widget, and the widget's own position turns it into the view's
  // client points.
  if (m_pWidget) client += CPoint(m_pWidget->x(), m_pWidget->y());
  CViewHost& host = m_pView->GetHost();
  host.TrackPopupMenu(fitid::IDR_NOTCH_MENU, host.ClientToScreen(client), false);
}

// Moving

void CNotchRulerDlg::BeginMove(CPoint cursor) {
  m_bMoving = true;
  m_bDropMoves = false;
  m_DragStart = cursor;
}

void CNotchRulerDlg::MoveWith(CPoint cursor) {
  if (!m_bMoving || !m_pWidget) return;
  // The upper ruler of a pair moves with its partner beneath it.
  if (m_pPartner && !m_bReversed) return;
  if (m_bDropMoves) {
    // Moves the system queued before the cursor jumped still tell of the old place.
    const CPoint old = cursor - m_JumpedFrom, now = cursor - m_DragStart;
    // A move is dropped while it is near the old place and nearer to it than to the new one. After
    // a jump from 100 to 106, a move at 101 is 1 from the old place and 5 from the new and is
    // ignored, while one at 105 counts.
    if (std::abs(old.x) < LINK_PIXELS && std::abs(old.y) < LINK_PIXELS &&
        old.x * old.x + old.y * old.y < now.x * now.x + now.y * now.y)
      return;
    m_bDropMoves = false;
  }
  const bool linked = m_pPrev || m_pPartner;
  const CPoint step = cursor - m_DragStart;
  // A linked ruler holds until the cursor has gone LINK_PIXELS along one axis. m_DragStart is left
  // alone meanwhile, so small steps add up.
  if (linked && std::abs(step.x) < LINK_PIXELS && std::abs(step.y) < LINK_PIXELS) return;
  m_DragStart = cursor;
  CRect proposed = GetRect();
  proposed.OffsetRect(step.x, step.y);
  CPoint jump(0, 0);
  if (LinkTo(proposed, jump)) {
    if (jump != CPoint(0, 0)) {
      // The cursor keeps its hold on the ruler: it goes where the ruler went.
      CTask::MoveCursorBy(jump.x, jump.y);
      m_JumpedFrom = cursor;
      m_DragStart = cursor + jump;
      m_bDropMoves = true;
    }
    MessageBeep(-1);
    return;
  }
  // Nothing was near enough to link to, so the ruler comes away from its old neighbour and goes
  // where the cursor takes it, with its followers behind it.
  if (m_pPrev || m_pPartner) Unlink();
  PlaceAt(proposed.TopLeft());
}

// Tries to join the dragged ruler to one outside its group, given the rectangle it would move to.
// It can go beneath an upright ruler, behind the end of a chain, or in front of or facing the head
// of an unpaired chain. In the first two cases jump tells how far the ruler landed from the
// proposed place.
bool CNotchRulerDlg::LinkTo(CRect proposed, CPoint& jump) {
  if (!m_pView) return false;
  const std::vector<CNotchRulerDlg*> group = Group();
  auto mine = [&](CNotchRulerDlg* r) { return std::find(group.begin(), group.end(), r) != group.end(); };
  const std::vector<CNotchRulerDlg*> others = m_pView->m_Rulers;
  for (CNotchRulerDlg* r : others) {
    if (mine(r) || !r->m_pWidget) continue;
    const CRect theirs = r->GetRect();
    const bool same = r->m_bReversed == m_bReversed;
    // Same way round: both bottoms; facing: the reversed one's top on the other's bottom.
    const int edge = same ? proposed.bottom - theirs.bottom : m_bReversed ? proposed.top - theirs.bottom : theirs.top - proposed.bottom;
    if (std::abs(edge) >= LINK_PIXELS) continue;
    const int xr = same ? r->Last()->GetRect().right : theirs.left;
    if (std::abs(xr - proposed.left) < LINK_PIXELS) {
      // Both rulers must head their chains, since partners are held by first rulers. The upright
      // ruler stays put, and placing it brings this one under it.
      if (!same && m_bReversed && !r->m_pPrev && !r->m_pPartner && !m_pPrev) {
        First()->Unpair();
        r->m_pPartner = this;
        m_pPartner = r;
        ClearGroupEase();
        r->PlaceAt(r->GetRect().TopLeft());
        for (CNotchRulerDlg* g : Group()) g->Repaint();
        jump = GetRect().TopLeft() - proposed.TopLeft();
        return true;
      }
      if (same && !r->m_pNext) {
        // Rulers behind this one come along, because leaving a chain only cuts the link to the
        // ruler before.
        if (m_pPrev || m_pPartner) Unlink();
        r->ChainAfter(this);
        r->First()->PlaceAt(r->First()->GetRect().TopLeft());
        jump = GetRect().TopLeft() - proposed.TopLeft();
        return true;
      }
    }
    // What follows joins onto the head of r's chain, so r must have nothing before it and no
    // partner.
    if (r->m_pPartner || r->m_pPrev) continue;
    // When both run the same way, the right end of this whole chain has to meet r's left end. If
    // the ruler is at 100, its chain ends at 400 and the proposed left is 110, then 410 is
    // compared. Facing rulers are compared by their left edges.
    const int mineX = same ? proposed.left + (Last()->GetRect().right - GetRect().left) : proposed.left;
    if (std::abs(theirs.left - mineX) < LINK_PIXELS && (same || !First()->m_pPartner)) {
      PlaceAt(proposed.TopLeft());
      if (same) {
        Last()->ChainAfter(r);
      } else {
        CNotchRulerDlg* first = First();
        first->m_pPartner = r;
        r->m_pPartner = first;
        ClearGroupEase();
      }
      // Only the upright ruler of a pair carries its partner along when placed, so the move has to
      // start from that one.
      CNotchRulerDlg* top = First()->m_pPartner && First()->m_bReversed ? First()->m_pPartner : First();
      top->PlaceAt(top->GetRect().TopLeft());
      for (CNotchRulerDlg* g : Group()) g->Repaint();
      Raise();
      notchruler::ShowElements(*m_pView, Group(), true);
      return true;
    }
  }
  return false;
}

// Moves this ruler, then those after it, and an upright ruler's partner beneath it. The anchor
// keeps the place in pattern space, free of the view's origin, so RefreshAll can find it again.
// Callers pass false when the place came from the anchor or only widths have changed.
void CNotchRulerDlg::PlaceAt(CPoint topLeft, bool storeAnchor) {
  if (m_pWidget) m_pWidget->move(topLeft.x, topLeft.y);
  if (storeAnchor && m_pView && m_pView->m_pTfm) m_Anchor = m_pView->m_pTfm->P2P(topLeft - m_pView->m_DC.GetOrigin());
  const CRect r = GetRect();
  if (m_pNext) m_pNext->PlaceAt(CPoint(r.right, r.top), storeAnchor);
  // Only the upright ruler passes the move on; if both did, the partners would call each other
  // without end.
  if (m_pPartner && !m_bReversed) m_pPartner->PlaceAt(CPoint(r.left, r.bottom), storeAnchor);
}

// Links

void CNotchRulerDlg::ChainAfter(CNotchRulerDlg* n) {
  if (!n || n == this || m_pNext || n->m_pPrev) return;
  m_pNext = n;
  n->m_pPrev = this;
  // Ease matches one chain's length to the other's, so it no longer holds once a chain grows.
  ClearGroupEase();
  n->ClearGroupEase();
  for (CNotchRulerDlg* r = n; r; r = r->m_pNext) r->Raise();
  for (CNotchRulerDlg* r : Chain()) r->Repaint();
}

// Cuts the chain in front of this ruler, which then heads a chain made of itself and its
// followers. A first ruler has nothing in front, so its pairing is broken instead.
void CNotchRulerDlg::Unchain() {
  CNotchRulerDlg* p = m_pPrev;
  if (!p) {
    Unpair();
    return;
  }
  p->m_pNext = nullptr;
  m_pPrev = nullptr;
  p->ClearGroupEase();
  ClearGroupEase();
  p->Repaint();
  Repaint();
}

void CNotchRulerDlg::Unlink() {
  if (m_pPrev) Unchain();
  else Unpair();
}

void CNotchRulerDlg::Pair(CNotchRulerDlg* other) {
  if (!other) return;
  CNotchRulerDlg* mine = First();
  CNotchRulerDlg* theirs = other->First();
  if (mine == theirs) return;
  // Both old pairings go first, as a ruler has one partner at most and Flip refuses to turn a
  // paired chain.
  mine->Unpair();
  theirs->Unpair();
  if (mine->m_bReversed == theirs->m_bReversed) {
    mine->Flip();
    // Flip reverses the order of the chain, so a different ruler is now first and has to hold the
    // partner.
    mine = First();
  }
  mine->m_pPartner = theirs;
  theirs->m_pPartner = mine;
  ClearGroupEase();
  CNotchRulerDlg* top = mine->m_bReversed ? theirs : mine;
  top->PlaceAt(top->GetRect().TopLeft());
  for (CNotchRulerDlg* r : Group()) r->Repaint();
}

void CNotchRulerDlg::Unpair() {
  CNotchRulerDlg* mine = First();
  CNotchRulerDlg* other = mine->m_pPartner;
  if (!other) return;
  mine->m_pPartner = nullptr;
  other->m_pPartner = nullptr;
  // With no facing chain left to match, each side goes back to its full length.
  mine->ClearChainEase();
  other->ClearChainEase();
}

void CNotchRulerDlg::ClearChainEase() {
  const std::vector<CNotchRulerDlg*> chain = Chain();
  for (CNotchRulerDlg* r : chain) {
    r->Repaint();
    if (r->m_dEase != 0.0) r->ResetRangeBar();
    r->Layout();
  }
  // Rulers that lost their ease are wider again, so the ones behind them are pushed along. A
  // single ruler has none to push.
  if (chain.size() > 1) chain.front()->PlaceAt(chain.front()->GetRect().TopLeft(), false);
}

void CNotchRulerDlg::ClearGroupEase() {
  ClearChainEase();
  if (CNotchRulerDlg* partner = First()->m_pPartner) partner->ClearChainEase();
}

// The two chains of a pair must run opposite ways, so neither can be turned alone.
bool CNotchRulerDlg::CanFlip() { return !First()->m_pPartner; }

void CNotchRulerDlg::Reverse() {
  m_bReversed = !m_bReversed;
  if (m_pWidget) m_pWidget->update();
}

// Turns the whole chain round: A, B, C becomes C, B, A with each ruler reversed. The new first
// ruler starts where the old one did.
void CNotchRulerDlg::Flip() {
  if (!CanFlip()) return;
  std::vector<CNotchRulerDlg*> chain = Chain();
  const CPoint at = chain.front()->GetRect().TopLeft();
  std::reverse(chain.begin(), chain.end());
  for (size_t i = 0; i < chain.size(); ++i) {
    chain[i]->m_pPrev = i > 0 ? chain[i - 1] : nullptr;
    chain[i]->m_pNext = i + 1 < chain.size() ? chain[i + 1] : nullptr;
    chain[i]->Reverse();
  }
  chain.front()->PlaceAt(at);
}

void CNotchRulerDlg::Raise() {
  for (CNotchRulerDlg* r : Group())
    if (r->m_pWidget) r->m_pWidget->raise();
}

void CNotchRulerDlg::Activate() {
  if (!m_pView) return;
  CNotchRulerDlg* was = m_pView->m_pActiveRuler;
  m_pView->m_pActiveRuler = this;
  const std::vector<CNotchRulerDlg*> group = Group();
  if (was != this) {
    // The group that was active is repainted only if it is another one, since a ruler in the same
    // group keeps its highlighted frame.
    if (was && std::find(group.begin(), group.end(), was) == group.end())
      for (CNotchRulerDlg* r : was->Group()) r->Repaint();
    for (CNotchRulerDlg* r : group) r->Repaint();
  }
  Raise();
  // The elements of all open rulers are switched off first, so none stays lit from the ruler that
  // was active before.
  notchruler::ShowElements(*m_pView, m_pView->m_Rulers, false);
  // A ruler with another behind it lights its whole group, facing chain included; the last or a
  // lone ruler lights just its own element.
  notchruler::ShowElements(*m_pView, m_pNext ? group : std::vector<CNotchRulerDlg*>{this}, true);
  m_pView->RecomputeSelectedLength();
}

void CNotchRulerDlg::Close() {
  // The partner's chain goes too, then this chain from its last ruler back.
  std::vector<CNotchRulerDlg*> doomed;
  if (CNotchRulerDlg* partner = First()->m_pPartner) {
    Unpair();
    doomed = partner->Chain();
  }
  const std::vector<CNotchRulerDlg*> chain = Chain();
  doomed.insert(doomed.begin(), chain.begin(), chain.end());
  // Going backwards deletes each chain from its end, so no ruler has a follower when it goes. This
  // ruler is among them, so the loop works on local variables alone.
  for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) {
    CNotchRulerDlg* r = *it;
    if (r->m_pWidget) {
      // A widget may be handling the click that closes it: it goes once that returns.
      r->m_pWidget->hide();
      r->m_pWidget->deleteLater();
      r->m_pWidget = nullptr;
    }
    delete r;
  }
}

namespace notchruler {

// Gives the first open ruler on the element, or null when there is none.
CNotchRulerDlg* Find(FitView& view, const entity* element) {
  for (CNotchRulerDlg* r : view.m_Rulers)
    if (r->GetElement() == element) return r;
  return nullptr;
}

void RefreshAll(FitView& view) {
  // All widths are brought up to date first, because placing a chain uses each ruler's right edge
  // to set the next one.
  for (CNotchRulerDlg* r : view.m_Rulers) r->Layout();
  if (!view.m_pTfm) return;
  // Each chain goes back over its anchor; a reversed partner chain follows its partner.
  for (CNotchRulerDlg* r : view.m_Rulers) {
    if (r->GetPrev() || (r->GetPartner() && r->IsReversed())) continue;
    r->PlaceAt(view.m_pTfm->P2P(r->GetAnchor()) + view.m_DC.GetOrigin(), false);
  }
}

// Each destructor takes its ruler out of m_Rulers, and that is what ends the loop. The widgets are
// deleted at once, unlike in Close, so this must not be called from a ruler widget's own mouse
// handler.
void CloseAll(FitView& view) {
  while (!view.m_Rulers.empty()) delete view.m_Rulers.back();
}

void ShowElements(FitView& view, const std::vector<CNotchRulerDlg*>& rulers, bool highlight) {
  ColorDC& dc = view.m_DC;
  // Inside a drawing pass of the view the pass's context serves; else one of our own.
  const bool own = !dc.IsDCValid();
  if (own) view.PreEvents(nullptr);
  if (tfm2d* tfm = dc.GetTfm())
    for (CNotchRulerDlg* r : rulers) {
      EPattern* p = r->GetPattern();
      entity* e = r->GetElement();
      if (!p || !e) continue;
      // The element is drawn in its pattern's own frame. Each imposed origin has to be disposed of
      // before the next ruler, or the following element would be drawn out of place.
      tfm->ImposeOrigin(p->GetRotation(), p->GetPosition());
      e->SelToggle(dc, highlight);
      tfm->DisposeOrigin();
    }
  if (own && dc.IsDCValid()) dc.FinishDC(view.GetWnd());
}

std::vector<FitElementReplace::Replacement> ChainElements(CNotchRulerDlg& ruler) {
  std::vector<FitElementReplace::Replacement> out;
  for (CNotchRulerDlg* r : ruler.Chain()) out.push_back({r->GetPattern(), r->GetElement(), nullptr, r->IsReversed()});
  return out;
}

// Copies the notches of several seams into one list as if the seams were a single one, and returns
// the combined length. The originals stay on their elements. The flags in reversed must reach at
// least as far as elements, and a null element adds neither notches nor length.
double CopyAlongChain(const std::vector<entity*>& elements, const std::vector<bool>& reversed, CDynamicEntityList& out) {
  double total = 0.0;
  for (size_t i = 0; i < elements.size(); ++i) {
    entity* e = elements[i];
    if (!e) continue;
    const double len = e->GetLength();
    CDynamicEntityList& attached = e->GetDynEntList();
    for (POSITION pos = attached.GetHeadPosition(); pos;)
      if (auto* notch = dynamic_cast<ENotch*>(static_cast<CDynamicEntity*>(attached.GetNext(pos)))) {
        auto* copy = static_cast<ENotch*>(notch->Clone(e));
        // From the end when the notch counts from it or the ruler shows the seam
        // reversed; both at once bring the place back to the start.
        const double place = notch->IsFromEnd() != reversed[i] ? len - notch->GetDistance() : notch->GetDistance();
        copy->SetFromEnd(false);
        // Copies count from the start of the chain. After a 10 inch seam, a notch 2 inches from
        // the start of a reversed 6 inch seam is at place 4, so its copy gets 14.
        copy->SetDistance(total + place);
        out.AddTail(copy);
      }
    total += len;
  }
  return total;
}

}  // namespace notchruler
