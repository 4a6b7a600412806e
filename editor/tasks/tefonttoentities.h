// Outline text to elements: every selected outline text is replaced by its outline
// elements; the frame's handles are left out.
#pragma once

#include "editor/tasks/tereplaceelements.h"

class TEFontToEntities : public TEReplaceElements {
  DECLARE_DYNAMIC(TEFontToEntities)
 public:
  static constexpr int ID = 40015;

  TEFontToEntities(ColorDC* dc, EPattern* pattern, CPatternView* view) : TEReplaceElements(dc, pattern, view) {}

  bool End() override;
  CString GetDescription() override { return CString("Convert Font to Entities"); }
  int GetTaskID() override { return ID; }
};
