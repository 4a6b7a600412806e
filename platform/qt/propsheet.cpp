/*
 * Runs a modal sheet of tabbed property pages with OK, Cancel, Apply and Help. Pages are collected
 * first; DoModal then builds the widgets, activates the start page, runs Qt's loop or a script,
 * and takes the windows down again. Button clicks and closing arrive as WM_COMMAND in OnCommand,
 * which applies or cancels the pages that have been activated. Pages point back to the sheet to
 * report changes, but the sheet does not own them.
 */
#include "platform/qt/propsheet.h"

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>
#include <QTabWidget>

#include "platform/msgbox.h"
#include "platform/qt/qmwidget.h"
#include "platform/qt/qtconv.h"
#include "platform/strings.h"
#include "platform/winapp.h"

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)
IMPLEMENT_DYNAMIC(CPropertySheet, CWidgetWnd)

namespace {

class QmSheet : public QmWidget<QDialog> {
 public:
  using QmWidget<QDialog>::QmWidget;
  // QDialog calls this for Escape. Sending it on as a Cancel click lets OnCommand call the pages'
  // OnCancel before the sheet ends.
  void reject() override {
    if (CWidgetWnd* o = CWidgetWnd::FromWidget(this)) o->SendMessage(WM_COMMAND, MakeWParam(IDCANCEL, BN_CLICKED), 0);
    else QDialog::reject();
  }
  void EndWith(int r) {
    // Goes straight to done, which ends exec; reject would send another Cancel command.
    if (isModal()) QDialog::done(r);
    else hide();
  }
};

constexpr int kButtonRow = 40;

}  // namespace

// CPropertyPage

CPropertyPage::CPropertyPage(UINT templateId, UINT captionId) : CDialog(templateId, nullptr) {
  if (captionId) caption_ = LoadStringRes(captionId);
}

CPropertyPage::CPropertyPage(const DialogRes& table) : CDialog(table, nullptr) {}

bool CPropertyPage::Build(QWidget* parent) {
  const DialogRes* res = Table();
  if (!res) return false;
  const DialogRes copy = *res;
  auto* page = new QmWidget<QWidget>(parent);
  AttachWidget(page, true);
  CreateControls(page, copy);
  // A caption given by id wins over the table's. It is settled here, so callers add the tab only
  // after Build.
  if (caption_.IsEmpty()) caption_ = copy.caption.c_str();
  return true;
}

BOOL CPropertyPage::OnSetActive() {
  if (!initialised_) {
    // Controls are initialised on the first activation, not when built. The flag therefore also
    // marks the pages the user has reached, and applying and cancelling skip the others. It is set
    // before the call so that a nested activation does not initialise twice.
    initialised_ = true;
    OnInitDialog();
  }
  return TRUE;
}

// Moves the controls' values into the page's members; a failed validation answers FALSE, which
// keeps the page in front.
BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }

BOOL CPropertyPage::OnApply() {
  OnOK();
  // An override that neither calls this nor clears the flag leaves the page counted as changed,
  // and Apply stays enabled.
  modified_ = false;
  return TRUE;
}

void CPropertyPage::SetModified(BOOL changed) {
  modified_ = changed != FALSE;
  if (sheet_) sheet_->Changed();
}

// CPropertySheet

CPropertySheet::CPropertySheet(UINT captionId, CWnd* parent, UINT selectPage)
    : title_(LoadStringRes(captionId)), parent_(parent), startPage_(selectPage) {}

CPropertySheet::CPropertySheet(const char* caption, CWnd* parent, UINT selectPage)
    : title_(caption), parent_(parent), startPage_(selectPage) {}

CPropertySheet::~CPropertySheet() {
  // Keeps a later SetModified on a page from calling into a sheet that is gone.
  for (CPropertyPage* p : pages_) p->sheet_ = nullptr;
}

void CPropertySheet::AddPage(CPropertyPage* page) {
  if (!page) return;
  page->sheet_ = this;
  pages_.push_back(page);
  // Before the sheet is built the page is only listed, and Build makes its tab; while the sheet is
  // up, the tab is added at once.
  if (tabs_ && page->Build(tabs_)) tabs_->addTab(page->GetWidget(), FromCp1252(page->caption_));
}

void CPropertySheet::RemovePage(CPropertyPage* page) {
  auto it = std::find(pages_.begin(), pages_.end(), page);
  if (it == pages_.end()) return;
  if (tabs_ && page->GetWidget()) tabs_->removeTab(tabs_->indexOf(page->GetWidget()));
  page->sheet_ = nullptr;
  pages_.erase(it);
}

CPropertyPage* CPropertySheet::GetPage(int index) const {
  return index >= 0 && index < GetPageCount() ? pages_[static_cast<std::size_t>(index)] : nullptr;
}

int CPropertySheet::GetActiveIndex() const { return tabs_ ? tabs_->currentIndex() : static_cast<int>(startPage_); }

CPropertyPage* CPropertySheet::GetActivePage() const { return GetPage(GetActiveIndex()); }

BOOL CPropertySheet::SetActivePage(int index) {
  if (index < 0 || index >= GetPageCount()) return FALSE;
  if (!tabs_) {
    startPage_ = static_cast<UINT>(index);
    return TRUE;
  }
  tabs_->setCurrentIndex(index);
  // The page being left may refuse, in which case the tab has already been put back by now, so the
  // answer compares the index instead of assuming success.
  return tabs_->currentIndex() == index;
}

void CPropertySheet::SetTitle(const char* title) {
  title_ = title;
  if (GetWidget()) GetWidget()->setWindowTitle(FromCp1252(title_));
}

bool CPropertySheet::Build() {
  QWidget* owner = WidgetOf(parent_);
  if (!owner) owner = WidgetOf(AfxGetMainWnd());
  auto* dlg = new QmSheet(owner);
  dlg->setWindowTitle(FromCp1252(title_));
  AttachWidget(dlg, true);
  auto* layout = new QVBoxLayout(dlg);
  tabs_ = new QTabWidget;
  layout->addWidget(tabs_);
  layout->addSpacing(kButtonRow);
  for (CPropertyPage* p : pages_)
    if (p->Build(tabs_)) tabs_->addTab(p->GetWidget(), FromCp1252(p->caption_));
  struct Standard {
    int id;
    const char* text;
  } buttons[] = {{IDOK, "OK"}, {IDCANCEL, "Cancel"}, {ID_APPLY_NOW, "&Apply"}, {IDHELP, "Help"}};
  for (const Standard& s : buttons) {
    // Placed by hand, not by a layout, so the sheet's code can line them up.
    auto* b = new QPushButton(QString::fromLatin1(s.text), dlg);
    b->setObjectName(QString::number(s.id));
    b->setAutoDefault(false);
    if (s.id == IDOK) b->setDefault(true);
    // Enabled by Changed once a page reports a modification.
    if (s.id == ID_APPLY_NOW) b->setEnabled(false);
    // The handler outlives this loop and its local array, so it captures a copy of the id.
    const int id = s.id;
    QObject::connect(b, &QPushButton::clicked, b, [this, id] {
      SendMessage(WM_COMMAND, MakeWParam(static_cast<WORD>(id), BN_CLICKED), 0);
    });
  }
  dlg->adjustSize();
  const QSize size = dlg->sizeHint().expandedTo(QSize(360, 240));
  dlg->resize(size);
  // OK, Cancel, Apply and Help right-aligned along the bottom.
  int x = size.width() - 8;
  // Runs backwards because the table is in left-to-right order. With a width of 360, Help lands at
  // x 277, Apply at 196, Cancel at 115 and OK at 34.
  for (int i = 3; i >= 0; --i) {
    QWidget* b = FindChildById(buttons[i].id);
    b->resize(75, 23);
    x -= 75;
    b->move(x, size.height() - kButtonRow + 8);
    x -= 6;
  }
  // Connected only after the tabs are added: the first tab added becomes current and would
  // otherwise activate its page before DoModal is ready.
  QObject::connect(tabs_, &QTabWidget::currentChanged, dlg, [this](int index) {
    if (index == current_) return;
    CPropertyPage* old = GetPage(current_);
    if (old && !old->OnKillActive()) {
      // Qt has already switched when this runs. If page 0 refuses a move to 2, current_ is still 0
      // and the tab is set back to it, with signals blocked so that listeners do not see a second
      // change.
      QSignalBlocker block(tabs_);
      tabs_->setCurrentIndex(current_);
      return;
    }
    current_ = index;
    if (CPropertyPage* p = GetPage(index)) p->OnSetActive();
  });
  return true;
}

BOOL CPropertySheet::OnInitDialog() { return TRUE; }

void CPropertySheet::Changed() {
  if (CWnd* apply = GetDlgItem(ID_APPLY_NOW)) {
    bool any = false;
    for (CPropertyPage* p : pages_) any = any || p->modified_;
    apply->EnableWindow(any);
  }
}

bool CPropertySheet::ApplyAll() {
  CPropertyPage* active = GetActivePage();
  // Only the active page needs this check, since a page left by changing tabs passed it then.
  // Failing here stops before any page is applied; a refusal in OnApply below comes after earlier
  // pages have been applied.
  if (active && !active->OnKillActive()) return false;
  for (CPropertyPage* p : pages_)
    if (p->initialised_ && !p->OnApply()) return false;
  Changed();
  return true;
}

BOOL CPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The sheet's own handlers go first, so a derived sheet can take over a button. Help has no case
  // below and is left to them.
  if (CWidgetWnd::OnCommand(wParam, lParam)) return TRUE;
  if (static_cast<short>(HIWORD(wParam)) != BN_CLICKED) return FALSE;
  switch (LOWORD(wParam)) {
    case IDOK:
      if (ApplyAll()) EndDialog(IDOK);
      return TRUE;
    case IDCANCEL:
      for (CPropertyPage* p : pages_)
        if (p->initialised_) p->OnCancel();
      EndDialog(IDCANCEL);
      return TRUE;
    case ID_APPLY_NOW:
      ApplyAll();
      return TRUE;
    default:
      return FALSE;
  }
}

void CPropertySheet::OnClose() { SendMessage(WM_COMMAND, MakeWParam(IDCANCEL, BN_CLICKED), 0); }

void CPropertySheet::EndDialog(int result) {
  result_ = result;
  // Lets DoModal see an end that came during initialisation, before the loop started, and skip the
  // loop.
  ended_ = true;
  if (auto* d = dynamic_cast<QmSheet*>(GetWidget())) d->EndWith(result);
}

INT_PTR CPropertySheet::DoModal() {
  if (GetWidget() || !Build()) return -1;
  auto* dlg = static_cast<QDialog*>(GetWidget());
  dlg->setModal(true);
  result_ = IDCANCEL;
  ended_ = false;
  OnInitDialog();
  const int start = startPage_ < pages_.size() ? static_cast<int>(startPage_) : 0;
  // No page is active yet, so the first switch asks none for permission to leave. Start page 2
  // makes the tab handler run and activate it; start page 0 is already current, no signal comes,
  // and the block below activates it instead.
  current_ = -1;
  if (!pages_.empty()) {
    tabs_->setCurrentIndex(start);
    if (current_ != start) {
      current_ = start;
      pages_[static_cast<std::size_t>(start)]->OnSetActive();
    }
  }
  if (!ended_) {
    // A script stands in for the user: the sheet is shown without a loop, the script acts on it,
    // and a sheet it leaves open counts as cancelled.
    if (qt::ScriptedModals* s = qt::ScriptedModals::Current()) {
      qt::ScriptedModals::Script script;
      dlg->show();
      if (s->Next(script)) script(*this);
      if (!ended_) result_ = IDCANCEL;
    } else {
      dlg->exec();
    }
  }
  // The pages' windows go with the sheet's; the pages stay their owners'.
  for (CPropertyPage* p : pages_) {
    // Pages let go of their widgets before the sheet's window is destroyed. Clearing the flag
    // makes OnInitDialog run again the next time the sheet is shown.
    p->UnsubclassWindow();
    p->initialised_ = false;
  }
  // Sends AddPage and SetActivePage back to merely remembering their arguments until the next
  // Build.
  tabs_ = nullptr;
  CWidgetWnd::DestroyWindow();
  return result_;
}
