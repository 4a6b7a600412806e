/*
 * Exchanges two sets of patterns, matched by index, in the working list and the project list, and
 * gives the incoming ones the sizes of the matching library. Continue and Redo put the new set in,
 * and Undo brings the old one back. The set that is out of the lists belongs to the task and is
 * deleted with it.
 */
#include "plugins/grade/tpeditlibrary.h"

#include "model/epattern.h"
#include "model/grlibrary.h"
#include "model/patternlist.h"
#include "model/viewbase.h"

TPEditLibrary::TPEditLibrary(std::vector<EPattern*> newPatterns, std::vector<EPattern*> oldPatterns,
                             PatternList* working, PatternList* projectList, GRLibrary* library,
                             const GRLibrary& before, const GRLibrary& after, CProjectView* view)
    : PatTask(nullptr, nullptr, 0, nullptr),
      m_New(std::move(newPatterns)),
      m_Old(std::move(oldPatterns)),
      m_pWorking(working),
      m_pProjectList(projectList),
      m_pLibrary(library),
      m_pBefore(new GRLibrary),
      m_pAfter(new GRLibrary),
      m_pView(view) {
  *m_pBefore = before;
  *m_pAfter = after;
}

TPEditLibrary::~TPEditLibrary() {
  // Never done, or undone: the new patterns are nobody else's.
  const std::vector<EPattern*>& gone = !m_bDone || m_bUndone ? m_New : m_Old;
  for (EPattern* p : gone) delete p;
  delete m_pBefore;
  delete m_pAfter;
}

bool TPEditLibrary::Cancel() {
  m_bCancel = true;
  return true;
}

void TPEditLibrary::Replace(const std::vector<EPattern*>& out, const std::vector<EPattern*>& in,
                            const GRLibrary& library) {
  // A null list, or one without the outgoing pattern, is skipped. The view's current pattern
  // follows the exchange, so it does not point at a pattern that has left.
  for (std::size_t i = 0; i < out.size() && i < in.size(); ++i) {
    in[i]->GetSizes() = library.GetSizes();
    for (PatternList* list : {m_pWorking, m_pProjectList})
      if (POSITION at = list ? list->Find(out[i]) : nullptr) list->SetAt(at, in[i]);
    if (m_pView && m_pView->m_pCurPattern == out[i]) m_pView->m_pCurPattern = in[i];
  }
}

// Exchanges only the patterns; the library itself is written in Undo and Redo.
bool TPEditLibrary::Continue(UINT, CPoint&) {
  Replace(m_Old, m_New, *m_pAfter);
  m_bDone = true;
  return false;
}

void TPEditLibrary::Undo(CDocument*) {
  Replace(m_New, m_Old, *m_pBefore);
  if (m_pLibrary) *m_pLibrary = *m_pBefore;
  if (m_pView) m_pView->ResetControls();
  m_bUndone = true;
}

void TPEditLibrary::Redo(CDocument*) {
  Replace(m_Old, m_New, *m_pAfter);
  if (m_pLibrary) *m_pLibrary = *m_pAfter;
  if (m_pView) m_pView->ResetControls();
  m_bUndone = false;
}
