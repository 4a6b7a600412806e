/*
 * Moves copies on a marker table while keeping a clearance from the table edges and a spacing
 * between copies. The base drag turns each cursor position into a wanted step, clamps it to the
 * table, may snap it to stripes, searches for contacts and applies what is left. The derived tasks
 * reuse that chain through virtual hooks for what moves, what counts as near and which copies
 * obstruct, or call the limiting part directly for a push. All of them share m_Step, which each
 * stage reads and shortens in place, and m_Placements, from which cancel, undo and redo restore
 * positions. Begin must run before Continue, and End or Cancel closes the task.
 */
#include "app/marker/nestmovetask.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "app/marker/markerids.h"
#include "app/marker/nestsettings.h"
#include "entities/entity.h"
#include "entities/entitylist.h"
#include "geometry/colordc.h"
#include "geometry/tfm2d.h"
#include "model/epattern.h"
#include "model/material.h"
#include "model/pattask.h"
#include "model/table.h"
#include "model/tool.h"
#include "platform/document.h"

namespace {

// The edge clearance is the setting plus a hair, so that a copy pushed to it counts as
// inside.
constexpr double kEdgeHair = 0.00001;

// Zero without a copy or pattern, so the distance tests then treat the copy as a point.
double Radius(const Copy* c) { return c && c->GetPattern() ? c->GetPattern()->GetRadius() : 0.0; }

double Length(const point2d& d) { return std::sqrt(d.x * d.x + d.y * d.y); }

// A stripe position within a repeat, in [0, repeat); positions within rounding of a
// stripe count as on it.
double StripePhase(double v, double repeat) {
  // fmod keeps the sign of its dividend: with a repeat of 10, -3 stays -3 and the next line lifts
  // it to 7.
  double w = std::fmod(v, repeat);
  if (w < 0.0) w += repeat;
  // A phase of 9.9999999999 out of 10 is a line already on its stripe. Left as it is, it would
  // make a forward snap a step of rounding size instead of none or a whole repeat.
  if (w < 1e-9 || repeat - w < 1e-9) w = 0.0;
  return w;
}

// The step along one axis that brings an alignment line at phase w onto a stripe: the
// next stripe in the direction of the drag; on a stripe, a whole repeat once the drag
// passes half of one.
double SnapAxis(double d, double w, double repeat, bool forward) {
  // With a repeat of 10 and phase 3, a forward drag gives 7 and a backward one -3, whatever the
  // length of d.
  if (w != 0.0) return forward ? repeat - w : -w;
  // On a stripe with a repeat of 10, a drag of 5 stays put and one of 5.1 jumps the full 10.
  if (std::fabs(d) <= repeat / 2.0) return 0.0;
  return forward ? repeat : -repeat;
}

}  // namespace

// The drag of one copy

CNestMoveTask::CNestMoveTask(ColorDC* dc, Material* material, CCopyList* copies, UINT flags, int mode,
                             double materialWidth, double tableLength, CTable* table, CBitmap* bitmap,
                             bool snapHorzStripes, bool snapVertStripes)
    : CopyTask(dc, copies, materialWidth, tableLength, 0, table, bitmap, material),
      m_dEdge(NestEdgeSpacing + kEdgeHair),
      m_dSpacing(NestInterCopySpacing),
      m_nNestMode(mode),
      m_nSavedMode(mode),
      m_nFlags(flags),
      m_bSnapHorz(snapHorzStripes),
      m_bSnapVert(snapVertStripes) {}

CNestMoveTask::~CNestMoveTask() { m_StayList.RemoveAll(); }

// Without a device context or transform, the device coordinates are taken as table coordinates one
// to one.
point2d CNestMoveTask::ToTable(const CPoint& point) const {
  tfm2d* t = m_pDC ? m_pDC->GetTfm() : nullptr;
  return t ? t->P2P(point) : point2d(point.x, point.y);
}

// Drawing the same line twice in exclusive-or mode restores the pixels, so the old band must be
// erased through here before m_Band changes. m_bBandShown tracks which of the two the next call
// does.
void CNestMoveTask::ShowBand() {
  if (!m_pDC) return;
  m_pDC->SetROP2(R2_XORPEN);
  m_pDC->SelectPen(ColorDC::PEN_REFERENCE);
  m_pDC->Line(m_Band);
  m_bBandShown = !m_bBandShown;
}

void CNestMoveTask::Begin(CPoint& point) {
  BkgndDCMake();
  m_pCopy = m_MoveList.IsEmpty() ? nullptr : static_cast<Copy*>(m_MoveList.GetHead());
  // An empty outline marks a copy that is not built yet; the box and the contact search need it
  // built.
  if (m_pCopy && m_pCopy->GetOutline().GetSize() == 0) m_pCopy->UpdateData();
  if (m_pCopy) RecordStart(m_pCopy);
  InitTask();
  m_CurPt = m_PrevPt = m_ConstrainStart = ToTable(point);
  // Keeps the copy from jumping to the cursor: later steps subtract this offset, so the point
  // grabbed stays under the cursor.
  m_GrabOffset = m_CurPt - MovingPosition();
  m_Band = line(MovingPosition());
}

// The shift by m_Unbuilt corrects the cached box for steps applied in place. Whatever rebuilds the
// copies must also zero m_Unbuilt, or the box would count those steps twice.
void CNestMoveTask::InitTask() {
  if (!m_pCopy) return;
  m_pCopy->MinMaxPts(m_MinPt, m_MaxPt);
  m_MinPt += m_Unbuilt;
  m_MaxPt += m_Unbuilt;
}

bool CNestMoveTask::Continue(UINT flags, CPoint& point) {
  DragTo(flags, point);
  return true;
}

void CNestMoveTask::DragTo(UINT flags, CPoint& point) {
  if (!m_pCopy) return;
  if (!m_bStarted) {
    m_bStarted = true;
    ShiftGears(true);
    if (m_pDC) m_pDC->SetInMotion(true);
  }
  m_CurPt = ToTable(point);
  ConstrainAxis(flags);
  // The band on screen is erased while m_Band still holds the line it was drawn with.
  if (m_bBandShown) ShowBand();
  const point2d at = MovingPosition();
  // The step runs from where the copy stands, not from the last cursor position, so a copy held
  // back by a contact catches up later. With a grab offset of 2, the cursor at 12 and the copy at
  // 5, the step is 5; if it stops at 7 and the cursor goes on to 13, the next is 4.
  m_Step.d = m_CurPt - at - m_GrabOffset;
  m_Band = line(at, at + m_Step.d);
  ShowBand();
  NestleStep();
  m_PrevPt = m_CurPt;
}

// Rewrites m_CurPt itself, so it has to run before the step is derived from it. From a start of
// (10, 10), a cursor at (13, 18) becomes (10, 18); equal distances keep the horizontal axis. Shift
// together with Control does not constrain.
bool CNestMoveTask::ConstrainAxis(UINT flags) {
  if ((flags & MK_SHIFT) && !(flags & MK_CONTROL)) {
    if (std::fabs(m_CurPt.y - m_ConstrainStart.y) > std::fabs(m_CurPt.x - m_ConstrainStart.x)) {
      m_CurPt.x = m_ConstrainStart.x;
      PatTask::ShowCursor(NEST_CURSOR_NORTH_SOUTH);
    } else {
      m_CurPt.y = m_ConstrainStart.y;
      PatTask::ShowCursor(NEST_CURSOR_WEST_EAST);
    }
    return true;
  }
  PatTask::ShowCursor(PatTask::CURSOR_MOVE);
  return false;
}

void CNestMoveTask::NestleStep() {
  if (m_Step.d.IsNull()) return;
  // Length and direction are set before LimitStep, because the clamp and the search work on the
  // whole of m_Step.
  m_Step.L = Length(m_Step.d);
  m_Step.dir = angle(m_Step.d.x, m_Step.d.y);
  BkgndDCUpdate();
  // A limited step still moves the copy by what is left of it; only a blocked or zero one leaves
  // it in place.
  if (LimitStep(true, false) != NEST_BLOCKED && !m_Step.d.IsNull()) ApplyStep(m_Step.d);
  if (m_pDC) {
    m_pDC->Drawing();
    m_MoveList.ShowAll(*m_pDC);
  }
}

int CNestMoveTask::LimitStep(bool stripes, bool alwaysSearch) {
  // Bump lines count only in the two nestle modes; in the others the clamp gets no table and only
  // the table's dimensions and the edge clearance apply.
  const bool bumpLinesStop = m_nNestMode == static_cast<int>(ID_NESTLE) ||
                             m_nNestMode == static_cast<int>(ID_DIRECTED_NESTLE);
  const NestTableLimits limits{m_dTableLength, m_dMatWidth, m_dEdge, bumpLinesStop ? m_pTable : nullptr, m_CurPt.x};
  if (!ClampToTable(m_Step, m_MinPt, m_MaxPt, limits)) return NEST_LIMITED;
  bool snappedX = false, snappedY = false;
  if (stripes) SnapToStripes(snappedX, snappedY);
  // Move Freely leaves here with the step clamped and snapped but not checked against other
  // copies, so copies may overlap in that mode.
  if (!alwaysSearch && m_nNestMode == static_cast<int>(ID_MOVE_FREELY)) return NEST_FREE;
  // Snapped to a stripe where it stands: nothing to search.
  if (m_Step.d.IsNull()) return NEST_FREE;
  const int r = Search();
  if (r == NEST_LIMITED) {
    // A snapped step is all or nothing: a step of 7 to the next stripe that a contact cuts to 4
    // would leave the alignment line between stripes, so that axis does not move at all.
    if (snappedX) m_Step.d.x = 0.0;
    if (snappedY) m_Step.d.y = 0.0;
  }
  return r;
}

void CNestMoveTask::SnapToStripes(bool& snappedX, bool& snappedY) {
  if (!m_pCopy || !m_pMaterial) return;
  point2d& d = m_Step.d;
  const Material& m = *m_pMaterial;
  if (m_bSnapVert) {
    const double repeat = m.m_PatRepeat.x;
    // A copy without an alignment line is not snapped, and a zero or non-finite repeat is kept out
    // because the phase could not be computed from it.
    if (entity* v = m_pCopy->GetVAlignEntity(); v && std::isfinite(repeat) && repeat > 0.0) {
      const double w = StripePhase(v->GetStartPt().x - m.m_PatOffset.x, repeat);
      d.x = SnapAxis(d.x, w, repeat, d.x > 0.0);
      snappedX = true;
    }
  }
  if (m_bSnapHorz) {
    const double repeat = m.m_PatRepeat.y;
    if (entity* h = m_pCopy->GetHAlignEntity(); h && std::isfinite(repeat) && repeat > 0.0) {
      // Y runs from 0 down to minus the material width, so adding the width counts the phase from
      // the lower edge. The five whole repeats do not change it. With width 60, repeat 10 and
      // offset 0, a line at -23 gives 87, phase 7: up moves it 3 to -20, down moves it 7 to -30.
      const double c = StripePhase(h->GetStartPt().y - m.m_PatOffset.y + 5.0 * repeat + m_dMatWidth, repeat);
      d.y = SnapAxis(d.y, c, repeat, d.y >= 0.0);
      snappedY = true;
    }
  }
  // The snap may have lengthened the step, and the near tests of the search use L.
  m_Step.L = Length(d);
}

// The other copies are collected and indexed once, at the first search of the task. A copy added
// to the table later is not seen, and one that moves must be reported to m_Index, as the arrow
// push does.
int CNestMoveTask::Search() {
  if (!m_bIndexed) {
    m_Others.clear();
    CollectOthers(m_Others);
    for (Copy* c : m_Others)
      if (c->GetOutline().GetSize() == 0) c->UpdateData();
    m_Index = NestContactIndex(m_Others);
    m_bIndexed = true;
  }
  // The call goes through the virtual IsNear, so each derived task applies its own test in both
  // kinds of search.
  const NestNearTest near = [this](const Copy* other, double) { return IsNear(other); };
  if (m_bLiteral)
    return LimitByContactsLiteral(MovingOutline(), MovingPosition(), m_dSpacing, m_Step, m_Others, near);
  return LimitByContacts(MovingOutline(), MovingPosition(), m_dSpacing, m_Step, m_Index, NearReach(), near);
}

// Compares bounding circles, with the step length as slack. With radii 5 and 4, a step of 10 and
// spacing 0.5, copies closer than 20 are near.
bool CNestMoveTask::IsNear(const Copy* other) {
  return MovingPosition().DistanceTo(other->GetPosition()) - Radius(m_pCopy) - Radius(other) - m_Step.L <
         2.0 * m_dSpacing;
}

// Must cover what IsNear accepts, or the index would drop copies that the full search finds. In
// the example there it is 16, and the other copy's radius of 4 makes up the 20.
double CNestMoveTask::NearReach() const { return Radius(m_pCopy) + m_Step.L + 2.0 * m_dSpacing; }

// Needs a current copy; unlike MovingPosition it has no fallback.
const CPoly& CNestMoveTask::MovingOutline() const { return m_pCopy->GetOutline().GetCPoly(); }

point2d CNestMoveTask::MovingPosition() const { return m_pCopy ? m_pCopy->GetPosition() : point2d(); }

// Leaves out the whole moving list, so the dragged copy cannot collide with itself.
void CNestMoveTask::CollectOthers(std::vector<Copy*>& out) {
  std::unordered_set<const Copy*> moving;
  for (POSITION pos = m_MoveList.GetHeadPosition(); pos;) moving.insert(m_MoveList.GetNextCopy(pos));
  for (POSITION pos = m_pCopyList ? m_pCopyList->GetHeadPosition() : nullptr; pos;) {
    Copy* c = m_pCopyList->GetNextCopy(pos);
    if (!moving.count(c)) out.push_back(c);
  }
}

// Cheaper than a rebuild, but the copy's cached box stays behind, so the caller has to add d to
// m_Unbuilt.
void CNestMoveTask::ShiftCopy(Copy* copy, const point2d& d) {
  copy->SetPosition(copy->GetPosition() + d);
  point2d delta = d;
  copy->GetOutline().Move(delta, 0x100);
  if (CEntityList* placed = copy->GetPlacedEntities()) placed->Move(d, 1, 0, 1);
}

void CNestMoveTask::ApplyStep(const point2d& d) {
  m_Offset += d;
  m_Unbuilt += d;
  ShiftCopy(m_pCopy, d);
  // The box follows the step, so the next clamp is right without another InitTask.
  m_MinPt += d;
  m_MaxPt += d;
}

void CNestMoveTask::FinishDrag() {
  ShiftGears(false);
  if (m_pDC) m_pDC->SetInMotion(false);
  BkgndDCDestroy();
  if (m_bBandShown) ShowBand();
}

bool CNestMoveTask::End() {
  // The net offset decides: a drag out and back to the start counts as no move.
  const bool moved = !m_Offset.IsNull();
  if (moved && m_pCopy) m_pCopy->UpdateData();
  m_Unbuilt = point2d(0.0, 0.0);
  RecordEnds();
  FinishDrag();
  CheckErrors();
  return moved;
}

bool CNestMoveTask::Cancel() {
  // Goes back to the recorded start positions instead of subtracting m_Offset, which would carry
  // the rounding of the steps.
  PlaceCopies(false, false);
  m_Offset = point2d(0.0, 0.0);
  FinishDrag();
  CheckErrors();
  return true;
}

CString CNestMoveTask::GetDescription() {
  switch (m_nNestMode) {
    case ID_NESTLE:
      return "Nestle";
    case ID_DIRECTED_NESTLE:
      return "Directed Nestle";
    case ID_CONSTRAIN:
      return "Constrain";
    default:
      return "Move Freely";
  }
}

// Auto-repeat is ignored, and after one handled key all others wait until GetMode clears the flag.
void CNestMoveTask::OnKeyDown(UINT key, UINT repeat, UINT) {
  if (repeat >= 2 || m_bSpaceHandled || m_bShiftHandled) return;
  if (key == VK_SHIFT) {
    m_bShiftHandled = true;
    m_nSavedMode = m_nNestMode;
    m_nNestMode = ID_CONSTRAIN;
    // The axis is chosen by the travel since Shift went down, not since the drag began.
    m_ConstrainStart = m_CurPt;
  } else if (key == VK_SPACE) {
    m_bSpaceHandled = true;
    // Space turns any mode other than Nestle, Directed Nestle and Constrain included, into Nestle.
    // The saved mode follows, so the toggle lasts, while Shift's change is taken back by GetMode.
    m_nNestMode = m_nNestMode == static_cast<int>(ID_NESTLE) ? ID_MOVE_FREELY : ID_NESTLE;
    m_nSavedMode = m_nNestMode;
  }
}

// Not a plain getter: it clears the handled key and, after Shift, restores the mode saved before
// it. The two flags are never set together, since OnKeyDown ignores keys while either is on.
UINT CNestMoveTask::GetMode() {
  if (m_bShiftHandled) {
    m_bShiftHandled = false;
    m_nNestMode = m_nSavedMode;
    return static_cast<UINT>(m_nNestMode);
  }
  m_bSpaceHandled = false;
  return static_cast<UINT>(m_nNestMode);
}

void CNestMoveTask::RecordStart(Copy* copy) {
  // The first position recorded wins, so a copy pushed several times still goes back to where it
  // stood before the task.
  for (const Placement& p : m_Placements)
    if (p.copy == copy) return;
  m_Placements.push_back({copy, copy->GetPosition(), copy->GetPosition()});
}

void CNestMoveTask::RecordEnds() {
  for (Placement& p : m_Placements) p.to = p.copy->GetPosition();
}

// Copies already in place with a built outline are not rebuilt. The list holds plain pointers, so
// the copies must outlive any undo or redo of this task.
void CNestMoveTask::PlaceCopies(bool atEnd, bool select) {
  m_Unbuilt = point2d(0.0, 0.0);
  for (const Placement& p : m_Placements) {
    const point2d& at = atEnd ? p.to : p.from;
    if (at != p.copy->GetPosition() || p.copy->GetOutline().GetSize() == 0) {
      p.copy->SetPosition(at);
      p.copy->UpdateData();
    }
    if (select) p.copy->SetSelected(true);
  }
}

void CNestMoveTask::Refresh(CDocument* doc) {
  if (m_pDC) m_pDC->Invalidate();
  if (doc) doc->UpdateAllViews(nullptr);
}

void CNestMoveTask::Redo(CDocument* doc) {
  PlaceCopies(true, m_bReselect);
  Refresh(doc);
}

void CNestMoveTask::Undo(CDocument* doc) {
  PlaceCopies(false, m_bReselect);
  Refresh(doc);
}

// The arrow push

CArrowNestTask::CArrowNestTask(ColorDC* dc, Material* material, CCopyList* copies, bool control, int direction,
                               double materialWidth, double tableLength, CTable* table)
    : CNestMoveTask(dc, material, copies, 0, ID_NESTLE, materialWidth, tableLength, table, nullptr, false, false),
      m_bControl(control),
      m_nDirection(direction) {
  for (POSITION pos = copies ? copies->GetHeadPosition() : nullptr; pos;) {
    Copy* c = copies->GetNextCopy(pos);
    if (c->IsSelected()) m_MoveList.AddTail(c);
  }
}

// Records no start positions: PushCopies does that for each copy it really moves, so a blocked
// copy never enters undo.
void CArrowNestTask::Begin(CPoint& point) {
  m_CurPt = m_PrevPt = m_ConstrainStart = ToTable(point);
  m_pCopy = m_MoveList.IsEmpty() ? nullptr : static_cast<Copy*>(m_MoveList.GetHead());
  InitTask();
}

bool CArrowNestTask::Continue(UINT, CPoint&) {
  PushCopies(m_dLeftLimit);
  if (m_pDC) {
    m_pDC->Drawing();
    m_MoveList.ShowAll(*m_pDC);
  }
  return false;
}

void CArrowNestTask::PushCopies(double leftLimit) {
  m_dLeftLimit = leftLimit;
  // Each push runs along its own axis: a push that follows another of this task (quick
  // nest pushes left, then down) does not carry the other's travel along.
  m_Step.d = point2d(0.0, 0.0);
  // The leading copies go first and make room; otherwise those behind would stop against
  // neighbours that are about to move away.
  m_MoveList.Sort(m_nDirection);
  tfm2d* t = m_pDC ? m_pDC->GetTfm() : nullptr;
  const double nudge = m_bControl && t ? t->D2D(1) * 0.5 : 0.0;
  for (POSITION pos = m_MoveList.GetHeadPosition(); pos;) {
    // GetNextCopy advances pos, so the current position is kept for removing a blocked copy.
    const POSITION at = pos;
    Copy* c = m_MoveList.GetNextCopy(pos);
    m_pCopy = c;
    if (c->GetOutline().GetSize() == 0) c->UpdateData();
    InitTask();
    const point2d p = c->GetPosition();
    // An alias of m_Step.d: it sets the wanted step here and holds the allowed one after
    // LimitStep, which is what is moved and recorded below.
    point2d& d = m_Step.d;
    switch (m_nDirection) {
      case 0:
        // The plain pushes aim the copy's reference point at the edge and leave the stopping to
        // LimitStep. With width 60 and the copy at y = -25, up asks for 25 and down for -35.
        d.y = m_bControl ? nudge : -p.y;
        break;
      case 1:
        d.y = m_bControl ? -nudge : -(m_dMatWidth + p.y);
        break;
      case 2:
        d.x = m_bControl ? nudge : m_dTableLength - p.x;
        break;
      default:
        d.x = m_bControl ? -nudge : leftLimit - p.x;
        break;
    }
    m_Step.L = Length(d);
    m_Step.dir = angle(d.x, d.y);
    if (LimitStep(false, true) == NEST_BLOCKED) {
      m_MoveList.RemoveAt(at);
      continue;
    }
    if (m_pDC) {
      // The erasing pass has to draw the copy at its old place, so it comes before Move.
      m_pDC->Erasing();
      if (m_pTable) m_pTable->Show(*m_pDC, false);
      c->Show(*m_pDC);
    }
    m_Offset += d;
    RecordStart(c);
    // Unlike ShiftCopy this adds nothing to m_Unbuilt, so the next InitTask takes the box from the
    // copy as it is.
    c->Move(d);
    RecordMove(c, d);
    // Lets the copies pushed next meet this one at its new place. Without an index yet there is
    // nothing to update, as it will be built from the current positions.
    if (m_bIndexed) m_Index.Update(c);
  }
}

// One entry per copy: a push of (-5, 0) followed by one of (0, -3) leaves (-5, -3).
void CArrowNestTask::RecordMove(Copy* copy, const point2d& d) {
  for (auto& m : m_Moves)
    if (m.first == copy) {
      m.second += d;
      return;
    }
  m_Moves.emplace_back(copy, d);
}

bool CArrowNestTask::IsNear(const Copy* other) { return other != m_pCopy && CNestMoveTask::IsNear(other); }

void CArrowNestTask::CollectOthers(std::vector<Copy*>& out) {
  // The copies pushed before stand where the push left them: every copy of the table
  // but the one being pushed (IsNear leaves it out).
  for (POSITION pos = m_pCopyList ? m_pCopyList->GetHeadPosition() : nullptr; pos;)
    out.push_back(m_pCopyList->GetNextCopy(pos));
}

// Skips FinishDrag, since this task's Begin sets up no background and no band.
bool CArrowNestTask::Cancel() {
  PlaceCopies(false, false);
  m_Moves.clear();
  m_Offset = point2d(0.0, 0.0);
  return true;
}

// The group drag

CGroupNestTask::CGroupNestTask(ColorDC* dc, Material* material, CCopyList* copies, Copy* clicked, UINT flags,
                               int mode, double materialWidth, double tableLength, CTable* table, CBitmap* bitmap)
    : CNestMoveTask(dc, material, copies, flags, mode, materialWidth, tableLength, table, bitmap, false, false),
      m_pClicked(clicked) {
  m_bReselect = true;
}

void CGroupNestTask::Begin(CPoint& point) {
  BkgndDCMake();
  m_pCopy = m_pClicked;
  for (POSITION pos = m_MoveList.GetHeadPosition(); pos;) {
    Copy* c = m_MoveList.GetNextCopy(pos);
    if (c->GetOutline().GetSize() == 0) c->UpdateData();
    RecordStart(c);
  }
  InitTask();
  m_CurPt = m_PrevPt = m_ConstrainStart = ToTable(point);
  // Relative to the block's centre, which MovingPosition returns here; InitTask must have set it
  // first.
  m_GrabOffset = m_CurPt - m_GroupPos;
  m_Band = line(m_pClicked ? m_pClicked->GetPosition() : m_GroupPos);
}

// The centre is that of the bounding box and the radius half its diagonal: a box from (0, -30) to
// (40, 0) gives (20, -15) and 25. With an empty moving list the old rectangle stays.
void CGroupNestTask::InitTask() {
  m_StayList.RemoveAll();
  for (POSITION pos = m_pCopyList ? m_pCopyList->GetHeadPosition() : nullptr; pos;) {
    Copy* c = m_pCopyList->GetNextCopy(pos);
    if (!c->IsSelected()) m_StayList.AddTail(c);
  }
  if (m_MoveList.IsEmpty()) return;
  point2d min, max;
  m_MoveList.MinMaxPts(min, max, 0);
  min += m_Unbuilt;
  max += m_Unbuilt;
  m_GroupPos = (min + max) * 0.5;
  m_dGroupRadius = min.DistanceTo(max) / 2.0;
  m_GroupPoly.SetSize(0);
  m_GroupPoly.Add(point2d(max.x, min.y));
  m_GroupPoly.Add(point2d(max.x, max.y));
  m_GroupPoly.Add(point2d(min.x, max.y));
  m_GroupPoly.Add(point2d(min.x, min.y));
  // The first corner again closes the rectangle.
  m_GroupPoly.Add(point2d(max.x, min.y));
  m_MinPt = min;
  m_MaxPt = max;
}

bool CGroupNestTask::Continue(UINT flags, CPoint& point) {
  if (!m_pCopy) m_pCopy = m_pClicked;
  DragTo(flags, point);
  return true;
}

// Copies, centre, rectangle and box must shift together: the search uses the centre and rectangle,
// the clamp the box.
void CGroupNestTask::ApplyStep(const point2d& d) {
  m_Offset += d;
  m_Unbuilt += d;
  for (POSITION pos = m_MoveList.GetHeadPosition(); pos;) ShiftCopy(m_MoveList.GetNextCopy(pos), d);
  m_GroupPos += d;
  m_GroupPoly.Move(d);
  m_MinPt += d;
  m_MaxPt += d;
}

// Allows one spacing where the single drag allows two; NearReach below uses the same margin and
// has to change with it.
bool CGroupNestTask::IsNear(const Copy* other) {
  return m_GroupPos.DistanceTo(other->GetPosition()) - Radius(other) - m_dGroupRadius - m_Step.L < m_dSpacing;
}

double CGroupNestTask::NearReach() const { return m_dGroupRadius + m_Step.L + m_dSpacing; }

void CGroupNestTask::CollectOthers(std::vector<Copy*>& out) {
  for (POSITION pos = m_StayList.GetHeadPosition(); pos;) out.push_back(m_StayList.GetNextCopy(pos));
}

bool CGroupNestTask::End() {
  const bool moved = !m_Offset.IsNull();
  if (moved) m_MoveList.UpdateData();
  m_Unbuilt = point2d(0.0, 0.0);
  RecordEnds();
  // The outline the search moves is gone after this, so another drag needs InitTask first.
  m_GroupPoly.SetSize(0);
  FinishDrag();
  CheckErrors();
  return moved;
}

// The directed push

CDirectedNestTask::CDirectedNestTask(ColorDC* dc, Material* material, CCopyList* copies, UINT flags, int mode,
                                     double materialWidth, double tableLength, Copy* clicked, CTable* table,
                                     CBitmap* bitmap)
    : CNestMoveTask(dc, material, copies, flags, mode, materialWidth, tableLength, table, bitmap, false, false) {
  m_pCopy = clicked;
}

void CDirectedNestTask::Begin(CPoint& point) {
  BkgndDCMake();
  if (m_pCopy && m_pCopy->GetOutline().GetSize() == 0) m_pCopy->UpdateData();
  InitTask();
  if (m_pCopy) RecordStart(m_pCopy);
  m_CurPt = m_PrevPt = m_ConstrainStart = ToTable(point);
  m_Start = MovingPosition();
  m_GrabOffset = m_CurPt - m_Start;
  m_Band = line(m_Start);
}

bool CDirectedNestTask::Continue(UINT, CPoint& point) {
  if (!m_pCopy) return true;
  m_CurPt = ToTable(point);
  if (m_bBandShown) ShowBand();
  const point2d at = m_pCopy->GetPosition();
  point2d d = m_CurPt - at - m_GrabOffset;
  m_Band = line(at, m_CurPt);
  ShowBand();
  // As far as the copy lies from the table's origin, but no further than an edge.
  const double len = Length(d);
  // Only the direction comes from the cursor. A copy at (30, -40) lies 50 from the origin, so a
  // drag of (0, 5) becomes (0, 50).
  if (len > 0.0) d *= at.DistanceToOrigin() / len;
  // Scales both components, which keeps the direction: with 40 of room, (0, 50) becomes (0, 40). A
  // copy already past the edge gives a negative factor, held at zero so that the push does not
  // reverse.
  auto fit = [&d](double part, double edge) {
    if (part == 0.0) return;
    const double k = edge / part;
    if (k < 1.0) d *= std::max(k, 0.0);
  };
  // Kept in members because End pushes along the axes by these distances.
  m_dEdgeY = d.y >= 0.0 ? -at.y : -m_dMatWidth - at.y;
  fit(d.y, m_dEdgeY);
  m_dEdgeX = d.x > 0.0 ? m_dTableLength - at.x : -at.x;
  fit(d.x, m_dEdgeX);
  m_Step.d = d;
  return true;
}

void CDirectedNestTask::Push(const point2d& d) {
  m_Step.d = d;
  if (d.IsNull()) return;
  m_Step.L = Length(d);
  m_Step.dir = angle(d.x, d.y);
  // The previous push moved the copy, so its box is read again for each one.
  InitTask();
  if (LimitStep(false, false) != NEST_BLOCKED && !m_Step.d.IsNull()) m_pCopy->Move(m_Step.d);
}

bool CDirectedNestTask::End() {
  // A release with the band shorter than half a table unit counts as a click and moves nothing.
  if (!m_pCopy || m_Band.Length() < 0.5) {
    FinishDrag();
    CheckErrors();
    return false;
  }
  // Push overwrites m_Step.d, so the aim is copied out first.
  const point2d aim = m_Step.d;
  Push(aim);
  const point2d alongX(m_dEdgeX, 0.0), alongY(0.0, m_dEdgeY);
  const bool xFirst = std::fabs(aim.y) < std::fabs(aim.x);
  // After the main push the copy slides along the axes in turn, the larger component of the aim
  // first: an aim of (40, 30) gives x, y, x, y. The second round uses room that a slide along the
  // other axis may have opened. The distances date from before the main push, and the clamp cuts
  // the excess.
  for (int i = 0; i < 4; ++i) Push((i % 2 == 0) == xFirst ? alongX : alongY);
  // Push does not add to m_Offset, so the total comes from the positions.
  m_Offset = m_pCopy->GetPosition() - m_Start;
  RecordEnds();
  FinishDrag();
  const bool moved = !m_Offset.IsNull();
  if (moved && m_pDC) {
    m_pDC->Drawing();
    m_pCopy->Show(*m_pDC);
  }
  CheckErrors();
  return moved;
}

void CDirectedNestTask::CollectOthers(std::vector<Copy*>& out) {
  for (POSITION pos = m_pCopyList ? m_pCopyList->GetHeadPosition() : nullptr; pos;) {
    Copy* c = m_pCopyList->GetNextCopy(pos);
    // Only the clicked copy is left out, so other copies in the moving list still obstruct it.
    if (c != m_pCopy) out.push_back(c);
  }
}
