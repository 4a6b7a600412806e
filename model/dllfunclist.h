// The plug-in loader. Option libraries (the fit editor, the grader) are shared objects
// in the program's plug-in folder, loaded by name at start-up and bound by the plain
// functions they export under the names below; the loader takes their command managers
// into the container and fans the program's requests for menus, tool bars and
// document templates out to every loaded library, in load order.
#pragma once

#include <vector>

#include "platform/coblist.h"
#include "platform/cstring.h"
#include "platform/object.h"

class CCommandManagerContainer;
class CECommandManager;
class CFrameWnd;
class CMenu;
class CPCommandManager;
class CToolBarList;
class CWinApp;

// The protocol. A plug-in exports some of these with C linkage (and at least one of
// the two manager functions); it creates each manager once, hands the same one out on
// every call, and deletes it when it is unloaded. Menu functions may be called again
// with the same menu and must not add their items twice.
#define QM_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

QM_PLUGIN_EXPORT void DLLGetPatCommandManager(CPCommandManager** manager);
QM_PLUGIN_EXPORT void DLLGetEditCommandManager(CECommandManager** manager);
QM_PLUGIN_EXPORT void DLLAddDocTemplates(CWinApp* app, const CRuntimeClass* docClass);
QM_PLUGIN_EXPORT void DLLGetPatToolBars(CFrameWnd* mainFrame, CToolBarList* bars);
QM_PLUGIN_EXPORT void DLLCleanUpPatToolBars();
QM_PLUGIN_EXPORT void DLLGetDllPatMenu(CMenu* menu);
QM_PLUGIN_EXPORT void DLLGetDllPopupMenu(CMenu* menu);
QM_PLUGIN_EXPORT void DLLGetEditToolBars(CFrameWnd* editorFrame, CToolBarList* bars);
QM_PLUGIN_EXPORT void DLLCleanUpEditToolBars();
QM_PLUGIN_EXPORT void DLLGetDllEditMenu(CMenu* menu);

// One loaded library and its entry points (null when not exported). Deleting an entry
// does not unload its library; the list does that.
class DllFuncEntry : public CObject {
 public:
  DllFuncEntry() = default;

  void* m_hLibrary = nullptr;
  decltype(&DLLGetEditCommandManager) m_pGetEditManager = nullptr;
  decltype(&DLLGetEditToolBars) m_pGetEditToolBars = nullptr;
  decltype(&DLLCleanUpEditToolBars) m_pCleanUpEditToolBars = nullptr;
  decltype(&DLLGetDllEditMenu) m_pGetEditMenu = nullptr;
  decltype(&DLLGetPatCommandManager) m_pGetPatManager = nullptr;
  decltype(&DLLGetPatToolBars) m_pGetPatToolBars = nullptr;
  decltype(&DLLCleanUpPatToolBars) m_pCleanUpPatToolBars = nullptr;
  decltype(&DLLGetDllPatMenu) m_pGetPatMenu = nullptr;
  decltype(&DLLGetDllPopupMenu) m_pGetPopupMenu = nullptr;
  decltype(&DLLAddDocTemplates) m_pAddDocTemplates = nullptr;

  // What the library handed out and registered, taken back before it is unloaded.
  CString m_strPath;
  CCommandManagerContainer* m_pContainer = nullptr;
  CPCommandManager* m_pPatManager = nullptr;
  CECommandManager* m_pEditManager = nullptr;
  std::vector<const CRuntimeClass*> m_AttachedClasses;
};

class DllFuncList : public CObList {
 public:
  DllFuncList() : CObList(10) {}
  DllFuncList(const DllFuncList&) = delete;
  DllFuncList& operator=(const DllFuncList&) = delete;
  // Unloads every library in load order, taking its managers out of their container
  // first (so the container must outlive the list).
  ~DllFuncList() override;

  // Loads the library of a stored plug-in name ("TvcFitDll.dll": a bare file name, no
  // path) from the plug-in folder, takes its managers into the container and lists it.
  // False, with the reason in GetLastError, when the name is refused, the library
  // cannot be loaded, or it hands out no command manager (it is unloaded again).
  bool AddDll(const char* fileName, CCommandManagerContainer* container);

  void AddDocTemplates(CWinApp* app, const CRuntimeClass* docClass);
  // Only libraries that also export the matching clean-up function are asked.
  void GetPatToolBars(CFrameWnd* frame, CToolBarList* bars);
  // True when at least one library was asked.
  bool GetEditToolBars(CFrameWnd* frame, CToolBarList* bars);
  void CleanUpPatToolBars();
  void CleanUpEditToolBars();
  void GetPatMenus(CMenu* menu);
  void GetEditMenus(CMenu* menu);
  void GetPopupMenus(CMenu* menu);

  DllFuncEntry* GetEntry(POSITION& pos) const { return static_cast<DllFuncEntry*>(GetNext(pos)); }
  const CString& GetLastError() const { return m_strLastError; }

  // The names of profile "PlugIns"/"Files", split at blanks.
  static std::vector<CString> ProfileNames();
  // The file that a stored name loads, in folder; false with the reason when the name
  // is refused.
  static bool MapPlugInName(const char* storedName, const CString& folder, CString& path, CString& reason);
  // "plugins" beside the running program, unless a folder was set (tests do).
  static CString GetPlugInFolder();
  // Empty: back to the folder beside the program.
  static void SetPlugInFolder(const char* folder);

 private:
  void Unload(DllFuncEntry* entry);
  CString m_strLastError;
};
