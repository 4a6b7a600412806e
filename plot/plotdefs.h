// The numbers a plot job shares with its callers and its status window: output ports,
// tool mapping, plot orders, plot modes (the plot menu's command ids) and the notices
// posted to the status window.
#pragma once

// Where the command lines go.
enum PORT_TYPE { COMM_1 = 0, COMM_2 = 1, COMM_3 = 2, COMM_4 = 3, LOG_FILE = 4, DRIVER = 5 };

// How elements find their tool head: by the blade their cut type asks for, by the head
// their cut type names, or everything on the pen.
enum MAP_TYPE { MAP_BLADE = 0, MAP_DEVICE = 1, MAP_PEN = 2 };

// The cutter table's state as the dialects read it; 4 from construction and opening.
using TABLE_STATUS = int;
inline constexpr TABLE_STATUS kTableStatusOpen = 4;
inline constexpr TABLE_STATUS kTableStatusNoOffline = 3;

// Plot orders.
enum { PLOT_THEN_CUT = 0, PLOT_AND_CUT = 1, PLOT_PAUSE_AFTER_PEN = 2 };

// Plot types of elements (the low two bits of the plot-type word) and the mark the
// worker puts on the first element of each placed copy.
enum { PLOT_TYPE_PEN = 0, PLOT_TYPE_CUT1 = 1, PLOT_TYPE_REFERENCE = 2, PLOT_TYPE_CUT2 = 3 };
inline constexpr unsigned kPlotTypeMask = 3;
inline constexpr unsigned kFirstOfCopy = 8;

// Plot modes.
enum {
  PLOT_SELECTION_ORIGIN = 33110,
  PLOT_SELECTION_ACTUAL = 33111,
  PLOT_CURRENT_TABLE = 33112,
  PLOT_TABLE_FROM_COPY_PLOT = 33113,
  PLOT_TABLE_FROM_COPY_CUT = 33114,
  PLOT_CURRENT_MATERIAL = 33115,
  PLOT_MATERIAL_FROM_TABLE = 33116,
  PLOT_MATERIAL_FROM_COPY_PLOT = 33117,
  PLOT_MATERIAL_FROM_COPY_CUT = 33118,
  PLOT_ALL_MATERIALS = 33119,
  PLOT_ALL_FROM_COPY_PLOT = 33120,
  PLOT_ALL_FROM_COPY_CUT = 33121,
  PLOT_ALL_FROM_TABLE = 33122,
  PLOT_ALL_FROM_MATERIAL = 33123,
  PLOT_MULTIPLE_IMAGES = 33132,
};

// Notices to the status window (its message numbers), handled in order.
enum {
  kMsgFinished = 1026,   // param 1: the job's tables were sent
  kMsgOffline = 1027,
  kMsgOnline = 1028,
  kMsgEndTable = 1041,
  kMsgCommandSent = 1060,
};

// Controls of the status window the worker writes into.
enum {
  kItemNextMaterial = 910,
  kItemRoom = 1020,
  kItemFrameNumber = 1029,
  kItemFrameCount = 1030,
};
