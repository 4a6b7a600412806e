// Test plug-in with an editor command manager and tool-bar functions but no clean-up
// functions: it must never be asked for tool bars.
#include "model/cmdmanager.h"
#include "model/tests/plugins/probe.h"

namespace {

class CTestEditManager : public CECommandManager {
 public:
  bool OnKeyDown(UINT key, UINT, UINT) override { return key == kEditKey; }
  void AddPropertyPage(CDynamicPropertySheet* sheet, CEntityList*, void*, CString& name) override {
    Note(sheet, "bars:" + name.str());
  }

 protected:
  void OnShared() {}
  void OnUpdateShared(CCmdUI* ui) { ui->SetText("bars plug-in"); }

  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestEditManager, CECommandManager)
  ON_COMMAND(kSharedCommand, OnShared)
  ON_UPDATE_COMMAND_UI(kSharedCommand, OnUpdateShared)
END_MESSAGE_MAP()

struct Owner {
  CTestEditManager* manager = nullptr;
  // Runs when the library's static objects are destroyed, so the manager goes before its code
  // does. If no one ever asked for a manager, the pointer is still null and the delete does
  // nothing.
  ~Owner() { delete manager; }
} owner;

}  // namespace

void DLLGetEditCommandManager(CECommandManager** manager) {
  // Created on the first request; later calls hand out the same object. The caller only borrows
  // it, because owner deletes it.
  if (!owner.manager) owner.manager = new CTestEditManager;
  *manager = owner.manager;
}

// The tool-bar list stays untouched: a call just leaves its name in the probe, where a test can
// find it.
void DLLGetPatToolBars(CFrameWnd* frame, CToolBarList*) { Note(frame, "bars:PatToolBars"); }
void DLLGetEditToolBars(CFrameWnd* frame, CToolBarList*) { Note(frame, "bars:EditToolBars"); }
void DLLGetDllPatMenu(CMenu* menu) { Note(menu, "bars:PatMenu"); }
void DLLGetDllEditMenu(CMenu* menu) { Note(menu, "bars:EditMenu"); }
