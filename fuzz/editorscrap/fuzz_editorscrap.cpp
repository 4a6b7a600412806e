// The pattern editor's clipboard block "TVC Ostrel Editor Scrap": any process can put
// one on the clipboard. A damaged block pastes nothing; what was read is written again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "editor/editorclip.h"
#include "entities/entitylist.h"
#include "fuzz/fuzzsupport.h"
#include "fuzz/seedprojects.h"
#include "platform/cstring.h"

namespace {

void WriteSeeds(const char* dir) {
  EPattern* square = seedprojects::Square("A", 2);
  EPattern* kinds = seedprojects::EveryKind();
  fuzzsupport::WriteSeed(dir, "square", editorclip::WriteScrap(square->GetEntList()));
  fuzzsupport::WriteSeed(dir, "every_kind", editorclip::WriteScrap(kinds->GetEntList()));
  CEntityList none;
  fuzzsupport::WriteSeed(dir, "empty", editorclip::WriteScrap(none));
  delete square;
  delete kinds;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::RegisterKinds();
  fuzzsupport::SeedsIfAsked(WriteSeeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int layout = CEntityList::VERSION;
  CEntityList list;
  CString error;
  const bool read = editorclip::ReadScrap(std::vector<BYTE>(data, data + size), list, error);
  // A refused block adds nothing, says why and leaves the element layout alone.
  if (!read && (!list.IsEmpty() || error.IsEmpty())) std::abort();
  if (CEntityList::VERSION != layout) std::abort();
  if (read) editorclip::WriteScrap(list);
  list.DestroyAll();
  return 0;
}
