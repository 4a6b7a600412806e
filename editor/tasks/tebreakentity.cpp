/*
 * Breaks the selected elements at their crossings with the cutter, in the first drag step.
 * SplitAtCutter finds the crossings, has BreakAtPoints cut there and drops the nodes left whole;
 * EndCut then settles whether the task stands or is cancelled.
 */
#include "editor/tasks/tebreakentity.h"

#include "entities/entitylist.h"
#include "model/epattern.h"

IMPLEMENT_DYNAMIC(TEBreakEntity, TEBreak)

bool TEBreakEntity::ConfirmSelection(entity*& e, WORD value, WORD mask, WORD minKind, int checkCurrent,
                                     int collect) {
  // The base task's own version is bypassed because its CannotBreak would drop arcs and ellipses,
  // which can be cut here.
  const bool ok = EditTask::ConfirmSelection(e, value, mask, minKind, checkCurrent, collect);
  DropNodesWhere([](entity* n) { return !CanBreakAtPoints(n); });
  ReadEventHitCodes();
  return ok && m_EvNodes.GetSize() > 0;
}

bool TEBreakEntity::Continue(UINT flags, CPoint& point) {
  if (m_bStepped) return false;
  m_bStepped = true;
  EditTask::Continue(flags, point);
  m_StartPt = m_CurPt;
  if (!m_pPattern || !m_pCutter) {
    m_bCancel = true;
    return false;
  }
  if (SplitAtCutter() > 0) ShowBroken();
  return false;
}

int TEBreakEntity::SplitAtCutter() {
  Removed();
  for (int i = 0; i < m_EvNodes.GetSize();) {
    entity* e = NodeElement(i);
    CPoly crossings;
    if (e == m_pCutter || e->Intersect(m_pCutter, 1, crossings) < 2 ||
        BreakAtPoints(static_cast<POSITION>(m_EvNodes[i]), crossings) == 0) {
      DropNode(i);
      continue;
    }
    // Reached only after a successful break, so the collected points belong to elements that were
    // really cut.
    m_BreakPts.Append(crossings);
    ++i;
  }
  EndCut();
  return m_EvNodes.GetSize();
}

void TEBreakEntity::EndCut() {
  if (m_EvNodes.GetSize() > 0) {
    DeselectCutter();
    // This replaces the sum built up by BreakAtPoints; End only asks whether the count is above
    // zero.
    m_nSplits = 1;
  } else {
    m_bCancel = true;
  }
}

void TEBreakEntity::DeselectCutter() {
  if (m_pDC)
    m_pCutter->SelToggle(*m_pDC, false);
  else
    m_pCutter->SetSelected(false);
}

bool TEBreakEntity::End() {
  CTask::WaitCursor wait;
  return TEBreak::End();
}

void TEBreakEntity::Undo(CDocument* doc) {
  CTask::WaitCursor wait;
  TEBreak::Undo(doc);
}

void TEBreakEntity::Redo(CDocument* doc) {
  CTask::WaitCursor wait;
  TEBreak::Redo(doc);
}

bool TEBreakEntity::SetToolCursor(CView* /*view*/, CPoint& /*point*/, entity* e, int /*hitCode*/) {
  if (!e) return false;
  ShowCursor(CURSOR_BREAK);
  return true;
}
