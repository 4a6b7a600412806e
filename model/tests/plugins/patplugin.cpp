// Test plug-in with a pattern command manager only (the usual case): it stays loaded.
// It registers an attached-element kind while it loads and never takes it out itself.
// It exports both tool-bar pairs, so it is asked for the main frame's and the editor's.
#include "entities/dynentity.h"
#include "model/cmdmanager.h"
#include "model/tests/plugins/probe.h"
#include "platform/winapp.h"

namespace {

class CTestPatAttached : public CDynamicEntity {
  DECLARE_SERIAL(CTestPatAttached)
};
IMPLEMENT_SERIAL(CTestPatAttached, CDynamicEntity, 1)

struct Registrar {
  Registrar() {
    CDynamicEntityList::RegClassList.AddTail(const_cast<CRuntimeClass*>(RUNTIME_CLASS(CTestPatAttached)));
  }
} registrar;

class CTestPatManager : public CPCommandManager {
 public:
  const CRuntimeClass* GetDefaultToolClass() override { return RUNTIME_CLASS(CTestPatAttached); }
  bool OnKeyDown(UINT key, UINT, UINT) override { return key == kPatKey; }
  void AddPropertyPage(CDynamicPropertySheet* sheet, CEntityList*, void*, CString& name) override {
    Note(sheet, "pat:" + name.str());
  }

  int commands = 0;

 protected:
  void OnShared() { ++commands; }
  void OnPatOnly() { ++commands; }
  void OnUpdateShared(CCmdUI* ui) { ui->SetText("pat plug-in"); }

  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestPatManager, CPCommandManager)
  ON_COMMAND(kSharedCommand, OnShared)
  ON_COMMAND(kPatOnlyCommand, OnPatOnly)
  ON_UPDATE_COMMAND_UI(kSharedCommand, OnUpdateShared)
END_MESSAGE_MAP()

// A template class of the plug-in's own: its code goes away with the library, so the
// application must delete it while the library is loaded.
class CTestTemplate : public CMultiDocTemplate {
 public:
  using CMultiDocTemplate::CMultiDocTemplate;
};

// Created once, handed out on every call, deleted when the library goes.
struct Owner {
  CTestPatManager* manager = nullptr;
  ~Owner() { delete manager; }
} owner;

}  // namespace

void DLLGetPatCommandManager(CPCommandManager** manager) {
  if (!owner.manager) owner.manager = new CTestPatManager;
  *manager = owner.manager;
}

void DLLGetDllPatMenu(CMenu* menu) { Note(menu, "pat:PatMenu"); }
void DLLGetDllPopupMenu(CMenu* menu) { Note(menu, "pat:PopupMenu"); }
void DLLGetPatToolBars(CFrameWnd* frame, CToolBarList*) { Note(frame, "pat:PatToolBars"); }
void DLLCleanUpPatToolBars() {}
void DLLGetEditToolBars(CFrameWnd* frame, CToolBarList*) { Note(frame, "pat:EditToolBars"); }
void DLLCleanUpEditToolBars() {}

void DLLAddDocTemplates(CWinApp* app, const CRuntimeClass* docClass) {
  app->AddDocTemplate(new CTestTemplate(kTemplateId, docClass, nullptr, nullptr));
}
