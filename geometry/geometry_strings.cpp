// String table of the core library's geometry: profile section and key names.
#include "platform/strings.h"

namespace {

const CStringModule geometryStrings("TvcCore", {
    {220, "User"},
    {257, "join tol"},
    {260, "truncate seams"},
    {261, "thin points"},
});

}  // namespace
