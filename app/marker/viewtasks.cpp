/*
 * Carries out three undoable changes: a pattern replaced by its edited version, a pattern replaced
 * by its slices, and new copies put on a table. The editing and slicing tasks meet their windows
 * through fields of the document: End collects what was left there, and Undo and Redo then swap
 * the old and new patterns in the project's list. Leaving that list deletes nothing, so a pattern
 * taken out stays alive in the task. The flags set by End, Undo and Redo tell each destructor
 * which side is still the task's to delete, so they must change together with the lists.
 */
#include "app/marker/viewtasks.h"

#include "app/marker/copytasks.h"
#include "app/marker/markerids.h"
#include "geometry/colordc.h"
#include "geometry/tfm2d.h"
#include "model/docbase.h"
#include "model/epattern.h"
#include "model/table.h"

namespace {

PatternList& Patterns(CKestromDocBase* doc) { return doc->m_Project.m_Patterns; }

// Out of the project's list; the project forgets it as its current pattern.
void RemovePattern(CKestromDocBase* doc, EPattern* p) {
  if (!p) return;
  // The current pattern is cleared even if p is not listed, since the task may delete p later and
  // the project would keep a dangling pointer.
  if (doc->m_Project.GetCurPattern() == p) doc->m_Project.SetCurPattern(nullptr);
  PatternList& list = Patterns(doc);
  if (POSITION pos = list.Find(p)) list.RemoveAt(pos);
}

void AppendPattern(CKestromDocBase* doc, EPattern* p) {
  // A pattern already listed is not added twice, and a new one goes to the end; a former position
  // is not remembered.
  if (p && !Patterns(doc).Find(p)) Patterns(doc).AddTail(p);
}

void UpdateViews(CDocument* doc) {
  if (doc) doc->UpdateAllViews(nullptr);
}

}  // namespace

// Edit a pattern

CEditPatternTask::CEditPatternTask(CKestromDocBase* doc, EPattern* pattern)
    : CTask(nullptr, 0), m_pDoc(doc), m_pSource(pattern) {}

// Deletes whatever the project does not hold: nothing after a cancel, the result after an undo,
// the source after an accepted edit, and both the source and the editor's copy while still open.
CEditPatternTask::~CEditPatternTask() {
  if (m_State == CANCELLED) return;
  if (m_bUndone) {
    // The source holds the copies again; the result is no one's.
    if (m_pDoc && m_pDoc->m_pPatternToReplace == m_pResult) m_pDoc->m_pPatternToReplace = nullptr;
    delete m_pResult;
    return;
  }
  // An edit that began without a source has nothing left to free here; once ended, its result
  // belongs to the project.
  if (!m_pSource) return;
  if (m_State == ENDED) {
    // The copies now belong to the result. Emptying the list first keeps the source's deletion
    // away from them.
    m_pSource->GetCopyList().RemoveAll();
    delete m_pSource;
    return;
  }
  // Still open: the editor's copy goes, and the source, out of the project since the
  // editor opened, with it; its copies lose their pattern as it is deleted.
  if (m_pDoc && m_pDoc->m_pPatternToReplace != m_pSource) {
    // Reached only if this is not the source itself, which is deleted below and would otherwise be
    // deleted twice.
    delete m_pDoc->m_pPatternToReplace;
    m_pDoc->m_pPatternToReplace = nullptr;
  }
  if (m_pDoc && m_pDoc->m_pEditSource == m_pSource) m_pDoc->m_pEditSource = nullptr;
  delete m_pSource;
}

void CEditPatternTask::Begin(CPoint&) {
  // For a new pattern nothing is taken out, and the document's edit fields stay as they are.
  if (!m_pDoc || !m_pSource) return;
  RemovePattern(m_pDoc, m_pSource);
  m_pDoc->m_pEditSource = m_pSource;
  auto* edit = new EPattern(*m_pSource);
  edit->GetSizes() = m_pSource->GetSizes();
  m_pDoc->m_pPatternToReplace = edit;
}

bool CEditPatternTask::End() {
  if (!m_pDoc) return false;
  EPattern* edit = m_pDoc->m_pPatternToReplace;
  // Refused without a separate edited pattern; the state stays OPEN and the list is unchanged.
  if (!edit || edit == m_pSource) return false;
  AppendPattern(m_pDoc, edit);
  m_pResult = edit;
  // The project has the pattern now. Clearing the field keeps a later cancel or destructor from
  // deleting it through the document.
  m_pDoc->m_pPatternToReplace = nullptr;
  if (m_pDoc->m_pEditSource == m_pSource) m_pDoc->m_pEditSource = nullptr;
  if (m_pSource) {
    EPattern::TransferCopies(m_pSource, m_pResult);
    SetRunningToPlaced(m_pResult);
  }
  m_State = ENDED;
  return true;
}

// The source returns to the list before the editor's copy is deleted. No copies have to move,
// because they stay with the source until End.
bool CEditPatternTask::Cancel() {
  if (m_pDoc && m_pDoc->m_pEditSource == m_pSource) m_pDoc->m_pEditSource = nullptr;
  if (m_pDoc && m_pSource) {
    AppendPattern(m_pDoc, m_pSource);
    if (m_pDoc->m_pPatternToReplace != m_pSource) delete m_pDoc->m_pPatternToReplace;
    m_pDoc->m_pPatternToReplace = nullptr;
  }
  m_pResult = nullptr;
  m_State = CANCELLED;
  return true;
}

void CEditPatternTask::Undo(CDocument* doc) {
  // Without a result End never succeeded, so there is nothing to take back.
  if (!m_pDoc || !m_pResult) return;
  RemovePattern(m_pDoc, m_pResult);
  if (m_pSource) {
    AppendPattern(m_pDoc, m_pSource);
    EPattern::TransferCopies(m_pResult, m_pSource);
    SetRunningToPlaced(m_pSource);
  }
  UpdateViews(doc);
  // From here the task owns the result instead of the source; Redo turns this round again.
  m_bUndone = true;
}

// Mirror of Undo: the lists are swapped first, then the copies go from the source to the result
// that was kept alive.
void CEditPatternTask::Redo(CDocument* doc) {
  if (!m_pDoc || !m_pResult) return;
  if (m_pSource) RemovePattern(m_pDoc, m_pSource);
  AppendPattern(m_pDoc, m_pResult);
  if (m_pSource) {
    EPattern::TransferCopies(m_pSource, m_pResult);
    SetRunningToPlaced(m_pResult);
  }
  UpdateViews(doc);
  m_bUndone = false;
}

// Slice a pattern

CSlicePatternTask::CSlicePatternTask(CKestromDocBase* doc, EPattern* pattern)
    : CTask(nullptr, 0), m_pDoc(doc), m_pSource(pattern) {
  if (!m_pSource || !m_pDoc) m_bCancel = true;
}

// Before End the source is still the project's, so nothing is deleted. Afterwards the undone task
// owns the pieces and the done one the source. RemoveAll only empties the list, while DestroyAll
// deletes the patterns in it.
CSlicePatternTask::~CSlicePatternTask() {
  if (m_bCancelled || !m_bEnded) {
    m_Pieces.RemoveAll();
    return;
  }
  if (m_bUndone)
    m_Pieces.DestroyAll();
  else
    delete m_pSource;
  m_Pieces.RemoveAll();
}

bool CSlicePatternTask::Cancel() {
  m_bCancelled = true;
  return true;
}

bool CSlicePatternTask::End() {
  // All conditions are checked before the first change, so a refused slice leaves the project as
  // it was.
  if (!m_pDoc || !m_pSource || m_pDoc->m_ReplacementPatterns.IsEmpty()) return false;
  RemovePattern(m_pDoc, m_pSource);
  PatternList& pieces = m_pDoc->m_ReplacementPatterns;
  for (POSITION pos = pieces.GetHeadPosition(); pos;) {
    EPattern* piece = pieces.GetNextPattern(pos);
    AppendPattern(m_pDoc, piece);
    m_Pieces.AddTail(piece);
  }
  // The pieces live on in the project and in m_Pieces; only the hand-over list is emptied, or the
  // next slice would take them again.
  pieces.RemoveAll();
  m_bEnded = true;
  return true;
}

void CSlicePatternTask::Undo(CDocument* doc) {
  if (!m_bEnded) return;
  for (POSITION pos = m_Pieces.GetHeadPosition(); pos;) RemovePattern(m_pDoc, m_Pieces.GetNextPattern(pos));
  // The source goes to the end of the list, wherever it stood before the slice.
  AppendPattern(m_pDoc, m_pSource);
  UpdateViews(doc);
  m_bUndone = true;
}

void CSlicePatternTask::Redo(CDocument* doc) {
  if (!m_bEnded) return;
  RemovePattern(m_pDoc, m_pSource);
  for (POSITION pos = m_Pieces.GetHeadPosition(); pos;) AppendPattern(m_pDoc, m_Pieces.GetNextPattern(pos));
  UpdateViews(doc);
  m_bUndone = false;
}

// Drop patterns on a table

CDropPatternTask::CDropPatternTask(CCopyList* copies, CTable* table, ColorDC* dc)
    : CTask(dc, 0), m_pTable(table) {
  for (POSITION pos = copies ? copies->GetHeadPosition() : nullptr; pos;) m_Copies.AddTail(copies->GetNextCopy(pos));
}

CDropPatternTask::~CDropPatternTask() {
  // Three cases: placed copies belong to the table and are only forgotten; copies never placed are
  // uncounted and deleted; undone copies were already uncounted by Undo, so here they are just
  // deleted.
  if (!m_bOwnsCopies) {
    m_Copies.RemoveAll();
  } else if (!m_bPlaced) {
    // Never placed: still listed by their patterns, which counted them.
    for (POSITION pos = m_Copies.GetHeadPosition(); pos;) {
      Copy* c = m_Copies.GetNextCopy(pos);
      if (EPattern* p = c->GetPattern()) p->DecCopiesMade();
      delete c;
    }
    m_Copies.RemoveAll();
  } else {
    DeleteDetachedCopies(m_Copies);
  }
}

int CDropPatternTask::GetTaskID() { return ID_TASK_DROP_PATTERN; }

void CDropPatternTask::Turn() {
  // Begin and Place both come here; the flag keeps a copy from being turned again after the drag
  // has started.
  if (m_bTurned) return;
  m_bTurned = true;
  for (POSITION pos = m_Copies.GetHeadPosition(); pos;) {
    Copy* c = m_Copies.GetNextCopy(pos);
    const EPattern* p = c->GetPattern();
    if (!p || !p->GetInitRotFromPattern()) {
      // Rotates by the negative of the present angle: a copy at 0.5 is turned by -0.5 and lies at
      // 0. A copy without a pattern is turned back too.
      angle back(-c->GetRotation().rads);
      c->Rotate(back);
    }
  }
}

void CDropPatternTask::ShowOutlines() {
  if (!m_pDC || !m_pDC->IsDCValid()) return;
  const bool fast = m_pDC->GetFast();
  // Fast drawing is wanted for the outlines alone; the context's own setting is put back
  // afterwards.
  m_pDC->SetFast(true);
  for (POSITION pos = m_Copies.GetHeadPosition(); pos;) m_Copies.GetNextCopy(pos)->Show(*m_pDC);
  m_pDC->SetFast(fast);
}

void CDropPatternTask::MoveTo(const CPoint& point) {
  if (m_Copies.IsEmpty() || !m_pDC || !m_pDC->GetTfm()) return;
  const point2d at = m_pDC->GetTfm()->P2P(point);
  // The first copy sets the offset for all, so the group keeps its shape. With copies at (30, -30)
  // and (40, -30) and the mouse at (35, -20), the offset is (5, 10) and they land at (35, -20) and
  // (45, -20).
  const point2d by = at - static_cast<Copy*>(m_Copies.GetHead())->GetPosition();
  if (by.x == 0.0 && by.y == 0.0) return;
  for (POSITION pos = m_Copies.GetHeadPosition(); pos;) m_Copies.GetNextCopy(pos)->Move(by);
}

void CDropPatternTask::Begin(CPoint& point) {
  if (!m_pDC) return;
  // The turn must come before the first drawing: an outline is erased by drawing it again, which
  // works only if the copies have not changed in between.
  Turn();
  MoveTo(point);
  ShowOutlines();
  m_bShown = true;
}

bool CDropPatternTask::Continue(UINT, CPoint& point) {
  if (IsFollowing()) {
    // Drawn again where it is, the old outline is gone.
    if (m_bShown) ShowOutlines();
    MoveTo(point);
    ShowOutlines();
    m_bShown = true;
    return true;
  }
  Place();
  return false;
}

bool CDropPatternTask::Cancel() {
  if (m_bShown && !m_bPlaced) ShowOutlines();
  m_bShown = false;
  return true;
}

bool CDropPatternTask::End() {
  // The outlines are erased while the copies still lie where they were drawn, and only then
  // placed.
  if (m_bShown) ShowOutlines();
  m_bShown = false;
  Place();
  return true;
}

void CDropPatternTask::Place() {
  // m_bPlaced stays true even after an undo, so an End that follows a placing Continue adds
  // nothing twice.
  if (m_bPlaced) return;
  Turn();
  for (POSITION pos = m_Copies.GetHeadPosition(); pos;) {
    Copy* c = m_Copies.GetNextCopy(pos);
    if (m_pTable) m_pTable->AddCopy(c);
  }
  m_bOwnsCopies = false;
  m_bPlaced = true;
}

void CDropPatternTask::Undo(CDocument* doc) {
  for (POSITION pos = m_Copies.GetHeadPosition(); pos;) {
    Copy* c = m_Copies.GetNextCopy(pos);
    // A copy that is no longer on this table is skipped, and its pattern's count is left alone.
    if (!m_pTable || !m_pTable->GetCopyList().Find(c)) continue;
    TakeCopyOffTable(m_pTable, c);
    if (EPattern* p = c->GetPattern()) p->DecCopiesMade();
  }
  m_bOwnsCopies = true;
  UpdateViews(doc);
}

void CDropPatternTask::Redo(CDocument* doc) {
  for (POSITION pos = m_Copies.GetHeadPosition(); pos;) {
    Copy* c = m_Copies.GetNextCopy(pos);
    PutCopyOnTable(m_pTable, c);
    // Counted by hand, as Undo took it off: in the test the count goes 3, 2, 3. Place does not
    // count, because the copies were counted when they were made.
    if (EPattern* p = c->GetPattern()) p->IncCopiesMade();
  }
  m_bOwnsCopies = false;
  UpdateViews(doc);
}
