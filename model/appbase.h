// The application base of the program and the option plug-ins' hosts: the class
// library's application with the command-manager chain and the plug-in loader.
#pragma once

#include "model/cmdmanager.h"
#include "model/dllfunclist.h"
#include "platform/winapp.h"

class CKestromAppBase : public CWinApp {
 public:
  CKestromAppBase();
  // Deletes the document templates (a plug-in's may be of its own classes), then
  // unloads the plug-ins, then lets the container forget its managers.
  ~CKestromAppBase() override;

  // The application of the process when it is one of these, else null.
  static CKestromAppBase* Get();

  // The application's own command maps first; what they leave goes to the command
  // managers (last in the command route).
  BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;

  CCommandManagerContainer m_CmdManagers;
  DllFuncList m_DllFuncs;
};
