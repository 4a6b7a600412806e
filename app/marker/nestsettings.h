// The clearances of the nesting moves: to the material edges and bump lines, and
// between copies. One process-wide value each, kept in the profile's "Nesting" section
// and edited in the "Nest Settings" dialog.
#pragma once

#include <optional>

#include "platform/types.h"

// Inches; each is held between 0.001 and 10.
extern double NestEdgeSpacing;
extern double NestInterCopySpacing;
// Show copies within the edge spacing of an edge as out of bounds.
extern bool NestCheckEdgeOOB;

// Reads the three values from the profile (a missing or unreadable spacing takes its
// default, then the limits); the flag is on when the stored number is 1.
void LoadNestSettings();
// Writes the spacings with "%g" and the flag as 1 or 0.
void SaveNestSettings();

// What the "Nest Settings" dialog (186) exchanges with the settings; the window shows
// edgeSpacing in edit 1033 and interCopySpacing in edit 1034 in the small unit with
// "%.3f", and checkEdgeOOB in check box 921.
struct CNestSettingsData {
  double edgeSpacing = 0.5;
  double interCopySpacing = 0.25;
  bool checkEdgeOOB = true;

  static constexpr double kMin = 0.001;
  static constexpr double kMax = 10.0;

  // From the process-wide settings.
  static CNestSettingsData FromSettings();
  // OK: the values become the settings and are saved.
  void Apply() const;
  // An entry leaving its edit, in inches: held to [kMin, kMax] without a message.
  static double Limit(double inches);

  // "Dialogs"/"nest pos" as "%d, %d": the stored corner when either number is positive,
  // none (centred) otherwise.
  static std::optional<CPoint> ReadPosition();
  // Written as "%d,%d" when the window is destroyed.
  static void WritePosition(CPoint corner);
};
