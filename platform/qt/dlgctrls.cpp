/*
 * Puts the class library's controls on top of Qt widgets and lays out the controls of a dialog
 * table. Each widget is named with its numeric id and its signals are wired to notification codes
 * for the parent. The wrapper classes reach their widget through a qobject_cast, so a missing
 * widget or one of another kind gives an error value, zero or no action. Changes the wrappers make
 * to lists and combos run inside Quietly, which keeps Notify silent. CreateControls makes the
 * widgets in table order and hands them to DialogRows, which gathers them into lines and grids.
 */
#include "platform/qt/dlgctrls.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <iterator>
#include <vector>

#include "platform/msgbox.h"
#include "platform/qt/pictures.h"
#include "platform/qt/qmwidget.h"
#include "platform/qt/qtconv.h"

IMPLEMENT_DYNAMIC(CStatic, CWidgetWnd)
IMPLEMENT_DYNAMIC(CButton, CWidgetWnd)
IMPLEMENT_DYNAMIC(CEdit, CWidgetWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWidgetWnd)
IMPLEMENT_DYNAMIC(CListBox, CWidgetWnd)

namespace {

// How many EventScope objects are alive; above zero, DeleteWidget puts deletions off.
int eventDepth = 0;
// A QPointer turns null by itself when the widget that lost the focus is deleted.
QPointer<QWidget> previousFocus;

using QmLabel = QmWidget<QLabel>;
using QmPushButton = QmWidget<QPushButton>;
using QmCheckBox = QmWidget<QCheckBox>;
using QmRadioButton = QmWidget<QRadioButton>;
using QmLineEdit = QmWidget<QLineEdit>;
using QmPlainTextEdit = QmWidget<QPlainTextEdit>;
using QmComboBox = QmWidget<QComboBox>;
using QmListWidget = QmWidget<QListWidget>;
using QmGroupBox = QmWidget<QGroupBox>;

// A list or combo changed by the program sends no notification.
const char* const kQuiet = "qm_quiet";

// The owner is looked up when the signal comes, not when it is connected, so a widget may be wired
// before its wrapper is attached.
void Notify(QWidget* w, int code) {
  if (w->property(kQuiet).toBool()) return;
  if (CWidgetWnd* o = CWidgetWnd::FromWidget(w)) o->NotifyParent(code);
}

// Each widget is also the context of its own connections, so they end with it and the captured
// pointer cannot outlive it.
void WireNotifications(QWidget* w) {
  if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    // clicked comes from the user or from click(), not from setChecked(), so SetCheck needs no
    // quiet mark.
    QObject::connect(b, &QAbstractButton::clicked, b, [b] { Notify(b, BN_CLICKED); });
  } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
    // textChanged comes for text set by the program as well as for typing.
    QObject::connect(e, &QLineEdit::textChanged, e, [e] { Notify(e, EN_CHANGE); });
  } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
    QObject::connect(m, &QPlainTextEdit::textChanged, m, [m] { Notify(m, EN_CHANGE); });
  } else if (auto* c = qobject_cast<QComboBox*>(w)) {
    // activated comes only when the user picks an entry, but editTextChanged also follows a change
    // of index in an editable combo, which is why SetCurSel has to be quiet.
    QObject::connect(c, qOverload<int>(&QComboBox::activated), c, [c] { Notify(c, CBN_SELCHANGE); });
    QObject::connect(c, &QComboBox::editTextChanged, c, [c] { Notify(c, CBN_EDITCHANGE); });
  } else if (auto* l = qobject_cast<QListWidget*>(w)) {
    // currentRowChanged does not tell the user's choice from the program's, so the quiet mark has
    // to.
    QObject::connect(l, &QListWidget::currentRowChanged, l, [l] { Notify(l, LBN_SELCHANGE); });
    QObject::connect(l, &QListWidget::itemDoubleClicked, l, [l] { Notify(l, LBN_DBLCLK); });
  }
}

// Makes widget a child control of parent with the id, over rect.
bool PlaceChild(QWidget* widget, CWnd* parent, UINT id, const tagRECT& rect, DWORD style) {
  QWidget* p = CWidgetWnd::WidgetOf(parent);
  if (!p) {
    // The widget belongs to this function from the call on: when false comes back it is already
    // deleted, and the caller must not touch it.
    delete widget;
    return false;
  }
  widget->setParent(p);
  widget->setObjectName(QString::number(id));
  widget->setGeometry(ToQRect(rect));
  // setParent leaves a widget invisible, so under a parent already on screen it appears only after
  // show().
  if (style & WS_VISIBLE) widget->show();
  return true;
}

// The first index after start (-1: from the first) whose entry matches, wrapping round
// once; -1 for none.
template <class Match>
int WrapSearch(int start, int count, Match match) {
  // With start 1 and four entries the order is 2, 3, 0, 1, so the start entry itself is tried
  // last; start -1 gives 0, 1, 2, 3. With no entries the loop does not run and no remainder by
  // zero is taken.
  for (int k = 1; k <= count; ++k) {
    const int i = ((start < 0 ? -1 : start) + k) % count;
    if (match(i)) return i;
  }
  return -1;
}

// Runs a change of the program's own without notifications.
template <class F>
auto Quietly(QWidget* w, F f) {
  // The mark is a flag, not a count, so calls for the same widget must not nest: the inner one
  // would lift it for the rest of the outer. The change has to return a value, hence the callers
  // that return 0.
  w->setProperty(kQuiet, true);
  auto r = f();
  w->setProperty(kQuiet, false);
  return r;
}

}  // namespace

namespace qt {

EventScope::EventScope() { ++eventDepth; }
EventScope::~EventScope() { --eventDepth; }

void DeleteWidget(QWidget* widget) {
  if (!widget) return;
  // While an event is being handled the widget may still be in use further up the call stack. It
  // is hidden at once, and Qt deletes it when control is back in the event loop.
  if (eventDepth > 0) {
    widget->hide();
    widget->deleteLater();
  } else {
    delete widget;
  }
}

std::unique_ptr<CWidgetWnd> MakeControlWrapper(QWidget* w) {
  std::unique_ptr<CWidgetWnd> o;
  // CEdit works on a QLineEdit only, so a QPlainTextEdit gets the plain CWidgetWnd at the end, as
  // does a custom area. Push buttons, check boxes and radio buttons all share CButton.
  if (qobject_cast<QLineEdit*>(w)) o = std::make_unique<CEdit>();
  else if (qobject_cast<QAbstractButton*>(w)) o = std::make_unique<CButton>();
  else if (qobject_cast<QComboBox*>(w)) o = std::make_unique<CComboBox>();
  else if (qobject_cast<QListWidget*>(w)) o = std::make_unique<CListBox>();
  else if (qobject_cast<QLabel*>(w) || qobject_cast<QGroupBox*>(w)) o = std::make_unique<CStatic>();
  else o = std::make_unique<CWidgetWnd>();
  o->Attach(w);
  return o;
}

void SetButtonChecked(QAbstractButton* b, bool checked) {
  QButtonGroup* g = b->group();
  const bool exclusive = g && g->exclusive();
  // An exclusive group refuses to uncheck its checked button, so exclusiveness is lifted for that
  // one call. Without this a group could not go back to having none checked.
  if (exclusive && !checked) g->setExclusive(false);
  b->setChecked(checked);
  if (exclusive && !checked) g->setExclusive(true);
}

// Gives the buttons from first on, in the order they joined the group, so a position in the result
// is an index counted from first. In a group of A, B and C, starting at B gives B and C; a button
// without a group is returned alone.
std::vector<QAbstractButton*> RadioGroupOf(QAbstractButton* first) {
  std::vector<QAbstractButton*> out;
  if (QButtonGroup* g = first->group()) {
    bool started = false;
    for (QAbstractButton* b : g->buttons()) {
      if (b == first) started = true;
      if (started) out.push_back(b);
    }
  } else {
    out.push_back(first);
  }
  return out;
}

QString StripMnemonic(const QString& text) {
  QString out;
  out.reserve(text.size());
  // A doubled & stands for one real character and a single one is dropped: "Save && &Exit" becomes
  // "Save & Exit".
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('&')) {
      if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&')) {
        out += QLatin1Char('&');
        ++i;
      }
      continue;
    }
    out += text[i];
  }
  return out;
}

CWnd* PreviousFocusWindow() { return CWidgetWnd::FromWidget(previousFocus.data(), true); }

void NoteFocusChange(QWidget* old) { previousFocus = old; }

}  // namespace qt

// Controls

BOOL CStatic::Create(const char* text, DWORD style, const tagRECT& rect, CWnd* parent, UINT id) {
  // A QLabel without a buddy shows the & as a character, so the mnemonic marks are taken out
  // first.
  auto* label = new QmLabel(qt::StripMnemonic(FromCp1252(CString(text))));
  if (style & SS_RIGHT) label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  if (!PlaceChild(label, parent, id, rect, style)) return FALSE;
  AttachWidget(label, true);
  return TRUE;
}

CBitmap* CStatic::SetBitmap(CBitmap* bitmap) {
  // The old bitmap is handed back and neither of the two is deleted here.
  CBitmap* before = bitmap_;
  bitmap_ = bitmap;
  if (auto* label = qobject_cast<QLabel*>(GetWidget())) {
    // A picture keeps its own size: the row's room goes to the texts beside it.
    const QPixmap picture = bitmap ? QPixmap::fromImage(qt::ImageOf(*bitmap)) : QPixmap();
    // A null bitmap clears the picture, but the label keeps the fixed size of the last one.
    label->setPixmap(picture);
    if (bitmap) label->setFixedSize(picture.size());
  }
  return before;
}

BOOL CButton::Create(const char* text, DWORD style, const tagRECT& rect, CWnd* parent, UINT id) {
  const QString t = FromCp1252(CString(text));
  QWidget* w;
  // The button types are numbers within the masked bits, not separate flags, so they are compared
  // whole.
  switch (style & BS_TYPEMASK) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX: w = new QmCheckBox(t); break;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: w = new QmRadioButton(t); break;
    case BS_GROUPBOX: w = new QmGroupBox(t); break;
    default: {
      auto* b = new QmPushButton(t);
      b->setDefault((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
      w = b;
    }
  }
  if (!PlaceChild(w, parent, id, rect, style)) return FALSE;
  // Wired only after PlaceChild has accepted the widget, since a refused one no longer exists.
  WireNotifications(w);
  AttachWidget(w, true);
  return TRUE;
}

int CButton::GetCheck() const {
  // isChecked() is true for a partly checked box too, so the third state must be looked at first.
  if (auto* c = qobject_cast<QCheckBox*>(GetWidget()))
    return c->checkState() == Qt::PartiallyChecked ? 2 : c->isChecked() ? 1 : 0;
  auto* b = qobject_cast<QAbstractButton*>(GetWidget());
  return b && b->isChecked() ? 1 : 0;
}

void CButton::SetCheck(int check) {
  if (auto* c = qobject_cast<QCheckBox*>(GetWidget())) {
    // 2 is the indeterminate state; any other value that is not zero counts as checked.
    c->setCheckState(check == 2 ? Qt::PartiallyChecked : check ? Qt::Checked : Qt::Unchecked);
  } else if (auto* b = qobject_cast<QAbstractButton*>(GetWidget())) {
    // A push button cannot hold a check until it is made checkable; check boxes have been dealt
    // with above.
    b->setCheckable(true);
    qt::SetButtonChecked(b, check != 0);
  }
}

BOOL CEdit::Create(DWORD style, const tagRECT& rect, CWnd* parent, UINT id) {
  auto* e = new QmLineEdit;
  if (style & ES_RIGHT) e->setAlignment(Qt::AlignRight);
  if (!PlaceChild(e, parent, id, rect, style)) return FALSE;
  WireNotifications(e);
  AttachWidget(e, true);
  return TRUE;
}

// Null for an edit of several lines, which is a QPlainTextEdit; the methods that go through here
// then do nothing or answer zero or false.
QLineEdit* CEdit::GetLineEdit() const { return qobject_cast<QLineEdit*>(GetWidget()); }

void CEdit::GetSel(int& start, int& end) const {
  start = end = 0;
  QLineEdit* e = GetLineEdit();
  if (!e) return;
  // Without a selection Qt has no start to give, so the cursor position serves as both ends.
  if (e->hasSelectedText()) {
    start = e->selectionStart();
    end = start + static_cast<int>(e->selectedText().size());
  } else {
    start = end = e->cursorPosition();
  }
}

DWORD CEdit::GetSel() const {
  int s, e;
  GetSel(s, e);
  // The start goes into the low word and the end into the high word: 3 and 7 give 0x00070003. Each
  // keeps only its lower 16 bits, so longer texts need the other GetSel.
  return static_cast<DWORD>((s & 0xFFFF) | ((e & 0xFFFF) << 16));
}

void CEdit::SetSel(int start, int end, BOOL) {
  QLineEdit* e = GetLineEdit();
  if (!e) return;
  const int len = static_cast<int>(e->text().size());
  if (start < 0) {
    e->deselect();
    return;
  }
  // A negative end, or one past the text, means the end of the text: (0, -1) selects everything,
  // and (2, 9) in a text of 5 characters selects the 3 from position 2.
  if (end < 0 || end > len) end = len;
  start = std::min(start, len);
  if (start == end) {
    e->deselect();
    e->setCursorPosition(end);
  } else {
    // A start after the end gives a negative length, which QLineEdit accepts as a selection
    // running backwards.
    e->setSelection(start, end - start);
  }
}

void CEdit::ReplaceSel(const char* text, BOOL) {
  // insert() replaces the selected text, or adds at the cursor when nothing is selected.
  if (QLineEdit* e = GetLineEdit()) e->insert(FromCp1252(CString(text)));
}

void CEdit::Cut() {
  if (QLineEdit* e = GetLineEdit(); e && e->hasSelectedText()) e->cut();
}

void CEdit::Copy() {
  if (QLineEdit* e = GetLineEdit()) e->copy();
}

void CEdit::Paste() {
  if (QLineEdit* e = GetLineEdit()) e->paste();
}

void CEdit::Clear() {
  // Without a selection del() would remove the character after the cursor, so the check is needed.
  if (QLineEdit* e = GetLineEdit(); e && e->hasSelectedText()) e->del();
}

BOOL CEdit::Undo() {
  QLineEdit* e = GetLineEdit();
  if (!e || !e->isUndoAvailable()) return FALSE;
  e->undo();
  return TRUE;
}

void CEdit::LimitText(int chars) {
  // Zero or less stands for no limit of the caller's own and sets QLineEdit's default. A text
  // already longer than the new limit is cut.
  if (QLineEdit* e = GetLineEdit()) e->setMaxLength(chars > 0 ? chars : 32767);
}

BOOL CEdit::SetReadOnly(BOOL readOnly) {
  QLineEdit* e = GetLineEdit();
  if (!e) return FALSE;
  e->setReadOnly(readOnly != FALSE);
  return TRUE;
}

void CEdit::OnSetFocus(CWnd* old) {
  CWidgetWnd::OnSetFocus(old);
  // Focus notifications start here and in OnKillFocus, because WireNotifications connects no focus
  // signal.
  NotifyParent(EN_SETFOCUS);
}

void CEdit::OnKillFocus(CWnd* next) {
  CWidgetWnd::OnKillFocus(next);
  NotifyParent(EN_KILLFOCUS);
}

UINT CEdit::OnGetDlgCode() { return DLGC_WANTCHARS | DLGC_WANTARROWS; }

QComboBox* CComboBox::GetComboBox() const { return qobject_cast<QComboBox*>(GetWidget()); }

int CComboBox::AddString(const char* text) {
  QComboBox* c = GetComboBox();
  if (!c) return CB_ERR;
  return Quietly(c, [&] {
    c->addItem(FromCp1252(CString(text)));
    return c->count() - 1;
  });
}

int CComboBox::InsertString(int index, const char* text) {
  QComboBox* c = GetComboBox();
  if (!c) return CB_ERR;
  // An index equal to the count is still valid and appends; anything outside that range is turned
  // into it, so -1 appends too.
  if (index < 0 || index > c->count()) index = c->count();
  return Quietly(c, [&] {
    c->insertItem(index, FromCp1252(CString(text)));
    return index;
  });
}

int CComboBox::DeleteString(int index) {
  QComboBox* c = GetComboBox();
  if (!c || index < 0 || index >= c->count()) return CB_ERR;
  return Quietly(c, [&] {
    c->removeItem(index);
    // The answer is the number of entries left, not the index removed.
    return c->count();
  });
}

void CComboBox::ResetContent() {
  if (QComboBox* c = GetComboBox()) Quietly(c, [&] {
      c->clear();
      return 0;
    });
}

int CComboBox::GetCount() const { return GetComboBox() ? GetComboBox()->count() : 0; }

int CComboBox::GetCurSel() const { return GetComboBox() ? GetComboBox()->currentIndex() : CB_ERR; }

int CComboBox::SetCurSel(int index) {
  QComboBox* c = GetComboBox();
  if (!c) return CB_ERR;
  // An index out of range clears the choice and answers CB_ERR, so SetCurSel(-1) clears as
  // intended and still gives the error value.
  const bool valid = index >= 0 && index < c->count();
  Quietly(c, [&] {
    c->setCurrentIndex(valid ? index : -1);
    return 0;
  });
  return valid ? index : CB_ERR;
}

int CComboBox::GetLBText(int index, CString& text) const {
  // Emptied before the checks, so the caller's string holds no old text when CB_ERR comes back.
  text.Empty();
  QComboBox* c = GetComboBox();
  if (!c || index < 0 || index >= c->count()) return CB_ERR;
  text = ToCp1252(c->itemText(index));
  return text.GetLength();
}

int CComboBox::FindStringExact(int start, const char* text) const {
  QComboBox* c = GetComboBox();
  if (!c) return CB_ERR;
  const QString t = FromCp1252(CString(text));
  return WrapSearch(start, c->count(), [&](int i) { return c->itemText(i).compare(t, Qt::CaseInsensitive) == 0; });
}

int CComboBox::SelectString(int start, const char* text) {
  QComboBox* c = GetComboBox();
  if (!c) return CB_ERR;
  const QString t = FromCp1252(CString(text));
  // The start of an entry is enough here, while FindStringExact wants the whole text: "red" finds
  // "Redwood" in this search but not in that one.
  const int i = WrapSearch(start, c->count(), [&](int k) { return c->itemText(k).startsWith(t, Qt::CaseInsensitive); });
  return i < 0 ? CB_ERR : SetCurSel(i);
}

int CComboBox::SetItemData(int index, DWORD_PTR data) {
  QComboBox* c = GetComboBox();
  if (!c || index < 0 || index >= c->count()) return CB_ERR;
  // Stored and read back as the same integer type, wide enough for a pointer; a different type on
  // either side could lose the value.
  c->setItemData(index, QVariant::fromValue(static_cast<quintptr>(data)));
  return 0;
}

DWORD_PTR CComboBox::GetItemData(int index) const {
  QComboBox* c = GetComboBox();
  if (!c || index < 0 || index >= c->count()) return 0;
  // An entry that was never given data reads as 0, the same answer as for a bad index.
  return static_cast<DWORD_PTR>(c->itemData(index).value<quintptr>());
}

QListWidget* CListBox::GetListWidget() const { return qobject_cast<QListWidget*>(GetWidget()); }

// -1 is outside the valid range, which InsertString takes as the end of the list.
int CListBox::AddString(const char* text) { return InsertString(-1, text); }

int CListBox::InsertString(int index, const char* text) {
  QListWidget* l = GetListWidget();
  if (!l) return LB_ERR;
  if (index < 0 || index > l->count()) index = l->count();
  return Quietly(l, [&] {
    l->insertItem(index, FromCp1252(CString(text)));
    return index;
  });
}

int CListBox::DeleteString(int index) {
  QListWidget* l = GetListWidget();
  if (!l || index < 0 || index >= l->count()) return LB_ERR;
  return Quietly(l, [&] {
    // takeItem only removes the item from the list and leaves it to the caller, so without the
    // delete it would leak.
    delete l->takeItem(index);
    return l->count();
  });
}

void CListBox::ResetContent() {
  if (QListWidget* l = GetListWidget()) Quietly(l, [&] {
      l->clear();
      return 0;
    });
}

int CListBox::GetCount() const { return GetListWidget() ? GetListWidget()->count() : 0; }

int CListBox::GetCurSel() const { return GetListWidget() ? GetListWidget()->currentRow() : LB_ERR; }

int CListBox::SetCurSel(int index) {
  QListWidget* l = GetListWidget();
  if (!l) return LB_ERR;
  const bool valid = index >= 0 && index < l->count();
  Quietly(l, [&] {
    // Row -1 leaves the list with no current entry.
    l->setCurrentRow(valid ? index : -1);
    return 0;
  });
  return valid ? index : LB_ERR;
}

int CListBox::GetText(int index, CString& text) const {
  text.Empty();
  QListWidget* l = GetListWidget();
  if (!l || index < 0 || index >= l->count()) return LB_ERR;
  text = ToCp1252(l->item(index)->text());
  return text.GetLength();
}

int CListBox::FindStringExact(int start, const char* text) const {
  QListWidget* l = GetListWidget();
  if (!l) return LB_ERR;
  const QString t = FromCp1252(CString(text));
  return WrapSearch(start, l->count(), [&](int i) { return l->item(i)->text().compare(t, Qt::CaseInsensitive) == 0; });
}

int CListBox::SetItemData(int index, DWORD_PTR data) {
  QListWidget* l = GetListWidget();
  if (!l || index < 0 || index >= l->count()) return LB_ERR;
  // Qt::UserRole is apart from the roles the list draws with, so the data does not change how the
  // entry looks.
  l->item(index)->setData(Qt::UserRole, QVariant::fromValue(static_cast<quintptr>(data)));
  return 0;
}

DWORD_PTR CListBox::GetItemData(int index) const {
  QListWidget* l = GetListWidget();
  if (!l || index < 0 || index >= l->count()) return 0;
  return static_cast<DWORD_PTR>(l->item(index)->data(Qt::UserRole).value<quintptr>());
}

int CListBox::GetSel(int index) const {
  QListWidget* l = GetListWidget();
  if (!l || index < 0 || index >= l->count()) return LB_ERR;
  return l->item(index)->isSelected() ? 1 : 0;
}

int CListBox::SetSel(int index, BOOL select) {
  QListWidget* l = GetListWidget();
  // Only an index past the end is refused, because a negative one stands for all entries below.
  if (!l || index >= l->count()) return LB_ERR;
  Quietly(l, [&] {
    if (index < 0) {
      for (int i = 0; i < l->count(); ++i) l->item(i)->setSelected(select != FALSE);
    } else {
      l->item(index)->setSelected(select != FALSE);
    }
    return 0;
  });
  return 0;
}

int CListBox::GetSelCount() const {
  QListWidget* l = GetListWidget();
  return l ? static_cast<int>(l->selectedItems().size()) : 0;
}

// Progress bar

BOOL CProgressCtrl::Create(int id, CWidgetWnd* parent) {
  // The control with that id must already exist in the parent; this object is bound to it and the
  // bar is put inside. The control's widget is the bar's Qt parent and so owns it.
  if (!parent || !SubclassDlgItem(id, parent)) return FALSE;
  QWidget* area = GetWidget();
  auto* layout = new QHBoxLayout(area);
  layout->setContentsMargins(0, 0, 0, 0);
  bar_ = new QProgressBar(area);
  bar_->setTextVisible(true);
  layout->addWidget(bar_);
  area->setMinimumHeight(bar_->sizeHint().height());
  return TRUE;
}

void CProgressCtrl::SetRange(int lower, int upper) {
  if (bar_) bar_->setRange(lower, upper);
}

int CProgressCtrl::SetPos(int pos) {
  if (!bar_) return 0;
  const int old = bar_->value();
  // QProgressBar ignores a value outside its range, so without the clamp the bar would stay where
  // it was. With a range of 0 to 100, 130 moves it to 100.
  bar_->setValue(std::clamp(pos, bar_->minimum(), bar_->maximum()));
  return old;
}

int CProgressCtrl::GetPos() const { return bar_ ? bar_->value() : 0; }

namespace {

// The rows of a dialog table, laid out as a laid-out template looks: consecutive rows of
// like controls share columns, a row of one control among them spans them, and a row of
// push buttons only stands alone.
class DialogRows {
 public:
  explicit DialogRows(QBoxLayout* column) : column_(column) {}

  void Add(QWidget* w, bool grows, bool sameRow) {
    // EndRow judges the row just completed before a new one is opened. The first control of an
    // empty run opens a row whatever its flag says.
    if (rows_.empty() || !sameRow) {
      EndRow();
      rows_.emplace_back();
    }
    rows_.back().push_back(Cell{w, grows});
  }
  // Lays out what is waiting into the column it was meant for; what follows goes into c.
  void Into(QBoxLayout* c) {
    // The order matters: the last row is judged, then everything waiting is laid out while column_
    // is still the old column.
    EndRow();
    Flush();
    column_ = c;
  }

 private:
  struct Cell {
    QWidget* w;
    bool grows;
  };
  using Row = std::vector<Cell>;

  // True for check boxes and radio buttons too; where only push buttons are meant, QPushButton is
  // asked for.
  static bool Button(const Cell& c) { return qobject_cast<QAbstractButton*>(c.w) != nullptr; }
  static bool Field(const Cell& c) { return c.grows && !Button(c); }
  // A unit's label after the last field is no column of its own.
  static bool Unit(const Row& r) {
    // The unit must follow a field and be at least the third cell, so a field with just a label
    // after it is two ordinary columns.
    return r.size() > 2 && qobject_cast<QLabel*>(r.back().w) && Field(r[r.size() - 2]);
  }
  // A row of label, field and unit has three cells but counts two columns, so it can share a grid
  // with rows of label and field.
  static std::size_t Columns(const Row& r) { return Unit(r) ? r.size() - 1 : r.size(); }
  static bool Alone(const Row& r) {
    return r.size() == 1 || std::all_of(r.begin(), r.end(), [](const Cell& c) { return qobject_cast<QPushButton*>(c.w); });
  }
  // Rows of as many columns, beginning alike with a label or a field, and never with a
  // field over a button after that.
  static bool Alike(const Row& a, const Row& b) {
    // A row of label and edit goes with one of label and combo, but not with one of label and
    // check box.
    if (Columns(a) != Columns(b) || Field(a[0]) != Field(b[0])) return false;
    for (std::size_t k = 1; k < Columns(a); ++k)
      if ((Field(a[k]) && Button(b[k])) || (Button(a[k]) && Field(b[k]))) return false;
    return true;
  }

  // The last row is complete: a row of one control stays in the run it follows, another
  // row unlike the run begins a run of its own.
  void EndRow() {
    if (rows_.empty()) return;
    // Undecided as yet: if a like row follows, this control spans the grid, and if none does,
    // Flush lays it out by itself.
    if (rows_.size() > 1 && rows_.back().size() == 1) return;
    const bool alone = Alone(rows_.back());
    // The first row of a run has nothing to be compared with and waits for the next, unless it is
    // of the kind that stands alone.
    if (!alone && (rows_.size() == 1 || Alike(rows_.front(), rows_.back()))) return;
    // The unlike row is taken out so that the run before it is laid first. It then opens the next
    // run, or is laid at once if it stands alone.
    Row last = std::move(rows_.back());
    rows_.pop_back();
    Flush();
    rows_.push_back(std::move(last));
    if (alone) Flush();
  }

  void Flush() {
    // Rows of one control after the run's last row of several stand alone.
    std::size_t end = rows_.size();
    while (end > 1 && rows_[end - 1].size() == 1) --end;
    // Moved out before the resize, which would destroy them. Of rows with 2, 1, 2, 1 and 1 cells
    // the first three make one grid, and the last two get a line each.
    std::vector<Row> after(std::make_move_iterator(rows_.begin() + end), std::make_move_iterator(rows_.end()));
    rows_.resize(end);
    Lay();
    for (Row& r : after) {
      // Lay has emptied rows_ by this point, so each of these rows is a run of one.
      rows_.push_back(std::move(r));
      Lay();
    }
  }

  void Lay() {
    if (rows_.empty()) return;
    if (rows_.size() == 1) {
      const Row& r = rows_[0];
      auto* line = new QHBoxLayout;
      for (const Cell& c : r) line->addWidget(c.w, c.grows ? 1 : 0);
      // A push button with nothing beside it to take the room stays at the left.
      const bool grows = std::any_of(r.begin(), r.end(), [](const Cell& c) { return c.grows; });
      const bool button = std::any_of(r.begin(), r.end(), [](const Cell& c) { return qobject_cast<QPushButton*>(c.w); });
      if (button && !grows) line->addStretch(1);
      column_->addLayout(line);
    } else {
      auto* grid = new QGridLayout;
      // A run of several rows begins with one of several cells, and EndRow admits only rows like
      // it, so this count holds for each row that is not a single control.
      const std::size_t n = Columns(rows_[0]);
      // The columns of fields take the room; without any, those of check boxes and the like.
      std::vector<bool> fields(n, false), grows(n, false);
      for (std::size_t y = 0; y < rows_.size(); ++y) {
        const Row& r = rows_[y];
        const int row = static_cast<int>(y);
        if (r.size() == 1) {
          // A column span of -1 reaches to the right edge of the grid, units included.
          grid->addWidget(r[0].w, row, 0, 1, -1);
          continue;
        }
        for (std::size_t k = 0; k < n; ++k) {
          grid->addWidget(r[k].w, row, static_cast<int>(k));
          fields[k] = fields[k] || Field(r[k]);
          grows[k] = grows[k] || r[k].grows;
        }
        // The unit has a column after the fields, so that they end alike.
        if (Unit(r)) grid->addWidget(r[n].w, row, static_cast<int>(n));
      }
      // In rows of a check box and an edit both columns may grow, but only the edit's has a field,
      // so it alone gets the spare width.
      if (std::any_of(fields.begin(), fields.end(), [](bool f) { return f; })) grows = fields;
      for (std::size_t k = 0; k < n; ++k) grid->setColumnStretch(static_cast<int>(k), grows[k] ? 1 : 0);
      // With nothing to grow, an empty column on the right takes the spare width and the controls
      // stay together at the left.
      if (std::none_of(grows.begin(), grows.end(), [](bool g) { return g; })) grid->setColumnStretch(static_cast<int>(n + 1), 1);
      column_->addLayout(grid);
    }
    rows_.clear();
  }

  // Where finished runs go; it changes only in Into, after the waiting rows are laid out.
  QBoxLayout* column_;
  // The run being gathered. Its first row is the pattern the later ones are compared with, and Lay
  // leaves it empty.
  std::vector<Row> rows_;
};

}  // namespace

// Controls from a table

void CWidgetWnd::CreateControls(QWidget* area, const DialogRes& res) {
  SetTemplate(res);
  auto* outer = new QVBoxLayout(area);
  auto* buttons = new QHBoxLayout;
  // The stretch comes first, so the standard buttons gather at the right end of their line.
  buttons->addStretch(1);
  // The variables from here on carry what earlier entries mean for later ones: the running radio
  // group, the open box and the label waiting for its control.
  QButtonGroup* radios = nullptr;
  QGroupBox* box = nullptr;
  bool lastWasRadio = false;
  // A label's mnemonic takes the focus to the control after it.
  QLabel* label = nullptr;
  std::vector<QLabel*> labels;
  DialogRows rows(outer);

  for (const DlgControlRes& c : res.controls) {
    if (c.kind == DlgKind::EndGroup) {
      // The rows gathered inside the box are laid out there before the outer column takes over. An
      // EndGroup with no open box is passed over.
      if (box) {
        rows.Into(outer);
        box = nullptr;
      }
      continue;
    }
    const QString text = FromCp1252(CString(c.text));
    QWidget* w = nullptr;
    switch (c.kind) {
      case DlgKind::Static: {
        auto* l = new QmLabel(text);
        if (c.style & DLG_RIGHT) l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (c.width > 0) l->setMinimumWidth(c.width);
        w = l;
        break;
      }
      case DlgKind::Edit: {
        if (c.style & DLG_MULTILINE) {
          // A text of several lines, scrolled when it is longer than the field.
          auto* m = new QmPlainTextEdit;
          m->setPlainText(text);
          m->setReadOnly((c.style & DLG_READONLY) != 0);
          m->setLineWrapMode(QPlainTextEdit::NoWrap);
          // Two lines more than the text has line breaks, but at least 4 and at most 24: 5 breaks
          // give room for 7 lines, none gives 4.
          const int lines = std::clamp(static_cast<int>(text.count('\n')) + 2, 4, 24);
          m->setMinimumSize(c.width > 0 ? c.width : 240, lines * m->fontMetrics().lineSpacing() + 12);
          w = m;
          break;
        }
        auto* e = new QmLineEdit(text);
        e->setMinimumWidth(c.width > 0 ? c.width : 80);
        if (c.style & DLG_READONLY) e->setReadOnly(true);
        if (c.style & DLG_PASSWORD) e->setEchoMode(QLineEdit::Password);
        if (c.style & DLG_RIGHT) e->setAlignment(Qt::AlignRight);
        w = e;
        break;
      }
      case DlgKind::Button:
      case DlgKind::DefButton: {
        auto* b = new QmPushButton(text);
        b->setDefault(c.kind == DlgKind::DefButton);
        w = b;
        break;
      }
      case DlgKind::Check:
        w = new QmCheckBox(text);
        break;
      case DlgKind::Radio: {
        auto* r = new QmRadioButton(text);
        // A button joins the running group only when it directly follows another radio button and
        // does not carry DLG_GROUP. The area owns the groups, so they last as long as the dialog's
        // widget.
        if (!lastWasRadio || (c.style & DLG_GROUP) || !radios) {
          radios = new QButtonGroup(area);
          radios->setExclusive(true);
        }
        radios->addButton(r);
        w = r;
        break;
      }
      case DlgKind::Combo: {
        auto* cb = new QmComboBox;
        cb->setEditable((c.style & DLG_EDITABLE) != 0);
        for (const std::string& item : c.items) cb->addItem(FromCp1252(CString(item)));
        // Qt makes the first entry added the current one; this puts the combo back to having
        // nothing chosen.
        cb->setCurrentIndex(-1);
        if (c.width > 0) cb->setMinimumWidth(c.width);
        w = cb;
        break;
      }
      case DlgKind::List: {
        auto* l = new QmListWidget;
        for (const std::string& item : c.items) l->addItem(FromCp1252(CString(item)));
        if (c.width > 0) l->setMinimumWidth(c.width);
        w = l;
        break;
      }
      case DlgKind::Group: {
        box = new QmGroupBox(text);
        box->setObjectName(QString::number(c.id));
        auto* inner = new QVBoxLayout(box);
        // Into first lays the waiting rows into the column they were meant for, so they stay above
        // the box that is added to the outer column next.
        rows.Into(inner);
        outer->addWidget(box);
        // The continue below skips the usual update, so the run of radio buttons is ended here.
        lastWasRadio = false;
        if (c.id != IDC_STATIC) wrappers_[c.id] = qt::MakeControlWrapper(box);
        continue;
      }
      case DlgKind::Custom: {
        w = new QmWidget<QWidget>;
        w->setMinimumSize(c.width > 0 ? c.width : 40, 40);
        break;
      }
      // Dealt with before the switch; the case is listed only so that each kind has one.
      case DlgKind::EndGroup:
        break;
    }
    lastWasRadio = c.kind == DlgKind::Radio;
    if (c.kind == DlgKind::Static) {
      // A second label in a row takes the place of the first, which then stays without a buddy and
      // is dealt with at the end.
      label = static_cast<QLabel*>(w);
      labels.push_back(label);
    } else if (label && c.kind != DlgKind::Custom) {
      // The label is used up by the first control after it. A custom area does not use it up, so
      // it waits for the control after that.
      label->setBuddy(w);
      label = nullptr;
    }
    w->setObjectName(QString::number(c.id));
    if (c.style & DLG_DISABLED) w->setEnabled(false);
    // Hidden on its own account, so showing the dialog does not bring it up.
    if (c.style & DLG_HIDDEN) w->setVisible(false);
    // Wired after the texts and entries are filled in, so the filling sends no notifications.
    WireNotifications(w);
    // Push buttons with these ids leave their place in the table for the line at the bottom; other
    // push buttons stay in the rows.
    const bool standardButton = (c.kind == DlgKind::Button || c.kind == DlgKind::DefButton) &&
                                (c.id == IDOK || c.id == IDCANCEL || c.id == 12321 || c.id == IDHELP);
    if (standardButton) {
      buttons->addWidget(w);
    } else {
      // Labels and push buttons keep their size; fields take the room.
      const bool keeps = c.kind == DlgKind::Static || c.kind == DlgKind::Button || c.kind == DlgKind::DefButton;
      if (c.kind == DlgKind::Button || c.kind == DlgKind::DefButton)
        w->setSizePolicy(QSizePolicy::Fixed, w->sizePolicy().verticalPolicy());
      rows.Add(w, !keeps, (c.style & DLG_SAMEROW) != 0);
    }
    // Every control has its object from the start, so its notifications arrive.
    if (c.id != IDC_STATIC || c.kind != DlgKind::Static) {
      // A widget that already has its object keeps it. Plain texts under IDC_STATIC get none, as
      // that id does not tell one from another.
      if (!FromWidget(w)) wrappers_[c.id] = qt::MakeControlWrapper(w);
    }
  }
  // The last rows are still waiting here and would otherwise get no layout. They go into the open
  // box if the table did not close it, and the stretch then pushes the buttons to the bottom.
  rows.Into(outer);
  outer->addStretch(1);
  outer->addLayout(buttons);
  // Only after the whole table is it known which labels found no control. QLabel would show their
  // & as a character, so it is taken out.
  for (QLabel* l : labels)
    if (!l->buddy()) l->setText(qt::StripMnemonic(l->text()));
}
