// The module's class factory: the host names a class id and gets a new object.
#include <cstring>

#include "links/nwccomx.h"
#include "links/nwccomxctrl.h"

std::unique_ptr<INWCComX> CreateNWCComXObject(const char* clsid) {
  if (clsid && std::strcmp(clsid, CLSID_NWCComXCtrl) == 0) return std::make_unique<CNWCComXCtrl>();
  return nullptr;
}
