/*
 * Shows a view in a Qt widget by way of a back buffer. Invalidating only gathers a dirty region;
 * DrawDirty later has the view draw that region into the buffer, and painting copies the buffer to
 * the screen. Messages and mouse, key and wheel input go from the widget through the window to the
 * view, which in turn reaches its window through a small host object. While a view holds a drawing
 * context DrawDirty does nothing, and the region waits until the context is given back. The view
 * must outlive the window.
 */
#include "platform/qt/viewwnd.h"

#include <algorithm>
#include <string>

#include <QApplication>
#include <QCursor>
#include <QHelpEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolTip>
#include <QWheelEvent>

#include "model/appbase.h"
#include "model/viewbase.h"
#include "platform/document.h"
#include "platform/errorlog.h"
#include "platform/qt/frame.h"
#include "platform/qt/menu.h"
#include "platform/qt/pictures.h"
#include "platform/qt/qmwidget.h"
#include "platform/qt/qpainterdc.h"
#include "platform/qt/qtconv.h"
#include "platform/vkeys.h"

IMPLEMENT_DYNAMIC(CViewWnd, CWidgetWnd)

namespace {

// Kept inside a function so that it exists at its first use, even when the factory is set during
// static initialization. All view windows share it.
CViewWnd::MeasDlgFactory& MeasFactory() {
  static CViewWnd::MeasDlgFactory f;
  return f;
}

CPoint Pt(const QPointF& p) { return CPoint(static_cast<LONG>(p.x()), static_cast<LONG>(p.y())); }

// The widget of a view: events the window bridge does not take are its own here.
class ViewWidget : public QmWidget<QWidget> {
 public:
  explicit ViewWidget(QWidget* parent) : QmWidget<QWidget>(parent) {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Paint covers the client area from the buffer, so Qt need not erase it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(16, 16);
  }

 protected:
  // Null while no CViewWnd is attached to the widget, so the handlers test it.
  CViewWnd* Wnd() const { return dynamic_cast<CViewWnd*>(CWidgetWnd::FromWidget(this)); }
  void paintEvent(QPaintEvent* e) override {
    if (CViewWnd* w = Wnd()) w->Paint(e->region());
  }
  void resizeEvent(QResizeEvent*) override {
    if (CViewWnd* w = Wnd()) w->Resized(width(), height());
  }
  void wheelEvent(QWheelEvent* e) override {
    CViewWnd* w = Wnd();
    UINT flags = 0;
    if (e->modifiers() & Qt::ShiftModifier) flags |= MK_SHIFT;
    if (e->modifiers() & Qt::ControlModifier) flags |= MK_CONTROL;
    // An ignored wheel event travels on to the parent widget.
    if (!w || !w->Wheel(e->angleDelta().y(), flags, Pt(e->globalPosition()))) e->ignore();
  }
  bool event(QEvent* e) override {
    if (e->type() == QEvent::ToolTip) {
      auto* h = static_cast<QHelpEvent*>(e);
      CViewWnd* w = Wnd();
      if (!w || !w->ToolTip(CPoint(h->pos().x(), h->pos().y()), CPoint(h->globalPos().x(), h->globalPos().y()))) {
        // With no tool under the mouse, a tip still showing for another one is taken down.
        QToolTip::hideText();
        e->ignore();
      }
      return true;
    }
    return QmWidget<QWidget>::event(e);
  }
};

}  // namespace

// The view host of the model's views: each call goes to the window.
class CViewWnd::Host : public CViewHost {
 public:
  explicit Host(CViewWnd* wnd) : wnd_(wnd) {}
  CWnd* GetWnd() override { return wnd_; }
  CRect GetWindowRect() override {
    CRect r;
    wnd_->GetWindowRect(&r);
    return r;
  }
  CRect GetParentWindowRect() override {
    CRect r;
    if (CWnd* p = wnd_->GetParentFrame()) p->GetWindowRect(&r);
    return r;
  }
  void SetCursor(UINT id) override { wnd_->SetCursorId(id); }
  CPoint GetCursorPos() override {
    // Client coordinates, or (0, 0) when there is no widget.
    const QPoint p = wnd_->GetWidget() ? wnd_->GetWidget()->mapFromGlobal(QCursor::pos()) : QPoint();
    return CPoint(p.x(), p.y());
  }
  bool IsKeyDown(UINT vk) override { return wnd_->IsKeyDown(vk); }
  void ScrollWindow(int dx, int dy) override { wnd_->ScrollWindow(dx, dy); }
  void TrackPopupMenu(UINT id, CPoint at, bool plugIns) override { wnd_->TrackPopupMenu(id, at, plugIns); }
  CMeasDlgBase* CreateMeasDlg(const point2d& a, const point2d& b) override { return wnd_->CreateMeasDlg(a, b); }

 private:
  CViewWnd* wnd_;
};

// Builds the widget, makes a buffer of at least one pixel each way so that it does not start out
// null, and links the view to window, host and tips. A view of neither model class gets the window
// but no host.
CViewWnd::CViewWnd(CView* view, QWidget* parent) : view_(view), host_(new Host(this)) {
  auto* w = new ViewWidget(parent);
  w->setObjectName(QString::number(AFX_IDW_PANE_FIRST));
  AttachWidget(w, true);
  tips_.SetOwner(this);
  buffer_ = QImage(std::max(w->width(), 1), std::max(w->height(), 1), QImage::Format_RGB32);
  buffer_.fill(Qt::white);
  view_->SetViewWnd(this);
  if (auto* pv = dynamic_cast<CProjectView*>(view_)) {
    pv->SetHost(host_);
    pv->m_DC.toolTip = &tips_;
  } else if (auto* ev = dynamic_cast<CPatternView*>(view_)) {
    ev->SetHost(host_);
    ev->m_DC.toolTip = &tips_;
  }
}

// Undoes the links made by the constructor, but only if the view still names this window; a view
// since given to another window keeps its new links.
CViewWnd::~CViewWnd() {
  if (CWnd::GetCapture() == this) CWnd::ReleaseCapture();
  if (view_ && view_->GetViewWnd() == this) {
    view_->SetViewWnd(nullptr);
    if (auto* pv = dynamic_cast<CProjectView*>(view_)) {
      pv->SetHost(nullptr);
      pv->m_DC.toolTip = nullptr;
    } else if (auto* ev = dynamic_cast<CPatternView*>(view_)) {
      ev->SetHost(nullptr);
      ev->m_DC.toolTip = nullptr;
    }
  }
  // Deleted last, after the view has let go of it above.
  delete host_;
}

// Drawing

CDC* CViewWnd::GetDC() {
  if (buffer_.isNull()) return nullptr;
  // While this count is above zero DrawDirty does nothing. The caller owes a ReleaseDC for each
  // context, which deletes it and lowers the count again.
  ++dcsOut_;
  return new QPainterDC(&buffer_);
}

int CViewWnd::ReleaseDC(CDC* dc) {
  if (!dc) return 0;
  delete dc;
  if (dcsOut_ > 0) --dcsOut_;
  // What was drawn shows; what was invalidated meanwhile is drawn now.
  if (GetWidget()) GetWidget()->update();
  return 1;
}

void CViewWnd::Invalidate(BOOL) {
  dirty_ = QRegion(0, 0, buffer_.width(), buffer_.height());
  if (GetWidget()) GetWidget()->update();
}

void CViewWnd::InvalidateRect(const tagRECT* r, BOOL erase) {
  if (!r) {
    Invalidate(erase);
    return;
  }
  const QRect q = ToQRect(*r);
  dirty_ += q;
  if (GetWidget()) GetWidget()->update(q);
}

void CViewWnd::InvalidateRgn(const CRgn* rgn, BOOL erase) {
  if (!rgn) {
    Invalidate(erase);
    return;
  }
  for (const CRect& r : rgn->GetRects()) InvalidateRect(&r, erase);
}

void CViewWnd::DrawDirty() {
  // Redrawing while a context is out would upset XOR lines, which vanish only if the second stroke
  // meets the pixels the first one left. The region is kept and drawn once the last context is
  // released.
  if (dirty_.isEmpty() || dcsOut_ > 0 || buffer_.isNull()) return;
  // Taken and cleared before drawing, so whatever the view invalidates while it draws stays for
  // the next round.
  const QRegion region = dirty_;
  dirty_ = QRegion();
  QPainterDC dc(&buffer_);
  // A whole table is thousands of short lines of a few pens.
  dc.SetBatchLines(true);
  CRgn clip;
  bool first = true;
  for (const QRect& r : region) {
    if (first) {
      // Left plus width, as QRect::right() is one less: a rectangle at 10 with width 5 has right()
      // 14, while the region needs 15.
      clip.CreateRectRgn(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
      first = false;
    } else {
      CRgn piece;
      piece.CreateRectRgn(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
      clip.CombineRgn(&clip, &piece, RGN_OR);
    }
  }
  dc.SelectClipRgn(&clip);
  // A whole repaint puts every tip there again: tips of things gone go.
  if (region == QRegion(0, 0, buffer_.width(), buffer_.height())) tips_.DelAll();
  // A view that does not erase its background gets white over the bounding box, and the clip
  // leaves the parts outside the region untouched.
  if (!view_->OnEraseBkgnd(&dc)) {
    CBrush white(RGB(255, 255, 255));
    const QRect box = region.boundingRect();
    const CRect r = FromQRect(box);
    dc.FillRect(&r, &white);
  }
  // The box may be larger than the region: dirty squares at 0 to 10 and 50 to 60 give a box from 0
  // to 60, and the clip drops what the view draws between them.
  const CRect box = FromQRect(region.boundingRect());
  if (auto* pv = dynamic_cast<CProjectView*>(view_)) pv->Draw(&dc, &box);
  else if (auto* ev = dynamic_cast<CPatternView*>(view_)) ev->Draw(&dc, &box);
  else view_->OnDraw(&dc);
}

// Draws into the buffer even when the widget is hidden, so that the buffer does not depend on a
// paint event; repaint then copies it out at once.
void CViewWnd::UpdateWindow() {
  DrawDirty();
  if (GetWidget() && GetWidget()->isVisible()) GetWidget()->repaint();
}

void CViewWnd::Paint(const QRegion& region) {
  // Parts of the region Qt asks for may still be waiting to be drawn, so the buffer is brought up
  // to date before it is copied.
  DrawDirty();
  QPainter p(GetWidget());
  // The picture is the client area; a scroll bar below it paints itself.
  const QRect picture = buffer_.rect();
  for (const QRect& r : region)
    if (const QRect shown = r & picture; !shown.isEmpty()) p.drawImage(shown, buffer_, shown);
}

void CViewWnd::Resized(int width, int height) {
  // The bar takes its height from the client area, so the buffer is shorter than the widget.
  if (scrollBar_) {
    PlaceScrollBar();
    height = ClientHeight();
  }
  // The same size again keeps the picture and spares the view a redraw.
  if (width <= 0 || height <= 0 || (buffer_.width() == width && buffer_.height() == height)) return;
  QImage grown(width, height, QImage::Format_RGB32);
  grown.fill(Qt::white);
  buffer_ = grown;
  dirty_ = QRegion(0, 0, width, height);
  // The view hears of its new size only when the buffer already has it.
  view_->OnSize(0, width, height);
  // A wider window may leave the position past the end.
  ScrollToX(scrollX_);
}

void CViewWnd::ScrollWindow(int dx, int dy) {
  if (buffer_.isNull() || (dx == 0 && dy == 0)) return;
  // Copied first, because the picture can't be read from the same image that is being painted on.
  const QImage before = buffer_.copy();
  {
    QPainter p(&buffer_);
    p.drawImage(dx, dy, before);
  }
  const QRegion all(0, 0, buffer_.width(), buffer_.height());
  // For dx = 20 in a buffer 120 wide the old picture covers 20 to 120, so the strip from 0 to 20
  // is new and becomes dirty.
  const QRegion kept = all & QRegion(dx, dy, buffer_.width(), buffer_.height());
  // Regions that were still waiting moved along with the picture, so they shift by the same step.
  dirty_ = dirty_.translated(dx, dy) + (all - kept);
  if (GetWidget()) GetWidget()->update();
}

// A negative extent counts as zero. The position is pulled into the new range before the bar is
// placed, so the bar is given one that fits.
void CViewWnd::SetScrollExtentX(int extent) {
  scrollExtentX_ = std::max(0, extent);
  ScrollToX(scrollX_);
  PlaceScrollBar();
}

void CViewWnd::ShowScrollBarX(bool show) {
  QWidget* w = GetWidget();
  if (!w || show == (scrollBar_ != nullptr)) return;
  if (show) {
    scrollBar_ = new QScrollBar(Qt::Horizontal, w);
    scrollBar_->setObjectName(QStringLiteral("hscroll"));
    scrollBar_->setFocusPolicy(Qt::NoFocus);
    // Changes made by PlaceScrollBar and ScrollToX block this signal, so it reports moves of the
    // bar itself.
    QObject::connect(scrollBar_, &QScrollBar::valueChanged, w, [this](int value) { ScrollToX(value); });
    scrollBar_->show();
  } else {
    delete scrollBar_;
    scrollBar_ = nullptr;
  }
  // The client area changed: the view fits itself in again.
  const int width = w->width(), height = w->height();
  // A null buffer makes Resized see a change of size, so it builds a new one and tells the view.
  buffer_ = QImage();
  Resized(width, height);
}

int CViewWnd::ClientHeight() const {
  const QWidget* w = GetWidget();
  if (!w) return 0;
  return std::max(0, w->height() - (scrollBar_ ? scrollBar_->sizeHint().height() : 0));
}

void CViewWnd::GetClientRect(tagRECT* r) const {
  const QWidget* w = GetWidget();
  *r = w ? CRect(0, 0, w->width(), ClientHeight()) : CRect();
}

void CViewWnd::PlaceScrollBar() {
  QWidget* w = GetWidget();
  if (!scrollBar_ || !w) return;
  const int height = scrollBar_->sizeHint().height();
  scrollBar_->setGeometry(0, w->height() - height, w->width(), height);
  const int page = std::max(1, w->width());
  // Without the blocker setRange or setValue could signal a new value and start ScrollToX in the
  // middle of this.
  const QSignalBlocker quiet(scrollBar_);
  scrollBar_->setRange(0, std::max(0, scrollExtentX_ - page));
  scrollBar_->setPageStep(page);
  scrollBar_->setSingleStep(std::max(1, page / 10));
  scrollBar_->setValue(scrollX_);
}

// Returns false when the limits leave the position where it was.
bool CViewWnd::ScrollByX(int dx) {
  const int before = scrollX_;
  ScrollToX(scrollX_ + dx);
  return scrollX_ != before;
}

void CViewWnd::ScrollToX(int position) {
  const int width = buffer_.isNull() ? 0 : buffer_.width();
  // An extent of 300 in a window 120 wide allows 0 to 180; one narrower than the window allows 0
  // alone.
  const int pos = std::clamp(position, 0, std::max(0, scrollExtentX_ - width));
  if (pos == scrollX_) return;
  const int moved = pos - scrollX_;
  // Stored before the bar, the picture and the view are told, so that they find the new position,
  // and a nested call with the same one ends at the check above.
  scrollX_ = pos;
  if (scrollBar_) {
    const QSignalBlocker quiet(scrollBar_);
    scrollBar_->setValue(pos);
  }
  // Scrolling right by 50 moves the picture 50 to the left.
  ScrollWindow(-moved, 0);
  // The message goes through WindowProc to the view, which reads the position from the high word.
  SendMessage(WM_HSCROLL, MakeWParam(4, static_cast<WORD>(pos)), 0);
}

// The view has the first say on each message; what it does not handle goes to the base class.
LRESULT CViewWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (view_ && view_->OnWndMsg(message, wParam, lParam, &result)) {
    ShowHeldDrawing();
    return result;
  }
  return CWidgetWnd::WindowProc(message, wParam, lParam);
}

// Drawing on a held context changes only the buffer, so after an event the widget must be asked to
// copy it out. With no context out there is nothing to show.
void CViewWnd::ShowHeldDrawing() {
  if (dcsOut_ > 0 && GetWidget()) GetWidget()->update();
}

BOOL CViewWnd::OnCommand(WPARAM wParam, LPARAM) {
  if (!view_) return FALSE;
  return view_->OnCmdMsg(LOWORD(wParam), static_cast<short>(HIWORD(wParam)), nullptr, nullptr);
}

// Window side of the views

void CViewWnd::SetCursorId(UINT cursorId) {
  if (GetWidget()) GetWidget()->setCursor(qt::LoadCursor(cursorId));
}

// Buttons and modifiers come from the current input state, other keys from the set that OnKeyDown
// and OnKeyUp maintain.
bool CViewWnd::IsKeyDown(UINT vk) const {
  const UINT mouse = CurrentMouseFlags();
  switch (vk) {
    case VK_LBUTTON: return mouse & MK_LBUTTON;
    case VK_RBUTTON: return mouse & MK_RBUTTON;
    case VK_MBUTTON: return mouse & MK_MBUTTON;
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU: return GetKeyState(static_cast<int>(vk)) < 0;
    default: return keysDown_.count(vk) != 0;
  }
}

void CViewWnd::TrackPopupMenu(UINT menuId, CPoint screenPoint, bool withPlugIns) {
  CMenu menu;
  if (!menu.LoadMenu(menuId)) {
    platform::LogError("pop-up menu " + std::to_string(menuId) + " is not among the resources");
    return;
  }
  CMenu* popup = menu.GetSubMenu(0);
  if (!popup) {
    platform::LogError("menu " + std::to_string(menuId) + " holds no pop-up");
    return;
  }
  if (withPlugIns)
    if (CKestromAppBase* app = CKestromAppBase::Get()) app->m_DllFuncs.GetPopupMenus(popup);
  CWnd* owner = AfxGetMainWnd();
  // Owned by the main window, so the chosen command goes there; without one this window takes it.
  popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screenPoint.x, screenPoint.y, owner ? owner : this);
}

void CViewWnd::SetMeasDlgFactory(MeasDlgFactory factory) { MeasFactory() = std::move(factory); }

CMeasDlgBase* CViewWnd::CreateMeasDlg(const point2d& a, const point2d& b) {
  // Null as long as no factory has been set, so callers must be ready for that.
  return MeasFactory() ? MeasFactory()(this, a, b) : nullptr;
}

void CViewWnd::CaptureChanged(bool captured) {
  QWidget* w = GetWidget();
  // Qt can give the mouse only to a visible widget.
  if (!w || !w->isVisible()) return;
  if (captured) w->grabMouse();
  else w->releaseMouse();
}

bool CViewWnd::Wheel(int delta, UINT flags, CPoint screen) {
  return view_ && view_->OnMouseWheel(flags, static_cast<short>(delta), screen);
}

bool CViewWnd::ToolTip(CPoint point, CPoint screen) {
  const CToolTipCtrl::Tool* t = tips_.HitTest(point);
  if (!t) return false;
  // Qt takes the tip down once the mouse leaves the rectangle passed here.
  QToolTip::showText(QPoint(screen.x, screen.y), FromCp1252(t->text), GetWidget(), ToQRect(t->rect));
  return true;
}

// Messages to the view

void CViewWnd::Activate() {
  // Makes this view the active one of its frame and, in an MDI child, brings that child forward.
  // Both states are asked first, so a click in the active view activates nothing again.
  if (auto* frame = dynamic_cast<CFrameWnd*>(GetParentFrame())) {
    if (frame->GetActiveView() != view_) frame->SetActiveView(view_);
    if (auto* child = dynamic_cast<CMDIChildWnd*>(frame)) {
      if (CMDIFrameWnd* main = child->GetMDIFrame(); main && main->MDIGetActive() != child) child->MDIActivate();
    }
  }
}

BOOL CViewWnd::PreTranslateMessage(MSG* msg) { return view_ && view_->PreTranslateMessage(msg); }

void CViewWnd::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  // Recorded before the view is called, so IsKeyDown already answers true for this key inside the
  // handler. OnKeyUp likewise removes it first.
  keysDown_.insert(key);
  view_->OnKeyDown(key, repeat, flags);
  ShowHeldDrawing();
}

void CViewWnd::OnKeyUp(UINT key, UINT repeat, UINT flags) {
  keysDown_.erase(key);
  view_->OnKeyUp(key, repeat, flags);
  ShowHeldDrawing();
}

void CViewWnd::OnChar(UINT ch, UINT repeat, UINT flags) { view_->OnChar(ch, repeat, flags); }

void CViewWnd::OnLButtonDown(UINT flags, CPoint point) {
  Activate();
  if (GetWidget()) GetWidget()->setFocus(Qt::MouseFocusReason);
  view_->OnLButtonDown(flags, point);
  ShowHeldDrawing();
}

void CViewWnd::OnLButtonUp(UINT flags, CPoint point) {
  view_->OnLButtonUp(flags, point);
  ShowHeldDrawing();
}
void CViewWnd::OnLButtonDblClk(UINT flags, CPoint point) { view_->OnLButtonDblClk(flags, point); }

void CViewWnd::OnRButtonDown(UINT flags, CPoint point) {
  Activate();
  view_->OnRButtonDown(flags, point);
  ShowHeldDrawing();
}

void CViewWnd::OnRButtonUp(UINT flags, CPoint point) {
  view_->OnRButtonUp(flags, point);
  ShowHeldDrawing();
}

void CViewWnd::OnMouseMove(UINT flags, CPoint point) {
  // A clipped cursor is held inside its rectangle (where the system lets us move it).
  CRect clip;
  if (GetClipCursor(&clip)) {
    POINT screen = point;
    ClientToScreen(&screen);
    // Right and bottom lie outside the clip, hence the - 1: a clip from 10 to 50 lets x go up to
    // 49.
    const LONG x = std::clamp(screen.x, clip.left, clip.right - 1);
    const LONG y = std::clamp(screen.y, clip.top, clip.bottom - 1);
    if (x != screen.x || y != screen.y) {
      QCursor::setPos(x, y);
      // Even where the pointer can't be moved, the view gets the clamped point, turned back into
      // client coordinates.
      POINT back{x, y};
      ScreenToClient(&back);
      point = back;
    }
  }
  view_->OnSetCursor(point);
  view_->OnMouseMove(flags, point);
  ShowHeldDrawing();
}

void CViewWnd::OnSetFocus(CWnd* old) {
  CWidgetWnd::OnSetFocus(old);
  view_->OnSetFocus(old);
}

void CViewWnd::OnKillFocus(CWnd* next) {
  CWidgetWnd::OnKillFocus(next);
  // The release of a key may go to the window that has the focus next, so a key left in the set
  // would seem held on return.
  keysDown_.clear();
  view_->OnKillFocus(next);
}
