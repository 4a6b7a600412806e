// The nest file reader on arbitrary bytes: any input must end in a project, whole or
// empty with a message.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "exchange/nestfile.h"
#include "model/project.h"
#include "platform/file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CNestFile f;
  CMemFile mem(std::vector<BYTE>(data, data + size));
  std::unique_ptr<CProject> project(f.ReadProjectFrom(mem, "fuzz.nst"));
  if (!project) std::abort();
  if (f.Failed() && (!project->m_Patterns.IsEmpty() || !project->m_Materials.IsEmpty()))
    std::abort();
  return 0;
}
