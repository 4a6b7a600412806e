// The state-setting commands of every emitter: pens, tools, feeds, ports, modes and
// drilling. Each writes one line and keeps it where a restart finds it again.
#include <cmath>

#include "translator/breakrecord.h"
#include "translator/jobemitter.h"
#include "translator/jobreader.h"
#include "translator/restartstate.h"

namespace {

bool SpecialPen(int n) { return n >= 300 && n <= 399; }

}  // namespace

bool JobEmitter::PenUpDown(int pen, int down) {
  if (pen == 9) {
    // PenMark maps a job point: the position goes back to one first.
    const Point3 job = UnmapPoint(position.x, position.y);
    const double xyz[3] = {job.x, job.y, position.z};
    PenMark(0, xyz);
    return true;
  }
  // A pen the counters cannot hold is refused.
  if (pen < 0 || pen > kMaxToolNumber) return true;
  // Only a repeated lowering of the current pen is left out, and not when repeatPenDown is 1;
  // raising is written even if the pen is already up.
  const bool skip = down != 0 && pen == currentTool && penDown == down && repeatPenDown != 1;
  if (!skip) {
    line_.Clear();
    line_.Int(pen).Text(down ? " PD\r" : " PU\r");
    std::string* slot = nullptr;
    const bool remember = restart && breakRecord && breakRecord->armed &&
                          (breakRecord->flags & BreakRecord::kRememberMask);
    // Pens 300 to 399 share one restart slot; the others are remembered by number after the write.
    if (remember && SpecialPen(pen)) slot = &Slot(kSpecialPenLine);
    WriteText(line_, slot);
    if (remember && !SpecialPen(pen)) restart->RememberPen(pen, line_.view());
    if (estimate) tools[0].time += std::fabs(estimate->auxDelay);
  }
  // Another pen's line is written without touching penDown: with tool 2 current, lowering pen 305
  // leaves the tracked state as it was.
  if (pen == currentTool) {
    // This reads the old penDown, so it has to come before the assignment below; otherwise a fresh
    // lowering would look like a repeat and raise no signal.
    if (down == 1 && (penDown == 0 || repeatPenDown == 1) && breakRecord)
      breakRecord->Signal(BreakRecord::kPenDown);
    penDown = down ? 1 : 0;
    EnsureToolSlot(currentTool);
    if (currentTool < static_cast<int>(tools.size())) tools[currentTool].penEvents += 1;
  }
  return true;
}

int JobEmitter::ToolChange(int tool) {
  // Pen 9 and pens 300 to 399 never become the current tool here; nothing is written for them.
  if (tool == 9 || SpecialPen(tool)) return currentTool;
  // A tool number beyond the counters is refused; the caller sees the old tool.
  if (tool < 0 || tool > kMaxToolNumber) return currentTool;
  line_.Clear();
  line_.Int(tool).Text(" tool_change\r");
  WriteText(line_, &Slot(kToolChangeLine));
  currentTool = tool;
  // The new tool counts as raised although no PU line is written, so the next lowering passes the
  // repeat check in PenUpDown and is written.
  penDown = 0;
  if (estimate) tools[0].time += std::fabs(estimate->atcDelay) + std::fabs(estimate->spindleDelay);
  if (breakRecord) breakRecord->Signal(BreakRecord::kTool);
  return currentTool;
}

bool JobEmitter::SetFeed(float value, bool perSecond) {
  line_.Clear();
  line_.Num(value, precision).Text(perSecond ? " F\r" : " FM\r");
  WriteText(line_, &Slot(kFeedLine));
  // The line carries the value in the caller's unit, while cutFeed is kept per second: 600 per
  // minute is written as FM and stored as 10.
  cutFeed = perSecond ? value : value / 60.0;
  return true;
}

bool JobEmitter::SetRapidFeed(float value, bool perSecond) {
  line_.Clear();
  line_.Num(value, precision).Text(perSecond ? " F\r" : " FM\r");
  // Shares its slot with SetFeed. The value goes to the estimate's vMax, and cutFeed stays
  // unchanged.
  WriteText(line_, &Slot(kFeedLine));
  if (estimate) estimate->vMax = perSecond ? value : value / 60.0;
  return true;
}

// Changes only the tracked feed; no line is written and no restart slot is touched.
bool JobEmitter::SetFeedRate(double value, bool perSecond, bool axis) {
  (axis ? axisFeed : cutFeed) = perSecond ? value : value / 60.0;
  return true;
}

bool JobEmitter::SetDownFeed(double value, bool perSecond, int index) {
  static const char* const kWords[3] = {" SDF\r", " SUF\r", " SDFZ\r"};
  if (index < 0 || index > 2) return true;
  line_.Clear();
  line_.Num(value, precision).Text(kWords[index]);
  WriteText(line_, &Slot(kDownFeedLine));
  double v = value;
  // The factor applies to the tracked feed only, after the line has been written unscaled: index 0
  // with 2 per minute writes 2 but stores 2 * 254 / 60, about 8.47.
  if (index == 0) v *= 254.0;
  if (!perSecond) v /= 60.0;
  (index == 2 ? axisFeed : cutFeed) = v;
  return true;
}

bool JobEmitter::SetPort(int port, int value) {
  line_.Clear();
  // The value precedes the port number: port 3 set to 1 gives "1 3 set_port". The line is
  // remembered by port even when the write reports failure.
  line_.Int(value).Ch(' ').Int(port).Text(" set_port\r");
  const bool ok = WriteText(line_);
  if (restart && breakRecord && breakRecord->armed && (breakRecord->flags & BreakRecord::kRememberMask))
    restart->RememberPort(port, line_.view());
  return ok;
}

void JobEmitter::SetMeasureMode(int mode) {
  if (mode != 0 && mode != 1) return;
  // The reader holds the current mode, so a line goes out only on a change, and none without a
  // reader.
  if (!reader || reader->measureMode == mode) return;
  WriteText(mode ? "SMM\r" : "SSM\r");
  reader->measureMode = mode;
}

bool JobEmitter::SetPenDepth(double depth) {
  line_.Clear();
  line_.Num(depth, precision).Text(" set_pen_depth\r");
  return WriteText(line_, &Slot(kPenDepthLine));
}

bool JobEmitter::SetSpindle(int speed) {
  line_.Clear();
  line_.Int(speed).Text(" SSS\r");
  WriteText(line_, &Slot(kSpindleLine));
  return true;
}

bool JobEmitter::SetMode3D(bool on) {
  return WriteText(on ? "uvelto_3d\r" : "uvelto_2d\r", &Slot(kModeLine));
}

// Kind 0 ignores d; kind 1 writes it as a fourth number and keeps it in lastPeck. Every kind, a
// repeat included, ends as a drill primitive.
bool JobEmitter::PeckDrill(int kind, float a, float b, float c, float d) {
  std::string& slot = Slot(kPeckDrillLine);
  line_.Clear();
  if (kind == 0) {
    line_.Num(a, precision).Ch(' ').Num(b, precision).Ch(' ').Num(c, precision).Text(" peck_drill\r");
  } else if (kind == 1) {
    lastPeck = d;
    line_.Num(a, precision).Ch(' ').Num(b, precision).Ch(' ').Num(c, precision).Ch(' ');
    line_.Num(d, precision).Text(" cnc_peck_drill\r");
  } else {
    line_.Text(slot);  // another kind repeats the last drill
  }
  WriteText(line_, &slot);
  OnPrimitive(kDrillKind);
  return true;
}
