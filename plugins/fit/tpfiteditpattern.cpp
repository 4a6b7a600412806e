/*
 * Lends the pattern editor a plain copy of a fit pattern through the document's
 * m_pPatternToReplace field, then builds a FitPattern from the result. End either swaps it for the
 * old working copy or, for a new pattern, appends it to both lists with an edit record. Undo and
 * Redo run that swap or list change in either direction. Ownership follows the lists: the task
 * deletes the copy that is out of them.
 */
#include "plugins/fit/tpfiteditpattern.h"

#include "model/docbase.h"
#include "model/epattern.h"
#include "plugins/fit/fitpattern.h"
#include "plugins/fit/fitview.h"

TPFitEditPattern::TPFitEditPattern(FitView* view, CKestromDocBase* doc, EPattern* working, bool showSeams)
    : CTask(nullptr, 0), m_pView(view), m_pDoc(doc), m_pWorking(working), m_bShowSeams(showSeams) {}

TPFitEditPattern::~TPFitEditPattern() {
  // The editor may still be open on the plain copy: the field lets it go first.
  if (m_pDoc && m_pDoc->m_pPatternToReplace == m_pPlain) m_pDoc->m_pPatternToReplace = nullptr;
  delete m_pPlain;
  // Until End has succeeded the working copy is still in the lists, so nothing but the plain copy
  // may be deleted.
  if (!m_bEnded) return;
  // Whichever of the two copies is out of the lists is ours.
  if (m_bUndone) delete m_pNew;
  else if (m_pWorking) delete m_pWorking;
}

void TPFitEditPattern::Begin(CPoint& /*point*/) {
  if (!m_pDoc) {
    m_bCancel = true;
    return;
  }
  // A null m_pPlain is how End recognises a new pattern: it then adopts whatever stands in the
  // field.
  m_pPlain = m_pWorking ? new EPattern(*m_pWorking) : nullptr;
  m_pDoc->m_pPatternToReplace = m_pPlain;
}

bool TPFitEditPattern::Cancel() {
  if (m_pDoc && m_pDoc->m_pPatternToReplace == m_pPlain) m_pDoc->m_pPatternToReplace = nullptr;
  if (m_pWorking) m_pWorking->SetShowSeam(m_bShowSeams);
  return true;
}

void TPFitEditPattern::Exchange(EPattern* out, EPattern* in) {
  // SetAt swaps the pointer at the same place in the list, so the order stays and a POSITION held
  // by an edit record now leads to the new copy.
  for (PatternList* list : {&m_pView->Patterns(), &m_pDoc->m_PatternList2})
    if (POSITION at = list->Find(out)) list->SetAt(at, in);
  if (m_pView->m_pCurPattern == out) m_pView->m_pCurPattern = in;
}

bool TPFitEditPattern::End() {
  if (m_bEnded) return true;
  // A new pattern: the editor put what it made in the field.
  if (!m_pPlain && m_pDoc->m_pPatternToReplace) m_pPlain = m_pDoc->m_pPatternToReplace;
  if (!m_pPlain) return false;
  m_pNew = new FitPattern(*m_pPlain);
  m_pNew->SetShowSeam(m_bShowSeams);
  m_pNew->MakePerim();
  // The field must drop the pointer before the copy is freed.
  if (m_pDoc->m_pPatternToReplace == m_pPlain) m_pDoc->m_pPatternToReplace = nullptr;
  delete m_pPlain;
  m_pPlain = nullptr;
  if (m_pWorking) {
    Exchange(m_pWorking, m_pNew);
  } else {
    m_pView->Patterns().AddTail(m_pNew);
    FitEditRecord record;
    record.working = m_pDoc->m_PatternList2.AddTail(m_pNew);
    record.offset = m_pNew->GetPosition();
    record.rotation = m_pNew->GetRotation();
    if (m_pDoc->m_pEditRecords) {
      // The index can be kept because Undo blanks the record instead of erasing it, so later
      // records keep their places.
      m_pDoc->m_pEditRecords->push_back(record);
      m_nRecord = static_cast<int>(m_pDoc->m_pEditRecords->size()) - 1;
    }
  }
  m_bEnded = true;
  return true;
}

void TPFitEditPattern::Undo(CDocument* /*doc*/) {
  if (!m_bEnded || m_bUndone) return;
  if (m_pWorking) {
    Exchange(m_pNew, m_pWorking);
  } else {
    if (POSITION at = m_pView->Patterns().Find(m_pNew)) m_pView->Patterns().RemoveAt(at);
    if (POSITION at = m_pDoc->m_PatternList2.Find(m_pNew)) m_pDoc->m_PatternList2.RemoveAt(at);
    if (m_pView->m_pCurPattern == m_pNew) m_pView->m_pCurPattern = nullptr;
    if (m_pDoc->m_pEditRecords && m_nRecord >= 0 && m_nRecord < static_cast<int>(m_pDoc->m_pEditRecords->size()))
      (*m_pDoc->m_pEditRecords)[m_nRecord].working = nullptr;
  }
  m_bUndone = true;
}

void TPFitEditPattern::Redo(CDocument* /*doc*/) {
  if (!m_bEnded || !m_bUndone) return;
  if (m_pWorking) {
    Exchange(m_pWorking, m_pNew);
  } else {
    m_pView->Patterns().AddTail(m_pNew);
    // RemoveAt ended the old POSITION, so the record needs the one from this AddTail.
    const POSITION at = m_pDoc->m_PatternList2.AddTail(m_pNew);
    if (m_pDoc->m_pEditRecords && m_nRecord >= 0 && m_nRecord < static_cast<int>(m_pDoc->m_pEditRecords->size()))
      (*m_pDoc->m_pEditRecords)[m_nRecord].working = at;
  }
  m_bUndone = false;
}
