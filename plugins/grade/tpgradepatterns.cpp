/*
 * Puts copies of the selected patterns into the marker as soon as the task is constructed, then
 * waits. Cancel puts the sources back, while End records the graded patterns so that Undo and Redo
 * can exchange them with the sources. The task deletes whichever set has ended up outside the
 * marker.
 */
#include "plugins/grade/tpgradepatterns.h"

#include "model/docbase.h"
#include "model/epattern.h"
#include "model/viewbase.h"

TPGradePatterns::TPGradePatterns(CKestromDocBase* doc, CProjectView* view)
    : CTask(nullptr, 0), m_pDoc(doc), m_pView(view) {
  if (!m_pDoc) return;
  PatternList& list = m_pDoc->m_Project.m_Patterns;
  // Each copy takes its source's place, so the marker's order stays as it was.
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    // GetNextPattern moves pos on, so the place to overwrite is kept first.
    POSITION at = pos;
    EPattern* p = list.GetNextPattern(pos);
    if (!p || !p->IsSelected()) continue;
    auto* copy = new EPattern(*p);
    EPattern::TransferCopies(p, copy);
    list.SetAt(at, copy);
    m_Sources.push_back(p);
    m_Copies.push_back(copy);
    if (m_pView && m_pView->m_pCurPattern == p) m_pView->m_pCurPattern = copy;
  }
}

TPGradePatterns::~TPGradePatterns() {
  const std::vector<EPattern*>& gone = m_bCancelled ? m_Copies : m_bUndone ? m_Graded : m_Sources;
  for (EPattern* p : gone) delete p;
}

void TPGradePatterns::Swap(const std::vector<EPattern*>& out, const std::vector<EPattern*>& in) {
  if (!m_pDoc) return;
  PatternList& list = m_pDoc->m_Project.m_Patterns;
  for (std::size_t i = 0; i < out.size() && i < in.size(); ++i) {
    // A pattern no longer in the list has no place to give, so its replacement goes to the end.
    POSITION at = list.Find(out[i]);
    EPattern::TransferCopies(out[i], in[i]);
    if (at)
      list.SetAt(at, in[i]);
    else
      list.AddTail(in[i]);
    if (m_pView && m_pView->m_pCurPattern == out[i]) m_pView->m_pCurPattern = in[i];
  }
}

bool TPGradePatterns::Cancel() {
  m_bCancel = true;
  // The flag keeps a second Cancel from exchanging the patterns again.
  if (!m_bCancelled) Swap(m_Copies, m_Sources);
  m_bCancelled = true;
  return true;
}

bool TPGradePatterns::End() {
  if (m_bCancel || m_bCancelled || !m_pDoc) return true;
  // The grader put its graded copies in the places of the copies made here, selected.
  m_Graded.clear();
  const PatternList& list = m_pDoc->m_Project.m_Patterns;
  // Collected in list order, as the sources were, because Swap pairs the two by index.
  for (POSITION pos = list.GetHeadPosition(); pos;)
    if (EPattern* p = list.GetNextPattern(pos); p && p->IsSelected()) m_Graded.push_back(p);
  return true;
}

void TPGradePatterns::Undo(CDocument*) {
  Swap(m_Graded, m_Sources);
  m_bUndone = true;
}

void TPGradePatterns::Redo(CDocument*) {
  Swap(m_Sources, m_Graded);
  m_bUndone = false;
}
