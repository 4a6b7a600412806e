/*
 * Parses the controller's postfix text one buffer at a time and replays it on an emitter. Step
 * works on whole lines: ReadNumbers pushes integers and reals on two separate stacks, Find looks
 * up the keyword that follows, and Run pops its arguments and calls the emitter, after which
 * FollowEmitter copies the resulting position back. Stacks, spline points and picture progress
 * live in members, so a command sequence may span several calls. Step reports in *length how much
 * it consumed, and the caller has to offer the rest again. A PICT2 command switches the following
 * calls to PictureStep until the picture's bytes have passed.
 */
#include "translator/veltoreader.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <string>

#include "translator/breakrecord.h"
#include "translator/restartstate.h"

namespace {

// Plain ASCII ranges instead of the ctype functions, so the locale has no effect and a negative
// char is no hazard.
bool Letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool Digit(char c) { return c >= '0' && c <= '9'; }
bool Space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// Keywords are compared on at most this many characters: "set_up_feedrate" has 15, so it is
// matched as "set_up_feedrat".
constexpr std::size_t kNameChars = 14;
constexpr int kHeaderBytes = 20;

// Handler families; the keyword's value chooses within one.
enum Family {
  // What the keyword's value means depends on the family: for kLine and kSplinePoint the number of
  // reals popped, for kSplineStart twice the values in a point, for kState one of the constants
  // below.
  kLine, kArc, kFeed, kDownFeed, kSplineStart, kSplinePoint, kSplineEnd, kBezierCurve, kPen, kToolText,
  kState, kHelix, kArc3, kDelay, kDrill, kStart, kEnd, kPicture
};

// The state family's values.
enum {
  kSlew = 1, kMachine, kPause, kPort, kSpindle, kPenDepth, kCycleStart, kMode2D, kMode3D, kOldPict, kLang,
  kMCode, kSpindleShort, kFindLimits, kSetRes, kRestartHere, kPark
};

// A keyword's slot in the index, from its first two characters.
int Slot(std::string_view name) {
  // "AC" gives (67 + 13 * 65) % 90 = 12; a one-letter name counts 0 for its second character.
  // Names that start alike, such as start_spline and start_plot, share a slot and are told apart
  // by probing.
  const unsigned c0 = static_cast<unsigned char>(name[0]);
  const unsigned c1 = name.size() > 1 ? static_cast<unsigned char>(name[1]) : 0u;
  return static_cast<int>((c1 + 13 * c0) % 90);
}

std::string_view Name(const char* name) {
  const std::size_t n = std::strlen(name);
  return std::string_view(name, n < kNameChars ? n : kNameChars);
}

// A field of the picture header: 7 bits a byte, the least significant first.
int Field(const unsigned char* b) {
  // Bytes 0x2C 0x02 0x00 0x00 give 44 + 2 * 128 = 300. The top bit of each byte is masked off.
  return (b[0] & 0x7F) | (b[1] & 0x7F) << 7 | (b[2] & 0x7F) << 14 | (b[3] & 0x7F) << 21;
}

}  // namespace

// In the order of the controller's table; the last five read the lines this library's own
// command text holds (spindle, limits, resolution, restart mark, park).
const VeltoJobReader::Keyword VeltoJobReader::kKeywords[] = {
    {"AC", kLine, 2},
    {"U", kLine, 3},
    {"W", kLine, 4},
    {"R", kArc, 5},
    {"F", kFeed, 0},
    {"FM", kFeed, 1},
    {"FZ", kFeed, 2},
    {"FMZ", kFeed, 3},
    {"start_spline", kSplineStart, 4},
    {"start_spline3", kSplineStart, 6},
    {"start_spline4", kSplineStart, 8},
    {"SP", kSplinePoint, 2},
    {"S3", kSplinePoint, 3},
    {"S4", kSplinePoint, 4},
    {"end_spline", kSplineEnd, 0},
    {"bezier", kBezierCurve, 0},
    {"PD", kPen, 2},
    {"PU", kPen, 1},
    {"TC", kToolText, 0},
    {"tool_change", kPen, 3},
    {"SSM", kState, kSlew},
    {"slew_mode", kState, kSlew},
    {"SMM", kState, kMachine},
    {"machine_mode", kState, kMachine},
    {"ahelic", kHelix, 0},
    {"arc3", kArc3, 0},
    {"delay", kDelay, 1},
    {"prg_pause", kState, kPause},
    {"set_port", kState, kPort},
    {"peck_drill", kDrill, 0},
    {"cnc_peck_drill", kDrill, 1},
    {"set_pen_depth", kState, kPenDepth},
    {"set_up_feedrate", kDownFeed, 4},
    {"SDF", kDownFeed, 7},
    {"SDFZ", kDownFeed, 8},
    {"set_down_feedrate", kDownFeed, 5},
    {"SUF", kDownFeed, 6},
    {"set_spindle_speed", kState, kSpindle},
    {"uvelto_2d", kState, kMode2D},
    {"uvelto_3d", kState, kMode3D},
    {"start_plot", kStart, 0},
    {"end_plot", kEnd, 0},
    {"CYCLE_START", kState, kCycleStart},
    {"M1222", kState, kMCode},
    {"lang", kState, kLang},
    {"PICT2", kPicture, 1},
    {"PICT", kState, kOldPict},
    {"SSS", kState, kSpindleShort},
    {"find_limits", kState, kFindLimits},
    {"set_res", kState, kSetRes},
    {"restrt_here", kState, kRestartHere},
    {"MPARK", kState, kPark},
};

VeltoJobReader::VeltoJobReader(const char* path) : JobReader(path) {
  for (double& v : splinePoints_) v = 0.0001;
  // Has to run before the first Find, which relies on the -1 marks of empty slots.
  Index();
  ReadSettings(false);
}

bool VeltoJobReader::ReadSettings(bool) {
  ReadMCodes(settings);
  return true;
}

void VeltoJobReader::Index() {
  for (int& e : index_) e = -1;
  const int count = static_cast<int>(sizeof kKeywords / sizeof kKeywords[0]);
  // At most 90 entries go into 100 slots, so the search for a free slot ends.
  for (int i = 0; i < count && i < 90; ++i) {
    // Starting slots lie below 90, while probing wraps at 100. Find must use the same start and
    // the same wrap, or it would miss entries moved by a collision.
    int s = Slot(Name(kKeywords[i].name));
    while (index_[s] >= 0) s = (s + 1) % 100;
    index_[s] = i;
  }
}

int VeltoJobReader::Find(std::string_view word) const {
  if (word.empty()) return -1;
  if (word.size() > kNameChars) word = word.substr(0, kNameChars);
  for (int s = Slot(word), probes = 0; probes < 100; s = (s + 1) % 100, ++probes) {
    const int e = index_[s];
    // An empty slot ends the search, since Index would have put the word there at the latest.
    if (e < 0) return -1;
    if (Name(kKeywords[e].name) == word) return e;
  }
  return -1;
}

// --- the stacks ---

namespace {

// A value on a stack that keeps its most recent kStackCap values.
template <class T>
void Push(T* stack, int& count, T v) {
  // A full stack loses its oldest value, so a push does not fail and the latest arguments stay on
  // top.
  if (count == VeltoJobReader::kStackCap) {
    std::memmove(stack, stack + 1, sizeof(T) * (VeltoJobReader::kStackCap - 1));
    --count;
  }
  stack[count++] = v;
}

}  // namespace

void VeltoJobReader::PushReal(double v) {
  Push(reals_, realCount_, v);
  // Counts what the current command's own text pushed. Popping does not lower it, so Step can
  // still check for mixed arguments after Run, and Bezier can tell how many axes it was given.
  ++pushedReals_;
}

void VeltoJobReader::PushInt(int v) {
  Push(ints_, intCount_, v);
  ++pushedInts_;
}

// The n most recent values, in the order they were pushed.
void VeltoJobReader::PopReals(int n, double* out) {
  // Throws before anything is taken, so the stack is intact after a fault. With 1.0 2.0 3.0 on it,
  // AC takes 2.0 and 3.0 and leaves 1.0.
  if (realCount_ < n) throw Fault{kTooFewReals};
  realCount_ -= n;
  std::memcpy(out, reals_ + realCount_, sizeof(double) * static_cast<std::size_t>(n));
}

void VeltoJobReader::PopInts(int n, int* out) {
  // The two stacks do not substitute for each other: "10 20 AC" pushes two integers, and AC looks
  // for reals.
  if (intCount_ < n) throw Fault{kTooFewIntegers};
  intCount_ -= n;
  std::memcpy(out, ints_ + intCount_, sizeof(int) * static_cast<std::size_t>(n));
}

// An unknown word: a stack of more than 50 values keeps its 20 most recent.
void VeltoJobReader::Trim() {
  if (realCount_ > 50) {
    // With 60 values, those at 40 to 59 move to the front.
    std::memmove(reals_, reals_ + realCount_ - 20, sizeof(double) * 20);
    realCount_ = 20;
  }
  if (intCount_ > 50) {
    std::memmove(ints_, ints_ + intCount_ - 20, sizeof(int) * 20);
    intCount_ = 20;
  }
}

void VeltoJobReader::PushNumber(const char* b, const char* e, bool point) {
  bool digits = false;
  for (const char* p = b; p < e && !digits; ++p) digits = Digit(*p);
  if (!digits) return;  // a lone point or sign
  if (point) PushReal(ReadDecimal(b, e, nullptr, false));
  else PushInt(ReadInteger(b, e, nullptr));
}

// Numbers up to the next keyword: digits with one point are reals, without one integers;
// a second point drops what came before it. A grave accent starts a remark line.
void VeltoJobReader::ReadNumbers() {
  const char* token = nullptr;
  bool point = false;
  while (cursor < stepEnd) {
    const char c = *cursor;
    if (Digit(c) || c == '+' || c == '-' || c == '.') {
      // "1.2.3" restarts the token after the second point and so pushes the integer 3.
      if (c == '.' && point) {
        token = cursor + 1;
        point = false;
      } else {
        if (!token) token = cursor;
        point = point || c == '.';
      }
      ++cursor;
      continue;
    }
    if (token) PushNumber(token, cursor, point);
    token = nullptr;
    point = false;
    // Returns with the cursor on the keyword's first letter; other characters that belong to no
    // number are skipped.
    if (Letter(c)) return;
    if (c == '`') {
      const char* text = cursor + 1;
      // One space is dropped because the emitter's Remark writes one after the accent; a remark
      // read and written again keeps its text.
      if (text < stepEnd && *text == ' ') ++text;
      const char* lineEnd = text;
      while (lineEnd < stepEnd && *lineEnd != '\r' && *lineEnd != '\n') ++lineEnd;
      WriteRemark(text, static_cast<std::size_t>(lineEnd - text));
      // Left on the line end, so that the loop passes the carriage return and counts the line.
      cursor = lineEnd;
      continue;
    }
    // Lines are counted by the carriage return alone, so CR LF counts once.
    if (c == '\r') PassLine();
    ++cursor;
  }
  // The step ends after a carriage return or at the end of the job, so a number that reaches
  // stepEnd is not cut in half.
  if (token) PushNumber(token, cursor, point);
}

// --- the step ---

int VeltoJobReader::Step(char* buffer, int* length) {
  BreakRecord& br = Breaks();
  br.result = 0;
  if (!buffer || !length || *length < 1) {
    CountError(kBadArguments);
    return kBadArguments;
  }
  if (!emitter) {
    CountError(kNoEmitter);
    return kNoEmitter;
  }
  const int given = *length;
  endIsLineEnd = TextIsFinal(given);
  // Must come before the search for a line end: picture data is binary, and a 0x0D in it means
  // nothing.
  if (picture_.on) return PictureStep(buffer, length);
  char* start = buffer;
  // The end of all bytes given, beyond stepEnd when the last line is incomplete; PictureCommand
  // needs it to look at the binary header.
  full_ = buffer + given;
  // An incomplete last line waits for the next call. "1.0 2.0 AC\r3.0 4" is read up to 11
  // characters; a buffer without a carriage return is consumed only if the text is final.
  const void* lastCr = memrchr(start, '\r', static_cast<std::size_t>(given));
  const char* end = lastCr ? static_cast<const char*>(lastCr) + 1 : start;
  if (endIsLineEnd) end = full_;
  stepStart = start;
  stepEnd = end;
  cursor = start;
  int status = 0;
  while (cursor < end && !(br.result & br.flags)) {
    br.result = 0;
    br.commandOffset = static_cast<int>(cursor - start);
    const char* commandStart = cursor;
    const CommandStart mark = MarkCommand();
    // Depths are enough for going back: popping only lowers the count, and the values stay in the
    // arrays.
    const int realsBefore = realCount_, intsBefore = intCount_;
    pushedReals_ = pushedInts_ = 0;
    mixed_ = false;
    ReadNumbers();
    if (cursor >= end) break;  // numbers without their keyword wait on the stacks
    const char* word = cursor;
    while (cursor < end && (Letter(*cursor) || Digit(*cursor) || *cursor == '_')) ++cursor;
    const int entry = Find(std::string_view(word, static_cast<std::size_t>(cursor - word)));
    if (entry < 0) {
      // An unknown word is counted but does not end the step; reading goes on with the next
      // command.
      CountError(18);
      Trim();
    } else {
      // Set before Run, so that events the emitter raises are added to it.
      br.result = BreakRecord::kEveryCommand;
      int answer = 0;
      try {
        answer = Run(entry);
        // Tested after the command has run. Commands that take both kinds of number set mixed_
        // beforehand.
        if (!mixed_ && pushedReals_ > 0 && pushedInts_ > 0) throw Fault{kMixedArguments};
      } catch (const Fault& f) {
        status = f.status;
      }
      if (answer == 2) status = kCommandFault;
      if (answer == 98) {
        // A picture header not yet in the text: the command waits for more, and drops the
        // events it raised, or the host would be stopped here for ever.
        realCount_ = realsBefore, intCount_ = intsBefore;
        br.result &= BreakRecord::kRefused;
        cursor = commandStart;
        break;
      }
      // Saturates at INT_MAX instead of wrapping to a negative count.
      if (br.commandCount < INT_MAX) ++br.commandCount;
      if (br.commandCount == br.breakCommand && br.armed && (br.flags & BreakRecord::kCommandReached))
        br.result |= BreakRecord::kCommandReached;
      if (br.result & br.flags & BreakRecord::kReached) {
        // The command that found the break runs again, from its numbers on.
        *length = static_cast<int>(commandStart - start);
        br.commandOffset = 0;
        realCount_ = realsBefore, intCount_ = intsBefore;
        RestartCommand(mark);
        // Events are returned shifted up by eight bits; no status goes with them, as the command
        // is still to be done.
        return NoteStep(given, *length, (br.result & br.flags) << 8);
      }
      if (answer == 99) break;  // the picture's data follows this step
      if (status) {
        CountError(status > kCommandFault ? 0 : status);
        // After a fault the white space behind the command is consumed too, so the next call
        // starts at the following command and does not repeat the faulty one.
        while (cursor < end && Space(*cursor)) {
          if (*cursor == '\r') PassLine();
          ++cursor;
        }
        break;
      }
    }
    // Passing the white space now makes the next command's offset point at its own first
    // character.
    while (cursor < end && Space(*cursor)) {
      if (*cursor == '\r') PassLine();
      ++cursor;
    }
  }
  *length = static_cast<int>(cursor - start);
  return NoteStep(given, *length, (br.result & br.flags) << 8) | status;
}

void VeltoJobReader::FollowEmitter() {
  const Point3& p = emitter->position;
  // The emitter's position is in mapped coordinates; x and y are mapped back to the job's, while z
  // is taken as it is.
  const Point3 j = emitter->UnmapPoint(p.x, p.y);
  x = j.x, y = j.y, z = p.z;
}

// Arguments are popped before the emitter is called, so a missing one throws Fault with nothing
// emitted. The answers 98 and 99 come from PictureCommand and tell Step how to go on.
int VeltoJobReader::Run(int entry) {
  const Keyword& k = kKeywords[entry];
  JobEmitter& em = *emitter;
  double r[8];
  int n[2];
  switch (k.family) {
    case kLine: {
      PopReals(k.value, r);
      // Measured from the old position, so it has to be taken before FollowEmitter: from (0, 0) to
      // (3, 4) counts a move of 5.
      const double dx = r[0] - x, dy = r[1] - y;
      if (k.value == 2) {
        em.Line(r[0], r[1], em.penDown ? 0 : 1, nullptr);
        em.CountMove(std::sqrt(dx * dx + dy * dy));
      } else {
        const double dz = r[2] - z;
        em.Line3(r[0], r[1], r[2], nullptr);
        em.CountMove(std::sqrt(dx * dx + dy * dy + dz * dz));
      }
      FollowEmitter();
      return 0;
    }
    case kArc:
      PopReals(5, r);
      em.ArcXY(r[0], r[1], r[2], r[3], r[4], 0);
      FollowEmitter();
      return 0;
    case kFeed:
      PopReals(1, r);
      em.SetFeed(static_cast<float>(r[0]), k.value == 0 || k.value == 2);
      return 0;
    case kDownFeed: {
      static const int kIndex[5] = {1, 0, 1, 0, 2};  // set_up, set_down, SUF, SDF, SDFZ
      // The two long forms carry an integer besides the rate; it is popped so that it does not
      // stay behind for a later command.
      if (k.value <= 5) {
        mixed_ = true;
        PopInts(1, n);
      }
      PopReals(1, r);
      em.SetDownFeed(r[0], false, kIndex[k.value - 4]);
      return 0;
    }
    case kSplineStart:
    case kSplinePoint:
    case kSplineEnd: return Spline(k.family, k.value);
    case kBezierCurve: return Bezier();
    case kPen:
      PopInts(1, n);
      if (k.value == 3) em.ToolChange(n[0]);
      else em.PenUpDown(n[0], k.value == 2 ? (n[0] == 9 ? -1 : 1) : 0);
      return 0;
    case kToolText: ToolTextLine(); return 0;
    case kState: return State(k.value);
    case kHelix: {
      mixed_ = true;
      // In the text the axis stands between the reals; its separate stack lets the seven reals
      // come off in order all the same. The text has no pitch, so 0 is passed.
      PopInts(1, n);
      PopReals(7, r);
      em.Helix(r, r[3], r[4], r[5], n[0], r[6], 0);
      FollowEmitter();
      return 0;
    }
    case kArc3:
      PopReals(8, r);
      em.Arc3XY(r, r[3], r[4], r[5], r[6], r[7]);
      FollowEmitter();
      return 0;
    case kDelay:
      // This library writes a delay in whole milliseconds; a number with a point is seconds.
      if (pushedReals_ == 0 && pushedInts_ > 0) {
        PopInts(1, n);
        em.Delay(static_cast<float>(n[0] / 1000.0));
      } else {
        PopReals(1, r);
        em.Delay(static_cast<float>(r[0]));
      }
      return 0;
    case kDrill:
      PopReals(k.value == 0 ? 3 : 4, r);
      if (k.value == 0) em.PeckDrill(0, static_cast<float>(r[0]), static_cast<float>(r[1]), static_cast<float>(r[2]), 0);
      else em.PeckDrill(1, static_cast<float>(r[0]), static_cast<float>(r[1]), static_cast<float>(r[2]),
                        static_cast<float>(r[3]));
      return 0;
    case kStart: return JobStart();
    case kEnd:
      em.EndJob();
      inJob = false;
      return 0;
    case kPicture: return PictureCommand();
    default: return 0;
  }
}

int VeltoJobReader::State(int value) {
  JobEmitter& em = *emitter;
  double r[2];
  int n[2];
  std::string* slot = nullptr;
  switch (value) {
    case kSlew: em.SetMeasureMode(0); return 0;
    case kMachine: em.SetMeasureMode(1); return 0;
    case kPause: PopInts(1, n); em.Pause(n[0]); return 0;
    // The arguments are handed over in reverse: "3 1 set_port" calls SetPort(1, 3).
    case kPort: PopInts(2, n); em.SetPort(n[1], n[0]); return 0;
    case kSpindle:
    case kSpindleShort: PopInts(1, n); em.SetSpindle(n[0]); return 0;
    case kPenDepth: PopReals(1, r); em.SetPenDepth(r[0]); return 0;
    case kCycleStart: em.WriteText("CYCLE_START\r"); return 0;
    case kMode2D:
    case kMode3D: em.SetMode3D(value == kMode3D); return 0;
    case kOldPict: throw Fault{kOldPicture};
    case kLang: {
      PopInts(1, n);
      LineText line;
      line.Int(n[0]).Text(" lang\r");
      // With a restart state, its slot for the language line is handed along; JobStart does the
      // same for the initial "0 lang".
      em.WriteText(line, restart ? &restart->lines[kLanguageLine] : nullptr);
      return 0;
    }
    case kMCode:
      if (restart) slot = &restart->lines[kMCodeLine];
      em.WriteText("M1222\r", slot);
      return 0;
    case kFindLimits:
      em.FindLimits();
      // The search ends at the origin, so the reader's position is zeroed directly.
      x = y = z = 0;
      return 0;
    case kSetRes: PopReals(1, r); em.SetResolution(r[0]); return 0;
    case kRestartHere: PopReals(2, r); em.WriteRestartHere(r[0], r[1]); return 0;
    case kPark: em.WriteText("MPARK\r"); return 0;
    default: return 0;
  }
}

void VeltoJobReader::ToolTextLine() {
  while (cursor < stepEnd && (*cursor == ' ' || *cursor == '\t')) ++cursor;
  const char* b = cursor;
  while (cursor < stepEnd && *cursor != '\r' && *cursor != '\n') ++cursor;
  // Copied into a string because the text in the buffer has no terminator. The cursor stays on the
  // line end, which Step then passes and counts.
  emitter->ToolText(std::string(b, cursor).c_str());
}

int VeltoJobReader::JobStart() {
  // "CYCLE_START" within the next 15 characters chooses the cycle-start form.
  bool cycle = false;
  // The 11-character word has to fit into the window, so it may start at most four characters
  // after the keyword.
  const std::size_t look = static_cast<std::size_t>(stepEnd - cursor) < 15 ? static_cast<std::size_t>(stepEnd - cursor) : 15;
  const std::string_view ahead(cursor, look);
  const std::size_t at = ahead.find("CYCLE_START");
  if (at != std::string_view::npos && at + 11 <= look) {
    cycle = true;
    // Consumed here, or the word would run as a command of its own and write a second CYCLE_START.
    cursor += at + 11;
    if (cursor < stepEnd && *cursor == '\r') {
      PassLine();
      ++cursor;
    }
  }
  inJob = emitter->StartJob(cycle);
  // Sent only for a job that did start, and after its start line.
  if (inJob) emitter->WriteText("0 lang\r", restart ? &restart->lines[kLanguageLine] : nullptr);
  return 0;
}

// --- curves ---

int VeltoJobReader::Spline(int family, int value) {
  JobEmitter& em = *emitter;
  if (family == kSplineStart) {
    // The end type is an integer and the end vectors are reals, so both kinds are expected.
    mixed_ = true;
    int e;
    PopInts(1, &e);
    if (e != 0 && e != 1 && e != 2 && e != 3) throw Fault{kBadSplineEnd};
    // The value is the length of two end vectors, hence twice the point size: 4, 6 and 8 give
    // points of 2, 3 and 4 values.
    splineStep_ = value / 2;
    splineValues_ = 0;
    for (double& v : splineEnds_) v = 0;
    if (e == 1 || e == 2) PopReals(value, splineEnds_);
    splineEnd_ = e;
    if (restart) std::memset(restart->splineEnds, 0, sizeof restart->splineEnds);
    return 0;
  }
  if (family == kSplinePoint) {
    // A negative end type means that no spline has been started yet. After a finished one
    // splineStep_ is 0, so a stray point fails the size test instead.
    if (splineEnd_ < 0) throw Fault{kPointWithoutSpline};
    if (value != splineStep_) throw Fault{kWrongPointSize};
    double p[4];
    PopReals(value, p);
    if (splineValues_ >= kMaxPoints * splineStep_) throw Fault{kTooManyPoints};
    const double* last = splinePoints_ + splineValues_ - splineStep_;
    // A point equal to the one before it is dropped, so no segment of zero length reaches the
    // emitter. The comparison is by bytes, so 0.0 and -0.0 differ.
    if (splineValues_ > 0 && std::memcmp(last, p, sizeof(double) * static_cast<std::size_t>(value)) == 0) return 0;
    std::memcpy(splinePoints_ + splineValues_, p, sizeof(double) * static_cast<std::size_t>(value));
    splineValues_ += value;
    return 0;
  }
  if (splineStep_ == 0) throw Fault{kWrongPointSize};
  if (splineEnd_ < 0) throw Fault{kSplineWithoutEnd};
  if (splineValues_ == 0) throw Fault{kSplineWithoutPoints};
  const int step = splineStep_, points = splineValues_ / step;
  // Saved before the curve is emitted, so that a break on it finds the complete definition in the
  // restart state.
  if (restart) {
    restart->splineCount = points;
    restart->splineStep = step;
    restart->splineEndType = splineEnd_;
    std::memcpy(restart->splinePoints, splinePoints_, sizeof(double) * static_cast<std::size_t>(splineValues_));
    std::memcpy(restart->splineEnds, splineEnds_, sizeof splineEnds_);
  }
  for (int i = 0; i < points; ++i) {
    const double* p = splinePoints_ + i * step;
    // A 2D point has no z to pass, hence the separate call.
    if (step == 2) em.PenMarkAtZ(JobEmitter::kRestartMark, p);
    else em.PenMark(JobEmitter::kRestartMark, p);
  }
  double values[4 * kMaxPoints], ends[8];
  // EmitSpline takes its arrays through non-const pointers; working on copies keeps any change out
  // of the members.
  std::memcpy(values, splinePoints_, sizeof(double) * static_cast<std::size_t>(splineValues_));
  std::memcpy(ends, splineEnds_, sizeof ends);
  const bool ok = em.Spline(step, points, values, splineEnd_, ends);
  // Closes the spline: further points or another end_spline are faults until a new start.
  splineStep_ = 0;
  FollowEmitter();
  if (!ok) {
    if (restart) restart->splineSaved = true;
    // Step gives this answer no meaning of its own; the events in the break record are what stop
    // it.
    return 1;
  }
  return 0;
}

int VeltoJobReader::Bezier() {
  // Four control points of 2, 3 or 4 axes make 8, 12 or 16 values; with any other count nothing is
  // popped or drawn.
  const int n = pushedReals_;
  if (n != 8 && n != 12 && n != 16) return 0;
  double values[16], points[16] = {};
  PopReals(n, values);
  const int axes = n / 4;
  for (int i = 0; i < 4; ++i)
    for (int a = 0; a < axes; ++a) points[4 * i + a] = values[axes * i + a];
  emitter->Bezier(axes, points);
  FollowEmitter();
  return 0;
}

// --- pictures ---

// PICT2: the byte count from the integer stack; the character after the keyword, then
// the 20-byte header, which is read here and passed by the next step.
int VeltoJobReader::PictureCommand() {
  const char* header = cursor + 1;
  // Measured to full_ and not stepEnd, since the header may lie beyond the last carriage return.
  if (full_ - header < kHeaderBytes) {
    if (!endIsLineEnd) return 98;
    throw Fault{kBadArguments};  // the job ends inside the header
  }
  int size;
  PopInts(1, &size);
  if (size < 0) throw Fault{kCommandFault};
  // Unsigned bytes, or a flag byte above 127 would be sign-extended and set bits it does not hold.
  const unsigned char* h = reinterpret_cast<const unsigned char*>(header);
  const int width = Field(h + 2), height = Field(h + 6);
  // Sizes are in thousandths, so 250 becomes 0.25. A second size of 0 takes over the first.
  const float pixel[2] = {Field(h + 10) / 1000.0f, Field(h + 14) > 0 ? Field(h + 14) / 1000.0f : Field(h + 10) / 1000.0f};
  const int flags = (h[18] | h[19] << 8) & 0x549;
  const bool started = emitter->PictureStart(pixel, width, height, size, flags, 1);
  picture_ = {};
  picture_.on = picture_.headerPending = true;
  picture_.flags = flags;
  picture_.size = size;
  // A picture the emitter cannot take is passed over, never read as commands.
  if (!started) picture_.fault = kPictureFault;
  // Step ends at the header, so the next call finds it at the very start of its buffer.
  cursor = header;
  return 99;
}

int VeltoJobReader::PictureStep(char* buffer, int* length) {
  const int given = *length;
  Picture& pic = picture_;
  int used = 0;
  if (pic.headerPending) {
    // The header has to arrive in one piece; until then nothing is consumed.
    if (given < kHeaderBytes && !endIsLineEnd) {
      *length = 0;
      NoteStep(given, 0, 0);
      return kBadArguments;
    }
    used = given < kHeaderBytes ? given : kHeaderBytes;
    pic.headerPending = false;
    if (used < kHeaderBytes) pic.fault = kPictureFault;
  }
  if (!pic.checked && !pic.fault && !(pic.flags & 0x400)) {
    // LZW data needs the strip and row marks, and no 0x08.
    if (pic.flags & 0x08) pic.fault = kPictureBadFlags;
    else if (!(pic.flags & 0x100)) pic.fault = kPictureNoStrips;
    else if (!(pic.flags & 0x40)) pic.fault = kPictureNoRows;
  }
  pic.checked = true;
  const long long rest = pic.size - pic.passed;
  // Compared in long long before narrowing. With 1000 bytes given, 20 of them header, and 5000
  // expected, the first step takes 980 and leaves 4020.
  const int take = static_cast<long long>(given - used) < rest ? given - used : static_cast<int>(rest);
  // After a fault or the decoder's end the remaining bytes are still counted as passed below, but
  // no longer fed.
  if (!pic.fault && !pic.complete && take > 0) {
    int status = PictDecoder::kMore;
    emitter->FeedPicture(&status, buffer + used, take);
    if (status == PictDecoder::kComplete) pic.complete = true;
    else if (status != PictDecoder::kMore) pic.fault = kPictureFault;
  }
  // Whatever the decoder made of them, the picture's bytes are passed, up to its last.
  used += take;
  pic.passed += take;
  int status = kPictureData;
  // Ends when the announced size has passed, the header not counted, or when the job's text runs
  // out. A size of 0 ends at once, as a fault, because the decoder has completed nothing.
  if (pic.passed >= pic.size || (endIsLineEnd && used >= given)) {
    if (!pic.complete && !pic.fault) pic.fault = kPictureFault;  // its data ended early
    status = pic.fault ? pic.fault : kPictureComplete;
    // Has to be asked before PictureEnd, which drops the decoder.
    if (status == kPictureComplete && emitter->PictureRowsMissing()) {
      CountError(13);
      status = kPictureRows;
    }
    emitter->PictureEnd(status);
    // Clears the on flag too, so the next Step reads commands again.
    pic = {};
    // Takes the CR LF that closes the data. If it arrives with the next buffer instead,
    // ReadNumbers skips it.
    for (int i = 0; i < 2 && used < given && (buffer[used] == '\r' || buffer[used] == '\n'); ++i) ++used;
  }
  *length = used;
  NoteStep(given, used, 0);
  return status;
}
