#include "model/pattask.h"

#include "geometry/colordc.h"
#include "model/epattern.h"
#include "platform/wnd.h"

IMPLEMENT_DYNAMIC(PatTask, CTask)

PatTask::PatTask(ColorDC* dc, PatternList* source, UINT mode, CBitmap* bitmap)
    : CTask(dc, mode), m_pSourceList(source), m_pBkgndBitmap(bitmap) {}

PatTask::~PatTask() { m_WorkList.RemoveAll(); }

bool PatTask::Confirm() { return !m_WorkList.IsEmpty(); }

void PatTask::ShiftGears(bool fast) {
  if (!m_pDC || !m_pDC->IsDCValid() || m_pDC->GetFast() == fast) return;
  BkgndDCUpdate();
  m_pDC->SetFast(fast);
  ShowWorkList();
}

void PatTask::AddSelectedToWorkList() {
  if (!m_pSourceList) return;
  for (POSITION pos = m_pSourceList->GetHeadPosition(); pos;) {
    EPattern* p = m_pSourceList->GetNextPattern(pos);
    if (p && p->IsSelected()) m_WorkList.AddTail(p);
  }
}

void PatTask::TransferList(bool out) {
  if (out) {
    if (m_pSourceList) {
      for (POSITION pos = m_pSourceList->GetHeadPosition(); pos;) {
        POSITION at = pos;
        EPattern* p = m_pSourceList->GetNextPattern(pos);
        if (!p || !p->IsSelected()) continue;
        m_pSourceList->RemoveAt(at);
        // A second transfer must not list a pattern twice (it would move twice).
        if (!m_WorkList.Find(p)) m_WorkList.AddTail(p);
      }
    }
    m_bTransferred = true;
    return;
  }
  if (!m_bTransferred) return;
  if (m_pSourceList) {
    for (POSITION pos = m_WorkList.GetTailPosition(); pos;) {
      EPattern* p = m_WorkList.GetPrevPattern(pos);
      // Never listed twice, even for a working pattern that was not taken out.
      if (POSITION at = m_pSourceList->Find(p)) m_pSourceList->RemoveAt(at);
      m_pSourceList->AddHead(p);
    }
  }
  m_bTransferred = false;
}

void PatTask::BkgndDCMake() {
  CWnd* wnd = CWnd::GetCapture();
  CDC* viewDC = m_pDC ? m_pDC->GetDC() : nullptr;
  if (wnd && viewDC) {
    CRect client;
    wnd->GetClientRect(&client);
    m_pBkgndDC = viewDC->CreateCompatibleDC(client.right, client.bottom);
  }
  if (!m_pBkgndDC) {
    // No picture: the working list is filled all the same.
    TransferList(true);
    TransferList(false);
    return;
  }
  CRect client;
  wnd->GetClientRect(&client);
  const CPoint org = m_pDC->GetOrigin();
  // A nested pass on the picture; the view's own pass and flags come back after it.
  ColorDCFlags* flags = m_pDC->GetFlags();
  m_pDC->PrepDC(nullptr, nullptr, m_pBkgndDC.get(), false);
  m_pBkgndDC->SetMapMode(MM_TEXT);
  m_pBkgndDC->SetViewportOrg(org.x, org.y);
  CBrush brush(m_pDC->GetColor(ColorDC::PEN_BKGND));
  CBrush* oldBrush = m_pBkgndDC->SelectObject(&brush);
  m_pBkgndDC->BitBlt(client.left - org.x, client.top - org.y, client.right, client.bottom, nullptr,
                     0, 0, PATCOPY);
  TransferList(true);
  m_pDC->Drawing();
  if (m_pSourceList) m_pSourceList->ShowAll(*m_pDC);
  if (oldBrush) m_pBkgndDC->SelectObject(oldBrush);
  m_pDC->FinishDC(nullptr);
  // A context given to the pass from outside is not the context's own: put it back.
  if (m_pDC->GetDC() != viewDC) m_pDC->PrepDC(nullptr, nullptr, viewDC, false);
  m_pDC->SetFlags(flags);
  TransferList(false);
}

void PatTask::BkgndDCUpdate() {
  if (!m_pDC) return;
  // Fast outlines are exclusive-or: drawn again, they are gone.
  ShowWorkList();
  if (m_pDC->GetFast() || !m_pBkgndDC) return;
  CWnd* wnd = CWnd::GetCapture();
  if (!wnd) return;
  CRect client;
  wnd->GetClientRect(&client);
  const CPoint org = m_pDC->GetOrigin();
  m_pDC->BitBlt(client.left - org.x, client.top - org.y, client.right, client.bottom,
                m_pBkgndDC.get(), -org.x, -org.y, SRCCOPY);
}

void PatTask::BkgndDCDestroy() {
  if (!m_pBkgndDC) return;
  m_pBkgndDC.reset();
  m_pBkgndBitmap = nullptr;
}

void PatTask::ErasePattern(EPattern* p) {
  if (!m_pDC || !p) return;
  m_pDC->Erasing();
  p->Show(*m_pDC, true);
}

void PatTask::DrawPattern(EPattern* p) {
  if (!m_pDC || !p) return;
  m_pDC->Drawing();
  p->Show(*m_pDC, true);
}

void PatTask::ShowWorkList() {
  if (!m_pDC) return;
  m_pDC->Drawing();
  m_WorkList.ShowAll(*m_pDC);
}
