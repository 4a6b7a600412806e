// The work file ("autonest.wrk") that tells the nesting engine what to do: the log,
// the marker input, the folders of the run and the one automatic action.
#pragma once

#include <string>
#include <string_view>

inline constexpr const char* kNestWorkFileName = "autonest.wrk";
inline constexpr const char* kNestLogFileName = "log.100";

enum class NestAction { Draft = 971, Complete = 972, FitTable = 973 };

struct NestWork {
  NestAction action = NestAction::Complete;
  int minutes = 1;      // Complete and Fit Table
  double length = 0.0;  // Fit Table
  // Writing: the folder of every run file, ending with a separator (may be empty).
  std::string tempDir;
  // Reading: what the file names.
  std::string logPath;
  std::string markerPath;
  std::string markerDir;
  std::string sessionDir;
};

// The length as a plain decimal number of at most six significant digits.
std::string NestFormatLength(double length);
// False when a path cannot be written between double quotes.
bool FormatNestWorkFile(const NestWork& work, std::string& out);
bool WriteNestWorkFile(const std::string& path, const NestWork& work);
bool ParseNestWorkFile(std::string_view text, NestWork& out, std::string& err);
bool ReadNestWorkFile(const std::string& path, NestWork& out, std::string& err);
