/*
 * Places and removes construction guides kept in the shared EditTaskManager::Guides list. A right
 * click first tries RemoveStep, which deletes a guide close to the press; failing that, GuidePoint
 * finds an anchor, and PlaceAt adds what the virtual MakeGuide returns. The tangent tool overrides
 * PlaceAt to add a pair, and the point-to-point tool keeps an unfinished guide in m_pGuide between
 * two clicks, outside the list.
 */
#include "editor/tools/cconstructtool.h"

#include <cmath>

#include "controls/transformdlgs.h"
#include "editor/editorview.h"
#include "editor/edittaskmanager.h"
#include "entities/earc.h"
#include "entities/ebezier.h"
#include "entities/entity.h"
#include "geometry/cpoly.h"
#include "geometry/line.h"
#include "geometry/pointarray.h"
#include "geometry/splinepoly.h"
#include "model/guide.h"
#include "model/task.h"

IMPLEMENT_DYNAMIC(CConstructTool, CETool)
IMPLEMENT_DYNAMIC(CConstructTool2, CConstructTool)
IMPLEMENT_DYNAMIC(CConstructTool3, CConstructTool)
IMPLEMENT_DYNAMIC(CConstructTool4, CConstructTool)
IMPLEMENT_DYNAMIC(CConstructTool5, CConstructTool)

namespace cconstruct {

constexpr double kRadToDeg = 57.29577951308;

// A click this close to the drawing origin (pixels, from -2 up to 3) means the origin.
bool AtOrigin(CPoint p) { return p.x >= -2 && p.x < 3 && p.y >= -2 && p.y < 3; }

// A dialog keeps the view's capture as it found it.
void KeepCapture(CEditorView* view, bool had) {
  if (had && !view->GetHost().HasCapture()) view->GetHost().SetCapture();
}

}  // namespace cconstruct

using namespace cconstruct;

// The point guide, and what every guide tool shares

bool CConstructTool::GuidePoint(CEditorView* view, point2d& out, entity*& e) const {
  // Left set even when no point is found: CConstructTool5 uses it to tell an empty spot from an
  // element hit away from its handles.
  e = UnderMouse(view);
  if (e && e->IsSelected() && e->GetHitCode() >= 0) {
    out = e->GetSnapPt(e->GetHitCode());
    return true;
  }
  // A selected element hit away from its handles blocks the origin, so such a click gives no
  // point.
  if (OriginIsPoint() && (!e || !e->IsSelected()) && AtOrigin(view->m_CurPt)) {
    out = point2d(0, 0);
    return true;
  }
  return false;
}

int CConstructTool::GuideAt(CEditorView* view, CPoint at, int pixels) {
  CPointArray pts;
  EditTaskManager::Guides.GetIPoints(pts, view->m_Tfm);
  // RemoveStep uses this index on the guide list itself, so GetIPoints has to yield one point per
  // guide in list order. A miss is negative.
  return pts.HitHandle(at, pixels);
}

void CConstructTool::AddGuide(CEditorView* view, guide* g) {
  g->Show(view->m_DC);
  EditTaskManager::Guides.Add(g);
}

bool CConstructTool::RemoveStep(UINT flags, CPoint point, CEditorView* view, bool& used) {
  // A true result means the click is spent, and used is then what the handler returns: true if the
  // base class took it, false if a guide was removed.
  used = true;
  if (BaseRButtonDown(flags, point, view)) return true;
  used = false;
  const int hit = GuideAt(view, view->m_PressPt, REMOVE_PIXELS);
  if (hit < 0) return false;
  guide* g = EditTaskManager::Guides.GetGuide(hit);
  // Drawn once more it is erased.
  g->Show(view->m_DC);
  // RemoveAt does not free the guide, so it is deleted here, after the list has let go of it.
  EditTaskManager::Guides.RemoveAt(hit);
  delete g;
  return true;
}

bool CConstructTool::OnRButtonDown(UINT flags, CPoint point, CPatternView* pv) {
  CEditorView* view = Editor(pv);
  if (!view) return false;
  bool used = false;
  if (RemoveStep(flags, point, view, used)) return used;
  point2d at;
  entity* e = nullptr;
  if (GuidePoint(view, at, e)) PlaceAt(view, at, e);
  return false;
}

void CConstructTool::PlaceAt(CEditorView* view, const point2d& at, entity* e) {
  // Null means there is nothing to add, as when a dialog was cancelled.
  if (guide* g = MakeGuide(view, at, e)) AddGuide(view, g);
}

bool CConstructTool::OnMouseMove(UINT, CPoint, CPatternView*) { return true; }

int CConstructTool::BeginEditTask(CEditorView*, UINT, int, int, int, int hitCode, bool) { return hitCode < 0 ? 1 : 0; }

bool CConstructTool::SetCursor(CView* pv, CPoint& point, entity*, int hitCode, ColorDC*) {
  auto* view = dynamic_cast<CEditorView*>(pv);
  // Tested first because a click also tries removal before placing.
  if (view && GuideAt(view, point, CURSOR_PIXELS) >= 0) {
    CTask::ShowCursor(m_nDeleteCursor);
    return true;
  }
  if (hitCode >= 0)
    CTask::ShowCursor(m_nPointCursor);
  else
    CTask::ShowCursor(OriginIsPoint() && AtOrigin(point) ? m_nPointCursor : m_nFreeCursor);
  return true;
}

guide* CConstructTool::MakeGuide(CEditorView*, const point2d& p, entity*) { return new PtGuide(p); }

// Angle guides

guide* CConstructTool2::MakeGuide(CEditorView* view, const point2d& p, entity*) {
  if (AngleGuide::ShowAngleGuideDlg == 1) {
    const bool had = view->GetHost().HasCapture();
    CRotateDlg dlg(view->GetWnd());
    dlg.m_strTitle = "Create Angle Guide";
    dlg.m_strOKCaption = "&Create";
    // The default is in radians and the dialog in degrees: 0.7854 shows as about 45. SetDefaults
    // takes the degrees back as they are.
    dlg.m_dDegrees = AngleGuide::DefaultAngle * kRadToDeg;
    dlg.m_bShowPreset = AngleGuide::ShowAngleGuideDlg;
    const bool ok = dlg.DoModal() == IDOK;
    KeepCapture(view, had);
    if (!ok) return nullptr;
    AngleGuide::SetDefaults(dlg.m_dDegrees, dlg.m_bShowPreset);
  }
  // Only the point is passed, so a newly chosen angle has to be stored by SetDefaults before this.
  return new AngleGuide(p);
}

// Circle guides

guide* CConstructTool4::MakeGuide(CEditorView* view, const point2d& p, entity*) {
  if (DistGuide::ShowCircleGuideDlg == 1) {
    const bool had = view->GetHost().HasCapture();
    CArcFilletDlg dlg(view->GetWnd());
    dlg.m_strTitle = "Create Circle Guide";
    dlg.m_strOKCaption = "&Create";
    dlg.m_dRadius = DistGuide::DefaultDistance;
    dlg.m_bShowPreset = DistGuide::ShowCircleGuideDlg;
    const bool ok = dlg.DoModal() == IDOK;
    KeepCapture(view, had);
    // Cancel makes no guide and leaves the stored radius as it was.
    if (!ok) return nullptr;
    DistGuide::SetDefaults(dlg.m_dRadius, dlg.m_bShowPreset);
  }
  return new DistGuide(p);
}

// Tangent guides

bool CConstructTool3::AskOffset(CEditorView* view) {
  // True also when there is no need to ask; only a cancelled dialog gives false.
  if (TangentGuide::ShowOffsetsDlg != 1) return true;
  const bool had = view->GetHost().HasCapture();
  CTangentOffsetDlg dlg(view->GetWnd());
  dlg.m_strTitle = "Tangent Guide Offsets Preset";
  dlg.m_strLabel = "Offset ";
  dlg.m_strOKCaption = "&Set";
  dlg.m_dRadius = TangentGuide::m_Offset;
  dlg.m_bShowPreset = TangentGuide::ShowOffsetsDlg;
  const bool ok = dlg.DoModal() == IDOK;
  KeepCapture(view, had);
  if (ok) TangentGuide::SetDefaults(dlg.m_dRadius, dlg.m_bShowPreset);
  return ok;
}

point2d CConstructTool3::Direction(entity* e, const point2d& p) {
  if (auto* a = dynamic_cast<EArc*>(e)) return p - a->center;
  if (auto* b = dynamic_cast<EBezier*>(e)) {
    // The low 12 bits are the node number, so 0x2003 gives node 3; the next line caps it at the
    // last node.
    const int n = b->GetHitCode() & 0x0FFF;
    const bezpoint node = b->GetBezPt(std::min(n, b->GetUpperBound()));
    return n < b->GetSnapBound() ? node.V1 : node.V0;
  }
  CPoly poly;
  e->GetPoly(poly, false);
  // One point has no segment to take a direction from, so a horizontal one is used.
  if (poly.GetSize() < 2) return point2d(1, 0);
  if (e->IsCurve()) {
    const CSplinePoly spline(&poly, e->IsClosed() ? 1 : 0, CSplinePoly::CURV_DEV_DSP);
    line tangent;
    spline.TangentLine(poly.ClosestHandle(p), tangent);
    return tangent.end - tangent.start;
  }
  // Keeps seg + 1 inside the polyline: with 5 points the range is 0 to 3, so 4 becomes 3 and -1
  // becomes 0.
  const int seg = std::max(0, std::min(poly.ClosestSeg(p), poly.GetSize() - 2));
  return poly[seg + 1] - poly[seg];
}

guide* CConstructTool3::MakeGuide(CEditorView* view, const point2d& p, entity* e) {
  if (!e || !AskOffset(view)) return nullptr;
  return new TangentGuide(p, angle(Direction(e, p)).rads);
}

void CConstructTool3::PlaceAt(CEditorView* view, const point2d& at, entity* e) {
  if (!e) return;
  // With no offset one guide is enough, and the base class reaches MakeGuide, which asks. The pair
  // below asks here instead, so a click opens the dialog once at most.
  if (TangentGuide::m_Offset == 0) {
    CConstructTool::PlaceAt(view, at, e);
    return;
  }
  if (!AskOffset(view)) return;
  const point2d d = Direction(e, at);
  const double len = d.DistanceToOrigin();
  // A zero length has no direction and would divide by zero below.
  if (!(len > 0)) return;
  const point2d v = d / len, w(-v.y, v.x);
  // Read after AskOffset, which may have changed it. With d = (10, 0), m = 5 and a click at (0,
  // 0), the guides go to (5, 5) and (5, -5), both at angle 0.
  const double m = TangentGuide::m_Offset;
  const double rads = angle(d).rads;
  AddGuide(view, new TangentGuide(at + (v + w) * m, rads));
  AddGuide(view, new TangentGuide(at + (v - w) * m, rads));
}

// Point-to-point guides

CConstructTool5::~CConstructTool5() { delete m_pGuide; }

guide* CConstructTool5::MakeGuide(CEditorView*, const point2d& p, entity*) { return new Pt2PtGuide(p); }

bool CConstructTool5::OnRButtonDown(UINT flags, CPoint point, CPatternView* pv) {
  CEditorView* view = Editor(pv);
  if (!view) return false;
  // The second click skips RemoveStep, so it can end on a point near an existing guide without
  // deleting that guide. BaseRButtonDown is skipped too, so m_CurPt is set here.
  if (!m_bPlacing) {
    bool used = false;
    if (RemoveStep(flags, point, view, used)) return used;
  } else {
    view->m_CurPt = point - view->m_DC.GetOrigin();
  }
  point2d at;
  entity* e = nullptr;
  const bool found = GuidePoint(view, at, e);
  // A click on nothing gives up the guide: drawing it again erases it, and it is deleted here
  // because the list never held it.
  if (m_bPlacing && !e && !found) {
    m_pGuide->Show(view->m_DC);
    delete m_pGuide;
    m_pGuide = nullptr;
    m_bPlacing = false;
    return false;
  }
  if (found) {
    if (!m_bPlacing) {
      m_pGuide = static_cast<Pt2PtGuide*>(MakeGuide(view, at, e));
      m_bPlacing = true;
      m_pGuide->Show(view->m_DC);
      return true;
    }
    // Erased with its old end before the end moves; AddGuide then draws the final guide. m_pGuide
    // is cleared first, so the destructor cannot delete a guide the list holds.
    m_pGuide->Show(view->m_DC);
    m_pGuide->end = at;
    Pt2PtGuide* done = m_pGuide;
    m_pGuide = nullptr;
    m_bPlacing = false;
    AddGuide(view, done);
    return false;
  }
  // A click on an element away from its points keeps a started guide waiting for its second point.
  return m_bPlacing;
}

bool CConstructTool5::OnMouseMove(UINT, CPoint point, CPatternView* pv) {
  CEditorView* view = Editor(pv);
  if (!view || !m_bPlacing || !m_pGuide) return false;
  view->m_CurPt = point;
  point2d at;
  entity* e = nullptr;
  const bool found = GuidePoint(view, at, e);
  if (!e && !found) CTask::ShowCursor(CURSOR_PLACING);
  if (found) CTask::ShowCursor(m_nPointCursor);
  // The DC is prepared and finished here only if it was not already valid, so one set up by the
  // caller stays open.
  const bool prepared = view->m_DC.IsDCValid();
  if (!prepared) view->PreEvents(nullptr);
  view->m_CurPt = point;
  m_pGuide->Show(view->m_DC);
  // The end follows the mouse itself, not the point found; it snaps only on the second click. The
  // guide is drawn before and after the change, to erase the old line and show the new one.
  m_pGuide->end = view->m_Tfm.P2P(point);
  m_pGuide->Show(view->m_DC);
  if (!prepared) view->m_DC.FinishDC(view->GetWnd());
  return false;
}
