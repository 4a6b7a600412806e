// The options of a DXF or AAMA-292 import as the profile keeps them, in two views: the
// reader's (AamaOptions, with the reader's defaults and limits) and the Import DXF
// dialog's model (ImportDxfOptions), which a desktop window shows and edits. The window
// itself only moves values between its controls and the model.
#pragma once

#include <functional>
#include <map>
#include <utility>

#include "model/units.h"
#include "platform/cstring.h"

class ISettings;

// Profile sections and keys of the import options.
namespace dxfkeys {
constexpr const char* kUser = "User";
constexpr const char* kUnits = "DXFUnits";
constexpr const char* kExplode = "explode";
constexpr const char* kAama = "AAMA-292";
constexpr const char* kFormat = "format";
constexpr const char* kPlotDrillHoles = "plot drill holes";
constexpr const char* kPlotInternalCutLines = "plot internal cut lines";
constexpr const char* kSetNotchHeight = "set notch height";
constexpr const char* kPlotNotches = "plot notches";
constexpr const char* kPlotSewLines = "plot sew lines";
constexpr const char* kJoinLines = "join lines";
constexpr const char* kFileNested = "file nested";
constexpr const char* kNotchHeight = "notch height";
constexpr const char* kThinPoints = "thin points";
constexpr const char* kThinValue = "thin value";
constexpr const char* kTextHeight = "text height";
}  // namespace dxfkeys

// A plot choice of the dialog's rows: 0 Plot, 1 Cut, 2 Reference.
enum { PLOT_CHOICE_PLOT = 0, PLOT_CHOICE_CUT = 1, PLOT_CHOICE_REFERENCE = 2 };

// What the reader takes from section "AAMA-292" when the format is on.
struct AamaOptions {
  int plotDrillHoles = 1;
  int plotInternalCutLines = 1;
  bool setNotchHeight = true;
  int plotNotches = 1;
  int plotSewLines = PLOT_CHOICE_PLOT;  // a sewing line is drawn, never cut
  bool joinLines = true;
  bool fileNested = false;
  double notchHeight = 0.125;  // inches, at least 0.01
  bool thinPoints = false;
  double thinValue = 0.00001;  // inches, at least 0.00001
  double textHeight = 0.1;     // inches, at least 0.1

  // The reader's defaults and limits.
  void Load(const ISettings& settings);
};

// What a file gives when it is read with some options, its lengths as they stand in
// the file (read as inches): the number of patterns and the size of the largest, or
// why it cannot be read.
struct DxfExtent {
  int patterns = 0;
  double width = 0.0, height = 0.0;
  CString error;
};

// The "Import DXF" dialog (resource 142): its options, loaded as the dialog opens and
// written back on OK.
class ImportDxfOptions {
 public:
  // Control ids of the dialog.
  enum Control {
    IDC_EXPLODE = 975,
    IDC_PATTERNS = 976,
    IDC_INCHES = 971,  // 971 + file unit: Inches, Meters, Millimeters, Feet
    IDC_FEET = 974,
    IDC_AAMA = 931,
    IDC_FILE_NESTED = 925,
    IDC_INTERNAL_CUT_PLOT = 979,  // each row: first id + choice
    IDC_SEW_PLOT = 982,
    IDC_DRILL_PLOT = 985,
    IDC_NOTCH_PLOT = 988,
    IDC_SET_NOTCH_HEIGHT = 922,
    IDC_NOTCH_HEIGHT = 950,
    IDC_JOIN_LINES = 923,
    IDC_THIN_POINTS = 924,
    IDC_THIN_VALUE = 949,
    IDC_TEXT_HEIGHT = 948,
    IDC_NOTCH_UNIT = 341,
    IDC_THIN_UNIT = 230,
    IDC_TEXT_UNIT = 231,
    IDC_HELP = 1038,
    IDC_EXTENT = 906,  // the size the file's patterns land at
  };
  // The three number edits and their ranges in inches.
  enum Edit { NOTCH_HEIGHT, THIN_VALUE, TEXT_HEIGHT };
  static constexpr double kNotchMin = 0.00001, kNotchMax = 2.0;
  static constexpr double kThinMin = 0.00001, kThinMax = 2.0;
  static constexpr double kTextMin = 0.1, kTextMax = 100.0;

  ImportDxfOptions();

  // As the dialog opens: every value from the profile, with the dialog's defaults.
  void Load(const ISettings& settings);
  // OK: "DXFUnits", "explode" and "format" always; the AAMA-292 options only while the
  // AAMA-292 box is checked. Lengths are read back from the edits' texts.
  void Save(ISettings& settings) const;

  // A unit button: the labels and the three edits change to the new small unit.
  void SetUnit(int unit);
  int GetUnit() const { return units.m_nType; }
  // The small unit's name, shown by the three unit labels.
  CString UnitLabel() const { return units.SmallUnitName(); }

  double& Value(Edit e);
  double Value(Edit e) const { return const_cast<ImportDxfOptions*>(this)->Value(e); }
  // The edit's text: the value in the small unit with the edit's format.
  CString EditText(Edit e) const;
  // Leaving an edit: the typed text is read in the small unit, brought into the edit's
  // range and stored; an unreadable entry keeps the old value. True when it changed.
  bool Validate(Edit e, const char* typed);

  // The file to be imported, when the dialog is shown for one: how to read it with
  // these options (set by PrepareImportDxfOptions), and the size its largest pattern
  // lands at in the chosen unit, for the user to see before the import.
  std::function<DxfExtent(const ImportDxfOptions&)> measure;
  CString ExtentText();

  // The AAMA-292 box enables its controls and disables the insert buttons, and the
  // other way round.
  bool AamaControlsEnabled() const { return aama; }
  bool InsertButtonsEnabled() const { return !aama; }

  CUnits units;
  double notchHeight = 0.0;
  double thinValue = 0.0;
  double textHeight = 1.0;
  bool explode = true;
  bool aama = false;
  bool fileNested = false;
  bool setNotchHeight = false;
  bool joinLines = false;
  bool thinPoints = false;
  int plotInternalCutLines = 1;
  int plotSewLines = PLOT_CHOICE_PLOT;
  int plotDrillHoles = 1;
  int plotNotches = 1;

 private:
  // What measure gave, by AAMA-292 mode and exploding: the unit only scales it.
  std::map<std::pair<bool, bool>, DxfExtent> measured_;
};

// The window that shows the options; the desktop implements it from the dialog table
// and returns 1 (OK) with the options edited, or 2 (Cancel).
class IImportDxfDialog {
 public:
  enum { OK = 1, CANCEL = 2 };
  virtual ~IImportDxfDialog() = default;
  virtual int DoModal(ImportDxfOptions& options) = 0;
};

// "User"/"DXFUnits": the file unit, values outside 0 to 3 counting as inches.
int StoredDxfUnit(const ISettings& settings);
