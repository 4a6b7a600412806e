/*
 * Translates numeric-control blocks into emitter calls, one step of text at a time. For each
 * command ReadCode finds the code, Execute fetches the rest of the line into line_ and picks the
 * handler, and ParseWords extracts the words that handler knows. Answer 9 means the text ended too
 * early: Step goes back to codeStart_ and reads the block again later, so handlers look ahead
 * before they emit a move. With cutter compensation on, Move and ArcBlock get their end point from
 * Offset, which reads later blocks through LookAhead. Moves leave the programmed position in x, y
 * and z, not the compensated one.
 */
#include "translator/ncreader.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "translator/restartstate.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180.0;
// Passed to FetchLine for both line_ and ahead_, so neither buffer may be smaller than this.
constexpr int kLineCapacity = 126;

bool Letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool Digit(char c) { return c >= '0' && c <= '9'; }
bool Space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// A job's number as a count or code: saturated, NaN as 0.
int ToInt(double v) {
  // NaN is the one value unequal to itself. Both bounds must be tested before the cast, which is
  // undefined for values outside int.
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return INT_MAX;
  if (v <= -2147483648.0) return INT_MIN;
  return static_cast<int>(v);
}

float ToFloat(double v) {
  // A double beyond the largest float has no defined conversion, so infinity is returned
  // explicitly. NaN fails both tests and passes through.
  if (v > 3.4028234663852886e38) return HUGE_VALF;
  if (v < -3.4028234663852886e38) return -HUGE_VALF;
  return static_cast<float>(v);
}

// Plane length; hypot's guard against overflow costs more than the whole block here.
double Length(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }

// Direction of (x, y) in degrees within [0, 360).
double Direction360(double x, double y) {
  double a = std::atan2(y, x) / kDegree;
  if (a < 0) a += 360.0;
  // Needed although a was at most 0 before the addition: a tiny negative angle such as -1e-20 plus
  // 360 rounds to exactly 360, which must become 0.
  if (a >= 360.0) a -= 360.0;
  return a;
}

// Direction of the plane part of a 3-D arc's radius, with the axes' special cases.
double PlaneDirection(double x, double y) {
  // Exact results on the axes, and 0 for a zero vector. The range is -180 to 180, so (0, -5) gives
  // -90 here where Direction360 gives 270.
  if (y == 0) return x >= 0 ? 0.0 : 180.0;
  if (x == 0) return y > 0 ? 90.0 : -90.0;
  return std::atan2(y, x) / kDegree;
}

// Segment record from a to b: angle, sine, cosine and length (all 0 for a zero length).
void Segment(const double* a, double bx, double by, double* rec) {
  // Only slots 2 to 5 of rec are written, so a and rec may be the same record. From (0, 0) to (3,
  // 4) the sine is 0.8, the cosine 0.6 and the length 5.
  const double dx = bx - a[0], dy = by - a[1];
  const double len = Length(dx, dy);
  if (len == 0) {
    rec[2] = rec[3] = rec[4] = rec[5] = 0;
    return;
  }
  rec[2] = std::atan2(dy, dx);
  rec[3] = dy / len;
  rec[4] = dx / len;
  rec[5] = len;
}

}  // namespace

const NcJobReader::Words::Word* NcJobReader::Words::Find(char letter) const {
  // The first match wins: in "X1 X2" the X word is 1.
  for (int i = 0; i < count; ++i)
    if (w[i].letter == letter) return &w[i];
  return nullptr;
}

void NcJobReader::ParseWords(const char* p, const char* end, const char* letters, bool integers, bool dAsQ,
                             Words& out) {
  out.count = 0;
  out.text = nullptr;
  out.textLength = 0;
  unsigned mine = 0;  // the code's letters, one bit each
  // The shift needs capital letters; another character in the list would set a wrong bit or shift
  // out of range.
  for (const char* l = letters; *l; ++l) mine |= 1u << (*l - 'A');
  if (dAsQ) mine |= 1u << ('D' - 'A');
  while (p < end && *p != '\r') {
    const char c = *p;
    if (Letter(c)) {
      ++p;
      const bool own = c >= 'A' && c <= 'Z' && (mine >> (c - 'A') & 1u);
      // A C word takes the rest of the line as it stands, so no word after it is parsed. The text
      // points into the line buffer and lasts only until that buffer is filled again.
      if (c == 'C' && own) {
        const char* e = p;
        while (e < end && *e != '\r') ++e;
        out.text = p;
        out.textLength = static_cast<std::size_t>(e - p);
        return;
      }
      // The number stands right after its letter.
      if (p >= end || !(Digit(*p) || *p == '.' || *p == '-' || *p == '+')) continue;
      const char* next = nullptr;
      double v = 0;
      int iv = 0;
      if (integers) {
        iv = ReadInteger(p, end, &next);
        v = iv;
      } else {
        v = ReadDecimal(p, end, &next, false);  // E is a word letter of its own
        iv = ToInt(v);
      }
      if (next == p) continue;
      p = next;
      // Words of foreign letters are read as well and then dropped; left unread, their digits
      // would end the block below. An eleventh word is dropped too. With dAsQ a D word is stored
      // as Q, so Find('Q') sees either spelling.
      if (own && out.count < 10) out.w[out.count++] = {dAsQ && c == 'D' ? 'Q' : c, ToFloat(v), iv};
      continue;
    }
    // In "X1 5 Y2" the lone 5 stops the scan and Y2 is not read.
    if (Digit(c)) return;  // a number of no letter ends the block's words
    ++p;
  }
}

NcJobReader::NcJobReader(const char* path, bool optionsGiven) : JobReader(path) {
  // Class 1 selects measuring mode 0, class 2 and above mode 1. Only classes 1 and 2 become modal,
  // so bare words after G83 continue the motion that was modal before it.
  gclass[0] = 1;
  for (int g : {1, 2, 3, 27, 72, 73}) gclass[g] = 2;
  gclass[26] = 3;
  gclass[25] = 4;
  gclass[83] = 5;
  estimate.vMin = 0.3;
  // A virtual call in a constructor reaches this class's version, not one of a class derived from
  // it.
  ReadSettings(optionsGiven);
}

bool NcJobReader::SetToolComp(int tool, double value) {
  StoreComp(tool, value);
  return true;
}

bool NcJobReader::ReadSettings(bool optionsGiven) {
  const ProfileFile& s = settings;
  incremental = s.GetInt("Cnc", "Control", 0) == 1;
  absoluteCentres = s.GetInt("Cnc", "MultiQ", 0) == 1;
  feedPerSecond = s.GetInt("Cnc", "InchesPerSecond", 0) != 0;
  compOverride = s.GetInt("Cnc", "ToolCompOverride", 0) != 0;
  const double speed = s.GetNumber("Cnc", "DefaultCutSpeed", "1.0");
  // Zero, negative and NaN speeds all fail the comparison and fall back to 1.
  defaultCutSpeed = speed > 0 ? ToFloat(speed) : 1.0f;
  ReadMCodes(s);
  // With options given, compensation is left to the TOOLC_ entries that ParseOptions stores.
  if (!optionsGiven) {
    const int want = s.GetInt("Cnc", "ToolCompValCount", 1);
    char key[24];
    for (int n = 0, taken = 0; n < 100 && taken < want; ++n) {
      std::snprintf(key, sizeof key, "ToolCompVal%02d", n);
      const std::string v = s.GetString("Cnc", key, "", 47);
      // Missing or too short entries do not count towards want, so gaps in the numbering are
      // allowed among the hundred keys tried.
      if (v.size() <= 3) continue;
      const char* b = v.c_str();
      // Two columns of tool number, then the value: "050.125" stores 0.125 for tool 5.
      SetToolComp(ReadInteger(b, b + 2, nullptr), ReadDecimal(b + 2, b + v.size(), nullptr));
      ++taken;
    }
  }
  EstimateSettings& e = estimate;
  e.jobIsMetric = s.GetInt("JobEstimating", "JobIsMetric", 0);
  e.vMin = s.GetNumber("JobEstimating", "VMin", ".3");
  e.vMax = s.GetNumber("JobEstimating", "VMax", "10.");
  e.accel = s.GetNumber("JobEstimating", "Accel", "12.");
  e.vertexAngle = s.GetNumber("JobEstimating", "VertexAngle", "0.6");
  e.vertexAccel = s.GetNumber("JobEstimating", "VertexAccel", "12.");
  // The delays are scaled by a thousandth: the default 3000 becomes 3.
  e.spindleDelay = s.GetNumber("JobEstimating", "SpindleDelay", "3000.") * 0.001;
  e.atcDelay = s.GetNumber("JobEstimating", "ATCDelay", "170000.") * 0.001;
  e.auxDelay = s.GetNumber("JobEstimating", "AuxDelay", "300.") * 0.001;
  // Derived values, so vMax and accel must be read first. The defaults 10 and 12 give a distance
  // of 8.33 and a time of 0.83.
  e.rampDistance = e.vMax * e.vMax / e.accel;
  e.rampTime = e.vMax / e.accel;
  return true;
}

// --- the step ---

int NcJobReader::Step(char* buffer, int* length) {
  if (!buffer || !length || *length < 1) return 11;
  if (!emitter) return 14;
  BreakRecord& br = Breaks();
  br.result = 0;
  const int given = *length;
  const char* start = buffer;
  const char* full = buffer + given;
  // Only text up to the last carriage return is run. Of the 8 bytes "G1X5", return, "G1X", this
  // step consumes 5 and the caller must offer the other 3 again.
  const void* lastCr = memrchr(start, '\r', static_cast<std::size_t>(given));
  const char* end = lastCr ? static_cast<const char*>(lastCr) + 1 : start;
  endIsLineEnd = TextIsFinal(given);
  if (endIsLineEnd) end = full;
  stepStart = start;
  stepEnd = end;
  cursor = start;
  codeStart_ = start;
  while (cursor < end) {
    // Tested before the next command, so a break raised by the previous one stops the step with
    // that command complete.
    if (br.result & br.flags) break;
    br.result = BreakRecord::kEveryCommand;
    br.commandOffset = static_cast<int>(cursor - start);
    // Taken before anything of the command runs; RestartCommand needs the state from before its
    // first primitive.
    const CommandStart mark = MarkCommand();
    const int r = RunCommand();
    if ((br.result & BreakRecord::kReached) || r == 8) {
      *length = static_cast<int>(codeStart_ - start);
      br.commandOffset = 0;
      // The breaking command starts again from where it began.
      RestartCommand(mark);
      // The mark holds the line before blank lines and other skipped text. Those bytes count as
      // consumed, so the line number must be the one at the code itself.
      lineNumber = lineAtCode_;
      return NoteStep(given, *length, (br.result & br.flags) << 8);
    }
    if (r == 9) {
      if (!inJob) {  // before the job, a partial block is simply passed
        cursor = end;
        break;
      }
      // The block is read again with more text: it has not run, nor is it counted, and
      // what it raised on the way is raised again then (a refusal stays).
      br.result &= BreakRecord::kRefused;
      cursor = codeStart_;
      lineNumber = lineAtCode_;
      break;
    }
    if (br.commandCount < INT_MAX) ++br.commandCount;
    // Counted after the command has run: a break on command 5 stops once the fifth is complete.
    if (br.commandCount == br.breakCommand && br.armed && (br.flags & BreakRecord::kCommandReached))
      br.result |= BreakRecord::kCommandReached;
    if (r == 0 || r == 1) continue;
    if (r == 2) {
      CountError(19);
      continue;
    }
    if (r == 3) {
      // ArcBlock has already passed this error to CountError. The signal is given here as well, so
      // a break on errors works even when the threshold kept the error out of the count.
      br.Signal(BreakRecord::kError);
      continue;
    }
    *length = static_cast<int>(cursor - start);
    // The low byte carries the status, the bits above it the break reasons the host asked for.
    return NoteStep(given, *length, 13 | ((br.result & br.flags) << 8));
  }
  // A stop for a break can leave the cursor at empty lines; they are consumed and counted with
  // this step.
  while (cursor < end && (*cursor == '\r' || *cursor == '\n')) {
    if (*cursor == '\r') PassLine();
    ++cursor;
  }
  *length = static_cast<int>(cursor - start);
  return NoteStep(given, *length, (br.result & br.flags) << 8);
}

// Reads the next code: kCode with *code (0-99 G, 100-199 M, or the modal code for a block
// that starts with another letter), kHandled for what needs no execution, kEnd. A lone
// '/', a G or M without digits and a digit of no code are passed over on the way.
int NcJobReader::ReadCode(bool lookAhead, int* code) {
  for (;;) {
    while (cursor < stepEnd) {
      const char c = *cursor;
      if (Letter(c) || Digit(c) || c == '/' || c == '`') break;
      if (c == '\r') PassLine();
      ++cursor;
    }
    // Step returns to this place when a block must run again, so looking ahead must leave it
    // alone.
    if (!lookAhead) codeStart_ = cursor, lineAtCode_ = lineNumber;
    if (cursor >= stepEnd) return kEnd;
    const char c = *cursor;
    if (c == '/') {
      if (cursor + 1 < stepEnd && cursor[1] == '/') {
        Comment(cursor + 2, lookAhead);
        return kHandled;
      }
      ++cursor;
      continue;
    }
    if (c == '`') {
      const char* t = cursor + 1;
      if (t < stepEnd && *t == ' ') ++t;
      Comment(t, lookAhead);
      return kHandled;
    }
    if (Digit(c)) {
      ++cursor;
      continue;
    }
    if (c == 'G' || c == 'M') {
      const char* p = cursor + 1;
      if (p < stepEnd && Digit(*p)) {
        int n = *p++ - '0';
        // At most two digits belong to a code, which keeps G within 0 to 99 and M within 100 to
        // 199: "M02" gives 102.
        if (p < stepEnd && Digit(*p)) n = n * 10 + (*p++ - '0');
        cursor = p;
        *code = c == 'G' ? n : 100 + n;
        return kCode;
      }
      ++cursor;
      continue;
    }
    if (c == 'N' && cursor + 1 < stepEnd && Digit(cursor[1])) {
      const char* e = nullptr;
      const int n = ReadInteger(cursor + 1, stepEnd, &e);
      cursor = e;
      if (!lookAhead) lastBlock = n;
      // Passing the line end here lets a line that holds only a block number finish without a
      // fetch. The number counts as a command of its own, so "N10 G1 X5" is two commands to Step.
      while (cursor < stepEnd && Space(*cursor)) {
        if (*cursor == '\r') PassLine();
        ++cursor;
      }
      return kHandled;
    }
    *code = kContinue;  // the letter is read again as the block's first word
    return kCode;
  }
}

void NcJobReader::Comment(const char* text, bool lookAhead) {
  const char* cr = static_cast<const char*>(std::memchr(text, '\r', static_cast<std::size_t>(stepEnd - text)));
  const char* textEnd = cr ? cr : stepEnd;
  // The cursor goes past the return before the line is counted, so a comment takes its whole line.
  // One without a return runs to the end of the step.
  cursor = cr ? cr + 1 : stepEnd;
  if (cr) PassLine();
  if (!lookAhead) WriteRemark(text, static_cast<std::size_t>(textEnd - text));
}

int NcJobReader::RunCommand() {
  int code = 0;
  const int r = ReadCode(false, &code);
  if (r == kEnd) return 9;
  if (r == kHandled) return 0;
  return Execute(code == kContinue ? modal : code);
}

int NcJobReader::Execute(int code) {
  // The whole line is fetched before anything is emitted; an incomplete block can then be answered
  // with 9 and read again.
  const int length = FetchLine(line_, kLineCapacity);
  if (length == -9) return 9;
  lineEnd_ = line_ + length;
  // Code 190 is M90, the job start. Other blocks before it are still fetched, so their lines are
  // consumed and counted.
  if (!inJob && code != 190) return 0;  // before the job starts, blocks are read and ignored
  const bool g = code >= 0 && code < 100;
  if (g && gclass[code] >= 2) {
    emitter->SetMeasureMode(1);
  } else if (g && gclass[code] == 1) {
    // Codes outside the motion classes are where an approach left open gets settled. Answer 8
    // makes Step run this block again from its start.
    emitter->SetMeasureMode(0);
  } else if (SettleApproach()) {
    return 8;
  }
  int r = 0;
  Words w;
  switch (code) {
    case 0:
    case 1: r = Move(code); break;
    case 2:
    case 3: r = ArcBlock(code); break;
    case 4:
      ParseWords(line_, lineEnd_, "F", false, false, w);
      if (const auto* f = w.Find('F')) emitter->Delay(f->value);
      break;
    // plane is the index of the axis at right angles to the arc's plane: 2 for XY, 1 for XZ, 0 for
    // YZ. ArcBlock uses it as an index into the target point.
    case 17: plane = 2; break;
    case 18: plane = 1; break;
    case 19: plane = 0; break;
    case 25:
    case 26:
    case 27: r = SplineBlock(code); break;
    case 37:
      emitter->FindLimits();
      x = y = z = 0;
      break;
    case 40:
      compState = 0;
      compValue = d1 = d2 = 0;
      lengthComp = false;
      break;
    case 41:
    case 42: r = Compensate(code); break;
    // Compensate reads this flag, so G43 has an effect from the next G41 or G42 on, and G40 clears
    // it.
    case 43: lengthComp = true; break;
    case 62:
      x = emitter->origin.x, y = emitter->origin.y, z = emitter->origin.z;
      emitter->ResetOrigin();
      break;
    case 72:
    case 73: r = Arc3Block(); break;
    case 74: reverseFlag = false; break;
    case 75: reverseFlag = true; break;
    case 83: {
      ParseWords(line_, lineEnd_, "RZQF", false, true, w);
      const auto *rw = w.Find('R'), *zw = w.Find('Z'), *qw = w.Find('Q'), *fw = w.Find('F');
      // R, Z and a depth given as Q or D are all required; without F the emitter's last peck value
      // is used again.
      if (rw && zw && qw) emitter->PeckDrill(1, rw->value, zw->value, qw->value, fw ? fw->value : emitter->lastPeck);
      break;
    }
    case 90: incremental = 0; break;
    case 91: incremental = 1; break;
    case 92: r = SetPosition(); break;
    case 97:
      ParseWords(line_, lineEnd_, "S", true, false, w);
      if (const auto* s = w.Find('S')) emitter->SetSpindle(s->integer);
      break;
    case 98: {
      ParseWords(line_, lineEnd_, "PD", true, false, w);
      const auto *p = w.Find('P'), *d = w.Find('D');
      if (!p) break;
      emitter->SetPortValue(p->integer, d ? d->integer : 0);
      // These three ports stand for the axes: the job position is read back from the emitter so
      // that the two agree.
      if (p->integer == 1000) x = emitter->position.x;
      if (p->integer == 1001) y = emitter->position.y;
      if (p->integer == 1002) z = emitter->position.z;
      break;
    }
    default:
      if (code >= 100) r = MCode(code - 100);
      break;
  }
  // A block answered with 9 has not run and must not become modal. Later blocks without a code
  // then still continue the earlier motion.
  if (g && (gclass[code] == 1 || gclass[code] == 2) && r != 9) modal = code;
  return r;
}

int NcJobReader::MCode(int n) {
  switch (n) {
    case 0:
    case 1: emitter->Pause(n); return 0;
    case 2:
      emitter->EndJob();
      inJob = false;
      return 0;
    case 90:
      x = emitter->origin.x, y = emitter->origin.y, z = emitter->origin.z;
      emitter->ResetOrigin();
      // If the job does not start, inJob stays false and the blocks that follow are ignored like
      // those before it.
      inJob = emitter->StartJob(true);
      if (inJob) emitter->WriteText("2 lang\r", restart ? &restart->lines[kLanguageLine] : nullptr);
      return 0;
    case 91:
    case 99: return 0;
    default: break;
  }
  // Goes out once, ahead of the first M12 or M22, even if the table holds no entry for that code.
  if ((n == 12 || n == 22) && !mcodeSent) {
    mcodeSent = true;
    emitter->WriteText("M1222\r", restart ? &restart->lines[kMCodeLine] : nullptr);
  }
  if (const MCodeEntry* e = FindMCode(n)) emitter->PenUpDown(e->port == -1 ? emitter->currentTool : e->port, e->down);
  return 0;
}

// --- moves ---

int NcJobReader::Move(int code) {
  Words w;
  // T and C count only in a rapid move; in a G1 block they are dropped as foreign letters.
  ParseWords(line_, lineEnd_, code == 0 ? "XYZFTC" : "XYZF", false, false, w);
  const auto *xw = w.Find('X'), *yw = w.Find('Y'), *zw = w.Find('Z'), *fw = w.Find('F'), *tw = w.Find('T');
  const bool moves = xw || yw || zw;
  // From x = 10, the word X5 leads to 5 in absolute mode and to 15 in incremental mode. A missing
  // axis stays where it is.
  const double tx = xw ? xw->value + (incremental ? x : 0) : x;
  const double ty = yw ? yw->value + (incremental ? y : 0) : y;
  const double tz = zw ? zw->value + (incremental ? z : 0) : z;
  double off[2] = {0, 0};
  if (moves && compState != 0) {
    // The look-ahead may want more text: it runs before anything is written.
    const double keep = compValue;
    if (tw) {
      const int t = ToInt(tw->value);
      // The tools that take effect by number. For T9, 300 to 399 and numbers out of range, the
      // current tool's compensation is used for the look-ahead.
      const bool changes = t != 9 && !(t >= 300 && t <= 399) && t >= 0 && t <= kMaxToolNumber;
      compValue = GetToolComp(changes ? t : emitter->currentTool);
    }
    const int r = Offset(tx, ty, code, &off[0], &off[1]);
    // The tool has not changed yet, and after answer 9 the whole block is read again, so the old
    // value must be back in place.
    compValue = keep;
    if (r == 9) return 9;
  }
  int result = 0;
  if (code == 0) {
    if (w.text) {
      std::string text(w.text, w.textLength);
      emitter->ToolText(text.c_str());
    }
    if (tw) {
      const int t = ToInt(tw->value);
      const int now = emitter->ToolChange(t);
      // The refused tool is reported, but the move of the same block still runs.
      if (now != t && t != 9 && !(t >= 300 && t <= 399)) result = 2;  // a tool out of range
      compValue = GetToolComp(emitter->currentTool);
    }
    if (fw && moves) emitter->SetRapidFeed(fw->value, feedPerSecond);
  } else if (fw) {
    emitter->SetFeed(fw->value, feedPerSecond);
  }
  // A block with only a feed or tool word ends here, before the position or the estimate is
  // touched.
  if (!moves) return result ? result : 1;
  if (zw) {
    axisMode = 2;
    emitter->Line3(tx + off[0], ty + off[1], tz, off);
  } else {
    emitter->Line(tx + off[0], ty + off[1], code == 0 ? 1 : 0, off);
  }
  // The estimate measures the programmed path, without the offset, and counts z apart from the
  // plane.
  const double length = Length(tx - x, ty - y);
  if (code == 0) {
    emitter->CountRapid(length);
    if (zw) emitter->CountRapidAxis(tz - z);
  } else {
    emitter->CountMove(length);
    if (zw) emitter->CountAxis(tz - z);
  }
  // The uncompensated target is kept, because incremental words and the next corner start from the
  // programmed path.
  x = tx, y = ty, z = tz;
  return result;
}

int NcJobReader::ArcBlock(int code) {
  const double s = code == 2 ? -1.0 : 1.0;
  Words w;
  ParseWords(line_, lineEnd_, "XYZIJKF", false, false, w);
  const auto *xw = w.Find('X'), *yw = w.Find('Y'), *zw = w.Find('Z');
  const auto *iw = w.Find('I'), *jw = w.Find('J'), *kw = w.Find('K'), *fw = w.Find('F');
  const double cur[3] = {x, y, z};
  const double tgt[3] = {xw ? xw->value + (incremental ? x : 0) : x, yw ? yw->value + (incremental ? y : 0) : y,
                         zw ? zw->value + (incremental ? z : 0) : z};
  const bool absolute = absoluteCentres && !incremental;
  // From x = 10, I-5 puts the centre at 5, or at -5 when centres are absolute. A missing word puts
  // it at the current position.
  const double cen[3] = {iw ? iw->value + (absolute ? 0 : x) : x, jw ? jw->value + (absolute ? 0 : y) : y,
                         kw ? kw->value + (absolute ? 0 : z) : z};
  // Without a Z word the arc lies in XY whatever plane is selected. With one, plane 0 measures
  // angles from z towards y and plane 1 from x towards z.
  int a = 0, b = 1;
  if (zw) {
    if (plane == 0) a = 2, b = 1;
    else if (plane == 1) a = 0, b = 2;
  }
  double r = Length(cur[a] - cen[a], cur[b] - cen[b]);
  double end[3] = {tgt[0], tgt[1], tgt[2]};
  int result = 0;
  if (compState != 0 && plane == 2) {
    // The corner at the arc's end, from its tangent there.
    double keep[6];
    std::memcpy(keep, comp[0], sizeof keep);
    // Offset works on straight segments, so the arc is stood in for by a point behind its end on
    // the tangent. A counter-clockwise arc round (0, 0) ending at (0, 5) gets (5, 5), as if the
    // path arrived heading left.
    comp[0][0] = tgt[0] + s * (tgt[1] - cen[1]);
    comp[0][1] = tgt[1] - s * (tgt[0] - cen[0]);
    double off[2];
    if (Offset(tgt[0], tgt[1], code, &off[0], &off[1]) == 9) {
      std::memcpy(comp[0], keep, sizeof keep);
      return 9;
    }
    if (r <= compValue) {
      CountError(16);
      result = 3;
    }
    double ex = tgt[0] + off[0], ey = tgt[1] + off[1];
    // With radius 10 and compensation 2 on the left, a counter-clockwise arc shrinks to 9 and a
    // clockwise one grows to 11. The corner only gives the direction of the end; its distance is
    // then set to this radius.
    const double radius = r + s * d1;
    const double vx = ex - cen[0], vy = ey - cen[1], len = Length(vx, vy);
    if (len > 0) {
      ex = cen[0] + vx * radius / len;
      ey = cen[1] + vy * radius / len;
    }
    r = Length(ex - cen[0], ey - cen[1]);
    end[0] = ex, end[1] = ey;
  }
  double a0 = Direction360(cur[a] - cen[a], cur[b] - cen[b]);
  double a1 = Direction360(end[a] - cen[a], end[b] - cen[b]);
  // The sweep must run the right way: clockwise from 90 to 270 becomes 90 to -90,
  // counter-clockwise from 270 to 90 becomes -90 to 90. Equal angles give a full turn, so an arc
  // that ends where it starts is a circle.
  if (s < 0) {
    if (a0 <= a1) a1 -= 360.0;
  } else if (a0 >= a1) {
    a0 -= 360.0;
  }
  if (fw) emitter->SetFeed(fw->value, feedPerSecond);
  if (zw) {
    axisMode = 2;
    emitter->Helix(cen, r, a0, a1, plane, tgt[plane], 0.5);
  } else {
    emitter->ArcXY(cen[0], cen[1], r, a0, a1, 0.5);
  }
  x = tgt[0], y = tgt[1], z = tgt[2];
  return result;
}

int NcJobReader::Arc3Block() {
  Words w;
  ParseWords(line_, lineEnd_, "XYZIJKF", false, false, w);
  const auto *xw = w.Find('X'), *yw = w.Find('Y'), *zw = w.Find('Z');
  const auto *iw = w.Find('I'), *jw = w.Find('J'), *kw = w.Find('K'), *fw = w.Find('F');
  // The defaults differ from ArcBlock: the end is relative unless centres are absolute, and the
  // centre is absolute unless the mode is incremental.
  const bool absEnd = absoluteCentres && !incremental;
  const double e[3] = {xw ? xw->value + (absEnd ? 0 : x) : x, yw ? yw->value + (absEnd ? 0 : y) : y,
                       zw ? zw->value + (absEnd ? 0 : z) : z};
  const double c[3] = {iw ? iw->value + (incremental ? x : 0) : x, jw ? jw->value + (incremental ? y : 0) : y,
                       kw ? kw->value + (incremental ? z : 0) : z};
  axisMode = 2;
  // Mapped before the plane is worked out, because the arc's normal must be that of the points as
  // they are output; z is not mapped.
  const Point3 ms = emitter->MapPoint(x, y), mc = emitter->MapPoint(c[0], c[1]), me = emitter->MapPoint(e[0], e[1]);
  const double S[3] = {ms.x, ms.y, z}, C[3] = {mc.x, mc.y, c[2]}, E[3] = {me.x, me.y, e[2]};
  double u[3] = {S[0] - C[0], S[1] - C[1], S[2] - C[2]};
  double v[3] = {E[0] - C[0], E[1] - C[1], E[2] - C[2]};
  const double r = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  // The cross product of the start and end radii is the normal of the arc's plane. For radii (1,
  // 0, 0) and (0, 0, 1) it is (0, -1, 0), which gives turn 0 and tilt 90.
  const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  const double turn = std::atan2(n[0], -n[1]) / kDegree;
  const double tilt = std::atan2(std::hypot(n[0], n[1]), n[2]) / kDegree;
  const double cb = std::cos(turn * kDegree), sb = std::sin(turn * kDegree);
  const double cg = std::cos(tilt * kDegree), sg = std::sin(tilt * kDegree);
  // Turns both radii into the arc's own plane, first about z by turn, then about x by tilt, so
  // their z becomes 0. In the example above they become (1, 0) and (0, 1), an arc from 0 to 90.
  for (double* p : {u, v}) {
    const double px = p[0] * cb + p[1] * sb, py = -p[0] * sb + p[1] * cb, pz = p[2];
    p[0] = px;
    p[1] = py * cg + pz * sg;
    p[2] = -py * sg + pz * cg;
  }
  // The normal was taken from start to end, so the sweep is the shorter way round. Angles 170 and
  // -100 become 170 and 260 below, a sweep of 90.
  double a0 = PlaneDirection(u[0], u[1]);
  double a1 = PlaneDirection(v[0], v[1]);
  // Angles come from atan2, so one turn either way suffices; the bounds guard NaN.
  for (int i = 0; i < 4 && a0 > a1 + 180.0; ++i) a1 += 360.0;
  for (int i = 0; i < 4 && (a0 > 360.0 || a1 > 360.0); ++i) a0 -= 360.0, a1 -= 360.0;
  if (fw) emitter->SetFeed(fw->value, feedPerSecond);
  emitter->Arc3XY(C, r, a0, a1, turn, tilt);
  x = e[0], y = e[1], z = e[2];
  return 0;
}

int NcJobReader::SplineBlock(int code) {
  Words w;
  if (code == 26) {
    ParseWords(line_, lineEnd_, "ABR", false, false, w);
    const auto *aw = w.Find('A'), *bw = w.Find('B'), *rw = w.Find('R');
    // The end type is required; without it the block does nothing and a spline already begun goes
    // on.
    if (!rw) return 0;
    splineEndType = ToInt(rw->value);
    splineEnds[0] = aw ? aw->value : 0;
    splineEnds[1] = bw ? bw->value : 0;
    splineEnds[2] = splineEnds[3] = 0;
    spline[0] = x, spline[1] = y;
    splineCount = 1;
    splineStarted = true;
    return 0;
  }
  if (code == 27) {
    ParseWords(line_, lineEnd_, "XY", false, false, w);
    // The array holds 100 points of two values. Points beyond that, or before a G26, are ignored.
    if (!splineStarted || splineCount >= 100) return 0;
    const auto *xw = w.Find('X'), *yw = w.Find('Y');
    double* last = spline + 2 * (splineCount - 1);
    // Relative to the last spline point, since x and y do not move until the spline is written.
    const double px = xw ? xw->value + (incremental ? last[0] : 0) : last[0];
    const double py = yw ? yw->value + (incremental ? last[1] : 0) : last[1];
    double* slot = last;
    // A point closer than this replaces the last one instead of following it, so no two neighbours
    // coincide: (1.00001, 1) after (1, 1) takes its place.
    if (std::hypot(px - last[0], py - last[1]) >= 0.00005) {
      slot = last + 2;
      ++splineCount;
    }
    slot[0] = px, slot[1] = py;
    return 0;
  }
  ParseWords(line_, lineEnd_, "AB", false, false, w);
  if (!splineStarted) return 0;
  const auto *aw = w.Find('A'), *bw = w.Find('B');
  splineEnds[2] = aw ? aw->value : 0;
  splineEnds[3] = bw ? bw->value : 0;
  if (restart) {
    restart->splineCount = splineCount;
    restart->splineStep = 2;
    restart->splineEndType = splineEndType;
  }
  for (int i = 0; i < splineCount; ++i) {
    emitter->PenMarkAtZ(JobEmitter::kRestartMark, spline + 2 * i);
    if (restart) restart->splinePoints[2 * i] = spline[2 * i], restart->splinePoints[2 * i + 1] = spline[2 * i + 1];
  }
  if (restart) {
    for (int i = 0; i < 8; ++i) restart->splineEnds[i] = i < 4 ? splineEnds[i] : 0;
  }
  double points[200], ends[8] = {splineEnds[0], splineEnds[1], splineEnds[2], splineEnds[3], 0, 0, 0, 0};
  // The emitter works on copies, so the stored points still give the end position afterwards.
  std::memcpy(points, spline, sizeof(double) * 2 * static_cast<std::size_t>(splineCount));
  emitter->Spline(2, splineCount, points, splineEndType, ends);
  // Set last, when the points, end values and type have all been stored.
  if (restart) restart->splineSaved = true;
  splineStarted = false;
  x = spline[2 * (splineCount - 1)], y = spline[2 * (splineCount - 1) + 1];
  return 0;
}

int NcJobReader::SetPosition() {
  Words w;
  ParseWords(line_, lineEnd_, "XYZ", false, false, w);
  const auto *xw = w.Find('X'), *yw = w.Find('Y'), *zw = w.Find('Z');
  if (!xw && !yw && !zw) return 0;
  if (zw) axisMode = 2;
  // An axis without a word becomes 0 and does not keep its value: "X5" alone also sets y and z to
  // 0.
  const double v[3] = {xw ? xw->value : 0.0, yw ? yw->value : 0.0, zw ? zw->value : 0.0};
  const JobEmitter& em = *emitter;
  auto turn = [&](double px, double py, double angle, double* ox, double* oy) {
    const double c = std::cos(angle * kDegree), s = std::sin(angle * kDegree);
    const double dx = px - em.pivotX, dy = py - em.pivotY;
    *ox = em.pivotX + c * dx - s * dy;
    *oy = em.pivotY + s * dx + c * dy;
  };
  double gx, gy;
  // The origin is turned back by the rotation angle, shifted in job axes and turned again, so that
  // the tool stays at the same place. Without rotation, at x = 4 with origin 10, G92 X1 gives
  // origin 13: 4 + 10 = 1 + 13.
  turn(em.origin.x, em.origin.y, -em.angleA, &gx, &gy);
  double ox, oy;
  turn(x + gx - v[0], y + gy - v[1], em.angleA, &ox, &oy);
  emitter->SetOrigin(ox, oy, z + em.origin.z - v[2]);
  x = v[0], y = v[1], z = v[2];
  return 0;
}

int NcJobReader::Compensate(int code) {
  Words w;
  ParseWords(line_, lineEnd_, "I", false, false, w);
  double v = GetToolComp(emitter->currentTool);
  if (!compOverride) {
    if (const auto* iw = w.Find('I')) v += iw->value;
  }
  bool left = code == 41;
  // A negative sum changes sides: table value 0.25 with I-0.5 gives -0.25, so G41 runs on the
  // right with 0.25.
  if (v < 0) {
    v = -v;
    left = !left;
  }
  compValue = v;
  comp[0][0] = x;
  comp[0][1] = y;
  // State 0 is off, 1 on, 2 means the next segment is known, 3 that the path ends. Offset uses up
  // 2 and 3 and returns to 1.
  compState = 1;
  // Half the compensation to each side, negative on the left. d2 is its counterpart along the path
  // and stays 0 unless G43 came before.
  d1 = left ? -v / 2 : v / 2;
  d2 = lengthComp ? -v / 2 : 0;
  return 0;
}

// --- cutter compensation ---

double NcJobReader::Corner() const {
  const double* P = comp[0];
  const double* T = comp[1];
  const double aP = P[2], aT = T[2], LP = P[5];
  const double lo = aP < aT ? aP : aT, hi = aP < aT ? aT : aP;
  // Segments in the same direction have parallel offset lines that do not meet, so the corner is
  // the segment's end. A difference close to a full turn is the same case.
  if (hi - lo < 0.00001 || hi - lo > 6.2831753072) return LP;
  if (std::fabs(hi - lo - kPi) < 0.001) {  // the path turns back on itself
    bool minus;
    if (lo < -kPi / 2 && hi > kPi / 2) minus = aP > aT;
    else minus = (aP < 0 ? aP + kPi : aP - kPi) <= aT;
    return minus ? LP - 3 * d1 : LP + 3 * d1;
  }
  // The next segment is vertical and has no slope, so only x is solved. From (0, 0) to (10, 0) and
  // then up, with d1 = 0.5, the distance is 10.5, which Offset turns into (10.5, -0.5).
  if (std::fabs(T[4]) < 0.0001) {
    if (P[4] == 0) return LP;
    return -((P[3] - T[3]) * d1 + (P[0] - T[0])) / P[4];
  }
  // Where the two offset lines meet.
  const double k = T[3] / T[4];
  return ((P[1] - T[1]) - k * ((P[3] - T[3]) * d1 + (P[0] - T[0])) - (P[4] - T[4]) * d1) / (k * P[4] - P[3]);
}

int NcJobReader::Offset(double tx, double ty, int modalAfter, double* dx, double* dy) {
  // Runs first because it alone can fail, and answer 9 must leave the start point and the state
  // untouched.
  if (LookAhead(tx, ty, modalAfter) == 9) return 9;
  double* P = comp[0];
  double* T = comp[1];
  const double* N = comp[2];
  T[0] = tx, T[1] = ty;
  Segment(P, tx, ty, P);
  const double L = P[5];
  double px, py;
  if (L != 0 && compState == 2) {
    Segment(T, N[0], N[1], T);
    const double l = Corner();
    px = P[0] + l * P[4] + d1 * P[3];
    py = P[1] + l * P[3] - d1 * P[4];
  } else if (L != 0) {
    // The path ends here, so the offset is square to the last segment. Ending at (10, 0) heading
    // right with d1 = 0.5 and d2 = -0.5 gives (10.5, -0.5): d2 carries the end on by half the
    // compensation.
    px = tx + d1 * P[3] - d2 * P[4];
    py = ty - d1 * P[4] - d2 * P[3];
  } else {
    // A move to where the path already is has no direction of its own, so the next segment's is
    // used. If none follows, the zeros leave the point without an offset.
    if (compState == 2) Segment(T, N[0], N[1], T);
    else T[2] = T[3] = T[4] = T[5] = 0;
    px = tx + d1 * T[3] + d2 * T[4];
    py = ty - d1 * T[4] + d2 * T[3];
  }
  // The programmed point starts the next segment; a compensated one would let the offsets add up.
  P[0] = tx, P[1] = ty;
  compState = 1;
  *dx = px - tx;
  *dy = py - ty;
  return 0;
}

// Finds the next segment after the block being run, without running anything: state 2
// with its point, or 3 when compensation ends. 9 when the step's text ends first.
int NcJobReader::LookAhead(double tx, double ty, int modalAfter) {
  const char* keepCursor = cursor;
  const bool keepQuiet = quiet;
  // The blocks read here are read again when they run, and counting them now would count their
  // lines and errors twice.
  quiet = true;
  // Blocks without a code continue the motion this block makes modal.
  int lam = modalAfter >= 0 && modalAfter < 100 && (gclass[modalAfter] == 1 || gclass[modalAfter] == 2)
                ? modalAfter
                : modal;
  int result = 9;
  double* N = comp[2];
  Words w;
  for (;;) {
    int code = 0;
    const int r = ReadCode(true, &code);
    if (r == kEnd) break;
    if (r == kHandled) continue;
    // A buffer of its own, because the words of the running block may still point into line_.
    const int length = FetchLine(ahead_, kLineCapacity);
    if (length == -9) break;
    const char* aheadEnd = ahead_ + length;
    const int eff = code == kContinue ? lam : code;
    // Followed in a local variable, so the modal code of the running job does not change.
    if (eff >= 0 && eff < 100 && (gclass[eff] == 1 || gclass[eff] == 2)) lam = eff;
    if (eff == 0 || eff == 1 || eff == 27 || eff == 72 || eff == 73) {
      ParseWords(ahead_, aheadEnd, "XY", false, false, w);
      const auto *xw = w.Find('X'), *yw = w.Find('Y');
      // A block that moves only z adds no segment in the plane, so the search goes on.
      if (!xw && !yw) continue;
      N[0] = xw ? xw->value + (incremental ? tx : 0) : tx;
      N[1] = yw ? yw->value + (incremental ? ty : 0) : ty;
      if (N[0] == tx && N[1] == ty) continue;  // no length, no direction: the corner is cut against the next
      compState = 2;
      result = 0;
      break;
    }
    if (eff == 2 || eff == 3) {
      ParseWords(ahead_, aheadEnd, "XYIJ", false, false, w);
      const auto *xw = w.Find('X'), *yw = w.Find('Y'), *iw = w.Find('I'), *jw = w.Find('J');
      const double s = eff == 2 ? -1.0 : 1.0;
      const double ex = xw ? xw->value + (incremental ? tx : 0) : tx;
      const double ey = yw ? yw->value + (incremental ? ty : 0) : ty;
      const bool absolute = absoluteCentres && !incremental;
      const double cx = iw ? iw->value + (absolute ? 0 : tx) : tx;
      const double cy = jw ? jw->value + (absolute ? 0 : ty) : ty;
      const double rE = Length(ex - cx, ey - cy), rT = Length(tx - cx, ty - cy);
      // The arc's start and end radii differ by more than the compensation, so the path first
      // leaves along the line from the centre. With centre (0, 0), start (4, 0) and end radius 10,
      // the next point is (10, 0).
      if (std::fabs(rE - rT) > compValue && rT > 0) {
        N[0] = cx + (tx - cx) * rE / rT;
        N[1] = cy + (ty - cy) * rE / rT;
      } else {
        // Along the next arc's tangent where it starts.
        N[0] = tx + s * -(ty - cy);
        N[1] = ty + s * (tx - cx);
      }
      // An arc centred where it starts has no tangent there.
      if (N[0] == tx && N[1] == ty) continue;
      compState = 2;
      result = 0;
      break;
    }
    // G40 and M2 (code 102) end the compensated path; other codes without a segment are read past.
    if (eff == 40 || eff == 102) {
      compState = 3;
      result = 0;
      break;
    }
  }
  if (result == 9 && endIsLineEnd) {  // no more text will come: the path ends here
    compState = 3;
    result = 0;
  }
  // All ways out of the loop lead here, so the blocks looked at are still to be run.
  cursor = keepCursor;
  quiet = keepQuiet;
  return result;
}
