/*
 * Connects the two view bases to their window, drawing context and current tool. A mouse or key
 * message goes unchanged to the tool held by the view's task manager, along with the view itself,
 * so that the tool can call back into it. Window requests go through the view's CViewHost; a view
 * without one uses the shared None(), whose window is null. Painting runs OnDraw between PrepDC
 * and FinishDC on one context, which the project view also prepares for drawing during a tool's
 * event.
 */
#include "model/viewbase.h"

#include <algorithm>

#include "entities/eline.h"
#include "model/guide.h"
#include "model/project.h"
#include "model/tool.h"
#include "platform/wnd.h"

IMPLEMENT_DYNCREATE(CPatternView, CView)
IMPLEMENT_DYNCREATE(CProjectView, CView)

// Window side

bool CViewHost::HasCapture() {
  CWnd* wnd = GetWnd();
  // GetCapture gives null when no window has the capture, so without the first test a view with no
  // window would seem to hold it.
  return wnd && CWnd::GetCapture() == wnd;
}

void CViewHost::SetCapture() {
  if (CWnd* wnd = GetWnd()) wnd->SetCapture();
}

void CViewHost::ReleaseCapture() { CWnd::ReleaseCapture(); }

void CViewHost::Invalidate(BOOL erase) {
  if (CWnd* wnd = GetWnd()) wnd->Invalidate(erase);
}

void CViewHost::UpdateWindow() {
  if (CWnd* wnd = GetWnd()) wnd->UpdateWindow();
}

CRect CViewHost::GetClientRect() {
  CRect r;
  if (CWnd* wnd = GetWnd()) wnd->GetClientRect(&r);
  return r;
}

CPoint CViewHost::ClientToScreen(CPoint point) {
  if (CWnd* wnd = GetWnd()) wnd->ClientToScreen(&point);
  return point;
}

// The :: picks the global function; the bare name would find this member and recurse.
void CViewHost::ClipCursor(const CRect* rect) { ::ClipCursor(rect); }

// Built on the first call and shared by all views that have no host, so it must not gain state
// that belongs to one view.
CViewHost& CViewHost::None() {
  static CViewHost none;
  return none;
}

// Pattern view

CGuideArray& CPatternView::Guides = ViewGuides();

CPatternView::CPatternView() : CPatternView(std::make_unique<CTaskManager>()) {}

// tasks must not be null: it is dereferenced for m_TaskManager. Members are initialised in
// declaration order, so m_pTaskManager already owns the object when the reference is bound.
CPatternView::CPatternView(std::unique_ptr<CTaskManager> tasks)
    : m_DC(&m_Tfm), m_pTaskManager(std::move(tasks)), m_TaskManager(*m_pTaskManager) {}

// The task manager is declared after the pattern, the selection and the drawing context, so it is
// destroyed before them, while its tasks can still refer to them.
CPatternView::~CPatternView() = default;

void CPatternView::Draw(CDC* dc, const CRect* clip) {
  CWnd* wnd = GetWnd();
  m_DC.PrepDC(wnd, clip, dc, false);
  OnDraw(dc);
  m_DC.FinishDC(wnd);
}

void CPatternView::SetTool(CTool* tool) {
  CTool* old = m_TaskManager.SetTool(tool);
  // Deleted only after the manager has switched, so it is no longer the current tool. Setting the
  // same tool again must leave it alive, hence the test.
  if (old != tool) delete old;
}

// Without a tool the answer is false, which leaves the message to the derived view. Nothing of the
// tool is read after its handler returns, which matters if the handler called SetTool and so had
// it deleted.
bool CPatternView::ToolLButtonDown(UINT flags, CPoint point) {
  CTool* t = GetTool();
  return t && t->OnLButtonDown(flags, point, this);
}

void CPatternView::ToolLButtonDblClk(UINT flags, CPoint point) {
  if (CTool* t = GetTool()) t->OnLButtonDblClk(flags, point, this);
}

void CPatternView::ToolLButtonUp(UINT flags, CPoint point) {
  if (CTool* t = GetTool()) t->OnLButtonUp(flags, point, this);
}

void CPatternView::ToolMButtonUp(UINT flags, CPoint point) {
  if (CTool* t = GetTool()) t->OnMButtonUp(flags, point, this);
}

bool CPatternView::ToolMouseMove(UINT flags, CPoint point) {
  CTool* t = GetTool();
  return t && t->OnMouseMove(flags, point, this);
}

void CPatternView::ToolNcMouseMove(UINT flags, CPoint point) {
  if (CTool* t = GetTool()) t->OnNcMouseMove(flags, point, this);
}

void CPatternView::ToolRButtonDblClk(UINT flags, CPoint point) {
  if (CTool* t = GetTool()) t->OnRButtonDblClk(flags, point, this);
}

bool CPatternView::ToolRButtonDown(UINT flags, CPoint point) {
  CTool* t = GetTool();
  return t && t->OnRButtonDown(flags, point, this);
}

void CPatternView::ToolRButtonUp(UINT flags, CPoint point) {
  if (CTool* t = GetTool()) t->OnRButtonUp(flags, point, this);
}

bool CPatternView::ToolKeyDown(UINT key, UINT repeat, UINT flags) {
  CTool* t = GetTool();
  return t && t->OnKeyDown(key, repeat, flags, this);
}

bool CPatternView::ToolKeyUp(UINT key, UINT repeat, UINT flags) {
  CTool* t = GetTool();
  return t && t->OnKeyUp(key, repeat, flags, this);
}

bool CPatternView::ToolSetCursor(CPoint& point, int hitCode) {
  CTool* t = GetTool();
  return t && t->SetCursor(this, point, hitCode, &m_DC);
}

void CPatternView::ToolKillFocus(CWnd* newFocus) {
  if (CTool* t = GetTool()) t->OnKillFocus(this, newFocus);
}

// Project view

CProjectView::CProjectView(tfm2d* tfm) : m_DC(tfm), m_pTfm(tfm) {}

CProjectView::~CProjectView() {
  delete m_pMeasDlg;
  m_pMeasDlg = nullptr;
  delete m_pRuler;
  m_pRuler = nullptr;
  // The members follow in reverse order: the attached elements, the element list, the
  // task manager (with the tool and the tasks, which still see the drawing context),
  // the bitmap object and the drawing context.
}

// Subtracting the origin turns a client point into a drawing point: with the origin at (100, 50),
// a click at (130, 90) becomes (30, 40). A null point keeps both stored points. FinishDC is not
// called here, so whoever ends the event's drawing has to do it.
void CProjectView::PrepareClientEvents(CPoint* point) {
  const CRect client = GetHost().GetClientRect();
  m_DC.PrepDC(GetWnd(), &client, nullptr, false);
  m_nTaskID = 0;
  if (point) {
    m_CurPt = *point - m_DC.GetOrigin();
    m_PressPt = m_CurPt;
  }
}

void CProjectView::ZoomAboutClick(int in, CPoint point) {
  if (!m_pTfm) return;
  point2d min(0, 0), max(0, 0);
  if (m_pProject) m_pProject->MinMaxPts(min, max);
  const double z = m_pTfm->Zoom(in, std::max(max.x - min.x, max.y - min.y));
  const CRect client = GetHost().GetClientRect();
  const CPoint origin = m_DC.GetOrigin();
  // Dividing by z rescales the click's distance from the origin. With a client area of 800 by 600,
  // origin (100, 100), click (300, 200) and z = 0.5, the distance (200, 100) becomes (400, 200)
  // and the origin (0, 100), which puts the clicked spot at the centre, (400, 300).
  m_DC.SetOrigin(static_cast<int>(client.Width() / 2 - (point.x - origin.x) / z),
                 static_cast<int>(client.Height() / 2 - (point.y - origin.y) / z));
  GetHost().Invalidate();
}

void CProjectView::PostEvents() {
  if (m_pProject) m_pProject->CountSel();
}

void CProjectView::Draw(CDC* dc, const CRect* clip) {
  CWnd* wnd = GetWnd();
  m_DC.PrepDC(wnd, clip, dc, false);
  OnDraw(dc);
  m_DC.FinishDC(wnd);
}

// tool must come from new, since the next replacement deletes it.
void CProjectView::SetTool(CTool* tool) {
  CTool* old = m_TaskManager.SetTool(tool);
  if (old != tool) delete old;
}

bool CProjectView::ToolLButtonDown(UINT flags, CPoint point) {
  CTool* t = GetTool();
  return t && t->OnLButtonDown(flags, point, this);
}

void CProjectView::ToolLButtonDblClk(UINT flags, CPoint point) {
  if (CTool* t = GetTool()) t->OnLButtonDblClk(flags, point, this);
}

void CProjectView::ToolLButtonUp(UINT flags, CPoint point) {
  if (CTool* t = GetTool()) t->OnLButtonUp(flags, point, this);
}

void CProjectView::ToolMButtonUp(UINT flags, CPoint point) {
  if (CTool* t = GetTool()) t->OnMButtonUp(flags, point, this);
}

bool CProjectView::ToolMouseMove(UINT flags, CPoint point) {
  CTool* t = GetTool();
  return t && t->OnMouseMove(flags, point, this);
}

void CProjectView::ToolRButtonDblClk(UINT flags, CPoint point) {
  if (CTool* t = GetTool()) t->OnRButtonDblClk(flags, point, this);
}

bool CProjectView::ToolRButtonDown(UINT flags, CPoint point) {
  CTool* t = GetTool();
  return t && t->OnRButtonDown(flags, point, this);
}

void CProjectView::ToolRButtonUp(UINT flags, CPoint point) {
  if (CTool* t = GetTool()) t->OnRButtonUp(flags, point, this);
}

bool CProjectView::ToolKeyDown(UINT key, UINT repeat, UINT flags) {
  CTool* t = GetTool();
  return t && t->OnKeyDown(key, repeat, flags, this);
}

bool CProjectView::ToolKeyUp(UINT key, UINT repeat, UINT flags) {
  CTool* t = GetTool();
  return t && t->OnKeyUp(key, repeat, flags, this);
}

bool CProjectView::ToolSetCursor(CPoint& point, int hitCode) {
  CTool* t = GetTool();
  return t && t->SetCursor(this, point, hitCode, &m_DC);
}
