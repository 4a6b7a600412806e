/*
 * Carries out the undoable edits of whole patterns: a task gathers its patterns, changes them in
 * Continue or End, and keeps just enough to reverse the change. The dragging tasks fill their
 * working list through BkgndDCMake in Begin, the others gather theirs in the constructor, InitTask
 * or End. Moves, turns, flips and scales are undone by the opposite change to the same objects.
 * Tasks that add or remove patterns shift the same objects in and out of the source list instead,
 * and there m_bUndone tells the destructor which objects the task owns, so it must change with
 * Undo and Redo.
 */
#include "model/pattasks.h"

#include "entities/entity.h"
#include "entities/entitylist.h"
#include "geometry/angle.h"
#include "geometry/colordc.h"
#include "model/epattern.h"
#include "model/material.h"
#include "model/table.h"
#include "platform/document.h"

namespace {

// One degree per pixel of horizontal mouse travel.
constexpr double kRadsPerPixel = 0.017453292519944;
// With the slow mode bit it takes ten pixels to turn one degree.
constexpr double kSlowFactor = 0.1;
// EPattern::XForm maps only the placement.
constexpr unsigned kPlacementOnly = 0x200;

// Takes the pattern off the list without deleting it. A null list or a pattern that is not listed
// changes nothing, so callers need no check of their own.
void RemoveFrom(PatternList* list, EPattern* p) {
  if (!list) return;
  if (POSITION at = list->Find(p)) list->RemoveAt(at);
}

// Translation by minus the centre, the turn, and back.
void AboutCentre(tfm2d& tfm, const point2d& centre, double rads) {
  // Starting from the identity makes the result independent of what tfm held. A half turn about
  // (2, 1) takes (3, 1) to (1, 0), then to (-1, 0), then to (1, 1).
  tfm.Unity();
  tfm.Translate(-centre.x, -centre.y);
  tfm.Rotate(rads);
  tfm.Translate(centre.x, centre.y);
}

}  // namespace

// Delete

TPClear::TPClear(MaterialList* materials, ColorDC* dc, PatternList* source)
    : PatTask(dc, source, 0, nullptr), m_pMaterials(materials) {
  m_bRedraw = true;
  // The selection is read once, here; selecting or deselecting patterns later does not change what
  // gets deleted.
  AddSelectedToWorkList();
}

// While undone, or before Continue has run, the patterns and copies belong to the project, so the
// lists are only emptied. Otherwise the task is the last owner and deletes them.
TPClear::~TPClear() {
  if (m_bUndone) {
    m_RemovedCopies.RemoveAll();
    m_RemovedPatterns.RemoveAll();
    return;
  }
  // The copies first: each leaves the list of its pattern, which is still alive.
  m_RemovedCopies.DestroyAll();
  m_RemovedPatterns.DestroyAll();
}

void TPClear::Begin(CPoint& /*point*/) { InitTask(); }

bool TPClear::Cancel() {
  End();
  return true;
}

// Rebuilds all three records from scratch, so the argument must not be m_RemovedPatterns itself:
// it would be emptied before the loop reads it.
void TPClear::RemovePatterns(const PatternList& patterns) {
  m_RemovedCopies.RemoveAll();
  m_CopyTables.clear();
  m_RemovedPatterns.RemoveAll();
  for (POSITION pos = patterns.GetHeadPosition(); pos;) {
    EPattern* p = patterns.GetNextPattern(pos);
    if (!p) continue;
    const CCopyList& copies = p->GetCopyList();
    for (POSITION cp = copies.GetHeadPosition(); cp;) {
      Copy* c = copies.GetNextCopy(cp);
      m_RemovedCopies.AddTail(c);
      // The table has to be noted before RemovePatternCopy runs below, since a copy taken off its
      // table no longer knows it and Undo could not put it back.
      m_CopyTables.emplace_back(c, c->GetTable());
    }
    if (m_pMaterials)
      for (POSITION mp = m_pMaterials->GetHeadPosition(); mp;)
        if (Material* m = m_pMaterials->GetNext(mp)) m->RemovePatternCopy(p);
    RemoveFrom(m_pSourceList, p);
    m_RemovedPatterns.AddTail(p);
  }
}

bool TPClear::Continue(UINT /*flags*/, CPoint& /*point*/) {
  m_bUndone = false;
  RemovePatterns(m_WorkList);
  return false;
}

// Looks for the address among the tables of all materials and never dereferences it, so it can be
// asked about a table that has been deleted. Without a material list no table counts as live.
bool TPClear::TableIsLive(const CTable* table) const {
  if (!table || !m_pMaterials) return false;
  for (POSITION mp = m_pMaterials->GetHeadPosition(); mp;) {
    const Material* m = m_pMaterials->GetNext(mp);
    if (!m) continue;
    for (int i = 0; i < m->m_Tables.GetSize(); ++i)
      if (m->m_Tables[i] == table) return true;
  }
  return false;
}

// Puts the copies back on their tables first, then the patterns at the tail of the source list,
// which need not be their former places.
void TPClear::Undo(CDocument* /*doc*/) {
  std::vector<Copy*> orphans;
  for (const auto& [copy, table] : m_CopyTables) {
    // A copy that lay on no table goes back to lying on none.
    if (!table) continue;
    if (!TableIsLive(table)) {
      // Its table went meanwhile: nothing could own the copy any more.
      orphans.push_back(copy);
      // Deleting waits until the loop is over, because m_CopyTables still holds the pointer while
      // it is being walked.
      continue;
    }
    table->AddCopy(copy);
    // Taking the copy off lowered the count; putting it back raises it again.
    if (EPattern* p = copy->GetPattern()) p->IncCopiesMade();
  }
  for (Copy* c : orphans) {
    // The copy must leave the list before it is deleted, or the destructor would delete it a
    // second time.
    if (POSITION at = m_RemovedCopies.Find(c)) m_RemovedCopies.RemoveAt(at);
    delete c;
  }
  if (!orphans.empty()) {
    // Entries of deleted copies are dropped, judged by what is left in m_RemovedCopies. With
    // copies on tables A and B and B gone, only the entry for A stays.
    std::vector<std::pair<Copy*, CTable*>> kept;
    for (const auto& entry : m_CopyTables)
      if (m_RemovedCopies.Find(entry.first)) kept.push_back(entry);
    m_CopyTables.swap(kept);
  }
  if (m_pSourceList)
    for (POSITION pos = m_RemovedPatterns.GetHeadPosition(); pos;)
      m_pSourceList->AddTail(m_RemovedPatterns.GetNextPattern(pos));
  // From here the project owns the patterns and copies again, and the destructor must leave them
  // alone.
  m_bUndone = true;
}

void TPClear::Redo(CDocument* /*doc*/) {
  // A separate list is needed because RemovePatterns clears m_RemovedPatterns at its start. The
  // tables are recorded anew as well, so a copy that has since moved to another table returns to
  // that one at the next Undo.
  PatternList patterns;
  patterns.AddTail(&m_RemovedPatterns);
  RemovePatterns(patterns);
  m_bUndone = false;
}

// Duplicate

TPDuplicate::TPDuplicate(ColorDC* dc, PatternList* source, UINT mode, point2d offset)
    : PatTask(dc, source, mode, nullptr), m_Offset(offset) {
  AddSelectedToWorkList();
  if (m_WorkList.IsEmpty()) return;
  // The working list holds no null entries, as AddSelectedToWorkList skips them, so the head can
  // be used directly once the list is known not to be empty.
  const int group = m_WorkList.GetPatternAt(m_WorkList.GetHeadPosition())->GetGroup();
  // Group 0 means ungrouped here. Only when all selected patterns share one nonzero group do the
  // copies get a group of their own; a mixed selection gives ungrouped copies.
  m_bSameGroup = group != 0;
  for (POSITION pos = m_WorkList.GetHeadPosition(); pos && m_bSameGroup;)
    if (m_WorkList.GetNextPattern(pos)->GetGroup() != group) m_bSameGroup = false;
  if (!m_bSameGroup || !m_pSourceList) return;
  // Finds the lowest positive group number that no pattern of the source list uses. With groups 2,
  // 1 in list order, 1 clashes and the search restarts with 2, which clashes too, and 3 is the
  // result.
  int candidate = 1;
  for (POSITION pos = m_pSourceList->GetHeadPosition(); pos;) {
    if (m_pSourceList->GetNextPattern(pos)->GetGroup() == candidate) {
      ++candidate;
      // The walk starts over because a pattern already passed may carry the next number.
      pos = m_pSourceList->GetHeadPosition();
    }
  }
  m_nNewGroup = candidate;
}

// Undone copies are in no project list and die with the task; otherwise the project owns them.
// Before Continue the list is empty, so the initial m_bUndone of true deletes nothing.
TPDuplicate::~TPDuplicate() {
  if (m_bUndone)
    m_Created.DestroyAll();
  else
    m_Created.RemoveAll();
}

bool TPDuplicate::Cancel() {
  End();
  return true;
}

bool TPDuplicate::Continue(UINT /*flags*/, CPoint& /*point*/) {
  for (POSITION pos = m_WorkList.GetHeadPosition(); pos;) {
    EPattern* p = m_WorkList.GetNextPattern(pos);
    auto* n = new EPattern(*p);
    n->MakePerim();
    n->Move(m_Offset);
    n->SetGroup(m_bSameGroup ? m_nNewGroup : 0);
    p->SetSelected(false);
    // A copy of a pattern starts without copies; kept so whatever the copy rules.
    n->GetCopyList().RemoveAll();
    n->SetCopiesMade(0);
    if (m_pSourceList) m_pSourceList->AddTail(n);
    // The same pointer is kept for Undo and Redo, which take this object out and put it back
    // rather than making a new copy.
    m_Created.AddTail(n);
  }
  m_bUndone = false;
  return false;
}

void TPDuplicate::Undo(CDocument* /*doc*/) {
  for (POSITION pos = m_Created.GetHeadPosition(); pos;)
    RemoveFrom(m_pSourceList, m_Created.GetNextPattern(pos));
  m_bUndone = true;
}

void TPDuplicate::Redo(CDocument* /*doc*/) {
  if (m_pSourceList)
    for (POSITION pos = m_Created.GetHeadPosition(); pos;)
      m_pSourceList->AddTail(m_Created.GetNextPattern(pos));
  m_bUndone = false;
}

// Flip

TPInvert::TPInvert(ColorDC* dc, UINT mode, PatternList* source, const CPoint& /*point*/,
                   bool horizontal)
    : PatTask(dc, source, mode, nullptr), m_bHorizontal(horizontal) {
  AddSelectedToWorkList();
}

CString TPInvert::GetDescription() { return m_bHorizontal ? "Flip Horizontal" : "Flip Vertical"; }

bool TPInvert::Cancel() {
  End();
  return true;
}

// Mirrors the elements and toggles the inverted flag. Doing it twice restores both, which is why
// Undo and Redo can share it. The perimeter is made again last, from the mirrored elements.
void TPInvert::Flip(EPattern* p) {
  p->SetInverted(!p->IsInverted());
  CEntityList& ents = p->GetEntList();
  for (POSITION pos = ents.GetHeadPosition(); pos;) {
    entity* e = ents.GetNextEntity(pos);
    if (!e) continue;
    if (m_bHorizontal)
      e->HFlip(0.0, 0);
    else
      e->VFlip(m_Centre, 0);
  }
  p->MakePerim();
}

bool TPInvert::Continue(UINT /*flags*/, CPoint& /*point*/) {
  // The vertical flip is about the pattern's own x = 0, not about the middle of the selection.
  m_Centre = point2d(0.0, 0.0);
  for (POSITION pos = m_WorkList.GetHeadPosition(); pos;) {
    EPattern* p = m_WorkList.GetNextPattern(pos);
    // Erasing has to come before the flip, while the pattern still has the shape that is on the
    // screen.
    ErasePattern(p);
    Flip(p);
    if (m_pDC) m_pDC->Drawing();
    // Copies already made carry data that depends on the pattern, so they are refreshed after the
    // flip; Undo does the same.
    if (p->GetCopiesMade() != 0) p->GetCopyList().UpdateData();
    if (m_pDC) p->Show(*m_pDC, true);
  }
  return false;
}

void TPInvert::Undo(CDocument* /*doc*/) {
  PatTask::WaitCursor wait;
  for (POSITION pos = m_WorkList.GetHeadPosition(); pos;) {
    EPattern* p = m_WorkList.GetNextPattern(pos);
    Flip(p);
    if (p->GetCopiesMade() != 0) p->GetCopyList().UpdateData();
  }
}

void TPInvert::Redo(CDocument* doc) { Undo(doc); }

// Move

TPMove::TPMove(ColorDC* dc, PatternList* source, UINT mode, CBitmap* bitmap)
    : PatTask(dc, source, mode, bitmap) {}

// Without a device context or transform the device coordinates are passed through unchanged.
point2d TPMove::ToInches(const CPoint& point) const {
  tfm2d* tfm = m_pDC ? m_pDC->GetTfm() : nullptr;
  return tfm ? tfm->P2P(point) : point2d(point.x, point.y);
}

void TPMove::Begin(CPoint& point) {
  // This also fills the working list with the selected patterns, even when no background picture
  // can be made; the list is empty until then.
  BkgndDCMake();
  m_PrevPt = m_CurPt = ToInches(point);
}

bool TPMove::Continue(UINT /*flags*/, CPoint& point) {
  m_PrevPt = m_CurPt;
  m_CurPt = ToInches(point);
  // Only the first mouse move of a drag switches to fast outlines; the in-motion flag keeps later
  // moves from doing it again.
  if (m_pDC && !m_pDC->IsInMotion()) {
    ShiftGears(true);
    m_pDC->SetInMotion(true);
  }
  ShowCursor(CURSOR_MOVE);
  point2d delta = m_CurPt - m_PrevPt;
  // The total is summed here and not in Move, so Cancel can use Move without disturbing it. Going
  // from x = 1.0 to 1.5 and then to 1.25 leaves a total of 0.25, all that Undo needs.
  m_TotalOffset += delta;
  Move(delta);
  return true;
}

void TPMove::Move(point2d& delta) {
  if (delta.IsNull()) return;
  // Must run before the patterns move: fast outlines vanish by being drawn again in exactly the
  // same place.
  BkgndDCUpdate();
  for (POSITION pos = m_WorkList.GetHeadPosition(); pos;) m_WorkList.GetNextPattern(pos)->Move(delta);
  ShowWorkList();
}

// Returns false when the drag ended where it began, since nothing is left to undo.
bool TPMove::End() {
  ShiftGears(false);
  if (m_pDC) m_pDC->SetInMotion(false);
  const bool moved = !m_TotalOffset.IsNull();
  BkgndDCDestroy();
  return moved;
}

bool TPMove::Cancel() {
  if (!m_TotalOffset.IsNull()) {
    point2d back = -m_TotalOffset;
    Move(back);
  }
  End();
  return true;
}

// Shifts by the whole offset in one step and draws nothing itself. The patterns are selected
// again, so the user sees what changed.
void TPMove::Undo(CDocument* /*doc*/) {
  PatTask::WaitCursor wait;
  const point2d back = -m_TotalOffset;
  for (POSITION pos = m_WorkList.GetHeadPosition(); pos;) {
    EPattern* p = m_WorkList.GetNextPattern(pos);
    p->Move(back);
    p->SetSelected(true);
  }
}

void TPMove::Redo(CDocument* /*doc*/) {
  PatTask::WaitCursor wait;
  for (POSITION pos = m_WorkList.GetHeadPosition(); pos;) {
    EPattern* p = m_WorkList.GetNextPattern(pos);
    p->Move(m_TotalOffset);
    p->SetSelected(true);
  }
}

// Rotate

TPRotate::TPRotate(ColorDC* dc, PatternList* source, UINT mode, CBitmap* bitmap)
    : PatTask(dc, source, mode, bitmap) {}

void TPRotate::Begin(CPoint& point) {
  BkgndDCMake();
  m_nLastX = point.x;
}

// Chooses the centre of the turn, so it must come after Begin has filled the working list and
// before the first Rotate. m_bAboutCentre records for Undo and Redo whether the patterns turn
// together about m_Centre or each by its own Rotate.
bool TPRotate::Confirm() {
  if (m_WorkList.IsEmpty()) return false;
  if (m_WorkList.GetCount() > 1 || (m_nMode & PATTASK_MODE_OWN_POSITION)) {
    point2d min, max;
    m_WorkList.MinMaxPts(min, max, 1);
    m_Centre = min.Center(max);
    m_bAboutCentre = true;
  } else {
    m_Centre = m_WorkList.GetPatternAt(m_WorkList.GetHeadPosition())->GetPosition();
    m_bAboutCentre = false;
  }
  return true;
}

bool TPRotate::Continue(UINT /*flags*/, CPoint& point) {
  ShowCursor(CURSOR_ROTATE);
  if (m_pDC && !m_pDC->IsInMotion()) {
    ShiftGears(true);
    m_pDC->SetInMotion(true);
  }
  // Travel is measured from the previous event, not from the press. Going from x = 100 to 130
  // gives 30 degrees, about 0.524 radians, or 3 degrees in slow mode.
  double a = (point.x - m_nLastX) * kRadsPerPixel;
  m_nLastX = point.x;
  if (m_nMode & PATTASK_MODE_SLOW) a *= kSlowFactor;
  Rotate(a);
  m_dTotal += a;
  return true;
}

// Applies one step to the working patterns and redraws them. m_dTotal is left to the caller:
// Continue adds the step afterwards, and Cancel passes the negated total.
void TPRotate::Rotate(double& rads) {
  m_Tfm.Unity();
  m_Tfm.Translate(-m_Centre.x, -m_Centre.y);
  const bool own = (m_nMode & PATTASK_MODE_OWN_POSITION) != 0;
  if (!own) {
    m_Tfm.Rotate(rads);
    m_Tfm.Translate(m_Centre.x, m_Centre.y);
  }
  // As in TPMove::Move, the old outlines must be taken off before any pattern turns.
  BkgndDCUpdate();
  for (POSITION pos = m_WorkList.GetHeadPosition(); pos;) {
    EPattern* p = m_WorkList.GetNextPattern(pos);
    if (own) {
      angle a(rads);
      p->Rotate(a, m_nMode);
      // Apply must follow the same way of turning, so the choice made in Confirm is overridden
      // once patterns turn about their own positions.
      m_bAboutCentre = false;
    } else {
      p->XForm(m_Tfm, kPlacementOnly);
    }
  }
  ShowWorkList();
}

bool TPRotate::End() {
  ShiftGears(false);
  if (m_pDC) m_pDC->SetInMotion(false);
  const bool turned = !m_WorkList.IsEmpty() && m_dTotal != 0.0;
  BkgndDCDestroy();
  return turned;
}

bool TPRotate::Cancel() {
  if (m_dTotal != 0.0) {
    double back = -m_dTotal;
    Rotate(back);
  }
  End();
  return true;
}

// Uses the centre stored by Confirm. The box of turned patterns can have another centre, so
// working it out again could keep Undo from bringing them back.
void TPRotate::Apply(double rads) {
  PatTask::WaitCursor wait;
  tfm2d tfm;
  if (m_bAboutCentre) AboutCentre(tfm, m_Centre, rads);
  for (POSITION pos = m_WorkList.GetHeadPosition(); pos;) {
    EPattern* p = m_WorkList.GetNextPattern(pos);
    if (m_bAboutCentre) {
      p->XForm(tfm, kPlacementOnly);
    } else {
      angle a(rads);
      p->Rotate(a, m_nMode);
    }
    p->SetSelected(true);
  }
}

void TPRotate::Undo(CDocument* /*doc*/) { Apply(-m_dTotal); }

void TPRotate::Redo(CDocument* /*doc*/) { Apply(m_dTotal); }

TPRotateInc::TPRotateInc(ColorDC* dc, PatternList* source, UINT mode, double increment,
                         CBitmap* bitmap)
    : TPRotate(dc, source, mode, bitmap) {
  // The increment is stored as the total from the start, so Undo and Redo of the base class work
  // without any summing.
  SetRotation(increment);
}

bool TPRotateInc::Continue(UINT /*flags*/, CPoint& /*point*/) {
  // Rotates by the stored total without adding to it; adding, as TPRotate::Continue does, would
  // make Undo turn back twice the increment.
  double step = m_dTotal;
  Rotate(step);
  return false;
}

// Scale

TPScale::TPScale(ColorDC* dc, PatternList* source, double factor, UINT mode)
    : PatTask(dc, source, mode, nullptr), m_dFactor(factor) {
  AddSelectedToWorkList();
}

void TPScale::Scale(double factor) {
  // Both axes get the same factor, so shapes keep their proportions.
  tfm2d tfm(0.0, 0.0, 0.0, factor, factor);
  for (POSITION pos = m_WorkList.GetHeadPosition(); pos;) m_WorkList.GetNextPattern(pos)->XForm(tfm, 0);
}

bool TPScale::Continue(UINT /*flags*/, CPoint& /*point*/) {
  // A factor of 0 is skipped here and in Undo and Redo: it would collapse the patterns to a point,
  // and Undo has to divide by it. A factor of 4 is undone by 0.25.
  if (m_dFactor != 0.0) Scale(m_dFactor);
  return false;
}

void TPScale::Undo(CDocument* /*doc*/) {
  if (m_dFactor != 0.0) Scale(1.0 / m_dFactor);
}

void TPScale::Redo(CDocument* /*doc*/) {
  if (m_dFactor != 0.0) Scale(m_dFactor);
}

// Rotate to zero

TPRotateZero::TPRotateZero(ColorDC* dc, PatternList* source, UINT mode)
    : PatTask(dc, source, mode, nullptr) {
  AddSelectedToWorkList();
}

void TPRotateZero::Begin(CPoint& point) { m_nLastX = point.x; }

bool TPRotateZero::Continue(UINT /*flags*/, CPoint& point) {
  ShowCursor(PatTask::CURSOR_ROTATE);
  double a = (point.x - m_nLastX) * kRadsPerPixel;
  m_nLastX = point.x;
  if (m_nMode & PATTASK_MODE_SLOW) a *= kSlowFactor;
  Rotate(a);
  m_dTotal += a;
  return true;
}

void TPRotateZero::Rotate(double& /*rads*/) {
  // Added up over every call, so a second call cannot lose what the first turned.
  m_Saved.resize(static_cast<size_t>(m_WorkList.GetCount()), 0.0);
  size_t i = 0;
  for (POSITION pos = m_WorkList.GetHeadPosition(); pos; ++i) {
    EPattern* p = m_WorkList.GetNextPattern(pos);
    ErasePattern(p);
    const double r = p->GetRotation().rads;
    // Holds the angle taken away, with its sign. A pattern at 0.5 radians saves 0.5 and turns by
    // -0.5; a second call finds 0 and the saved 0.5 stays.
    m_Saved[i] += r;
    m_dTotal = r;
    angle back(-r);
    p->Rotate(back, m_nMode);
    DrawPattern(p);
  }
}

// False when no pattern needed turning, and also after Cancel, which empties the saved angles
// first.
bool TPRotateZero::End() {
  for (double r : m_Saved)
    if (r != 0.0) return true;
  return false;
}

bool TPRotateZero::Cancel() {
  // Withdraws the turn instead of turning to zero again.
  Apply(1.0, true);
  m_Saved.clear();
  End();
  return true;
}

// Since the saved angles are those taken away, sign 1 restores the old rotation and -1 turns to
// zero again. Entries pair with patterns by position, so the working list must keep its order;
// with no saved angles nothing turns.
void TPRotateZero::Apply(double sign, bool draw) {
  size_t i = 0;
  for (POSITION pos = m_WorkList.GetHeadPosition(); pos && i < m_Saved.size(); ++i) {
    EPattern* p = m_WorkList.GetNextPattern(pos);
    if (draw) ErasePattern(p);
    angle a(sign * m_Saved[i]);
    p->Rotate(a, m_nMode);
    p->SetSelected(true);
    if (draw) DrawPattern(p);
  }
}

void TPRotateZero::Undo(CDocument* /*doc*/) {
  PatTask::WaitCursor wait;
  Apply(1.0, false);
}

void TPRotateZero::Redo(CDocument* /*doc*/) {
  PatTask::WaitCursor wait;
  Apply(-1.0, false);
}

// Paste

TPPaste::TPPaste(ColorDC* dc, PatternList* target, PatternList* clipboard, point2d offset)
    : PatTask(dc, target, 0, nullptr), m_pClipboard(clipboard), m_Offset(offset) {}

TPPaste::~TPPaste() {
  // The clones not pasted are the task's, and the pasted ones too while undone.
  for (POSITION pos = m_WorkList.GetHeadPosition(); pos;) {
    EPattern* p = m_WorkList.GetNextPattern(pos);
    if (p && (m_bUndone || !m_Pasted.Find(p))) delete p;
  }
  m_WorkList.RemoveAll();
  m_Pasted.RemoveAll();
}

void TPPaste::Begin(CPoint& /*point*/) { InitTask(); }

bool TPPaste::Cancel() {
  End();
  return true;
}

void TPPaste::InitTask() {
  // The check for a filled list keeps a second call from adding another set of clones.
  if (!m_pClipboard || !m_WorkList.IsEmpty()) return;
  // Clones: handing over the clipboard's own objects would paste one object twice
  // when the same list is pasted again.
  for (POSITION pos = m_pClipboard->GetHeadPosition(); pos;) {
    const EPattern* p = m_pClipboard->GetNextPattern(pos);
    m_WorkList.AddTail(p ? p->Clone() : nullptr);
  }
}

// Clears the copy data a clone may have brought from its original, so the pasted pattern starts
// out with none made and one required.
bool TPPaste::InitializeCopy(EPattern* pattern) {
  if (!pattern) return false;
  pattern->SetCopiesMade(0);
  pattern->SetCopiesRequired(1);
  pattern->GetCopyList().RemoveAll();
  pattern->SetSelected(false);
  return true;
}

bool TPPaste::Continue(UINT /*flags*/, CPoint& /*point*/) {
  // Everything else is deselected first, so that the pasted patterns alone end up selected.
  if (m_pSourceList)
    for (POSITION pos = m_pSourceList->GetHeadPosition(); pos;)
      if (EPattern* p = m_pSourceList->GetNextPattern(pos)) p->SetSelected(false);
  for (POSITION pos = m_WorkList.GetHeadPosition(); pos;) {
    EPattern* p = m_WorkList.GetNextPattern(pos);
    // A missing entry ends the paste here. Clones after it never reach m_Pasted, which is how the
    // destructor knows to delete them.
    if (!InitializeCopy(p)) return false;
    p->SetSelected(true);
    p->Move(m_Offset);
    // Adding at the head reverses the order: clipboard patterns A, B, C end up as C, B, A in front
    // of the existing ones.
    if (m_pSourceList) m_pSourceList->AddHead(p);
    m_Pasted.AddHead(p);
  }
  if (m_pDC) m_Pasted.ShowAll(*m_pDC);
  return false;
}

void TPPaste::Undo(CDocument* /*doc*/) {
  m_bUndone = true;
  for (POSITION pos = m_Pasted.GetHeadPosition(); pos;) RemoveFrom(m_pSourceList, m_Pasted.GetNextPattern(pos));
}

void TPPaste::Redo(CDocument* /*doc*/) {
  m_bUndone = false;
  if (m_pSourceList)
    for (POSITION pos = m_Pasted.GetHeadPosition(); pos;) m_pSourceList->AddTail(m_Pasted.GetNextPattern(pos));
}

// Align

CAlignPatTask::CAlignPatTask(ColorDC* dc, PatternList* source) : PatTask(dc, source, 0, nullptr) {
  // Takes the first selected pattern that has an align element. When there is none, m_pPattern
  // stays null and Confirm refuses the task.
  if (!source) return;
  for (POSITION pos = source->GetHeadPosition(); pos;) {
    EPattern* p = source->GetNextPattern(pos);
    if (p && p->IsSelected() && p->HasAlignEnt()) {
      m_pPattern = p;
      break;
    }
  }
}

bool CAlignPatTask::End() {
  if (!m_pPattern) return false;
  entity* e = m_pPattern->GetAlignEntity(1);
  if (!e) return false;
  const point2d v = e->GetEndPt() - e->GetStartPt();
  // An element whose start and end coincide has no direction to align.
  if (v.IsNull()) return false;
  const angle alpha(v);
  // The element's direction is in the pattern's own coordinates, so the pattern's rotation adds to
  // it. An element at 30 degrees in a pattern turned by 20 runs at 50; turning by -50 leaves the
  // pattern at -30 and the element at 0.
  const double delta = -alpha.rads - m_pPattern->GetRotation().rads;
  m_dTotal += delta;
  if (m_dTotal == 0.0) return false;
  Rotate(delta);
  return true;
}

void CAlignPatTask::Rotate(double rads) {
  ErasePattern(m_pPattern);
  angle a(rads);
  m_pPattern->Rotate(a, 0);
  DrawPattern(m_pPattern);
}

void CAlignPatTask::Undo(CDocument* doc) {
  if (!m_pPattern) return;
  angle a(-m_dTotal);
  m_pPattern->Rotate(a, 0);
  // Unlike Rotate, this does not draw the pattern itself but has all views of the document
  // redrawn.
  if (doc) doc->UpdateAllViews(nullptr, 0, nullptr);
}

void CAlignPatTask::Redo(CDocument* doc) {
  if (!m_pPattern) return;
  angle a(m_dTotal);
  m_pPattern->Rotate(a, 0);
  if (doc) doc->UpdateAllViews(nullptr, 0, nullptr);
}

// Remove grading

TPRemoveGRInfo::TPRemoveGRInfo(PatternList* source) : PatTask(nullptr, source, 0, nullptr) {}

// Deletes whichever set is out of the project: the clones while undone, the graded originals
// otherwise.
TPRemoveGRInfo::~TPRemoveGRInfo() {
  for (EPattern* p : m_bUndone ? m_Clones : m_Graded) delete p;
}

bool TPRemoveGRInfo::End() {
  m_Graded.clear();
  if (m_pSourceList)
    for (POSITION pos = m_pSourceList->GetHeadPosition(); pos;) {
      EPattern* p = m_pSourceList->GetNextPattern(pos);
      if (p && p->IsSelected() && p->IsGraded()) m_Graded.push_back(p);
    }
  if (m_Graded.empty()) {
    m_bCancel = true;
    return false;
  }
  for (EPattern* p : m_Graded) {
    RemoveFrom(m_pSourceList, p);
    // Clones are added in the order of m_Graded, so equal indexes belong together; Undo and Redo
    // rely on that pairing.
    m_Clones.push_back(p->Clone());
  }
  for (size_t i = 0; i < m_Graded.size(); ++i) {
    // The copies move to the clone before the original is set aside, so they do not stay with a
    // pattern that is no longer in the project.
    EPattern::TransferCopies(m_Graded[i], m_Clones[i]);
    m_Clones[i]->RemoveGRInfo();
    if (m_pSourceList) m_pSourceList->AddTail(m_Clones[i]);
  }
  return true;
}

void TPRemoveGRInfo::Undo(CDocument* /*doc*/) {
  for (EPattern* c : m_Clones) RemoveFrom(m_pSourceList, c);
  for (size_t i = 0; i < m_Graded.size(); ++i) {
    // The copies go back the other way, so they again belong to the pattern that is in the
    // project. The originals return at the tail of the list.
    EPattern::TransferCopies(m_Clones[i], m_Graded[i]);
    if (m_pSourceList) m_pSourceList->AddTail(m_Graded[i]);
  }
  m_bUndone = true;
}

void TPRemoveGRInfo::Redo(CDocument* /*doc*/) {
  for (EPattern* g : m_Graded) RemoveFrom(m_pSourceList, g);
  for (size_t i = 0; i < m_Graded.size(); ++i) {
    EPattern::TransferCopies(m_Graded[i], m_Clones[i]);
    if (m_pSourceList) m_pSourceList->AddTail(m_Clones[i]);
  }
  m_bUndone = false;
}
