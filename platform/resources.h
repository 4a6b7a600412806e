// Binary data resources by name (the program's RCDATA). Each deliverable registers its
// resources as a module; lookups walk the chain like the string tables, the program
// first, then the libraries in the order they loaded. Names compare without regard
// to case.
#pragma once

#include <cstddef>
#include <initializer_list>

#include "platform/types.h"

struct ResourceEntry {
  const char* name;
  const void* data;
  std::size_t size;
};

// The bytes of one resource, valid while its module stays registered; empty (null
// data) when no module has the name.
struct ResourceData {
  const BYTE* data = nullptr;
  std::size_t size = 0;
  bool IsEmpty() const { return data == nullptr; }
};

// Registers copies of a module's resources for the lifetime of the object. isProgram
// makes it the program's module, at the head of the chain.
class CResourceModule {
 public:
  CResourceModule(const char* name, std::initializer_list<ResourceEntry> entries,
                  bool isProgram = false);
  ~CResourceModule();
  CResourceModule(const CResourceModule&) = delete;
  CResourceModule& operator=(const CResourceModule&) = delete;

 private:
  int handle_;
};

// The resource in the module of the running program only (the most recent module
// registered as the program's).
ResourceData FindProgramResource(const char* name);
// The first module along the chain that has the name.
ResourceData FindResource(const char* name);
