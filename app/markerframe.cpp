#include "app/markerframe.h"

#include "app/kestromdoc.h"

IMPLEMENT_DYNCREATE(CMarkerFrame, CMDIChildWnd)

CMarkerFrame::CMarkerFrame() = default;

BOOL CMarkerFrame::OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context) {
  if (context) m_pDoc = dynamic_cast<CKestromDoc*>(context->m_pCurrentDoc);
  if (m_pDoc) m_pDoc->AddFrame(this);
  return CMDIChildWnd::OnCreateClient(cs, context);
}

CDocument* CMarkerFrame::GetActiveDocument() {
  CDocument* doc = CMDIChildWnd::GetActiveDocument();
  return doc ? doc : m_pDoc;
}

BOOL CMarkerFrame::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) {
  // Without a view the document is next on the route, as it would be behind its view.
  if (!GetActiveView() && m_pDoc && m_pDoc->OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
  return CMDIChildWnd::OnCmdMsg(id, code, extra, handlerInfo);
}

BOOL CMarkerFrame::DestroyWindow() {
  CKestromDoc* doc = m_pDoc;
  m_pDoc = nullptr;
  if (doc) doc->RemoveFrame(this);
  // A document with views closes itself when its last view goes (it may be gone once
  // this frame's views are).
  if (doc && doc->GetViewCount() > 0) doc = nullptr;
  const BOOL destroyed = CMDIChildWnd::DestroyWindow();
  // The last window of a document made by a template takes it along.
  if (doc && doc->m_bAutoDelete && doc->GetViewCount() == 0 && !doc->HasFrames()) doc->OnCloseDocument();
  return destroyed;
}
