/*
 * Runs an automatic nest from a window that stays open beside the document. Begin gathers the
 * options and starts the engine run, a timer polls it, and a finished result goes to the table
 * view's task manager as one step, at once or after Finish if a view is busy. The material and
 * table are plain pointers that may die during the run, so they are looked up in the project
 * before the run and again before placing. Closing is posted as a message and ends in
 * PostNcDestroy, which cleans up and deletes the object, so a handler must not destroy the window
 * directly.
 */
#include "app/markerui/autonestdlg.h"

#include <QWidget>

#include <algorithm>

#include "app/marker/tcautonest.h"
#include "model/docbase.h"
#include "model/epattern.h"
#include "model/material.h"
#include "model/table.h"
#include "model/task.h"
#include "platform/cformat.h"
#include "platform/qt/dlgctrls.h"

namespace {

// Posted to the window itself: it goes once the message that decided so is done.
constexpr UINT WM_NEST_CLOSE = WM_USER + 0x240;

}  // namespace

// ---------------------------------------------------------------- the window

BEGIN_MESSAGE_MAP(CAutoNestDlg, CDialog)
  ON_BN_CLICKED(IDC_NEST_DRAFT, OnActionChanged)
  ON_BN_CLICKED(IDC_NEST_COMPLETE, OnActionChanged)
  ON_BN_CLICKED(IDC_NEST_FIT_TABLE, OnActionChanged)
  ON_MESSAGE(WM_NEST_CLOSE, OnCloseNest)
END_MESSAGE_MAP()

const DialogRes& CAutoNestDlg::Template() {
  // The blank after \xAE ends the hex escape; a letter from A to F right behind it would be read
  // as part of the number.
  static const DialogRes res{"Tessaly\xAE Automatic Nest Task",
                             {
                                 DlgStatic("Selected patterns:"),
                                 DlgStatic("0", IDC_NEST_SELECTED).SameRow(),
                                 DlgGroupBox("Nest"),
                                 DlgRadio(IDC_NEST_DRAFT, "&Draft"),
                                 DlgRadio(IDC_NEST_COMPLETE, "&Complete"),
                                 DlgRadio(IDC_NEST_FIT_TABLE, "&Fit Table"),
                                 DlgEndGroup(),
                                 DlgStatic("Requested Minutes", IDC_NEST_MINUTES_LABEL),
                                 DlgEdit(IDC_NEST_MINUTES, "1").SameRow(),
                                 DlgCustom(IDC_NEST_PROGRESS, 280),
                                 DlgStatic("", IDC_NEST_STATUS).Width(280),
                                 DlgOK("Begin"),
                                 DlgCancel(),
                             }};
  return res;
}

// The material is fixed when the window opens, so choosing another one later does not redirect the
// nest.
CAutoNestDlg::CAutoNestDlg(CKestromDocBase* doc, CTable* table, CWnd* parent, AutoNestHooks hooks)
    : CDialog(Template(), parent),
      doc_(doc),
      material_(doc ? doc->GetCurMaterial() : nullptr),
      table_(table),
      hooks_(std::move(hooks)) {}

CAutoNestDlg::~CAutoNestDlg() {
  // Deleted with its window still open (the document going): no second delete, and
  // the list being destroyed is not told.
  closing_ = true;
  hooks_.closed = nullptr;
  // Tells PostNcDestroy, which DestroyWindow leads to, to stop before its own delete.
  deleting_ = true;
  if (GetWidget()) DestroyWindow();
}

BOOL CAutoNestDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  progress_.Create(IDC_NEST_PROGRESS, this);
  progress_.SetRange(0, 100);
  progress_.SetPos(0);
  progress_.ShowWindow(SW_HIDE);
  // The three radio ids must stay consecutive with Draft first and Fit Table last, because
  // checking and reading them works on that range.
  CheckRadioButton(IDC_NEST_DRAFT, IDC_NEST_FIT_TABLE, IDC_NEST_COMPLETE);
  // Three digits match the cap of 999 that Begin puts on the minutes.
  if (auto* edit = dynamic_cast<CEdit*>(GetDlgItem(IDC_NEST_MINUTES))) edit->LimitText(3);
  SetDlgItemText(IDC_NEST_MINUTES, "1");
  const int selected = doc_ ? doc_->m_Project.CountSel() : 0;
  SetDlgItemText(IDC_NEST_SELECTED, cformat::Format("%d", selected).c_str());
  // Brings the minutes controls into line with the preset choice, as no click has done so yet.
  OnActionChanged();
  return TRUE;
}

void CAutoNestDlg::OnActionChanged() {
  const bool draft = GetCheckedRadioButton(IDC_NEST_DRAFT, IDC_NEST_FIT_TABLE) == IDC_NEST_DRAFT;
  // Draft takes no minutes: the field is hidden, while its label stays visible but greyed.
  if (CWnd* edit = GetDlgItem(IDC_NEST_MINUTES)) edit->ShowWindow(draft ? SW_HIDE : SW_SHOW);
  if (CWnd* label = GetDlgItem(IDC_NEST_MINUTES_LABEL)) label->EnableWindow(!draft);
}

void CAutoNestDlg::SetStatus(const std::string& text) { SetDlgItemText(IDC_NEST_STATUS, text.c_str()); }

bool CAutoNestDlg::TargetStillThere() const {
  // The material library can delete materials and tables while the engine runs: the
  // pointers are only used while the project still holds them.
  if (!doc_ || !material_ || !table_) return false;
  for (POSITION pos = doc_->m_Project.m_Materials.GetHeadPosition(); pos;) {
    // Only addresses are compared up to here; material_ is followed only after it has been found
    // in the project, as it may already be deleted.
    if (doc_->m_Project.m_Materials.GetNext(pos) != material_) continue;
    for (int i = 0; i < material_->m_Tables.GetSize(); ++i)
      if (material_->m_Tables[i] == table_) return true;
  }
  return false;
}

// The base class is not called, since it would end the dialog. The button places a waiting result
// or starts an idle run, and does nothing while the engine works.
void CAutoNestDlg::OnOK() {
  if (done_) {
    if (Apply()) CloseSoon();
    return;
  }
  if (run_.GetPhase() == CAutoNestRun::Phase::Idle) Begin();
}

void CAutoNestDlg::Begin() {
  if (!TargetStillThere()) {
    SetStatus("There is no table to nest on.");
    return;
  }
  // Locked for the whole run; if the start fails below, they stay locked and Cancel is the way
  // out.
  for (int id : {IDOK, IDC_NEST_DRAFT, IDC_NEST_COMPLETE, IDC_NEST_FIT_TABLE, IDC_NEST_MINUTES})
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(FALSE);
  SetStatus("Exporting to Tessaly...");

  // The settings come first, and the window's action, minutes, width and working length then
  // overwrite theirs.
  AutoNestOptions o = hooks_.options ? hooks_.options() : AutoNestOptionsFromSettings();
  switch (GetCheckedRadioButton(IDC_NEST_DRAFT, IDC_NEST_FIT_TABLE)) {
    case IDC_NEST_DRAFT: o.action = NestAction::Draft; break;
    case IDC_NEST_FIT_TABLE: o.action = NestAction::FitTable; break;
    default: o.action = NestAction::Complete; break;
  }
  BOOL read = FALSE;
  const UINT minutes = GetDlgItemInt(IDC_NEST_MINUTES, &read, FALSE);
  // An empty or unreadable field gives 0, "45" gives 45, and larger values stop at 999, which also
  // keeps the conversion to int in range.
  o.minutes = read ? static_cast<int>(std::min<UINT>(minutes, 999)) : 0;
  o.width = material_->m_Width;
  o.workingLength = CTable::TableLength;
  // Only the patterns of this nest carry a block number.
  for (POSITION pos = doc_->m_Project.m_Patterns.GetHeadPosition(); pos;)
    if (EPattern* p = doc_->m_Project.m_Patterns.GetNextPattern(pos)) p->SetNestNumber(-1);

  std::string message;
  if (!run_.Begin(doc_->m_Project.m_Patterns, o, message)) {
    SetStatus(message);
    // No timer has been started, so the message stays on show.
    return;
  }
  progress_.SetPos(0);
  progress_.ShowWindow(SW_SHOW);
  SetStatus(run_.LastReport().text);
  tick_ = kTickMs;
  SetTimer(kTimerId, tick_);
}

void CAutoNestDlg::OnTimer(UINT_PTR id) {
  if (id == kTimerId) Tick();
}

void CAutoNestDlg::Tick() {
  const CAutoNestRun::Report r = run_.Poll();
  progress_.SetPos(r.progress);
  SetStatus(r.text);
  if (r.phase == CAutoNestRun::Phase::Running) {
    // tick_ remembers the interval in use, so the timer is set to the short one once and not
    // restarted at each tick.
    if (run_.AbortRequested() && tick_ != kAbortTickMs) {
      tick_ = kAbortTickMs;
      SetTimer(kTimerId, tick_);
    }
    return;
  }
  // The run is over in every remaining phase. Stopping the timer first keeps the result from being
  // handled a second time.
  KillTimer(kTimerId);
  tick_ = 0;
  switch (r.phase) {
    case CAutoNestRun::Phase::Done:
      done_ = true;
      // A task in progress in a view must not be disturbed, so OK becomes Finish and Cancel is
      // locked until the user places the result.
      if (hooks_.viewBusy && hooks_.viewBusy()) {
        if (CWnd* ok = GetDlgItem(IDOK)) {
          ok->SetWindowText("Finish");
          ok->EnableWindow(TRUE);
        }
        if (CWnd* cancel = GetDlgItem(IDCANCEL)) cancel->EnableWindow(FALSE);
      } else if (Apply()) {
        CloseSoon();
      }
      break;
    case CAutoNestRun::Phase::Aborted:
      CloseSoon();
      break;
    default:  // failed: the text stays until Cancel
      break;
  }
}

bool CAutoNestDlg::Apply() {
  // Cleared before the checks: OnCancel refuses to close while it is set, so a failed placing
  // would otherwise leave a window that cannot be closed.
  done_ = false;
  if (CWnd* cancel = GetDlgItem(IDCANCEL)) cancel->EnableWindow(TRUE);
  if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(FALSE);
  if (!TargetStillThere()) {
    SetStatus("The table of this nest is no longer there: nothing was placed.");
    return false;
  }
  // Asked for only now, because the table's view may have been closed while the engine ran.
  CTaskManager* manager = hooks_.taskManager ? hooks_.taskManager() : nullptr;
  if (!manager) {
    SetStatus("No table window is open to take the nest: nothing was placed.");
    return false;
  }
  auto* task = new TCNestResult(run_.Pieces(), &doc_->m_Project.m_Patterns, table_, material_);
  CPoint origin(0, 0);
  manager->SingleStepTask(task, origin);
  table_->CompileStats();
  // A task that cancelled itself does not mark the document as changed, yet the window still
  // closes.
  if (!manager->IsCanceled()) doc_->SetModifiedFlag(TRUE);
  if (hooks_.applied) hooks_.applied();
  return true;
}

void CAutoNestDlg::OnCancel() {
  if (run_.IsRunning()) {
    // The engine is told at once, then watched closely until it stops.
    run_.RequestAbort();
    SetStatus(run_.LastReport().text);
    tick_ = kAbortTickMs;
    // Setting the same timer id again replaces the one-second interval by the short one. Tick
    // closes the window once the run reports that it was aborted.
    SetTimer(kTimerId, tick_);
    return;
  }
  // A result waiting for Finish is not thrown away by the close box.
  if (done_) return;
  CloseSoon();
}

void CAutoNestDlg::CloseSoon() {
  // One message is enough: a second one could reach a window that has already deleted itself.
  if (closing_) return;
  closing_ = true;
  PostMessage(WM_NEST_CLOSE);
}

LRESULT CAutoNestDlg::OnCloseNest(WPARAM, LPARAM) {
  DestroyWindow();
  return 0;
}

// The end of every way out. The timer, the run and the block numbers on the patterns are cleared
// here, whether or not a result was placed.
void CAutoNestDlg::PostNcDestroy() {
  KillTimer(kTimerId);
  run_.Cleanup();
  if (doc_)
    for (POSITION pos = doc_->m_Project.m_Patterns.GetHeadPosition(); pos;)
      if (EPattern* p = doc_->m_Project.m_Patterns.GetNextPattern(pos)) p->SetNestNumber(-1);
  if (deleting_) return;
  // The hook gets a pointer that is still valid, so it runs before the delete; nothing may touch a
  // member after that.
  if (hooks_.closed) hooks_.closed(this);
  delete this;
}

CAutoNestDlg* OpenAutoNestDlg(CKestromDocBase* doc, CTable* table, CWnd* parent, AutoNestHooks hooks) {
  auto* dlg = new CAutoNestDlg(doc, table, parent, std::move(hooks));
  if (!dlg->Create(CAutoNestDlg::Template(), parent)) {
    // The destructor clears the closed hook first, so the caller is not told about a window it
    // never listed.
    delete dlg;
    return nullptr;
  }
  return dlg;
}
