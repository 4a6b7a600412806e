#include "platform/winapp.h"

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)
IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

namespace {
CWinApp* theApp = nullptr;
}

CDocTemplate::CDocTemplate(UINT idResource, const CRuntimeClass* docClass,
                           const CRuntimeClass* frameClass, const CRuntimeClass* viewClass)
    : m_nIDResource(idResource), m_pDocClass(docClass), m_pFrameClass(frameClass), m_pViewClass(viewClass) {}

// Out of line, so the class's code stays in this library even for templates that a
// plug-in creates.
CDocTemplate::~CDocTemplate() = default;

CWinApp::CWinApp(const char* appName) : m_strAppName(appName ? appName : "") {
  theApp = this;
}

CWinApp::~CWinApp() {
  DeleteDocTemplates();
  if (theApp == this) theApp = nullptr;
}

void CWinApp::AddDocTemplate(CDocTemplate* tmpl) {
  if (tmpl && !m_templates.Find(tmpl)) m_templates.AddTail(tmpl);
}

void CWinApp::DeleteDocTemplates() {
  while (!m_templates.IsEmpty()) delete m_templates.RemoveHead();
}

CWinApp* AfxGetApp() { return theApp; }
