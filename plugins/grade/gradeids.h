// Resource and command ids of the grader plug-in. Several are the program's ids too:
// the chain shows the program's string for those, as the grader's users know them.
#pragma once

#include "platform/types.h"

namespace gradeid {

// Menus, keys and bars.
constexpr UINT IDR_GRADER = 546;         // the grader window's template: menu and keys
constexpr UINT IDR_GRADER_POPUP = 547;   // the right-click menu of the grader view
constexpr UINT IDR_TOOLS_MENU = 308;     // merged into the host's "&Tools"
constexpr UINT IDR_GRADE_PATTERN_MENU = 1001; // merged into the host's pattern pop-up
constexpr UINT IDR_GRADER_BAR = 292;     // the grader's main tool bar
constexpr UINT IDB_GRADER_BUTTON = 1000; // the host tool bar's grader button

// Dialogs and dialog bars.
constexpr UINT IDD_GRADE_RULES_BAR = 103;
constexpr UINT IDD_LIBRARY_BAR = 299;
constexpr UINT IDD_SIZES_BAR = 303;
constexpr UINT IDD_GRADE_POINT = 389;
constexpr UINT IDD_EDIT_SIZES = 139;
constexpr UINT IDD_COMPARISON_TABLE = 284;
constexpr UINT IDD_PAT_PROP_GRADING = 112;
constexpr UINT IDD_NOTCH_GRADING = 726;
constexpr UINT IDD_LIB_OPTIONS = 337;

// Controls.
constexpr int IDC_TEXT1 = 901;
constexpr int IDC_TEXT2 = 902;
constexpr int IDC_TEXT3 = 903;
constexpr int IDC_FILE_NAME = 910;
constexpr int IDC_STYLE_NAME = 911;
constexpr int IDC_NAME_EDIT = 941;
constexpr int IDC_STYLE_EDIT = 942;
constexpr int IDC_RELATIVE = 971;
constexpr int IDC_ABSOLUTE = 972;
constexpr int IDC_TYPE_GRADE = 973;
constexpr int IDC_TYPE_ADJUST = 974;
constexpr int IDC_BUTTON1 = 991;
constexpr int IDC_BUTTON2 = 992;
constexpr int IDC_BUTTON3 = 993;
constexpr int IDC_BUTTON4 = 994;
constexpr int IDC_POINT_TYPE = 1002;
constexpr int IDC_SIZE_COMBO = 1043;
constexpr int IDC_VALUE_LIST = 1053;
constexpr int IDC_LIST = 1060;
constexpr int IDC_TREE = 1061;
constexpr int IDC_ZERO_X = 1069;
constexpr int IDC_ZERO_Y = 1070;
constexpr int IDC_FLIP_X = 1071;
constexpr int IDC_FLIP_Y = 1072;
constexpr int IDC_EQUAL_X = 1073;
constexpr int IDC_EQUAL_Y = 1074;
constexpr int IDC_PATTERN_LABEL = 1115;

// Commands.
constexpr UINT ID_REMOVE_GRADE_INFO = 32768;
constexpr UINT ID_FLIP_X = 32690;
constexpr UINT ID_FLIP_Y = 32691;
constexpr UINT ID_ZERO_GRADE = 32773;
constexpr UINT ID_COPY_GRADE = 32803;
constexpr UINT ID_GRADER = 32811;
constexpr UINT ID_ZOOM_ALL = 32917;
constexpr UINT ID_CONFIRM_CANCEL = 32996;
constexpr UINT ID_DIGITIZE_ANCHOR = 33049;
constexpr UINT ID_PASTE_GRADE = 33147;
constexpr UINT ID_IGNORED_1 = 33148;
constexpr UINT ID_IGNORED_2 = 33149;
constexpr UINT ID_GRADE_PROPERTIES = 33150;
constexpr UINT ID_LIB_NEW = 33152;
constexpr UINT ID_LIB_OPEN = 33153;
constexpr UINT ID_LIB_SAVE_AS = 33154;
constexpr UINT ID_VIEW_LIB_BAR = 33155;
constexpr UINT ID_VIEW_SIZES_BAR = 33156;
constexpr UINT ID_VIEW_RULES_BAR = 33157;
constexpr UINT ID_COMPARISON_TABLE = 33158;
constexpr UINT ID_GRADER_CLOSE = 33159;
constexpr UINT ID_GRADER_DONE = 33160;
constexpr UINT ID_COPY_GRADE_KEY = 33161;
constexpr UINT ID_PASTE_GRADE_KEY = 33162;
constexpr UINT ID_PASTE_FLIP_X = 33167;
constexpr UINT ID_PASTE_FLIP_Y = 33168;
constexpr UINT ID_GRADER_CANCEL = 33632;
constexpr UINT ID_TOOL_MOVE = 33637;
constexpr UINT ID_TOOL_ZOOM = 33663;
constexpr UINT ID_TOOL_PAN = 33664;
constexpr UINT ID_TOOL_MEASURE = 33674;
constexpr UINT ID_HELP_GRADER = 57670;
constexpr UINT ID_EDIT_UNDO = 57643;
constexpr UINT ID_EDIT_REDO = 57644;
constexpr UINT ID_FILE_PRINT = 57607;
constexpr UINT ID_FILE_PRINT_PREVIEW = 57609;
constexpr UINT ID_FILE_PRINT_SETUP = 57606;
constexpr UINT ID_VIEW_MAIN_BAR = 59392;
constexpr UINT ID_EDIT_SIZES = 1128;
constexpr UINT ID_COPY_TO_PATTERN = 1130;
constexpr UINT ID_COPY_TO_LIBRARY = 1131;
constexpr UINT ID_NEW_LIB_PATTERN = 1051;
constexpr UINT ID_NEW_LIB_POINT = 1052;

// Messages of the marker views.
constexpr UINT WM_GRADE_OPENED = 1572;
constexpr UINT WM_GRADE_CLOSED = 1573;

// The grader frame's kind and the command managers' mode while it is active.
constexpr int kFrameKind = 7;

}  // namespace gradeid
