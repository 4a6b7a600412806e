// String resources by id. Each deliverable registers its table as a module; lookups
// walk the chain, the program first, then the libraries in the order they loaded.
#pragma once

#include <initializer_list>
#include <utility>

#include "platform/cstring.h"
#include "platform/types.h"

struct StringEntry {
  UINT id;
  const char* text;
};

// Registers a module's strings for the lifetime of the object. isProgram puts the
// module at the head of the chain.
class CStringModule {
 public:
  CStringModule(const char* name, std::initializer_list<StringEntry> entries, bool isProgram = false);
  ~CStringModule();
  CStringModule(const CStringModule&) = delete;
  CStringModule& operator=(const CStringModule&) = delete;

 private:
  int handle_;
};

// The text of the id, or "" when no module has it.
CString LoadStringRes(UINT id);
// Loads into s; false when the id is unknown.
bool LoadString(CString& s, UINT id);
