/*
 * Lets the user choose which buttons of a tool bar are visible. Customize builds a dialog template
 * from the bar's own buttons, one check box each, and runs it modally. The boxes start from
 * IsButtonShown and are applied through ShowButton on OK, so Cancel changes nothing.
 */
#include "controls/toolbarex.h"

#include <QAction>
#include <QToolBar>

#include "platform/qt/dialog.h"
#include "platform/strings.h"

IMPLEMENT_DYNAMIC(CToolBarEx, CToolBar)

namespace {

// The check box of button index in the customisation dialog.
constexpr int kFirstCheck = 2000;

// A button's name: its tip, else its id.
std::string ButtonName(UINT id) {
  CString prompt = LoadStringRes(id);
  // A prompt such as "Rotate the selection\nRotate" gives "Rotate"; without a line break the whole
  // text is used.
  const int nl = prompt.Find('\n');
  CString name = nl >= 0 ? prompt.Mid(nl + 1) : prompt;
  return name.IsEmpty() ? std::to_string(id) : name.str();
}

}  // namespace

CToolBarEx::CToolBarEx() = default;

CToolBarEx::~CToolBarEx() = default;

void CToolBarEx::OnLButtonDown(UINT flags, CPoint point) { CToolBar::OnLButtonDown(flags, point); }

void CToolBarEx::OnRButtonDown(UINT flags, CPoint point) { CToolBar::OnRButtonDown(flags, point); }

bool CToolBarEx::IsButtonShown(int index) const {
  QToolBar* tb = GetToolBar();
  if (!tb || index < 0 || index >= GetCount()) return false;
  const QList<QAction*> actions = tb->actions();
  // Actions are matched by the command id in their data, not by their place in the list. The
  // answer is the action's own flag and does not depend on the bar being on screen.
  for (QAction* a : actions)
    if (a->data().toUInt() == GetItemID(index) && !a->isSeparator()) return a->isVisible();
  return false;
}

void CToolBarEx::ShowButton(int index, bool show) {
  QToolBar* tb = GetToolBar();
  if (!tb || index < 0 || index >= GetCount()) return;
  for (QAction* a : tb->actions())
    if (a->data().toUInt() == GetItemID(index) && !a->isSeparator()) a->setVisible(show);
}

int CToolBarEx::Customize() {
  CString title;
  GetWindowText(title);
  DialogRes table{"Customize " + title.str(), {DlgStatic("Buttons shown on the bar:")}};
  std::vector<int> indexes;
  for (int i = 0; i < GetCount(); ++i) {
    const UINT id = GetItemID(i);
    if (id == 0 || (GetButtonStyle(i) & TBBS_SEPARATOR)) continue;
    // The box id carries the button's index on the bar, so button 3 is box 2003 even when
    // separators before it were skipped.
    table.controls.push_back(DlgCheck(kFirstCheck + i, ButtonName(id)));
    indexes.push_back(i);
  }
  table.controls.push_back(DlgOK());
  table.controls.push_back(DlgCancel());

  class CustomizeDlg : public CDialog {
   public:
    CustomizeDlg(const DialogRes& t, CWnd* parent, CToolBarEx& bar, const std::vector<int>& buttons)
        : CDialog(t, parent), bar_(bar), buttons_(buttons) {}
    BOOL OnInitDialog() override {
      CDialog::OnInitDialog();
      for (int i : buttons_) CheckDlgButton(kFirstCheck + i, bar_.IsButtonShown(i) ? 1 : 0);
      return TRUE;
    }
    void OnOK() override {
      // The boxes are read before the base class closes the dialog.
      for (int i : buttons_) bar_.ShowButton(i, IsDlgButtonChecked(kFirstCheck + i) != 0);
      CDialog::OnOK();
    }

   private:
    CToolBarEx& bar_;
    // A reference to the local list in Customize, which outlives the modal run.
    const std::vector<int>& buttons_;
  } dlg(table, this, *this, indexes);
  return static_cast<int>(dlg.DoModal());
}
