/*
 * Holds the blades and devices in two arrays that own their elements, and loads and saves them in
 * the profile. Each array stores its count and gives every element a numbered subsection, in which
 * the element reads and writes its own fields. Loading goes by the stored count and adds elements
 * that are lacking, but removes none. A device refers to its blade by number, which
 * GetIndexforBlade compares with a blade type.
 */
#include "plot/blades.h"

#include <algorithm>

#include "platform/cformat.h"
#include "platform/settings.h"
#include "plot/numtext.h"

IMPLEMENT_SERIAL(Blade, CObject, 1)
IMPLEMENT_SERIAL(Device, CObject, 1)

namespace {

constexpr const char* kNumDevices = "num devices";
constexpr const char* kNumBlades = "num blades";

// Section "Plot" with "Blade" and 1 gives "Plot\Blade1".
CString SubKey(const CString& section, const char* word, int n) {
  return section + "\\" + CString(cformat::Format("%s%d", word, n));
}

// Offsets keep six significant digits, blade distances two.
constexpr int kOffsetDigits = 6;
constexpr int kDistanceDigits = 2;

void WriteSignificant(const CString& key, const char* name, double v, int digits) {
  WriteProfileString(key, name, plottext::FormatSignificant(v, digits).c_str());
}

}  // namespace

const char* BladeTypeName(BLADE_TYPE type) {
  switch (type) {
    case BLADE_ROLLING: return "Rolling Blade";
    case BLADE_TANGENTIAL: return "Tangential Blade";
    case BLADE_PUNCH: return "Punch";
    case BLADE_NOTCH: return "Notch";
    // Any value outside the four kinds counts as the pen.
    default: return "Pen";
  }
}

// Blade

Blade::Blade(BLADE_TYPE type) : m_nType(type >= BLADE_ROLLING && type <= BLADE_NOTCH ? type : BLADE_ROLLING) {}

void Blade::GetPrefs(const CString& key) {
  m_dChangeDist = plottext::ReadNumber(key, "change dist", "0.0");
  m_dCurrentDist = plottext::ReadNumber(key, "current dist", "0.0");
  m_dWarningDist = plottext::ReadNumber(key, "warning dist", "0.0");
  // Any positive number means yes; zero, a negative number or a missing entry means no.
  m_bNotifyUser = GetProfileInt(key, "notify user", 0) > 0;
  // A stored 25 becomes 10 and a stored -3 becomes 0.
  m_nPriority = std::clamp(GetProfileInt(key, "priority", 0), 0, 10);
}

void Blade::SavePrefs(const CString& key) const {
  WriteSignificant(key, "change dist", m_dChangeDist, kDistanceDigits);
  WriteSignificant(key, "current dist", m_dCurrentDist, kDistanceDigits);
  WriteSignificant(key, "warning dist", m_dWarningDist, kDistanceDigits);
  WriteProfileInt(key, "notify user", m_bNotifyUser ? 1 : 0);
  WriteProfileInt(key, "priority", m_nPriority);
}

// Device

Device::Device(int id) : m_nId(id >= 0 && id <= 3 ? id : 0) {}

const char* Device::GetName() const {
  switch (m_nId) {
    case 1: return "Device 1";
    case 2: return "Device 2";
    case 3: return "Device 3";
    default: return "Pen";
  }
}

void Device::GetPrefs(const CString& key) {
  // Held to the four blade kinds, 0 to 3.
  m_nBladeIndex = std::clamp(GetProfileInt(key, "blade index", 0), 0, 3);
  plottext::ReadByte(key, "enabled", m_bEnabled);
  // Limited from above only: 35 is read as 20, while -5 stays -5.
  m_Offset.x = std::min(plottext::ReadNumber(key, "xoffset", "0.0"), 20.0);
  m_Offset.y = std::min(plottext::ReadNumber(key, "yoffset", "0.0"), 20.0);
  m_nHPGLPen = GetProfileInt(key, "hpgl pen number", 1);
  m_nOverUnderCutState = GetProfileInt(key, "overcut state", 0);
  m_dOverUnderCut = plottext::ReadNumber(key, "overcut", "0.0");
}

void Device::SavePrefs(const CString& key) const {
  WriteProfileInt(key, "blade index", m_nBladeIndex);
  // GetPrefs does not read this back; a device has its id from its constructor, which DeviceArray
  // gives the position.
  WriteProfileInt(key, "id", m_nId);
  plottext::WriteByte(key, "enabled", m_bEnabled);
  WriteSignificant(key, "xoffset", m_Offset.x, kOffsetDigits);
  WriteSignificant(key, "yoffset", m_Offset.y, kOffsetDigits);
  WriteProfileInt(key, "hpgl pen number", m_nHPGLPen);
  WriteProfileInt(key, "overcut state", m_nOverUnderCutState);
  // Three fixed decimals here, unlike the offsets: 0.12345 is stored as 0.123.
  WriteProfileString(key, "overcut", cformat::Format("%.3f", m_dOverUnderCut).c_str());
}

// BladeArray

BladeArray::BladeArray(const BladeArray* source) {
  if (source) {
    // Copies the blades themselves, so changes to one array do not show in the other.
    for (const auto& b : source->blades_) blades_.push_back(std::make_unique<Blade>(*b));
    return;
  }
  // Without a source there is one blade of each kind, in the order of the types.
  for (int t = BLADE_ROLLING; t <= BLADE_NOTCH; ++t) blades_.push_back(std::make_unique<Blade>(t));
}

BladeArray& BladeArray::operator=(const BladeArray& other) {
  while (GetSize() < other.GetSize()) blades_.push_back(std::make_unique<Blade>(GetSize()));
  return *this;
}

// Null when out of range. The array keeps ownership; the pointer stays good when the array grows,
// because each blade has its own allocation.
Blade* BladeArray::GetAt(int i) const {
  return i >= 0 && i < GetSize() ? blades_[static_cast<size_t>(i)].get() : nullptr;
}

void BladeArray::GetPrefs(const CString& section) {
  // At least four, so a section with no count, or a count of 2, still reads the four basic kinds,
  // with the defaults for missing entries.
  const int n = std::clamp(GetProfileInt(section, kNumBlades, 0), 4, kMaxBlades);
  for (int i = 0; i < n; ++i) {
    // The type is the position: the four kinds, then rolling blades.
    if (i >= GetSize()) blades_.push_back(std::make_unique<Blade>(i));
    // Blade sections count from 1: position 0 is read from "Blade1".
    blades_[static_cast<size_t>(i)]->GetPrefs(SubKey(section, "Blade", i + 1));
  }
}

void BladeArray::SavePrefs(const CString& section) const {
  WriteProfileInt(section, kNumBlades, GetSize());
  for (int i = 0; i < GetSize(); ++i) blades_[static_cast<size_t>(i)]->SavePrefs(SubKey(section, "Blade", i + 1));
}

// DeviceArray

DeviceArray::DeviceArray(const DeviceArray* source) {
  if (source) {
    for (const auto& d : source->devices_) devices_.push_back(std::make_unique<Device>(*d));
    return;
  }
  // Without a source the array holds just device 0, the pen.
  devices_.push_back(std::make_unique<Device>(0));
}

DeviceArray& DeviceArray::operator=(const DeviceArray& other) {
  while (GetSize() < other.GetSize()) devices_.push_back(std::make_unique<Device>(GetSize()));
  // Starts at 1, so device 0 keeps its own settings; devices past the other array's size stay as
  // they were.
  for (int i = 1; i < other.GetSize(); ++i) *devices_[static_cast<size_t>(i)] = *other.devices_[static_cast<size_t>(i)];
  return *this;
}

Device* DeviceArray::GetAt(int i) const {
  return i >= 0 && i < GetSize() ? devices_[static_cast<size_t>(i)].get() : nullptr;
}

// The pen at 0 is passed over. With device 1 disabled and devices 2 and 3 both enabled for the
// punch, the answer is 2; -1 means no enabled device has the blade.
int DeviceArray::GetIndexforBlade(BLADE_TYPE type) const {
  for (int i = 1; i < GetSize(); ++i) {
    const Device& d = *devices_[static_cast<size_t>(i)];
    if (d.m_bEnabled && d.m_nBladeIndex == type) return i;
  }
  return -1;
}

void DeviceArray::GetPrefs(const CString& section) {
  // A missing or zero count reads nothing and leaves the devices as they are.
  const int n = std::clamp(GetProfileInt(section, kNumDevices, 0), 0, kMaxDevices);
  for (int i = 0; i < n; ++i) {
    if (i >= GetSize()) devices_.push_back(std::make_unique<Device>(i));
    // Device sections count from 0, unlike those of the blades, so the number is the position.
    devices_[static_cast<size_t>(i)]->GetPrefs(SubKey(section, "Device", i));
  }
}

void DeviceArray::SavePrefs(const CString& section) const {
  // Loading trusts this count: sections left from a longer array stay in the settings but are not
  // read.
  WriteProfileInt(section, kNumDevices, GetSize());
  for (int i = 0; i < GetSize(); ++i) devices_[static_cast<size_t>(i)]->SavePrefs(SubKey(section, "Device", i));
}
