#include "model/copytask.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "geometry/colordc.h"
#include "geometry/tfm2d.h"
#include "model/copyoverlap.h"
#include "model/epattern.h"
#include "model/pattask.h"
#include "model/table.h"
#include "platform/settings.h"
#include "platform/strings.h"
#include "platform/wnd.h"
#include "res/tvccore_res.h"

IMPLEMENT_DYNAMIC(CopyTask, CTask)

namespace {

bool UserSwitch(UINT key) {
  return GetProfileInt(LoadStringRes(IDS_SECTION_USER), LoadStringRes(key), 1) != 0;
}

}  // namespace

CopyTask::CopyTask(ColorDC* dc, CCopyList* tableCopies, double materialWidth, double tableLength,
                   UINT mode, CTable* table, CBitmap* bitmap, Material* material)
    : CTask(dc, mode),
      m_pTable(table),
      m_pMaterial(material),
      m_pCopyList(tableCopies),
      m_dMatWidth(materialWidth),
      m_dTableLength(tableLength),
      m_pBkgndBitmap(bitmap) {}

CopyTask::~CopyTask() {
  BkgndDCDestroy();
  m_MoveList.RemoveAll();
  m_RecheckList.RemoveAll();
  m_KeptOutOfBounds.RemoveAll();
}

bool CopyTask::Confirm() { return !m_MoveList.IsEmpty(); }

void CopyTask::TransferList(bool out) {
  if (!m_pCopyList) return;
  if (out) {
    // Taken out twice, the moving copies would be lost from the table's list.
    if (m_bTransferred) return;
    m_MoveList.RemoveAll();
    for (POSITION pos = m_pCopyList->GetHeadPosition(); pos;) {
      POSITION at = pos;
      Copy* c = m_pCopyList->GetNextCopy(pos);
      if (!c->IsSelected()) continue;
      m_pCopyList->RemoveAt(at);
      m_MoveList.AddTail(c);
    }
    m_bTransferred = true;
    return;
  }
  if (!m_bTransferred) return;
  for (POSITION pos = m_MoveList.GetTailPosition(); pos;) m_pCopyList->AddHead(m_MoveList.GetPrevCopy(pos));
  m_bTransferred = false;
}

void CopyTask::ResetFlags() {
  if (!m_pCopyList) return;
  for (POSITION pos = m_pCopyList->GetHeadPosition(); pos;) {
    Copy* c = m_pCopyList->GetNextCopy(pos);
    c->SetOutOfBounds(false);
    c->SetOverlap(false);
  }
}

bool CopyTask::ProxCheck(Copy* a, Copy* b, double spacing) { return CTable::ProxCheck(a, b, spacing); }

// Drawing

void CopyTask::ShiftGears(bool fast) {
  if (!m_pDC || m_pDC->GetFast() == fast) return;
  if (fast)
    if (CWnd* wnd = CWnd::GetCapture()) wnd->UpdateWindow();
  BkgndDCUpdate();
  m_pDC->SetFast(fast);
  m_pDC->Drawing();
  m_MoveList.ShowAll(*m_pDC);
}

bool CopyTask::BkgndRect(CRect& rect) const {
  CWnd* wnd = CWnd::GetCapture();
  if (!wnd || !m_pDC || !m_pDC->GetTfm()) return false;
  CRect client;
  wnd->GetClientRect(&client);
  const CPoint origin = m_pDC->GetOrigin();
  const long length = m_pDC->GetTfm()->D2D(m_dTableLength);
  rect = CRect(client.left, client.top, static_cast<int>(std::min<long>(client.right, length)), client.bottom);
  rect.OffsetRect(-origin.x, -origin.y);
  return true;
}

void CopyTask::BkgndDCMake() {
  // The marks cleared here are not lost: overlapping copies are checked again at the
  // end and copies that stay where they were keep their bounds mark.
  m_RecheckList.RemoveAll();
  m_KeptOutOfBounds.RemoveAll();
  if (m_pCopyList) {
    for (POSITION pos = m_pCopyList->GetHeadPosition(); pos;) {
      Copy* c = m_pCopyList->GetNextCopy(pos);
      if (c->IsOverlapping()) m_RecheckList.AddTail(c);
      if (c->IsOutOfBounds()) m_KeptOutOfBounds.AddTail(c);
    }
  }
  ResetFlags();
  m_pBkgndDC.reset();
  CDC* view = m_pDC ? m_pDC->GetDC() : nullptr;
  CRect picture;
  if (view && BkgndRect(picture) && picture.Width() > 0 && picture.Height() > 0)
    m_pBkgndDC = view->CreateCompatibleDC(picture.Width(), picture.Height());
  if (!m_pBkgndDC) {
    // Without a picture the moving copies are still sorted out; updates erase them.
    TransferList(true);
    TransferList(false);
    return;
  }

  // The context draws on the picture for a while; the view's context and the flags of
  // the pass in progress are put back afterwards.
  ColorDCFlags* flags = m_pDC->GetFlags();
  m_pDC->PrepDC(nullptr, nullptr, m_pBkgndDC.get(), false);
  const CPoint origin = m_pDC->GetOrigin();
  CWnd* wnd = CWnd::GetCapture();
  CRect client;
  wnd->GetClientRect(&client);
  client.OffsetRect(-origin.x, -origin.y);
  CBrush brush(m_pDC->GetColor(ColorDC::PEN_BKGND));
  CBrush* oldBrush = m_pBkgndDC->SelectObject(&brush);
  m_pBkgndDC->BitBlt(client.left, client.top, client.Width(), client.Height(), nullptr, 0, 0, PATCOPY);
  if (oldBrush) m_pBkgndDC->SelectObject(oldBrush);

  TransferList(true);
  m_pDC->Drawing();
  if (m_pTable)
    for (int i = 0; i < m_pTable->GetBumpLineSize(); ++i) m_pTable->ShowBumpLine(*m_pDC, i);
  if (m_pCopyList) m_pCopyList->ShowAll(*m_pDC);

  m_pDC->FinishDC(nullptr);
  if (m_pDC->GetDC() != view) m_pDC->PrepDC(nullptr, nullptr, view, false);
  m_pDC->SetFlags(flags);
  TransferList(false);
}

void CopyTask::BkgndDCUpdate() {
  if (!m_pDC) return;
  CRect picture;
  if (m_pDC->GetFast() || !m_pBkgndDC || !BkgndRect(picture)) {
    // Fast outlines are exclusive-or figures: drawn again they are gone. Fully drawn
    // copies without a picture are repainted by their window instead.
    m_pDC->Erasing();
    m_MoveList.ShowAll(*m_pDC);
    return;
  }
  m_pDC->BitBlt(picture.left, picture.top, picture.Width(), picture.Height(), m_pBkgndDC.get(),
                picture.left, picture.top, SRCCOPY);
}

void CopyTask::BkgndDCDestroy() {
  if (!m_pBkgndDC) return;
  m_pBkgndDC.reset();
  m_pBkgndBitmap = nullptr;
}

// Checks

void CopyTask::CheckErrors() {
  PatTask::WaitCursor wait;
  const CTable::NestingSettings s = CTable::ReadNestingSettings();
  const bool showBounds = UserSwitch(IDS_KEY_SHOW_OOB_ERRORS);
  const bool showOverlaps = UserSwitch(IDS_KEY_SHOW_OVERLAP_ERRORS);

  // Copies flagged before (or when the drag began) are checked again, since what they
  // overlapped may have moved away.
  std::unordered_set<Copy*> listed;
  for (POSITION pos = m_RecheckList.GetHeadPosition(); pos;) listed.insert(m_RecheckList.GetNextCopy(pos));
  if (m_pCopyList) {
    for (POSITION pos = m_pCopyList->GetHeadPosition(); pos;) {
      Copy* c = m_pCopyList->GetNextCopy(pos);
      if (c->IsOverlapping() && listed.insert(c).second) m_RecheckList.AddTail(c);
      c->SetOverlap(false);
    }
  }
  std::unordered_set<Copy*> moving;
  for (POSITION pos = m_MoveList.GetHeadPosition(); pos;) moving.insert(m_MoveList.GetNextCopy(pos));
  for (POSITION pos = m_KeptOutOfBounds.GetHeadPosition(); pos;) {
    Copy* c = m_KeptOutOfBounds.GetNextCopy(pos);
    if (!moving.count(c)) c->SetOutOfBounds(true);
  }
  // Moving copies out of the table's list are checked afresh as well.
  if (m_bTransferred)
    for (POSITION pos = m_MoveList.GetHeadPosition(); pos;) m_MoveList.GetNextCopy(pos)->SetOverlap(false);

  if (showBounds) {
    const double W = m_dMatWidth, L = m_dTableLength, e = s.edgeSpacing;
    for (POSITION pos = m_MoveList.GetHeadPosition(); pos;) {
      Copy* c = m_MoveList.GetNextCopy(pos);
      const point2d& min = c->GetBoxMin();
      const point2d& max = c->GetBoxMax();
      // The lower and left edges allow a tenth of an inch less than the spacing.
      const bool out = s.checkEdgeSpace
                           ? min.y < -(W - e) || min.x < e - 0.1 || max.y > -(e - 0.1) || max.x > L
                           : min.y < -W || min.x < 0.0 || max.y > 0.0 || max.x > L;
      c->SetOutOfBounds(out);
    }
  }
  if (showOverlaps) {
    CheckOverlap(s.interCopySpacing, &m_MoveList);
    CheckOverlap(s.interCopySpacing, &m_RecheckList);
  }
  // Held only for this check: the copies may be deleted later.
  m_RecheckList.RemoveAll();
  m_KeptOutOfBounds.RemoveAll();
}

void CopyTask::CheckOverlap(double spacing, CCopyList* copies) {
  if (!copies || !m_pCopyList) return;
  // Every copy of the table is a candidate, the moving ones too while they are out of
  // its list; each outline is prepared once.
  std::vector<Copy*> others;
  for (POSITION pos = m_pCopyList->GetHeadPosition(); pos;) others.push_back(m_pCopyList->GetNextCopy(pos));
  if (m_bTransferred)
    for (POSITION pos = m_MoveList.GetHeadPosition(); pos;) others.push_back(m_MoveList.GetNextCopy(pos));
  std::unordered_map<Copy*, std::unique_ptr<CopyOverlapShape>> shapes;
  auto shape = [&](Copy* c) -> const CopyOverlapShape& {
    auto& s = shapes[c];
    if (!s) s = std::make_unique<CopyOverlapShape>(*c);
    return *s;
  };

  for (POSITION pos = copies->GetHeadPosition(); pos;) {
    Copy* a = copies->GetNextCopy(pos);
    for (Copy* b : others) {
      // A pair already flagged on both sides has nothing left to tell.
      if (b == a || (a->IsOverlapping() && b->IsOverlapping())) continue;
      if (!ProxCheck(a, b, spacing)) continue;
      if (CopyShapesOverlap(shape(a), shape(b))) {
        a->SetOverlap(true);
        b->SetOverlap(true);
      }
    }
  }
}

bool CopyTask::GetRotationContraints() {
  m_dRotStep = 0.0;
  m_nConstraint = ROT_FREE;
  m_dTilt = 0.0;
  bool first = true;
  float tilt = 0.0f;
  for (POSITION pos = m_MoveList.GetHeadPosition(); pos;) {
    const EPattern* p = m_MoveList.GetNextCopy(pos)->GetPattern();
    if (!p) continue;
    if (first) {
      tilt = p->GetTilt();
      first = false;
    }
    m_nConstraint = std::max(m_nConstraint, p->GetRotConstraint());
    if (p->GetTilt() != tilt) tilt = 0.0f;
  }
  m_dTilt = tilt * 0.017453292519944;
  switch (m_nConstraint) {
    case ROT_45:
      m_dRotStep = 0.7853981633975;
      break;
    case ROT_90:
      m_dRotStep = 1.570796326795;
      break;
    case ROT_180:
      m_dRotStep = 3.14159265359;
      break;
    default:
      break;
  }
  return true;
}

bool CopyQuotasAllow(CCopyList* copies) {
  bool allow = true;
  if (!copies) return allow;
  for (POSITION pos = copies->GetHeadPosition(); pos;) {
    Copy* c = copies->GetNextCopy(pos);
    EPattern* p = c->GetPattern();
    if (!c->IsSelected() || !p) continue;
    if (p->GetCopiesMade() >= p->GetCopiesDue() && p->GetDoNotExceed())
      allow = false;
    else
      p->IncCopiesMade();
  }
  return allow;
}
