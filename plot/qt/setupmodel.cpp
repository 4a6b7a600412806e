/*
 * Works out log names, settings sections, tool tables and table lengths for the setup pages
 * without touching a window. The functions share no state, so they can be called in any order. Two
 * change what they are given: ApplyFramingRule corrects a TableSize in place, and ImportPlotterDat
 * writes a plotter. The import runs as a chain: ReadDat fetches the text, PlotterDatValue picks
 * numbers out of it and Clamp bounds them before they are stored.
 */
#include "plot/qt/setupmodel.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "plot/blades.h"
#include "plot/eplotter.h"
#include "plot/plotter.h"

namespace plotsetup {

namespace {

// An old setup file is a few lines; anything longer is not one.
constexpr std::size_t kMaxDatBytes = 5000;
constexpr int kMaxDatLines = 15;

std::size_t LastSeparator(const std::string& s) { return s.find_last_of("/\\"); }

CString DeviceName(int index) {
  CString s;
  s.Format("Device %d", index);
  return s;
}

// Null counts as no knife, so MapTools can pass head 1 without first checking that there is one.
bool IsKnife(const Device* d) { return d && (d->m_nBladeIndex == BLADE_ROLLING || d->m_nBladeIndex == BLADE_TANGENTIAL); }

const ToolRow kNone{"None", "None"};
const ToolRow kPen{"Pen", "Pen"};

}  // namespace

// Both infinities read as lo too, so positive infinity gives the lower bound and not hi.
double Clamp(double v, double lo, double hi) {
  if (!std::isfinite(v)) return lo;
  return std::min(std::max(v, lo), hi);
}

// HostSection builds the settings section from this text, so rewording a name makes that type look
// for its settings under another section.
const char* HostTypeName(int hostType) {
  switch (hostType) {
    case HOST_HPGL: return "Generic HP-GL/2";
    case HOST_GERBER: return "Generic Gerber";
    case HOST_KALIX_DORVAN: return "Tavelcor Kalix-Dorvan";
    case HOST_DORVAN_PLUS: return "Tavelcor Dorvan Plus";
    case HOST_MICRO_VELTO: return "Generic MicroVelto";
    case HOST_BRELLIS: return "Generic Brellis";
    case HOST_VELLMARK: return "Vellmark Cutting";
    default: return "Unknown";
  }
}

CString HostSection(int hostType) { return CString("Plotter\\") + HostTypeName(hostType); }

const char* LogExtension(int hostType) {
  if (hostType == HOST_GERBER) return ".nc";
  if (hostType == HOST_HPGL) return ".plt";
  return ".log";
}

CString FolderOf(const CString& path) {
  const std::string& s = path.str();
  const std::size_t cut = LastSeparator(s);
  return cut == std::string::npos ? CString() : CString(s.substr(0, cut + 1).c_str());
}

// Only the part after the last separator is searched for a dot: for HP-GL "/a.b/shirt" becomes
// "/a.b/shirt.plt", while "shirt.txt" stays as it is. An empty name stays empty.
CString WithLogExtension(const CString& name, int hostType) {
  const std::string& s = name.str();
  if (s.empty()) return name;
  const std::size_t cut = LastSeparator(s);
  const std::string file = cut == std::string::npos ? s : s.substr(cut + 1);
  if (file.find('.') != std::string::npos) return name;
  return CString((s + LogExtension(hostType)).c_str());
}

// A dot before the last separator belongs to a folder. In "/a.b/shirt" the dot is at 2 and the
// separator at 4, so nothing is cut off and the extension is appended.
CString DefaultLogName(const CString& documentPath, int hostType) {
  const std::string& s = documentPath.str();
  const std::size_t cut = LastSeparator(s);
  const std::size_t dot = s.find_last_of('.');
  if (dot == std::string::npos || (cut != std::string::npos && dot < cut)) return WithLogExtension(documentPath, hostType);
  return CString((s.substr(0, dot) + LogExtension(hostType)).c_str());
}

// The key may stand anywhere in a line, and the first line holding it decides, even when its value
// is unreadable. A result of 0 can therefore mean a missing key, a bad number or a real 0.
double PlotterDatValue(const std::string& text, const char* key) {
  std::vector<std::string> lines;
  std::size_t at = 0, end;
  while (static_cast<int>(lines.size()) < kMaxDatLines && (end = text.find('\n', at)) != std::string::npos) {
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  for (const std::string& line : lines) {
    std::size_t p = line.find(key);
    if (p == std::string::npos) continue;
    while (p < line.size() && line[p] != ' ') ++p;
    while (p < line.size() && line[p] == ' ') ++p;
    const std::string rest = line.substr(p);
    char* stop = nullptr;
    // strtod stops at the first character that is no number, so a carriage return left at the end
    // of the line does no harm. When it converts nothing, stop stays at the start and the value is
    // 0.
    const double v = std::strtod(rest.c_str(), &stop);
    return stop == rest.c_str() || !std::isfinite(v) ? 0.0 : v;
  }
  return 0.0;
}

// An empty folder gives plain "plotter.dat", which is looked up in the current directory.
CString PlotterDatPath(const CString& folder) {
  std::string path = folder.str();
  if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
  return CString((path + "plotter.dat").c_str());
}

namespace {

// At most kMaxDatBytes of a regular file. A fifo or a device would block or never
// end, so the file is opened without waiting and checked before it is read.
bool ReadDat(const CString& path, std::string& text, CString& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    error.Format("Could not open %s: %s", path.c_str(), std::strerror(errno));
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    error.Format("%s is not a plotter setup file.", path.c_str());
    return false;
  }
  text.assign(kMaxDatBytes, '\0');
  std::size_t got = 0;
  // One read may return fewer bytes than asked for, so reading goes on until the end of the file
  // or the limit; a call interrupted by a signal is repeated.
  while (got < kMaxDatBytes) {
    const ssize_t n = ::read(fd, text.data() + got, kMaxDatBytes - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // The message is built before close, which could overwrite errno.
      error.Format("Could not read %s: %s", path.c_str(), std::strerror(errno));
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  text.resize(got);
  return true;
}

}  // namespace

// Reading comes first, so a failure returns before the plotter is touched. A positive steps value
// is held to its range: 50 in the file is stored as 100.
bool ImportPlotterDat(Plotter& p, const CString& folder, CString* error) {
  std::string text;
  CString why;
  if (!ReadDat(PlotterDatPath(folder), text, why)) {
    if (error) *error = why;
    return false;
  }
  const double spi = PlotterDatValue(text, "STEPS_INCH");
  // A file without a usable steps value keeps the plotter's: 0 would put every point
  // on the origin.
  if (spi > 0.0) p.SetStepsPerInch(Clamp(spi, kMinStepsPerInch, kMaxStepsPerInch));
  auto offset = [&text](const char* x, const char* y) {
    return point2d(Clamp(PlotterDatValue(text, x), -kMaxHeadOffset, kMaxHeadOffset),
                   Clamp(PlotterDatValue(text, y), -kMaxHeadOffset, kMaxHeadOffset));
  };
  // Index 0 is the pen, the origin the other offsets are measured from, so it is set to zero. A
  // missing key gives 0 for its coordinate, and devices from index 3 on keep their offsets.
  const point2d offsets[3] = {point2d(), offset("CUTTER_X", "CUTTER_Y"), offset("CUTTER2_X", "CUTTER2_Y")};
  DeviceArray& devices = p.GetDevices();
  for (int i = 0; i < std::min(devices.GetSize(), 3); ++i) devices[i]->m_Offset = offsets[i];
  return true;
}

ToolMapping MapTools(const DeviceArray& devices, int mapType) {
  ToolMapping m;
  m.rows.fill(kNone);
  m.rows[kRowPlot] = kPen;
  if (mapType == MAP_PEN) {
    m.rows.fill(kPen);
    return m;
  }
  auto row = [](BLADE_TYPE blade, int head) { return ToolRow{BladeTypeName(blade), DeviceName(head)}; };
  // By blade, each row goes to the device index found for its tool, a negative index meaning there
  // is none. Either knife stands in for the other: with only a tangential blade on head 2, both
  // cut rows read tangential, "Device 2".
  if (mapType == MAP_BLADE) {
    const int rolling = devices.GetIndexforBlade(BLADE_ROLLING);
    const int tangential = devices.GetIndexforBlade(BLADE_TANGENTIAL);
    const int punch = devices.GetIndexforBlade(BLADE_PUNCH);
    const int notch = devices.GetIndexforBlade(BLADE_NOTCH);
    if (rolling >= 0) m.rows[kRowCut1] = row(BLADE_ROLLING, rolling);
    if (tangential >= 0) {
      m.rows[kRowCut2] = row(BLADE_TANGENTIAL, tangential);
      if (rolling < 0) m.rows[kRowCut1] = m.rows[kRowCut2];
    } else {
      m.rows[kRowCut2] = m.rows[kRowCut1];
    }
    // Punch and notch without a tool of their own go to the knife of Cut 1, or to none when there
    // is no knife.
    const ToolRow fallback = rolling >= 0 || tangential >= 0 ? m.rows[kRowCut1] : kNone;
    m.rows[kRowPunch] = punch >= 0 ? row(BLADE_PUNCH, punch) : fallback;
    m.rows[kRowNotch] = notch >= 0 ? row(BLADE_NOTCH, notch) : fallback;
    m.notchOption = notch >= 0;
    m.tangentialOption = tangential >= 0;
    return m;
  }
  // By head: head 1 cuts Cut 1, head 2 Cut 2; the last head decides punch and notch.
  const Device* head1 = devices.GetAt(1);
  const bool knife1 = IsKnife(head1);
  const int last = devices.GetSize() - 1;
  // Each pass overwrites the punch and notch rows, so the order of heads matters. With rolling,
  // tangential and punch on heads 1 to 3, punch first takes the rolling row and ends on "Device
  // 3", while notch stays on the rolling row.
  for (int i = 1; i <= last; ++i) {
    const Device* d = devices.GetAt(i);
    if (i == 1) {
      m.rows[kRowCut1] = knife1 ? row(d->m_nBladeIndex, 1) : kNone;
      if (last == 1) m.rows[kRowCut2] = m.rows[kRowCut1];
    } else if (i == 2) {
      if (IsKnife(d)) {
        m.rows[kRowCut2] = row(d->m_nBladeIndex, 2);
        if (!knife1) m.rows[kRowCut1] = m.rows[kRowCut2];
      } else {
        m.rows[kRowCut2] = knife1 ? m.rows[kRowCut1] : kNone;
      }
    }
    if (d->m_nBladeIndex == BLADE_TANGENTIAL) m.tangentialOption = true;
    auto special = [&](BLADE_TYPE tool) {
      if (d->m_nBladeIndex == tool) return row(tool, i);
      if (knife1) return m.rows[kRowCut1];
      if (IsKnife(d)) return row(d->m_nBladeIndex, i);
      return kNone;
    };
    m.rows[kRowPunch] = special(BLADE_PUNCH);
    m.rows[kRowNotch] = special(BLADE_NOTCH);
    if (d->m_nBladeIndex == BLADE_NOTCH) m.notchOption = true;
  }
  return m;
}

double MaxFrameDistance(double actual) { return actual <= 2.0 ? 0.0 : actual - 2.0; }

// With a working length of 200 and a table of 144, framing goes on and a frame of 144 becomes 142.
// The rule turns framing on but does not turn it off again.
void ApplyFramingRule(TableSize& t) {
  if (t.working > t.actual && !t.framing) t.framing = true;
  const double most = MaxFrameDistance(t.actual);
  if (t.frame > most) t.frame = most;
}

bool CanDisableFraming(const TableSize& t) { return !(t.working > t.actual); }

}  // namespace plotsetup
