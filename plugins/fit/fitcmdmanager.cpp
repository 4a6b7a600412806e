/*
 * Routes the fit view's commands to tasks and tools, and opens the fit window on the marker's
 * selected patterns. The message map ties command handlers to update handlers that grey or check
 * their buttons. The notch handlers find their target through ActiveFitView and do nothing when it
 * is null. Changes to notches run as a new task through RunInFitView, while copying just fills
 * NotchClip, the shared clipboard whose contents decide whether Paste is enabled. The move
 * increment and its dialog flag are kept in the user profile between runs.
 */
#include "plugins/fit/fitcmdmanager.h"


#include "controls/transformdlgs.h"
#include "entities/dynentity.h"
#include "entities/entity.h"
#include "entities/notch.h"
#include "model/docbase.h"
#include "model/epattern.h"
#include "model/task.h"
#include "model/viewbase.h"
#include "platform/cformat.h"
#include "platform/qt/frame.h"
#include "platform/settings.h"
#include "platform/winapp.h"
#include "plugins/fit/cfittexttool.h"
#include "plugins/fit/fitframe.h"
#include "plugins/fit/fitids.h"
#include "plugins/fit/fitselecttool.h"
#include "plugins/fit/fitview.h"
#include "plugins/fit/notchruler.h"
#include "plugins/fit/tenotchcreate.h"
#include "plugins/fit/tenotchdelete.h"
#include "plugins/fit/tenotchpaste.h"
#include "plugins/fit/tenotchprops.h"
#include "plugins/fit/tenotchreverse.h"
#include "plugins/fit/tpeditmultiple.h"
#include "plugins/fit/tpfithome.h"
#include "plugins/fit/tpfitlengthen.h"

using namespace fitid;

IMPLEMENT_DYNCREATE(FitCommandManager, CPCommandManager)

BEGIN_MESSAGE_MAP(FitCommandManager, CPCommandManager)
  ON_COMMAND(ID_EDIT_MULTIPLE_PATTERNS, OnEditMultiple)
  ON_UPDATE_COMMAND_UI(ID_EDIT_MULTIPLE_PATTERNS, OnUpdateAlways)
  ON_COMMAND(ID_COPY_NOTCHES, OnCopyNotches)
  ON_UPDATE_COMMAND_UI(ID_COPY_NOTCHES, OnUpdateCopyNotches)
  ON_COMMAND(ID_ADD_NOTCH, OnAddNotch)
  ON_UPDATE_COMMAND_UI(ID_ADD_NOTCH, OnUpdateAddNotch)
  ON_COMMAND(ID_DELETE_NOTCH, OnDeleteNotch)
  ON_UPDATE_COMMAND_UI(ID_DELETE_NOTCH, OnUpdateDeleteNotch)
  ON_COMMAND(ID_PASTE_NOTCHES, OnPasteNotches)
  ON_UPDATE_COMMAND_UI(ID_PASTE_NOTCHES, OnUpdatePasteNotches)
  ON_COMMAND(ID_REVERSE_NOTCHES, OnReverseNotches)
  ON_COMMAND(ID_HOME_PATTERNS, OnHomePatterns)
  ON_COMMAND(ID_LENGTHEN_INC, OnLengthenInc)
  ON_UPDATE_COMMAND_UI(ID_LENGTHEN_INC, OnUpdateLengthenInc)
  ON_UPDATE_COMMAND_UI(ID_HOME_PATTERNS, OnUpdateAlways)
  ON_COMMAND(ID_TEXT_LABEL, OnTextLabel)
  ON_UPDATE_COMMAND_UI(ID_TEXT_LABEL, OnUpdateTextLabel)
  ON_UPDATE_COMMAND_UI(ID_REVERSE_NOTCHES, OnUpdateCopyNotches)
  ON_COMMAND(ID_NOTCH_PROPERTIES, OnNotchProperties)
  ON_UPDATE_COMMAND_UI(ID_NOTCH_PROPERTIES, OnUpdateNotchProperties)
END_MESSAGE_MAP()

FitCommandManager::FitCommandManager() {
  // The default is 1, so the increment dialog comes up until the user turns it off.
  m_bShowIncDlg = GetProfileInt("User", "show inc move dlg", 1);
  const CString inc = GetProfileString("User", "inc move", "1.0,1.0");
  // "%lg, %lg" in the C locale.
  const char* p = inc.c_str();
  // Both numbers must parse or neither is taken: "2.5,4" gives (2.5, 4), while "2.5" alone leaves
  // the member's own (1, 1), not (2.5, 1).
  double x = 1.0, y = 1.0;
  if (cformat::ScanFinite(p, x)) {
    while (*p == ' ') ++p;
    if (*p == ',' && cformat::ScanFinite(++p, y)) m_Increment = point2d(x, y);
  }
}

// Returned by reference so that the library's set-up can store the template here. It is null until
// then, and OpenFitEditor refuses to start.
CMultiDocTemplate*& FitCommandManager::Template() {
  static CMultiDocTemplate* tmpl = nullptr;
  return tmpl;
}

// A missing context or container counts as not being in fit mode and gives no tool class.
const CRuntimeClass* FitCommandManager::GetDefaultToolClass() {
  const bool fit = m_pContext && m_pContext->m_pContainer && m_pContext->m_pContainer->m_nMode == MODE_FIT;
  return fit ? RUNTIME_CLASS(FitSelectTool) : nullptr;
}

CProjectView* FitCommandManager::ActiveView() const { return m_pContext ? m_pContext->m_pView : nullptr; }

// The cast makes no context, no view and a view of another kind all come out as null, so handlers
// need a single test.
FitView* FitCommandManager::ActiveFitView() const { return dynamic_cast<FitView*>(ActiveView()); }

void FitCommandManager::OnUpdateAlways(CCmdUI* ui) { ui->Enable(TRUE); }

void FitCommandManager::OnEditMultiple() { OpenFitEditor(); }

// The task begins before the window exists, so both failure exits after that point must cancel it;
// the checks ahead of it can simply return.
bool FitCommandManager::OpenFitEditor() {
  CProjectView* marker = ActiveView();
  CMultiDocTemplate* tmpl = Template();
  auto* doc = marker ? dynamic_cast<CKestromDocBase*>(marker->GetDocument()) : nullptr;
  if (!marker || !doc || !tmpl || !marker->m_pProject) return false;
  BOOL maximised = FALSE;
  // Asked before the new frame is made, since MDIGetActive reports on the child window active at
  // the time of the call.
  if (auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd())) main->MDIGetActive(&maximised);

  CPoint at = marker->m_CurPt;
  auto* task = new TPEditMultiple(&marker->m_pProject->m_Patterns, &doc->m_PatternList2, doc);
  marker->m_TaskManager.BeginTask(task, at);
  if (!marker->m_TaskManager.Confirm()) {
    marker->m_TaskManager.CancelTask();
    return false;
  }
  // Raised before the frame is created and lowered again if creation fails, so a failed opening
  // does not leave it at 1.
  doc->m_nFlags = 1;

  CWnd* otherFrame = marker->GetViewWnd() ? marker->GetViewWnd()->GetParentFrame() : nullptr;
  CWnd* frame = tmpl->CreateNewFrame(doc, otherFrame);
  if (!frame) {
    doc->m_nFlags = 0;
    marker->m_TaskManager.CancelTask();
    return false;
  }
  marker->SetDoMax(maximised != 0);
  // Set before InitialUpdateFrame, which gives the views their first update, so that they already
  // find the frame's kind.
  if (auto* child = dynamic_cast<KRChildFrame*>(frame)) child->m_nMode = FRAME_KIND_FIT;
  tmpl->InitialUpdateFrame(frame, doc, TRUE);

  FitView* view = nullptr;
  // The document also holds the marker's view, so the list is searched for the first FitView.
  for (POSITION pos = doc->GetFirstViewPosition(); pos && !view;) view = dynamic_cast<FitView*>(doc->GetNextView(pos));
  if (view) {
    // The view's list has to be filled before OnZoomAll, or the zoom would have no patterns to go
    // by.
    for (POSITION pos = doc->m_PatternList2.GetHeadPosition(); pos;)
      view->Patterns().AddTail(doc->m_PatternList2.GetNextPattern(pos));
    view->m_pEditRecords = doc->m_pEditRecords;
    view->OnZoomAll();
  }
  // Sent last, once the fit view has its patterns and edit records, to the project views of the
  // document.
  for (POSITION pos = doc->GetFirstViewPosition(); pos;)
    if (auto* pv = dynamic_cast<CProjectView*>(doc->GetNextView(pos))) pv->PreEditPat(WM_FIT_OPENED);
  return true;
}

// Serves both Copy and Reverse: the current element must carry at least one attached entity.
void FitCommandManager::OnUpdateCopyNotches(CCmdUI* ui) {
  FitView* view = ActiveFitView();
  ui->Enable(view && view->m_pCurEntity && !view->m_pCurEntity->GetDynEntList().IsEmpty());
}

void FitCommandManager::OnCopyNotches() {
  FitView* view = ActiveFitView();
  if (!view) return;
  // The flag alone is not enough: without an active ruler the current element is the source, and
  // CopyNotches accepts a null one.
  if (view->m_bRulerChain && view->m_pActiveRuler) CopyRulerNotches(*view->m_pActiveRuler);
  else CopyNotches(view->m_pCurEntity);
}

// The two vectors run in parallel, one entry per ruler in chain order. The old clipboard is
// deleted at once, so unlike in CopyNotches a chain that yields nothing leaves an empty list, and
// Paste is greyed.
void FitCommandManager::CopyRulerNotches(CNotchRulerDlg& ruler) {
  NotchClip.m_dOffset = 0.0;
  delete NotchClip.m_pList;
  NotchClip.m_pList = new CDynamicEntityList;
  std::vector<entity*> elements;
  std::vector<bool> reversed;
  for (CNotchRulerDlg* r : ruler.Chain()) {
    elements.push_back(r->GetElement());
    reversed.push_back(r->IsReversed());
  }
  NotchClip.m_dLength = notchruler::CopyAlongChain(elements, reversed, *NotchClip.m_pList);
}

void FitCommandManager::CopyNotches(entity* e) {
  NotchClip.m_dOffset = 0.0;
  if (!e || e->GetDynEntList().IsEmpty()) return;
  CDynamicEntityList& attached = e->GetDynEntList();
  // Deleted after the early return above, so a copy from a bare element keeps the notches copied
  // before.
  delete NotchClip.m_pList;
  NotchClip.m_pList = new CDynamicEntityList;
  // Other attached entities are passed over. The clipboard gets clones, so later changes to the
  // element's own notches do not reach it.
  for (POSITION pos = attached.GetHeadPosition(); pos;)
    if (auto* notch = dynamic_cast<ENotch*>(static_cast<CDynamicEntity*>(attached.GetNext(pos))))
      NotchClip.m_pList->AddTail(notch->Clone(e));
  NotchClip.m_dLength = e->GetLength();
}

// A command brings no mouse position of its own, so the view's last one is passed to the step. The
// step has to stay between PreEvents and PostEvents.
void FitCommandManager::RunInFitView(FitView& view, CTask* task) {
  view.PreEvents(nullptr);
  view.RunOneStep(task, view.m_CurPt);
  view.PostEvents();
}

void FitCommandManager::OnUpdateAddNotch(CCmdUI* ui) {
  FitView* view = ActiveFitView();
  ui->Enable(view && view->m_pCurPattern && view->m_pCurEntity);
}

void FitCommandManager::OnAddNotch() {
  if (FitView* view = ActiveFitView()) RunInFitView(*view, new TENotchCreate(&view->m_DC, view));
}

void FitCommandManager::OnUpdateDeleteNotch(CCmdUI* ui) {
  FitView* view = ActiveFitView();
  ui->Enable(view && !view->m_Rulers.empty() && view->m_pCurNotch);
}

void FitCommandManager::OnDeleteNotch() {
  if (FitView* view = ActiveFitView()) RunInFitView(*view, new TENotchDelete(&view->m_DC, view));
}

// The list is null until the first copy, hence the test before IsEmpty.
void FitCommandManager::OnUpdatePasteNotches(CCmdUI* ui) { ui->Enable(NotchClip.m_pList && !NotchClip.m_pList->IsEmpty()); }

void FitCommandManager::OnPasteNotches() {
  FitView* view = ActiveFitView();
  if (!view) return;
  // The same choice as in copying: the active ruler's chain if the flag is set, otherwise the
  // current pattern and element.
  if (CNotchRulerDlg* ruler = view->m_bRulerChain ? view->m_pActiveRuler : nullptr)
    RunInFitView(*view, new TENotchPaste(&view->m_DC, view, *ruler));
  else
    RunInFitView(*view, new TENotchPaste(&view->m_DC, view, view->m_pCurPattern, view->m_pCurEntity));
  // Set after the task is built, because the choice above reads it. From here on the commands use
  // the chain again whenever a ruler is active.
  view->m_bRulerChain = true;
}

void FitCommandManager::OnReverseNotches() {
  FitView* view = ActiveFitView();
  if (!view) return;
  if (CNotchRulerDlg* ruler = view->m_bRulerChain ? view->m_pActiveRuler : nullptr)
    RunInFitView(*view, new TENotchReverse(&view->m_DC, view, *ruler));
  else
    RunInFitView(*view, new TENotchReverse(&view->m_DC, view->m_pCurEntity));
  // As after a paste, this must follow the choice above; the next copy, paste or reverse takes the
  // chain if there is an active ruler.
  view->m_bRulerChain = true;
}

void FitCommandManager::OnUpdateNotchProperties(CCmdUI* ui) {
  FitView* view = ActiveFitView();
  ui->Enable(view && view->m_pCurEntity);
}

void FitCommandManager::OnNotchProperties() {
  FitView* view = ActiveFitView();
  if (!view) return;
  RunInFitView(*view, new TENotchProps(&view->m_DC, view, view->m_pCurPattern, view->m_pCurEntity, view->m_pCurNotch));
}

// The check mark is derived from the active tool's id rather than from a flag kept here, so it
// goes out as soon as a tool with another id is set.
void FitCommandManager::OnUpdateTextLabel(CCmdUI* ui) {
  CProjectView* view = ActiveView();
  ui->Enable(TRUE);
  ui->SetCheck(view && view->GetTool() && view->GetTool()->m_nID == ID_TEXT_LABEL ? 1 : 0);
}

// Not a toggle: each press makes a new text tool.
void FitCommandManager::OnTextLabel() {
  FitView* view = ActiveFitView();
  if (!view) return;
  // The old tool is taken off before the new one is made. The new tool gets its id before it is
  // set, because OnUpdateTextLabel recognises it by that id.
  view->SetTool(nullptr);
  auto* tool = new CFitTextTool;
  tool->m_nID = ID_TEXT_LABEL;
  view->SetTool(tool);
}

void FitCommandManager::OnHomePatterns() {
  if (FitView* view = ActiveFitView()) RunInFitView(*view, new TPFitHome(&view->m_DC, view));
}

BOOL FitCommandManager::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) {
  if (id == ID_BUTTON_PRESET && code == CN_COMMAND) {
    // The message carries a pointer to the button's id, which may be null. The dialog's answer is
    // ignored, as a preset stores values and moves nothing.
    if (extra && *static_cast<UINT*>(extra) == ID_LENGTHEN_INC) AskIncrement(true);
    return FALSE;
  }
  return CPCommandManager::OnCmdMsg(id, code, extra, handlerInfo);
}

// Cancel returns before anything is stored, so the members and the profile stay as they were. The
// preset differs just in its title and button caption.
bool FitCommandManager::AskIncrement(bool preset) {
  FitView* view = ActiveFitView();
  CMoveDlg dlg(view ? view->GetViewWnd() : AfxGetMainWnd());
  dlg.m_bShowPreset = m_bShowIncDlg;
  dlg.m_dX = m_Increment.x;
  dlg.m_dY = m_Increment.y;
  dlg.m_strUnitLabel = CTaskManager::Units.AbbrUnitName();
  if (preset) {
    dlg.m_strTitle = "Incremental Move Preset";
    dlg.m_strOKCaption = "&Set";
  }
  if (dlg.DoModal() != IDOK) return false;
  m_bShowIncDlg = dlg.m_bShowPreset;
  WriteProfileInt("User", "show inc move dlg", m_bShowIncDlg);
  const point2d typed(dlg.m_dX, dlg.m_dY);
  // Compared as typed but saved with three decimals: 0.12345 is used in full during this run and
  // comes back as 0.123 in the next.
  if (typed != m_Increment) {
    m_Increment = typed;
    WriteProfileString("User", "inc move", cformat::Format("%.3f,%.3f", typed.x, typed.y).c_str());
  }
  return true;
}

void FitCommandManager::OnUpdateLengthenInc(CCmdUI* ui) {
  CProjectView* view = ActiveView();
  ui->Enable(view && view->m_pCurPattern && view->m_pCurPattern->GetCurEnt());
}

void FitCommandManager::OnLengthenInc() {
  FitView* view = ActiveFitView();
  if (!view) return;
  // With the flag at 1 the dialog must be confirmed first; otherwise the last increment is applied
  // without asking. The preset can turn the dialog on again.
  if (m_bShowIncDlg == 1 && !AskIncrement(false)) return;
  RunInFitView(*view, new TPFitLengthenInc(&view->m_DC, view, m_Increment));
}
