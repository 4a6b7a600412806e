// Mouse and key tools: a view hands each mouse and key message to its current tool,
// which decides what happens. Every handler comes in a project-view form and a
// pattern-view form; a true answer means the tool handled the event and the view does
// nothing more with it. CPTool is the common base of the marker, fit and grader views'
// tools: selecting and moving patterns, the rubber band, panning and the pop-up menu.
#pragma once

#include "geometry/point2d.h"
#include "platform/object.h"
#include "platform/types.h"
#include "platform/vkeys.h"
#include "res/tvccore_res.h"

class ColorDC;
class CPatternView;
class CProjectView;
class CView;
class CWnd;
class entity;

// Cursor resources of the tools; 0 asks for the standard arrow.
constexpr UINT IDC_TOOL_ARROW = 0;
constexpr UINT IDC_TOOL_ZOOM = 144;
constexpr UINT IDC_TOOL_HAND = 154;
constexpr UINT IDC_TOOL_MEASURE = 170;
constexpr UINT IDC_TOOL_MEASURING = 200;

class CTool : public CObject {
  DECLARE_DYNAMIC(CTool)
 public:
  // The "Move and Rotate" command, which plain tools stand for.
  static constexpr UINT ID_MOVE_AND_ROTATE = 33637;
  // A pan tool pushed by the middle button answers this id.
  static constexpr UINT ID_MIDDLE_PAN = 33664;

  CTool() = default;
  CTool(const CTool&) = delete;
  CTool& operator=(const CTool&) = delete;

  virtual bool OnLButtonDown(UINT /*flags*/, CPoint /*point*/, CProjectView* /*view*/) { return false; }
  virtual bool OnLButtonDown(UINT /*flags*/, CPoint /*point*/, CPatternView* /*view*/) { return false; }
  virtual void OnLButtonDblClk(UINT /*flags*/, CPoint /*point*/, CProjectView* /*view*/) {}
  virtual void OnLButtonDblClk(UINT /*flags*/, CPoint /*point*/, CPatternView* /*view*/) {}
  virtual void OnLButtonUp(UINT /*flags*/, CPoint /*point*/, CProjectView* /*view*/) {}
  virtual void OnLButtonUp(UINT /*flags*/, CPoint /*point*/, CPatternView* /*view*/) {}
  virtual void OnMButtonUp(UINT /*flags*/, CPoint /*point*/, CProjectView* /*view*/) {}
  virtual void OnMButtonUp(UINT /*flags*/, CPoint /*point*/, CPatternView* /*view*/) {}
  virtual bool OnMouseMove(UINT /*flags*/, CPoint /*point*/, CProjectView* /*view*/) { return false; }
  // While the view holds the capture: the view's feedback at the point relative to the
  // drawing context's user origin.
  virtual bool OnMouseMove(UINT flags, CPoint point, CPatternView* view);
  virtual void OnNcMouseMove(UINT /*flags*/, CPoint /*point*/, CPatternView* /*view*/) {}
  virtual void OnRButtonDblClk(UINT /*flags*/, CPoint /*point*/, CProjectView* /*view*/) {}
  virtual void OnRButtonDblClk(UINT /*flags*/, CPoint /*point*/, CPatternView* /*view*/) {}
  // Without a task: the view records the point, not handled. During a task: the task
  // gets a move flagged MK_MBUTTON; handled.
  virtual bool OnRButtonDown(UINT flags, CPoint point, CProjectView* view);
  virtual bool OnRButtonDown(UINT flags, CPoint point, CPatternView* view);
  virtual void OnRButtonUp(UINT /*flags*/, CPoint /*point*/, CProjectView* /*view*/) {}
  virtual void OnRButtonUp(UINT /*flags*/, CPoint /*point*/, CPatternView* /*view*/) {}
  virtual bool OnKeyDown(UINT /*key*/, UINT /*repeat*/, UINT /*flags*/, CProjectView* /*view*/) { return false; }
  virtual bool OnKeyDown(UINT /*key*/, UINT /*repeat*/, UINT /*flags*/, CPatternView* /*view*/) { return false; }
  virtual bool OnKeyUp(UINT /*key*/, UINT /*repeat*/, UINT /*flags*/, CProjectView* /*view*/) { return false; }
  virtual bool OnKeyUp(UINT /*key*/, UINT /*repeat*/, UINT /*flags*/, CPatternView* /*view*/) { return false; }
  virtual void OnEnterFP(CPatternView* /*view*/, point2d /*point*/) {}
  // True when the tool has set the cursor itself.
  virtual bool SetCursor(CView* /*view*/, CPoint& /*point*/, int /*hitCode*/, ColorDC* /*dc*/) { return false; }
  virtual bool SetCursor(CView* /*view*/, CPoint& /*point*/, entity* /*e*/, int /*hitCode*/, ColorDC* /*dc*/) {
    return false;
  }
  virtual void OnKillFocus(CPatternView* /*view*/, CWnd* /*newFocus*/) {}

  // The command the tool stands for.
  UINT m_nID = ID_MOVE_AND_ROTATE;
};

class CPTool : public CTool {
  DECLARE_DYNAMIC(CPTool)
 public:
  enum {
    STATE_IDLE = 0,
    STATE_MOVING = 1,     // a pattern move task runs
    STATE_SELRECT = 2,    // rubber-band selection
    STATE_ROTATING = 3,   // CSelectTool's right-button rotation
    STATE_DRAGDROP = 4,   // the selection is being dragged out of the view
    STATE_TOOL_TASK = 6   // a derived tool's task, ended like a move
  };
  // How far the cursor clip stays inside the parent window while patterns move.
  static constexpr int CLIP_INSET = 2;
  // The start delay of a move: a click without a drag moves nothing.
  static constexpr DWORD MOVE_START_DELAY = 200;
  // The pattern pop-up menu (res/tvccore_ui.cpp).
  static constexpr UINT IDR_PATTERN_POPUP = ::IDR_PATTERN_POPUP;

  CPTool() = default;

  // Whether a move may take place; derived tools decide.
  virtual int CanMove(UINT /*flags*/, int /*code*/, bool /*flag*/) { return 1; }

  using CTool::OnKeyDown;
  using CTool::OnKeyUp;
  using CTool::OnLButtonDblClk;
  using CTool::OnLButtonDown;
  using CTool::OnLButtonUp;
  using CTool::OnMButtonUp;
  using CTool::OnMouseMove;
  using CTool::OnRButtonDown;
  using CTool::OnRButtonUp;

  bool OnLButtonDown(UINT flags, CPoint point, CProjectView* view) override;
  void OnLButtonDblClk(UINT flags, CPoint point, CProjectView* view) override;
  void OnLButtonUp(UINT flags, CPoint point, CProjectView* view) override;
  // Switches middle-button panning on and off; off deletes this tool when it is that
  // pan tool.
  void OnMButtonUp(UINT flags, CPoint point, CProjectView* view) override;
  bool OnMouseMove(UINT flags, CPoint point, CProjectView* view) override;
  bool OnRButtonDown(UINT flags, CPoint point, CProjectView* view) override;
  void OnRButtonUp(UINT flags, CPoint point, CProjectView* view) override;
  bool OnKeyDown(UINT key, UINT repeat, UINT flags, CProjectView* view) override;
  bool OnKeyUp(UINT key, UINT repeat, UINT flags, CProjectView* view) override;

  int m_nState = STATE_IDLE;
  // A right-button rotation began during the present right press (the measure tool: the
  // ruler has moved).
  bool m_bRotStarted = false;
  // The right button went down over the view with nothing else going on.
  bool m_bRightArmed = false;
  // The measure tool's measurement is in progress.
  bool m_bMeasuring = false;

 protected:
  // Pushes a pan tool over the current tool, which it keeps and gives back.
  static void PushPanTool(CProjectView* view, UINT id);
};
