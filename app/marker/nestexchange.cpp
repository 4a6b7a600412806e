#include "app/marker/nestexchange.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <signal.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "entities/epoly.h"
#include "geometry/tfm2d.h"
#include "model/epattern.h"
#include "model/patternlist.h"
#include "platform/cformat.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "platform/safefile.h"

namespace {

// Hostile-input bounds of the readers.
constexpr std::size_t kMaxFileBytes = 64u << 20;
constexpr std::size_t kMaxBlocks = 10000;
constexpr std::size_t kMaxVertices = 200000;  // all blocks together
constexpr long kMaxCopies = 100000;
constexpr double kMaxCoordinate = 1e7;

void PutI32(unsigned char* p, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  p[0] = static_cast<unsigned char>(u);
  p[1] = static_cast<unsigned char>(u >> 8);
  p[2] = static_cast<unsigned char>(u >> 16);
  p[3] = static_cast<unsigned char>(u >> 24);
}

std::int32_t GetI32(const unsigned char* p) {
  const std::uint32_t u = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                          (static_cast<std::uint32_t>(p[2]) << 16) |
                          (static_cast<std::uint32_t>(p[3]) << 24);
  return static_cast<std::int32_t>(u);
}

// Reads a whole file of at most kMaxFileBytes; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& out) {
  std::FILE* fp = std::fopen(path.c_str(), "rb");
  if (!fp) return false;
  out.clear();
  char buf[65536];
  bool ok = true;
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, fp)) > 0;) {
    if (out.size() + n > kMaxFileBytes) {
      ok = false;
      break;
    }
    out.append(buf, n);
  }
  if (std::ferror(fp)) ok = false;
  std::fclose(fp);
  return ok;
}

// Text written through a CStdioFile (the elements' DXF writers) into a string, every
// line feed turned into CR LF.
class CrlfTextFile : public CStdioFile {
 public:
  explicit CrlfTextFile(std::string& out) : out_(out) {}
  void Write(const void* buf, UINT count) override {
    const char* p = static_cast<const char*>(buf);
    for (UINT i = 0; i < count; ++i) {
      if (p[i] == '\n') out_ += '\r';
      out_ += p[i];
    }
  }
  void Close() override {}
  void Flush() override {}

 private:
  std::string& out_;
};

void AppendCrlf(std::string& out, std::string_view text) {
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
}

bool WriteTextFile(const std::string& path, const std::string& text) {
  try {
    SafeFileWriter out(path.c_str());
    out.File().Write(text.data(), static_cast<UINT>(text.size()));
    out.Commit();
    return true;
  } catch (const CException&) {
    return false;
  }
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Splits text into lines (LF or CR LF), trailing CR dropped.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  return lines;
}

// A whole real number (C locale), finite and within the coordinate bound.
bool ParseReal(std::string_view s, double& v, double bound = kMaxCoordinate) {
  s = Trim(s);
  if (s.empty() || s.size() > 64) return false;
  std::string tmp(s);
  const char* end = nullptr;
  v = cformat::ToDouble(tmp.c_str(), &end);
  if (end != tmp.c_str() + tmp.size()) return false;
  return std::isfinite(v) && std::fabs(v) <= bound;
}

bool ParseInt(std::string_view s, long& v, long lo, long hi) {
  s = Trim(s);
  if (s.empty() || s.size() > 20) return false;
  std::size_t i = 0;
  bool neg = false;
  if (s[0] == '+' || s[0] == '-') {
    neg = s[0] == '-';
    i = 1;
  }
  if (i == s.size()) return false;
  long long acc = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    acc = acc * 10 + (s[i] - '0');
    if (acc > 1'000'000'000'000LL) return false;
  }
  if (neg) acc = -acc;
  if (acc < lo || acc > hi) return false;
  v = static_cast<long>(acc);
  return true;
}

// ---------------------------------------------------------------- control file access

// The first 1752 bytes locked for the whole of one access, with an open file
// description lock (so two channels of one process exclude each other as well).
class LockedRecord {
 public:
  LockedRecord(NstCtrlChannel& ch, int openFlags) : ch_(ch) {
    fd_ = open(ch.path.c_str(), openFlags | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) {
      ch_.lastError = NstCtrlChannel::kOpenFailed;
      return;
    }
    if (!Lock()) {
      ch_.lastError = NstCtrlChannel::kLockFailed;
      close(fd_);
      fd_ = -1;
    }
  }
  ~LockedRecord() {
    if (fd_ < 0) return;
    struct flock fl = Range(F_UNLCK);
    (void)fcntl(fd_, ofd_ ? F_OFD_SETLK : F_SETLK, &fl);
    close(fd_);
  }
  LockedRecord(const LockedRecord&) = delete;
  LockedRecord& operator=(const LockedRecord&) = delete;

  bool ok() const { return fd_ >= 0; }

  bool Read(NstCtrlRecord& rec) {
    unsigned char buf[kNstCtrlRecordSize];
    ssize_t n = pread(fd_, buf, sizeof buf, 0);
    if (n < 0) {
      ch_.lastError = NstCtrlChannel::kBadDescriptor;
      return false;
    }
    if (n != kNstCtrlRecordSize) {
      ch_.lastError = NstCtrlChannel::kShortRead;
      return false;
    }
    rec.FromBytes(buf);
    return true;
  }

  bool Write(const NstCtrlRecord& rec) {
    unsigned char buf[kNstCtrlRecordSize];
    rec.ToBytes(buf);
    ssize_t n = pwrite(fd_, buf, sizeof buf, 0);
    if (n < 0) {
      ch_.lastError = NstCtrlChannel::kBadDescriptor;
      return false;
    }
    if (n != kNstCtrlRecordSize) {
      ch_.lastError = NstCtrlChannel::kShortWrite;
      return false;
    }
    return true;
  }

 private:
  static struct flock Range(short type) {
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = kNstCtrlRecordSize;
    return fl;
  }

  bool TryLock() {
    struct flock fl = Range(F_WRLCK);
    if (fcntl(fd_, F_OFD_SETLK, &fl) == 0) {
      ofd_ = true;
      return true;
    }
    if (errno == EINVAL) {  // no open file description locks: the process-wide kind
      fl = Range(F_WRLCK);
      return fcntl(fd_, F_SETLK, &fl) == 0;
    }
    return false;
  }

  bool Lock() {
    if (TryLock()) return true;
    using Clock = std::chrono::steady_clock;
    const auto until = Clock::now() + std::chrono::milliseconds(ch_.lockWaitMs);
    while (Clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      if (TryLock()) return true;
    }
    return false;
  }

  NstCtrlChannel& ch_;
  int fd_ = -1;
  bool ofd_ = false;
};

}  // namespace

// ---------------------------------------------------------------- control record

void NstCtrlRecord::ToBytes(unsigned char* out) const {
  std::memset(out, 0, kNstCtrlRecordSize);
  PutI32(out + 0, pid);
  PutI32(out + 4, enginePid);
  PutI32(out + 8, reserved);
  out[12] = static_cast<unsigned char>(progress);
  std::memcpy(out + 13, pad, 3);
  PutI32(out + 16, command);
  PutI32(out + 20, status);
  for (int i = 0; i < 3; ++i) std::memcpy(out + 24 + 256 * i, text[i], 256);
  PutI32(out + 792, counter);
  std::memcpy(out + 796, engine, sizeof engine);
}

void NstCtrlRecord::FromBytes(const unsigned char* in) {
  pid = GetI32(in + 0);
  enginePid = GetI32(in + 4);
  reserved = GetI32(in + 8);
  progress = static_cast<std::int8_t>(in[12]);
  std::memcpy(pad, in + 13, 3);
  command = GetI32(in + 16);
  status = GetI32(in + 20);
  for (int i = 0; i < 3; ++i) std::memcpy(text[i], in + 24 + 256 * i, 256);
  counter = GetI32(in + 792);
  std::memcpy(engine, in + 796, sizeof engine);
}

void NstCtrlRecord::SetText(int i, std::string_view s) {
  if (i < 0 || i > 2) return;
  std::memset(text[i], 0, 256);
  std::memcpy(text[i], s.data(), std::min<std::size_t>(s.size(), 255));
}

std::string NstCtrlRecord::Text(int i) const {
  if (i < 0 || i > 2) return {};
  return std::string(text[i], strnlen(text[i], 256));
}

std::string NstStatusText(int status) {
  switch (status) {
    case 0: return "Task terminated successfully.";
    case 1: return "Auto nest in progress...";
    case 4: return "Failed retrieving nest.";
    case 5: return "Nest doesn't match constraints.";
    case 6: return "Bad nest file.";
    case 7: return "Failed saving nest file.";
    case 8: return "Impossible expected efficiency.";
    case 9: return "This is my best.";
    case 10: return "Can't get expected efficiency.";
    case 11: case 12: case 13: case 14: case 20: case 21: case 22: case 23: case 27: case 29:
    case 30:
      return "  ";
    case 15: return "No piece can fill these holes.";
    case 16: return "There are no holes.";
    case 17: return "No piece can fill this hole.";
    case 18: return "Front is already flat.";
    case 19: return "Stopped by user!";
    case 24: return "There are no large pieces";
    case 25: return "There are no small pieces";
    case 26: return "There are no marked pieces";
    case 28: return "Copies won't fit on table!";
    case 31: return "Failed retrieving marker.";
    default: return cformat::Format("Unknown nesting status %d.", status);
  }
}

bool NstProcessAlive(std::int32_t pid) {
  if (pid <= 0) return false;
  return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

std::string NstCtrlPath(const std::string& folder) {
  if (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) return folder + kNstCtrlFileName;
  const std::size_t sep = folder.find_last_of("/\\");
  if (sep != std::string::npos) return folder + folder[sep] + kNstCtrlFileName;
  return folder + "/" + kNstCtrlFileName;
}

bool NstCtrlCreate(NstCtrlChannel& ch, const std::string& folder) {
  ch.path.clear();
  ch.counter = 0;
  ch.lastError = NstCtrlChannel::kNone;
  if (folder.empty() || folder[0] != '/') {
    ch.lastError = NstCtrlChannel::kOpenFailed;
    return false;
  }
  ch.path = NstCtrlPath(folder);
  LockedRecord file(ch, O_RDWR | O_CREAT);
  if (!file.ok()) {
    ch.path.clear();
    return false;
  }
  // A record of this process, or of one that still runs, belongs to a nesting in
  // progress; a short record is what a crash during creation leaves.
  NstCtrlRecord old;
  if (file.Read(old) && (old.pid == static_cast<std::int32_t>(getpid()) || NstProcessAlive(old.pid))) {
    ch.lastError = NstCtrlChannel::kOwnedByLiveProcess;
    ch.path.clear();
    return false;
  }
  ch.lastError = NstCtrlChannel::kNone;
  NstCtrlRecord rec;
  rec.pid = static_cast<std::int32_t>(getpid());
  rec.counter = 0;
  if (!file.Write(rec)) {
    ch.path.clear();
    return false;
  }
  ch.counter = 0;
  return true;
}

bool NstCtrlAttach(NstCtrlChannel& ch, const std::string& path) {
  ch.path = path;
  ch.lastError = NstCtrlChannel::kNone;
  NstCtrlRecord rec;
  LockedRecord file(ch, O_RDWR);
  if (!file.ok() || !file.Read(rec)) return false;
  ch.counter = rec.counter;
  return true;
}

void NstCtrlRemove(NstCtrlChannel& ch) {
  if (!ch.path.empty()) unlink(ch.path.c_str());
  ch.path.clear();
}

int NstCtrlRead(NstCtrlChannel& ch, NstCtrlRecord& rec) {
  LockedRecord file(ch, O_RDWR | O_CREAT);
  if (!file.ok() || !file.Read(rec)) return -1;
  ch.counter = rec.counter;
  return 0;
}

int NstCtrlWrite(NstCtrlChannel& ch, NstCtrlRecord& rec) {
  LockedRecord file(ch, O_RDWR | O_CREAT);
  if (!file.ok()) return -1;
  rec.counter = static_cast<std::int32_t>(static_cast<std::uint32_t>(ch.counter) + 1u);
  if (!file.Write(rec)) return -1;
  ch.counter = rec.counter;
  return 0;
}

int NstCtrlChanged(NstCtrlChannel& ch) {
  NstCtrlRecord rec;
  LockedRecord file(ch, O_RDWR | O_CREAT);
  if (!file.ok() || !file.Read(rec)) return -1;
  return rec.counter != ch.counter ? 1 : 0;
}

int NstCtrlUpdate(NstCtrlChannel& ch, const std::function<void(NstCtrlRecord&)>& change) {
  NstCtrlRecord rec;
  LockedRecord file(ch, O_RDWR);
  if (!file.ok() || !file.Read(rec)) return -1;
  change(rec);
  rec.counter = static_cast<std::int32_t>(static_cast<std::uint32_t>(rec.counter) + 1u);
  if (!file.Write(rec)) return -1;
  ch.counter = rec.counter;
  return 0;
}

int NstCtrlSetCommand(NstCtrlChannel& ch, int command) {
  return NstCtrlUpdate(ch, [command](NstCtrlRecord& rec) { rec.command = command; });
}

// ---------------------------------------------------------------- marker input

const char* NestRotText(int constraint) {
  switch (constraint) {
    case 0:
    case 1: return "45";
    case 2: return "90";
    case 3: return "180";
    default: return "0";
  }
}

NestMarkerInput NestMarkerFromPatterns(PatternList& patterns, double width, double gap,
                                       double edgeSpacing, double workingLength) {
  NestMarkerInput in;
  in.width = width;
  in.gap = gap;
  in.tsalv = in.bsalv = in.lsalv = edgeSpacing + 0.003;
  in.length = workingLength;
  int number = 0;
  for (POSITION pos = patterns.GetHeadPosition(); pos;) {
    EPattern* p = patterns.GetNextPattern(pos);
    if (!p || !p->IsSelected()) continue;
    p->SetNestNumber(static_cast<short>(number));
    NestBlock b;
    b.number = number++;
    b.outline = p->GetPerim();
    const int c = p->GetRotConstraint();
    b.rot = NestRotText(c);
    if (c != 0 && p->GetTilt() != 0.0f) b.ltilt = b.rtilt = p->GetTilt() / 2.0;
    b.copies = std::max(0, p->GetCopiesDue());
    in.blocks.push_back(std::move(b));
  }
  return in;
}

std::string FormatNestMarkerInput(const NestMarkerInput& in) {
  std::string out;
  auto setting = [&out](const std::string& text) {
    AppendCrlf(out, "0\nTEXT\n8\nTESSALY_SETTINGS\n10\n0\n20\n0\n1\n");
    AppendCrlf(out, text);
    AppendCrlf(out, "\n");
  };
  AppendCrlf(out, "0\nSECTION\n2\nENTITIES\n");
  setting("UNIT:" + in.unit);
  setting(cformat::Format("SCALE:%g", in.scale));
  setting(cformat::Format("WIDTH:%f", in.width));
  setting(cformat::Format("GAP:%f", in.gap));
  setting(cformat::Format("TSALV:%f", in.tsalv));
  setting(cformat::Format("BSALV:%f", in.bsalv));
  setting(cformat::Format("LSALV:%f", in.lsalv));
  setting(cformat::Format("LENGTH:%f", in.length));
  AppendCrlf(out, "0\nENDSEC\n");

  AppendCrlf(out, "0\nSECTION\n2\nBLOCKS\n");
  const tfm2d identity;
  for (const NestBlock& b : in.blocks) {
    AppendCrlf(out, cformat::Format("0\nBLOCK\n2\n%hi\n10\n0\n20\n0\n50\n0\n", static_cast<short>(b.number)));
    CrlfTextFile file(out);
    EPoly(b.outline).WriteDXFEx(file, identity, true, true);
    setting("ROT:" + b.rot);
    setting(cformat::Format("HFLIP:%d", b.hflip));
    setting(cformat::Format("VFLIP:%d", b.vflip));
    setting(cformat::Format("LTILT:%.0f", b.ltilt));
    setting(cformat::Format("RTILT:%.0f", b.rtilt));
    setting(cformat::Format("PREFLIP:%d", b.preflip));
    AppendCrlf(out, "0\nENDBLK\n");
  }
  AppendCrlf(out, "0\nENDSEC\n");
  // Each group ends with the "0" that opens the next, so the section end follows the
  // last group directly.
  AppendCrlf(out, "0\nSECTION\n2\nENTITIES\n0\n");
  for (const NestBlock& b : in.blocks)
    for (int i = 0; i < b.copies; ++i)
      AppendCrlf(out, cformat::Format("INSERT\n2\n%hi\n10\n0\n20\n0\n50\n180\n42\n-1\n999\nPLACEHOLDER:TRUE\n0\n",
                                      static_cast<short>(b.number)));
  AppendCrlf(out, "ENDSEC\n0\nEOF\n");
  return out;
}

bool WriteNestMarkerInput(const std::string& path, const NestMarkerInput& in) {
  return WriteTextFile(path, FormatNestMarkerInput(in));
}

namespace {

// The marker input as group code and value pairs.
class DxfPairs {
 public:
  explicit DxfPairs(std::string_view text) : lines_(SplitLines(text)) {}
  // False at the end; a code that is not a number is an error.
  bool Next(int& code, std::string_view& value, std::string& err) {
    if (i_ + 1 >= lines_.size()) {
      // A last empty line after the final line break is no pair.
      return false;
    }
    long c;
    if (!ParseInt(lines_[i_], c, -1, 9999)) {
      err = cformat::Format("line %zu: a group code was expected", i_ + 1);
      return false;
    }
    code = static_cast<int>(c);
    value = Trim(lines_[i_ + 1]);
    i_ += 2;
    return true;
  }

 private:
  std::vector<std::string_view> lines_;
  std::size_t i_ = 0;
};

bool ApplySetting(std::string_view text, NestMarkerInput& in, NestBlock* block, std::string& err) {
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) return true;  // a text that is no setting
  const std::string_view key = text.substr(0, colon);
  const std::string_view value = text.substr(colon + 1);
  double v = 0.0;
  auto real = [&](double& field) {
    if (!ParseReal(value, v)) {
      err = "bad value for " + std::string(key) + ": " + std::string(value);
      return false;
    }
    field = v;
    return true;
  };
  auto integer = [&](int& field) {
    long l;
    if (!ParseInt(value, l, -1000000, 1000000)) {
      err = "bad value for " + std::string(key) + ": " + std::string(value);
      return false;
    }
    field = static_cast<int>(l);
    return true;
  };
  if (block) {
    if (key == "ROT") {
      if (!ParseReal(value, v, 360.0)) {
        err = "bad rotation step: " + std::string(value);
        return false;
      }
      block->rot = std::string(Trim(value));
      return true;
    }
    if (key == "HFLIP") return integer(block->hflip);
    if (key == "VFLIP") return integer(block->vflip);
    if (key == "PREFLIP") return integer(block->preflip);
    if (key == "LTILT") return real(block->ltilt);
    if (key == "RTILT") return real(block->rtilt);
    return true;
  }
  if (key == "UNIT") {
    in.unit = std::string(Trim(value));
    return true;
  }
  if (key == "SCALE") return real(in.scale);
  if (key == "WIDTH") return real(in.width);
  if (key == "GAP") return real(in.gap);
  if (key == "TSALV") return real(in.tsalv);
  if (key == "BSALV") return real(in.bsalv);
  if (key == "LSALV") return real(in.lsalv);
  if (key == "LENGTH") return real(in.length);
  return true;
}

}  // namespace

bool ParseNestMarkerInput(std::string_view text, NestMarkerInput& result, std::string& err) {
  if (text.size() > kMaxFileBytes) {
    err = "the marker input is too large";
    return false;
  }
  NestMarkerInput in;
  in.unit.clear();
  DxfPairs pairs(text);
  int code;
  std::string_view value;
  enum class Sec { None, Entities, Blocks } sec = Sec::None;
  enum class Ent { None, Text, Insert, Polyline, Vertex } ent = Ent::None;
  std::string layer;
  std::string textValue;
  NestBlock* block = nullptr;
  bool blockHasOutline = false;
  bool inPolyline = false;
  double vx = 0.0, vy = 0.0;
  bool haveX = false, haveY = false;
  std::map<int, std::size_t> byNumber;
  std::size_t vertices = 0;
  long copies = 0;
  bool eof = false;
  std::string insertName;
  bool awaitSectionName = false;

  // Ends the entity being read.
  auto finishEntity = [&]() -> bool {
    switch (ent) {
      case Ent::Text:
        if (layer == "TESSALY_SETTINGS" && !ApplySetting(textValue, in, block, err)) return false;
        break;
      case Ent::Insert: {
        long n;
        if (!ParseInt(insertName, n, SHRT_MIN, SHRT_MAX)) {
          err = "an INSERT names no block number: " + insertName;
          return false;
        }
        auto it = byNumber.find(static_cast<int>(n));
        if (it == byNumber.end()) {
          err = "an INSERT names an unknown block: " + insertName;
          return false;
        }
        if (++copies > kMaxCopies) {
          err = "too many copies";
          return false;
        }
        ++in.blocks[it->second].copies;
        break;
      }
      case Ent::Vertex:
        if (!haveX || !haveY) {
          err = "a vertex without both coordinates";
          return false;
        }
        if (++vertices > kMaxVertices) {
          err = "too many vertices";
          return false;
        }
        block->outline.Add(point2d(vx, vy));
        break;
      default:
        break;
    }
    ent = Ent::None;
    return true;
  };

  while (!eof && pairs.Next(code, value, err)) {
    if (code == 0) {
      if (!finishEntity()) return false;
      layer.clear();
      textValue.clear();
      if (value == "SECTION") {
        if (sec != Sec::None) {
          err = "a section inside a section";
          return false;
        }
        awaitSectionName = true;
      } else if (value == "ENDSEC") {
        if (sec == Sec::None || block) {
          err = "an unexpected ENDSEC";
          return false;
        }
        sec = Sec::None;
      } else if (value == "EOF") {
        eof = true;
      } else if (sec == Sec::Blocks && value == "BLOCK") {
        if (block) {
          err = "a block inside a block";
          return false;
        }
        if (in.blocks.size() >= kMaxBlocks) {
          err = "too many blocks";
          return false;
        }
        in.blocks.emplace_back();
        block = &in.blocks.back();
        block->number = INT_MIN;
        blockHasOutline = false;
      } else if (sec == Sec::Blocks && value == "ENDBLK") {
        if (!block || inPolyline) {
          err = "an unexpected ENDBLK";
          return false;
        }
        if (block->number == INT_MIN) {
          err = "a block without a number";
          return false;
        }
        if (!blockHasOutline) {
          err = cformat::Format("block %d has no outline", block->number);
          return false;
        }
        block = nullptr;
      } else if (block && value == "POLYLINE") {
        if (blockHasOutline || inPolyline) {
          err = cformat::Format("block %d has more than one outline", block->number);
          return false;
        }
        inPolyline = true;
        ent = Ent::Polyline;
      } else if (block && inPolyline && value == "VERTEX") {
        ent = Ent::Vertex;
        haveX = haveY = false;
      } else if (block && inPolyline && value == "SEQEND") {
        inPolyline = false;
        blockHasOutline = true;
      } else if (value == "TEXT") {
        ent = Ent::Text;
      } else if (sec == Sec::Entities && !block && value == "INSERT") {
        ent = Ent::Insert;
        insertName.clear();
      }
      continue;
    }
    if (awaitSectionName) {
      if (code != 2) {
        err = "a section without a name";
        return false;
      }
      if (value == "ENTITIES") sec = Sec::Entities;
      else if (value == "BLOCKS") sec = Sec::Blocks;
      else {
        err = "an unknown section: " + std::string(value);
        return false;
      }
      awaitSectionName = false;
      continue;
    }
    if (sec == Sec::Blocks && block && !inPolyline && ent == Ent::None && code == 2 && block->number == INT_MIN) {
      long n;
      if (!ParseInt(value, n, SHRT_MIN, SHRT_MAX)) {
        err = "a block name that is no number: " + std::string(value);
        return false;
      }
      if (byNumber.count(static_cast<int>(n))) {
        err = "block " + std::string(value) + " appears twice";
        return false;
      }
      block->number = static_cast<int>(n);
      byNumber[block->number] = in.blocks.size() - 1;
      continue;
    }
    switch (ent) {
      case Ent::Text:
        if (code == 8) layer = std::string(value);
        else if (code == 1) textValue = std::string(value);
        break;
      case Ent::Insert:
        if (code == 2) insertName = std::string(value);
        break;
      case Ent::Vertex:
        if (code == 10 || code == 20) {
          double v;
          if (!ParseReal(value, v)) {
            err = "a bad coordinate: " + std::string(value);
            return false;
          }
          (code == 10 ? vx : vy) = v;
          (code == 10 ? haveX : haveY) = true;
        }
        break;
      default:
        break;
    }
  }
  if (!err.empty()) return false;
  if (!finishEntity()) return false;
  if (!eof || sec != Sec::None || block) {
    err = "the marker input ends early";
    return false;
  }
  if (in.unit.empty()) in.unit = "INCH";
  if (!(in.width > 0.0)) {
    err = "the marker input gives no strip width";
    return false;
  }
  if (in.gap < 0.0 || in.tsalv < 0.0 || in.bsalv < 0.0 || in.lsalv < 0.0 || in.length < 0.0) {
    err = "a negative clearance or length";
    return false;
  }
  for (NestBlock& b : in.blocks) {
    // The outline is closed: its last vertex repeats the first.
    const int n = b.outline.GetSize();
    if (n > 1 && b.outline[0] == b.outline[n - 1]) b.outline.SetSize(n - 1);
    if (b.outline.GetSize() < 3) {
      err = cformat::Format("block %d has fewer than three vertices", b.number);
      return false;
    }
    b.outline.Add(b.outline[0]);
  }
  result = std::move(in);
  return true;
}

bool ReadNestMarkerInput(const std::string& path, NestMarkerInput& out, std::string& err) {
  std::string text;
  if (!ReadWholeFile(path, text)) {
    err = "cannot read " + path;
    return false;
  }
  return ParseNestMarkerInput(text, out, err);
}

// ---------------------------------------------------------------- work file

std::string NestFormatLength(double length) {
  if (!std::isfinite(length)) return "0";
  const double a = std::fabs(length);
  int digits = a >= 1.0 ? static_cast<int>(std::floor(std::log10(a))) + 1 : 1;
  int decimals = std::max(0, 6 - digits);
  std::string s = cformat::Format("%.*f", decimals, length);
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  if (s == "-0") s = "0";
  return s;
}

bool FormatNestWorkFile(const NestWork& work, std::string& out) {
  const std::string& t = work.tempDir;
  if (t.find_first_of("\"\r\n") != std::string::npos) return false;
  const std::string q = "\"";
  std::string s;
  s += "NESTING-WORK-FILE\n";
  s += "// Automatically generated tessaly server session file, do not edit\n";
  s += "\n";
  s += "SET_LOG " + q + t + kNestLogFileName + q + "\n";
  s += "IMPORT DXF " + q + t + kNestMarkerFileName + q + "\n";
  s += "BEGIN_TASK\n";
  if (!t.empty()) {
    s += "   MARKER_FILE_DIRECTORY " + q + t + q + "\n";
    s += "   SESSION_FILE_DIRECTORY " + q + t + q + "\n";
  }
  s += "\n   BEGIN_MARKER_FILE\n      autonest.dat\n   END_MARKER_FILE\n\n";
  s += "   BEGIN_AUTOMATIC_ACTIONS\n";
  const int minutes = std::clamp(work.minutes, 0, 999);
  switch (work.action) {
    case NestAction::Draft:
      s += "      NEST_COMPLETE_QUICK\n";
      break;
    case NestAction::Complete:
      s += cformat::Format("      NEST_COMPLETE MIN_EFF= %d MAX_EFF= %d TIME= %d NUM_SAVE= 1 OPTIONALS= %d\n", 0,
                           100, minutes, 0);
      break;
    case NestAction::FitTable:
      s += "      FIXED_LENGTH_COMPLETE LENGTH= " + NestFormatLength(work.length) +
           cformat::Format(" TIME= %d NUM_SAVE= 1 UNIT= INCH\n", minutes);
      break;
  }
  s += "   END_AUTOMATIC_ACTIONS\n";
  s += "END_TASK\n\nEND_WORK_FILE\n";
  out.clear();
  AppendCrlf(out, s);
  return true;
}

bool WriteNestWorkFile(const std::string& path, const NestWork& work) {
  std::string text;
  return FormatNestWorkFile(work, text) && WriteTextFile(path, text);
}

namespace {

// The text between the double quotes after a keyword.
bool QuotedArgument(std::string_view rest, std::string& out) {
  rest = Trim(rest);
  if (rest.size() < 2 || rest.front() != '"' || rest.back() != '"') return false;
  out = std::string(rest.substr(1, rest.size() - 2));
  return out.find('"') == std::string::npos;
}

// "KEY= value" pairs of an action line.
bool ActionValue(const std::vector<std::string_view>& words, std::string_view key, std::string_view& value) {
  for (std::size_t i = 0; i + 1 < words.size(); ++i)
    if (words[i] == key) {
      value = words[i + 1];
      return true;
    }
  return false;
}

}  // namespace

bool ParseNestWorkFile(std::string_view text, NestWork& result, std::string& err) {
  if (text.size() > (1u << 20)) {
    err = "the work file is too large";
    return false;
  }
  const auto lines = SplitLines(text);
  if (lines.empty() || Trim(lines[0]) != "NESTING-WORK-FILE") {
    err = "not a work file";
    return false;
  }
  NestWork w;
  bool haveAction = false, inActions = false, ended = false;
  for (std::size_t i = 1; i < lines.size() && !ended; ++i) {
    const std::string_view line = Trim(lines[i]);
    if (line.empty() || line.substr(0, 2) == "//") continue;
    const std::size_t sp = line.find_first_of(" \t");
    const std::string_view word = line.substr(0, sp);
    const std::string_view rest = sp == std::string_view::npos ? std::string_view() : line.substr(sp);
    auto path = [&](std::string& field) {
      if (!QuotedArgument(rest, field)) {
        err = cformat::Format("line %zu: a quoted path was expected", i + 1);
        return false;
      }
      return true;
    };
    if (word == "SET_LOG") {
      if (!path(w.logPath)) return false;
    } else if (word == "IMPORT") {
      std::string_view r = Trim(rest);
      if (r.substr(0, 3) != "DXF") {
        err = cformat::Format("line %zu: only DXF can be imported", i + 1);
        return false;
      }
      if (!QuotedArgument(r.substr(3), w.markerPath)) {
        err = cformat::Format("line %zu: a quoted path was expected", i + 1);
        return false;
      }
    } else if (word == "MARKER_FILE_DIRECTORY") {
      if (!path(w.markerDir)) return false;
    } else if (word == "SESSION_FILE_DIRECTORY") {
      if (!path(w.sessionDir)) return false;
    } else if (word == "BEGIN_AUTOMATIC_ACTIONS") {
      inActions = true;
    } else if (word == "END_AUTOMATIC_ACTIONS") {
      inActions = false;
    } else if (word == "END_WORK_FILE") {
      ended = true;
    } else if (inActions && !haveAction) {
      std::vector<std::string_view> words;
      for (std::string_view r = line; !r.empty();) {
        const std::size_t b = r.find_first_of(" \t");
        if (b != 0) words.push_back(r.substr(0, b));
        if (b == std::string_view::npos) break;
        r.remove_prefix(b + 1);
      }
      std::string_view v;
      long minutes = 0;
      if (word == "NEST_COMPLETE_QUICK") {
        w.action = NestAction::Draft;
        w.minutes = 0;
      } else if (word == "NEST_COMPLETE" || word == "FIXED_LENGTH_COMPLETE") {
        w.action = word == "NEST_COMPLETE" ? NestAction::Complete : NestAction::FitTable;
        if (!ActionValue(words, "TIME=", v) || !ParseInt(v, minutes, 0, 999)) {
          err = cformat::Format("line %zu: the action gives no time", i + 1);
          return false;
        }
        w.minutes = static_cast<int>(minutes);
        if (w.action == NestAction::FitTable) {
          if (!ActionValue(words, "LENGTH=", v) || !ParseReal(v, w.length) || !(w.length > 0.0)) {
            err = cformat::Format("line %zu: the action gives no length", i + 1);
            return false;
          }
        }
      } else {
        err = "an unknown action: " + std::string(word);
        return false;
      }
      haveAction = true;
    }
  }
  if (!ended || !haveAction || w.markerPath.empty()) {
    err = "the work file is incomplete";
    return false;
  }
  result = std::move(w);
  return true;
}

bool ReadNestWorkFile(const std::string& path, NestWork& out, std::string& err) {
  std::string text;
  if (!ReadWholeFile(path, text)) {
    err = "cannot read " + path;
    return false;
  }
  return ParseNestWorkFile(text, out, err);
}

// ---------------------------------------------------------------- session file

namespace {

// Leading blanks and tabs removed; the first word ends at a blank or tab.
void SplitWord(std::string_view line, std::string_view& word, std::string_view& value) {
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  const std::size_t sp = line.find_first_of(" \t");
  word = line.substr(0, sp);
  value = sp == std::string_view::npos ? std::string_view() : line.substr(sp);
}

// " (x, y)": finite numbers of a sane size, nothing after the parenthesis.
bool ParsePair(std::string_view s, point2d& p) {
  s = Trim(s);
  if (s.size() < 5 || s.front() != '(' || s.back() != ')') return false;
  s = s.substr(1, s.size() - 2);
  const std::size_t comma = s.find(',');
  if (comma == std::string_view::npos) return false;
  return ParseReal(s.substr(0, comma), p.x) && ParseReal(s.substr(comma + 1), p.y);
}

}  // namespace

bool ParseNestSession(std::string_view text, NestSession& out) {
  out = NestSession();
  if (text.size() > kMaxFileBytes) return false;
  const auto lines = SplitLines(text);
  std::size_t i = 0;
  std::string_view word, value;
  while (i < lines.size()) {
    SplitWord(lines[i], word, value);
    ++i;
    if (word == "END_MARKER") {
      out.ended = true;
      break;
    }
    if (word != "BEGIN_PIECE") continue;
    NestSessionPiece piece;
    bool good = true;
    int k = 0;
    for (; k < 7 && i < lines.size(); ++k) {
      SplitWord(lines[i], word, value);
      if (word == "BEGIN_PIECE" || word == "END_MARKER") break;  // cut short: read it again
      ++i;
      long l;
      switch (k) {
        case 0:
          if (ParseInt(value, l, SHRT_MIN, USHRT_MAX)) piece.number = static_cast<int>(l);
          else good = false;
          break;
        case 2:
          good = good && ParseReal(value, piece.rotation, 1e9);
          break;
        case 3:
          if (ParseInt(value, l, INT_MIN, INT_MAX)) piece.flip = static_cast<int>(l);
          else good = false;
          break;
        case 4:
        case 5:
          good = good && ParsePair(value, piece.offset[k - 4]);
          break;
        case 6:
          if (word == "PP_SHIFTS") good = good && ParsePair(value, piece.offset[2]);
          break;
        default:
          break;
      }
    }
    // The seventh line is optional only at the very end of the file.
    if (k < 6) good = false;
    if (good) out.pieces.push_back(piece);
    else ++out.rejected;
  }
  return true;
}

bool ReadNestSession(const std::string& path, NestSession& out) {
  std::string text;
  if (!ReadWholeFile(path, text)) return false;
  return ParseNestSession(text, out);
}

NestPlacement NestPlacementFor(const NestSessionPiece& piece, const CPoly& perimeter) {
  NestPlacement r;
  point2d p = piece.offset[0] + piece.offset[1] + piece.offset[2];
  p.y = -p.y;
  p = point2d(p.x * kNestSessionScale, p.y * kNestSessionScale);
  r.angle = -(piece.rotation / 1000.0) * M_PI / 180.0;
  r.vflip = piece.flip != 0;
  const double c = std::cos(r.angle), s = std::sin(r.angle);
  point2d lo(0.0, 0.0), hi(0.0, 0.0);
  for (int i = 0; i < perimeter.GetSize(); ++i) {
    const point2d& v = perimeter[i];
    // The copy's flip mirrors across its reference point after the turn.
    const double x = r.vflip ? -(c * v.x - s * v.y) : c * v.x - s * v.y;
    const double y = s * v.x + c * v.y;
    if (i == 0) {
      lo = hi = point2d(x, y);
    } else {
      lo = point2d(std::min(lo.x, x), std::min(lo.y, y));
      hi = point2d(std::max(hi.x, x), std::max(hi.y, y));
    }
  }
  r.position = point2d(p.x - lo.x, p.y - hi.y);
  return r;
}

std::vector<NestPatternPlacement> NestPlacePieces(const NestSession& session, const PatternList& patterns,
                                                  int* skipped) {
  std::vector<NestPatternPlacement> out;
  int missing = 0;
  for (const NestSessionPiece& piece : session.pieces) {
    EPattern* found = nullptr;
    for (POSITION pos = patterns.GetHeadPosition(); pos && !found;) {
      EPattern* p = patterns.GetNextPattern(pos);
      if (p && p->GetNestNumber() == static_cast<short>(piece.number)) found = p;
    }
    if (!found) {
      ++missing;
      continue;
    }
    out.push_back({found, NestPlacementFor(piece, found->GetPerim())});
  }
  if (skipped) *skipped = missing;
  return out;
}

std::string FormatNestSession(const std::vector<NestSessionPiece>& pieces) {
  std::string s = "TESSALY SESSION\n";
  for (const NestSessionPiece& p : pieces) {
    s += "BEGIN_PIECE\n";
    s += cformat::Format("   PIECE %d\n", p.number);
    s += cformat::Format("   NAME %d\n", p.number);
    s += cformat::Format("   ROTATION %.17g\n", p.rotation);
    s += cformat::Format("   FLIP %d\n", p.flip);
    s += cformat::Format("   OFFSET (%.17g, %.17g)\n", p.offset[0].x, p.offset[0].y);
    s += cformat::Format("   SHIFT (%.17g, %.17g)\n", p.offset[1].x, p.offset[1].y);
    s += cformat::Format("   PP_SHIFTS (%.17g, %.17g)\n", p.offset[2].x, p.offset[2].y);
    s += "END_PIECE\n";
  }
  s += "END_MARKER\n";
  std::string out;
  AppendCrlf(out, s);
  return out;
}

bool WriteNestSession(const std::string& path, const std::vector<NestSessionPiece>& pieces) {
  return WriteTextFile(path, FormatNestSession(pieces));
}
