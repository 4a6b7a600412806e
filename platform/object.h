// Runtime classes: a name, a schema, a base and an optional factory, so archives can
// write an object's class and create it again by name when reading.
#pragma once

#include "platform/types.h"

class CArchive;
class CObject;

struct CRuntimeClass {
  const char* m_lpszClassName;
  UINT m_wSchema;  // 0xFFFF for classes that cannot be archived
  CObject* (*m_pfnCreateObject)();  // null when not creatable by name
  const CRuntimeClass* m_pBaseClass;

  CObject* CreateObject() const;
  bool IsDerivedFrom(const CRuntimeClass* base) const;
  bool IsSerializable() const { return m_wSchema != 0xFFFF && m_pfnCreateObject; }

  // The registered class of that name; with several of one name the latest wins.
  static const CRuntimeClass* FromName(const char* name);
};

// Adds a class to the process-wide registry for its lifetime, so a shared library
// that is unloaded takes its classes with it.
class CClassRegistration {
 public:
  explicit CClassRegistration(const CRuntimeClass* cls);
  ~CClassRegistration();
  CClassRegistration(const CClassRegistration&) = delete;
  CClassRegistration& operator=(const CClassRegistration&) = delete;

 private:
  const CRuntimeClass* cls_;
};

void RegisterRuntimeClass(const CRuntimeClass* cls);
void UnregisterRuntimeClass(const CRuntimeClass* cls);

class CObject {
 public:
  virtual ~CObject() = default;
  virtual const CRuntimeClass* GetRuntimeClass() const;
  virtual void Serialize(CArchive& ar);

  bool IsKindOf(const CRuntimeClass* cls) const;
  bool IsSerializable() const { return GetRuntimeClass()->IsSerializable(); }

  static const CRuntimeClass classCObject;

 protected:
  CObject() = default;
  CObject(const CObject&) = default;
  CObject& operator=(const CObject&) = default;
};

#define RUNTIME_CLASS(cls) (&cls::class##cls)

#define DECLARE_DYNAMIC(cls)            \
 public:                                 \
  static const CRuntimeClass class##cls; \
  const CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(cls) \
  DECLARE_DYNAMIC(cls)         \
  static CObject* CreateObject();

#define DECLARE_SERIAL(cls) DECLARE_DYNCREATE(cls)

#define QM_IMPLEMENT_CLASS(cls, base, schema, create)                                 \
  const CRuntimeClass cls::class##cls = {#cls, schema, create, RUNTIME_CLASS(base)}; \
  const CRuntimeClass* cls::GetRuntimeClass() const { return RUNTIME_CLASS(cls); }

#define IMPLEMENT_DYNAMIC(cls, base) QM_IMPLEMENT_CLASS(cls, base, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(cls, base)                                 \
  CObject* cls::CreateObject() { return new cls; }                     \
  QM_IMPLEMENT_CLASS(cls, base, 0xFFFF, &cls::CreateObject)            \
  static const CClassRegistration qm_registration_##cls(RUNTIME_CLASS(cls));

#define IMPLEMENT_SERIAL(cls, base, schema)                            \
  CObject* cls::CreateObject() { return new cls; }                     \
  QM_IMPLEMENT_CLASS(cls, base, schema, &cls::CreateObject)            \
  static const CClassRegistration qm_registration_##cls(RUNTIME_CLASS(cls));
