#include "platform/devio.h"

#include <map>
#include <mutex>

namespace {

thread_local DWORD lastError = 0;

std::string Upper(const std::string& s) {
  std::string u = s;
  for (char& c : u)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return u;
}

struct Opening {
  std::string name;
  std::shared_ptr<CDeviceDriver> driver;
};

struct Registry {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<CDeviceDriver>> devices;  // by upper-case name
  std::map<std::uintptr_t, Opening> handles;
  std::uintptr_t next = 0x100;
};

Registry& TheRegistry() {
  static Registry* r = new Registry;  // outlives every static that closes a handle at exit
  return *r;
}

// The device name of "\\.\NAME": a plain name, nothing that could be a path.
bool DeviceName(const char* path, std::string& name) {
  static constexpr char kPrefix[] = "\\\\.\\";
  if (!path) return false;
  const std::string p(path);
  if (p.compare(0, sizeof kPrefix - 1, kPrefix) != 0) return false;
  name = p.substr(sizeof kPrefix - 1);
  if (name.empty() || name.size() > 255) return false;
  for (char c : name)
    if (c == '\\' || c == '/' || c == ':' || static_cast<unsigned char>(c) < 0x20) return false;
  return true;
}

}  // namespace

DWORD GetLastError() { return lastError; }
void SetLastError(DWORD error) { lastError = error; }

// The driver replaced or removed goes outside the lock.
void RegisterDeviceDriver(const std::string& name, std::shared_ptr<CDeviceDriver> driver) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> g(r.mutex);
  r.devices[Upper(name)].swap(driver);
}

void UnregisterDeviceDriver(const std::string& name) {
  std::shared_ptr<CDeviceDriver> gone;
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> g(r.mutex);
  auto it = r.devices.find(Upper(name));
  if (it == r.devices.end()) return;
  gone = std::move(it->second);
  r.devices.erase(it);
}

int OpenDeviceHandles(const std::string& name) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> g(r.mutex);
  int n = 0;
  for (const auto& [id, opening] : r.handles) n += opening.name == Upper(name);
  return n;
}

HANDLE CreateFile(const char* path, DWORD, DWORD, void*, DWORD, DWORD, HANDLE) {
  std::string name;
  if (!DeviceName(path, name)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> g(r.mutex);
  auto it = r.devices.find(Upper(name));
  if (it == r.devices.end() || !it->second) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  const std::uintptr_t id = r.next++;
  r.handles[id] = Opening{Upper(name), it->second};
  return reinterpret_cast<HANDLE>(id);
}

BOOL DeviceIoControl(HANDLE device, DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize,
                     DWORD* returned, void*) {
  if (returned) *returned = 0;
  std::shared_ptr<CDeviceDriver> driver;
  {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> g(r.mutex);
    auto it = r.handles.find(reinterpret_cast<std::uintptr_t>(device));
    if (it != r.handles.end()) driver = it->second.driver;
  }
  if (!driver) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // A buffer pointer without its size, or a size without its buffer, is refused here.
  if ((!in && inSize) || (!out && outSize)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DWORD done = 0, error = 0;
  // The driver is called outside the lock: it may wait for its device.
  if (!driver->Control(code, in, inSize, out, outSize, done, error)) {
    SetLastError(error ? error : ERROR_GEN_FAILURE);
    return FALSE;
  }
  if (returned) *returned = done > outSize ? outSize : done;
  return TRUE;
}

BOOL CloseHandle(HANDLE handle) {
  std::shared_ptr<CDeviceDriver> last;  // a driver closed for the last time goes outside the lock
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> g(r.mutex);
  auto it = r.handles.find(reinterpret_cast<std::uintptr_t>(handle));
  if (it == r.handles.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  last = std::move(it->second.driver);
  r.handles.erase(it);
  return TRUE;
}
