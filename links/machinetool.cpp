/*
 * Finds, lists, reads and writes named serial connections kept in numbered profile sections, and
 * opens the control from one. Look-ups by name and the search for a free number share one walk
 * over the sections, which stops at the first section without keys. Settings are judged by the
 * setters of a CNWCComXCtrl, so an entry is accepted here exactly when the control would take it.
 */
#include "links/machinetool.h"

#include <climits>

#include "links/comxerror.h"
#include "links/nwccomxctrl.h"
#include "platform/cformat.h"
#include "platform/settings.h"

namespace {

// Indexes run from 0 to 9999, which keeps each section number at four digits.
constexpr int kMaxConnections = 10000;
// The longest name and port text a connection may have, as the registry kept them.
constexpr int kMaxValue = 260;

std::string SectionOf(int index) { return cformat::Format("%s\\%04d", kMachineToolSection, index); }

// The look-up only reads: it never creates the connections' sections.
const ISettings& Connections() { return Profile(); }

// Each registered section in order; the numbering ends at the first empty one.
template <class F>
int ForEachConnection(F f) {
  // The visitor returns true to go on. The result is the index where the walk stopped: the section
  // the visitor ended on, or the first empty one, which is the next free number. Sections behind a
  // gap are not reached.
  for (int i = 0; i < kMaxConnections; ++i) {
    const std::string section = SectionOf(i);
    if (Connections().GetKeys(section.c_str()).empty()) return i;
    if (!f(section)) return i;
  }
  return kMaxConnections;
}

// A section's name; false when it has none or one longer than a name may be.
bool MachineIdOf(const std::string& section, CString& id) {
  // A section refused here is passed over by the callers, but it still holds its number and does
  // not end the walk.
  if (!Connections().HasKey(section.c_str(), "MachineID")) return false;
  id = Connections().GetString(section.c_str(), "MachineID", "");
  return id.GetLength() <= kMaxValue;
}

}  // namespace

// Should two sections bear the same name, the lower number wins, as the walk stops at the first
// match. A null name finds nothing.
std::string FindMachineToolKey(const char* name) {
  std::string found;
  if (!name) return found;
  ForEachConnection([&](const std::string& section) {
    CString id;
    if (!MachineIdOf(section, id) || id.CompareNoCase(name) != 0) return true;
    found = section;
    return false;
  });
  return found;
}

std::vector<CString> MachineToolNames() {
  std::vector<CString> names;
  ForEachConnection([&](const std::string& section) {
    CString id;
    // Inserting at the front turns the ascending walk into last registered first.
    if (MachineIdOf(section, id)) names.insert(names.begin(), id);
    return true;
  });
  return names;
}

namespace {

// The settings of a section as the control's setters would take them; false when one
// of them would be refused.
bool SettingsOf(const std::string& section, MachineToolEntry& entry) {
  const ISettings& s = Connections();
  const CString port = s.GetString(section.c_str(), "AttachedTo", "");
  // Text that is too long or names no port becomes 0, which SetPort refuses below.
  entry.port = static_cast<short>(port.GetLength() <= kMaxValue ? PortNumberOf(port) : 0);
  entry.baud = s.GetInt(section.c_str(), "Baud", -1);
  const int parity = s.GetInt(section.c_str(), "Parity", -1);
  // Ranged before the cast: 65536 would otherwise narrow to 0 and pass as no parity.
  entry.parity = static_cast<short>(parity < 0 || parity > 2 ? -1 : parity);
  // A scratch control, never opened: only its setters are wanted, and they throw on a value they
  // refuse.
  CNWCComXCtrl check;
  try {
    check.SetPort(entry.port);
    check.SetBaud(entry.baud);
    check.SetParity(entry.parity);
  } catch (const CNWCComXException&) {
    return false;
  }
  return true;
}

}  // namespace

bool ReadMachineTool(const char* name, MachineToolEntry& entry) {
  const std::string section = FindMachineToolKey(name);
  if (section.empty()) return false;
  // Returns the name as registered, whose case may differ from the one asked for. The entry is
  // filled even when its settings are then refused.
  MachineIdOf(section, entry.machineId);
  return SettingsOf(section, entry);
}

bool WriteMachineTool(const MachineToolEntry& entry, bool replace, CString* why) {
  const auto refuse = [why](const char* text) {
    if (why) *why = text;
    return false;
  };
  CString name = entry.machineId;
  // Trimmed before the checks and the look-up, so a name of blanks counts as empty and " Mill "
  // meets an existing "Mill".
  name.Trim();
  if (name.IsEmpty()) return refuse("A machine tool needs a name.");
  if (name.GetLength() > kMaxValue) return refuse("The name of a machine tool has at most 260 characters.");
  CNWCComXCtrl check;
  try {
    // All checks come before the first write, so a refused entry leaves the profile as it was.
    check.SetPort(entry.port);
    check.SetBaud(entry.baud);
    check.SetParity(entry.parity);
  } catch (const CNWCComXException& e) {
    if (why) *why = e.m_strDescription;
    return false;
  }
  std::string section = FindMachineToolKey(name);
  if (!section.empty() && !replace) return refuse("A machine tool of that name is already installed.");
  if (section.empty()) {
    // A visitor that never stops makes the walk return the first empty index: with 0000 and 0001
    // in use, 2.
    const int next = ForEachConnection([](const std::string&) { return true; });
    if (next >= kMaxConnections) return refuse("No more machine tools can be installed.");
    section = SectionOf(next);
  }
  ISettings& s = Profile();
  const std::string port = cformat::Format("COM%d", entry.port);
  // When replacing, the name is written too, so a new spelling in other case takes effect.
  if (!s.WriteString(section.c_str(), "MachineID", name) ||
      !s.WriteString(section.c_str(), "AttachedTo", port.c_str()) ||
      !s.WriteInt(section.c_str(), "Baud", entry.baud) || !s.WriteInt(section.c_str(), "Parity", entry.parity))
    return refuse("The settings could not be written.");
  return true;
}

int PortNumberOf(const char* attachedTo) {
  if (!attachedTo) return 0;
  const CString text(attachedTo);
  // At least one digit must follow the prefix: "COM" alone gives 0, while "com12" gives 12.
  if (text.GetLength() < 4 || text.Left(3).CompareNoCase("COM") != 0) return 0;
  long long n = 0;
  for (int i = 3; i < text.GetLength(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
    // Checked after each digit, so a long row of digits cannot overflow n and the result fits the
    // short that callers cast to.
    if (n > SHRT_MAX) return 0;
  }
  return static_cast<int>(n);
}

BOOL CNWCComXCtrl::OpenByName(const char* ConnectionName) {
  const std::string section = FindMachineToolKey(ConnectionName);
  // An unknown name is raised as an exception, not returned as FALSE; refused settings below also
  // throw, before the port is opened.
  if (section.empty()) ThrowComXError(COMX_E_NOMACHINEID);
  const ISettings& profile = Connections();
  SetPort(static_cast<short>(PortNumberOf(profile.GetString(section.c_str(), "AttachedTo", ""))));
  // A missing or malformed number reads as -1, which the setters refuse.
  SetBaud(profile.GetInt(section.c_str(), "Baud", -1));
  const int parity = profile.GetInt(section.c_str(), "Parity", -1);
  // Only values a short cannot hold are replaced, since 65537 would narrow to 1; the setter judges
  // the others.
  SetParity(static_cast<short>(parity < SHRT_MIN || parity > SHRT_MAX ? -1 : parity));
  return Open();
}

CString CNWCComXCtrl::SelectConnection() {
  const ConnectionChooser chooser = ComXConnectionChooser();
  // With no chooser installed the answer is an empty name, and the sections are not read.
  return chooser ? chooser(MachineToolNames()) : CString();
}
