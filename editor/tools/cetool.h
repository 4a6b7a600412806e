// The base of every mouse tool of the pattern editor. The left button selects (Shift
// adds), drags a frame, or moves what it pressed when the tool allows it; the right
// button feeds the running task or leaves the tool its own action; the middle button
// and Space pan; Escape cancels; Tab goes to the point entry. Each handler answers
// whether it used the event, so one event reaches one tool only.
#pragma once

#include "model/tool.h"

class CEditorView;
class EPattern;

class CETool : public CTool {
  DECLARE_DYNAMIC(CETool)
 public:
  enum State {
    IDLE = 0,
    MOVING = 1,    // a move task began with the left button
    FRAMING = 2,   // a selection or zoom frame is dragged
    CIRCLING = 3,  // a circle selection is dragged
    ROTATING = 4,  // a rotation is dragged with the right button
  };
  // The start delay of a left-button move.
  static constexpr DWORD MOVE_START_DELAY = 200;

  CETool() = default;

  using CTool::OnKeyDown;
  using CTool::OnKeyUp;
  using CTool::OnKillFocus;
  using CTool::OnLButtonDblClk;
  using CTool::OnLButtonDown;
  using CTool::OnLButtonUp;
  using CTool::OnMButtonUp;
  using CTool::OnMouseMove;
  using CTool::OnRButtonDblClk;
  using CTool::OnRButtonDown;
  using CTool::OnRButtonUp;
  using CTool::SetCursor;

  bool OnLButtonDown(UINT flags, CPoint point, CPatternView* view) override;
  void OnLButtonDblClk(UINT flags, CPoint point, CPatternView* view) override;
  void OnLButtonUp(UINT flags, CPoint point, CPatternView* view) override;
  void OnMButtonUp(UINT flags, CPoint point, CPatternView* view) override;
  bool OnMouseMove(UINT flags, CPoint point, CPatternView* view) override;
  bool OnRButtonDown(UINT flags, CPoint point, CPatternView* view) override;
  void OnRButtonUp(UINT flags, CPoint point, CPatternView* view) override;
  void OnRButtonDblClk(UINT /*flags*/, CPoint /*point*/, CPatternView* /*view*/) override {}
  bool OnKeyDown(UINT key, UINT repeat, UINT flags, CPatternView* view) override;
  bool OnKeyUp(UINT key, UINT repeat, UINT flags, CPatternView* view) override;
  // Points are typed only for creation tools: a beep, and the focus back to the view.
  void OnKillFocus(CPatternView* view, CWnd* newFocus) override;

  // Whether a left press on an element of this kind and hit code begins the default
  // move.
  virtual int BeginEditTask(CEditorView* view, UINT flags, int x, int y, int kind, int hitCode, bool selected);

  // The editor view behind a pattern view (null for another kind).
  static CEditorView* Editor(CPatternView* view);

  CPoint m_PressPt;
  int m_nState = IDLE;

 protected:
  // The first step of every right-button action: false leaves the tool its own.
  bool BaseRButtonDown(UINT flags, CPoint point, CEditorView* view);
  // A task continued with the point relative to the drawing origin and flags plus
  // 16; when it ends, the post-event step. Used when a task runs.
  static bool ContinueWithRightButton(UINT flags, CPoint point, CEditorView* view);
  // Makes the tool of the command current (deleting this one).
  static void Replace(CEditorView* view, CTool* tool);
};
