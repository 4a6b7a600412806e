/*
 * Applies one seam width to every selected element that qualifies and can reverse it. Continue
 * works once, recording each element's earlier state in m_Old before changing it. Entry i belongs
 * to event node i, so undo and redo depend on the nodes keeping their order.
 */
#include "editor/tasks/teaddseam.h"

#include "entities/entitylist.h"
#include "entities/seam.h"
#include "model/epattern.h"

IMPLEMENT_DYNAMIC(TEAddSeam, TEModify)

bool TEAddSeam::ConfirmSelection(entity*& e, WORD /*value*/, WORD /*mask*/, WORD /*minKind*/, int checkCurrent,
                                 int collect) {
  const bool ok = EditTask::ConfirmSelection(e, FLAG_SELECTED, FLAG_SELECTED, MIN_KIND, checkCurrent, collect);
  const bool adding = m_dWidth != 0.0;
  // The base check alone is not enough: when adding, elements that cannot carry a seam are
  // dropped, and when removing, those without one. Nothing left means failure.
  DropNodesWhere([adding](entity* n) {
    return KindOf(n) < MIN_KIND || (adding ? !n->CanHaveSeam() : !(n->HasSeam() && n->GetSeam()));
  });
  ReadEventHitCodes();
  return ok && m_EvNodes.GetSize() > 0;
}

TEAddSeam::Kept TEAddSeam::Read(const entity* e) {
  Kept k;
  if (e->HasSeam() && e->GetSeam()) {
    k.width = e->GetSeam()->GetWidth();
    k.flags = e->GetSeam()->GetFlags();
  }
  k.plotType = e->GetPlotType();
  return k;
}

unsigned short TEAddSeam::NewSeamFlags(const entity* e) const {
  return m_pPattern->SeamsConnect(e->IsRoundTrip()) ? seam::SEAM_CONNECTS : 0;
}

void TEAddSeam::Apply(entity* e, double w, unsigned short flags) {
  const bool has = e->HasSeam() && e->GetSeam();
  if (w == 0.0) {
    if (has) e->DestroySeam();
  } else if (has) {
    // An existing seam keeps its flags; the ones passed in serve only a new seam.
    e->GetSeam()->SetWidth(w);
    e->SetSeamWidth(w);
    e->GetSeam()->Invalidate();
  } else {
    e->CreateSeam(w, flags);
  }
}

bool TEAddSeam::Continue(UINT flags, CPoint& point) {
  EditTask::Continue(flags, point);
  if (m_bStepped || !m_pPattern) return false;
  m_bStepped = true;
  m_Old.clear();
  for (int i = 0; i < m_EvNodes.GetSize(); ++i) {
    entity* e = NodeElement(i);
    const Kept old = Read(e);
    m_Old.push_back(old);
    Apply(e, m_dWidth, NewSeamFlags(e));
    const Kept now = Read(e);
    if (now.width != old.width || now.plotType != old.plotType) m_bChanged = true;
  }
  m_bRedraw = true;
  return false;
}

bool TEAddSeam::End() {
  EditTask::End();
  return m_bChanged;
}

void TEAddSeam::Swap(bool toKept) {
  if (!m_pPattern) return;
  for (int i = 0; i < m_EvNodes.GetSize() && i < static_cast<int>(m_Old.size()); ++i) {
    entity* e = NodeElement(i);
    Kept& kept = m_Old[i];
    // The plot type is read before Apply, which may alter it. Exchanging it with the kept value
    // leaves the right one for the next call, while the kept width and flags stay untouched.
    const unsigned plotType = e->GetPlotType();
    if (toKept)
      Apply(e, kept.width, kept.flags);
    else
      Apply(e, m_dWidth, NewSeamFlags(e));
    e->SetPlotType(kept.plotType, false);
    kept.plotType = plotType;
  }
  m_bRedraw = true;
}

void TEAddSeam::Undo(CDocument* doc) {
  EditTask::Redo(doc);
  Swap(true);
}

void TEAddSeam::Redo(CDocument* doc) {
  EditTask::Redo(doc);
  Swap(false);
}
