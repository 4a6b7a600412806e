/*
 * Primitives are formatted into the shared buffer line_, with points already mapped or shifted by
 * the origin, and then written as command lines. WriteLine tidies the numbers of a line and holds
 * it back while outputOn is off; Output feeds the bytes to the host's notify callback until they
 * are taken or refused. Line and Line3 write their text first, then test the move against the
 * restart state, and advance the position last. Most drawing methods return true even if the write
 * failed, so a refusal travels through breakRecord->result, which the reader checks between
 * commands.
 */
#include "translator/veltoemitter.h"

#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <thread>

#include "translator/breakrecord.h"
#include "translator/jobreader.h"
#include "translator/restartstate.h"

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;

}  // namespace

VeltoCommandEmitter::VeltoCommandEmitter(TarvexHost* h, JobReader* r) : JobEmitter(h, r) {}

// A job still open is closed here because in the base destructor virtual calls no longer reach
// this class's overrides. EndJob clears jobOpen, so a job that ended normally gets no second
// end_plot.
VeltoCommandEmitter::~VeltoCommandEmitter() {
  if (jobOpen) {
    WriteText("end_plot\r");
    jobOpen = false;
  }
}

// An event without bytes; the host's answer is ignored, and a host without the callback gets no
// event.
void VeltoCommandEmitter::Notify(int subcode) {
  if (!host || !host->notify) return;
  TarvexNotify rec{host, 0, TARVEX_NOTIFY_OUTPUT, subcode, 24, nullptr};
  host->notify(host, &rec);
}

void VeltoCommandEmitter::Sleep(int ms) {
  if (host && host->sleep) host->sleep(host, ms);
  else std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool VeltoCommandEmitter::Output(const char* bytes, int count) {
  // Tested before the host, so handing over nothing succeeds even when there is no host.
  if (count < 1) return true;
  if (!host || !host->notify) return false;
  TarvexNotify rec{host, 0, TARVEX_NOTIFY_OUTPUT, TARVEX_OUTPUT_BYTES, count, bytes};
  int partial = 0;
  long idleMs = 0;
  for (;;) {
    // The answer is the number of bytes taken: fewer than offered means wait and offer the rest, a
    // negative one is a refusal.
    intptr_t taken = host->notify(host, &rec);
    if (taken >= 0 && taken < rec.count) {
      rec.data += taken;
      rec.count -= static_cast<int32_t>(taken);
      // The first 11 partial answers wait 10 ms each and later ones 100 ms; partial is not reset
      // by progress, so a slow host stays at the longer pause.
      const int ms = partial < 11 ? 10 : 100;
      ++partial;
      // Progress resets the idle sum. A host that takes nothing from the start is given up when
      // the sum reaches 11 * 10 + 8999 * 100 = 900010 ms, just over kGiveUpMs.
      idleMs = taken == 0 ? idleMs + ms : 0;
      if (idleMs <= kGiveUpMs) {
        Sleep(ms);
        continue;
      }
    } else if (taken >= 0) {
      return true;  // all taken (a host claiming more than it was offered took it all)
    }
    // Recorded only if the break record is armed and asks for refusals; otherwise the false result
    // is the sole sign.
    if (breakRecord && breakRecord->armed && (breakRecord->flags & BreakRecord::kRefused))
      breakRecord->result |= BreakRecord::kRefused;
    return false;
  }
}

bool VeltoCommandEmitter::WriteLine(char* line, std::size_t& length) {
  if (length == 0) return true;
  // CleanNumbers edits the line in place and may change its length, so the caller's length is
  // updated even when output is off.
  length = CleanNumbers(line, length);
  if (!outputOn) return true;
  return Output(line, static_cast<int>(length));
}

// Goes straight to Output, so outputOn does not hold a remark back and CleanNumbers does not touch
// digits in its text. The grave accent is what makes the reader take the line as a remark.
void VeltoCommandEmitter::Remark(const char* text) {
  line_.Clear();
  line_.Text("` ");
  if (text) line_.Text(std::string_view(text, strnlen(text, 80)));
  line_.Ch('\r');
  Output(line_.data(), static_cast<int>(line_.size()));
}

bool VeltoCommandEmitter::RawOutput(int count, const char* bytes) {
  if (outputOn && bytes) Output(bytes, count);
  return true;
}

bool VeltoCommandEmitter::StartJob(bool cycleStart) {
  Notify(TARVEX_JOB_START);
  // Set before the write, so that the destructor still closes a job whose start_plot was refused.
  jobOpen = true;
  return WriteText(cycleStart ? "start_plot CYCLE_START\r" : "start_plot\r");
}

bool VeltoCommandEmitter::EndJob() {
  // The closing text goes out before the event, so the host has the last bytes when it hears that
  // the job ended.
  WriteText("end_plot\r");
  Notify(TARVEX_JOB_END);
  jobOpen = false;
  return true;
}

bool VeltoCommandEmitter::Pause(int n) {
  line_.Clear();
  line_.Int(n).Text(" prg_pause\r");
  WriteText(line_);
  return true;
}

bool VeltoCommandEmitter::Delay(float seconds) {
  // Milliseconds, truncated at the seconds' own precision: 0.251 in a float is a little
  // below it, and is still 251 ms. A delay beyond the counter's range is the longest one.
  const double ms = static_cast<double>(seconds) * 1000.0 * (1.0 + 0x1p-22);
  long long v = 0;
  // The range is tested before the conversion. NaN fails all three tests and leaves v at 0.
  if (ms >= INT_MAX) v = INT_MAX;
  else if (ms <= INT_MIN) v = INT_MIN;
  else if (ms == ms) v = static_cast<long long>(ms);
  line_.Clear();
  line_.Int(v).Text(" delay\r");
  WriteText(line_);
  return true;
}

bool VeltoCommandEmitter::ToolText(const char* text) {
  line_.Clear();
  line_.Text("TC ");
  if (text) line_.Text(std::string_view(text, strnlen(text, kLineCap - 8)));
  line_.Text("\r\n");
  WriteText(line_, &Slot(kToolTextLine));
  if (breakRecord) breakRecord->Signal(BreakRecord::kTool);
  return true;
}

bool VeltoCommandEmitter::FindLimits() {
  const bool ok = WriteText("find_limits\r");
  // The limits are zeroed even when the write failed; the result reports only the write.
  ZeroLimits();
  return ok;
}

bool VeltoCommandEmitter::Line(double x, double y, int, const double* from) {
  // The text holds the mapped target, while TestLine below gets the caller's own x and y.
  Point3& next = LineTarget(x, y, nullptr);
  line_.Clear();
  line_.Num(next.x, precision).Ch(' ').Num(next.y, precision).Text(" AC\r");
  WriteText(line_);
  TestLine(x, y, from, false);
  // A 2D move has no z of its own, so the target takes over the current one before Advance makes
  // it the position.
  next.z = Current().z;
  Advance();
  OnPrimitive(kLineKind);
  return true;
}

bool VeltoCommandEmitter::Line3(double x, double y, double z, const double* from) {
  const Point3& next = LineTarget(x, y, &z);
  line_.Clear();
  line_.Num(next.x, precision).Ch(' ').Num(next.y, precision).Ch(' ').Num(next.z, precision).Text(" U\r");
  WriteText(line_);
  TestLine(x, y, from, true);
  Advance();
  OnPrimitive(kLine3Kind);
  return true;
}

bool VeltoCommandEmitter::Arc(double cx, double cy, double r, double a0, double a1, double) {
  line_.Clear();
  line_.Num(cx + origin.x, precision).Ch(' ').Num(cy + origin.y, precision).Ch(' ');
  line_.Num(r, precision).Ch(' ').Num(a0, precision).Ch(' ').Num(a1, precision).Text(" R\r");
  WriteText(line_);
  return true;
}

bool VeltoCommandEmitter::Arc3(const double* c, double r, double a0, double a1, double turn, double tilt) {
  line_.Clear();
  line_.Num(c[0] + origin.x, precision).Ch(' ').Num(c[1] + origin.y, precision).Ch(' ');
  line_.Num(c[2] + origin.z, precision).Ch(' ').Num(r, precision).Ch(' ').Num(a0, precision).Ch(' ');
  line_.Num(a1, precision).Ch(' ').Num(turn, precision).Ch(' ').Num(tilt, precision).Text(" arc3\r");
  WriteText(line_);
  // The plane has to be set first: ArcPoint is given only the cosine and sine of the end angle and
  // relies on the plane for the rest.
  SetArcPlane(c, r, turn, tilt);
  position = ArcPoint(std::cos(a1 * kDegree), std::sin(a1 * kDegree));
  return true;
}

bool VeltoCommandEmitter::Helix(const double* centre, double r, double a0, double a1, int axis,
                                double end, double pitch) {
  if (axis < 0 || axis > 2) return false;
  // Counts with the caller's angles; MapHelix then rewrites the copied centre and both angles, and
  // the text and EndHelix use the mapped values. The pitch is not part of the text.
  CountHelix(r, a0, a1, axis, end);
  double c[3] = {centre[0], centre[1], centre[2]};
  MapHelix(axis, c, &a0, &a1);
  line_.Clear();
  line_.Num(c[0] + origin.x, precision).Ch(' ').Num(c[1] + origin.y, precision).Ch(' ');
  line_.Num(c[2] + origin.z, precision).Ch(' ').Num(r, precision).Ch(' ').Num(a0, precision).Ch(' ');
  line_.Num(a1, precision).Ch(' ').Int(axis).Ch(' ').Num(end, precision).Text(" ahelic\r");
  WriteText(line_);
  EndHelix(c, r, a0, a1, axis, end, pitch);
  return true;
}

bool VeltoCommandEmitter::EmitSpline(int step, int count, double* points, int endType,
                                     double* endVectors) {
  if (step < 2 || step > 4 || count < 1 || !points) return false;
  // With a restart armed, the curve is tested before any text goes out. One or two points are
  // tested as a straight line from NextEntry to the last point, three or more by TestSpline, whose
  // result has the opposite sense.
  if (Armed()) {
    bool onSpline;
    if (count < 3) {
      const Point3 first = NextEntry();
      const double* p = points + (count - 1) * step;
      const Point3 last{p[0], p[1], step >= 3 ? p[2] : first.z};
      onSpline = step == 2 ? restart->CheckLine(first, last) : restart->CheckLine3(first, last);
    } else {
      onSpline = !TestSpline(step, count, points, endType, endVectors);
    }
    if (onSpline) {
      // The break lies on this spline: the state is captured and false returned with nothing
      // written, so the whole spline can be emitted again.
      restart->Capture(position, reader);
      restart->entryPoint = Current();
      restart->reentryKind = kSplineReentry;
      breakRecord->tested = true;
      return false;
    }
  }
  line_.Clear();
  // End types 0 and 3 carry no vectors. For the others 2 * step numbers precede the type, so four
  // for 2D points, in the order the reader pops them.
  if (endType != 0 && endType != 3 && endVectors) {
    for (int i = 0; i < step; ++i)
      line_.Num(endVectors[2 * i], precision).Ch(' ').Num(endVectors[2 * i + 1], precision).Ch(' ');
  }
  line_.Int(endType).Text(" start_spline\r");
  if (!WriteText(line_)) return false;
  for (int i = 0; i < count; ++i) {
    const double* p = points + i * step;
    line_.Clear();
    for (int k = 0; k < step; ++k) {
      if (k) line_.Ch(' ');
      line_.Num(p[k], precision);
    }
    line_.Text(" SP\r");
    if (!WriteText(line_)) return false;
  }
  return WriteText("end_spline\r");
}

// The marker pen's mark; the marks of a restart's spline points are for records only.
bool VeltoCommandEmitter::PenMark(int code, const double*) {
  if (code != kRestartMark) WriteText("9 PD\r");
  return false;
}

bool VeltoCommandEmitter::PictureStart(const float*, int width, int height, int, int flags, int) {
  CreatePictureDecoder(flags);
  pictureWidth = width;
  pictureHeight = height;
  rasterWidth = width;
  rasterHeight = height;
  // A false result makes the reader pass over the picture's bytes instead of feeding them to the
  // decoder.
  return WriteText("PICT-UL\r");
}

bool VeltoCommandEmitter::PictureEnd(int) {
  DropPictureDecoder();
  return false;
}
