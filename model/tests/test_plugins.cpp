// The plug-in loader with three test plug-ins (built beside the tests): one with a
// pattern manager only, one that hands out no manager, and one with tool-bar functions
// but no clean-up functions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <memory>
#include <string>
#include <unistd.h>

#include "entities/dynentity.h"
#include "model/appbase.h"
#include "model/cmdmanager.h"
#include "model/docbase.h"
#include "model/dllfunclist.h"
#include "model/framebase.h"
#include "model/tests/plugins/probe.h"
#include "platform/settings.h"

namespace test_plugins {
namespace {

// These are names in their stored form, ending in .dll. The loader maps them to .so files, which
// is why the checks for mapped libraries below use the .so names.
constexpr const char* kPat = "TvcTestPatDll.dll";
constexpr const char* kNoMgr = "TvcTestNoMgrDll.dll";
constexpr const char* kBars = "TvcTestBarsDll.dll";

// The plug-in folder is static state of DllFuncList, so each test sets it to the test plug-ins and
// the fixture puts the default back afterwards; otherwise the setting would carry over into other
// tests.
class PlugIns : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* dir = std::getenv("QM_TEST_PLUGIN_DIR");
    // A fatal failure in SetUp keeps the test body from running, so no test goes on with an unset
    // folder.
    ASSERT_NE(dir, nullptr) << "QM_TEST_PLUGIN_DIR is set by the build (ctest)";
    folder = dir;
    DllFuncList::SetPlugInFolder(dir);
  }
  void TearDown() override { DllFuncList::SetPlugInFolder(""); }

  std::string File(const char* so) const { return folder + "/" + so; }
  // Whether the library is mapped now (without loading it).
  static bool IsLoaded(const std::string& path) {
    // With RTLD_NOLOAD a handle comes back only if the library is already mapped, and it counts as
    // one more reference. It must be closed again, or this check would itself keep the plug-in
    // loaded and the later unload checks would fail.
    void* h = ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (h) ::dlclose(h);
    return h != nullptr;
  }
  static bool Registered(const char* cls) {
    return CDynamicEntityList::RegClassList.Find(cls) != nullptr;
  }

  std::string folder;
  CCommandManagerContainer c;  // outlives the lists below
};

}  // namespace

TEST(PlugInNames, StoredNamesMapIntoThePlugInFolder) {
  struct Case {
    const char* stored;
    // Only the last extension is exchanged, so Fit.Dll.dll becomes Fit.Dll.so, and a name without
    // one gets .so added. Slashes, backslashes and two dots in a row are refused wherever they
    // stand, so the result cannot leave the folder.
    const char* path;  // null: refused
  } cases[] = {
      {"TvcFitDll.dll", "/opt/q/plugins/TvcFitDll.so"},
      {"TvcGradeDll.DLL", "/opt/q/plugins/TvcGradeDll.so"},
      {"TvcFitDll.so", "/opt/q/plugins/TvcFitDll.so"},
      {"TvcFitDll", "/opt/q/plugins/TvcFitDll.so"},
      {"Fit.Dll.dll", "/opt/q/plugins/Fit.Dll.so"},
      {"", nullptr},
      {"../TvcFitDll.dll", nullptr},
      {"..", nullptr},
      {"sub/TvcFitDll.dll", nullptr},
      {"/usr/lib/TvcFitDll.dll", nullptr},
      {"C:\\Tvc\\TvcFitDll.dll", nullptr},
      {"sub\\TvcFitDll.dll", nullptr},
      {"Tvc..Fit.dll", nullptr},
  };
  for (const Case& k : cases) {
    CString path, reason;
    bool ok = DllFuncList::MapPlugInName(k.stored, "/opt/q/plugins", path, reason);
    // A refused name must also give a reason, while path is looked at only after success.
    EXPECT_EQ(ok, k.path != nullptr) << k.stored;
    if (k.path) EXPECT_EQ(path, k.path) << k.stored;
    else EXPECT_FALSE(reason.IsEmpty()) << k.stored;
  }
}

TEST(PlugInNames, ProfileListSplitsAtBlanks) {
  auto settings = std::make_shared<MemorySettings>();
  SetProfile(settings);
  EXPECT_TRUE(DllFuncList::ProfileNames().empty());
  // Blanks, a tab and a line break all separate names, and runs of them, also at both ends, make
  // no empty entries: three names come out.
  settings->WriteString("PlugIns", "Files", "  TvcFitDll.dll \tTvcGradeDll.dll\r\nX.dll ");
  std::vector<CString> names = DllFuncList::ProfileNames();
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[0], "TvcFitDll.dll");
  EXPECT_EQ(names[1], "TvcGradeDll.dll");
  EXPECT_EQ(names[2], "X.dll");
  // The profile is shared by the whole program, so an empty one replaces the list written above
  // before other tests run.
  SetProfile(std::make_shared<MemorySettings>());
}

TEST(PlugInNames, DefaultFolderIsBesideTheProgram) {
  DllFuncList::SetPlugInFolder("");
  char exe[4096];
  ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  ASSERT_GT(n, 0);
  // readlink adds no terminating zero, so the string is built from the returned length.
  std::string program(exe, static_cast<size_t>(n));
  // The program's own name is cut off at the last slash: /a/b/prog gives /a/b/plugins.
  std::string expected = program.substr(0, program.rfind('/')) + "/plugins";
  EXPECT_EQ(DllFuncList::GetPlugInFolder().str(), expected);
  DllFuncList::SetPlugInFolder("/elsewhere");
  EXPECT_EQ(DllFuncList::GetPlugInFolder(), "/elsewhere");
  DllFuncList::SetPlugInFolder("");
}

TEST_F(PlugIns, RefusedNamesAndMissingFilesChangeNothing) {
  DllFuncList list;
  // A path to a real plug-in is still refused, and nothing is loaded.
  std::string real = File("TvcTestPatDll.so");
  // The three forms are an absolute path, a relative one with slashes and one with a backslash.
  // The error text shows that the name itself was turned down, not that loading was tried and
  // failed.
  for (std::string name : {real, std::string("../tests/plugins/") + kPat, std::string("plugins\\") + kPat}) {
    EXPECT_FALSE(list.AddDll(name.c_str(), &c)) << name;
    EXPECT_NE(list.GetLastError().Find("without a path"), -1) << list.GetLastError().c_str();
  }
  EXPECT_FALSE(IsLoaded(real));

  // This name is well formed, so it passes the mapping and fails only at loading. The error
  // therefore names the mapped .so file.
  EXPECT_FALSE(list.AddDll("TvcNoSuchDll.dll", &c));
  EXPECT_NE(list.GetLastError().Find("cannot load"), -1);
  EXPECT_NE(list.GetLastError().Find("TvcNoSuchDll.so"), -1);
  EXPECT_FALSE(list.AddDll(nullptr, &c));
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(c.m_PatManagers.GetCount() + c.m_EditManagers.GetCount(), 0);
}

TEST_F(PlugIns, PatternManagerPlugInIsKeptUntilTheListGoes) {
  std::string so = File("TvcTestPatDll.so");
  {
    // The list lives in this inner block so that its destructor unloads the plug-in while the
    // manager chain c still exists; the checks after the block rely on that.
    DllFuncList list;
    ASSERT_TRUE(list.AddDll(kPat, &c)) << list.GetLastError().c_str();
    EXPECT_TRUE(list.GetLastError().IsEmpty());
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_TRUE(IsLoaded(so));
    ASSERT_EQ(c.m_PatManagers.GetCount(), 1);
    EXPECT_EQ(c.m_EditManagers.GetCount(), 0);
    CPCommandManager* manager = c.m_PatManagers.GetAt(0);
    // The manager points back at the list it was put into, here the pattern family's.
    EXPECT_EQ(manager->m_pContext, &c.m_PatManagers);

    // Its manager answers through the chain.
    c.m_nMode = 1;
    CRecordCmdUI ui(kSharedCommand);
    EXPECT_TRUE(c.OnCmdMsg(kSharedCommand, CN_UPDATE_COMMAND_UI, &ui, nullptr));
    EXPECT_EQ(ui.text, "pat plug-in");
    EXPECT_TRUE(c.OnCmdMsg(kPatOnlyCommand, CN_COMMAND, nullptr, nullptr));
    EXPECT_TRUE(c.OnKeyDown(kPatKey, 1, 0));
    // The managers are updated without any objects at hand. The cast gives the last argument a
    // definite type, which a bare nullptr lacks.
    c.UpdateAll(nullptr, nullptr, nullptr, nullptr, nullptr, static_cast<CProjectView*>(nullptr));
    ASSERT_NE(c.m_PatManagers.m_pDefaultToolClass, nullptr);
    EXPECT_STREQ(c.m_PatManagers.m_pDefaultToolClass->m_lpszClassName, "CTestPatAttached");

    // The kind it registered while loading is known to the loader.
    EXPECT_TRUE(Registered("CTestPatAttached"));
    POSITION pos = list.GetHeadPosition();
    DllFuncEntry* entry = list.GetEntry(pos);
    // The entry notes the classes that came in with this library, so they can be taken out of the
    // global registry when it is unloaded.
    ASSERT_EQ(entry->m_AttachedClasses.size(), 1u);
    EXPECT_STREQ(entry->m_AttachedClasses[0]->m_lpszClassName, "CTestPatAttached");
    EXPECT_NE(entry->m_pGetPatManager, nullptr);
    // The plug-in offers just one kind of manager; the pointer for the other kind stays null.
    EXPECT_EQ(entry->m_pGetEditManager, nullptr);

    // It has both functions of each tool-bar pair, so it is asked for both.
    PlugInProbe probe;
    CToolBarList bars;
    // The probe is passed in the place of a frame window, and the plug-in notes each call on it,
    // so order and number of calls can be compared afterwards.
    list.GetPatToolBars(ProbeAs<CFrameWnd>(probe), &bars);
    EXPECT_TRUE(list.GetEditToolBars(ProbeAs<CFrameWnd>(probe), &bars));
    EXPECT_EQ(probe.calls, (std::vector<std::string>{"pat:PatToolBars", "pat:EditToolBars"}));
  }
  // Unloaded: its kind and its manager are gone from the registry and the chain.
  EXPECT_FALSE(IsLoaded(so));
  EXPECT_FALSE(Registered("CTestPatAttached"));
  EXPECT_EQ(c.m_PatManagers.GetCount(), 0);
}

TEST_F(PlugIns, PlugInWithoutAManagerIsRefusedAndUnloaded) {
  DllFuncList list;
  // The missing manager shows only after the library is loaded and has registered its class, so
  // the refusal has to undo both steps.
  EXPECT_FALSE(list.AddDll(kNoMgr, &c));
  EXPECT_NE(list.GetLastError().Find("no command manager"), -1) << list.GetLastError().c_str();
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(c.m_PatManagers.GetCount(), 0);
  EXPECT_FALSE(IsLoaded(File("TvcTestNoMgrDll.so")));
  // What it registered while loading went with it (the name would now point into
  // unmapped memory).
  EXPECT_FALSE(Registered("CTestNoMgrAttached"));
  PlugInProbe probe;
  list.GetPatMenus(ProbeAs<CMenu>(probe));
  // A refused plug-in has no entry in the list, so the menu request reaches nobody.
  EXPECT_TRUE(probe.calls.empty());
}

TEST_F(PlugIns, ToolBarsWithoutCleanUpAreNeverAsked) {
  DllFuncList list;
  ASSERT_TRUE(list.AddDll(kBars, &c)) << list.GetLastError().c_str();
  EXPECT_EQ(c.m_PatManagers.GetCount(), 0);
  ASSERT_EQ(c.m_EditManagers.GetCount(), 1);
  EXPECT_EQ(c.m_EditManagers.GetAt(0)->m_pContext, &c.m_EditManagers);

  PlugInProbe probe;
  CToolBarList bars;
  list.GetPatToolBars(ProbeAs<CFrameWnd>(probe), &bars);
  // False tells that no plug-in was asked for editor tool bars.
  EXPECT_FALSE(list.GetEditToolBars(ProbeAs<CFrameWnd>(probe), &bars));
  // The clean-up calls must pass over an entry that has no clean-up functions.
  list.CleanUpPatToolBars();
  list.CleanUpEditToolBars();
  EXPECT_TRUE(probe.calls.empty());
  // Its menus are asked.
  list.GetEditMenus(ProbeAs<CMenu>(probe));
  EXPECT_EQ(probe.calls, std::vector<std::string>{"bars:EditMenu"});
}

TEST_F(PlugIns, FanOutFollowsLoadOrderAndRoutingFollowsTheMode) {
  // Both load orders are run to show which results depend on the order and which do not.
  for (bool patFirst : {true, false}) {
    // The list is made anew in each round, so both plug-ins are unloaded and c is empty again
    // before the next round starts.
    DllFuncList list;
    ASSERT_TRUE(list.AddDll(patFirst ? kPat : kBars, &c));
    ASSERT_TRUE(list.AddDll(patFirst ? kBars : kPat, &c));
    PlugInProbe probe;
    list.GetPatMenus(ProbeAs<CMenu>(probe));
    // Asking a second time gives a second full pass, so the expected list below holds the two
    // pattern menus twice.
    list.GetPatMenus(ProbeAs<CMenu>(probe));
    list.GetPopupMenus(ProbeAs<CMenu>(probe));
    list.GetEditMenus(ProbeAs<CMenu>(probe));
    std::vector<std::string> menus =
        patFirst ? std::vector<std::string>{"pat:PatMenu", "bars:PatMenu", "pat:PatMenu", "bars:PatMenu"}
                 : std::vector<std::string>{"bars:PatMenu", "pat:PatMenu", "bars:PatMenu", "pat:PatMenu"};
    // Only one plug-in adds a popup menu and only the other an editor menu, so these two entries
    // are the same for both load orders.
    menus.push_back("pat:PopupMenu");
    menus.push_back("bars:EditMenu");
    EXPECT_EQ(probe.calls, menus);

    // Both plug-ins answer the shared command; the mode picks the family.
    for (unsigned mode : {1u, 2u, 3u, 5u, 9u}) {
      c.m_nMode = mode;
      CRecordCmdUI ui(kSharedCommand);
      EXPECT_TRUE(c.OnCmdMsg(kSharedCommand, CN_UPDATE_COMMAND_UI, &ui, nullptr));
      EXPECT_EQ(ui.text, (mode & 2) ? "bars plug-in" : "pat plug-in") << mode;
    }

    // An element-selection sheet asks the pattern plug-in, then the editor one.
    PlugInProbe sheet;
    CString name("NotchProperties");
    // Here the order is fixed by family, pattern before editor, even when the editor plug-in was
    // loaded first.
    c.AddPropertyPage(ProbeAs<CDynamicPropertySheet>(sheet), static_cast<CEntityList*>(nullptr), nullptr,
                      name);
    EXPECT_EQ(sheet.calls, (std::vector<std::string>{"pat:NotchProperties", "bars:NotchProperties"}));
  }
  EXPECT_EQ(c.m_PatManagers.GetCount() + c.m_EditManagers.GetCount(), 0);
}

namespace {

// A program manager, appended before any plug-in, answering the plug-ins' command.
class ProgramManager : public CPCommandManager {
 public:
  int taken = 0;

 protected:
  void OnShared() { ++taken; }
  DECLARE_MESSAGE_MAP()
};

// It maps the same command as the plug-ins do, so only the place in the chain decides who gets it.
BEGIN_MESSAGE_MAP(ProgramManager, CPCommandManager)
  ON_COMMAND(kSharedCommand, OnShared)
END_MESSAGE_MAP()

}  // namespace

TEST_F(PlugIns, ApplicationOwnsTheChainAndThePlugIns) {
  // The application's chain holds a pointer to this manager, so it is declared outside the block
  // and outlives the application.
  ProgramManager program;
  {
    CKestromAppBase app;
    EXPECT_EQ(AfxGetApp(), &app);
    EXPECT_EQ(CKestromAppBase::Get(), &app);
    app.m_CmdManagers.AddTail(&program);
    ASSERT_TRUE(app.m_DllFuncs.AddDll(kPat, &app.m_CmdManagers));
    // A refused plug-in between two good ones must not disturb either of them.
    EXPECT_FALSE(app.m_DllFuncs.AddDll(kNoMgr, &app.m_CmdManagers));
    ASSERT_TRUE(app.m_DllFuncs.AddDll(kBars, &app.m_CmdManagers));

    app.m_CmdManagers.m_nMode = 1;
    EXPECT_TRUE(app.m_CmdManagers.OnCmdMsg(kSharedCommand, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(program.taken, 1);  // appended first, so it wins

    // The plug-in's template is of a class of its own: the application deletes it
    // before the plug-ins are unloaded (sanitizers catch the other order).
    app.m_DllFuncs.AddDocTemplates(&app, RUNTIME_CLASS(CKestromDocBase));
    // Two plug-ins are loaded but only one supplies a template. The document class handed in above
    // must come back from it unchanged.
    ASSERT_EQ(app.GetDocTemplateCount(), 1);
    POSITION pos = app.GetFirstDocTemplatePosition();
    CDocTemplate* tmpl = app.GetNextDocTemplate(pos);
    EXPECT_EQ(tmpl->GetResourceId(), kTemplateId);
    EXPECT_EQ(tmpl->GetDocClass(), RUNTIME_CLASS(CKestromDocBase));
  }
  // The end of the application clears the global pointer, unmaps both libraries and removes their
  // registered class.
  EXPECT_EQ(AfxGetApp(), nullptr);
  EXPECT_FALSE(IsLoaded(File("TvcTestPatDll.so")));
  EXPECT_FALSE(IsLoaded(File("TvcTestBarsDll.so")));
  EXPECT_FALSE(Registered("CTestPatAttached"));
}

}  // namespace test_plugins
