/*
 * Turns a port number into a device path, from the profile's setting or the on-board default, and
 * puts either one through the same path check before reporting success.
 */
#include "links/portmap.h"

#include "links/comxerror.h"
#include "platform/cformat.h"
#include "platform/settings.h"

bool IsAllowedDevicePath(std::string_view path) {
  constexpr std::string_view kDev = "/dev/";
  if (path.size() <= kDev.size() || path.size() > 1024 || path.substr(0, kDev.size()) != kDev)
    return false;
  for (const char c : path)
    if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7F) return false;
  // Starts past the leading slash and checks one part at a time: "/dev/../x" gives "dev", then
  // "..", which is refused.
  std::size_t start = 1;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(start, end - start);
    if (part == "." || part == "..") return false;
    start = end + 1;
  }
  return path.back() != '/';
}

bool PortDevicePath(int port, std::string& path, DWORD& error) {
  if (port < 1) {
    error = ERROR_BAD_PORT_PATH;
    path.clear();
    return false;
  }
  const std::string key = cformat::Format("COM%d", port);
  path = Profile().GetString(kSerialPortsSection, key.c_str(), "").str();
  // Ports count from 1 and the ttyS devices from 0, so COM1 without a setting becomes /dev/ttyS0.
  if (path.empty()) path = cformat::Format("/dev/ttyS%d", port - 1);
  if (!IsAllowedDevicePath(path)) {
    error = ERROR_BAD_PORT_PATH;
    return false;
  }
  return true;
}
