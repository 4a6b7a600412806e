// The ink-jet device's settings file on any bytes, read as the plot dialog reads it, and
// the device opened by it on the simulated device. The divisor is never 0, the record
// keeps its size, a file the settings name is never deleted, and the port closes whole.
#include <sys/stat.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "exchange/lumerinport.h"
#include "exchange/lumerinsettings.h"
#include "fuzz/fuzzsupport.h"
#include "platform/devio.h"
#include "platform/driveragent.h"
#include "platform/lumerindrivers.h"
#include "platform/settings.h"

namespace {

std::string g_path, g_canary;

void Check(bool ok) {
  if (!ok) std::abort();
}

// Runs only when seeds are asked for. The values go through IniSettings, so each seed has the form
// that class itself writes.
void WriteSeeds(const char* dir) {
  auto seed = [&](const char* name, std::initializer_list<std::array<const char*, 3>> values) {
    IniSettings s(std::string(dir) + "/" + name);
    for (const auto& [section, key, value] : values) s.WriteString(section, key, value);
  };
  seed("kagent.ini", {{"Device", "Type", "kagent"},
                      {"KAgent", "Name", "LUMERIN"},
                      {"KAgent", "Timing Divisor", "0"},
                      {"Options", "Port Wait", "12"},
                      {"Options", "Enable Compression", "1"}});
  // The doubled backslashes are C++ escapes: "12\\x41" reaches WriteString as the six characters
  // 12\x41, not as 12A.
  seed("vxd.ini", {{"Device", "Type", "VXD"},
                   {"VxD", "Name", "LUMERIN"},
                   {"VxD", "Path", "\\\\.\\LUMERIN.VXD"},
                   {"Options", "Busy Delay", "100"},
                   {"Options", "Clock Delay", "12\\x41"},
                   {"Options", "Command Delay", "\\\"7\\\""},
                   {"Options", "Port Delay Normal", "2"},
                   {"Options", "Port Delay Strobe", "-1"}});
  seed("escapes.ini", {{"Device", "Type", "\\K\\x41GENT"}, {"KAgent", "Name", "lumer\\x69n\\0tail"}});
}

// lstat looks at the entry itself, so a symbolic link counts as existing even when its target is
// gone.
bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::SeedsIfAsked(WriteSeeds);
  g_path = fuzzsupport::ScratchPath("Lumerin Tools.INI");
  g_canary = fuzzsupport::ScratchPath("canary");
  // Written once per process, not per input: once an input has deleted it, the check at the end of
  // that run aborts. The 4 leaves out the literal's closing zero.
  fuzzsupport::WriteFile(g_canary, "keep", 4);
  CLumerinPort::s_CalibrationMs = 0;
  InstallSimulatedLumerin();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::WriteFile(g_path, data, size);
  const CLumerinSettings settings(g_path);
  // Holds for an empty input too, since WriteFile creates the file even with no bytes to write.
  Check(settings.Exists());
  std::string text;
  // A true return must come with 1 to 31 characters, one below the limit of 32 passed in; after a
  // false return the text is not looked at.
  for (const char* key : {"Type", "Name", "Path"})
    if (settings.ReadText("Device", key, text, 32)) Check(!text.empty() && text.size() <= 31);
  LumerinDeviceInfo record;
  settings.ReadOptions(record);
  Check(record.size == 32);

  SimulatedLumerinDevice().Reset();
  // Taken before the open as the baseline for the comparison below.
  const int kitHandles = OpenKitHandles();
  bool compression = false;
  // A null port is an accepted outcome. The port lives only as long as this if statement, so it is
  // already destroyed when the handles are counted on the next lines.
  if (auto port = OpenLumerinForPlot(g_path, compression)) Check(port->GetTimingDivisor() != 0);
  Check(OpenKitHandles() == kitHandles);
  Check(OpenDeviceHandles("LUMERIN.VXD") == 0);
  Check(Exists(g_canary));
  return 0;
}
