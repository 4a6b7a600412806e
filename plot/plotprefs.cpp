// The plotter's settings in the profile, and the settings summary "Plot.ini".
#include <algorithm>

#include "platform/cformat.h"
#include "platform/exceptions.h"
#include "platform/safefile.h"
#include "platform/settings.h"
#include "plot/numtext.h"
#include "plot/plotter.h"

namespace {

constexpr const char* kPlotterSection = "Plotter";
constexpr const char* kDorvanSection = "Plotter\\Tavelcor Dorvan Plus";
constexpr const char* kHpglSection = "Plotter\\Generic HP-GL/2";
// The macro flags sit one level below the HP-GL section, so they are addressed by this full path
// and not through the section the caller passes.
constexpr const char* kHpglMacros = "Plotter\\Generic HP-GL/2\\MACROS";

using plottext::ReadByte;
using plottext::ReadNumber;
using plottext::WriteByte;
using plottext::WriteNumber;

// Any stored number other than 0 counts as true, so a 2 or a -1 switches the flag on.
bool ReadFlagInt(const char* section, const char* key, int def) { return GetProfileInt(section, key, def) != 0; }

// Needs lo <= hi. The upper limit is applied last, so with the bounds crossed the result would be
// hi.
double Clamp(double v, double lo, double hi) { return std::min(std::max(v, lo), hi); }

// A port number outside these cases gives an empty text; the summary then shows its label with
// nothing after it.
const char* PortName(int port) {
  switch (port) {
    case COMM_1: return "COMM_1";
    case COMM_2: return "COMM_2";
    case COMM_3: return "COMM_3";
    case COMM_4: return "COMM_4";
    case LOG_FILE: return "LOG_FILE";
    case DRIVER: return "DRIVER";
    default: return "";
  }
}

const char* MapName(int map) {
  switch (map) {
    case MAP_BLADE: return "Blade";
    case MAP_DEVICE: return "Device";
    case MAP_PEN: return "Pen";
    default: return "";
  }
}

// Unlike the two functions above there is no blank answer: every value other than the two named
// orders, an unknown one from the profile included, takes the last text.
const char* PlotOrderName(int order) {
  switch (order) {
    case PLOT_THEN_CUT: return "Plot Then Cut";
    case PLOT_AND_CUT: return "Plot & Cut together";
    default: return "Entire Table, Pause after Pen pass";
  }
}

}  // namespace

// The parameter works both ways. On entry it names the device's own section, which is copied first
// because the parameter is overwritten at the end with the shared section's name. Device settings
// are read from the copy, job and table settings from the shared section. Numbers with a limit are
// brought into range here, so the rest of the program sees the corrected value and not the stored
// one.
int Plotter::GetPrefs(CString& section) {
  const CString s = section;
  m_Devices.GetPrefs(s);
  m_Blades.GetPrefs(s);

  ReadByte(s, "has cutter", m_S.hasCutter);
  // The stored speeds count only while speeds are limited (the flag as it stands
  // before this read).
  const double accel = Clamp(ReadNumber(s, "max accel", "200"), 5.0, 200.0);
  // Out-of-range speeds move to the nearest limit: a stored 90 becomes 40 and a stored 2 becomes
  // 5.
  const double curve = Clamp(ReadNumber(s, "max curve vel", "40"), 5.0, 40.0);
  const double text = Clamp(ReadNumber(s, "max text vel", "5"), 1.0, 5.0);
  if (!m_S.unlimitedSpeeds) {
    m_S.maxAccel = accel;
    m_S.maxCurveVel = curve;
    m_S.maxTextVel = text;
  }
  ReadByte(s, "precision speeds", m_S.precisionSpeeds);
  // Must stay below the speed block, which tests the old value. If the flag was on and the profile
  // turns it off, this call leaves the speeds in memory alone and only the next call takes the
  // stored ones.
  ReadByte(s, "unlimited speeds", m_S.unlimitedSpeeds);
  // The section name picks the resolution used when none is stored, ignoring case. A stored value
  // wins over both defaults, but the floor of 100 on the next line still applies and keeps zero
  // and negative resolutions out.
  const char* spiDefault = s.CompareNoCase(kDorvanSection) == 0 ? "1697.38" : "1016";
  m_S.stepsPerInch = std::max(ReadNumber(s, "steps per inch", spiDefault), 100.0);
  // A scale of 0 would put every point on the origin: the bottom of the range is 5%.
  m_S.outputScale = Clamp(ReadNumber(s, "scale factor", "100"), 5.0, 100.0);
  m_S.port = GetProfileInt(s, "port", 1);
  ReadByte(s, "default log", m_S.defaultLog);
  ReadByte(s, "silent log", m_S.silentLog);
  // The key's name does not match the setting it holds. SavePrefs writes the same key, so renaming
  // it in one place would lose the stored choice. Any nonzero number is reduced to 1.
  m_S.hideStatusDlg = GetProfileInt(s, "OpenLastFile", 0) != 0 ? 1 : 0;
  // These five flags default to 1, so a profile that has never been saved leaves every element
  // type enabled.
  m_S.plotEnable = ReadFlagInt(s, "enable plot types", 1);
  m_S.cut1Enable = ReadFlagInt(s, "enable cut1 types", 1);
  m_S.cut2Enable = ReadFlagInt(s, "enable cut2 types", 1);
  m_S.pointEnable = ReadFlagInt(s, "enable point types", 1);
  m_S.notchEnable = ReadFlagInt(s, "enable notch types", 1);
  m_S.mapType = GetProfileInt(s, "map cut types", 2);
  m_S.logFileName = GetProfileString(s, "default log filename", "");
  ReadByte(s, "automatically switch blades", m_S.tangForSmallCurve);
  // The switch radius and the two notch lengths below are taken as stored, with no range applied
  // and no check that the minimum lies under the maximum.
  m_S.tangRadius = ReadNumber(s, "blade switch radius", ".1");
  ReadByte(s, "automatically switch to notch tool", m_S.notchBladeForLine);
  m_S.notchLineMin = ReadNumber(s, "min len to switch to notch tool", ".01");
  m_S.notchLineMax = ReadNumber(s, "max len to switch to notch tool", ".25");

  // For any other section these five members keep the values they had before the call. The
  // velocity flag comes from the device section itself, the four macro flags from its subsection.
  if (s.CompareNoCase(kHpglSection) == 0) {
    ReadByte(s, "hpgl set velocities", m_S.hpglVelocity);
    ReadByte(kHpglMacros, "hpgl panel macro", m_S.hpglPanelMacro);
    ReadByte(kHpglMacros, "hpgl material macro", m_S.hpglMaterialMacro);
    ReadByte(kHpglMacros, "hpgl text start macro", m_S.hpglTextStartMacro);
    ReadByte(kHpglMacros, "hpgl text end macro", m_S.hpglTextEndMacro);
  }

  // From here on the keys are shared by all devices, so changing one while one device is selected
  // changes it for the others too.
  const char* p = kPlotterSection;
  ReadByte(p, "Cut Off Material Left", m_S.cutOffLeft);
  ReadByte(p, "Cut Off Material Right", m_S.cutOffRight);
  m_S.plotOrder = GetProfileInt(p, "plot order", 0);
  ReadByte(p, "cut off material", m_S.cutOffMaterial);
  ReadByte(p, "drill before cut", m_S.drillBeforeCut);
  ReadByte(p, "home table", m_S.homeWhenFinished);
  ReadByte(p, "framing enabled", m_S.framing);
  // 0 (or nothing stored) means the nominal frame; shorter frames than a foot would
  // never end a marker.
  const double frame = ReadNumber(p, "frame length", "");
  // Traced: 0 gives 144, 6 gives 12, a negative length gives 12, and 200 stays 200 because there
  // is no upper limit.
  m_S.frameLength = frame == 0.0 ? 144.0 : std::max(frame, 12.0);
  ReadByte(p, "align lines enabled", m_S.alignLines);
  m_S.alignLineLength = Clamp(ReadNumber(p, "align line length", ""), 0.0, 30.0);
  ReadByte(p, "other half", m_S.otherHalf);
  m_S.reverseElements = ReadFlagInt(p, "box pat add offsets", 1);
  // Both start offsets may only be zero or negative. A stored 1 becomes 0 on either axis, while a
  // stored -5 becomes -1.9 in x and -0.25 in y.
  m_S.minStartPos.x = Clamp(ReadNumber(p, "min start pos x", "0.0"), -1.9, 0.0);
  m_S.minStartPos.y = Clamp(ReadNumber(p, "min start pos y", "0.0"), -0.25, 0.0);
  // The working length and the table length are separate settings with the same default and floor;
  // neither is checked against the other.
  m_S.workingLength = std::max(ReadNumber(p, "working length", "144"), 36.0);
  m_S.tableSize.x = std::max(ReadNumber(p, "table len", "144"), 36.0);
  m_S.tableSize.y = std::max(ReadNumber(p, "table width", "60"), 24.0);
  // The blank at the start belongs to the key, and SavePrefs spells it the same way. The two
  // spellings have to stay identical or the stored width is no longer found.
  m_S.notchToolWidth = ReadNumber(p, " box pat reverse length and height", ".25");

  section = kPlotterSection;
  return 0;
}

// The counterpart of GetPrefs, with the same keys, the same split between device and shared
// section, and the same change of the parameter on return. Values go out as they stand in memory,
// without limits; those apply at the next read, so a scale of 2 is written as 2 and comes back as
// 5.
int Plotter::SavePrefs(CString& section) {
  const CString s = section;
  m_Devices.SavePrefs(s);
  m_Blades.SavePrefs(s);

  // The number stored here is the count of devices; GetPrefs does not read this key itself.
  WriteProfileInt(s, "cutter type", m_Devices.GetSize());
  WriteByte(s, "has cutter", m_S.hasCutter);
  // The speeds are written even while speeds are unlimited, so they are still in the profile when
  // the limit is turned on again.
  WriteNumber(s, "max accel", m_S.maxAccel);
  WriteNumber(s, "max curve vel", m_S.maxCurveVel);
  WriteNumber(s, "max text vel", m_S.maxTextVel);
  WriteByte(s, "precision speeds", m_S.precisionSpeeds);
  WriteByte(s, "unlimited speeds", m_S.unlimitedSpeeds);
  WriteNumber(s, "steps per inch", m_S.stepsPerInch);
  WriteNumber(s, "scale factor", m_S.outputScale);
  WriteProfileInt(s, "port", m_S.port);
  WriteProfileInt(s, "OpenLastFile", m_S.hideStatusDlg);
  // The same test as in GetPrefs, so saving another device leaves the HP-GL keys untouched.
  if (s.CompareNoCase(kHpglSection) == 0) {
    WriteByte(s, "hpgl set velocities", m_S.hpglVelocity);
    WriteByte(kHpglMacros, "hpgl panel macro", m_S.hpglPanelMacro);
    WriteByte(kHpglMacros, "hpgl material macro", m_S.hpglMaterialMacro);
    WriteByte(kHpglMacros, "hpgl text start macro", m_S.hpglTextStartMacro);
    WriteByte(kHpglMacros, "hpgl text end macro", m_S.hpglTextEndMacro);
  }
  WriteByte(s, "default log", m_S.defaultLog);
  WriteProfileString(s, "default log filename", m_S.logFileName);
  WriteByte(s, "silent log", m_S.silentLog);
  // Written as 1 or 0 through the integer call because GetPrefs reads these flags back as
  // integers, not through ReadByte.
  WriteProfileInt(s, "enable plot types", m_S.plotEnable ? 1 : 0);
  WriteProfileInt(s, "enable cut1 types", m_S.cut1Enable ? 1 : 0);
  WriteProfileInt(s, "enable cut2 types", m_S.cut2Enable ? 1 : 0);
  WriteProfileInt(s, "enable point types", m_S.pointEnable ? 1 : 0);
  WriteProfileInt(s, "enable notch types", m_S.notchEnable ? 1 : 0);
  WriteNumber(s, "blade switch radius", m_S.tangRadius);
  WriteByte(s, "automatically switch blades", m_S.tangForSmallCurve);
  WriteByte(s, "automatically switch to notch tool", m_S.notchBladeForLine);
  WriteNumber(s, "min len to switch to notch tool", m_S.notchLineMin);
  WriteNumber(s, "max len to switch to notch tool", m_S.notchLineMax);
  WriteProfileInt(s, "map cut types", m_S.mapType);

  const char* p = kPlotterSection;
  WriteProfileInt(p, "plot order", m_S.plotOrder);
  WriteByte(p, "Cut Off Material Left", m_S.cutOffLeft);
  WriteByte(p, "Cut Off Material Right", m_S.cutOffRight);
  WriteByte(p, "cut off material", m_S.cutOffMaterial);
  WriteByte(p, "drill before cut", m_S.drillBeforeCut);
  WriteByte(p, "home table", m_S.homeWhenFinished);
  WriteByte(p, "framing enabled", m_S.framing);
  // A length of 0 was replaced while reading, so after a read and a save the profile holds 144
  // explicitly.
  WriteNumber(p, "frame length", m_S.frameLength);
  WriteByte(p, "align lines enabled", m_S.alignLines);
  WriteNumber(p, "align line length", m_S.alignLineLength);
  WriteByte(p, "other half", m_S.otherHalf);
  WriteNumber(p, "min start pos x", m_S.minStartPos.x);
  WriteNumber(p, "min start pos y", m_S.minStartPos.y);
  WriteNumber(p, "working length", m_S.workingLength);
  WriteNumber(p, "table len", m_S.tableSize.x);
  WriteNumber(p, "table width", m_S.tableSize.y);
  WriteNumber(p, " box pat reverse length and height", m_S.notchToolWidth);
  WriteProfileInt(p, "box pat add offsets", m_S.reverseElements ? 1 : 0);

  section = kPlotterSection;
  return 0;
}

// Writes a readable summary of the settings in memory, not of the profile. The whole text is built
// before the file is opened. It is a selection: the enable flags and the HP-GL macros, among
// others, are left out. Returns 0 when the file was committed and -1 when creating, writing or
// committing it threw.
int Plotter::SavePlotterSetup(CString path) {
  std::string text;
  // Labels bring their own colon and spacing, so nothing is inserted between label and value. The
  // two helpers below end here as well, which gives every line the same CR LF ending.
  auto line = [&text](const char* label, const std::string& value) {
    text += label;
    text += value;
    text += "\r\n";
  };
  auto flag = [&line](const char* label, bool on) { line(label, on ? "true" : "false"); };
  auto num = [&line](const char* label, double v) { line(label, plottext::FormatG(v)); };

  line("DeviceCount: ", cformat::Format("%d", m_Devices.GetSize()));
  flag("Has Cutter: ", m_S.hasCutter);
  line("Port : ", PortName(m_S.port));
  num("Steps Per Inch : ", m_S.stepsPerInch);
  num("Scale : ", m_S.outputScale);
  flag("DefaultLogFile : ", m_S.defaultLog);
  flag("SilentLog : ", m_S.silentLog);
  line("LogFile Name : ", m_S.logFileName.str());
  line("MapType : ", MapName(m_S.mapType));
  flag("HomeTbl : ", m_S.homeWhenFinished);
  flag("CutOffLeft : ", m_S.cutOffLeft);
  flag("CutOffRight : ", m_S.cutOffRight);
  line("PlotOrder : ", PlotOrderName(m_S.plotOrder));
  flag("DrillBeforeCut : ", m_S.drillBeforeCut);
  // GetPrefs and SavePrefs do not handle this flag or the next one directly; the summary shows
  // whatever the settings hold at this moment.
  flag("UseRollingBlade : ", m_S.useRollingBlade);
  flag("UseTangentialBlade : ", m_S.useTangentialBlade);
  flag("TangForSmallCurve : ", m_S.tangForSmallCurve);
  num("Tangential Blade Radius Value : ", m_S.tangRadius);
  flag("bNotchBladeForLine : ", m_S.notchBladeForLine);
  num("UseAutoSwitchNotchMinimumLength Value : ", m_S.notchLineMin);
  num("UseAutoSwitchNotchMaximumLength Value : ", m_S.notchLineMax);
  flag("PrecisionSpeeds : ", m_S.precisionSpeeds);
  flag("UnlimitedSpeeds : ", m_S.unlimitedSpeeds);
  num("Max Accel Value : ", m_S.maxAccel);
  num("Max Curve Velocity Value : ", m_S.maxCurveVel);
  num("Max Text Velocity Value : ", m_S.maxTextVel);
  num("Min Start Pos X Value : ", m_S.minStartPos.x);
  num("Min Start Pos Y Value : ", m_S.minStartPos.y);
  num("Working Table Length : ", m_S.workingLength);
  num("Table Size X value : ", m_S.tableSize.x);
  num("Table Size Y value : ", m_S.tableSize.y);
  flag("In Framing State : ", m_S.framing);
  num("Framing length value : ", m_S.frameLength);
  flag("PlotAlignLines : ", m_S.alignLines);
  num("Framing align length value : ", m_S.alignLineLength);

  try {
    SafeFileWriter out(path);
    out.File().Write(text.data(), static_cast<UINT>(text.size()));
    // Commit comes last, so a write that throws skips it and an incomplete summary is not
    // committed.
    out.Commit();
  } catch (const CException&) {
    return -1;
  }
  return 0;
}
