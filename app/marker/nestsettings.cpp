/*
 * Moves the three process-wide nesting values between the profile, the globals and the dialog's
 * data. Loading fills the globals, FromSettings copies them out, and Apply puts limited values
 * back and saves them. The window corner travels separately, straight to and from the profile.
 */
#include "app/marker/nestsettings.h"

#include <cmath>
#include <cstdio>

#include "model/table.h"
#include "platform/cformat.h"
#include "platform/settings.h"
#include "platform/strings.h"
#include "res/tvccore_res.h"

double NestEdgeSpacing = 0.5;
double NestInterCopySpacing = 0.25;
bool NestCheckEdgeOOB = true;

namespace {

constexpr const char* kDialogsSection = "Dialogs";
constexpr const char* kPositionKey = "nest pos";

}  // namespace

void LoadNestSettings() {
  // The table's checks read the same two spacings with the same limits.
  const CTable::NestingSettings s = CTable::ReadNestingSettings();
  NestEdgeSpacing = s.edgeSpacing;
  NestInterCopySpacing = s.interCopySpacing;
  // A missing entry counts as 1, so the flag is on by default; a stored 2 turns it off.
  NestCheckEdgeOOB =
      GetProfileInt(LoadStringRes(IDS_SECTION_NESTING), LoadStringRes(IDS_KEY_CHECK_EDGE_OOB), 1) == 1;
}

void SaveNestSettings() {
  const CString section = LoadStringRes(IDS_SECTION_NESTING);
  WriteProfileString(section, LoadStringRes(IDS_KEY_EDGE_SPACING), cformat::Format("%g", NestEdgeSpacing).c_str());
  WriteProfileString(section, LoadStringRes(IDS_KEY_INTER_COPY_SPACING),
                     cformat::Format("%g", NestInterCopySpacing).c_str());
  WriteProfileInt(section, LoadStringRes(IDS_KEY_CHECK_EDGE_OOB), NestCheckEdgeOOB ? 1 : 0);
}

CNestSettingsData CNestSettingsData::FromSettings() {
  return CNestSettingsData{NestEdgeSpacing, NestInterCopySpacing, NestCheckEdgeOOB};
}

void CNestSettingsData::Apply() const {
  // The globals are set before the save because SaveNestSettings reads them, not this object.
  NestEdgeSpacing = Limit(edgeSpacing);
  NestInterCopySpacing = Limit(interCopySpacing);
  NestCheckEdgeOOB = checkEdgeOOB;
  SaveNestSettings();
}

double CNestSettingsData::Limit(double inches) {
  // NaN compares false with both bounds and would pass through unchanged without its own test.
  if (std::isnan(inches) || inches < kMin) return kMin;
  return inches > kMax ? kMax : inches;
}

std::optional<CPoint> CNestSettingsData::ReadPosition() {
  const CString text = GetProfileString(kDialogsSection, kPositionKey, "0,0");
  int x = 0, y = 0;
  // The blank in the format also matches no blank, so the "12,40" that WritePosition stores is
  // read.
  if (std::sscanf(text, "%d, %d", &x, &y) != 2) return std::nullopt;
  if (x > 0 || y > 0) return CPoint(x, y);
  return std::nullopt;
}

void CNestSettingsData::WritePosition(CPoint corner) {
  WriteProfileString(kDialogsSection, kPositionKey, cformat::Format("%d,%d", static_cast<int>(corner.x),
                                                                    static_cast<int>(corner.y)).c_str());
}
