/*
 * Runs one undoable step that makes a gore and appends it to the pattern list. Confirm checks the
 * source pattern, Continue asks and creates, and Undo and Redo move the same gore out of and into
 * the list. m_bUndone records who owns it.
 */
#include "app/marker/revolvetask.h"

#include "model/epattern.h"
#include "model/patternlist.h"
#include "platform/carray.h"
#include "platform/document.h"
#include "platform/msgbox.h"

CRevolveTask::CRevolveTask(ColorDC* dc, UINT mode, PatternList* patterns, EPattern* pattern, AskGores ask)
    : CTask(dc, mode), m_pPatterns(patterns), m_pPattern(pattern), m_Ask(std::move(ask)) {}

CRevolveTask::~CRevolveTask() {
  // While the gore is in the list it is not the task's to delete; doing so would leave a dangling
  // entry.
  if (m_bUndone) delete m_pGore;
}

bool CRevolveTask::Confirm() {
  if (!m_pPattern || !m_pPatterns) return false;
  CPtrArray lines;
  m_pPattern->GetEntList().GetNodes(lines, 3, 15);
  if (lines.GetSize() != 1) {
    AfxMessageBox(kOneLine, MB_OK);
    return false;
  }
  return true;
}

bool CRevolveTask::Continue(UINT /*flags*/, CPoint& /*point*/) {
  int gores = 0;
  if (m_Ask && m_Ask(gores)) m_pGore = m_pPattern->MakeGore(gores);
  // Nothing made is nothing to undo: the step goes.
  if (m_pGore)
    m_pPatterns->AddTail(m_pGore);
  else
    m_bCancel = true;
  return false;
}

void CRevolveTask::Undo(CDocument* doc) {
  CTask::WaitCursor wait;
  // The flag makes a repeated undo do nothing.
  if (!m_pGore || m_bUndone) return;
  if (POSITION pos = m_pPatterns->Find(m_pGore)) m_pPatterns->RemoveAt(pos);
  m_pGore->SetSelected(false);
  m_bUndone = true;
  if (doc) doc->UpdateAllViews(nullptr);
}

void CRevolveTask::Redo(CDocument* doc) {
  CTask::WaitCursor wait;
  if (!m_pGore || !m_bUndone) return;
  // The gore comes back at the tail, whatever its place was before.
  m_pPatterns->AddTail(m_pGore);
  m_bUndone = false;
  if (doc) doc->UpdateAllViews(nullptr);
}
