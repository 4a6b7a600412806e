// The editor view's commands: undo and redo, selection, perimeter and plot-type
// settings, the view toggles, the editor clipboard, the recovery file, printing,
// naming, and accepting or cancelling the edit.
#include <algorithm>
#include <cmath>
#include <limits>

#include "controls/attrbars.h"
#include "controls/confirmdlgs.h"
#include "controls/createdlgs.h"
#include "controls/framebases.h"
#include "controls/krstatusbar.h"
#include "controls/revhistory.h"
#include "controls/tolerancedlgs.h"
#include "editor/editorclip.h"
#include "editor/editorframe.h"
#include "editor/editorids.h"
#include "editor/editorsettings.h"
#include "editor/editorview.h"
#include "editor/edittask.h"
#include "editor/edittaskfactory.h"
#include "entities/eline.h"
#include "entities/epoint.h"
#include "entities/epoly.h"
#include "entities/etext.h"
#include "entities/seam.h"
#include "geometry/cpoly.h"
#include "model/appbase.h"
#include "model/docbase.h"
#include "model/guide.h"
#include "platform/clipboard.h"
#include "platform/cformat.h"
#include "platform/msgbox.h"
#include "platform/settings.h"
#include "platform/qt/printing.h"
#include "platform/vkeys.h"
#include "platform/wnd.h"

using namespace editorid;
using editorsettings::kUser;

namespace {

// The bit of GetPUTFlags that marks an element as part of the perimeter path. GetPerimPoly passes
// it to GetNodes to collect the path, and the selection and new-pattern code test single elements
// with it.
constexpr WORD kPerimeterPath = 1024;
// GetEntType is masked to its low four bits before it is compared with a kind number, so bits set
// above them never make a comparison fail.
constexpr unsigned kTypeMask = 15;

// Null when there is no application object, so callers must test the result.
CCommandManagerContainer* Container() {
  CKestromAppBase* app = CKestromAppBase::Get();
  return app ? &app->m_CmdManagers : nullptr;
}

// Flips the flag, stores it in the user's settings at once and returns the new value, so a caller
// can act on the state just entered. Any nonzero flag counts as on and becomes 0. Changing a key
// loses the choice stored under the old one.
int Toggle(int& flag, const char* key) {
  flag = flag ? 0 : 1;
  WriteProfileInt(kUser, key, flag);
  return flag;
}

}  // namespace

// Handlers of a range get the command's id and subtract the first id of the range to find an
// alignment code, a plot type or a bar index. The ids in such a range must therefore stay
// contiguous and in the order of those values. Smoothing has only its update rule here; the
// command itself is handled elsewhere.
BEGIN_MESSAGE_MAP(CEditorView, CPatternView)
  ON_COMMAND(ID_EDIT_UNDO, OnEditUndo)
  ON_COMMAND(ID_EDIT_REDO, OnEditRedo)
  ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, OnUpdateEditUndo)
  ON_UPDATE_COMMAND_UI(ID_EDIT_REDO, OnUpdateEditRedo)
  ON_COMMAND(ID_CANCEL_EDIT, OnCancel)
  ON_COMMAND(ID_DONE_EDIT, OnDone)
  ON_COMMAND(ID_ZOOM_IN, OnZoomIn)
  ON_COMMAND(ID_ZOOM_OUT, OnZoomOut)
  ON_COMMAND(ID_ZOOM_ALL, OnZoomAll)
  ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
  ON_COMMAND(ID_EDIT_CUT, OnEditCut)
  ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
  ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateEditPaste)
  ON_COMMAND(ID_CLEAR_ORIGINALS, OnClearOriginals)
  ON_UPDATE_COMMAND_UI(ID_CLEAR_ORIGINALS, OnUpdateClearOriginals)
  ON_COMMAND(ID_SHOW_ORIGINALS, OnShowOriginals)
  ON_UPDATE_COMMAND_UI(ID_SHOW_ORIGINALS, OnUpdateShowOriginals)
  ON_COMMAND(ID_CLEAR_GUIDES, OnClearGuides)
  ON_UPDATE_COMMAND_UI(ID_CLEAR_GUIDES, OnUpdateClearGuides)
  ON_COMMAND(ID_SELECT_ALL, OnSelectAll)
  ON_UPDATE_COMMAND_UI(ID_SELECT_ALL, OnUpdateSelectAll)
  ON_COMMAND(ID_SELECT_BY_CRITERIA, OnSelectByCriteria)
  ON_UPDATE_COMMAND_UI(ID_SELECT_BY_CRITERIA, OnUpdateSelectByCriteria)
  ON_COMMAND(ID_SELECT_INSIDE_PERIM, OnSelectInsidePerim)
  ON_UPDATE_COMMAND_UI(ID_SELECT_INSIDE_PERIM, OnUpdateAlwaysEnabled)
  ON_COMMAND(ID_CONFIRM_CANCEL, OnConfirmCancel)
  ON_UPDATE_COMMAND_UI(ID_CONFIRM_CANCEL, OnUpdateConfirmCancel)
  ON_COMMAND(ID_PROPERTIES_DIALOG, OnPropertiesDialog)
  ON_UPDATE_COMMAND_UI(ID_PROPERTIES_DIALOG, OnUpdatePropertiesDialog)
  ON_COMMAND(ID_REVISION_HISTORY, OnRevisionHistory)
  ON_UPDATE_COMMAND_UI(ID_REVISION_HISTORY, OnUpdateRevisionHistory)
  ON_COMMAND(ID_DASHED_PERIMETER, OnDashedPerimeter)
  ON_UPDATE_COMMAND_UI(ID_DASHED_PERIMETER, OnUpdateDashedPerimeter)
  ON_COMMAND(ID_USE_BOX, OnUseBox)
  ON_UPDATE_COMMAND_UI(ID_USE_BOX, OnUpdateUseBox)
  ON_COMMAND(ID_USE_ELEMENTS, OnUseElements)
  ON_UPDATE_COMMAND_UI(ID_USE_ELEMENTS, OnUpdateUseElements)
  ON_COMMAND(ID_NO_REFERENCE_TYPES, OnNoReferenceTypes)
  ON_UPDATE_COMMAND_UI(ID_NO_REFERENCE_TYPES, OnUpdateNoReferenceTypes)
  ON_COMMAND(ID_START_OF_PERIMETER, OnStartOfPerimeter)
  ON_UPDATE_COMMAND_UI(ID_START_OF_PERIMETER, OnUpdateOneSelected)
  ON_COMMAND_RANGE(ID_ALIGN_CLEAR, ID_ALIGN_SIDE2, OnAlign)
  ON_UPDATE_COMMAND_UI_RANGE(ID_ALIGN_CLEAR, ID_ALIGN_SIDE2, OnUpdateAlign)
  ON_COMMAND_RANGE(ID_PLOT_TYPE_PLOT, ID_PLOT_TYPE_CUT2, OnPlotType)
  ON_UPDATE_COMMAND_UI_RANGE(ID_PLOT_TYPE_PLOT, ID_PLOT_TYPE_CUT2, OnUpdatePlotType)
  ON_UPDATE_COMMAND_UI_RANGE(ID_SMOOTHING_OFF, ID_SMOOTHING_ON, OnUpdateSmoothing)
  ON_COMMAND(ID_EDIT_ATTRIBUTES, OnEditAttrib)
  ON_COMMAND(ID_EDIT_PATTERN_NAME, EditPatternName)
  ON_COMMAND(ID_TOLERANCES, OnTolerances)
  ON_COMMAND(ID_SNAP_TO, OnSnapTo)
  ON_COMMAND(ID_EDITOR_SAVE, OnEditorSaveCmd)
  ON_COMMAND_RANGE(ID_VIEW_BAR_FIRST, ID_VIEW_BAR_LAST, OnViewBar)
  ON_UPDATE_COMMAND_UI_RANGE(ID_VIEW_BAR_FIRST, ID_VIEW_BAR_LAST, OnUpdateViewBar)
  ON_UPDATE_COMMAND_UI(ID_EDIT_ATTRIBUTES, OnUpdateSelected)
  ON_UPDATE_COMMAND_UI(32989, OnUpdateSelected)
  ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateSelected)
  ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateEditCut)
  ON_UPDATE_COMMAND_UI(384, OnUpdateDisabled)
  ON_UPDATE_COMMAND_UI_RANGE(392, 406, OnUpdateDisabled)
  ON_UPDATE_COMMAND_UI(ID_ZOOM_IN, OnUpdateAlwaysEnabled)
  ON_UPDATE_COMMAND_UI(ID_ZOOM_OUT, OnUpdateAlwaysEnabled)
  ON_UPDATE_COMMAND_UI(ID_ZOOM_ALL, OnUpdateAlwaysEnabled)
  ON_UPDATE_COMMAND_UI(ID_EDITOR_SAVE, OnUpdateAlwaysEnabled)
  ON_UPDATE_COMMAND_UI(ID_CANCEL_EDIT, OnUpdateAlwaysEnabled)
  ON_UPDATE_COMMAND_UI(ID_DONE_EDIT, OnUpdateAlwaysEnabled)
  ON_UPDATE_COMMAND_UI(ID_EDIT_PATTERN_NAME, OnUpdateAlwaysEnabled)
  ON_UPDATE_COMMAND_UI(ID_TOLERANCES, OnUpdateAlwaysEnabled)
  ON_UPDATE_COMMAND_UI(ID_SNAP_TO, OnUpdateAlwaysEnabled)
  // Tablet digitizing is not built into the editor.
  ON_UPDATE_COMMAND_UI(ID_DIGITIZE, OnUpdateDisabled)
  ON_UPDATE_COMMAND_UI_RANGE(33107, ID_DIGITIZE_UNDO_POINT, OnUpdateDisabled)
  ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
  ON_COMMAND(ID_FILE_PRINT_DIRECT, OnFilePrint)
  ON_UPDATE_COMMAND_UI(ID_FILE_PRINT, OnUpdateAlwaysEnabled)
  ON_UPDATE_COMMAND_UI(ID_FILE_PRINT_DIRECT, OnUpdateAlwaysEnabled)
  ON_UPDATE_COMMAND_UI(ID_FILE_PRINT_PREVIEW, OnUpdateDisabled)
  ON_UPDATE_COMMAND_UI(ID_PANE_SELECTED, OnUpdatePaneSelected)
  ON_UPDATE_COMMAND_UI(ID_PANE_LENGTH, OnUpdatePaneLength)
  ON_UPDATE_COMMAND_UI(ID_PANE_HEIGHT, OnUpdatePaneHeight)
  ON_UPDATE_COMMAND_UI(ID_PANE_WIDTH, OnUpdatePaneWidth)
  ON_MESSAGE(1553, OnChangeColor)
  ON_MESSAGE(WM_TIMER, OnTimerMessage)
END_MESSAGE_MAP()

BOOL CEditorView::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) {
  // The call names CCmdTarget on purpose: it tries the view's own message map without the routing
  // a base view would add, so that the order of handlers is the one written here. The first
  // handler that takes the command ends the search.
  if (CCmdTarget::OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
  // The editor's own managers before the document and the frames: the marker's main
  // frame also answers some of the same ids for its bars.
  if (CCommandManagerContainer* c = Container(); c && c->m_EditManagers.m_pView == this)
    if (c->m_EditManagers.OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
  // The document comes last. FALSE, also the answer for a view without a document, tells the
  // caller that the command is still free for others.
  return m_pDocument ? m_pDocument->OnCmdMsg(id, code, extra, handlerInfo) : FALSE;
}

// Update rules

void CEditorView::OnUpdateSelected(CCmdUI* ui) { ui->Enable(m_Pattern.GetNumSel() > 0); }
void CEditorView::OnUpdateAlwaysEnabled(CCmdUI* ui) { ui->Enable(TRUE); }
void CEditorView::OnUpdateDisabled(CCmdUI* ui) { ui->Enable(FALSE); }

// Perimeter start needs exactly one selected element, because OnStartOfPerimeter works on the
// current element alone.
void CEditorView::OnUpdateOneSelected(CCmdUI* ui) { ui->Enable(m_Pattern.GetNumSel() == 1); }

// Cut is a copy and the deletion task: without the task it would only copy.
void CEditorView::OnUpdateEditCut(CCmdUI* ui) {
  ui->Enable(m_Pattern.GetNumSel() > 0 && EditTaskFactory::Current().Has(ID_EDIT_CLEAR));
}

// Undo and redo

void CEditorView::OnEditUndo() { StepHistory(false); }

void CEditorView::OnEditRedo() { StepHistory(true); }

// Undo and redo share this path: the step runs inside a prepared drawing context, then closures,
// picture, attribute bar and statistics are brought up to date in that order. Nothing happens
// during a task or when there is no step to take.
void CEditorView::StepHistory(bool redo) {
  if (m_TaskManager.IsInTask() || !(redo ? m_TaskManager.CanRedo() : m_TaskManager.CanUndo())) return;
  // The task undone is the current one before the step; the task redone, after it.
  int id = m_TaskManager.GetTaskID();
  const CRect client = Client();
  m_DC.PrepDC(GetWnd(), &client, nullptr, false);
  if (redo)
    m_TaskManager.Redo(nullptr);
  else
    m_TaskManager.Undo(nullptr);
  // Each PrepDC needs its FinishDC, and it comes before the repaint or Zoom All below.
  m_DC.FinishDC(GetWnd());
  if (redo) id = m_TaskManager.GetTaskID();
  // The step may have moved, added or removed elements, so whether the seams meet is worked out
  // again before anything is drawn.
  m_Pattern.UpdateSeamClosures();
  // After this task's step the view is fitted to the pattern again; for the others a repaint at
  // the present zoom is enough.
  if (id == 32823)
    OnZoomAll();
  else
    Repaint();
  // An attribute bar that was open is filled again from the element as it is after the step. A bar
  // that was closed stays closed, and one without a single selected element to show is removed.
  if (!m_Pattern.GetEntList().IsEmpty() && m_Pattern.GetNumSel() == 1 && m_pAttrBar)
    ShowDlg(nullptr);
  else
    DeleteAttrBar();
  CompileStats();
}

void CEditorView::OnUpdateEditUndo(CCmdUI* ui) {
  const bool can = m_TaskManager.CanUndo() && !m_TaskManager.IsInTask();
  // The description is asked for only when there is a step to undo; otherwise the plain text
  // replaces whatever the menu item said before.
  ui->SetText(can ? "&Undo " + m_TaskManager.GetUndoDescription() + "\tCtrl-Z" : CString("&Undo\tCtrl-Z"));
  ui->Enable(can);
}

void CEditorView::OnUpdateEditRedo(CCmdUI* ui) {
  const bool can = m_TaskManager.CanRedo() && !m_TaskManager.IsInTask();
  ui->SetText(can ? "&Redo " + m_TaskManager.GetRedoDescription() + "\tCtrl-Y" : CString("&Redo\tCtrl-Y"));
  ui->Enable(can);
}

// The editor clipboard

bool CEditorView::ClipboardHasScrap() const { return platform::Clipboard().IsFormatAvailable(m_nClipFormat); }

void CEditorView::SerializeToClipboard(CObject& object) {
  // Only an element list can be written. For another object the method returns before the
  // clipboard is emptied, so its contents survive.
  auto* list = dynamic_cast<CEntityList*>(&object);
  if (!list) return;
  platform::ClipboardService& clip = platform::Clipboard();
  clip.Empty();
  clip.SetData(m_nClipFormat, editorclip::WriteScrap(*list));
}

// True means only that nothing was wrong: it is also the result when the clipboard has no block in
// the editor's format. A caller that needs elements must look at the list as well.
bool CEditorView::SerializeFromClipboard(CObject& object) {
  auto* list = dynamic_cast<CEntityList*>(&object);
  if (!list) return false;
  std::optional<std::vector<std::uint8_t>> block = platform::Clipboard().GetData(m_nClipFormat);
  if (!block) return true;
  CString error;
  if (editorclip::ReadScrap(*block, *list, error)) return true;
  AfxMessageBox(error, MB_OK | MB_ICONEXCLAMATION);
  return false;
}

void CEditorView::OnEditCopy() {
  CEntityList selected;
  m_Pattern.GetSelectedEntities(&selected);
  // With nothing selected the clipboard keeps what it had, and m_bClipboardUsed is not set.
  if (!selected.IsEmpty()) {
    m_bClipboardUsed = 1;
    SerializeToClipboard(selected);
  }
  // The elements are the pattern's: the list only lent them.
  selected.RemoveAll();
}

void CEditorView::OnEditCut() {
  // The copy has to come first, since the deletion command takes the selected elements out of the
  // pattern. That command goes through the application, so the deletion runs as an ordinary editor
  // command.
  OnEditCopy();
  if (CWinApp* app = AfxGetApp()) app->OnCmdMsg(ID_EDIT_CLEAR, CN_COMMAND, nullptr, nullptr);
}

void CEditorView::OnEditPaste() {
  if (CWinApp* app = AfxGetApp()) app->OnCmdMsg(ID_EDIT_PASTE, CN_COMMAND, nullptr, nullptr);
}

void CEditorView::OnUpdateEditPaste(CCmdUI* ui) {
  // Enabled while the clipboard offers the editor's format and a paste task is built.
  ui->Enable(ClipboardHasScrap() && EditTaskFactory::Current().Has(ID_EDIT_PASTE));
}

// The recovery file

void CEditorView::OnEditorSave() {
  if (m_Pattern.GetEntList().IsEmpty()) return;
  CString error;
  if (!editorclip::SaveRecovery(m_Pattern, GetDocument(), error)) AfxMessageBox(error, MB_OK | MB_ICONEXCLAMATION);
}

// The originals layer and the guides

void CEditorView::OnClearOriginals() {
  m_Originals.DestroyAll();
  Tasks().RemoveBkgdRefs();
  Repaint();
}

void CEditorView::OnUpdateClearOriginals(CCmdUI* ui) { ui->Enable(!m_Originals.IsEmpty()); }

void CEditorView::OnShowOriginals() {
  m_bShowOriginals = m_bShowOriginals ? 0 : 1;
  Repaint();
}

void CEditorView::OnUpdateShowOriginals(CCmdUI* ui) {
  ui->Enable(TRUE);
  ui->SetCheck(m_bShowOriginals ? 1 : 0);
}

void CEditorView::OnClearGuides() {
  // The guides are a static member of EditTaskManager, not part of this view's pattern, so
  // clearing them clears the one shared set.
  EditTaskManager::Guides.DestroyAll();
  Repaint();
}

void CEditorView::OnUpdateClearGuides(CCmdUI* ui) { ui->Enable(EditTaskManager::Guides.GetSize() > 0); }

// Selection

void CEditorView::OnSelectAll() {
  if (m_Pattern.GetEntList().IsEmpty()) return;
  const bool toggle = GetHost().IsKeyDown(VK_SHIFT);
  const CRect client = Client();
  // This can be called while the drawing context is already prepared. The state found is
  // remembered, and only a context prepared here is finished here; otherwise the outer user would
  // lose its context halfway.
  const bool prepared = m_DC.IsDCValid();
  if (!prepared) m_DC.PrepDC(GetWnd(), &client, nullptr, false);
  // With Shift held the mode is 4, which toggles the selection, as the menu text in
  // OnUpdateSelectAll says; without it the mode is 0.
  m_Pattern.SelectAll(m_DC, toggle ? 4 : 0);
  if (!prepared) m_DC.FinishDC(GetWnd());
  CompileStats();
  // Commands that work on the current element need one, so the first element of the list is taken
  // when none was set.
  if (!m_Pattern.GetCurEnt()) m_Pattern.SetCurEnt(m_Pattern.GetEntList().GetHeadEntity());
  Repaint();
}

void CEditorView::OnUpdateSelectAll(CCmdUI* ui) {
  const bool shift = GetHost().IsKeyDown(VK_SHIFT);
  ui->SetText(CString("Select ") + (shift ? "Toggle " : "") + "All\tCtrl+" + (shift ? "Shift+" : "") + "A");
  ui->Enable(TRUE);
}

void CEditorView::OnUpdateSelectByCriteria(CCmdUI* ui) {
  const bool shift = GetHost().IsKeyDown(VK_SHIFT);
  ui->SetText(CString("Select ") + (shift ? "Toggle" : "") + " &by Criteria...\tCtrl+" + (shift ? "Shift+" : "") +
              "Alt+A");
  ui->Enable(TRUE);
}

// Joins the points of the perimeter's elements, in path order, into one outline appended to the
// caller's polygon. With two path nodes or fewer nothing is added, so callers detect a missing
// perimeter by the size of the result.
void CEditorView::GetPerimPoly(CPoly& out) {
  CPtrArray nodes;
  CEntityList& list = m_Pattern.GetEntList();
  list.GetNodes(nodes, kPerimeterPath, kPerimeterPath);
  if (nodes.GetSize() <= 2) return;
  for (int i = 0; i < nodes.GetSize(); ++i) {
    entity* e = list.GetEntityAt(static_cast<POSITION>(nodes[i]));
    if (!e) continue;
    CPoly pts;
    e->GetPoly(pts, false);
    // An element with a seam contributes its points expanded by the seam's width, so what lies
    // within the seam allowance is judged against the widened outline.
    if (e->HasSeam() && e->GetSeam()) {
      CPoly wider;
      pts.Expand(wider, e->GetSeam()->GetWidth(), 0, 0, false);
      pts = wider;
    }
    for (int k = 0; k < pts.GetSize(); ++k) out.Add(pts[k]);
  }
}

void CEditorView::OnSelectInsidePerim() {
  CTask::WaitCursor wait;
  // Works by subtraction: everything is selected first, then the loop deselects what is outside.
  // For a pattern that does not use its elements as perimeter there is no outline to test, and the
  // selection stays as Select All left it.
  OnSelectAll();
  if (m_Pattern.IsClosed()) {
    CPoly perim;
    GetPerimPoly(perim);
    if (perim.GetSize() <= 2) {
      AfxMessageBox("Invalid perimeter. Select operation canceled.", MB_OK);
      CompileStats();
      Repaint();
      return;
    }
    EPoly outline(perim);
    CEntityList& list = m_Pattern.GetEntList();
    for (POSITION pos = list.GetHeadPosition(); pos;) {
      entity* e = list.GetNextEntity(pos);
      // The perimeter's own elements are skipped, so they keep their selection whatever the
      // outline test would say.
      if (!e || !e->IsSelected() || (e->GetPUTFlags() & kPerimeterPath)) continue;
      CPoly crossings;
      const point2d start = e->GetStartPt();
      // An element that does not cross the outline lies wholly on one side of it, so its start
      // point alone decides. A line from inside to outside crosses and stays selected; one wholly
      // outside has no crossing and an outside start, and is deselected.
      if (e->Intersect(&outline, 1, crossings) <= 0 && !perim.PtInPoly(&start)) e->SetSelected(false);
    }
  }
  CompileStats();
  Repaint();
}

void CEditorView::OnSelectByCriteria() {
  CCritDlg dlg(GetFrame());
  dlg.m_bView = m_Pattern.IsClosed();
  // Cancelling leaves the old selection as it was, because the elements are deselected only after
  // OK. From there the selection is built by kind, then narrowed by plot type, then by location.
  if (dlg.DoModal() != IDOK) return;
  CTask::WaitCursor wait;
  CEntityList& list = m_Pattern.GetEntList();
  for (POSITION pos = list.GetHeadPosition(); pos;)
    if (entity* e = list.GetNextEntity(pos)) e->SetSelected(false);
  // Kinds: point, text, line, arc, polyline (plain or spline), Bezier, ellipse.
  static constexpr unsigned kKinds[] = {0, 1, 3, 4, 5, 6, 8};
  // Polylines are one kind with two choices in the dialog, plain and spline, so their flags are
  // read apart from the other kinds.
  const int plain = dlg.m_Flags[8], spline = dlg.m_Flags[11];
  for (unsigned kind : kKinds) {
    const bool chosen = kind == 5 ? (plain || spline) : dlg.TypeFlag(static_cast<int>(kind)) != 0;
    if (!chosen) continue;
    for (POSITION pos = list.GetHeadPosition(); pos;) {
      entity* e = list.GetNextEntity(pos);
      if (!e || (e->GetEntType() & kTypeMask) != kind) continue;
      // When both polyline choices are ticked no further test is needed. With only one, say plain
      // 0 and spline 1, a polyline without a spline gives isSpline false against true and is
      // passed over.
      if (kind == 5 && plain != spline) {
        auto* poly = dynamic_cast<EPoly*>(e);
        const bool isSpline = poly && poly->HasSpline();
        if (isSpline != (spline != 0)) continue;
      }
      e->SetSelected(true);
    }
  }
  if (!dlg.m_bAllPlotTypes)
    for (POSITION pos = list.GetHeadPosition(); pos;) {
      entity* e = list.GetNextEntity(pos);
      if (!e || !e->IsSelected()) continue;
      const unsigned type = e->GetPlotType();
      // The plot types 0, 1 and 2 answer to the dialog's flags 0, 1 and 3. An element of another
      // type is not filtered here.
      if ((type == 0 && !dlg.m_Flags[0]) || (type == 1 && !dlg.m_Flags[1]) || (type == 2 && !dlg.m_Flags[3]))
        e->SetSelected(false);
    }
  if (!dlg.m_bAllLocations) {
    CPoly perim;
    GetPerimPoly(perim);
    if (perim.GetSize() == 0) {
      AfxMessageBox("Invalid perimeter. Select operation canceled.", MB_OK);
    } else {
      EPoly outline(perim);
      for (POSITION pos = list.GetHeadPosition(); pos;) {
        entity* e = list.GetNextEntity(pos);
        if (!e || !e->IsSelected()) continue;
        CPoly crossings;
        const point2d start = e->GetStartPt();
        const bool onPath = (e->GetPUTFlags() & kPerimeterPath) != 0;
        const bool crosses = e->Intersect(&outline, 1, crossings) > 0;
        const bool inside = perim.PtInPoly(&start) != 0;
        // Each ticked location can keep an element by itself. One that starts inside and crosses
        // the outline is kept by flag 15, not by the inside flag 13, which wants no crossing. An
        // element on the path is also kept by flag 14, whatever its crossings.
        const bool keep = (onPath && dlg.m_Flags[14]) || (crosses && dlg.m_Flags[15]) ||
                          (!crosses && !inside && dlg.m_Flags[12]) || (inside && !crosses && dlg.m_Flags[13]);
        if (!keep) e->SetSelected(false);
      }
    }
  }
  // The elements were selected one by one, behind the pattern's back, so the pattern counts again
  // before the view compiles its own statistics from it.
  m_Pattern.CompileStats();
  CompileStats();
  Repaint();
}

// Settings of the view

void CEditorView::OnConfirmCancel() { Toggle(m_bConfirmCancel, "confirm cancel"); }

void CEditorView::OnUpdateConfirmCancel(CCmdUI* ui) {
  ui->Enable(TRUE);
  ui->SetCheck(m_bConfirmCancel ? 1 : 0);
}

void CEditorView::OnPropertiesDialog() {
  if (Toggle(m_bShowEntDlg, "show ent dlg"))
    ShowDlg(m_Pattern.GetNumSel() == 1 ? m_Pattern.GetCurEnt() : nullptr);
  else
    DeleteAttrBar();
}

void CEditorView::OnUpdatePropertiesDialog(CCmdUI* ui) {
  ui->Enable(TRUE);
  ui->SetCheck(m_bShowEntDlg ? 1 : 0);
}

void CEditorView::OnRevisionHistory() { Toggle(m_bShowRevisionDlg, "ShowRevisionDlg"); }

void CEditorView::OnUpdateRevisionHistory(CCmdUI* ui) {
  ui->Enable(TRUE);
  ui->SetCheck(m_bShowRevisionDlg ? 1 : 0);
}

void CEditorView::OnDashedPerimeter() {
  m_bDashedPerimeter = m_bDashedPerimeter ? 0 : 1;
  // The drawing context holds its own copy of this setting, so it must be set along with the
  // member; otherwise the repaint would still use the old style.
  m_DC.SetDashedRndTrp(m_bDashedPerimeter);
  WriteProfileInt(kUser, "view dash perim", m_bDashedPerimeter);
  Repaint();
}

void CEditorView::OnUpdateDashedPerimeter(CCmdUI* ui) {
  ui->Enable(TRUE);
  ui->SetCheck(m_bDashedPerimeter ? 1 : 0);
}

void CEditorView::OnUseBox() {
  CEntityList& list = m_Pattern.GetEntList();
  POSITION outer = nullptr;
  // The outer element is unlinked and put back at the head of the list before the perimeter is
  // made. RemoveAt does not destroy it, so the same pointer can be added again.
  if (entity* e = list.FindOuterEnt(outer); e && outer) {
    list.RemoveAt(outer);
    list.AddHead(e);
  }
  // The closed flag chooses the perimeter's kind: false is the box, true the elements, as the two
  // radio rules show. It is set before MakePerim so that the perimeter is built for the new kind.
  m_Pattern.SetClosed(false);
  m_Pattern.MakePerim();
  m_Pattern.UpdateSeamClosures();
  Repaint();
}

void CEditorView::OnUpdateUseBox(CCmdUI* ui) {
  ui->Enable(TRUE);
  ui->SetRadio(!m_Pattern.IsClosed());
}

void CEditorView::OnUseElements() {
  m_Pattern.SetClosed(true);
  m_Pattern.UpdateSeamClosures();
  Repaint();
}

void CEditorView::OnUpdateUseElements(CCmdUI* ui) {
  ui->Enable(TRUE);
  ui->SetRadio(m_Pattern.IsClosed());
}

void CEditorView::OnNoReferenceTypes() {
  m_Pattern.SetPerimOrderOption(!m_Pattern.GetPerimOrderOption());
  WriteProfileInt(kUser, "no ref ents in perim", m_Pattern.GetPerimOrderOption() ? 1 : 0);
  m_Pattern.UpdateSeamClosures();
  Repaint();
}

void CEditorView::OnUpdateNoReferenceTypes(CCmdUI* ui) {
  ui->Enable(TRUE);
  ui->SetCheck(m_Pattern.GetPerimOrderOption() ? 1 : 0);
}

void CEditorView::OnStartOfPerimeter() {
  CEntityList& list = m_Pattern.GetEntList();
  entity* e = m_Pattern.GetCurEnt();
  POSITION pos = e ? list.Find(reinterpret_cast<CObject*>(e)) : nullptr;
  if (!pos) return;
  // The perimeter starts at the head of the list, so moving the element there is the whole change.
  // The closures depend on the order and are worked out again afterwards.
  list.RemoveAt(pos);
  list.AddHead(e);
  m_Pattern.UpdateSeamClosures();
  Repaint();
}

// Does one of two things. With a selection, the current element gets the alignment code; without
// one, the first element that already has this code is selected and made current, between
// PreEvents and PostEvents so that panes and attribute bar follow.
void CEditorView::OnAlign(UINT id) {
  const unsigned code = id - ID_ALIGN_CLEAR;
  if (m_Pattern.GetNumSel() > 0) {
    if (entity* e = m_Pattern.GetCurEnt()) e->SetAlign(code);
    return;
  }
  PreEvents(nullptr);
  CEntityList& list = m_Pattern.GetEntList();
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    entity* e = list.GetNextEntity(pos);
    if (e && e->GetAlign() == code) {
      e->SetSelected(true);
      m_Pattern.SetCurEnt(e);
      break;
    }
  }
  PostEvents();
}

void CEditorView::OnUpdateAlign(CCmdUI* ui) {
  entity* e = m_Pattern.GetCurEnt();
  // An element whose start and end lie within 1e-9 of each other, such as a closed curve, cannot
  // be aligned, so the commands are disabled for it.
  const bool one = m_Pattern.GetNumSel() == 1 && e && !e->GetEndPt().CloseEnough(e->GetStartPt(), 1e-9);
  ui->Enable(one);
  ui->SetRadio(one && e->GetAlign() == ui->m_nID - ID_ALIGN_CLEAR);
}

void CEditorView::OnPlotType(UINT id) {
  const unsigned type = id - ID_PLOT_TYPE_PLOT;
  PreEvents(nullptr);
  CEntityList& list = m_Pattern.GetEntList();
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    entity* e = list.GetNextEntity(pos);
    // Elements that already have the type are passed over, so SetPlotType runs only where
    // something changes.
    if (!e || !e->IsSelected() || e->GetPlotType() == type) continue;
    e->SetPlotType(type, true);
  }
  PostEvents();
}

void CEditorView::OnUpdatePlotType(CCmdUI* ui) {
  ui->Enable(m_Pattern.GetNumSel() > 0);
  entity* e = m_Pattern.GetCurEnt();
  ui->SetRadio(m_Pattern.GetNumSel() == 1 && e && e->GetPlotType() == ui->m_nID - ID_PLOT_TYPE_PLOT);
}

void CEditorView::OnUpdateSmoothing(CCmdUI* ui) {
  const int polys = m_Pattern.GetNumSelPolys();
  ui->Enable(polys > 0 && EditTaskFactory::Current().Has(ID_SMOOTHING_ON));
  auto* poly = dynamic_cast<EPoly*>(m_Pattern.GetCurEnt());
  // Both smoothing ids come through here. For a selected spline polyline HasSpline is true, so the
  // On item gives true == true and is marked, while Off gives true == false and is cleared.
  // Without a single selected polyline the mark is left alone.
  if (m_Pattern.GetNumSel() == 1 && polys == 1 && poly)
    ui->SetRadio(poly->HasSpline() == (ui->m_nID == ID_SMOOTHING_ON));
}

void CEditorView::OnTolerances() {
  CEditorTolDlg dlg(GetFrame());
  if (dlg.DoModal() == IDOK) Repaint();
}

void CEditorView::OnSnapTo() {
  CSnapToDlg dlg(static_cast<int>(EditTaskManager::SnapType), GetFrame());
  if (dlg.DoModal() != IDOK) return;
  EditTaskManager::SnapType = static_cast<unsigned>(dlg.m_SnapMask);
  // The snap mask is stored under one of two keys, so digitizing and ordinary drawing each
  // remember their own. The value in use is a static member, shared beyond this view.
  WriteProfileInt(kUser, m_bDigitizing ? "digitizer snap settings" : "snap to settings", dlg.m_SnapMask);
}

void CEditorView::OnViewBar(UINT id) {
  CEditorFrame* frame = GetFrame();
  CEditorToolBar* bar = frame ? frame->GetBar(static_cast<int>(id - ID_VIEW_BAR_FIRST)) : nullptr;
  // A bar can only have come from a frame, so testing the bar covers the frame too.
  if (bar) frame->ShowControlBar(bar, !bar->IsWindowVisible(), FALSE);
}

void CEditorView::OnUpdateViewBar(CCmdUI* ui) {
  CEditorFrame* frame = GetFrame();
  CEditorToolBar* bar = frame ? frame->GetBar(static_cast<int>(ui->m_nID - ID_VIEW_BAR_FIRST)) : nullptr;
  ui->Enable(bar != nullptr);
  ui->SetCheck(bar && bar->IsWindowVisible() ? 1 : 0);
}

// Status panes

void CEditorView::OnUpdatePaneSelected(CCmdUI* ui) {
  ui->Enable(TRUE);
  ui->SetText(cformat::Format("%d", m_Pattern.GetNumSel()).c_str());
}

void CEditorView::OnUpdatePaneLength(CCmdUI* ui) {
  ui->Enable(TRUE);
  entity* e = m_Pattern.GetCurEnt();
  // 99 stands for no element: a masked kind is at most 15, so it matches none of the curve kinds.
  const unsigned kind = e ? (e->GetEntType() & kTypeMask) : 99;
  const bool curve = kind == 3 || kind == 4 || kind == 2 || kind == 5 || kind == 6 || kind == 8;
  // While a task other than 32802 holds a hit of the current element, its length is shown even if
  // the element is not the single selected curve, so the pane follows the drag.
  const bool onHandle = m_TaskManager.IsInTask() && m_TaskManager.GetTaskID() != 32802 && Tasks().GetEvHitCode() >= 0;
  // One element's length has three decimals, the total of several has four, and a lone point or
  // text leaves the pane empty. Lengths are kept in inches and converted to the user's units only
  // for display.
  if (e && ((m_Pattern.GetNumSel() == 1 && curve) || onHandle))
    ui->SetText(cformat::Format("%.3f", CTaskManager::Units.InchesTo(e->GetLength())).c_str());
  else if (m_Pattern.GetNumSel() > 1)
    ui->SetText(cformat::Format("%.4f", CTaskManager::Units.InchesTo(m_dSelectedLength)).c_str());
  else
    ui->SetText("");
}

void CEditorView::OnUpdatePaneHeight(CCmdUI* ui) {
  ui->Enable(TRUE);
  ui->SetText(cformat::Format("%.3f", CTaskManager::Units.InchesTo(m_dBoxHeight)).c_str());
}

void CEditorView::OnUpdatePaneWidth(CCmdUI* ui) {
  ui->Enable(TRUE);
  ui->SetText(cformat::Format("%.3f", CTaskManager::Units.InchesTo(m_dBoxWidth)).c_str());
}

// Printing

void CEditorView::OnFilePrint() { qt::PrintView(this); }

BOOL CEditorView::OnPreparePrinting(CPrintInfo* info) {
  if (info) info->SetMaxPage(1);
  return TRUE;
}

void CEditorView::OnPrint(CDC* dc, CPrintInfo* info) {
  if (!dc || !info) return;
  CKestromDocBase* doc = GetDocument();
  const CString title = "Pattern Name: " + (doc ? doc->GetTitle() : CString());
  dc->TextOut(25, 25, title);
  const int textHeight = dc->GetTextExtent("Mg").cy;
  const CRect page = info->m_rectDraw;
  // The title's height sets the layout: with text 20 units high the rule is drawn at 75, and the
  // drawing area below starts at 175.
  const int lineY = textHeight + 55;
  dc->MoveTo(25, lineY);
  dc->LineTo(page.right, lineY);

  CEntityList& list = m_Pattern.GetEntList();
  // An empty pattern prints its title and rule only. This return comes before the view's transform
  // and drawing context are changed, so there is nothing to restore.
  if (list.IsEmpty()) return;
  const CRect area(page.left, lineY + 100, page.right, page.bottom);
  point2d lo, hi, shift;
  list.Balance(lo, hi, shift);
  // A single point or an axis-parallel line has no extent one way: that way sets no
  // limit, and a box of neither is drawn at one device unit an inch.
  const double w = hi.x - lo.x, h = hi.y - lo.y;
  const double inf = std::numeric_limits<double>::infinity();
  // The drawing takes up to half the area each way, less a tenth. For an area of 2000 by 3000 and
  // a box of 10 by 20 inches, width allows 100 units an inch and height 75; the smaller, times
  // 0.9, gives 67.5. The scale never goes below 1.
  const double byWidth = w > 1e-9 ? std::max(area.Width() / 2.0 / w, 1.0) : inf;
  const double byHeight = h > 1e-9 ? area.Height() / 2.0 / h : inf;
  double scale = std::min(byWidth, byHeight);
  scale = std::isfinite(scale) ? std::max(scale * 0.9, 1.0) : 1.0;

  // Printing borrows the transform and the drawing context that the screen uses. What is changed
  // from here on, the transform, origin, pens and dash setting, must be put back before the method
  // ends.
  tfm2d saved = m_Tfm;
  const CPoint savedOrigin = m_DC.GetOrigin();
  // The y scale is negative because device y grows down the page while the pattern's y grows
  // upwards. The origin is set to the centre of the area, where the balanced elements are centred.
  m_Tfm.SetRTS(0.0, 0.0, 0.0, scale, -scale);
  m_Tfm.InvTfm();
  m_DC.PrepDC(nullptr, &area, dc, false);
  m_DC.SetOrigin(area.CenterPoint().x, area.CenterPoint().y);
  m_DC.ReAllocPens(2);
  // Dashes are switched off for paper; the old setting is kept to be restored after the drawing.
  const int dashed = m_DC.GetDashedRndTrp();
  m_DC.SetDashedRndTrp(0);
  m_DC.Painting();
  DrawOriginCross();
  if (m_bShowOriginals && !m_Originals.IsEmpty()) {
    m_DC.BackLines();
    m_Originals.ShowAll(m_DC, false);
    m_DC.Painting();
  }
  list.ShowAll(m_DC, true);
  list.ShowSeamInterconnects(m_DC);
  EditTaskManager::Guides.Show(m_DC);
  m_DC.ReAllocPens(1);
  m_DC.SetDashedRndTrp(dashed);
  m_DC.FinishDC(nullptr);
  m_Tfm = saved;
  m_DC.SetOrigin(savedOrigin.x, savedOrigin.y);
  // Balance reported the shift it applied to the elements themselves, so they are moved back by
  // its opposite. The closures and the zoom are then renewed for the screen.
  list.Move(point2d() - shift, 1, 1, 0);
  m_Pattern.UpdateSeamClosures();
  OnZoomAll();
}

// Naming

void CEditorView::EditPatternName() {
  CKestromDocBase* doc = GetDocument();
  CPatNameDlg dlg(GetFrame());
  dlg.m_strTitle = "Edit Name";
  // The dialog offers the name given earlier in this edit, or else the document's title.
  // Cancelling or clearing the field changes nothing, so m_strPatternName can still be empty
  // afterwards, which OnOk allows for.
  dlg.m_strName = !m_strPatternName.IsEmpty() ? m_strPatternName : (doc ? doc->GetTitle() : CString());
  if (dlg.DoModal() != IDOK || dlg.m_strName.IsEmpty()) return;
  m_strPatternName = dlg.m_strName;
  m_Pattern.SetName(dlg.m_strName);
  if (CEditorFrame* frame = GetFrame()) frame->SetWindowText((doc ? doc->GetTitle() : CString()) + ":" + dlg.m_strName);
}

// New pattern from the selection

bool CEditorView::MakeNewPattern(CPtrArray* elements, point2d& offset) {
  CKestromDocBase* doc = GetDocument();
  if (!elements || !doc) return false;
  CBreakPatternDlg dlg(GetFrame(), CString());
  // The result tells the caller whether to remove the elements from this pattern, not whether a
  // pattern was made: false also follows a successful run in which removal was not asked for.
  if (dlg.DoModal() != IDOK) return false;
  CEntityList& list = m_Pattern.GetEntList();
  EPattern made;
  CEntityList& out = made.GetEntList();
  // From the last to the first: the perimeter's elements keep their order at the head.
  for (int i = elements->GetSize() - 1; i >= 0; --i) {
    entity* e = list.GetEntityAt(static_cast<POSITION>((*elements)[i]));
    if (!e) continue;
    // The new pattern gets clones, so this pattern keeps its own elements whatever the caller then
    // does with them.
    entity* copy = e->Clone();
    copy->SetSelected(false);
    // With perimeter elements A, B, C the loop meets C, B, A, and adding each at the head gives A,
    // B, C again. The others go to the tail in reverse order, behind the perimeter.
    if (e->GetPUTFlags() & kPerimeterPath)
      out.AddHead(copy);
    else
      out.AddTail(copy);
  }
  made.SetClosed(dlg.m_nPerimeter == 0);
  POSITION last = nullptr;
  made.OrderPerimeter(last);
  // The local pattern ends with this method, so a copy on the heap is finished and handed to the
  // document, and is not touched here afterwards.
  auto* pattern = new EPattern(made);
  if (doc->m_pPatternToReplace) pattern->SetPosition(doc->m_pPatternToReplace->GetPosition() + offset);
  if (doc->m_pPatternToReplace && doc->m_pPatternToReplace->IsGraded()) {
    pattern->InitGradeInfo(doc->m_pPatternToReplace->GetSizes());
    pattern->SetGradeName(doc->m_pPatternToReplace->GetGradeName());
  }
  pattern->SetName(dlg.m_strName.IsEmpty() ? doc->GetTitle() : dlg.m_strName);
  pattern->CenterPat();
  pattern->MakePerim();
  doc->AddNewPatternToProject(pattern);
  return dlg.m_bRemove != 0;
}

// Points and texts placed on an element

namespace {

// The foot of the perpendicular from p on the nearest segment of the element's points,
// and the segment's direction.
bool NearestSegment(entity* e, const point2d& p, point2d& foot, double& direction) {
  CPoly pts;
  e->GetPoly(pts, false);
  double best = std::numeric_limits<double>::infinity();
  for (int i = 0; i + 1 < pts.GetSize(); ++i) {
    const point2d a = pts[i], b = pts[i + 1];
    const point2d ab = b - a;
    const double len2 = ab.x * ab.x + ab.y * ab.y;
    // Repeated points make a segment of no length, which has no direction and would divide by zero
    // below.
    if (len2 <= 0) continue;
    // The clamp keeps the foot on the segment. From (0,0) to (10,0) with p at (12,3), the ratio is
    // 120 / 100 = 1.2, cut to 1, so the foot is the end point (10,0).
    const double t = std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2, 0.0, 1.0);
    const point2d q(a.x + ab.x * t, a.y + ab.y * t);
    const double d = (q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y);
    if (d < best) {
      best = d;
      foot = q;
      direction = std::atan2(ab.y, ab.x);
    }
  }
  // False when there are fewer than two points or no segment has length. Foot and direction are
  // then unset, so callers use them only after true.
  return std::isfinite(best);
}

}  // namespace

// Makes a selected point at the last press position and returns it without adding it to the
// pattern. If e is a selected closed element, the point moves to the nearest place on it and takes
// its angle and size from there.
entity* CEditorView::NewPntFrom(entity* e) {
  const point2d at = m_Tfm.P2P(m_PressPt);
  auto* p = new EPoint(at);
  p->SetSelected(true);
  point2d foot;
  double direction = 0;
  if (e && e->IsSelected() && e->IsClosed() && NearestSegment(e, at, foot, direction)) {
    p->SetPosition(foot);
    // The angle is square to the segment, in degrees: a segment running along x has direction 0,
    // which gives -90.
    p->SetDegrees((direction - 1.570796326795) * 57.29577951308);
    if (e->HasSeam() && e->GetSeam()) p->SetSize(e->GetSeam()->GetWidth());
  }
  return p;
}

entity* CEditorView::NewTxtFrom(entity* e) {
  const point2d at = m_Tfm.P2P(m_PressPt);
  auto* t = new EText;
  t->SetText("ABC");
  t->SetPosition(at);
  t->SetRotation(EText::DEF_ROTATION);
  t->SetSelected(true);
  point2d foot;
  double direction = 0;
  if (e && e->IsSelected() && e->IsClosed() && NearestSegment(e, at, foot, direction)) {
    t->SetPosition(foot);
    t->SetRotation(direction);
    // The text is made to fit within the seam: a seam 0.5 wide gives a height of 0.4. The rotation
    // set just above is in radians, along the segment, unlike the degrees of the point in
    // NewPntFrom.
    if (e->HasSeam() && e->GetSeam()) t->SetHeight(0.8 * e->GetSeam()->GetWidth());
  }
  return t;
}

// Accepting and cancelling

void CEditorView::OnOk() {
  // A second Done while the frame is closing, or one in the middle of a task, is ignored.
  if (m_bClosing || m_TaskManager.IsInTask()) return;
  if (m_Pattern.GetEntList().IsEmpty()) {
    OnCancel();
    return;
  }
  CKestromDocBase* doc = GetDocument();
  m_Pattern.SetSeamsClosed(m_Pattern.UpdateSeamClosures() != 0);
  const bool closed = m_Pattern.AreSeamsClosed();
  // A document that needs a closed perimeter made of elements refuses here, before the box is
  // offered below, since a box perimeter would not satisfy it.
  if (doc && doc->m_bNeedClosedPerim && (!closed || !m_Pattern.IsClosed())) {
    AfxMessageBox("Must use closed Perimeter by Element\n", MB_OK | MB_ICONINFORMATION);
    return;
  }
  if (m_Pattern.IsClosed() && !closed) {
    if (AfxMessageBox("Perimeter is not closed.\nUse Box perimeter?", MB_OKCANCEL | MB_ICONINFORMATION) != IDOK) return;
    OnUseBox();
    // The window is painted at once, so the user sees the box perimeter behind the dialog that
    // follows.
    GetHost().UpdateWindow();
  }
  const CRect client = Client();
  m_DC.PrepDC(GetWnd(), &client, nullptr, false);
  // The selection is cleared before the pattern is copied to the document, so the accepted copy
  // carries no selected elements.
  m_Pattern.Deselect(m_DC);
  m_DC.FinishDC(GetWnd());
  CRevisionInfoDlg revision(GetFrame(), &m_Pattern);
  // The last point where the user can go back to editing. Originals and guides are destroyed only
  // after it; a switch to the box perimeter and the cleared selection remain.
  if (revision.DoModal() != IDOK) {
    Repaint();
    return;
  }
  m_Pattern.CompileStats();
  Balance(point2d(0, 0));
  m_Originals.DestroyAll();
  EditTaskManager::Guides.DestroyAll();
  if (!doc) {
    CloseEditor(true);
    return;
  }
  doc->SetModifiedFlag(TRUE);
  // An existing pattern is overwritten in place, so pointers to it held elsewhere stay valid.
  // Otherwise a new pattern is built, the document's old one is deleted and the pointer replaced.
  if (OpenMode() == 2 && doc->m_pPatternToReplace) {
    *doc->m_pPatternToReplace = m_Pattern;
    doc->m_pPatternToReplace->MakePerim();
  } else {
    m_Pattern.GetEntList().CompactEPolys();
    auto* made = new EPattern(m_Pattern);
    made->MakePerim();
    delete doc->m_pPatternToReplace;
    doc->m_pPatternToReplace = made;
    EditPatternName();
    made->SetName(m_strPatternName);
  }
  // Covers a naming dialog that was cancelled or left empty: the pattern takes the document's
  // title.
  if (m_strPatternName.IsEmpty()) doc->m_pPatternToReplace->SetName(doc->GetTitle());
  CloseEditor(true);
}

void CEditorView::OnCancel() {
  if (m_bClosing) return;
  // With a print preview open, Cancel closes the preview and leaves the edit running.
  if (auto* main = dynamic_cast<CMainFrameBase*>(AfxGetMainWnd()); main && main->ClosePrintPreviewIfOpen()) return;
  // A running task is ended first, so that the elements are not destroyed while it is still
  // working on them.
  if (m_TaskManager.IsInTask()) PostEvents();
  if (!m_Pattern.GetEntList().IsEmpty() && m_bConfirmCancel == 1) {
    CConfirmDlg confirm(GetFrame(), false);
    if (confirm.DoModal() != IDOK) return;
    // The choice not to be asked again is stored only when the cancel is confirmed; backing out
    // returns before this line.
    m_bConfirmCancel = confirm.m_bDontShow ? 0 : 1;
    WriteProfileInt(kUser, "confirm cancel", m_bConfirmCancel);
  }
  m_Originals.DestroyAll();
  // The pattern is emptied before the frame closes, so a cancelled edit leaves no elements behind
  // in the view.
  m_Pattern.GetEntList().DestroyAll();
  m_Pattern.SetHasSymmetry(false);
  EditTaskManager::Guides.DestroyAll();
  CloseEditor(false);
}
