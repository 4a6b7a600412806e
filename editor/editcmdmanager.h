// The pattern editor's command manager: what the editor's menus, bars, keys and
// private commands do while an editor view is active. Palette commands make a tool
// current; most others run one undoable task; presets show a dialog and keep the
// answer under "User".
//
// Commands are table rows (id, handler, update rule); the tasks they run come from
// EditTaskFactory by id, so a task that joins the editor is one row and one case.
#pragma once

#include <functional>
#include <vector>

#include "editor/edittaskfactory.h"
#include "geometry/point2d.h"
#include "model/cmdmanager.h"
#include "platform/types.h"

class CCmdUI;
class CEditorView;
class CTool;
class EditTask;
class entity;
class ScaleDlg;
class TEAddDeletePoint;
class entity;
class EPoly;
class EditTaskManager;
struct Pt2dEntry;
struct MSG;

class EditCommandManager : public CECommandManager {
  DECLARE_DYNCREATE(EditCommandManager)
 public:
  // One command: what runs it and what enables it.
  struct Command {
    UINT id;
    void (EditCommandManager::*run)(UINT id);
    void (EditCommandManager::*update)(CCmdUI* ui);
  };
  // Every command of the manager besides the palette and the private ones.
  static const std::vector<Command>& Commands();
  static const Command* FindCommand(UINT id);

  // The palette: the tool of an id, null for an id without a tool in this build (the
  // select tool stands in).
  static CTool* MakeTool(UINT id);
  // The first prompt of a palette tool.
  static const char* ToolPrompt(UINT id);

  EditCommandManager();

  // The presets from "User".
  void GetUserSettings();

  BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;
  bool OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  bool OnKeyUp(UINT key, UINT repeat, UINT flags) override;

  void OnPalette(UINT id);
  void OnUpdatePalette(CCmdUI* ui);
  // A point typed into the point entry; Escape comes as type 27.
  void OnEnterFP(const Pt2dEntry& entry);
  // The Delete key stays the point entry's while it has the focus.
  bool PreTranslateMessage(MSG* msg);
  void OnSetCreatePrompt(const char* text);
  void OnSetCreateMode(UINT mode);
  // The preset dialog of a right-clicked button; 1 when a tool preset was accepted.
  int OnPalettePrefs(UINT id);

  // The presets.
  int m_bShowDupDlg = 1;
  int m_bShowPtAtDistDlg = 1;
  float m_fPtAtPercent = 0;
  double m_dPtAtDist = 0;
  double m_dIncRotate = 1.5707963;
  int m_bMultiplePts = 1;
  int m_bFromStart = 1;
  int m_bFromEnd = 0;
  int m_bShowArcDlg = 1;
  int m_bShowMoveDlg = 1;
  int m_bShowNewNotchDlg = 1;
  point2d m_IncMove{1.0, 1.0};
  int m_bShowRotateDlg = 1;
  int m_bShowThinningDlg = 1;
  int m_nScaleOption = 0;
  int m_nArcType = 0;
  double m_SeamWidths[2] = {0.5, 1.0};

  // Set by an arrow key, cleared by the next key that comes while no task runs.
  static bool s_bArrowMove;

  // Notch, corner and distance commands (editcmdnotches.cpp).
  // The limits of one notch kind: angles in degrees, lengths in inches.
  struct NotchLimits {
    double minAngle, maxAngle, minLength, maxLength;
  };
  void OnBreakNotches(UINT id);
  void OnBreakNotchesCorners(UINT id);
  void OnBreakCorners(UINT id);
  // The breaks made at slit or V notches of the selected polylines.
  int OnBreakSlitNotches(double& minAng, double& maxAng, double& minLen, double& maxLen);
  int OnBreakVNotches(double& minAng, double& maxAng, double& minLen, double& maxLen);
  // Breaks the pattern's current element at its hit code: 1 when it broke. With 0 the
  // curve-deviation question comes first (when polylines are selected).
  BYTE BreakPolyOrBez(BYTE skipQuestion);
  void OnAddPtAtDist(UINT id);
  // 1 when it ran; 0 without a current element or when the dialog was cancelled.
  int AddPtAtDist(UINT id);

 protected:
  // The context of the active editor view.
  CEditorView* View() const;
  EditTaskManager* Tasks() const;
  EditTaskArgs Args(UINT mode) const;
  // The task of id run in one step between the view's event steps; false when this
  // build has no task for it or the view is busy.
  bool RunTask(UINT id, const EditTaskArgs& args);
  bool HasTask(UINT id) const { return EditTaskFactory::Current().Has(id); }
  int Selected() const;

  // Commands (editcmdcommands.cpp).
  void OnDoEvManCmd(UINT id);
  void OnJoinPolys(UINT id);
  void OnDuplicate(UINT id);
  // The scale dialog on OK runs the command with its factors.
  bool RunScale(UINT id, ScaleDlg& dlg);
  void OnScale(UINT id);
  void OnScaleSel(UINT id);
  void OnOffset(UINT id);
  void OnSeam(UINT id);
  void OnConnectSeams(UINT id);
  void OnMoveInc(UINT id);
  void OnRotate(UINT id);
  void OnRotateInc(UINT id);
  void OnArcFillet(UINT id);
  // A task (made by make, given the exact place) run on each selected element that where
  // places, current in turn and pressed at that place's pixel.
  void StepEachSelected(const std::function<bool(entity*, point2d&)>& where, const std::function<EditTask*(const point2d&)>& make);
  // The task of id run on each selected element, pressed at its middle.
  void RunOnEachSelected(UINT id);
  void OnArcFit(UINT id);
  void OnArcFitOffset(UINT id);
  void OnOptPts(UINT id);
  void OnSymmetry(UINT id);
  void OnStepTask(UINT id);
  void OnViewTask(UINT id);
  void OnClear(UINT id);
  void OnGrid(UINT id);
  void OnSetOrigin(UINT id);
  void OnEditNotches(UINT id);
  void OnAddCenterPt(UINT id);
  void OnMakeNewPattern(UINT id);
  void OnBreakInterSection(UINT id);
  void OnDisplayPatternProperties(UINT id);
  void OnNotchLocation(UINT id);
  void OnShowArcOffsetDlg(UINT id);
  void OnCurveDevPreset(UINT id);
  void OnFillCopys(UINT id);
  void OnFillStyle(UINT id);
  void OnPresetCommand(UINT id);
  void OnNothing(UINT /*id*/) {}

  // Update rules.
  void OnUpdateAlways(CCmdUI* ui);
  void OnUpdateSelected(CCmdUI* ui);
  void OnUpdateSelectedTask(CCmdUI* ui);
  void OnUpdateJoin(CCmdUI* ui);
  void OnUpdateGeometricTask(CCmdUI* ui);
  void OnUpdateSeamPreset(CCmdUI* ui);
  void OnUpdateConnectSeams(CCmdUI* ui);
  void OnUpdatePolylinesTask(CCmdUI* ui);
  void OnUpdateToLines(CCmdUI* ui);
  void OnUpdateToPolyline(CCmdUI* ui);
  void OnUpdateToArc(CCmdUI* ui);
  void OnUpdateToArcOffset(CCmdUI* ui);
  void OnUpdateClosed(CCmdUI* ui);
  void OnUpdateMoveInc(CCmdUI* ui);
  void OnUpdateRotate(CCmdUI* ui);
  void OnUpdateFillet(CCmdUI* ui);
  void OnUpdateSymmetry(CCmdUI* ui);
  void OnUpdateMirrorSym(CCmdUI* ui);
  void OnUpdateTaskAlways(CCmdUI* ui);
  void OnUpdateSeamsToElement(CCmdUI* ui);
  void OnUpdateCenterPt(CCmdUI* ui);
  void OnUpdateDrillHoles(CCmdUI* ui);
  void OnUpdateCirclesToPoints(CCmdUI* ui);
  void OnUpdateFontToElements(CCmdUI* ui);
  void OnUpdateHasCurrent(CCmdUI* ui);
  void OnUpdateHasPattern(CCmdUI* ui);
  void OnUpdateNotchLocation(CCmdUI* ui);
  void OnUpdateArcOffsetDlg(CCmdUI* ui);
  void OnUpdateFillCopys(CCmdUI* ui);
  void OnUpdateFillStyle(CCmdUI* ui);
  void OnUpdateStatText(CCmdUI* ui);
  void OnUpdateTaskNeedsSelection(CCmdUI* ui, bool condition);

  // Presets (editcmdpresets.cpp).
  void OnOffsetPreset();
  void OnDupPreset();
  void OnSeamPresets();
  void OnRotPreset();
  bool OnOptPtsPreset();
  // The incremental move dialog (as the preset when preset); false when cancelled.
  bool AskIncMove(bool preset);
  // The incremental rotate dialog, the same way.
  bool AskIncRotate(bool preset);
  // The offset of the arcs that replace elements, the same way.
  bool AskArcOffset(bool preset);
  void OnMovePreset();
  void OnArcFilletPreset();
  void OnEditNotchStyles();
  void OnAddPtAtDistPreset();
  CWnd* DialogParent() const;

  // Notch, corner and distance commands (editcmdnotches.cpp).
  POSITION FirstSelectedPolyline() const;
  // Each selected polyline's step, from the head of the list: the sum of what the steps
  // answer. A step may move the walk on by setting next.
  int WalkSelectedPolylines(const std::function<int(POSITION, EPoly&, POSITION&)>& step);
  // The element at pos broken at the vertex as the current element; true when it broke.
  bool BreakAt(POSITION pos, int vertex);
  // The notch dialog and the walks: the count, -1 when cancelled.
  int BreakNotches(bool report);
  bool AskPtAtDist(entity* e);
  TEAddDeletePoint* RegisterAddPoint();
  void OnAddPtAtDistButton(UINT id);
  void OnUpdateBreakCorners(CCmdUI* ui);
  void OnUpdateBreakNotches(CCmdUI* ui);
  void OnUpdateAddPtAtDist(CCmdUI* ui);
};
