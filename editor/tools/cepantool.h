// The pan tool: a left drag moves the picture and the drawing origin with the mouse.
// Pushed over the current tool by the middle button or while Space is held, it keeps
// that tool and gives it back when panning ends.
#pragma once

#include "editor/tools/cetool.h"

class CEPanTool : public CETool {
  DECLARE_DYNAMIC(CEPanTool)
 public:
  // previous: the tool it stands over (owned from now on), or none.
  explicit CEPanTool(CTool* previous = nullptr) : m_pPrevTool(previous) {}
  ~CEPanTool() override;

  // A pan tool with the id over the view's current tool.
  static void PushOver(CEditorView* view, UINT id);

  using CETool::OnKeyDown;
  using CETool::OnKeyUp;
  using CETool::OnLButtonDown;
  using CETool::OnLButtonUp;
  using CETool::OnMButtonUp;
  using CETool::OnMouseMove;
  using CETool::OnRButtonUp;
  using CETool::SetCursor;

  bool OnLButtonDown(UINT flags, CPoint point, CPatternView* view) override;
  void OnLButtonUp(UINT flags, CPoint point, CPatternView* view) override;
  // The second middle-button release ends panning.
  void OnMButtonUp(UINT flags, CPoint point, CPatternView* view) override;
  bool OnMouseMove(UINT flags, CPoint point, CPatternView* view) override;
  void OnRButtonUp(UINT flags, CPoint point, CPatternView* view) override;
  bool OnKeyDown(UINT /*key*/, UINT /*repeat*/, UINT /*flags*/, CPatternView* /*view*/) override { return true; }
  // Releasing Space gives the tool beneath back.
  bool OnKeyUp(UINT key, UINT repeat, UINT flags, CPatternView* view) override;
  bool SetCursor(CView* view, CPoint& point, entity* e, int hitCode, ColorDC* dc) override;

  CTool* GetPrevTool() const { return m_pPrevTool; }

 private:
  // Puts the tool beneath back as the view's tool and deletes this one: the last
  // thing a handler may do.
  void GiveBack(CEditorView* view);

  CTool* m_pPrevTool;
  bool m_bDragging = false;
};
