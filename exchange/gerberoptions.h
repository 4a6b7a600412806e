// The notch breaking of a Gerber import in two views: the limits the reader works with
// (GerberNotchLimits), and the "Break Gerber Notches" dialog's model
// (BreakGerberNotchesOptions), which keeps its values in the profile section "Gerber"
// and which a desktop window shows and edits. The window only moves values between its
// controls and the model.
#pragma once

#include "platform/cstring.h"
#include "platform/types.h"

class ISettings;

// String ids of the profile section and keys (the texts are the program's strings).
namespace gerberkeys {
constexpr UINT kSection = 61457;              // "Gerber"
constexpr UINT kMinNotchLength = 61450;       // "minimum notch length"
constexpr UINT kMaxNotchLength = 61451;       // "maximum notch length"
constexpr UINT kMinNotchAngle = 61452;        // "minimum notch angle"
constexpr UINT kMaxNotchAngle = 61453;        // "maximim notch angle", as stored
constexpr UINT kBreakCorners = 61454;         // "break corners"
constexpr UINT kMinCornerAngle = 61455;       // "minimum corner angle"
constexpr UINT kMaxCornerAngle = 61456;       // "maximum corner angle"
constexpr UINT kBreakNotchMode = 61458;       // "break notch mode"
constexpr UINT kBreakNotches = 61459;         // "break notches"
constexpr UINT kMaxSlitLength = 61460;        // "maximum slit notch length"
constexpr UINT kMinSlitLength = 61461;        // "minimum slit notch length"
constexpr UINT kMinSlitAngle = 61462;         // "minimum slit notch angle"
constexpr UINT kMaxSlitAngle = 61463;         // "maximum slit notch angle"
constexpr UINT kBreakSlitNotches = 61464;     // "break slit notches"
}  // namespace gerberkeys

// What the reader breaks. Angles in degrees, lengths in inches; a kind that is off is
// never broken.
struct GerberNotchLimits {
  enum Mode { SEPARATE = 0, SEPARATE_REJOIN = 1, APEX_ONLY = 2 };

  bool breakVNotches = false;
  double vMinAngle = 45.0;
  double vMaxAngle = 120.0;
  double vMinLength = 0.125;
  double vMaxLength = 0.25;
  int notchMode = SEPARATE;

  bool breakSlitNotches = false;
  double slitMinAngle = 45.0;
  double slitMaxAngle = 120.0;
  double slitMinLength = 0.125;
  double slitMaxLength = 0.25;

  bool breakCorners = false;
  double cornerMinAngle = 30.0;
  double cornerMaxAngle = 120.0;
};

// The "Break Gerber Notches" dialog (resource 309).
class BreakGerberNotchesOptions {
 public:
  enum Control {
    IDC_BREAK_CORNERS = 921,
    IDC_BREAK_NOTCHES = 922,
    IDC_BREAK_SLITS = 923,
    IDC_V_MIN_ANGLE = 941,
    IDC_V_MAX_ANGLE = 942,
    IDC_V_MIN_LENGTH = 943,
    IDC_V_MAX_LENGTH = 944,
    IDC_CORNER_MIN_ANGLE = 945,
    IDC_CORNER_MAX_ANGLE = 946,
    IDC_SLIT_MIN_ANGLE = 947,
    IDC_SLIT_MAX_ANGLE = 948,
    IDC_SLIT_MIN_LENGTH = 949,
    IDC_SLIT_MAX_LENGTH = 950,
    IDC_MODE_SEPARATE = 971,  // 971 + mode
    IDC_MODE_REJOIN = 972,
    IDC_MODE_APEX = 973,
    IDC_MIN_ANGLE_LABEL = 901,
    IDC_MAX_ANGLE_LABEL = 902,
    IDC_MIN_LENGTH_LABEL = 903,
    IDC_MAX_LENGTH_LABEL = 904,
  };
  // The bitmaps beside the three mode buttons.
  static constexpr UINT kModeBitmaps[3] = {311, 312, 313};

  // As the dialog is made: every value from the profile, with the dialog's defaults.
  BreakGerberNotchesOptions();
  explicit BreakGerberNotchesOptions(const ISettings& settings);
  void Load(const ISettings& settings);

  // OK: the ranges of the groups whose box is checked. On a value out of its range,
  // false with the message to show and the control to go back to.
  bool Validate(CString& message, int& control) const;
  // Every value to the profile, reals as "%g".
  void Save(ISettings& settings) const;

  // A click on a check box flips its group; on a mode button sets the mode.
  void Click(int control);
  bool IsEnabled(int control) const;
  bool IsChecked(int control) const;
  // 943, 944, 947 and 948 take no minus sign.
  static bool RefusesMinus(int control);

  // The value of a number edit (null for another control), and its text.
  double* Value(int control);
  CString EditText(int control) const;
  // The typed text as the edit's value; false (the value kept) when it is no number.
  bool SetEditText(int control, const char* text);

  // What the document hands to the reader after OK: the V limits and mode only with
  // "Break V Notches", the slit limits only with "Break Slit Notches".
  GerberNotchLimits ReaderLimits() const;

  GerberNotchLimits values;
};

// The window that shows the options; the desktop implements it from the dialog table
// and returns 1 (OK) with the options edited and checked, or 2 (Cancel).
class IBreakGerberNotchesDialog {
 public:
  enum { OK = 1, CANCEL = 2 };
  virtual ~IBreakGerberNotchesDialog() = default;
  virtual int DoModal(BreakGerberNotchesOptions& options) = 0;
};
