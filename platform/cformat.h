// Numbers as text in the C locale: files and settings must read the same on every desk.
#pragma once

#include <cstdarg>
#include <string>

namespace cformat {

std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string FormatV(const char* fmt, va_list args);

// strtod in the C locale; end (optional) receives the first unparsed character.
double ToDouble(const char* text, const char** end = nullptr);
// strtof in the C locale: rounded once to single precision, as "%f" reads.
float ToFloat(const char* text, const char** end = nullptr);
// "%lg" in the C locale on p, moving p past the number: leading blanks skipped; false
// (p unmoved) when no finite number starts there.
bool ScanFinite(const char*& p, double& out);
// atof in the C locale: leading blanks skipped, 0 when no number starts the text.
double Atof(const char* text);
// atoi semantics (leading blanks, sign, digits), 0 when no number.
long Atol(const char* text);

}  // namespace cformat
