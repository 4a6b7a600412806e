// One round of a project-file target, shared by the ".pat" and ".put" layouts (the
// name's extension picks the layout): open through the program's open path; a damaged
// file must end in a file or archive exception with nothing handed over, and what did
// open must save and open again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "fuzz/fuzzsupport.h"
#include "fuzz/seedprojects.h"
#include "model/project.h"
#include "model/projectfile.h"
#include "platform/exceptions.h"
#include "samples/shirtproject.h"

namespace projectround {

// The seeds: an empty project, one with every element kind, the sample shirt; each
// file named with ext.
inline void WriteSeeds(const char* dir, const char* name, const std::string& ext) {
  {
    CProject p;
    fuzzsupport::WriteSeed(dir, ("empty" + ext).c_str(), SaveProjectToBytes(p, name));
  }
  {
    CProject p;
    seedprojects::Build(p);
    fuzzsupport::WriteSeed(dir, ("kinds" + ext).c_str(), SaveProjectToBytes(p, name));
  }
  {
    CProject p;
    shirt::Build(p);
    fuzzsupport::WriteSeed(dir, ("shirt" + ext).c_str(), SaveProjectToBytes(p, name));
  }
}

inline int Run(const std::uint8_t* data, std::size_t size, const char* name) {
  CProject project;
  try {
    OpenProjectFromBytes(std::vector<BYTE>(data, data + size), project, false, name);
  } catch (const CException&) {
    // A failed open hands over nothing.
    if (!project.m_Patterns.IsEmpty() || !project.m_Materials.IsEmpty()) std::abort();
    return 0;
  } catch (const std::bad_alloc&) {
    return 0;
  }
  std::vector<BYTE> again;
  try {
    again = SaveProjectToBytes(project, name);
  } catch (const CException&) {
    return 0;  // refused by the writer (a count beyond its field), reported to the user
  }
  CProject back;
  OpenProjectFromBytes(std::move(again), back, false, name);  // what was saved opens
  return 0;
}

}  // namespace projectround
