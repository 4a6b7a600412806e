/*
 * Keeps one process-wide table of named devices and of the handles open on them, guarded by a
 * single mutex. A device has to be registered before it can be opened by name; the device handle
 * then gives its operating system name and opens ranges on it. Handles store the device's name
 * rather than a pointer, so each use looks the device up again. The open count is separate
 * bookkeeping that the device calls do not consult.
 */
#include "platform/driveragent.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace {

// Folds only ASCII a to z, whatever the locale, and turns null into an empty string. Names are
// folded both when registered and when looked up, so "Tv1" and "TV1" share one key.
std::string Upper(const char* s) {
  std::string u = s ? s : "";
  for (char& c : u)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return u;
}

struct KitDevice {
  std::u16string osName;
  std::vector<std::string> ranges;  // upper case
};

struct Opened {
  std::string device;  // upper-case name
  // Range handles live in the same map as device handles, and this flag alone tells them apart.
  bool range = false;
};

struct Kit {
  std::mutex mutex;
  std::map<std::string, KitDevice> devices;
  std::map<DAHANDLE, Opened> handles;
  // Both kinds of handle come from this rising counter, so a closed handle's number is not handed
  // out again.
  DAHANDLE next = 0x10;
  int opens = 0;
};

Kit& TheKit() {
  static Kit* kit = new Kit;  // outlives the statics that close handles at exit
  return *kit;
}

// The device an open device handle names (the kit locked); null with the status why not.
const KitDevice* DeviceOf(Kit& k, DAHANDLE device, int& status) {
  auto h = k.handles.find(device);
  if (h == k.handles.end() || h->second.range) {
    status = DA_ERROR_BAD_HANDLE;
    return nullptr;
  }
  auto d = k.devices.find(h->second.device);
  status = d == k.devices.end() ? DA_ERROR_NO_DEVICE : DA_OK;
  return d == k.devices.end() ? nullptr : &d->second;
}

// A device handle or a range handle, each closed only by its own call.
void CloseHandleOfKind(DAHANDLE handle, bool range) {
  // An unknown handle, or one of the other kind, is ignored. Ranges opened through a device handle
  // stay in the table after it closes and need their own close.
  Kit& k = TheKit();
  std::lock_guard<std::mutex> g(k.mutex);
  auto h = k.handles.find(handle);
  if (h != k.handles.end() && h->second.range == range) k.handles.erase(h);
}

}  // namespace

int DriverAgentOpen() {
  Kit& k = TheKit();
  std::lock_guard<std::mutex> g(k.mutex);
  ++k.opens;
  return DA_OK;
}

void DriverAgentClose() {
  Kit& k = TheKit();
  std::lock_guard<std::mutex> g(k.mutex);
  // A surplus close is ignored, which keeps the count from going below 0.
  if (k.opens > 0) --k.opens;
}

int DaOpenDeviceA(const char* name, DAHANDLE* device, DWORD* info) {
  if (!name || !device) return DA_ERROR_ARGUMENT;
  *device = 0;
  Kit& k = TheKit();
  std::lock_guard<std::mutex> g(k.mutex);
  const std::string key = Upper(name);
  if (!k.devices.count(key)) return DA_ERROR_NO_DEVICE;
  *device = k.next++;
  k.handles[*device] = Opened{key, false};
  if (info) *info = 0;
  return DA_OK;
}

int DaOpenIoRangeA(DAHANDLE device, const char* range, DAHANDLE* rangeHandle, DWORD* info) {
  if (!range || !rangeHandle) return DA_ERROR_ARGUMENT;
  *rangeHandle = 0;
  Kit& k = TheKit();
  std::lock_guard<std::mutex> g(k.mutex);
  int status = DA_OK;
  const KitDevice* d = DeviceOf(k, device, status);
  if (!d) return status;
  const std::string want = Upper(range);
  if (std::find(d->ranges.begin(), d->ranges.end(), want) == d->ranges.end()) return DA_ERROR_NO_RANGE;
  // The range entry records the device's name, not the device handle, so it does not depend on
  // that handle staying open.
  const std::string name = k.handles[device].device;
  *rangeHandle = k.next++;
  k.handles[*rangeHandle] = Opened{name, true};
  if (info) *info = 0;
  return DA_OK;
}

void DaCloseIoRange(DAHANDLE range) { CloseHandleOfKind(range, true); }

void DaCloseDevice(DAHANDLE device) { CloseHandleOfKind(device, false); }

int DaGetOSDeviceNameW(DAHANDLE device, char16_t* buffer, DWORD bufferBytes) {
  // The terminator at least must fit, because the buffer is emptied before the handle is checked;
  // later failures leave an empty string.
  if (!buffer || bufferBytes < sizeof(char16_t)) return DA_ERROR_ARGUMENT;
  buffer[0] = 0;
  Kit& k = TheKit();
  std::lock_guard<std::mutex> g(k.mutex);
  int status = DA_OK;
  const KitDevice* d = DeviceOf(k, device, status);
  if (!d) return status;
  const std::u16string& os = d->osName;
  // The size counts bytes and includes the terminator: a name of 5 units needs (5 + 1) * 2 = 12
  // bytes.
  if ((os.size() + 1) * sizeof(char16_t) > bufferBytes) return DA_ERROR_BUFFER;
  std::copy(os.begin(), os.end(), buffer);
  buffer[os.size()] = 0;
  return DA_OK;
}

void RegisterKitDevice(const std::string& name, const std::u16string& osName, std::vector<std::string> ranges) {
  for (std::string& r : ranges) r = Upper(r.c_str());
  Kit& k = TheKit();
  std::lock_guard<std::mutex> g(k.mutex);
  // Registering a name again replaces its entry, and handles already open on that name then see
  // the new data.
  k.devices[Upper(name.c_str())] = KitDevice{osName, std::move(ranges)};
}

void UnregisterKitDevice(const std::string& name) {
  Kit& k = TheKit();
  std::lock_guard<std::mutex> g(k.mutex);
  // Open handles on the device remain, but DeviceOf answers DA_ERROR_NO_DEVICE for them until the
  // name is registered again.
  k.devices.erase(Upper(name.c_str()));
}

int OpenKitHandles() {
  Kit& k = TheKit();
  std::lock_guard<std::mutex> g(k.mutex);
  return static_cast<int>(k.handles.size());
}

int KitOpenCount() {
  Kit& k = TheKit();
  std::lock_guard<std::mutex> g(k.mutex);
  return k.opens;
}
