// The settings file read as the program reads it at start-up, saved and read again:
// every section and key that was read comes back with its value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzzsupport.h"
#include "platform/settings.h"

namespace {

std::string g_path, g_copy;

void WriteSeeds(const char* dir) {
  const std::string path = std::string(dir) + "/profile.ini";
  IniSettings s(path);
  s.WriteString("User", "Notch Depth", "0.25");
  s.WriteString("User", "perim sort", "0.05");
  s.WriteInt("User", "snap to dist", 20);
  s.WriteString("Settings", "MainDir", "/opt/quillomar/");
  s.WriteString("Dialogs\\Material Library", "Position", "10 20 300 200");
  s.WriteString("Recent File List", "File1", " name with = and ; [x] ");
  s.WriteString("Colours", "BKGND", "16777215");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::SeedsIfAsked(WriteSeeds);
  g_path = fuzzsupport::ScratchPath("in.ini");
  g_copy = fuzzsupport::ScratchPath("copy.ini");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::WriteFile(g_path, data, size);
  IniSettings read(g_path);
  // The profile calls the classes make, on whatever was read.
  for (const auto& [section, keys] : read.Snapshot())
    for (const auto& [key, value] : keys) {
      (void)read.GetInt(section.c_str(), key.c_str(), 0);
      (void)read.HasKey(section.c_str(), key.c_str());
    }
  // Saved under another name (Save writes the file the settings came from).
  fuzzsupport::WriteFile(g_copy, "", 0);
  IniSettings copy(g_copy);
  // Names and values with a NUL in them cannot be asked for through the profile
  // calls (C strings); only the others are carried over and compared.
  auto plain = [](const std::string& t) { return t.find('\0') == std::string::npos; };
  MemorySettings::Store want;
  for (const auto& [section, keys] : read.Snapshot())
    for (const auto& [key, value] : keys)
      if (plain(section) && plain(key) && plain(value)) {
        copy.MemorySettings::WriteString(section.c_str(), key.c_str(), value.c_str());
        want[section][key] = value;
      }
  if (!copy.Save()) return 0;
  IniSettings back(g_copy);
  if (back.Snapshot() != want) std::abort();
  return 0;
}
