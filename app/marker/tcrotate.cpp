/*
 * Turns the copies in m_MoveList, either step by step as the mouse is dragged or once by a fixed
 * angle. Begin records where each copy stands, Confirm takes the constraints and the pivot,
 * Continue turns the copies through RotateBy, and End records the final poses. Cancel, Undo and
 * Redo write recorded poses back instead of turning the other way. m_dTotal carries the net turn,
 * and End reports a change only when it is not zero.
 */
#include "app/marker/tcrotate.h"

#include <cmath>

#include "geometry/colordc.h"
#include "model/epattern.h"
#include "model/pattask.h"
#include "model/table.h"
#include "model/tool.h"
#include "platform/document.h"

namespace {

constexpr double kDegree = 0.017453292519944003;
constexpr double kPi = 3.14159265359;

double TiltOf(const Copy* c) { return c->GetPattern() ? c->GetPattern()->GetTilt() * kDegree : 0.0; }

}  // namespace

TCRotate::TCRotate(ColorDC* dc, CCopyList* copies, double materialWidth, double tableLength, UINT flags,
                   CTable* table, CBitmap* bitmap, Material* material)
    : CopyTask(dc, copies, materialWidth, tableLength, flags, table, bitmap, material) {}

void TCRotate::Begin(CPoint& point) {
  BkgndDCMake();
  RecordPoses();
  m_nStartX = point.x;
  m_Start = point;
}

void TCRotate::RecordPoses() {
  m_Poses.clear();
  for (POSITION pos = m_MoveList.GetHeadPosition(); pos;) {
    Copy* c = m_MoveList.GetNextCopy(pos);
    m_Poses.push_back({c, c->GetPosition(), c->GetPosition(), c->GetRotation().rads, c->GetRotation().rads});
  }
}

void TCRotate::EndPoses() {
  for (Pose& p : m_Poses) {
    p.to = p.copy->GetPosition();
    p.toRads = p.copy->GetRotation().rads;
  }
}

// Writes absolute values, so the rounding of many small turns does not build up over undo and
// redo. The pointers in m_Poses are not owned, so the copies must outlive the task.
void TCRotate::SetPoses(bool atEnd) {
  for (const Pose& p : m_Poses) {
    p.copy->SetPosition(atEnd ? p.to : p.from);
    p.copy->SetRotation(angle(atEnd ? p.toRads : p.fromRads));
    p.copy->UpdateData();
  }
}

bool TCRotate::Confirm() {
  if (m_MoveList.IsEmpty()) return false;
  GetRotationContraints();
  // A group turns about the middle of its joint box: (0, 0) to (10, 4) gives (5, 2). With Shift,
  // RotateBy leaves this pivot unused.
  if (m_MoveList.GetCount() > 1 || (m_nMode & MK_SHIFT)) {
    point2d min, max;
    m_MoveList.MinMaxPts(min, max, 0);
    m_Pivot = (min + max) * 0.5;
  } else {
    m_Pivot = static_cast<Copy*>(m_MoveList.GetHead())->GetPosition();
  }
  return true;
}

void TCRotate::RotateBy(double rads) {
  BkgndDCUpdate();
  if (m_nMode & MK_SHIFT) {
    for (POSITION pos = m_MoveList.GetHeadPosition(); pos;) {
      angle a(rads);
      m_MoveList.GetNextCopy(pos)->Rotate(a);
    }
  } else {
    // The pivot is moved to the origin, the turn made there and the pivot moved back; in another
    // order the copies would swing about the table's origin.
    m_Tfm.Unity();
    m_Tfm.Translate(-m_Pivot.x, -m_Pivot.y);
    m_Tfm.Rotate(rads);
    m_Tfm.Translate(m_Pivot.x, m_Pivot.y);
    for (POSITION pos = m_MoveList.GetHeadPosition(); pos;) m_MoveList.GetNextCopy(pos)->XForm(m_Tfm, 512);
  }
  if (m_pDC) {
    m_pDC->Drawing();
    m_MoveList.ShowAll(*m_pDC);
  }
}

void TCRotate::SnapToSteps() {
  const double s = m_dRotStep;
  if (!(s > 0.0)) return;
  for (POSITION pos = m_MoveList.GetHeadPosition(); pos;) {
    Copy* c = m_MoveList.GetNextCopy(pos);
    const double r = std::fmod(c->GetRotation().rads, s);
    // With a step of 90 degrees, a copy at 130 has r = 40 and goes back to 90, while one at 140
    // has r = 50 and goes on to 180. A copy closer to a multiple than its tilt is left alone: with
    // a tilt of 3, one at 92 stays.
    const double correction = std::fabs(r) < s / 2.0 ? -r : s - r;
    const double t = TiltOf(c);
    if (correction == 0.0 || std::fabs(r) < t || std::fabs(correction) < t) continue;
    angle a(correction);
    c->Rotate(a);
    m_bSnapApplied = true;
  }
  if (m_bSnapApplied && m_pDC) {
    m_pDC->Drawing();
    m_MoveList.ShowAll(*m_pDC);
  }
}

// Only the sign of dx matters, so each mouse move tilts by a quarter degree. Both the running sum
// and the resulting angle are limited: a horizontal copy whose pattern has a tilt of 1 degree is
// refused at 1.25.
bool TCRotate::Tilt(int dx) {
  if (dx == 0) return false;
  const double step = (dx > 0 ? 0.25 : -0.25) * kDegree;
  if (std::fabs(m_dTiltSum + step) > m_dTilt) return false;
  const Copy* c = static_cast<Copy*>(m_MoveList.GetHead());
  const double t = TiltOf(c);
  const double turned = c->GetRotation().rads + step;
  const double limit = std::sin(t);
  if (m_bNearHorizontal ? std::fabs(std::sin(turned)) > limit : std::fabs(std::cos(turned)) > limit) return false;
  RotateBy(step);
  m_dTiltSum += step;
  m_dTotal = m_nSteps * m_dRotStep + m_dTiltSum;
  return true;
}

bool TCRotate::Continue(UINT flags, CPoint& point) {
  if (m_MoveList.IsEmpty()) return true;
  if (!m_bStarted) {
    m_bStarted = true;
    ShiftGears(true);
    if (m_pDC) m_pDC->SetInMotion(true);
    const Copy* c = static_cast<Copy*>(m_MoveList.GetHead());
    // Decided once, before any turn, so Tilt measures against the same axis for the whole drag.
    // The absolute cosine treats 0 and 180 degrees alike.
    m_bNearHorizontal = std::fabs(c->GetRotation().cosine) >= std::cos(TiltOf(c));
  }
  PatTask::ShowCursor(PatTask::CURSOR_ROTATE);
  const int dx = point.x - m_nStartX;
  const double a = dx * kDegree;

  if (m_nConstraint == ROT_FREE) {
    // Moved along so that the next call turns only by the new pixels. With Control, ten pixels
    // make one degree.
    m_nStartX = point.x;
    const double turn = (flags & MK_CONTROL) ? a * 0.1 : a;
    if (turn != 0.0) {
      RotateBy(turn);
      m_dTotal += turn;
    }
    return true;
  }

  if (!m_bSnapped) {
    m_bSnapped = true;
    SnapToSteps();
  }
  const double s = m_dRotStep;
  // No rotation allowed: the step is 0 and nothing turns.
  if (!(s > 0.0)) return true;
  if (m_MoveList.GetCount() == 1 && (flags & MK_CONTROL) && m_dTilt != 0.0) {
    m_nStartX = point.x;
    Tilt(dx);
    return true;
  }
  // With a step of 90 degrees, 46 pixels bring m_dAccum past 45, and the following call makes the
  // turn. That call leaves m_nStartX alone, so its own pixels count toward the next step.
  if (std::fabs(m_dAccum) <= s / 2.0) {
    m_dAccum += a;
    m_nStartX = point.x;
    return true;
  }
  const int dir = m_dAccum >= 0.0 ? 1 : -1;
  m_nSteps += dir;
  // Ten parts, each redrawn by RotateBy, show the step as a movement. The total comes from the
  // step count, so a step forward and one back give exactly 0.
  for (int i = 0; i < 10; ++i) RotateBy(dir * s / 10.0);
  m_dTotal = m_nSteps * s + m_dTiltSum;
  m_dAccum = 0.0;
  return true;
}

void TCRotate::Finish() {
  ShiftGears(false);
  if (m_pDC) m_pDC->SetInMotion(false);
  BkgndDCDestroy();
  CheckErrors();
}

bool TCRotate::End() {
  EndPoses();
  Finish();
  return !m_MoveList.IsEmpty() && m_dTotal != 0.0;
}

bool TCRotate::Cancel() {
  // Snaps are not part of m_dTotal, so they need their own test to be taken back.
  if (m_dTotal != 0.0 || m_bSnapApplied) {
    BkgndDCUpdate();
    SetPoses(false);
  }
  m_dTotal = 0.0;
  Finish();
  return true;
}

void TCRotate::Reselect() {
  for (POSITION pos = m_pCopyList ? m_pCopyList->GetHeadPosition() : nullptr; pos;)
    m_pCopyList->GetNextCopy(pos)->SetSelected(false);
  for (POSITION pos = m_MoveList.GetHeadPosition(); pos;) m_MoveList.GetNextCopy(pos)->SetSelected(true);
}

void TCRotate::Redo(CDocument* doc) {
  PatTask::WaitCursor wait;
  SetPoses(true);
  Reselect();
  if (doc) doc->UpdateAllViews(nullptr);
}

void TCRotate::Undo(CDocument* doc) {
  PatTask::WaitCursor wait;
  SetPoses(false);
  Reselect();
  if (doc) doc->UpdateAllViews(nullptr);
}

// By a fixed angle

TCRotateInc::TCRotateInc(ColorDC* dc, CCopyList* copies, double materialWidth, double tableLength, UINT command,
                         CTable* table, CBitmap* bitmap, Material* material, double rads)
    : TCRotate(dc, copies, materialWidth, tableLength, command, table, bitmap, material) {
  // Holds the whole angle from the start, so it does not show whether the turn was made; m_bTurned
  // does.
  m_dTotal = rads;
}

// Tests whether the turned copy lands within its tilt of an allowed axis. With ROT_90, no tilt and
// a copy at 0, a turn of 90 gives a sine of 1 and passes, while 45 gives 0.707 and fails. With
// ROT_180 the same copy passes at 180 and fails at 90, where the cosine is about 0.
bool TCRotateInc::TurnAllowed(int constraint, double tiltDegrees, double a, double r) {
  if (std::fabs(std::cos(a)) == 1.0) a = 0.0;
  const double t = tiltDegrees * kDegree;
  const bool nearHorizontal = std::fabs(std::cos(a)) >= std::fabs(std::cos(t + kPi));
  const bool halfTurn = std::fabs(r - kPi) < 0.00001;
  switch (constraint) {
    case ROT_90: {
      // The copy stays on the grid of right angles: from horizontal to vertical and
      // back, or along its axis for a half turn.
      const double e = nearHorizontal != halfTurn ? std::fabs(std::sin(r + a)) : std::fabs(std::cos(r + a));
      return !(e < std::fabs(std::cos(t)));
    }
    case ROT_180: {
      // The copy keeps its axis: horizontal stays horizontal, vertical vertical.
      const double e = nearHorizontal ? std::fabs(std::cos(r + a)) : std::fabs(std::sin(r + a));
      return !(e < std::fabs(std::cos(t)));
    }
    case ROT_NONE:
      return false;
    default:
      return true;
  }
}

void TCRotateInc::InitTask() {
  for (POSITION pos = m_pCopyList ? m_pCopyList->GetHeadPosition() : nullptr; pos;) {
    Copy* c = m_pCopyList->GetNextCopy(pos);
    if (!c->IsSelected() || !c->GetPattern()) continue;
    const EPattern* p = c->GetPattern();
    // Each copy is judged by its own pattern, so part of a mixed selection may still turn.
    if (TurnAllowed(p->GetRotConstraint(), p->GetTilt(), c->GetRotation().rads, m_dTotal)) continue;
    if (m_pDC && m_pDC->IsDCValid())
      c->SelToggle(*m_pDC, false);
    else
      c->SetSelected(false);
  }
}

void TCRotateInc::Begin(CPoint& point) {
  InitTask();
  TCRotate::Begin(point);
}

bool TCRotateInc::Continue(UINT, CPoint&) {
  RotateBy(m_dTotal);
  m_bTurned = true;
  return false;
}

bool TCRotateInc::Cancel() {
  if (m_bTurned) SetPoses(false);
  m_dTotal = 0.0;
  Finish();
  return true;
}
