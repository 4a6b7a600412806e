/*
 * Carries out the commands on the selected patterns of a project and switches the tools of its
 * view. A command arrives through OnCmdMsg and the message map, its handler checks the project and
 * the selection, asks in a dialog where needed, and builds a task. Run or SingleStep then takes
 * the task over and puts it through the task manager. The view, manager, drawing context and mouse
 * point come from the current context, and all but the view itself fall back on the view's own.
 * The rotation angle and the duplicate offset live in the profile and are read again before use.
 */
#include "app/views/patcmdmanager.h"

#include <cmath>

#include "app/appids.h"
#include "app/views/sharedhistory.h"
#include "app/views/stripids.h"
#include "controls/griddlgs.h"
#include "controls/patpropsheet.h"
#include "controls/transformdlgs.h"
#include "entities/eline.h"
#include "model/combinetasks.h"
#include "model/docbase.h"
#include "model/pattasks.h"
#include "model/project.h"
#include "model/projtools.h"
#include "model/table.h"
#include "model/viewbase.h"
#include "platform/cformat.h"
#include "platform/msgbox.h"
#include "platform/qt/ddx.h"
#include "platform/qt/dlgctrls.h"
#include "platform/settings.h"
#include "platform/strings.h"
#include "platform/vkeys.h"
#include "platform/winapp.h"

IMPLEMENT_DYNCREATE(PatCommandManager, CPCommandManager)
IMPLEMENT_DYNAMIC(CPatternNamesDlg, CDialog)

namespace {

// Angles are radians in the members, the tasks and the profile, and degrees only in the dialogs:
// the default 1.5707963 is shown as about 90.
constexpr double kRadToDeg = 57.29577951308;
constexpr double kDegToRad = 0.017453292519944;
// Run and SingleStep set the manager's start delay to 0 for their task and put this value back
// afterwards.
constexpr DWORD kStripStartDelay = 100;

CString User() { return LoadStringRes(220); }

// Reads "x,y"; a part that is missing or unreadable keeps its default of 1. So "0.5,2" gives (0.5,
// 2), "0.5" gives (0.5, 1) and "abc" gives (1, 1).
point2d ParseOffset(const CString& text) {
  point2d p(1.0, 1.0);
  const char* s = text;
  double x = 0, y = 0;
  if (!cformat::ScanFinite(s, x)) return p;
  p.x = x;
  while (*s == ' ') ++s;
  if (*s == ',') {
    ++s;
    if (cformat::ScanFinite(s, y)) p.y = y;
  }
  return p;
}

}  // namespace

// The tool buttons use the EX form because OnTool's return value decides whether the command
// travels on to further handlers.
BEGIN_MESSAGE_MAP(PatCommandManager, CPCommandManager)
  ON_COMMAND_EX(ID_TOOL_MOVE_ROTATE, OnTool)
  ON_COMMAND_EX(ID_TOOL_ZOOM, OnTool)
  ON_COMMAND_EX(ID_TOOL_PAN, OnTool)
  ON_COMMAND_EX(ID_TOOL_MEASURE, OnTool)
  ON_UPDATE_COMMAND_UI(ID_TOOL_MOVE_ROTATE, OnUpdateTool)
  ON_UPDATE_COMMAND_UI(ID_TOOL_ZOOM, OnUpdateTool)
  ON_UPDATE_COMMAND_UI(ID_TOOL_PAN, OnUpdateTool)
  ON_UPDATE_COMMAND_UI(ID_TOOL_MEASURE, OnUpdateTool)
  ON_COMMAND(ID_COMBINE, OnCombine)
  ON_UPDATE_COMMAND_UI(ID_COMBINE, OnUpdateMoreThanOne)
  ON_COMMAND(ID_SCALE, OnScale)
  ON_UPDATE_COMMAND_UI(ID_SCALE, OnUpdateOneOrMore)
  ON_COMMAND(32817, OnDuplicate)
  ON_UPDATE_COMMAND_UI(32817, OnUpdateOneOrMore)
  ON_COMMAND(ID_DUPLICATE_OFFSET_PRESET, OnDuplicatePreset)
  ON_UPDATE_COMMAND_UI(ID_DUPLICATE_OFFSET_PRESET, OnUpdateAlways)
  ON_COMMAND(32889, OnRotateZero)
  ON_UPDATE_COMMAND_UI(32889, OnUpdateOneOrMore)
  ON_COMMAND_RANGE(32890, 32897, OnRotate)
  ON_UPDATE_COMMAND_UI_RANGE(32890, 32897, OnUpdateOneOrMore)
  ON_COMMAND(ID_INC_ROTATE_PRESET, OnIncRotatePreset)
  ON_UPDATE_COMMAND_UI(ID_INC_ROTATE_PRESET, OnUpdateAlways)
  ON_COMMAND_RANGE(32899, 32900, OnInvert)
  ON_UPDATE_COMMAND_UI_RANGE(32899, 32900, OnUpdateOneOrMore)
  ON_COMMAND(ID_PATTERN_ARRAY, OnPatternArray)
  ON_UPDATE_COMMAND_UI(ID_PATTERN_ARRAY, OnUpdateExactlyOne)
  ON_COMMAND(ID_PATTERN_PROPERTIES, OnPatternProperties)
  ON_UPDATE_COMMAND_UI(ID_PATTERN_PROPERTIES, OnUpdateOneOrMore)
  ON_COMMAND(ID_EDIT_PASTE, OnPaste)
  ON_COMMAND(ID_EDIT_CUT, OnCut)
  ON_COMMAND(57632, OnDelete)
  ON_COMMAND(ID_BLOCK_FUSE, OnBlockFuse)
  ON_UPDATE_COMMAND_UI(ID_BLOCK_FUSE, OnUpdateBlockFuse)
  ON_COMMAND(ID_REMOVE_GRADE_INFO, OnRemoveGradeInfo)
  ON_COMMAND(ID_ALIGN_BY_ENTITY, OnAlign)
  ON_UPDATE_COMMAND_UI(ID_ALIGN_BY_ENTITY, OnUpdateAlign)
END_MESSAGE_MAP()

PatCommandManager::PatCommandManager() { ReadSettings(); }

// Runs in the constructor and again before each duplicate, rotate and preset command, so values
// written to the profile in the meantime are picked up.
void PatCommandManager::ReadSettings() {
  const CString user = User();
  m_dIncRotate = cformat::Atof(GetProfileString(user, LoadStringRes(IDS_KEY_INC_ROTATE), "1.5707963"));
  // An infinite or undefined angle would spoil each rotation made with it, so a quarter turn takes
  // its place.
  if (!std::isfinite(m_dIncRotate)) m_dIncRotate = 1.5707963;
  m_bShowIncRotateDlg = GetProfileInt(user, LoadStringRes(231), 1);
  m_bShowDupOffsetDlg = GetProfileInt(user, LoadStringRes(243), 1);
  m_DupOffset = ParseOffset(GetProfileString(user, LoadStringRes(IDS_KEY_DUP_OFFSET), "1.0,1.0"));
}

// Stores three decimals: an offset of 0.12345 is used in full for the command at hand and comes
// back as 0.123 at the next ReadSettings.
void PatCommandManager::WriteDupOffset() {
  CString text;
  text.Format("%s,%s", cformat::Format("%.3f", m_DupOffset.x).c_str(), cformat::Format("%.3f", m_DupOffset.y).c_str());
  WriteProfileString(User(), LoadStringRes(IDS_KEY_DUP_OFFSET), text);
}

// Context

CProjectView* PatCommandManager::View() const { return m_pContext ? m_pContext->m_pView : nullptr; }

CProject* PatCommandManager::Project() const {
  CProjectView* view = View();
  return view ? view->m_pProject : nullptr;
}

// The context's manager goes before the view's own. Null means there is neither, and callers must
// check for it.
CTaskManager* PatCommandManager::Manager() const {
  if (m_pContext && m_pContext->m_pTaskManager) return m_pContext->m_pTaskManager;
  CProjectView* view = View();
  return view ? &view->m_TaskManager : nullptr;
}

ColorDC* PatCommandManager::DC() const {
  if (m_pContext && m_pContext->m_pDC) return m_pContext->m_pDC;
  CProjectView* view = View();
  return view ? &view->m_DC : nullptr;
}

// Returns a reference, so there has to be a point to refer to: without a point in the context a
// view must exist. Callers check the view or the project first.
CPoint& PatCommandManager::MousePoint() const {
  if (m_pContext && m_pContext->m_pCurPoint) return *m_pContext->m_pCurPoint;
  return View()->m_CurPt;
}

// Without a container the mode is 0, which fails the project mode tests below.
unsigned PatCommandManager::Mode() const {
  return m_pContext && m_pContext->m_pContainer ? m_pContext->m_pContainer->m_nMode : 0;
}

CWnd* PatCommandManager::ParentWindow() const {
  CProjectView* view = View();
  if (view && view->GetViewWnd()) return view->GetViewWnd();
  return AfxGetMainWnd();
}

// A missing project counts as nothing selected, so a test of the count also covers that case.
int PatCommandManager::SelectedCount() const {
  CProject* project = Project();
  return project ? project->CountSel() : 0;
}

// Compares the whole mode, where OnTool and OnCmdMsg test only the project bit. A mode with
// further bits set gets no default tool from here.
const CRuntimeClass* PatCommandManager::GetDefaultToolClass() {
  return Mode() == CCommandManagerContainer::MODE_PROJECT ? RUNTIME_CLASS(CSelectTool) : nullptr;
}

// The key counts as used even when nothing is selected or the user declines the deletion.
bool PatCommandManager::OnKeyDown(UINT key, UINT /*repeat*/, UINT /*flags*/) {
  if (key != VK_DELETE) return false;
  OnDelete();
  return true;
}

// Deals with two cases before the message map: button updates outside the project views are left
// to other targets, and the tool preset is handled here because it needs the button id carried in
// extra.
BOOL PatCommandManager::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) {
  const bool tool = id == ID_TOOL_MOVE_ROTATE || id == ID_TOOL_ZOOM || id == ID_TOOL_PAN || id == ID_TOOL_MEASURE;
  if (tool && code == CN_UPDATE_COMMAND_UI && !(Mode() & CCommandManagerContainer::MODE_PROJECT)) return FALSE;
  if (id == ID_TOOL_PRESET && code == CN_COMMAND) {
    // With handlerInfo the caller only asks who handles the command, so this object is named and
    // nothing is executed.
    if (handlerInfo) {
      static_cast<AFX_CMDHANDLERINFO*>(handlerInfo)->pTarget = this;
      return TRUE;
    }
    // Without extra the id is 0, which OnToolPreset ignores.
    OnToolPreset(extra ? *static_cast<const UINT*>(extra) : 0);
    return TRUE;
  }
  return CPCommandManager::OnCmdMsg(id, code, extra, handlerInfo);
}

// Running tasks

void PatCommandManager::Run(CTask* task) {
  // Takes the task over in either case: it is deleted when there is no view or manager, otherwise
  // it goes to the manager. Begin, confirm, continue and end all happen in this one call at the
  // same point.
  CProjectView* view = View();
  CTaskManager* tm = Manager();
  if (!view || !tm) {
    delete task;
    return;
  }
  // Lives until the function returns, so the whole run of the task falls within it.
  SharedHistory shared(*tm);
  CPoint& point = MousePoint();
  tm->SetStartDelay(0);
  tm->BeginTask(task, point);
  // BeginTask can leave no task running; then there is no id to record and nothing to confirm or
  // end.
  if (tm->IsInTask()) {
    view->m_nTaskID = tm->GetTaskID();
    tm->Confirm();
    tm->ContinueTask(0, point);
    tm->EndTask();
  }
  // Put back whether or not the task got going, so later presses on the strip have their delay
  // again.
  tm->SetStartDelay(kStripStartDelay);
  view->GetHost().Invalidate();
}

// For tasks done in one call. It owns the task as Run does but does not redraw, so a caller that
// needs a redraw asks for it.
void PatCommandManager::SingleStep(CTask* task) {
  CProjectView* view = View();
  CTaskManager* tm = Manager();
  if (!view || !tm) {
    delete task;
    return;
  }
  SharedHistory shared(*tm);
  // The id is taken before the task is handed over; the pointer is not used after SingleStepTask.
  view->m_nTaskID = task->GetTaskID();
  // A single step confirms at once; the strip's delay for presses would cancel it.
  tm->SetStartDelay(0);
  tm->SingleStepTask(task, MousePoint());
  tm->SetStartDelay(kStripStartDelay);
}

// Tools

BOOL PatCommandManager::OnTool(UINT id) {
  // Outside the project views the buttons belong to someone else: taken, nothing done.
  if (!(Mode() & CCommandManagerContainer::MODE_PROJECT)) return TRUE;
  SwitchTool(id);
  // Later managers see the command too.
  return FALSE;
}

// Replaces the view's tool with a new object for each switch.
void PatCommandManager::SwitchTool(UINT id) {
  CProjectView* view = View();
  if (!view) return;
  CTool* current = view->GetTool();
  // A ruler left by the measure tool is dealt with while that tool is still current, since
  // DrawRuler is its method and needs a prepared drawing context. Clearing the pointer after the
  // delete keeps the next switch from using it again.
  if (current && current->IsKindOf(RUNTIME_CLASS(CMeasureTool)) && view->m_pRuler) {
    view->m_DC.PrepDC(view->GetWnd(), nullptr, nullptr, false);
    static_cast<CMeasureTool*>(current)->DrawRuler(view, false);
    view->m_DC.FinishDC(view->GetWnd());
    delete view->m_pRuler;
    view->m_pRuler = nullptr;
  }
  // The active tool's button pressed again goes back to move/rotate.
  if (current && current->m_nID == id) id = ID_TOOL_MOVE_ROTATE;
  CTool* tool = nullptr;
  // The id may have changed just above: with zoom active, a second press on zoom arrives here as
  // move/rotate and takes the default branch.
  switch (id) {
    case ID_TOOL_ZOOM:
      tool = new CZoomTool;
      break;
    case ID_TOOL_PAN:
      tool = new CPanTool;
      break;
    case ID_TOOL_MEASURE:
      tool = new CMeasureTool;
      break;
    // Move/rotate and unknown ids get the context's default tool class, or the select tool when
    // the context names none.
    default: {
      const CRuntimeClass* cls = m_pContext && m_pContext->m_pDefaultToolClass ? m_pContext->m_pDefaultToolClass
                                                                               : RUNTIME_CLASS(CSelectTool);
      CObject* made = cls->CreateObject();
      tool = dynamic_cast<CTool*>(made);
      // The context may name a class that is not a tool or cannot be created; the object is
      // dropped and the select tool stands in, so SetTool gets a real tool.
      if (!tool) {
        delete made;
        tool = new CSelectTool;
      }
      // The default tool carries id 0, not the id of its button; OnUpdateTool counts 0 as
      // move/rotate.
      tool->m_nID = 0;
      view->SetTool(tool);
      return;
    }
  }
  tool->m_nID = id;
  view->SetTool(tool);
}

void PatCommandManager::OnUpdateTool(CCmdUI* ui) {
  CProjectView* view = View();
  if (!view) {
    ui->Enable(TRUE);
    return;
  }
  // Updating a button also gives a view without a tool its default one, so a tool exists once the
  // buttons have been updated.
  if (!view->GetTool()) SwitchTool(ID_TOOL_MOVE_ROTATE);
  const CTool* tool = view->GetTool();
  const UINT id = tool ? tool->m_nID : 0;
  // With id 0 only the move/rotate button is checked; with the zoom tool only the zoom button is.
  const bool checked = ui->m_nID == ID_TOOL_MOVE_ROTATE ? (id == ID_TOOL_MOVE_ROTATE || id == 0) : id == ui->m_nID;
  ui->Enable(TRUE);
  ui->SetCheck(checked ? 1 : 0);
}

// Enabling

void PatCommandManager::OnUpdateOneOrMore(CCmdUI* ui) { ui->Enable(SelectedCount() > 0); }
void PatCommandManager::OnUpdateMoreThanOne(CCmdUI* ui) { ui->Enable(SelectedCount() > 1); }
void PatCommandManager::OnUpdateExactlyOne(CCmdUI* ui) { ui->Enable(SelectedCount() == 1); }
void PatCommandManager::OnUpdateAlways(CCmdUI* ui) { ui->Enable(TRUE); }

// Counts the selection of the current table, not the selected patterns as the handlers above do.
void PatCommandManager::OnUpdateBlockFuse(CCmdUI* ui) {
  CProject* project = Project();
  CTable* table = project ? project->GetCurTable() : nullptr;
  ui->Enable(table && table->CountSel() > 1);
}

// One selected pattern with an align entity is enough, and the search stops there.
void PatCommandManager::OnUpdateAlign(CCmdUI* ui) {
  bool any = false;
  if (CProject* project = Project())
    for (POSITION pos = project->m_Patterns.GetHeadPosition(); pos && !any;) {
      const EPattern* p = project->m_Patterns.GetNextPattern(pos);
      any = p->IsSelected() && p->HasAlignEnt();
    }
  ui->Enable(any);
}

// Commands

void PatCommandManager::OnCombine() {
  CProject* project = Project();
  // Checked again although the button is disabled below two, since a command can arrive without
  // its update having run.
  if (!project || SelectedCount() < 2) return;
  if (project->SelectedPatternsHaveCopies()) {
    AfxMessageBox(
        "One or more of the selected patterns have copies.\n"
        "All copies must be removed before patterns can be combined.",
        MB_OK | MB_ICONWARNING);
    return;
  }
  Run(new TPCombine(DC(), &project->m_Patterns, &project->m_Materials, 0));
  // A null sender leaves no view out, so this one is updated as well.
  if (CDocument* doc = View()->GetDocument()) doc->UpdateAllViews(nullptr, 0);
}

void PatCommandManager::OnScale() {
  CProject* project = Project();
  if (!project || SelectedCount() < 1) return;
  ScaleDlg dlg(ParentWindow());
  if (dlg.DoModal() != IDOK) return;
  Run(new TPScale(DC(), &project->m_Patterns, dlg.m_dXFactor, 0));
}

// Returns false only on cancel, and then nothing is changed or stored. On OK the show flag is
// written each time, the offset only when it differs.
bool PatCommandManager::AskDuplicateOffset(const char* title, const char* button) {
  CMoveDlg dlg(ParentWindow());
  dlg.m_strTitle = title;
  dlg.m_strOKCaption = button;
  dlg.m_dX = m_DupOffset.x;
  dlg.m_dY = m_DupOffset.y;
  dlg.m_bShowPreset = m_bShowDupOffsetDlg;
  if (dlg.DoModal() != IDOK) return false;
  m_bShowDupOffsetDlg = dlg.m_bShowPreset;
  WriteProfileInt(User(), LoadStringRes(243), m_bShowDupOffsetDlg);
  const point2d entered(dlg.m_dX, dlg.m_dY);
  if (entered != m_DupOffset) {
    m_DupOffset = entered;
    WriteDupOffset();
  }
  return true;
}

void PatCommandManager::OnDuplicate() {
  CProject* project = Project();
  if (!project || SelectedCount() < 1) return;
  ReadSettings();
  // With the flag off the stored offset is used without asking. A cancelled dialog stops the
  // duplicate.
  if (m_bShowDupOffsetDlg && !AskDuplicateOffset("Duplicate", "&Duplicate")) return;
  Run(new TPDuplicate(DC(), &project->m_Patterns, 0, m_DupOffset));
}

void PatCommandManager::OnDuplicatePreset() {
  ReadSettings();
  AskDuplicateOffset("Duplicate Offset Preset", "&Set");
}

void PatCommandManager::OnRotateZero() {
  CProject* project = Project();
  if (!project) return;
  // In the commands that use the pair, every early return comes before PreEvents, so PostEvents
  // follows each one.
  View()->PreEvents(nullptr);
  Run(new TPRotateZero(DC(), &project->m_Patterns, 32889));
  View()->PostEvents();
}

void PatCommandManager::OnRotate(UINT id) {
  CProject* project = Project();
  if (!project) return;
  ReadSettings();
  // Kept to restore the members after the task. Suppose 30 degrees is entered over a stored 90:
  // the profile gets 0.5235988, the members go back to 1.5707963, and the next ReadSettings brings
  // in the new angle.
  const double storedAngle = m_dIncRotate;
  const int storedShow = m_bShowIncRotateDlg;
  double angle = m_dIncRotate;
  int show = m_bShowIncRotateDlg;
  // The five fixed turns set their own angle and suppress the dialog; the other ids of the range
  // keep the stored angle and may ask.
  switch (id) {
    case 32890: angle = kMinus45; show = 0; break;
    case 32891: angle = kPlus45; show = 0; break;
    case 32892: angle = kPlus90; show = 0; break;
    case 32893: angle = kMinus90; show = 0; break;
    case 32894: angle = k180; show = 0; break;
    default: break;
  }
  if (show == 1) {
    CRotateDlg dlg(ParentWindow());
    dlg.m_dDegrees = angle * kRadToDeg;
    dlg.m_bShowPreset = show;
    // Cancelling leaves before anything is written or any member changed, so there is nothing to
    // restore.
    if (dlg.DoModal() != IDOK) return;
    WriteProfileInt(User(), LoadStringRes(231), dlg.m_bShowPreset);
    const double entered = dlg.m_dDegrees * kDegToRad;
    // The trip through degrees can alter the last bits of an untouched angle; the profile then
    // gets the same seven decimals again.
    if (entered != m_dIncRotate) {
      m_dIncRotate = entered;
      WriteProfileString(User(), LoadStringRes(IDS_KEY_INC_ROTATE), cformat::Format("%.7f", entered).c_str());
    }
  }
  // The mirrors turn by the angle as it was; a changed angle counts from the next one.
  if (id == 32897) angle = m_dIncRotate;
  CProjectView* view = View();
  view->PreEvents(nullptr);
  Run(new TPRotateInc(DC(), &project->m_Patterns, id, angle, &view->m_Background));
  view->PostEvents();
  m_dIncRotate = storedAngle;
  m_bShowIncRotateDlg = storedShow;
}

// Sets the angle for later rotations and turns nothing itself. Unlike OnRotate it leaves the new
// values in the members.
void PatCommandManager::OnIncRotatePreset() {
  ReadSettings();
  CRotateDlg dlg(ParentWindow());
  dlg.m_strTitle = "Incremental Rotate Preset";
  dlg.m_strOKCaption = "&Set";
  dlg.m_dDegrees = m_dIncRotate * kRadToDeg;
  dlg.m_bShowPreset = m_bShowIncRotateDlg;
  if (dlg.DoModal() != IDOK) return;
  m_bShowIncRotateDlg = dlg.m_bShowPreset;
  WriteProfileInt(User(), LoadStringRes(231), m_bShowIncRotateDlg);
  const double entered = dlg.m_dDegrees * kDegToRad;
  if (entered != m_dIncRotate) {
    m_dIncRotate = entered;
    WriteProfileString(User(), LoadStringRes(IDS_KEY_INC_ROTATE), cformat::Format("%.7f", entered).c_str());
  }
}

void PatCommandManager::OnToolPreset(UINT buttonId) {
  // The preset belongs to the button it was opened from: duplicate or incremental rotate. Other
  // ids do nothing.
  if (buttonId == 32817) OnDuplicatePreset();
  else if (buttonId == 32897) OnIncRotatePreset();
}

void PatCommandManager::OnInvert(UINT id) {
  CProject* project = Project();
  if (!project) return;
  View()->PreEvents(nullptr);
  // Both invert commands share this handler and differ only in the last argument, true for 32899
  // and false for 32900.
  Run(new TPInvert(DC(), 1, &project->m_Patterns, MousePoint(), id == 32899));
  View()->PostEvents();
}

void PatCommandManager::OnPatternArray() {
  CProject* project = Project();
  CProjectView* view = View();
  if (!project || SelectedCount() != 1) return;
  EPattern* pattern = view->m_pCurPattern;
  // The view's current pattern need not be the selected one. If it is not, the list is searched,
  // and with a count of exactly one the first hit is the pattern meant.
  if (!pattern || !pattern->IsSelected()) {
    pattern = nullptr;
    for (POSITION pos = project->m_Patterns.GetHeadPosition(); pos && !pattern;) {
      EPattern* p = project->m_Patterns.GetNextPattern(pos);
      if (p->IsSelected()) pattern = p;
    }
  }
  if (!pattern) return;
  CArrayPatternTask* task =
      CArrayPatternTask::FromGrid(DC(), &project->m_Patterns, pattern, 0, MakeGridTableSource(ParentWindow()));
  // FromGrid can return no task; leaving here keeps the view, its current pattern and the zoom as
  // they were.
  if (!task) return;
  PatTask::WaitCursor wait;
  view->PreEvents(nullptr);
  Run(task);
  view->m_pCurPattern = nullptr;
  view->PostEvents();
  view->OnZoomAll();
  if (CDocument* doc = view->GetDocument()) doc->UpdateAllViews(nullptr, 0);
}

void PatCommandManager::OnPatternProperties() {
  CProject* project = Project();
  CProjectView* view = View();
  const int count = project ? project->CountSel() : 0;
  if (count < 1) return;
  // Holds pointers to patterns that belong to the project. RemoveAll therefore only empties the
  // list after the dialog, where OnPaste uses DestroyAll on patterns it has read itself.
  PatternList selected;
  for (POSITION pos = project->m_Patterns.GetHeadPosition(); pos;) {
    EPattern* p = project->m_Patterns.GetNextPattern(pos);
    if (p->IsSelected()) selected.AddTail(p);
  }
  PatternPropDlg sheet(count == 1 ? PatternPropDlg::IDS_PROPERTIES : PatternPropDlg::IDS_PROPERTIES_MULTIPLE,
                       ParentWindow(), 0, &selected, project->GetCurTable(), view, view->GetDocument(), count,
                       project->GetCurMaterial());
  const INT_PTR result = sheet.DoModal();
  selected.RemoveAll();
  if (result != IDOK) return;
  if (auto* doc = dynamic_cast<CKestromDocBase*>(view->GetDocument())) doc->InvalidateAllAttachedViews();
}

void PatCommandManager::OnPaste() {
  CProject* project = Project();
  CProjectView* view = View();
  if (!project) return;
  view->PreEvents(nullptr);
  PatternList read;
  view->SerializeFromClipboard(nullptr, &read, "Patterns");
  // Nothing on the clipboard means no task and no history entry. The offset is a fixed (1, 1),
  // independent of the duplicate offset in the profile.
  if (!read.IsEmpty()) SingleStep(new TPPaste(DC(), &project->m_Patterns, &read, point2d(1.0, 1.0)));
  view->PostEvents();
  // Destroys what is still in the list, with or without a paste, so the task must not count on
  // those patterns once SingleStep has returned.
  read.DestroyAll();
  // The pasted patterns, now selected, go back on the clipboard: the next paste steps on.
  view->OnEditCopy();
}

void PatCommandManager::OnCut() {
  CProjectView* view = View();
  if (!view) return;
  // The copy has to come first, while the patterns are still there and selected. If the user then
  // declines the deletion, the patterns stay and the clipboard holds them all the same.
  view->OnEditCopy();
  OnDelete();
  view->m_pCurPattern = nullptr;
}

// Serves the Delete key, the delete command and the cut. The question about copies comes before
// the task, so answering no changes nothing.
void PatCommandManager::OnDelete() {
  CProject* project = Project();
  CProjectView* view = View();
  if (!project || SelectedCount() < 1) return;
  if (project->SelectedPatternsHaveCopies() &&
      AfxMessageBox(
          "One or more of the selected patterns have copies\n"
          "Continuing with the pattern deletion will also cause\n"
          "  the copies to be deleted.\n\n\n"
          "OK to delete patterns and their copies?",
          MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  view->PreEvents(nullptr);
  SingleStep(new TPClear(&project->m_Materials, DC(), &project->m_Patterns));
  view->PostEvents();
  // The current pattern may be among those removed, so the pointer is cleared before the other
  // views are told to update.
  view->m_pCurPattern = nullptr;
  if (CDocument* doc = view->GetDocument()) {
    doc->SetModifiedFlag(TRUE);
    doc->UpdateAllViews(nullptr, 2);
  }
}

void PatCommandManager::OnBlockFuse() {
  CProject* project = Project();
  CProjectView* view = View();
  if (!project) return;
  view->PreEvents(nullptr);
  SingleStep(new TPBlockFuse(DC(), project));
  view->PostEvents();
  // SingleStep does not redraw, so the fused result is made visible here.
  view->GetHost().Invalidate();
}

void PatCommandManager::OnRemoveGradeInfo() {
  if (CProject* project = Project()) SingleStep(new TPRemoveGRInfo(&project->m_Patterns));
}

void PatCommandManager::OnAlign() {
  CProject* project = Project();
  if (!project) return;
  View()->PreEvents(nullptr);
  SingleStep(new CAlignPatTask(DC(), &project->m_Patterns));
  View()->PostEvents();
}

// Pattern Names

CPatternNamesDlg::CPatternNamesDlg(CWnd* parent) : CDialog(IDD, parent) {}

void CPatternNamesDlg::DoDataExchange(CDataExchange* dx) { DDX_Text(dx, IDC_NAME, m_strName); }

BOOL CPatternNamesDlg::OnInitDialog() {
  // The base class comes first: it creates the exchange that puts the name into the edit field,
  // and only then is there text to select.
  CDialog::OnInitDialog();
  if (auto* edit = dynamic_cast<CEdit*>(GetDlgItem(IDC_NAME))) {
    GotoDlgCtrl(edit);
    // Selects the whole name, so typing replaces it.
    edit->SetSel(0, -1);
  }
  // The focus is set here.
  return FALSE;
}
