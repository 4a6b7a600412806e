// The fit editor's resource and command ids. Most command ids are shared with the
// program (Undo, Print, the tools); these are the fit library's own or the ones it
// handles.
#pragma once

#include "platform/document.h"
#include "platform/types.h"

namespace fitid {

constexpr UINT IDR_FIT_FRAME = 539;        // menu and template
constexpr UINT IDR_FIT_TOOLBAR = 331;      // tool bar and its picture
constexpr UINT IDD_SAVE_VIEW = 1011;       // "Save View as a Pattern"
constexpr UINT IDD_FIT_LABEL = 1008;       // the label dialog
constexpr UINT IDR_TEXT_POPUP = 1010;      // the text tool's pop-ups
constexpr UINT IDR_NOTCH_MENU = 148;       // "Notches", opened on a seam or a ruler
constexpr UINT IDC_CORNER = 1002;          // over a corner or handle of a selected pattern
constexpr UINT IDC_TEXT_TOOL = 2168;

constexpr UINT ID_EDIT_MULTIPLE_PATTERNS = 32859;
constexpr UINT ID_LENGTHEN_INC = 32769;
constexpr UINT ID_HOME_PATTERNS = 32770;
constexpr UINT ID_SHOW_SEAMS = 32772;
constexpr UINT ID_EDIT_PATTERN = 32776;
constexpr UINT ID_NEW_LABEL = 32779;
constexpr UINT ID_EDIT_LABEL = 32780;
constexpr UINT ID_DELETE_LABEL = 32781;
constexpr UINT ID_EDIT_TEXT = 32782;
constexpr UINT ID_DELETE_TEXT = 32783;
constexpr UINT ID_ADD_TEXT = 32784;
constexpr UINT ID_SAVE_AS_PATTERN = 32789;
constexpr UINT ID_ADD_NOTCH = 32847;
constexpr UINT ID_ZOOM_ALL = 32917;
constexpr UINT ID_CONFIRM_CANCEL = 32996;
constexpr UINT ID_FIT_DONE = 33160;
constexpr UINT ID_FIT_CANCEL = 33632;
constexpr UINT ID_BUTTON_PRESET = 33634;
constexpr UINT ID_TOOL_MOVE = 33637;
constexpr UINT ID_TOOL_ZOOM = 33663;
constexpr UINT ID_TOOL_PAN = 33664;
constexpr UINT ID_TOOL_MEASURE = 33674;
constexpr UINT ID_TEXT_LABEL = 33676;
constexpr UINT ID_REVERSE_NOTCHES = 40006;
constexpr UINT ID_COPY_NOTCHES = 40008;
constexpr UINT ID_PASTE_NOTCHES = 40009;
constexpr UINT ID_NOTCH_PROPERTIES = 40010;
constexpr UINT ID_DELETE_NOTCH = 40011;
constexpr UINT ID_EDIT_UNDO = 57643;
constexpr UINT ID_EDIT_REDO = 57644;
constexpr UINT ID_FILE_PRINT_PREVIEW = 57609;
constexpr UINT ID_FILE_PRINT_SETUP = 57606;
constexpr UINT ID_VIEW_STATUS_BAR = 59393;
constexpr UINT ID_VIEW_TOOLBAR = 59392;
constexpr UINT ID_VIEW_RULER = 59396;

// Messages between the fit view and the marker views.
constexpr UINT WM_EDITOR_CLOSED = 1568;
constexpr UINT WM_FIT_OPENED = 1574;
constexpr UINT WM_FIT_CLOSED = 1575;

// The mode word of the command-manager container while the fit view is active.
constexpr unsigned MODE_FIT = 9;
// The kind code of the fit frame.
constexpr int FRAME_KIND_FIT = 8;

}  // namespace fitid
