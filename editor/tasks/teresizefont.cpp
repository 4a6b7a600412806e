/*
 * Resizes an outline text through a copy, leaving the original untouched during the drag. Begin
 * makes the copy, each Continue erases it, applies one mouse step through ResizeStep and draws it
 * again, and End puts it in the original's place. A failed step sets m_bCancel, which makes End
 * change nothing.
 */
#include "editor/tasks/teresizefont.h"

#include <cmath>

#include "entities/efont.h"
#include "entities/entitylist.h"
#include "geometry/colordc.h"
#include "model/epattern.h"

IMPLEMENT_DYNAMIC(TEResizeFont, TEReplaceElements)

TEResizeFont::TEResizeFont(ColorDC* dc, EPattern* pattern, CPatternView* view, EFont* font, int handle)
    : TEReplaceElements(dc, pattern, view), m_pFont(font), m_nHandle(handle) {}

TEResizeFont::~TEResizeFont() { delete m_pCopy; }

void TEResizeFont::Begin(CPoint& point) {
  CPoint p = point;
  if (m_pDC) p -= m_pDC->GetOrigin();
  // All three points start together, so the first step is measured from the press and End can tell
  // that the mouse ended where it began.
  m_PressPt = m_PrevPt = m_CurPt = ToInches(p);
  delete m_pCopy;
  m_pCopy = m_pFont ? new EFont(*m_pFont) : nullptr;
  if (!m_pCopy) m_bCancel = true;
}

void TEResizeFont::ShowCopy(bool draw) {
  if (!m_pDC || !m_pCopy) return;
  if (draw)
    m_pDC->Drawing();
  else
    m_pDC->Erasing();
  m_pCopy->Show(*m_pDC, false);
}

TEResizeFont::Step TEResizeFont::ResizeStep() {
  point2d from = m_PrevPt, to = m_CurPt;
  // Turning both points back by the text's angle makes dx run along its width. With a text at 90
  // degrees, a drag from (0,0) to (0,1) becomes dx = 1, dy = 0.
  if (const double r = m_pFont->GetRotation(); r != 0.0) {
    from.Rotate(std::cos(-r), std::sin(-r));
    to.Rotate(std::cos(-r), std::sin(-r));
  }
  const double dx = to.x - from.x, dy = to.y - from.y;
  const double w = m_pCopy->GetWidth(), h = m_pCopy->GetHight();
  // Each side dragged: the new size over the old one, which a blank text has none of.
  double sx = 1.0, sy = 1.0;
  bool across = false, up = false;
  // The sign depends on the side held: dragging a left handle right narrows the text. With width 4
  // and dx = 1, LEFT_MIDDLE gives 3, which the division below turns into a factor of 0.75.
  switch (m_nHandle) {
    case EFont::LEFT_TOP: sx = w - dx; sy = h + dy; across = up = true; break;
    case EFont::LEFT_BOTTOM: sx = w - dx; sy = h - dy; across = up = true; break;
    case EFont::LEFT_MIDDLE: sx = w - dx; across = true; break;
    case EFont::RIGHT_TOP: sx = w + dx; sy = h + dy; across = up = true; break;
    case EFont::RIGHT_BOTTOM: sx = w + dx; sy = h - dy; across = up = true; break;
    case EFont::RIGHT_MIDDLE: sx = w + dx; across = true; break;
    case EFont::BOTTOM_MIDDLE: sy = h - dy; up = true; break;
    case EFont::TOP_MIDDLE: sy = h + dy; up = true; break;
    default: return FAILED;
  }
  // A zero size matters only for a side being dragged, where it would be the divisor.
  if ((across && w == 0.0) || (up && h == 0.0)) return FAILED;
  if (across) sx /= w;
  if (up) sy /= h;
  // Dragged onto or over the far side: the text would vanish or turn over.
  if (!(sx > 0.0) || !(sy > 0.0)) return IGNORED;
  // The factors are relative to the copy's present size, so steps multiply: 4 to 5 is 1.25, 5 to 6
  // is 1.2, together 1.5.
  m_pCopy->Scale(sx, sy);
  // The corner opposite the handle is put back where the original has it, so the fixed side cannot
  // drift over many steps. For a middle handle either corner of the opposite side would do.
  switch (m_nHandle) {
    case EFont::LEFT_TOP: m_pCopy->SetRightBottomPt(m_pFont->GetRightBottomPt()); break;
    case EFont::LEFT_BOTTOM:
    case EFont::LEFT_MIDDLE:
    case EFont::BOTTOM_MIDDLE: m_pCopy->SetRightTopPt(m_pFont->GetRightTopPt()); break;
    case EFont::RIGHT_BOTTOM: m_pCopy->SetLeftTopPt(m_pFont->GetLeftTopPt()); break;
    default: m_pCopy->SetLeftBottomPt(m_pFont->GetLeftBottomPt()); break;
  }
  return RESIZED;
}

bool TEResizeFont::Continue(UINT /*flags*/, CPoint& point) {
  if (!m_pCopy || !m_pFont) {
    m_bCancel = true;
    return false;
  }
  // The copy has to be erased at the size it was drawn, so this comes before the resize.
  ShowCopy(false);
  if (m_pDC) m_pDC->SetFast(true);
  m_CurPt = ToInches(point);
  const Step step = ResizeStep();
  if (step == FAILED) {
    m_bCancel = true;
    return false;
  }
  ShowCopy(true);
  // An ignored step leaves the start of the next one where it was.
  if (step == RESIZED) m_PrevPt = m_CurPt;
  return true;
}

bool TEResizeFont::End() {
  // Comes before the early returns, so a cancelled drag also leaves fast drawing.
  if (m_pDC) m_pDC->SetFast(false);
  if (m_bCancel || !m_pPattern || !m_pCopy) return false;
  const POSITION at = List().Find(static_cast<const CObject*>(static_cast<const entity*>(m_pFont)));
  if (m_CurPt == m_PressPt || !at) {
    m_bCancel = true;
    return false;
  }
  CPtrArray old;
  old.Add(at);
  TakeOut(old);
  PutIn(m_pCopy);
  // The pattern's list holds the copy now; clearing the pointer keeps the destructor from deleting
  // it.
  m_pCopy = nullptr;
  ShowReplaced();
  return true;
}
