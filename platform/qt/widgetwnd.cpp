/*
 * Puts a Qt widget behind the CWnd interface: window operations go to the widget, and its events
 * come back as message handlers such as OnKeyDown or OnLButtonDown. WidgetEvent receives each
 * event with a callback for the widget's own handling, records it in pending_ and calls the
 * handler; only if the handler reaches Default does that callback run, otherwise the event counts
 * as consumed. Widget and object find each other through a property on the widget, which has to be
 * cleared before either lets go of the other. Child controls are looked up by their numeric id,
 * kept as the object name. While an input event is handled, its modifiers and buttons answer
 * GetKeyState and CurrentMouseFlags.
 */
#include "platform/qt/widgetwnd.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QWidget>

#include <cstdlib>
#include <memory>

#include "platform/qt/ddx.h"
#include "platform/qt/dlgctrls.h"
#include "platform/qt/frame.h"
#include "platform/qt/qtconv.h"
#include "platform/qt/qtplatform.h"
#include "platform/vkeys.h"

IMPLEMENT_DYNAMIC(CWidgetWnd, CWnd)

namespace {

// The property holds the object's address as an integer. The destructor, UnsubclassWindow and
// DestroyWindow clear it, because FromWidget casts it back without being able to tell whether the
// object still exists.
const char* const kOwnerProperty = "qm_wnd";

// The base handling of the event being handled by one window; nested events keep
// their own.
struct PendingScope;

// The fraction is cut off towards zero: 10.9 becomes 10.
CPoint PointOf(const QPointF& p) { return CPoint(static_cast<LONG>(p.x()), static_cast<LONG>(p.y())); }

UINT MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
  UINT f = 0;
  if (buttons & Qt::LeftButton) f |= MK_LBUTTON;
  if (buttons & Qt::RightButton) f |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) f |= MK_MBUTTON;
  if (mods & Qt::ShiftModifier) f |= MK_SHIFT;
  if (mods & Qt::ControlModifier) f |= MK_CONTROL;
  return f;
}

// The character a key types, as the message loop would make it: 0 for none.
UINT CharOf(const QKeyEvent* k) {
  switch (k->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return '\r';
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return '\t';
    case Qt::Key_Backspace: return '\b';
    case Qt::Key_Escape: return 27;
    // Delete has a key code but types no character, so KeyPress runs only OnKeyDown for it.
    case Qt::Key_Delete: return 0;
    default: break;
  }
  const auto mods = k->modifiers();
  // Ctrl with a letter gives the control characters 1 to 26, so Ctrl+C is 3. Alt is excluded
  // because AltGr can arrive as Ctrl+Alt, and such a key has to type its own character.
  if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier) && k->key() >= Qt::Key_A &&
      k->key() <= Qt::Key_Z)
    return static_cast<UINT>(k->key() - Qt::Key_A + 1);
  const QString text = k->text();
  if (text.isEmpty() || !text[0].isPrint()) return 0;
  const CString bytes = ToCp1252(text.left(1));
  // A '?' is taken as the sign of a character the code page cannot hold, unless the key really
  // typed a question mark.
  if (bytes.IsEmpty() || (bytes[0] == '?' && text[0] != QLatin1Char('?'))) return 0;
  // Without the unsigned step a character above 127 would be sign-extended where char is signed:
  // 0xE9 has to arrive as 233.
  return static_cast<unsigned char>(bytes[0]);
}

}  // namespace

// The record of one handler call: how to run the widget's own handling and what came of it. It
// lives on the stack of KeyPress or WidgetEvent, and pending_ points to it only during the call.
struct CWidgetWnd::Pending {
  // Borrowed from the caller of the event function, so it is valid only until that function
  // returns.
  const std::function<bool()>* base;
  bool ran = false;
  bool result = false;
  bool markOnly = false;  // a key-down whose key types a character: its default waits
  // Set when Default was called on a markOnly record; KeyPress then sends the character.
  bool marked = false;
};

namespace {
// The modifiers and buttons of the input event being handled: synthetic events (tests,
// replayed input) carry their own, which the application's state does not know.
int inputDepth = 0;
Qt::KeyboardModifiers inputMods;
Qt::MouseButtons inputButtons;

// Makes the state of one input event current and puts the previous one back at the end, so an
// event sent from inside a handler does not disturb the outer one.
class InputScope {
 public:
  InputScope(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons)
      : mods_(inputMods), buttons_(inputButtons) {
    ++inputDepth;
    inputMods = mods;
    inputButtons = buttons;
  }
  ~InputScope() {
    --inputDepth;
    inputMods = mods_;
    inputButtons = buttons_;
  }

 private:
  Qt::KeyboardModifiers mods_;
  Qt::MouseButtons buttons_;
};

// Outside an input event the keyboard is asked directly.
Qt::KeyboardModifiers Mods() { return inputDepth > 0 ? inputMods : QGuiApplication::queryKeyboardModifiers(); }
Qt::MouseButtons Buttons() { return inputDepth > 0 ? inputButtons : QGuiApplication::mouseButtons(); }
}  // namespace

UINT CurrentMouseFlags() { return MouseFlags(Buttons(), Mods()); }

// A pressed key gives 0x8000, which is negative as a short, so tests for < 0 and for the high bit
// both work. The toggle bit is not reported, and keys other than those listed read as up.
short GetKeyState(int vk) {
  bool down = false;
  switch (static_cast<UINT>(vk)) {
    case VK_SHIFT: down = Mods() & Qt::ShiftModifier; break;
    case VK_CONTROL: down = Mods() & Qt::ControlModifier; break;
    case VK_MENU: down = Mods() & Qt::AltModifier; break;
    case VK_LBUTTON: down = Buttons() & Qt::LeftButton; break;
    case VK_RBUTTON: down = Buttons() & Qt::RightButton; break;
    case VK_MBUTTON: down = Buttons() & Qt::MiddleButton; break;
    default: break;
  }
  return down ? static_cast<short>(0x8000) : 0;
}

// Letters, digits and function keys are converted by offset, as they are consecutive on both
// sides: Key_F5 is VK_F1 + 4. A key without a counterpart gives 0, which KeyPress and WidgetEvent
// handle separately.
UINT VirtualKeyOf(int key) {
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<UINT>('A' + (key - Qt::Key_A));
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<UINT>('0' + (key - Qt::Key_0));
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return VK_F1 + static_cast<UINT>(key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as a key of its own; here it is Tab again, and a handler tells the
    // direction from the Shift state.
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_End: return VK_END;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Minus: return VK_OEM_MINUS;
    case Qt::Key_Plus: return VK_OEM_PLUS;
    case Qt::Key_Comma: return VK_OEM_COMMA;
    case Qt::Key_Period: return VK_OEM_PERIOD;
    case Qt::Key_Asterisk: return VK_MULTIPLY;
    case Qt::Key_Slash: return VK_DIVIDE;
    default: return 0;
  }
}

CWidgetWnd::CWidgetWnd() = default;

CWidgetWnd::~CWidgetWnd() {
  // The wrappers refer to child widgets, so they go while those children still exist. The
  // disconnect has to precede the deletion, or the destroyed signal would call back into this
  // half-destroyed object.
  wrappers_.clear();
  QObject::disconnect(destroyed_);
  if (QWidget* w = widget_.data()) {
    w->setProperty(kOwnerProperty, QVariant());
    if (owned_) qt::DeleteWidget(w);
  }
}

// With upwards set, the nearest ancestor that has an object is found, which suits inner widgets
// without one. Otherwise only the widget itself is looked at. Null gives null.
CWidgetWnd* CWidgetWnd::FromWidget(const QWidget* widget, bool upwards) {
  for (const QWidget* w = widget; w; w = upwards ? w->parentWidget() : nullptr) {
    const QVariant v = w->property(kOwnerProperty);
    if (v.isValid()) return reinterpret_cast<CWidgetWnd*>(v.value<quintptr>());
  }
  return nullptr;
}

QWidget* CWidgetWnd::WidgetOf(const CWnd* wnd) {
  const auto* w = dynamic_cast<const CWidgetWnd*>(wnd);
  return w ? w->GetWidget() : nullptr;
}

void CWidgetWnd::AttachWidget(QWidget* widget, bool owned) {
  // The connection has no receiver object that would end it, so it is cut by hand; the former
  // widget's end would otherwise be reported to this object.
  QObject::disconnect(destroyed_);
  widget_ = widget;
  owned_ = owned;
  if (!widget) return;
  // The address is stored as a CWidgetWnd pointer, the same type FromWidget casts back to; another
  // base or derived type could have a different address.
  widget->setProperty(kOwnerProperty, QVariant::fromValue(reinterpret_cast<quintptr>(this)));
  // Qt sends this signal from the QObject destructor, when the QWidget part is already gone, so
  // OnWidgetDestroyed must not use the widget.
  destroyed_ = QObject::connect(widget, &QObject::destroyed, [this] {
    wrappers_.clear();
    OnWidgetDestroyed();
  });
}

// Makes this object the window of an existing control in parent. It fails when parent has no
// widget or no child has the id, and succeeds without change when the control is already attached
// here.
BOOL CWidgetWnd::SubclassDlgItem(int id, CWnd* parent) {
  auto* p = dynamic_cast<CWidgetWnd*>(parent);
  QWidget* child = p ? p->FindChildById(id) : nullptr;
  if (!child) return FALSE;
  if (CWidgetWnd* old = FromWidget(child)) {
    if (old == this) return TRUE;
    // Detached first, so that the old object has no widget left to touch if the erase below
    // destroys it.
    old->UnsubclassWindow();
    // A stand-in object of the parent's goes; a window of its own stays, without it.
    for (CWidgetWnd* w = p; w; w = FromWidget(w->widget_ ? w->widget_->parentWidget() : nullptr, true))
      if (w->wrappers_.erase(id)) break;
  }
  // Not owned: the control is still deleted by its parent widget.
  AttachWidget(child, false);
  return TRUE;
}

// Lets go of the widget without deleting it and hands it to the caller. Unlike DestroyWindow it
// calls neither OnWidgetDestroyed nor PostNcDestroy.
QWidget* CWidgetWnd::UnsubclassWindow() {
  QWidget* w = widget_.data();
  QObject::disconnect(destroyed_);
  if (w) w->setProperty(kOwnerProperty, QVariant());
  widget_ = nullptr;
  owned_ = false;
  return w;
}

// Window operations

void CWidgetWnd::SetWindowText(const char* text) {
  QWidget* w = widget_.data();
  if (!w) return;
  // The kind of widget decides where the text goes. Being a top-level window is tested first, so
  // there the text is the title whatever the class.
  const QString t = FromCp1252(CString(text));
  if (w->isWindow()) w->setWindowTitle(t);
  else if (auto* l = qobject_cast<QLabel*>(w)) l->setText(l->buddy() ? t : qt::StripMnemonic(t));
  else if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(t);
  else if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(t);
  else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) m->setPlainText(t);
  else if (auto* g = qobject_cast<QGroupBox*>(w)) g->setTitle(t);
  else if (auto* c = qobject_cast<QComboBox*>(w)) {
    // A list-only combo box keeps its text, since that text is its selected item.
    if (c->isEditable()) c->setEditText(t);
  } else w->setWindowTitle(t);
}

void CWidgetWnd::GetWindowText(CString& text) const {
  QWidget* w = widget_.data();
  text.Empty();
  if (!w) return;
  QString t;
  if (w->isWindow()) t = w->windowTitle();
  else if (auto* l = qobject_cast<QLabel*>(w)) t = l->text();
  else if (auto* b = qobject_cast<QAbstractButton*>(w)) t = b->text();
  else if (auto* e = qobject_cast<QLineEdit*>(w)) t = e->text();
  else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) t = m->toPlainText();
  else if (auto* g = qobject_cast<QGroupBox*>(w)) t = g->title();
  else if (auto* c = qobject_cast<QComboBox*>(w)) t = c->currentText();
  else t = w->windowTitle();
  text = ToCp1252(t);
}

BOOL CWidgetWnd::ShowWindow(int command) {
  QWidget* w = widget_.data();
  if (!w) return FALSE;
  // Read before the command changes it, as the result is the earlier visibility.
  const BOOL was = w->isVisible() ? TRUE : FALSE;
  switch (command) {
    case SW_HIDE: w->hide(); break;
    case SW_SHOWMAXIMIZED: w->showMaximized(); break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE: w->showMinimized(); break;
    case SW_RESTORE:
    case SW_SHOWNORMAL: w->showNormal(); break;
    default: w->show(); break;
  }
  return was;
}

BOOL CWidgetWnd::IsWindowVisible() const { return widget_ && widget_->isVisible() ? TRUE : FALSE; }

BOOL CWidgetWnd::EnableWindow(BOOL enable) {
  if (!widget_) return FALSE;
  // The result tells whether the window was disabled before, so enabling a disabled window returns
  // TRUE.
  const BOOL wasDisabled = widget_->isEnabled() ? FALSE : TRUE;
  widget_->setEnabled(enable != FALSE);
  return wasDisabled;
}

BOOL CWidgetWnd::IsWindowEnabled() const { return widget_ && widget_->isEnabled() ? TRUE : FALSE; }

CWnd* CWidgetWnd::SetFocus() {
  // Looked up before the focus moves. The search goes upwards because the focused widget may be an
  // inner part of a control with no object of its own.
  CWnd* old = FromWidget(QApplication::focusWidget(), true);
  if (widget_) widget_->setFocus(Qt::OtherFocusReason);
  return old;
}

void CWidgetWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
  if (!widget_) return;
  widget_->move(x, y);
  widget_->resize(width, height);
  if (repaint) widget_->update();
}

BOOL CWidgetWnd::SetWindowPos(const CWnd* /*after*/, int x, int y, int cx, int cy, UINT flags) {
  if (!widget_) return FALSE;
  // The NO flags switch a step off: with SWP_NOMOVE x and y are ignored, with SWP_NOSIZE cx and
  // cy. The stacking argument has no effect.
  if (!(flags & SWP_NOMOVE)) widget_->move(x, y);
  if (!(flags & SWP_NOSIZE)) widget_->resize(cx, cy);
  if (flags & SWP_SHOWWINDOW) widget_->show();
  if (flags & SWP_HIDEWINDOW) widget_->hide();
  return TRUE;
}

void CWidgetWnd::GetWindowRect(tagRECT* r) const {
  *r = CRect();
  if (!widget_) return;
  // A top-level window is measured with its frame. A child's origin is mapped to the screen
  // instead, and right and bottom are exclusive: x 20 and width 100 give right 120.
  if (widget_->isWindow()) {
    *r = FromQRect(widget_->frameGeometry());
    return;
  }
  const QPoint tl = widget_->mapToGlobal(QPoint(0, 0));
  *r = CRect(tl.x(), tl.y(), tl.x() + widget_->width(), tl.y() + widget_->height());
}

void CWidgetWnd::ScreenToClient(POINT* p) const {
  if (!widget_) return;
  const QPoint q = widget_->mapFromGlobal(QPoint(p->x, p->y));
  p->x = q.x();
  p->y = q.y();
}

void CWidgetWnd::ClientToScreen(POINT* p) const {
  if (!widget_) return;
  const QPoint q = widget_->mapToGlobal(QPoint(p->x, p->y));
  p->x = q.x();
  p->y = q.y();
}

void CWidgetWnd::GetClientRect(tagRECT* r) const {
  *r = widget_ ? CRect(0, 0, widget_->width(), widget_->height()) : CRect();
}

CWnd* CWidgetWnd::GetParent() const {
  if (!widget_) return nullptr;
  // A group box frames its controls but is their sibling, not their parent: their
  // notifications go to the dialog.
  QWidget* p = widget_->parentWidget();
  while (p && qobject_cast<QGroupBox*>(p) && p->parentWidget()) p = p->parentWidget();
  // Widgets in between that have no object are passed over.
  return FromWidget(p, true);
}

CWnd* CWidgetWnd::GetParentFrame() const {
  // Starts at the parent, so a frame asking for its frame gets an enclosing one or null, not
  // itself.
  for (CWnd* w = GetParent(); w; w = w->GetParent())
    if (dynamic_cast<CFrameWnd*>(w)) return w;
  return nullptr;
}

QWidget* CWidgetWnd::FindChildById(int id) const {
  if (!widget_) return nullptr;
  // The id is compared as decimal text, so 1001 finds the object name "1001". findChild also
  // searches nested widgets, which reaches controls inside containers.
  return widget_->findChild<QWidget*>(QString::number(id));
}

CWnd* CWidgetWnd::GetDlgItem(int id) const {
  QWidget* child = FindChildById(id);
  if (!child) return nullptr;
  // A control that already has an object returns that one, so a subclassed control is not wrapped
  // a second time.
  if (CWidgetWnd* owner = FromWidget(child)) return owner;
  std::unique_ptr<CWidgetWnd> wrapper = qt::MakeControlWrapper(child);
  CWidgetWnd* result = wrapper.get();
  // The wrapper belongs to this window and callers must not delete it. It lasts until the window
  // lets go of its wrappers, or the control is subclassed or wrapped anew.
  wrappers_[id] = std::move(wrapper);
  return result;
}

int CWidgetWnd::GetDlgCtrlID() const {
  bool ok = false;
  const int id = widget_ ? widget_->objectName().toInt(&ok) : 0;
  // An object name that is not a number counts as no id, 0.
  return ok ? id : 0;
}

void CWidgetWnd::SetDlgCtrlID(int id) {
  if (widget_) widget_->setObjectName(QString::number(id));
}

BOOL CWidgetWnd::DestroyWindow() {
  QWidget* w = widget_.data();
  if (!w) return FALSE;
  // The order matters: wrappers go while the children exist, and the signal is cut so that
  // OnWidgetDestroyed runs once, from here. PostNcDestroy comes last because an override may
  // delete this object, so no member may be used after it.
  wrappers_.clear();
  QObject::disconnect(destroyed_);
  w->setProperty(kOwnerProperty, QVariant());
  widget_ = nullptr;
  // A widget that is not owned is only released and lives on. owned_ is therefore read before it
  // is reset.
  if (owned_) qt::DeleteWidget(w);
  owned_ = false;
  OnWidgetDestroyed();
  PostNcDestroy();
  return TRUE;
}

void CWidgetWnd::Invalidate(BOOL) {
  if (widget_) widget_->update();
}

void CWidgetWnd::InvalidateRect(const tagRECT* r, BOOL) {
  if (!widget_) return;
  if (r) widget_->update(ToQRect(*r));
  else widget_->update();
}

void CWidgetWnd::InvalidateRgn(const CRgn* rgn, BOOL) {
  if (!widget_) return;
  if (!rgn) {
    widget_->update();
    return;
  }
  // Each rectangle is invalidated separately, so the space between them is not added as it would
  // be with a bounding box.
  for (const CRect& r : rgn->GetRects()) widget_->update(ToQRect(r));
}

void CWidgetWnd::UpdateWindow() {
  // repaint draws at once, while update in the Invalidate methods waits for the event loop.
  if (widget_ && widget_->isVisible()) widget_->repaint();
}

CWnd* CWidgetWnd::GetOwner() const { return owner_ ? owner_ : GetParent(); }

void CWidgetWnd::SetFont(CFont* font, BOOL) {
  font_ = font;
  // A null font is remembered, but the widget keeps the font it had.
  if (widget_ && font) widget_->setFont(ToQFont(font->GetInfo()));
}

// Child controls

void CWidgetWnd::SetDlgItemText(int id, const char* text) {
  if (CWnd* c = GetDlgItem(id)) c->SetWindowText(text);
}

int CWidgetWnd::GetDlgItemText(int id, CString& text) const {
  text.Empty();
  if (CWnd* c = GetDlgItem(id)) c->GetWindowText(text);
  return text.GetLength();
}

void CWidgetWnd::SetDlgItemInt(int id, UINT value, BOOL isSigned) {
  CString s;
  // The same bits read differently: 0xFFFFFFFF is written as -1 when signed and as 4294967295
  // otherwise.
  if (isSigned) s.Format("%d", static_cast<int>(value));
  else s.Format("%u", value);
  SetDlgItemText(id, s);
}

UINT CWidgetWnd::GetDlgItemInt(int id, BOOL* translated, BOOL isSigned) const {
  CString s;
  GetDlgItemText(id, s);
  s.Trim();
  char* end = nullptr;
  const long v = isSigned ? std::strtol(s.c_str(), &end, 10) : static_cast<long>(std::strtoul(s.c_str(), &end, 10));
  // The number has to fill the whole trimmed text. " 42 " gives 42, while "42x" stops at the x,
  // sets translated to FALSE and returns 0. Since 0 is also a valid value, only translated tells
  // the two apart.
  const bool ok = !s.IsEmpty() && end && *end == '\0';
  if (translated) *translated = ok ? TRUE : FALSE;
  return ok ? static_cast<UINT>(v) : 0;
}

void CWidgetWnd::CheckDlgButton(int id, UINT check) {
  QWidget* w = FindChildById(id);
  // QCheckBox is also a QAbstractButton, so it is tested first; only it has the third state, 2.
  // Other non-zero values mean checked.
  if (auto* c = qobject_cast<QCheckBox*>(w)) {
    c->setCheckState(check == 2 ? Qt::PartiallyChecked : check ? Qt::Checked : Qt::Unchecked);
  } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    qt::SetButtonChecked(b, check != 0);
  }
}

UINT CWidgetWnd::IsDlgButtonChecked(int id) const {
  QWidget* w = FindChildById(id);
  if (auto* c = qobject_cast<QCheckBox*>(w)) return c->checkState() == Qt::PartiallyChecked ? 2 : c->isChecked() ? 1 : 0;
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->isChecked() ? 1 : 0;
  return 0;
}

void CWidgetWnd::CheckRadioButton(int firstId, int lastId, int checkId) {
  // Both ends are included, and ids in the range without a button are skipped.
  for (int id = firstId; id <= lastId; ++id)
    if (auto* b = qobject_cast<QAbstractButton*>(FindChildById(id))) qt::SetButtonChecked(b, id == checkId);
}

int CWidgetWnd::GetCheckedRadioButton(int firstId, int lastId) const {
  for (int id = firstId; id <= lastId; ++id)
    if (auto* b = qobject_cast<QAbstractButton*>(FindChildById(id)); b && b->isChecked()) return id;
  return 0;
}

BOOL CWidgetWnd::UpdateData(BOOL saveAndValidate) {
  CDataExchange dx(this, saveAndValidate);
  // A failed field ends the exchange by exception, so later fields are not reached. Nothing here
  // undoes the values already transferred.
  try {
    DoDataExchange(&dx);
  } catch (const CDataExchange::Failure&) {
    return FALSE;
  }
  return TRUE;
}

const DlgControlRes* CWidgetWnd::FindControlRes(int id) const {
  return template_ ? template_->Find(id) : nullptr;
}

void CWidgetWnd::NotifyParent(int code) {
  const int id = GetDlgCtrlID();
  CWnd* parent = GetParent();
  // Sent, not posted: the parent has handled the notification when this returns. The control's id
  // goes in the low word and the code in the high word.
  if (parent) parent->SendMessage(WM_COMMAND, MakeWParam(static_cast<WORD>(id), static_cast<WORD>(code)),
                                  reinterpret_cast<LPARAM>(GetSafeHwnd()));
}

// Events

void CWidgetWnd::Default() {
  Pending* p = pending_;
  // Called outside an event, there is nothing to pass on.
  if (!p) return;
  if (p->markOnly) {
    p->marked = true;
    return;
  }
  if (p->ran) return;
  // Set before the call, so that a second Default, even one made while the widget handles the
  // event, does not run it again.
  p->ran = true;
  p->result = (*p->base)();
}

// These base handlers let the event through to the widget. An override that does not call its base
// version, or Default, consumes the event.
void CWidgetWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWidgetWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWidgetWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWidgetWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWidgetWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWidgetWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWidgetWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWidgetWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWidgetWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWidgetWnd::OnSetFocus(CWnd*) { Default(); }
void CWidgetWnd::OnKillFocus(CWnd*) { Default(); }
// Asks for no keys, so in a dialog Enter, Escape and Tab stay with the dialog.
UINT CWidgetWnd::OnGetDlgCode() { return 0; }
void CWidgetWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }

// Turns one Qt key press into OnKeyDown and, for a key that types, OnChar. False leaves the event
// to the normal handling; true means it is done and result is the answer.
bool CWidgetWnd::KeyPress(QEvent* e, const std::function<bool()>& base, bool& result) {
  auto* k = static_cast<QKeyEvent*>(e);
  const UINT vk = VirtualKeyOf(k->key());
  const UINT ch = CharOf(k);
  const UINT flags = k->isAutoRepeat() ? KF_REPEAT : 0;
  // The low word is the repeat count 1 and the high word the flags, so a held key gives
  // 0x40000001.
  MSG msg{GetSafeHwnd(), WM_KEYDOWN, vk, static_cast<LPARAM>(1 | (flags << 16))};
  // Up the chain to the top-level window: a dialog's keys stay the dialog's.
  for (CWidgetWnd* w = this; w;) {
    QWidget* ww = w->widget_.data();
    if (w->PreTranslateMessage(&msg)) {
      result = true;
      return true;
    }
    w = ww && !ww->isWindow() ? FromWidget(ww->parentWidget(), true) : nullptr;
  }
  // In a dialog, Enter, Escape and Tab belong to the dialog unless the control wants
  // them.
  if ((vk == VK_RETURN || vk == VK_ESCAPE || vk == VK_TAB) && widget_) {
    CWidgetWnd* top = FromWidget(widget_->window());
    if (top && top != this && top->IsDialogWindow()) {
      const UINT code = OnGetDlgCode();
      // False hands the key on to the dialog's handling. DLGC_WANTTAB keeps only Tab for the
      // control; Enter and Escape need DLGC_WANTALLKEYS.
      if (!(code & DLGC_WANTALLKEYS) && !(vk == VK_TAB && (code & DLGC_WANTTAB))) return false;
    }
  }
  Pending* outer = pending_;
  Pending down{&base};
  // Qt has one event where two handlers are called, and the widget must see it once. For "a",
  // Default in OnKeyDown only marks, and Default in OnChar runs the widget's handling, so OnChar
  // can still refuse the letter. An arrow key has no character, so its handling runs from
  // OnKeyDown.
  down.markOnly = ch != 0;
  pending_ = &down;
  // A key without a code, such as an accented letter, skips OnKeyDown but counts as let through,
  // so its character still reaches OnChar.
  if (vk) OnKeyDown(vk, 1, flags);
  else Default();
  pending_ = outer;
  bool ran = down.ran;
  result = down.result;
  // The key's character follows only when its key-down was let through.
  if (ch && down.marked) {
    Pending typed{&base};
    pending_ = &typed;
    OnChar(ch, 1, flags);
    pending_ = outer;
    ran = ran || typed.ran;
    if (typed.ran) result = typed.result;
  }
  // Neither handler let the key through. Accepting it keeps Qt from offering it to the parent
  // widget.
  if (!ran) {
    e->accept();
    result = true;
  }
  return true;
}

// True means the event is finished and result is what the widget's event function should return;
// false asks the caller to go on with the widget's own handling.
bool CWidgetWnd::WidgetEvent(QEvent* e, const std::function<bool()>& base, bool& result) {
  // Runs one handler; whether it let the widget have the event.
  auto run = [&](auto&& handler) {
    Pending* outer = pending_;
    Pending p{&base};
    pending_ = &p;
    handler();
    pending_ = outer;
    result = p.ran ? p.result : true;
    if (!p.ran) e->accept();
    return p.ran;
  };
  // Kept until the function returns, so the event's state covers every handler below; it stays
  // empty for events that are not input.
  std::unique_ptr<InputScope> input;
  if (auto* in = dynamic_cast<QInputEvent*>(e)) {
    // Events other than mouse events take the buttons known so far.
    const Qt::MouseButtons buttons = dynamic_cast<QMouseEvent*>(e) ? static_cast<QMouseEvent*>(e)->buttons() : Buttons();
    input = std::make_unique<InputScope>(in->modifiers(), buttons);
  }
  switch (e->type()) {
    case QEvent::KeyPress:
      return KeyPress(e, base, result);
    case QEvent::KeyRelease: {
      auto* k = static_cast<QKeyEvent*>(e);
      const UINT vk = VirtualKeyOf(k->key());
      // Without a key code there is no handler to call, so the widget gets the release directly.
      if (!vk) return false;
      return run([&] { OnKeyUp(vk, 1, KF_UP | (k->isAutoRepeat() ? KF_REPEAT : 0)); });
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
      auto* m = static_cast<QMouseEvent*>(e);
      // Qt's buttons are those held after the event, so a left release arrives without MK_LBUTTON.
      const UINT flags = MouseFlags(m->buttons(), m->modifiers());
      const CPoint pt = PointOf(m->position());
      const Qt::MouseButton b = m->button();
      if (e->type() == QEvent::MouseMove) {
        run([&] { OnMouseMove(flags, pt); });
      } else if (b == Qt::LeftButton) {
        if (e->type() == QEvent::MouseButtonPress) run([&] { OnLButtonDown(flags, pt); });
        else if (e->type() == QEvent::MouseButtonRelease) run([&] { OnLButtonUp(flags, pt); });
        else run([&] { OnLButtonDblClk(flags, pt); });
      } else if (b == Qt::RightButton) {
        // The context menu follows only a right button the window let through.
        if (e->type() == QEvent::MouseButtonPress) contextMenuAllowed_ = run([&] { OnRButtonDown(flags, pt); });
        else if (e->type() == QEvent::MouseButtonRelease) contextMenuAllowed_ = run([&] { OnRButtonUp(flags, pt); }) && contextMenuAllowed_;
        else return false;
      } else {
        return false;
      }
      // True even when the handler let the event through: Default has then already run the
      // widget's handling, and false would run it twice.
      return true;
    }
    case QEvent::ContextMenu: {
      // The flag holds the outcome of the last right-button event. After a release, both press and
      // release must have been let through; where the menu comes on the press, the press alone
      // decides.
      if (!contextMenuAllowed_) {
        e->accept();
        result = true;
        return true;
      }
      return false;
    }
    case QEvent::FocusIn:
      run([&] { OnSetFocus(qt::PreviousFocusWindow()); });
      return true;
    case QEvent::FocusOut:
      run([&] { OnKillFocus(FromWidget(QApplication::focusWidget(), true)); });
      return true;
    case QEvent::Close:
      // The window's OnClose decides (a frame asks its documents, a dialog cancels).
      if (!widget_ || !(widget_->isWindow() || widget_->inherits("QMdiSubWindow"))) return false;
      // Ignoring the event keeps Qt from closing the window by itself. Event and result are
      // settled before the message is sent, since its handler may destroy the window.
      e->ignore();
      result = true;
      SendMessage(WM_CLOSE);
      return true;
    case QEvent::Move:
    case QEvent::Resize: {
      // Only top-level windows report their position; a child's move or resize goes straight to
      // the widget.
      if (!widget_ || !widget_->isWindow()) return false;
      // For a top-level window Qt's position includes the frame, while width and height do not.
      WINDOWPOS pos{GetSafeHwnd(), widget_->pos().x(), widget_->pos().y(), widget_->width(), widget_->height(), 0};
      run([&] { OnWindowPosChanged(&pos); });
      return true;
    }
    default:
      return false;
  }
}
