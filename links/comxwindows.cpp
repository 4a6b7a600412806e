/*
 * Keeps three window hooks in one process-wide store under a single mutex; the control's methods
 * fetch a copy and call it, or fall back when it is empty.
 */
#include "links/comxwindows.h"

#include <mutex>

#include "links/nwccomxctrl.h"
#include "platform/cformat.h"

namespace {

struct Windows {
  std::mutex mutex;
  ConnectionChooser chooser;
  PropertyPageHook page;
  AboutBoxHook about;
};

Windows& TheWindows() {
  // Built on first use, so a hook can be set even during static initialization.
  static Windows w;
  return w;
}

template <class T>
void Set(T Windows::*member, T value) {
  Windows& w = TheWindows();
  std::lock_guard lock(w.mutex);
  w.*member = std::move(value);
}

// Returns a copy, so the hook runs with the mutex free and may itself set a hook without deadlock.
template <class T>
T Get(T Windows::*member) {
  Windows& w = TheWindows();
  std::lock_guard lock(w.mutex);
  return w.*member;
}

}  // namespace

void SetConnectionChooser(ConnectionChooser chooser) { Set(&Windows::chooser, std::move(chooser)); }
void SetComXPropertyPage(PropertyPageHook page) { Set(&Windows::page, std::move(page)); }
void SetComXAboutBox(AboutBoxHook box) { Set(&Windows::about, std::move(box)); }

ConnectionChooser ComXConnectionChooser() { return Get(&Windows::chooser); }
PropertyPageHook ComXPropertyPage() { return Get(&Windows::page); }
AboutBoxHook ComXAboutBox() { return Get(&Windows::about); }

CString ComXVersionLine() {
  // Two decimals: 1.5 gives "Version 1.50".
  return cformat::Format("Version %2.02f", static_cast<double>(CNWCComXCtrl::kControlVersion)).c_str();
}

void CNWCComXCtrl::AboutBox() {
  if (const AboutBoxHook box = ComXAboutBox()) {
    box();
    return;
  }
  ShowComXMessage(("NWCComX Control\n" + ComXVersionLine()).c_str());
}

bool CNWCComXCtrl::ShowPropertyPage() {
  const PropertyPageHook page = ComXPropertyPage();
  // An empty hook gives false here; calling it would throw std::bad_function_call.
  return page && page(*this);
}
