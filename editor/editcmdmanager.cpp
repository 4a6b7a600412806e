/*
 * Turns the pattern editor's commands, palette clicks, keys and private messages into work on the
 * active view. OnCmdMsg is the way in for commands: it tries the private ids, then the palette
 * range, then the command table, and leaves the rest to the base class. View and Tasks look up the
 * context afresh on each call and may give null, so handlers test them first. Edits are bracketed
 * by the view's PreEvents and PostEvents. An arrow-key move spans several key events, so its state
 * lives in statics: s_bArrowMove and the offset from ArrowOffset.
 */
#include "editor/editcmdmanager.h"

#include <QLineEdit>

#include <algorithm>

#include "controls/numedit.h"
#include "editor/editorframe.h"
#include "editor/editorids.h"
#include "editor/editorsettings.h"
#include "editor/editorview.h"
#include "editor/edittask.h"
#include "editor/edittaskmanager.h"
#include "editor/tools/ceselecttool.h"
#include "editor/tools/cezoomtool.h"
#include "editor/tools/cepantool.h"
#include "editor/tools/cnewarctool.h"
#include "editor/tools/cnewbeztool.h"
#include "editor/tools/cnewbuttontool.h"
#include "editor/tools/cnewcircletool.h"
#include "editor/tools/cnewdarttool.h"
#include "editor/tools/cnewellipsetool.h"
#include "editor/tools/cnewfonttool.h"
#include "editor/tools/cnewlinetool.h"
#include "editor/tools/cnewnotchtool.h"
#include "editor/tools/cnewpointtool.h"
#include "editor/tools/cnewpolytool.h"
#include "editor/tools/cnewrecttool.h"
#include "editor/tools/cnewtexttool.h"
#include "editor/tools/cselectproptool.h"
#include "editor/tools/cselectseamendtool.h"
#include "model/appbase.h"
#include "model/units.h"
#include "platform/qt/widgetwnd.h"
#include "platform/vkeys.h"
#include "platform/wnd.h"

using namespace editorid;

IMPLEMENT_DYNCREATE(EditCommandManager, CECommandManager)

bool EditCommandManager::s_bArrowMove = false;

namespace {

// The app's command route, so that every manager and the frame see the prompt.
void SendPrompt(const char* text) {
  // The route takes a plain void pointer, hence the cast; the receiving case reads the text as
  // const again. The null last argument makes this a real command and not a query for its handler.
  if (CWinApp* app = AfxGetApp()) app->OnCmdMsg(ID_CREATION_PROMPT, CN_COMMAND, const_cast<char*>(text), nullptr);
}

// A null tool gives false, so callers can pass GetTool() straight in.
bool IsCreationTool(const CTool* tool) { return dynamic_cast<const CCreationTool*>(tool) != nullptr; }

// The running offset of an arrow-key move: the increment its task holds.
point2d& ArrowOffset() {
  // One static offset outlives the single key press and is shared by all managers. OnKeyDown
  // zeroes it when no incremental move is running.
  static point2d offset;
  return offset;
}

}  // namespace

// The stored values replace the defaults in the header; m_nScaleOption is not among them and keeps
// its 0.
EditCommandManager::EditCommandManager() { GetUserSettings(); }

void EditCommandManager::GetUserSettings() {
  using namespace editorsettings;
  m_bShowDupDlg = ReadInt("show duplicate offset dlg", 1);
  m_bShowPtAtDistDlg = ReadInt("show pt at dist dlg", 1);
  // A negative stored value is raised to 0, so -5 reads as 0; the distance below is treated the
  // same way.
  m_fPtAtPercent = static_cast<float>(std::max(0.0, ReadNumber("pt at percent", 0.0)));
  m_dPtAtDist = std::max(0.0, ReadNumber("pt at dist", 0.0));
  // Percent and distance exclude each other and the distance wins: a stored 25 percent with a
  // distance of 0.5 leaves the percent at 0.
  if (m_dPtAtDist > 0) m_fPtAtPercent = 0;
  m_dIncRotate = ReadNumber("inc rotate", 1.5707963);
  m_bMultiplePts = ReadInt("multiple pts at dist", 1);
  m_bFromStart = ReadInt("Pt at dist from start", 1);
  m_bFromEnd = ReadInt("Pt at dist from end", 0);
  m_bShowArcDlg = ReadInt("ShowArcDlg", 1);
  m_bShowMoveDlg = ReadInt("show inc move dlg", 1);
  m_bShowNewNotchDlg = ReadInt("Show New Notch Dlg", 1);
  m_IncMove = ReadPair("inc move", point2d(1.0, 1.0));
  m_bShowRotateDlg = ReadInt("show inc rotate dlg", 1);
  m_bShowThinningDlg = ReadInt("show thinning dlg", 1);
  m_nArcType = ReadInt("arc type", 0);
  m_SeamWidths[0] = ReadNumber("seam width 1", 0.5);
  m_SeamWidths[1] = ReadNumber("seam width 2", 1.0);
}

// The context

CEditorView* EditCommandManager::View() const {
  // The cast gives null when the context's view is of another kind, which is how commands are kept
  // off views that are not the editor's.
  return m_pContext ? dynamic_cast<CEditorView*>(m_pContext->m_pView) : nullptr;
}

EditTaskManager* EditCommandManager::Tasks() const {
  return m_pContext ? dynamic_cast<EditTaskManager*>(m_pContext->m_pTaskManager) : nullptr;
}

// With a view, the view fills in the arguments; without one, the mode is set and the other fields
// keep their defaults.
EditTaskArgs EditCommandManager::Args(UINT mode) const {
  CEditorView* view = View();
  if (view) return view->TaskArgs(mode);
  EditTaskArgs a;
  a.mode = mode;
  return a;
}

int EditCommandManager::Selected() const {
  CEditorView* view = View();
  return view ? view->m_Pattern.GetNumSel() : 0;
}

// The busy tests come before PreEvents, so a refusal leaves nothing to close. A true result means
// that a task was made and stepped, not that it changed the pattern.
bool EditCommandManager::RunTask(UINT id, const EditTaskArgs& args) {
  CEditorView* view = View();
  EditTaskManager* tm = Tasks();
  if (!view || !tm || tm->IsInTask() || view->m_DC.IsDCValid()) return false;
  view->PreEvents(nullptr);
  // The factory may answer null for an id. PostEvents below still runs then, because PreEvents has
  // already been called.
  EditTask* task = EditTaskFactory::Current().Make(id, args);
  if (task) {
    CPoint at = view->m_CurPt;
    tm->SingleStepTask(task, at);
    view->m_nLastTaskID = tm->GetTaskID();
  }
  view->PostEvents();
  return task != nullptr;
}

// Routing

BOOL EditCommandManager::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) {
  // A non-null handlerInfo means that the caller asks who would handle the command. It gets this
  // manager as the target, and the cases below skip the action itself.
  auto claim = [&]() {
    if (handlerInfo) static_cast<AFX_CMDHANDLERINFO*>(handlerInfo)->pTarget = this;
    return TRUE;
  };
  // The private ids carry their data in extra, whose type depends on the id: a Pt2dEntry, a MSG, a
  // text or a UINT. A sender must pass exactly the type that its case casts to.
  if (code == CN_COMMAND) {
    switch (id) {
      case ID_POINT_ENTRY:
        if (!View()) return FALSE;
        if (!handlerInfo && extra) OnEnterFP(*static_cast<const Pt2dEntry*>(extra));
        return claim();
      case ID_PRETRANSLATE:
        // The answer says whether the key message was used up, so it is not claimed like the
        // others, and a handler query gets FALSE. The view test is made inside
        // PreTranslateMessage.
        return !handlerInfo && extra && PreTranslateMessage(static_cast<MSG*>(extra));
      case ID_CREATION_PROMPT:
        if (!View()) return FALSE;
        if (!handlerInfo) OnSetCreatePrompt(static_cast<const char*>(extra));
        return claim();
      case ID_CREATION_MODE:
        if (!View()) return FALSE;
        if (!handlerInfo && extra) OnSetCreateMode(*static_cast<const UINT*>(extra));
        return claim();
      case ID_PALETTE_PREFS:
        if (!View()) return FALSE;
        if (handlerInfo) return claim();
        // The result of the preset dialog is passed back instead of a plain claim. Without extra
        // the id is 0.
        return OnPalettePrefs(extra ? *static_cast<const UINT*>(extra) : 0) ? TRUE : FALSE;
      default:
        break;
    }
  }
  // From here on the commands need an editor view; without one the base class decides alone.
  if (!View()) return CECommandManager::OnCmdMsg(id, code, extra, handlerInfo);
  // The palette comes before the table, so a table row with an id in this range would not be
  // reached for a command or an update. Other codes fall through to the base class.
  if (id >= ID_PALETTE_FIRST && id <= ID_PALETTE_LAST) {
    if (code == CN_UPDATE_COMMAND_UI) {
      if (extra) OnUpdatePalette(static_cast<CCmdUI*>(extra));
      return TRUE;
    }
    if (code == CN_COMMAND) {
      if (!handlerInfo) OnPalette(id);
      return claim();
    }
  }
  // The handler receives the id, which lets several rows share one function and still be told
  // apart.
  if (const Command* c = FindCommand(id)) {
    if (code == CN_UPDATE_COMMAND_UI) {
      if (extra) (this->*(c->update))(static_cast<CCmdUI*>(extra));
      return TRUE;
    }
    if (code == CN_COMMAND) {
      if (!handlerInfo) (this->*(c->run))(id);
      return claim();
    }
  }
  return CECommandManager::OnCmdMsg(id, code, extra, handlerInfo);
}

// The palette

CTool* EditCommandManager::MakeTool(UINT id) {
  // Each call makes a new tool that belongs to the caller: OnPalette and OnKeyDown hand it to the
  // view, OnUpdatePalette deletes it.
  switch (id) {
    case ID_TOOL_SELECT: return new CESelectTool;
    case ID_TOOL_ELLIPSE: return new CNewEllipseTool;
    case ID_TOOL_POINT: return new CNewPointTool;
    case ID_TOOL_LINE: return new CNewLineTool;
    case ID_TOOL_POLYLINE: return new CNewPolyTool;
    case ID_TOOL_ARC: return new CNewArcTool;
    case ID_TOOL_CIRCLE: return new CNewCircleTool;
    case ID_TOOL_RECTANGLE: return new CNewRectTool;
    case ID_TOOL_BEZIER: return new CNewBezTool;
    case ID_TOOL_TEXT: return new CNewTextTool;
    case ID_TOOL_NOTCH: return new CNewNotchTool;
    case ID_TOOL_ZOOM: return new CEZoomTool;
    case ID_TOOL_PAN: return new CEPanTool;
    case ID_TOOL_SELECT_PROP: return new CSelectPropTool;
    case ID_TOOL_SEAM_END: return new CSelectSeamEndTool;
    case ID_TOOL_DART: return new CNewDartTool;
    case ID_TOOL_BUTTONS: return new CNewButtonTool;
    case ID_TOOL_FONT: return new CNewFontTool;
    // The measure and duplicate-offset buttons and the spare ids select.
    case ID_TOOL_MEASURE: case 33669: case 33674: case 33676: case 33678: case 33679: case 33680: case 33681:
    case 33682: case 33683: case 33684: case 33685: case 33686:
      // Because these ids do get a tool, OnUpdatePalette enables their buttons, whereas an id that
      // falls to the default is greyed.
      return new CESelectTool;
    default:
      return nullptr;
  }
}

const char* EditCommandManager::ToolPrompt(UINT id) {
  switch (id) {
    case ID_TOOL_ELLIPSE: case ID_TOOL_CIRCLE: return "Center Pt";
    case ID_TOOL_POINT: case ID_TOOL_TEXT: case ID_TOOL_NOTCH: return "Insert Pt";
    case ID_TOOL_LINE: case ID_TOOL_POLYLINE: case ID_TOOL_RECTANGLE: case ID_TOOL_BEZIER: case ID_TOOL_DART:
    case ID_TOOL_BUTTONS: case ID_TOOL_FONT:
      return "First Pt";
    case ID_TOOL_ARC: {
      // The type is asked of the arc tool at the time of the click, not taken from m_nArcType.
      // Types 0 and 1 begin with the start point, 3 with the center, and another value such as 2
      // gives the neutral prompt.
      const int type = CNewArcTool::ArcType();
      return type == 0 || type == 1 ? "Start Pt" : type == 3 ? "Center Pt" : "Mouse Pt";
    }
    default:
      return "Mouse Pt";
  }
}

void EditCommandManager::OnPalette(UINT id) {
  CEditorView* view = View();
  EditTaskManager* tm = Tasks();
  if (!view || !tm) return;
  CTool* current = tm->GetTool();
  // A second click on the zoom button switches zoom off by going back to the select tool.
  if (current && current->m_nID == ID_TOOL_ZOOM && id == ID_TOOL_ZOOM) {
    view->SetTool(new CESelectTool);
    return;
  }
  // The neutral prompt goes out first, so that a prompt left by the previous creation tool does
  // not stay when the new tool has none of its own.
  SendPrompt("Mouse Pt");
  CTool* tool = MakeTool(id);
  if (tool && IsCreationTool(tool)) SendPrompt(ToolPrompt(id));
  UINT toolId = id;
  if (!tool || (dynamic_cast<CESelectTool*>(tool) && !dynamic_cast<CSelectPropTool*>(tool) && id != ID_TOOL_SEAM_END)) {
    delete tool;
    tool = new CESelectTool;
    toolId = ID_TOOL_SELECT;
  }
  // The id must be on the tool, since OnUpdatePalette compares it to place the check mark and the
  // zoom test above reads it on the next click.
  tool->m_nID = toolId;
  view->SetTool(tool);
  // Picking a seam end starts from an empty selection. Deselect works with the view's DC and so
  // sits between the event steps.
  if (id == ID_TOOL_SEAM_END) {
    view->PreEvents(nullptr);
    view->m_Pattern.Deselect(view->m_DC);
    view->PostEvents();
  }
}

void EditCommandManager::OnUpdatePalette(CCmdUI* ui) {
  EditTaskManager* tm = Tasks();
  CEditorView* view = View();
  if (!tm || !view) return;
  // The Bezier button is always greyed, although MakeTool has a tool for its id. The early return
  // also leaves its check mark untouched.
  if (ui->m_nID == ID_TOOL_BEZIER) {
    ui->Enable(FALSE);
    return;
  }
  // Updating a button can thus install a tool: a view without one gets the select tool here,
  // because the check mark below dereferences GetTool().
  if (!tm->GetTool()) view->SetTool(new CESelectTool);
  // A palette id whose tool this build lacks stays greyed rather than selecting.
  CTool* probe = MakeTool(ui->m_nID);
  ui->Enable(probe != nullptr);
  delete probe;
  ui->SetCheck(tm->GetTool()->m_nID == ui->m_nID ? 1 : 0);
}

// Keys

bool EditCommandManager::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  // False is answered just for a key that reaches the arrow test and is not an arrow; keys that
  // come with no view or during another task get true.
  EditTaskManager* tm = Tasks();
  CEditorView* view = View();
  if (!tm || !view) return true;
  // A running task blocks the keys unless an arrow key set the flag, which lets further arrow
  // presses reach their own move.
  if (tm->IsInTask() && !s_bArrowMove) return true;
  // With no task running the flag is left over from a finished move; clearing it makes the
  // function keys work again.
  if (!tm->IsInTask()) s_bArrowMove = false;
  // F1 to F9 map to the nine entries by distance from VK_F1: F2 gives index 1, the point tool, and
  // F9 gives index 8, zoom. The table and this range must change together.
  if (!s_bArrowMove && key >= VK_F1 && key <= VK_F1 + 8) {
    static const UINT kTools[9] = {ID_TOOL_SELECT,  ID_TOOL_POINT, ID_TOOL_ARC_FIT_OFFSET,
                                   ID_TOOL_ADD_DELETE, ID_TOOL_BREAK, ID_TOOL_ARC_FIT,
                                   ID_TOOL_BEZIER_EDIT, ID_TOOL_ALIGN, ID_TOOL_ZOOM};
    const UINT id = kTools[key - VK_F1];
    // When MakeTool answers null the current tool stays, and the key still counts as handled.
    // Unlike OnPalette, this path sends no prompt.
    if (CTool* tool = MakeTool(id)) {
      tool->m_nID = id;
      view->SetTool(tool);
    }
    return true;
  }
  if (key != VK_LEFT && key != VK_RIGHT && key != VK_UP && key != VK_DOWN) return false;
  // One press moves by half of what the transform gives for 1, so the step follows the view's
  // scale: if D2D(1) is 0.02, the step is 0.01.
  const double step = view->m_Tfm.D2D(1) * 0.5;
  const bool running = tm->IsInTask() && tm->GetTaskID() == static_cast<int>(EditTaskFactory::MOVE_INC);
  point2d& offset = ArrowOffset();
  // The offset is the total since the move began, not the last step. Three presses to the right
  // with a step of 0.01 hand the task 0.01, 0.02 and then 0.03.
  if (!running) offset = point2d();
  if (key == VK_LEFT) offset.x -= step;
  if (key == VK_RIGHT) offset.x += step;
  if (key == VK_UP) offset.y += step;
  if (key == VK_DOWN) offset.y -= step;
  s_bArrowMove = true;
  if (!view->m_Pattern.GetCurEnt()) return true;
  CPoint at = view->GetHost().GetCursorPos();
  EditTaskArgs args = Args(flags | 1);
  args.press = at;
  args.value = offset;
  // A move starts on a press with a repeat count below 2 and when no task runs; later presses and
  // repeats skip this and extend the running task.
  if (repeat < 2 && !tm->IsInTask()) {
    view->PreEvents(nullptr);
    if (EditTask* task = EditTaskFactory::Current().Make(EditTaskFactory::MOVE_INC, args)) {
      view->m_nLastTaskID = tm->ConfirmTask(task, at);
      // The key is the confirmation: this press already moves.
      if (tm->IsInTask() && !tm->IsConfirmed()) tm->Confirm();
    }
  }
  if (tm->IsInTask()) {
    // The task must hold the new total before ContinueTask steps it, or the move would lag one
    // press behind.
    if (tm->GetTaskID() == static_cast<int>(EditTaskFactory::MOVE_INC))
      EditTaskFactory::Current().Update(tm->CurTask(), EditTaskFactory::MOVE_INC, args);
    tm->ContinueTask(flags | 1, at);
  }
  return true;
}

// OnKeyDown calls PreEvents when the move starts and leaves the task running, so PostEvents has to
// wait for the release. The key is not looked at: any release during the move counts.
bool EditCommandManager::OnKeyUp(UINT, UINT, UINT) {
  EditTaskManager* tm = Tasks();
  CEditorView* view = View();
  if (tm && view && tm->IsInTask() && tm->GetTaskID() == static_cast<int>(EditTaskFactory::MOVE_INC))
    view->PostEvents();
  return false;
}

// Private commands

void EditCommandManager::OnEnterFP(const Pt2dEntry& entry) {
  CEditorView* view = View();
  EditTaskManager* tm = Tasks();
  // The point is required even for Escape, so a sender must always fill it in. Typed points matter
  // to creation tools alone.
  if (!view || !tm || !IsCreationTool(tm->GetTool()) || !entry.point) return;
  auto* edit = dynamic_cast<CPt2dEdit*>(view->GetPt2dCtrl());
  auto focusView = [view] {
    if (CWnd* wnd = view->GetWnd()) wnd->SetFocus();
  };
  // Escape drops the running task and repaints; with no task it just returns the focus to the
  // view.
  if (entry.type == 27) {
    if (tm->IsInTask()) {
      tm->EndTask();
      view->PostEvents();
      view->GetHost().Invalidate();
    }
    focusView();
    return;
  }
  if (edit) edit->AllowType(1);
  if (tm->IsInTask()) {
    // A running task gets the point as typed, together with its type; the conversion below is for
    // a first point. If the task refuses the entry, the focus stays where it is so that the user
    // can correct it.
    if (tm->EnterFP(*entry.point, entry.type)) {
      view->PostEvents();
      focusView();
      if (edit) {
        edit->SetType('A');
        edit->SetMode(0);
      }
    }
    return;
  }
  // A first point goes from the user's units to inches, then through the view's DC to drawing
  // coordinates, then to a device point. If the unit were centimetres, 2.54 would become 1 inch in
  // the first step.
  const point2d inches(CTaskManager::Units.InchesFrom(entry.point->x), CTaskManager::Units.InchesFrom(entry.point->y));
  const point2d drawing(view->m_DC.GetInchX(inches.x), view->m_DC.GetInchY(inches.y));
  CPoint device = CCreationTool::TypedDevicePoint(view, drawing);
  view->PreEvents(&device);
  // The device point is in whole pixels, so the exact drawing point is kept on the view as well.
  // Both fields are set before the tool is called so that it can find them.
  view->m_bTypedPointPending = true;
  view->m_TypedPoint = drawing;
  tm->GetTool()->OnEnterFP(view, drawing);
}

bool EditCommandManager::PreTranslateMessage(MSG* msg) {
  CEditorView* view = View();
  if (!view || msg->message < 256 || msg->message > 264 || msg->wParam != VK_DELETE) return false;
  CWnd* entry = view->GetPt2dCtrl();
  // Without the focus in the entry field the answer is false, and Delete goes on to its usual
  // handling.
  if (!entry || !entry->GetSafeHwnd() || CWnd::GetFocus() != entry) return false;
  // The key is the field's: it deletes there, not the selection.
  if (msg->message == WM_KEYDOWN)
    if (auto* line = qobject_cast<QLineEdit*>(CWidgetWnd::WidgetOf(entry))) line->del();
  return true;
}

// A null text becomes an empty one, which clears the prompt in the frame.
void EditCommandManager::OnSetCreatePrompt(const char* text) {
  if (CEditorView* view = View())
    if (CEditorFrame* frame = view->GetFrame()) frame->SetCreationPrompt(text ? text : "");
}

void EditCommandManager::OnSetCreateMode(UINT mode) {
  if (CEditorView* view = View())
    if (CEditorFrame* frame = view->GetFrame()) frame->SetCreationMode(mode);
}

// The command table

const std::vector<EditCommandManager::Command>& EditCommandManager::Commands() {
  using M = EditCommandManager;
  // The table is built once, on the first call, and never changes, so pointers to its rows stay
  // valid. Ids must be unique, since the search stops at the first match.
  static const std::vector<Command> table = {
      {7000, &M::OnOffset, &M::OnUpdateSelectedTask},
      {32771, &M::OnDisplayPatternProperties, &M::OnUpdateHasPattern},
      {32777, &M::OnNotchLocation, &M::OnUpdateNotchLocation},
      {32786, &M::OnSymmetry, &M::OnUpdateSymmetry},
      {32789, &M::OnStepTask, &M::OnUpdateMirrorSym},
      {32812, &M::OnJoinPolys, &M::OnUpdateJoin},
      {32817, &M::OnDuplicate, &M::OnUpdateSelectedTask},
      {32823, &M::OnScale, &M::OnUpdateTaskAlways},
      {32830, &M::OnJoinPolys, &M::OnUpdateJoin},
      {32832, &M::OnBreakInterSection, &M::OnUpdateAlways},
      {32849, &M::OnSeam, &M::OnUpdateSeamPreset},
      {32850, &M::OnSeam, &M::OnUpdateSeamPreset},
      {32851, &M::OnConnectSeams, &M::OnUpdateConnectSeams},
      {32852, &M::OnSeam, &M::OnUpdateGeometricTask},
      {32854, &M::OnPresetCommand, &M::OnUpdateAlways},
      {32858, &M::OnJoinPolys, &M::OnUpdateJoin},
      {32862, &M::OnStepTask, &M::OnUpdateTaskAlways},
      {32863, &M::OnViewTask, &M::OnUpdateSelectedTask},
      {32864, &M::OnStepTask, &M::OnUpdateTaskAlways},
      {32890, &M::OnRotateInc, &M::OnUpdateSelectedTask},
      {32891, &M::OnRotateInc, &M::OnUpdateSelectedTask},
      {32892, &M::OnRotateInc, &M::OnUpdateSelectedTask},
      {32893, &M::OnRotateInc, &M::OnUpdateSelectedTask},
      {32897, &M::OnRotate, &M::OnUpdateRotate},
      {32899, &M::OnDoEvManCmd, &M::OnUpdateSelectedTask},
      {32900, &M::OnDoEvManCmd, &M::OnUpdateSelectedTask},
      {32905, &M::OnArcFit, &M::OnUpdateToArc},
      {32912, &M::OnDoEvManCmd, &M::OnUpdateToLines},
      {32913, &M::OnDoEvManCmd, &M::OnUpdateToPolyline},
      {32915, &M::OnOptPts, &M::OnUpdatePolylinesTask},
      {32918, &M::OnDoEvManCmd, &M::OnUpdateSelectedTask},
      {32922, &M::OnMoveInc, &M::OnUpdateMoveInc},
      {32924, &M::OnArcFillet, &M::OnUpdateFillet},
      {32940, &M::OnDoEvManCmd, &M::OnUpdateClosed},
      {32941, &M::OnDoEvManCmd, &M::OnUpdateClosed},
      {32942, &M::OnDoEvManCmd, &M::OnUpdateTaskAlways},
      {32943, &M::OnDoEvManCmd, &M::OnUpdateTaskAlways},
      {32969, &M::OnPresetCommand, &M::OnUpdateAlways},
      {32970, &M::OnPresetCommand, &M::OnUpdateAlways},
      {32971, &M::OnPresetCommand, &M::OnUpdateAlways},
      {32972, &M::OnPresetCommand, &M::OnUpdateAlways},
      {32973, &M::OnPresetCommand, &M::OnUpdateAlways},
      {32974, &M::OnPresetCommand, &M::OnUpdateAlways},
      {32979, &M::OnSetOrigin, &M::OnUpdateTaskAlways},
      {32980, &M::OnScaleSel, &M::OnUpdateTaskAlways},
      {32986, &M::OnStepTask, &M::OnUpdateSeamsToElement},
      {32988, &M::OnAddCenterPt, &M::OnUpdateCenterPt},
      {32989, &M::OnMakeNewPattern, &M::OnUpdateAlways},
      {32994, &M::OnGrid, &M::OnUpdateTaskAlways},
      {32997, &M::OnPresetCommand, &M::OnUpdateAlways},
      {32998, &M::OnPresetCommand, &M::OnUpdateAlways},
      {33023, &M::OnEditNotches, &M::OnUpdateHasCurrent},
      {33050, &M::OnFillCopys, &M::OnUpdateFillCopys},
      {33061, &M::OnFillStyle, &M::OnUpdateFillStyle},
      {33062, &M::OnFillStyle, &M::OnUpdateFillStyle},
      {33063, &M::OnCurveDevPreset, &M::OnUpdateAlways},
      {33067, &M::OnArcFitOffset, &M::OnUpdateToArcOffset},
      {33139, &M::OnShowArcOffsetDlg, &M::OnUpdateArcOffsetDlg},
      {33923, &M::OnPresetCommand, &M::OnUpdateAlways},
      {40013, &M::OnViewTask, &M::OnUpdateDrillHoles},
      {40014, &M::OnViewTask, &M::OnUpdateCirclesToPoints},
      {40015, &M::OnViewTask, &M::OnUpdateFontToElements},
      {ID_EDIT_CLEAR, &M::OnClear, &M::OnUpdateSelectedTask},
      {ID_EDIT_PASTE, &M::OnDoEvManCmd, &M::OnUpdateTaskAlways},
      {3999, &M::OnNothing, &M::OnUpdateStatText},
      {4000, &M::OnNothing, &M::OnUpdateStatText},
  };
  return table;
}

// A null result sends the command on to the base class in OnCmdMsg.
const EditCommandManager::Command* EditCommandManager::FindCommand(UINT id) {
  const std::vector<Command>& table = Commands();
  auto it = std::find_if(table.begin(), table.end(), [id](const Command& c) { return c.id == id; });
  return it == table.end() ? nullptr : &*it;
}

// Dialogs belong to the editor's frame where there is one; the main window stands in when the view
// or its frame is absent.
CWnd* EditCommandManager::DialogParent() const {
  CEditorView* view = View();
  if (!view) return AfxGetMainWnd();
  if (CEditorFrame* frame = view->GetFrame()) return frame;
  return AfxGetMainWnd();
}
