// The machine-tool connections of a settings file, as a user or an installer may have
// written them: listed, found by name, read and opened by name (up to the window the
// port would need, so no device is touched), and the class registration looked up by
// name. Every listed name is found again; what is read is what the control accepts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "fuzz/fuzzsupport.h"
#include "links/comxerror.h"
#include "links/comxregistry.h"
#include "links/machinetool.h"
#include "links/nwccomxctrl.h"
#include "platform/settings.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

std::string g_path;

void WriteSeeds(const char* dir) {
  auto s = std::make_shared<IniSettings>(std::string(dir) + "/connections.ini");
  SetProfile(s);
  WriteMachineTool({"Cutter A", 2, 19200, 0}, false, nullptr);
  WriteMachineTool({"Router", 1, 9600, 2}, false, nullptr);
  WriteMachineTool({"Plotter West", 4, 115200, 1}, false, nullptr);
  DllRegisterServer();
  auto odd = std::make_shared<IniSettings>(std::string(dir) + "/refused.ini");
  odd->WriteString("MachineTool\\0000", "MachineID", "Twelve");
  odd->WriteString("MachineTool\\0000", "AttachedTo", "COM12");
  odd->WriteString("MachineTool\\0000", "Baud", "fast");
  odd->WriteString("MachineTool\\0001", "MachineID", std::string(300, 'n').c_str());
  odd->WriteString("MachineTool\\0002", "Parity", "7");
  SetProfile(std::make_shared<MemorySettings>());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::SeedsIfAsked(WriteSeeds);
  g_path = fuzzsupport::ScratchPath("connections.ini");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::WriteFile(g_path, data, size);
  auto settings = std::make_shared<IniSettings>(g_path);
  SetProfile(settings);
  for (const CString& name : MachineToolNames()) {
    Check(name.GetLength() <= 260);
    Check(!FindMachineToolKey(name).empty());
    MachineToolEntry entry;
    if (ReadMachineTool(name, entry)) {
      Check(entry.port >= 1 && entry.port <= 4 && entry.parity >= 0 && entry.parity <= 2);
      Check(entry.machineId.CompareNoCase(name) == 0);
    }
    CNWCComXCtrl control;
    try {
      control.OpenByName(name);
      Check(false);  // without a window the port cannot open
    } catch (const CNWCComXException& e) {
      Check(e.m_scode >= COMX_E_BADPORT && e.m_scode <= COMX_E_FILETYPE);
      Check(!control.IsOpen());
    }
  }
  const std::string clsid = CLSIDFromProgID(kProgIdNWCComXCtrl);
  Check(clsid.empty() || clsid == CLSID_NWCComXCtrl);
  SetProfile(std::make_shared<MemorySettings>());
  return 0;
}
