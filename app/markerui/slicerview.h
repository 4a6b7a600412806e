// The slicer's view: a working copy of the pattern the marker opened it on, with the
// vertical slice lines over it. The left button drags a line (Shift frees it to remove
// and insert lines, Control snaps it to the pattern's points), the right button turns
// the pattern in the view's own history; "Slice!" hands the strips to the document in
// place of the pattern and closes the window, "Cancel!" closes it and hands nothing.
// Closing tells the marker's views whether the slice was accepted.
#pragma once

#include "app/marker/slicelineset.h"
#include "editor/edittaskmanager.h"
#include "model/patternlist.h"
#include "model/viewbase.h"

class CKestromDocBase;
class CKRStatusBar;

class SlicerView : public CPatternView {
  DECLARE_DYNCREATE(SlicerView)
  DECLARE_MESSAGE_MAP()
 public:
  // Commands of menu 543.
  static constexpr UINT ID_SLICER_SETUP = 32959;
  static constexpr UINT ID_SPACING_LEFT = 32960;
  static constexpr UINT ID_DEFAULT_SPACING = 32961;
  static constexpr UINT ID_SPACING_RIGHT = 32962;
  static constexpr UINT ID_LOCK_LINE = 32963;
  static constexpr UINT ID_UNLOCK_LINE = 32964;
  static constexpr UINT ID_SLICE = 32978;
  static constexpr UINT ID_CANCEL_SLICE = 33632;
  static constexpr UINT ID_INC_ROTATE = 32897;
  // The interaction of a line drag.
  static constexpr int MODE_DRAG = 32800;
  // The status panes of the slicer.
  static constexpr UINT ID_PANE_PATTERN = 708, ID_PANE_SIZE = 709, ID_PANE_LEFT_LABEL = 701,
                        ID_PANE_LEFT = 702, ID_PANE_RIGHT_LABEL = 703, ID_PANE_RIGHT = 704;

  SlicerView();
  ~SlicerView() override;

  CKestromDocBase* GetDocument() const;
  EditTaskManager& Tasks() const { return static_cast<EditTaskManager&>(m_TaskManager); }

  void OnInitialUpdate() override;
  void OnUpdate(CView* sender, std::intptr_t hint, CObject* hintObject) override;
  void OnActivateView(BOOL activate, CView* activated, CView* deactivated) override;
  void OnDraw(CDC* dc) override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnRButtonDown(UINT flags, CPoint point) override;
  void OnRButtonUp(UINT flags, CPoint point) override;
  BOOL OnSetCursor(CPoint point) override;
  void OnDestroy() override;
  // Cancel!: nothing handed over.
  void OnCancel() override;

  // The working pattern fitted into the window below a 16-unit band.
  void Fit();
  // "Slice!".
  void OnSlice();

  EPattern* GetWorkingPattern() const { return m_pWork; }
  CSliceLineSet& Lines() { return m_Lines; }
  int GetInteraction() const { return m_nMode; }
  bool IsAccepted() const { return m_bAccepted != 0; }
  double GetMinLabelHeight() const { return m_dMinLabelHeight; }

 protected:
  void OnSetup();
  void OnLock();
  void OnUnlock();
  void OnDefaultSpacing();
  void OnSpacingLeft();
  void OnSpacingRight();
  void OnIncRotate();
  void OnEditUndo();
  void OnUpdateAlways(CCmdUI* ui);
  void OnUpdateInterior(CCmdUI* ui);
  void OnUpdateLock(CCmdUI* ui);
  void OnUpdateUnlock(CCmdUI* ui);
  void OnUpdateEditUndo(CCmdUI* ui);
  void OnUpdateNever(CCmdUI* ui);
  void OnUpdatePaneSize(CCmdUI* ui);
  void OnUpdatePaneLeft(CCmdUI* ui);
  void OnUpdatePaneRight(CCmdUI* ui);
  LRESULT OnChangeColor(WPARAM wParam, LPARAM lParam);

 private:
  CRect Client() const;
  void Repaint();
  // The interaction: the drawing context on the window, the press point kept.
  void StartInteraction(const CPoint* press);
  // Ends a running task; with redraw or after a task, the pattern centred (and an angle
  // baked into its elements) and the picture redrawn.
  void FinishInteraction(bool redraw);
  // The pattern's angle into its elements, then centred, spaced by default and fitted.
  void BakeAngle();
  void CloseFrame();
  CString LineGap(int from, int to) const;

  EPattern* m_pWork = nullptr;  // owned until "Slice!" hands it on
  PatternList m_RotateList;     // the working pattern alone, for the rotation task
  PatternList m_Pieces;
  CSliceLineSet m_Lines;
  int m_nMode = 0;
  bool m_bInteracting = false;
  CPoint m_CapturePt;
  CRect m_ClientRect;
  int m_bAccepted = 0;
  bool m_bClosing = false;
  double m_dMinLabelHeight = 0.2;
  point2d m_Moved{0.0, 0.0};  // how far the centrings moved the working copy's elements
};
