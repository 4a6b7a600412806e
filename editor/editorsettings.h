// The editor's settings under "User": numbers are kept as text in the C locale, a
// pair as "x,y".
#pragma once

#include "geometry/point2d.h"

namespace editorsettings {

// The section of every editor setting.
inline constexpr const char* kUser = "User";
inline constexpr double kRadToDeg = 57.29577951308;
inline constexpr double kDegToRad = 0.017453292519944;

double ReadNumber(const char* key, double fallback);
void WriteNumber(const char* key, const char* format, double value);
// "x,y" or "x, y"; fallback when the text holds no pair of finite numbers.
point2d ReadPair(const char* key, const point2d& fallback);
// Written as "%.3f,%.3f".
void WritePair(const char* key, const point2d& value);
int ReadInt(const char* key, int fallback);
void WriteInt(const char* key, int value);

}  // namespace editorsettings
