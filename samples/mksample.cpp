// Writes the sample marker project and the pieces of a dress shirt to import:
// mksample <path of shirt.pat> [<path of shirt17.aam>].
#include <cstdio>
#include <memory>

#include "entities/buttons.h"
#include "entities/dynentity.h"
#include "entities/notch.h"
#include "exchange/dxfimport.h"
#include "geometry/tfm2d.h"
#include "model/project.h"
#include "model/projectfile.h"
#include "platform/settings.h"
#include "samples/shirt17.h"
#include "samples/shirtproject.h"

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: %s <output .pat> [<output .aam>]\n", argv[0]);
    return 2;
  }
  // The built-in defaults, whatever the user's settings: the file must come out the
  // same on every machine.
  SetProfile(std::make_shared<MemorySettings>());
  // As the program does at start-up, so the notches are written under their names.
  CDynamicEntityList::RegClassList.AddTail(const_cast<CRuntimeClass*>(RUNTIME_CLASS(ENotch)));
  CDynamicEntityList::RegClassList.AddTail(const_cast<CRuntimeClass*>(RUNTIME_CLASS(EButtons)));

  CProject project;
  shirt::Build(project);
  CString error;
  if (!SaveProject(argv[1], project, error)) {
    std::fprintf(stderr, "mksample: %s\n", error.c_str());
    return 1;
  }
  if (argc == 3) {
    PatternList pieces;
    for (EPattern* p : shirt::Pieces17()) pieces.AddTail(p);
    const tfm2d unit;
    const bool written = ExportDxfFile(argv[2], pieces, unit, true, error);
    pieces.DestroyAll();
    if (!written) {
      std::fprintf(stderr, "mksample: %s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}
