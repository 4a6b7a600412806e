// Command and task ids of the marker workspace that its headless code names: the move
// modes of the table view, the copy commands that start tasks, and the ids of the
// tasks no command starts.
#pragma once

#include "platform/types.h"

// Interactive move modes of the table view.
constexpr UINT ID_MOVE_FREELY = 32875;
constexpr UINT ID_NESTLE = 32876;
constexpr UINT ID_DIRECTED_NESTLE = 32877;
constexpr UINT ID_CONSTRAIN = 32878;
constexpr UINT ID_SNAP_HORZ_STRIPE = 32879;
constexpr UINT ID_SNAP_VERT_STRIPE = 32880;
constexpr UINT ID_SNAP_TO_SPOT = 32883;

// Copy commands.
constexpr UINT ID_ROTATE_COPY = 32802;
constexpr UINT ID_DUPLICATE = 32817;
constexpr UINT ID_EDIT_PATTERN = 32818;
constexpr UINT ID_SLICE_PATTERN = 32819;
constexpr UINT ID_FLIP_TABLE = 32828;
constexpr UINT ID_ALIGN_COPY = 32855;
constexpr UINT ID_ROTATE_ZERO = 32889;
constexpr UINT ID_ROTATE_MINUS45 = 32890;
constexpr UINT ID_ROTATE_PLUS45 = 32891;
constexpr UINT ID_ROTATE_PLUS90 = 32892;
constexpr UINT ID_ROTATE_MINUS90 = 32893;
constexpr UINT ID_ROTATE_180 = 32894;
constexpr UINT ID_MIRROR_HORZ = 32895;
constexpr UINT ID_MIRROR_VERT = 32896;
constexpr UINT ID_ROTATE_INC = 32897;
constexpr UINT ID_INVERT_HORZ = 32899;
constexpr UINT ID_INVERT_VERT = 32900;
constexpr UINT ID_ALIGN_BY_ENTITY_1 = 33035;
constexpr UINT ID_ALIGN_BY_ENTITY_2 = 33036;
constexpr UINT ID_NEST_RESULT = 33178;
constexpr UINT ID_QUICK_NEST = 33179;
constexpr UINT ID_EDIT_DELETE = 57632;
constexpr UINT ID_EDIT_PASTE = 57637;

// Dropping patterns on a table: no command starts it, and its id is none of theirs, so
// no button shows the drop as the current mode.
constexpr UINT ID_TASK_DROP_PATTERN = 32884;
