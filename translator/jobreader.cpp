/*
 * Keeps what a job reader carries from one step to the next and gives a derived Step its building
 * blocks. FetchLine cuts the text between cursor and stepEnd into bounded lines and counts them
 * through PassLine, so Step must set those pointers first. MarkCommand and RestartCommand bracket
 * a command that may have to run again, and both need an emitter. NoteStep records a step that
 * made no progress, which TextIsFinal reads at the next one. The emitter gets pointers to this
 * reader and its estimate settings, so it must not outlive them.
 */
#include "translator/jobreader.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "translator/breakrecord.h"
#include "translator/notifyemitter.h"
#include "translator/veltoemitter.h"

namespace {

// The option text is read only this far for its end mark.
constexpr std::size_t kOptionScan = 5000;
// Duplicate names are looked for only within a block of this size, so a name may come back as the
// eleventh entry; lookups by name then take the first one.
constexpr std::size_t kEntriesPerBlock = 10;
constexpr int kMaxMCodes = 1000;

struct Option {
  std::string name, value;
};

// The value as a number: it must start with one and hold nothing but blanks after it.
bool Numeric(const std::string& value, double* v) {
  const char* end = nullptr;
  const char* b = value.c_str();
  const char* e = b + value.size();
  *v = ReadDecimal(b, e, &end);
  // An end still at the start means no number was read. "12.5  " passes, "12.5mm" does not.
  if (end == b) return false;
  for (const char* p = end; p < e; ++p)
    if (*p != ' ') return false;
  return true;
}

}  // namespace

JobReader::JobReader(const char* path) {
  if (path && *path) {
    settingsFile = path;
    settings = ProfileFile(settingsFile);
  }
  // CountError drops a kind once errorThreshold reaches its level, so with the starting threshold
  // of 0 all hundred kinds count.
  for (int& level : errorLevels) level = 50;
}

JobReader::~JobReader() {
  mcodes.clear();
  // Released by hand because members go in reverse order: estimate is declared after emitter and
  // would otherwise be gone while the emitter still points to it.
  emitter.reset();
}

double JobReader::GetToolComp(int) { return 0.0; }
bool JobReader::SetToolComp(int, double) { return true; }

double JobReader::TableComp(int tool) const {
  for (const auto& e : toolComp)
    if (e.first == tool) return e.second;
  return 0.0;
}

void JobReader::StoreComp(int tool, double value) {
  // Replacing in place keeps one entry per tool, which TableComp relies on when it takes the first
  // match.
  for (auto& e : toolComp) {
    if (e.first == tool) {
      e.second = value;
      return;
    }
  }
  if (toolComp.capacity() == 0) toolComp.reserve(10);
  else if (toolComp.size() == toolComp.capacity()) toolComp.reserve(toolComp.size() + 5);
  toolComp.emplace_back(tool, value);
}

bool JobReader::CreateTextEmitter(TarvexHost* host) {
  emitter = std::make_unique<VeltoCommandEmitter>(host, this);
  emitter->estimate = &estimate;
  textEmitter = true;
  if (!settingsFile.empty()) emitter->repeatPenDown = settings.GetInt("Hpgl", "HpglSendAllPenDdown", 0);
  return true;
}

bool JobReader::CreateNotifyEmitter(TarvexHost* host) {
  // The old emitter goes before the new one is built; the assignment alone would have both alive
  // for a moment.
  emitter.reset();
  emitter = std::make_unique<GeometryNotifyEmitter>(host, this);
  emitter->estimate = &estimate;
  textEmitter = false;
  return true;
}

void JobReader::PassLine() {
  if (quiet) return;
  // The count stops at INT_MAX instead of overflowing. The break is compared after the increment,
  // so it signals on entering the line.
  if (lineNumber < INT_MAX) ++lineNumber;
  if (breakRecord && lineNumber == breakRecord->breakLine) breakRecord->Signal(BreakRecord::kLineReached);
}

void JobReader::CountError(int kind) {
  if (quiet || kind < 0 || kind >= 100 || errorThreshold >= errorLevels[kind]) return;
  if (errorCount < INT_MAX) ++errorCount;
  if (firstErrorLine == -1) firstErrorLine = lineNumber;
  if (breakRecord) breakRecord->Signal(BreakRecord::kError);
}

JobReader::CommandStart JobReader::MarkCommand() const {
  return {emitter->cursor, emitter->Current(), lineNumber};
}

// The history entry the command started from, kept whole: a long arc may have wrapped the
// ring over it. A command that moved nothing leaves the positions as they are.
void JobReader::RestartCommand(const CommandStart& mark) {
  lineNumber = mark.line;
  JobEmitter& em = *emitter;
  if (em.cursor == mark.history) return;
  em.cursor = mark.history;
  em.Current() = mark.point;
  // History points include the origin, position does not. UnmapPoint then turns the plane part
  // back into job units, while z is taken as it is.
  em.position = {mark.point.x - em.origin.x, mark.point.y - em.origin.y, mark.point.z - em.origin.z};
  const Point3 j = em.UnmapPoint(em.position.x, em.position.y);
  x = j.x, y = j.y, z = em.position.z;
}

bool JobReader::SettleApproach() {
  if (!breakRecord) return false;
  BreakRecord& br = *breakRecord;
  if (br.tested) br.tested = false;
  if (br.state != BreakRecord::kApproaching) return false;
  // The approach is closed either way, but the result shows it only while the record is active.
  if (br.Active()) br.result |= BreakRecord::kReached;
  br.state = BreakRecord::kFound;
  br.commandOffset = 0;
  return true;
}

void JobReader::WriteRemark(const char* text, std::size_t n) {
  if (!emitter || !emitter->commentPassThrough) return;
  remark_.Clear();
  remark_.Text("` ");
  // The marker takes two bytes and the return one: 4092 + 3 = 4095 stays inside the line's 4096,
  // so the return is not cut off.
  const std::size_t room = kLineCap - 4;
  remark_.Text(std::string_view(text, n < room ? n : room));
  remark_.Ch('\r');
  emitter->WriteText(remark_);
}

int JobReader::NoteStep(int given, int consumed, int status) {
  // Bits above the low eight report a break, not a lack of text. After 40 bytes given and none
  // consumed, a next step of 40 or fewer counts as final, one of 41 does not.
  stalled_ = consumed == 0 && (status >> 8) == 0;
  if (stalled_) stallLength_ = given;
  return status;
}

int JobReader::FetchLine(char* dest, int capacity) {
  if (!dest || capacity < 3 || !cursor) return -9;
  const std::size_t max = static_cast<std::size_t>(capacity - 1);
  const std::size_t left = static_cast<std::size_t>(stepEnd - cursor);
  const std::size_t look = left < max ? left : max;
  const char* cr = static_cast<const char*>(std::memchr(cursor, '\r', look));
  if (cr) {
    const std::size_t n = static_cast<std::size_t>(cr - cursor) + 1;
    std::memcpy(dest, cursor, n);
    dest[n] = 0;
    cursor = cr + 1;
    PassLine();
    return static_cast<int>(n);
  }
  if (left < max) {
    // The cursor has not moved, so the same line can be fetched again once more text is there.
    if (!endIsLineEnd) return -9;
    // All the text there is: its end ends the line.
    std::memcpy(dest, cursor, left);
    dest[left] = '\r';
    dest[left + 1] = 0;
    cursor = stepEnd;
    CountError(19);
    return static_cast<int>(left + 1);
  }
  // Too long: cut, and skip the rest of the line.
  const char* p = cursor + max;
  const char* end = static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(stepEnd - p)));
  // The rest of a long line must end within this step, since no state remembers that a line is
  // being skipped.
  if (!end && !endIsLineEnd) return -9;
  std::memcpy(dest, cursor, max);
  // With capacity 126 the line keeps 124 characters, then the return at index 124 and the zero at
  // 125.
  dest[capacity - 2] = '\r';
  dest[capacity - 1] = 0;
  if (end) {
    cursor = end + 1;
    PassLine();
  } else {
    cursor = stepEnd;
    CountError(19);
  }
  return capacity - 2;
}

bool JobReader::ReadMCodes(const ProfileFile& ini) {
  mcodes.clear();
  int count = ini.GetInt("Cnc", "MCodeCount", 0);
  if (count <= 0) return true;
  if (count > kMaxMCodes) count = kMaxMCodes;
  mcodes.resize(static_cast<std::size_t>(count));
  char key[24];
  for (int i = 0; i < count; ++i) {
    std::snprintf(key, sizeof key, "MCode%02d", i);
    if (!ini.Has("Cnc", key)) continue;
    const std::string s = ini.GetString("Cnc", key, "", 7);
    const char* b = s.c_str();
    const std::size_t n = s.size();
    MCodeEntry& e = mcodes[static_cast<std::size_t>(i)];
    // Fixed columns: two for the code, three for the port, one for the direction. "120031" gives
    // code 12, port 3, down. An entry that stops after the code gets port 0, not the current tool.
    e.m = ReadInteger(b, b + (n < 2 ? n : 2), nullptr);
    e.port = n > 2 ? ReadInteger(b + 2, b + (n < 5 ? n : 5), nullptr) : 0;
    e.down = n > 5 && s[5] == '1';
  }
  return true;
}

const MCodeEntry* JobReader::FindMCode(int m) const {
  for (const auto& e : mcodes)
    if (e.m == m) return &e;
  // A found entry lies inside mcodes, so its pointer is void once ReadMCodes runs again.
  return nullptr;
}

void JobReader::ParseOptions(const char* options) {
  if (!options || !emitter) return;
  std::size_t limit = 0;
  bool ended = false;
  for (; limit < kOptionScan && options[limit]; ++limit) {
    if (options[limit] == 4) {
      ended = true;
      break;
    }
  }
  // Without its end mark the text may be incomplete, so none of it is applied.
  if (!ended) return;
  std::string text;
  text.reserve(limit + 1);
  for (std::size_t i = 0; i < limit; ++i) {
    const unsigned char c = static_cast<unsigned char>(options[i]);
    if ((c >= 32 && c <= 126) || c == '\r' || c == '\n') text += static_cast<char>(c);
  }
  // Gives the last value a control character to end on; without it an entry that closes the text
  // would count as malformed.
  text += '\n';

  // Blocks of ten entries, chained; a name repeated within a block, or a malformed entry,
  // discards the whole text.
  std::vector<std::vector<Option>> blocks(1);
  std::size_t p = 0;
  const std::size_t n = text.size();
  auto code = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  for (;;) {
    while (p < n && code(p) <= 32) ++p;
    if (p >= n) break;
    const std::size_t nameStart = p;
    while (p < n && code(p) > 32) ++p;
    if (p >= n || text[p] != ' ') return;
    Option o;
    o.name = text.substr(nameStart, p - nameStart);
    // A value may hold blanks and runs to the next control character. An empty one is accepted
    // here and turned down later by Numeric.
    const std::size_t valueStart = ++p;
    while (p < n && code(p) >= 32) ++p;
    if (p >= n) return;
    o.value = text.substr(valueStart, p - valueStart);
    if (blocks.back().size() == kEntriesPerBlock) blocks.emplace_back();
    for (const Option& e : blocks.back())
      if (e.name == o.name) return;
    blocks.back().push_back(std::move(o));
  }
  if (blocks.front().empty()) return;

  auto find = [&](const char* name) -> const Option* {
    for (const auto& b : blocks)
      for (const Option& e : b)
        if (e.name == name) return &e;
    return nullptr;
  };
  double v;
  if (const Option* o = find("ROT_ANG"); o && Numeric(o->value, &v)) emitter->SetFirstRotation(0, v);
  if (const Option* o = find("ROT_XORG"); o && Numeric(o->value, &v)) emitter->SetFirstRotation(1, v);
  if (const Option* o = find("PREC_OUT"); o && Numeric(o->value, &v)) {
    // 2.7 gives 2 digits and -0.5 truncates to zero, which is accepted; -1 and 16 are ignored.
    const double digits = std::trunc(v);
    if (digits >= 0 && digits <= kMaxPrecision) emitter->SetPrecision(static_cast<int>(digits));
  }
  if (const Option* o = find("ROT_YORG"); o && Numeric(o->value, &v)) emitter->SetFirstRotation(2, v);
  for (const auto& b : blocks) {
    for (const Option& e : b) {
      if (e.name.compare(0, 6, "TOOLC_") != 0) continue;
      const char* digits = e.name.c_str() + 6;
      const int tool = ReadInteger(digits, digits + std::strlen(digits), nullptr);
      // TOOLC_5 with the value 0.25 sets 0.25 for tool 5. The call is virtual, and the base
      // version drops the value.
      if (Numeric(e.value.substr(0, 47), &v)) SetToolComp(tool, v);
    }
  }
}
