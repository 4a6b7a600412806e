// The settings file a host names for a job: an initialisation file of sections and keys,
// read as the platform's private-profile functions read one (names without regard to
// case, the first of a repeated section or key wins, values trimmed and unquoted).
#pragma once

#include <cstddef>
#include <map>
#include <string>

#include "translator/decimal.h"

class ProfileFile {
 public:
  ProfileFile() = default;
  // A missing or unreadable file reads as empty; only its first kMaxBytes are read.
  explicit ProfileFile(const std::string& path);
  static constexpr std::size_t kMaxBytes = 1 << 20;

  void Parse(const char* text, std::size_t size);
  bool Has(const char* section, const char* key) const;
  // The value, at most maxChars of it, or def when the key is absent.
  std::string GetString(const char* section, const char* key, const char* def,
                        std::size_t maxChars = 255) const;
  // def when the key is absent; a value that is no number reads 0.
  int GetInt(const char* section, const char* key, int def) const;
  // The string read as a decimal number in the C locale; unreadable text gives 0.
  double GetNumber(const char* section, const char* key, const char* def) const;

 private:
  static std::string Name(const char* section, const char* key);
  std::map<std::string, std::string> values_;  // "section\nkey" in lower case -> value
};

