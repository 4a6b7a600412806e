/*
 * Keeps the notch settings between the profile, a dialog and the Gerber reader. One table ties
 * each number edit to its value, profile key, default, range and group check box, and loading,
 * checking, saving and editing all go through it. Values are loaded on construction, then changed
 * by Click and SetEditText. Validate is to be called before the values are taken over, since
 * SetEditText does not check ranges; Save and ReaderLimits then pass them on.
 */
#include "exchange/gerberoptions.h"

#include "exchange/readerstrings.h"
#include "platform/cformat.h"
#include "platform/settings.h"

using namespace gerberkeys;

namespace {

using Opts = BreakGerberNotchesOptions;

// One number edit: its value, key, stored default, range checked on OK and the box of
// its group.
struct Edit {
  // The order of the fields must match the rows of kEdits, which are filled by position.
  int control;
  // A pointer to member, so one loop can read or write each of the ten values in any
  // GerberNotchLimits object.
  double GerberNotchLimits::*value;
  UINT key;
  const char* def;
  double min, max;
  int group;
};

// Validate reports the first bad value in this order, so the order of the rows decides which edit
// the user is sent back to.
constexpr Edit kEdits[] = {
    {Opts::IDC_SLIT_MIN_ANGLE, &GerberNotchLimits::slitMinAngle, kMinSlitAngle, "45", 45, 120, Opts::IDC_BREAK_SLITS},
    {Opts::IDC_SLIT_MAX_ANGLE, &GerberNotchLimits::slitMaxAngle, kMaxSlitAngle, "120", 45, 120, Opts::IDC_BREAK_SLITS},
    {Opts::IDC_SLIT_MIN_LENGTH, &GerberNotchLimits::slitMinLength, kMinSlitLength, ".125", 0, 0.625, Opts::IDC_BREAK_SLITS},
    {Opts::IDC_SLIT_MAX_LENGTH, &GerberNotchLimits::slitMaxLength, kMaxSlitLength, ".25", 0, 0.625, Opts::IDC_BREAK_SLITS},
    {Opts::IDC_V_MIN_ANGLE, &GerberNotchLimits::vMinAngle, kMinNotchAngle, "45", 45, 120, Opts::IDC_BREAK_NOTCHES},
    {Opts::IDC_V_MAX_ANGLE, &GerberNotchLimits::vMaxAngle, kMaxNotchAngle, "120", 45, 120, Opts::IDC_BREAK_NOTCHES},
    {Opts::IDC_V_MIN_LENGTH, &GerberNotchLimits::vMinLength, kMinNotchLength, ".125", 0, 0.625, Opts::IDC_BREAK_NOTCHES},
    {Opts::IDC_V_MAX_LENGTH, &GerberNotchLimits::vMaxLength, kMaxNotchLength, ".25", 0, 0.625, Opts::IDC_BREAK_NOTCHES},
    {Opts::IDC_CORNER_MIN_ANGLE, &GerberNotchLimits::cornerMinAngle, kMinCornerAngle, "30", 0, 170, Opts::IDC_BREAK_CORNERS},
    {Opts::IDC_CORNER_MAX_ANGLE, &GerberNotchLimits::cornerMaxAngle, kMaxCornerAngle, "120", 0, 170, Opts::IDC_BREAK_CORNERS},
};

const Edit* FindEdit(int control) {
  for (const Edit& e : kEdits)
    if (e.control == control) return &e;
  return nullptr;
}

// The profile is addressed by the text behind the id, not by the number, so a changed string would
// no longer find the values stored under the old one.
CString Key(UINT id) { return ReaderText(id); }

}  // namespace

BreakGerberNotchesOptions::BreakGerberNotchesOptions() : BreakGerberNotchesOptions(Profile()) {}

BreakGerberNotchesOptions::BreakGerberNotchesOptions(const ISettings& settings) { Load(settings); }

// Ranges are not checked here: a stored number outside its range is kept until Validate meets it.
// Without stored entries, V and slit breaking are on and corner breaking is off, unlike in a fresh
// GerberNotchLimits, where all three are off.
void BreakGerberNotchesOptions::Load(const ISettings& s) {
  const CString section = Key(kSection);
  for (const Edit& e : kEdits)
    values.*e.value = cformat::Atof(s.GetString(section, Key(e.key), e.def).c_str());
  values.breakSlitNotches = s.GetInt(section, Key(kBreakSlitNotches), 1) != 0;
  values.breakVNotches = s.GetInt(section, Key(kBreakNotches), 1) != 0;
  values.breakCorners = s.GetInt(section, Key(kBreakCorners), 0) != 0;
  values.notchMode = s.GetInt(section, Key(kBreakNotchMode), 0);
}

bool BreakGerberNotchesOptions::Validate(CString& message, int& control) const {
  for (const Edit& e : kEdits) {
    // A group that is switched off cannot block OK, whatever its edits hold.
    if (!IsChecked(e.group)) continue;
    const double v = values.*e.value;
    // Both ends are allowed, so a slit angle of exactly 45 passes. A NaN fails both comparisons
    // and is refused.
    if (v >= e.min && v <= e.max) continue;
    message = cformat::Format("Please enter a number between %g and %g.", e.min, e.max);
    control = e.control;
    return false;
  }
  return true;
}

void BreakGerberNotchesOptions::Save(ISettings& s) const {
  const CString section = Key(kSection);
  // "%g" keeps six significant digits: 0.1234567 is stored as 0.123457 and comes back so at the
  // next Load.
  for (const Edit& e : kEdits)
    s.WriteString(section, Key(e.key), cformat::Format("%g", values.*e.value).c_str());
  s.WriteInt(section, Key(kBreakSlitNotches), values.breakSlitNotches ? 1 : 0);
  s.WriteInt(section, Key(kBreakNotches), values.breakVNotches ? 1 : 0);
  s.WriteInt(section, Key(kBreakCorners), values.breakCorners ? 1 : 0);
  s.WriteInt(section, Key(kBreakNotchMode), values.notchMode);
}

void BreakGerberNotchesOptions::Click(int control) {
  switch (control) {
    case IDC_BREAK_CORNERS:
      values.breakCorners = !values.breakCorners;
      break;
    case IDC_BREAK_NOTCHES:
      values.breakVNotches = !values.breakVNotches;
      break;
    case IDC_BREAK_SLITS:
      values.breakSlitNotches = !values.breakSlitNotches;
      break;
    case IDC_MODE_SEPARATE:
    case IDC_MODE_REJOIN:
    case IDC_MODE_APEX:
      // Relies on the three button ids being consecutive and in the order of the Mode values: 972
      // - 971 gives 1, SEPARATE_REJOIN.
      values.notchMode = control - IDC_MODE_SEPARATE;
      break;
    default:
      break;
  }
}

bool BreakGerberNotchesOptions::IsChecked(int control) const {
  switch (control) {
    case IDC_BREAK_CORNERS:
      return values.breakCorners;
    case IDC_BREAK_NOTCHES:
      return values.breakVNotches;
    case IDC_BREAK_SLITS:
      return values.breakSlitNotches;
    case IDC_MODE_SEPARATE:
    case IDC_MODE_REJOIN:
    case IDC_MODE_APEX:
      // A stored mode outside 0 to 2 leaves all three buttons unchecked.
      return values.notchMode == control - IDC_MODE_SEPARATE;
    default:
      return false;
  }
}

bool BreakGerberNotchesOptions::IsEnabled(int control) const {
  // A number edit follows the check box of its group and the mode buttons follow the V notch box.
  // Other controls, the check boxes among them, stay enabled so that a group can be switched on
  // again.
  if (const Edit* e = FindEdit(control)) return IsChecked(e->group);
  if (control >= IDC_MODE_SEPARATE && control <= IDC_MODE_APEX) return values.breakVNotches;
  return true;
}

bool BreakGerberNotchesOptions::RefusesMinus(int control) {
  return control == IDC_V_MIN_LENGTH || control == IDC_V_MAX_LENGTH ||
         control == IDC_SLIT_MIN_ANGLE || control == IDC_SLIT_MAX_ANGLE;
}

double* BreakGerberNotchesOptions::Value(int control) {
  const Edit* e = FindEdit(control);
  return e ? &(values.*e->value) : nullptr;
}

CString BreakGerberNotchesOptions::EditText(int control) const {
  const Edit* e = FindEdit(control);
  // Fifteen digits show the value more exactly than the six that Save stores.
  return e ? CString(cformat::Format("%.15g", values.*e->value)) : CString();
}

bool BreakGerberNotchesOptions::SetEditText(int control, const char* text) {
  double* v = Value(control);
  if (!v || !text) return false;
  const char* end = nullptr;
  const double parsed = cformat::ToDouble(text, &end);
  // No character was consumed, so the text is empty or does not start with a number.
  if (end == text) return false;
  while (*end == ' ' || *end == '\t') ++end;
  // Only blanks and tabs may follow the number: "30 " is taken, "30x" is not. The self-comparison
  // is true only for NaN.
  if (*end != '\0' || parsed != parsed) return false;
  if (RefusesMinus(control) && parsed < 0) return false;
  *v = parsed;
  return true;
}

GerberNotchLimits BreakGerberNotchesOptions::ReaderLimits() const {
  // Starts from the struct's defaults, so a V or slit group that is off hands over those instead
  // of the edited values, which Validate did not check.
  GerberNotchLimits out;
  out.breakVNotches = values.breakVNotches;
  if (values.breakVNotches) {
    out.vMinAngle = values.vMinAngle;
    out.vMaxAngle = values.vMaxAngle;
    out.vMinLength = values.vMinLength;
    out.vMaxLength = values.vMaxLength;
    out.notchMode = values.notchMode;
  }
  out.breakSlitNotches = values.breakSlitNotches;
  if (values.breakSlitNotches) {
    out.slitMinAngle = values.slitMinAngle;
    out.slitMaxAngle = values.slitMaxAngle;
    out.slitMinLength = values.slitMinLength;
    out.slitMaxLength = values.slitMaxLength;
  }
  // The corner angles are copied even when the group is off; the reader tests breakCorners before
  // it uses them.
  out.breakCorners = values.breakCorners;
  out.cornerMinAngle = values.cornerMinAngle;
  out.cornerMaxAngle = values.cornerMaxAngle;
  return out;
}
