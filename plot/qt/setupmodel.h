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

// Steps per inch the page accepts: the range the settings are read back with, so a
// value typed in is the value the next start has.
inline constexpr double kMinStepsPerInch = 100.0;
inline constexpr double kMaxStepsPerInch = 3000.0;
inline constexpr double kMinOutputScale = 5.0;
inline constexpr double kMaxOutputScale = 100.0;
// Align line length, inches: the range the settings are read back with.
inline constexpr double kMaxAlignLine = 6.0;

double Clamp(double v, double lo, double hi);

// ".nc" for host type 3002, ".plt" for 3001, ".log" for the others.
const char* LogExtension(int hostType);
// The folder part of a path up to and including its last separator; empty without one.
CString FolderOf(const CString& path);
// name with the host type's extension appended when its file part has no ".".
CString WithLogExtension(const CString& name, int hostType);
// The default log name from a document's path: its extension (if any) replaced.
CString DefaultLogName(const CString& documentPath, int hostType);

// "plotter.dat" of an older setup in folder: steps per inch and the offsets of heads 1
// and 2, written into p. False (p unchanged) when the file cannot be read.
bool ImportPlotterDat(Plotter& p, const CString& folder);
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
