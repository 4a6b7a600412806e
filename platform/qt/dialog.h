// Dialogs built from a table of controls (platform/uires.h): each control found by its
// numeric id, member data moved to and from the controls by DoDataExchange, OK and
// Cancel as the class library runs them. DoModal runs the dialog with a nested event
// loop, or, when a test has queued scripts, hands the open dialog to the next script,
// which drives it by id and presses a button.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>

#include "platform/msgbox.h"
#include "platform/qt/widgetwnd.h"

class QDialog;

using INT_PTR = std::intptr_t;

class CDialog : public CWidgetWnd {
  DECLARE_DYNAMIC(CDialog)
 public:
  CDialog();
  // The dialog of a template resource found along the chain.
  explicit CDialog(UINT templateId, CWnd* parent = nullptr);
  // The dialog of a table of its own.
  explicit CDialog(const DialogRes& table, CWnd* parent = nullptr);
  ~CDialog() override;

  // IDOK or IDCANCEL (or what EndDialog was given); -1 when the template is missing.
  virtual INT_PTR DoModal();
  // A modeless dialog, shown; false when the template is missing.
  BOOL Create(UINT templateId, CWnd* parent = nullptr);
  BOOL Create(const DialogRes& table, CWnd* parent = nullptr);

  // The controls exist: the base fills them from the members (UpdateData(FALSE)).
  // True gives the focus to the first control.
  virtual BOOL OnInitDialog();
  // The base reads and checks the controls, then ends with IDOK; a failed check keeps
  // the dialog open.
  virtual void OnOK();
  virtual void OnCancel();
  void EndDialog(int result);

  // The maps first; then OK and Cancel buttons run OnOK and OnCancel.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnClose() override { OnCancel(); }
  bool IsDialogWindow() const override { return true; }
  BOOL DestroyWindow() override;
  void CenterWindow(CWnd* alternateOwner = nullptr);
  // The focus to the next control, or to the one given.
  void NextDlgCtl();
  void GotoDlgCtrl(CWnd* control);

  QDialog* GetDialog() const;
  // Whether the dialog runs modally now.
  bool IsModal() const { return modal_; }

  UINT m_nIDHelp = 0;
  CWnd* m_pParentWnd = nullptr;

 protected:
  // Makes the window and its controls from the table; false when there is none.
  virtual BOOL CreateDialogWidget(CWnd* parent);
  // The dialog's table: its own, or the template resource's; null when missing.
  const DialogRes* Table() const { return ownTable_ ? ownTable_.get() : FindDialogRes(m_nIDTemplate); }
  UINT m_nIDTemplate = 0;

 private:
  BOOL CreateModeless(CWnd* parent);
  std::unique_ptr<DialogRes> ownTable_;
  int result_ = 2;
  bool ended_ = false;
  bool modal_ = false;
};

namespace qt {

// For tests: while alive, each modal dialog (CDialog or property sheet) that opens is
// handed to the next queued script instead of a person, already initialised and
// shown; a dialog that the script leaves open ends with IDCANCEL. A dialog that finds
// no script left is cancelled and counted as unexpected.
class ScriptedModals {
 public:
  using Script = std::function<void(CWidgetWnd& dialog)>;
  ScriptedModals();
  ~ScriptedModals();
  ScriptedModals(const ScriptedModals&) = delete;
  ScriptedModals& operator=(const ScriptedModals&) = delete;

  ScriptedModals& Then(Script script);
  std::size_t Pending() const { return scripts_.size(); }
  int unexpected = 0;
  int run = 0;

  // The scripts in force, or null when dialogs run for real.
  static ScriptedModals* Current();
  // The next script for a dialog opening now; false when none is left.
  bool Next(Script& script);

 private:
  std::deque<Script> scripts_;
  ScriptedModals* previous_;
};

// Presses a button of a dialog or bar by id, as a click would.
void ClickButton(CWidgetWnd& wnd, int id);

}  // namespace qt
