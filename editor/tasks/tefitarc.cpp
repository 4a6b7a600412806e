/*
 * Fits an arc to the current element and lets the drag bend it. Confirm builds the arc and puts it
 * in the old element's list node, and the first Continue after that applies the movement. End can
 * add a plain clone of the old element to the originals as a reference. Undo and redo swap arc and
 * old element in the node, and move the reference out of the originals and back.
 */
#include "editor/tasks/tefitarc.h"

#include <cmath>

#include "entities/earc.h"
#include "entities/ebezier.h"
#include "entities/eline.h"
#include "entities/entitylist.h"
#include "entities/epoly.h"
#include "geometry/colordc.h"
#include "model/epattern.h"

IMPLEMENT_DYNAMIC(TEFitArc, TEModify)

TEFitArc::~TEFitArc() {
  // The task frees the reference only while undo has it out of the originals list.
  if (m_bHoldsReference) delete m_pReference;
}

void TEFitArc::Begin(CPoint& point) {
  CPoint p = point;
  if (m_pDC) p -= m_pDC->GetOrigin();
  EditTask::Begin(p);
}

bool TEFitArc::ConfirmSelection(entity*& e, WORD value, WORD mask, WORD /*minKind*/, int /*checkCurrent*/,
                                int /*collect*/) {
  return EditTask::ConfirmSelection(e, value, mask, MIN_KIND, 1, 0);
}

EArc* TEFitArc::ArcThrough(const point2d& a, const point2d& b, const point2d& c) {
  const double chord = a.DistanceTo(c);
  // The limit grows with the chord, so flatness is judged alike at every size: for a chord of 10
  // it is 10 times FLAT.
  const bool flat = std::fabs(b.DistanceTo(a, c)) <= FLAT * chord;
  return new EArc(a, b, c, flat ? 0 : 1);
}

EArc* TEFitArc::FitTo(entity& e, const point2d& p) {
  const point2d s = e.GetStartPt(), end = e.GetEndPt();
  EArc* made = nullptr;
  // Ends that nearly meet count as closed even when the element is not marked so.
  const bool closed = e.IsClosed() || s.DistanceTo(end) <= CLOSED_TOL;
  if (closed) {
    // The start point serves as both ends, and the centre is then taken from the element.
    made = new EArc(s, p, s, 0);
    made->center = e.GetCenterPt();
  } else if (auto* poly = dynamic_cast<EPoly*>(&e)) {
    // Fewer than three vertices are too few to fit, so the midpoint supplies the third point;
    // otherwise all vertices take part.
    made = poly->GetSize() < 3 ? ArcThrough(s, e.GetMidPt(), end) : new EArc(poly->GetCPoly());
  } else if (dynamic_cast<EBezier*>(&e)) {
    // A Bezier is first turned into points, and the arc is fitted to those; the cursor point plays
    // no part.
    CPoly pts;
    e.GetPoly(pts, false);
    made = new EArc(pts);
  } else {
    made = ArcThrough(s, p, end);
  }
  TakeOver(*made, e);
  made->SetClosed(closed);
  made->SetSelected(true);
  made->SetHitCode(0);
  return made;
}

void TEFitArc::Replace(entity* made) {
  entity* old = List().GetEntityAt(m_SavedPos);
  // The old element is kept before SetAt overwrites the node's pointer. Reusing the node leaves
  // m_SavedPos valid for the later swaps.
  KeepElement(old);
  List().SetAt(m_SavedPos, made);
  m_pCurEnt = made;
  m_EvNodes.RemoveAll();
  m_EvNodes.Add(m_SavedPos);
  ReadEventHitCodes();
  if (m_pDC) {
    old->SelToggle(*m_pDC, false);
    DrawElement(made);
    m_pDC->SetInMotion(true);
  } else {
    old->SetSelected(false);
  }
  ShiftGears(true);
  m_bReplaced = true;
  SnapPtsChanged();
  ReportEventStatus(this, m_bSnapped, nullptr);
}

bool TEFitArc::Confirm() {
  // A repeated Confirm must not fit an arc to the arc already made.
  if (m_bReplaced) return true;
  if (!m_pPattern || !m_pCurEnt || !m_SavedPos || !List().IsInList(m_SavedPos)) return true;
  Replace(FitTo(*m_pCurEnt, m_CurPt));
  return true;
}

void TEFitArc::Bend(UINT flags) {
  const point2d step = m_CurPt - m_PrevPt;
  m_AccumMove += step;
  Move(step, flags + 1);
}

bool TEFitArc::Continue(UINT flags, CPoint& point) {
  EditTask::Continue(flags, point);
  // Only the first Continue after the replacement bends the arc here.
  if (m_bReplaced && !m_bStepped) {
    m_bStepped = true;
    Bend(flags);
  }
  return false;
}

entity* TEFitArc::Original() const {
  return m_pRemoved && !m_pRemoved->IsEmpty() ? m_pRemoved->GetTailEntity() : nullptr;
}

bool TEFitArc::End() {
  const bool ended = EditTask::End();
  // An existing reference means the finishing work was done, so a second End adds no other.
  if (!ended || !m_bReplaced || m_pReference) return ended && m_bReplaced;
  if (m_bCancel) {
    // The old element, still on the screen, comes back with the undo that follows.
    EraseElement(m_pCurEnt);
    return true;
  }
  entity* old = Original();
  EraseElement(old);
  if (m_pOriginals && old) {
    m_pReference = old->Clone();
    // The reference shows only the old shape, so it loses its seam, selection and hit code before
    // joining the originals.
    m_pReference->DestroySeam();
    m_pReference->SetSelected(false);
    m_pReference->SetHitCode(-1);
    m_pOriginals->AddTail(m_pReference);
    m_bAddedToOriginals = true;
    if (m_pDC) {
      m_pDC->BackLines();
      m_pReference->Show(*m_pDC, false);
      m_pDC->Drawing();
    }
  }
  if (m_pCurEnt) m_pCurEnt->SetSelected(true);
  return true;
}

entity* TEFitArc::SwapBack(CDocument* doc) {
  EditTask::Redo(doc);
  if (!m_pPattern || !m_bReplaced) return nullptr;
  // The swap is its own reverse, so undo and redo share this method.
  entity* in = SwapOne(m_SavedPos);
  if (in) in->SetSelected(true);
  m_bRedraw = true;
  return in;
}

void TEFitArc::Undo(CDocument* doc) {
  CTask::WaitCursor wait;
  SwapBack(doc);
  if (m_bAddedToOriginals && m_pOriginals && m_pReference && !m_bHoldsReference) {
    // The task becomes owner only if the reference is really found and removed; otherwise the
    // destructor would delete something it does not hold.
    if (const POSITION at = m_pOriginals->Find(static_cast<CObject*>(m_pReference))) {
      m_pOriginals->RemoveAt(at);
      m_bHoldsReference = true;
    }
  }
}

void TEFitArc::Redo(CDocument* doc) {
  CTask::WaitCursor wait;
  if (m_bAddedToOriginals && m_pOriginals && m_bHoldsReference) {
    m_pOriginals->AddTail(m_pReference);
    // Back in the list, the reference is no longer the task's to delete.
    m_bHoldsReference = false;
  }
  SwapBack(doc);
}

bool TEFitArc::SetToolCursor(CView* /*view*/, CPoint& /*point*/, entity* e, int hitCode) {
  if (!e) {
    ShowCursor(CURSOR_NONE);
    return true;
  }
  if (!e->IsSelected()) return false;
  const unsigned kind = KindOf(e);
  if (kind == EArc::TYPE_ARC) {
    // Hit code 0 is the one FitTo gives a new arc; other codes leave the cursor to the caller.
    if (hitCode != 0) return false;
    ShowCursor(CURSOR_CREATE);
    return true;
  }
  if (kind != ELine::TYPE_LINE && kind != EPoly::TYPE_POLY && kind != EBezier::TYPE_BEZIER) return false;
  // An element marked closed is refused only if its ends coincide exactly, without the tolerance
  // FitTo uses.
  if (e->IsClosed() && e->GetStartPt() == e->GetEndPt()) return false;
  ShowCursor(CURSOR_FIT);
  return true;
}
