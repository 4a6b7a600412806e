// The tool heads of a cutting table and the blades they carry. Head 0 is the pen;
// heads 1 to 3 hold one kind of blade each, at an offset from the pen. The plotter
// owns one array of each and keeps them in its settings section.
#pragma once

#include <memory>
#include <vector>

#include "geometry/point2d.h"
#include "platform/cstring.h"
#include "platform/object.h"

// The kind of blade; the blade choices answer -1 for none.
using BLADE_TYPE = int;
enum : BLADE_TYPE {
  BLADE_NONE = -1,
  BLADE_ROLLING = 0,
  BLADE_TANGENTIAL = 1,
  BLADE_PUNCH = 2,
  BLADE_NOTCH = 3,
};

// "Rolling Blade", "Tangential Blade", "Punch", "Notch", else "Pen".
const char* BladeTypeName(BLADE_TYPE type);

class Blade : public CObject {
  DECLARE_SERIAL(Blade)

 public:
  // A type outside 0 to 3 becomes 0.
  explicit Blade(BLADE_TYPE type = BLADE_ROLLING);
  Blade(const Blade&) = default;
  Blade& operator=(const Blade&) = default;

  // Reads and writes the values under the blade's own subkey.
  void GetPrefs(const CString& key);
  void SavePrefs(const CString& key) const;

  CString m_Name;                 // not used or stored
  double m_dChangeDist = 0.0;     // inches cut before the blade is due for a change
  double m_dCurrentDist = 0.0;    // inches cut so far
  bool m_bNotifyUser = false;
  int m_nPriority = 1;            // 0 to 10
  BLADE_TYPE m_nType = BLADE_ROLLING;
  double m_dWarningDist = 0.0;
};

class Device : public CObject {
  DECLARE_SERIAL(Device)

 public:
  // An id outside 0 to 3 becomes 0.
  explicit Device(int id = 0);
  Device(const Device&) = default;
  Device& operator=(const Device&) = default;

  void GetPrefs(const CString& key);
  void SavePrefs(const CString& key) const;

  // "Pen", "Device 1", "Device 2", "Device 3"; "Pen" for any other id.
  const char* GetName() const;

  int m_nBladeIndex = BLADE_ROLLING;  // the BLADE_TYPE mounted
  int m_nId = 0;
  bool m_bEnabled = true;
  point2d m_Offset;                    // from the pen, inches
  int m_nHPGLPen = 1;
  int m_nOverUnderCutState = 0;
  double m_dOverUnderCut = 0.0;        // inches; positive lengthens a cut
};

// Owning arrays. A table carries at most four heads; a blade list is kept to a few
// more than the four kinds, so a damaged count cannot make thousands.
class BladeArray {
 public:
  static constexpr int kMaxBlades = 16;

  // Four blades, of types 0 to 3; or a deep copy of another array.
  explicit BladeArray(const BladeArray* source = nullptr);
  BladeArray(const BladeArray&) = delete;
  // Only appends default blades (type = index) until as long as other.
  BladeArray& operator=(const BladeArray& other);

  int GetSize() const { return static_cast<int>(blades_.size()); }
  Blade* GetAt(int i) const;
  Blade* operator[](int i) const { return GetAt(i); }
  void Add(std::unique_ptr<Blade> b) { blades_.push_back(std::move(b)); }
  void DestroyAll() { blades_.clear(); }

  // Under the dialect's section: "num blades" (at least 4) and "Blade1", "Blade2"...
  void GetPrefs(const CString& section);
  void SavePrefs(const CString& section) const;

 private:
  std::vector<std::unique_ptr<Blade>> blades_;
};

class DeviceArray {
 public:
  static constexpr int kMaxDevices = 4;

  // One device, the pen; or a deep copy of another array.
  explicit DeviceArray(const DeviceArray* source = nullptr);
  DeviceArray(const DeviceArray&) = delete;
  // Appends default devices until as long as other, then copies other's devices 1
  // onward into its own; device 0 is left alone.
  DeviceArray& operator=(const DeviceArray& other);

  int GetSize() const { return static_cast<int>(devices_.size()); }
  Device* GetAt(int i) const;
  Device* operator[](int i) const { return GetAt(i); }
  void Add(std::unique_ptr<Device> d) { devices_.push_back(std::move(d)); }
  void RemoveLast() { if (!devices_.empty()) devices_.pop_back(); }
  void DestroyAll() { devices_.clear(); }

  // The first enabled head among 1 .. count - 1 carrying that blade, or -1. The pen
  // is never answered.
  int GetIndexforBlade(BLADE_TYPE type) const;

  // Under the dialect's section: "num devices" and "Device0", "Device1"...
  void GetPrefs(const CString& section);
  void SavePrefs(const CString& section) const;

 private:
  std::vector<std::unique_ptr<Device>> devices_;
};
