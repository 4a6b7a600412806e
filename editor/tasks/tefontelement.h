// Edits an outline text in the font dialog. A change of text, face, weight, slant,
// joining or proportions makes the text again (turned as the old one was, with its plot
// type); a change of height alone re-heights a copy. Either way it stays where the old
// one started, and can be split into one element per letter.
#pragma once

#include "editor/tasks/tereplaceelements.h"

class EFont;

class TEFontElement : public TEReplaceElements {
  DECLARE_DYNAMIC(TEFontElement)
 public:
  static constexpr int ID = 33677;

  TEFontElement(ColorDC* dc, EPattern* pattern, CPatternView* view, EFont* font)
      : TEReplaceElements(dc, pattern, view), m_pFont(font) {}

  // Anything but OK in the dialog cancels the task.
  bool End() override;
  CString GetDescription() override { return CString("Edit Font Element"); }
  int GetTaskID() override { return ID; }

 private:
  EFont* m_pFont;
};
