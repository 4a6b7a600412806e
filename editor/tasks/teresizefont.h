// Resizes an outline text by dragging one of its eight handles: the side or corner
// dragged follows the mouse along the text's own axes and the opposite side stays.
// The resized copy replaces the text when the drag ends.
#pragma once

#include "editor/tasks/tereplaceelements.h"
#include "geometry/point2d.h"

class EFont;

class TEResizeFont : public TEReplaceElements {
  DECLARE_DYNAMIC(TEResizeFont)
 public:
  static constexpr int ID = 33677;

  // handle: the handle type dragged (EFont::LEFT_TOP ... TOP_MIDDLE).
  TEResizeFont(ColorDC* dc, EPattern* pattern, CPatternView* view, EFont* font, int handle);
  // Frees the copy while it is the task's.
  ~TEResizeFont() override;

  void Begin(CPoint& point) override;
  // A handle number out of range cancels the task.
  bool Continue(UINT flags, CPoint& point) override;
  // A drag that ends where it began changes nothing and is cancelled.
  bool End() override;
  CString GetDescription() override { return CString("Resize Font Element"); }
  int GetTaskID() override { return ID; }

  // What one mouse step does to the copy.
  enum Step { FAILED, IGNORED, RESIZED };
  Step ResizeStep();
  const EFont* GetCopy() const { return m_pCopy; }

 private:
  void ShowCopy(bool draw);

  EFont* m_pFont;
  EFont* m_pCopy = nullptr;  // the task's until it goes in
  int m_nHandle;
  point2d m_PressPt;
};
