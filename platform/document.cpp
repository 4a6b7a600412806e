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

namespace {

// Writes data to a temporary file in path's folder, syncs it and renames it over path.
bool ReplaceFile(const char* path, const std::vector<BYTE>& data, int& err) {
  struct stat target{};
  const bool existing = ::stat(path, &target) == 0;
  std::string tmp;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    tmp = std::string(path) + ".~" + std::to_string(::getpid()) + "." + std::to_string(attempt);
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    err = errno;
    return false;
  }
  // The new file keeps the old one's permissions.
  if (existing) (void)::fchmod(fd, target.st_mode & 07777);
  const BYTE* p = data.data();
  size_t left = data.size();
  bool ok = true;
  while (ok && left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
    } else {
      p += n;
      left -= static_cast<size_t>(n);
    }
  }
  if (ok && ::fsync(fd) != 0) ok = false;
  if (!ok) err = errno;
  if (::close(fd) != 0 && ok) {
    err = errno;
    ok = false;
  }
  if (ok && ::rename(tmp.c_str(), path) != 0) {
    err = errno;
    ok = false;
  }
  if (!ok) ::unlink(tmp.c_str());
  return ok;
}

}  // namespace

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
  int err = 0;
  if (!ReplaceFile(path, mem.Data(), err)) {
    m_strLastError = CFileException(CFileException::ErrnoToCause(err), err, path).GetErrorMessage();
    return FALSE;
  }
  SetModifiedFlag(FALSE);
  return TRUE;
}
