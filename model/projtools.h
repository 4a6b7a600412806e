// The mouse tools of the marker, fit and grader views beyond the common work of CPTool:
// rotating by right-button drag, zooming, panning, measuring, and placing newly
// imported patterns. Pan and import tools sit on top of the tool that was current and
// give control back to it when they are done.
#pragma once

#include "geometry/point2d.h"
#include "model/patternlist.h"
#include "model/tool.h"
#include "platform/types.h"

class ColorDC;
class CProjectView;
class CView;

// The plain "Move and Rotate" tool: CPTool's selecting and moving, and rotation of the
// selected patterns while the right button is dragged.
class CSelectTool : public CPTool {
  DECLARE_DYNCREATE(CSelectTool)
 public:
  CSelectTool() = default;

  using CPTool::OnLButtonDown;
  using CPTool::OnLButtonUp;
  using CPTool::OnMouseMove;
  using CPTool::OnRButtonDown;
  using CPTool::OnRButtonUp;

  bool OnLButtonDown(UINT flags, CPoint point, CProjectView* view) override;
  void OnLButtonUp(UINT flags, CPoint point, CProjectView* view) override;
  bool OnMouseMove(UINT flags, CPoint point, CProjectView* view) override;
  bool OnRButtonDown(UINT flags, CPoint point, CProjectView* view) override;
  void OnRButtonUp(UINT flags, CPoint point, CProjectView* view) override;
};

// Left drag zooms to a rectangle, a left click zooms in, a right click out, and a
// double click shows everything.
class CZoomTool : public CPTool {
  DECLARE_DYNAMIC(CZoomTool)
 public:
  // A drag no further than this in x and in y is a click.
  static constexpr int CLICK_SLOP = 10;

  CZoomTool() = default;

  using CPTool::OnLButtonDblClk;
  using CPTool::OnLButtonDown;
  using CPTool::OnLButtonUp;
  using CPTool::OnRButtonUp;
  using CTool::SetCursor;

  bool OnLButtonDown(UINT flags, CPoint point, CProjectView* view) override;
  void OnLButtonDblClk(UINT flags, CPoint point, CProjectView* view) override;
  void OnLButtonUp(UINT flags, CPoint point, CProjectView* view) override;
  void OnRButtonUp(UINT flags, CPoint point, CProjectView* view) override;
  bool SetCursor(CView* view, CPoint& point, int hitCode, ColorDC* dc) override;
};

// Drags the view's picture and origin. Pushed over the current tool by the space bar
// or the middle button (then answering ID_MIDDLE_PAN); it keeps that tool and puts it
// back when the space bar or the middle button is released again.
class CPanTool : public CPTool {
  DECLARE_DYNAMIC(CPanTool)
 public:
  explicit CPanTool(CTool* previous = nullptr) : m_pPrevTool(previous) {}
  // Deletes the tool beneath when it was never handed back.
  ~CPanTool() override;

  using CPTool::OnKeyDown;
  using CPTool::OnKeyUp;
  using CPTool::OnLButtonDown;
  using CPTool::OnLButtonUp;
  using CPTool::OnMouseMove;
  using CPTool::OnRButtonDown;
  using CPTool::OnRButtonUp;
  using CTool::SetCursor;

  bool OnLButtonDown(UINT flags, CPoint point, CProjectView* view) override;
  void OnLButtonUp(UINT flags, CPoint point, CProjectView* view) override;
  bool OnMouseMove(UINT flags, CPoint point, CProjectView* view) override;
  bool OnRButtonDown(UINT /*flags*/, CPoint /*point*/, CProjectView* /*view*/) override { return false; }
  void OnRButtonUp(UINT /*flags*/, CPoint /*point*/, CProjectView* /*view*/) override {}
  // Every key is taken, so an auto-repeated space pushes no second pan tool.
  bool OnKeyDown(UINT /*key*/, UINT /*repeat*/, UINT /*flags*/, CProjectView* /*view*/) override {
    return true;
  }
  // Releasing the space bar puts the tool beneath back and deletes this one.
  bool OnKeyUp(UINT key, UINT repeat, UINT flags, CProjectView* view) override;
  bool SetCursor(CView* view, CPoint& point, int hitCode, ColorDC* dc) override;

  CTool* m_pPrevTool;  // the tool to give back; owned until then
};

// Measures from the press to the mouse: a ruler line on the view and the view's
// measuring dialog, which the view's host makes (CViewHost::CreateMeasDlg).
class CMeasureTool : public CPTool {
  DECLARE_DYNCREATE(CMeasureTool)
 public:
  CMeasureTool() = default;

  using CPTool::OnLButtonDown;
  using CPTool::OnLButtonUp;
  using CPTool::OnMouseMove;
  using CPTool::OnRButtonDown;
  using CPTool::OnRButtonUp;
  using CTool::SetCursor;

  bool OnLButtonDown(UINT flags, CPoint point, CProjectView* view) override;
  void OnLButtonUp(UINT flags, CPoint point, CProjectView* view) override;
  bool OnMouseMove(UINT flags, CPoint point, CProjectView* view) override;
  bool OnRButtonDown(UINT /*flags*/, CPoint /*point*/, CProjectView* /*view*/) override { return false; }
  void OnRButtonUp(UINT /*flags*/, CPoint /*point*/, CProjectView* /*view*/) override {}
  bool SetCursor(CView* view, CPoint& point, int hitCode, ColorDC* dc) override;

  // Draws the view's ruler, or erases it (drawn again in erasing mode).
  void DrawRuler(CProjectView* view, bool draw);
};

// Drags newly imported patterns with the mouse until a click drops them into the
// target list; then the tool it replaced is current again and the import tool is gone.
class CImportTool : public CTool {
  DECLARE_DYNAMIC(CImportTool)
 public:
  // The creator fills m_Imported before the first move.
  CImportTool(PatternList* target, CTool* previous) : m_pTarget(target), m_pPrevTool(previous) {}
  // Deletes what was never handed on: the tool to return to and unplaced patterns.
  ~CImportTool() override;

  using CTool::OnLButtonDown;
  using CTool::OnMouseMove;
  using CTool::OnRButtonDown;

  bool OnLButtonDown(UINT flags, CPoint point, CProjectView* view) override;
  bool OnMouseMove(UINT flags, CPoint point, CProjectView* view) override;
  bool OnRButtonDown(UINT flags, CPoint point, CProjectView* view) override {
    return OnLButtonDown(flags, point, view);
  }

  point2d m_LastPt;          // the last mouse point, inches
  PatternList* m_pTarget;    // not owned
  PatternList m_Imported;    // owned until placed
  CTool* m_pPrevTool;        // owned until given back
};
