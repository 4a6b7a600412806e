#include "links/machinetool.h"

#include <climits>
#include <mutex>

#include "links/comxerror.h"
#include "links/nwccomxctrl.h"
#include "platform/cformat.h"
#include "platform/settings.h"

namespace {

constexpr int kMaxConnections = 10000;

std::mutex chooserMutex;
ConnectionChooser chooser;

std::string SectionOf(int index) { return cformat::Format("%s\\%04d", kMachineToolSection, index); }

// Each registered section in order; the numbering ends at the first empty one.
template <class F>
void ForEachConnection(F f) {
  for (int i = 0; i < kMaxConnections; ++i) {
    const std::string section = SectionOf(i);
    if (Profile().GetKeys(section.c_str()).empty()) return;
    if (!f(section)) return;
  }
}

}  // namespace

std::string FindMachineToolKey(const char* name) {
  std::string found;
  if (!name) return found;
  ForEachConnection([&](const std::string& section) {
    if (!Profile().HasKey(section.c_str(), "MachineID")) return true;
    if (Profile().GetString(section.c_str(), "MachineID", "").CompareNoCase(name) != 0) return true;
    found = section;
    return false;
  });
  return found;
}

std::vector<CString> MachineToolNames() {
  std::vector<CString> names;
  ForEachConnection([&](const std::string& section) {
    if (Profile().HasKey(section.c_str(), "MachineID"))
      names.insert(names.begin(), Profile().GetString(section.c_str(), "MachineID", ""));
    return true;
  });
  return names;
}

int PortNumberOf(const char* attachedTo) {
  if (!attachedTo) return 0;
  const CString text(attachedTo);
  if (text.GetLength() < 4 || text.Left(3).CompareNoCase("COM") != 0) return 0;
  long long n = 0;
  for (int i = 3; i < text.GetLength(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
    if (n > SHRT_MAX) return 0;
  }
  return static_cast<int>(n);
}

void SetConnectionChooser(ConnectionChooser c) {
  std::lock_guard lock(chooserMutex);
  chooser = std::move(c);
}

BOOL CNWCComXCtrl::OpenByName(const char* ConnectionName) {
  const std::string section = FindMachineToolKey(ConnectionName);
  if (section.empty()) ThrowComXError(COMX_E_NOMACHINEID);
  const ISettings& profile = Profile();
  SetPort(static_cast<short>(PortNumberOf(profile.GetString(section.c_str(), "AttachedTo", ""))));
  // A missing or malformed number reads as -1, which the setters refuse.
  SetBaud(profile.GetInt(section.c_str(), "Baud", -1));
  const int parity = profile.GetInt(section.c_str(), "Parity", -1);
  SetParity(static_cast<short>(parity < SHRT_MIN || parity > SHRT_MAX ? -1 : parity));
  return Open();
}

CString CNWCComXCtrl::SelectConnection() {
  ConnectionChooser c;
  {
    std::lock_guard lock(chooserMutex);
    c = chooser;
  }
  return c ? c(MachineToolNames()) : CString();
}
