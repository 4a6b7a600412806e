// Test plug-in that exports the pattern-manager function but hands out no manager: it
// is refused and unloaded. It registers an attached-element kind while it loads.
#include "entities/dynentity.h"
#include "model/tests/plugins/probe.h"

namespace {

class CTestNoMgrAttached : public CDynamicEntity {
  DECLARE_SERIAL(CTestNoMgrAttached)
};
IMPLEMENT_SERIAL(CTestNoMgrAttached, CDynamicEntity, 1)

struct Registrar {
  Registrar() {
    CDynamicEntityList::RegClassList.AddTail(const_cast<CRuntimeClass*>(RUNTIME_CLASS(CTestNoMgrAttached)));
  }
} registrar;

}  // namespace

void DLLGetPatCommandManager(CPCommandManager** manager) { *manager = nullptr; }
void DLLGetDllPatMenu(CMenu* menu) { Note(menu, "nomgr:PatMenu"); }
