// The fit editor's view: a second view of the marker document that shows the working
// copies of the patterns taken from the marker side by side, with labels, in a project
// of its own. Its tool gets the mouse and keys, its task manager keeps the fit tasks'
// history, and it closes with Done (the marker takes the edited shapes) or Cancel.
#pragma once

#include <vector>

#include "geometry/tfm2d.h"
#include "model/fiteditrecord.h"
#include "model/patternlist.h"
#include "model/viewbase.h"

class CKestromDocBase;
class CKRStatusBar;
class CNotchRulerDlg;
class entity;
class CTask;
class ENotch;

class FitView : public CProjectView {
  DECLARE_DYNCREATE(FitView)
  DECLARE_MESSAGE_MAP()
 public:
  FitView();
  ~FitView() override;

  CKestromDocBase* GetDocument() const;
  PatternList& Patterns();

  // CView.
  void OnInitialUpdate() override;
  void OnActivateView(BOOL activate, CView* activated, CView* deactivated) override;
  void OnDraw(CDC* dc) override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonDblClk(UINT flags, CPoint point) override;
  void OnRButtonUp(UINT flags, CPoint point) override;
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  void OnKeyUp(UINT key, UINT repeat, UINT flags) override;
  BOOL OnSetCursor(CPoint point) override;
  BOOL OnMouseWheel(UINT flags, short delta, CPoint screenPoint) override;
  void OnDestroy() override;
  // One page: the document's name over a rule, and the patterns below it, centred and
  // as large as fits, never below the view's zoom. The print dialog offers
  // "Selection", which prints only the selected patterns.
  BOOL OnPreparePrinting(CPrintInfo* info) override;
  void OnPrint(CDC* dc, CPrintInfo* info) override;
  // The patterns a print of the range in info shows, in the view's order.
  void CollectPrinted(const CPrintInfo& info, PatternList& out);

  // CProjectView.
  void UpdateCurrentLocation(point2d inches) override;
  void PreEvents(CPoint* point) override;
  void PostEvents() override;
  void OnZoomAll() override;
  void ZoomClick(int in, CPoint point) override;
  void OnRButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  // Opens the pattern editor on the current working copy (or on a new pattern).
  void OnEditPat() override;

  // A task of one step at the point (no start delay: it is a command, not a drag).
  void RunOneStep(CTask* task, CPoint at);

  // Done and Cancel; also reached by the frame's close box (Cancel).
  void OnDone();
  void OnCancel();
  void Redraw();
  // Every pattern's seam display follows the show-seams flag.
  void ApplyShowSeams();
  // The sum of the lengths of the selected elements of the selected patterns.
  void RecomputeSelectedLength();
  // Refreshes the open notch rulers (after a change of their elements or the zoom).
  void RefreshRulers();
  // Rulers that showed an element replaced by a task show its replacement.
  void ReplaceRulerElement(entity* from, entity* to);

  bool m_bShowSeams = true;
  bool m_bAccepted = false;
  int m_nConfirmCancel = 1;
  CRect m_ClientRect;
  PatternList m_SavedView;  // made by Save as a Pattern, owned until handed over
  FitEditRecordArray* m_pEditRecords = nullptr;
  std::vector<CNotchRulerDlg*> m_Rulers;  // open rulers; each deletes itself
  CNotchRulerDlg* m_pActiveRuler = nullptr;
  double m_dSelectedLength = 0.0;
  entity* m_pCurEntity = nullptr;
  ENotch* m_pCurNotch = nullptr;
  double m_dNotchPosition = 0.0;
  bool m_bRulerChain = true;
  // Where the text tool opened its pop-up menu (device units).
  CPoint m_MenuPoint;

 protected:
  void OnEditUndo();
  void OnEditRedo();
  void OnUpdateEditUndo(CCmdUI* ui);
  void OnUpdateEditRedo(CCmdUI* ui);
  void OnShowSeams();
  void OnUpdateShowSeams(CCmdUI* ui);
  void OnConfirmCancel();
  void OnUpdateConfirmCancel(CCmdUI* ui);
  void OnUpdateAlwaysEnabled(CCmdUI* ui);
  // The status bar's pattern pane: the current pattern, and the selected seams' length.
  void OnUpdatePanePattern(CCmdUI* ui);
  void OnUpdatePaneLength(CCmdUI* ui);
  void OnSaveAsPattern();
  LRESULT OnEditorClosed(WPARAM wParam, LPARAM lParam);
  void OnNewLabel();
  void OnEditLabel();
  void OnDeleteLabel();
  void OnAddText();
  void OnDeleteText();
  void OnEditText();

 private:
  void HandContextToManagers();
  // A label or text task in one step at the text tool's menu point.
  void RunAtMenuPoint(CTask* task);
  void StepHistory(bool redo);
  void Rescale();
  // Dialog 1011 and the new pattern made of every pattern of the view; false on Cancel.
  bool SaveViewAsPattern();
  void CloseFrame();
  CKRStatusBar* StatusBar() const;

  CProject* m_pOwnProject;
  unsigned m_nState = 0;
  bool m_bActive = false;
  bool m_bClosing = false;
};
