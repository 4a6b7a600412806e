/*
 * Converts lengths between inches, the common base, and the unit chosen in m_nType, and supplies
 * the matching unit names. Besides the main unit there are a small and a tiny scale, which depend
 * mainly on whether the unit is metric. The choice is read from and written to the profile under
 * one section and key.
 */
#include "model/units.h"

#include "platform/settings.h"
#include "platform/strings.h"
#include "res/tvccore_res.h"

IMPLEMENT_DYNAMIC(CUnits, CObject)

double CUnits::InchesTo(double value) const {
  // Inches and unknown types pass through unchanged. The factors are rounded, so 72 inches give
  // 5.99999976 feet; compare converted values with a tolerance.
  switch (m_nType) {
    case METERS: return value * 0.0254;
    case MILLIMETERS: return value * 25.4;
    case FEET: return value * 0.08333333;
    case YARDS: return value * 0.02777777778;
    default: return value;
  }
}

double CUnits::InchesFrom(double value) const {
  switch (m_nType) {
    case METERS: return value * 39.370079;
    case MILLIMETERS: return value * 0.039370079;
    case FEET: return value * 12;
    case YARDS: return value * 36;
    default: return value;
  }
}

double CUnits::InchesToSmall(double value) const { return IsMetric() ? value * 25.4 : value; }

double CUnits::InchesFromSmall(double value) const {
  return IsMetric() ? value * 0.039370079 : value;
}

// Despite its name, the tiny unit is the centimetre in metric, larger than the small unit: 10
// inches are 25.4 here and 254 in InchesToSmall.
double CUnits::InchesToTiny(double value) const { return IsMetric() ? value * 2.54 : value; }

double CUnits::InchesFromTiny(double value) const {
  return IsMetric() ? value * 0.39370079 : value;
}

CString CUnits::UnitName() const {
  switch (m_nType) {
    case INCHES: return LoadStringRes(IDS_UNIT_INCHES);
    case METERS: return LoadStringRes(IDS_UNIT_METERS);
    // The millimetre unit has no long name.
    case MILLIMETERS: return LoadStringRes(IDS_UNIT_MM);
    case FEET: return LoadStringRes(IDS_UNIT_FEET);
    case YARDS: return LoadStringRes(IDS_UNIT_YARDS);
    default: return CString();
  }
}

CString CUnits::AbbrUnitName() const {
  switch (m_nType) {
    case INCHES: return LoadStringRes(IDS_UNIT_IN);
    case METERS: return LoadStringRes(IDS_UNIT_M);
    case MILLIMETERS: return LoadStringRes(IDS_UNIT_MM);
    case FEET: return LoadStringRes(IDS_UNIT_FT);
    case YARDS: return LoadStringRes(IDS_UNIT_YDS);
    default: return CString();
  }
}

CString CUnits::SmallUnitName() const {
  if (IsMetric()) return LoadStringRes(IDS_UNIT_MM);
  // An unknown type gets an empty name here, while TinyUnitName falls back to inches.
  if (m_nType == INCHES || m_nType == FEET || m_nType == YARDS) return LoadStringRes(IDS_UNIT_IN);
  return CString();
}

CString CUnits::TinyUnitName() const {
  return LoadStringRes(IsMetric() ? IDS_UNIT_CM : IDS_UNIT_IN);
}

void CUnits::GetPrefs() {
  const int type = GetProfileInt(LoadStringRes(IDS_SECTION_UNITS), LoadStringRes(IDS_KEY_UNITS_TYPE), 0);
  // A stored number outside the range leaves the present unit in place.
  if (type >= INCHES && type <= YARDS) m_nType = type;
}

void CUnits::SavePrefs() const {
  // The raw number is stored, so renumbering the unit constants would change the meaning of saved
  // settings.
  WriteProfileInt(LoadStringRes(IDS_SECTION_UNITS), LoadStringRes(IDS_KEY_UNITS_TYPE), m_nType);
}
