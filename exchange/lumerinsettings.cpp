/*
 * Finds the port's settings file, reads typed values from it and uses them to open the device.
 * OpenLumerinForPlot drives the rest: it builds a CLumerinSettings on the given path, picks the
 * driver and names, opens the port, then reads the device record, lays the options over it and
 * writes it back. Numbers pass through ReadNumber and ReadText, so they get the same unescaping
 * and the same treatment of empty values as text. A failed read leaves its output as it was, and
 * callers rely on that by filling in defaults first.
 */
#include "exchange/lumerinsettings.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>

#include "exchange/lumerinport.h"
#include "platform/hooks.h"
#include "platform/programpath.h"

namespace {

bool IsFile(const std::string& path) {
  struct stat st;
  // stat follows symbolic links, so a link to a regular file counts, while a folder of that name
  // does not.
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The decimal digits at the start of text (after blanks and, when signed, a sign),
// saturated to 32 bits.
std::int64_t DecimalPrefix(const std::string& text, bool isSigned) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  // A minus sign is not consumed in unsigned text, so "-5" read unsigned stops there and gives 0.
  if (i < text.size() && (text[i] == '+' || (isSigned && text[i] == '-'))) negative = text[i++] == '-';
  std::int64_t v = 0;
  // The negative limit is one larger, as the signed 32-bit range is. Clamping at each digit keeps
  // v below 2^32, so v * 10 + 9 cannot overflow 64 bits: unsigned "99999999999" ends at
  // 4294967295.
  const std::int64_t limit = isSigned ? (negative ? 2147483648LL : 2147483647LL) : 4294967295LL;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) v = std::min(limit, v * 10 + (text[i] - '0'));
  return negative ? -v : v;
}

}  // namespace

std::string FindLumerinSettingsFile(const std::string& programFile) {
  if (programFile.empty()) return std::string();
  const std::size_t slash = programFile.rfind('/');
  // For "/opt/app.v2/plot" the folder is "/opt/app.v2", the name "plot" and the first candidate
  // "/opt/app.v2/plot.INI"; a bare "plot.exe" gives "./plot.INI".
  const std::string folder = slash == std::string::npos ? std::string(".") : programFile.substr(0, slash);
  const std::string name = slash == std::string::npos ? programFile : programFile.substr(slash + 1);
  // The extension is the file name's own: a dot in a folder's name is not one.
  const std::size_t dot = name.rfind('.');
  const std::string own = folder + "/" + (dot == std::string::npos ? name : name.substr(0, dot)) + ".INI";
  if (IsFile(own)) return own;
  const std::string tools = folder + "/Lumerin Tools.INI";
  return IsFile(tools) ? tools : std::string();
}

std::string FindLumerinSettingsFile() { return FindLumerinSettingsFile(ProgramFilePath()); }

std::string UnescapeLumerinValue(const std::string& raw) {
  std::string out;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '\\') {
      out += raw[i];
      continue;
    }
    if (++i >= raw.size()) break;  // a backslash at the end stands for nothing
    // Case is ignored only in choosing the escape; the branches that copy the character use
    // raw[i], so "\Q" gives "Q".
    const char c = Lower(raw[i]);
    switch (c) {
      case 'a': out += '\a'; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'v': out += '\v'; break;
      case '0': return out;
      case 'x': {
        // "\x41" gives 4 * 16 + 1 = 65, the letter A, and i skips both digits. Without two digits
        // only the x is kept and the next turns copy what follows, so "\x4" gives "x4".
        const int hi = i + 1 < raw.size() ? HexDigit(raw[i + 1]) : -1;
        const int lo = i + 2 < raw.size() ? HexDigit(raw[i + 2]) : -1;
        if (hi >= 0 && lo >= 0) {
          out += static_cast<char>(hi * 16 + lo);
          i += 2;
        } else {
          out += raw[i];
        }
        break;
      }
      default:
        out += raw[i];  // \" \' \? \\ \| \~ and any other character as it stands
        break;
    }
  }
  return out;
}

CLumerinSettings::CLumerinSettings(const std::string& path) : exists_(IsFile(path)) {
  if (exists_) file_ = CProfileFile(path);
}

bool CLumerinSettings::ReadText(const char* section, const char* key, std::string& out, std::size_t bufferSize) const {
  // A size below 2 leaves no room for a character, and at 0 the bufferSize - 1 below would wrap
  // round.
  if (!exists_ || bufferSize < 2) return false;
  const std::string value = UnescapeLumerinValue(file_.GetString(section, key, "", bufferSize - 1));
  // Tested after unescaping, so a value of just "\0" counts as absent too.
  if (value.empty()) return false;
  out = value;
  return true;
}

bool CLumerinSettings::ReadNumber(const char* section, const char* key, bool isSigned, std::int64_t& out) const {
  std::string text;
  if (!ReadText(section, key, text)) return false;
  out = DecimalPrefix(text, isSigned);
  return true;
}

bool CLumerinSettings::ReadUnsigned(const char* section, const char* key, DWORD& out) const {
  std::int64_t v = 0;
  if (!ReadNumber(section, key, false, v)) return false;
  // The value is already clamped to 0..4294967295, so the cast loses nothing.
  out = static_cast<DWORD>(v);
  return true;
}

bool CLumerinSettings::ReadSigned(const char* section, const char* key, LONG& out) const {
  std::int64_t v = 0;
  if (!ReadNumber(section, key, true, v)) return false;
  out = static_cast<LONG>(v);
  return true;
}

void CLumerinSettings::ReadOptions(LumerinDeviceInfo& record) const {
  // The results can be ignored: a missing key leaves the value already in the record.
  ReadUnsigned("Options", "Busy Delay", record.busyDelay);
  ReadUnsigned("Options", "Clock Delay", record.clockDelay);
  ReadUnsigned("Options", "Command Delay", record.commandDelay);
  ReadUnsigned("Options", "Port Delay Normal", record.portDelayNormal);
  ReadUnsigned("Options", "Port Delay Strobe", record.portDelayStrobe);
  ReadUnsigned("Options", "Port Wait", record.portWait);
  ReadSigned("Options", "Enable Compression", record.compression);
}

std::unique_ptr<CLumerinPort> OpenLumerinForPlot(const std::string& settingsPath, bool& compression) {
  const CLumerinSettings settings(settingsPath);
  auto port = std::make_unique<CLumerinPort>();
  std::string deviceName = kLumerinDeviceName;
  std::string vxdPath = kLumerinVxdPath;
  bool kit = false;
  if (settings.Exists()) {
    std::string type;
    if (settings.ReadText("Device", "Type", type, 32)) {
      for (char& c : type) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
      if (type == "VXD") kit = false;
      if (type == "KAGENT") kit = true;
    }
    // Windows NT overrides the Type key: even "VXD" takes the KAgent branch there.
    if (IsWindowsNT()) kit = true;
    if (kit) {
      settings.ReadText("KAgent", "Name", deviceName, 260);
      LONG divisor = 0;
      if (settings.ReadSigned("KAgent", "Timing Divisor", divisor)) port->SetTimingDivisor(static_cast<DWORD>(divisor));
    } else {
      settings.ReadText("VxD", "Name", deviceName, 260);
      settings.ReadText("VxD", "Path", vxdPath, 260);
    }
  }
  port->SetVxDMode(kit ? FALSE : TRUE);
  if (!port->Open(vxdPath.c_str(), deviceName.c_str())) return nullptr;
  LumerinDeviceInfo record;
  const bool read = port->GetDeviceInfo(record) > 0;
  // A record that could not be read is not written back: the device's own timing would
  // be overwritten with nothing.
  if (settings.Exists() && read) {
    settings.ReadOptions(record);
    port->SetDeviceInfo(record);
    // Set only here: without a settings file or a readable record the caller's own value stays, so
    // it must be initialised before the call.
    compression = record.compression != 0;
  }
  return port;
}
