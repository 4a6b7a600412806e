// The pattern strip: the upper pane of a table window, showing every pattern of the
// marker side by side. Patterns are selected, moved, grouped, renamed, copied and
// dragged down onto the table from here, and opened in the pattern editor or the
// slicer. The mouse tools (select, zoom, pan, measure) come from the core's project
// view; the pattern commands from the project command managers, which work on this
// view of the active document.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "app/marker/dragobjects.h"
#include "app/views/striplayout.h"
#include "model/viewbase.h"

class CKestromDoc;
class CMainFrame;
class CProject;
class EPattern;

class CKestromView : public CProjectView {
  DECLARE_DYNCREATE(CKestromView)
  DECLARE_MESSAGE_MAP()
 public:
  // The pressed-task start delay of the strip: a click without a drag moves nothing.
  static constexpr DWORD kStartDelay = 100;
  // The wheel moves the picture this far per notch.
  static constexpr int kWheelStep = 7;
  // How a drag of patterns is carried to the table view: the payload's bytes under
  // this type, besides the clipboard, where the block stays after the drag.
  static constexpr const char* kDragMimeType = "application/x-tvc-kr-patcopy-objects";
  // Starts the drag of a packed payload; the program's starts a drag and drop of the
  // desktop, tests put their own in.
  using DragStarter = std::function<void(CKestromView& view, const std::vector<std::uint8_t>& block)>;
  static DragStarter SetDragStarter(DragStarter starter);

  CKestromView();
  ~CKestromView() override;

  CKestromDoc* GetDocument() const;

  // The first selected pattern that is still the project's, or none.
  EPattern* CurrentPattern();
  // Set while building a drag left out patterns at their quota; the table view
  // reports it after the drop and clears it.
  bool m_bQuotaMet = false;

  // CView.
  void OnInitialUpdate() override;
  void OnUpdate(CView* sender, std::intptr_t hint, CObject* hintObject) override;
  void OnActivateView(BOOL activate, CView* activated, CView* deactivated) override;
  void OnDraw(CDC* dc) override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonDblClk(UINT flags, CPoint point) override;
  void OnRButtonUp(UINT flags, CPoint point) override;
  void OnMButtonUp(UINT flags, CPoint point) override;
  BOOL OnMouseWheel(UINT flags, short delta, CPoint screenPoint) override;
  // F3 is the strip's before the accelerators': quick nest once per press.
  BOOL PreTranslateMessage(MSG* msg) override;
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  void OnKeyUp(UINT key, UINT repeat, UINT flags) override;
  BOOL OnSetCursor(CPoint point) override;
  void OnDestroy() override;
  BOOL OnPreparePrinting(CPrintInfo* info) override;
  void OnPrint(CDC* dc, CPrintInfo* info) override;

  // CProjectView.
  void UpdateCurrentLocation(point2d inches) override;
  bool BeginDrag(UINT flags, CPoint point) override;
  void OnEditCopy() override;
  void PreEvents(CPoint* point) override;
  void PostEvents() override;
  void OnZoomAll() override;
  // Fits the strip to its patterns, centring them; markModified says whether that
  // move counts as a change of the document.
  void ZoomAll(bool markModified);
  // The project's pieces as the strip lays them out: their boxes and their lines.
  std::vector<StripPiece> StripPieces() const;
  void ZoomClick(int in, CPoint point) override;
  void SelRectStart() override;
  void SelRectDraw(CPoint point) override;
  void SelRectUpdate(CPoint previous, UINT flags) override;
  void SerializeFromClipboard(COleDataObject* data, PatternList* list, CString format) override;
  void OnRButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void SetDoMax(bool on) override;
  void PreEditPat(UINT code) override;
  void OnEditPat() override;

  // Whether the editor's or the slicer's window is built into the program.
  static bool EditorAvailable();
  static bool SlicerAvailable();

 protected:
  void OnEditUndo();
  void OnEditRedo();
  void OnUpdateEditUndo(CCmdUI* ui);
  void OnUpdateEditRedo(CCmdUI* ui);
  void OnUpdateEditCopy(CCmdUI* ui);
  void OnUpdateNeedsSelection(CCmdUI* ui);
  void OnUpdateEditPaste(CCmdUI* ui);
  void OnGroup();
  void OnUngroup();
  void OnUpdateGroup(CCmdUI* ui);
  void OnSelectAll();
  void OnEditPatternName();
  void OnUpdateEditPatternName(CCmdUI* ui);
  void OnUpdateEditor(CCmdUI* ui);
  void OnSlice();
  void OnUpdateSlice(CCmdUI* ui);
  void OnUpdateRevolver(CCmdUI* ui);

 public:
  // The revolver on the current pattern, one step in the shared history (the main
  // frame runs it while this view is active).
  void Revolve();

 protected:
  void OnBoxPattern();
  void OnBoxPatternBarcode();
  void OnUpdateHasDocument(CCmdUI* ui);
  void OnZoomIn();
  void OnZoomOut();
  void OnQuickNest();
  void OnUpdateQuickNest(CCmdUI* ui);
  void OnMaterial(UINT id);
  void OnTable(UINT id);
  void OnUpdateMaterialMenu(CCmdUI* ui);
  void OnUpdateTableMenu(CCmdUI* ui);
  void OnUpdateAlwaysEnabled(CCmdUI* ui);
  // The pickers behind "More Materials..." and "More Tables...".
  void OnMoreMaterials();
  void OnMoreTables();
  void OnUpdateNever(CCmdUI* ui);
  void OnUpdateCopiesPane(CCmdUI* ui);
  LRESULT OnChangeColor(WPARAM wParam, LPARAM lParam);
  LRESULT OnEditorClosed(WPARAM wParam, LPARAM lParam);
  LRESULT OnGraderClosed(WPARAM wParam, LPARAM lParam);

 private:
  void HandContextToManagers();
  void ClearManagersContext();
  // Ends (accept) or cancels the task an editor-like window kept open.
  void CloseWindowTask(bool accept);
  void NoteMaximised();
  void AddBoxPattern(bool barcode);
  void ShowSelectionInStatusBar();
  // The band between the press and the point, drawn with exclusive-or.
  void DrawBand(CPoint to);
  // The next phase of the band's gap, when its 60 ms have passed or force is set.
  void StepBandPhase(bool force);
  void StopBand();
  LRESULT OnTimerMessage(WPARAM id, LPARAM);
  CRect ClientRect() const;
  CMainFrame* MainFrame() const;
  void Redraw();

  CDragPatterns m_DragPatterns;
  UINT m_nPatternsFormat = 0;
  int m_nBandPhase = 0;
  DWORD m_dwBandTick = 0;
  bool m_bBandActive = false;  // a rubber band is drawn and crawls on its timer
  bool m_bF3Held = false;
  bool m_bDragging = false;  // a drag started from the present press
  bool m_bActive = false;
  unsigned m_nState = 0;  // the state word the managers receive
};

// The selected patterns that quick nest may still place (placed below their quota, or
// a quota not enforced), widest across the material first; atQuota counts the
// selected ones left out.
std::vector<EPattern*> QuickNestOrder(const CProject& project, int& atQuota);
