// The built library as the program's loader finds it: by its file, through the plain
// functions it exports.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

#include "model/appbase.h"
#include "model/cmdmanager.h"
#include "model/dllfunclist.h"
#include "platform/cmdtarget.h"
#include "plugins/fit/fitids.h"
#include "plugins/fit/tests/fitsupport.h"

namespace test_plugin {

using namespace fittest;

using GetManagerFn = void (*)(CPCommandManager**);

// The handle is checked before any lookup, since each dlsym call searches that one library. The
// update query runs while the library is still open, because the code behind the manager lives in
// it.
TEST(FitPlugIn, TheLibraryHandsOutOneManagerThatAnswersTheOpenCommand) {
  void* lib = ::dlopen(QM_FIT_PLUGIN, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << ::dlerror();
  // dlsym yields an untyped pointer, so nothing checks this cast: GetManagerFn must match the
  // signature of the exported function.
  auto get = reinterpret_cast<GetManagerFn>(::dlsym(lib, "DLLGetPatCommandManager"));
  ASSERT_NE(get, nullptr);
  for (const char* name : {"DLLAddDocTemplates", "DLLGetPatToolBars", "DLLGetDllPatMenu", "DLLCleanUpPatToolBars"})
    EXPECT_NE(::dlsym(lib, name), nullptr) << name;
  // Both start as null so that a call which writes nothing fails the check below instead of
  // leaving a stray pointer.
  CPCommandManager* first = nullptr;
  CPCommandManager* second = nullptr;
  get(&first);
  get(&second);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  CRecordCmdUI ui(fitid::ID_EDIT_MULTIPLE_PATTERNS);
  EXPECT_TRUE(first->OnCmdMsg(fitid::ID_EDIT_MULTIPLE_PATTERNS, CN_UPDATE_COMMAND_UI, &ui, nullptr));
  EXPECT_EQ(ui.enabled, 1);
  ::dlclose(lib);
}

TEST(FitPlugIn, TheLoaderTakesItsManagerAndTemplateByItsStoredName) {
  const std::string path = QM_FIT_PLUGIN;
  // The folder is the path up to its last slash: "/a/b/x.so" gives "/a/b".
  DllFuncList::SetPlugInFolder(path.substr(0, path.rfind('/')).c_str());
  {
    // Declared before the list, so the list is destroyed first, while the managers it was given
    // still exist. The inner block ends both before the folder is reset.
    CKestromAppBase app;
    DllFuncList list;
    ASSERT_TRUE(list.AddDll("TvcFitDll.dll", &app.m_CmdManagers)) << list.GetLastError().c_str();
    ASSERT_EQ(app.m_CmdManagers.m_PatManagers.GetCount(), 1);
    EXPECT_STREQ(app.m_CmdManagers.m_PatManagers.GetAt(0)->GetRuntimeClass()->m_lpszClassName, "FitCommandManager");
    list.AddDocTemplates(&app, RUNTIME_CLASS(MarkerDoc));
    ASSERT_EQ(app.GetDocTemplateCount(), 1);
    POSITION pos = app.GetFirstDocTemplatePosition();
    CDocTemplate* tmpl = app.GetNextDocTemplate(pos);
    EXPECT_EQ(tmpl->GetResourceId(), fitid::IDR_FIT_FRAME);
    EXPECT_STREQ(tmpl->GetFrameClass()->m_lpszClassName, "FitFrame");
    EXPECT_STREQ(tmpl->GetViewClass()->m_lpszClassName, "FitView");
    CString name;
    // Holds when there is no such string and also when the string is empty.
    EXPECT_FALSE(tmpl->GetDocString(name, CDocTemplate::fileNewName) && !name.IsEmpty());
    // Nothing is added to the main window's menus or bars.
    list.GetPatMenus(nullptr);
    list.GetPatToolBars(nullptr, nullptr);
  }
  DllFuncList::SetPlugInFolder(nullptr);
}

}  // namespace test_plugin
