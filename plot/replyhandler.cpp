/*
 * Turns one line received from the cutter, together with the port's state, into event changes and
 * status notices. Handle skips leading unprintable bytes, reports the port first and then gives
 * the rest of the line to Parse, which picks a branch by a fixed-length prefix. A position reply
 * goes on to Position, which scales steps to inches and updates the plotter before it signals. The
 * handler's own state is just the plotter pointer; the events it sets and resets are the
 * plotter's.
 */
#include "plot/replyhandler.h"

#include <cmath>

#include "links/rxlines.h"
#include "plot/plotter.h"

namespace {

// How far the user origin may lie behind the table's start, as the worker allows.
constexpr double kOriginXTolerance = -5.0;

bool Printable(unsigned char c) { return c >= 32 && c <= 126; }

// Compares the first `prefix` characters, case included, and ignores what follows. With 24 for the
// token error, its trailing dots need not arrive.
bool Starts(std::string_view line, std::string_view word, std::size_t prefix) {
  return line.size() >= prefix && line.compare(0, prefix, word.substr(0, prefix)) == 0;
}

}  // namespace

// The first name found in this order wins, wherever it stands in the line.
int PlotterReplyHandler::LimitAxis(std::string_view line) {
  if (line.find("XaLow") != std::string_view::npos) return 1;
  if (line.find("XbLow") != std::string_view::npos) return 2;
  if (line.find("YLow") != std::string_view::npos) return 3;
  if (line.find("XHi") != std::string_view::npos) return 4;
  if (line.find("YHi") != std::string_view::npos) return 5;
  return 0;
}

CString PlotterReplyHandler::CleanText(std::string_view line) {
  std::string out;
  for (const char ch : line) {
    const auto c = static_cast<unsigned char>(ch);
    // Dropped bytes leave no blank behind, so "A", tab, "B" becomes "AB". Blanks on both sides of
    // a dropped byte still merge, because the next test looks at the output, not the input.
    if (c <= 31 || c >= 127) continue;
    if (c == ' ' && !out.empty() && out.back() == ' ') continue;
    if (out.size() >= static_cast<std::size_t>(kMaxShown)) break;
    out += ch;
  }
  return CString(out.c_str());
}

int PlotterReplyHandler::Handle(const CString& line, const COMSTAT& status, DWORD errors) {
  const std::string& text = line.str();
  std::size_t first = 0;
  while (first < text.size() && !Printable(static_cast<unsigned char>(text[first]))) ++first;
  // The length counts the skipped bytes too: CR LF before "PLOT" gives 6, while Parse sees four
  // characters. It is worked out before the plotter is looked at, so a missing plotter or a
  // cancelled job does not change the answer.
  const int result = first < text.size() ? static_cast<int>(text.size()) : 0;
  if (!m_pPlotter || m_pPlotter->IsCancelled()) return result;
  PortState(status, errors);
  // Asked again because the job may have been cancelled while the port's state was being posted.
  if (result != 0 && !m_pPlotter->IsCancelled()) Parse(std::string_view(text).substr(first));
  return result;
}

void PlotterReplyHandler::PortState(const COMSTAT& status, DWORD errors) {
  Plotter& p = *m_pPlotter;
  int message = 0;
  // The whole word is compared, not its bits: CE_BREAK together with CE_FRAME matches no case and
  // posts no error. A word of 0 does post, as kMsgLineError with parameter 0.
  switch (errors) {
    case 0:
    case CE_RXPARITY:
    case CE_TXFULL: message = kMsgLineError; break;
    case CE_BREAK: message = kMsgBreak; break;
    case CE_DNS: message = kMsgNotSelected; break;
    case CE_FRAME: message = kMsgFraming; break;
    case CE_IOE: message = kMsgIOError; break;
    case CE_MODE: message = kMsgModeError; break;
    case CE_OOP: message = kMsgOutOfPaper; break;
    case CE_OVERRUN: message = kMsgOverrun; break;
    case CE_PTO: message = kMsgTimeout; break;
    case CE_RXOVER: message = kMsgInputOverflow; break;
    default: break;  // several errors at once: none of them is named
  }
  // The window names a parity error and a full output queue as well.
  if (message) p.PostStatus(message, message == kMsgLineError ? static_cast<long>(errors) : 0);

  static constexpr struct {
    DWORD flag;
    int message;
  } kFlags[] = {{COMSTAT_CTS_HOLD, kMsgWaitCts}, {COMSTAT_DSR_HOLD, kMsgWaitDsr},
                {COMSTAT_RLSD_HOLD, kMsgWaitRlsd}, {COMSTAT_XOFF_HOLD, kMsgXoffReceived},
                {COMSTAT_XOFF_SENT, kMsgXoffSent}, {COMSTAT_EOF, kMsgEofSent},
                {COMSTAT_TXIM, kMsgCharWaiting}};
  bool any = false;
  // Unlike the error word, these flags are tested one by one, so a port held by both CTS and XOFF
  // posts two notices.
  for (const auto& f : kFlags) {
    if (status.fFlags & f.flag) {
      p.PostStatus(f.message);
      any = true;
    }
  }
  if (!any) p.PostStatus(kMsgNoStatus);
}

void PlotterReplyHandler::Parse(std::string_view line) {
  Plotter& p = *m_pPlotter;
  CEvent& start = p.StartEvent();
  CEvent& online = p.OnlineEvent();
  // Resets both events. The emergency stop and digitize branches reset online alone, and cancel
  // resets start alone, so the branches are not interchangeable.
  auto stop = [&] {
    start.ResetEvent();
    online.ResetEvent();
  };
  if (Starts(line, "OFFLINE", 7)) {
    stop();
    p.PostStatus(kMsgReplyOffline);
  } else if (Starts(line, "PLOT", 4)) {
    online.SetEvent();
    p.PostStatus(kMsgReplyPlot);
  } else if (Starts(line, "DIGITIZE", 8)) {
    online.ResetEvent();
    p.PostStatus(kMsgDigitize);
  } else if (Starts(line, "ESTOP", 5)) {
    online.ResetEvent();
    p.PostStatus(kMsgEStop);
  } else if (Starts(line, "START", 5)) {
    start.SetEvent();
    p.PostStatus(kMsgStart);
  } else if (Starts(line, "PAUSE", 5)) {
    stop();
    p.PostStatus(kMsgPause);
  } else if (Starts(line, "RESTART", 7)) {
    // Online is set before start, so a thread released by start finds online already set.
    online.SetEvent();
    start.SetEvent();
    p.PostStatus(kMsgRestart);
  } else if (Starts(line, "RESUME", 6)) {
    online.SetEvent();
    start.SetEvent();
    p.PostStatus(kMsgResume);
  } else if (Starts(line, "CANCEL", 6)) {
    start.ResetEvent();
    p.PostStatus(kMsgCancel);
  } else if (Starts(line, "ENDTABLE", 7)) {
    p.PostStatus(kMsgEndTable);
    // Both events are reset before the finished event is set, so a thread woken by it does not see
    // this table's start still standing.
    stop();
    p.FinishedEvent().SetEvent();
  } else if (Starts(line, "XY 1", 4)) {
    Position(line);
  } else if (Starts(line, "Power Fail or Power Glitch", 26)) {
    p.PostStatus(kMsgPowerFail);
    stop();
  } else if (Starts(line, "Limit Detect", 12)) {
    p.PostStatus(kMsgLimitDetect, LimitAxis(line));
    stop();
  } else if (Starts(line, "Error 2: token not found....", 24)) {
    stop();
    p.PostStatus(kMsgTokenNotFound);
  } else if (Starts(line, "Machine Not Homed!", 18)) {
    stop();
    p.PostStatus(kMsgNotHomed);
  } else if (Starts(line, "Out of bounds", 13)) {
    stop();
    p.PostStatus(kMsgOutOfBounds);
  } else if (Starts(line, "ERROR", 5) || Starts(line, "NOTACTIVE", 9)) {
    // Known replies that ask for nothing.
  } else {
    p.AddReason("Received an unknown message from plotter");
    const CString shown = CleanText(line);
    if (!shown.IsEmpty()) p.AddStatus(shown);
  }
}

void PlotterReplyHandler::Position(std::string_view line) {
  Plotter& p = *m_pPlotter;
  // The fifth value starts at 1, the plain position reply; 4 marks a digitized point.
  int v[5] = {0, 0, 0, 0, 1};
  const int n = ScanXYReply(line, v);
  const double s = p.GetStepsPerInch();
  // Without both coordinates, or without a step size, the reply says nothing usable.
  if (n < 2 || !(s > 0.0) || !std::isfinite(s)) return;
  const int k = n == 5 ? v[4] : 1;
  const point2d at(v[0] / s, v[1] / s);
  if (k == 4) {
    p.SetCurrentPos(at);
    CString text;
    text.Format("Enter Point %.2f, %.2f", at.x, at.y);
    p.AddStatus(text);
    p.DigitizedEvent().SetEvent();
    return;
  }
  // The origin moves every coordinate of the job: one off the table is not taken.
  if (!(at.x >= kOriginXTolerance && at.x <= p.GetTableLength() && at.y >= 0.0 && at.y <= p.GetTableWidth())) {
    p.AddReason("User Origin caused Out of Bounds");
    return;
  }
  // This takes raw steps; the two calls after it take inches.
  p.SetDistToLocal(v[0], v[1]);
  p.SetUserOrigin(at);
  p.SetCurrentPos(at);
  CString text;
  text.Format("%.2f, %.2f", at.x, at.y);
  p.WithStatus([&text](PlotStatus& st) { st.SetItemText(kItemUserOrigin, text); });
  // Set last, so that a waiting thread finds the origin and position already stored.
  p.PositionEvent().SetEvent();
}
