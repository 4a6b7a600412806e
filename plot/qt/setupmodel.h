// The rules of the Plotter Setup sheet that do not depend on its windows: the log file
// name and its extension, the ranges of the fields, the old "plotter.dat" import, the
// tool-mapping table of the Devices page and the framing rule of the Table Size page.
// Paths are the system's own: "/" and "\" both separate folders, and a dot in a folder
// name is no extension.
#pragma once

#include <array>
#include <string>

#include "platform/cstring.h"

class DeviceArray;
class Plotter;

namespace plotsetup {

// The ranges the pages hold typed values to. Where the settings are read back with a
// narrower range, the pages take that one, so a value typed in is the value the next
// start has.
// Steps per inch: the settings read anything not above 100 as 100.
inline constexpr double kMinStepsPerInch = 100.0;
inline constexpr double kMaxStepsPerInch = 3000.0;
// Gerber NC coordinates are hundredths of an inch.
inline constexpr double kGerberStepsPerInch = 100.0;
inline constexpr double kMinOutputScale = 5.0;
inline constexpr double kMaxOutputScale = 100.0;
// Speeds, inches per second (and per second squared), as the settings read them.
inline constexpr double kMinCurveVel = 5.0;
inline constexpr double kMaxCurveVel = 40.0;
inline constexpr double kMinTextVel = 1.0;
inline constexpr double kMaxTextVel = 5.0;
inline constexpr double kMinAccel = 5.0;
inline constexpr double kMaxAccel = 200.0;
// Table lengths, inches.
inline constexpr double kMinTableLength = 36.0;
inline constexpr double kMaxTableLength = 1800.0;
inline constexpr double kMinTableWidth = 24.0;
inline constexpr double kMaxTableWidth = 200.0;
// Shorter frames are read back as a foot.
inline constexpr double kMinFrame = 12.0;
// Align line length, inches; the settings take up to 30, the page up to 6.
inline constexpr double kMaxAlignLine = 6.0;
// Heads: offsets from the pen, over/under cut, HP-GL pens, cutting heads.
inline constexpr double kMaxHeadOffset = 20.0;
inline constexpr double kMaxOverUnderCut = 0.25;
inline constexpr int kMinHpglPen = 1;
inline constexpr int kMaxHpglPen = 10;
inline constexpr int kMaxCuttingHeads = 3;
// The special blade options, inches.
inline constexpr double kMinNotchToolWidth = 0.1;
inline constexpr double kMaxNotchToolWidth = 0.26;
inline constexpr double kMinTangRadius = 0.05;
inline constexpr double kMaxTangRadius = 10.0;
inline constexpr double kMinNotchLine = 0.01;
inline constexpr double kMaxNotchLine = 0.26;

// Not-a-number reads as lo.
double Clamp(double v, double lo, double hi);

// The text naming a host type ("Generic HP-GL/2" ...), which also names its settings
// section; "Unknown" for any other number.
const char* HostTypeName(int hostType);
// "Plotter\" and the host type's name: the section of that type's settings.
CString HostSection(int hostType);

// ".nc" for host type 3002, ".plt" for 3001, ".log" for the others.
const char* LogExtension(int hostType);
// The folder part of a path up to and including its last separator; empty without one.
CString FolderOf(const CString& path);
// name with the host type's extension appended when its file part has no ".".
CString WithLogExtension(const CString& name, int hostType);
// The default log name from a document's path: its extension (if any) replaced.
CString DefaultLogName(const CString& documentPath, int hostType);

// "plotter.dat" of an older setup in folder: steps per inch and the offsets of heads 1
// and 2, written into p, each held to its range. The file comes from anywhere: only a
// regular file is read, and only its first 5,000 bytes. False (p unchanged, error
// saying why) when it cannot be read.
bool ImportPlotterDat(Plotter& p, const CString& folder, CString* error = nullptr);
// The path the import reads.
CString PlotterDatPath(const CString& folder);
// The value of key in the first of lines holding it (0 without one).
double PlotterDatValue(const std::string& text, const char* key);

// One row of the tool-mapping table: the tool and the head.
struct ToolRow {
  CString tool;
  CString device;
  bool operator==(const ToolRow&) const = default;
};
enum { kRowPlot, kRowCut1, kRowCut2, kRowPunch, kRowNotch, kRowCount };
struct ToolMapping {
  std::array<ToolRow, kRowCount> rows;
  bool tangentialOption = false;  // "Use Tangential Blade for Radii" may be used
  bool notchOption = false;       // "Use Notch Blade for Lines" may be used
};
ToolMapping MapTools(const DeviceArray& devices, int mapType);

// The Table Size page's lengths, inches.
struct TableSize {
  double working = 144.0;
  double actual = 144.0;
  double width = 60.0;
  bool framing = false;
  double frame = 144.0;
};
inline constexpr const char* kCannotDisableFraming =
    "You can't disable Framing while Working Length is longer than Actual Length";
// Actual length less 2 inches, 0 for a table of 2 inches or less.
double MaxFrameDistance(double actual);
// Framing on when the working length exceeds the table; the frame held to the maximum.
void ApplyFramingRule(TableSize& t);
// Framing may be switched off only while the working length fits the table.
bool CanDisableFraming(const TableSize& t);

}  // namespace plotsetup
