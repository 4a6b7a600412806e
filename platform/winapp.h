// The application object without windows: the one per process (AfxGetApp), its
// document templates as data, and the profile under the application's settings.
#pragma once

#include "platform/cmdtarget.h"
#include "platform/coblist.h"
#include "platform/cstring.h"
#include "platform/settings.h"

// What a document template names: its resource id (menus, strings, icons) and the
// runtime classes of its document, frame and view. The desktop side creates the
// windows from it.
class CDocTemplate : public CCmdTarget {
  DECLARE_DYNAMIC(CDocTemplate)
 public:
  CDocTemplate(UINT idResource, const CRuntimeClass* docClass, const CRuntimeClass* frameClass,
               const CRuntimeClass* viewClass);
  ~CDocTemplate() override;

  UINT GetResourceId() const { return m_nIDResource; }
  const CRuntimeClass* GetDocClass() const { return m_pDocClass; }
  const CRuntimeClass* GetFrameClass() const { return m_pFrameClass; }
  const CRuntimeClass* GetViewClass() const { return m_pViewClass; }

 protected:
  UINT m_nIDResource;
  const CRuntimeClass* m_pDocClass;
  const CRuntimeClass* m_pFrameClass;
  const CRuntimeClass* m_pViewClass;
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

 private:
  CObList m_templates{10};
  CString m_strRegistryKey;
};

// The application object of the process, or null.
CWinApp* AfxGetApp();
