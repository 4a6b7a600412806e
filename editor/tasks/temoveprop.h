// The proportional move: a whole element dragged takes along the ends of the selected
// elements that touch it, each stretched and turned about its far end; a drag on an
// end stretches the elements that end there. The fit editor builds it too and drives
// it through SetLength. The elements in the pattern are copies; undo swaps the
// originals back.
#pragma once

#include "editor/temodify.h"

class CPatternView;

class TEMoveProp : public TEModify {
  DECLARE_DYNAMIC(TEMoveProp)
 public:
  static constexpr int ID = 33666;
  static constexpr int CURSOR_STRETCH = 234;

  TEMoveProp(ColorDC* dc, UINT mode, EPattern* pattern, CEntityList* originals = nullptr,
             const CPoint* start = nullptr)
      : TEModify(dc, mode, pattern, originals, start) {}

  // The press point is taken relative to the drawing context's origin.
  void Begin(CPoint& point) override;
  // Puts copies of the elements in their places (once).
  bool Confirm() override;
  bool ConfirmSelection(entity*& e, WORD value, WORD mask, WORD minKind, int checkCurrent, int collect) override;
  bool Continue(UINT flags, CPoint& point) override;
  bool End() override;
  CString GetDescription() override { return CString("Proportional Move"); }
  int GetTaskID() override { return ID; }
  void Undo(CDocument* doc) override;
  void Redo(CDocument* doc) override;

  // One step: the current element (or the parts at point) moved by step and the
  // touching ends carried along.
  void SetLength(const point2d& point, const point2d& step);

  EPattern* GetCurrentPattern() const { return m_pPattern; }
  CPtrArray& GetEvNodes() { return m_EvNodes; }

  // The tool's cursor over an element: the stretch cursor where the view finds an end
  // to stretch, in the select tools' edit modes 1 to 3.
  static bool SetToolCursor(CPatternView* view, CPoint& point, entity* e, int hitCode, int editMode);

 private:
  bool m_bCopied = false;
};
