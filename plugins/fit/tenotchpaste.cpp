/*
 * Clones notches from the shared NotchClip onto a copy of the target, which End puts in the
 * original's place. The element form turns them round and leaves the clipboard for another paste;
 * the chain form walks the replacements in order and then clears it.
 */
#include "plugins/fit/tenotchpaste.h"

#include "entities/dynentity.h"
#include "entities/entity.h"
#include "entities/notch.h"
#include "platform/msgbox.h"
#include "plugins/fit/notchruler.h"

TENotchPaste::TENotchPaste(ColorDC* dc, FitView* view, EPattern* pattern, entity* element)
    : FitElementReplace(dc, view, pattern, element) {}

TENotchPaste::TENotchPaste(ColorDC* dc, FitView* view, CNotchRulerDlg& ruler)
    : FitElementReplace(dc, view, notchruler::ChainElements(ruler)), m_bChain(true) {}

bool TENotchPaste::Confirm() { return NotchClip.m_pList && !NotchClip.m_pList->IsEmpty(); }

bool TENotchPaste::End() {
  if (!GetCopy() || !Confirm()) return false;
  if (m_bChain) PasteOntoChain();
  else PasteOntoElement();
  PutCopyInPlace();
  return true;
}

void TENotchPaste::PasteOntoElement() {
  entity* copy = GetCopy();
  const double a = copy->GetLength();
  CDynamicEntityList& clip = *NotchClip.m_pList;
  for (POSITION pos = clip.GetHeadPosition(); pos;) {
    auto* notch = dynamic_cast<ENotch*>(static_cast<CDynamicEntity*>(clip.GetNext(pos)));
    if (!notch) continue;
    // Brings both kinds of notch to one measure, from the start of the copied run: 3 from the end
    // of a run of 10 gives 7, and with an offset of 4, b is 3.
    const double from = notch->IsFromEnd() ? NotchClip.m_dLength - notch->GetDistance() : notch->GetDistance();
    const double b = from - NotchClip.m_dOffset;
    if (b < 0.0 || b > a) continue;
    auto* pasted = dynamic_cast<ENotch*>(notch->Clone(copy));
    if (!pasted) continue;
    // On a target of 5 with b 3, a from-start notch becomes 3 from the end and a from-end one 2
    // from the start: the same point.
    pasted->SetDistance(pasted->IsFromEnd() ? a - b : b);
    pasted->SetFromEnd(!pasted->IsFromEnd());
    copy->GetDynEntList().AddTail(pasted);
    pasted->Update(copy);
    ++m_nPasted;
  }
  NotchClip.m_dOffset += a;
  if (NotchClip.m_dOffset >= NotchClip.m_dLength)
    AfxMessageBox("You have reached the end of the copied notches.", MB_OK | MB_ICONINFORMATION);
}

void TENotchPaste::PasteOntoChain() {
  for (const Replacement& r : m_Replaced) {
    m_nPasted += PlaceOnCopy(r, *NotchClip.m_pList, NotchClip.m_dOffset);
    NotchClip.m_dOffset += r.copy->GetLength();
  }
  NotchClip.Clear();
}
