// Number texts of the plotter settings, and the three kinds of profile value the
// plotter keeps: raw one-byte flags, integers and numbers stored as text.
#pragma once

#include <string>

namespace plottext {

// v with the given number of significant digits, as the settings have always been
// written: decimal while the exponent lies in -1 .. digits - 1, with trailing zeros
// dropped but the decimal point kept ("2.", "0.5", "20."); otherwise an exponent
// form with at least three exponent digits ("1.2e+003", "5.e-002"). C locale.
std::string FormatSignificant(double v, int digits);

// "%g" in the C locale.
std::string FormatG(double v);

// A number stored as text: def (a number's text) when the value is absent, and def
// too when the stored text does not read as a finite number.
double ReadNumber(const char* section, const char* key, const char* def);
void WriteNumber(const char* section, const char* key, double v);

// A one-byte raw value: true when its byte is not zero; flag keeps its value when
// the entry is absent or holds no byte. Written as two hex digits.
void ReadByte(const char* section, const char* key, bool& flag);
void WriteByte(const char* section, const char* key, bool flag);

}  // namespace plottext
