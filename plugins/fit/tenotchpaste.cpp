#include "plugins/fit/tenotchpaste.h"

#include "entities/dynentity.h"
#include "entities/entity.h"
#include "entities/notch.h"
#include "platform/msgbox.h"

TENotchPaste::TENotchPaste(ColorDC* dc, FitView* view, EPattern* pattern, entity* element)
    : FitElementReplace(dc, view, pattern, element) {}

TENotchPaste::TENotchPaste(ColorDC* dc, FitView* view, EPattern* pattern, entity* element, bool rulerReversed)
    : FitElementReplace(dc, view, pattern, element), m_bRuler(true), m_bRulerReversed(rulerReversed) {}

bool TENotchPaste::Confirm() { return NotchClip.m_pList && !NotchClip.m_pList->IsEmpty(); }

bool TENotchPaste::End() {
  if (!m_pCopy || !Confirm()) return false;
  const double a = m_pCopy->GetLength();
  if (m_bRuler ? !PasteOntoRuler(a) : !PasteOntoElement(a)) return false;
  PutCopyInPlace();
  return true;
}

bool TENotchPaste::PasteOntoElement(double a) {
  CDynamicEntityList& clip = *NotchClip.m_pList;
  for (POSITION pos = clip.GetHeadPosition(); pos;) {
    auto* notch = dynamic_cast<ENotch*>(static_cast<CDynamicEntity*>(clip.GetNext(pos)));
    if (!notch) continue;
    const double from = notch->IsFromEnd() ? NotchClip.m_dLength - notch->GetDistance() : notch->GetDistance();
    const double b = from - NotchClip.m_dOffset;
    if (b < 0.0 || b > a) continue;
    auto* pasted = dynamic_cast<ENotch*>(notch->Clone(m_pCopy));
    if (!pasted) continue;
    pasted->SetDistance(pasted->IsFromEnd() ? a - b : b);
    pasted->SetFromEnd(!pasted->IsFromEnd());
    m_pCopy->GetDynEntList().AddTail(pasted);
    pasted->Update(m_pCopy);
    ++m_nPasted;
  }
  NotchClip.m_dOffset += a;
  if (NotchClip.m_dOffset >= NotchClip.m_dLength)
    AfxMessageBox("You have reached the end of the copied notches.", MB_OK | MB_ICONINFORMATION);
  return true;
}

bool TENotchPaste::PasteOntoRuler(double a) {
  CDynamicEntityList& clip = *NotchClip.m_pList;
  for (POSITION pos = clip.GetHeadPosition(); pos;) {
    auto* notch = dynamic_cast<ENotch*>(static_cast<CDynamicEntity*>(clip.GetNext(pos)));
    if (!notch) continue;
    const double d = notch->GetDistance() - NotchClip.m_dOffset;
    if (d < 0.0 || d > a) continue;
    auto* pasted = dynamic_cast<ENotch*>(notch->Clone(m_pCopy));
    if (!pasted) continue;
    // Along the ruler as it shows the seam: from the seam's end on a reversed ruler.
    pasted->SetDistance(d);
    pasted->SetFromEnd(m_bRulerReversed);
    m_pCopy->GetDynEntList().AddTail(pasted);
    pasted->Update(m_pCopy);
    ++m_nPasted;
  }
  NotchClip.m_dOffset += a;
  NotchClip.Clear();
  return true;
}
