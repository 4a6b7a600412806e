/*
 * Keeps a process-wide list of id-to-text tables behind one mutex. A module object adds its table
 * when constructed and takes it out by handle when destroyed. A lookup walks the list from the
 * front and the first table with the id wins, so the program's text hides a library's under the
 * same id.
 */
#include "platform/strings.h"

#include <list>
#include <mutex>
#include <string>
#include <unordered_map>

namespace {

struct Module {
  int handle;
  std::string name;
  std::unordered_map<UINT, std::string> table;
};

struct Chain {
  std::mutex mutex;
  std::list<Module> modules;  // program first, then libraries in load order
  int nextHandle = 1;
};

Chain& TheChain() {
  static Chain c;
  return c;
}

}  // namespace

CStringModule::CStringModule(const char* name, std::initializer_list<StringEntry> entries, bool isProgram) {
  Chain& c = TheChain();
  std::lock_guard lock(c.mutex);
  Module m{c.nextHandle++, name ? name : "", {}};
  // emplace keeps the first text when an id occurs twice in the entries.
  for (const StringEntry& e : entries) m.table.emplace(e.id, e.text);
  handle_ = m.handle;
  if (isProgram) c.modules.push_front(std::move(m));
  else c.modules.push_back(std::move(m));
}

CStringModule::~CStringModule() {
  Chain& c = TheChain();
  std::lock_guard lock(c.mutex);
  c.modules.remove_if([this](const Module& m) { return m.handle == handle_; });
}

bool LoadString(CString& s, UINT id) {
  Chain& c = TheChain();
  std::lock_guard lock(c.mutex);
  for (const Module& m : c.modules) {
    auto it = m.table.find(id);
    if (it != m.table.end()) {
      s = CString(it->second);
      return true;
    }
  }
  return false;
}

CString LoadStringRes(UINT id) {
  CString s;
  LoadString(s, id);
  return s;
}
