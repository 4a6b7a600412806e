// The editor command manager's commands and their update rules: each runs its task
// (after its dialog, where it has one) through RunTask, or changes a setting.
#include <cmath>
#include <functional>
#include <memory>

#include "controls/confirmdlgs.h"
#include "controls/griddlgs.h"
#include "controls/patpropsheet.h"
#include "controls/tolerancedlgs.h"
#include "controls/transformdlgs.h"
#include "editor/editcmdmanager.h"
#include "editor/editorframe.h"
#include "editor/editorids.h"
#include "editor/editorsettings.h"
#include "editor/editorview.h"
#include "editor/edittask.h"
#include "editor/edittaskmanager.h"
#include "editor/tasks/tecreateplotpoint.h"
#include "editor/tasks/teduplicate.h"
#include "editor/tools/csetorigintool.h"
#include "entities/earc.h"
#include "entities/entity.h"
#include "entities/epoly.h"
#include "geometry/arc.h"
#include "model/docbase.h"
#include "model/guide.h"
#include "model/patternlist.h"
#include "model/units.h"
#include "platform/cformat.h"
#include "platform/msgbox.h"
#include "platform/strings.h"

using namespace editorid;
using namespace editorsettings;

namespace {


// Commands that share one task: the task's id in the factory.
UINT TaskKey(UINT id) {
  // Several command ids map to one factory id, and the variant travels separately in the task's
  // arguments. An id not listed is its own key, so 32897 stays 32897 while 32890 becomes 32897.
  switch (id) {
    case 32812: case 32858: return 32830;          // joins of every kind
    case 32850: case 32852: return 32849;          // seams of either width, or none
    case 32890: case 32891: case 32892: case 32893: return 32897;  // fixed turns
    case 32900: return 32899;                      // flips
    case 32942: return 32943;                      // smoothing off and on
    default: return id;
  }
}

// Tells the joins apart once TaskKey has folded them into 32830: 32812 gives 2, 32858 gives 1, and
// 32830 itself, like any other id, gives 0.
int JoinKind(UINT id) { return id == 32812 ? 2 : id == 32858 ? 1 : 0; }

// A selected element's kind test over the pattern.
template <class Test>
bool AnySelected(EPattern& pattern, Test test) {
  // GetNextEntity moves pos on, so the loop ends when pos becomes null. The test runs only on
  // non-null selected elements and need not check for either; an empty list gives false.
  const CEntityList& list = pattern.GetEntList();
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    entity* e = list.GetNextEntity(pos);
    if (e && e->IsSelected() && test(e)) return true;
  }
  return false;
}

}  // namespace

// Update rules

void EditCommandManager::OnUpdateAlways(CCmdUI* ui) { ui->Enable(TRUE); }

// The caller supplies the condition; this adds that the factory must have the task. The lookup
// goes through TaskKey, so 32858 is enabled by the presence of 32830.
void EditCommandManager::OnUpdateTaskNeedsSelection(CCmdUI* ui, bool condition) {
  ui->Enable(condition && HasTask(TaskKey(ui->m_nID)));
}

void EditCommandManager::OnUpdateSelected(CCmdUI* ui) { ui->Enable(Selected() > 0); }

void EditCommandManager::OnUpdateSelectedTask(CCmdUI* ui) { OnUpdateTaskNeedsSelection(ui, Selected() > 0); }

void EditCommandManager::OnUpdateTaskAlways(CCmdUI* ui) { OnUpdateTaskNeedsSelection(ui, true); }

// Polylines and lines count together, Beziers on their own: one line and one polyline are enough,
// but one line and one Bezier are not.
void EditCommandManager::OnUpdateJoin(CCmdUI* ui) {
  EPattern& p = View()->m_Pattern;
  OnUpdateTaskNeedsSelection(ui, p.GetNumSelPolys() + p.GetNumSelLines() > 1 || p.GetNumSelBeziers() > 1);
}

void EditCommandManager::OnUpdateGeometricTask(CCmdUI* ui) {
  OnUpdateTaskNeedsSelection(ui, View()->m_Pattern.GetNumSelCurves() > 0);
}

// 32849 is button 1 and reads m_SeamWidths[0]; any other id is button 2 and reads m_SeamWidths[1].
// Widths are kept in inches and converted to the current unit only for the menu text.
void EditCommandManager::OnUpdateSeamPreset(CCmdUI* ui) {
  const int button = ui->m_nID == 32849 ? 1 : 2;
  const double width = m_SeamWidths[button - 1];
  CUnits& units = CTaskManager::Units;
  const CString unit = units.AbbrUnitName();
  ui->SetText(cformat::Format("Seam %d (%.3f %s)\tCtrl+%d", button, units.InchesTo(width), unit.c_str(), button).c_str());
  OnUpdateGeometricTask(ui);
}

void EditCommandManager::OnUpdateConnectSeams(CCmdUI* ui) { ui->Enable(View()->m_Pattern.GetNumSelCurves() > 0); }

void EditCommandManager::OnUpdatePolylinesTask(CCmdUI* ui) {
  OnUpdateTaskNeedsSelection(ui, View()->m_Pattern.GetNumSelPolys() > 0);
}

// The two counts differ only when some selected curve is not a line: 3 curves with 2 lines enables
// the command, 3 with 3 does not. With nothing selected both are 0 and it stays disabled.
void EditCommandManager::OnUpdateToLines(CCmdUI* ui) {
  EPattern& p = View()->m_Pattern;
  OnUpdateTaskNeedsSelection(ui, p.GetNumSelCurves() != p.GetNumSelLines());
}

void EditCommandManager::OnUpdateToPolyline(CCmdUI* ui) {
  EPattern& p = View()->m_Pattern;
  OnUpdateTaskNeedsSelection(ui, p.GetNumSelCurves() != p.GetNumSelPolys());
}

void EditCommandManager::OnUpdateToArc(CCmdUI* ui) {
  EPattern& p = View()->m_Pattern;
  OnUpdateTaskNeedsSelection(ui, p.GetNumSelPolys() + p.GetNumSelLines() > 0);
}

// Lines alone are enough. As soon as a polyline is selected it must also be open, with its ends
// not within 0.01 of each other.
void EditCommandManager::OnUpdateToArcOffset(CCmdUI* ui) {
  EPattern& p = View()->m_Pattern;
  bool ok = p.GetNumSelPolys() + p.GetNumSelLines() > 0;
  if (ok && p.GetNumSelPolys() > 0) {
    // The last selected polyline decides, whatever the others are.
    EPoly* last = nullptr;
    const CEntityList& list = p.GetEntList();
    for (POSITION pos = list.GetHeadPosition(); pos;)
      if (auto* poly = dynamic_cast<EPoly*>(list.GetNextEntity(pos)); poly && poly->IsSelected()) last = poly;
    ok = last && !last->IsClosed() && !last->GetStartPt().CloseEnough(last->GetEndPt(), 0.01);
  }
  OnUpdateTaskNeedsSelection(ui, ok);
}

// The command is enabled for any number of polylines and arcs, but the radio mark is set only when
// exactly one element is selected, since several could disagree. 32941 shows the closed state and
// the other id its opposite.
void EditCommandManager::OnUpdateClosed(CCmdUI* ui) {
  CEditorView* view = View();
  EPattern& p = view->m_Pattern;
  OnUpdateTaskNeedsSelection(ui, p.GetNumSelPolysArcs() > 0);
  entity* current = p.GetCurEnt();
  if (p.GetNumSel() == 1 && current)
    ui->SetRadio(ui->m_nID == 32941 ? current->IsClosed() : !current->IsClosed());
}

// The step is stored in inches, as the conversion shows, so the label follows the current unit
// while m_IncMove stays unchanged.
void EditCommandManager::OnUpdateMoveInc(CCmdUI* ui) {
  const CUnits& units = CTaskManager::Units;
  ui->SetText(cformat::Format("&Move (%.2f, %.2f)", units.InchesTo(m_IncMove.x), units.InchesTo(m_IncMove.y)).c_str());
  OnUpdateSelectedTask(ui);
}

// Besides setting the label, this reloads three cached settings from the store at every update.
// One of them, m_bShowArcDlg, is what OnUpdateArcOffsetDlg and OnShowArcOffsetDlg work from.
void EditCommandManager::OnUpdateRotate(CCmdUI* ui) {
  m_dIncRotate = ReadNumber("inc rotate", 1.5707963);
  m_bShowRotateDlg = ReadInt("show inc rotate dlg", 1);
  m_bShowArcDlg = ReadInt("ShowArcDlg", 1);
  // The angle is held in radians and shown in degrees: the default 1.5707963 prints as 90, because
  // %g rounds to six digits.
  ui->SetText(cformat::Format("&Rotate %g\xB0\tCtrl+R", m_dIncRotate * kRadToDeg).c_str());
  OnUpdateSelectedTask(ui);
}

void EditCommandManager::OnUpdateFillet(CCmdUI* ui) { OnUpdateTaskNeedsSelection(ui, View()->m_bMeeting != 0); }

// Exactly one element may be selected, and it must be a line. The current element must be selected
// too, because OnSymmetry checks that one.
void EditCommandManager::OnUpdateSymmetry(CCmdUI* ui) {
  EPattern& p = View()->m_Pattern;
  entity* e = p.GetCurEnt();
  OnUpdateTaskNeedsSelection(ui, p.GetNumSel() == 1 && p.GetNumSelLines() == 1 && e && e->IsSelected());
}

void EditCommandManager::OnUpdateMirrorSym(CCmdUI* ui) {
  OnUpdateTaskNeedsSelection(ui, View()->m_Pattern.GetSymLine() != nullptr);
}

void EditCommandManager::OnUpdateSeamsToElement(CCmdUI* ui) {
  OnUpdateTaskNeedsSelection(ui, AnySelected(View()->m_Pattern, [](entity* e) { return e->HasSeam(); }));
}

// A cast of a null current element also gives null, so having no current element disables the
// command without a separate check.
void EditCommandManager::OnUpdateCenterPt(CCmdUI* ui) {
  CEditorView* view = View();
  ui->Enable(Selected() > 0 && dynamic_cast<EArc*>(view->m_Pattern.GetCurEnt()) != nullptr);
}

// Both the entity type and the plot type must match on the same selected element; matches spread
// over two elements do not count.
void EditCommandManager::OnUpdateDrillHoles(CCmdUI* ui) {
  OnUpdateTaskNeedsSelection(ui, AnySelected(View()->m_Pattern, [](entity* e) {
    return e->GetEntType() == 0 && (e->GetPlotType() == 1 || e->GetPlotType() == 3);
  }));
}

void EditCommandManager::OnUpdateCirclesToPoints(CCmdUI* ui) {
  OnUpdateTaskNeedsSelection(ui, AnySelected(View()->m_Pattern, [](entity* e) {
    auto* a = dynamic_cast<EArc*>(e);
    return a && a->IsClosed();
  }));
}

void EditCommandManager::OnUpdateFontToElements(CCmdUI* ui) {
  OnUpdateTaskNeedsSelection(ui, AnySelected(View()->m_Pattern, [](entity* e) { return e->GetEntType() == 14; }));
}

void EditCommandManager::OnUpdateHasCurrent(CCmdUI* ui) {
  OnUpdateTaskNeedsSelection(ui, View()->m_Pattern.GetCurEnt() != nullptr);
}

void EditCommandManager::OnUpdateHasPattern(CCmdUI* ui) { ui->Enable(m_pContext && m_pContext->m_pPattern); }

// The tick is read from the store rather than from m_bShowNewNotchDlg, so it is right even before
// OnNotchLocation has set that member.
void EditCommandManager::OnUpdateNotchLocation(CCmdUI* ui) {
  ui->Enable(TRUE);
  ui->SetCheck(ReadInt("Show New Notch Dlg", 1) ? 1 : 0);
}

void EditCommandManager::OnUpdateArcOffsetDlg(CCmdUI* ui) {
  ui->Enable(TRUE);
  ui->SetCheck(m_bShowArcDlg ? 1 : 0);
}

void EditCommandManager::OnUpdateFillCopys(CCmdUI* ui) {
  ui->Enable(View() != nullptr);
  ui->SetText(cformat::Format("&Fill After %d Copy(s)...", View()->m_nFillAfter).c_str());
}

// 33061 stands for style 0 and the other id for style 2. For style 1 neither check mark is touched
// here.
void EditCommandManager::OnUpdateFillStyle(CCmdUI* ui) {
  CEditorView* view = View();
  ui->Enable(TRUE);
  if (view->m_nFillStyle == 1) return;
  ui->SetCheck((ui->m_nID == 33061 ? view->m_nFillStyle == 0 : view->m_nFillStyle == 2) ? 1 : 0);
}

// The menu item itself is left alone; the regular update call is used to point the frame's
// statistics dialog at this view.
void EditCommandManager::OnUpdateStatText(CCmdUI*) {
  if (CEditorView* view = View())
    if (CEditorFrame* frame = view->GetFrame()) frame->SetStatDlgView(view);
}

// Commands that run a task

void EditCommandManager::OnDoEvManCmd(UINT id) {
  CEditorView* view = View();
  EditTaskManager* tm = Tasks();
  // Nothing starts while another task is running or the view's drawing context is in use. The
  // pattern is only read after the view has been checked for null.
  if (!view || !tm || tm->IsInTask() || view->m_DC.IsDCValid()) return;
  EPattern& p = view->m_Pattern;
  const bool curves = p.GetNumSelArcs() + p.GetNumSelBeziers() + p.GetNumSelEllipses() > 0;
  // The curve dialog is offered for three ids outright, but for 32812 only when at least two
  // polylines or lines are selected. It then appears only if the selection also holds arcs,
  // Beziers or ellipses, and cancelling it drops the command.
  const bool offer = id == 32830 || id == 32912 || id == 32913 || (id == 32812 && p.GetNumSelPolys() + p.GetNumSelLines() >= 2);
  if (offer && curves) {
    CCurveDevDlg dlg(DialogParent(), false);
    if (dlg.DoModal() != IDOK) return;
  }
  EditTaskArgs args = Args(1);
  // Commands sharing a task differ by kind: 32899 runs with 1, while 32900 runs the same task with
  // JoinKind's fallback of 0. 32943 and 32942 differ in the same way.
  args.kind = id == 32899 || id == 32943 ? 1 : JoinKind(id);
  RunTask(TaskKey(id), args);
}

// Joining n elements into one lowers the count by n - 1, so one is added back: from 5 elements to
// 3 reports 3 joined. An unchanged count reports 0.
void EditCommandManager::OnJoinPolys(UINT id) {
  CEditorView* view = View();
  if (!view) return;
  const int before = view->m_Pattern.GetEntList().GetCount();
  OnDoEvManCmd(id);
  const int after = view->m_Pattern.GetEntList().GetCount();
  AfxMessageBox(cformat::Format("Joined %d", before - after + (before != after ? 1 : 0)).c_str(),
                MB_OK | MB_ICONINFORMATION);
  view->CompileStats();
}

void EditCommandManager::OnDuplicate(UINT id) {
  // The dialog only for a command that will run.
  if (!HasTask(TaskKey(id))) return;
  // The stored flag and offset are read afresh each time. If the flag is not 1, the stored offset
  // is used directly, and kind, steps and counts keep what Args gave them.
  m_bShowDupDlg = ReadInt("show duplicate offset dlg", 1);
  point2d offset = ReadPair("duplicate offset", point2d(1.0, 1.0));
  EditTaskArgs args = Args(1);
  args.value = offset;
  if (m_bShowDupDlg == 1) {
    CDupOffsetDlg dlg(DialogParent());
    dlg.m_dX = offset.x;
    dlg.m_dY = offset.y;
    dlg.m_strUnit = CTaskManager::Units.AbbrUnitName();
    dlg.m_bShowPreset = m_bShowDupDlg;
    if (dlg.DoModal() != IDOK) return;
    // The dialog's choices are stored only after OK, and the offset only if it was changed.
    // Cancelling leaves the settings as they were.
    m_bShowDupDlg = dlg.m_bShowPreset;
    WriteInt("show duplicate offset dlg", m_bShowDupDlg);
    if (dlg.m_dX != offset.x || dlg.m_dY != offset.y) {
      offset = point2d(dlg.m_dX, dlg.m_dY);
      WritePair("duplicate offset", offset);
    }
    args.value = offset;
    args.kind = dlg.m_bArray ? 1 : dlg.m_bPolar ? 2 : 0;
    // Rows go up by the row spacing, columns across by the column spacing.
    args.steps = point2d(dlg.m_dRowSpacing, dlg.m_dColSpacing);
    // The first count has two meanings: rows for an array, otherwise the number of copies. The
    // task tells them apart by kind, which is 1 for an array, 2 for polar and 0 for plain copies.
    args.counts[0] = dlg.m_bArray ? dlg.m_nRows : dlg.m_nCopies;
    args.counts[1] = dlg.m_nColumns;
    args.number = dlg.m_dAngle;
  }
  // The shared offset of TEDuplicate is set before the task runs, whether or not the dialog was
  // shown.
  TEDuplicate::DuplicateOffset = offset;
  RunTask(id, args);
}

// Shared by both scale commands. It returns true only if the dialog was accepted and the task ran,
// so the callers leave the zoom alone otherwise. The text option is remembered in m_nScaleOption
// for the next dialog.
bool EditCommandManager::RunScale(UINT id, ScaleDlg& dlg) {
  dlg.m_bScaleText = m_nScaleOption;
  if (dlg.DoModal() != IDOK) return false;
  m_nScaleOption = dlg.m_bScaleText;
  EditTaskArgs args = Args(0);
  args.value = point2d(dlg.m_dXFactor, dlg.m_dYFactor);
  args.kind = m_nScaleOption;
  return RunTask(id, args);
}

void EditCommandManager::OnScale(UINT id) {
  // The dialog only for a command that will run.
  if (!HasTask(TaskKey(id))) return;
  CEditorView* view = View();
  point2d lo, hi;
  // The dialog gets the size of the whole pattern: corners (1, 2) and (11, 6) give 10 by 4.
  view->m_Pattern.MinMaxPts(lo, hi);
  ScaleDlg dlg(DialogParent(), point2d(hi.x - lo.x, hi.y - lo.y));
  if (RunScale(id, dlg)) view->OnZoomAll();
}

void EditCommandManager::OnScaleSel(UINT id) {
  // The dialog only for a command that will run.
  if (!HasTask(TaskKey(id))) return;
  CEditorView* view = View();
  point2d lo, hi;
  view->m_Pattern.GetEntList().MinMaxSel(lo, hi);
  ScaleDlg dlg(DialogParent(), hi.x - lo.x, hi.y - lo.y);
  // Unlike OnScale, this refits the view only at zoom 1.0, so a user who has zoomed in keeps the
  // place. The zoom is tested after the task has run.
  if (RunScale(id, dlg) && view->m_Tfm.GetCurZoom() == 1.0) view->OnZoomAll();
}

void EditCommandManager::OnOffset(UINT id) {
  // The dialog only for a command that will run.
  if (!HasTask(TaskKey(id))) return;
  COffsetDlg dlg(DialogParent());
  if (dlg.DoModal() != IDOK) return;
  EditTaskArgs args = Args(1);
  args.number = dlg.m_dWidth;
  RunTask(id, args);
}

void EditCommandManager::OnSeam(UINT id) {
  CEditorView* view = View();
  EditTaskArgs args = Args(0);
  // All three ids run task 32849 and only the width differs: the first preset, the second preset,
  // or 0.0 for 32852, which means no seam.
  args.number = id == 32849 ? m_SeamWidths[0] : id == 32850 ? m_SeamWidths[1] : 0.0;
  if (RunTask(TaskKey(id), args) && view->m_Tfm.GetCurZoom() == 1.0) {
    // The view's stored extents are recomputed from the changed elements before the refit. At any
    // zoom other than 1.0 both steps are skipped.
    view->m_Pattern.GetEntList().MinMaxPts(view->m_Min, view->m_Max, false);
    view->OnZoomAll();
  }
}

// This changes the elements directly instead of running a task, so it has to refresh the seam
// closures and ask for the repaint itself.
void EditCommandManager::OnConnectSeams(UINT) {
  CEditorView* view = View();
  if (!view || Selected() == 0) return;
  view->m_Pattern.GetEntList().ConnectSelectedSeams();
  view->m_Pattern.UpdateSeamClosures();
  view->GetHost().Invalidate();
}

void EditCommandManager::OnMoveInc(UINT id) {
  // The dialog only for a command that will run.
  if (!HasTask(TaskKey(id))) return;
  // AskIncMove is called only when the flag is 1, and a false result ends the command. m_IncMove
  // is read after it, so a step changed there takes effect at once.
  if (m_bShowMoveDlg == 1 && !AskIncMove(false)) return;
  EditTaskArgs args = Args(1);
  args.value = m_IncMove;
  RunTask(id, args);
}

void EditCommandManager::OnRotate(UINT id) {
  // The dialog only for a command that will run.
  if (!HasTask(TaskKey(id))) return;
  // Settings are loaded before the flag is tested, so both the decision to ask and the angle used
  // are current.
  GetUserSettings();
  if (m_bShowRotateDlg == 1 && !AskIncRotate(false)) return;
  EditTaskArgs args = Args(1);
  args.number = m_dIncRotate;
  RunTask(id, args);
}

void EditCommandManager::OnRotateInc(UINT id) {
  static constexpr double kTurns[4] = {-0.7853981633974801, 0.7853981633974801, 1.5707963267949603,
                                       -1.5707963267949603};
  EditTaskArgs args = Args(1);
  // The table is indexed by distance from 32890, so only ids 32890 to 32893 may arrive here. In
  // order they turn by -45, 45, 90 and -90 degrees; 32892, for example, takes entry 2. A new fixed
  // turn needs a table entry and a case in TaskKey.
  args.number = kTurns[id - 32890];
  RunTask(TaskKey(id), args);
}

void EditCommandManager::OnArcFillet(UINT id) {
  // The dialog only for a command that will run.
  if (!HasTask(TaskKey(id))) return;
  CEditorView* view = View();
  const int show = ReadInt("show arc fillet dlg", 1);
  double radius = ReadNumber("arc fillet radius", 1.0);
  if (show == 1) {
    CArcFilletDlg dlg(DialogParent());
    dlg.m_dRadius = radius;
    dlg.m_bShowPreset = show;
    if (dlg.DoModal() != IDOK) return;
    // The default radius for arcs changes only when the user enters a different value; both
    // settings are written back after any OK.
    if (dlg.m_dRadius != radius) {
      radius = dlg.m_dRadius;
      arc::DEF_RADIUS = radius;
    }
    WriteInt("show arc fillet dlg", dlg.m_bShowPreset);
    WriteNumber("arc fillet radius", "%g", radius);
  }
  // Tested after the dialog, so the accepted radius is already stored even if a running task
  // prevents the fillet itself.
  if (view->m_TaskManager.IsInTask() || view->m_DC.IsDCValid()) return;
  EditTaskArgs args = Args(1);
  args.press = CPoint(0, 0);
  args.number = radius;
  RunTask(id, args);
}

// Runs one task per selected element. The first callback gives the place to press, or false to
// skip the element; the second makes the task for that place and may return null.
void EditCommandManager::StepEachSelected(const std::function<bool(entity*, point2d&)>& where,
                                          const std::function<EditTask*(const point2d&)>& make) {
  CEditorView* view = View();
  EditTaskManager* tm = Tasks();
  if (!view || !tm || tm->IsInTask()) return;
  // The selection is gathered into a separate list first, because a task may replace elements of
  // the pattern while this loop is still walking.
  CEntityList selected;
  view->m_Pattern.GetSelectedEntities(&selected);
  // Each element in turn is current and pressed at its place, as a tool's press comes
  // (from the window's corner), then stepped once where it was pressed (from the
  // drawing origin, as mouse moves come): its own undo step.
  for (POSITION pos = selected.GetHeadPosition(); pos;) {
    entity* e = selected.GetNextEntity(pos);
    point2d place;
    if (!where(e, place)) continue;
    view->m_Pattern.SetCurEnt(e);
    // P2P turns the drawing place into device units, and adding the origin makes the point
    // relative to the window's corner, as PreEvents gets it from a real press.
    CPoint press = view->m_DC.GetOrigin() + view->m_Tfm.P2P(place);
    view->PreEvents(&press);
    if (EditTask* task = make(place)) {
      // With no start delay the task can begin on this single simulated press.
      tm->SetStartDelay(0);
      tm->BeginTask(task, press);
      if (tm->IsInTask()) {
        CPoint at = view->m_CurPt;
        // A task that is not confirmed is cancelled, so it is not left running when the next
        // element's turn comes.
        if (tm->Confirm())
          tm->ContinueTask(0, at);
        else
          tm->CancelTask();
      }
      view->m_nLastTaskID = tm->GetTaskID();
    }
    // Runs even when no task was made, so that each PreEvents is matched before the next element.
    view->PostEvents();
  }
  selected.RemoveAll();
}

// Each element is pressed at its midpoint and none is skipped. The factory makes a fresh task
// every time, with arguments built at that moment.
void EditCommandManager::RunOnEachSelected(UINT id) {
  StepEachSelected(
      [](entity* e, point2d& place) {
        place = e->GetMidPt();
        return true;
      },
      [this, id](const point2d&) { return EditTaskFactory::Current().Make(id, Args(1)); });
}

void EditCommandManager::OnArcFit(UINT id) {
  CEditorView* view = View();
  if (!view || !HasTask(id)) return;
  RunOnEachSelected(id);
}

void EditCommandManager::OnArcFitOffset(UINT id) {
  CEditorView* view = View();
  if (!view || !HasTask(id)) return;
  // Any non-zero value asks here. Cancelling ends the command before an element is touched.
  m_bShowArcDlg = ReadInt("ShowArcDlg", 1);
  if (m_bShowArcDlg && !AskArcOffset(false)) return;
  view->GetHost().UpdateWindow();
  // The task replaces the element once it has begun and been confirmed, then offsets
  // it: one step each, as To Arc.
  RunOnEachSelected(id);
}

void EditCommandManager::OnOptPts(UINT id) {
  // The dialog only for a command that will run.
  if (!HasTask(TaskKey(id))) return;
  // The thinning dialog comes first when its flag is 1, and a false result from it drops the
  // command.
  if (m_bShowThinningDlg == 1 && !OnOptPtsPreset()) return;
  EditTaskArgs args = Args(0);
  args.press = CPoint(0, 0);
  RunTask(id, args);
}

// An existing symmetry line is enough to run the task. Without one, the current element must exist
// and be selected.
void EditCommandManager::OnSymmetry(UINT id) {
  CEditorView* view = View();
  if (!view->m_Pattern.GetSymLine()) {
    entity* e = view->m_Pattern.GetCurEnt();
    if (!e || !e->IsSelected()) return;
  }
  RunTask(id, Args(0));
}

void EditCommandManager::OnStepTask(UINT id) { RunTask(id, Args(id == 32986 ? 1 : 0)); }

// Tasks given the view, ended at once after their step.
void EditCommandManager::OnViewTask(UINT id) {
  EditTaskManager* tm = Tasks();
  if (RunTask(id, Args(0)) && tm && tm->IsInTask()) tm->EndTask();
}

// The counts are taken before the task changes the list. A full repaint follows when at least half
// of the elements were selected: 5 of 10 qualifies, 4 of 10 does not.
void EditCommandManager::OnClear(UINT id) {
  CEditorView* view = View();
  const int total = view->m_Pattern.GetEntList().GetCount();
  const int selected = Selected();
  if (RunTask(id, Args(0)) && selected >= total - selected) view->GetHost().Invalidate();
}

void EditCommandManager::OnGrid(UINT id) {
  CEditorView* view = View();
  if (!HasTask(id)) return;
  CGridDlg dlg(DialogParent());
  if (dlg.DoModal() != IDOK) return;
  const CRect window = view->GetHost().GetWindowRect();
  EditTaskArgs args = Args(0);
  args.value = point2d(dlg.m_XWork, dlg.m_YWork);
  // The task is pressed at the middle of the window, in coordinates relative to its corner: an 800
  // by 600 window gives (400, 300).
  const CPoint middle(window.Width() / 2, window.Height() / 2);
  args.press = middle;
  RunTask(id, args);
  view->OnZoomAll();
  view->CompileStats();
}

void EditCommandManager::OnSetOrigin(UINT id) {
  CEditorView* view = View();
  EditTaskManager* tm = Tasks();
  if (!view || !tm || !HasTask(id)) return;
  CPoint at = view->GetHost().GetCursorPos();
  view->PreEvents(&at);
  // The delay is zero only while this task starts and takes its first step at the cursor;
  // afterwards it is set to 200. The task is not ended here.
  tm->SetStartDelay(0);
  EditTask* task = EditTaskFactory::Current().Make(id, Args(0));
  tm->BeginTask(task, at);
  view->m_nLastTaskID = tm->GetTaskID();
  tm->ContinueTask(0, at);
  tm->SetStartDelay(200);
  // The set-origin tool keeps the current tool and gives it back when the drag ends.
  tm->SetTool(new CSetOriginTool(tm->GetTool()));
  view->GiveFeedback(0, point2d(0, 0));
}

// The task needs a selected current element that can carry a seam. The pair of event calls that
// follows runs in every case.
void EditCommandManager::OnEditNotches(UINT id) {
  CEditorView* view = View();
  entity* e = view->m_Pattern.GetCurEnt();
  if (e && e->IsSelected() && e->CanHaveSeam()) RunTask(id, Args(0));
  view->PreEvents(nullptr);
  view->PostEvents();
}

// Goes through StepEachSelected with a task built directly instead of by the factory. Selected
// elements that are not arcs are skipped, and for the others the arc's centre is both the pressed
// place and the new point's position.
void EditCommandManager::OnAddCenterPt(UINT) {
  CEditorView* view = View();
  if (!view) return;
  StepEachSelected(
      [](entity* e, point2d& place) {
        auto* a = dynamic_cast<EArc*>(e);
        if (a) place = a->center;
        return a != nullptr;
      },
      [view](const point2d& centre) {
        auto* task = new TECreatePlotPoint(&view->m_DC, 0, &view->m_Pattern, true);
        task->PlaceAt(centre);
        return task;
      });
  view->CompileStats();
}

void EditCommandManager::OnMakeNewPattern(UINT id) {
  CEditorView* view = View();
  if (!view || view->m_Pattern.GetEntList().IsEmpty() || Selected() == 0) return;
  CPtrArray nodes;
  view->m_Pattern.GetEntList().GetNodes(nodes, EditTask::FLAG_SELECTED, EditTask::FLAG_SELECTED);
  point2d offset;
  // The selected elements are cut from this pattern only after MakeNewPattern has succeeded with
  // their nodes. If it fails, or there is no cut task, they stay and the window is just repainted.
  if (view->MakeNewPattern(&nodes, offset) && HasTask(ID_EDIT_CUT))
    RunTask(ID_EDIT_CUT, Args(0));
  else
    view->GetHost().Invalidate();
  (void)id;
}

void EditCommandManager::OnBreakInterSection(UINT) {
  CEditorView* view = View();
  if (!view) return;
  view->CompileStats();
  view->GetHost().Invalidate();
}

// Settings

void EditCommandManager::OnDisplayPatternProperties(UINT) {
  CEditorView* view = View();
  if (!view) return;
  // The property sheet works on a list of patterns, so the view's pattern is wrapped in a
  // temporary list of one. The document may be null, in which case no material is passed.
  PatternList one;
  one.AddTail(&view->m_Pattern);
  CKestromDocBase* doc = view->GetDocument();
  PatternPropDlg sheet(PatternPropDlg::IDS_PROPERTIES, DialogParent(), 0, &one, nullptr, view, doc, 1,
                       doc ? doc->GetCurMaterial() : nullptr);
  const bool ok = sheet.DoModal() == IDOK;
  // The list holds the address of a pattern owned by the view, so it is emptied before it goes out
  // of scope, after OK and Cancel alike.
  one.RemoveAll();
  if (!ok) return;
  view->CompileStats();
  if (doc) doc->UpdateAllViews(nullptr);
}

void EditCommandManager::OnNotchLocation(UINT) {
  // Flips the stored value, not the member. With nothing stored the default of 1 applies, so the
  // first use writes 0.
  m_bShowNewNotchDlg = ReadInt("Show New Notch Dlg", 1) ? 0 : 1;
  WriteInt("Show New Notch Dlg", m_bShowNewNotchDlg);
}

void EditCommandManager::OnShowArcOffsetDlg(UINT) {
  // Flips the cached member and then stores it; OnUpdateRotate and OnArcFitOffset reload that
  // member from the same setting.
  m_bShowArcDlg = m_bShowArcDlg ? 0 : 1;
  WriteInt("ShowArcDlg", m_bShowArcDlg);
}

void EditCommandManager::OnCurveDevPreset(UINT) {
  // The second argument is true here and false when OnDoEvManCmd opens the same dialog before a
  // task. The result is ignored because no task follows.
  CCurveDevDlg dlg(DialogParent(), true);
  dlg.DoModal();
}

void EditCommandManager::OnFillCopys(UINT) {
  CEditorView* view = View();
  CFillQuotaDlg dlg(DialogParent());
  dlg.m_nCount = view->m_nFillAfter;
  if (dlg.DoModal() != IDOK) return;
  view->m_nFillAfter = dlg.m_nCount;
  view->GetHost().Invalidate();
}

void EditCommandManager::OnFillStyle(UINT id) {
  CEditorView* view = View();
  // Must agree with OnUpdateFillStyle, which maps the same ids to styles 0 and 2 for the check
  // marks. Style 1 cannot be chosen here.
  view->m_nFillStyle = id == 33061 ? 0 : 2;
  view->GetHost().Invalidate();
}
