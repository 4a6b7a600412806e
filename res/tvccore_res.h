// String resource ids of the core library: profile section and key names.
#pragma once

#include "platform/types.h"

constexpr UINT IDS_SECTION_DIALOGS = 213;
constexpr UINT IDS_SECTION_USER = 220;
constexpr UINT IDS_SECTION_DEFAULTS = 249;
constexpr UINT IDS_KEY_CONSTRUCTION_ANGLE = 250;
constexpr UINT IDS_KEY_SHOW_ANGLE_DLG = 251;
constexpr UINT IDS_KEY_CONSTRUCT_DIST = 252;
constexpr UINT IDS_KEY_SHOW_DIST_DLG = 253;
constexpr UINT IDS_KEY_JOIN_TOL = 257;
constexpr UINT IDS_KEY_TRUNCATE_SEAMS = 260;
constexpr UINT IDS_KEY_THIN_POINTS = 261;
constexpr UINT IDS_KEY_PLOTPOINT = 274;
