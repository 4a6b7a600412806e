/*
 * Keeps the editor's settings as profile entries of one section: numbers and pairs go through
 * text, integers straight through. Nothing is held here between calls.
 */
#include "editor/editorsettings.h"

#include "platform/cformat.h"
#include "platform/settings.h"

namespace editorsettings {

double ReadNumber(const char* key, double fallback) {
  const CString text = GetProfileString(kUser, key, "");
  const char* p = text.c_str();
  double value = 0;
  return cformat::ScanFinite(p, value) ? value : fallback;
}

void WriteNumber(const char* key, const char* format, double value) {
  WriteProfileString(kUser, key, cformat::Format(format, value).c_str());
}

point2d ReadPair(const char* key, const point2d& fallback) {
  const CString text = GetProfileString(kUser, key, "");
  const char* p = text.c_str();
  point2d out;
  // Both coordinates must scan: "2.5,x" returns the whole fallback, not 2.5 beside the fallback's
  // y.
  if (!cformat::ScanFinite(p, out.x)) return fallback;
  while (*p == ' ' || *p == '\t') ++p;
  // The comma may be missing: "1 2" reads as (1, 2) too.
  if (*p == ',') ++p;
  while (*p == ' ' || *p == '\t') ++p;
  if (!cformat::ScanFinite(p, out.y)) return fallback;
  return out;
}

void WritePair(const char* key, const point2d& value) {
  WriteProfileString(kUser, key, cformat::Format("%.3f,%.3f", value.x, value.y).c_str());
}

int ReadInt(const char* key, int fallback) { return GetProfileInt(kUser, key, fallback); }

void WriteInt(const char* key, int value) { WriteProfileInt(kUser, key, value); }

}  // namespace editorsettings
