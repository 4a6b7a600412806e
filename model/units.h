// The user's measurement unit. Every length is held in inches; a CUnits turns it into
// the chosen unit for display and back after entry. The factors are the stored decimal
// constants, not computed, so a length shown in feet or yards and read back does not
// return exactly the same number of inches.
#pragma once

#include "platform/cstring.h"
#include "platform/object.h"

class CUnits : public CObject {
  DECLARE_DYNAMIC(CUnits)
 public:
  // Unit indexes.
  enum { INCHES = 0, METERS = 1, MILLIMETERS = 2, FEET = 3, YARDS = 4 };

  // Set directly by whoever changes the user's unit; lengths are never converted.
  int m_nType = INCHES;

  CUnits() = default;

  double InchesTo(double value) const;
  double InchesFrom(double value) const;
  // The small unit (seam widths, notch sizes, tolerances): millimetres for the metric
  // units, inches otherwise. The tiny unit: centimetres for the metric units.
  double InchesToSmall(double value) const;
  double InchesFromSmall(double value) const;
  double InchesToTiny(double value) const;
  double InchesFromTiny(double value) const;

  // Empty for an index outside the known units, except the tiny name, which is then
  // inches.
  CString UnitName() const;
  CString AbbrUnitName() const;
  CString SmallUnitName() const;
  CString TinyUnitName() const;

  // "Units"/"type" of the profile; a stored value that is no known unit is ignored.
  void GetPrefs();
  void SavePrefs() const;

 private:
  bool IsMetric() const { return m_nType == METERS || m_nType == MILLIMETERS; }
};
