#include "editor/tasks/temirrorsymmetry.h"

#include "entities/entitylist.h"
#include "model/epattern.h"

IMPLEMENT_DYNAMIC(TEMirrorSymmetry, TEMirror)

bool TEMirrorSymmetry::ConfirmSelection(entity*& e, WORD /*value*/, WORD /*mask*/, WORD /*minKind*/,
                                        int /*checkCurrent*/, int /*collect*/) {
  if (!m_pPattern) return false;
  m_EvNodes.RemoveAll();
  List().GetNodes(m_EvNodes, KIND_SYMMETRY_LINE, 0x1F);
  if (m_EvNodes.GetSize() == 0) return false;
  const POSITION line = static_cast<POSITION>(m_EvNodes[0]);
  // Every other element joins the line: value and mask 0 take them all.
  EditTask::ConfirmSelection(e, 0, 0, 0, 0, 1);
  m_SavedPos = line;
  e = m_pCurEnt = List().GetEntityAt(line);
  m_nSavedHitCode = -1;
  ReadEventHitCodes();
  return CanMirror();
}
