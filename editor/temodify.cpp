/*
 * Gives editing tasks the means to undo by keeping both versions of what they change. Replaced
 * elements or copies wait in the removed list and trade places with those in the pattern, while
 * added elements are tracked by position as work nodes that can be unlinked and linked again.
 * Since a swap changes the element at a position, the current element is read again from the saved
 * position afterwards. Undo records the list order before it takes anything out, and redo restores
 * it last.
 */
#include "editor/temodify.h"

#include <cstdio>
#include <unordered_map>

#include "entities/entity.h"
#include "entities/entitylist.h"
#include "entities/seam.h"
#include "geometry/colordc.h"
#include "model/epattern.h"

IMPLEMENT_DYNAMIC(TEModify, EditTask)

TEModify::TEModify(ColorDC* dc, UINT mode, EPattern* pattern, CEntityList* originals, const CPoint* start)
    : EditTask(dc, mode, pattern, originals, start) {}

// Work nodes unlinked by an undo are no longer in the pattern's list, so they are deleted here;
// linked ones stay with the pattern.
TEModify::~TEModify() {
  if (m_bWorkNodesOut && m_pWorkArray && m_pPattern) List().DeleteNodes(*m_pWorkArray);
}

void TEModify::BeginAtPress(CPoint& point) {
  m_StartPt = m_CurPt = ToInches(point);
  m_StartDevPt = point;
  InitTask();
  if (!CTaskManager::bSingleStepTask) InitSnap();
  if (!ConfirmSelection(m_pCurEnt, FLAG_SELECTED, FLAG_SELECTED, 0, 0, 1))
    m_bCancel = true;
  else
    ReportEventStatus(this, m_bSnapped, nullptr);
  m_bSnapPtsLoaded = false;
}

CEntityList& TEModify::List() const { return m_pPattern->GetEntList(); }

// Created on first use, so a null m_pRemoved means that nothing has asked for the list yet.
CEntityList& TEModify::Removed() {
  if (!m_pRemoved) m_pRemoved = new CEntityList;
  m_bOwnRemoved = true;
  return *m_pRemoved;
}

void TEModify::DropRemoved() {
  if (!m_pRemoved) return;
  m_pRemoved->DestroyAll();
  delete m_pRemoved;
  m_pRemoved = nullptr;
  FollowSavedPos();
}

// Gives null when the saved position has left the list, as it may after work nodes are unlinked.
void TEModify::FollowSavedPos() {
  if (!m_pPattern) return;
  m_pCurEnt = m_SavedPos && List().IsInList(m_SavedPos) ? List().GetEntityAt(m_SavedPos) : nullptr;
}

entity* TEModify::KeepCopy(const entity& e) {
  entity* copy = e.Clone();
  Removed().AddHead(copy);
  return copy;
}

// Takes e itself, not a copy, so the caller must have put another element at its position;
// otherwise it would be in both lists.
void TEModify::KeepElement(entity* e) { Removed().AddHead(e); }

// Copies are added at the head, so this deletes the one kept last.
void TEModify::DropKeptCopy() {
  if (m_pRemoved && !m_pRemoved->IsEmpty()) delete m_pRemoved->RemoveHead();
}

// Exchanges the element at pos with the head of the removed list, so a second call reverses the
// first. Returns the element now in the pattern, or null with nothing changed when either side is
// missing.
entity* TEModify::SwapOne(POSITION pos) {
  if (!m_pPattern || !m_pRemoved || m_pRemoved->IsEmpty() || !pos || !List().IsInList(pos)) return nullptr;
  CEntityList& list = List();
  entity* in = m_pRemoved->GetHeadEntity();
  entity* out = list.GetEntityAt(pos);
  list.SetAt(pos, in);
  m_pRemoved->SetAt(m_pRemoved->GetHeadPosition(), out);
  if (m_pCurEnt == out) m_pCurEnt = in;
  return in;
}

void TEModify::UndoSwapNodes() {
  if (m_pPattern && m_pRemoved) List().UndoNodes(m_EvNodes, *m_pRemoved);
  FollowSavedPos();
}

void TEModify::RedoSwapNodes() {
  if (m_pPattern && m_pRemoved) List().RedoNodes(m_EvNodes, *m_pRemoved);
  FollowSavedPos();
}

CPtrArray& TEModify::WorkNodes() {
  if (!m_pWorkArray) m_pWorkArray = new CPtrArray;
  return *m_pWorkArray;
}

POSITION TEModify::InsertPiece(POSITION after, entity* piece) {
  const POSITION at = List().InsertAfter(after, piece);
  WorkNodes().Add(at);
  return at;
}

POSITION TEModify::InsertPieceBefore(POSITION before, entity* piece) {
  const POSITION at = List().InsertBefore(before, piece);
  WorkNodes().Add(at);
  return at;
}

POSITION TEModify::AddPiece(entity* piece, bool atHead) {
  const POSITION at = atHead ? List().AddHead(piece) : List().AddTail(piece);
  WorkNodes().Add(at);
  return at;
}

// The flag makes a repeated call harmless and tells the destructor who has the nodes.
void TEModify::UnlinkWorkNodes() {
  if (m_bWorkNodesOut || !m_pPattern) return;
  if (m_pWorkArray) List().RemoveNodes(*m_pWorkArray);
  m_bWorkNodesOut = true;
  FollowSavedPos();
}

void TEModify::RelinkWorkNodes() {
  if (!m_bWorkNodesOut || !m_pPattern) return;
  if (m_pWorkArray) List().AddNodes(*m_pWorkArray);
  m_bWorkNodesOut = false;
  FollowSavedPos();
}

// The order is recorded while the new elements are still in the list, because it is held as
// element pointers. Redo goes the opposite way: nodes linked, elements swapped, then the order
// restored.
void TEModify::UndoReplaced() {
  if (!m_pPattern || m_bWorkNodesOut) return;
  KeepListOrder();
  UndoSwapNodes();
  UnlinkWorkNodes();
  m_bRedraw = true;
}

void TEModify::RedoReplaced() {
  if (!m_pPattern || !m_bWorkNodesOut) return;
  RelinkWorkNodes();
  RedoSwapNodes();
  RestoreListOrder();
  m_bRedraw = true;
}

void TEModify::KeepListOrder() {
  m_ListOrder.clear();
  if (!m_pPattern) return;
  for (POSITION pos = List().GetHeadPosition(); pos;) m_ListOrder.push_back(List().GetNextEntity(pos));
}

// With A, B, C kept and A, C, B in the list, the moves give C, B, A, then C, A, B, then A, B, C.
// Kept elements no longer in the list are skipped, and elements that were not kept end up in
// front.
void TEModify::RestoreListOrder() {
  if (!m_pPattern || m_ListOrder.empty()) return;
  std::unordered_map<const entity*, POSITION> at;
  for (POSITION pos = List().GetHeadPosition(); pos;) {
    const POSITION here = pos;
    at.emplace(List().GetNextEntity(pos), here);
  }
  // Moved to the end one by one in the kept order; nodes keep their positions.
  for (const entity* e : m_ListOrder) {
    auto found = at.find(e);
    if (found != at.end()) List().MoveToTail(found->second);
  }
}

// Puts a copy of the first symmetry line found in the list for the task to change and keeps the
// original for undo. Its position becomes the only event node, which is where SwapSymmetryLine
// looks.
bool TEModify::TakeSymmetryLine() {
  if (!m_pPattern) return false;
  CPtrArray lines;
  List().GetNodes(lines, KIND_SYMMETRY_LINE, 0x1F);
  if (lines.GetSize() == 0) return false;
  const POSITION pos = static_cast<POSITION>(lines[0]);
  entity* old = List().GetEntityAt(pos);
  entity* copy = old->Clone();
  copy->SetHitCode(-1);
  List().SetAt(pos, copy);
  KeepElement(old);
  m_EvNodes.RemoveAll();
  m_EvNodes.Add(pos);
  m_pCurEnt = copy;
  m_bRedraw = true;
  m_bSymmetryLine = true;
  // The pattern finds its line again: the one it knew is out of the list.
  m_pPattern->UpdateSymTFM();
  return true;
}

void TEModify::SwapSymmetryLine() {
  if (m_EvNodes.GetSize() == 0) return;
  SwapOne(static_cast<POSITION>(m_EvNodes[0]));
  m_pPattern->UpdateSymTFM();
  m_bRedraw = true;
}

void TEModify::EraseElement(entity* e) {
  if (!m_pDC || !e) return;
  m_pDC->Erasing();
  e->Show(*m_pDC, true);
}

void TEModify::DrawElement(entity* e) {
  if (!m_pDC || !e) return;
  m_pDC->Drawing();
  e->Show(*m_pDC, true);
}

void TEModify::EraseRemoved() {
  if (!m_pDC || !m_pRemoved) return;
  m_pDC->Erasing();
  for (POSITION pos = m_pRemoved->GetHeadPosition(); pos;) m_pRemoved->GetNextEntity(pos)->Show(*m_pDC, true);
}

// An element with a seam has its outline invalidated and asks for a full redraw; others are just
// erased in the old shape and drawn in the new.
void TEModify::ShowChanged(entity* e, entity* old) {
  if (e->HasSeam() && e->GetSeam()) {
    e->GetSeam()->Invalidate();
    m_bRedraw = true;
    return;
  }
  EraseElement(old);
  DrawElement(e);
}

entity* TEModify::NodeElement(int i) const { return List().GetEntityAt(static_cast<POSITION>(m_EvNodes[i])); }

// The hit codes may be fewer than the nodes, so theirs is removed only if it exists.
void TEModify::DropNode(int i) {
  m_EvNodes.RemoveAt(i);
  if (i < m_EvHitCodes.GetSize()) m_EvHitCodes.RemoveAt(i);
}

unsigned TEModify::KindOf(const entity* e) { return e->GetPUTFlags() & 0xF; }

// Builds a new seam from the old width and flags instead of sharing the old seam object.
void TEModify::CopySeam(entity& e, const entity& old) {
  if (old.HasSeam() && old.GetSeam()) e.CreateSeam(old.GetSeam()->GetWidth(), old.GetSeam()->GetFlags());
}

void TEModify::TakeOver(entity& e, const entity& old) {
  e.SetFlagWord(old);
  // The flag word says seam; the outline is made for the new kind below.
  e.SetSeam(false);
  e.GetDynEntList().CloneFrom(old.GetDynEntList(), &e);
  CopySeam(e, old);
}

// Moves c to the zero point, turns, and moves back, so c stays fixed. A half turn about (2, 0)
// takes (3, 0) through (1, 0) and (-1, 0) to (1, 0).
tfm2d TEModify::TurnAbout(const point2d& c, double rads) {
  tfm2d t;
  t.Translate(-c.x, -c.y);
  t.Rotate(rads);
  t.Translate(c.x, c.y);
  return t;
}

// A quarter turn in radians is reported as " 90.00"; snprintf cuts text that would overrun the
// buffer.
void TEModify::ReportTotalAngle(double rads) {
  char total[32];
  std::snprintf(total, sizeof total, " %.2f", rads * DEGREES_PER_RADIAN);
  ReportEventStatus(this, m_bSnapped, total);
}
