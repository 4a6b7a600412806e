// Resource and command ids of the pattern strip, its box patterns and the pattern
// command manager (the dialog tables and strings are in stripres.cpp).
#pragma once

#include "platform/types.h"
#include "res/tvccore_res.h"

// Dialogs.
constexpr UINT IDD_BOX_PATTERN = 136;
constexpr UINT IDD_BOX_PATTERN_SIZE = 137;
constexpr UINT IDD_PATTERN_NAMES = 174;

// Strings.
constexpr UINT IDS_KEY_INC_ROTATE = 232;        // "inc rotate"
constexpr UINT IDS_KEY_DUP_OFFSET = 244;        // "duplicate offset"
constexpr UINT IDS_CANNOT_SLICE_COPIES = 1272;
constexpr UINT IDS_KEY_BOX_REVERSE = 61446;     // " box pat reverse length and height"
constexpr UINT IDS_KEY_BOX_OFFSETS = 61447;     // "box pat add offsets"
constexpr UINT IDS_KEY_BOX_OFFSET_LENGTH = 61448;
constexpr UINT IDS_KEY_BOX_OFFSET_HEIGHT = 61449;

// Commands of the strip.
constexpr UINT ID_BOX_PATTERN = 132;
constexpr UINT ID_BOX_PATTERN_BARCODE = 133;
constexpr UINT ID_GROUP = 32805;
constexpr UINT ID_UNGROUP = 32806;
constexpr UINT ID_SELECT_ALL = 32822;
constexpr UINT ID_EDIT_PATTERN_NAME = 32977;
constexpr UINT ID_ZOOM_IN = 32783;
constexpr UINT ID_ZOOM_OUT = 32784;
constexpr UINT ID_MOVE_PAD_FIRST = 1306;
constexpr UINT ID_MOVE_PAD_LAST = 1314;
constexpr UINT ID_STARS = 193;
constexpr UINT ID_PANE_COPIES = 1267;
constexpr UINT ID_MATERIAL_BAR = 384;
constexpr UINT ID_MATERIAL_BAR_FIRST = 392;
constexpr UINT ID_MATERIAL_BAR_LAST = 406;

// Commands of the pattern command manager.
constexpr UINT ID_TOOL_MOVE_ROTATE = 33637;
constexpr UINT ID_TOOL_ZOOM = 33663;
constexpr UINT ID_TOOL_PAN = 33664;
constexpr UINT ID_TOOL_MEASURE = 33674;
constexpr UINT ID_TOOL_PRESET = 33634;
constexpr UINT ID_COMBINE = 32920;
constexpr UINT ID_SCALE = 32791;
constexpr UINT ID_DUPLICATE_OFFSET_PRESET = 32969;
constexpr UINT ID_INC_ROTATE_PRESET = 32971;
constexpr UINT ID_PATTERN_ARRAY = 32882;
// ID_PATTERN_PROPERTIES (32771) is the core pop-up's.
constexpr UINT ID_BLOCK_FUSE = 33175;
constexpr UINT ID_REMOVE_GRADE_INFO = 32768;
constexpr UINT ID_ALIGN_BY_ENTITY = 33035;
