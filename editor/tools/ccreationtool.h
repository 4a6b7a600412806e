// The base of the tools that add elements: the right button (or a point typed into
// the point entry) begins the tool's creation task, later right clicks feed it; the
// left button keeps the base's selection, restricted by each tool. Typing points is
// allowed while one of these is current, and Tab goes to the point entry.
#pragma once

#include "editor/tools/cetool.h"

class CTask;

class CCreationTool : public CETool {
  DECLARE_DYNAMIC(CCreationTool)
 public:
  CCreationTool() = default;

  using CETool::OnKeyDown;
  using CETool::OnKillFocus;
  using CETool::OnRButtonDown;

  // A running task is fed first; otherwise the tool begins its own.
  bool OnRButtonDown(UINT flags, CPoint point, CPatternView* view) override;
  bool OnKeyDown(UINT key, UINT repeat, UINT flags, CPatternView* view) override;
  void OnKillFocus(CPatternView* /*view*/, CWnd* /*newFocus*/) override {}
  // A point typed while no task runs (drawing inches): the tool's task from it.
  void OnEnterFP(CPatternView* view, point2d point) override;

  // The device point of a typed point: the drawing origin plus the transform's.
  static CPoint TypedDevicePoint(CEditorView* view, const point2d& point);

 protected:
  // The task the tool draws out, with the mode word; null for tools that draw none.
  virtual CTask* MakeTask(UINT /*mode*/, CEditorView* /*view*/) { return nullptr; }
  // The tool's own right-button action once no running task took the click. The base
  // begins MakeTask's task at the point and answers used.
  virtual bool BeginOwnTask(UINT flags, CPoint point, CEditorView* view);
  // The form that feeds a running task: false for the creation form (a frame drag
  // takes the click), true for the plain form of CTool.
  virtual bool PlainForm() const { return false; }
  // Tab while a task runs also fixes the point under the mouse (polylines, rectangles).
  virtual bool TabFixesPoint() const { return false; }

  // Begins the task at the point, noting its id; true.
  static bool Begin(CEditorView* view, CTask* task, CPoint point);
  // Runs the task in one step at the point, noting its id.
  static void SingleStep(CEditorView* view, CTask* task, CPoint point);
  // Focus and mouse to the point entry of the status tool bar.
  static void FocusPointEntry(CEditorView* view);
};
