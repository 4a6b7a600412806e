/*
 * Edits one element of the pattern in place, keeping a copy of its earlier state for undo.
 * ConfirmSelection settles on the pattern's current element, Continue adds or deletes a vertex,
 * and End reports whether anything changed. The removed list is the shared record of that: it is
 * filled when an edit is made, emptied again if the edit fails, and found empty by End when
 * nothing happened.
 */
#include "editor/tasks/teadddeletepoint.h"

#include <cmath>

#include "entities/ebezier.h"
#include "entities/eline.h"
#include "entities/entitylist.h"
#include "entities/epoly.h"
#include "geometry/splinepoly.h"
#include "model/epattern.h"

IMPLEMENT_DYNAMIC(TEAddDeletePoint, TEModify)

TEAddDeletePoint::TEAddDeletePoint(ColorDC* dc, UINT mode, EPattern* pattern, CEntityList* originals,
                                   const CPoint* start, bool add)
    : TEModify(dc, mode, pattern, originals, start), m_bAdd(add) {}

TEAddDeletePoint::~TEAddDeletePoint() { delete m_pLine; }

CString TEAddDeletePoint::GetDescription() { return CString(m_bAdd ? "Add Point" : "Delete Point"); }

bool TEAddDeletePoint::ConfirmSelection(entity*& e, WORD value, WORD mask, WORD /*minKind*/, int /*checkCurrent*/,
                                        int /*collect*/) {
  if (!m_pPattern) return false;
  e = m_pPattern->GetCurEnt();
  const POSITION pos = m_pPattern->GetCurPos();
  // The polyline has to be in the list before the check, which asks for TYPE_POLY. The original
  // line waits in m_pLine until the check fails or End decides its fate.
  if (m_bAdd && pos && e && e->GetEntType() == ELine::TYPE_LINE) {
    if (auto* line = dynamic_cast<ELine*>(e)) {
      auto* poly = new EPoly(*line);
      List().SetAt(pos, poly);
      m_pLine = line;
      e = poly;
    }
  }
  const bool ok = EditTask::ConfirmSelection(e, value, mask, EPoly::TYPE_POLY, 1, 0);
  ReadEventHitCodes();
  if (!ok && m_pLine) {
    // Refused: the line goes back, nothing was done.
    delete List().GetEntityAt(pos);
    List().SetAt(pos, m_pLine);
    e = m_pLine;
    m_pLine = nullptr;
  }
  return ok;
}

bool TEAddDeletePoint::Confirm() {
  Removed();
  return true;
}

bool TEAddDeletePoint::AddTo(entity* e, point2d p) {
  if (auto* poly = dynamic_cast<EPoly*>(e)) {
    const CPoly& pts = poly->GetCPoly();
    int after = -1;
    // On a curve the place is looked up along the spline, since the point may lie well off the
    // straight chords between vertices.
    if (poly->IsCurve()) {
      const CSplinePoly spline(&pts, poly->IsClosed() ? 1 : 0, CSplinePoly::CURV_DEV_DSP);
      after = spline.PtIndexPlace(p);
    } else {
      after = pts.PtIndexPlace(p);
    }
    if (after < 0) return false;
    // Only the first addition saves a copy, so later AddPoint calls leave the original state in
    // place and one undo removes them all.
    if (m_pRemoved->IsEmpty()) KeepCopy(*poly);
    // A result of 2 puts the new vertex at index 3, between the old vertices 2 and 3.
    poly->InsertAt(after + 1, p);
    poly->Invalidate();
    return true;
  }
  if (auto* bez = dynamic_cast<EBezier*>(e)) {
    // The copy keeps the curve as it was; the curve in the pattern gets the node.
    const bool first = m_pRemoved->IsEmpty();
    if (first) KeepCopy(*bez);
    const int code = bez->FitIn(p);
    if (code == -1) {
      if (first) DropKeptCopy();
      return false;
    }
    bez->SetHitCode(code & 0x0FFF);
    bez->SetPreHitCode();
    return true;
  }
  return false;
}

bool TEAddDeletePoint::DeleteFrom(entity* e) {
  const int hit = m_nSavedHitCode;
  if (auto* poly = dynamic_cast<EPoly*>(e)) {
    const int least = poly->IsClosed() ? MIN_CLOSED_POINTS : MIN_OPEN_POINTS;
    // The limit is tested before removal: an open polyline of 3 points may drop to 2, but one of 2
    // is refused.
    if (poly->GetSize() <= least || hit >= poly->GetSize()) return false;
    KeepCopy(*poly);
    poly->RemoveAt(hit);
    return true;
  }
  if (auto* bez = dynamic_cast<EBezier*>(e)) {
    if (bez->GetSize() <= MIN_BEZIER_NODES) return false;
    KeepCopy(*bez);
    // The low twelve bits carry the node, so 0x1003 means node 3. All twelve set stands for no
    // node.
    if (!bez->DeleteAtX(hit & 0x0FFF)) {
      DropKeptCopy();
      return false;
    }
    // No node is current any more.
    bez->SetHitCode(0x0FFF);
    bez->SetPreHitCode();
    return true;
  }
  return false;
}

bool TEAddDeletePoint::Continue(UINT flags, CPoint& point) {
  if (m_bStepped) return true;
  EditTask::Continue(flags, point);
  m_bStepped = true;
  entity* e = m_pCurEnt;
  if (!e || !m_pPattern) return true;
  Removed();
  // The press decides, not the constructor's flag: a negative hit code means no vertex was hit, so
  // one is added. The description and task ID follow this flag.
  m_bAdd = m_nSavedHitCode < 0;
  const bool changed = m_bAdd ? AddTo(e, m_StartPt) : DeleteFrom(e);
  if (changed) ShowChanged(e, m_pRemoved->GetHeadEntity());
  return true;
}

// This does not look at m_bStepped, so it can be called repeatedly after the single step of
// Continue.
bool TEAddDeletePoint::AddPoint(const point2d& p) {
  if (!m_pPattern || !m_pCurEnt || !m_SavedPos) return false;
  Removed();
  m_bAdd = true;
  return AddTo(m_pCurEnt, p);
}

bool TEAddDeletePoint::End() {
  EditTask::End();
  const bool changed = m_pRemoved && !m_pRemoved->IsEmpty();
  if (m_pLine) {
    if (!changed && m_SavedPos && List().IsInList(m_SavedPos)) {
      delete List().GetEntityAt(m_SavedPos);
      List().SetAt(m_SavedPos, m_pLine);
      m_pCurEnt = m_pLine;
    } else {
      delete m_pLine;
    }
    m_pLine = nullptr;
  }
  return changed;
}

void TEAddDeletePoint::Undo(CDocument* doc) {
  CTask::WaitCursor wait;
  // The swap is its own inverse, so the same code serves undo and redo.
  EditTask::Redo(doc);
  if (entity* in = SwapOne(m_SavedPos)) in->SetSelected(true);
}

void TEAddDeletePoint::Redo(CDocument* doc) { Undo(doc); }

int TEAddDeletePoint::CountAtDistance(double length, double distance) {
  // Written as a negated comparison so that NaN is rejected too. A length of 10 with a step of 2.5
  // gives floor(9.9 / 2.5) = 3. The cap is applied before the cast, which could otherwise overflow
  // an int.
  if (!(distance > 0.0) || !std::isfinite(length)) return 0;
  const double count = std::floor((length - END_CLEARANCE) / distance);
  if (!(count > 0.0)) return 0;
  return count < MAX_POINTS_AT_ONCE ? static_cast<int>(count) : MAX_POINTS_AT_ONCE;
}

int TEAddDeletePoint::CountAtPercent(double percent) {
  if (!(percent > 0.0)) return 0;
  const double count = std::floor(100.0 / percent);
  return count < MAX_POINTS_AT_ONCE ? static_cast<int>(count) : MAX_POINTS_AT_ONCE;
}

bool TEAddDeletePoint::SetToolCursor(CView* /*view*/, CPoint& /*point*/, entity* e, int hitCode) {
  int cursor = CURSOR_NONE;
  const bool poly = e && e->GetEntType() == EPoly::TYPE_POLY;
  const bool bezier = e && e->GetEntType() == EBezier::TYPE_BEZIER;
  if (e && hitCode < 0) {
    if ((poly && e->IsSelected()) || bezier) cursor = CURSOR_ADD;
  } else if (e && e->IsSelected()) {
    if (poly || (bezier && hitCode < 4096)) cursor = CURSOR_DELETE;
    else if (bezier) cursor = CURSOR_CREATE;
  }
  ShowCursor(cursor);
  return true;
}
