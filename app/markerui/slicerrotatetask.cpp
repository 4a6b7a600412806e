/*
 * Turns the selected patterns as the mouse moves sideways. Begin notes the starting x, Confirm
 * fixes the centre, and each Continue turns by the distance since the last call and adds it to
 * m_dTotal. That total is what Cancel, Undo and Redo work from, so every turn made during the drag
 * has to be counted in it.
 */
#include "app/markerui/slicerrotatetask.h"

#include "entities/entitylist.h"
#include "geometry/angle.h"
#include "geometry/colordc.h"
#include "geometry/tfm2d.h"
#include "model/epattern.h"
#include "platform/document.h"

namespace {
constexpr UINT kShift = 4;
constexpr UINT kControl = 8;
constexpr unsigned kPlacementOnly = 0x200;
}  // namespace

CSlicerRotateTask::CSlicerRotateTask(ColorDC* dc, PatternList* list, UINT mode)
    : EditTask(dc, mode, list && !list->IsEmpty() ? list->PartPtr(0) : nullptr) {
  if (!list) return;
  for (POSITION pos = list->GetHeadPosition(); pos;)
    if (EPattern* p = list->GetNextPattern(pos); p && p->IsSelected()) m_Patterns.AddTail(p);
}

// The imposed origin must be disposed of after drawing, or the next pattern would be drawn
// relative to this one.
void CSlicerRotateTask::ShowPlaced(ColorDC& dc, EPattern& pattern) {
  tfm2d* tfm = dc.GetTfm();
  if (!tfm) return;
  tfm->ImposeOrigin(pattern.GetRotation(), pattern.GetPosition());
  pattern.GetEntList().ShowAll(dc, false);
  tfm->DisposeOrigin();
}

void CSlicerRotateTask::Begin(CPoint& point) {
  InitTask();
  m_nLastX = point.x;
  m_Start = ToInches(point);
  if (m_pDC) m_pDC->SetInMotion(true);
}

// A single pattern without Shift turns about its own position. Otherwise the centre is the middle
// of the common bounds: corners (0, 0) and (10, 4) give (5, 2).
bool CSlicerRotateTask::Confirm() {
  if (m_Patterns.IsEmpty() || !dynamic_cast<EPattern*>(m_Patterns.GetHead())) return false;
  if (m_Patterns.GetCount() > 1 || (m_nMode & kShift)) {
    point2d lo, hi;
    m_Patterns.MinMaxPts(lo, hi, 0);
    m_Centre = lo.Center(hi);
  } else {
    m_Centre = m_Patterns.PartPtr(0)->GetPosition();
  }
  m_bConfirmed = true;
  return true;
}

// The order matters: each pattern is erased at its old placement before it is turned, then drawn
// at the new one.
void CSlicerRotateTask::RotateBy(double rads) {
  for (POSITION pos = m_Patterns.GetHeadPosition(); pos;) {
    EPattern* p = m_Patterns.GetNextPattern(pos);
    if (m_pDC && m_pDC->IsDCValid()) {
      m_pDC->Erasing();
      ShowPlaced(*m_pDC, *p);
    }
    if (m_nMode & kShift) {
      angle a(rads);
      p->Rotate(a, m_nMode);
    } else {
      // Moves the centre to the origin, turns and moves back. With centre (5, 2) and half a turn,
      // (6, 2) becomes (1, 0), then (-1, 0), then (4, 2).
      tfm2d about(0.0, -m_Centre.x, -m_Centre.y, 1.0, 1.0);
      about.Rotate(rads);
      about.Translate(m_Centre.x, m_Centre.y);
      p->XForm(about, kPlacementOnly);
    }
    if (m_pDC && m_pDC->IsDCValid()) {
      m_pDC->Drawing();
      ShowPlaced(*m_pDC, *p);
    }
  }
}

bool CSlicerRotateTask::Continue(UINT /*flags*/, CPoint& point) {
  CTask::ShowCursor(kCursor);
  double rads = (point.x - m_nLastX) * kRadsPerUnit;
  // Control makes the turn ten times finer: 20 units of movement then turn as far as 2 without it.
  if (m_nMode & kControl) rads *= 0.1;
  m_nLastX = point.x;
  if (rads != 0.0) {
    RotateBy(rads);
    m_dTotal += rads;
  }
  return true;
}

bool CSlicerRotateTask::End() {
  if (m_pDC) m_pDC->SetInMotion(false);
  return m_dTotal != 0.0 && m_bConfirmed;
}

bool CSlicerRotateTask::Cancel() {
  // All steps are taken back in one turn. Clearing the total afterwards makes End report no
  // change.
  if (m_dTotal != 0.0) RotateBy(-m_dTotal);
  m_dTotal = 0.0;
  End();
  return true;
}

void CSlicerRotateTask::Turn(bool back, CDocument* doc) {
  CTask::WaitCursor wait;
  for (POSITION pos = m_Patterns.GetHeadPosition(); pos;) {
    EPattern* p = m_Patterns.GetNextPattern(pos);
    angle a(back ? -m_dTotal : m_dTotal);
    p->Rotate(a, m_nMode);
    p->SetSelected(true);
  }
  // The null sender excludes no view, so all of them are updated.
  if (doc) doc->UpdateAllViews(nullptr);
}

void CSlicerRotateTask::Undo(CDocument* doc) { Turn(true, doc); }
void CSlicerRotateTask::Redo(CDocument* doc) { Turn(false, doc); }
