/*
 * Keeps the process-wide list of runtime classes by name and answers questions about their
 * ancestry. Registration objects add a class when constructed and remove it when destroyed, and
 * FromName looks it up for creation by name. One mutex guards the map.
 */
#include "platform/object.h"

#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

struct Registry {
  std::mutex mutex;
  std::unordered_map<std::string, std::vector<const CRuntimeClass*>> byName;
};

Registry& TheRegistry() {
  // Made on first use, so registrations in static initialisers of other source files find it
  // ready. It is complete before the first such object is, and so outlives it.
  static Registry r;
  return r;
}

}  // namespace

const CRuntimeClass CObject::classCObject = {"CObject", 0xFFFF, nullptr, nullptr};

const CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }

void CObject::Serialize(CArchive&) {}

bool CObject::IsKindOf(const CRuntimeClass* cls) const { return GetRuntimeClass()->IsDerivedFrom(cls); }

CObject* CRuntimeClass::CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }

// Compares addresses, not names, and a class counts as derived from itself.
bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
  for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
    if (c == base) return true;
  return false;
}

const CRuntimeClass* CRuntimeClass::FromName(const char* name) {
  if (!name) return nullptr;
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  auto it = r.byName.find(name);
  if (it == r.byName.end() || it->second.empty()) return nullptr;
  return it->second.back();
}

void RegisterRuntimeClass(const CRuntimeClass* cls) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  r.byName[cls->m_lpszClassName].push_back(cls);
}

void UnregisterRuntimeClass(const CRuntimeClass* cls) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  auto it = r.byName.find(cls->m_lpszClassName);
  if (it == r.byName.end()) return;
  auto& v = it->second;
  // Removes one entry by address; an earlier class of the same name then becomes the latest again.
  for (auto i = v.begin(); i != v.end(); ++i)
    if (*i == cls) {
      v.erase(i);
      break;
    }
  if (v.empty()) r.byName.erase(it);
}

CClassRegistration::CClassRegistration(const CRuntimeClass* cls) : cls_(cls) { RegisterRuntimeClass(cls); }

CClassRegistration::~CClassRegistration() { UnregisterRuntimeClass(cls_); }
