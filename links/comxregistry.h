// The module's registration as a self-registering component: its type library, the
// control class and its property page class, written into the settings store under
// "Classes" (the sections the platform's class registry keeps), and a host's look-up of
// a class by its name (ProgID). The look-up only reads the store, and answers only the
// class ids of this module.
#pragma once

#include <memory>
#include <string>

#include "links/nwccomx.h"

using HRESULT = long;
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT SELFREG_E_TYPELIB = static_cast<HRESULT>(0x80040200L);
constexpr HRESULT SELFREG_E_CLASS = static_cast<HRESULT>(0x80040201L);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111L);

constexpr const char* kProgIdNWCComXCtrl = "NWCCOMX.NWCComXCtrl.1";
constexpr const char* kProgIdNWCComXPropPage = "NWCCOMX.NWCComXPropPage.1";
constexpr const char* kClassesSection = "Classes";

// The control's status bits: invisible at run time, activate when visible, set client
// site first, inside-out, cannot link inside, recompose on resize.
constexpr unsigned kNWCComXMiscStatus = 0x400 | 0x100 | 0x20000 | 0x80 | 0x10 | 0x1;

// Makes objects of one class.
class INWCComXClassFactory {
 public:
  virtual ~INWCComXClassFactory() = default;
  virtual std::unique_ptr<INWCComX> CreateInstance() = 0;
};

// The type library, then every class; SELFREG_E_TYPELIB or SELFREG_E_CLASS when the
// store refuses a write.
HRESULT DllRegisterServer();
HRESULT DllUnregisterServer();
// The factory of the control class; CLASS_E_CLASSNOTAVAILABLE for any other id (the
// property page is the desktop's window, CNWCComXCtrl::ShowPropertyPage).
HRESULT DllGetClassObject(const char* clsid, std::unique_ptr<INWCComXClassFactory>& factory);
// S_OK when no object of the module lives, else S_FALSE.
HRESULT DllCanUnloadNow();

// The class id registered for a class name, "" when none of this module's is.
std::string CLSIDFromProgID(const char* progId);
// A new object of the class registered under the name, or null.
std::unique_ptr<INWCComX> CreateNWCComXObjectByName(const char* progId);
