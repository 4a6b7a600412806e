// The pattern editor's view: one pattern piece drawn at its zoom with its seams,
// notches, guides and originals layer, changed by tasks that the current tool starts.
// Every task runs between PreEvents and PostEvents, which keep the statistics, the
// status panes and the attribute bar of the selected element in step. The view's own
// commands (undo and redo, selection, perimeter, plot types, zoom, the editor
// clipboard, the recovery file, Done and Cancel) are here; the tools' and tasks'
// commands are the editor command manager's.
#pragma once

#include <cstdint>

#include "editor/edittaskfactory.h"
#include "editor/edittaskmanager.h"
#include "entities/entitylist.h"
#include "geometry/point2d.h"
#include "model/viewbase.h"
#include "platform/cstring.h"

class CEditorFrame;
class CKestromDocBase;
class CKRStatusBar;
class CObject;
class CPosEDlg;
class CPoly;
class CPtrArray;
class entity;

class CEditorView : public CPatternView {
  DECLARE_DYNCREATE(CEditorView)
  DECLARE_MESSAGE_MAP()
 public:
  // Zoom All leaves this share of the window around the pattern, and counts each
  // side of the pattern's box as at least this many inches.
  static constexpr double kZoomAllFill = 0.94;
  static constexpr double kMinBoxSide = 2.0;
  // The marquee's pattern steps on this often, on a timer of its own.
  static constexpr UINT kMarqueeStepMs = 60;
  static constexpr UINT_PTR kMarqueeTimerId = 0x5E1;
  // The largest device extent a zoom may reach.
  static constexpr double kMaxExtent = 32767.0;

  CEditorView();
  ~CEditorView() override;

  CKestromDocBase* GetDocument() const;
  EditTaskManager& Tasks() const { return static_cast<EditTaskManager&>(m_TaskManager); }
  CEditorFrame* GetFrame() const;

  // CView.
  void OnInitialUpdate() override;
  void OnActivateView(BOOL activate, CView* activated, CView* deactivated) override;
  void OnUpdate(CView* sender, std::intptr_t hint, CObject* hintObject) override;
  void OnDraw(CDC* dc) override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonDblClk(UINT flags, CPoint point) override;
  void OnMButtonUp(UINT flags, CPoint point) override;
  void OnRButtonUp(UINT flags, CPoint point) override;
  void OnRButtonDblClk(UINT flags, CPoint point) override;
  BOOL OnMouseWheel(UINT flags, short delta, CPoint screenPoint) override;
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  void OnKeyUp(UINT key, UINT repeat, UINT flags) override;
  BOOL OnSetCursor(CPoint point) override;
  void OnSetFocus(CWnd* old) override;
  void OnKillFocus(CWnd* next) override;
  void OnDestroy() override;
  BOOL OnPreparePrinting(CPrintInfo* info) override;
  void OnPrint(CDC* dc, CPrintInfo* info) override;
  // The view's own commands, then the editor command managers, then the document's.
  BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;

  // CPatternView.
  void OnCancel() override;
  void SelRectDraw(CPoint point) override;
  void PreEvents(CPoint* point) override;
  void PostEvents() override;
  void OnZoomAll() override;
  void CompileStats() override;
  int GetGeosimEnt(CPoint& point) override;
  void SelRectStart(UINT mode) override;
  void ZoomClick(int in, CPoint point) override;
  void Zoom(CPoint point) override;
  void SelCircleDraw(CPoint point) override;
  void GiveFeedback(UINT flags, point2d point) override;
  void GiveFeedback(UINT flags, CPoint point) override;
  void SelCircleStart() override;
  void SelRectUpdate(CPoint point, UINT flags) override;
  void OnRButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnEditAttrib() override;
  void SetFocusToStatToolBar() override;
  CWnd* GetPt2dCtrl() override;
  bool MakeNewPattern(CPtrArray* elements, point2d& offset) override;

  // Accepting: the Done command.
  void OnOk();
  // Centres the elements on the pattern's origin (with offset added) and measures the
  // pattern's box.
  void Balance(const point2d& offset);
  // The attribute bar of the element (null: the current one), or none for it.
  void ShowDlg(entity* e);
  void DeleteAttrBar();
  CPosEDlg* GetAttrBar() const { return m_pAttrBar; }
  // The editor clipboard: writes the object (an element list) under the editor's
  // format; reads the format into the object. A damaged block is refused with a
  // message and the object stays empty: false.
  void SerializeToClipboard(CObject& object);
  bool SerializeFromClipboard(CObject& object);
  bool ClipboardHasScrap() const;
  // Writes the recovery file (nothing for an empty pattern).
  void OnEditorSave();
  void EditPatternName();
  void GetPerimPoly(CPoly& out);
  entity* NewPntFrom(entity* e);
  entity* NewTxtFrom(entity* e);
  void FinishEvent() { PostEvents(); }
  // The frame's opening mode (0 a new pattern, 2 an existing one).
  int OpenMode() const;
  // What a task made by id gets of this view, with the mode word.
  EditTaskArgs TaskArgs(UINT mode);

  // What the tools and the command manager read and set.
  int m_nLastTaskID = 0;
  bool m_bMouseDown = false;
  bool m_bPendingClick = false;
  bool m_bTypedPointPending = false;
  point2d m_TypedPoint;
  CEntityList m_Originals;
  int m_bShowOriginals = 1;
  int m_bConfirmCancel = 1;
  BYTE m_bAccepted = 0;
  BYTE m_bClipboardUsed = 0;
  UINT m_nClipFormat = 0;
  CString m_strPatternName;
  int m_bShowEntDlg = 0;
  int m_bShowRevisionDlg = 0;
  BYTE m_bDashedPerimeter = 1;
  int m_bShowArcFilletDlg = 1;
  double m_dArcFilletRadius = 1.0;
  point2d m_BoxMin{-10, -10};
  point2d m_BoxMax{10, 10};
  double m_dBoxHeight = 20;
  double m_dBoxWidth = 20;
  double m_dSelectedLength = 0;
  int m_bMeeting = 0;
  int m_nLastActivation = -1;
  int m_nMarqueePhase = 0;
  DWORD m_dwMarqueeTick = 0;
  bool m_bMarqueeOn = false;
  UINT m_nSelRectMode = 0;
  bool m_bDigitizing = false;
  int m_nFillAfter = 0;
  int m_nFillStyle = 0;
  entity* m_pCurEnt = nullptr;  // the pattern's current element at the last statistics

 protected:
  // Commands.
  void OnEditUndo();
  void OnEditRedo();
  void StepHistory(bool redo);
  void OnUpdateEditUndo(CCmdUI* ui);
  void OnUpdateEditRedo(CCmdUI* ui);
  void OnDone() { OnOk(); }
  void OnZoomIn();
  void OnZoomOut();
  void OnEditCopy();
  void OnEditCut();
  void OnEditPaste();
  void OnUpdateEditPaste(CCmdUI* ui);
  void OnClearOriginals();
  void OnUpdateClearOriginals(CCmdUI* ui);
  void OnShowOriginals();
  void OnUpdateShowOriginals(CCmdUI* ui);
  void OnClearGuides();
  void OnUpdateClearGuides(CCmdUI* ui);
  void OnSelectAll();
  void OnUpdateSelectAll(CCmdUI* ui);
  void OnSelectByCriteria();
  void OnUpdateSelectByCriteria(CCmdUI* ui);
  void OnSelectInsidePerim();
  void OnConfirmCancel();
  void OnUpdateConfirmCancel(CCmdUI* ui);
  void OnPropertiesDialog();
  void OnUpdatePropertiesDialog(CCmdUI* ui);
  void OnRevisionHistory();
  void OnUpdateRevisionHistory(CCmdUI* ui);
  void OnDashedPerimeter();
  void OnUpdateDashedPerimeter(CCmdUI* ui);
  void OnUseBox();
  void OnUpdateUseBox(CCmdUI* ui);
  void OnUseElements();
  void OnUpdateUseElements(CCmdUI* ui);
  void OnNoReferenceTypes();
  void OnUpdateNoReferenceTypes(CCmdUI* ui);
  void OnStartOfPerimeter();
  void OnUpdateOneSelected(CCmdUI* ui);
  void OnUpdateEditCut(CCmdUI* ui);
  void OnAlign(UINT id);
  void OnUpdateAlign(CCmdUI* ui);
  void OnPlotType(UINT id);
  void OnUpdatePlotType(CCmdUI* ui);
  void OnUpdateSmoothing(CCmdUI* ui);
  void OnUpdateSelected(CCmdUI* ui);
  void OnUpdateAlwaysEnabled(CCmdUI* ui);
  void OnUpdateDisabled(CCmdUI* ui);
  void OnTolerances();
  void OnSnapTo();
  void OnEditorSaveCmd() { OnEditorSave(); }
  void OnViewBar(UINT id);
  void OnUpdateViewBar(CCmdUI* ui);
  void OnUpdatePaneSelected(CCmdUI* ui);
  void OnUpdatePaneLength(CCmdUI* ui);
  void OnUpdatePaneHeight(CCmdUI* ui);
  void OnUpdatePaneWidth(CCmdUI* ui);
  void OnFilePrint();
  LRESULT OnChangeColor(WPARAM wParam, LPARAM lParam);
  LRESULT OnTimerMessage(WPARAM id, LPARAM lParam);

 private:
  void DrawOriginCross();
  void DrawPerimeterStart();
  // The marquee from the last click point to the point, exclusive-or.
  void DrawMarquee(CPoint to);
  void StopMarquee();
  // After a zoom: the guides' extent and the symmetry line fitted to the window.
  void FitGuidesAndSymmetry();
  void MeasureBox();
  CRect Client() const;
  CKRStatusBar* StatusBar() const;
  void HandContextToManagers();
  void ClearManagersContext();
  // Closes the frame, reporting accepted or not; "IsInEditor" goes to 0.
  void CloseEditor(bool accepted);
  void Repaint();

  CPosEDlg* m_pAttrBar = nullptr;  // owned
  bool m_bFirstActivation = true;
  bool m_bClosing = false;
};
