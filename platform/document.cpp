/*
 * Ties documents to the views that show them and carries a document through opening, saving and
 * closing. The link is held twice, in the document's view list and in the view's back pointer, so
 * both sides must change together. Losing its last view closes an auto-deleting document, and
 * closing destroys the frames of its views, so the two paths can lead into each other. Loading and
 * saving both go through Serialize, and a failure there is kept as text in m_strLastError, which
 * DoSave shows.
 */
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
#include "platform/winapp.h"
#include "platform/file.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "platform/safefile.h"
#include "platform/winapp.h"
#include "platform/wnd.h"

IMPLEMENT_DYNAMIC(CView, CCmdTarget)
IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
  ON_COMMAND(ID_FILE_SAVE, OnFileSave)
  ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
  ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
END_MESSAGE_MAP()

CView::~CView() {
  if (m_pDocument) m_pDocument->RemoveView(this);
}

void CView::OnUpdate(CView* /*sender*/, std::intptr_t /*hint*/, CObject* /*hintObject*/) {}

BOOL CView::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) {
  // The view's own handlers come first; a command they leave, such as ID_FILE_SAVE, goes on to the
  // document's message map.
  if (CCmdTarget::OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
  return m_pDocument ? m_pDocument->OnCmdMsg(id, code, extra, handlerInfo) : FALSE;
}

CDocument::CDocument() = default;

// Clears the back pointers directly instead of calling RemoveView, which would reach
// OnChangedViewList and could start closing a document that is already being destroyed.
CDocument::~CDocument() {
  while (!m_viewList.IsEmpty()) static_cast<CView*>(m_viewList.RemoveHead())->m_pDocument = nullptr;
  if (m_pDocTemplate) m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetPathName(const char* path, BOOL addToRecent) {
  m_strPathName = path ? path : "";
  int slash = m_strPathName.ReverseFind('/');
  // "/a/plan.dat" gives the title "plan.dat"; a path without a slash is its own title.
  m_strTitle = slash >= 0 ? m_strPathName.Mid(slash + 1) : m_strPathName;
  if (addToRecent && !m_strPathName.IsEmpty())
    if (CWinApp* app = AfxGetApp()) app->AddToRecentFileList(m_strPathName);
}

void CDocument::AddView(CView* view) {
  if (!view || view->m_pDocument == this) return;
  // Taking the last view from an auto-deleting document closes and deletes that document, so no
  // pointer to it may be used after this call.
  if (view->m_pDocument) view->m_pDocument->RemoveView(view);
  m_viewList.AddTail(view);
  view->m_pDocument = this;
}

void CDocument::RemoveView(CView* view) {
  if (!view) return;
  if (POSITION pos = m_viewList.Find(view)) {
    m_viewList.RemoveAt(pos);
    view->m_pDocument = nullptr;
    // Comes last because it may delete this document; the view is already unlinked by then.
    OnChangedViewList();
  }
}

void CDocument::OnChangedViewList() {
  if (m_viewList.IsEmpty() && m_bAutoDelete) OnCloseDocument();
}

// Frame side

BOOL CDocument::SaveModified() {
  if (!IsModified()) return TRUE;
  CString name = m_strPathName.IsEmpty() ? m_strTitle : m_strPathName.Mid(m_strPathName.ReverseFind('/') + 1);
  if (name.IsEmpty()) name = "Untitled";
  CString prompt;
  prompt.Format("Save changes to %s?", name.c_str());
  // TRUE lets the close go on. Yes hands back the result of the save, so a cancelled file dialog
  // or a failed write stops the close too; No leaves the modified flag set.
  switch (AfxMessageBox(prompt, MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    case IDCANCEL:
      return FALSE;
    case IDYES:
      return DoFileSave();
    default:
      return TRUE;
  }
}

BOOL CDocument::CanCloseFrame(CWnd* frame) {
  // Another frame showing the document keeps it open.
  for (POSITION pos = m_viewList.GetHeadPosition(); pos;) {
    auto* view = static_cast<CView*>(m_viewList.GetNext(pos));
    CWnd* wnd = view->GetViewWnd();
    CWnd* other = wnd ? wnd->GetParentFrame() : nullptr;
    if (other && other != frame) return TRUE;
  }
  return SaveModified();
}

void CDocument::OnCloseDocument() {
  // Not deleted while its frames go, whatever they do to the view list.
  const BOOL autoDelete = m_bAutoDelete;
  // Removing the last view calls OnChangedViewList, which with the flag still set would enter this
  // function again and delete the document under the loop.
  m_bAutoDelete = FALSE;
  // The head is fetched anew on each pass because destroying one frame may take several views off
  // the list; view is used again only if it is still the head.
  while (!m_viewList.IsEmpty()) {
    auto* view = static_cast<CView*>(m_viewList.GetHead());
    CWnd* wnd = view->GetViewWnd();
    CWnd* frame = wnd ? wnd->GetParentFrame() : nullptr;
    if (frame) frame->DestroyWindow();
    // A view without a frame, or one its frame did not take along, is let go.
    if (!m_viewList.IsEmpty() && m_viewList.GetHead() == view) RemoveView(view);
  }
  DeleteContents();
  if (autoDelete) delete this;
}

BOOL CDocument::DoFileSave() { return DoSave(m_strPathName.IsEmpty() ? nullptr : m_strPathName.c_str()); }

BOOL CDocument::DoSave(const char* path, BOOL replace) {
  CString target = path ? path : "";
  if (target.IsEmpty()) {
    CString ext, filter;
    if (m_pDocTemplate) {
      m_pDocTemplate->GetDocString(ext, CDocTemplate::filterExt);
      CString name;
      // A filter name "Plans" with the extension ".pln" becomes "Plans|*.pln||".
      if (m_pDocTemplate->GetDocString(name, CDocTemplate::filterName) && !ext.IsEmpty())
        filter = name + "|*" + ext + "||";
    }
    CFileDialog dlg(FALSE, ext.IsEmpty() ? nullptr : ext.c_str(),
                    m_strPathName.IsEmpty() ? m_strTitle.c_str() : m_strPathName.c_str(),
                    OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter.IsEmpty() ? nullptr : filter.c_str());
    if (dlg.DoModal() != IDOK) return FALSE;
    target = dlg.GetPathName();
  }
  if (!OnSaveDocument(target)) {
    CString text = m_strLastError.IsEmpty() ? CString("Failed to save document.") : m_strLastError;
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  // With replace false the file is written but the document keeps its path and title.
  if (replace) SetPathName(target);
  return TRUE;
}

void CDocument::OnFileClose() {
  if (!SaveModified()) return;
  OnCloseDocument();
}

void CDocument::UpdateAllViews(CView* sender, std::intptr_t hint, CObject* hintObject) {
  for (POSITION pos = m_viewList.GetHeadPosition(); pos;) {
    CView* view = static_cast<CView*>(m_viewList.GetNext(pos));
    if (view != sender) view->OnUpdate(sender, hint, hintObject);
  }
}

BOOL CDocument::OnNewDocument() {
  DeleteContents();
  // Emptied directly rather than through SetPathName, so the title stays and DoSave can offer it
  // as the file name.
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
  // The old contents go only once the file is open, so a failed open leaves the document as it
  // was, while a failed read leaves it emptied.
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
  // Serializing into memory first means that a record that throws leaves the target file
  // untouched.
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
    // Reached only when the whole write succeeded, since an exception from Write skips it.
    out.Commit();
  } catch (const CException& e) {
    m_strLastError = e.GetErrorMessage();
    return FALSE;
  }
  SetModifiedFlag(FALSE);
  return TRUE;
}
