/*
 * Changes the copies lying on a table in steps that can be undone: aligning, deleting,
 * duplicating, filling an array, flipping, pasting and turning to zero. A task gathers its copies
 * in m_MoveList, does the work in Continue, and keeps what UndoStep and RedoStep need to go back
 * and forth. Copies taken off the table are not deleted at once: a flag records whether the table
 * or the task holds them, and the task's destructor deletes those it holds. As copies come and go,
 * each pattern's count of copies made is brought back in line with its list.
 */
#include "app/marker/copytasks.h"

#include <cmath>
#include <map>
#include <set>

#include "app/marker/markerids.h"
#include "entities/entity.h"
#include "geometry/colordc.h"
#include "model/epattern.h"
#include "model/material.h"
#include "model/pattask.h"
#include "model/table.h"
#include "platform/document.h"

// Groups

int SmallestUnusedGroup(const CCopyList& copies) {
  // All groups on the table count as used, also those of the selected copies. Zero means no group,
  // so the search starts at 1: groups 0, 1, 2 and 4 give 3.
  std::set<int> used;
  for (POSITION pos = copies.GetHeadPosition(); pos;) used.insert(copies.GetNextCopy(pos)->GetGroup());
  int g = 1;
  while (used.count(g)) ++g;
  return g;
}

int GroupSelectedCopies(CTable& table) {
  const int g = SmallestUnusedGroup(table.GetCopyList());
  for (POSITION pos = table.GetCopyList().GetHeadPosition(); pos;) {
    Copy* c = table.GetCopyList().GetNextCopy(pos);
    if (c->IsSelected()) c->SetGroup(g);
  }
  return g;
}

void UngroupSelectedCopies(CTable& table) {
  for (POSITION pos = table.GetCopyList().GetHeadPosition(); pos;) {
    Copy* c = table.GetCopyList().GetNextCopy(pos);
    if (c->IsSelected()) c->SetGroup(0);
  }
}

// Copies off and on a table

void TakeCopyOffTable(CTable* table, Copy* c) {
  if (table) {
    // The table's current copy must not go on pointing at a copy that may be deleted later.
    if (table->GetCurCopy() == c) table->SetCurCopy(nullptr);
    CCopyList& list = table->GetCopyList();
    if (POSITION pos = list.Find(c)) list.RemoveAt(pos);
  }
  if (EPattern* p = c->GetPattern()) {
    CCopyList& listed = p->GetCopyList();
    if (POSITION pos = listed.Find(c)) listed.RemoveAt(pos);
  }
  // The copy loses its table but keeps its pattern pointer. PutCopyOnTable needs that pointer to
  // list the copy again, and callers use it right after this to correct the pattern's count.
  c->SetTable(nullptr);
}

void PutCopyOnTable(CTable* table, Copy* c) {
  // Both lists are searched first, so putting back a copy that is already there does not enter it
  // twice. A copy that comes back goes to the end of its pattern's list, not to its old place.
  if (table && !table->GetCopyList().Find(c)) table->AddCopy(c);
  if (EPattern* p = c->GetPattern(); p && !p->GetCopyList().Find(c)) p->GetCopyList().AddTail(c);
}

void SetRunningToPlaced(EPattern* p) {
  // The count is set from the length of the pattern's list rather than stepped, so calling this
  // several times for copies of one pattern gives the same result. The list must be up to date
  // before the call.
  if (p) p->SetCopiesMade(p->GetCopyList().GetCount());
}

void DeleteDetachedCopies(CCopyList& copies) {
  for (POSITION pos = copies.GetHeadPosition(); pos;) {
    Copy* c = copies.GetNextCopy(pos);
    // The pattern is unlinked first, so the copy's destructor finds none to act on. The copies
    // must already be off the table and out of their pattern's list, because nothing here removes
    // them from either.
    c->SetPattern(nullptr);
    delete c;
  }
  copies.RemoveAll();
}

// Copies a task made

MadeCopies::~MadeCopies() {
  // Held means that the copies are off the table and this object is their only owner. Otherwise
  // the table has them and only the list is emptied.
  if (m_bHeld) DeleteDetachedCopies(m_List);
  m_List.RemoveAll();
}

void MadeCopies::TakeOff(CTable* table) {
  for (POSITION pos = m_List.GetHeadPosition(); pos;) {
    Copy* c = m_List.GetNextCopy(pos);
    TakeCopyOffTable(table, c);
    SetRunningToPlaced(c->GetPattern());
  }
  m_bHeld = true;
}

void MadeCopies::PutBack(CTable* table) {
  for (POSITION pos = m_List.GetHeadPosition(); pos;) PutCopyOnTable(table, m_List.GetNextCopy(pos));
  for (POSITION pos = m_List.GetHeadPosition(); pos;) SetRunningToPlaced(m_List.GetNextCopy(pos)->GetPattern());
  m_bHeld = false;
}

void MadeCopies::Discard(CTable* table) {
  TakeOff(table);
  // TakeOff has marked the copies as held. They are deleted here and the list emptied, so the
  // destructor finds nothing left to delete.
  DeleteDetachedCopies(m_List);
  m_bHeld = false;
}

// The common base

CopyTableTask::CopyTableTask(ColorDC* dc, CTable* table, Material* material, UINT flags, CBitmap* bitmap)
    : CopyTask(dc, table ? &table->GetCopyList() : nullptr, material ? material->m_Width : CTable::MaterialWidth,
               CTable::TableLength, flags, table, bitmap, material) {}

void CopyTableTask::Collect() {
  // Emptied first, so that a task may collect again, in its constructor and once more in Begin,
  // without holding a copy twice.
  m_MoveList.RemoveAll();
  if (m_pCopyList) m_pCopyList->GetSelectedCopies(&m_MoveList);
}

void CopyTableTask::EraseCopy(Copy* c) {
  if (!m_pDC) return;
  // The copy is erased where it stands now, so this must come before its placement changes, and
  // DrawCopy after. In the other order the old image would stay on the screen.
  m_pDC->Erasing();
  c->Show(*m_pDC);
}

void CopyTableTask::DrawCopy(Copy* c) {
  if (!m_pDC) return;
  m_pDC->Drawing();
  c->Show(*m_pDC);
}

void CopyTableTask::SelectTaskCopies() {
  // The whole table is deselected before the task's own copies are selected, so after an undo or
  // redo the selection is exactly what the task worked on, whatever the user picked in between.
  for (POSITION pos = m_pCopyList ? m_pCopyList->GetHeadPosition() : nullptr; pos;)
    m_pCopyList->GetNextCopy(pos)->SetSelected(false);
  for (POSITION pos = m_MoveList.GetHeadPosition(); pos;) m_MoveList.GetNextCopy(pos)->SetSelected(true);
}

void CopyTableTask::UpdateViews(CDocument* doc) {
  if (doc) doc->UpdateAllViews(nullptr);
}

void CopyTableTask::Redo(CDocument* doc) {
  // The wait cursor lasts until the function returns, so it also covers the redrawing of the
  // views.
  PatTask::WaitCursor wait;
  RedoStep();
  UpdateViews(doc);
}

void CopyTableTask::Undo(CDocument* doc) {
  PatTask::WaitCursor wait;
  UndoStep();
  UpdateViews(doc);
}

// Align by an element

TCAlign::TCAlign(ColorDC* dc, CTable* table, Material* material, UINT command)
    : CopyTableTask(dc, table, material), m_nCommand(command) {}

void TCAlign::Begin(CPoint& point) {
  Collect();
  m_Start = point;
  // The angles are stored in the order of m_MoveList and matched by index in SetAngles, so the
  // list must keep its order and members from here on.
  for (POSITION pos = m_MoveList.GetHeadPosition(); pos;) m_Before.push_back(m_MoveList.GetNextCopy(pos)->GetRotation().rads);
}

void TCAlign::SetAngles(const std::vector<double>& rads) {
  size_t i = 0;
  for (POSITION pos = m_MoveList.GetHeadPosition(); pos && i < rads.size(); ++i) {
    Copy* c = m_MoveList.GetNextCopy(pos);
    c->SetRotation(angle(rads[i]));
    c->UpdateData();
  }
}

bool TCAlign::Confirm() {
  if (m_MoveList.IsEmpty()) return false;
  if (m_MoveList.GetCount() == 1) m_Pivot = static_cast<Copy*>(m_MoveList.GetHead())->GetPosition();
  return true;
}

void TCAlign::RotateAll(double rads) {
  for (POSITION pos = m_MoveList.GetHeadPosition(); pos;) {
    Copy* c = m_MoveList.GetNextCopy(pos);
    EraseCopy(c);
    angle a(rads);
    c->Rotate(a);
    DrawCopy(c);
  }
}

bool TCAlign::Continue(UINT, CPoint&) {
  entity* align = nullptr;
  Copy* owner = nullptr;
  const unsigned kind = m_nCommand == ID_ALIGN_BY_ENTITY_2 ? 2 : 1;
  for (POSITION pos = m_pCopyList ? m_pCopyList->GetHeadPosition() : nullptr; pos;) {
    Copy* c = m_pCopyList->GetNextCopy(pos);
    if (!c->IsSelected() || !c->GetPattern()) continue;
    align = c->GetPattern()->GetAlignEntity(kind);
    owner = c;
  }
  if (!align || !owner) return false;
  const point2d dir = align->GetEndPt() - align->GetStartPt();
  if (dir.IsNull()) return false;
  // The turn that brings the element level, allowing for the rotation its copy already has. An
  // element at 30 degrees in the pattern, on a copy turned by 15, gives -45: the copy ends at -30
  // and the element at 0. All the task's copies get this same turn, not an angle each.
  const double rads = -angle(dir.x, dir.y).rads - owner->GetRotation().rads;
  m_dTotal += rads;
  RotateAll(rads);
  return false;
}

bool TCAlign::End() {
  if (m_pDC) m_pDC->SetFast(false);
  // The angles for redo are taken here, after the turning is finished. The total then tells
  // whether anything was turned at all.
  for (POSITION pos = m_MoveList.GetHeadPosition(); pos;) m_After.push_back(m_MoveList.GetNextCopy(pos)->GetRotation().rads);
  return m_dTotal != 0.0;
}

bool TCAlign::Cancel() {
  if (m_dTotal != 0.0) SetAngles(m_Before);
  m_dTotal = 0.0;
  return true;
}

void TCAlign::UndoStep() {
  SetAngles(m_Before);
  SelectTaskCopies();
}

void TCAlign::RedoStep() {
  SetAngles(m_After);
  SelectTaskCopies();
}

// Delete

TCDelete::TCDelete(ColorDC* dc, CTable* table) : CopyTableTask(dc, table, nullptr) { Collect(); }

TCDelete::~TCDelete() {
  // After an undo the copies are the table's again and must survive the task. Only a deletion that
  // still stands lets them be deleted for good.
  if (!m_bOnTable) DeleteDetached(m_MoveList);
}

void TCDelete::Remove() {
  for (POSITION pos = m_MoveList.GetHeadPosition(); pos;) {
    Copy* c = m_MoveList.GetNextCopy(pos);
    EraseCopy(c);
    // Erased before it is taken off, and counted after: the count comes from the pattern's list,
    // which must have lost the copy by then.
    TakeOff(c);
    SetRunningToPlaced(c->GetPattern());
  }
  m_bOnTable = false;
}

bool TCDelete::Continue(UINT, CPoint&) {
  Remove();
  return false;
}

void TCDelete::UndoStep() {
  for (POSITION pos = m_MoveList.GetHeadPosition(); pos;) PutOn(m_MoveList.GetNextCopy(pos));
  for (POSITION pos = m_MoveList.GetHeadPosition(); pos;) SetRunningToPlaced(m_MoveList.GetNextCopy(pos)->GetPattern());
  m_bOnTable = true;
}

void TCDelete::RedoStep() { Remove(); }

// Duplicate

TCDuplicate::TCDuplicate(ColorDC* dc, CTable* table, Material* material, point2d offset)
    : CopyTableTask(dc, table, material), m_Offset(offset) {
  Collect();
  int group = -1;
  m_bOneGroup = !m_MoveList.IsEmpty();
  for (POSITION pos = m_MoveList.GetHeadPosition(); pos;) {
    Copy* c = m_MoveList.GetNextCopy(pos);
    // Each duplicate to come is counted in advance, so that InitTask can compare the total with
    // the quota before any copy is made.
    if (EPattern* p = c->GetPattern()) p->IncCopiesMade();
    if (group < 0) group = c->GetGroup();
    // The duplicates form a new group only when all the originals share one group other than zero.
    // Groups 3 and 3 qualify; 3 and 0, or 3 and 4, do not, and those duplicates stay ungrouped.
    if (c->GetGroup() == 0 || c->GetGroup() != group) m_bOneGroup = false;
  }
  if (m_bOneGroup && m_pCopyList) m_nNewGroup = SmallestUnusedGroup(*m_pCopyList);
}

TCDuplicate::~TCDuplicate() {
  // While the duplicates are on the table they belong to it. Only after an undo does the task hold
  // them and have to delete them.
  if (m_bUndone) DeleteDetached(m_NewCopies);
  m_NewCopies.RemoveAll();
}

void TCDuplicate::Begin(CPoint&) { InitTask(); }

void TCDuplicate::InitTask() {
  if (m_bQuotasChecked) return;
  m_bQuotasChecked = true;
  for (POSITION pos = m_MoveList.GetHeadPosition(); pos;) {
    const POSITION at = pos;
    Copy* c = m_MoveList.GetNextCopy(pos);
    EPattern* p = c->GetPattern();
    // The count already includes the planned duplicates. With 10 due, 9 made and two copies
    // selected it stands at 11: the first is dropped, which brings it to 10, and the second stays.
    if (p && p->GetDoNotExceed() && p->GetCopiesMade() > p->GetCopiesDue()) {
      m_MoveList.RemoveAt(at);
      p->DecCopiesMade();
    }
  }
}

Copy* TCDuplicate::AddDuplicate(Copy* c, const point2d& offset, int group) {
  auto* n = new Copy(c);
  n->Move(offset);
  n->SetGroup(group);
  // The duplicate has to be in its pattern's list before SetRunningToPlaced below, which counts
  // that list. This also replaces the advance count of the constructor with the real number.
  if (EPattern* p = n->GetPattern()) p->GetCopyList().AddTail(n);
  if (m_pTable) m_pTable->AddCopy(n);
  m_NewCopies.AddTail(n);
  SetRunningToPlaced(n->GetPattern());
  DrawCopy(n);
  return n;
}

bool TCDuplicate::Continue(UINT, CPoint&) {
  for (POSITION pos = m_MoveList.GetHeadPosition(); pos;) {
    Copy* c = m_MoveList.GetNextCopy(pos);
    Copy* n = AddDuplicate(c, m_Offset, m_bOneGroup ? m_nNewGroup : 0);
    (void)n;
    if (m_pDC && m_pDC->IsDCValid())
      c->SelToggle(*m_pDC, false);
    else
      c->SetSelected(false);
  }
  return false;
}

void TCDuplicate::UndoStep() {
  for (POSITION pos = m_NewCopies.GetHeadPosition(); pos;) {
    Copy* c = m_NewCopies.GetNextCopy(pos);
    // A duplicate that is no longer on the table is passed over, so it is not taken off a second
    // time.
    if (m_pCopyList && m_pCopyList->Find(c)) TakeOff(c);
  }
  for (POSITION pos = m_NewCopies.GetHeadPosition(); pos;) SetRunningToPlaced(m_NewCopies.GetNextCopy(pos)->GetPattern());
  m_bUndone = true;
}

void TCDuplicate::RedoStep() {
  for (POSITION pos = m_NewCopies.GetHeadPosition(); pos;) PutOn(m_NewCopies.GetNextCopy(pos));
  for (POSITION pos = m_NewCopies.GetHeadPosition(); pos;) SetRunningToPlaced(m_NewCopies.GetNextCopy(pos)->GetPattern());
  m_bUndone = false;
}

// Fill array

TCStepEach::TCStepEach(ColorDC* dc, CTable* table, Material* material, point2d step, int rows, int columns)
    : TCDuplicate(dc, table, material, point2d(0.0, 0.0)), m_Step(step.x, -step.y), m_nRows(rows), m_nColumns(columns) {
  // The base counted one copy for each selected copy: an array makes its own count.
  for (POSITION pos = m_MoveList.GetHeadPosition(); pos;)
    if (EPattern* p = m_MoveList.GetNextCopy(pos)->GetPattern()) p->DecCopiesMade();
  // With the flag set the base's quota check returns at once. It would otherwise work on counts
  // that have just been taken back.
  m_bQuotasChecked = true;
}

void TCStepEach::Begin(CPoint&) { InitTask(); }

void TCStepEach::InitTask() { Collect(); }

bool TCStepEach::Continue(UINT, CPoint&) {
  PatTask::WaitCursor wait;
  for (POSITION pos = m_MoveList.GetHeadPosition(); pos;) {
    Copy* c = m_MoveList.GetNextCopy(pos);
    for (int i = 0; i < m_nColumns; ++i) {
      // The original fills the first cell, so column 0 starts at row 1. With 3 columns, 2 rows and
      // a step of (10, 5) the offsets are (0, -5), (10, 0), (10, -5), (20, 0) and (20, -5): five
      // new copies for six cells. The vertical step was negated by the constructor, so rows run
      // downwards.
      if (i > 0) AddDuplicate(c, point2d(i * m_Step.x, 0.0), c->GetGroup());
      for (int j = 1; j < m_nRows; ++j) AddDuplicate(c, point2d(i * m_Step.x, j * m_Step.y), c->GetGroup());
    }
  }
  return false;
}

// Flip

TCFlip::TCFlip(ColorDC* dc, CTable* table, bool horizontal) : CopyTableTask(dc, table, nullptr), m_bHorizontal(horizontal) {
  Collect();
}

void TCFlip::Begin(CPoint& point) { m_Press = point; }

void TCFlip::Toggle() {
  for (POSITION pos = m_MoveList.GetHeadPosition(); pos;) {
    Copy* c = m_MoveList.GetNextCopy(pos);
    EraseCopy(c);
    if (m_bHorizontal) {
      // A copy has at most one of the two flips after this, so toggling twice need not lead back.
      // A copy flipped vertically becomes horizontal only, and a second toggle leaves it with
      // neither. Undo therefore uses the saved flags.
      c->SetVFlip(false);
      c->SetHFlip(!c->GetHFlip());
    } else {
      c->SetHFlip(false);
      c->SetVFlip(!c->GetVFlip());
    }
    c->UpdateData();
    DrawCopy(c);
  }
}

void TCFlip::Restore() {
  size_t i = 0;
  // Before Continue has saved any flags the vectors are empty and nothing is changed, so a cancel
  // that comes early does no harm.
  for (POSITION pos = m_MoveList.GetHeadPosition(); pos && i < m_HFlips.size(); ++i) {
    Copy* c = m_MoveList.GetNextCopy(pos);
    c->SetHFlip(m_HFlips[i] != 0);
    c->SetVFlip(m_VFlips[i] != 0);
    c->UpdateData();
  }
}

bool TCFlip::Continue(UINT, CPoint&) {
  // Cleared so that the flags match m_MoveList one for one, and saved before Toggle overwrites
  // them.
  m_HFlips.clear();
  m_VFlips.clear();
  for (POSITION pos = m_MoveList.GetHeadPosition(); pos;) {
    const Copy* c = m_MoveList.GetNextCopy(pos);
    m_HFlips.push_back(c->GetHFlip() ? 1 : 0);
    m_VFlips.push_back(c->GetVFlip() ? 1 : 0);
  }
  Toggle();
  return false;
}

bool TCFlip::Cancel() {
  Restore();
  return true;
}

void TCFlip::UndoStep() { Restore(); }

void TCFlip::RedoStep() {
  // The saved flags are those before the first flip: each toggle starts from them.
  Restore();
  Toggle();
}

// Paste

TCPaste::TCPaste(ColorDC* dc, CTable* table, Material* material, CCopyList* pasted, point2d offset)
    : CopyTableTask(dc, table, material), m_Offset(offset) {
  // The task takes over the copies themselves, not duplicates of them. The caller's list keeps its
  // entries and must not delete them.
  for (POSITION pos = pasted ? pasted->GetHeadPosition() : nullptr; pos;) m_MoveList.AddTail(pasted->GetNextCopy(pos));
}

TCPaste::~TCPaste() {
  if (!m_bPlaced) {
    // Never placed: still listed by their patterns, which counted them.
    for (POSITION pos = m_MoveList.GetHeadPosition(); pos;) {
      Copy* c = m_MoveList.GetNextCopy(pos);
      if (EPattern* p = c->GetPattern()) p->DecCopiesMade();
      delete c;
    }
    m_MoveList.RemoveAll();
  } else if (m_bUndone) {
    DeleteDetached(m_MoveList);
  }
  DeleteDetached(m_Dropped);
}

void TCPaste::Begin(CPoint&) { InitTask(); }

void TCPaste::InitTask() {
  if (m_bQuotasChecked) return;
  m_bQuotasChecked = true;
  // A pattern's room is its quota less the copies it had before the paste; the pasted
  // copies take it up in order.
  std::map<EPattern*, int> placed;
  for (POSITION pos = m_MoveList.GetHeadPosition(); pos;) {
    EPattern* p = m_MoveList.GetNextCopy(pos)->GetPattern();
    // The pasted copies are in their patterns' lists already, so the list's length includes them,
    // and the next loop takes them out again.
    if (p && !placed.count(p)) placed[p] = p->GetCopyList().GetCount();
  }
  for (POSITION pos = m_MoveList.GetHeadPosition(); pos;) {
    EPattern* p = m_MoveList.GetNextCopy(pos)->GetPattern();
    if (p) --placed[p];
  }
  for (POSITION pos = m_MoveList.GetHeadPosition(); pos;) {
    const POSITION at = pos;
    Copy* c = m_MoveList.GetNextCopy(pos);
    EPattern* p = c->GetPattern();
    if (!p) continue;
    // With 5 due and 6 listed, 3 of them pasted, the pattern starts at 3. The first two pasted
    // copies bring it to 5 and the third is dropped.
    if (p->GetDoNotExceed() && placed[p] >= p->GetCopiesDue()) {
      m_MoveList.RemoveAt(at);
      CCopyList& listed = p->GetCopyList();
      if (POSITION lp = listed.Find(c)) listed.RemoveAt(lp);
      p->DecCopiesMade();
      // Unlisted, uncounted and without a pattern, a dropped copy has no further tie to the
      // project. It waits in m_Dropped until the task is destroyed and does not come back on redo.
      c->SetPattern(nullptr);
      m_Dropped.AddTail(c);
    } else {
      ++placed[p];
    }
  }
}

bool TCPaste::Continue(UINT, CPoint&) {
  for (POSITION pos = m_pCopyList ? m_pCopyList->GetHeadPosition() : nullptr; pos;) {
    Copy* c = m_pCopyList->GetNextCopy(pos);
    if (m_pDC && m_pDC->IsDCValid())
      c->SelToggle(*m_pDC, false);
    else
      c->SetSelected(false);
  }
  for (POSITION pos = m_MoveList.GetHeadPosition(); pos;) {
    Copy* c = m_MoveList.GetNextCopy(pos);
    // Done after the table has been deselected, so the pasted copies alone end up selected.
    c->SetSelected(true);
    c->Move(m_Offset);
    if (m_pTable) m_pTable->AddCopy(c);
    SetRunningToPlaced(c->GetPattern());
    DrawCopy(c);
  }
  // From here on the table owns the copies, and the destructor deletes them only if the paste has
  // been undone.
  m_bPlaced = true;
  return false;
}

void TCPaste::UndoStep() {
  for (POSITION pos = m_MoveList.GetHeadPosition(); pos;) {
    Copy* c = m_MoveList.GetNextCopy(pos);
    // Only copies still on the table are taken off and counted down, so none lowers its pattern's
    // count twice.
    if (!m_pCopyList || !m_pCopyList->Find(c)) continue;
    TakeOff(c);
    if (EPattern* p = c->GetPattern()) p->DecCopiesMade();
  }
  m_bUndone = true;
}

void TCPaste::RedoStep() {
  for (POSITION pos = m_MoveList.GetHeadPosition(); pos;) PutOn(m_MoveList.GetNextCopy(pos));
  for (POSITION pos = m_MoveList.GetHeadPosition(); pos;) SetRunningToPlaced(m_MoveList.GetNextCopy(pos)->GetPattern());
  m_bUndone = false;
}

// Rotate to 0

TCRotateZero::TCRotateZero(ColorDC* dc, CTable* table) : CopyTableTask(dc, table, nullptr) {}

void TCRotateZero::Begin(CPoint&) { Collect(); }

bool TCRotateZero::Continue(UINT, CPoint&) {
  m_Saved.clear();
  for (POSITION pos = m_MoveList.GetHeadPosition(); pos;) {
    Copy* c = m_MoveList.GetNextCopy(pos);
    EraseCopy(c);
    // The angle is saved before the turn, because afterwards it can no longer be read from the
    // copy.
    m_Saved.push_back(c->GetRotation().rads);
    angle a(-c->GetRotation().rads);
    c->Rotate(a);
    DrawCopy(c);
  }
  return false;
}

bool TCRotateZero::End() {
  for (double a : m_Saved)
    if (a != 0.0) return true;
  return false;
}

void TCRotateZero::Turn(double sign) {
  size_t i = 0;
  for (POSITION pos = m_MoveList.GetHeadPosition(); pos && i < m_Saved.size(); ++i) {
    // Turns by the saved angle relative to where the copy stands. A copy saved at 0.5 goes from 0
    // to 0.5 with sign 1 and back to 0 with sign -1, so undo and redo must alternate.
    angle a(sign * m_Saved[i]);
    m_MoveList.GetNextCopy(pos)->Rotate(a);
  }
}

bool TCRotateZero::Cancel() {
  Turn(1.0);
  // With the angles forgotten, a second cancel turns nothing.
  m_Saved.clear();
  return true;
}

void TCRotateZero::UndoStep() {
  Turn(1.0);
  SelectTaskCopies();
}

void TCRotateZero::RedoStep() {
  Turn(-1.0);
  SelectTaskCopies();
}

// Flip the table

TCFlipTable::TCFlipTable(ColorDC* dc, CTable* table) : CopyTableTask(dc, table, nullptr) {}

bool TCFlipTable::Confirm() { return m_pTable && !m_pTable->GetCopyList().IsEmpty(); }

bool TCFlipTable::Continue(UINT, CPoint&) {
  if (m_pTable) m_pTable->FlipTable();
  return false;
}

void TCFlipTable::UndoStep() {
  // Flipping the table again is what takes the first flip back, so no placements are saved and
  // redo can use the same call. This holds only while FlipTable is its own inverse.
  if (m_pTable) m_pTable->FlipTable();
}

void TCFlipTable::RedoStep() { UndoStep(); }
