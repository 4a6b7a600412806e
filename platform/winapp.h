// The application object: the one per process (AfxGetApp), its document templates,
// the documents they made, its main window, and the profile under the application's
// settings. The desktop makes the windows of new documents through a frame factory.
#pragma once

#include "platform/cmdtarget.h"
#include "platform/coblist.h"
#include "platform/cstring.h"
#include "platform/settings.h"

class CDocument;
class CDocTemplate;
class CWnd;

// The desktop's side of the templates: a frame of the template's frame class with a
// view of its view class on the document, and its first showing. Without a factory
// documents get no windows.
class CDocFrameFactory {
 public:
  virtual ~CDocFrameFactory() = default;
  // Null on failure. otherFrame: a frame of the same document to take after, or null.
  virtual CWnd* CreateFrame(CDocTemplate* tmpl, CDocument* doc, CWnd* otherFrame) = 0;
  virtual void InitialUpdateFrame(CWnd* frame, CDocument* doc, BOOL makeVisible) = 0;
};
// Installs a factory (not owned); returns the one before.
CDocFrameFactory* SetDocFrameFactory(CDocFrameFactory* factory);
CDocFrameFactory* GetDocFrameFactory();

// What a document template names: its resource id (menus, strings, icons), the runtime
// classes of its document, frame and view, and the documents it made.
class CDocTemplate : public CCmdTarget {
  DECLARE_DYNAMIC(CDocTemplate)
 public:
  // The fields of the template's string resource, separated by new lines:
  // "\nPattern\nPattern\nPattern Files (*.pat)\n.pat\n...".
  enum DocStringIndex { windowTitle, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName };

  CDocTemplate(UINT idResource, const CRuntimeClass* docClass, const CRuntimeClass* frameClass,
               const CRuntimeClass* viewClass);
  // The documents still open forget the template; they are not deleted.
  ~CDocTemplate() override;

  UINT GetResourceId() const { return m_nIDResource; }
  const CRuntimeClass* GetDocClass() const { return m_pDocClass; }
  const CRuntimeClass* GetFrameClass() const { return m_pFrameClass; }
  const CRuntimeClass* GetViewClass() const { return m_pViewClass; }
  BOOL GetDocString(CString& s, DocStringIndex index) const;

  // The documents it made, in the order made.
  POSITION GetFirstDocPosition() const { return m_docList.GetHeadPosition(); }
  CDocument* GetNextDoc(POSITION& pos) const { return static_cast<CDocument*>(m_docList.GetNext(pos)); }
  int GetDocCount() const { return m_docList.GetCount(); }
  void AddDocument(CDocument* doc);
  void RemoveDocument(CDocument* doc);

  // A new document of the template (path null), or one read from the file, with its
  // frame and view; null when it cannot be made or read (the reason is shown).
  virtual CDocument* OpenDocumentFile(const char* path, BOOL makeVisible = TRUE);
  virtual CDocument* CreateNewDocument();
  CWnd* CreateNewFrame(CDocument* doc, CWnd* otherFrame);
  void InitialUpdateFrame(CWnd* frame, CDocument* doc, BOOL makeVisible = TRUE);
  // "Pattern1", "Pattern2" ... from the document name.
  virtual void SetDefaultTitle(CDocument* doc);
  // Whether a path has the template's file extension (compared without case).
  bool MatchesExtension(const char* path) const;

 protected:
  UINT m_nIDResource;
  const CRuntimeClass* m_pDocClass;
  const CRuntimeClass* m_pFrameClass;
  const CRuntimeClass* m_pViewClass;
  CPtrList m_docList{10};
  int m_nUntitledCount = 0;
};

class CMultiDocTemplate : public CDocTemplate {
  DECLARE_DYNAMIC(CMultiDocTemplate)
 public:
  using CDocTemplate::CDocTemplate;
};

class CWinApp : public CCmdTarget {
  DECLARE_DYNAMIC(CWinApp)
 public:
  // Becomes the application of the process (AfxGetApp) until destroyed; there is one
  // at a time.
  explicit CWinApp(const char* appName = nullptr);
  // Deletes the document templates.
  ~CWinApp() override;

  virtual BOOL InitInstance() { return TRUE; }
  virtual int ExitInstance() { return 0; }

  // File New with one template makes a document of it; with several, of the first.
  virtual void OnFileNew();
  // Asks for a file and opens it.
  virtual void OnFileOpen();
  // The template whose extension the path has (else the first) opens it; a document
  // already open on the path is the answer instead.
  virtual CDocument* OpenDocumentFile(const char* path);
  // A document's new path for the recent-file list; the base keeps none.
  virtual void AddToRecentFileList(const char* /*path*/) {}
  // Asks each modified document; false when the user cancels.
  virtual BOOL SaveAllModified();
  virtual void CloseAllDocuments();
  // Closes the main window, which asks the documents first.
  void OnAppExit();

  // The application owns the templates it is given, in the order added.
  void AddDocTemplate(CDocTemplate* tmpl);
  POSITION GetFirstDocTemplatePosition() const { return m_templates.GetHeadPosition(); }
  CDocTemplate* GetNextDocTemplate(POSITION& pos) const {
    return static_cast<CDocTemplate*>(m_templates.GetNext(pos));
  }
  int GetDocTemplateCount() const { return m_templates.GetCount(); }
  void DeleteDocTemplates();

  // The maker's key the settings live under.
  void SetRegistryKey(const char* key) { m_strRegistryKey = key ? key : ""; }
  const CString& GetRegistryKey() const { return m_strRegistryKey; }

  CString GetProfileString(const char* section, const char* key, const char* def = nullptr) {
    return ::GetProfileString(section, key, def ? def : "");
  }
  UINT GetProfileInt(const char* section, const char* key, int def) {
    return static_cast<UINT>(::GetProfileInt(section, key, def));
  }
  BOOL WriteProfileString(const char* section, const char* key, const char* value) {
    return ::WriteProfileString(section, key, value) ? TRUE : FALSE;
  }
  BOOL WriteProfileInt(const char* section, const char* key, int value) {
    return ::WriteProfileInt(section, key, value) ? TRUE : FALSE;
  }

  CString m_strAppName;
  // The main window, set by the program once made.
  CWnd* m_pMainWnd = nullptr;

 private:
  CObList m_templates{10};
  CString m_strRegistryKey;
};

// The application object of the process, or null.
CWinApp* AfxGetApp();
// Its main window, or null.
CWnd* AfxGetMainWnd();
