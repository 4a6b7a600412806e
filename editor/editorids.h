// The pattern editor's command, bar and resource ids: what its menus, keys, tool bars,
// view, command manager and tools name each other by.
#pragma once

#include "platform/types.h"

namespace editorid {

// Resources.
constexpr UINT IDR_EDITOR_FRAME = 541;   // the frame: its keys
constexpr UINT IDR_EDITOR_MENU = 544;    // the items merged into the main menu
constexpr UINT IDS_SCRAP_FORMAT = 32720; // "TVC Ostrel Editor Scrap"
constexpr UINT IDD_STATUS_DLG = 1202;

// Messages of the private commands (code 0, a pointer as extra data).
constexpr UINT ID_PRETRANSLATE = 1325;
constexpr UINT ID_CREATION_PROMPT = 1326;
constexpr UINT ID_CREATION_MODE = 1327;
constexpr UINT ID_PALETTE_PREFS = 33634;
// The command a menu anchors its merged items after.
constexpr UINT ID_MERGE_ANCHOR = 33049;

// The view's commands.
constexpr UINT ID_EDIT_UNDO = 57643;
constexpr UINT ID_EDIT_REDO = 57644;
constexpr UINT ID_EDIT_COPY = 57634;
constexpr UINT ID_EDIT_CUT = 57635;
constexpr UINT ID_EDIT_PASTE = 57637;
constexpr UINT ID_EDIT_CLEAR = 57632;
constexpr UINT ID_FILE_PRINT_DIRECT = 57608;
constexpr UINT ID_FILE_PRINT_PREVIEW = 57609;
constexpr UINT ID_CANCEL_EDIT = 33632;
constexpr UINT ID_DONE_EDIT = 33633;
constexpr UINT ID_ZOOM_IN = 32783;
constexpr UINT ID_ZOOM_OUT = 32784;
constexpr UINT ID_ZOOM_ALL = 32917;
constexpr UINT ID_CLEAR_ORIGINALS = 32952;
constexpr UINT ID_SHOW_ORIGINALS = 32951;
constexpr UINT ID_CLEAR_GUIDES = 32946;
constexpr UINT ID_SELECT_ALL = 32822;
constexpr UINT ID_SELECT_BY_CRITERIA = 32944;
constexpr UINT ID_SELECT_INSIDE_PERIM = 32991;
constexpr UINT ID_CONFIRM_CANCEL = 32996;
constexpr UINT ID_PROPERTIES_DIALOG = 32957;
constexpr UINT ID_REVISION_HISTORY = 33085;
constexpr UINT ID_DASHED_PERIMETER = 32950;
constexpr UINT ID_USE_BOX = 32954;
constexpr UINT ID_USE_ELEMENTS = 32953;
constexpr UINT ID_NO_REFERENCE_TYPES = 206;
constexpr UINT ID_START_OF_PERIMETER = 32824;
constexpr UINT ID_ALIGN_CLEAR = 32937;   // to 32939: clear, set, set side 2
constexpr UINT ID_ALIGN_SIDE2 = 32939;
constexpr UINT ID_PLOT_TYPE_PLOT = 32931;  // to 32934: plot, cut, reference, cut 2
constexpr UINT ID_PLOT_TYPE_CUT2 = 32934;
constexpr UINT ID_SMOOTHING_OFF = 32942;
constexpr UINT ID_SMOOTHING_ON = 32943;
constexpr UINT ID_EDIT_ATTRIBUTES = 32916;
constexpr UINT ID_EDIT_PATTERN_NAME = 32977;
constexpr UINT ID_TOLERANCES = 32810;
constexpr UINT ID_SNAP_TO = 33188;
constexpr UINT ID_EDITOR_SAVE = 33181;
constexpr UINT ID_VIEW_BAR_FIRST = 33400;  // to 33408: the frame's bars by number
constexpr UINT ID_VIEW_BAR_LAST = 33408;
constexpr UINT ID_DIGITIZE = 32821;
constexpr UINT ID_DIGITIZE_UNDO_POINT = 33109;

// Status panes of the editor.
constexpr UINT ID_PANE_SELECTED = 1250;
constexpr UINT ID_PANE_LENGTH = 1251;
constexpr UINT ID_PANE_HEIGHT = 345;
constexpr UINT ID_PANE_WIDTH = 343;

// The palette.
constexpr UINT ID_PALETTE_FIRST = 33636;
constexpr UINT ID_PALETTE_LAST = 33686;
constexpr UINT ID_TOOL_SELECT = 33637;
constexpr UINT ID_TOOL_ELLIPSE = 33638;
constexpr UINT ID_TOOL_POINT = 33639;
constexpr UINT ID_TOOL_LINE = 33640;
constexpr UINT ID_TOOL_POLYLINE = 33641;
constexpr UINT ID_TOOL_ARC = 33642;
constexpr UINT ID_TOOL_CIRCLE = 33643;
constexpr UINT ID_TOOL_RECTANGLE = 33644;
constexpr UINT ID_TOOL_BEZIER = 33645;
constexpr UINT ID_TOOL_TEXT = 33646;
constexpr UINT ID_TOOL_NOTCH = 33647;
constexpr UINT ID_TOOL_ADD_DELETE = 33648;
constexpr UINT ID_TOOL_BREAK = 33649;
constexpr UINT ID_TOOL_ARC_FIT = 33651;
constexpr UINT ID_TOOL_ARC_FIT_OFFSET = 33652;
constexpr UINT ID_TOOL_BEZIER_EDIT = 33653;
constexpr UINT ID_TOOL_ALIGN = 33656;
constexpr UINT ID_TOOL_ANGLE_GUIDE = 33659;
constexpr UINT ID_TOOL_TANGENT_GUIDE = 33660;
constexpr UINT ID_TOOL_DISTANCE_GUIDE = 33661;
constexpr UINT ID_TOOL_ZOOM = 33663;
constexpr UINT ID_TOOL_PAN = 33664;
constexpr UINT ID_TOOL_SELECT_PROP = 33666;
constexpr UINT ID_TOOL_SEAM_END = 33667;
constexpr UINT ID_TOOL_MEASURE = 33668;
constexpr UINT ID_TOOL_DART = 33671;
constexpr UINT ID_TOOL_BUTTONS = 33675;
constexpr UINT ID_TOOL_FONT = 33677;
constexpr UINT ID_SET_ORIGIN = 32979;

// The editor's tool bars: ids of the bars and of their bitmaps.
constexpr UINT IDW_BAR_MAIN = 203, IDB_BAR_MAIN = 177;
constexpr UINT IDW_BAR_EDIT = 198, IDB_BAR_EDIT = 182;
constexpr UINT IDW_BAR_ACTIONS = 215, IDB_BAR_ACTIONS = 179;
constexpr UINT IDW_BAR_DIGITIZE = 240, IDB_BAR_DIGITIZE = 178;
constexpr UINT IDW_BAR_ATTRIBUTES = 214, IDB_BAR_ATTRIBUTES = 180;
constexpr UINT IDW_BAR_CREATION = 199, IDB_BAR_CREATION = 176;
constexpr UINT IDW_BAR_FULLNESS = 320, IDB_BAR_FULLNESS = 210;
constexpr UINT IDW_BAR_TRIANGULATION = 204, IDB_BAR_TRIANGULATION = 606;

// Cursors of the tools.
constexpr UINT IDC_SEAM_END = 191;
constexpr UINT IDC_PAN_DRAGGING = 190;

}  // namespace editorid
