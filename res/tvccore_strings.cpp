// The core library's string table.
#include "platform/strings.h"
#include "res/tvccore_res.h"

namespace {

// Ties the string ids of the header to their texts in one static object, built during static
// initialization. The section and key texts name entries in the profile, so rewording one, say
// "join tol", makes the program look under another name and miss values already saved. The unit
// texts come in a short and a long form, such as "in" and "Inches", each with its own id.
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
    {IDS_SECTION_PLOTTER, "Plotter"},
    {IDS_KEY_TABLE_WIDTH, "table width"},
    {IDS_KEY_WORKING_LENGTH, "working length"},
    {IDS_KEY_EDGE_SPACING, "edge spacing"},
    {IDS_KEY_INTER_COPY_SPACING, "inter-copy spacing"},
    {IDS_KEY_CHECK_EDGE_OOB, "check edge space for oob"},
    {IDS_SECTION_NESTING, "Nesting"},
    {IDS_SECTION_UNITS, "Units"},
    {IDS_KEY_UNITS_TYPE, "type"},
    {IDS_UNIT_IN, "in"},
    {IDS_UNIT_M, "M"},
    {IDS_UNIT_MM, "mm"},
    {IDS_UNIT_FT, "ft"},
    {IDS_UNIT_YDS, "yds"},
    {IDS_UNIT_INCHES, "Inches"},
    {IDS_UNIT_METERS, "Meters"},
    {IDS_UNIT_FEET, "Feet"},
    {IDS_UNIT_YARDS, "Yards"},
    {IDS_UNIT_CM, "cm"},
    {IDS_DEFAULT_COLLECTION, "Default Collection"},
    {IDS_KEY_SHOW_OVERLAP_ERRORS, "show overlap errors"},
    {IDS_KEY_SHOW_OOB_ERRORS, "show out of bounds errors"},
});

}  // namespace
