/*
 * Runs a table-built dialog as a Qt dialog, modal or modeless. The widget and its controls are
 * made first, then OnInitDialog fills them, and only then is the dialog shown. Button presses and
 * Escape arrive as WM_COMMAND, pass through OnCommand to OnOK or OnCancel, and finish in
 * EndDialog, which records the result and closes the widget. DoModal checks that record to decide
 * whether to run at all and what to return. A file-wide pointer to the innermost ScriptedModals
 * decides whether a script takes the place of the event loop.
 */
#include "platform/qt/dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLayout>
#include <QScreen>

#include "platform/msgbox.h"
#include "platform/winapp.h"
#include "platform/qt/qmwidget.h"
#include "platform/qt/qtconv.h"

IMPLEMENT_DYNAMIC(CDialog, CWidgetWnd)

namespace {

// Escape, the Enter of an accepting default and the close box come to the window's
// handlers; only EndDialog ends the dialog.
class QmDialog : public QmWidget<QDialog> {
 public:
  using QmWidget<QDialog>::QmWidget;
  void reject() override {
    // With an owner attached the handlers decide, so an OnCancel that does not call EndDialog
    // keeps the dialog open.
    if (CWidgetWnd* o = CWidgetWnd::FromWidget(this)) o->SendMessage(WM_COMMAND, MakeWParam(IDCANCEL, BN_CLICKED), 0);
    else QDialog::reject();
  }
  void accept() override {
    if (CWidgetWnd* o = CWidgetWnd::FromWidget(this)) o->SendMessage(WM_COMMAND, MakeWParam(IDOK, BN_CLICKED), 0);
    else QDialog::accept();
  }
  // Goes straight to QDialog::done, because accept() and reject() here would only send the command
  // again.
  void EndWith(int r) { QDialog::done(r); }
};

qt::ScriptedModals* scripts = nullptr;

}  // namespace

namespace qt {

// Scopes nest like a stack: each remembers the one before it and its destructor puts that back, so
// they must end in reverse order.
ScriptedModals::ScriptedModals() : previous_(scripts) { scripts = this; }
ScriptedModals::~ScriptedModals() { scripts = previous_; }

ScriptedModals& ScriptedModals::Then(Script script) {
  scripts_.push_back(std::move(script));
  return *this;
}

ScriptedModals* ScriptedModals::Current() { return scripts; }

bool ScriptedModals::Next(Script& script) {
  if (scripts_.empty()) {
    ++unexpected;
    return false;
  }
  // Taken off the queue before it runs, so a dialog opened from inside this script gets the
  // following one.
  script = std::move(scripts_.front());
  scripts_.pop_front();
  ++run;
  return true;
}

void ClickButton(CWidgetWnd& wnd, int id) {
  // click() does nothing on a disabled button and toggles a check box; without such a button the
  // bare command is sent.
  if (auto* b = qobject_cast<QAbstractButton*>(wnd.FindChildById(id))) b->click();
  else wnd.SendMessage(WM_COMMAND, MakeWParam(static_cast<WORD>(id), BN_CLICKED), 0);
}

}  // namespace qt

CDialog::CDialog() = default;

CDialog::CDialog(UINT templateId, CWnd* parent) : m_pParentWnd(parent), m_nIDTemplate(templateId) {}

CDialog::CDialog(const DialogRes& table, CWnd* parent)
    : m_pParentWnd(parent), ownTable_(std::make_unique<DialogRes>(table)) {}

CDialog::~CDialog() = default;

QDialog* CDialog::GetDialog() const { return qobject_cast<QDialog*>(GetWidget()); }

BOOL CDialog::CreateDialogWidget(CWnd* parent) {
  const DialogRes* res = Table();
  if (!res) return FALSE;
  QWidget* owner = WidgetOf(parent ? parent : m_pParentWnd);
  if (!owner) owner = WidgetOf(AfxGetMainWnd());
  if (!owner) owner = QApplication::activeWindow();
  auto* dlg = new QmDialog(owner);
  dlg->setWindowTitle(FromCp1252(CString(res->caption)));
  dlg->setObjectName(QString::number(m_nIDTemplate));
  AttachWidget(dlg, true);
  CreateControls(dlg, *res);
  // The size it will show with, before it is placed.
  dlg->ensurePolished();
  if (dlg->layout()) dlg->layout()->activate();
  dlg->adjustSize();
  return TRUE;
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::EndDialog(int result) {
  result_ = result;
  ended_ = true;
  if (auto* d = dynamic_cast<QmDialog*>(GetDialog())) {
    // done() is what makes exec() return; a dialog that is not running modally is hidden, not
    // destroyed.
    if (modal_ && d->isModal()) d->EndWith(result);
    else d->hide();
  }
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (CWidgetWnd::OnCommand(wParam, lParam)) return TRUE;
  const int code = static_cast<short>(HIWORD(wParam));
  if (code != BN_CLICKED) return FALSE;
  switch (LOWORD(wParam)) {
    case IDOK:
      OnOK();
      return TRUE;
    case IDCANCEL:
      OnCancel();
      return TRUE;
    default:
      return FALSE;
  }
}

namespace {

void FocusFirst(QWidget* dlg) {
  for (QWidget* w : dlg->findChildren<QWidget*>())
    if (w->isEnabled() && !w->isHidden() && (w->focusPolicy() & Qt::TabFocus)) {
      w->setFocus(Qt::TabFocusReason);
      return;
    }
}

}  // namespace

INT_PTR CDialog::DoModal() {
  // A dialog that already has its widget also answers -1, so one object cannot run twice at once.
  if (GetWidget() || !CreateDialogWidget(m_pParentWnd)) return -1;
  QDialog* dlg = GetDialog();
  result_ = IDCANCEL;
  ended_ = false;
  modal_ = true;
  dlg->setModal(true);
  const bool focus = OnInitDialog() != FALSE;
  // An OnInitDialog that called EndDialog skips the run, and its result is returned without the
  // dialog being shown.
  if (!ended_) {
    if (qt::ScriptedModals* s = qt::ScriptedModals::Current()) {
      qt::ScriptedModals::Script script;
      dlg->show();
      if (focus) FocusFirst(dlg);
      if (s->Next(script)) script(*this);
      if (!ended_) result_ = IDCANCEL;
    } else {
      // Queued so that it runs inside exec(), once the dialog is up.
      if (focus) QMetaObject::invokeMethod(dlg, [dlg] { FocusFirst(dlg); }, Qt::QueuedConnection);
      dlg->exec();
    }
  }
  modal_ = false;
  CWidgetWnd::DestroyWindow();
  return result_;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
  m_nIDTemplate = templateId;
  // Table() prefers ownTable_ to the template id, so a table left from an earlier Create has to
  // go.
  ownTable_.reset();
  return CreateModeless(parent);
}

BOOL CDialog::Create(const DialogRes& table, CWnd* parent) {
  ownTable_ = std::make_unique<DialogRes>(table);
  return CreateModeless(parent);
}

BOOL CDialog::CreateModeless(CWnd* parent) {
  if (GetWidget() || !CreateDialogWidget(parent)) return FALSE;
  ended_ = false;
  const bool focus = OnInitDialog() != FALSE;
  GetDialog()->show();
  if (focus) FocusFirst(GetDialog());
  return TRUE;
}

BOOL CDialog::DestroyWindow() {
  // DoModal is still using the widget, so the run is only told to end; DoModal destroys the widget
  // afterwards.
  if (modal_) {
    EndDialog(IDCANCEL);
    return TRUE;
  }
  return CWidgetWnd::DestroyWindow();
}

void CDialog::CenterWindow(CWnd* alternateOwner) {
  QWidget* w = GetWidget();
  if (!w) return;
  QWidget* owner = WidgetOf(alternateOwner);
  if (!owner) owner = w->parentWidget();
  QRect area;
  if (owner && owner->isVisible()) area = QRect(owner->mapToGlobal(QPoint(0, 0)), owner->size());
  else if (QScreen* s = w->screen() ? w->screen() : QGuiApplication::primaryScreen()) area = s->availableGeometry();
  const QSize size = w->frameGeometry().size().isValid() ? w->frameGeometry().size() : w->sizeHint();
  // A 400 by 300 frame over an area centred at (960, 540) moves to (760, 390).
  w->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
}

void CDialog::NextDlgCtl() {
  QWidget* w = GetWidget();
  if (!w) return;
  QWidget* from = w->focusWidget();
  // Qt's focus chain is a ring, so the search ends at the starting widget at the latest.
  QWidget* next = from ? from->nextInFocusChain() : nullptr;
  while (next && next != from && (!next->isEnabled() || next->isHidden() || !(next->focusPolicy() & Qt::TabFocus) ||
                                  !w->isAncestorOf(next)))
    next = next->nextInFocusChain();
  if (next) next->setFocus(Qt::TabFocusReason);
}

void CDialog::GotoDlgCtrl(CWnd* control) {
  if (QWidget* w = WidgetOf(control)) w->setFocus(Qt::TabFocusReason);
}
