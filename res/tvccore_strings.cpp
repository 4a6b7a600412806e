// The core library's string table.
#include "platform/strings.h"
#include "res/tvccore_res.h"

namespace {

const CStringModule coreStrings("TvcCore", {
    {IDS_SECTION_DIALOGS, "Dialogs"},
    {IDS_SECTION_USER, "User"},
    {IDS_SECTION_DEFAULTS, "Defaults"},
    {IDS_KEY_CONSTRUCTION_ANGLE, "construction angle"},
    {IDS_KEY_SHOW_ANGLE_DLG, "show construct angle dlg"},
    {IDS_KEY_CONSTRUCT_DIST, "construct dist"},
    {IDS_KEY_SHOW_DIST_DLG, "show construct distance dlg"},
    {IDS_KEY_JOIN_TOL, "join tol"},
    {IDS_KEY_TRUNCATE_SEAMS, "truncate seams"},
    {IDS_KEY_THIN_POINTS, "thin points"},
    {IDS_KEY_PLOTPOINT, "Plotpoint"},
});

}  // namespace
