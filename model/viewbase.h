// The two view bases every drawing view derives from: CPatternView (the pattern editor:
// one pattern and its element selection) and CProjectView (marker, fit and grader views:
// a whole project). Each owns its drawing context and task manager, whose tool gets the
// view's mouse and key messages, and declares the operations through which tools and
// command managers ask it to select, zoom, pan and report.
//
// CView is only the document side of a view; the window side (capture, cursor, repaint,
// key state) is reached through a CViewHost that the desktop view implements and tests
// fake.
#pragma once

#include <memory>

#include "entities/dynentity.h"
#include "entities/entitylist.h"
#include "geometry/colordc.h"
#include "geometry/point2d.h"
#include "geometry/tfm2d.h"
#include "model/epattern.h"
#include "model/task.h"
#include "platform/dc.h"
#include "platform/document.h"
#include "platform/types.h"

class CGuideArray;
class COleDataObject;
class CProject;
class CPtrArray;
class CTool;
class CWnd;
class ELine;
class GRLibrary;
class PatternList;

// The measuring dialog of project views as the view and the measure tool see it: made
// by the host, owned by the view once set.
class CMeasDlgBase {
 public:
  virtual ~CMeasDlgBase() = default;
  // Shows the measurement to the point (inches).
  virtual void UpdateInfo(const point2d& point) = 0;
};

// The window side of a view. Every operation has a harmless default, so a view without
// a window (or a fake with only what a test needs) works.
class CViewHost {
 public:
  CViewHost() = default;
  CViewHost(const CViewHost&) = delete;
  CViewHost& operator=(const CViewHost&) = delete;
  virtual ~CViewHost() = default;

  // The view's window: drawing passes, the mouse capture and repainting go through it.
  virtual CWnd* GetWnd() { return nullptr; }
  // Screen rectangles of the view's window and of its parent (the frame).
  virtual CRect GetWindowRect() { return CRect(); }
  virtual CRect GetParentWindowRect() { return CRect(); }
  // A cursor resource (IDC_TOOL_HAND ...); IDC_TOOL_ARROW the standard arrow.
  virtual void SetCursor(UINT /*cursorId*/) {}
  // The cursor position in client coordinates.
  virtual CPoint GetCursorPos() { return CPoint(); }
  // Whether a key or mouse button (VK_LBUTTON ...) is physically down now.
  virtual bool IsKeyDown(UINT /*virtualKey*/) { return false; }
  // Moves the client area's picture by the step; the uncovered part is repainted.
  virtual void ScrollWindow(int /*dx*/, int /*dy*/) {}
  // Shows the first pop-up of a menu resource at a screen point, owned by the main
  // window; withPlugIns lets the plug-ins add their items first.
  virtual void TrackPopupMenu(UINT /*menuId*/, CPoint /*screenPoint*/, bool /*withPlugIns*/) {}
  // A new measuring dialog showing the measurement from a to b; the caller owns it.
  virtual CMeasDlgBase* CreateMeasDlg(const point2d& /*a*/, const point2d& /*b*/) { return nullptr; }

  // Through the window, when there is one.
  bool HasCapture();
  void SetCapture();
  void ReleaseCapture();
  void Invalidate(BOOL erase = TRUE);
  void UpdateWindow();
  CRect GetClientRect();
  CPoint ClientToScreen(CPoint point);
  // The cursor clip in screen coordinates; null lets the cursor go anywhere.
  static void ClipCursor(const CRect* rect);

  // The host of views that have none of their own.
  static CViewHost& None();
};

class CPatternView : public CView {
  DECLARE_DYNCREATE(CPatternView)
 public:
  // The construction guides shared by every pattern view.
  static CGuideArray& Guides;

  // A view with a plain task manager; the editor's views bring their own kind.
  CPatternView();
  ~CPatternView() override;

  virtual void OnCancel() {}
  virtual void SelRectDraw(CPoint /*point*/) {}
  virtual void PreEvents(CPoint* /*point*/) {}
  virtual void PostEvents() {}
  virtual void OnZoomAll() {}
  virtual void CompileStats() {}
  virtual int GetGeosimEnt(CPoint& /*point*/) { return 0; }
  virtual void SelRectStart(UINT /*flags*/) {}
  virtual void ZoomClick(int /*in*/, CPoint /*point*/) {}
  virtual void Zoom(CPoint /*point*/) {}
  virtual void SelCircleDraw(CPoint /*point*/) {}
  virtual void GiveFeedback(UINT /*flags*/, point2d /*point*/) {}
  virtual void GiveFeedback(UINT /*flags*/, CPoint /*point*/) {}
  virtual void SelCircleStart() {}
  virtual void SelRectUpdate(CPoint /*point*/, UINT /*flags*/) {}
  virtual void OnRButtonDown(UINT /*flags*/, CPoint /*point*/) {}
  virtual void OnLButtonUp(UINT /*flags*/, CPoint /*point*/) {}
  virtual void OnMouseMove(UINT /*flags*/, CPoint /*point*/) {}
  virtual void OnEditAttrib() {}
  virtual void SetFocusToStatToolBar() {}
  virtual CWnd* GetPt2dCtrl() { return nullptr; }
  virtual bool MakeNewPattern(CPtrArray* /*elements*/, point2d& /*position*/) { return false; }
  void OnUseEnts() {}

  // Paints through the drawing context: prepared on dc around OnDraw, then finished.
  virtual void OnDraw(CDC* /*dc*/) {}
  void Draw(CDC* dc, const CRect* clip = nullptr);

  // Window messages as the window side delivers them: each goes to the current tool.
  // The answers are the tool's (true: handled, the derived view does nothing more).
  bool ToolLButtonDown(UINT flags, CPoint point);
  void ToolLButtonDblClk(UINT flags, CPoint point);
  void ToolLButtonUp(UINT flags, CPoint point);
  void ToolMButtonUp(UINT flags, CPoint point);
  bool ToolMouseMove(UINT flags, CPoint point);
  void ToolNcMouseMove(UINT flags, CPoint point);
  void ToolRButtonDblClk(UINT flags, CPoint point);
  bool ToolRButtonDown(UINT flags, CPoint point);
  void ToolRButtonUp(UINT flags, CPoint point);
  bool ToolKeyDown(UINT key, UINT repeat, UINT flags);
  bool ToolKeyUp(UINT key, UINT repeat, UINT flags);
  bool ToolSetCursor(CPoint& point, int hitCode);
  void ToolKillFocus(CWnd* newFocus);

  // The current tool, held by the task manager.
  CTool* GetTool() const { return m_TaskManager.GetTool(); }
  // Makes tool current and deletes the one it replaces.
  void SetTool(CTool* tool);

  // The host stays the caller's; null goes back to none.
  void SetHost(CViewHost* host) { m_pHost = host; }
  CViewHost& GetHost() const { return m_pHost ? *m_pHost : CViewHost::None(); }
  CWnd* GetWnd() const { return GetHost().GetWnd(); }

  point2d m_Min{-0.1, -0.1};  // extents, inches
  point2d m_Max{0.1, 0.1};
  CPoint m_CurPt;    // the editor's mouse points
  CPoint m_PressPt;
  ColorDC m_DC;      // built on m_Tfm
  tfm2d m_Tfm;
  EPattern m_Pattern;
  CEntityList m_Selection;

 protected:
  explicit CPatternView(std::unique_ptr<CTaskManager> tasks);

 private:
  // Declared before the reference below, which it backs.
  std::unique_ptr<CTaskManager> m_pTaskManager;

 public:
  // The view's task manager: its tasks, undo history and current tool.
  CTaskManager& m_TaskManager;

 private:
  CViewHost* m_pHost = nullptr;
};

class CProjectView : public CView {
  DECLARE_DYNCREATE(CProjectView)
 public:
  // The drawing context is built on tfm, which also becomes m_pTfm.
  explicit CProjectView(tfm2d* tfm = nullptr);
  ~CProjectView() override;

  virtual GRLibrary* GetGRLib() { return nullptr; }
  virtual PatternList* GetClonedPatternList() { return nullptr; }
  virtual PatternList* GetPatternList() { return nullptr; }
  virtual void ResetControls() {}
  virtual void UpdateCurrentLocation(point2d /*inches*/) {}
  // True when a drag and drop of the selection started.
  virtual bool BeginDrag(UINT /*flags*/, CPoint /*point*/) { return false; }
  virtual void OnEditCopy() {}
  // Prepares the drawing context for drawing outside OnDraw; given a point, records it
  // as the current point in logical coordinates.
  virtual void PreEvents(CPoint* /*point*/) {}
  // Finishes such drawing and brings displays and counts up to date; here the
  // project's count of selected patterns.
  virtual void PostEvents();
  virtual void OnZoomAll() {}
  // in: 1 zooms in, 0 out, about the point.
  virtual void ZoomClick(int /*in*/, CPoint /*point*/) {}
  virtual void Zoom(CPoint /*point*/) {}
  virtual void SelRectStart() {}
  virtual void SelRectDraw(CPoint /*point*/) {}
  virtual void SelRectUpdate(CPoint /*previous*/, UINT /*flags*/) {}
  virtual void SerializeFromClipboard(COleDataObject* /*data*/, PatternList* /*list*/, CString /*format*/) {}
  // Let tools replay a mouse event through the view.
  virtual void OnRButtonDown(UINT /*flags*/, CPoint /*point*/) {}
  virtual void OnLButtonUp(UINT /*flags*/, CPoint /*point*/) {}
  virtual void OnMouseMove(UINT /*flags*/, CPoint /*point*/) {}
  virtual void SetDoMax(bool /*on*/) {}
  virtual void PreEditPat(UINT /*code*/) {}
  virtual void OnEditPat() {}

  virtual void OnDraw(CDC* /*dc*/) {}
  void Draw(CDC* dc, const CRect* clip = nullptr);

  bool ToolLButtonDown(UINT flags, CPoint point);
  void ToolLButtonDblClk(UINT flags, CPoint point);
  void ToolLButtonUp(UINT flags, CPoint point);
  void ToolMButtonUp(UINT flags, CPoint point);
  bool ToolMouseMove(UINT flags, CPoint point);
  void ToolRButtonDblClk(UINT flags, CPoint point);
  bool ToolRButtonDown(UINT flags, CPoint point);
  void ToolRButtonUp(UINT flags, CPoint point);
  bool ToolKeyDown(UINT key, UINT repeat, UINT flags);
  bool ToolKeyUp(UINT key, UINT repeat, UINT flags);
  bool ToolSetCursor(CPoint& point, int hitCode);

  CTool* GetTool() const { return m_TaskManager.GetTool(); }
  void SetTool(CTool* tool);

  void SetHost(CViewHost* host) { m_pHost = host; }
  CViewHost& GetHost() const { return m_pHost ? *m_pHost : CViewHost::None(); }
  CWnd* GetWnd() const { return GetHost().GetWnd(); }

  // The common forms of the marker strip's and the grader's: the drawing context on
  // the client area for a tool's event (a point given becomes the current and press
  // point of the drawing), and a zoom by a click that brings the point to the middle.
  void PrepareClientEvents(CPoint* point);
  void ZoomAboutClick(int in, CPoint point);

  bool m_bGraderView = false;
  bool m_bFitView = false;
  point2d m_Min{-0.1, -0.1};  // extents, inches
  point2d m_Max{0.1, 0.1};
  CMeasDlgBase* m_pMeasDlg = nullptr;  // owned
  ELine* m_pRuler = nullptr;           // the measuring line; owned
  CPoint m_CurPt;    // the last mouse point handled
  CPoint m_PressPt;  // where the last selection or zoom rectangle started
  ColorDC m_DC;
  tfm2d* m_pTfm = nullptr;
  CBitmap m_Background;  // the background picture dragging tasks carry along
  CTaskManager m_TaskManager;
  int m_nTaskID = 0;  // the task last begun by a tool
  CProject* m_pProject = nullptr;
  EPattern* m_pCurPattern = nullptr;  // the pattern last hit by a click
  CEntityList m_EntList;
  CDynamicEntityList m_DynList;
  int m_nViewWord = 0;

 private:
  CViewHost* m_pHost = nullptr;
};
