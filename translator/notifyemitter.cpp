/*
 * Turns lines, curves, marks, drills and pictures into fixed-size records and passes them to the
 * host in batches through its notify callback. A method fills the current record and calls Commit,
 * which moves on to the next one or, when the batch is full or a break is pending, has Send
 * deliver it. PieceTo splits curves into straight pieces and moves the current point along, so a
 * piece starts where the one before ended. Points in records include the origin offsets, while
 * position is kept without them. Job start and end bypass the batch, so EndJob sends waiting
 * records before it announces the end.
 */
#include "translator/notifyemitter.h"

#include <cmath>
#include <cstring>

#include "translator/breakrecord.h"
#include "translator/jobreader.h"
#include "translator/restartstate.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180.0;

// Clearing all the bytes first keeps values of an earlier record kind out of the union. A record
// whose method sets no tool, such as a drill, goes out with -1.
void Empty(TarvexRecord& r) {
  std::memset(&r, 0, sizeof r);
  r.kind = TARVEX_EMPTY_RECORD;
  r.tool = -1;
}

void Put(double* to, const Point3& p) {
  to[0] = p.x;
  to[1] = p.y;
  to[2] = p.z;
}

// The host reads these records from raw memory, so a change of their layout has to stop the build.
static_assert(sizeof(TarvexRecord) == 80, "a record is 80 bytes");

}  // namespace

GeometryNotifyEmitter::GeometryNotifyEmitter(TarvexHost* h, JobReader* r)
    : JobEmitter(h, r), batch_(std::make_unique<TarvexBatch>()) {
  batch_->capacity = TARVEX_BATCH_CAPACITY;
  batch_->count = 0;
  for (TarvexRecord& rec : batch_->records) Empty(rec);
}

// Records still waiting go to the host, in a job or not; an open job ends.
GeometryNotifyEmitter::~GeometryNotifyEmitter() {
  Send();
  if (jobOpen) {
    Notify(TARVEX_RECORDS_END);
    jobOpen = false;
  }
}

// Does not look at outputOn, unlike Send, so the host hears of a job's start and end even while
// its records are dropped.
void GeometryNotifyEmitter::Notify(int subcode) {
  if (!host || !host->notify) return;
  const TarvexNotify rec{host, 0, TARVEX_NOTIFY_RECORDS, subcode, 20, nullptr};
  host->notify(host, &rec);
}

// The records go to the host while output is on; otherwise they are dropped.
intptr_t GeometryNotifyEmitter::Send() {
  intptr_t reply = 0;
  if (outputOn && host && host->notify && batch_->count > 0) {
    const TarvexNotify rec{host, 0, TARVEX_NOTIFY_RECORDS, TARVEX_RECORDS_BATCH, 48,
                           reinterpret_cast<const char*>(batch_.get())};
    reply = host->notify(host, &rec);
  }
  // The same batch is refilled from here on, so the host can use the records only during the call.
  // Emptying the first one is enough, because Commit empties the others as it reaches them.
  batch_->count = 0;
  Empty(Record());
  return reply;
}

void GeometryNotifyEmitter::Commit() {
  ++batch_->count;
  // A break result that is among the enabled flags sends a part-filled batch at once instead of
  // leaving the host to wait for a full one.
  const bool pending = breakRecord && (breakRecord->result & breakRecord->flags);
  if (batch_->count == batch_->capacity || pending) Send();
  else Empty(Record());
}

int GeometryNotifyEmitter::Flush() {
  const bool on = outputOn;
  const intptr_t reply = Send();
  return on ? static_cast<int>(reply) : 0;
}

void GeometryNotifyEmitter::Piece(int kind, const Point3& from, const Point3& to) {
  TarvexRecord& r = Record();
  r.kind = kind;
  r.tool = Tool();
  Put(r.u.piece.start, from);
  Put(r.u.piece.end, to);
  Commit();
}

// Takes a point with the origin offsets included and takes them off again for position. The piece
// must be recorded before Advance, while Current() is still its start.
void GeometryNotifyEmitter::PieceTo(int kind, const Point3& p) {
  position = {p.x - origin.x, p.y - origin.y, p.z - origin.z};
  NextEntry() = p;
  Piece(kind, Current(), p);
  Advance();
}

bool GeometryNotifyEmitter::ReportSegment(const Point3& start, const Point3& end) {
  // A kind that is not one of the piece kinds, for instance one left by a mark-like record, is
  // reported as a plain line piece.
  const bool piece = (recordKind >= TARVEX_LINE_PIECE && recordKind <= TARVEX_BEZIER_PIECE) ||
                     recordKind == TARVEX_RAPID_PIECE || recordKind == TARVEX_ARC3_PIECE;
  Piece(piece ? recordKind : TARVEX_LINE_PIECE, start, end);
  return true;
}

// --- primitives ---

bool GeometryNotifyEmitter::Line(double x, double y, int mode, const double* from) {
  const Point3& next = LineTarget(x, y, nullptr);
  // Any bit in the low byte of mode makes the move a rapid one; higher bits have no effect here.
  recordKind = (mode & 0xFF) ? TARVEX_RAPID_PIECE : TARVEX_LINE_PIECE;
  Piece(recordKind, Current(), next);
  // The break test needs Current() as the line's start, so it comes before Advance; OnPrimitive
  // marks the line's end, so it comes after.
  TestLine(x, y, from, Current().z != next.z);
  Advance();
  OnPrimitive(kLineKind);
  return true;
}

bool GeometryNotifyEmitter::Line3(double x, double y, double z, const double* from) {
  const Point3& next = LineTarget(x, y, &z);
  recordKind = TARVEX_LINE_PIECE;
  Piece(recordKind, Current(), next);
  TestLine(x, y, from, true);
  Advance();
  OnPrimitive(kLine3Kind);
  return true;
}

// The centre comes mapped, without the origin offsets. One whole record, or pieces at the
// angular step; ArcXY keeps the arc's end and its break test.
bool GeometryNotifyEmitter::Arc(double cx, double cy, double r, double a0, double a1, double step) {
  // With output off the arc is not split, since Send would drop the pieces anyway.
  if (wholeArcs || !outputOn) {
    recordKind = TARVEX_WHOLE_ARC;
    TarvexRecord& rec = Record();
    rec.kind = TARVEX_WHOLE_ARC;
    // A negative tool number tells the host that compensation was active for this arc.
    rec.tool = reader && reader->CompensationMode() != 0 ? -Tool() : Tool();
    Put(rec.u.arc.start, Current());
    rec.u.arc.centre[0] = cx + origin.x;
    rec.u.arc.centre[1] = cy + origin.y;
    rec.u.arc.radius = r;
    rec.u.arc.startAngle = a0;
    rec.u.arc.endAngle = a1;
    rec.u.arc.step = step;
    Commit();
    return true;
  }
  recordKind = TARVEX_ARC_PIECE;
  if (!(step > 0)) step = 0.5;
  const double d = a1 > a0 ? 1.0 : -1.0;
  double sweep = (a1 - a0) * d;
  if (sweep > 360) sweep = 360;
  const double z = position.z + origin.z;
  auto at = [&](double a) {
    return Point3{cx + r * std::cos(a * kDegree) + origin.x, cy + r * std::sin(a * kDegree) + origin.y, z};
  };
  // Steps shorter than 0.001 along the arc are not worth splitting: r = 0.05 with a step of 1
  // degree gives about 0.0009, so a single piece goes straight to the end.
  if (r * step * kDegree > 0.001 && sweep > 0) {
    if (sweep / step > kMaxPieces) step = sweep / kMaxPieces;
    // The piece for k = 0 joins the current point to the computed arc start. From 0 to 90 degrees
    // in steps of 30 the loop gives 0, 30 and 60, and the call after it gives exactly 90.
    for (long k = 0; k * step < sweep; ++k) PieceTo(TARVEX_ARC_PIECE, at(a0 + d * k * step));
  }
  PieceTo(TARVEX_ARC_PIECE, at(a1));
  return true;
}

bool GeometryNotifyEmitter::Arc3(const double* centre, double r, double a0, double a1, double turn, double tilt) {
  // Written as a negation so that a NaN radius is refused as well.
  if (!(r >= 0.001)) return false;
  recordKind = TARVEX_ARC3_PIECE;
  const double from = a0 * kDegree, to = a1 * kDegree;
  const double sweep = std::fabs(to - from);
  // Aims at pieces about 0.063 long, then holds the count between 10 and 300. A full circle of
  // radius 1 gets 100 pieces; radius 10 would need 1000 and is held to 300. The 0.001 minimum
  // length comes last, so it wins over the minimum of 10 pieces.
  double s = (2 * kPi / 100) / r;
  if (sweep < 10 * s) s = sweep / 10;
  if (sweep > 300 * s) s = sweep / 300;
  if (s < 0.001 / r) s = 0.001 / r;
  SetArcPlane(centre, r, turn, tilt);
  auto at = [&](double a) {
    const Point3 p = ArcPoint(std::cos(a), std::sin(a));
    return Point3{p.x + origin.x, p.y + origin.y, p.z + origin.z};
  };
  const double d = to >= from ? 1.0 : -1.0;
  // An infinite or NaN sweep skips the loop and leaves one piece to the end point; so does a sweep
  // of zero.
  if (s > 0 && sweep < HUGE_VAL) {
    for (long k = 0; k * s < sweep && k <= kMaxPieces; ++k) PieceTo(TARVEX_ARC3_PIECE, at(from + d * k * s));
  }
  PieceTo(TARVEX_ARC3_PIECE, at(to));
  return true;
}

bool GeometryNotifyEmitter::Helix(const double* centre, double r, double a0, double a1, int axis, double end,
                                  double pitch) {
  if (axis < 0 || axis > 2) return false;
  recordKind = TARVEX_HELIX_PIECE;
  // Takes the angles as they came in, so it has to run before MapHelix changes them.
  CountHelix(r, a0, a1, axis, end);
  double c[3] = {centre[0], centre[1], centre[2]};
  MapHelix(axis, c, &a0, &a1);
  if (!(pitch > 0)) pitch = 0.5;
  // The circle's plane per helix axis, as the command text's helix; the axis goes linearly.
  static const int kCos[3] = {2, 0, 0}, kSin[3] = {1, 2, 1};
  const double* pos[3] = {&position.x, &position.y, &position.z};
  // Copied, because PieceTo moves position with each piece and the axis is interpolated from the
  // helix's start.
  const double start = *pos[axis];
  const double sweep = std::fabs(a1 - a0), d = a1 >= a0 ? 1.0 : -1.0;
  double step = pitch;
  if (sweep / step > kMaxPieces) step = sweep / kMaxPieces;
  auto at = [&](double a) {
    double p[3];
    p[kCos[axis]] = c[kCos[axis]] + r * std::cos(a * kDegree);
    p[kSin[axis]] = c[kSin[axis]] + r * std::sin(a * kDegree);
    // From 0 to 360 degrees with a step of 90 and the axis going from 0 to 4, the pieces end at 1,
    // 2, 3 and 4. Without a sweep the axis goes straight to its end, which avoids dividing by
    // zero.
    p[axis] = sweep > 0 ? start + (end - start) * std::fabs(a - a0) / sweep : end;
    return Point3{p[0] + origin.x, p[1] + origin.y, p[2] + origin.z};
  };
  if (sweep > 0 && sweep < HUGE_VAL) {
    for (long k = 1; k * step < sweep; ++k) PieceTo(TARVEX_HELIX_PIECE, at(a0 + d * k * step));
  }
  PieceTo(TARVEX_HELIX_PIECE, at(a1));
  EndHelix(c, r, a0, a1, axis, end, pitch);
  return true;
}

bool GeometryNotifyEmitter::EmitSpline(int step, int count, double* points, int endType, double* endVectors) {
  if (step < 2 || step > 4 || count < 1 || !points) return false;
  recordKind = TARVEX_SPLINE_PIECE;
  bool ok = true;
  // Up to two points make no curve and go out one by one. Step is the number of values per point;
  // with four, axisMap picks which three are x, y and z.
  if (count > 2) {
    TestSpline(step, count, points, endType, endVectors);
  } else {
    for (int i = 0; i < count; ++i) {
      const double* p = points + i * step;
      if (step == 2) ok = SplinePoint2(p[0], p[1]);
      else if (step == 3) ok = SplinePoint3(p[0], p[1], p[2]);
      else ok = SplinePoint3(p[axisMap[0]], p[axisMap[1]], p[axisMap[2]]);
    }
  }
  OnPrimitive(kSplineKind);
  return ok;
}

// The last curve point waits in the entry after the current one.
bool GeometryNotifyEmitter::CurvePoint(double x, double y, double z, bool twoAxes) {
  Point3& last = NextEntry();
  const Point3 from{last.x, last.y, twoAxes ? 0.0 : last.z};
  const Point3 to{x, y, z};
  position = {x - origin.x, y - origin.y, z - origin.z};
  Piece(recordKind, from, to);
  last = to;
  if (Armed()) {
    if (restart->CheckLine(from, to)) {
      CaptureLine(0, 0, nullptr, to, kLineReentry);
      return false;
    }
    breakRecord->tested = true;
  }
  return true;
}

bool GeometryNotifyEmitter::SplinePoint2(double x, double y) { return CurvePoint(x, y, NextEntry().z, true); }

bool GeometryNotifyEmitter::SplinePoint3(double x, double y, double z) { return CurvePoint(x, y, z, false); }

// --- job, marks and drills ---

bool GeometryNotifyEmitter::StartJob(bool) {
  Notify(TARVEX_RECORDS_START);
  jobOpen = true;
  return true;
}

bool GeometryNotifyEmitter::EndJob() {
  Send();
  Notify(TARVEX_RECORDS_END);
  jobOpen = false;
  return true;
}

// Measures nothing: the limits are set to zero and the call succeeds.
bool GeometryNotifyEmitter::FindLimits() {
  ZeroLimits();
  return true;
}

void GeometryNotifyEmitter::OnPrimitive(int kind) {
  const Point3& p = Current();
  const double xyz[3] = {p.x, p.y, p.z};
  PointMark(kind, xyz);
}

// Which marks the host asked for: bit 1 the pen's (codes below 100), bit 2 every
// primitive's end, bit 3 those and the points of a restart's spline (106).
bool GeometryNotifyEmitter::Mark(int code, double x, double y, double z) {
  // Mask 2 passes code 7 but not 101 or 106, mask 4 passes 7 and 101, and mask 8 passes all three.
  const int m = reportMask;
  const bool wanted = (code < 100 && (m & 2)) || (code == kRestartMark && (m & 8)) ||
                      (code != kRestartMark && (m & 12));
  if (!wanted) return false;
  TarvexRecord& r = Record();
  r.kind = TARVEX_MARK;
  r.tool = 0;
  r.u.mark.point[0] = x;
  r.u.mark.point[1] = y;
  r.u.mark.point[2] = z;
  r.u.mark.code = code;
  Commit();
  return true;
}

// The point is in job coordinates, so it is mapped and offset here. PointMark takes one that
// already has both, such as Current().
bool GeometryNotifyEmitter::PenMark(int code, const double* xyz) {
  const Point3 p = MapPoint(xyz[0], xyz[1]);
  return Mark(code, p.x + origin.x, p.y + origin.y, xyz[2] + origin.z);
}

bool GeometryNotifyEmitter::PenMarkAtZ(int code, const double* xy) {
  const Point3 p = MapPoint(xy[0], xy[1]);
  return Mark(code, p.x + origin.x, p.y + origin.y, position.z + origin.z);
}

bool GeometryNotifyEmitter::PointMark(int code, const double* xyz) { return Mark(code, xyz[0], xyz[1], xyz[2]); }

bool GeometryNotifyEmitter::PeckDrill(int kind, float a, float b, float, float d) {
  if (kind == 1) lastPeck = d;
  TarvexRecord& r = Record();
  r.kind = TARVEX_DRILL;
  // Both points of the drill record are the current position, as no movement belongs to it.
  r.u.drill.x = r.u.drill.x2 = Current().x;
  r.u.drill.y = r.u.drill.y2 = Current().y;
  r.u.drill.first = a;
  r.u.drill.second = b;
  Commit();
  OnPrimitive(kDrillKind);
  return true;
}

bool GeometryNotifyEmitter::RawOutput(int count, const char* bytes) {
  TarvexRecord& r = Record();
  r.kind = TARVEX_PICTURE_BLOCK;
  r.tool = 0;
  r.u.block.count = count;
  r.u.block.data = bytes;
  Commit();
  // The record holds just a pointer to the caller's bytes, so it is sent before the caller can
  // reuse them.
  Send();
  return true;
}

// --- pictures ---

bool GeometryNotifyEmitter::PictureStart(const float* pixelSize, int width, int height, int mode, int flags,
                                         int extra) {
  CreatePictureDecoder(flags);
  rasterWidth = width;
  rasterHeight = height;
  raster_ = PictureRaster::Make(width, height, pictureParams[0], pictureParams[1], pictureParams[2], flags & 1);
  // Without a raster the divisor is 1, so the pixel size can still be worked out before the shared
  // failure exit.
  const double t = raster_ ? raster_->Tile() : 1;
  const double px = pixelSize[0] / t, py = pixelSize[1] / t;
  if (!raster_ || !(px > 0) || !(py > 0)) {
    // No limits set, a raster too wide, or no pixel size to place it by.
    raster_.reset();
    DropPictureDecoder();
    return false;
  }
  TarvexRecord& r = Record();
  r.kind = TARVEX_PICTURE_START;
  r.tool = 0;
  // The point is the corner at low x and high y of a picture centred on the current position. With
  // 200 by 100 pixels at 10 per unit, centred on 0,0, it is -10,5.
  r.u.picture.point[0] = position.x + origin.x - (raster_->Width() / px) / 2;
  r.u.picture.point[1] = position.y + origin.y + (raster_->Height() / py) / 2;
  r.u.picture.point[2] = position.z + origin.z;
  r.u.picture.pixelSize[0] = px;
  r.u.picture.pixelSize[1] = py;
  r.u.picture.width = raster_->Width();
  r.u.picture.height = raster_->Height();
  r.u.picture.mode = mode;
  r.u.picture.flags = flags & 0x48;
  r.u.picture.extra = extra;
  Commit();
  Send();
  return true;
}

int GeometryNotifyEmitter::PictureData(int value) {
  if (!raster_) return -1;
  int rows = 0;
  const int answer = raster_->Take(value, &rows);
  // Values that complete no row produce no record. Finished rows are sent at once, because the
  // record points into the raster's own buffer, which later data may overwrite.
  if (rows > 0) {
    TarvexRecord& r = Record();
    r.kind = TARVEX_PICTURE_BLOCK;
    r.tool = 0;
    r.u.block.count = rows;
    r.u.block.data = raster_->Rows();
    Commit();
    Send();
  }
  return answer;
}

bool GeometryNotifyEmitter::PictureEnd(int status) {
  DropPictureDecoder();
  raster_.reset();
  TarvexRecord& r = Record();
  r.kind = TARVEX_PICTURE_END;
  r.tool = 0;
  // Status 201 is reported to the host as 0; other values pass unchanged.
  r.u.end.status = status == 201 ? 0 : status;
  Commit();
  Send();
  return true;
}
