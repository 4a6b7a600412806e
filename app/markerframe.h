// The window of a marker document while no view of the table kind shows it: a child
// frame that knows its document by itself, shows its title, routes the document's
// commands, asks before it closes and takes the document along when it goes. The
// table frame (registered as "CTableChildFrame") takes its place when it is built in.
#pragma once

#include "platform/qt/frame.h"

class CKestromDoc;

class CMarkerFrame : public CMDIChildWnd {
  DECLARE_DYNCREATE(CMarkerFrame)
 public:
  CMarkerFrame();

  BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context) override;
  CDocument* GetActiveDocument() override;
  BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;
  BOOL DestroyWindow() override;

  CKestromDoc* GetDocument() const { return m_pDoc; }
  // The document is closing and takes its frames down itself.
  void ForgetDocument() { m_pDoc = nullptr; }

 private:
  CKestromDoc* m_pDoc = nullptr;
};
