// The program's resource, command and message ids, shared with the plug-ins and the
// marker workspace's windows.
#pragma once

#include "app/marker/markerids.h"
#include "platform/types.h"

// Resources.
constexpr UINT IDD_ABOUTBOX = 100;
constexpr UINT IDR_PATTYPE = 130;        // pattern files: document strings and the project menu
constexpr UINT IDR_NESTTYPE = 131;       // nest files
constexpr UINT IDD_WINDOWS_LIST = 130;   // "Windows list"
constexpr UINT IDR_MAINFRAME = 139;      // main frame menu, keys, title, icon; the Main bar's id
constexpr UINT IDB_MDI_BACKGROUND = 141;
constexpr UINT IDB_SPLASH = 322;
constexpr UINT IDR_EDITORTYPE = 541;
constexpr UINT IDR_SLICERTYPE = 543;
constexpr UINT IDD_HELP_TEXT = 545;
constexpr UINT IDB_TREE_GROUP = 170;
constexpr UINT IDB_TREE_GROUP_OPEN = 172;
constexpr UINT IDB_TREE_FILE = 173;

// Tool bars: bar id and bitmap (tool-bar resource) id.
constexpr UINT IDW_BAR_MAIN = 139, IDB_BAR_MAIN = 276;
constexpr UINT IDW_BAR_TOOLS = 99, IDB_BAR_TOOLS = 291;
constexpr UINT IDW_BAR_NESTMODE = 191, IDB_BAR_NESTMODE = 532;
constexpr UINT IDW_BAR_ROTATION = 187, IDB_BAR_ROTATION = 270;
constexpr UINT IDW_BAR_OVERLAP = 280, IDB_BAR_OVERLAP = 281;
constexpr UINT IDW_BAR_GROUP = 188, IDB_BAR_GROUP = 259;
constexpr UINT IDW_BAR_MATERIALS = 33094;
constexpr UINT IDW_BAR_NEST = 1301;
constexpr UINT IDW_STATUS_BAR = 59393;

// Strings.
constexpr UINT IDS_APP_TITLE = 57344;          // "Quillomar 2000"
constexpr UINT IDS_TOO_MANY_TABLES = 98;
constexpr UINT IDS_UNKNOWN_EXCEPTION = 100;
constexpr UINT IDS_FILE_ERROR = 102;
constexpr UINT IDS_UNEXPECTED_EOF = 115;
constexpr UINT IDS_KEY_OPEN_LAST_FILE = 116;
constexpr UINT IDS_KEY_SHOW_DUP_DLG = 243;
constexpr UINT IDS_KEY_SHOW_ROT_DLG = 231;
constexpr UINT IDS_EXPORT_FILTER = 20005;
constexpr UINT IDS_IMPORT_FILTER = 20006;
constexpr UINT IDS_KEY_SHOW_INFO_BOX = 61465;
constexpr UINT IDS_KEY_IS_IN_EDITOR = 61466;
constexpr UINT IDS_RECOVER_QUESTION = 61467;
constexpr UINT IDS_KEY_SHOW_TOOL_TIPS = 61468;
constexpr UINT IDS_FAILED_TO_OPEN_DOC = 61697;
constexpr UINT IDS_FILETREE_SECTION = 59142;
constexpr UINT IDS_FILETREE_PATDIR = 59143;
constexpr UINT IDS_FILETREE_WINDOWPOS = 59144;
constexpr UINT IDS_FILETREE_NESTDIR = 59145;

// Commands of the application and the document.
constexpr UINT ID_APP_ABOUT = 57664;
constexpr UINT ID_FILE_PRINT_SETUP = 57606;
constexpr UINT ID_FILE_MRU_FIRST = 57616;
constexpr UINT ID_FILE_MRU_LAST = 57631;
constexpr UINT ID_EDIT_COPY = 57634;
constexpr UINT ID_EDIT_CUT = 57635;
// ID_EDIT_PASTE (57637) is among the marker ids.
constexpr UINT ID_EDIT_UNDO = 57643;
constexpr UINT ID_EDIT_REDO = 57644;
constexpr UINT ID_HELP_FINDER = 57667;
constexpr UINT ID_HELP_DEFAULT = 57671;
constexpr UINT ID_HELP = 57670;
constexpr UINT ID_CONTEXT_HELP = 57669;
constexpr UINT ID_FILE_EXPORT = 32774;
constexpr UINT ID_FILE_IMPORT = 32775;
constexpr UINT ID_AUTO_NEST = 33178;
constexpr UINT ID_TABLE_DXF_EXPORT = 33064;
constexpr UINT ID_ZOOM_ALL = 32917;
constexpr UINT ID_CANCEL_EDIT = 33632;
constexpr UINT ID_PLUGIN_SELECTION = 32859;

// Commands of the main frame.
constexpr UINT ID_OPEN_LAST_FILE = 33070;
constexpr UINT ID_COLOR_BLACK = 33127, ID_COLOR_BLUE = 33128, ID_COLOR_WHITE = 33129;
constexpr UINT ID_NESTING_SETUP = 33026;
constexpr UINT ID_NOTCH_SETTINGS = 33923;
constexpr UINT ID_FILE_TREE_SETUP = 33924;
constexpr UINT ID_UNITS_INCHES = 32795;  // to 32799: inches, metres, millimetres, feet, yards
constexpr UINT ID_UNITS_YARDS = 32799;
constexpr UINT ID_PLOTTER_SETUP = 32793;
// Options > Serial Control: the serial control's machine tools and its about box.
constexpr UINT ID_SERIAL_MACHINE_TOOLS = 33950, ID_SERIAL_ABOUT = 33951;
constexpr UINT ID_PLOT_FIRST = 33110;     // 33110-33125 and 33132: plot modes
constexpr UINT ID_PLOT_LAST = 33125;
constexpr UINT ID_PLOT_MULTIPLE = 33132;
constexpr UINT ID_PLOT_DERNWICK = 33124;
constexpr UINT ID_MATERIAL_LIBRARY = 32801, ID_MATERIAL_LIBRARY_BAR = 406;
constexpr UINT ID_NEW_MATERIAL = 404;
constexpr UINT ID_NEW_TABLE = 400;
constexpr UINT ID_NEXT_TABLE = 32808, ID_NEXT_TABLE_BAR = 401;
constexpr UINT ID_PREV_TABLE = 32809, ID_PREV_TABLE_BAR = 403;
constexpr UINT ID_EFFICIENCY = 32807, ID_EFFICIENCY_BAR = 33073;
// ID_FLIP_TABLE (32828) is among the marker ids.
constexpr UINT ID_TABLET = 32821;
constexpr UINT ID_CUTTING_TABLE = 32829;
constexpr UINT ID_REVOLVER = 32820;
constexpr UINT ID_EDITOR = 32818;
constexpr UINT ID_SLICER = 32819;
// Commands of the table view that its menus and keys name.
constexpr UINT ID_INSERT_BUMP_LINE = 33177;
constexpr UINT ID_SHOW_OVERLAP = 32826;
constexpr UINT ID_SHOW_OUT_OF_BOUNDS = 32827;
constexpr UINT ID_SHOW_INFO = 33180;
constexpr UINT ID_SHOW_TOOL_TIPS = 33182;
constexpr UINT ID_DUP_DLG_OPTION = 33066;
constexpr UINT ID_ROT_DLG_OPTION = 33065;
constexpr UINT ID_VIEW_TOOLBAR = 59392;  // the Main bar
constexpr UINT ID_VIEW_TOOLS = 99, ID_VIEW_NESTMODE = 191, ID_VIEW_ROTATION = 283, ID_VIEW_GROUP = 188,
               ID_VIEW_OVERLAP = 280;
constexpr UINT ID_VIEW_MATERIALS = 33094;
constexpr UINT ID_VIEW_MOVER = 59398;
constexpr UINT ID_VIEW_FILE_TREE = 33089;
constexpr UINT ID_WINDOW_CASCADE = 33186, ID_WINDOW_TILE = 33187;
constexpr UINT ID_WINDOW_LIST = 32010;

// Status panes.
constexpr UINT ID_PANE_TIME = 117;
constexpr UINT ID_PANE_PATTERN = 1263;
constexpr UINT ID_PANE_NEST_LENGTH = 1251;
constexpr UINT ID_PANE_EFFICIENCY = 1269;
constexpr UINT ID_PANE_FIRST_FIXED = 1306, ID_PANE_LAST_FIXED = 1314;

// Private window messages.
constexpr UINT WM_CHANGE_COLOR = 1553;
constexpr UINT WM_REFRESH_MATERIAL_BAR = 1554;
constexpr UINT WM_SELECT_MATERIAL = 1555;
constexpr UINT WM_SELECT_TABLE = 1556;
constexpr UINT WM_UPDATE_TABLE_NUMBER = 1557;
constexpr UINT WM_UPDATE_MATERIAL_BAR = 1558;
constexpr UINT WM_PAINT_CAPTION = 1559;
constexpr UINT WM_EDITOR_OPENED_NEW = 1560;
constexpr UINT WM_EDITOR_OPENED = 1561;
constexpr UINT WM_EDITOR_CLOSED = 1568;
constexpr UINT WM_GRADE_OPENED = 1572;
constexpr UINT WM_GRADE_CLOSED = 1573;
constexpr UINT WM_FIT_OPENED = 1574;
constexpr UINT WM_FIT_CLOSED = 1575;
constexpr UINT WM_DIGITIZE_START = 1328;
constexpr UINT WM_DIGITIZE_ZOOM = 1329;

// The most tables one material may hold.
constexpr int kMaxTables = 99;
