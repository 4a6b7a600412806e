// The entry points the program's plug-in loader finds by name, and the library's one
// command manager, deleted when the library is unloaded.
#include <memory>

#include "model/dllfunclist.h"
#include "platform/winapp.h"
#include "plugins/fit/fitcmdmanager.h"
#include "plugins/fit/fitframe.h"
#include "plugins/fit/fitids.h"
#include "plugins/fit/fitview.h"

namespace {

std::unique_ptr<FitCommandManager>& Manager() {
  static std::unique_ptr<FitCommandManager> manager;
  return manager;
}

}  // namespace

QM_PLUGIN_EXPORT void DLLGetPatCommandManager(CPCommandManager** manager) {
  if (!Manager()) Manager() = std::make_unique<FitCommandManager>();
  if (manager) *manager = Manager().get();
}

QM_PLUGIN_EXPORT void DLLAddDocTemplates(CWinApp* app, const CRuntimeClass* docClass) {
  if (!app || !docClass) return;
  // No document strings: File New never offers the fit window.
  auto* tmpl = new CMultiDocTemplate(fitid::IDR_FIT_FRAME, docClass, RUNTIME_CLASS(FitFrame), RUNTIME_CLASS(FitView));
  FitCommandManager::Template() = tmpl;
  app->AddDocTemplate(tmpl);
}

// The library adds no buttons and no menu items to the main window.
QM_PLUGIN_EXPORT void DLLGetPatToolBars(CFrameWnd* /*mainFrame*/, CToolBarList* /*bars*/) {}
QM_PLUGIN_EXPORT void DLLGetDllPatMenu(CMenu* /*menu*/) {}
QM_PLUGIN_EXPORT void DLLCleanUpPatToolBars() {}
