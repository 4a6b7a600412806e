// What the Import DXF dialog does with a file before the user presses OK, on arbitrary
// bytes: the unit its header states and the size it lands at, in plain and AAMA-292
// mode, and then the import itself. Any input must end in a size, a reason, or a
// message, and a failed import hands over no pattern.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "exchange/dxffile.h"
#include "exchange/dxfimport.h"
#include "exchange/dxfoptions.h"
#include "fuzz/fuzzsupport.h"
#include "fuzz/seedprojects.h"
#include "geometry/tfm2d.h"
#include "model/project.h"
#include "model/table.h"
#include "platform/settings.h"

namespace {

// The seeds: what our writer writes of a project of every element kind, in both
// layouts, and of its table.
void WriteSeeds(const char* dir) {
  CString message;
  CProject p;
  seedprojects::Build(p);
  const std::string stem = std::string(dir) + "/kinds";
  ExportDxfFile((stem + ".dxf").c_str(), p.m_Patterns, tfm2d(), true, message);
  ExportDxfFile((stem + ".aam").c_str(), p.m_Patterns, tfm2d(), true, message);
  if (const CTable* t = p.GetCurTable()) ExportTableDxf((stem + "_table.dxf").c_str(), t->GetCopyList(), tfm2d(), message);
  p.m_Patterns.DestroyAll();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::RegisterKinds();
  fuzzsupport::SeedsIfAsked(WriteSeeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = fuzzsupport::ScratchPath("import.dxf");
  fuzzsupport::WriteFile(path, data, size);
  const int stated = CDxfFile::StatedUnitOf(path.c_str());
  if (stated < -1 || stated > 3) std::abort();
  ImportDxfOptions options;
  PrepareImportDxfOptions(options, path.c_str());
  for (bool aama : {false, true}) {
    options.aama = aama;
    for (int unit = 0; unit < 4; ++unit) {
      options.SetUnit(unit);
      if (options.ExtentText().IsEmpty()) std::abort();
    }
  }
  // The import as the program makes it, with what the dialog stored.
  SetProfile(std::make_shared<MemorySettings>());
  options.Save(Profile());
  PatternList out;
  CString message;
  if (ImportDxfFile(path.c_str(), out, false, message) != ImportResult::ok) {
    if (!out.IsEmpty() || message.IsEmpty()) std::abort();
  }
  out.DestroyAll();
  return 0;
}
