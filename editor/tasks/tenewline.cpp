/*
 * Stretches an element from the press point to the mouse. Begin makes it through MakeElement, so a
 * derived task can supply another kind, and Continue and EnterFP then set only its end.
 */
#include "editor/tasks/tenewline.h"

#include "entities/eline.h"
#include "model/epattern.h"

IMPLEMENT_DYNAMIC(TENewLine, TENew)

entity* TENewLine::MakeElement(const point2d& at) { return new ELine(at, at); }

void TENewLine::Begin(CPoint& point) {
  BeginFromView(point);
  SetNewElement(MakeElement(m_SnapPt));
  m_pCurEnt->SetSelected(true);
  // Hit code 1 is the end point; a code of 0 or more is also what makes Continue snap.
  m_pCurEnt->SetHitCode(1);
  DrawNew();
  SetCreationPrompt("End Pt");
}

bool TENewLine::Continue(UINT flags, CPoint& point) {
  EditTask::Continue(flags, point);
  if (!ConstrainMousePt(flags)) ShowCursor(CURSOR_CREATE);
  if (m_pCurEnt->GetHitCode() >= 0) SnapMove(flags);
  SetSnapCursor(flags);
  EraseNew();
  m_pCurEnt->SetEndPt(m_SnapPt);
  DrawNew();
  return !(flags & FLAG_FIX_POINT);
}

bool TENewLine::EnterFP(point2d value, int kind) {
  TENew::EnterFP(value, kind);
  const point2d target = m_TypedTarget;
  bool taken = false;
  // A typed point this close to the start would leave no real line, so the element stays as it was
  // and the result is false.
  if (m_pCurEnt->GetStartPt().DistanceTo(target) <= SAME_TYPED_POINT) {
    RefuseTyped();
  } else {
    EraseNew();
    m_pCurEnt->SetEndPt(target);
    DrawNew();
    taken = true;
  }
  ClearAccumMove(target);
  return taken;
}

bool TENewLine::InMode() { return m_pCurEnt && m_pCurEnt->GetLength() <= UNDRAWN; }

bool TENewLine::End() {
  TENew::End();
  if (!m_bCancel) {
    AppendCreated();
    m_pCurEnt->SetHitCode(-1);
  }
  SetCreationPrompt("First Pt");
  return !m_bCancel;
}
