// The table view: the lower pane of a table window, showing the current table of the
// current material with its copies, bump lines and end line. Copies are selected,
// dragged, nestled, turned and dropped here; every change is a task of the view's
// manager, followed by the refresh (statistics, material bar, redraw, modified flag).
//
// Coordinates: the transform maps table inches to logical units (x along the table,
// y down the screen); the drawing context's origin carries the fit's shift and the
// scroll position, so a mouse point less the origin is the logical point the tasks
// and the table's hit tests take.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "app/marker/dragobjects.h"
#include "geometry/point2d.h"
#include "geometry/tfm2d.h"
#include "model/viewbase.h"
#include "platform/carray.h"
#include "platform/cstring.h"
#include "platform/types.h"

class CKestromDoc;
class CMainFrame;
class CMenu;
class CDropPatternTask;
class CPointArray;
class CopySprites;
class CRulerBar;
class CTable;
class CViewWnd;
class Copy;
class Material;

// Holds the view's transform so it exists before the view base that draws through it
// and outlives it.
struct MaterialViewTransform {
  tfm2d m_Tfm;
};

class MaterialView : private MaterialViewTransform, public CProjectView {
  DECLARE_DYNCREATE(MaterialView)
  DECLARE_MESSAGE_MAP()
 public:
  enum MouseState { MOUSE_IDLE = 0, MOUSE_MOVE = 1, MOUSE_BAND = 2, MOUSE_ROTATE = 3, MOUSE_DIRECTED = 4 };
  // What a drop would do.
  using DROPEFFECT = DWORD;
  static constexpr DROPEFFECT DROPEFFECT_NONE = 0;
  static constexpr DROPEFFECT DROPEFFECT_MOVE = 2;

  static constexpr UINT IDR_COPY_POPUP = 243;
  // The shown mode while a bump line is dragged.
  static constexpr UINT SHOWN_BUMP_LINE = 5;
  // The rubber band crawls one pixel per step.
  static constexpr UINT kBandTimerId = 1;
  static constexpr UINT kBandStepMs = 60;
  static constexpr int kBandPhases = 8;
  // Start delays of the drags (ms): nothing moves before they have passed.
  static constexpr DWORD kMoveDelayMs = 200;
  static constexpr DWORD kDirectedDelayMs = 100;
  // At this size on the screen (pixels) or less a copy is drawn as its box.
  static constexpr long kBoxCopyPixels = 4;
  // The Material and Table menus show six entries, then "More...".
  static constexpr int kMenuEntries = 6;
  static constexpr UINT ID_MATERIAL_FIRST = 33301, ID_MATERIAL_LAST = 33310, ID_MORE_MATERIALS = 33300;
  static constexpr UINT ID_TABLE_FIRST = 33201, ID_TABLE_LAST = 33240, ID_MORE_TABLES = 33199;
  // The view's own commands and panes.
  static constexpr UINT ID_SELECT_ALL = 32822;
  static constexpr UINT ID_GROUP = 32805, ID_UNGROUP = 32806;
  static constexpr UINT ID_INSERT_BUMP_LINE = 33177;
  static constexpr UINT ID_SHOW_OVERLAP = 32826, ID_SHOW_OUT_OF_BOUNDS = 32827;
  static constexpr UINT ID_MOVE_PAD_FIRST = 1306, ID_MOVE_PAD_LAST = 1314;
  static constexpr UINT ID_SCALE_SELECTION = 32791, ID_MEASURE = 32881, ID_STARS = 193;
  static constexpr UINT ID_PANE_ROTATION = 1267;

  MaterialView();
  ~MaterialView() override;

  // What the ruler reads: the transform (its first element the zoom in pixels per
  // inch) and the horizontal scroll position in pixels.
  const tfm2d& GetTransform() const { return m_Tfm; }
  int GetScrollPosX() const;
  CViewWnd* GetWindow() const;

  CKestromDoc* GetKestromDoc() const;
  Material* GetCurMaterial() const;
  CTable* GetCurTable() const;

  // Keys; the move pad calls OnKeyDown with the arrow keys.
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  void OnKeyUp(UINT key, UINT repeat, UINT flags) override;

  // The class library's overrides.
  void OnInitialUpdate() override;
  void OnUpdate(CView* sender, std::intptr_t hint, CObject* hintObject) override;
  void OnActivateView(BOOL activate, CView* activated, CView* deactivated) override;
  void OnDraw(CDC* dc) override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnLButtonDblClk(UINT flags, CPoint point) override;
  void OnRButtonDown(UINT flags, CPoint point) override;
  void OnRButtonUp(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  BOOL OnMouseWheel(UINT flags, short delta, CPoint screenPoint) override;
  void OnDestroy() override;
  void UpdateCurrentLocation(point2d inches) override;
  BOOL OnPreparePrinting(CPrintInfo* info) override;
  void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
  void OnPrint(CDC* dc, CPrintInfo* info) override;
  void OnEndPrinting(CDC* dc, CPrintInfo* info) override;

  // Drag and drop of patterns from the pattern strip: only blocks of this document
  // are taken ("TVC KR PatCopy Objects"); points are client points of this window.
  // What a drop of the data would do: a move for a block of this document, else none.
  DROPEFFECT DropEffectOf(const PayloadData& data) const;
  // Over the table the drop task shows the patterns' outlines where they would land;
  // the drop places them there.
  DROPEFFECT OnDragEnter(const PayloadData& data, DWORD keyState, CPoint point);
  DROPEFFECT OnDragOver(const PayloadData& data, DWORD keyState, CPoint point);
  void OnDragLeave();
  BOOL OnDrop(const PayloadData& data, DROPEFFECT effect, CPoint point);

  // Copy (the selected copies to the clipboard) and Edit Pattern, also for the tools.
  void OnEditCopy() override;
  void OnEditPat() override;

  // The ink-jet spool of Plot > Special > Dernwick Plotter: the current table's copies as
  // device edges appended to edges (which owns them), then the spool file of the edges,
  // which deletes them; false when the file could not be written.
  void BuildSpoolLines(CPtrArray& edges);
  bool WriteSpoolFile(CPtrArray& edges, int lineBytes, int lastLine);

  // Fits the material's width into the window and sets the scroll extent.
  void Fit();
  // After a task, a selection or a drop: statistics, the material bar, the redraw;
  // changed marks the document modified (a selection alone changes nothing saved).
  void Refresh(bool changed);

  // The view's state, as the commands and the move pad see it.
  UINT GetCurrentMode() const { return m_nCurrentMode; }
  UINT GetShownMode() const { return m_nShownMode; }
  int GetMouseState() const { return m_nMouseState; }
  // The copy last hit by a press, while it is on the table.
  Copy* GetCurrentCopy() const;
  bool GetSnapHorzStripe() const { return m_bSnapHorz; }
  bool GetSnapVertStripe() const { return m_bSnapVert; }
  double GetIncrementAngle() const { return m_dIncAngle; }
  CPoint GetViewOrigin() const { return m_Origin; }
  // Inches of the table at a client point of the window, and back.
  point2d ClientToTable(CPoint client) const;
  CPoint TableToClient(const point2d& p) const;

  // The duplicate offset, one for every view of the program ("User"/"duplicate offset").
  static point2d s_DupOffset;

  // Printing only the selected copies (the print dialog's Selection choice).
  bool m_bPrintSelection = false;

 protected:
  // Messages.
  LRESULT OnChangeColor(WPARAM wParam, LPARAM lParam);
  LRESULT OnSelectMaterial(WPARAM wParam, LPARAM lParam);
  LRESULT OnSelectTable(WPARAM wParam, LPARAM lParam);
  LRESULT OnEditorClosed(WPARAM wParam, LPARAM lParam);
  LRESULT OnGradeClosed(WPARAM wParam, LPARAM lParam);
  LRESULT OnSizeMessage(WPARAM wParam, LPARAM lParam);
  LRESULT OnTimerMessage(WPARAM wParam, LPARAM lParam);
  LRESULT OnScrolled(WPARAM wParam, LPARAM lParam);

  // Commands (tableviewcmds.cpp).
  void OnEditUndo();
  void OnEditRedo();
  void OnUpdateEditUndo(CCmdUI* ui);
  void OnUpdateEditRedo(CCmdUI* ui);
  void OnEditDelete();
  void OnEditCut();
  void OnEditPaste();
  void OnUpdateEditPaste(CCmdUI* ui);
  void OnDuplicate();
  void OnSelectAll();
  void OnGroup();
  void OnUngroup();
  void OnUpdateGroup(CCmdUI* ui);
  void OnUpdateEditPat(CCmdUI* ui);
  void OnMode(UINT id);
  void OnUpdateMode(CCmdUI* ui);
  void OnUpdateConstrain(CCmdUI* /*ui*/) {}
  void OnStripe(UINT id);
  void OnUpdateStripe(CCmdUI* ui);
  void OnRotateZero();
  void OnRotate(UINT id);
  void OnFlip(UINT id);
  void OnAlign(UINT id);
  void OnUpdateAlign(CCmdUI* ui);
  void OnFlipTable();
  void OnUpdateFlipTable(CCmdUI* ui);
  void OnInsertBumpLine();
  void OnUpdateInsertBumpLine(CCmdUI* ui);
  void OnShowOverlap();
  void OnShowOutOfBounds();
  void OnQuickNest();
  void OnUpdateQuickNest(CCmdUI* ui);
  void OnUpdateMaterialMenu(CCmdUI* ui);
  void OnUpdateTableMenu(CCmdUI* ui);
  void OnMaterialEntry(UINT id);
  void OnTableEntry(UINT id);
  void OnMoreMaterials();
  void OnMoreTables();
  void OnUpdateMoreMaterials(CCmdUI* ui);
  void OnUpdateMoreTables(CCmdUI* ui);
  void OnNothing() {}
  void OnUpdateNever(CCmdUI* ui);
  void OnUpdateAlways(CCmdUI* ui);
  void OnUpdateNeedsSelection(CCmdUI* ui);
  void OnUpdatePaneRotation(CCmdUI* ui);
  void OnUpdatePaneNestLength(CCmdUI* ui);
  void OnUpdatePaneEfficiency(CCmdUI* ui);

 private:
  // Press preparation: the drawing context prepared on the window (the mouse held),
  // the shown mode reset, the point made logical as the press and current point.
  void PrepareAt(CPoint client);
  // The drawing context's origin from the fit and the scroll position.
  void ApplyOrigin();
  // The table's copies in the context's clip, drawn last to first as the list shows them.
  void ShowCopiesIn(CTable& table, CDC& dc);
  // A copy too small to tell its elements apart: its box.
  void ShowCopyBox(const Copy& c, CDC& dc, const CRect& box);
  void PostSize();
  // The overlap marks of the current table as the table's own check finds them.
  void FollowOverlapMarks();
  // The ruler of the table window, when it has one.
  CRulerBar* Ruler() const;
  // Ends the pass of PrepareAt: the mouse and the cursor let go.
  void FinishPass();
  bool HasCapture() const;
  CMainFrame* Main() const;
  // The other views of the document are drawn again.
  void RedrawOtherPanes();
  // The strip of the same document, when there is one.
  CProjectView* PatternStrip() const;

  // The rubber band between the press and the current point, drawn with XOR.
  void ShowBand();
  void StepBand(bool advance);
  void StopBand();

  // Begins the drop task for the data at the point, or continues the running task.
  void FollowDrop(const PayloadData& data, DWORD keyState, CPoint point);
  // The drop task is withdrawn with its outlines.
  void StopFollowingDrop();
  // This pane becomes the active one of its splitter.
  void ActivatePane();

  // Ends a drag and refreshes; true when the task changed the table.
  bool EndDrag();
  // Runs a one-step task and refreshes; the task is kept when it changed something.
  void RunOnce(CTask* task);

  void ReadSettings();
  void WriteIncAngle();
  void WriteDupOffset();
  // The running count of the patterns of the table's copies back to their placed count.
  void RunningToPlaced();
  void ShowStripPatternCount();
  void Duplicate(CTable* table, Material* material);
  void PasteCopies();
  bool AskOverflow() const;

  // Statistics for the status panes, recomputed only when the table changed.
  struct Stats {
    const CTable* table = nullptr;
    int copies = -1;
    int applied = -1;
    unsigned changes = 0;
    double width = 0;
    point2d nestLength;
    double efficiency = 0;
    int efficiencyFlag = 1;
    const Copy* copy = nullptr;
    int onTable = 0;
  };
  const Stats& CurrentStats();
  void TableChanged() { ++m_nChanges; }

  UINT m_nCurrentMode;
  UINT m_nShownMode;
  bool m_bSnapHorz = false;
  bool m_bSnapVert = false;
  int m_nMouseState = MOUSE_IDLE;
  int m_nBandPhase = 0;
  int m_nBandShownPhase = 0;
  DWORD m_dwBandTick = 0;
  bool m_bBandShown = false;
  CPoint m_BandFrom, m_BandTo;
  bool m_bCtrlHeld = false;
  bool m_bKeyHeld = false;
  bool m_bOutside = false;
  double m_dIncAngle = 1.5707963;
  bool m_bShowRotateDlg = true;
  bool m_bShowDupDlg = true;
  UINT m_nCopiesFormat = 0;
  bool m_bActive = false;
  CPoint m_Origin;     // where the fit puts (0, 0) of the table, before scrolling
  CRect m_WindowRect;  // the window's screen rectangle at the last press
  CRect m_ClientRect;
  bool m_bRedrawPending = false;
  CDragCopies m_DragCopies;
  // The pictures the copies are drawn from at the current scale.
  std::unique_ptr<CopySprites> m_Sprites;
  // The drop task while patterns are dragged over the table; the manager owns it.
  CDropPatternTask* m_pDropping = nullptr;
  unsigned m_nChanges = 0;
  // How the copies lay when the overlap marks were last set from the table's check.
  std::uint64_t m_nMarksLie = 0;
  Stats m_Stats;
  // Printing: the transform and origin put back afterwards.
  tfm2d m_PrintSavedTfm;
  CPoint m_PrintSavedOrigin;
};
