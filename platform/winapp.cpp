/*
 * Ties together the application object, its document templates and their open documents. To open a
 * file, CWinApp picks a template, which creates the document, asks the installed frame factory for
 * a window, lets the document load, and only then has the frame initialised. Each template lists
 * its documents and each of those points back to it; AddDocument and RemoveDocument change both
 * sides together. The application owns its templates and deletes them.
 */
#include "platform/winapp.h"

#include "platform/document.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "platform/strings.h"
#include "platform/wnd.h"

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)
IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

namespace {
CWinApp* theApp = nullptr;
CDocFrameFactory* frameFactory = nullptr;
}

// Returns the factory it replaces, so that a caller can put it back afterwards.
CDocFrameFactory* SetDocFrameFactory(CDocFrameFactory* factory) {
  CDocFrameFactory* old = frameFactory;
  frameFactory = factory;
  return old;
}

CDocFrameFactory* GetDocFrameFactory() { return frameFactory; }

CDocTemplate::CDocTemplate(UINT idResource, const CRuntimeClass* docClass,
                           const CRuntimeClass* frameClass, const CRuntimeClass* viewClass)
    : m_nIDResource(idResource), m_pDocClass(docClass), m_pFrameClass(frameClass), m_pViewClass(viewClass) {}

// Out of line, so the class's code stays in this library even for templates that a
// plug-in creates.
CDocTemplate::~CDocTemplate() {
  while (!m_docList.IsEmpty()) static_cast<CDocument*>(m_docList.RemoveHead())->m_pDocTemplate = nullptr;
}

BOOL CDocTemplate::GetDocString(CString& s, DocStringIndex index) const {
  s.Empty();
  const CString all = LoadStringRes(m_nIDResource);
  int field = 0, start = 0;
  // Runs one step past the last character, so that the final field, which no newline follows, is
  // closed too. In "A\nBC\nD" index 1 ends at i = 4 with start = 2 and gives "BC". An empty field
  // returns FALSE, just like a missing one.
  for (int i = 0; i <= all.GetLength(); ++i) {
    if (i == all.GetLength() || all[i] == '\n') {
      if (field == index) {
        s = all.Mid(start, i - start);
        return !s.IsEmpty();
      }
      ++field;
      start = i + 1;
    }
  }
  return FALSE;
}

void CDocTemplate::AddDocument(CDocument* doc) {
  if (!doc || m_docList.Find(doc)) return;
  // Leaves the former template first; otherwise the document would stand in two lists while
  // pointing to one template.
  if (doc->m_pDocTemplate && doc->m_pDocTemplate != this) doc->m_pDocTemplate->RemoveDocument(doc);
  m_docList.AddTail(doc);
  doc->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* doc) {
  if (POSITION pos = m_docList.Find(doc)) {
    m_docList.RemoveAt(pos);
    doc->m_pDocTemplate = nullptr;
  }
}

CDocument* CDocTemplate::CreateNewDocument() {
  if (!m_pDocClass) return nullptr;
  CObject* obj = m_pDocClass->CreateObject();
  auto* doc = dynamic_cast<CDocument*>(obj);
  // The registered class may turn out not to be a document; the object is then deleted here, as
  // nobody else holds it.
  if (!doc) {
    delete obj;
    return nullptr;
  }
  AddDocument(doc);
  return doc;
}

CWnd* CDocTemplate::CreateNewFrame(CDocument* doc, CWnd* otherFrame) {
  return frameFactory ? frameFactory->CreateFrame(this, doc, otherFrame) : nullptr;
}

void CDocTemplate::InitialUpdateFrame(CWnd* frame, CDocument* doc, BOOL makeVisible) {
  if (frameFactory && frame) frameFactory->InitialUpdateFrame(frame, doc, makeVisible);
}

void CDocTemplate::SetDefaultTitle(CDocument* doc) {
  CString name;
  if (!GetDocString(name, docName)) name = "Untitled";
  CString title;
  // The count goes up with each title and is not lowered when a document closes, so "Untitled1" is
  // followed by "Untitled2".
  title.Format("%s%d", name.c_str(), ++m_nUntitledCount);
  doc->SetTitle(title);
}

bool CDocTemplate::MatchesExtension(const char* path) const {
  CString ext;
  if (!path || !GetDocString(ext, filterExt)) return false;
  const CString p(path);
  // The extension is compared as the end of the path, ignoring case: ".txt" matches "NOTES.TXT". A
  // template without an extension matches nothing.
  return p.GetLength() >= ext.GetLength() && p.Right(ext.GetLength()).CompareNoCase(ext) == 0;
}

CDocument* CDocTemplate::OpenDocumentFile(const char* path, BOOL makeVisible) {
  CDocument* doc = CreateNewDocument();
  if (!doc) {
    AfxMessageBox("Failed to create empty document.", MB_OK | MB_ICONERROR);
    return nullptr;
  }
  // Until it has a frame the document is ours to delete.
  CWnd* frame = CreateNewFrame(doc, nullptr);
  // A missing frame is a failure only when a factory is installed. Without one the document opens
  // with no window.
  if (!frame && frameFactory) {
    delete doc;
    AfxMessageBox("Failed to create the document's window.", MB_OK | MB_ICONERROR);
    return nullptr;
  }
  // Set before loading, so that destroying the frame after a failed load disposes of the document
  // as well.
  doc->m_bAutoDelete = TRUE;
  bool ok;
  if (!path) {
    SetDefaultTitle(doc);
    ok = doc->OnNewDocument() != FALSE;
  } else {
    ok = doc->OnOpenDocument(path) != FALSE;
    if (ok) {
      doc->SetPathName(path);
    } else {
      // The document's own explanation comes first; the general text is used when it left none.
      CString text = doc->GetLastError();
      if (text.IsEmpty()) text.Format("Cannot open %s.", path);
      AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    }
  }
  if (!ok) {
    // Closing the frame takes the document along; without one it goes here.
    if (frame) frame->DestroyWindow();
    else delete doc;
    return nullptr;
  }
  InitialUpdateFrame(frame, doc, makeVisible);
  return doc;
}

CWinApp::CWinApp(const char* appName) : m_strAppName(appName ? appName : "") {
  theApp = this;
}

CWinApp::~CWinApp() {
  DeleteDocTemplates();
  // A later application object may have taken the place, and then its pointer must stay.
  if (theApp == this) theApp = nullptr;
}

void CWinApp::AddDocTemplate(CDocTemplate* tmpl) {
  // Adding a template twice would make DeleteDocTemplates delete it twice.
  if (tmpl && !m_templates.Find(tmpl)) m_templates.AddTail(tmpl);
}

void CWinApp::DeleteDocTemplates() {
  while (!m_templates.IsEmpty()) delete m_templates.RemoveHead();
}

void CWinApp::OnFileNew() {
  if (m_templates.IsEmpty()) return;
  static_cast<CDocTemplate*>(m_templates.GetHead())->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen() {
  CString filter;
  for (POSITION pos = m_templates.GetHeadPosition(); pos;) {
    auto* t = static_cast<CDocTemplate*>(m_templates.GetNext(pos));
    CString name, ext;
    // A template lacking either string is left out of the list. Name "Text" and extension ".txt"
    // add "Text|*.txt|".
    if (t->GetDocString(name, CDocTemplate::filterName) && t->GetDocString(ext, CDocTemplate::filterExt))
      filter += name + "|*" + ext + "|";
  }
  filter += "All Files (*.*)|*||";
  CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, filter, m_pMainWnd);
  if (dlg.DoModal() == IDOK) OpenDocumentFile(dlg.GetPathName());
}

CDocument* CWinApp::OpenDocumentFile(const char* path) {
  if (!path || !*path || m_templates.IsEmpty()) return nullptr;
  CDocTemplate* chosen = nullptr;
  for (POSITION pos = m_templates.GetHeadPosition(); pos;) {
    auto* t = static_cast<CDocTemplate*>(m_templates.GetNext(pos));
    for (POSITION d = t->GetFirstDocPosition(); d;) {
      CDocument* doc = t->GetNextDoc(d);
      // A file that is already open yields its existing document instead of a second copy.
      if (doc->GetPathName() == path) return doc;
    }
    // The first match is kept, but the loop goes on, because a later template may hold the file as
    // an open document.
    if (!chosen && t->MatchesExtension(path)) chosen = t;
  }
  // With no matching extension the first template added tries the file.
  if (!chosen) chosen = static_cast<CDocTemplate*>(m_templates.GetHead());
  return chosen->OpenDocumentFile(path);
}

BOOL CWinApp::SaveAllModified() {
  for (POSITION pos = m_templates.GetHeadPosition(); pos;) {
    auto* t = static_cast<CDocTemplate*>(m_templates.GetNext(pos));
    // Stops at the first document that refuses, without asking the rest.
    for (POSITION d = t->GetFirstDocPosition(); d;)
      if (!t->GetNextDoc(d)->SaveModified()) return FALSE;
  }
  return TRUE;
}

void CWinApp::CloseAllDocuments() {
  for (POSITION pos = m_templates.GetHeadPosition(); pos;) {
    auto* t = static_cast<CDocTemplate*>(m_templates.GetNext(pos));
    // Closing a document takes it out of the list.
    while (t->GetDocCount() > 0) {
      // Starts from the head each time, since a position does not outlast the removal of its
      // document. The loop ends only because OnCloseDocument shortens the list.
      POSITION d = t->GetFirstDocPosition();
      CDocument* doc = t->GetNextDoc(d);
      doc->m_bAutoDelete = TRUE;
      doc->OnCloseDocument();
    }
  }
}

void CWinApp::OnAppExit() {
  // Goes through the main window's own close handling instead of ending the program here; without
  // a main window nothing happens.
  if (m_pMainWnd) m_pMainWnd->SendMessage(WM_CLOSE);
}

CWinApp* AfxGetApp() { return theApp; }

CWnd* AfxGetMainWnd() { return theApp ? theApp->m_pMainWnd : nullptr; }
