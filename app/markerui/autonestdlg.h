// The modeless "Tessaly® Automatic Nest Task" window: the user picks Draft, Complete
// or Fit Table (with minutes), Begin starts the engine, a timer follows it on the
// progress bar, and its result lands on the table as one undoable step. Cancel stops
// a running engine; the window then closes. The program's document opens it with
// OpenAutoNestDlg and keeps it in its list of nesting windows while it exists.
#pragma once

#include <functional>
#include <memory>

#include "app/marker/autonestrun.h"
#include "platform/qt/dialog.h"
#include "platform/qt/dlgctrls.h"

class CKestromDocBase;
class CTable;
class CTaskManager;
class Material;

// Control ids of the window.
constexpr int IDC_NEST_SELECTED = 901;  // the number of selected patterns
constexpr int IDC_NEST_STATUS = 902;
constexpr int IDC_NEST_MINUTES_LABEL = 903;
constexpr int IDC_NEST_MINUTES = 941;
constexpr int IDC_NEST_DRAFT = 971;
constexpr int IDC_NEST_COMPLETE = 972;
constexpr int IDC_NEST_FIT_TABLE = 973;
constexpr int IDC_NEST_PROGRESS = 1133;
constexpr UINT IDD_AUTO_NEST = 316;

// What the window needs of the document and its views beyond the project.
struct AutoNestHooks {
  // The task manager of the table's view: the result is one undoable step there.
  std::function<CTaskManager*()> taskManager;
  // True while a view of the document is in the middle of a task; the result then
  // waits for the Finish button.
  std::function<bool()> viewBusy;
  // The result was placed: the view is activated and repainted.
  std::function<void()> applied;
  // The window is going: take it out of the document's list (it deletes itself).
  std::function<void(class CAutoNestDlg*)> closed;
  // The run's settings; none: AutoNestOptionsFromSettings().
  std::function<AutoNestOptions()> options;
};

class CAutoNestDlg : public CDialog {
  DECLARE_MESSAGE_MAP()
 public:
  // The document's current material and the table are the nest's; neither is owned.
  CAutoNestDlg(CKestromDocBase* doc, CTable* table, CWnd* parent, AutoNestHooks hooks);
  ~CAutoNestDlg() override;

  // The window's controls.
  static const DialogRes& Template();

  BOOL OnInitDialog() override;
  // Begin, or Finish once the result waits.
  void OnOK() override;
  // Stops a running engine; otherwise closes.
  void OnCancel() override;
  void OnTimer(UINT_PTR id) override;

  CAutoNestRun& Run() { return run_; }
  bool IsDone() const { return done_; }
  CProgressCtrl& Progress() { return progress_; }
  CKestromDocBase* GetDocument() const { return doc_; }

  static constexpr UINT_PTR kTimerId = 1;
  static constexpr UINT kTickMs = 1000;
  // While an abort is on its way the engine is watched closely.
  static constexpr UINT kAbortTickMs = 100;

 protected:
  void PostNcDestroy() override;
  void OnActionChanged();
  LRESULT OnCloseNest(WPARAM, LPARAM);

 private:
  void Begin();
  void Tick();
  // Places the result; false (with the reason shown) when it cannot.
  bool Apply();
  void SetStatus(const std::string& text);
  // The window goes once the message now handled is done.
  void CloseSoon();
  bool TargetStillThere() const;

  CKestromDocBase* doc_;
  Material* material_;
  CTable* table_;
  AutoNestHooks hooks_;
  CAutoNestRun run_;
  CProgressCtrl progress_;
  bool done_ = false;
  bool closing_ = false;
  bool deleting_ = false;
  UINT tick_ = 0;
};

// The Auto Nest command's window for the document's current material and the given
// table, created modeless with parent as its owner: null when it could not be made.
// The caller lists it among the document's nesting windows until hooks.closed.
CAutoNestDlg* OpenAutoNestDlg(CKestromDocBase* doc, CTable* table, CWnd* parent, AutoNestHooks hooks = {});
