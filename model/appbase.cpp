#include "model/appbase.h"

CKestromAppBase::CKestromAppBase() : CWinApp(nullptr) {}

CKestromAppBase::~CKestromAppBase() {
  // Templates a plug-in created may have their code in it: delete them while it is loaded.
  DeleteDocTemplates();
  // Members go in reverse order: the plug-in list, then the container.
}

CKestromAppBase* CKestromAppBase::Get() { return dynamic_cast<CKestromAppBase*>(AfxGetApp()); }

BOOL CKestromAppBase::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) {
  if (CWinApp::OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
  return m_CmdManagers.OnCmdMsg(id, code, extra, handlerInfo);
}
