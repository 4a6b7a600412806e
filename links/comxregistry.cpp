/*
 * Registers the control and its property page in the profile settings, removes them again, and
 * creates control objects by class id or program name. Registration writes sections below one
 * common root, and the name lookup later reads the class id back from there. The table of classes
 * drives registration, removal and lookup alike, so a class added to it takes part in all three.
 */
#include "links/comxregistry.h"

#include <dlfcn.h>

#include <cstring>

#include "links/nwccomxctrl.h"
#include "platform/cformat.h"
#include "platform/settings.h"

namespace {

struct ClassRecord {
  const char* clsid;
  const char* progId;
  const char* typeName;
  bool control;
};

const ClassRecord kClasses[] = {
    {CLSID_NWCComXCtrl, kProgIdNWCComXCtrl, "NWCComX Control (RS232)", true},
    {CLSID_NWCComXPropPage, kProgIdNWCComXPropPage, "NWCComX Property Page", false},
};

constexpr const char* kDefault = "(Default)";

// Joins the root and one or two names with backslashes; an empty second name adds no trailing
// separator.
std::string Section(const std::string& a, const std::string& b = "") {
  return std::string(kClassesSection) + "\\" + a + (b.empty() ? "" : "\\" + b);
}

// The file of this module, for InprocServer32.
std::string ModulePath() {
  // dladdr finds the loaded file that contains the given address, so a function of this module
  // leads to the module's own path. The fixed name serves when the lookup fails.
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(&DllRegisterServer), &info) && info.dli_fname) return info.dli_fname;
  return "libNWCComX.so";
}

// Stops at the first value that cannot be written; those before it stay written.
bool WriteAll(ISettings& s, const std::string& section,
              std::initializer_list<std::pair<const char*, std::string>> values) {
  for (const auto& [key, value] : values)
    if (!s.WriteString(section.c_str(), key, value.c_str())) return false;
  return true;
}

class ControlFactory : public INWCComXClassFactory {
 public:
  std::unique_ptr<INWCComX> CreateInstance() override { return CreateNWCComXObject(CLSID_NWCComXCtrl); }
};

}  // namespace

HRESULT DllRegisterServer() {
  ISettings& s = Profile();
  const std::string library = Section("TypeLib", LIBID_NWCCOMXLib) + "\\1.0";
  if (!WriteAll(s, library,
                {{kDefault, "NWCComX ActiveX Control module"},
                 {"HelpFile", "NWCComX.hlp"},
                 {"Dispatch", "Dispatch interface for NWCComX Control"},
                 {"Events", "Event interface for NWCComX Control"},
                 {"Control",
                  "NWCComX Control (RS232): Use to communicate with the Norwend Vantrel family of motion "
                  "controllers via your PC's serial port."},
                 {"Win32", ModulePath()}}) ||
      !WriteAll(s, Section("Interface", DIID__DNWCComX), {{kDefault, "_DNWCComX"}, {"TypeLib", LIBID_NWCCOMXLib}}) ||
      !WriteAll(s, Section("Interface", DIID__DNWCComXEvents),
                {{kDefault, "_DNWCComXEvents"}, {"TypeLib", LIBID_NWCCOMXLib}}))
    return SELFREG_E_TYPELIB;
  for (const ClassRecord& c : kClasses) {
    const std::string cls = Section("CLSID", c.clsid);
    if (!WriteAll(s, Section(c.progId), {{kDefault, c.typeName}, {"CLSID", c.clsid}}) ||
        !WriteAll(s, cls,
                  {{kDefault, c.typeName},
                   {"ProgID", c.progId},
                   {"InprocServer32", ModulePath()},
                   {"ThreadingModel", "Apartment"}}))
      return SELFREG_E_CLASS;
    // Only the control gets these entries. The property page has the plain class entries written
    // above and nothing more.
    if (c.control &&
        !WriteAll(s, cls,
                  {{"Control", ""},
                   {"ToolboxBitmap32", ModulePath() + ", 1"},
                   {"MiscStatus", cformat::Format("%u", kNWCComXMiscStatus)},
                   {"TypeLib", LIBID_NWCCOMXLib},
                   {"Version", "1.0"}}))
      return SELFREG_E_CLASS;
  }
  return S_OK;
}

HRESULT DllUnregisterServer() {
  ISettings& s = Profile();
  const std::string library = Section("TypeLib", LIBID_NWCCOMXLib);
  s.DeleteSection(library.c_str());
  s.DeleteSection(Section("Interface", DIID__DNWCComX).c_str());
  s.DeleteSection(Section("Interface", DIID__DNWCComXEvents).c_str());
  // Registration put the library's values under the 1.0 subsection, so that is where leftovers are
  // looked for. Remaining keys, not the result of the delete call, decide whether removal failed.
  if (!s.GetKeys((library + "\\1.0").c_str()).empty()) return SELFREG_E_TYPELIB;
  for (const ClassRecord& c : kClasses) {
    s.DeleteSection(Section(c.progId).c_str());
    s.DeleteSection(Section("CLSID", c.clsid).c_str());
    if (!s.GetKeys(Section("CLSID", c.clsid).c_str()).empty()) return SELFREG_E_CLASS;
  }
  return S_OK;
}

HRESULT DllGetClassObject(const char* clsid, std::unique_ptr<INWCComXClassFactory>& factory) {
  // Clears the caller's pointer first, so that a refused class id never leaves an old factory in
  // it. The property page's id is refused too, although it is registered.
  factory.reset();
  if (!clsid || std::strcmp(clsid, CLSID_NWCComXCtrl) != 0) return CLASS_E_CLASSNOTAVAILABLE;
  factory = std::make_unique<ControlFactory>();
  return S_OK;
}

// Unloading is allowed only when no control object is alive, since its code would vanish beneath
// it.
HRESULT DllCanUnloadNow() { return CNWCComXCtrl::LiveObjects() == 0 ? S_OK : S_FALSE; }

// A name resolves only if the stored class id and the name belong to the same table entry, so an
// altered setting cannot lead to another class. Case is ignored, but the table's own spelling is
// returned because object creation compares ids exactly. Names over 255 characters give an empty
// result.
std::string CLSIDFromProgID(const char* progId) {
  if (!progId || !*progId || std::strlen(progId) > 255) return {};
  const ISettings& s = Profile();
  const CString clsid = s.GetString(Section(progId).c_str(), "CLSID", "");
  for (const ClassRecord& c : kClasses)
    if (clsid.CompareNoCase(c.clsid) == 0 && CString(progId).CompareNoCase(c.progId) == 0) return c.clsid;
  return {};
}

// The property page's name does resolve to an id, yet the result is still null because only the
// control's id creates an object.
std::unique_ptr<INWCComX> CreateNWCComXObjectByName(const char* progId) {
  const std::string clsid = CLSIDFromProgID(progId);
  return clsid.empty() ? nullptr : CreateNWCComXObject(clsid.c_str());
}
