/*
 * Carries the class library's tool, status and dialog bars on Qt widgets inside a frame's main
 * window. Create makes the widget, attaches it and joins the frame; SetButtons and SetIndicators
 * fail until that is done. The buttons_ and panes_ lists hold the ids, styles and images or
 * widths, and MakeAction, ApplyState and ApplyPane carry a change in them over to Qt. Clicks go to
 * the bar's owner as WM_COMMAND, while OnUpdateCmdUI brings state back from the command handlers
 * through small CCmdUI objects that write the styles.
 */
#include "platform/qt/controlbar.h"


#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QFontMetrics>
#include <QLabel>
#include <QMainWindow>
#include <QMouseEvent>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include <cstdlib>
#include <string>

#include "platform/errorlog.h"
#include "platform/qt/frame.h"
#include "platform/qt/pictures.h"
#include "platform/qt/qmwidget.h"
#include "platform/qt/qtconv.h"
#include "platform/strings.h"

// IMPLEMENT_DYNAMIC gives no factory and schema 0xFFFF, so the bars can be tested with IsKindOf
// but neither created by name nor archived.
IMPLEMENT_DYNAMIC(CControlBar, CWidgetWnd)
IMPLEMENT_DYNAMIC(CToolBar, CControlBar)
IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)
IMPLEMENT_DYNAMIC(CDialogBar, CControlBar)

namespace {

using QmToolBar = QmWidget<QToolBar>;
using QmStatusBar = QmWidget<QStatusBar>;

// Mouse presses on a bar's buttons reach the bar's handlers first.
class ButtonFilter : public QObject {
 public:
  // The bar is the filter's parent, so Qt deletes the filter with it.
  explicit ButtonFilter(QToolBar* bar) : QObject(bar), bar_(bar) {}
  bool eventFilter(QObject* obj, QEvent* e) override {
    const auto t = e->type();
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonRelease && t != QEvent::MouseButtonDblClick)
      return false;
    auto* w = qobject_cast<QWidget*>(obj);
    CWidgetWnd* owner = CWidgetWnd::FromWidget(bar_);
    // Presses on the bar itself are let through here; only those on its child widgets need to be
    // sent round.
    if (!w || w == bar_ || !owner) return false;
    auto* m = static_cast<QMouseEvent*>(e);
    // Handlers expect the bar's coordinates: a press at (3, 4) in a button placed at (50, 2) is
    // passed on as (53, 6).
    const QPointF at = w->mapTo(bar_, m->position().toPoint());
    QMouseEvent mapped(t, at, m->globalPosition(), m->button(), m->buttons(), m->modifiers());
    // Stays false unless the handler sets it, so by default the button still gets its press.
    bool result = false;
    qt::EventScope scope;
    owner->WidgetEvent(&mapped, [] { return false; }, result);
    return result;  // true: the bar's handler kept the press from the button
  }

 private:
  QToolBar* bar_;
};

// Turns a handler's enable and check calls into style bits of one button; SetButtonStyle then
// shows them.
class ToolCmdUI : public CCmdUI {
 public:
  ToolCmdUI(CToolBar* bar, int index, UINT id) : CCmdUI(id), bar_(bar), index_(index) {}

 protected:
  void OnEnable(BOOL on) override {
    UINT s = bar_->GetButtonStyle(index_);
    bar_->SetButtonStyle(index_, on ? s & ~TBBS_DISABLED : s | TBBS_DISABLED);
  }
  void OnSetCheck(int check) override {
    // The first check call, even one that unchecks, makes the button a checkable one, and it stays
    // so.
    UINT s = bar_->GetButtonStyle(index_) | TBBS_CHECKBOX;
    bar_->SetButtonStyle(index_, check ? s | TBBS_CHECKED : s & ~TBBS_CHECKED);
  }
  void OnSetRadio(BOOL on) override { OnSetCheck(on ? 1 : 0); }

 private:
  CToolBar* bar_;
  int index_;
};

// Does the same for a status bar pane, which can also be given a text.
class PaneCmdUI : public CCmdUI {
 public:
  PaneCmdUI(CStatusBar* bar, int index, UINT id) : CCmdUI(id), bar_(bar), index_(index) {}

 protected:
  // A disabled pane is shown blank by ApplyPane, but its text is kept and comes back when it is
  // enabled.
  void OnEnable(BOOL on) override {
    const UINT s = bar_->GetPaneStyle(index_);
    bar_->SetPaneStyle(index_, on ? s & ~SBPS_DISABLED : s | SBPS_DISABLED);
  }
  // A pane has no check mark; a checked one is drawn with a raised frame instead of a sunken one.
  void OnSetCheck(int check) override {
    const UINT s = bar_->GetPaneStyle(index_);
    bar_->SetPaneStyle(index_, check ? s | SBPS_POPOUT : s & ~SBPS_POPOUT);
  }
  void OnSetText(const char* text) override { bar_->SetPaneText(index_, text); }

 private:
  CStatusBar* bar_;
  int index_;
};

}  // namespace

// CControlBar

CControlBar::CControlBar() = default;

CControlBar::~CControlBar() {
  // The frame may be gone before the bar, so frame_ is used only while the handle noted in
  // JoinFrame still leads to the same object.
  if (frame_ && CWnd::FromHandle(frameHandle_) == frame_) frame_->RemoveBar(this);
}

// Ties the bar to its frame and fails when the parent is not a frame window. Only the alignment,
// tip, sizing and gripper bits of the style are kept; WS_VISIBLE is handled by the Create
// functions.
bool CControlBar::JoinFrame(CWnd* parent, DWORD style, UINT id) {
  frame_ = dynamic_cast<CFrameWnd*>(parent);
  if (!frame_) return false;
  frameHandle_ = frame_->GetSafeHwnd();
  barStyle_ = style & (CBRS_ALIGN_ANY | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC | CBRS_SIZE_FIXED | CBRS_GRIPPER);
  SetDlgCtrlID(static_cast<int>(id));
  frame_->AddBar(this);
  return true;
}

void CControlBar::OnWidgetDestroyed() {
  if (frame_ && CWnd::FromHandle(frameHandle_) == frame_) frame_->RemoveBar(this);
  // Cleared so that the destructor does not take the bar out of the frame a second time.
  frame_ = nullptr;
}

// Must follow Create, as it works on the widget, and does nothing for a status bar, which is no
// QToolBar. A style without any alignment bit pins the bar where it is.
void CControlBar::EnableDocking(DWORD style) {
  auto* tb = qobject_cast<QToolBar*>(GetWidget());
  if (!tb) return;
  Qt::ToolBarAreas areas;
  if (style & CBRS_ALIGN_TOP) areas |= Qt::TopToolBarArea;
  if (style & CBRS_ALIGN_BOTTOM) areas |= Qt::BottomToolBarArea;
  if (style & CBRS_ALIGN_LEFT) areas |= Qt::LeftToolBarArea;
  if (style & CBRS_ALIGN_RIGHT) areas |= Qt::RightToolBarArea;
  tb->setAllowedAreas(areas);
  tb->setMovable(areas != Qt::NoToolBarArea);
}

BOOL CControlBar::IsFloating() const {
  auto* tb = qobject_cast<QToolBar*>(GetWidget());
  // Qt makes a tool bar a window of its own while it floats, so that is the test.
  return tb && tb->isWindow() ? TRUE : FALSE;
}

BOOL CControlBar::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (CWidgetWnd::OnCommand(wParam, lParam)) return TRUE;
  CWnd* owner = GetOwner();
  // A bar that is its own owner must stop here, or the message would be sent to itself without
  // end.
  if (!owner || owner == this) return FALSE;
  return owner->SendMessage(WM_COMMAND, wParam, lParam) ? TRUE : FALSE;
}

// CToolBar

CToolBar::CToolBar() = default;

BOOL CToolBar::Create(CWnd* parent, DWORD style, UINT id) { return CreateEx(parent, TBSTYLE_FLAT, style, CRect(), id); }

BOOL CToolBar::CreateEx(CWnd* parent, DWORD, DWORD style, CRect, UINT id) {
  auto* frame = dynamic_cast<CFrameWnd*>(parent);
  // A bar that already has a widget refuses to be created again.
  if (!frame || !frame->GetMainWindow() || GetWidget()) return FALSE;
  auto* tb = new QmToolBar(frame->GetMainWindow());
  tb->setIconSize(QSize(imageSize_.cx, imageSize_.cy));
  // Has to exist before SetButtons runs, because MakeAction installs it on each button's widget.
  buttonFilter_ = new ButtonFilter(tb);
  AttachWidget(tb, true);
  if (!JoinFrame(parent, style, id)) return FALSE;
  // With several alignment bits set, bottom wins over left and left over right; with none of these
  // the bar goes to the top.
  const Qt::ToolBarArea area = (style & CBRS_ALIGN_BOTTOM) ? Qt::BottomToolBarArea
                               : (style & CBRS_ALIGN_LEFT) ? Qt::LeftToolBarArea
                               : (style & CBRS_ALIGN_RIGHT) ? Qt::RightToolBarArea
                                                            : Qt::TopToolBarArea;
  frame->GetMainWindow()->addToolBar(area, tb);
  tb->setVisible((style & WS_VISIBLE) != 0);
  return TRUE;
}

QToolBar* CToolBar::GetToolBar() const { return qobject_cast<QToolBar*>(GetWidget()); }

// Sets the sizes and the pictures first, since SetButtons draws each icon as it makes the button.
// Either faces or a bitmap will do; the load fails when the resource has neither.
BOOL CToolBar::LoadToolBar(UINT id) {
  const ToolBarRes* res = FindToolBarRes(id);
  if (!res) return FALSE;
  // The button is 7 pixels larger each way than its picture: a 16 by 15 picture gives a 23 by 22
  // button.
  SetSizes(CSize(res->imageWidth + 7, res->imageHeight + 7), CSize(res->imageWidth, res->imageHeight));
  faces_ = res->faces;
  if (!LoadBitmap(id) && faces_.empty()) return FALSE;
  return SetButtons(res->buttons.data(), static_cast<int>(res->buttons.size()));
}

BOOL CToolBar::LoadBitmap(UINT id) {
  CBitmap bmp;
  if (!bmp.LoadBitmap(id)) return FALSE;
  bitmap_.DeleteObject();
  bitmap_.CreateBitmap(bmp.GetSize().cx, bmp.GetSize().cy);
  // The pixels are copied into the bar's own bitmap because bmp ends with this call, while
  // ApplyState cuts icons from the strip later on.
  for (int y = 0; y < bmp.GetSize().cy; ++y)
    for (int x = 0; x < bmp.GetSize().cx; ++x) bitmap_.SetPixel(x, y, bmp.GetPixel(x, y));
  // Buttons that exist already get their icons from the new strip.
  for (int i = 0; i < GetCount(); ++i) ApplyState(i);
  return TRUE;
}

// Replaces all buttons. An id of 0 makes a separator, and a null list makes count separators.
BOOL CToolBar::SetButtons(const UINT* ids, int count) {
  QToolBar* tb = GetToolBar();
  if (!tb || count < 0) return FALSE;
  // Deleting an action also takes it off the bar.
  for (Button& b : buttons_) delete b.action;
  buttons_.clear();
  int image = 0;
  for (int i = 0; i < count; ++i) {
    Button b;
    b.id = ids ? ids[i] : 0;
    b.style = b.id == 0 ? TBBS_SEPARATOR : TBBS_BUTTON;
    // Pictures are counted without the separators: ids 100, 0, 101 get images 0, 0 and 1. For a
    // separator the field is a width, and 0 means a plain one.
    b.image = b.id == 0 ? 0 : image++;
    // Stored first, because MakeAction works on the list entry at this index.
    buttons_.push_back(b);
    MakeAction(i);
  }
  return TRUE;
}

void CToolBar::SetSizes(CSize button, CSize image) {
  buttonSize_ = button;
  imageSize_ = image;
  // Without a widget the sizes are only noted, and CreateEx uses them. Icons already made are not
  // cut anew until ApplyState runs for them.
  if (QToolBar* tb = GetToolBar()) tb->setIconSize(QSize(image.cx, image.cy));
}

// Makes the Qt action for a list entry, or replaces the one it has when a button becomes a
// separator or the reverse. The new action takes the place of the old one on the bar.
void CToolBar::MakeAction(int index) {
  QToolBar* tb = GetToolBar();
  Button& b = buttons_[static_cast<std::size_t>(index)];
  QAction* before = nullptr;
  // Finds the next button that has an action, to insert in front of it. During SetButtons there is
  // none after the new entry, so the action goes to the end.
  for (std::size_t j = static_cast<std::size_t>(index) + 1; j < buttons_.size() && !before; ++j) before = buttons_[j].action;
  QAction* old = b.action;
  QAction* a;
  if (b.style & TBBS_SEPARATOR) {
    if (b.image > 0) {
      // A separator of a width of its own: a place that a window can take.
      auto* holder = new QWidget;
      holder->setFixedWidth(b.image);
      holder->setObjectName(QString::number(b.id));
      auto* layout = new QHBoxLayout(holder);
      layout->setContentsMargins(0, 0, 0, 0);
      auto* wa = new QWidgetAction(tb);
      // The action owns the holder from here on, so deleting the action deletes the holder and a
      // window placed in it.
      wa->setDefaultWidget(holder);
      a = wa;
    } else {
      a = new QAction(tb);
      a->setSeparator(true);
    }
  } else {
    a = new QAction(tb);
    // The click handler keeps the handle, not the object, and looks the bar up at each click, so
    // it does nothing if the handle no longer leads to a tool bar.
    const HWND self = GetSafeHwnd();
    const UINT id = b.id;
    QObject::connect(a, &QAction::triggered, a, [self, id] {
      if (auto* bar = dynamic_cast<CToolBar*>(CWnd::FromHandle(self)))
        if (CWnd* owner = bar->GetOwner()) owner->SendMessage(WM_COMMAND, id, 0);
    });
  }
  a->setData(b.id);
  if (old) {
    // Inserted before the old action is deleted, as that action marks the position.
    tb->insertAction(old, a);
    delete old;
  } else {
    tb->insertAction(before, a);
  }
  b.action = a;
  // A new action gets a new widget, so the filter has to be installed again each time.
  if (QWidget* button = tb->widgetForAction(a); button && buttonFilter_) button->installEventFilter(buttonFilter_);
  ApplyState(index);
}

// Shows a button's style, picture and prompt on its action. Separators have nothing to show and
// are left alone.
void CToolBar::ApplyState(int index) {
  Button& b = buttons_[static_cast<std::size_t>(index)];
  QAction* a = b.action;
  if (!a || (b.style & TBBS_SEPARATOR)) return;
  // Only a checkable action can be checked, so this goes first. Setting the check from code does
  // not emit triggered, so an update sends no command.
  a->setCheckable((b.style & TBBS_CHECKBOX) != 0);
  a->setChecked((b.style & TBBS_CHECKED) != 0);
  a->setEnabled(!(b.style & TBBS_DISABLED));
  // A drawn face wins over the bitmap strip; an image number past the faces falls back to the
  // strip.
  if (b.image >= 0 && b.image < static_cast<int>(faces_.size())) {
    a->setIcon(qt::FaceIcon(faces_[static_cast<std::size_t>(b.image)], imageSize_.cx, imageSize_.cy));
  } else {
    const QPixmap pic = qt::StripPart(bitmap_, b.image, imageSize_.cx, imageSize_.cy);
    if (!pic.isNull()) a->setIcon(QIcon(pic));
  }
  // Done only while the text is empty, so a text from SetButtonText survives later updates. A
  // prompt "Open a file\nOpen" gives the status help "Open a file" and the tip "Open".
  if (a->text().isEmpty()) {
    // The command's prompt: the status bar's help before its new line, the button's
    // tip after it (the help again when there is no tip).
    const CString prompt = LoadStringRes(b.id);
    const int nl = prompt.Find('\n');
    const QString help = FromCp1252(nl >= 0 ? prompt.Left(nl) : prompt);
    const QString tip = FromCp1252(nl >= 0 ? prompt.Mid(nl + 1) : prompt);
    a->setText(tip.isEmpty() ? help : tip);
    a->setToolTip(a->text());
    a->setStatusTip(help);
    if (a->text().isEmpty()) {
      // The number fills the text, so the prompt is not looked up again at each update.
      a->setText(QString::number(b.id));
      CheckPromptsLater();
    }
  }
}

// Puts the check off until control is back in the event loop, and makes one check serve all
// buttons asked for until then.
void CToolBar::CheckPromptsLater() {
  QWidget* bar = GetWidget();
  if (promptCheckDue_ || !bar) return;
  promptCheckDue_ = true;
  QTimer::singleShot(0, bar, [this, bar] {
    // Qt drops the timer if the widget dies first. The widget must also still belong to this
    // object before any member is touched.
    if (CWidgetWnd::FromWidget(bar) != this) return;
    promptCheckDue_ = false;
    // A command without its prompt is a fault of the resources: said, not shown as a number.
    for (const Button& b : buttons_)
      if (b.action && !(b.style & TBBS_SEPARATOR) && LoadStringRes(b.id).IsEmpty())
        platform::LogError("command " + std::to_string(b.id) + " of a tool bar has no prompt");
  });
}

// An index outside the bar gives 0, the same id SetButtons gives a separator.
UINT CToolBar::GetItemID(int index) const {
  return index >= 0 && index < GetCount() ? buttons_[static_cast<std::size_t>(index)].id : 0;
}

// The first match wins, so asking for 0 finds the first separator with that id.
int CToolBar::CommandToIndex(UINT id) const {
  for (int i = 0; i < GetCount(); ++i)
    if (buttons_[static_cast<std::size_t>(i)].id == id) return i;
  return -1;
}

void CToolBar::GetItemRect(int index, tagRECT* rect) const {
  *rect = CRect();
  QToolBar* tb = GetToolBar();
  if (!tb || index < 0 || index >= GetCount()) return;
  *rect = FromQRect(tb->actionGeometry(buttons_[static_cast<std::size_t>(index)].action));
}

// Takes a point in the bar's own coordinates and gives -1 where no action lies.
int CToolBar::HitTest(CPoint point) const {
  QToolBar* tb = GetToolBar();
  if (!tb) return -1;
  QAction* a = tb->actionAt(QPoint(point.x, point.y));
  for (int i = 0; i < GetCount(); ++i)
    if (a && buttons_[static_cast<std::size_t>(i)].action == a) return i;
  return -1;
}

void CToolBar::GetButtonInfo(int index, UINT& id, UINT& style, int& image) const {
  id = style = 0;
  image = -1;
  if (index < 0 || index >= GetCount()) return;
  const Button& b = buttons_[static_cast<std::size_t>(index)];
  id = b.id;
  style = b.style;
  image = b.image;
}

void CToolBar::SetButtonInfo(int index, UINT id, UINT style, int image) {
  if (index < 0 || index >= GetCount()) return;
  Button& b = buttons_[static_cast<std::size_t>(index)];
  // The action must be made anew when the entry turns into or out of a separator, or when a
  // separator's width changes: going from 0 to 100 turns a plain separator into a holder 100
  // pixels wide.
  const bool kindChanged = ((b.style ^ style) & TBBS_SEPARATOR) || ((style & TBBS_SEPARATOR) && b.image != image);
  b.id = id;
  b.style = style;
  b.image = image;
  if (kindChanged) MakeAction(index);
  else {
    b.action->setData(id);
    ApplyState(index);
  }
}

UINT CToolBar::GetButtonStyle(int index) const {
  return index >= 0 && index < GetCount() ? buttons_[static_cast<std::size_t>(index)].style : 0;
}

// Works on the stored style and rebuilds the action only if the separator bit changes; other bits
// are just shown on the existing one.
void CToolBar::SetButtonStyle(int index, UINT style) {
  if (index < 0 || index >= GetCount()) return;
  Button& b = buttons_[static_cast<std::size_t>(index)];
  if (((b.style ^ style) & TBBS_SEPARATOR) != 0) {
    b.style = style;
    MakeAction(index);
    return;
  }
  b.style = style;
  ApplyState(index);
}

// The text lasts as long as the action: when MakeAction replaces it, the command's prompt is read
// again.
BOOL CToolBar::SetButtonText(int index, const char* text) {
  if (index < 0 || index >= GetCount()) return FALSE;
  buttons_[static_cast<std::size_t>(index)].action->setText(FromCp1252(CString(text)));
  return TRUE;
}

// Puts a window into a separator that was given a width through SetButtonInfo; with a plain
// separator or a button nothing happens. Set the width first, since a later change of it destroys
// the holder and the window in it.
void CToolBar::SetItemWindow(int index, CWnd* wnd) {
  if (index < 0 || index >= GetCount()) return;
  auto* wa = qobject_cast<QWidgetAction*>(buttons_[static_cast<std::size_t>(index)].action);
  QWidget* holder = wa ? wa->defaultWidget() : nullptr;
  QWidget* w = WidgetOf(wnd);
  if (!holder || !w) return;
  w->setParent(holder);
  holder->layout()->addWidget(w);
  w->show();
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) {
  for (int i = 0; i < GetCount(); ++i) {
    const Button& b = buttons_[static_cast<std::size_t>(i)];
    if (b.style & TBBS_SEPARATOR) continue;
    ToolCmdUI ui(this, i, b.id);
    ui.DoUpdate(target, disableIfNoHandler);
  }
}

// CStatusBar

CStatusBar::CStatusBar() = default;

BOOL CStatusBar::Create(CWnd* parent, DWORD style, UINT id) {
  auto* frame = dynamic_cast<CFrameWnd*>(parent);
  if (!frame || !frame->GetMainWindow() || GetWidget()) return FALSE;
  auto* sb = new QmStatusBar;
  sb->setSizeGripEnabled(false);
  AttachWidget(sb, true);
  if (!JoinFrame(parent, style, id)) return FALSE;
  // The main window takes ownership of the status bar here.
  frame->GetMainWindow()->setStatusBar(sb);
  sb->setVisible((style & WS_VISIBLE) != 0);
  return TRUE;
}

QStatusBar* CStatusBar::GetStatusBar() const { return qobject_cast<QStatusBar*>(GetWidget()); }

CSize CStatusBar::MeasureText(const char* text) const {
  // Before the bar has a widget, the application's font stands in.
  const QFontMetrics fm(GetWidget() ? GetWidget()->font() : QApplication::font());
  const QString t = FromCp1252(CString(text));
  return CSize(fm.horizontalAdvance(t), fm.height());
}

// Replaces all panes. The first one stretches and has no border; the others stand at the right as
// permanent widgets, so Qt's temporary messages do not cover them.
BOOL CStatusBar::SetIndicators(const UINT* ids, int count) {
  QStatusBar* sb = GetStatusBar();
  if (!sb || count < 0) return FALSE;
  for (Pane& p : panes_) delete p.label;
  panes_.clear();
  const QScreen* screen = QGuiApplication::primaryScreen();
  const int quarter = screen ? screen->geometry().width() / 4 : 200;
  for (int i = 0; i < count; ++i) {
    Pane p;
    p.id = ids ? ids[i] : 0;
    if (p.id) p.text = LoadStringRes(p.id);
    p.style = i == 0 ? SBPS_NOBORDERS | SBPS_STRETCH : SBPS_NORMAL;
    // A pane with an id is as wide as its string. Without one, the first pane gets 0 and any other
    // a quarter of the screen: 480 on a screen 1920 wide.
    p.width = p.id ? static_cast<int>(MeasureText(p.text).cx) : i == 0 ? 0 : quarter;
    p.label = new QLabel;
    p.label->setObjectName(QString::number(p.id));
    if (i == 0) sb->addWidget(p.label, 1);
    else sb->addPermanentWidget(p.label, 0);
    panes_.push_back(p);
    ApplyPane(i);
  }
  return TRUE;
}

// Brings a pane's label in line with its stored text, style and width. It has to be called after
// each change to the entry.
void CStatusBar::ApplyPane(int index) {
  Pane& p = panes_[static_cast<std::size_t>(index)];
  QLabel* l = p.label;
  if (!l) return;
  l->setText((p.style & SBPS_DISABLED) ? QString() : FromCp1252(p.text));
  // Set before the width is worked out, because frameWidth depends on it.
  l->setFrameStyle((p.style & SBPS_NOBORDERS) ? QFrame::NoFrame
                   : (p.style & SBPS_POPOUT)  ? QFrame::Panel | QFrame::Raised
                                              : QFrame::Panel | QFrame::Sunken);
  if (index == 0 || (p.style & SBPS_STRETCH)) {
    l->setMinimumWidth(0);
    l->setMaximumWidth(QWIDGETSIZE_MAX);
  } else {
    // The width is the text's room; the frame comes on top of it.
    const int w = std::max(p.width, 0);
    // A text width of 50 with a frame of 1 gives 50 + 2 + 4 = 56 pixels.
    l->setFixedWidth(w > 0 ? w + 2 * l->frameWidth() + 4 : 0);
    // A pane of no width and no text is hidden.
    l->setVisible(w > 0 || !p.text.IsEmpty());
  }
}

UINT CStatusBar::GetItemID(int index) const {
  return index >= 0 && index < GetCount() ? panes_[static_cast<std::size_t>(index)].id : 0;
}

int CStatusBar::CommandToIndex(UINT id) const {
  for (int i = 0; i < GetCount(); ++i)
    if (panes_[static_cast<std::size_t>(i)].id == id) return i;
  return -1;
}

void CStatusBar::GetItemRect(int index, tagRECT* rect) const {
  *rect = CRect();
  if (index < 0 || index >= GetCount() || !panes_[static_cast<std::size_t>(index)].label) return;
  *rect = FromQRect(panes_[static_cast<std::size_t>(index)].label->geometry());
}

void CStatusBar::GetPaneInfo(int index, UINT& id, UINT& style, int& width) const {
  id = style = 0;
  width = 0;
  if (index < 0 || index >= GetCount()) return;
  const Pane& p = panes_[static_cast<std::size_t>(index)];
  id = p.id;
  style = p.style;
  width = p.width;
}

// The new id does not bring its string along; the pane keeps its text until SetPaneText changes
// it.
void CStatusBar::SetPaneInfo(int index, UINT id, UINT style, int width) {
  if (index < 0 || index >= GetCount()) return;
  Pane& p = panes_[static_cast<std::size_t>(index)];
  p.id = id;
  p.style = style;
  p.width = width;
  if (p.label) p.label->setObjectName(QString::number(id));
  ApplyPane(index);
}

UINT CStatusBar::GetPaneStyle(int index) const {
  return index >= 0 && index < GetCount() ? panes_[static_cast<std::size_t>(index)].style : 0;
}

void CStatusBar::SetPaneStyle(int index, UINT style) {
  if (index < 0 || index >= GetCount()) return;
  panes_[static_cast<std::size_t>(index)].style = style;
  ApplyPane(index);
}

CString CStatusBar::GetPaneText(int index) const {
  return index >= 0 && index < GetCount() ? panes_[static_cast<std::size_t>(index)].text : CString();
}

BOOL CStatusBar::SetPaneText(int index, const char* text, BOOL) {
  if (index < 0 || index >= GetCount()) return FALSE;
  Pane& p = panes_[static_cast<std::size_t>(index)];
  const CString t(text);
  // Update handlers may set the same text over and over, so an unchanged one counts as success
  // without touching the label.
  if (p.text == t) return TRUE;
  p.text = t;
  ApplyPane(index);
  return TRUE;
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* target, BOOL) {
  for (int i = 0; i < GetCount(); ++i) {
    const UINT id = panes_[static_cast<std::size_t>(i)].id;
    if (id == ID_SEPARATOR) continue;
    PaneCmdUI ui(this, i, id);
    // FALSE asks for no disabling where a handler is missing, since a disabled pane would lose its
    // text on screen.
    ui.DoUpdate(target, FALSE);
  }
}

// CDialogBar

CDialogBar::CDialogBar() = default;

// Builds the template's controls on a panel and places that panel in a tool bar as a single item.
// Only bottom and top are told apart: a style asking for left or right puts the bar at the top.
BOOL CDialogBar::Create(CWnd* parent, UINT templateId, UINT style, UINT id) {
  auto* frame = dynamic_cast<CFrameWnd*>(parent);
  const DialogRes* res = FindDialogRes(templateId);
  if (!frame || !frame->GetMainWindow() || !res || GetWidget()) return FALSE;
  auto* tb = new QmToolBar(frame->GetMainWindow());
  tb->setWindowTitle(FromCp1252(CString(res->caption)));
  auto* panel = new QWidget;
  AttachWidget(tb, true);
  CreateControls(panel, *res);
  tb->addWidget(panel);
  if (!JoinFrame(parent, style, id)) return FALSE;
  frame->GetMainWindow()->addToolBar((style & CBRS_ALIGN_BOTTOM) ? Qt::BottomToolBarArea : Qt::TopToolBarArea, tb);
  tb->setVisible((style & WS_VISIBLE) != 0);
  return TRUE;
}

BOOL CDialogBar::Create(CWnd* parent, const char* templateName, UINT style, UINT id) {
  char* end = nullptr;
  const unsigned long n = templateName ? std::strtoul(templateName, &end, 10) : 0;
  // The whole name must be a decimal number other than 0: "130" means template 130, while "130x",
  // "0" and an empty name fail.
  if (!templateName || !end || *end != '\0' || n == 0) return FALSE;
  return Create(parent, static_cast<UINT>(n), style, id);
}

void CDialogBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) {
  const DialogRes* res = GetTemplate();
  if (!res) return;
  // Buttons take their state from the handlers of their ids, as the class library's
  // dialog bars do; the other controls are left to the bar.
  for (const DlgControlRes& c : res->controls) {
    if (c.kind != DlgKind::Button && c.kind != DlgKind::DefButton && c.kind != DlgKind::Check) continue;
    // Controls with this id share it, so it cannot lead to one of them.
    if (c.id == IDC_STATIC) continue;
    CWnd* w = GetDlgItem(c.id);
    if (!w) continue;
    // Enabling acts on the control's window directly, while a check mark is set through the bar by
    // the control's id.
    struct ControlCmdUI : CCmdUI {
      ControlCmdUI(CDialogBar* bar, CWnd* w, UINT id) : CCmdUI(id), bar_(bar), w_(w) {}
      void OnEnable(BOOL on) override { w_->EnableWindow(on); }
      void OnSetCheck(int check) override { bar_->CheckDlgButton(static_cast<int>(m_nID), static_cast<UINT>(check)); }
      CDialogBar* bar_;
      CWnd* w_;
    } ui(this, w, static_cast<UINT>(c.id));
    ui.DoUpdate(target, disableIfNoHandler);
  }
}
