// The exported functions: a flat C interface over the translation context.
#include <cmath>
#include <cstring>
#include <new>

#include "translator/hpglreader.h"
#include "translator/ncreader.h"
#include "translator/veltoreader.h"
#include "translator/tarvexcontext.h"

namespace {

// The longest settings path and option text a host may hand over.
constexpr std::size_t kMaxPath = 4096;
constexpr std::size_t kMaxOptions = 5000;

// An integer argument: the value truncated toward zero, saturated, NaN as 0.
int ArgInt(double v) {
  if (!(v == v)) return 0;
  // Casting a double outside the range of int is undefined in C++, so both limits are tested
  // before the cast; 3e9 gives 2147483647.
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(v);
}

}  // namespace

// The reader and its emitter hold plain pointers to breakRecord and restart, set in TarvexStart,
// so the reader has to go before them.
TarvexContext::~TarvexContext() {
  reader.reset();  // an open job writes its end line while the records still exist
}

// Gives null for an unknown type, which TarvexStart passes on as its own failure. The NC reader
// alone is told whether options were given.
std::unique_ptr<JobReader> MakeJobReader(int fileType, const char* settingsFile, bool optionsGiven) {
  switch (fileType) {
    case TARVEX_FILE_NC: return std::make_unique<NcJobReader>(settingsFile, optionsGiven);
    case TARVEX_FILE_HPGL: return std::make_unique<HpglJobReader>(settingsFile);
    case TARVEX_FILE_VELTO: return std::make_unique<VeltoJobReader>(settingsFile);
    default: return nullptr;
  }
}

// Overwrites all five settings, so a caller has to pass the complete mode each time. The report
// bits stay in place and bit 8 is inverted: 0x183 gives whole arcs, reportMask 2, first hit on,
// output off.
void TarvexContext::DecodeMode(unsigned mode) {
  wholeArcs = mode & 1;
  reportMask = static_cast<int>(mode & 0xE);
  estimatePerTool = mode & 0x40;
  firstHit = mode & 0x80;
  outputOn = !(mode & 0x100);
}

void TarvexContext::ApplyMode() {
  JobEmitter* em = Emitter();
  if (!em) return;
  em->outputOn = outputOn;
  em->firstHit = firstHit;
  em->wholeArcs = wholeArcs;
  em->reportMask = reportMask;
  em->estimatePerTool = estimatePerTool;
}

extern "C" {

TARVEX_API TarvexContext* TarvexStart(int settingsSource, TarvexHost* host, const char* settingsFile, int fileType,
                                      const char* options, unsigned mode) {
  // The host must supply notify. On success the caller owns the context and gives it back through
  // TarvexEnd; on the null returns below, unique_ptr frees whatever was built.
  if (!host || !host->notify) return nullptr;
  try {
    auto ctx = std::make_unique<TarvexContext>();
    ctx->settingsSource = settingsSource;
    ctx->fileType = fileType;
    ctx->host = host;
    ctx->DecodeMode(mode);
    if (settingsFile) {
      const std::size_t n = strnlen(settingsFile, kMaxPath + 1);
      // A path longer than kMaxPath is dropped, and the job then starts as if no settings file had
      // been named.
      if (n <= kMaxPath) ctx->settingsFile.assign(settingsFile, n);
    }
    if (options && *options) {
      // Up to the end mark, and never past the part of the text the options are read from.
      std::size_t n = 0;
      while (n < kMaxOptions && options[n] && options[n] != 4) ++n;
      // The end mark itself is kept in the copy: the bytes 'a', 'b', 4, 'c' give three bytes.
      // Without a mark, the copy ends at the terminator or after kMaxOptions bytes.
      if (n < kMaxOptions && options[n] == 4) ++n;
      ctx->options.assign(options, n);
      ctx->hasOptions = true;
    }
    const char* path = ctx->settingsFile.empty() ? nullptr : ctx->settingsFile.c_str();
    ctx->reader = MakeJobReader(fileType, path, ctx->hasOptions);
    if (!ctx->reader) return nullptr;
    JobReader& rd = *ctx->reader;
    bool made = false;
    if (settingsSource == TARVEX_SOURCE_TEXT) made = rd.CreateTextEmitter(host);
    else if (settingsSource == TARVEX_SOURCE_RECORDS) made = rd.CreateNotifyEmitter(host);
    if (!made || !rd.emitter) return nullptr;
    JobEmitter& em = *rd.emitter;
    ctx->ApplyMode();
    if (ctx->hasOptions) rd.ParseOptions(ctx->options.c_str());
    em.SetFeedRate(rd.defaultCutSpeed, rd.FeedPerSecond(), false);
    ctx->breakRecord = std::make_unique<BreakRecord>();
    ctx->restart = std::make_unique<RestartState>(ctx->breakRecord.get(), &em);
    // Reader and emitter share one break record and one restart state, both owned by the context;
    // this is linked before the first Step.
    rd.breakRecord = em.breakRecord = ctx->breakRecord.get();
    rd.restart = em.restart = ctx->restart.get();
    em.resolution = ctx->resolution;
    // Repeated so that the mode bits have the last word over whatever the setup since the first
    // call has changed.
    ctx->ApplyMode();
    em.tools[0].time += 2 * rd.estimate.spindleDelay;
    return ctx.release();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

TARVEX_API int TarvexStep(TarvexContext* h, char* buffer, int* length) {
  if (!h || !h->reader || !buffer || !length || *length < 1) return 15;
  const int status = h->reader->Step(buffer, length);
  // A status with any of bits 8 to 14 set flushes the emitter before the host sees it; 0x0100
  // does, while 15 does not.
  if ((status & 0x7F00) && h->Emitter()) h->Emitter()->Flush();
  return status;
}

TARVEX_API int TarvexBreakSet(TarvexContext* h, int breakFlags, unsigned mode) {
  if (!h || !h->breakRecord) return 0;
  BreakRecord& b = *h->breakRecord;
  // Read before flags is overwritten, because the choice below depends on whether a break was
  // active until now. An armed break with kReached keeps a search state already under way and
  // otherwise starts searching; without either one it goes idle.
  const bool wasActive = b.Active();
  b.flags = breakFlags | BreakRecord::kRefused;
  if (!b.armed || !(breakFlags & BreakRecord::kReached)) b.state = BreakRecord::kIdle;
  else if (!(wasActive && b.state != BreakRecord::kIdle)) b.state = BreakRecord::kSearching;
  h->DecodeMode(mode);
  h->ApplyMode();
  return 0;
}

TARVEX_API int TarvexBreakLine(TarvexContext* h, int line) {
  if (h && h->breakRecord) h->breakRecord->breakLine = line;
  return 0;
}

TARVEX_API int TarvexBreakCmd(TarvexContext* h, int command) {
  if (h && h->breakRecord) h->breakRecord->breakCommand = command;
  return 0;
}

TARVEX_API int TarvexBreakXYZ(TarvexContext* h, int axisMask, const double* point) {
  if (!h || !h->breakRecord || !point) return 0;
  BreakRecord& b = *h->breakRecord;
  b.point.x = point[0];
  b.point.y = point[1];
  // The third value is read only when bit 2 of the mask is set, so a host with a plane point may
  // pass two doubles.
  b.point.z = (axisMask & 4) ? point[2] : 0;
  b.axisMask = axisMask & 7;
  // Each new point resets the tolerance, so TarvexBreakTolerance has to be called after this
  // function to have effect. firstHit is likewise copied from the mode in force now.
  b.tolerance = 7.62;
  b.firstHit = h->firstHit;
  b.state = b.Active() ? BreakRecord::kSearching : BreakRecord::kIdle;
  return 0;
}

TARVEX_API int TarvexBreakTolerance(TarvexContext* h, double tolerance) {
  // Zero, negative, infinite and NaN values are ignored and the earlier tolerance stays.
  if (h && h->breakRecord && std::isfinite(tolerance) && tolerance > 0) h->breakRecord->tolerance = tolerance;
  return 0;
}

TARVEX_API int TarvexEnd(TarvexContext* h) {
  // Null is accepted. Closing an open job can still produce output, so the host must remain valid
  // until this returns.
  delete h;
  return 0;
}

TARVEX_API int TarvexGetFileType(const char* data, int length) {
  if (!data || length < 1) return TARVEX_FILE_UNKNOWN;
  // The marks are sought in the first 112 bytes, and the order decides when several occur: text
  // with both M90 and IN is NC. The loop limits require at least two bytes after a mark, and a
  // very short input makes them negative, so nothing matches.
  const int n = length < 112 ? length : 112;
  for (int i = 0; i < n - 11; ++i)
    if (std::memcmp(data + i, "start_plot", 10) == 0) return TARVEX_FILE_VELTO;
  for (int i = 0; i < n - 4; ++i)
    if (std::memcmp(data + i, "M90", 3) == 0) return TARVEX_FILE_NC;
  for (int i = 0; i < n - 3; ++i)
    if (data[i] == 'I' && data[i + 1] == 'N') return TARVEX_FILE_HPGL;
  return TARVEX_FILE_UNKNOWN;
}

TARVEX_API double TarvexGetSetInfo(TarvexContext* h, int code, double value) {
  return h ? h->GetSetInfo(code, value) : 0.0;
}

TARVEX_API int TarvexDllGetVersion(TarvexVersionInfo* info) {
  // The caller fills in size beforehand. On a mismatch nothing is written and the result is still
  // 0, so it can't be told from the return value.
  if (info && info->size == sizeof(TarvexVersionInfo)) {
    info->major = 1;
    info->minor = 9;
    info->build = 0;
    info->platform = 1;
  }
  return 0;
}

}  // extern "C"

double TarvexContext::GetSetInfo(int code, double value) {
  JobReader* rd = reader.get();
  JobEmitter* em = Emitter();
  // The checks here are what lets the cases below and RestartOutput use these pointers freely. A
  // 0.0 can therefore mean an unknown code or an unready context as well as a real zero.
  if (code < 1 || code > 35 || !rd || !em || !breakRecord || !restart) return 0.0;
  const int n = ArgInt(value);
  switch (code) {
    case 1: return em->ToolCounter(n, 0);
    case 2: {
      const double t = em->ToolCounter(n, 1);
      // For HPGL jobs the counter is scaled, so 2 is answered as 50.8.
      return fileType == TARVEX_FILE_HPGL ? t * 25.4 : t;
    }
    case 3: return em->ToolCounter(n, 4);
    case 4: return em->ToolCounter(n, 2);
    case 5: return em->ToolCounter(n, 3);
    case 6: return rd->lineNumber;
    case 7: return breakRecord->commandCount;
    case 8: return rd->errorCount;
    case 9: return rd->firstErrorLine;
    case 10: return breakRecord->commandOffset;
    case 11:
    case 12:
    case 13: return em->SetPictureParameter(code - 10, n);
    case 14: {
      // The restart point is given out only while a re-entry kind is recorded; without one, every
      // axis reads 0.
      if (restart->reentryKind < kLineReentry || restart->reentryKind > kSplineReentry) return 0.0;
      const Point3& p = restart->restartPoint;
      return n == 0 ? p.x : n == 1 ? p.y : n == 2 ? p.z : 0.0;
    }
    case 15: return RestartOutput(n);
    case 16:
      if (value > 0) {
        // Kept in the context and handed to the emitter; zero, negative and NaN leave both as they
        // were.
        resolution = value;
        em->SetResolution(value);
      }
      return 0.0;
    case 17:
    case 18:
    case 19:
      // The range is tested on the double before the cast, so NaN and -0.5 are refused and 2.9
      // becomes 2. SplineFitter uses these entries to pick from four values.
      if (value >= 0 && value <= 3) em->axisMap[code - 17] = static_cast<int>(value);
      return 0.0;
    // Failures of the restart file answer -1: the file could not be written or read, or
    // held something else than a restart state (which is left as it was).
    case 20: return restart->Save(RestartState::DefaultPath()) ? 0.0 : -1.0;
    case 21: return restart->Load(RestartState::DefaultPath()) ? 0.0 : -1.0;
    case 22: em->commentPassThrough = value != 0; return 0.0;
    case 23: return rd->lastBlock;
    case 24: return em->UsedTool(n);
    case 25:
    case 26:
    case 27: em->SetFirstRotation(code - 25, value); return 0.0;
    case 28: return em->angleA;
    case 29: return em->pivotX;
    case 30: return em->pivotY;
    case 31: return breakRecord->flags & 0x7F;
    case 32:
      rd->errorThreshold = n < 0 ? 0 : n > 100 ? 100 : n;
      return rd->errorThreshold;
    // Levels 1 to 20 have their own slot; any other number reads slot 0.
    case 33: return rd->errorLevels[n >= 1 && n <= 20 ? n : 0];
    case 34: em->SetPrecision(n); return 0.0;
    case 35: return em->precision;
    default: return 0.0;
  }
}

// After the host accepted a restart point: positions back, the approach, the remembered
// state, the 3-axis move, then the rest of the broken primitive. flags bit 0: no
// approach; bit 1: no 3-axis move.
double TarvexContext::RestartOutput(int flags) {
  JobReader& rd = *reader;
  JobEmitter& em = *Emitter();
  RestartState& rs = *restart;
  const bool text = rd.textEmitter;
  // Both positions go back to the moment of capture first, so that the output below starts from
  // there.
  em.position = rs.capturedPosition;
  rd.x = rs.capturedJobPosition.x, rd.y = rs.capturedJobPosition.y, rd.z = rs.capturedJobPosition.z;
  bool ok = true;
  LineText line;
  if (!(flags & 1)) {
    if (text) {
      line.Num(rs.restartPoint.x, em.precision).Ch(' ').Num(rs.restartPoint.y, em.precision).Text(" AC\r");
      ok = em.WriteText(line);
    } else {
      em.ReportSegment(rs.restartPoint, rs.entryPoint);
    }
  }
  // The remembered lines are command text, so a record emitter skips them, as does a text run
  // whose approach could not be written.
  if (text && ok) ok = rs.EmitRestartState(&em);
  if (rd.axisMode == 2 && !(flags & 2)) {
    if (text) {
      line.Clear();
      // This move is written with three decimals, whatever em.precision is, unlike the approach
      // above.
      line.Num(rs.restartPoint.x, 3).Ch(' ').Num(rs.restartPoint.y, 3).Ch(' ').Num(rs.restartPoint.z, 3).Text(" U\r");
      if (ok) ok = em.WriteText(line);
    } else {
      em.ReportSegment(rs.restartPoint, rs.entryPoint);
    }
  }
  // EmitReentry ends with a Reset, so a host that wants the restart point or a saved restart file
  // asks for them before code 15.
  return rs.EmitReentry(settingsSource == TARVEX_SOURCE_RECORDS) ? 1.0 : 0.0;
}
