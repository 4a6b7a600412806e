/*
 * Finds where a job's moves pass a break point, keeps what is needed to resume there, and stores
 * it in a file. The Check methods project the break point onto a line or arc and give the distance
 * to Decide, which steps the shared break record through its states; Miss starts the search again.
 * Capture keeps the last foot point with the reader's and emitter's settings. EmitRestartState
 * replays the remembered lines and EmitReentry the rest of the broken primitive; EmitReentry ends
 * with Reset, which clears those lines, so it has to come second.
 */
#include "translator/restartstate.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/settings.h"
#include "translator/breakrecord.h"
#include "translator/jobreader.h"

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;
// Block sizes of the line slots in the restart file.
constexpr std::size_t kBlock[kRestartLines] = {40, 40, 40, 40, 40, 40, 40, 40, 40, 80, 4, 80};
// What follows the plain layout (the blocks and the two maps): the captured positions,
// the compensation records and the lines too long for their blocks.
constexpr char kExtensionTag[4] = {'Q', 'm', 'R', 'x'};
// Load refuses a larger file before it allocates a buffer.
constexpr std::size_t kMaxFile = 4 << 20;

// Numbers go out lowest byte first by shifting, so the layout does not depend on the machine's
// byte order or struct padding: 300 becomes 44, 1, 0, 0.
class Writer {
 public:
  std::vector<std::uint8_t> out;
  void U8(std::uint8_t v) { out.push_back(v); }
  void I32(std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
  }
  void F64(double v) {
    std::uint64_t u;
    std::memcpy(&u, &v, 8);
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
  }
  void P3(const Point3& p) { F64(p.x), F64(p.y), F64(p.z); }
  void Bytes(const void* p, std::size_t n) {
    const auto* b = static_cast<const std::uint8_t*>(p);
    out.insert(out.end(), b, b + n);
  }
};

// Every read is checked against the bytes left; a failed read fails the whole file.
class Reader {
 public:
  Reader(const std::uint8_t* d, std::size_t n) : p_(d), end_(d + n) {}
  bool ok = true;
  std::size_t Left() const { return static_cast<std::size_t>(end_ - p_); }
  bool Take(void* dst, std::size_t n) {
    // ok stays false after the first failure and the number readers then give 0, so Parse can read
    // a run of fields and test ok once, before it uses them.
    if (!ok || Left() < n) return ok = false;
    std::memcpy(dst, p_, n);
    p_ += n;
    return true;
  }
  std::uint8_t U8() {
    std::uint8_t v = 0;
    Take(&v, 1);
    return v;
  }
  std::int32_t I32() {
    std::uint8_t b[4] = {};
    Take(b, 4);
    // The top byte is shifted as unsigned, because 128 or more shifted by 24 does not fit an int.
    return static_cast<std::int32_t>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<std::uint32_t>(b[3]) << 24);
  }
  double F64() {
    std::uint8_t b[8] = {};
    Take(b, 8);
    std::uint64_t u = 0;
    for (int i = 7; i >= 0; --i) u = u << 8 | b[i];
    double v;
    std::memcpy(&v, &u, 8);
    // An infinity or NaN fails the file, so neither reaches the geometry.
    if (!std::isfinite(v)) ok = false;
    return v;
  }
  Point3 P3() {
    Point3 p;
    p.x = F64(), p.y = F64(), p.z = F64();
    return p;
  }

 private:
  const std::uint8_t* p_;
  const std::uint8_t* end_;
};

// Creates missing parents first, by recursion. An existing path counts only if it is a directory,
// and EEXIST is accepted because another process may create the folder between stat and mkdir. New
// folders are open to their owner only.
bool MakeFolders(const std::string& dir) {
  if (dir.empty()) return true;
  struct stat st;
  if (stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  const std::size_t slash = dir.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !MakeFolders(dir.substr(0, slash))) return false;
  return mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

// Angle difference a - b brought into [0, 360) or (-360, 0].
double Up360(double d) {
  // fmod keeps the sign of d, so -90 stays -90 and needs a turn added to become 270.
  d = std::fmod(d, 360.0);
  return d < 0 ? d + 360.0 : d;
}
// The mirror of Up360 for clockwise arcs: 90 becomes -270.
double Down360(double d) {
  d = std::fmod(d, 360.0);
  return d > 0 ? d - 360.0 : d;
}

}  // namespace

RestartState::RestartState(BreakRecord* breakRecord, JobEmitter* emitter) : br_(breakRecord), em_(emitter) {
  Reset();
}

// Leaves the tool, the compensation records, the captured positions and the spline's count, step,
// end data and saved flag as they are; code that relies on a full clear must set those itself.
void RestartState::Reset() {
  for (auto& l : lines) l.clear();
  reentryKind = kNoReentry;
  measureMode = 2;
  resolution = 1.0;
  restartPoint = entryPoint = footPoint = {};
  arcCentre = {};
  for (double& v : arcValues) v = 0;
  for (int& v : helixAxis) v = 0;
  pens.clear();
  ports.clear();
  for (double& v : splinePoints) v = 0.0001;
}

// --- the tests ---

bool RestartState::Decide(double d) {
  // Follows the distance from primitive to primitive until it stops falling. Without firstHit,
  // distances 0.5, 0.3, 0.4 answer true, true, false: the first starts the approach, the third
  // marks the point found and, if the record is active, reached. With firstHit the first distance
  // already does that. An equal distance counts as no closer, and a closer one after the find
  // either signals again or reopens the approach.
  BreakRecord& b = *br_;
  switch (b.state) {
    case BreakRecord::kSearching:
      b.lastDistance = d;
      if (b.firstHit) {
        b.state = BreakRecord::kFound;
        if (b.Active()) b.result |= BreakRecord::kReached;
      } else {
        b.state = BreakRecord::kApproaching;
      }
      return true;
    case BreakRecord::kApproaching:
      if (d < b.lastDistance) {
        b.lastDistance = d;
        return true;
      }
      b.lastDistance = d;
      b.state = BreakRecord::kFound;
      if (b.Active()) b.result |= BreakRecord::kReached;
      return false;
    case BreakRecord::kFound:
      if (d < b.lastDistance) {
        b.lastDistance = d;
        if (b.firstHit) b.Signal(BreakRecord::kReached);
        else b.state = BreakRecord::kApproaching;
        return true;
      }
      b.lastDistance = d;
      return false;
    default:
      return true;
  }
}

// A primitive out of reach also ends an approach: the nearest one has gone by, so an active record
// is marked reached before the search starts over.
bool RestartState::Miss() {
  BreakRecord& b = *br_;
  if (b.state == BreakRecord::kApproaching && b.Active()) b.result |= BreakRecord::kReached;
  b.state = BreakRecord::kSearching;
  return false;
}

// Foot of the break point on the segment; false when it lies beyond the tolerance.
static bool LineFoot(const Point3& B, double T, const Point3& s, const Point3& e, double* fx, double* fy,
                     double* dist) {
  // Ordering the ends by y makes Dy at least 0, so the y range needs one form of test while x
  // needs two.
  const Point3& L = s.y <= e.y ? s : e;
  const Point3& O = s.y <= e.y ? e : s;
  const double Dx = O.x - L.x, Dy = O.y - L.y;
  if (!(B.y >= L.y - T && B.y <= L.y + Dy + T)) return false;
  const double Ex = B.x - L.x, Ey = B.y - L.y;
  if (Dx < 0 ? !(Ex >= Dx - T && Ex <= T) : !(Ex >= -T && Ex <= Dx + T)) return false;
  const double len = std::hypot(Dx, Dy);
  if (len == 0) {
    *fx = L.x, *fy = L.y;
    *dist = std::hypot(Ex, Ey);
    return true;
  }
  // The cross product over the length is the distance from the line. For (0, 0) to (3, 4) and a
  // break point at (3, 3) it is -3 / 5, so 0.6 away; along is 21 / 5 = 4.2, which puts the foot at
  // (2.52, 3.36).
  if (!(std::fabs((Dx * Ey - Dy * Ex) / len) <= T)) return false;
  const double along = (Ex * Dx + Ey * Dy) / len;
  if (along < -T || along > len + T) return false;
  // Within the tolerance past an end, the foot is held at that end so that it stays on the
  // segment.
  const double t = along < 0 ? 0 : along > len ? len : along;
  *fx = L.x + Dx * t / len;
  *fy = L.y + Dy * t / len;
  *dist = std::hypot(B.x - *fx, B.y - *fy);
  return true;
}

bool RestartState::CheckLine(const Point3& s, const Point3& e) {
  double fx, fy, d;
  if (!LineFoot(br_->point, br_->tolerance, s, e, &fx, &fy, &d)) return Miss();
  // The test is in x and y only; the foot takes the height of the move's end.
  footPoint = {fx, fy, e.z};
  return Decide(d);
}

bool RestartState::CheckLine3(const Point3& s, const Point3& e) {
  double fx, fy, d;
  if (!LineFoot(br_->point, br_->tolerance, s, e, &fx, &fy, &d)) return Miss();
  // The foot's height along the move; a move straight up or down has none of its own.
  double fz = br_->point.z;
  if (!(fx == s.x && fy == s.y)) {
    double f = 0;
    if (fx != s.x && e.x != s.x) f = (fx - s.x) / (e.x - s.x);
    else if (e.y != s.y) f = (fy - s.y) / (e.y - s.y);
    // From (0, 0, 0) to (10, 0, 5), a foot at x = 4 gives f = 0.4 and a height of 2.
    fz = s.z + f * (e.z - s.z);
  }
  footPoint = {fx, fy, fz};
  return Decide(d);
}

// Tests a point against an arc given in degrees, counterclockwise when a0 < a1. On a hit it gives
// the foot and the break angle, counted on from a0 so that the rest of the arc runs from the break
// angle to a1. On a miss the outputs are not set.
bool RestartState::ArcTest(double bx, double by, double cx, double cy, double r, double a0, double a1,
                           double* footX, double* footY, double* breakAngle) {
  const double T = br_->tolerance;
  const double x = bx - cx, y = by - cy;
  const double dc = std::hypot(x, y);
  // The point must lie in a ring of width T either side of the arc; with T at or above r the ring
  // has no hole.
  if (!(dc <= r + T) || (T < r && dc < r - T)) return false;
  const double u = std::atan2(y, x) / kDegree;
  const bool ccw = a0 < a1;
  double sweep = a1 - a0, du;
  if (ccw) {
    if (sweep > 360.0) sweep = Up360(sweep) == 0 ? 360.0 : Up360(sweep);
    // du is the turn from a0 to the point in the arc's own direction. For an arc from 350 to 380
    // and a point at 10 degrees, du is 20, within the sweep of 30, and the break angle becomes
    // 370.
    du = Up360(u - a0);
  } else {
    if (sweep < -360.0) sweep = Down360(sweep) == 0 ? -360.0 : Down360(sweep);
    du = Down360(u - a0);
  }
  if (ccw ? du <= sweep : du >= sweep) {
    *footX = cx + r * std::cos(u * kDegree);
    *footY = cy + r * std::sin(u * kDegree);
    *breakAngle = a0 + du;
  } else {
    // Beyond the arc: its nearer end, which is where the rest of the arc starts.
    const double x0 = cx + r * std::cos(a0 * kDegree), y0 = cy + r * std::sin(a0 * kDegree);
    const double x1 = cx + r * std::cos(a1 * kDegree), y1 = cy + r * std::sin(a1 * kDegree);
    const double d0 = std::hypot(bx - x0, by - y0), d1 = std::hypot(bx - x1, by - y1);
    const bool first = d0 <= d1;
    if (!((first ? d0 : d1) <= T)) return false;
    *footX = first ? x0 : x1;
    *footY = first ? y0 : y1;
    *breakAngle = first ? a0 : a1;
  }
  return true;
}

// Keeps radius, break angle, start and end in arcValues[0] to [3], where EmitReentry finds them.
// arcValues[4], which EmitReentry passes on as the step, is not set here.
bool RestartState::CheckArc(double cx, double cy, double r, double a0, double a1) {
  double fx, fy, angle;
  if (!ArcTest(br_->point.x, br_->point.y, cx, cy, r, a0, a1, &fx, &fy, &angle)) return Miss();
  arcCentre.x = cx, arcCentre.y = cy;
  arcValues[0] = r, arcValues[1] = angle, arcValues[2] = a0, arcValues[3] = a1;
  footPoint = {fx, fy, 0};
  return Decide(std::hypot(br_->point.x - fx, br_->point.y - fy));
}

// The break point is taken into the arc's plane along z (the break tests look at x and
// y only) and tested there against the arc about the plane's origin.
bool RestartState::CheckArc3(const double* c, double r, double a0, double a1, double turn, double tilt) {
  const double cb = std::cos(turn * kDegree), sb = std::sin(turn * kDegree);
  const double cg = std::cos(tilt * kDegree), sg = std::sin(tilt * kDegree);
  const double u[3] = {cb, sb, 0}, v[3] = {-sb * cg, cb * cg, sg};
  // This works out to the cosine of the tilt, so it nears 0 when the plane's view from above
  // shrinks to a line and the equations below have no single answer.
  const double det = u[0] * v[1] - v[0] * u[1];
  if (!(std::fabs(det) > 1e-9)) return Miss();  // the plane stands on edge
  const double dx = br_->point.x - c[0], dy = br_->point.y - c[1];
  // Solves p * u + q * v = (dx, dy). With turn 0 and tilt 60, dx = 3 and dy = 2 give p = 3 and q =
  // 4, a point 5 from the centre.
  const double p = (dx * v[1] - v[0] * dy) / det, q = (u[0] * dy - dx * u[1]) / det;
  double fp, fq, angle;
  if (!ArcTest(p, q, 0, 0, r, a0, a1, &fp, &fq, &angle)) return Miss();
  arcCentre = {c[0], c[1], c[2]};
  arcValues[0] = r, arcValues[1] = angle, arcValues[2] = a0, arcValues[3] = a1;
  arcValues[4] = a0, arcValues[5] = turn, arcValues[6] = tilt;
  footPoint = {c[0] + fp * u[0] + fq * v[0], c[1] + fp * u[1] + fq * v[1], c[2] + fp * u[2] + fq * v[2]};
  // This distance is measured in the arc's plane, not in x and y as for the other primitives.
  return Decide(std::hypot(p - fp, q - fq));
}

// Takes footPoint as the last Check method left it, so it must run before another primitive is
// tested. Without a reader, measureMode and comp keep their earlier values.
void RestartState::Capture(const Point3& position, JobReader* reader) {
  restartPoint = footPoint;
  capturedPosition = position;
  const Point3 j = em_->UnmapPoint(position.x, position.y);
  capturedJobPosition = {j.x, j.y, position.z};
  if (reader) {
    measureMode = reader->measureMode;
    std::memcpy(comp, reader->comp, sizeof comp);
  }
  tool = em_->currentTool;
  resolution = em_->resolution;
}

// The cap holds back new pens only; a pen already known still gets its newer line. Parse rejects a
// map above the same cap, so a saved map stays within the count it accepts.
void RestartState::RememberPen(int pen, std::string_view line) {
  if (pens.size() >= kMaxRememberedLines && !pens.count(pen)) return;
  pens[pen].assign(line);
}

void RestartState::RememberPort(int port, std::string_view line) {
  if (ports.size() >= kMaxRememberedLines && !ports.count(port)) return;
  ports[port].assign(line);
}

// --- restart output ---

bool RestartState::EmitReentry(bool asRecords) {
  // With asRecords the rest of the primitive goes out through the emitter's geometry calls;
  // otherwise lines, helixes and the spline's starting position are written as command text or
  // through WriteRestartHere. Arcs take the same call either way.
  JobEmitter& em = *em_;
  const int p = em.precision;
  LineText line;
  bool ok = true;
  switch (reentryKind) {
    case kLineReentry:
    case kLine3Reentry:
      if (asRecords) {
        ok = em.ReportSegment(restartPoint, entryPoint);
        break;
      }
      line.Num(entryPoint.x, p).Ch(' ').Num(entryPoint.y, p);
      if (reentryKind == kLine3Reentry) line.Ch(' ').Num(entryPoint.z, p);
      line.Text(reentryKind == kLine3Reentry ? " U\r" : " AC\r");
      ok = em.WriteText(line);
      break;
    case kArcReentry:
      // arcValues[1] is the break angle, so only the part from there to the end angle is drawn.
      ok = em.Arc(arcCentre.x - em.origin.x, arcCentre.y - em.origin.y, arcValues[0], arcValues[1], arcValues[3],
                  arcValues[4]);
      break;
    case kArc3Reentry: {
      const double c[3] = {arcCentre.x - em.origin.x, arcCentre.y - em.origin.y, arcCentre.z - em.origin.z};
      ok = em.Arc3(c, arcValues[0], arcValues[1], arcValues[3], arcValues[5], arcValues[6]);
      break;
    }
    case kHelixReentry:
      if (asRecords) {
        // A helix centre's z is treated as free of the origin: it is passed on unchanged here and
        // gets the origin added in the text form, while x and y go the other way round.
        const double c[3] = {arcCentre.x - em.origin.x, arcCentre.y - em.origin.y, arcCentre.z};
        ok = em.Helix(c, arcValues[0], arcValues[1], arcValues[3], helixAxis[0], arcValues[4], arcValues[5]);
        break;
      }
      line.Num(arcCentre.x, p).Ch(' ').Num(arcCentre.y, p).Ch(' ').Num(arcCentre.z + em.origin.z, p).Ch(' ');
      line.Num(arcValues[0], p).Ch(' ').Num(arcValues[1], p).Ch(' ').Num(arcValues[3], p).Ch(' ');
      line.Int(helixAxis[0]).Ch(' ').Num(arcValues[4], p).Text(" ahelic\r");
      ok = em.WriteText(line);
      break;
    case kSplineReentry: {
      const bool saved = splineStep >= 2 && splineStep <= 4 && splineCount >= 1 &&
                         splineCount * splineStep <= kSavedSplineValues;
      if (!asRecords) ok = em.WriteRestartHere(restartPoint.x, restartPoint.y);
      if (asRecords && saved) {
        // The host sees where the spline's points lie before the spline itself.
        for (int i = 0; i < splineCount; ++i) {
          const double* pt = splinePoints + i * splineStep;
          if (splineStep == 2) em.PenMarkAtZ(JobEmitter::kRestartMark, pt);
          else em.PenMark(JobEmitter::kRestartMark, pt);
        }
      }
      if (ok && saved) {
        double points[kSavedSplineValues], ends[8];
        // Copies are passed, so the stored arrays cannot be changed through the pointers.
        std::memcpy(points, splinePoints, sizeof points);
        std::memcpy(ends, splineEnds, sizeof ends);
        ok = em.Spline(splineStep, splineCount, points, splineEndType, ends);
        if (asRecords) em.OnPrimitive(JobEmitter::kSplineKind);
      }
      // Reset does not clear this flag.
      splineSaved = false;
      break;
    }
    default:
      break;
  }
  // Runs after a failed output too, so a reentry is tried once and a second call emits nothing.
  Reset();
  return ok;
}

bool RestartState::EmitRestartState(JobEmitter* emitter) {
  if (!emitter) return true;
  JobReader* reader = emitter->reader;
  if (tool >= 0 && tool <= kMaxToolNumber) emitter->currentTool = tool;
  emitter->resolution = resolution;
  bool ok = true;
  // After the first failed line the remaining ones are skipped, and the failure becomes the
  // answer.
  auto write = [&](int id) {
    if (ok) ok = emitter->WriteText(lines[id]);
  };
  write(kModeLine);
  write(kLanguageLine);
  write(kMCodeLine);
  write(kToolChangeLine);
  // A replayed tool change is followed by a move to the restart point, and the pen counts as up
  // from then on.
  if (!lines[kToolChangeLine].empty()) {
    LineText line;
    line.Num(restartPoint.x, emitter->precision).Ch(' ').Num(restartPoint.y, emitter->precision).Text(" AC\r");
    emitter->WriteText(line);
    emitter->penDown = 0;
  }
  write(kPenDepthLine);
  write(kToolTextLine);
  write(kSpindleLine);
  if (ok && measureMode != 2 && reader) {
    // The reader is put back to mode 2, the default Reset uses, so that SetMeasureMode makes its
    // change from there.
    reader->measureMode = 2;
    emitter->SetMeasureMode(measureMode);
  }
  write(kDownFeedLine);
  write(kFeedLine);
  write(kPeckDrillLine);
  write(kSpecialPenLine);
  if (!lines[kResolutionLine].empty()) {
    write(kResolutionLine);
    emitter->resolution = resolution;
  }
  if (reader) std::memcpy(reader->comp, comp, sizeof comp);
  for (const auto* map : {&pens, &ports})
    for (const auto& [key, text] : *map)
      if (ok) ok = emitter->Output(text.data(), static_cast<int>(text.size()));
  return ok;
}

// --- the restart file ---

std::vector<std::uint8_t> RestartState::Serialize() const {
  // The order and widths of the fields here must match Parse exactly; nothing in the plain layout
  // names its fields.
  Writer w;
  std::vector<int> longLines;
  for (int id = 0; id < kRestartLines; ++id) {
    const std::string& s = lines[id];
    std::uint8_t block[80] = {};
    // A line has to be shorter than its block, because Parse looks for a closing zero: a 4-byte
    // block holds 3 characters. A longer line leaves its block all zero, which reads back as empty
    // until the extension supplies the text.
    if (s.size() < kBlock[id]) std::memcpy(block, s.data(), s.size());
    else longLines.push_back(id);  // kept whole after the plain layout
    w.Bytes(block, kBlock[id]);
  }
  w.U8(splineSaved ? 1 : 0);
  w.I32(splineCount), w.I32(splineStep), w.I32(splineEndType);
  for (double v : splinePoints) w.F64(v);
  for (double v : splineEnds) w.F64(v);
  w.P3(restartPoint), w.P3(entryPoint);
  w.I32(reentryKind), w.I32(measureMode), w.I32(tool), w.I32(reserved);
  w.F64(resolution);
  w.P3(arcCentre);
  for (double v : arcValues) w.F64(v);
  for (int v : helixAxis) w.I32(v);
  for (const auto* map : {&pens, &ports}) {
    w.I32(static_cast<std::int32_t>(map->size()));
    for (const auto& [key, text] : *map) {
      w.I32(key);
      w.I32(static_cast<std::int32_t>(text.size()));
      w.Bytes(text.data(), text.size());
    }
  }
  w.Bytes(kExtensionTag, 4);
  w.P3(footPoint), w.P3(capturedPosition), w.P3(capturedJobPosition);
  for (const auto& rec : comp)
    for (double v : rec) w.F64(v);
  w.I32(static_cast<std::int32_t>(longLines.size()));
  for (int id : longLines) {
    w.I32(id);
    w.I32(static_cast<std::int32_t>(lines[id].size()));
    w.Bytes(lines[id].data(), lines[id].size());
  }
  // out is a member of w, so without the move the bytes would be copied.
  return std::move(w.out);
}

// Reads into a separate RestartData and assigns it only at the end, so a rejected file leaves the
// present state untouched.
bool RestartState::Parse(const std::uint8_t* data, std::size_t size) {
  if (!data) return false;
  Reader r(data, size);
  RestartData d;
  for (int id = 0; id < kRestartLines; ++id) {
    char block[80];
    if (!r.Take(block, kBlock[id])) return false;
    const void* zero = std::memchr(block, 0, kBlock[id]);
    if (!zero) return false;  // a line with no end
    d.lines[id].assign(block, static_cast<std::size_t>(static_cast<const char*>(zero) - block));
  }
  d.splineSaved = r.U8() != 0;
  d.splineCount = r.I32(), d.splineStep = r.I32(), d.splineEndType = r.I32();
  for (double& v : d.splinePoints) v = r.F64();
  for (double& v : d.splineEnds) v = r.F64();
  d.restartPoint = r.P3(), d.entryPoint = r.P3();
  d.reentryKind = r.I32(), d.measureMode = r.I32(), d.tool = r.I32(), d.reserved = r.I32();
  d.resolution = r.F64();
  d.arcCentre = r.P3();
  for (double& v : d.arcValues) v = r.F64();
  for (int& v : d.helixAxis) v = r.I32();
  if (!r.ok) return false;
  if (d.splineCount < 0 || d.splineStep < 0 || d.splineStep > 4) return false;
  // Dividing the capacity by the step, instead of multiplying count by step, keeps a huge count
  // from overflowing.
  if (d.splineCount > 0 && (d.splineStep < 2 || d.splineCount > kSavedSplineValues / d.splineStep)) return false;
  if (d.reentryKind < kNoReentry || d.reentryKind > kSplineReentry) return false;
  if (d.measureMode < 0 || d.measureMode > 2 || d.tool < 0 || d.tool > kMaxToolNumber) return false;
  if (!(d.resolution > 0) || d.helixAxis[0] < 0 || d.helixAxis[0] > 2) return false;
  for (auto* map : {&d.pens, &d.ports}) {
    const std::int32_t n = r.I32();
    // Each entry takes at least 8 bytes for key and length, so a count the remaining bytes cannot
    // hold is refused before the loop.
    if (!r.ok || n < 0 || static_cast<std::size_t>(n) > kMaxRememberedLines || static_cast<std::size_t>(n) > r.Left() / 8)
      return false;
    for (std::int32_t i = 0; i < n; ++i) {
      const std::int32_t key = r.I32();
      const std::int32_t len = r.I32();
      if (!r.ok || len < 0 || static_cast<std::size_t>(len) > kMaxMapLine) return false;
      std::string text(static_cast<std::size_t>(len), '\0');
      if (!r.Take(text.data(), text.size())) return false;
      (*map)[key] = std::move(text);
    }
  }
  if (r.Left() > 0) {
    char tag[4];
    if (!r.Take(tag, 4) || std::memcmp(tag, kExtensionTag, 4) != 0) return false;
    d.footPoint = r.P3(), d.capturedPosition = r.P3(), d.capturedJobPosition = r.P3();
    for (auto& rec : d.comp)
      for (double& v : rec) v = r.F64();
    const std::int32_t n = r.I32();
    if (!r.ok || n < 0 || n > kRestartLines) return false;
    for (std::int32_t i = 0; i < n; ++i) {
      const std::int32_t id = r.I32();
      const std::int32_t len = r.I32();
      if (!r.ok || id < 0 || id >= kRestartLines || len < 0 || static_cast<std::size_t>(len) > kLineCap) return false;
      std::string text(static_cast<std::size_t>(len), '\0');
      if (!r.Take(text.data(), text.size())) return false;
      // Replaces the empty text that the line's zeroed block gave.
      d.lines[id] = std::move(text);
    }
    // Bytes after the last long line fail the file as well.
    if (!r.ok || r.Left() != 0) return false;
  } else {
    // A file of the plain layout: positions and compensation stay as they are.
    d.footPoint = footPoint, d.capturedPosition = capturedPosition, d.capturedJobPosition = capturedJobPosition;
    std::memcpy(d.comp, comp, sizeof comp);
  }
  // Only the RestartData part is assigned; what RestartState adds to it stays.
  static_cast<RestartData&>(*this) = std::move(d);
  return true;
}

bool RestartState::Save(const std::string& path) const {
  if (path.empty()) return false;
  const std::size_t slash = path.find_last_of('/');
  // A path without a slash lies in the current folder and needs none made.
  if (slash != std::string::npos && !MakeFolders(path.substr(0, slash))) return false;
  const std::vector<std::uint8_t> bytes = Serialize();
  // A temporary beside the file replaces it only once it is complete on the disk.
  std::string temp = path + ".XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) return false;
  std::size_t done = 0;
  while (done < bytes.size()) {
    // write may take only part of the bytes, so the loop goes on from done.
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  // The data is forced to disk before the rename, so the final name does not come to stand for
  // bytes still unwritten after a crash.
  const bool written = done == bytes.size() && fsync(fd) == 0;
  // close comes first so that the descriptor is released on every outcome; the rename happens only
  // if all before it succeeded, and otherwise the temporary is removed and the old file stays.
  if (close(fd) != 0 || !written || std::rename(temp.c_str(), path.c_str()) != 0) {
    unlink(temp.c_str());
    return false;
  }
  return true;
}

bool RestartState::Load(const std::string& path) {
  if (path.empty()) return false;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);  // a pipe there must not stall
  if (fd < 0) return false;
  struct stat st;
  // Size and type are taken from the open descriptor, so they describe the file that is then read.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 ||
      static_cast<std::uint64_t>(st.st_size) > kMaxFile) {
    close(fd);
    return false;
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.st_size));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  close(fd);
  // A file that became shorter while being read is refused, not parsed in part.
  if (done != bytes.size()) return false;
  return Parse(bytes.data(), bytes.size());
}

// XDG_DATA_HOME counts only as an absolute path; otherwise the base is .local/share under HOME.
// With neither, the answer is empty, which Save and Load refuse.
std::string RestartState::DefaultPath() {
  std::string base;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x == '/') base = x;
  else if (const char* h = std::getenv("HOME"); h && *h) base = std::string(h) + "/.local/share";
  else return {};
  return base + "/" + kMakerKey + "/" + kProductKey + "/NwcRestart.bin";
}
