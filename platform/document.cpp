#include "platform/document.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "platform/safefile.h"

IMPLEMENT_DYNAMIC(CView, CCmdTarget)
IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

CView::~CView() {
  if (m_pDocument) m_pDocument->RemoveView(this);
}

void CView::OnUpdate(CView* /*sender*/, std::intptr_t /*hint*/, CObject* /*hintObject*/) {}

CDocument::CDocument() = default;

CDocument::~CDocument() {
  while (!m_viewList.IsEmpty()) static_cast<CView*>(m_viewList.RemoveHead())->m_pDocument = nullptr;
}

void CDocument::SetPathName(const char* path, BOOL /*addToRecent*/) {
  m_strPathName = path ? path : "";
  int slash = m_strPathName.ReverseFind('/');
  m_strTitle = slash >= 0 ? m_strPathName.Mid(slash + 1) : m_strPathName;
}

void CDocument::AddView(CView* view) {
  if (!view || view->m_pDocument == this) return;
  if (view->m_pDocument) view->m_pDocument->RemoveView(view);
  m_viewList.AddTail(view);
  view->m_pDocument = this;
}

void CDocument::RemoveView(CView* view) {
  if (!view) return;
  if (POSITION pos = m_viewList.Find(view)) {
    m_viewList.RemoveAt(pos);
    view->m_pDocument = nullptr;
  }
}

void CDocument::UpdateAllViews(CView* sender, std::intptr_t hint, CObject* hintObject) {
  for (POSITION pos = m_viewList.GetHeadPosition(); pos;) {
    CView* view = static_cast<CView*>(m_viewList.GetNext(pos));
    if (view != sender) view->OnUpdate(sender, hint, hintObject);
  }
}

BOOL CDocument::OnNewDocument() {
  DeleteContents();
  m_strPathName.Empty();
  SetModifiedFlag(FALSE);
  return TRUE;
}

void CDocument::Serialize(CArchive& /*ar*/) {}

BOOL CDocument::OnOpenDocument(const char* path) {
  m_strLastError.Empty();
  CFile file;
  int err = 0;
  if (!path || !file.Open(path, CFile::modeRead, &err)) {
    m_strLastError = CFileException(CFileException::ErrnoToCause(err), err, path).GetErrorMessage();
    return FALSE;
  }
  DeleteContents();
  try {
    CArchive ar(&file, CArchive::load, this);
    Serialize(ar);
  } catch (const CException& e) {
    m_strLastError = e.GetErrorMessage();
    DeleteContents();
    return FALSE;
  }
  SetModifiedFlag(FALSE);
  return TRUE;
}


BOOL CDocument::OnSaveDocument(const char* path) {
  m_strLastError.Empty();
  if (!path || !*path) {
    m_strLastError = CFileException(CFileException::badPath, 0, path).GetErrorMessage();
    return FALSE;
  }
  CMemFile mem;
  mem.SetFilePath(path);  // records choose their layout by the target's extension
  try {
    CArchive ar(&mem, CArchive::store, this);
    Serialize(ar);
    ar.Flush();
  } catch (const CException& e) {
    m_strLastError = e.GetErrorMessage();
    return FALSE;
  }
  try {
    SafeFileWriter out(path);
    const std::vector<BYTE>& data = mem.Data();
    out.File().Write(data.data(), static_cast<UINT>(data.size()));
    out.Commit();
  } catch (const CException& e) {
    m_strLastError = e.GetErrorMessage();
    return FALSE;
  }
  SetModifiedFlag(FALSE);
  return TRUE;
}
