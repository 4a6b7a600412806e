// Shared pieces of the file-reader targets: the attached kinds the program and the
// grading plug-in register, a scratch file for readers that take a path, and the
// seed writer (QM_FUZZ_SEEDS=<folder> makes a target write its seeds there with the
// system's own save code, then exit).
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "entities/buttons.h"
#include "entities/dynentity.h"
#include "entities/notch.h"
#include "model/grinfo.h"
#include "platform/settings.h"
#include "platform/types.h"

namespace fuzzsupport {

// As at start-up with the grading plug-in loaded: every attached kind a file may name.
inline void RegisterKinds() {
  for (const CRuntimeClass* cls :
       {RUNTIME_CLASS(ENotch), RUNTIME_CLASS(EButtons), RUNTIME_CLASS(GRInfoEnd), RUNTIME_CLASS(GRInfo)})
    if (!CDynamicEntityList::RegClassList.Find(cls->m_lpszClassName))
      CDynamicEntityList::RegClassList.AddTail(const_cast<CRuntimeClass*>(cls));
  // Built-in defaults, whatever the machine's settings.
  SetProfile(std::make_shared<MemorySettings>());
}

// A file of this process for readers that open a path; rewritten for every input.
inline std::string ScratchPath(const char* name) {
  const char* dir = std::getenv("TMPDIR");
  std::string d = dir && *dir ? dir : "/tmp";
  return d + "/qm_fuzz_" + std::to_string(::getpid()) + "_" + name;
}

inline void WriteFile(const std::string& path, const void* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

inline void WriteSeed(const char* dir, const char* name, const std::vector<BYTE>& bytes) {
  WriteFile(std::string(dir) + "/" + name, bytes.data(), bytes.size());
}

// Calls write(dir) and exits when seeds are asked for.
template <class F>
void SeedsIfAsked(F&& write) {
  if (const char* dir = std::getenv("QM_FUZZ_SEEDS")) {
    write(dir);
    std::exit(0);
  }
}

}  // namespace fuzzsupport
