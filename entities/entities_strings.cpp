// String table of the core library's pattern elements: profile section names.
#include "platform/strings.h"

namespace {

const CStringModule entitiesStrings("TvcCore", {
    {220, "User"},
});

}  // namespace
