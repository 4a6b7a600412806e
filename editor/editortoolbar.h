// The editor's tool bars: a right click on an enabled button opens that tool's or
// command's preset and, when the preset was accepted, selects the tool; a right click
// between the buttons opens the bar's customisation. A press on Set Origin starts the
// origin drag at once.
#pragma once

#include "controls/toolbarex.h"

class CEditorToolBar : public CToolBarEx {
  DECLARE_DYNAMIC(CEditorToolBar)
 public:
  static constexpr UINT ID_SET_ORIGIN = 32979;
  static constexpr UINT ID_PALETTE_PREFS = 33634;

  CEditorToolBar() = default;

  // Public for the tests, which press the bar as a person would.
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnRButtonDown(UINT flags, CPoint point) override;
};
