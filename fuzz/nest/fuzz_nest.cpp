// The nest file reader on arbitrary bytes: any input must end in a project, whole or
// empty with a message; what it read, opened as the program opens it, saves and opens
// again twice unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "exchange/nestfile.h"
#include "fuzz/importround.h"
#include "model/project.h"
#include "platform/file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CNestFile f;
  CMemFile mem(std::vector<BYTE>(data, data + size));
  std::unique_ptr<CProject> project(f.ReadProjectFrom(mem, "fuzz.nst"));
  if (!project) std::abort();
  if (f.Failed() && (!project->m_Patterns.IsEmpty() || !project->m_Materials.IsEmpty()))
    std::abort();
  if (!f.Failed()) importround::RunProject(*project, "fuzz.nst");
  return 0;
}
