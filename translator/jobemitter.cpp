/*
 * Keeps the machine state behind a job's output and prepares, measures and records each move
 * around the virtual calls that write it. A job point goes through the two-stage transform into
 * the position; position plus origin gives the machine point, which enters the history ring. For
 * an arc, the estimate is counted first, then the output is written, then the break test runs
 * against the ring, and finally the ring advances. That order matters because the test needs the
 * start point still under the cursor. Tool counters, restart lines and the picture decoder hang on
 * the same object.
 */
#include "translator/jobemitter.h"

#include <cmath>

#include "translator/breakrecord.h"
#include "translator/jobreader.h"
#include "translator/restartstate.h"

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;

// The sweep of an arc brought within one turn either way.
double Sweep(double a0, double a1, bool minus360Too) {
  // One turn at most is added or removed: 0 to 450 gives 90, while exactly 360 stays a full
  // circle. A sweep of -360 is kept too, unless minus360Too is set, which makes it 0.
  double d = a1 - a0;
  if (d < -360.0 || (minus360Too && d == -360.0)) d += 360.0;
  if (d > 360.0) d -= 360.0;
  return d;
}

}  // namespace

JobEmitter::JobEmitter(TarvexHost* h, JobReader* r) : host(h), reader(r) {
  // Slot 0 takes rapid moves and slot 1 is tool 1. EnsureToolSlot recognises an untouched job by
  // this size of 2.
  tools.resize(2);
  tools[0].tool = 0;
  tools[1].tool = 1;
}

JobEmitter::~JobEmitter() = default;

// What an emitter answers when it does not override these operations: marks report false, while
// spline points and segments report true.
void JobEmitter::OnPrimitive(int) {}
bool JobEmitter::PenMarkAtZ(int, const double*) { return false; }
bool JobEmitter::PointMark(int, const double*) { return false; }
int JobEmitter::PictureData(int) { return 0; }
bool JobEmitter::SplinePoint3(double, double, double) { return true; }
bool JobEmitter::SplinePoint2(double, double) { return true; }
bool JobEmitter::ReportSegment(const Point3&, const Point3&) { return true; }

// Callers dereference restart and breakRecord without a further null check once this has answered
// true.
bool JobEmitter::Armed() const { return breakRecord && restart && breakRecord->Active(); }

std::string& JobEmitter::Slot(int id) {
  // With no restart state bound, or an id outside the table, the text lands in spare_, so a caller
  // can store its line without checking.
  if (restart && id >= 0 && id < kRestartLines) return restart->lines[id];
  return spare_;
}

bool JobEmitter::WriteText(LineText& line, std::string* slot) {
  std::size_t n = line.size();
  bool ok = WriteLine(line.data(), n);
  // WriteLine may change the length while cleaning the numbers, so the buffer is cut to match
  // before the slot copies it. The slot is filled even when the write reports failure.
  line.Truncate(n);
  if (slot) slot->assign(line.data(), n);
  return ok;
}

bool JobEmitter::WriteText(std::string_view text, std::string* slot) {
  line_.Clear();
  line_.Text(text);
  return WriteText(line_, slot);
}

bool JobEmitter::SetPrecision(int digits) {
  if (digits < 0 || digits > kMaxPrecision) return false;
  precision = digits;
  return true;
}

bool JobEmitter::SetResolution(double value) {
  // Written as a negation so that NaN is refused along with zero and negative values.
  if (!(value > 0)) return false;
  resolution = value;
  line_.Clear();
  line_.Num(value, precision).Text(" set_res\r");
  return WriteText(line_, &Slot(kResolutionLine));
}

bool JobEmitter::WriteRestartHere(double x, double y) {
  line_.Clear();
  line_.Num(x, precision).Ch(' ').Num(y, precision).Text(" restrt_here\n");
  return WriteText(line_);
}

// --- transform and origin ---

Point3 JobEmitter::MapPoint(double px, double py) const {
  // Without rotation fwd and inv are not read and may hold old values; the shift alone applies.
  // The returned z is 0 and not a height, so callers take z from elsewhere.
  if (!rotating) return {px + shift.x, py + shift.y, 0};
  return {fwd[0] * px + fwd[1] * py + fwd[2], fwd[3] * px + fwd[4] * py + fwd[5], 0};
}

Point3 JobEmitter::UnmapPoint(double qx, double qy) const {
  if (!rotating) return {qx - shift.x, qy - shift.y, 0};
  return {inv[0] * qx + inv[1] * qy + inv[2], inv[3] * qx + inv[4] * qy + inv[5], 0};
}

void JobEmitter::RebuildTransform() {
  // The matrices are needed while rotating, so whoever changes an angle must update rotating
  // before calling this.
  if (!rotating) return;
  const double ca = std::cos(angleA * kDegree), sa = std::sin(angleA * kDegree);
  const double cb = std::cos(angleB * kDegree), sb = std::sin(angleB * kDegree);
  // q = M p + t
  double m[4], t[2];
  // First stage: O + R(A) (p + S - O)
  double m1[4] = {ca, -sa, sa, ca};
  // Example with A = 90, pivot (10, 0) and no shift: t1 is (10, -10), so the pivot maps to itself
  // and (20, 0) maps to (10, 10).
  double t1[2] = {pivotX + ca * (shift.x - pivotX) - sa * (shift.y - pivotY),
                  pivotY + sa * (shift.x - pivotX) + ca * (shift.y - pivotY)};
  if (angleB == 0) {
    m[0] = m1[0], m[1] = m1[1], m[2] = m1[2], m[3] = m1[3];
    t[0] = t1[0], t[1] = t1[1];
  } else {
    if (angleA == 0) {  // the first stage only shifts
      m1[0] = 1, m1[1] = 0, m1[2] = 0, m1[3] = 1;
      t1[0] = shift.x, t1[1] = shift.y;
    }
    // Second stage about P, with the origin taken along: q = P + R(B) (r + G - P) - G
    const double gx = t1[0] + origin.x - pivot2X, gy = t1[1] + origin.y - pivot2Y;
    // The second matrix multiplies from the left because its turn follows the first. The origin is
    // added before this turn and taken off after it, so with B in use the result depends on the
    // origin and must be rebuilt when that changes.
    m[0] = cb * m1[0] - sb * m1[2];
    m[1] = cb * m1[1] - sb * m1[3];
    m[2] = sb * m1[0] + cb * m1[2];
    m[3] = sb * m1[1] + cb * m1[3];
    t[0] = pivot2X + cb * gx - sb * gy - origin.x;
    t[1] = pivot2Y + sb * gx + cb * gy - origin.y;
  }
  fwd[0] = m[0], fwd[1] = m[1], fwd[2] = t[0];
  fwd[3] = m[2], fwd[4] = m[3], fwd[5] = t[1];
  // A rotation's inverse is its transpose.
  inv[0] = m[0], inv[1] = m[2], inv[2] = -(m[0] * t[0] + m[2] * t[1]);
  // The inverse shift is the transposed matrix applied to -t, which makes UnmapPoint undo
  // MapPoint.
  inv[3] = m[1], inv[4] = m[3], inv[5] = -(m[1] * t[0] + m[3] * t[1]);
}

// A redefined origin does not move the tool: the machine point (position plus origin)
// stays, the position is taken relative to the new origin.
void JobEmitter::SetOrigin(double ox, double oy, double oz) {
  // Example: position 5 with origin 10 is machine point 15; a new origin of 12 leaves position 3.
  // These lines need the old origin, so it is replaced after them.
  position.x += origin.x - ox;
  position.y += origin.y - oy;
  position.z += origin.z - oz;
  origin = {ox, oy, oz};
  if (rotating) RebuildTransform();
}

void JobEmitter::ResetOrigin() {
  position.x += origin.x;
  position.y += origin.y;
  position.z += origin.z;
  origin = {};
  // The image of the zero point under the first rotation.
  const double ca = std::cos(angleA * kDegree), sa = std::sin(angleA * kDegree);
  // With A = 0 both terms cancel and the origin is 0. With A = 90 about (10, 0) it becomes (10,
  // -10), the same point SetFirstRotation reaches from a zero origin.
  origin.x = pivotX + ca * -pivotX - sa * -pivotY;
  origin.y = pivotY + sa * -pivotX + ca * -pivotY;
  if (rotating) RebuildTransform();
}

// Turns the origin offsets (x, y) by angle degrees about the first pivot.
void JobEmitter::TurnOrigin(double angle) {
  const double c = std::cos(angle * kDegree), s = std::sin(angle * kDegree);
  const double dx = origin.x - pivotX, dy = origin.y - pivotY;
  origin.x = pivotX + c * dx - s * dy;
  origin.y = pivotY + s * dx + c * dy;
}

void JobEmitter::SetFirstRotation(int which, double value) {
  // The origin is turned back with the old angle and pivot before either changes, then turned
  // forward with the new ones. Changing a value first would undo a rotation that was not applied.
  TurnOrigin(-angleA);
  if (which == 0) angleA = value;
  else if (which == 1) pivotX = value;
  else pivotY = value;
  TurnOrigin(angleA);
  rotating = angleA != 0 || angleB != 0;
  RebuildTransform();
}

// Values arrive in thousandths, so 1500 means 1.5. The 2008 to 2010 codes use integer division and
// drop the fraction: 45500 sets 45 degrees. Codes not listed go on to SetPort as plain port
// writes.
bool JobEmitter::SetPortValue(int code, int value) {
  const double v = value / 1000.0;
  switch (code) {
    case 1000: SetOrigin(v, origin.y, origin.z); return true;
    case 1001: SetOrigin(origin.x, v, origin.z); return true;
    case 1002: SetOrigin(origin.x, origin.y, v); return true;
    case 1008:
      angleB = v;
      rotating = angleA != 0 || angleB != 0;
      if (rotating) RebuildTransform();
      return true;
    case 1009: pivot2X = v; if (rotating) RebuildTransform(); return true;
    case 1010: pivot2Y = v; if (rotating) RebuildTransform(); return true;
    case 1011: shift.x = v; if (rotating) RebuildTransform(); return true;
    case 1012: shift.y = v; RebuildTransform(); return true;
    // The shift's z does not enter the xy matrices, so no rebuild is needed.
    case 1013: shift.z = v; return true;
    // Whole degrees and whole units, as the controller's ports take them.
    case 2008: SetFirstRotation(0, value / 1000); return true;
    case 2009: SetFirstRotation(1, value / 1000); return true;
    case 2010: SetFirstRotation(2, value / 1000); return true;
    default:
      SetPort(code, value);
      return true;
  }
}

Point3& JobEmitter::LineTarget(double x, double y, const double* z) {
  // Moves the position but leaves the cursor alone, so Current() is still the line's start and
  // NextEntry() its end until Advance is called. A null z keeps the present height.
  const Point3 p = MapPoint(x, y);
  position.x = p.x;
  position.y = p.y;
  if (z) position.z = *z;
  Point3& next = NextEntry();
  next = {position.x + origin.x, position.y + origin.y, position.z + origin.z};
  return next;
}

void JobEmitter::TestLine(double x, double y, const double* from, bool threeAxes) {
  if (!Armed()) return;
  const Point3& next = NextEntry();
  if (threeAxes ? restart->CheckLine3(Current(), next) : restart->CheckLine(Current(), next))
    CaptureLine(x, y, from, next, threeAxes ? kLine3Reentry : kLineReentry);
  // Set whether or not the line was hit; it records that a test took place.
  breakRecord->tested = true;
}

void JobEmitter::CaptureLine(double x, double y, const double* from, const Point3& end, int kind) {
  // from is the offset already contained in x and y. With x = 10 and from[0] = 0.5, the position
  // captured is the image of 9.5; z is kept.
  Point3 at = position;
  if (from) {
    const Point3 q = MapPoint(x - from[0], y - from[1]);
    at.x = q.x;
    at.y = q.y;
  }
  restart->Capture(at, reader);
  restart->entryPoint = end;
  restart->reentryKind = kind;
}

// --- history ---

void JobEmitter::Advance() {
  ++cursor;
  // The cursor stays within 0 to 98, so NextEntry() can reach entry 99 without leaving the array.
  // On arriving at 99 the point is copied to entry 0, where the ring continues; StepBack therefore
  // goes from 0 to 98.
  if (cursor == kHistorySize - 1) {
    history[0] = history[kHistorySize - 1];
    cursor = 0;
  }
}

// --- arcs ---

bool JobEmitter::ArcXY(double cx, double cy, double r, double a0, double a1, double res) {
  if (res <= 0) res = 0.5;
  const double d = Sweep(a0, a1, false);
  // Counted with the job's own angles, before the rotation is added; turning changes neither
  // radius nor sweep.
  CountArc(r, a0, a0 + d);
  const Point3 c = MapPoint(cx, cy);
  const double turn = angleA + angleB;
  a0 += turn;
  a1 += turn;
  // The record emitter walks the history along the pieces: the arc starts here.
  const Point3 start = Current();
  // The centre is mapped as a point, but the angles just gain A + B, since a rotation about z
  // turns the whole circle by that amount.
  Arc(c.x, c.y, r, a0, a1, res);
  position.x = c.x + r * std::cos(a1 * kDegree);
  position.y = c.y + r * std::sin(a1 * kDegree);
  Point3& next = NextEntry();
  next = {position.x + origin.x, position.y + origin.y, start.z};
  if (Armed()) {
    if (restart->CheckArc(c.x + origin.x, c.y + origin.y, r, a0, a1)) {
      restart->Capture(position, reader);
      // An arc is recorded by its start, unlike a line, which is recorded by its end. The height
      // and res are not passed to CheckArc, so they are stored here.
      restart->entryPoint = start;
      restart->arcCentre.z = start.z;
      restart->arcValues[4] = res;
      restart->reentryKind = kArcReentry;
    }
    breakRecord->tested = true;
  }
  Advance();
  OnPrimitive(kArcKind);
  return true;
}

bool JobEmitter::Arc3XY(const double* centre, double r, double a0, double a1, double turn, double tilt) {
  const double d = Sweep(a0, a1, true);
  CountArc(r, a0, a0 + d);
  Arc3(centre, r, a0, a1, turn, tilt);
  // No end point is calculated here as in ArcXY; the position is taken as Arc3 leaves it.
  Point3& next = NextEntry();
  next = {position.x + origin.x, position.y + origin.y, position.z + origin.z};
  if (Armed()) {
    const double c[3] = {centre[0] + origin.x, centre[1] + origin.y, centre[2] + origin.z};
    if (restart->CheckArc3(c, r, a0, a1, turn, tilt)) {
      restart->Capture(position, reader);
      restart->entryPoint = next;
      restart->reentryKind = kArc3Reentry;
    }
    breakRecord->tested = true;
  }
  Advance();
  OnPrimitive(kArc3Kind);
  return true;
}

void JobEmitter::SetArcPlane(const double* centre, double r, double turn, double tilt) {
  // arcU and arcV are perpendicular and of length r, so centre + cos * U + sin * V runs round the
  // circle. With turn 0, tilt 90 and r 5 they are (5, 0, 0) and (0, 0, 5): an upright arc in the
  // xz plane.
  const double cb = std::cos(turn * kDegree), sb = std::sin(turn * kDegree);
  const double cg = std::cos(tilt * kDegree), sg = std::sin(tilt * kDegree);
  arcCentre = {centre[0], centre[1], centre[2]};
  arcU = {r * cb, r * sb, 0};
  arcV = {-r * sb * cg, r * cb * cg, r * sg};
}

Point3 JobEmitter::ArcPoint(double c, double s) const {
  return {arcCentre.x + c * arcU.x + s * arcV.x, arcCentre.y + c * arcU.y + s * arcV.y,
          arcCentre.z + c * arcU.z + s * arcV.z};
}

bool JobEmitter::ArcParam(double px, double py, double* c, double* s) const {
  // Solves the xy part of ArcPoint for its two factors. det equals r squared times the cosine of
  // the tilt, so an upright plane or a zero radius has no solution and leaves *c and *s unset.
  const double det = arcU.x * arcV.y - arcV.x * arcU.y;
  const double scale = std::fabs(arcU.x * arcU.x + arcU.y * arcU.y);
  if (!(std::fabs(det) > 1e-12 * scale) || scale == 0) return false;
  const double dx = px - arcCentre.x, dy = py - arcCentre.y;
  *c = (dx * arcV.y - arcV.x * dy) / det;
  *s = (arcU.x * dy - dx * arcU.y) / det;
  return true;
}

// --- helices ---

void JobEmitter::CountHelix(double r, double a0, double a1, int axis, double end) {
  double* pos[3] = {&position.x, &position.y, &position.z};
  double sweep = std::fabs(a1 - a0);
  if (sweep > 360) sweep = std::fmod(sweep, 360.0);
  const double length = std::fabs(r * sweep * kDegree);
  EnsureToolSlot(currentTool);
  if (currentTool >= 0 && currentTool < static_cast<int>(tools.size())) {
    tools[currentTool].path += length;
    tools[currentTool].time += MoveTime(length, false);
  }
  // The travel is measured from the present position, so this must run before EndHelix moves it.
  CountAxis(*pos[axis] - end);
}

void JobEmitter::MapHelix(int axis, double* c, double* a0, double* a1) const {
  // The transform turns about z, so a helix along x or y keeps its centre and angles as given.
  if (axis != 2) return;
  const Point3 m = MapPoint(c[0], c[1]);
  c[0] = m.x;
  c[1] = m.y;
  *a0 += angleA + angleB;
  *a1 += angleA + angleB;
}

void JobEmitter::EndHelix(const double* c, double r, double a0, double a1, int axis, double end, double pitch) {
  // Expects centre and angles already mapped by MapHelix, and axis from 0 to 2 as it indexes the
  // tables. For axis 1, x follows the cosine, z the sine, and y receives end.
  double* pos[3] = {&position.x, &position.y, &position.z};
  // The circle's plane: (cosine axis, sine axis) per helix axis.
  static const int kCos[3] = {2, 0, 0}, kSin[3] = {1, 2, 1};
  *pos[kCos[axis]] = c[kCos[axis]] + r * std::cos(a1 * kDegree);
  *pos[kSin[axis]] = c[kSin[axis]] + r * std::sin(a1 * kDegree);
  *pos[axis] = end;
  Point3& next = NextEntry();
  next = {position.x + origin.x, position.y + origin.y, position.z + origin.z};
  // CheckArc gets an xy circle, so helices along the other axes are not tested.
  if (axis == 2 && Armed()) {
    if (restart->CheckArc(c[0] + origin.x, c[1] + origin.y, r, a0, a1)) {
      restart->Capture(position, reader);
      restart->entryPoint = next;
      restart->arcCentre.z = c[2];
      restart->arcValues[4] = end;
      restart->arcValues[5] = pitch;
      restart->helixAxis[0] = 2;
      restart->reentryKind = kHelixReentry;
    }
    breakRecord->tested = true;
  }
  Advance();
  OnPrimitive(kHelixKind);
}

void JobEmitter::ZeroLimits() {
  // Advancing first keeps the previous point in the ring; the new entry is the one zeroed. The
  // rebuild follows because the second rotation stage contains the origin.
  Advance();
  Current() = {};
  origin = {};
  position = {};
  RebuildTransform();
}

// --- job estimate ---

double JobEmitter::MoveTime(double x, bool rapid) const {
  if (!estimate) return 0;
  double v = cutFeed;
  if (estimate->jobIsMetric == 0 && reader && reader->unitCode == 2) v *= 25.4;
  double speed, ramp, rampTime;
  if (rapid || v >= estimate->vMax) {
    speed = estimate->vMax;
    ramp = estimate->rampDistance;
    rampTime = estimate->rampTime;
  } else {
    speed = v;
    ramp = v * v / estimate->accel;
    rampTime = v / estimate->accel;
  }
  // Readers without estimate settings (HP-GL, Velto) keep them 0: no speed, no time.
  if (!(speed > 0)) return 0;
  // With accel 0 the ramp values above are not finite, so this return must come before they are
  // used.
  if (!(estimate->accel > 0)) return x / speed;
  // ramp is the distance for speeding up and slowing down together. At speed 10 and accel 20 it is
  // 5 and rampTime 0.5: a move of 10 takes 1.5, a move of 4 does not reach full speed and takes
  // about 0.89, and a move of 2, below half the ramp, takes 0.16.
  if (ramp / 2 > x) return 0.8 * x / speed;
  if (x < ramp) return 2 * std::sqrt(x / estimate->accel);
  return rampTime + x / speed;
}

void JobEmitter::CountMove(double x) {
  x = std::fabs(x);
  // Without estimatePerTool, moves go to the current tool even with the pen up. A tool number
  // without a slot falls through to slot 0.
  if (!estimatePerTool || penDown) {
    EnsureToolSlot(currentTool);
    if (currentTool >= 0 && currentTool < static_cast<int>(tools.size())) {
      tools[currentTool].path += x;
      tools[currentTool].time += MoveTime(x, false);
      return;
    }
  }
  CountRapid(x);
}

void JobEmitter::CountRapid(double x) {
  x = std::fabs(x);
  tools[0].path += x;
  tools[0].time += MoveTime(x, true);
}

void JobEmitter::CountAxis(double t) {
  t = std::fabs(t);
  EnsureToolSlot(currentTool);
  if (currentTool < 0 || currentTool >= static_cast<int>(tools.size())) return;
  tools[currentTool].zTravel += t;
  // Plain distance over feed; unlike MoveTime it includes no ramps.
  tools[currentTool].zTime += t / axisFeed;
}

void JobEmitter::CountRapidAxis(double t) { tools[0].zTravel += std::fabs(t); }

void JobEmitter::CountArc(double r, double a0, double a1) {
  const double d = Sweep(a0, a1, false);
  EnsureToolSlot(currentTool);
  if (currentTool < 0 || currentTool >= static_cast<int>(tools.size())) return;
  // Degrees to arc length: radius 10 over 90 degrees gives about 15.7.
  const double length = std::fabs(d * r * kDegree);
  tools[currentTool].path += length;
  tools[currentTool].time += MoveTime(length, false);
}

int JobEmitter::EnsureToolSlot(int tool) {
  // 0 is answered both for a refused number and for a slot that already exists, so callers check
  // the range again before indexing.
  if (tool < 0 || tool > kMaxToolNumber) return 0;
  // When a job begins with another tool, the unused slot 1 loses its number so that UsedTool does
  // not list it. A later use of tool 1 puts the number back.
  if (tool != 1 && tools.size() == 2) {
    const ToolSlot& s = tools[1];
    if (s.path == 0 && s.time == 0 && s.zTravel == 0 && s.zTime == 0 && s.penEvents == 0)
      tools[1].tool = -1;
  }
  int appended = 0;
  // Tool 3 in a fresh job appends slots 2 and 3 and returns 2; slot 2 keeps -1 as a gap. Growing
  // can move the slots, so references to them must not be held across this call.
  while (static_cast<int>(tools.size()) <= tool) {
    tools.emplace_back();
    ++appended;
  }
  tools[tool].tool = tool;
  toolCount = static_cast<int>(tools.size()) - 1;
  return appended;
}

double JobEmitter::ToolCounter(int tool, int field) const {
  // -1 means no such slot and -2 no such field.
  if (tool < 0 || tool >= static_cast<int>(tools.size())) return -1;
  const ToolSlot& s = tools[tool];
  switch (field) {
    case 0: return s.path;
    case 1: return s.time;
    case 2: return s.zTravel;
    case 3: return s.zTime;
    case 4: return s.penEvents;
    default: return -2;
  }
}

double JobEmitter::UsedTool(int n) const {
  if (n < 0 || n >= static_cast<int>(tools.size())) return -1;
  int used = 0;
  for (std::size_t i = 1; i < tools.size(); ++i) {
    // Gaps and slot 0 are skipped. If tool 3 alone is used, n = 1 gives 3 and n = 0 gives the
    // number of tools used, 1; asking past the last gives -1.
    if (tools[i].tool > 0 && ++used == n) return tools[i].tool;
  }
  return n == 0 ? used : -1;
}

// --- pictures ---

int JobEmitter::CreatePictureDecoder(int flags) {
  // The previous decoder and its progress are discarded first, so each picture starts afresh.
  pictureDecoder.reset();
  pictureKind = (flags & 0x400) ? 1 : 2;
  if (pictureKind == 1) pictureDecoder = std::make_unique<PlainPictDecoder>(*this);
  else pictureDecoder = std::make_unique<LzwPictDecoder>(*this);
  return 0;
}

int JobEmitter::DropPictureDecoder() {
  // pictureKind is left as it was and still tells which decoder was last asked for.
  pictureDecoder.reset();
  return 0;
}

int JobEmitter::FeedPicture(int* status, const char* data, int length) {
  if (!status) return 0;
  *status = PictDecoder::kMore;
  // No bytes are consumed on a fault. A length of 0 is accepted and passed to the decoder.
  if (!pictureDecoder || !data || length < 0) {
    *status = PictDecoder::kFault;
    return 0;
  }
  return pictureDecoder->Decode(status, reinterpret_cast<const unsigned char*>(data), length);
}

double JobEmitter::SetPictureParameter(int which, int value) {
  // The third parameter is held to 1 or 2, with any other value becoming 1; an unknown index
  // changes nothing.
  if (which == 1) pictureParams[0] = value;
  else if (which == 2) pictureParams[1] = value;
  else if (which == 3) pictureParams[2] = value == 2 ? 2 : 1;
  return 0.0;
}
