/*
 * Builds a property sheet at run time out of pages that the application's command managers add,
 * then tidies its button row. LoadPagesFromDlls hands the sheet to the managers, and AddPage
 * records a page in m_Pages before the base shows it, so that the destructor can free it. The
 * button methods look the buttons up by id, so they have an effect only once the sheet's window
 * exists.
 */
#include "controls/dynpropsheet.h"

#include "model/appbase.h"
#include "platform/msgbox.h"

IMPLEMENT_DYNAMIC(CDynamicPropertySheet, CPropertySheet)

CDynamicPropertySheet::CDynamicPropertySheet(UINT captionId, CWnd* parent, UINT selectPage)
    : CPropertySheet(captionId, parent, selectPage) {}

CDynamicPropertySheet::CDynamicPropertySheet(const char* caption, CWnd* parent, UINT selectPage)
    : CPropertySheet(caption, parent, selectPage) {}

CDynamicPropertySheet::~CDynamicPropertySheet() {
  // RemoveHead shortens the list on each pass, which ends the loop. The base sheet lets go of the
  // page before it is deleted, so it never holds a pointer to a freed one.
  while (!m_Pages.IsEmpty()) {
    auto* page = static_cast<CPropertyPage*>(m_Pages.RemoveHead());
    RemovePage(page);
    delete page;
  }
}

void CDynamicPropertySheet::AddPage(CPropertyPage* page) {
  if (!page) return;
  m_Pages.AddTail(page);
  CPropertySheet::AddPage(page);
}

void CDynamicPropertySheet::LoadPagesFromDlls(PatternList* patterns, void* context, CString& sheetName) {
  if (CKestromAppBase* app = CKestromAppBase::Get()) app->m_CmdManagers.AddPropertyPage(this, patterns, context, sheetName);
}

void CDynamicPropertySheet::LoadPagesFromDlls(CEntityList* selection, void* context, CString& sheetName) {
  if (CKestromAppBase* app = CKestromAppBase::Get()) app->m_CmdManagers.AddPropertyPage(this, selection, context, sheetName);
}

void CDynamicPropertySheet::HidePropertySheetButtons(int ok, int cancel, int apply, int help) {
  const struct {
    int flag;
    int id;
  } buttons[] = {{ok, IDOK}, {cancel, IDCANCEL}, {apply, ID_APPLY_NOW}, {help, IDHELP}};
  for (const auto& b : buttons)
    if (b.flag)
      if (CWnd* w = GetDlgItem(b.id)) w->ShowWindow(SW_HIDE);
}

void CDynamicPropertySheet::AlignPropertySheetButtons(int ok, int cancel, int apply, UINT flags) {
  CWnd* okButton = GetDlgItem(IDOK);
  CWnd* cancelButton = GetDlgItem(IDCANCEL);
  CWnd* applyButton = GetDlgItem(ID_APPLY_NOW);
  // All three buttons must exist, even those not requested; otherwise nothing moves.
  if (!okButton || !cancelButton || !applyButton) return;
  auto rectOf = [this](CWnd* w) {
    CRect r;
    w->GetWindowRect(&r);
    POINT a{r.left, r.top}, b{r.right, r.bottom};
    ScreenToClient(&a);
    ScreenToClient(&b);
    return CRect(a, b);
  };
  const CRect okRect = rectOf(okButton), cancelRect = rectOf(cancelButton);
  CRect client;
  GetClientRect(&client);
  const int w = okRect.Width();
  const int g = cancelRect.left - okRect.right;
  const int n = (ok ? 1 : 0) + (cancel ? 1 : 0) + (apply ? 1 : 0);
  // The row ends two gaps short of the right edge. With a client width of 400, buttons 75 wide, a
  // gap of 6 and two requested, x = 400 - 12 - 150 - 6 = 232; the buttons start at 232 and 313 and
  // end at 388. Flag 2 halves x to 116.
  int x = client.left + client.right - 2 * g - n * w - (n > 1 ? (n - 1) * g : 0);
  if (flags & 2) x /= 2;
  const struct {
    int flag;
    CWnd* button;
  } order[] = {{ok, okButton}, {cancel, cancelButton}, {apply, applyButton}};
  for (const auto& b : order) {
    if (!b.flag) continue;
    b.button->SetWindowPos(nullptr, x, okRect.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Only a requested button uses up a place, so the row has no holes; the others stay where they
    // were.
    x += w + g;
  }
}

BOOL CDynamicPropertySheet::OnInitDialog() {
  // The base call comes first because the Help button has to exist before it can be hidden.
  CPropertySheet::OnInitDialog();
  HidePropertySheetButtons(0, 0, 0, 1);
  return TRUE;
}
