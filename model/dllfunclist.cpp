/*
 * Maps a stored plug-in name to a shared object in one folder, opens it, hands its command
 * managers to the caller's container and lists an entry with the functions it exports. AddDll
 * looks every entry point up once; later requests walk the list through FanOut and call the
 * pointers that are set. A ClassWatch around each load and call compares the class registry before
 * and after, so an entry knows what its library registered. Unload relies on that record: it takes
 * managers and classes out first and closes the library last.
 */
#include "model/dllfunclist.h"

#include <algorithm>
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include "entities/dynentity.h"
#include "model/cmdmanager.h"
#include "platform/settings.h"

namespace {

CString plugInFolder;  // empty: beside the program

// readlink writes no terminating null, so one byte of the buffer is kept back for it. A program at
// /opt/qm/app gives /opt/qm, one at /app gives /, and an unreadable link gives the current folder.
CString ProgramFolder() {
  char buf[4096];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return CString(".");
  buf[n] = 0;
  CString exe(buf);
  int slash = exe.ReverseFind('/');
  return slash > 0 ? exe.Left(slash) : CString(slash == 0 ? "/" : ".");
}

bool EndsWithNoCase(const CString& s, const char* suffix) {
  int n = static_cast<int>(std::strlen(suffix));
  return s.GetLength() >= n && s.Right(n).CompareNoCase(suffix) == 0;
}

// The symbol, only when the library itself defines it (dlsym would also search the
// libraries it depends on).
void* OwnSymbol(void* lib, const char* name) {
  void* sym = ::dlsym(lib, name);
  if (!sym) return nullptr;
  link_map* map = nullptr;
  Dl_info info{};
  // Both paths come from the dynamic loader: the link map's is the file behind this handle,
  // dladdr's the file that holds the address. If either lookup fails, the symbol counts as not
  // exported.
  if (::dlinfo(lib, RTLD_DI_LINKMAP, &map) != 0 || !map || !::dladdr(sym, &info) || !info.dli_fname)
    return nullptr;
  return std::strcmp(info.dli_fname, map->l_name) == 0 ? sym : nullptr;
}

template <class Fn>
void Bind(void* lib, const char* name, Fn& fn) {
  fn = reinterpret_cast<Fn>(OwnSymbol(lib, name));
}

std::vector<const CRuntimeClass*> AttachedClasses() {
  std::vector<const CRuntimeClass*> out;
  const CClassList& list = CDynamicEntityList::RegClassList;
  for (POSITION pos = list.GetHeadPosition(); pos;) out.push_back(static_cast<const CRuntimeClass*>(list.GetNext(pos)));
  return out;
}

// Notes which attached-element classes a call into a library registered, so they can
// be taken out of the registry before the library (which holds them) is unloaded.
class ClassWatch {
 public:
  explicit ClassWatch(std::vector<const CRuntimeClass*>& added) : added_(added), before_(AttachedClasses()) {}
  ClassWatch(const ClassWatch&) = delete;
  ClassWatch& operator=(const ClassWatch&) = delete;
  // Adds only classes that are neither in the earlier snapshot nor noted by a watch before, so an
  // entry that goes through many calls lists each class once.
  ~ClassWatch() {
    for (const CRuntimeClass* cls : AttachedClasses())
      if (std::find(before_.begin(), before_.end(), cls) == before_.end() &&
          std::find(added_.begin(), added_.end(), cls) == added_.end())
        added_.push_back(cls);
  }

 private:
  std::vector<const CRuntimeClass*>& added_;
  std::vector<const CRuntimeClass*> before_;
};

}  // namespace

std::vector<CString> DllFuncList::ProfileNames() {
  CString value = GetProfileString("PlugIns", "Files", "");
  std::vector<CString> names;
  int i = 0, n = value.GetLength();
  while (i < n) {
    while (i < n && std::strchr(" \t\r\n", value[i])) ++i;
    int start = i;
    while (i < n && !std::strchr(" \t\r\n", value[i])) ++i;
    if (i > start) names.push_back(value.Mid(start, i - start));
  }
  return names;
}

bool DllFuncList::MapPlugInName(const char* storedName, const CString& folder, CString& path,
                                CString& reason) {
  CString name(storedName ? storedName : "");
  if (name.IsEmpty()) {
    reason = "plug-in name is empty";
    return false;
  }
  // With separators and double dots refused, the path joined below stays directly in folder.
  if (name.Find('/') >= 0 || name.Find('\\') >= 0 || name.Find("..") >= 0) {
    reason.Format("plug-in \"%s\" refused: a plug-in is named by its file name alone, without a path",
                  name.c_str());
    return false;
  }
  // TvcFitDll.DLL and TvcFitDll both become TvcFitDll.so. A name with another extension, such as
  // fit.so, is kept.
  if (EndsWithNoCase(name, ".dll"))
    name = name.Left(name.GetLength() - 4) + ".so";
  else if (name.Find('.') < 0)
    name += ".so";
  path = folder + "/" + name;
  return true;
}

CString DllFuncList::GetPlugInFolder() {
  return plugInFolder.IsEmpty() ? ProgramFolder() + "/plugins" : plugInFolder;
}

void DllFuncList::SetPlugInFolder(const char* folder) { plugInFolder = folder ? folder : ""; }

bool DllFuncList::AddDll(const char* fileName, CCommandManagerContainer* container) {
  m_strLastError.Empty();
  CString path;
  if (!MapPlugInName(fileName, GetPlugInFolder(), path, m_strLastError)) return false;

  auto* entry = new DllFuncEntry;
  entry->m_strPath = path;
  entry->m_pContainer = container;
  {
    // dlopen runs the library's static initialisers, which may register classes. The block closes
    // the watch before the result is tested, since Unload reads the finished record.
    ClassWatch watch(entry->m_AttachedClasses);
    // RTLD_NOW makes an unresolved function fail the load here and not in a later call; RTLD_LOCAL
    // keeps a library's names out of the lookups of others loaded later.
    entry->m_hLibrary = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  }
  if (!entry->m_hLibrary) {
    const char* why = ::dlerror();
    m_strLastError.Format("cannot load plug-in \"%s\": %s", path.c_str(), why ? why : "unknown error");
    Unload(entry);
    delete entry;
    return false;
  }

  Bind(entry->m_hLibrary, "DLLGetPatCommandManager", entry->m_pGetPatManager);
  if (entry->m_pGetPatManager) {
    // Starts null, so a library that leaves its argument alone counts as handing out no manager.
    CPCommandManager* manager = nullptr;
    {
      ClassWatch watch(entry->m_AttachedClasses);
      entry->m_pGetPatManager(&manager);
    }
    entry->m_pPatManager = manager;
  }
  Bind(entry->m_hLibrary, "DLLGetEditCommandManager", entry->m_pGetEditManager);
  if (entry->m_pGetEditManager) {
    CECommandManager* manager = nullptr;
    {
      ClassWatch watch(entry->m_AttachedClasses);
      entry->m_pGetEditManager(&manager);
    }
    entry->m_pEditManager = manager;
  }
  // A null manager is as good as none: it is not listed.
  if (!entry->m_pPatManager && !entry->m_pEditManager) {
    m_strLastError.Format("plug-in \"%s\" refused: it hands out no command manager", path.c_str());
    Unload(entry);
    delete entry;
    return false;
  }
  // Reached only after both functions have had their turn, so a refused library leaves the
  // container untouched. A null container is allowed: the managers are then kept in the entry
  // alone.
  if (container) {
    if (entry->m_pPatManager) container->AddTail(entry->m_pPatManager);
    if (entry->m_pEditManager) container->AddTail(entry->m_pEditManager);
  }

  // The rest is optional: a pointer stays null when the library does not define the function, and
  // the fan-outs test for that.
  Bind(entry->m_hLibrary, "DLLGetEditToolBars", entry->m_pGetEditToolBars);
  Bind(entry->m_hLibrary, "DLLCleanUpEditToolBars", entry->m_pCleanUpEditToolBars);
  Bind(entry->m_hLibrary, "DLLGetDllEditMenu", entry->m_pGetEditMenu);
  Bind(entry->m_hLibrary, "DLLAddDocTemplates", entry->m_pAddDocTemplates);
  Bind(entry->m_hLibrary, "DLLGetPatToolBars", entry->m_pGetPatToolBars);
  Bind(entry->m_hLibrary, "DLLCleanUpPatToolBars", entry->m_pCleanUpPatToolBars);
  Bind(entry->m_hLibrary, "DLLGetDllPatMenu", entry->m_pGetPatMenu);
  Bind(entry->m_hLibrary, "DLLGetDllPopupMenu", entry->m_pGetPopupMenu);

  AddTail(entry);
  return true;
}

// Works on a half-filled entry too, as AddDll's failure paths need: null container, managers and
// handle are skipped. Deleting the entry is left to the caller.
void DllFuncList::Unload(DllFuncEntry* entry) {
  // The container must not keep managers that die with the library.
  if (entry->m_pContainer) {
    if (entry->m_pPatManager) entry->m_pContainer->Remove(entry->m_pPatManager);
    if (entry->m_pEditManager) entry->m_pContainer->Remove(entry->m_pEditManager);
  }
  for (const CRuntimeClass* cls : entry->m_AttachedClasses) CDynamicEntityList::RegClassList.Remove(cls);
  entry->m_AttachedClasses.clear();
  // From here on no pointer taken from the library may be used, including the entry's function
  // pointers, which are not cleared.
  if (entry->m_hLibrary) ::dlclose(entry->m_hLibrary);
  entry->m_hLibrary = nullptr;
}

DllFuncList::~DllFuncList() {
  while (!IsEmpty()) {
    auto* entry = static_cast<DllFuncEntry*>(RemoveHead());
    Unload(entry);
    delete entry;
  }
}

namespace {

// Calls fn(entry) for every entry in load order, noting the classes each call registers.
template <class Fn>
void FanOut(const DllFuncList& list, Fn fn) {
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    DllFuncEntry* entry = list.GetEntry(pos);
    // One watch for each entry, so a class is charged to the library whose call registered it.
    ClassWatch watch(entry->m_AttachedClasses);
    fn(entry);
  }
}

}  // namespace

void DllFuncList::AddDocTemplates(CWinApp* app, const CRuntimeClass* docClass) {
  FanOut(*this, [&](DllFuncEntry* e) {
    if (e->m_pAddDocTemplates) e->m_pAddDocTemplates(app, docClass);
  });
}

void DllFuncList::GetPatToolBars(CFrameWnd* frame, CToolBarList* bars) {
  FanOut(*this, [&](DllFuncEntry* e) {
    if (e->m_pGetPatToolBars && e->m_pCleanUpPatToolBars) e->m_pGetPatToolBars(frame, bars);
  });
}

bool DllFuncList::GetEditToolBars(CFrameWnd* frame, CToolBarList* bars) {
  bool asked = false;
  FanOut(*this, [&](DllFuncEntry* e) {
    if (e->m_pGetEditToolBars && e->m_pCleanUpEditToolBars) {
      e->m_pGetEditToolBars(frame, bars);
      asked = true;
    }
  });
  return asked;
}

// Every library with the function is called, whether or not it was asked for bars before.
void DllFuncList::CleanUpPatToolBars() {
  FanOut(*this, [](DllFuncEntry* e) {
    if (e->m_pCleanUpPatToolBars) e->m_pCleanUpPatToolBars();
  });
}

void DllFuncList::CleanUpEditToolBars() {
  FanOut(*this, [](DllFuncEntry* e) {
    if (e->m_pCleanUpEditToolBars) e->m_pCleanUpEditToolBars();
  });
}

void DllFuncList::GetPatMenus(CMenu* menu) {
  FanOut(*this, [&](DllFuncEntry* e) {
    if (e->m_pGetPatMenu) e->m_pGetPatMenu(menu);
  });
}

void DllFuncList::GetEditMenus(CMenu* menu) {
  FanOut(*this, [&](DllFuncEntry* e) {
    if (e->m_pGetEditMenu) e->m_pGetEditMenu(menu);
  });
}

void DllFuncList::GetPopupMenus(CMenu* menu) {
  FanOut(*this, [&](DllFuncEntry* e) {
    if (e->m_pGetPopupMenu) e->m_pGetPopupMenu(menu);
  });
}
