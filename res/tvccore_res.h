// String resource ids of the core library: profile section and key names.
#pragma once

#include "platform/types.h"

constexpr UINT IDS_SECTION_DIALOGS = 213;
constexpr UINT IDS_SECTION_USER = 220;
// The status bar's message while nothing runs.
constexpr UINT IDS_IDLE_MESSAGE = 57345;
constexpr UINT IDS_SECTION_DEFAULTS = 249;
constexpr UINT IDS_KEY_CONSTRUCTION_ANGLE = 250;
constexpr UINT IDS_KEY_SHOW_ANGLE_DLG = 251;
constexpr UINT IDS_KEY_CONSTRUCT_DIST = 252;
constexpr UINT IDS_KEY_SHOW_DIST_DLG = 253;
constexpr UINT IDS_KEY_JOIN_TOL = 257;
constexpr UINT IDS_KEY_TRUNCATE_SEAMS = 260;
constexpr UINT IDS_KEY_THIN_POINTS = 261;
constexpr UINT IDS_KEY_PLOTPOINT = 274;
// Marker tables: the plotter's working area and the nesting checks.
constexpr UINT IDS_SECTION_PLOTTER = 125;
constexpr UINT IDS_KEY_TABLE_WIDTH = 170;
constexpr UINT IDS_KEY_WORKING_LENGTH = 207;
constexpr UINT IDS_KEY_EDGE_SPACING = 208;
constexpr UINT IDS_KEY_INTER_COPY_SPACING = 209;
constexpr UINT IDS_KEY_CHECK_EDGE_OOB = 210;
constexpr UINT IDS_SECTION_NESTING = 212;
constexpr UINT IDS_SECTION_UNITS = 246;
constexpr UINT IDS_KEY_UNITS_TYPE = 247;
constexpr UINT IDS_UNIT_IN = 21014;
constexpr UINT IDS_UNIT_M = 21015;
constexpr UINT IDS_UNIT_MM = 21016;
constexpr UINT IDS_UNIT_FT = 21017;
constexpr UINT IDS_UNIT_YDS = 21018;
constexpr UINT IDS_UNIT_INCHES = 21019;
constexpr UINT IDS_UNIT_METERS = 21020;
constexpr UINT IDS_UNIT_FEET = 21021;
constexpr UINT IDS_UNIT_YARDS = 21022;
constexpr UINT IDS_UNIT_CM = 21023;
// Materials.
constexpr UINT IDS_DEFAULT_COLLECTION = 22000;
// Marker checks after a move: which errors are shown.
constexpr UINT IDS_KEY_SHOW_OVERLAP_ERRORS = 21024;
constexpr UINT IDS_KEY_SHOW_OOB_ERRORS = 21025;
// Status bar panes: the indicators' first texts.
constexpr UINT IDS_PANE_LOCATION = 192;
constexpr UINT IDS_PANE_EDIT_WIDTH_VALUE = 343;
constexpr UINT IDS_PANE_EDIT_WIDTH = 344;
constexpr UINT IDS_PANE_EDIT_HEIGHT_VALUE = 345;
constexpr UINT IDS_PANE_EDIT_HEIGHT = 346;
constexpr UINT IDS_PANE_SLICER_LEFT = 701;
constexpr UINT IDS_PANE_SLICER_LEFT_VALUE = 702;
constexpr UINT IDS_PANE_SLICER_RIGHT = 703;
constexpr UINT IDS_PANE_SLICER_RIGHT_VALUE = 704;
constexpr UINT IDS_PANE_SLICER_PATTERN = 708;
constexpr UINT IDS_PANE_SLICER_SIZE = 709;
constexpr UINT IDS_PANE_SELECTED_VALUE = 1250;
constexpr UINT IDS_PANE_LENGTH_VALUE = 1251;
constexpr UINT IDS_PANE_FIT_LENGTH = 1259;
constexpr UINT IDS_PANE_SELECTED = 1260;
constexpr UINT IDS_PANE_LENGTH = 1261;
constexpr UINT IDS_PANE_PATTERN = 1263;
constexpr UINT IDS_PANE_COPIES = 1264;
constexpr UINT IDS_PANE_COPIES_VALUE = 1265;
constexpr UINT IDS_PANE_ROTATION = 1266;
constexpr UINT IDS_PANE_ROTATION_VALUE = 1267;
constexpr UINT IDS_PANE_EFFICIENCY = 1268;
constexpr UINT IDS_PANE_EFFICIENCY_VALUE = 1269;
constexpr UINT IDS_PANE_END = 1270;
// The face of the editor's bars (a setting: a free face stands in for it).
constexpr UINT IDS_FONT_STATUS_BAR = 420;
// The editor's status tool bar and status dialog bar.
constexpr UINT IDR_STAT_TOOLBAR = 222;
constexpr UINT IDD_STAT_DLG = 1202;
// The pattern pop-up of the project views' tools, and its Properties command.
constexpr UINT IDR_PATTERN_POPUP = 231;
constexpr UINT ID_PATTERN_PROPERTIES = 32771;
// The lists' pictures: the four notch styles, and the free and anchored end markers.
constexpr UINT IDB_NOTCH_STYLES = 188;
constexpr UINT IDB_LIST_MARKERS = 306;
