// A plot point: placed with the mouse, then (when asked and not digitizing) named,
// sized and turned in the Create Point dialog.
#pragma once

#include "editor/tenew.h"

class CView;

class TECreatePlotPoint : public TENew {
  DECLARE_DYNAMIC(TECreatePlotPoint)
 public:
  static constexpr int ID = 32837;
  static constexpr int CURSOR_NO_ELEMENT = 157;
  static constexpr int CURSOR_ON_EDGE = 159;

  TECreatePlotPoint(ColorDC* dc, UINT mode, EPattern* pattern, bool ask)
      : TENew(dc, mode, pattern), m_bAsk(ask) {}

  void Begin(CPoint& point) override;
  // True while the right button is held.
  bool Continue(UINT flags, CPoint& point) override;
  // Cancel in the dialog leaves nothing.
  bool End() override;
  CString GetDescription() override { return CString("Create Plot Point"); }
  int GetTaskID() override { return ID; }
  bool InMode() override { return false; }

  static bool SetToolCursor(CView* view, CPoint& point, entity* e, int hitCode);

  // The point goes exactly here rather than where the mouse is: a command that places
  // it (on a circle's centre) presses at the nearest pixel only.
  void PlaceAt(const point2d& p) {
    m_Place = p;
    m_bPlaced = true;
  }

 private:
  bool m_bAsk;
  bool m_bPlaced = false;
  point2d m_Place;
};
