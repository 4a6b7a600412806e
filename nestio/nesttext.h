// What the readers and writers of the nesting exchange files share: whole-file reads
// within a bound, text written with CR LF line ends through a temporary file, and the
// numbers of a line read strictly (C locale, finite, within bounds).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace nestio {

// Hostile-input bounds of the readers.
inline constexpr std::size_t kMaxFileBytes = 64u << 20;
inline constexpr double kMaxCoordinate = 1e7;

// Reads a whole file of at most kMaxFileBytes; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& out);
// Writes a temporary file beside the target and renames it over the target.
bool WriteTextFile(const std::string& path, const std::string& text);
// The text appended with every line feed turned into CR LF.
void AppendCrlf(std::string& out, std::string_view text);

std::string_view Trim(std::string_view s);
// Splits text into lines (LF or CR LF), trailing CR dropped.
std::vector<std::string_view> SplitLines(std::string_view text);
// A whole real number (C locale), finite and within the bound.
bool ParseReal(std::string_view s, double& v, double bound = kMaxCoordinate);
// A whole decimal integer within [lo, hi].
bool ParseInt(std::string_view s, long& v, long lo, long hi);

}  // namespace nestio
