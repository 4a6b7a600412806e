/*
 * Carries an edit through its mouse steps: Begin fixes the start point in inches and gathers the
 * selected elements as event nodes, Continue advances the current point, and End returns to full
 * drawing. SnapMove turns a step into an offset, searching for a snap point while Ctrl is down,
 * and Move applies that offset to the event nodes. The snap sets are static and hold the points of
 * the task that loaded them last, so a search by another task reloads them first. Undo, Redo and
 * Cancel rely on the event nodes, hit codes and position saved earlier to restore the selection.
 */
#include "editor/edittask.h"

#include <algorithm>
#include <unordered_set>

#include "editor/edittaskmanager.h"
#include "entities/entity.h"
#include "entities/entitylist.h"
#include "geometry/colordc.h"
#include "geometry/tfm2d.h"
#include "model/epattern.h"
#include "model/guide.h"
#include "platform/strings.h"
#include "platform/vkeys.h"
#include "platform/winapp.h"
#include "platform/winmsg.h"
#include "platform/wnd.h"
#include "res/tvccore_res.h"

IMPLEMENT_DYNAMIC(EditTask, CTask)

CPoly EditTask::GuideCenterPts;
CPoly EditTask::GuideEntPts;
CPoly EditTask::GuideGuidePts;
CPoly EditTask::PerpPts;
CPoly EditTask::TangentPts;
CPoly EditTask::DynEntPts;
CSnapPtIndex EditTask::ElementPts;
std::vector<EditTask::LiveElement> EditTask::LiveElements;
// Names the task whose pattern and event nodes the shared sets describe; FindBestSnapTo compares
// it with this before trusting them.
const EditTask* EditTask::ElementPtsOwner = nullptr;

namespace {

// The first search's best distance, square inches: nothing farther ever snaps.
constexpr double kFarthestSnap2 = 100000.0;

// Offers best the points of a snap set, in their order.
void ScanSnapSet(const CPoly& set, const point2d& p, double limit2, unsigned kind, SnapCandidate& best) {
  for (int i = 0; i < set.GetSize(); ++i) {
    const double d2 = p.DistanceToSquared(set[i]);
    // The comparison is strict, so a point exactly on the window's edge does not count: with
    // limit2 0.25, a point 0.5 away is passed over.
    if (d2 < limit2) best.Offer(set[i], d2, kind, CSnapPtIndex::Order(0, i));
  }
}

}  // namespace

// Expects a single kind, not a mask: SNAP_ATTACHED, 0 or a combination such as 3 all end in the
// default cursor.
int EditTask::SnapCursor(unsigned kind) {
  switch (kind) {
    case SNAP_MID: return 133;
    case SNAP_END: return 132;
    case SNAP_START: return 136;
    case SNAP_CENTER: return 134;
    case SNAP_INTERSECT: return 135;
    case SNAP_GUIDES: return 137;
    case SNAP_PERPENDICULAR: return 450;
    case SNAP_TANGENT: return 451;
    default: return 452;
  }
}

EditTask::EditTask(ColorDC* dc, UINT mode, EPattern* pattern, CEntityList* originals, const CPoint* start)
    : CTask(dc, mode), m_pOriginals(originals), m_pPattern(pattern) {
  if (start) m_StartDevPt = *start;
}

EditTask::~EditTask() {
  if (m_pRemoved) {
    // Elements the task does not hold must survive it, so they are destroyed only under the flag,
    // and before the list that leads to them is deleted.
    if (m_bOwnRemoved) m_pRemoved->DestroyAll();
    delete m_pRemoved;
  }
  delete m_pWorkArray;
  // Keeps the shared pointer from outliving the task. The sets stay filled, but the next task to
  // search loads its own.
  if (ElementPtsOwner == this) ElementPtsOwner = nullptr;
}

// Without a context or transform, device units are taken as inches one to one.
point2d EditTask::ToInches(const CPoint& device) const {
  return m_pDC && m_pDC->GetTfm() ? m_pDC->GetTfm()->P2P(device) : point2d(device.x, device.y);
}

// The fallback cuts fractions off toward zero, so 2.9 becomes 2.
CPoint EditTask::ToDevice(const point2d& inches) const {
  return m_pDC && m_pDC->GetTfm() ? m_pDC->GetTfm()->P2P(inches) : CPoint(static_cast<int>(inches.x), static_cast<int>(inches.y));
}

void EditTask::Begin(CPoint& point) {
  m_StartPt = m_CurPt = ToInches(point);
  InitTask();
  // InitSnap reads the current element, so it must follow InitTask. It may move m_StartPt from the
  // press point to a handle; the cursor is then shifted by the difference, for example by (3, -2)
  // when the press was at (100, 100) and the handle lies at (103, 98).
  if (!CTaskManager::bSingleStepTask) InitSnap();
  const CPoint at = ToDevice(m_StartPt);
  MoveCursorBy(at.x - point.x, at.y - point.y);
  m_StartDevPt = at;
  if (!ConfirmSelection(m_pCurEnt, FLAG_SELECTED, FLAG_SELECTED, 0, 0, 1)) {
    // The manager cancels the task at once.
    m_bCancel = true;
  } else {
    ReportEventStatus(this, m_bSnapped, nullptr);
  }
  // The event nodes may just have changed, and LoadSnapPts sorts elements by whether they are
  // event nodes, so the sets must be built anew.
  m_bSnapPtsLoaded = false;
}

// End comes first so that fast drawing is over before the selection is restored.
bool EditTask::Cancel() {
  m_bCancel = true;
  End();
  Undo(nullptr);
  return true;
}

bool EditTask::Continue(UINT /*flags*/, CPoint& point) {
  // Setting the motion state makes later moves skip this block until End clears it.
  if (m_pDC && !m_pDC->IsInMotion() && !m_bRedraw) {
    ShiftGears(true);
    m_pDC->SetInMotion(true);
  }
  // Must be saved before m_CurPt is overwritten, since SnapMove measures an unsnapped step from
  // it.
  m_PrevPt = m_CurPt;
  m_CurPt = ToInches(point);
  return true;
}

bool EditTask::End() {
  if (m_pDC) m_pDC->SetInMotion(false);
  ShiftGears(false);
  ReportEventStatus(nullptr, m_bSnapped, nullptr);
  return true;
}

CString EditTask::GetDescription() { return CString("Not Yet Implemented"); }

void EditTask::InitTask() { m_pCurEnt = m_pPattern ? m_pPattern->GetCurEnt() : nullptr; }

// The nodes are erased in the mode they were drawn in and redrawn in the new one, so the erase
// must precede SetFast. Asking for the mode already set does nothing, which lets End call this
// even if no move took place.
void EditTask::ShiftGears(bool fast) {
  if (!m_pDC || !m_pDC->IsDCValid() || m_pDC->GetFast() == fast) return;
  // Pending painting is finished first, so that it does not land on the nodes after they are
  // redrawn.
  if (fast)
    if (CWnd* capture = CWnd::GetCapture()) capture->UpdateWindow();
  EraseEventNodes();
  m_pDC->SetFast(fast);
  DrawEventNodes();
}

void EditTask::Redo(CDocument* /*doc*/) { RestoreSelection(); }

void EditTask::Undo(CDocument* /*doc*/) { RestoreSelection(); }

// Also records the position and hit code that RestoreSelection uses later, even when the check
// fails. checkCurrent returns before collect is looked at, so collect has no effect when both are
// set.
bool EditTask::ConfirmSelection(entity*& e, WORD value, WORD mask, WORD minKind, int checkCurrent, int collect) {
  if (!m_pPattern) return false;
  m_SavedPos = m_pPattern->GetCurPos();
  if (e) m_nSavedHitCode = e->GetHitCode();
  if (checkCurrent) {
    if (!m_SavedPos || !e) return false;
    const WORD flags = e->GetPUTFlags();
    if ((flags & 0xF) < minKind) return false;
    if ((e->GetEntType() & 0xF) == KIND_SYMMETRY_LINE) return false;
    // Bits 0x6000 are masked out, so a value containing them never matches. With value and mask
    // both 0x8100, flags 0x8103 pass, while 0x8003 leaves 0x8000 and fails.
    return (mask & flags & 0x9FFF) == value;
  }
  if (collect) {
    m_pPattern->GetEntList().GetNodes(m_EvNodes, value, mask);
    return m_EvNodes.GetSize() > 0;
  }
  return true;
}

bool EditTask::SetCursor(CView* /*view*/, CPoint& /*point*/, entity* /*e*/, int /*hitCode*/) { return false; }

// RestoreSelection pairs codes with event nodes by index, so they must be read again whenever the
// nodes change.
void EditTask::ReadEventHitCodes() {
  m_EvHitCodes.RemoveAll();
  if (m_pPattern) m_pPattern->GetEntList().GetNodesCodes(m_EvNodes, m_EvHitCodes);
}

// Snapping

void EditTask::InitSnap() {
  m_bSnapped = false;
  m_SnapPt = m_CurPt;
  // A hit code of 0 or more names a handle, and start and current point both jump to it, so the
  // first step is measured from the handle. Otherwise the press point stays.
  if (m_pCurEnt && m_pCurEnt->GetHitCode() >= 0) {
    m_StartPt = m_pCurEnt->GetSnapPt(m_pCurEnt->GetHitCode());
    m_CurPt = m_StartPt;
  } else {
    m_StartPt = m_CurPt;
  }
  m_PrevPt = m_StartPt;
}

void EditTask::LoadSnapPts() {
  m_bSnapPtsLoaded = true;
  ElementPtsOwner = this;
  CGuideArray& guides = EditTaskManager::Guides;
  const int count = guides.GetSize();
  GuideCenterPts.SetSize(0);
  GuideEntPts.SetSize(0);
  GuideGuidePts.SetSize(0);
  DynEntPts.SetSize(0);
  ElementPts.Clear();
  LiveElements.clear();
  for (int i = 0; i < count; ++i) GuideCenterPts.Add(guides.GetGuide(i)->GetPoint());
  // Without a pattern only the guide points are loaded; the call empties the two sets that depend
  // on the current element.
  if (!m_pPattern) {
    LoadCurrentElementPts();
    return;
  }
  CEntityList& list = m_pPattern->GetEntList();
  // Only guides that reach an element's box are asked for its crossings, each into a
  // scratch set first: the intersections tidy the whole set they append to, which over
  // every element would take time by the square of its size.
  struct Extent {
    entity* e;
    point2d min, max;
  };
  std::vector<Extent> extents;
  if (count > 0)
    for (POSITION pos = list.GetHeadPosition(); pos;)
      if (entity* e = list.GetNextEntity(pos)) {
        extents.push_back({e, {}, {}});
        e->MinMaxPts(extents.back().min, extents.back().max);
      }
  CPoly crossings;
  for (int i = 0; i < count; ++i) {
    guide* g = guides.GetGuide(i);
    for (const Extent& x : extents) {
      if (!g->MayCross(x.min, x.max)) continue;
      crossings.SetSize(0);
      g->ISectGuideEnt(x.e, crossings);
      for (int k = 0; k < crossings.GetSize(); ++k) GuideEntPts.Add(crossings[k]);
    }
  }
  // Starting j at i + 1 meets each pair once and no guide with itself: three guides give 0-1, 0-2
  // and 1-2.
  for (int i = 0; i < count; ++i)
    for (int j = i + 1; j < count; ++j) guides.GetGuide(i)->ISectGuide(guides.GetGuide(j), GuideGuidePts);

  // The element points: the event nodes are left out while an element is current and
  // read at each search otherwise (they are what moves).
  std::unordered_set<POSITION> nodes;
  for (int i = 0; i < m_EvNodes.GetSize(); ++i) nodes.insert(static_cast<POSITION>(m_EvNodes[i]));
  unsigned order = 0;
  // order counts list positions, including empty ones and event nodes, just as FindElementSnap
  // counts them, so equal distances are settled alike in the index, the live elements and the
  // literal search.
  for (POSITION pos = list.GetHeadPosition(); pos; ++order) {
    const POSITION at = pos;
    entity* e = list.GetNextEntity(pos);
    if (!e) continue;
    if (m_pCurEnt && e != m_pCurEnt) e->GetDynEntList().GetSnapPts(&DynEntPts);
    if (nodes.count(at)) {
      if (!m_pCurEnt) LiveElements.push_back({e, order});
    } else if (!m_bLiteralSnap) {
      ElementPts.AddElement(e, order);
    }
  }
  ElementPts.Build();
  LoadCurrentElementPts();
}

void EditTask::LoadCurrentElementPts() {
  // Set before the early return, so a task without a current element does not come back here at
  // each search.
  m_bCurrentPtsLoaded = true;
  PerpPts.SetSize(0);
  TangentPts.SetSize(0);
  if (!m_pPattern || !m_pCurEnt) return;
  CEntityList& list = m_pPattern->GetEntList();
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    entity* e = list.GetNextEntity(pos);
    if (!e || e == m_pCurEnt) continue;
    e->GetPerpPts(m_pCurEnt, &PerpPts);
    e->GetTangentPts(m_pCurEnt, &TangentPts);
  }
}

// The result is squared to compare with squared distances: a window of 0.5 gives 0.25, while one
// of 400 would give 160000 and is capped at 100000.
double EditTask::SnapLimit2() const {
  double window = CEntityList::SNAP_TO_DIST;
  if (m_pDC && m_pDC->GetTfm()) window = m_pDC->GetTfm()->D2D(CEntityList::SNAP_TO_DIST);
  return std::min(window * window, kFarthestSnap2);
}

void EditTask::FindElementSnap(double limit2, SnapCandidate& best) {
  const unsigned mask = EditTaskManager::SnapType;
  if (!m_bLiteralSnap) {
    ElementPts.Nearest(m_CurPt, mask, limit2, best);
    for (const LiveElement& live : LiveElements) CSnapPtIndex::ScanElement(live.e, live.order, m_CurPt, mask, limit2, best);
    return;
  }
  // The pattern is not checked here; FindBestSnapTo returns before this call when there is none.
  CEntityList& list = m_pPattern->GetEntList();
  unsigned order = 0;
  for (POSITION pos = list.GetHeadPosition(); pos; ++order) {
    const POSITION at = pos;
    entity* e = list.GetNextEntity(pos);
    if (!e || (m_pCurEnt && list.IsInNodes(m_EvNodes, at))) continue;
    CSnapPtIndex::ScanElement(e, order, m_CurPt, mask, limit2, best);
  }
}

void EditTask::FindBestSnapTo() {
  if (!m_bSnapPtsLoaded || ElementPtsOwner != this)
    LoadSnapPts();
  else if (!m_bCurrentPtsLoaded)
    LoadCurrentElementPts();
  // The result starts as the mouse point, unsnapped, so callers can use m_SnapPt even when nothing
  // is found.
  m_SnapPt = m_CurPt;
  m_bSnapped = false;
  m_nSnapKind = 0;
  if (!m_pPattern) return;
  const unsigned mask = EditTaskManager::SnapType;
  const double limit2 = SnapLimit2();

  // Each stage wins only with a point inside the window; the first that has one ends
  // the search. Inside a stage the nearest point wins, the earlier on equal distances.
  SnapCandidate best;
  FindElementSnap(limit2, best);
  // Stage order outweighs distance: in a window of 0.5, an element point 0.4 away beats a
  // perpendicular foot 0.1 away.
  if (!best.found && (mask & SNAP_PERPENDICULAR)) ScanSnapSet(PerpPts, m_CurPt, limit2, SNAP_PERPENDICULAR, best);
  if (!best.found && (mask & SNAP_TANGENT)) ScanSnapSet(TangentPts, m_CurPt, limit2, SNAP_TANGENT, best);
  if (!best.found && (mask & SNAP_ATTACHED)) ScanSnapSet(DynEntPts, m_CurPt, limit2, SNAP_ATTACHED, best);
  // The guides' own points and crossings come before the guide lines they lie on,
  // which would otherwise always be as near.
  if (mask & SNAP_GUIDES) {
    if (!best.found && (mask & SNAP_CENTER)) ScanSnapSet(GuideCenterPts, m_CurPt, limit2, SNAP_CENTER, best);
    if (!best.found && (mask & SNAP_INTERSECT)) ScanSnapSet(GuideEntPts, m_CurPt, limit2, SNAP_INTERSECT, best);
    if (!best.found && (mask & SNAP_INTERSECT)) ScanSnapSet(GuideGuidePts, m_CurPt, limit2, SNAP_INTERSECT, best);
    // Guide lines need one of these three bits besides SNAP_GUIDES: mask 33 searches them, while
    // 32 or 40 does not.
    if (!best.found && (mask & (SNAP_MID | SNAP_END | SNAP_START))) {
      CGuideArray& guides = EditTaskManager::Guides;
      for (int i = 0; i < guides.GetSize(); ++i) {
        double dist = 0.0;
        const point2d p = guides.GetGuide(i)->GetSnapPt(m_CurPt, dist);
        const double d2 = dist * dist;
        if (d2 < limit2) best.Offer(p, d2, SNAP_GUIDES, CSnapPtIndex::Order(0, static_cast<unsigned>(i)));
      }
    }
  }
  if (best.found) {
    m_bSnapped = true;
    m_SnapPt = best.pt;
    m_nSnapKind = best.kind;
  }
}

// The reference is where the last step ended, read before the search overwrites m_SnapPt. After a
// snap at (5, 5), a mouse at (5.3, 5) without Ctrl gives (0.3, 0), so the elements catch up with
// the mouse instead of keeping the snap's shift.
point2d EditTask::SnapMove(UINT flags) {
  point2d reference = m_PrevPt;
  if (m_bSnapped)
    reference = m_SnapPt;
  else
    m_SnapPt = reference;
  if (flags & MK_CONTROL) {
    FindBestSnapTo();
    return m_SnapPt - reference;
  }
  m_bSnapped = false;
  m_SnapPt = m_CurPt;
  return m_CurPt - reference;
}

bool EditTask::SetSnapCursor(UINT flags) {
  // Ctrl counts if it is down now or was in the task's mode; false means no cursor was set.
  if (!(flags & MK_CONTROL) && !(m_nMode & MK_CONTROL)) return false;
  ShowCursor(m_bSnapped ? SnapCursor(m_nSnapKind) : CURSOR_SNAP_ON);
  return true;
}

int EditTask::ConstrainMousePt(UINT flags) {
  if (!(flags & MK_SHIFT) || (flags & MK_CONTROL)) return 0;
  const double dx = m_CurPt.x - m_StartPt.x, dy = m_CurPt.y - m_StartPt.y;
  // The larger distance picks the axis, and a tie goes to the horizontal: from start (2, 2), the
  // point (5, 3) becomes (5, 2).
  if ((dy < 0 ? -dy : dy) > (dx < 0 ? -dx : dx)) {
    m_CurPt.x = m_StartPt.x;
    ShowCursor(CURSOR_SIZENS);
  } else {
    m_CurPt.y = m_StartPt.y;
    ShowCursor(CURSOR_SIZEWE);
  }
  return 1;
}

// Moving

void EditTask::ShowEventNodes() {
  if (m_pDC && m_pPattern) m_pPattern->GetEntList().ShowNodes(*m_pDC, m_EvNodes);
}

void EditTask::EraseEventNodes() {
  if (!m_pDC) return;
  m_pDC->Erasing();
  ShowEventNodes();
}

void EditTask::DrawEventNodes() {
  if (!m_pDC) return;
  m_pDC->Drawing();
  ShowEventNodes();
}

void EditTask::Move(point2d offset, UINT code) {
  if (!offset.IsNull()) {
    // Erasing has to happen while the elements still stand where they were drawn.
    EraseEventNodes();
    MoveEventNodes(offset, code);
    DrawEventNodes();
  }
  m_PrevPt = m_CurPt;
}

void EditTask::MoveEventNodes(point2d offset, UINT code) {
  if (!m_pPattern) return;
  if (m_nMode & MK_CONTROL) code |= 0x100;
  CEntityList& list = m_pPattern->GetEntList();
  for (int i = 0; i < m_EvNodes.GetSize(); ++i) {
    // A fresh copy for each element, so nothing one Move does to its argument can reach the next.
    point2d step = offset;
    if (entity* e = list.GetEntityAt(static_cast<POSITION>(m_EvNodes[i]))) e->Move(step, code);
  }
}

void EditTask::ClearAccumMove(const point2d& p) {
  m_bSnapped = false;
  m_PrevPt = m_StartPt = p;
  m_StartDevPt = ToDevice(p);
  // Not zeroed but set to what remains beyond the new start: p (4, 4) with the mouse at (4.5, 4)
  // leaves (0.5, 0).
  m_AccumMove = m_CurPt - p;
}

// Undo support

void EditTask::RegisterTask() {
  m_pCurEnt = m_pPattern ? m_pPattern->GetCurEnt() : nullptr;
  m_SavedPos = m_pPattern ? m_pPattern->GetCurPos() : nullptr;
  m_nSavedHitCode = -1;
  // Created once; registering again keeps the list and its contents.
  if (!m_pRemoved) m_pRemoved = new CEntityList;
}

void EditTask::RestoreSelection() {
  if (!m_pPattern) return;
  CEntityList& list = m_pPattern->GetEntList();
  if (m_pDC) {
    list.ToggleSelectNodes(*m_pDC, m_EvNodes, 1, &m_EvHitCodes);
  } else {
    for (int i = 0; i < m_EvNodes.GetSize(); ++i)
      if (entity* e = list.GetEntityAt(static_cast<POSITION>(m_EvNodes[i]))) {
        // A node without a recorded code keeps its present one but is still selected.
        if (i < m_EvHitCodes.GetSize()) e->SetHitCode(static_cast<int>(m_EvHitCodes[i]));
        e->SetSelected(true);
      }
  }
  // The saved element may have left the list since, so its position is checked before use;
  // otherwise nothing stays current.
  if (m_SavedPos && list.IsInList(m_SavedPos)) {
    m_pPattern->SetCurPos(m_SavedPos);
    m_pCurEnt = list.GetEntityAt(m_SavedPos);
    if (m_pCurEnt) m_pCurEnt->SetHitCode(m_nSavedHitCode);
  } else {
    m_pPattern->SetCurPos(nullptr);
    m_pCurEnt = nullptr;
  }
}

void EditTask::ReportEventStatus(EditTask* task, bool snapped, const char* extra) {
  CString text = task ? task->GetDescription() : LoadStringRes(IDS_IDLE_MESSAGE);
  if (extra && *extra) text += extra;
  if (snapped) text += " - Snap On";
  if (CWnd* main = AfxGetMainWnd()) {
    // SendMessage returns only after the message is handled, so the pointer into the local text
    // stays valid; a posted message would outlive it.
    main->SendMessage(WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    main->UpdateWindow();
  }
}
