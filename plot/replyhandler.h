// The cutter's side of a job: each reply line and the port's state, as the serial
// link reads them on the user-interface thread, become changes of the plotter's events
// and notices to the job's status window. A cutter is an outside peer: numbers are
// read with overflow checks, texts shown are cleaned and bounded, and a position that
// would put the job's origin off the table is refused.
#pragma once

#include <string_view>

#include "links/commtypes.h"
#include "platform/cstring.h"
#include "platform/types.h"

class Plotter;

// Notices of the reply side (the status window's message numbers).
enum {
  kMsgDigitize = 1029,
  kMsgPosition = 1030,
  kMsgReplyOffline = 1032,
  kMsgReplyPlot = 1033,
  kMsgEStop = 1035,
  kMsgStart = 1036,
  kMsgPause = 1037,
  kMsgResume = 1038,
  kMsgCancel = 1039,
  kMsgRestart = 1040,
  kMsgBreak = 1042,
  kMsgNotSelected = 1043,
  kMsgFraming = 1044,
  kMsgIOError = 1045,
  kMsgModeError = 1046,
  kMsgOutOfPaper = 1047,
  kMsgOverrun = 1048,
  kMsgTimeout = 1049,
  kMsgInputOverflow = 1050,
  kMsgLineError = 1051,  // param: the error word (0, parity, output queue full)
  kMsgWaitCts = 1052,
  kMsgWaitDsr = 1053,
  kMsgWaitRlsd = 1054,
  kMsgXoffReceived = 1055,
  kMsgXoffSent = 1056,
  kMsgEofSent = 1057,
  kMsgCharWaiting = 1058,
  kMsgNoStatus = 1059,
  kMsgDigitized = 1062,
  kMsgPowerFail = 1064,
  kMsgLimitDetect = 1065,  // param: the axis code
  kMsgTokenNotFound = 1066,
  kMsgOutOfBounds = 1067,
  kMsgNotHomed = 1068,
};

// The status window's "Cur:" value of the user origin.
inline constexpr int kItemUserOrigin = 1019;

class PlotterReplyHandler {
 public:
  explicit PlotterReplyHandler(Plotter* plotter = nullptr) : m_pPlotter(plotter) {}
  void SetPlotter(Plotter* plotter) { m_pPlotter = plotter; }
  Plotter* GetPlotter() const { return m_pPlotter; }

  // One reply line with the port's status and error word: the line's length before
  // its leading control bytes were dropped, or 0 when nothing printable was left.
  // Nothing changes while the job is cancelled.
  int Handle(const CString& line, const COMSTAT& status, DWORD errors);

  // The axis of a "Limit Detect" reply: 1 XaLow, 2 XbLow, 3 YLow, 4 XHi, 5 YHi, else 0.
  static int LimitAxis(std::string_view line);
  // A reply as the status list shows it: no control bytes, nothing of 128 and above,
  // runs of blanks as one blank, at most kMaxShown characters.
  static CString CleanText(std::string_view line);
  static constexpr int kMaxShown = 250;

 private:
  void PortState(const COMSTAT& status, DWORD errors);
  void Parse(std::string_view line);
  void Position(std::string_view line);

  Plotter* m_pPlotter;
};
