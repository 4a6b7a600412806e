/*
 * Keeps one process-wide chain of modules holding copied resource bytes. A CResourceModule adds
 * its module on construction and removes it on destruction. Lookups walk the chain under the same
 * mutex and return pointers into the stored bytes, without copying.
 */
#include "platform/resources.h"

#include <list>
#include <mutex>
#include <string>
#include <vector>

#include "platform/cstring.h"

namespace {

struct Resource {
  std::string name;
  std::vector<BYTE> bytes;
};

struct Module {
  int handle;
  std::string name;
  bool isProgram;
  std::list<Resource> resources;
};

struct Chain {
  std::mutex mutex;
  std::list<Module> modules;  // program first, then libraries in load order
  int nextHandle = 1;
};

Chain& TheChain() {
  // Built on first use, before the first module's constructor ends, so it is ready for static
  // modules and outlives them.
  static Chain c;
  return c;
}

ResourceData Lookup(const char* name, bool programOnly) {
  if (!name) return {};
  Chain& c = TheChain();
  std::lock_guard lock(c.mutex);
  for (const Module& m : c.modules) {
    if (programOnly && !m.isProgram) continue;
    for (const Resource& r : m.resources)
      if (CString(r.name).CompareNoCase(name) == 0) return {r.bytes.data(), r.bytes.size()};
    // Only the program's own module counts, never a library's of the same name.
    if (programOnly) break;
  }
  return {};
}

}  // namespace

CResourceModule::CResourceModule(const char* name, std::initializer_list<ResourceEntry> entries,
                                 bool isProgram) {
  Module m{0, name ? name : "", isProgram, {}};
  for (const ResourceEntry& e : entries) {
    const BYTE* p = static_cast<const BYTE*>(e.data);
    // A resource always has storage, so an empty one is still found.
    Resource r{e.name ? e.name : "", std::vector<BYTE>(p, p ? p + e.size : p)};
    // data() of a vector without storage may be null, which ResourceData takes as not found; the
    // size stays 0.
    r.bytes.reserve(1);
    m.resources.push_back(std::move(r));
  }
  Chain& c = TheChain();
  std::lock_guard lock(c.mutex);
  m.handle = c.nextHandle++;
  handle_ = m.handle;
  if (isProgram)
    c.modules.push_front(std::move(m));
  else
    c.modules.push_back(std::move(m));
}

CResourceModule::~CResourceModule() {
  Chain& c = TheChain();
  std::lock_guard lock(c.mutex);
  // Matches by handle, since two modules may share a name; pointers from earlier lookups in this
  // module end here.
  c.modules.remove_if([this](const Module& m) { return m.handle == handle_; });
}

ResourceData FindProgramResource(const char* name) { return Lookup(name, true); }

ResourceData FindResource(const char* name) { return Lookup(name, false); }
