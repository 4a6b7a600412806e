#include "translator/hpglreader.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <string>

#include "translator/breakrecord.h"
#include "translator/restartstate.h"

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;
// SF and VS without a number: the fastest feed.
constexpr double kFastestFeed = 99999.99;

bool Upper(char c) { return c >= 'A' && c <= 'Z'; }
bool Letter(char c) { return Upper(c) || (c >= 'a' && c <= 'z'); }
bool Digit(char c) { return c >= '0' && c <= '9'; }
bool Separator(char c) { return c == ';' || c == '\n' || c == '\r'; }
bool Blank(char c) { return c == ' ' || c == '\t'; }

// Every listed mnemonic has a place of its own: a pair of capitals indexes the table.
struct MnemonicTable {
  int code[26 * 26];
  MnemonicTable() {
    for (int& c : code) c = HpglJobReader::kUnknown;
    static const struct {
      const char* name;
      int code;
    } kNames[] = {
        {"PA", HpglJobReader::kPA}, {"PD", HpglJobReader::kPD}, {"PR", HpglJobReader::kPR},
        {"PU", HpglJobReader::kPU}, {"SF", HpglJobReader::kSF}, {"VS", HpglJobReader::kVS},
        {"AR", HpglJobReader::kAR}, {"AA", HpglJobReader::kAA}, {"CI", HpglJobReader::kCI},
        {"EA", HpglJobReader::kEA}, {"ER", HpglJobReader::kER}, {"EW", HpglJobReader::kEW},
        {"IN", HpglJobReader::kIN}, {"SP", HpglJobReader::kSP}, {"DF", HpglJobReader::kDF},
        {"ZA", HpglJobReader::kZA}, {"ZR", HpglJobReader::kZR}, {"ZU", HpglJobReader::kZU},
        {"ZD", HpglJobReader::kZD}, {"ZS", HpglJobReader::kZS}, {"ZZ", HpglJobReader::kZZ},
        {"OT", HpglJobReader::kOT}, {"TC", HpglJobReader::kTC}, {"OH", HpglJobReader::kOH},
        {"OA", HpglJobReader::kOA}, {"OI", HpglJobReader::kOI}, {"OE", HpglJobReader::kOE},
        {"IP", HpglJobReader::kIP}, {"SC", HpglJobReader::kSC}, {"ZO", HpglJobReader::kZO},
        {"ZW", HpglJobReader::kZW}, {"ZX", HpglJobReader::kZX},
    };
    for (const auto& n : kNames) code[(n.name[0] - 'A') * 26 + (n.name[1] - 'A')] = n.code;
  }
};

// A resolution the coordinates can be divided by.
bool Usable(double v) { return v > 0 && v < HUGE_VAL; }

}  // namespace

int HpglJobReader::Mnemonic(char first, char second) {
  static const MnemonicTable table;
  if (!Upper(first) || !Upper(second)) return kUnknown;
  return table.code[(first - 'A') * 26 + (second - 'A')];
}

HpglJobReader::HpglJobReader(const char* path) : JobReader(path) { ReadSettings(false); }

bool HpglJobReader::ReadSettings(bool) {
  xyResolution = 1021.0;
  zResolution = 1.0;
  if (settingsFile.empty()) {
    for (int i = 0; i < 8; ++i) pens[i] = i;
    return true;
  }
  // A resolution of 0 (or text that is no number) would divide by zero: the default stays.
  const double xy = settings.GetNumber("Hpgl", "XYResolution", "1021.0");
  const double z = settings.GetNumber("Hpgl", "ZResolution", "1.0");
  if (Usable(xy)) xyResolution = xy;
  if (Usable(z)) zResolution = z;
  char key[16];
  for (int i = 0; i < 8; ++i) {
    std::snprintf(key, sizeof key, "Pen%d", i + 1);
    pens[i] = settings.GetInt("Hpgl", key, 1);
  }
  return true;
}

// --- the step ---

int HpglJobReader::Step(char* buffer, int* length) {
  if (!buffer || !length || *length < 1) return 10;
  if (!emitter) return 14;
  BreakRecord& br = Breaks();
  br.result = 0;
  const int given = *length;
  char* start = buffer;
  const char* full = buffer + given;
  const char* end = start;
  for (const char* p = full; p > start; --p) {
    if (Separator(p[-1])) {
      end = p;
      break;
    }
  }
  endIsLineEnd = TextIsFinal(given);
  if (endIsLineEnd) end = full;
  stepStart = start;
  stepEnd = end;
  cursor = start;
  lastCommand = kIN;
  PassSeparators();
  while (cursor < end) {
    // Before IN has started the job, each step runs one command.
    if (!inJob && lastCommand != kIN) break;
    if (br.result & br.flags) break;
    br.result = BreakRecord::kEveryCommand;
    br.commandOffset = static_cast<int>(cursor - start);
    const char* commandStart = cursor;
    const CommandStart mark = MarkCommand();
    const OpenList openBefore = open_;
    // A point list ended by a comma and a line end goes on with the numbers that follow,
    // or ends where none follow.
    const bool carried = open_.code >= 0;
    int outcome;
    if (carried) {
      outcome = Plot(open_.code, true);
    } else {
      const int code = ReadMnemonic();
      if (code < 0) {
        SkipCommand();
        continue;
      }
      outcome = Execute(code);
    }
    lastCommand = 0;
    if (outcome == kBreakInList) {
      // The list goes on from the point that passed the break point.
      *length = static_cast<int>(cursor - start);
      br.commandOffset = 0;
      return NoteStep(given, *length, (br.result & br.flags) << 8);
    }
    if (outcome == kBreak || (br.result & br.flags & BreakRecord::kReached)) {
      // The breaking command runs again from where it began.
      *length = static_cast<int>(commandStart - start);
      br.commandOffset = 0;
      RestartCommand(mark);
      open_ = openBefore;
      return NoteStep(given, *length, (br.result & br.flags) << 8);
    }
    if (outcome == kFailed) {
      SkipCommand();
      continue;
    }
    PassSeparators();
    if (carried) continue;  // the same command, counted once
    if (br.commandCount < INT_MAX) ++br.commandCount;
    if (br.commandCount == br.breakCommand && br.armed && (br.flags & BreakRecord::kCommandReached))
      br.result |= BreakRecord::kCommandReached;
  }
  *length = static_cast<int>(cursor - start);
  return NoteStep(given, *length, (br.result & br.flags) << 8);
}

void HpglJobReader::Pass() {
  if (*cursor == '\r') PassLine();
  ++cursor;
}

void HpglJobReader::PassSeparators() {
  while (cursor < stepEnd && Separator(*cursor)) Pass();
}

// The rest of a command: up to its separator, then white space and semicolons.
void HpglJobReader::SkipCommand() {
  SkipParameters();
  while (cursor < stepEnd && (Separator(*cursor) || Blank(*cursor))) Pass();
}

void HpglJobReader::SkipParameters() {
  while (cursor < stepEnd && !Separator(*cursor)) ++cursor;
}

// Answers a mnemonic's code, or -1 when a separator or a single '/' comes first.
int HpglJobReader::ReadMnemonic() {
  while (cursor < stepEnd) {
    const char c = *cursor;
    if (c == ';' && !inJob) {
      ResetForNewJob();
      return -1;
    }
    if (Separator(c)) return -1;
    if (c == '!') {
      cursor += cursor + 1 < stepEnd ? 2 : 1;
      continue;
    }
    if (c == '/') {
      if (cursor + 1 < stepEnd && cursor[1] == '/') {
        Comment();
        continue;
      }
      return -1;
    }
    if (Letter(c) && cursor + 1 < stepEnd && Letter(cursor[1])) {
      const int code = Mnemonic(c, cursor[1]);
      cursor += 2;
      while (cursor < stepEnd && Blank(*cursor)) ++cursor;
      return code;
    }
    ++cursor;  // a letter of no pair, or anything else
  }
  return -1;
}

// "//" up to the separator: a remark line with the text from the second slash.
void HpglJobReader::Comment() {
  const char* text = cursor + 1;
  SkipParameters();
  const char* textEnd = cursor;
  while (cursor < stepEnd && (Separator(*cursor) || Blank(*cursor))) Pass();
  WriteRemark(text, static_cast<std::size_t>(textEnd - text));
}

// A number of digits with any runs of signs and points among them; a lone sign reads 0.
// One comma after it is passed, and after a comma the line ends of a list going on.
bool HpglJobReader::ReadReal(double* v, bool* comma) {
  *comma = false;
  while (cursor < stepEnd && Blank(*cursor)) ++cursor;
  const char* b = cursor;
  while (cursor < stepEnd && Digit(*cursor)) ++cursor;
  while (cursor < stepEnd && (*cursor == '+' || *cursor == '-' || *cursor == '.')) {
    ++cursor;
    while (cursor < stepEnd && Digit(*cursor)) ++cursor;
  }
  if (cursor == b) return false;
  *v = ReadDecimal(b, cursor, nullptr, false);
  while (cursor < stepEnd && Blank(*cursor)) ++cursor;
  if (cursor < stepEnd && *cursor == ',') {
    ++cursor;
    *comma = true;
    while (cursor < stepEnd && (Blank(*cursor) || *cursor == '\r' || *cursor == '\n')) Pass();
  }
  return true;
}

bool HpglJobReader::ReadInt(int* v) {
  while (cursor < stepEnd && Blank(*cursor)) ++cursor;
  const char* b = cursor;
  while (cursor < stepEnd && (Digit(*cursor) || *cursor == '+' || *cursor == '-')) ++cursor;
  if (cursor == b) return false;
  *v = ReadInteger(b, cursor, nullptr);
  while (cursor < stepEnd && Blank(*cursor)) ++cursor;
  if (cursor < stepEnd && *cursor == ',') ++cursor;
  return true;
}

Point3 HpglJobReader::CurrentPoint() const {
  const Point3& pos = emitter->position;
  Point3 p = emitter->UnmapPoint(pos.x, pos.y);
  p.z = pos.z;
  return p;
}

void HpglJobReader::ResetForNewJob() {
  relative = 0;
  currentTool = 1;
  axisMode = 1;
  ReadSettings(false);
  emitter->ResetOrigin();
}

// --- commands ---

int HpglJobReader::Execute(int code) {
  switch (code) {
    case kPA:
    case kPR:
      relative = code == kPR;
      return Plot(code, false);
    case kPU:
    case kPD: return PenCommand(code);
    case kAA:
    case kAR: return ArcCommand(code);
    case kCI: return Circle();
    case kOT:
      emitter->ResetOrigin();
      emitter->Line3(0, 0, 0, nullptr);
      x = y = z = 0;
      emitter->WriteText("MPARK\r");
      return kDone;
    default: break;
  }
  // The commands that move nothing end an approach the last primitive left open.
  if (SettleApproach()) return kBreak;
  switch (code) {
    case kIN:
      inJob = emitter->StartJob(true) && emitter->SetMode3D(false);
      if (!inJob) return kFailed;
      emitter->WriteText("1 lang\r", restart ? &restart->lines[kLanguageLine] : nullptr);
      return kDone;
    case kSP: return ToolSelect();
    case kSF:
    case kVS: return FeedCommand(code);
    case kTC: {
      const char* b = cursor;
      SkipParameters();
      if (cursor > b) emitter->ToolText(std::string(b, cursor).c_str());
      return kDone;
    }
    case kZA:
    case kZR:
    case kZD:
    case kZS:
    case kZO:
    case kZU:
    case kZW:
    case kZX:
    case kZZ: return ZCommand(code);
    default:
      SkipParameters();  // known or not, it does nothing here
      return kDone;
  }
}

int HpglJobReader::PenCommand(int code) {
  const bool down = code == kPD;
  BreakRecord& br = Breaks();
  // Lowering (or raising) the pen after an approach: the break lies before this command.
  if ((emitter->penDown != 0) != down && br.tested && br.state == BreakRecord::kApproaching) {
    if (br.Active()) br.result |= BreakRecord::kReached;
    br.state = BreakRecord::kFound;
    br.commandOffset = 0;
    return kBreak;
  }
  emitter->PenUpDown(currentTool, down ? 1 : 0);
  return Plot(relative ? kPR : kPA, false);
}

// Tuples of two numbers, three in 3-axis mode; an incomplete last one is plotted with the
// values it has. A list whose comma ends the step's text goes on in the next step.
int HpglJobReader::Plot(int code, bool carriedOn) {
  const int n = axisMode == 2 ? 3 : 2;
  if (!carriedOn) {
    open_ = {};
    open_.before = CurrentPoint();
  }
  open_.code = code;
  // A point of a list that passes the break point is where the list goes on again, so the
  // points before it are not tested twice.
  BreakRecord& br = Breaks();
  const char* tupleStart = cursor;
  int countAtStart = open_.count;
  CommandStart tupleMark = MarkCommand();
  auto broke = [&](int count) {
    PlotTuple(code, open_.values, count);
    open_.count = 0;
    if (br.result & br.flags & BreakRecord::kReached) {
      cursor = tupleStart;
      open_.count = countAtStart;
      RestartCommand(tupleMark);
      return true;
    }
    tupleStart = cursor;
    countAtStart = 0;
    tupleMark = MarkCommand();
    return false;
  };
  bool comma = false, open = false;
  double v;
  while (ReadReal(&v, &comma)) {
    open = comma;
    open_.values[open_.count++] = v;
    if (open_.count == n && broke(n)) return kBreakInList;
  }
  if (open && cursor >= stepEnd && !endIsLineEnd) return kDone;
  if (open_.count > 0 && broke(open_.count)) return kBreakInList;
  const Point3 now = CurrentPoint();
  const double dx = now.x - open_.before.x, dy = now.y - open_.before.y;
  emitter->CountMove(std::sqrt(dx * dx + dy * dy));
  if (n == 3) emitter->CountAxis(now.z - open_.before.z);
  open_ = {};
  return kDone;
}

void HpglJobReader::PlotTuple(int code, const double* values, int count) {
  const Point3 c = CurrentPoint();
  double t[3] = {c.x, c.y, c.z};
  const double res[3] = {xyResolution, xyResolution, zResolution};
  for (int i = 0; i < count; ++i) t[i] = values[i] / res[i] + (code == kPR ? t[i] : 0);
  if (axisMode == 2) emitter->Line3(t[0], t[1], t[2], nullptr);
  else emitter->Line(t[0], t[1], emitter->penDown ? 0 : 1, nullptr);
  x = t[0], y = t[1], z = t[2];
}

int HpglJobReader::ArcCommand(int code) {
  double a, b, angle, chord = 2.0;
  bool comma;
  if (!ReadReal(&a, &comma) || !ReadReal(&b, &comma) || !ReadReal(&angle, &comma)) return kFailed;
  ReadReal(&chord, &comma);
  const Point3 c = CurrentPoint();
  double cx = a / xyResolution, cy = b / xyResolution;
  if (code == kAR) cx += c.x, cy += c.y;
  const double r = std::hypot(c.x - cx, c.y - cy);
  const double a0 = std::atan2(c.y - cy, c.x - cx) / kDegree;
  emitter->ArcXY(cx, cy, r, a0, a0 + angle, chord);
  const Point3 e = CurrentPoint();
  x = e.x, y = e.y;
  return kDone;
}

// A circle about the current point: out to it with the pen up, round, and back.
int HpglJobReader::Circle() {
  double r, chord = 5.0;
  bool comma;
  if (!ReadReal(&r, &comma)) return kFailed;
  ReadReal(&chord, &comma);
  BreakRecord& br = Breaks();
  const bool wasDown = emitter->penDown != 0;
  const bool armed = br.armed;
  const Point3 c = CurrentPoint();
  r /= xyResolution;
  emitter->PenUpDown(currentTool, 0);
  br.armed = false;
  emitter->Line(c.x + r, c.y, 1, nullptr);
  br.armed = armed;
  emitter->CountMove(std::fabs(r));
  emitter->PenUpDown(currentTool, 1);
  emitter->ArcXY(c.x, c.y, r, 0, 360, chord);
  emitter->PenUpDown(currentTool, 0);
  br.armed = false;
  emitter->Line(c.x, c.y, 1, nullptr);
  br.armed = armed;
  if (wasDown) emitter->PenUpDown(currentTool, 1);
  x = c.x, y = c.y;
  return kDone;
}

int HpglJobReader::ToolSelect() {
  int n = 0;
  if (!ReadInt(&n) || n == 0) {
    emitter->EndJob();
    inJob = false;
    return kDone;
  }
  if (n < 0) return kDone;  // no pen of the table, and no tool number
  currentTool = n <= 8 ? pens[n - 1] : n;
  emitter->ToolChange(currentTool);
  return kDone;
}

int HpglJobReader::FeedCommand(int code) {
  const int index = code == kSF ? 0 : 1;
  const bool perSecond = FeedPerSecond();
  double a, b;
  bool comma;
  if (!ReadReal(&a, &comma)) {
    emitter->SetDownFeed(kFastestFeed, perSecond, index);
    return kDone;
  }
  emitter->SetDownFeed(a, perSecond, index);
  if (ReadReal(&b, &comma)) emitter->SetDownFeed(b, perSecond, 2);
  return kDone;
}

int HpglJobReader::ZCommand(int code) {
  double v, w;
  bool comma;
  int n = 0, m = 0;
  const Point3 c = CurrentPoint();
  switch (code) {
    case kZA:
    case kZR: {
      if (!ReadReal(&v, &comma)) return kFailed;
      const double tz = v / zResolution + (code == kZR ? c.z : 0);
      emitter->Line3(c.x, c.y, tz, nullptr);
      emitter->CountAxis(tz - c.z);
      z = tz;
      return kDone;
    }
    case kZD:
      if (!ReadReal(&v, &comma)) return kFailed;
      emitter->SetPenDepth(v / zResolution);
      return kDone;
    case kZS:
      if (!ReadReal(&v, &comma) || !Usable(v)) return kFailed;
      xyResolution = v;
      if (ReadReal(&w, &comma) && Usable(w)) zResolution = w;
      return kDone;
    case kZO:
      if (!ReadInt(&n)) return kFailed;
      ReadInt(&m);
      if (n == 148) {
        xyResolution = 1021.0;
        zResolution = 1.0;
      } else {
        emitter->SetPortValue(n, m);
      }
      return kDone;
    case kZU:
      ReadInt(&n);
      return kDone;
    case kZW:
      if (!ReadReal(&v, &comma)) return kFailed;
      emitter->Delay(static_cast<float>(v));
      return kDone;
    case kZX:
      inJob = false;
      return kDone;
    case kZZ:
      if (!ReadInt(&n) || (n != 0 && n != 1)) return kFailed;
      axisMode = n + 1;
      emitter->SetMode3D(n == 1);
      return kDone;
    default: return kFailed;
  }
}
